// The trading report dialog with its daily account book: the dialog's frame,
// period and keys, the marking of every ledger, the binding of "Rojmel" and the
// book itself, printed.

#include "common/Globals.h"
#include "common/Posting.h"
#include "common/WorkTableLock.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/DatePicker.h"
#include "platform/controls/Frame.h"
#include "platform/controls/Label.h"
#include "platform/db/SqlText.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportRegistry.h"
#include "reports/ProgramReports.h"
#include "reports/ReportKeys.h"
#include "reports/ReportOpener.h"
#include "reports/posting/LedgerPostingEngine.h"
#include "reports/tradingreport/FrmReport.h"
#include "reports/tradingreport/FrmReportRules.h"
#include "tests/support/ReportPrintout.h"
#include "tests/support/Workstation.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

using namespace FrmReportRules;

namespace {

// The registry is handed out by reference and shared by the tests here, so designers and their
// field texts outlive a single test. Tests that depend on a fresh designer call clear() first.
ReportRegistry &registry() { return ProgramReports::registry(); }

}  // namespace

TEST(FrmReportRulesTest, TheKeysAndTheirFrames)
{
    const KeyLayout day = layoutOf(QStringLiteral("Rojmel"));
    EXPECT_EQ(day.frame, QStringLiteral("FrameRojmel"));
    EXPECT_EQ(day.heading, QStringLiteral("Daily Account Book"));
    EXPECT_FALSE(day.excel);
    // An unknown key is no error: it yields a layout whose frame name is empty.
    EXPECT_TRUE(layoutOf(QStringLiteral("Other")).frame.isEmpty());
}

