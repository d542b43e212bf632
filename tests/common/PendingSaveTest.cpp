// Two windows of one workstation saving on one connection, the first one's
// commit answer lost while the server cannot be reached: the second one's save,
// refused meanwhile, keeps nothing of the first one's, so that once the first
// is found saved the second is not dropped as saved with it. And the first
// window's entry cancelled while its save is still not known: the Cancel's words
// say the save may have gone in, and once the server is back the save is found
// out and told once, naming its window, while no press is refused for it:
// whatever comes next (the program's next opportunity with nothing asked of the
// connection, the connection made again as the year is opened again, the
// program ended first and started again on the year), and the same for a
// delete whose window was left while it was not known.

#include "common/DocumentSave.h"
#include "common/PendingSave.h"
#include "platform/MessageLayer.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/LetGoRegister.h"
#include "tests/support/TcpRelay.h"
#include "tests/support/TestDb.h"
#include "tests/support/Workstation.h"

#include <gtest/gtest.h>

#include <QScopeGuard>
#include <QTemporaryDir>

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
        LetGoRegister::keepIn(QString());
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

    // What the let-go teller told: the window, whether a delete, the outcome.
    struct Told {
        QString what;
        bool deleting = false;
        Connection::CutOutcome outcome = Connection::CutOutcome::NotKnown;
    };
    std::vector<Told> letGo;
    void tellLetGoHere()
    {
        Connection::setLetGoTeller([this](const QString &what, bool deleting, Connection::CutOutcome outcome) {
            letGo.push_back({what, deleting, outcome});
        });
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
    tellLetGoHere();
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
    EXPECT_EQ(letGo.front().what, QStringLiteral("Item Master"));
    EXPECT_EQ(letGo.front().outcome, Connection::CutOutcome::WentIn);
    EXPECT_FALSE(letGo.front().deleting);
    EXPECT_EQ(rows("A"), 1);
    EXPECT_TRUE(PendingSave::cancelledFoundWords(letGo.front().what, letGo.front().outcome)
                    .contains(QLatin1String("Item Master")));
    // Told once; the first window, its entry over, goes on from nothing.
    EXPECT_NO_THROW(press(first, "C", firstWentOn));
    EXPECT_EQ(rows("C"), 1);
    EXPECT_EQ(letGo.size(), 1u);
    EXPECT_EQ(firstWentOn, 0);
    EXPECT_EQ(secondWentOn, 0);
}

// A save let go by a Cancel while the server is away, then whatever the
// workstation does next once it is back, with the commit's answer lost (it went
// in) and with the commit cut on its way (it did not): told once, naming the
// window, in what became of it. Meanwhile, the server still away, the next
// unit of work is refused as any step is while the server is away, never as a
// save whose outcome is not known (which would keep it as its own).
TEST_F(PendingSaveTest, ASaveLetGoIsToldOnceWhateverTheWorkstationDoesNext)
{
    enum class Next { Opportunity, ConnectionMadeAgain, ProgramStartedAgain };
    struct Row {
        const char *name;
        Next next;
    };
    const Row rowsOf[] = {
        {"a window opened or made active, nothing asked of the connection", Next::Opportunity},
        {"the year opened again: the connection made again", Next::ConnectionMadeAgain},
        {"the program ended first and started again on the year", Next::ProgramStartedAgain},
    };
    tellLetGoHere();
    PendingSave::setWindowNamer([] { return QStringLiteral("Sales Entry"); });
    const auto unset = qScopeGuard([] {
        Connection::setLetGoTeller(nullptr);
        PendingSave::setWindowNamer(nullptr);
    });
    const QTemporaryDir folder;
    const QString kept = folder.filePath(QStringLiteral("VELMOR.letgo"));
    int n = 0;
    for (const Row &r : rowsOf) {
        for (const bool wentIn : {true, false}) {
            SCOPED_TRACE(std::string(r.name) + (wentIn ? ", its answer lost" : ", its commit cut"));
            LetGoRegister::keepIn(kept);
            letGo.clear();
            relay.pass();
            if (!connection.isOpen())
                connection.open(relay.connectionString(dbs().yearName()));
            const QByteArray what = QByteArray::number(n++ % 10);
            auto window = std::make_unique<PendingSave>(&connection);
            int wentOn = 0;
            relay.armCommit(wentIn ? TcpRelay::CommitFault::AnswerLost : TcpRelay::CommitFault::CommitCut,
                            TcpRelay::After::Silent);
            EXPECT_THROW(press(*window, what.constData(), wentOn), DbError);
            ASSERT_TRUE(window->pending());
            window->pressCancel([] {}, [&wentOn](long) { ++wentOn; });
            EXPECT_FALSE(window->pending());

            // Still away: another window's unit is refused as a step is, not
            // as a save not known.
            PendingSave other(&connection);
            try {
                Transaction unit(connection);
                connection.execute(QStringLiteral("INSERT INTO pend_probe (what) VALUES ('x')"));
                unit.commit();
                ADD_FAILURE() << "the server was reached";
            } catch (const DbError &e) {
                EXPECT_FALSE(commitOutcomeUnknown(e)) << e.description().toStdString();
                EXPECT_FALSE(e.description().contains(QLatin1String("not known yet"))) << e.description().toStdString();
            }
            EXPECT_TRUE(letGo.empty());

            relay.pass();
            switch (r.next) {
            case Next::Opportunity:
                connection.tellLetGo(true);
                break;
            case Next::ConnectionMadeAgain:
                connection.close();
                connection.open(relay.connectionString(dbs().yearName()));
                connection.scalar(QStringLiteral("SELECT 1"));
                break;
            case Next::ProgramStartedAgain: {
                connection.close();
                window.reset();
                LetGoRegister::keepIn(QString());
                LetGoRegister::keepIn(kept);
                Connection started;
                started.open(relay.connectionString(dbs().yearName()));
                started.scalar(QStringLiteral("SELECT 1"));
                break;
            }
            }
            ASSERT_EQ(letGo.size(), 1u);
            EXPECT_EQ(letGo.front().what, QStringLiteral("Sales Entry"));
            EXPECT_FALSE(letGo.front().deleting);
            EXPECT_EQ(letGo.front().outcome, wentIn ? Connection::CutOutcome::WentIn : Connection::CutOutcome::NotIn);
            EXPECT_EQ(rows(what.constData()), wentIn ? 1 : 0);
            // Told once: the next steps say nothing more.
            if (!connection.isOpen())
                connection.open(relay.connectionString(dbs().yearName()));
            connection.scalar(QStringLiteral("SELECT 1"));
            connection.tellLetGo(true);
            EXPECT_EQ(letGo.size(), 1u);
            EXPECT_EQ(wentOn, 0);
            EXPECT_FALSE(LetGoRegister::any());
        }
    }
}

