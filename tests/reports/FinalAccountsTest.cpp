// The final accounts dialog and the final-account bindings: the dialog's modes,
// the group marks, the statement runs under the work tables' lock, the formula
// texts and queries of every key, and the reports as printed.

#include "common/BalanceCheck.h"
#include "common/DocumentSave.h"
#include "common/Globals.h"
#include "common/Posting.h"
#include "common/WorkTableLock.h"
#include "lookup/LookupHandover.h"
#include "platform/controls/CheckBox.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/Frame.h"
#include "platform/controls/Label.h"
#include "platform/controls/OptionButton.h"
#include "platform/db/SqlText.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportRegistry.h"
#include "platform/report/ReportRenderer.h"
#include "reports/FinalAccountBindings.h"
#include "reports/FormulaTexts.h"
#include "reports/ProgramReports.h"
#include "reports/ReportKeys.h"
#include "reports/ReportOpener.h"
#include "reports/final/FinalRep.h"
#include "reports/final/FinalStatementBuilder.h"
#include "tests/support/WidgetDriver.h"
#include "tests/support/ServerWaits.h"
#include "tests/support/Workstation.h"

#include <QImage>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <thread>

namespace {

// Composes to PDF and reads the text back through pdftotext, keeping the PDF and an image of the
// first page in the artifacts folder. The layout switch keeps the two sides of a statement on one
// line, which the line comparisons need.
QString pdfText(const ReportDocument &doc, const QString &file)
{
    const QString pdf = WidgetDriver::artifactsFolder() + u'/' + file + QStringLiteral(".pdf");
    ReportRenderer::writePdf(doc, pdf);
    ReportRenderer::pageImage(doc, 0, 60).save(WidgetDriver::artifactsFolder() + u'/' + file + QStringLiteral(".png"));
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    text.waitForFinished(30000);
    // pdftotext gives "fi" back as its ligature.
    return QString::fromUtf8(text.readAllStandardOutput()).replace(QChar(0xFB01), QLatin1String("fi"));
}

// The printed line that starts with the text, blanks run together.
QString lineWith(const QString &text, const QString &start)
{
    // The first matching line wins, so a caller whose start occurs more than once has to lengthen
    // it. "Total 3500.00" finds the balance sheet's own total where "Total" alone could stop at
    // another line.
    for (const QString &l : text.split(u'\n'))
        if (l.simplified().startsWith(start))
            return l.simplified();
    // An absent line gives an empty string, which the trial balance test uses to show that a
    // ledger was left out.
    return QString();
}

// What one call of the viewer hook saw: the key, the printed text and whether the work tables were
// still locked at that moment.
struct Shown {
    QString key;
    QString text;
    bool lockHeld = false;
};

// Fixture for the dialog and the bindings. The viewer hook is replaced so that a click on Command1
// builds the statement, binds the key, prints it and records the result before the click returns.
// The helpers seed groups, ledgers and PARA rows; balances are signed, with debit above zero and
// credit below.
class FinalAccountsTest : public WorkstationTest {
protected:
    void SetUp() override
    {
        WorkstationTest::SetUp();
        // Bound designers stay in the registry with their formula texts, and formula() reads them
        // from there. Clearing it makes sure a text comes from the current test.
        ProgramReports::registry().clear();
        WorkTableLock::setWaitSeconds(20);
        CompPhone = QStringLiteral("0261-2345678");
        CompPan = QStringLiteral("ABCDE1234F");
        CompType = QStringLiteral("Private Ltd.");
        Conn.execute(QStringLiteral("Truncate TempDebit; Truncate TempCredit; Truncate TempRec"));
        savedReport = FinalRep::showReport;
        // The opener is emptied and the previous one kept for TearDown. A test that expects a
        // lookup installs its own.
        savedLookup = setLookupOpener({});
        // The viewer as the dialog opens it: binds the key, composes, prints.
        FinalRep::showReport = [this](const ReportOpener &opener, QWidget *, const std::function<void(bool)> &composed) {
            Shown s;
            s.key = ReportName;
            // One work table is asked about on behalf of the run. The question is put before
            // composing, while the dialog is still waiting for the viewer.
            s.lockHeld = WorkTableLock::heldBy(Conn, MasterDbName, QStringLiteral("TempDebit"));
            ReportDesigner *d = ReportKeys::bind(ReportName, ProgramReports::registry(), opener);
            s.text = d ? pdfText(d->compose(), QStringLiteral("final-") + QString::number(shown.size())) : QString();
            // The callback tells the dialog whether the rows have been read. It comes after the
            // text has been produced, because the work tables must keep their rows until then.
            composed(d != nullptr);
            shown.push_back(s);
            return d != nullptr;
        };
    }
    void TearDown() override
    {
        // Both hooks are process-wide and hold lambdas that capture the fixture, so they go back
        // before it is destroyed.
        FinalRep::showReport = savedReport;
        setLookupOpener(savedLookup);
        WorkstationTest::TearDown();
    }

