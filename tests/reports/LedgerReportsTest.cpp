// The ledger and book reports as the ledger report dialog shows them: the dialog
// marks and posts, the binding of its key fills the designer, and the designer's
// own queries read the work tables the run has just filled.

#include "common/Globals.h"
#include "common/WorkTableLock.h"
#include "lookup/LookupHandover.h"
#include "platform/controls/CheckBox.h"
#include "platform/controls/DatePicker.h"
#include "platform/controls/OptionButton.h"
#include "platform/controls/TextBox.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlText.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportRegistry.h"
#include "platform/report/ReportRenderer.h"
#include "reports/LedgerBookBindings.h"
#include "reports/ProgramReports.h"
#include "reports/ReportKeys.h"
#include "reports/ReportOpener.h"
#include "reports/ledger/FrmLedRep.h"
#include "tests/support/WidgetDriver.h"
#include "tests/support/TestDb.h"
#include "tests/support/Workstation.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// Checks the ledger and book reports at two levels over one default period, 1 April 2024 to 31
// March 2025. The first suite binds report keys against hand-set opener values and reads the
// formula fields back; the fixture further down inserts rows, drives the real dialog and composes
// the report from what the run posted. Both levels work on one shared registry whose designers
// hold their field texts between calls, so each test starts from a cleared one. A dialog test
// inserts its rows, opens the dialog, changes controls, views, and then reads the composed
// document.
const QDate From(2024, 4, 1);
const QDate To(2025, 3, 31);

ReportRegistry &registry() { return ProgramReports::registry(); }

// Reads through the registry instead of a designer pointer, so a check sees the same object that
// bind fills and a later compose uses.
QString field(const QString &designer, int n) { return registry().designer(designer).formulaField(n).text(); }

// The binding of each key, read against an opener that holds the dialog's controls.
TEST(LedgerBookBindingsTest, EachKeyFillsItsFields)
{
    openTestWorkstation();
    registry().clear();
    OpenerValues opener(Conn, MainConn);
    opener.setDate(QStringLiteral("DTPicker1"), From).setDate(QStringLiteral("DTPicker2"), To);
    // Check boxes travel as the texts "0" and "1". PrnClosing at 0 goes with 'N' in Ledger field
    // 14, and chkNextPage at 1 with a bare 1 in field 17.
    opener.set(QStringLiteral("PrnClosing"), QStringLiteral("0")).set(QStringLiteral("chkNextPage"), QStringLiteral("1"));
    opener.set(QStringLiteral("PrnOpening"), QStringLiteral("1"));
    RepPeriod = QStringLiteral("From 01/04/2024 To 31/03/2025");

    struct Case {
        const char *key, *designer;
        int field;
        const char *text;
    };
    // The expected texts are formula source, not printed output: strings carry their own single
    // quotes while the number in Ledger field 17 has none. Spacing counts too, as SumLed's period
    // has no space after "From Date" and one space before "To", where the Ledger period has two.
    // CashBook and BankBook share the designer BCLedger, and field 18 tells them apart.
    const Case cases[] = {
        {"GLSimple", "Ledger", 1, "'Shree Ganesh Traders'"},
        {"GLSimple", "Ledger", 4, "'From Date : 01/04/2024  To Date : 31/03/2025'"},
        {"GLSimple", "Ledger", 14, "'N'"},
        {"GLSimple", "Ledger", 15, "'Y'"},
        {"GLSimple", "Ledger", 17, "1"},
        {"SumLed", "SumLed", 4, "'From Date: 01/04/2024 To Date : 31/03/2025'"},
        {"SumLed", "SumLed", 13, "'Y'"},
        {"SumLed", "SumLed", 14, "'Y'"},
        {"MonthlyLedger", "MonthlyLedger", 4, "'From Date : 01/04/2024  To Date : 31/03/2025'"},
        {"CashBook", "BCLedger", 4, "'From Date : 01/04/2024  To Date : 31/03/2025'"},
        {"CashBook", "BCLedger", 18, "'Cash Book'"},
        {"CashBook", "BCLedger", 13, "'Y'"},
        {"BankBook", "BCLedger", 18, "'Bank Book Register'"},
        {"DailyBankCash", "DailyBankCash", 7, "'2024/25'"},
        {"DailyBankCash", "DailyBankCash", 3, "''"},
        {"Intcalc", "Intcalc", 4, "'From Date : 01/04/2024  To Date : 31/03/2025'"},
        {"Intcalc", "Intcalc", 15, "'Y'"},
    };
    for (const Case &c : cases) {
        ReportDesigner *d = ReportKeys::bind(QString::fromLatin1(c.key), registry(), opener);
        // Has to stop the test here, since the next line reads through the pointer.
        ASSERT_NE(d, nullptr) << c.key;
        EXPECT_EQ(d->name(), QString::fromLatin1(c.designer)) << c.key;
        EXPECT_EQ(field(QString::fromLatin1(c.designer), c.field), QString::fromLatin1(c.text)) << c.key << " " << c.field;
        // Saved data on a designer would stand for rows of an earlier run; a freshly bound report
        // must have none, so that it reads the work tables again.
        EXPECT_FALSE(d->hasSavedData()) << c.key;
    }
    // The daily book's title is the period text as the dialog left it, unquoted.
    EXPECT_EQ(registry().designer(QStringLiteral("DailyBankCash")).reportTitle(), RepPeriod);

    // The closing box ticked and the next-page box clear.
    opener.set(QStringLiteral("PrnClosing"), QStringLiteral("1")).set(QStringLiteral("chkNextPage"), QStringLiteral("0"));
    // All three boxes are now the reverse of the first pass. Binding again on the same designers
    // shows that a second bind overwrites the earlier texts: Ledger 14 goes from 'N' to 'Y',
    // Ledger 17 from 1 to 0, and SumLed 13 from 'Y' to 'N'.
    opener.set(QStringLiteral("PrnOpening"), QStringLiteral("0"));
    ReportKeys::bind(QStringLiteral("GLSimple"), registry(), opener);
    ReportKeys::bind(QStringLiteral("SumLed"), registry(), opener);
    EXPECT_EQ(field(QStringLiteral("Ledger"), 14), QStringLiteral("'Y'"));
    EXPECT_EQ(field(QStringLiteral("Ledger"), 17), QStringLiteral("0"));
    EXPECT_EQ(field(QStringLiteral("SumLed"), 13), QStringLiteral("'N'"));
}

