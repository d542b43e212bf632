// Two windows of one workstation saving on one connection, the first one's
// commit answer lost while the server cannot be reached: the second one's save,
// refused meanwhile, keeps nothing of the first one's, so that once the first
// is found saved the second is not dropped as saved with it. And the first
// window's entry cancelled while its save is still not known: the Cancel's words
// say the save may have gone in, and once the server is back the save is found
// out and told once, naming its window, while no press is refused for it.

#include "common/DocumentSave.h"
#include "common/PendingSave.h"
#include "platform/MessageLayer.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "tests/support/TcpRelay.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

#include <QScopeGuard>

#include <memory>
#include <utility>
#include <vector>

namespace {

class PendingSaveTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        yearConn().execute(QStringLiteral(
            "DROP TABLE IF EXISTS pend_probe; CREATE TABLE pend_probe (id INT AUTO_INCREMENT PRIMARY KEY, what CHAR(1))"));
        told = std::make_shared<ScriptedMessages>();
        before = installMessageSink(told);
        connection.open(relay.connectionString(dbs().yearName()));
    }
    void TearDown() override
    {
        connection.close();
        installMessageSink(before);
    }
    // One window's press: its unit of work writes its row; found gone in, the
    // window goes on as after it (counted).
    void press(PendingSave &window, const char *what, int &wentOn)
    {
        window.press(
            [&] {
                Transaction unit(connection);
                connection.execute(QStringLiteral("INSERT INTO pend_probe (what) VALUES ('%1')").arg(QLatin1String(what)));
                unit.commit();
            },
            [&wentOn](long) { ++wentOn; });
    }
    int rows(const char *what)
    {
        return yearConn()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM pend_probe WHERE what = '%1'").arg(QLatin1String(what)))
            .toInt();
    }

    const ShortNetworkBounds bounds;
    TcpRelay relay;
    Connection connection;
    std::shared_ptr<ScriptedMessages> told;
    std::shared_ptr<MessageSink> before;
};

}  // namespace

TEST_F(PendingSaveTest, AnotherWindowsSaveLeftNotKnownIsNeverTakenForThisOnes)
{
    PendingSave first(&connection), second(&connection);
    int firstWentOn = 0, secondWentOn = 0;

    relay.armCommit(TcpRelay::CommitFault::AnswerLost, TcpRelay::After::Silent);
    EXPECT_THROW(press(first, "A", firstWentOn), DbError);
    ASSERT_TRUE(first.pending());
    // The server still away: the second window's unit is refused before it runs.
    EXPECT_THROW(press(second, "B", secondWentOn), DbError);
    EXPECT_FALSE(second.pending()) << "the second window took the first one's save for its own";

    relay.pass();
    // Its next press hears that its own entry was not saved, and stores nothing.
    told->clear();
    EXPECT_THROW(press(second, "B", secondWentOn), DbError);
    EXPECT_EQ(secondWentOn, 0);
    EXPECT_EQ(rows("B"), 0);
    // The press after that saves it, once.
    EXPECT_NO_THROW(press(second, "B", secondWentOn));
    EXPECT_EQ(secondWentOn, 0);
    EXPECT_EQ(rows("B"), 1);
    // The first window goes on as after its save, storing nothing again.
    EXPECT_NO_THROW(press(first, "A", firstWentOn));
    EXPECT_EQ(firstWentOn, 1);
    EXPECT_EQ(rows("A"), 1);
}

TEST_F(PendingSaveTest, ACancelWhileASaveIsNotKnownLetsItGoToBeToldOnceFound)
{
    std::vector<std::pair<QString, Connection::CutOutcome>> letGo;
    Connection::setLetGoTeller([&letGo](const QString &what, Connection::CutOutcome outcome) {
        letGo.emplace_back(what, outcome);
    });
    PendingSave::setWindowNamer([] { return QStringLiteral("Item Master"); });
    const auto unset = qScopeGuard([] {
        Connection::setLetGoTeller(nullptr);
        PendingSave::setWindowNamer(nullptr);
    });
    PendingSave first(&connection), second(&connection);
    int firstWentOn = 0, secondWentOn = 0;

    relay.armCommit(TcpRelay::CommitFault::AnswerLost, TcpRelay::After::Silent);
    EXPECT_THROW(press(first, "A", firstWentOn), DbError);
    ASSERT_TRUE(first.pending());
    // Cancel with the server still away: what it meets is told in a Cancel's
    // words, which say the save may have gone in.
    QStringList cancelWords;
    first.pressCancel(
        [&] {
            for (const Doing doing : {Doing::LettingGo, Doing::CancellingAdd, Doing::CancellingAddReserved,
                                      Doing::CancellingTakenOut}) {
                try {
                    connection.fetch(QStringLiteral("SELECT 1"));
                    ADD_FAILURE() << "the server was reached";
                } catch (const DbError &e) {
                    cancelWords << lostConnectionWords(doing, e);
                }
            }
        },
        [&firstWentOn](long) { ++firstWentOn; });
    EXPECT_FALSE(first.pending());
    for (const QString &words : cancelWords) {
        EXPECT_TRUE(words.contains(QLatin1String("may have gone in"))) << words.toStdString();
        EXPECT_FALSE(words.contains(QLatin1String("nothing of it was saved"))) << words.toStdString();
    }
    EXPECT_TRUE(letGo.empty());

    // The server back: the second window's press runs, unrefused, and the save
    // let go is told once, found saved, naming the first window.
    relay.pass();
    told->clear();
    EXPECT_NO_THROW(press(second, "B", secondWentOn));
    EXPECT_EQ(rows("B"), 1);
    ASSERT_EQ(letGo.size(), 1u);
    EXPECT_EQ(letGo.front().first, QStringLiteral("Item Master"));
    EXPECT_EQ(letGo.front().second, Connection::CutOutcome::WentIn);
    EXPECT_EQ(rows("A"), 1);
    EXPECT_TRUE(PendingSave::cancelledFoundWords(letGo.front().first, letGo.front().second)
                    .contains(QLatin1String("Item Master")));
    // Told once; the first window, its entry over, goes on from nothing.
    EXPECT_NO_THROW(press(first, "C", firstWentOn));
    EXPECT_EQ(rows("C"), 1);
    EXPECT_EQ(letGo.size(), 1u);
    EXPECT_EQ(firstWentOn, 0);
    EXPECT_EQ(secondWentOn, 0);
}