    // Adds a group whose code is derived from its id, so 901 becomes G901. A null QString stores
    // SQL NULL, the state of a group never marked, while an empty but non-null string would be
    // stored as empty text.
    void group(int id, const QString &name, int balFlag, const QString &marks = QString())
    {
        Conn.execute(QStringLiteral("INSERT INTO Category (AutoTrNo, Ct_Code, Ct_Name, BalFlag, branchstr) VALUES (%1, 'G%1', %2, %3, %4)")
                         .arg(id)
                         .arg(SqlText::quote(name))
                         .arg(balFlag)
                         .arg(marks.isNull() ? QStringLiteral("NULL") : SqlText::quote(marks)));
    }
    // Adds a ledger to the year's books. The balances are passed as text and go into the statement
    // as written, so 1250.50 does not pass through a floating-point number. The type and the marks
    // turn into SQL NULL when they are left out.
    void ledger(int id, const QString &code, const QString &name, int group, const QString &opening, const QString &closing,
                const QString &flgType = QString(), const QString &marks = QString())
    {
        MainConn.execute(QStringLiteral("INSERT INTO Master (AutoTrNo, AC_CODE, AC_NAME, CT_CODE, OP_BAL, CL_BAL, FLGTYPE, branchstr) "
                                        "VALUES (%1, %2, %3, %4, %5, %6, %7, %8)")
                             .arg(id)
                             .arg(SqlText::quote(code), SqlText::quote(name))
                             .arg(group)
                             .arg(opening, closing, flgType.isNull() ? QStringLiteral("NULL") : SqlText::quote(flgType),
                                  marks.isNull() ? QStringLiteral("NULL") : SqlText::quote(marks)));
    }
    void para(const QString &type, const QString &name, const QString &amount, const QString &dbAcc = QStringLiteral("0"))
    {
        MainConn.execute(QStringLiteral("INSERT INTO PARA (fd_Type, Name, Amount, Db_Acc, Cap_per) VALUES (%1, %2, %3, %4, 100)")
                             .arg(SqlText::quote(type), SqlText::quote(name), amount, dbAcc));
    }
    // A small trading year: purchases 1,000, sales 1,800, opening stock 300,
    // closing stock 500; a bank, a loan and three parties on the balance sheet.
    void smallYear()
    {
        // BalFlag decides where a group lands: here 1 is used for purchases, 2 for sales, 5 for
        // assets and 6 for loans. With the stock rows below, the trading account has 300 + 1000 on
        // the left and 1800 + 500 on the right, which leaves a gross profit of 1000.
        group(901, QStringLiteral("PURCHASE ACCOUNTS"), 1);
        group(902, QStringLiteral("SALES ACCOUNTS"), 2);
        group(905, QStringLiteral("CURRENT ASSETS"), 5);
        group(906, QStringLiteral("LOANS"), 6);
        ledger(101, QStringLiteral("PUR"), QStringLiteral("Purchase A/c"), 901, QStringLiteral("0"), QStringLiteral("1000"));
        ledger(102, QStringLiteral("SAL"), QStringLiteral("Sales A/c"), 902, QStringLiteral("0"), QStringLiteral("-1800"));
        ledger(103, QStringLiteral("BANK"), QStringLiteral("State Bank"), 905, QStringLiteral("700"), QStringLiteral("2500"),
               QStringLiteral("B"));
        // The apostrophe in the name has to survive the copy into the work tables and the
        // printing.
        ledger(104, QStringLiteral("LOAN"), QStringLiteral("O'Brien Loan"), 906, QStringLiteral("-400"), QStringLiteral("-2000"));
        // The three parties have types P, R and O, and their groups do not match their balances
        // either. What puts them on a side of the balance sheet is the sign: -300 and -200 make
        // creditors of 500, and 50 makes debtors of 50.
        ledger(105, QStringLiteral("P1"), QStringLiteral("Party One"), 905, QStringLiteral("0"), QStringLiteral("-300"), QStringLiteral("P"));
        ledger(106, QStringLiteral("P2"), QStringLiteral("Party Two"), 906, QStringLiteral("0"), QStringLiteral("-200"), QStringLiteral("R"));
        ledger(107, QStringLiteral("P3"), QStringLiteral("Party Three"), 905, QStringLiteral("0"), QStringLiteral("50"), QStringLiteral("O"));
        para(QStringLiteral("A"), QStringLiteral("OPENING STOCK"), QStringLiteral("300"));
        para(QStringLiteral("B"), QStringLiteral("CLOSING STOCK"), QStringLiteral("500"));
        para(QStringLiteral("C"), QStringLiteral("Trading Profit"), QStringLiteral("0"));
        para(QStringLiteral("D"), QStringLiteral("P & L"), QStringLiteral("0"));
        // A leftover figure on purpose. A run that works out the year's result has to replace 450,
        // not print it or add to it.
        para(QStringLiteral("E"), QStringLiteral("CAPITAL A/C"), QStringLiteral("450"));
    }
    int count(const QString &sql) { return Conn.scalar(sql).toInt(); }
    // Reads a field as the last binding of that designer left it. Keys that share a designer
    // overwrite one another's texts, so the order of the bindings matters to the caller.
    QString formula(const QString &designer, int field)
    {
        return ProgramReports::registry().designer(designer).formulaField(field).text();
    }

    std::vector<Shown> shown;
    decltype(FinalRep::showReport) savedReport;
    LookupOpener savedLookup;
};

}  // namespace

// ---- The dialog -------------------------------------------------------------------------

TEST_F(FinalAccountsTest, TheHeadingAndTheControlsFollowTheMode)
{
    struct Case {
        const char *purpose;
        const char *heading;
        bool groups;
        bool previousYear;
    };
    // A fresh dialog is built per purpose, since the heading and the visible controls are settled
    // in construction.
    for (const Case &c : {Case{"Trial", "Trial Balance - Opening", true, false},
                          Case{"ClosingSimple", "Trial Balance - Closing", true, false},
                          Case{"TradSim", "Trading Account", false, false}, Case{"P&LSim", "Profit & Loss", false, false},
                          Case{"BalSim", "Balance Sheet", false, true}}) {
        SCOPED_TRACE(c.purpose);
        ReportPurpose = QString::fromLatin1(c.purpose);
        FinalRep w(Conn, MainConn);
        EXPECT_EQ(w.lblCaption->text(), QString::fromLatin1(c.heading));
        // isHidden is used because the dialog is never shown here. isVisible would be false for
        // every control of an unshown window and could not tell the modes apart.
        EXPECT_EQ(!w.FrameCategory->isHidden(), c.groups);
        EXPECT_EQ(!w.Check1->isHidden(), c.previousYear);
        EXPECT_EQ(!w.Label1->isHidden(), c.previousYear);
        EXPECT_EQ(w.Check1->value(), 0);
        EXPECT_EQ(w.Check1->text(), QStringLiteral("No"));
        EXPECT_TRUE(w.optall->value());
        EXPECT_FALSE(w.IsFirm);
    }
    // The firm flag follows the company type found at construction. The fixture's "Private Ltd."
    // gave false in the cases above.
    CompType = QStringLiteral("Partnership Firm");
    ReportPurpose = QStringLiteral("BalSim");
    EXPECT_TRUE(FinalRep(Conn, MainConn).IsFirm);
}

TEST_F(FinalAccountsTest, ThePreviousYearBoxSaysYesWhenTickedAndTheBalanceSheetReadsIt)
{
    smallYear();
    ReportPurpose = QStringLiteral("BalSim");
    FinalRep w(Conn, MainConn);
    w.Check1->click();
    EXPECT_EQ(w.Check1->text(), QStringLiteral("Yes"));
    w.Command1->click();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].key, QStringLiteral("BalSim"));
    EXPECT_EQ(formula(QStringLiteral("BalSim"), 10), QStringLiteral("True"));
    // Ticked, the previous year's column is printed.
    EXPECT_TRUE(shown[0].text.contains(QLatin1String("Previous Year"))) << shown[0].text.toStdString();
    // The same dialog is viewed a second time with the box cleared. Field 10 has to be written
    // again as False; a binding that set it only when ticked would leave True in the kept
    // designer.
    w.Check1->click();
    EXPECT_EQ(w.Check1->text(), QStringLiteral("No"));
    w.Command1->click();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(formula(QStringLiteral("BalSim"), 10), QStringLiteral("False"));
    EXPECT_FALSE(shown[1].text.contains(QLatin1String("Previous Year")));
}