// Binding LedgerNeg must leave the designer's texts alone, because whoever opens that register
// sets them beforehand. A binding that wrote even one field would wipe out the opener's choice,
// which is why all 19 fields and the heading get a recognisable text first and are compared
// afterwards.
TEST(LedgerBookBindingsTest, TheNegativeRegisterKeepsWhatItsOpenerSet)
{
    openTestWorkstation();
    registry().clear();
    ReportDesigner &d = registry().designer(QStringLiteral("LedgerNeg"));
    const int count = d.formulaFieldCount();
    EXPECT_EQ(count, 19);
    for (int n = 1; n <= count; ++n)
        d.formulaField(n).setText(QStringLiteral("'set %1'").arg(n));
    d.setText(QStringLiteral("Heading"), QStringLiteral("Negative Cash Register"));
    // The opener carries no control values here, and bind must hand back the very designer that
    // was filled, not a fresh one.
    ASSERT_EQ(ReportKeys::bind(QStringLiteral("LedgerNeg"), registry(), OpenerValues(Conn, MainConn)), &d);
    for (int n = 1; n <= count; ++n)
        EXPECT_EQ(d.formulaField(n).text(), QStringLiteral("'set %1'").arg(n)) << n;
    EXPECT_EQ(d.objectText(QStringLiteral("Heading")), QStringLiteral("Negative Cash Register"));
}

// The formula lists reach exactly the highest field a binding or opener sets.
TEST(LedgerBookBindingsTest, TheDesignersHoldTheFieldsTheirKeysSet)
{
    openTestWorkstation();
    registry().clear();
    struct Case { const char *designer; int fields; };
    // Raising a field number in a binding or an opener means raising the count here as well. The
    // case type is spelled out in each entry so that the braces form a list the loop can run over.
    for (const Case &c : {Case{"Ledger", 17}, Case{"SumLed", 14}, Case{"MonthlyLedger", 4}, Case{"BCLedger", 20},
                          Case{"DailyBankCash", 7}, Case{"Intcalc", 27}, Case{"LedgerNeg", 19}})
        EXPECT_EQ(registry().designer(QString::fromLatin1(c.designer)).formulaFieldCount(), c.fields) << c.designer;
}

