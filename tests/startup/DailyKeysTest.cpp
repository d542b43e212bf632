// The daily windows worked to a stored document by keys alone, as an operator
// without a mouse works them: each window opened through the menu bar by keys
// (Alt, the arrows, Return), every box and grid cell reached by Enter, the arrows
// and the keys the window names, every button pressed by its access key. Each
// round ends with what the window stored read back from the year.

#include "bank/BankRecList.h"
#include "bank/OpeningRows.h"
#include "common/Globals.h"
#include "platform/controls/ControlBase.h"
#include "platform/controls/LineGrid.h"
#include "platform/controls/MaskedDateBox.h"
#include "platform/DateCheckingObject.h"
#include "common/YearContext.h"
#include "startup/MDIForm1.h"
#include "startup/MenuEntries.h"
#include "startup/WindowOpeners.h"
#include "tests/reports/ClosingChain.h"
#include "tests/startup/ByKeys.h"
#include "tests/startup/MenuBarTest.h"
#include "tests/support/LayoutCheck.h"
#include "tests/support/WidgetDriver.h"
#include "tests/support/Workstation.h"
#include "trading/SalesKinds.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {

using namespace ByKeys;

// The operator's answers: Yes to leaving a window and to a delete, the default
// button to everything else.
class OperatorAnswers : public ScriptedMessages {
public:
    int messageBox(const QString &prompt, int style, const QString &title) override
    {
        const QString p = prompt.trimmed();
        if (p.startsWith(QLatin1String("Do You want to exit")) || p.startsWith(QLatin1String("Are you Sure"), Qt::CaseInsensitive))
            queueAnswer(Msg::Yes);
        return ScriptedMessages::messageBox(prompt, style, title);
    }
};

class DailyKeysTest : public MenuBarTest {
protected:
    void SetUp() override
    {
        MenuBarTest::SetUp();
        answers = std::make_shared<OperatorAnswers>();
        messages = answers;
        installMessageSink(answers);
        if (ledgerId("JV A/C") == 0)
            ledger("JV A/C", "JV ACCOUNT", 18, "O");
        bank = ledger("SBI", "State Bank", 22, "B");
        customer = ledger("C001", "Mehta Stores", 4, "R");
        supplier = ledger("S001", "Patel Suppliers", 4, "P");
        showMainWindow();
    }

    // The focus reached the control of that name.
    static bool focusReaches(const QString &name) { return waitUntil([&] { return focusName() == name; }, 2000); }

    std::shared_ptr<OperatorAnswers> answers;
    int bank = 0, customer = 0, supplier = 0;
};

}  // namespace

// A journal of two lines, then a bank payment of two lines whose first line
// settles part of a purchase bill on the bill page, in one sitting of the window.
TEST_F(DailyKeysTest, AJournalThenABankPaymentWithABillAdjustment)
{
    MainConn.execute(QStringLiteral("INSERT INTO A_Mast (autotrno, bill_no, bill_date, party, bill_amt, rec_amt, purcflag) "
                                    "VALUES ('24P0000001', 'P1', '2024-05-01', %1, 1000, 0, 1)")
                         .arg(supplier));
    ASSERT_TRUE(openByKeys("tranmnu", [&](QWidget &w) {
        auto *lines = w.findChild<LineGrid *>(QStringLiteral("TDB1"));
        auto *bills = w.findChild<LineGrid *>(QStringLiteral("TDB2"));
        auto *pages = w.findChild<QTabWidget *>(QStringLiteral("SSTab1"));
        ASSERT_TRUE(lines && bills && pages);
        auto ledgerName = [&w] {
            for (QLabel *l : w.findChildren<QLabel *>(QStringLiteral("lblLedgerName")))
                return l->isVisible() ? l->text().trimmed() : QString();
            return QString();
        };
        auto hintsShown = [&w] {
            int n = 0;
            for (QLabel *l : w.findChildren<QLabel *>())
                n += l->isVisible() && l->text().trimmed() == QLatin1String("F10");
            return n;
        };

        // The journal.
        press(Qt::Key_A, Qt::AltModifier);
        ASSERT_TRUE(focusReaches(QStringLiteral("Text1(0)")));
        // Enter in the empty type box lists the types. The list opens in its search
        // box: Esc there closes the search box, a second Esc the list.
        bool listed = false, searchLeft = false, listLeft = false;
        WidgetDriver::inNextModal([&](QWidget *list) {
            listed = true;
            waitUntil([list] { return list->isActiveWindow(); });
            press(Qt::Key_Escape);
            searchLeft = list->isVisible() && focusName() == QLatin1String("TDBGrid1");
            press(Qt::Key_Escape);
            listLeft = waitUntil([list] { return !list->isVisible(); }, 1000);
            if (!listLeft) {
                if (auto *dialog = qobject_cast<QDialog *>(list))
                    dialog->reject();
            }
        });
        press(Qt::Key_Return);
        EXPECT_TRUE(listed);
        EXPECT_TRUE(searchLeft) << "the first Esc did not leave the search box for the list";
        EXPECT_TRUE(listLeft) << "Esc left the type list open";
        ASSERT_TRUE(focusReaches(QStringLiteral("Text1(0)"))) << focusName().toStdString();
        typeKeys(QStringLiteral("MJ"));
        press(Qt::Key_Return);
        ASSERT_TRUE(focusReaches(QStringLiteral("MaskEdBox1(0)"))) << focusName().toStdString();
        EXPECT_EQ(hintsShown(), 1) << "the ledger box's F10 hint goes with the box";
        typeKeys(QStringLiteral("15052024"));
        press(Qt::Key_Return);
        ASSERT_TRUE(focusReaches(QStringLiteral("Text1(4)"))) << focusName().toStdString();
        typeKeys(QStringLiteral("Rent due"));
        press(Qt::Key_Return);
        // Leaving the narration: the line grid, at its ledger code.
        ASSERT_TRUE(focusReaches(QStringLiteral("TDB1"))) << "Enter after the narration went to " << focusName().toStdString();
        EXPECT_EQ(lines->currentColumn(), 1);
        typeKeys(QStringLiteral("C001"));
        press(Qt::Key_Return);
        toColumn(lines, 3);
        typeKeys(QStringLiteral("500"));
        press(Qt::Key_Return);
        ASSERT_EQ(lines->currentColumn(), 4);
        typeKeys(QStringLiteral("D"));
        press(Qt::Key_Return);
        EXPECT_FALSE(lines->editActive()) << "Enter left the side's cell open";
        EXPECT_EQ(cellText(lines, 0, 4), QStringLiteral("D"));
        // The closing balance follows the side typed: a debit of 500 on a ledger at 0.
        EXPECT_EQ(cellText(lines, 0, 5).toDouble(), 500.0) << cellText(lines, 0, 5).toStdString();
        press(Qt::Key_Insert);
        ASSERT_EQ(lines->currentRow(), 1);
        toColumn(lines, 1);
        typeKeys(QStringLiteral("S001"));
        press(Qt::Key_Return);
        toColumn(lines, 3);
        typeKeys(QStringLiteral("500"));
        press(Qt::Key_Return);
        press(Qt::Key_S, Qt::AltModifier);
        EXPECT_EQ(answers->prompts(), QStringList()) << answers->prompts().join(u'|').toStdString();
        // The stored journal shown: its ledger box and the box's hint hidden.
        EXPECT_EQ(hintsShown(), 1);

        // The bank payment: its bank box back in the tab order after the journal.
        answers->clear();
        press(Qt::Key_A, Qt::AltModifier);
        ASSERT_TRUE(focusReaches(QStringLiteral("Text1(0)")));
        typeKeys(QStringLiteral("BP"));
        press(Qt::Key_Return);
        ASSERT_TRUE(focusReaches(QStringLiteral("Text1(1)")));
        press(Qt::Key_Return);
        ASSERT_TRUE(focusReaches(QStringLiteral("MaskEdBox1(0)"))) << focusName().toStdString();
        typeKeys(QStringLiteral("20052024"));
        press(Qt::Key_Return);
        ASSERT_TRUE(focusReaches(QStringLiteral("Text1(2)"))) << "the bank box was skipped for " << focusName().toStdString();
        EXPECT_EQ(ledgerName(), QString()) << "a name beside the empty bank box";
        EXPECT_EQ(hintsShown(), 2);
        typeKeys(QStringLiteral("SBI"));
        press(Qt::Key_Return);
        EXPECT_EQ(ledgerName(), QStringLiteral("State Bank"));
        ASSERT_TRUE(focusReaches(QStringLiteral("Text1(4)"))) << focusName().toStdString();
        typeKeys(QStringLiteral("Paid"));
        press(Qt::Key_Return);
        ASSERT_TRUE(focusReaches(QStringLiteral("TDB1"))) << "Enter after the narration went to " << focusName().toStdString();
        EXPECT_EQ(lines->currentColumn(), 1);
        typeKeys(QStringLiteral("S001"));
        press(Qt::Key_Return);
        toColumn(lines, 3);
        typeKeys(QStringLiteral("700"));
        press(Qt::Key_Return);
        EXPECT_EQ(cellText(lines, 0, 4), QStringLiteral("D"));
        // The line's bills: the next page of the tab control, by Ctrl+Tab.
        press(Qt::Key_Tab, Qt::ControlModifier);
        ASSERT_EQ(pages->currentIndex(), 1) << answers->prompts().join(u'|').toStdString();
        ASSERT_TRUE(focusReaches(QStringLiteral("TDB2"))) << focusName().toStdString();
        EXPECT_EQ(bills->currentColumn(), 1);
        typeKeys(QStringLiteral("P1"));
        press(Qt::Key_Return);
        toColumn(bills, 2);
        typeKeys(QStringLiteral("700"));
        press(Qt::Key_Return);
        EXPECT_EQ(cellText(bills, 0, 2).toDouble(), 700.0) << answers->prompts().join(u'|').toStdString();
        EXPECT_EQ(answers->prompts(), QStringList()) << answers->prompts().join(u'|').toStdString();
        press(Qt::Key_B, Qt::AltModifier);
        ASSERT_EQ(pages->currentIndex(), 0) << answers->prompts().join(u'|').toStdString();
        ASSERT_TRUE(focusReaches(QStringLiteral("TDB1"))) << focusName().toStdString();
        press(Qt::Key_Insert);
        ASSERT_EQ(lines->currentRow(), 1);
        toColumn(lines, 1);
        typeKeys(QStringLiteral("C001"));
        press(Qt::Key_Return);
        toColumn(lines, 3);
        typeKeys(QStringLiteral("300"));
        press(Qt::Key_Return);
        press(Qt::Key_S, Qt::AltModifier);
        EXPECT_EQ(answers->prompts(), QStringList()) << answers->prompts().join(u'|').toStdString();
        press(Qt::Key_Escape);
        waitUntil([&w] { return !w.isVisible(); });
    }));
    EXPECT_EQ(rowTexts(MainConn, QStringLiteral("select h.typetra, h.tr_des, m.ac_code, l.amount, l.crdb from mast_trm l "
                                                "join mast_tra h on h.autotrno = l.autotrno join master m on m.autotrno = "
                                                "l.code order by h.id, l.mauto")),
              (QStringList{"MJ|Rent due|C001|500.00|D", "MJ|Rent due|S001|500.00|C", "BP|Paid|S001|700.00|D",
                           "BP|Paid|C001|300.00|D"}));
    EXPECT_EQ(rowTexts(MainConn, QStringLiteral("select h.typetra, m.ac_code, h.amount from mast_tra h left join master m on "
                                                "m.autotrno = ifnull(h.cr_acc, h.db_acc) order by h.id")),
              (QStringList{"MJ|JV A/C|500.00", "BP|SBI|-1000.00"}));
    EXPECT_EQ(rowTexts(MainConn, QStringLiteral("select bill_no, rec_amt from a_mast")), QStringList{"P1|700.00"});
    EXPECT_EQ(rowTexts(MainConn, QStringLiteral("select b.bill_no, b.rec_amt from b_mast b join mast_trm l on l.mauto = "
                                                "b.trsubtrno join master m on m.autotrno = l.code where m.ac_code = 'S001'")),
              QStringList{"P1|700.00"});
}