TEST_F(FinalAccountsTest, AllLeavesTheMarkOnceOnEveryGroup)
{
    // A mark that is an apostrophe goes into the statements as a value.
    SelectionMark = QStringLiteral("'");
    // Three starting states for the mark: NULL, the mark already present twice among others, and
    // other marks alone.
    group(950, QStringLiteral("NULL MARKS"), 5);
    group(951, QStringLiteral("MARKED BEFORE"), 5, QStringLiteral("B'C'"));
    group(952, QStringLiteral("OTHERS"), 6, QStringLiteral("BZ"));
    ReportPurpose = QStringLiteral("Trial");
    FinalRep w(Conn, MainConn);
    w.Command1->click();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].key, QStringLiteral("Trial"));
    // Counted from the table, because the fixture's database can hold groups besides the three
    // added here.
    const int groups = count(QStringLiteral("SELECT COUNT(*) FROM Category"));
    // Counts how often the mark occurs by comparing lengths with and without it: BC' has 3
    // characters, BC has 2, so the mark stands once. Inside an SQL literal '''' is a single
    // apostrophe.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Category WHERE CHAR_LENGTH(branchstr) - CHAR_LENGTH(REPLACE(branchstr, "
                                   "'''', '')) = 1")),
              groups);
    // B'C' first loses both apostrophes and becomes BC, then gets the mark appended once.
    EXPECT_EQ(Conn.scalar(QStringLiteral("SELECT branchstr FROM Category WHERE AutoTrNo = 951")).toString(), QStringLiteral("BC'"));
    EXPECT_EQ(Conn.scalar(QStringLiteral("SELECT branchstr FROM Category WHERE AutoTrNo = 950")).toString(), QStringLiteral("'"));
    EXPECT_EQ(Conn.scalar(QStringLiteral("SELECT branchstr FROM Category WHERE AutoTrNo = 952")).toString(), QStringLiteral("BZ'"));
    // In the formula text the apostrophe is doubled inside its quotes, which makes four characters
    // for a mark of one.
    EXPECT_EQ(formula(QStringLiteral("Trial"), 10), QStringLiteral("''''"));
}

// Runs for both trial balances, since both offer the choice of groups. The lookup marks one group
// and then reports a cancel, as an operator might tick a row and change his mind.
TEST_F(FinalAccountsTest, ACancelledGroupLookupShowsNoReportAndLeavesItsMarks)
{
    for (const char *purpose : {"Trial", "ClosingSimple"}) {
        SCOPED_TRACE(purpose);
        ReportPurpose = QString::fromLatin1(purpose);
        FinalRep w(Conn, MainConn);
        w.optselected->setValue(true);
        QString kind;
        // The help globals are read inside the opener, at the moment the dialog has set them for
        // this lookup. The lambda refers to the loop's local string, so it is installed anew on
        // each pass and TearDown removes the last one.
        setLookupOpener([&](const LookupRequest &, QWidget *) {
            kind = HelpKind + u'/' + QString::number(HelpMode) + u'/' + HelpConnection;
            Conn.execute(QStringLiteral("UPDATE Category SET branchstr = 'A' WHERE AutoTrNo = 4"));
            FormMode = QStringLiteral("Cancel");
        });
        w.Command1->click();
        EXPECT_EQ(kind, QStringLiteral("CATEGORY/3/MainConn"));
        EXPECT_TRUE(shown.empty());
        // The mark the lookup made is still there and no other group has gained one, so the dialog
        // neither undid the choice nor went on to mark the rest.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Category WHERE branchstr LIKE '%A%'")), 1);
        // The cancel is a global state and would otherwise be in force when the next dialog is
        // used.
        FormMode.clear();
    }
}

// The two ways out differ in what they leave behind. Esc closes the window with ReportPurpose
// intact, while BtnExit empties it.
TEST_F(FinalAccountsTest, EscKeepsThePurposeAndExitClearsIt)
{
    for (const char *purpose : {"Trial", "ClosingSimple", "TradSim", "BalSim"}) {
        SCOPED_TRACE(purpose);
        ReportPurpose = QString::fromLatin1(purpose);
        {
            FinalRep w(Conn, MainConn);
            w.show();
            w.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
            // A hidden control cannot take the focus, so where the group frame is hidden the key
            // goes to the command button instead. The cast gives both branches a common pointer
            // type.
            QWidget *focus = w.FrameCategory->isHidden() ? static_cast<QWidget *>(w.Command1) : w.optall;
            focus->setFocus();
            QTest::keyClick(focus, Qt::Key_Escape);
            EXPECT_TRUE(WidgetDriver::waitUntil([&] { return !w.isVisible(); }));
            EXPECT_EQ(ReportPurpose, QString::fromLatin1(purpose));
        }
        // This second dialog is built from the purpose that Esc left in place; it is not set
        // again.
        FinalRep w(Conn, MainConn);
        w.show();
        w.BtnExit->click();
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(ReportPurpose, QString());
    }
}

TEST_F(FinalAccountsTest, ATradingAccountIsBuiltAndShownWhileItsTablesAreHeld)
{
    smallYear();
    ReportPurpose = QStringLiteral("TradSim");
    FinalRep w(Conn, MainConn);
    w.Command1->click();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].key, QStringLiteral("TradSim"));
    EXPECT_TRUE(shown[0].lockHeld);
    EXPECT_FALSE(WorkTableLock::heldBy(Conn, MasterDbName, QStringLiteral("TempDebit")));
    // The key TradSim is bound to the designer named FSimple, so the title has to be looked up
    // under that name.
    EXPECT_EQ(formula(QStringLiteral("FSimple"), 9), QStringLiteral("'Trading Account'"));
    const QString &t = shown[0].text;
    EXPECT_TRUE(t.contains(QLatin1String("Trading Account"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QLatin1String("Financial Year [2024-2025]")));
    // Left and right entries share a printed line by position, not because they belong together:
    // the first debit row is the opening stock and the first credit row is the sales ledger.
    EXPECT_EQ(lineWith(t, QStringLiteral("OPENING STOCK")), QStringLiteral("OPENING STOCK 300.00 Sales A/c 1800.00"));
    EXPECT_EQ(lineWith(t, QStringLiteral("Purchase A/c")), QStringLiteral("Purchase A/c 1000.00 CLOSING STOCK 500.00"));
    // 1800 + 500 on the right less 300 + 1000 on the left gives 1000. Added to the left as the
    // balancing figure, it makes both totals 2300.
    EXPECT_EQ(lineWith(t, QStringLiteral("Gross Profit")), QStringLiteral("Gross Profit C/f. To P&L 1000.00"));
    EXPECT_EQ(lineWith(t, QStringLiteral("Total")), QStringLiteral("Total 2300.00 Total 2300.00"));
    // The gross profit is also stored in the PARA row of type C, where smallYear had put 0. The
    // profit and loss account starts from that row.
    EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT Amount FROM PARA WHERE fd_Type = 'C'")).toString(), QStringLiteral("1000.00"));
}