// ---- Through the dialog ----------------------------------------------------------------------

class LedgerReportsTest : public WorkstationTest {
protected:
    // Leaves each test with four known ledgers and no postings. The base set-up runs first, before
    // the connections are used, and the registry is cleared so that no field text from an earlier
    // test survives.
    void SetUp() override
    {
        WorkstationTest::SetUp();
        WorkTableLock::setWaitSeconds(20);
        registry().clear();
        // A lookup ends at once as if the user had cancelled it, so no test waits on a lookup
        // window.
        setLookupOpener([](const LookupRequest &, QWidget *) { FormMode = QStringLiteral("Cancel"); });
        // The viewer's load: the key bound and the report composed while the dialog holds the lock.
        FrmLedRep::showReport = [this](const ReportOpener &opener, QWidget *, WorkTableLock *lock) {
            keys << ReportName;
            lockHeld = lock && lock->held();
            ReportDesigner *d = ReportKeys::bind(ReportName, registry(), opener);
            ASSERT_NE(d, nullptr) << ReportName.toStdString();
            bound = d;
            doc = d->compose();
        };
        // Reports over all ledgers print accounts without movements too, so leftover masters would
        // add blocks and pages and upset the page counts.
        MainConn.execute(QStringLiteral("delete from Master"));
        for (const char *t : {"Inv_Mast", "Inv_Sub", "TranEntry", "mast_trm"})
            MainConn.execute(QStringLiteral("delete from ") + QString::fromLatin1(t));
        // The ids run 1, 2, 3, 10 but the codes sort as CASH, HDFC, P10, SAL, so an order by id
        // would show up in the checks. The flags "C" and "B" put an account in the cash or the
        // bank book.
        ledger(1, "CASH", "CASH ACCOUNT", "C", "0");
        ledger(2, "HDFC", "HDFC BANK", "B", "0");
        ledger(3, "SAL", "SALES", "", "0");
        ledger(10, "P10", "KAPOOR TRADERS", "", "0");
    }
    // The opening balance is signed: a positive figure prints as Dr, a negative one as Cr. The
    // texts go between the quotes as they stand, so names passed in must not contain an
    // apostrophe.
    void ledger(int id, const char *code, const char *name, const char *flg, const char *opBal)
    {
        MainConn.execute(QStringLiteral("insert into Master (AutoTrNo, AC_CODE, AC_NAME, FlgType, OP_BAL, CT_CODE) values "
                                        "(%1, '%2', '%3', '%4', %5, 7)")
                             .arg(id)
                             .arg(QLatin1String(code), QLatin1String(name), QLatin1String(flg), QLatin1String(opBal)));
    }
    // Replaces the zero opening from the set-up; the amount is placed unquoted, so pass a plain
    // number such as "-3600" without thousands separators.
    void opening(int id, const char *amount)
    {
        MainConn.execute(QStringLiteral("update Master set OP_BAL = %1 where AutoTrNo = %2").arg(QLatin1String(amount)).arg(id));
    }
    // The other side is fixed to ledger 3, SALES: a sale of 1180 debits the party and credits
    // SALES by the same amount. The id also makes the bill number, so id 1 gives S-1.
    void sale(int id, const char *date, int party, const char *net)
    {
        MainConn.execute(QStringLiteral("insert into Inv_Mast (Autotrno, BillNo, BillDate, PartyAuto, AcAuto, NetAmount) "
                                        "values (%1, 'S-%1', '%2', %3, 3, %4)")
                             .arg(id)
                             .arg(QLatin1String(date))
                             .arg(party)
                             .arg(QLatin1String(net)));
    }
    // A single-line voucher of the type ("CR", "CP", "BR", "BP") on the book ledger.
    void voucher(int id, const char *type, const char *date, int book, int party, const char *amount)
    {
        MainConn.execute(QStringLiteral("insert into TranEntry (Autotrno, EntryType, TrNo, TrDate, LedgerAuto, PartyAuto, Amount, "
                                        "Narration) values (%1, '%2', %1, '%3', %4, %5, %6, 'narr')")
                             .arg(id)
                             .arg(QLatin1String(type), QLatin1String(date))
                             .arg(book)
                             .arg(party)
                             .arg(QLatin1String(amount)));
    }
    std::unique_ptr<FrmLedRep> open(const char *purpose, QDate from = From, QDate to = To)
    {
        // Set before the dialog is built, because the global is how the purpose reaches it. A
        // dialog keeps the purpose it was opened with, even when another one is opened later with
        // a different one.
        ReportPurpose = QString::fromLatin1(purpose);
        auto w = std::make_unique<FrmLedRep>(Conn, MainConn);
        w->DTPicker1->setValue(from);
        w->DTPicker2->setValue(to);
        w->LedAll->setValue(true);
        // The handler is called directly, so choosing all ledgers does not hang on setValue
        // raising the click.
        w->LedAll_Click();
        return w;
    }
    bool view(FrmLedRep &w)
    {
        // Emptied first, so a view that never gets as far as showing a report leaves no pages from
        // the previous view for the checks to match by mistake.
        doc = ReportDocument();
        const bool ok = w.CmdView_Click();
        // On failure the dialog's own prompts are printed, which usually name the cause; the
        // result is returned so that callers can stop there.
        EXPECT_TRUE(ok) << messages->prompts().join(u'|').toStdString();
        return ok;
    }
    // Every text of the report, page after page, joined by "|".
    QString printed() const
    {
        QStringList all;
        for (int p = 0; p < doc.pageCount(); ++p)
            all << doc.pageTexts(p);
        return all.join(u'|');
    }
    // The report written as a PDF and read back; its first page kept as a picture.
    QString pdfText(const QString &file) const
    {
        const QString stem = WidgetDriver::artifactsFolder() + u'/' + file;
        ReportRenderer::writePdf(doc, stem + QStringLiteral(".pdf"));
        QProcess picture;
        // With -singlefile the picture is named after the stem with no page number added, which is
        // the name the existence check looks for.
        picture.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
                                                   QStringLiteral("-singlefile"), stem + QStringLiteral(".pdf"), stem});
        picture.waitForFinished(30000);
        EXPECT_TRUE(QFile::exists(stem + QStringLiteral(".png")));
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {stem + QStringLiteral(".pdf"), QStringLiteral("-")});
        text.waitForFinished(30000);
        return QString::fromUtf8(text.readAllStandardOutput()).simplified();
    }

    // Grows by one with each view that reaches the hook and is not reset by view(), so a test can
    // check the order of several runs.
    QStringList keys;
    bool lockHeld = false;
    // Points into the registry, so it holds good until the registry is cleared again.
    ReportDesigner *bound = nullptr;
    ReportDocument doc;
};

