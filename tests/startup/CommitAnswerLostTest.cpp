// Every window that saves, opened through the menu bar by keys, its save's commit
// reaching the server while the answer is lost and the network goes silent at
// once (a link that drops as the commit goes out): the first press says that
// whether it was saved is not known yet; once the network is back, the second
// press says it was found saved and the window goes on as after that save (an
// Add ends on the record added, an Edit on the record as saved, a grid's rows
// read again with their keys); the third press, or any after it, stores nothing
// twice. Only the save's own connection goes through the failing network. Once the
// window is left, nothing of it is held or marked in Edit.

#include "common/Globals.h"
#include "common/YearContext.h"
#include "platform/controls/LineGrid.h"
#include "platform/db/Connection.h"
#include "tests/reports/ClosingChain.h"
#include "tests/startup/ByCaption.h"
#include "tests/startup/ByKeys.h"
#include "tests/startup/MenuBarTest.h"
#include "tests/startup/StoredState.h"
#include "tests/support/TcpRelay.h"
#include "tests/support/Workstation.h"
#include "trading/SalesKinds.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using namespace StoredState;
using ByKeys::press;
using ByKeys::typeKeys;
using WidgetDriver::waitUntil;

// "Do You want to exit ?" and a delete's question answered Yes; every other box
// with its default button.
class OperatorAnswers : public ScriptedMessages {
public:
    int messageBox(const QString &prompt, int style, const QString &title) override
    {
        const QString p = prompt.trimmed();
        if (p.startsWith(QLatin1String("Do You want to exit")) || p.contains(QLatin1String("Delete"), Qt::CaseInsensitive))
            queueAnswer(Msg::Yes);
        return ScriptedMessages::messageBox(prompt, style, title);
    }
};

// Whether the window's button of that caption ("Save") is shown and can be pressed.
bool canPress(QWidget &window, const char *caption)
{
    QAbstractButton *b = ByCaption::buttonOf(&window, QString::fromLatin1(caption));
    return b && b->isEnabled();
}

// The text of the window's box beside the caption.
QString boxText(QWidget &window, const char *caption)
{
    auto *box = qobject_cast<QLineEdit *>(ByCaption::boxOf(&window, QString::fromLatin1(caption)));
    return box ? box->text().trimmed() : QStringLiteral("<no box %1>").arg(QLatin1String(caption));
}

// After a found save, a window of the record cycle browses again, on the record
// whose box shows the text: Save is off and Add on.
QString browsesOn(QWidget &window, const char *caption, const QString &shown)
{
    if (canPress(window, "Save") || !canPress(window, "Add"))
        return QStringLiteral("still in its entry");
    if (const QString text = boxText(window, caption); text != shown)
        return QStringLiteral("%1 shows \"%2\", not the record saved \"%3\"").arg(QLatin1String(caption), text, shown);
    return QString();
}

// One window's save: the steps up to it, the press that saves, and what the
// window shows once that save was found saved (a fault, or nothing).
struct Round {
    const char *entry;
    const char *what;
    Connection *through;  // the connection the save runs on
    std::function<void(QWidget &)> begin;
    std::function<QString(QWidget &)> after;
    std::function<void(QWidget &)> save = [](QWidget &w) {
        ByCaption::toFront(w);
        press(Qt::Key_S, Qt::AltModifier);
    };
    // The window's way out: Esc, or its Exit by Alt and the letter.
    Qt::Key exit = Qt::Key_Escape;
    // A third press of a delete deletes the next record: not pressed.
    bool pressedAgain = true;
};

class CommitAnswerLostTest : public MenuBarTest {
protected:
    void SetUp() override
    {
        MenuBarTest::SetUp();
        answers = std::make_shared<OperatorAnswers>();
        messages = answers;
        installMessageSink(answers);
        tradingMasters();
        if (ledgerId("JV A/C") == 0)
            ledger("JV A/C", "JV ACCOUNT", 18, "O");
        bank = ledger("SBI", "State Bank", 22, "B");
        customer = ledger("C001", "Mehta Stores", 4, "R");
        ledger("S001", "Patel Suppliers", 4, "P");
        const YearContext context = YearContext::current();
        ClosingChain::trade(MainConn, context, SalesKinds::invoiceGst(), 1, 2, customer, ledgerId("LS"), "2",
                            QDate(2024, 8, 20), QStringLiteral("A"));
        ClosingChain::singleLine(MainConn, context, "frmBR", bank, customer, "500", "2024-09-10");
        ClosingChain::voucher(MainConn, context, "BR", bank, {{customer, QStringLiteral("400"), "C"}}, "10/06/2024");
        showMainWindow();
    }