// A delete whose commit's answer was lost while the server is away, its window
// then left: the next window's unit of work runs unrefused once the server is
// back, and the delete is told once, in a delete's words naming its window.
TEST_F(PendingSaveTest, ADeleteLeftNotKnownRefusesNoOtherWindowAndIsToldOnce)
{
    yearConn().execute(QStringLiteral("INSERT INTO pend_probe (id, what) VALUES (7, 'D')"));
    tellLetGoHere();
    PendingSave::setWindowNamer([] { return QStringLiteral("Ledger Master"); });
    const auto unset = qScopeGuard([] {
        Connection::setLetGoTeller(nullptr);
        PendingSave::setWindowNamer(nullptr);
    });
    auto deleting = std::make_unique<PendingSave>(&connection);
    relay.armCommit(TcpRelay::CommitFault::AnswerLost, TcpRelay::After::Silent);
    EXPECT_THROW(deleting->press(
                     [&] {
                         Transaction unit(connection);
                         connection.execute(QStringLiteral("DELETE FROM pend_probe WHERE id = 7"));
                         unit.commit();
                     },
                     [](long) {}, 7),
                 DbError);
    ASSERT_TRUE(deleting->pending());
    EXPECT_EQ(deleting->deleted(), 7);
    // The window left.
    deleting.reset();

    relay.pass();
    PendingSave next(&connection);
    int wentOn = 0;
    told->clear();
    EXPECT_NO_THROW(press(next, "N", wentOn));
    EXPECT_EQ(rows("N"), 1);
    EXPECT_EQ(rows("D"), 0);
    ASSERT_EQ(letGo.size(), 1u);
    EXPECT_EQ(letGo.front().what, QStringLiteral("Ledger Master"));
    EXPECT_TRUE(letGo.front().deleting);
    EXPECT_EQ(letGo.front().outcome, Connection::CutOutcome::WentIn);
    const QString words = PendingSave::cancelledFoundWords(letGo.front().what, letGo.front().outcome, true);
    EXPECT_TRUE(words.contains(QLatin1String("delete"))) << words.toStdString();
    EXPECT_TRUE(words.contains(QLatin1String("Ledger Master"))) << words.toStdString();
    EXPECT_FALSE(words.contains(QLatin1String("saved"))) << words.toStdString();
    EXPECT_NO_THROW(press(next, "M", wentOn));
    EXPECT_EQ(letGo.size(), 1u);
    EXPECT_EQ(wentOn, 0);
}

// The window's save left not known, found gone in as the refusal of its next
// press's unit of work, a later step of the same press then meeting a lost
// connection of its own (a lock's release on the way out): the refusal kept
// for the save is the window's own all the same, and the window goes on as
// after that save, storing nothing twice; the operator hears it once, in the
// refusal's words, which the window's handler told.
TEST_F(PendingSaveTest, ARefusalForTheSaveKeptIsTheWindowsOwnWhateverTheStepAfterIt)
{
    PendingSave window(&connection);
    int wentOn = 0;
    relay.armCommit(TcpRelay::CommitFault::AnswerLost, TcpRelay::After::Silent);
    EXPECT_THROW(press(window, "A", wentOn), DbError);
    ASSERT_TRUE(window.pending());
    // The server still away as the press begins, back as its unit of work
    // begins: that unit is the one refused for the save kept.
    told->clear();
    window.press(
        [&] {
            relay.pass();
            try {
                Transaction unit(connection);
                connection.execute(QStringLiteral("INSERT INTO pend_probe (what) VALUES ('A')"));
                unit.commit();
                ADD_FAILURE() << "the unit ran before the save kept was found stored";
            } catch (const DbError &e) {
                EXPECT_TRUE(e.loss() && e.loss()->earlierUnitWentIn) << e.description().toStdString();
                msgBox(e.description(), Msg::Information);
            }
            // Another loss told after it, the press's last.
            cutSession(connection);
            try {
                connection.execute(QStringLiteral("DO 1"));
            } catch (const DbError &) {
            }
        },
        [&wentOn](long) { ++wentOn; });
    EXPECT_FALSE(Connection::lastLoss().earlierUnitWentIn) << "the refusal was the press's last loss";
    EXPECT_EQ(told->prompts(), QStringList{PendingSave::savedWords()});
    EXPECT_EQ(wentOn, 1);
    EXPECT_FALSE(window.pending());
    EXPECT_EQ(rows("A"), 1);
    EXPECT_NO_THROW(press(window, "B", wentOn));
    EXPECT_EQ(wentOn, 1);
    EXPECT_EQ(rows("A"), 1);
}