// The profit and loss account shares the trading account's key; only its title
// tells them apart. It brings the gross result forward and stores the net one.
TEST_F(FinalAccountsTest, TheProfitAndLossAccountSharesTheTradingKeyUnderItsOwnTitle)
{
    smallYear();
    group(903, QStringLiteral("INDIRECT EXPENSES"), 3);
    ledger(108, QStringLiteral("RENT"), QStringLiteral("Rent A/c"), 903, QStringLiteral("0"), QStringLiteral("200"));
    // The trading account is not run here, so its stored result is put in by hand. It is the 1000
    // that smallYear's figures would give.
    MainConn.execute(QStringLiteral("UPDATE PARA SET Amount = 1000 WHERE fd_Type = 'C'"));
    ReportPurpose = QStringLiteral("P&LSim");
    FinalRep w(Conn, MainConn);
    w.Command1->click();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].key, QStringLiteral("TradSim"));
    EXPECT_EQ(formula(QStringLiteral("FSimple"), 9), QStringLiteral("'Profit & Loss Account'"));
    const QString &t = shown[0].text;
    EXPECT_TRUE(t.contains(QLatin1String("Profit & Loss Account"))) << t.toStdString();
    // The gross profit brought forward is the credit side and the rent of 200 the debit side,
    // which leaves 1000 - 200 = 800 as the net profit.
    EXPECT_EQ(lineWith(t, QStringLiteral("Rent A/c")), QStringLiteral("Rent A/c 200.00 Gross Profit B/f From Trading A/c. 1000.00"));
    EXPECT_EQ(lineWith(t, QStringLiteral("Net Profit")), QStringLiteral("Net Profit C/f. To Balance Sheet 800.00"));
    EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT Amount FROM PARA WHERE fd_Type = 'D'")).toString(), QStringLiteral("800.00"));
    // The capital row is replaced: 800, not the 450 it held plus 800.
    EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT Amount FROM PARA WHERE fd_Type = 'E'")).toString(), QStringLiteral("800.00"));
    EXPECT_EQ(w.WorkSql2, QStringLiteral("NET PROFIT B/F. FROM PROFIT & LOSS A/C"));
    // The run posted its closing journal, and a second View replaces it.
    EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT COUNT(*) FROM mast_tra WHERE autotrno = '24P&L000001' AND amount = 800")).toInt(), 1);
    // Viewing twice must not post twice. The pattern takes in any number in that series, so a
    // second journal under a new number would be counted as well.
    w.Command1->click();
    EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT COUNT(*) FROM mast_tra WHERE autotrno LIKE '24P&L%'")).toInt(), 1);
}

// Runs the balance sheet over smallYear and checks three things that have to agree: the totals
// kept in the dialog, the sundry lines on the sheet, and the list of parties behind them.
TEST_F(FinalAccountsTest, TheBalanceSheetPrintsBothColumnsAndTheCreditorsAndDebtorsSheet)
{
    smallYear();
    ReportPurpose = QStringLiteral("BalSim");
    FinalRep w(Conn, MainConn);
    w.Command1->click();
    ASSERT_EQ(shown.size(), 1u);
    // Cr_Amt is the 300 and 200 owed to two parties, kept without a sign, and Db_Amt the 50 owed
    // by the third. As one of them is above zero, field 5 below is 1.
    EXPECT_EQ(w.Cr_Amt.toString(), QStringLiteral("500"));
    EXPECT_EQ(w.Db_Amt.toString(), QStringLiteral("50"));
    EXPECT_EQ(formula(QStringLiteral("BalSim"), 5), QStringLiteral("1"));
    EXPECT_EQ(formula(QStringLiteral("BalSim"), 4), QStringLiteral("'For the Year : 2024-2025'"));
    const QString &t = shown[0].text;
    EXPECT_TRUE(t.contains(QLatin1String("BALANCE SHEET"))) << t.toStdString();
    EXPECT_EQ(lineWith(t, QStringLiteral("O'Brien Loan")), QStringLiteral("O'Brien Loan 2000.00 State Bank 2500.00"));
    // The year's own result (the gross profit of 1,000 with no expense), not the
    // 450 PARA held before the View.
    EXPECT_EQ(lineWith(t, QStringLiteral("As Per P&L")), QStringLiteral("As Per P&L 1000.00 CLOSING STOCK 500.00"));
    EXPECT_EQ(lineWith(t, QStringLiteral("SUNDRY CREDITORS")), QStringLiteral("SUNDRY CREDITORS 500.00 SUNDRY DEBTORS 50.00"));
    // 2000 + 1000 + 500 on the left against 2500 + 500 + 50 on the right. The sides differ by 450
    // because smallYear's closing balances add up to -750 and its opening stock makes up only 300
    // of that. The totals are expected as they add up, without a balancing figure.
    EXPECT_EQ(lineWith(t, QStringLiteral("Total 3500.00")), QStringLiteral("Total 3500.00 Total 3050.00"));
    // The sheet: each party under its side, the sides' totals those of the sundry lines.
    EXPECT_EQ(lineWith(t, QStringLiteral("P1")), QStringLiteral("P1 Party One 300.00"));
    EXPECT_EQ(lineWith(t, QStringLiteral("P3")), QStringLiteral("P3 Party Three 50.00"));
    EXPECT_EQ(lineWith(t, QStringLiteral("Total SUNDRY CREDITORS")), QStringLiteral("Total SUNDRY CREDITORS 500.00"));
    EXPECT_EQ(lineWith(t, QStringLiteral("Total SUNDRY DEBTORS")), QStringLiteral("Total SUNDRY DEBTORS 50.00"));
}

// The viewer hook here reports failure both through the callback and through its result. After
// that the dialog has to clear the rows it built and release the tables, or they would stay behind
// for the next user of the work tables.
TEST_F(FinalAccountsTest, AStatementThatCannotBeShownLeavesNoRowsAndNoLock)
{
    smallYear();
    FinalRep::showReport = [this](const ReportOpener &, QWidget *, const std::function<void(bool)> &composed) {
        // The lock is asked about before the callback, since the callback is what lets the dialog
        // give it up.
        shown.push_back({ReportName, QString(), WorkTableLock::heldBy(Conn, MasterDbName, QStringLiteral("TempRec"))});
        composed(false);
        return false;
    };
    ReportPurpose = QStringLiteral("TradSim");
    FinalRep w(Conn, MainConn);
    w.Command1->click();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].lockHeld);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TempDebit")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TempRec")), 0);
    // Goes through the builder's own list of work tables, so a table added to that list is covered
    // here too.
    for (const QString &t : FinalStatementBuilder::workTables())
        EXPECT_FALSE(WorkTableLock::heldBy(Conn, MasterDbName, t));
}