TEST(FrmReportRulesTest, TheMarkStatementsAsTheDialogSendsThem)
{
    // Each remove text is the SQL after C++ has resolved its own escapes, so two backslashes here
    // are one in the statement.
    struct Case { const char *mark, *remove; };
    // The percent mark shows why the two places differ. In replace() it is an ordinary character
    // and stays bare. In the like pattern it would be a wildcard, so the statement carries two
    // backslashes before it; the SQL literal reduces them to one, and the pattern then reads an
    // escaped percent between two wildcards.
    const Case cases[] = {
        {"A", "Update Master set branchstr = replace (branchstr,'A','') where branchstr like '%A%'"},
        // A mark that would end the literal or widen the pattern goes in escaped.
        {"'", "Update Master set branchstr = replace (branchstr,'\\'','') where branchstr like '%\\'%'"},
        {"%", "Update Master set branchstr = replace (branchstr,'%','') where branchstr like '%\\\\%%'"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(removeMarkStatement(QStringLiteral("Master"), QString::fromLatin1(c.mark)), QString::fromLatin1(c.remove)) << c.mark;
    // The period travels as two formula fields, 19 for its start and 20 for its end, written as
    // Date(year,month,day) without leading zeros.
    const std::vector<Field> f = dayBookFields(QDate(2024, 4, 1), QDate(2025, 3, 31));
    // This must stop the test on a wrong size, because f[0] and f[1] are read next.
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(f[0].designer, QStringLiteral("Rojmel"));
    EXPECT_EQ(f[0].number, 19);
    EXPECT_EQ(f[0].text, QStringLiteral("Date(2024,4,1)"));
    EXPECT_EQ(f[1].number, 20);
    EXPECT_EQ(f[1].text, QStringLiteral("Date(2025,3,31)"));
}

TEST(DayBookBindingTest, TheBindingWritesTheCompanyAndThePeriod)
{
    openTestWorkstation();
    // Clearing drops whatever an earlier test left on the designers, so the field texts checked
    // below were written in this test.
    registry().clear();
    OpenerValues opener(Conn, MainConn);
    // A report shown earlier on the same connections.
    registry().setConnections(opener.layoutConnections());
    ReportDesigner &d = registry().designer(QStringLiteral("Rojmel"));
    for (const Field &f : dayBookFields(QDate(2024, 4, 1), QDate(2025, 3, 31)))
        d.formulaField(f.number).setText(f.text);
    // Composing leaves saved data on the designer. The assertion after it secures that
    // precondition; without it, the later check that bind() drops the data would prove nothing.
    d.compose();
    ASSERT_TRUE(d.hasSavedData());
    opener.setDate(QStringLiteral("DTPicker7"), QDate(2024, 4, 1)).setDate(QStringLiteral("DTPicker8"), QDate(2025, 3, 31));
    // Comparing addresses shows that bind() works on the designer already in the registry and does
    // not make a second one.
    ASSERT_EQ(ReportKeys::bind(QStringLiteral("Rojmel"), registry(), opener), &d);
    // Text fields hold a quoted literal, quotes included, while the date fields 19 and 20 hold a
    // bare Date(...) expression.
    EXPECT_EQ(d.formulaField(1).text(), QStringLiteral("'Shree Ganesh Traders'"));
    EXPECT_EQ(d.formulaField(2).text(), QStringLiteral("'12, Ring Road'"));
    EXPECT_EQ(d.formulaField(4).text(), QStringLiteral("'From Date : 01/04/2024  To Date : 31/03/2025'"));
    EXPECT_EQ(d.formulaField(19).text(), QStringLiteral("Date(2024,4,1)"));
    EXPECT_EQ(d.formulaField(20).text(), QStringLiteral("Date(2025,3,31)"));
    EXPECT_FALSE(d.hasSavedData()) << "the book reads the work tables afresh";
    EXPECT_EQ(d.formulaFieldCount(), 20);
}

// Runs the dialog against a small set of known ledgers. The showReport hook is replaced, so a
// report is bound and composed into doc, where a test can read its text, instead of being
// displayed.
class FrmReportTest : public WorkstationTest {
protected:
    void SetUp() override
    {
        WorkstationTest::SetUp();
        WorkTableLock::setWaitSeconds(20);
        registry().clear();
        ReportPurpose = QStringLiteral("Rojmel");
        // These two numbers must match the AutoTrNo of the CASH and JV ledgers inserted below.
        CashAuto = 1;
        JvAuto = 2;
        // The hook captures this fixture, so it is set anew for each test. A failed ASSERT_NE
        // inside leaves just the hook, not the test, and doc then stays as it was.
        FrmReport::showReport = [this](const ReportOpener &opener, QWidget *, WorkTableLock *lock) {
            keys << ReportName;
            // The lock is sampled while the hook runs, as its state after the dialog returns would
            // not tell whether it covered composing. A null lock counts as not held.
            lockHeld = lock && lock->held();
            ReportDesigner *d = ReportKeys::bind(ReportName, registry(), opener);
            ASSERT_NE(d, nullptr) << ReportName.toStdString();
            doc = d->compose();
        };
        // The tables are emptied before the inserts, since the ledgers and bills use fixed numbers
        // and the expected balances start from nothing but these rows.
        for (const char *t : {"Master", "Inv_Mast", "Inv_Sub", "Pur_Mast", "Pur_Sub", "Cr_Mast", "Db_Mast", "PurMast",
                              "TranEntry", "mast_trm", "mast_tra"})
            MainConn.execute(QStringLiteral("delete from ") + QString::fromLatin1(t));
        // The branchstr values cover a foreign mark (B), no mark (NULL) and this workstation's own
        // mark beside a foreign one (AB). Viewing the book turns them into BA, A and BA: the own
        // mark A is taken out where present, then appended.
        MainConn.execute(QStringLiteral(
            "insert into Master (AutoTrNo, AC_CODE, AC_NAME, OP_BAL, CL_BAL, CT_CODE, branchstr) values "
            "(1, 'CASH', 'CASH ACCOUNT', 500, 500, 7, 'B'), (2, 'JV', 'JV ACCOUNT', 0, 0, 7, NULL), "
            "(3, 'SAL', 'Sales', 0, 0, 7, 'AB'), (4, 'PUR', 'Purchase', 0, 0, 7, NULL), (10, 'P10', 'Supplier', 0, 0, 7, NULL)"));
        // The company's cash ledger, by which the book finds its opening.
        const int company = LedgerPostingEngine::runCompCodeOf(YearDb).toInt();
        // If the company row already exists, its name is kept and just CashAuto is set to 1, the
        // CASH ledger above.
        Conn.execute(QStringLiteral("insert into mycomp (AutoTrNo, Ac_Name, CashAuto) values (%1, 'Shree Ganesh Traders', 1) "
                                    "on duplicate key update CashAuto = 1")
                         .arg(company));
    }
    // Cells and pages are joined with the same bar, so a test can match a run of neighbouring
    // cells even across a page break.
    QString printed() const
    {
        QStringList all;
        for (int p = 0; p < doc.pageCount(); ++p)
            all << doc.pageTexts(p);
        return all.join(u'|');
    }
    // Ordered by ledger number, so the positions stand for ledgers 1, 2, 3, 4 and 10.
    QStringList marks() const
    {
        QStringList out;
        const ResultData r = MainConn.fetch(QStringLiteral("select branchstr from Master order by AutoTrNo"));
        for (const auto &row : r.rows)
            out << row[0].toString();
        return out;
    }

    // Names are appended, so a report shown twice would appear twice.
    QStringList keys;
    bool lockHeld = false;
    ReportDocument doc;
};

TEST_F(FrmReportTest, TheDialogOpensOnTheDayBooksFrameWithTheYear)
{
    FrmReport w(Conn, MainConn);
    EXPECT_EQ(w.lblCaption->text(), QStringLiteral("Daily Account Book"));
    EXPECT_TRUE(w.windowTitle().isEmpty());
    // The dialog is never shown here, so isVisible() would be false for all its controls;
    // isHidden() still tells which were hidden explicitly.
    EXPECT_FALSE(w.FrameRojmel->isHidden());
    EXPECT_TRUE(w.cmdEXCEL->isHidden());
    EXPECT_EQ(w.DTPicker7->value(), QDate(2024, 4, 1));
    EXPECT_EQ(w.DTPicker8->value(), QDate(2025, 3, 31));
}

TEST_F(FrmReportTest, EscapeKeepsTheReportPurposeAndExitClearsIt)
{
    {
        FrmReport w(Conn, MainConn);
        w.show();
        w.activateWindow();
        // Keyboard focus exists only in an active window, so the key must wait for activation.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        // The key goes where the operator's keys go: to the control that has the focus.
        QWidget *focus = QApplication::focusWidget();
        // If no control of this dialog has the focus, the key goes to the dialog itself.
        QTest::keyClick(focus && focus->window() == &w ? focus : static_cast<QWidget *>(&w), Qt::Key_Escape);
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(ReportPurpose, QStringLiteral("Rojmel"));
    }
    // The second dialog opens with the purpose that Escape left in place, so the empty value
    // checked below comes from the exit button.
    FrmReport w(Conn, MainConn);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.CmdExit->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(ReportPurpose.isEmpty());
}

TEST_F(FrmReportTest, TheDayBookClosesAtTheCashLedgersBalance)
{
    // A credit purchase (the supplier on one side, the purchase on the other) and a cash sale.
    MainConn.execute(QStringLiteral("insert into Pur_Mast (Autotrno, BillNo, PartyBillNo, BillDate, PartyAuto, AcAuto, NetAmount) "
                                    "values (57, 'B-57', 'INV/57', '2024-06-10', 10, 4, 1180)"));
    MainConn.execute(QStringLiteral("insert into Inv_Mast (Autotrno, BillNo, BillDate, PartyAuto, AcAuto, NetAmount) "
                                    "values (58, 'B-58', '2024-06-11', 1, 3, 300)"));
    // The bills were inserted by plain SQL, which leaves the ledgers untouched; these calls post
    // them, found by their numbers 57 and 58.
    Update_Bill_Balance(QStringLiteral("Pur_Mast"), QStringLiteral("Pur_Sub"), MainConn, 1, QStringLiteral("PartyAuto"),
                        QStringLiteral("AcAuto"), QStringLiteral("MainAuto"), QStringLiteral("Autotrno"), 57);
    Update_Bill_Balance(QStringLiteral("Inv_Mast"), QStringLiteral("Inv_Sub"), MainConn, 0, QStringLiteral("PartyAuto"),
                        QStringLiteral("AcAuto"), QStringLiteral("MainAuto"), QStringLiteral("Autotrno"), 58);
    // Cash opens at 500 and takes the 300 sale, giving 800; the credit purchase does not touch it.
    // The value stays a string because it is compared with the printed closing.
    const QString cashClosing = MainConn.scalar(QStringLiteral("select CL_BAL from Master where AutoTrNo = 1")).toString();
    ASSERT_EQ(cashClosing, QStringLiteral("800.00"));

    FrmReport w(Conn, MainConn);
    ASSERT_TRUE(w.CmdView_Click()) << messages->prompts().join(u'|').toStdString();
    EXPECT_EQ(keys, QStringList{QStringLiteral("Rojmel")});
    EXPECT_TRUE(lockHeld) << "the book is composed under the work tables' lock";
    EXPECT_EQ(w.DSTLedDt, QDate(2024, 4, 1));
    EXPECT_EQ(w.DEdLEddt, QDate(2025, 3, 31));
    // Every ledger holds this workstation's mark once; another's stays.
    EXPECT_EQ(marks(), (QStringList{"BA", "A", "BA", "A", "A"}));
    ReportDesigner &d = registry().designer(QStringLiteral("Rojmel"));
    EXPECT_EQ(d.formulaField(19).text(), QStringLiteral("Date(2024,4,1)"));
    EXPECT_EQ(d.formulaField(20).text(), QStringLiteral("Date(2025,3,31)"));

    const QString text = printed();
    EXPECT_TRUE(text.contains(QStringLiteral("10/06/2024|Opening Cash|500.00|Dr|"))) << text.toStdString();
    // The purchase puts 1,180 on both sides, so 10 June closes at its opening 500, which is
    // carried over as the opening of 11 June.
    EXPECT_TRUE(text.contains(QStringLiteral("Total|1,180.00|1,180.00|Closing Cash|500.00|Dr|11/06/2024|Opening Cash|500.00|Dr|")))
        << text.toStdString();
    // On 11 June one side totals 300 and the other 0, so cash closes at 500 + 300 = 800.
    EXPECT_TRUE(text.contains(QStringLiteral("|300.00|Total|300.00|0.00|Closing Cash|800.00|Dr"))) << text.toStdString();
    // The last day closes at the cash ledger's closing balance.
    EXPECT_TRUE(text.section(QStringLiteral("Closing Cash|"), -1).startsWith(cashClosing + QStringLiteral("|Dr")))
        << text.toStdString();

    // The printed text is matched with single spaces, so the expected strings differ from the
    // composed cells: "800.00 Dr" here, "800.00|Dr" above.
    const QString pdfText = ReportPrintout::printed(doc, QStringLiteral("daily-account-book"));
    for (const char *t : {"Shree Ganesh Traders", "DAILY ACCOUNT BOOK", "From Date : 01/04/2024 To Date : 31/03/2025",
                          "Opening Cash", "Closing Cash", "800.00 Dr"})
        EXPECT_TRUE(pdfText.contains(QString::fromLatin1(t))) << t << "\n" << pdfText.toStdString();
}