    void run(const Round &r)
    {
        SCOPED_TRACE(std::string(r.entry) + ": " + r.what);
        const ShortNetworkBounds bounds;
        RelayedWorkstation through(*r.through);
        TcpRelay &network = through.network();
        const auto marked = editMarks();
        answers->clear();
        const bool opened = openByKeys(r.entry, [&](QWidget &w) {
            const auto leave = qScopeGuard([&] {
                ByCaption::toFront(w);
                press(r.exit, r.exit == Qt::Key_Escape ? Qt::NoModifier : Qt::AltModifier);
                waitUntil([&w] { return !w.isVisible(); }, 2000);
            });
            r.begin(w);
            if (testing::Test::HasFatalFailure())
                return;
            EXPECT_EQ(answers->prompts(), QStringList()) << "before the save";
            answers->clear();
            const auto before = tableSums();

            network.armCommit(TcpRelay::CommitFault::AnswerLost, TcpRelay::After::Silent);
            r.save(w);
            EXPECT_TRUE(network.awaitCommitFault(0)) << "the save sent no commit";
            EXPECT_EQ(answers->prompts().size(), 1) << answers->prompts().join(u'|').toStdString();
            EXPECT_TRUE(answers->prompts().value(0).contains(QLatin1String("whether they were saved is not known yet")))
                << answers->prompts().join(u'|').toStdString();
            const auto stored = tableSums();
            EXPECT_FALSE(changed(before, stored).isEmpty()) << "the save's commit went in, yet nothing changed";

            network.pass();
            answers->clear();
            r.save(w);
            EXPECT_EQ(answers->prompts().size(), 1) << answers->prompts().join(u'|').toStdString();
            EXPECT_TRUE(answers->prompts().value(0).contains(QLatin1String("have been found saved")))
                << answers->prompts().join(u'|').toStdString();
            EXPECT_EQ(r.after(w), QString());
            EXPECT_EQ(changed(stored, tableSums()), QStringList()) << "the second press stored it again";

            if (r.pressedAgain && w.isVisible()) {
                answers->clear();
                r.save(w);
                EXPECT_EQ(changed(stored, tableSums()), QStringList()) << "the third press stored it again";
                for (const QString &said : answers->prompts())
                    EXPECT_FALSE(said.contains(QLatin1String("connection"))) << said.toStdString();
            }
        }, LeftOpen::Fails);
        EXPECT_TRUE(opened);
        EXPECT_EQ(risen(marked, editMarks()), QStringList()) << "marked in Edit once the window was left";
        EXPECT_EQ(rowsHeldBy({sessionOf(MainConn), sessionOf(Conn)}), QStringList()) << "held once the window was left";
    }

    std::shared_ptr<OperatorAnswers> answers;
    int bank = 0, customer = 0;
};

}  // namespace

TEST_F(CommitAnswerLostTest, EveryWindowThatSavesStoresOnceAndGoesOnAsAfterTheSave)
{
    using namespace ByCaption;
    const Round rounds[] = {
        {"groupmast", "a new group", &Conn,
         [](QWidget &w) {
             click(w, QStringLiteral("Add"));
             type(w, QStringLiteral("Group Code"), QStringLiteral("BANK"));
             type(w, QStringLiteral("Group Name"), QStringLiteral("BANK ACCOUNTS"));
             choose(w, QStringLiteral("Group Related To ?"), QStringLiteral("06 - Balance Sheet Assets"));
         },
         [](QWidget &w) { return browsesOn(w, "Group Code", QStringLiteral("BANK")); }},
        {"ledgermast", "a new ledger", &MainConn,
         [](QWidget &w) {
             click(w, QStringLiteral("Add"));
             type(w, QStringLiteral("Party Code"), QStringLiteral("C002"));
             type(w, QStringLiteral("Party Name"), QStringLiteral("Gupta Traders"));
             pickWithF10(boxOf(&w, QStringLiteral("Group (F10)")), QStringLiteral("SUNDRY DEBTORS"));
             type(w, QStringLiteral("(B)ank/(C)ash/(R)eceivable/(P)ayabal/C(O)mmon"), QStringLiteral("R"));
         },
         [](QWidget &w) { return browsesOn(w, "Party Code", QStringLiteral("C002")); }},
        {"ledgermast", "a ledger edited", &MainConn,
         [](QWidget &w) {
             click(w, QStringLiteral("Edit"));
             type(w, QStringLiteral("Party Name"), QStringLiteral("Gupta Traders Pvt"));
         },
         [](QWidget &w) { return browsesOn(w, "Party Name", QStringLiteral("Gupta Traders Pvt")); }},
    };
    for (const Round &r : rounds)
        run(r);
}