// The trading account is on the screen of this workstation while another builds
// its balance sheet: the other waits until the trading account has been read, and
// each sees its own statement.
TEST_F(FinalAccountsTest, TwoWorkstationsBuildingStatementsAtOnceEachSeeTheirOwn)
{
    smallYear();
    // The thread is started in the viewer hook but joined after the click. It can finish only when
    // the first statement has let go of the tables, so joining it inside the hook would wait for
    // ever.
    std::thread other;
    // Written by the other thread and read after the join, which orders the two accesses, so a
    // plain variable is enough.
    bool otherBuilt = false;
    QString otherFirstCredit;
    FinalRep::showReport = [&](const ReportOpener &opener, QWidget *, const std::function<void(bool)> &composed) {
        other = std::thread([&] {
            // The thread opens connections of its own. It has to appear to the server as another
            // workstation, and the test's connections are in use by the main thread meanwhile.
            Connection master, year;
            master.open(dbs().masterConnectionString());
            year.open(dbs().yearConnectionString());
            FinalStatementBuilder b(master, year);
            FinalStatementBuilder::Setup s;
            s.masterDbName = MasterDbName;
            s.reportPurpose = QStringLiteral("BalSim");
            b.Db_Load(s);
            // Here the other workstation stops until the trading account is done with the work
            // tables, and only then fills them with its balance sheet.
            otherBuilt = b.Insert_Record();
            otherFirstCredit = master.scalar(QStringLiteral("SELECT ac_name FROM TempCredit WHERE rec_no = 1")).toString();
        });
        // The other workstation stands waiting on the server for the work tables' lock.
        EXPECT_TRUE(ServerWaits::awaitLockWaiters(MainConn));
        // Read after the other one is known to be waiting. If the lock did not keep it out, its
        // rows could turn up in this text.
        ReportDesigner *d = ReportKeys::bind(ReportName, ProgramReports::registry(), opener);
        shown.push_back({ReportName, pdfText(d->compose(), QStringLiteral("final-two-workstations")), true});
        composed(true);
        return true;
    };
    ReportPurpose = QStringLiteral("TradSim");
    FinalRep w(Conn, MainConn);
    w.Command1->click();
    // Past this point the other statement is complete and its two results may be read.
    other.join();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(lineWith(shown[0].text, QStringLiteral("Purchase A/c")), QStringLiteral("Purchase A/c 1000.00 CLOSING STOCK 500.00"));
    // SUNDRY lines belong to the balance sheet, so finding one here would mean that the two runs
    // had mixed.
    EXPECT_FALSE(shown[0].text.contains(QLatin1String("SUNDRY")));
    EXPECT_TRUE(otherBuilt);
    EXPECT_EQ(otherFirstCredit, QStringLiteral("O'Brien Loan"));
}

// ---- The bindings -------------------------------------------------------------------------

TEST_F(FinalAccountsTest, TheYearTextsOfEveryKey)
{
    smallYear();
    struct Case {
        const char *key;
        const char *designer;
        int field;
        const char *text;
    };
    // Supplies by name the values a binding would otherwise ask of the open dialog, so keys can be
    // bound without one.
    const OpenerValues opener(Conn, MainConn, {{QStringLiteral("Cr_Amt"), QStringLiteral("0")}, {QStringLiteral("Db_Amt"), QStringLiteral("0")}});
    for (const Case &c : {Case{"Trial", "Trial", 11, "'Financial Year [2024-2025]'"},
                          Case{"ClosingSimple", "Trial", 11, "'Financial Year [2024-2025]'"},
                          Case{"TradSim", "FSimple", 4, "'Financial Year [2024-2025]'"},
                          Case{"BalSim", "BalSim", 4, "'For the Year : 2024-2025'"},
                          Case{"GroupwiseBal", "GroupwiseBal", 8, "'For the Year : 2024-2025'"}}) {
        SCOPED_TRACE(c.key);
        ReportDesigner *d = ReportKeys::bind(QString::fromLatin1(c.key), ProgramReports::registry(), opener);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->name(), QString::fromLatin1(c.designer));
        EXPECT_EQ(d->formulaField(c.field).text(), QString::fromLatin1(c.text));
    }
    // Depends on the order of the cases above. Trial and ClosingSimple share one designer, and the
    // closing key was bound last, which leaves 'C' in field 4.
    EXPECT_EQ(formula(QStringLiteral("Trial"), 4), QStringLiteral("'C'"));
    EXPECT_EQ(formula(QStringLiteral("FSimple"), 5), QStringLiteral("0"));
    EXPECT_EQ(formula(QStringLiteral("GroupwiseBal"), 3), QStringLiteral("'ABCDE1234F'"));
    EXPECT_EQ(formula(QStringLiteral("BalSim"), 3), QStringLiteral("'0261-2345678'"));
}

TEST_F(FinalAccountsTest, TheTrialQueriesAsTheyStand)
{
    // The two query texts are compared character by character. They differ in small ways, such as
    // the second blank before "left join" and the case of the sort column, so they cannot be
    // folded into one without changing a text checked here.
    EXPECT_EQ(FinalAccountBindings::trialQuery(),
              QStringLiteral("select c.autotrno,c.ct_code,c.ct_name,master.op_bal,master.cl_bal,master.ac_code,master.ac_name,"
                             "c.branchstr,master.branchstr as partybranchstr from master left join ")
                  + MasterDbName + QStringLiteral(".category as c on c.autotrno=master.ct_code order by master.ac_CODE"));
    EXPECT_EQ(FinalAccountBindings::closingTrialQuery(),
              QStringLiteral("select c.autotrno,c.ct_code,c.ct_name,master.op_bal,master.cl_bal,master.ac_code,master.ac_name,"
                             "c.branchstr,master.branchstr as partybranchstr from master  left join ")
                  + MasterDbName + QStringLiteral(".category as c on c.autotrno=master.ct_code order by master.ac_code"));
}

TEST_F(FinalAccountsTest, TheSheetFlagIsOneWhenEitherTotalIsAbove0)
{
    struct Case {
        const char *cr, *db, *flag;
    };
    // Either total alone is enough, and it has to be strictly above zero. 0.01 already counts, so
    // the amount is not cut to a whole number first, and a negative total does not cancel a
    // positive one: -3 and 7 give 1.
    for (const Case &c : {Case{"0", "0", "0"}, Case{"-5", "0", "0"}, Case{"0", "-1", "0"}, Case{"0.01", "0", "1"},
                          Case{"0", "50", "1"}, Case{"-3", "7", "1"}}) {
        const OpenerValues opener(Conn, MainConn, {{QStringLiteral("Cr_Amt"), QString::fromLatin1(c.cr)},
                                  {QStringLiteral("Db_Amt"), QString::fromLatin1(c.db)},
                                  {QStringLiteral("Check1"), QStringLiteral("0")}});
        ReportKeys::bind(QStringLiteral("BalSim"), ProgramReports::registry(), opener);
        EXPECT_EQ(formula(QStringLiteral("BalSim"), 5), QString::fromLatin1(c.flag)) << c.cr << " " << c.db;
        EXPECT_EQ(formula(QStringLiteral("BalSim"), 10), QStringLiteral("False"));
    }
}