TEST_F(LedgerReportsTest, TheGeneralLedgerRunsTheBalanceFromTheOpeningToTheClosing)
{
    // Opening 1,000 Dr, plus the sale of 1,180 makes 2,180 Dr, less the receipt of 500 makes 1,680
    // Dr. The totals line carries the movements alone, 1,180 and 500, without the opening.
    opening(10, "1000");
    sale(1, "2024-04-10", 10, "1180");
    voucher(2, "CR", "2024-04-20", 1, 10, "500");
    auto w = open("General Ledger");
    w->PrnClosing->setValue(1);
    ASSERT_TRUE(view(*w));
    EXPECT_EQ(keys, QStringList{QStringLiteral("GLSimple")});
    EXPECT_TRUE(lockHeld);
    const QString text = printed();
    EXPECT_TRUE(text.contains(QStringLiteral("P10|KAPOOR TRADERS|Opening Balance|1,000.00|Dr|10/04/2024|"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("|1,180.00|2,180.00|Dr|20/04/2024|"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("|500.00|1,680.00|Dr|Total|1,180.00|500.00|Closing Balance|1,680.00|Dr")))
        << text.toStdString();
    // Accounts without lines print too; the accounts go by code.
    EXPECT_TRUE(text.contains(QStringLiteral("HDFC|HDFC BANK|Opening Balance|0.00|Total|0.00|0.00|Closing Balance|0.00|P10|KAPOOR TRADERS"))) << text.toStdString();
    EXPECT_EQ(doc.pageCount(), 1);

    const QString pdf = pdfText(QStringLiteral("general-ledger"));
    for (const char *t : {"Shree Ganesh Traders", "GENERAL LEDGER", "From Date : 01/04/2024 To Date : 31/03/2025",
                          "2,180.00 Dr", "Closing Balance", "1,680.00 Dr"})
        EXPECT_TRUE(pdf.contains(QString::fromLatin1(t))) << t << "\n" << pdf.toStdString();

    // The closing line cleared and every account on a page of its own.
    w->PrnClosing->setValue(0);
    // The four ledgers from the set-up give four pages. Page index 2 counts from zero, so it is
    // the third account by code.
    w->chkNextPage->setValue(1);
    ASSERT_TRUE(view(*w));
    EXPECT_FALSE(printed().contains(QStringLiteral("Closing Balance")));
    EXPECT_EQ(doc.pageCount(), 4);
    EXPECT_TRUE(doc.pageTexts(2).join(u'|').contains(QStringLiteral("KAPOOR TRADERS")));  // CASH, HDFC, P10, SAL
}

TEST_F(LedgerReportsTest, TheSecondViewShowsOnlyItsOwnRun)
{
    sale(1, "2024-04-10", 10, "1180");
    auto w = open("General Ledger");
    ASSERT_TRUE(view(*w));
    EXPECT_TRUE(printed().contains(QStringLiteral("1,180.00")));
    // Moving the start past the sale of 10 April turns that line into an opening balance of
    // 1,180.00 Dr. If rows of the first run stayed in the work tables, the April date would still
    // be printed.
    w->DTPicker1->setValue(QDate(2024, 5, 1));
    ASSERT_TRUE(view(*w));
    const QString text = printed();
    EXPECT_FALSE(text.contains(QStringLiteral("10/04/2024"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("KAPOOR TRADERS|Opening Balance|1,180.00|Dr"))) << text.toStdString();
}

TEST_F(LedgerReportsTest, InterestRunsEachBalanceForTheDaysItStands)
{
    opening(10, "10000");
    auto w = open("Intcalc", QDate(2024, 4, 1), QDate(2024, 4, 30));
    ASSERT_TRUE(view(*w));
    EXPECT_EQ(field(QStringLiteral("Intcalc"), 18), QStringLiteral("Date(2024,4,1)"));
    // Both end days count, so 1 to 30 April is 30 days: 10,000 x 9 % x 30 / 360 = 75.00.
    EXPECT_TRUE(printed().contains(QStringLiteral("01/04/2024|30/04/2024|10,000.00|Dr|30|75.00|Interest|75.00|0.00")))
        << printed().toStdString();

    voucher(1, "CR", "2024-04-16", 1, 10, "4000");
    ASSERT_TRUE(view(*w));
    const QString text = printed();
    // The receipt splits the month. The old balance stands through the 15th and the new one from
    // the day of the voucher: 10,000 for 15 days gives 37.50 and 6,000 for 15 days gives 22.50,
    // together 60.00.
    EXPECT_TRUE(text.contains(QStringLiteral("01/04/2024|15/04/2024|10,000.00|Dr|15|37.50|")));
    EXPECT_TRUE(text.contains(QStringLiteral("16/04/2024|30/04/2024|6,000.00|Dr|15|22.50|Interest|60.00|0.00")))
        << text.toStdString();
    // The cash ledger takes the 4,000 in on the 16th: fifteen days of debit interest.
    EXPECT_TRUE(text.contains(QStringLiteral("16/04/2024|30/04/2024|4,000.00|Dr|15|15.00|Interest|15.00|0.00")))
        << text.toStdString();
    const QString pdf = pdfText(QStringLiteral("interest"));
    for (const char *t : {"INTEREST CALCULATION", "10,000.00", "6,000.00", "37.50", "22.50", "60.00"})
        EXPECT_TRUE(pdf.contains(QString::fromLatin1(t))) << t << "\n" << pdf.toStdString();
}

TEST_F(LedgerReportsTest, InterestTotalsRoundHalfToEvenAndCreditBalancesTakeTheCreditRate)
{
    // One day at 9 % over 360 days: 500 gives 0.125, 1,500 gives 0.375.
    opening(3, "500");
    opening(10, "1500");
    opening(2, "-3600");
    auto w = open("Intcalc", QDate(2024, 4, 1), QDate(2024, 4, 1));
    // Changes the credit rate alone, which arrives in field 20; the debit rate in field 21 stays
    // at 9.
    w->txt(0)->setText(QStringLiteral("12"));
    ASSERT_TRUE(view(*w));
    EXPECT_EQ(field(QStringLiteral("Intcalc"), 20), QStringLiteral("12"));
    EXPECT_EQ(field(QStringLiteral("Intcalc"), 21), QStringLiteral("9"));
    const QString text = printed();
    // The exact half shows the two roundings apart: the line prints 0.125 as 0.13, while the total
    // rounds to the even cent, 0.12. For 0.375 both ways give 0.38, so the 500 balance is the one
    // that would catch a change in the rounding of totals.
    EXPECT_TRUE(text.contains(QStringLiteral("SALES|Debit 9 %  Credit 12 %  Days 360|01/04/2024|01/04/2024|500.00|Dr|1|"
                                             "0.13|Interest|0.12|0.00")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("|1,500.00|Dr|1|0.38|Interest|0.38|0.00"))) << text.toStdString();
    // 3,600 Cr at 12 % for a day: 1.20 credit interest.
    EXPECT_TRUE(text.contains(QStringLiteral("|3,600.00|Cr|1|1.20|Interest|0.00|1.20"))) << text.toStdString();
}

// Both books fill field 4 of the one BCLedger designer, but with different wording. After the cash
// book has written its own text there, a second view of the bank dialog must bring back the
// "Range" wording instead of printing what the cash book left.
TEST_F(LedgerReportsTest, ACashBookBetweenTwoBankBooksLeavesTheSecondWithTheDialogsPeriod)
{
    voucher(1, "BR", "2024-05-02", 2, 10, "700");
    voucher(2, "CP", "2024-05-03", 1, 10, "250");
    const QString range = QStringLiteral("'Range From Date : 01/04/2024  To Date : 31/03/2025'");
    auto bank = open("Bank Book");
    ASSERT_TRUE(view(*bank));
    EXPECT_EQ(field(QStringLiteral("BCLedger"), 4), range);
    EXPECT_EQ(field(QStringLiteral("BCLedger"), 19), QStringLiteral("DateTime(2024,4,1,00,00,00)"));
    QString text = printed();
    EXPECT_TRUE(text.contains(QStringLiteral("Bank Book Register|Range From Date : 01/04/2024  To Date : 31/03/2025")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("HDFC|HDFC BANK|Opening Balance|0.00|02/05/2024|"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("|700.00|700.00|Dr|Total|700.00|0.00|Closing Balance|700.00|Dr")))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("CASH ACCOUNT")));

    auto cash = open("Cash Book");
    ASSERT_TRUE(view(*cash));
    EXPECT_EQ(field(QStringLiteral("BCLedger"), 4), QStringLiteral("'From Date : 01/04/2024  To Date : 31/03/2025'"));
    text = printed();
    EXPECT_TRUE(text.contains(QStringLiteral("Cash Book|From Date")));
    EXPECT_TRUE(text.contains(QStringLiteral("|250.00|250.00|Cr|"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("HDFC BANK")));

    // The bank dialog is still open from before, while the global purpose now says "Cash Book";
    // the third key must nevertheless be BankBook.
    ASSERT_TRUE(view(*bank));
    EXPECT_EQ(field(QStringLiteral("BCLedger"), 4), range);
    EXPECT_EQ(keys, (QStringList{"BankBook", "CashBook", "BankBook"}));
}

TEST_F(LedgerReportsTest, TheSummaryLedgersOneLinePerAccountAndTheMonthWiseEveryMonth)
{
    opening(10, "100");
    sale(1, "2024-05-10", 10, "1180");
    voucher(2, "CR", "2024-05-20", 1, 10, "500");
    auto w = open("Summary Ledger", QDate(2024, 4, 1), QDate(2024, 6, 30));
    ASSERT_TRUE(view(*w));
    EXPECT_EQ(field(QStringLiteral("SumLed"), 4), QStringLiteral("'From Date: 01/04/2024 To Date : 30/06/2024'"));
    QString text = printed();
    EXPECT_TRUE(text.contains(QStringLiteral("P10|KAPOOR TRADERS|100.00|Dr|1,180.00|500.00|780.00|Dr"))) << text.toStdString();
    // The totals: the openings net, the movements, the closings net (cash 500 Dr, sales 1,180 Cr).
    EXPECT_TRUE(text.contains(QStringLiteral("Total|100.00|Dr|1,680.00|1,680.00|100.00|Dr"))) << text.toStdString();

    // This hides the opening column but leaves the opening in the sums: the closing is still 780,
    // where the movements alone would give 680.
    w->PrnOpening->setValue(0);
    ASSERT_TRUE(view(*w));
    text = printed();
    EXPECT_TRUE(text.contains(QStringLiteral("P10|KAPOOR TRADERS|1,180.00|500.00|780.00|Dr"))) << text.toStdString();

    w->PrnMonth->setValue(1);
    ASSERT_TRUE(view(*w));
    EXPECT_EQ(keys.last(), QStringLiteral("MonthlyLedger"));
    EXPECT_EQ(field(QStringLiteral("MonthlyLedger"), 4), QStringLiteral("'From Date : 01/04/2024  To Date : 30/06/2024'"));
    text = printed();
    // April and June have no entries and still get a row with the balance carried forward, their
    // zero movements left blank. The opening line prints although PrnOpening is still off from the
    // step before.
    EXPECT_TRUE(text.contains(QStringLiteral("KAPOOR TRADERS|Opening Balance|100.00|Dr|April 2024|100.00|Dr|May 2024|"
                                             "1,180.00|500.00|780.00|Dr|June 2024|780.00|Dr|Total|1,180.00|500.00")))
        << text.toStdString();
}

TEST_F(LedgerReportsTest, TheDailyBookGoesDayByDay)
{
    opening(1, "1000");
    voucher(1, "CR", "2024-04-05", 1, 10, "300");
    voucher(2, "CP", "2024-04-05", 1, 10, "100");
    voucher(3, "CP", "2024-04-07", 1, 10, "1500");
    // Set after the registry was cleared and before the view, since the run composes from this
    // same designer.
    registry().designer(QStringLiteral("DailyBankCash")).formulaField(6).setText(QStringLiteral("'C'"));
    auto w = open("DailyCash", QDate(2024, 4, 1), QDate(2024, 4, 30));
    ASSERT_TRUE(view(*w));
    EXPECT_EQ(RepPeriod, QStringLiteral("From 01/04/2024 To 30/04/2024"));
    EXPECT_EQ(bound->reportTitle(), RepPeriod);
    const QString text = printed();
    EXPECT_TRUE(text.contains(QStringLiteral("DAILY CASH BOOK|From 01/04/2024 To 30/04/2024"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Cash|CASH|CASH ACCOUNT|05/04/2024|Opening Balance|1,000.00|Dr|")))
        << text.toStdString();
    // 1,000 + 300 - 100 closes the 5th at 1,200 Dr. The 6th has no entries and gets no block, so
    // the 7th follows directly and opens with that closing figure.
    EXPECT_TRUE(text.contains(QStringLiteral("Total|300.00|100.00|Closing Balance|1,200.00|Dr|07/04/2024|Opening Balance|"
                                             "1,200.00|Dr|")))
        << text.toStdString();
    // Paying out 1,500 from 1,200 turns the balance over to 300.00 Cr.
    EXPECT_TRUE(text.contains(QStringLiteral("|1,500.00|Total|0.00|1,500.00|Closing Balance|300.00|Cr"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("KAPOOR TRADERS|Opening")));
}

TEST_F(LedgerReportsTest, TheNegativeRegisterKeepsTheLinesBelowItsFigure)
{
    opening(1, "100");
    voucher(1, "CP", "2024-04-05", 1, 10, "300");  // 200 Cr
    voucher(2, "CR", "2024-04-06", 1, 10, "500");  // 300 Dr
    voucher(3, "CP", "2024-04-07", 1, 10, "350");  // 50 Cr
    // The register's opener runs the posting of the cash ledgers, then sets the fields.
    auto w = open("Cash Book", QDate(2024, 4, 1), QDate(2024, 4, 30));
    // The view is wanted just for its posting, so nothing is bound or composed inside it. The
    // posted rows stay in the work tables after the dialog returns, and both composes below read
    // them.
    FrmLedRep::showReport = [](const ReportOpener &, QWidget *, WorkTableLock *) {};
    ASSERT_TRUE(view(*w));
    ReportDesigner &d = registry().designer(QStringLiteral("LedgerNeg"));
    // With 1 in field 18 and the figure 0 in field 19, lines whose balance is below zero stay: 200
    // Cr and 50 Cr are kept and 300 Dr drops out.
    d.formulaField(18).setText(QStringLiteral("1"));
    d.formulaField(19).setText(QStringLiteral("0"));
    ReportKeys::bind(QStringLiteral("LedgerNeg"), registry(), OpenerValues(Conn, MainConn));
    doc = d.compose();
    QString text = printed();
    EXPECT_TRUE(text.contains(QStringLiteral("|300.00|200.00|Cr|"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("|350.00|50.00|Cr|"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("300.00|Dr"))) << text.toStdString();

    // Changing the field is enough to alter the selection: the same posted rows are composed again
    // without another run, and the 300 Dr line now appears.
    d.formulaField(18).setText(QStringLiteral("2"));
    ReportKeys::bind(QStringLiteral("LedgerNeg"), registry(), OpenerValues(Conn, MainConn));
    doc = d.compose();
    EXPECT_TRUE(printed().contains(QStringLiteral("|500.00|300.00|Dr|"))) << printed().toStdString();
}

// A report that cannot be read is told in the viewer's message; the work tables
// are free again and the dialog views again.
TEST_F(LedgerReportsTest, AFailingReportIsToldAndFreesTheWorkTables)
{
    sale(1, "2024-04-10", 10, "1180");
    auto w = open("General Ledger");
    // Kept so that the capturing hook can be put back for the last view, which needs it to fill
    // doc.
    const auto capture = FrmLedRep::showReport;
    FrmLedRep::showReport = &FrmLedRep::showReportInViewer;
    int reads = 0;
    Conn.setBeforeStatementHook([&](const QString &sql) {
        // Hits the report's own query and lets the statements of the posting through, so the
        // failure comes after the work tables are filled and while they are locked.
        if (sql.startsWith(QLatin1String("select x.*"))) {
            ++reads;
            throw DbError(DbError::CommandError, QStringLiteral("Lost table"));
        }
    });
    // Called directly because view() would count a failure as a test error.
    w->CmdView_Click();
    // Taken off before the checks, as it holds a reference to a local counter and would break the
    // second view as well.
    Conn.setBeforeStatementHook({});
    FrmLedRep::showReport = capture;
    // One read means that the failed query was not tried a second time.
    EXPECT_EQ(reads, 1);
    ASSERT_EQ(messages->shown().size(), 1u);
    EXPECT_TRUE(messages->shown()[0].prompt.contains(QStringLiteral("Lost table"))) << messages->shown()[0].prompt.toStdString();
    // MySQL's IS_FREE_LOCK gives 1 when no session holds the named lock and 0 while one does. A
    // separate connection asks, so the answer does not depend on the sessions the dialog works
    // with.
    Connection other;
    other.open(dbs().masterConnectionString());
    for (const char *table : {"Ledger", "TempMast"})
        EXPECT_EQ(other.scalar(QStringLiteral("SELECT IS_FREE_LOCK(")
                               + SqlText::quote(WorkTableLock::lockName(MasterDbName, QString::fromLatin1(table))) + u')')
                      .toInt(),
                  1)
            << table;
    other.close();

    ASSERT_TRUE(view(*w));
    EXPECT_TRUE(printed().contains(QStringLiteral("|1,180.00|1,180.00|Dr|"))) << printed().toStdString();
}

}  // namespace