// The bill page of a voucher line, by the keys the README names: Ctrl+Tab from any
// line with its ledger and amount, F5 from the voucher's third line on (on the
// first two it asks for the line's details).
TEST_F(DailyKeysTest, TheBillPageByCtrlTabAndByF5FromTheThirdLine)
{
    ASSERT_TRUE(openByKeys("tranmnu", [&](QWidget &w) {
        auto *lines = w.findChild<LineGrid *>(QStringLiteral("TDB1"));
        auto *pages = w.findChild<QTabWidget *>(QStringLiteral("SSTab1"));
        ASSERT_TRUE(lines && pages);
        press(Qt::Key_A, Qt::AltModifier);
        ASSERT_TRUE(focusReaches(QStringLiteral("Text1(0)")));
        typeKeys(QStringLiteral("BP"));
        press(Qt::Key_Return);
        ASSERT_TRUE(focusReaches(QStringLiteral("Text1(1)")));
        press(Qt::Key_Return);
        ASSERT_TRUE(focusReaches(QStringLiteral("MaskEdBox1(0)"))) << focusName().toStdString();
        typeKeys(QStringLiteral("20052024"));
        press(Qt::Key_Return);
        ASSERT_TRUE(focusReaches(QStringLiteral("Text1(2)"))) << focusName().toStdString();
        typeKeys(QStringLiteral("SBI"));
        press(Qt::Key_Return);
        ASSERT_TRUE(focusReaches(QStringLiteral("Text1(4)"))) << focusName().toStdString();
        typeKeys(QStringLiteral("Paid"));
        press(Qt::Key_Return);
        ASSERT_TRUE(focusReaches(QStringLiteral("TDB1"))) << focusName().toStdString();
        for (int line = 0; line < 3; ++line) {
            if (line > 0) {
                press(Qt::Key_Insert);
                ASSERT_EQ(lines->currentRow(), line);
            }
            toColumn(lines, 1);
            typeKeys(QStringLiteral("S001"));
            press(Qt::Key_Return);
            toColumn(lines, 3);
            typeKeys(QStringLiteral("100"));
            press(Qt::Key_Return);
        }
        EXPECT_EQ(answers->prompts(), QStringList()) << answers->prompts().join(u'|').toStdString();
        // F5 on the third line: its bills; Cance&l Bill Ag. back to the lines.
        ASSERT_EQ(lines->currentRow(), 2);
        press(Qt::Key_F5);
        EXPECT_EQ(pages->currentIndex(), 1);
        EXPECT_TRUE(focusReaches(QStringLiteral("TDB2"))) << focusName().toStdString();
        press(Qt::Key_L, Qt::AltModifier);
        ASSERT_EQ(pages->currentIndex(), 0) << answers->prompts().join(u'|').toStdString();
        ASSERT_TRUE(focusReaches(QStringLiteral("TDB1"))) << focusName().toStdString();
        // On the first line F5 asks for the details; Ctrl+Tab opens its bills.
        while (lines->currentRow() > 0)
            press(Qt::Key_Up);
        answers->clear();
        press(Qt::Key_F5);
        EXPECT_EQ(answers->prompts(), QStringList{"Enter Detail...,then press <F5>"});
        EXPECT_EQ(pages->currentIndex(), 0);
        answers->clear();
        press(Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(pages->currentIndex(), 1);
        EXPECT_TRUE(focusReaches(QStringLiteral("TDB2"))) << focusName().toStdString();
        press(Qt::Key_L, Qt::AltModifier);
        ASSERT_EQ(pages->currentIndex(), 0) << answers->prompts().join(u'|').toStdString();
        press(Qt::Key_C, Qt::AltModifier);
        press(Qt::Key_Escape);
        waitUntil([&w] { return !w.isVisible(); });
    }));
}

// An opening bill of a supplier, typed into the opening bill grid.
TEST_F(DailyKeysTest, AnOpeningBill)
{
    // The supplier's opening balance that the bill makes up.
    MainConn.execute(QStringLiteral("UPDATE Master SET OP_BAL = -2500, CL_BAL = -2500 WHERE AutoTrNo = %1").arg(supplier));
    ASSERT_TRUE(openByKeys("mnuopeningbill1", [&](QWidget &w) {
        auto *grid = w.findChild<LineGrid *>();
        ASSERT_NE(grid, nullptr);
        ASSERT_TRUE(focusReaches(QStringLiteral("TAC_Code"))) << focusName().toStdString();
        typeKeys(QStringLiteral("S001"));
        press(Qt::Key_Return);
        ASSERT_TRUE(focusReaches(grid->objectName())) << focusName().toStdString();
        EXPECT_EQ(grid->currentColumn(), 1);
        for (const char *cell : {"01032024", "OB1", "2500", "Y", "30"}) {
            typeKeys(QString::fromLatin1(cell));
            press(Qt::Key_Return);
            EXPECT_FALSE(grid->editActive()) << "Enter left the cell open after " << cell;
        }
        press(Qt::Key_Escape);
        ASSERT_TRUE(focusReaches(QStringLiteral("CmdExit"))) << focusName().toStdString();
        press(Qt::Key_X, Qt::AltModifier);
        waitUntil([&w] { return !w.isVisible(); });
    }));
    EXPECT_EQ(rowTexts(MainConn, QStringLiteral("select bill_date, bill_no, bill_amt, purcflag, m.ac_code from a_mast a join "
                                                "master m on m.autotrno = a.party")),
              QStringList{"2024-03-01|OB1|2500.00|1|S001"});
    EXPECT_EQ(answers->prompts(), QStringList()) << answers->prompts().join(u'|').toStdString();
}

// An uncleared bank item typed, its amount corrected and an edit of it dropped by
// Esc, then the item removed; every step by keys and stored as it goes.
TEST_F(DailyKeysTest, AnUnclearedBankItemCorrectedAndRemoved)
{
    const QString stored = QStringLiteral("select tr_no, amount, typetra, m.ac_code from r_mast r left join master m on "
                                          "m.autotrno = r.ac_code where r.op_flag = 1");
    ASSERT_TRUE(openByKeys("mnuunclearedbank1", [&](QWidget &w) {
        auto *grid = w.findChild<LineGrid *>();
        ASSERT_NE(grid, nullptr);
        ASSERT_TRUE(focusReaches(QStringLiteral("TAC_Code"))) << focusName().toStdString();
        typeKeys(QStringLiteral("SBI"));
        press(Qt::Key_Return);
        ASSERT_TRUE(focusReaches(grid->objectName())) << focusName().toStdString();
        EXPECT_EQ(grid->currentColumn(), 1);
        for (const char *cell : {"05032024", "100201", "3000", "BR", "C001"}) {
            typeKeys(QString::fromLatin1(cell));
            press(Qt::Key_Return);
            EXPECT_FALSE(grid->editActive()) << "Enter left the cell open after " << cell;
        }
        EXPECT_EQ(rowTexts(MainConn, stored), QStringList{"100201|3000.00|BR|C001"});
        // Typed over: the amount replaced.
        toColumn(grid, 3);
        typeKeys(QStringLiteral("2500"));
        press(Qt::Key_Return);
        EXPECT_EQ(rowTexts(MainConn, stored), QStringList{"100201|2500.00|BR|C001"});
        // An edit dropped by Esc leaves the amount as it was.
        toColumn(grid, 3);
        typeKeys(QStringLiteral("9"));
        press(Qt::Key_Escape);
        EXPECT_FALSE(grid->editActive()) << "Esc left the cell open";
        EXPECT_EQ(cellText(grid, 0, 3).toDouble(), 2500.0);
        EXPECT_EQ(rowTexts(MainConn, stored), QStringList{"100201|2500.00|BR|C001"});
        // Delete, confirmed: the row goes.
        press(Qt::Key_Delete);
        EXPECT_EQ(answers->prompts(), QStringList{"Are you Sure..."});
        EXPECT_EQ(rowTexts(MainConn, stored), QStringList());
        press(Qt::Key_Escape);
        ASSERT_TRUE(focusReaches(QStringLiteral("CmdExit"))) << focusName().toStdString();
        press(Qt::Key_X, Qt::AltModifier);
        waitUntil([&w] { return !w.isVisible(); });
    }));
}

// A bank item keyed, then a new row left undated and the window left by Alt+X
// from that row's date: the undated row goes, with the undated rows an earlier
// sitting left under another bank, but not the row another workstation is keying
// under a bank it holds. The next sitting's Insert is taken at once.
TEST_F(DailyKeysTest, ExitTakesTheUndatedBankItemsAway)
{
    const int hdfc = ledger("HDFC", "HDFC Bank", 22, "B");
    const int axis = ledger("AXIS", "Axis Bank", 22, "B");
    MainConn.execute(QStringLiteral("INSERT INTO R_Mast (autotrno, code, amount, op_flag, bank_flg, bankto_bank, bankto_flg, "
                                    "Editing) VALUES ('24UB000001', %1, 0, 1, 0, 0, 0, 0)")
                         .arg(hdfc));
    OtherWorkstation elsewhere;
    OpeningRows::Hold held(elsewhere.connection(), OpeningRows::bankItems());
    ASSERT_EQ(held.take(axis), OpeningRows::Hold::Outcome::Taken);
    OpeningRows::Row blank;
    blank.set(QStringLiteral("amount"), DbValue(QStringLiteral("0.00")));
    OpeningRows::addRow(elsewhere.connection(), OpeningRows::bankItems(), QStringLiteral("24"), axis, blank, 1);
    const QString undated = QStringLiteral("select m.ac_code from r_mast r join master m on m.autotrno = r.code where "
                                           "r.op_flag = 1 and r.tr_date is null order by m.ac_code");
    const QString dated = QStringLiteral("select tr_no, amount, typetra from r_mast where tr_date is not null order by tr_no");

    ASSERT_TRUE(openByKeys("mnuunclearedbank1", [&](QWidget &w) {
        auto *grid = w.findChild<LineGrid *>();
        ASSERT_NE(grid, nullptr);
        ASSERT_TRUE(focusReaches(QStringLiteral("TAC_Code"))) << focusName().toStdString();
        typeKeys(QStringLiteral("SBI"));
        press(Qt::Key_Return);
        ASSERT_TRUE(focusReaches(grid->objectName())) << focusName().toStdString();
        for (const char *cell : {"05032024", "100201", "3000", "BR"}) {
            typeKeys(QString::fromLatin1(cell));
            press(Qt::Key_Return);
        }
        press(Qt::Key_Insert);
        // The new row, undated, stands first in date order.
        ASSERT_EQ(grid->model()->rowCount(), 2);
        EXPECT_EQ(cellText(grid, grid->currentRow(), 1).trimmed(), QString());
        EXPECT_EQ(rowTexts(MainConn, undated), (QStringList{"AXIS", "HDFC", "SBI"}));
        press(Qt::Key_X, Qt::AltModifier);
        waitUntil([&w] { return !w.isVisible(); });
    }));
    EXPECT_EQ(answers->prompts(), QStringList()) << answers->prompts().join(u'|').toStdString();
    EXPECT_EQ(rowTexts(MainConn, undated), QStringList{"AXIS"});
    EXPECT_EQ(rowTexts(MainConn, dated), QStringList{"100201|3000.00|BR"});

    ASSERT_TRUE(openByKeys("mnuunclearedbank1", [&](QWidget &w) {
        auto *grid = w.findChild<LineGrid *>();
        ASSERT_NE(grid, nullptr);
        ASSERT_TRUE(focusReaches(QStringLiteral("TAC_Code"))) << focusName().toStdString();
        typeKeys(QStringLiteral("SBI"));
        press(Qt::Key_Return);
        ASSERT_TRUE(focusReaches(grid->objectName())) << focusName().toStdString();
        press(Qt::Key_Escape);
        press(Qt::Key_Insert);
        EXPECT_EQ(answers->prompts(), QStringList()) << answers->prompts().join(u'|').toStdString();
        ASSERT_EQ(grid->model()->rowCount(), 2);
        EXPECT_EQ(cellText(grid, grid->currentRow(), 1).trimmed(), QString());
        for (const char *cell : {"06032024", "100202", "500", "BP"}) {
            typeKeys(QString::fromLatin1(cell));
            press(Qt::Key_Return);
        }
        press(Qt::Key_Escape);
        ASSERT_TRUE(focusReaches(QStringLiteral("CmdExit"))) << focusName().toStdString();
        press(Qt::Key_X, Qt::AltModifier);
        waitUntil([&w] { return !w.isVisible(); });
    }));
    EXPECT_EQ(rowTexts(MainConn, dated), (QStringList{"100201|3000.00|BR", "100202|500.00|BP"}));
    EXPECT_EQ(rowTexts(MainConn, undated), QStringList{"AXIS"});

    // A bank without items starts with a row, its date open for typing: Alt+X
    // from there leaves without a word and without the row.
    ASSERT_TRUE(openByKeys("mnuunclearedbank1", [&](QWidget &w) {
        auto *grid = w.findChild<LineGrid *>();
        ASSERT_NE(grid, nullptr);
        ASSERT_TRUE(focusReaches(QStringLiteral("TAC_Code"))) << focusName().toStdString();
        typeKeys(QStringLiteral("HDFC"));
        press(Qt::Key_Return);
        ASSERT_TRUE(waitUntil([grid] { return grid->editActive(); }, 2000));
        EXPECT_EQ(rowTexts(MainConn, undated), (QStringList{"AXIS", "HDFC"}));
        press(Qt::Key_X, Qt::AltModifier);
        waitUntil([&w] { return !w.isVisible(); });
    }));
    EXPECT_EQ(answers->prompts(), QStringList()) << answers->prompts().join(u'|').toStdString();
    EXPECT_EQ(rowTexts(MainConn, undated), QStringList{"AXIS"});
    EXPECT_EQ(rowTexts(MainConn, QStringLiteral("select count(*) from r_mast where Editing = 1")), QStringList{"1"});
    held.release();
}

// In a year that does not hold today (the closing year worked after its end, the
// next year opened before its start), Add proposes the year's nearer end and the
// date's Enter takes it: in the trading windows numbered by series (sales, URD
// purchase) and by prefix (purchase, debit note), in the multi-line voucher
// window and in a single-line one.
TEST_F(DailyKeysTest, AddProposesADayOfTheOpenYear)
{
    tradingMasters();
    const QDate today = QDate::currentDate();
    ASSERT_LT(yearDate(YearEndDate), today) << "the test year is worked after its end";
    const auto restore = qScopeGuard([start = YearStartDate, end = YearEndDate] {
        YearStartDate = start;
        YearEndDate = end;
    });
    const QDate nextStart(today.month() >= 4 ? today.year() + 1 : today.year(), 4, 1);
    const struct {
        const char *name;
        QString start, end, proposed;
    } years[] = {
        {"the test year, after its end", YearStartDate, YearEndDate, YearEndDate},
        {"a year that begins after today", DateCheckingObject::text(nextStart),
         DateCheckingObject::text(nextStart.addYears(1).addDays(-1)), DateCheckingObject::text(nextStart)},
    };
    // The menu entry, and the voucher type the window takes before its date.
    const std::pair<const char *, const char *> windows[] = {
        {"mnuGSTSalesEntry", nullptr},   {"mnuURDPurchaseExpGST", nullptr}, {"mnuGSTPuyrchaseEnt", nullptr},
        {"mnuDebitNoteGST", nullptr},    {"tranmnu", "MJ"},                  {"mnuCashPaymentEntry", nullptr},
    };
    for (const auto &year : years) {
        SCOPED_TRACE(year.name);
        YearStartDate = year.start;
        YearEndDate = year.end;
        for (const auto &[entry, type] : windows) {
            SCOPED_TRACE(entry);
            answers->clear();
            QString proposed, dateName, leftTo;
            QStringList told;
            EXPECT_TRUE(openByKeys(entry, [&](QWidget &w) {
                press(Qt::Key_A, Qt::AltModifier);
                if (type) {
                    ASSERT_TRUE(focusReaches(QStringLiteral("Text1(0)"))) << focusName().toStdString();
                    typeKeys(QString::fromLatin1(type));
                    press(Qt::Key_Return);
                }
                auto *date = qobject_cast<MaskedDateBox *>(QApplication::focusWidget());
                ASSERT_NE(date, nullptr) << "Add left the focus in " << focusName().toStdString();
                proposed = date->text();
                dateName = focusName();
                press(Qt::Key_Return);
                waitUntil([&] { return focusName() != dateName; }, 1000);
                leftTo = focusName();
                told = answers->prompts();
                // A choice list the next box dropped closes first.
                if (QApplication::activePopupWidget())
                    press(Qt::Key_Escape);
                press(Qt::Key_C, Qt::AltModifier);
                press(Qt::Key_X, Qt::AltModifier);
                waitUntil([&w] { return !w.isVisible(); });
            }));
            EXPECT_EQ(proposed, year.proposed);
            EXPECT_EQ(told, QStringList()) << told.join(u'|').toStdString();
            EXPECT_NE(leftTo, dateName) << "Enter kept the focus in the date";
        }
    }
}

// Para Entry: an A/C Code that is no ledger's is refused at Save, and the code
// typed next goes into that cell, so the second Save stores its ledger.
TEST_F(DailyKeysTest, ParaEntryGivesARefusedCodeItsCellBack)
{
    const int pl = ledger("PLA/C", "PROFIT AND LOSS", 18, "O");
    MainConn.execute(QStringLiteral("INSERT INTO PARA (FD_TYPE, NAME, DB_ACC) VALUES ('A', 'OPENING STOCK', 0), "
                                    "('B', 'CLOSING STOCK', 0), ('C', 'Trading Profit', 0), ('D', 'P & L', 0)"));
    const auto restore = qScopeGuard([type = CompType] { CompType = type; });
    CompType = QStringLiteral("Private Limited");
    const QString refusal =
        QStringLiteral("Row 4: A/C Code \"NO SUCH\" is no ledger's code: pick the ledger with F10.");
    ASSERT_TRUE(openByKeys("paraentmnu", [&](QWidget &w) {
        auto *grid = w.findChild<LineGrid *>(QStringLiteral("TDBGrid1"));
        ASSERT_NE(grid, nullptr);
        ASSERT_TRUE(focusReaches(QStringLiteral("TDBGrid1"))) << focusName().toStdString();
        while (grid->currentRow() < 3)
            press(Qt::Key_Down);
        toColumn(grid, 4);
        typeKeys(QStringLiteral("NO SUCH"));
        press(Qt::Key_Return);
        press(Qt::Key_S, Qt::AltModifier);
        EXPECT_EQ(answers->prompts(), QStringList{refusal});
        EXPECT_EQ(focusName(), QStringLiteral("TDBGrid1"));
        EXPECT_EQ(grid->currentRow(), 3);
        EXPECT_EQ(grid->currentColumn(), 4);
        answers->clear();
        typeKeys(QStringLiteral("PLA/C"));
        press(Qt::Key_Return);
        press(Qt::Key_S, Qt::AltModifier);
        EXPECT_EQ(answers->prompts(), QStringList()) << answers->prompts().join(u'|').toStdString();
        press(Qt::Key_X, Qt::AltModifier);
        waitUntil([&w] { return !w.isVisible(); });
    }));
    EXPECT_EQ(rowTexts(MainConn, QStringLiteral("select db_acc from para where fd_type = 'D'")),
              QStringList{QString::number(pl)});
}

// The reconciliation of a bank receipt: the period, the clear days, the bank by
// Enter and F5, the line marked by Enter and saved.
TEST_F(DailyKeysTest, AReconciliationMarkSaved)
{
    ClosingChain::voucher(MainConn, YearContext::current(), "BR", bank, {{customer, QStringLiteral("400"), "C"}},
                          "10/06/2024");
    ASSERT_TRUE(openByKeys("mnubnkreconsunclr", [&](QWidget &w) {
        auto *entries = w.findChild<LineGrid *>(QStringLiteral("TDBGrid1"));
        ASSERT_NE(entries, nullptr);
        ASSERT_TRUE(focusReaches(QStringLiteral("MaskEdBox1"))) << focusName().toStdString();
        typeKeys(QStringLiteral("30062024"));
        press(Qt::Key_Return);
        ASSERT_TRUE(focusReaches(QStringLiteral("MyNum2"))) << focusName().toStdString();
        typeKeys(QStringLiteral("2"));
        press(Qt::Key_Return);
        ASSERT_TRUE(focusReaches(QStringLiteral("DataGrid1"))) << "Enter after the clear days went to " << focusName().toStdString();
        press(Qt::Key_F5);
        ASSERT_TRUE(focusReaches(QStringLiteral("TDBGrid1"))) << focusName().toStdString();
        ASSERT_EQ(entries->model()->rowCount(), 1);
        press(Qt::Key_Return);
        press(Qt::Key_S, Qt::AltModifier);
        ASSERT_TRUE(focusReaches(QStringLiteral("DataGrid1"))) << focusName().toStdString();
        press(Qt::Key_Escape);
        waitUntil([&w] { return !w.isVisible(); });
    }));
    EXPECT_EQ(rowTexts(MainConn, QStringLiteral("select l.amount, l.bank_date from mast_trm l join mast_tra h on h.autotrno = "
                                                "l.autotrno where h.typetra = 'BR'")),
              QStringList{"400.00|2024-06-12"});
}

// The cleared window on a bank with a cleared receipt: its balance captions show
// whole, and each balance, however long (it fills its box from the right), stands
// apart from "Press F3 to Clear Bank Date" beside it.
TEST_F(DailyKeysTest, TheClearedWindowsBalancesShowWholeBesideTheF3Text)
{
    ClosingChain::voucher(MainConn, YearContext::current(), "BR", bank, {{customer, QStringLiteral("400"), "C"}},
                          "10/06/2024");
    ASSERT_TRUE(openByKeys("mnubnkreconsunclr", [&](QWidget &w) {
        ASSERT_TRUE(focusReaches(QStringLiteral("MaskEdBox1"))) << focusName().toStdString();
        typeKeys(QStringLiteral("30062024"));
        press(Qt::Key_Return);
        ASSERT_TRUE(focusReaches(QStringLiteral("MyNum2"))) << focusName().toStdString();
        typeKeys(QStringLiteral("2"));
        press(Qt::Key_Return);
        ASSERT_TRUE(focusReaches(QStringLiteral("DataGrid1"))) << focusName().toStdString();
        press(Qt::Key_F5);
        ASSERT_TRUE(focusReaches(QStringLiteral("TDBGrid1"))) << focusName().toStdString();
        press(Qt::Key_Return);
        press(Qt::Key_S, Qt::AltModifier);
        ASSERT_TRUE(focusReaches(QStringLiteral("DataGrid1"))) << focusName().toStdString();
        press(Qt::Key_Escape);
        waitUntil([&w] { return !w.isVisible(); });
    }));
    ASSERT_TRUE(openByKeys("mnubnkreconsClr", [&](QWidget &w) {
        ASSERT_TRUE(focusReaches(QStringLiteral("MaskEdBox1"))) << focusName().toStdString();
        typeKeys(QStringLiteral("01062024"));
        press(Qt::Key_Return);
        ASSERT_TRUE(focusReaches(QStringLiteral("MaskEdBox2"))) << focusName().toStdString();
        typeKeys(QStringLiteral("30062024"));
        press(Qt::Key_Return);
        ASSERT_TRUE(focusReaches(QStringLiteral("MyNum2"))) << focusName().toStdString();
        press(Qt::Key_Return);
        ASSERT_TRUE(focusReaches(QStringLiteral("DataGrid1"))) << focusName().toStdString();
        press(Qt::Key_F5);
        ASSERT_TRUE(focusReaches(QStringLiteral("TDBGrid1"))) << focusName().toStdString();
        auto *f3 = w.findChild<QLabel *>(QStringLiteral("Label13"));
        ASSERT_TRUE(f3 && f3->isVisible());
        EXPECT_EQ(LayoutCheck::faults(&w), QStringList());
        const int f3Starts = f3->mapTo(&w, QPoint(0, 0)).x();
        for (const char *name : {"Label5", "Label7"}) {
            auto *value = w.findChild<QLabel *>(QLatin1String(name));
            ASSERT_NE(value, nullptr) << name;
            // A balance of crores, as wide as the box keeps it.
            const int figure = value->fontMetrics().horizontalAdvance(QStringLiteral("-12345678.90"));
            EXPECT_LE(figure, value->contentsRect().width()) << name;
            const int valueEnds = value->mapTo(&w, QPoint(value->width(), 0)).x();
            EXPECT_GE(f3Starts - valueEnds, value->fontMetrics().averageCharWidth()) << name;
        }
        press(Qt::Key_C, Qt::AltModifier);
        ASSERT_TRUE(focusReaches(QStringLiteral("DataGrid1"))) << focusName().toStdString();
        press(Qt::Key_Escape);
        waitUntil([&w] { return !w.isVisible(); });
    }));
}

// A single-line voucher's amount shows at two places, as the balances beside it:
// the stored 345.6 as the window opens on it, and 1000.5 typed over it at Edit
// once saved.
TEST_F(DailyKeysTest, ASingleLineAmountShowsAtTwoPlaces)
{
    ClosingChain::singleLine(MainConn, YearContext::current(), "frmBR", bank, customer, "345.6", "2024-06-10");
    QStringList shown;
    ASSERT_TRUE(openByKeys("mnuBKRecEntry", [&](QWidget &w) {
        QLineEdit *box = nullptr;
        for (auto *c : w.findChildren<QLineEdit *>())
            if (auto *control = dynamic_cast<ControlBase *>(c); control && c->objectName() == QLatin1String("txt")
                                                                  && control->index() == 4)
                box = c;
        ASSERT_NE(box, nullptr);
        shown << box->text();
        press(Qt::Key_E, Qt::AltModifier);
        for (int turn = 0; turn < 10 && focusName() != QLatin1String("txt(4)"); ++turn)
            press(Qt::Key_Return);
        ASSERT_EQ(focusName(), QStringLiteral("txt(4)"));
        press(Qt::Key_End);
        press(Qt::Key_Home, Qt::ShiftModifier);
        typeKeys(QStringLiteral("1000.5"));
        press(Qt::Key_S, Qt::AltModifier);
        shown << box->text();
        press(Qt::Key_Escape);
        waitUntil([&w] { return !w.isVisible(); });
    }));
    EXPECT_EQ(answers->prompts(), QStringList()) << answers->prompts().join(u'|').toStdString();
    EXPECT_EQ(shown, (QStringList{"345.60", "1000.50"}));
    EXPECT_EQ(rowTexts(MainConn, QStringLiteral("select amount from tranentry")), QStringList{"1000.50"});
}

// The reconciliation's year session ends while a bank is open with a line
// marked (the server restarted, the network dropped), and another workstation
// opens a bank of its own:
//  - after this workstation's first Save press made its session again: the list
//    was kept under its entry, taken back with the session, and the next Save
//    clears the line;
//  - while this workstation is still away: the other takes the list for a stopped
//    workstation's and removes it; Save says so at once, in one message (no
//    lost-connection words before a refusal), never "Saved", and Cancel lets the
//    bank go with nothing cleared. Where the other opened this very bank, taking
//    the bank too, the words are the same: the reconciliation's own, not those of
//    a record taken for Edit.
// Both sessions end (a server restart) with a date typed and not yet entered:
// Save tells only that the mark was not kept, the cell stays as the list has it,
// and once the date is typed again the line is cleared.
TEST_F(DailyKeysTest, AReconciliationThroughALostConnection)
{
    const int hdfc = ledger("HDF", "Hdfc Bank", 22, "B");
    ClosingChain::voucher(MainConn, YearContext::current(), "BR", bank, {{customer, QStringLiteral("400"), "C"}},
                          "10/06/2024");
    ClosingChain::voucher(MainConn, YearContext::current(), "BR", hdfc, {{customer, QStringLiteral("300"), "C"}},
                          "11/06/2024");
    const QString line = QStringLiteral("select ifnull(l.bank_date, '-') from mast_trm l where l.code = %1 and l.amount = 400")
                             .arg(customer);
    const QString notSaved = QStringLiteral("The clearing could not be saved; nothing was changed.\r");
    const QString question = QStringLiteral("Want to Clear Checked Transaction ???? ");
    enum class Meanwhile { OpenedAfterTheReconnect, OpenedWhileAway, OpenedTheSameBankWhileAway, ServerRestartedWhileTyping };
    for (Meanwhile meanwhile : {Meanwhile::OpenedAfterTheReconnect, Meanwhile::OpenedWhileAway,
                                Meanwhile::OpenedTheSameBankWhileAway, Meanwhile::ServerRestartedWhileTyping}) {
        SCOPED_TRACE(int(meanwhile));
        const bool whileAway = meanwhile == Meanwhile::OpenedWhileAway || meanwhile == Meanwhile::OpenedTheSameBankWhileAway;
        const int theirBank = meanwhile == Meanwhile::OpenedTheSameBankWhileAway ? bank : hdfc;
        MainConn.execute(QStringLiteral("update mast_trm set bank_flg = 0, bank_date = null"));
        Connection otherMaster, otherYear;
        otherMaster.open(dbs().masterConnectionString());
        otherYear.open(dbs().yearConnectionString());
        BankRecList::Reconciliation theirs(otherMaster, otherYear, BankRecList::Mode::Uncleared, {QStringLiteral("Y"), QString()});
        const auto otherOpens = [&] {
            BankRecList::Balances b;
            ASSERT_EQ(theirs.open(theirBank, {QDate(), QDate(2024, 6, 30)}, b), BankRecList::Opening::Opened);
        };
        ASSERT_TRUE(openByKeys("mnubnkreconsunclr", [&](QWidget &w) {
            auto *entries = w.findChild<LineGrid *>(QStringLiteral("TDBGrid1"));
            ASSERT_NE(entries, nullptr);
            ASSERT_TRUE(focusReaches(QStringLiteral("MaskEdBox1"))) << focusName().toStdString();
            typeKeys(QStringLiteral("30062024"));
            press(Qt::Key_Return);
            typeKeys(QStringLiteral("2"));
            press(Qt::Key_Return);
            ASSERT_TRUE(focusReaches(QStringLiteral("DataGrid1"))) << focusName().toStdString();
            press(Qt::Key_F5);
            ASSERT_TRUE(focusReaches(QStringLiteral("TDBGrid1"))) << focusName().toStdString();
            ASSERT_EQ(entries->model()->rowCount(), 1);
            answers->clear();
            if (meanwhile == Meanwhile::ServerRestartedWhileTyping) {
                typeKeys(QStringLiteral("15/06/2024"));
                cutSession(MainConn);
                cutSession(Conn);
                press(Qt::Key_S, Qt::AltModifier);
                ASSERT_EQ(answers->prompts().size(), 1);
                EXPECT_TRUE(answers->prompts()[0].startsWith(QStringLiteral("The connection to the database server was lost")))
                    << answers->prompts()[0].toStdString();
                EXPECT_EQ(cellText(entries, 0, 6), QString());
                // Typed again, the date is kept; Save then meets the year's lost
                // session once, and the next press clears the line.
                entries->setFocus();
                typeKeys(QStringLiteral("15/06/2024"));
                press(Qt::Key_Return);
                EXPECT_EQ(cellText(entries, 0, 6), QStringLiteral("15/06/2024"));
                answers->clear();
                press(Qt::Key_S, Qt::AltModifier);
                ASSERT_EQ(answers->prompts().size(), 2);
                EXPECT_TRUE(answers->prompts()[1].startsWith(notSaved + QStringLiteral("The connection to the database server was lost")))
                    << answers->prompts()[1].toStdString();
            } else {
                press(Qt::Key_Return);
                cutSession(MainConn);
                if (meanwhile == Meanwhile::OpenedAfterTheReconnect) {
                    press(Qt::Key_S, Qt::AltModifier);
                    ASSERT_EQ(answers->prompts().size(), 2);
                    EXPECT_TRUE(answers->prompts()[1].startsWith(notSaved + QStringLiteral("The connection to the database server was lost")))
                        << answers->prompts()[1].toStdString();
                    otherOpens();
                } else {
                    otherOpens();
                    for (int again = 0; again < 2; ++again) {
                        answers->clear();
                        press(Qt::Key_S, Qt::AltModifier);
                        EXPECT_EQ(answers->prompts(), (QStringList{question, notSaved + BankRecList::listLostMessage()}));
                    }
                    press(Qt::Key_C, Qt::AltModifier);
                    ASSERT_TRUE(focusReaches(QStringLiteral("DataGrid1"))) << focusName().toStdString();
                }
            }
            if (!whileAway) {
                answers->clear();
                press(Qt::Key_S, Qt::AltModifier);
                EXPECT_EQ(answers->prompts(), QStringList{question});
                ASSERT_TRUE(focusReaches(QStringLiteral("DataGrid1"))) << focusName().toStdString();
            }
            press(Qt::Key_Escape);
            waitUntil([&w] { return !w.isVisible(); });
        }));
        const QString cleared = meanwhile == Meanwhile::OpenedAfterTheReconnect     ? QStringLiteral("2024-06-12")
                                : meanwhile == Meanwhile::ServerRestartedWhileTyping ? QStringLiteral("2024-06-15")
                                                                                     : QStringLiteral("-");
        EXPECT_EQ(rowTexts(MainConn, line), QStringList{cleared});
        if (meanwhile != Meanwhile::ServerRestartedWhileTyping) {
            // The other workstation's list and bank are its own throughout.
            EXPECT_EQ(rowTexts(Conn, QStringLiteral("select count(*) from bank_rec where workstation = 'Y'")), QStringList{"1"});
            EXPECT_EQ(rowTexts(MainConn, QStringLiteral("select InEdit from Master where AutoTrNo = %1").arg(theirBank)),
                      QStringList{"1"});
            theirs.releaseBank(theirBank);
            theirs.removeRows();
        }
        EXPECT_EQ(rowTexts(MainConn, QStringLiteral("select InEdit from Master where AutoTrNo = %1").arg(bank)), QStringList{"0"});
    }
}

// The longest name the new year's own ledgers give the account box, "LOCAL
// PURCHASE", shows whole beside its code in the purchase and debit note windows.
TEST_F(DailyKeysTest, TheAccountsNameFitsBesideItsCode)
{
    for (const char *entry : {"mnuGSTPuyrchaseEnt", "mnuGSTPuyrchaseEntCess", "mnuDebitNoteGST"}) {
        int needed = 0, room = 0;
        EXPECT_TRUE(openByKeys(entry, [&](QWidget &w) {
            auto *name = w.findChild<QLabel *>(QStringLiteral("lblAcName"));
            ASSERT_NE(name, nullptr);
            needed = name->fontMetrics().horizontalAdvance(QStringLiteral("LOCAL PURCHASE"));
            room = std::min(name->contentsRect().width(), w.width() - name->mapTo(&w, QPoint(0, 0)).x());
            press(Qt::Key_Escape);
            waitUntil([&w] { return !w.isVisible(); });
        })) << entry;
        EXPECT_LE(needed, room) << entry;
    }
}

// The balances of the cleared window: a caption without a colon of its own keeps a
// gap before its figure, however long the figure (it fills its box from the right).
TEST_F(DailyKeysTest, TheClearedWindowsBalancesStandApartFromTheirCaptions)
{
    ASSERT_TRUE(openByKeys("mnubnkreconsClr", [&](QWidget &w) {
        for (const auto &[captionName, valueName] : {std::pair{"Label4", "Label5"}, std::pair{"Label6", "Label7"}}) {
            auto *caption = w.findChild<QLabel *>(QLatin1String(captionName));
            auto *value = w.findChild<QLabel *>(QLatin1String(valueName));
            ASSERT_TRUE(caption && value) << captionName;
            const int captionEnds = caption->mapTo(&w, QPoint(0, 0)).x() + caption->fontMetrics().horizontalAdvance(caption->text());
            EXPECT_GE(value->mapTo(&w, QPoint(0, 0)).x() - captionEnds, caption->fontMetrics().averageCharWidth())
                << caption->text().toStdString();
        }
        press(Qt::Key_Escape);
        waitUntil([&w] { return !w.isVisible(); });
    }));
}

// After a server restart (both of this workstation's sessions ended), merely
// opening a window from the menu finds the connection lost: the window does not
// open, and the operator is told so in words that speak of no save. The
// connection has been made again by then: the window opens at the next try.
TEST_F(DailyKeysTest, AWindowOpenedAfterAServerRestart)
{
    const QString notOpened =
        QStringLiteral("The connection to the database server was lost, so the window was not opened. It can be opened again.");
    for (const char *entryName : {"mnuMultiCashEntry", "mnubnkreconsunclr", "ledgermast"}) {
        SCOPED_TRACE(entryName);
        const MenuEntry *entry = MenuEntries::find(QString::fromLatin1(entryName));
        ASSERT_NE(entry, nullptr);
        for (Connection *c : {&MainConn, &Conn}) {
            // The last round's window may have left a session cut and not yet made again.
            try {
                c->scalar(QStringLiteral("select 1"));
            } catch (const DbError &) {
            }
            cutSession(*c);
        }
        answers->clear();
        auto armed = std::make_shared<bool>(true);
        auto shown = std::make_shared<bool>(false);
        WidgetDriver::inNextModal([armed, shown](QWidget *w) {
            if (!*armed)
                return;
            *shown = true;
            if (auto *dialog = qobject_cast<QDialog *>(w))
                dialog->reject();
            else
                w->close();
        });
        main->activateWindow();
        waitUntil([this] { return QApplication::activeWindow() == main.get(); }, 2000);
        EXPECT_TRUE(WidgetDriver::openMenuByKeys(main->menuBar(), menuPath(*entry)));
        *armed = false;
        EXPECT_FALSE(*shown);
        EXPECT_EQ(answers->prompts(), QStringList{notOpened});
        answers->clear();
        EXPECT_TRUE(openByKeys(entryName, [](QWidget &) {}, LeftOpen::EscapeCloses));
        EXPECT_FALSE(answers->prompts().join(u'|').contains(QStringLiteral("connection"))) << answers->prompts().join(u'|').toStdString();
    }
    // The master session, cut in the last round and used by none of its windows,
    // made again for whatever runs next.
    try {
        Conn.scalar(QStringLiteral("select 1"));
    } catch (const DbError &) {
    }
}

// A Cancel or an Exit that meets a lost connection (the server restarted while a
// document was in Edit) says what became of it, never that what was being saved
// was not saved; pressed again (or Edit again, where the edit was left), it
// finishes without a word:
//  - the Multi Transaction Entry puts its voucher back in one unit of work, which
//    the cut leaves undone: the edit stays open, the voucher still out of its
//    ledgers, and Cancel again puts it back;
//  - a single-line voucher's Cancel gives the voucher up before it writes: the
//    edit is left, its flag reads as a stopped workstation's, and the next Edit
//    takes it over;
//  - the opening bills' Exit lets the party go in one unit of work: the window
//    stays open with the party held, and Exit again leaves;
//  - a code typed over the party's in the opening bills lets its rows go in one
//    unit of work: they stay the window's, and Exit lets them go.
TEST_F(DailyKeysTest, ACancelOrExitThatMetALostConnection)
{
    // The supplier's opening bill, keyed in an earlier sitting (of no amount, as
    // the supplier's opening balance is none).
    MainConn.execute(QStringLiteral("INSERT INTO A_Mast (autotrno, bill_no, bill_date, party, bill_amt, op_flag, purcflag, "
                                    "Editing) VALUES ('24OB0000001', 'OB1', '2024-03-01', %1, 0, 1, 1, 0)")
                         .arg(supplier));
    const QString lostHere = QStringLiteral("The connection to the database server was lost");
    const QString partyRows = QStringLiteral("select Editing from A_Mast where party = %1").arg(supplier);
    const auto reachParty = [](QWidget &w) {
        auto *grid = w.findChild<LineGrid *>();
        ASSERT_NE(grid, nullptr);
        ASSERT_TRUE(focusReaches(QStringLiteral("TAC_Code"))) << focusName().toStdString();
        typeKeys(QStringLiteral("S001"));
        press(Qt::Key_Return);
        ASSERT_TRUE(focusReaches(grid->objectName())) << focusName().toStdString();
        // Esc ends the cell the grid opened, then leaves the grid for Exit.
        for (int turn = 0; turn < 2 && focusName() != QLatin1String("CmdExit"); ++turn)
            press(Qt::Key_Escape);
        ASSERT_TRUE(focusReaches(QStringLiteral("CmdExit"))) << focusName().toStdString();
    };
    const auto alt = [](Qt::Key key) { return [key] { press(key, Qt::AltModifier); }; };
    const struct Case {
        const char *what;
        const char *entryName;
        std::function<void()> before;           // the data the window opens on
        std::function<void(QWidget &)> reach;   // by keys, up to the press the cut meets
        std::function<void()> leave, again;     // that press, and the one that finishes
        const char *told;                       // after "The connection to the database server was lost"
        QString held;                           // what the first press leaves, the second changes
        QStringList afterFirst, afterSecond;
    } cases[] = {
        {"the Multi Transaction Entry's Cancel", "tranmnu",
         [this] {
             ClosingChain::voucher(MainConn, YearContext::current(), "BR", bank, {{customer, QStringLiteral("400"), "C"}},
                                   "10/06/2024");
         },
         [](QWidget &) { press(Qt::Key_E, Qt::AltModifier); }, alt(Qt::Key_C), alt(Qt::Key_C),
         ", so Cancel was not done: nothing was changed, and the edit is still open. Please press Cancel again.",
         QStringLiteral("select concat(h.InEdit, '/', m.CL_BAL) from mast_tra h join Master m on m.AutoTrNo = %1").arg(bank),
         {"1/0.00"}, {"0/400.00"}},
        {"a single-line voucher's Cancel", "mnuBKRecEntry",
         [this] { ClosingChain::singleLine(MainConn, YearContext::current(), "frmBR", bank, customer, "345.6", "2024-06-10"); },
         [](QWidget &) { press(Qt::Key_E, Qt::AltModifier); }, alt(Qt::Key_C),
         [] {
             press(Qt::Key_E, Qt::AltModifier);
             press(Qt::Key_C, Qt::AltModifier);
         },
         " as the edit was cancelled: nothing of it was saved, and the record is free to be opened for Edit again.",
         QStringLiteral("select InEdit from TranEntry"), {"1"}, {"0"}},
        {"the opening bills' Exit", "mnuopeningbill1", [] {}, reachParty, alt(Qt::Key_X), alt(Qt::Key_X),
         ", so the window was not left: nothing was changed. Please press Exit again.", partyRows, {"1"}, {"0"}},
        {"a code typed over the opening bills' party", "mnuopeningbill1", [] {}, reachParty,
         [] {
             press(Qt::Key_Tab, Qt::ShiftModifier);
             ASSERT_TRUE(focusReaches(QStringLiteral("TAC_Code"))) << focusName().toStdString();
             typeKeys(QStringLiteral("X"));
         },
         alt(Qt::Key_X),
         ", so the rows shown were not let go: nothing was changed, and they stay this window's until another code is "
         "taken or the window is left.",
         partyRows, {"1"}, {"0"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.before();
        ASSERT_TRUE(openByKeys(
            c.entryName,
            [&](QWidget &w) {
                c.reach(w);
                cutSession(MainConn);
                answers->clear();
                c.leave();
                EXPECT_EQ(answers->prompts(), QStringList{lostHere + QString::fromLatin1(c.told)});
                EXPECT_TRUE(w.isVisible());
                EXPECT_EQ(rowTexts(MainConn, c.held), c.afterFirst);
                answers->clear();
                c.again();
                EXPECT_EQ(answers->prompts(), QStringList()) << answers->prompts().join(u'|').toStdString();
                EXPECT_EQ(rowTexts(MainConn, c.held), c.afterSecond);
            },
            LeftOpen::EscapeCloses));
    }
}

// Add, a cut, then Cancel in each kind of document window: the Add is left and
// nothing is told, as all it reserved was put back on the session made again (no
// reserved voucher row is left, and the number the Multi Transaction Entry's Add
// drew is offered again by the next Add). Delete of a saved document after a cut
// is told in a delete's words, whatever step met the cut: the document stays,
// and the next Delete deletes it.
TEST_F(DailyKeysTest, AnAddCancelledOrADeleteThatMetALostConnection)
{
    tradingMasters();
    const YearContext context = YearContext::current();
    const QString notDeleted =
        QStringLiteral("The connection to the database server was lost, so nothing was deleted. It can be deleted again.");
    const struct Case {
        const char *what;
        const char *entryName;
        std::function<void()> store;  // the saved document the window opens on
        const char *type;             // the voucher type an Add takes before its date
        QString stored;               // the window's saved documents
        bool askedFirst;              // the delete's question comes before the cut is met
    } cases[] = {
        {"a trading document", "mnuGSTSalesEntry",
         [&] {
             ClosingChain::trade(MainConn, context, SalesKinds::invoiceGst(), 1, 2, customer, ledgerId("LS"), "2",
                                 QDate(2024, 8, 20), "A");
         },
         nullptr, QStringLiteral("select count(*) from ") + SalesKinds::invoiceGst().headerTable, true},
        {"a single-line voucher", "mnuBKRecEntry",
         [&] { ClosingChain::singleLine(MainConn, context, "frmBR", bank, customer, "500", "2024-09-10"); }, nullptr,
         QStringLiteral("select count(*) from TranEntry"), true},
        {"the Multi Transaction Entry", "tranmnu",
         [&] { ClosingChain::voucher(MainConn, context, "BR", bank, {{customer, QStringLiteral("700"), "C"}}, "12/09/2024"); },
         "MJ", QStringLiteral("select count(*) from mast_tra where typetra is not null"), false},
    };
    const QString reserved = QStringLiteral("select count(*) from mast_tra where InEdit = 1");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.store();
        // Add, up to the number drawn where the window draws one as the date is left.
        const auto add = [&](QWidget &w) {
            press(Qt::Key_A, Qt::AltModifier);
            if (!c.type)
                return QString();
            EXPECT_TRUE(focusReaches(QStringLiteral("Text1(0)"))) << focusName().toStdString();
            typeKeys(QString::fromLatin1(c.type));
            press(Qt::Key_Return);
            const QString dateName = focusName();
            press(Qt::Key_Return);
            waitUntil([&] { return focusName() != dateName; }, 1000);
            if (QApplication::activePopupWidget())
                press(Qt::Key_Escape);
            auto *number = w.findChild<QWidget *>(QStringLiteral("MyTrno"));
            return number ? number->property("text").toString() : QString();
        };
        ASSERT_TRUE(openByKeys(
            c.entryName,
            [&](QWidget &w) {
                const QString drawn = add(w);
                if (c.type) {
                    EXPECT_FALSE(drawn.isEmpty() || drawn == QLatin1String("0")) << "no number drawn";
                }
                cutSession(MainConn);
                answers->clear();
                press(Qt::Key_C, Qt::AltModifier);
                EXPECT_EQ(answers->prompts(), QStringList()) << answers->prompts().join(u'|').toStdString();
                EXPECT_EQ(rowTexts(MainConn, reserved), QStringList{"0"});
                if (c.type) {
                    // The number given back is the next Add's again.
                    EXPECT_EQ(add(w), drawn);
                    press(Qt::Key_C, Qt::AltModifier);
                    EXPECT_EQ(rowTexts(MainConn, reserved), QStringList{"0"});
                }
                EXPECT_EQ(rowTexts(MainConn, c.stored), QStringList{"1"});

                cutSession(MainConn);
                answers->clear();
                press(Qt::Key_D, Qt::AltModifier);
                const QStringList prompts = answers->prompts();
                ASSERT_FALSE(prompts.isEmpty());
                EXPECT_EQ(prompts.last(), notDeleted) << prompts.join(u'|').toStdString();
                EXPECT_EQ(prompts.size(), c.askedFirst ? 2 : 1) << prompts.join(u'|').toStdString();
                EXPECT_EQ(rowTexts(MainConn, c.stored), QStringList{"1"});
                answers->clear();
                press(Qt::Key_D, Qt::AltModifier);
                EXPECT_EQ(rowTexts(MainConn, c.stored), QStringList{"0"}) << answers->prompts().join(u'|').toStdString();
            },
            LeftOpen::EscapeCloses));
    }
}