// A year kept from before the stores checked what a save names: a sale whose
// party was deleted while it was open, its party's debit posted nowhere. Every
// statement of the closing figures is refused in words naming the bill, with
// nothing posted and no rows left for a viewer; the opening trial balance, which
// no document moves, is shown.
TEST_F(FinalAccountsTest, ADocumentNamingNoLedgerRefusesEveryStatementOfTheClosingFigures)
{
    smallYear();
    // Builds the broken state by hand. Ledger 57 is stored and deleted, a sale of 1062 names it as
    // its party, and just the sales side is posted, from -1800 to -2862. The books are now 1062
    // further out, with no debit to match.
    MainConn.execute(QStringLiteral("INSERT INTO Master (AutoTrNo, AC_CODE, AC_NAME) VALUES (57, 'GX4', 'GX4'); "
                                    "DELETE FROM Master WHERE AutoTrNo = 57; "
                                    "INSERT INTO Inv_Mast (BillNo, BillDate, AcAuto, PartyAuto, NetAmount, EntryMode) VALUES "
                                    "('A0009', '2024-11-02', 102, 57, 1062, 1); "
                                    "UPDATE Master SET CL_BAL = CL_BAL - 1062 WHERE AutoTrNo = 102"));
    // Collects the places a statement run can write to in the year's books: closing balances, PARA
    // amounts and journal rows. Comparing the lists before and after shows that nothing was
    // posted, and the fixed order makes them comparable.
    const auto books = [this] {
        QStringList s = rowTexts(MainConn, QStringLiteral("SELECT AutoTrNo, CL_BAL FROM Master ORDER BY AutoTrNo"));
        s << rowTexts(MainConn, QStringLiteral("SELECT AUTONO, Amount FROM PARA ORDER BY AUTONO"));
        s << rowTexts(MainConn, QStringLiteral("SELECT autotrno, amount FROM mast_tra ORDER BY autotrno"));
        return s;
    };
    const QStringList before = books();
    // The second text is the statement's name as the refusal has to give it, which is the dialog's
    // heading for that purpose.
    const struct {
        const char *purpose;
        const char *statement;
    } refused[] = {{"ClosingSimple", "Trial Balance - Closing"},
                   {"TradSim", "Trading Account"},
                   {"P&LSim", "Profit & Loss"},
                   {"BalSim", "Balance Sheet"}};
    for (const auto &r : refused) {
        SCOPED_TRACE(r.purpose);
        ReportPurpose = QString::fromLatin1(r.purpose);
        FinalRep w(Conn, MainConn);
        w.Command1->click();
        EXPECT_TRUE(shown.empty());
        // Emptied even though it should be empty already, so that one purpose that wrongly shows a
        // report does not fail those after it.
        shown.clear();
        // The newest prompt is the one for this purpose, as the earlier refusals are still in the
        // list. The test for an empty list avoids calling back() on it.
        EXPECT_EQ(messages->shown().empty() ? QString() : messages->shown().back().prompt,
                  QStringLiteral("Sales bill A0009 dated 02/11/2024 names a Party ledger that is no longer stored (id 57): the "
                                 "books would not balance, so nothing was posted and the %1 is not shown. Open it, pick the "
                                 "ledger again with F10 and save it, then view it again.")
                      .arg(QString::fromLatin1(r.statement)));
        EXPECT_EQ(books(), before);
        // The three counts are added up, so a single zero says that no work table kept a row.
        EXPECT_EQ(count(QStringLiteral("SELECT (SELECT COUNT(*) FROM TempDebit) + (SELECT COUNT(*) FROM TempCredit) + "
                                       "(SELECT COUNT(*) FROM TempRec)")),
                  0);
    }
    ReportPurpose = QStringLiteral("Trial");
    FinalRep opening(Conn, MainConn);
    opening.Command1->click();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].key, QStringLiteral("Trial"));
}

// Binds both trial balances directly, without the dialog, and checks who gets a line and where.
// The six ledgers cover a marked group, a second marked group, an unmarked one, a zero balance, a
// group that does not exist, and no group at all.
TEST_F(FinalAccountsTest, TheTrialBalancesPrintTheMarkedGroupsWithTotals)
{
    group(901, QStringLiteral("PURCHASE ACCOUNTS"), 1, QStringLiteral("A"));
    group(902, QStringLiteral("SALES ACCOUNTS"), 2, QStringLiteral("BA"));
    group(903, QStringLiteral("NOT MARKED"), 3, QStringLiteral("B"));
    // AAA carries the mark on the ledger itself. It comes first in code order, and the closing
    // trial balance takes its marks from there.
    ledger(101, QStringLiteral("AAA"), QStringLiteral("Purchase A/c"), 901, QStringLiteral("100"), QStringLiteral("1000"), QString(),
           QStringLiteral("A"));
    ledger(102, QStringLiteral("BBB"), QStringLiteral("Sales A/c"), 902, QStringLiteral("-100"), QStringLiteral("-1250.50"));
    ledger(103, QStringLiteral("CCC"), QStringLiteral("Rent A/c"), 903, QStringLiteral("5"), QStringLiteral("9"));
    ledger(104, QStringLiteral("DDD"), QStringLiteral("Nil A/c"), 901, QStringLiteral("0"), QStringLiteral("0"));
    // Group 999 is never stored, so the join finds nothing for this ledger. It has no opening but
    // a closing balance of 250.50, so it is missing from the first report and present in the
    // second.
    ledger(105, QStringLiteral("EEE"), QStringLiteral("Orphan A/c"), 999, QStringLiteral("0"), QStringLiteral("250.50"));
    // The profit and loss ledger as a year opening makes it: no group, the last
    // year's result as its opening.
    ledger(106, QStringLiteral("PLA/C"), QStringLiteral("P&L Account"), 0, QStringLiteral("-25"), QStringLiteral("0"));
    const OpenerValues opener(Conn, MainConn);

    ReportDesigner *trial = ReportKeys::bind(QStringLiteral("Trial"), ProgramReports::registry(), opener);
    ASSERT_NE(trial, nullptr);
    const QString opening = pdfText(trial->compose(), QStringLiteral("trial-opening"));
    EXPECT_TRUE(opening.contains(QLatin1String("OPENING TRIAL BALANCE"))) << opening.toStdString();
    EXPECT_EQ(lineWith(opening, QStringLiteral("AAA")), QStringLiteral("AAA Purchase A/c 100.00"));
    EXPECT_EQ(lineWith(opening, QStringLiteral("BBB")), QStringLiteral("BBB Sales A/c 100.00"));
    EXPECT_TRUE(lineWith(opening, QStringLiteral("CCC")).isEmpty()) << "a group without the mark";
    EXPECT_TRUE(lineWith(opening, QStringLiteral("DDD")).isEmpty()) << "a ledger without balance";
    EXPECT_TRUE(lineWith(opening, QStringLiteral("EEE")).isEmpty()) << "a ledger whose group is gone, without opening";
    // A ledger without a group has its opening counted, under a heading of its own.
    EXPECT_EQ(lineWith(opening, QStringLiteral("PLA/C")), QStringLiteral("PLA/C P&L Account 25.00"));
    EXPECT_GT(opening.indexOf(QLatin1String("WITHOUT GROUP")), opening.indexOf(QLatin1String("SALES ACCOUNTS")));
    // The start includes the figures because several groups print a total line. This one picks the
    // purchase group, with its amount in the debit column; the next picks the sales group, with
    // the amount in the credit column.
    EXPECT_EQ(lineWith(opening, QStringLiteral("Group Total 100.00")), QStringLiteral("Group Total 100.00 0.00"));
    EXPECT_EQ(lineWith(opening, QStringLiteral("Group Total 0.00 100.00")), QStringLiteral("Group Total 0.00 100.00"));
    // 100.00 debit from AAA against 100.00 from BBB plus 25.00 from the profit and loss ledger.
    // The openings seeded here do not balance, and the report shows it.
    EXPECT_EQ(lineWith(opening, QStringLiteral("Grand Total")), QStringLiteral("Grand Total 100.00 125.00"));

    // The closing one: the marks of the first ledger in code order ("A") pick the
    // groups; a ledger without its group ends the list.
    ReportDesigner *closing = ReportKeys::bind(QStringLiteral("ClosingSimple"), ProgramReports::registry(), opener);
    EXPECT_EQ(closing->formulaField(10).text(), QStringLiteral("'A'"));
    const QString text = pdfText(closing->compose(), QStringLiteral("trial-closing"));
    EXPECT_TRUE(text.contains(QLatin1String("CLOSING TRIAL BALANCE")));
    EXPECT_EQ(lineWith(text, QStringLiteral("AAA")), QStringLiteral("AAA Purchase A/c 1000.00"));
    EXPECT_EQ(lineWith(text, QStringLiteral("BBB")), QStringLiteral("BBB Sales A/c 1250.50"));
    EXPECT_EQ(lineWith(text, QStringLiteral("EEE")), QStringLiteral("EEE Orphan A/c 250.50"));
    EXPECT_GT(text.indexOf(QLatin1String("WITHOUT GROUP")), text.indexOf(QLatin1String("SALES ACCOUNTS")));
    // Debit is 1000.00 + 250.50, so the ledger whose group is gone does count, and credit is
    // 1250.50. Without that ledger the two columns would differ.
    EXPECT_EQ(lineWith(text, QStringLiteral("Grand Total")), QStringLiteral("Grand Total 1250.50 1250.50"));
}

TEST_F(FinalAccountsTest, TheDatewiseTrialBalanceAndTheGroupwiseSheetListTheirTables)
{
    group(905, QStringLiteral("CURRENT ASSETS"), 5);
    ledger(201, QStringLiteral("P201"), QStringLiteral("Shah's Stores"), 905, QStringLiteral("0"), QStringLiteral("0"));
    ledger(202, QStringLiteral("P202"), QStringLiteral("No Movement"), 905, QStringLiteral("0"), QStringLiteral("0"));
    // The balances come from this table and not from Master, where both ledgers have 0. Printing
    // 150 and 75 shows which of the two the report reads.
    Conn.execute(QStringLiteral("INSERT INTO TempMast (party, ac_code, ac_name, balance) VALUES (201, 'P201', 'Shah''s Stores', 150), "
                                "(202, 'P202', 'No Movement', 75)"));
    Conn.execute(QStringLiteral("INSERT INTO templedger (party, credit, debit) VALUES (201, 40, 90)"));
    const OpenerValues opener(Conn, MainConn);
    ReportDesigner *d = ReportKeys::bind(QStringLiteral("DateWiseTrialBal"), ProgramReports::registry(), opener);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->formulaField(1).text(), QStringLiteral("'A'"));
    EXPECT_EQ(d->formulaField(2).text(), QStringLiteral("'Shree Ganesh Traders'"));
    EXPECT_EQ(d->formulaField(3).text(), QStringLiteral("'12, Ring Road'"));
    const QString text = pdfText(d->compose(), QStringLiteral("datewise-trial"));
    // The printed order is balance, debit, credit, while the row was inserted with credit before
    // debit: 90 is the debit and 40 the credit.
    EXPECT_EQ(lineWith(text, QStringLiteral("P201")), QStringLiteral("P201 Shah's Stores CURRENT ASSETS 150.00 90.00 40.00"));
    // P202 has no row in templedger. It still gets its line, with the movement columns left blank.
    EXPECT_EQ(lineWith(text, QStringLiteral("P202")), QStringLiteral("P202 No Movement CURRENT ASSETS 75.00"));

    Conn.execute(QStringLiteral("INSERT INTO FinalRepo (Narration, Code, Name, Amount, GroupCode, GroupName, Schedule) VALUES "
                                "('Assets', 'P201', 'Shah''s Stores', 150, 'G905', 'CURRENT ASSETS', 1)"));
    ReportDesigner *g = ReportKeys::bind(QStringLiteral("GroupwiseBal"), ProgramReports::registry(), opener);
    const QString sheet = pdfText(g->compose(), QStringLiteral("groupwise-balance"));
    EXPECT_TRUE(sheet.contains(QLatin1String("PAN : ABCDE1234F"))) << sheet.toStdString();
    EXPECT_EQ(lineWith(sheet, QStringLiteral("Assets")), QStringLiteral("Assets CURRENT ASSETS P201 Shah's Stores 150.00"));

    MainConn.execute(QStringLiteral("INSERT INTO A_Mast (AutoTrNo, party, bill_no, bill_amt, rec_amt) VALUES ('X1', 201, 'B1', 500, 120)"));
    ReportDesigner *o = ReportKeys::bind(QStringLiteral("OutStanLedClBal"), ProgramReports::registry(), opener);
    ASSERT_NE(o, nullptr);
    const QString list = pdfText(o->compose(), QStringLiteral("outstanding-closing"));
    // The outstanding figure is the bill amount less what was received, 500 - 120 = 380.
    EXPECT_EQ(lineWith(list, QStringLiteral("P201")), QStringLiteral("P201 Shah's Stores 380.00 0.00"));
}

// Over balanced openings and a document of every kind posted by the posting
// routines, both trial balances agree, and each closing line is its ledger's
// balance as the documents give it.
TEST_F(FinalAccountsTest, OverPostedDocumentsTheTrialBalancesAgreeLineByLine)
{
    // Posts one document of each kind through the real posting routines and then reads both trial
    // balances, so it checks the whole path from a saved document to a printed line. The sums
    // below can be followed by hand from the opening balances.
    group(901, QStringLiteral("PURCHASE ACCOUNTS"), 1);
    group(902, QStringLiteral("REVENUE ACCOUNTS"), 2);
    group(905, QStringLiteral("CURRENT ASSETS"), 5);
    group(906, QStringLiteral("LIABILITIES"), 6);
    struct L {
        int id;
        const char *code;
        int group;
        const char *opening;
    };
    // The openings balance: 1000 + 550 in debit against 50 + 1500 in credit. That gives the
    // 1550.00 expected of the opening trial balance.
    const L ledgers[] = {{3, "SALES", 902, "0"},    {5, "CGST", 906, "0"},   {6, "SGST", 906, "0"},
                         {7, "CASH", 905, "1000"},  {8, "PUR", 901, "0"},     {9, "URDPUR", 901, "0"},
                         {25, "P25", 905, "0"},     {31, "P31", 906, "-50"},  {40, "BANK", 905, "550"},
                         {50, "CAPITAL", 906, "-1500"}};
    // The opening is stored as the closing balance too, because posting moves the closing balance
    // from where it stands.
    for (const L &l : ledgers)
        ledger(l.id, QString::fromLatin1(l.code), QString::fromLatin1(l.code) + QStringLiteral(" A/c"), l.group,
               QString::fromLatin1(l.opening), QString::fromLatin1(l.opening));
    // The tax entry that the bill lines refer to as 2. The first tax amount goes to ledger 5 and
    // the second to ledger 6; the two zeros name no ledger.
    MainConn.execute(QStringLiteral("INSERT INTO FormMast (AutoTrNo, Code, Name, Party_Autotrno, Party_Autotrno1, Party_Autotrno2, "
                                    "Party_Autotrno3) VALUES (2, 'G18', 'GST 18%', 5, 6, 0, 0)"));
    struct Bill {
        const char *header, *lines;
        int id, party, account;
        const char *net, *amount, *tax;
        int direction;  // 0 debits the party
    };
    // The net amount is the line amount plus the tax twice, as 100 + 9 + 9 = 118 and 20 + 1.8 +
    // 1.8 = 23.6. Keep that relation when changing a row, or the bill itself will not balance.
    // Directions 0 and 1 alternate in effect: sale and debit note debit the party, purchase and
    // credit note credit it.
    const Bill bills[] = {{"Inv_Mast", "Inv_Sub", 1, 25, 3, "118", "100", "9", 0},
                          {"Pur_Mast", "Pur_Sub", 2, 31, 8, "236", "200", "18", 1},
                          {"Cr_Mast", "Cr_Sub", 3, 25, 3, "59", "50", "4.5", 1},
                          {"Db_Mast", "Db_Sub", 4, 31, 8, "23.6", "20", "1.8", 0}};
    for (const Bill &b : bills) {
        const QString h = QString::fromLatin1(b.header), l = QString::fromLatin1(b.lines);
        MainConn.execute(QStringLiteral("INSERT INTO %1 (Autotrno, BillNo, BillDate, PartyAuto, AcAuto, NetAmount) VALUES "
                                        "(%2, 'B%2', '2024-06-01', %3, %4, %5)")
                             .arg(h)
                             .arg(b.id)
                             .arg(b.party)
                             .arg(b.account)
                             .arg(QString::fromLatin1(b.net)));
        MainConn.execute(QStringLiteral("INSERT INTO %1 (MainAuto, Amount, TaxAuto, TaxAmt1, TaxAmt2) VALUES (%2, %3, 2, %4, %4)")
                             .arg(l)
                             .arg(b.id)
                             .arg(QString::fromLatin1(b.amount), QString::fromLatin1(b.tax)));
        // The header and its line are stored before this step, as the posting routine works from
        // the tables and is told just the table names, the columns and the bill's number.
        runDocumentSave(MainConn, [&](DocumentSave &) {
            Update_Bill_Balance(h, l, MainConn, b.direction, QStringLiteral("PartyAuto"), QStringLiteral("AcAuto"),
                                QStringLiteral("MainAuto"), QStringLiteral("Autotrno"), b.id);
        });
    }
    MainConn.execute(QStringLiteral("INSERT INTO PurMast (Autotrno, BillNo, BillDate, PartyAuto, AcAuto, Amount, NetAmount) VALUES "
                                    "(5, 'U5', '2024-06-02', 31, 9, 300, 300)"));
    runDocumentSave(MainConn, [&](DocumentSave &) {
        Update_Urd_Balance(QStringLiteral("PurMast"), 1, QStringLiteral("PartyAuto"), QStringLiteral("AcAuto"),
                           QStringLiteral("Autotrno"), 5, MainConn);
    });
    struct Voucher {
        int id;
        const char *type;
        int ledger, party;
        const char *amount;
    };
    // The last letter of the type gives the direction. CR credits party 25 with 40 and debits
    // cash; BP and JP debit party 31 with 100 and 25.25 and credit the bank and the capital
    // ledger.
    for (const Voucher &v : {Voucher{6, "CR", 7, 25, "40"}, Voucher{7, "BP", 40, 31, "100"}, Voucher{8, "JP", 50, 31, "25.25"}}) {
        const QString type = QString::fromLatin1(v.type);
        MainConn.execute(QStringLiteral("INSERT INTO TranEntry (Autotrno, EntryType, TrDate, LedgerAuto, PartyAuto, Amount) VALUES "
                                        "(%1, '%2', '2024-06-03', %3, %4, %5)")
                             .arg(v.id)
                             .arg(type)
                             .arg(v.ledger)
                             .arg(v.party)
                             .arg(QString::fromLatin1(v.amount)));
        runDocumentSave(MainConn, [&](DocumentSave &) {
            Update_Voucher_Balance(QStringLiteral("TranEntry"), type.endsWith(u'P') ? 0 : 1, QStringLiteral("PartyAuto"),
                                   QStringLiteral("LedgerAuto"), QStringLiteral(" Where EntryType='") + type + u'\'',
                                   QStringLiteral("AutotrNo"), v.id, MainConn);
        });
    }
    // Makes sure first that the stored balances are what the documents give. If posting itself
    // were wrong, the report checks below would be blaming the wrong code.
    ASSERT_TRUE(ledgerBalanceDifferences(MainConn, YearContext::current()).isEmpty())
        << ledgerBalanceDifferences(MainConn, YearContext::current()).join(u'\n').toStdString();
    // Guards against an agreement of nothing with nothing. All ten ledgers are touched by the
    // documents above, so more than eight must have moved.
    ASSERT_GT(MainConn.scalar(QStringLiteral("SELECT COUNT(*) FROM Master WHERE CL_BAL <> OP_BAL")).toInt(), 8);

    for (const char *purpose : {"Trial", "ClosingSimple"}) {
        SCOPED_TRACE(purpose);
        shown.clear();
        ReportPurpose = QString::fromLatin1(purpose);
        FinalRep w(Conn, MainConn);
        w.Command1->click();
        ASSERT_EQ(shown.size(), 1u);
        // The line splits into "Grand", "Total", the debit and the credit, so the amounts are the
        // third and fourth parts.
        const QStringList total = lineWith(shown[0].text, QStringLiteral("Grand Total")).split(u' ');
        ASSERT_EQ(total.size(), 4) << shown[0].text.toStdString();
        EXPECT_EQ(total[2], total[3]);
        if (ReportPurpose != QLatin1String("ClosingSimple")) {
            EXPECT_EQ(total[2], QStringLiteral("1550.00"));
            continue;
        }
        // The debit side is cash 1040, bank 450, purchases 180 and 300, party 25 with 19, and
        // 11.70 on each tax ledger, together 2012.40. The credit side is sales 50, party 31 with
        // 437.15 and capital 1525.25, which is the same sum.
        EXPECT_EQ(total[2], QStringLiteral("2012.40")) << shown[0].text.toStdString();
        const ResultData balances = MainConn.fetch(QStringLiteral("SELECT AC_CODE, AC_NAME, CL_BAL FROM Master WHERE CL_BAL <> 0"));
        for (const auto &row : balances.rows) {
            const Decimal balance = row[2].toDecimal();
            // The blank after the code keeps PUR from matching the heading PURCHASE ACCOUNTS. The
            // amount is compared without its sign, as the report shows the side by column; that
            // the sides are right follows from the totals.
            EXPECT_EQ(lineWith(shown[0].text, row[0].toString() + u' '),
                      QString(row[0].toString() + u' ' + row[1].toString() + u' ' + balance.abs().fixed(2)));
        }
    }
}
