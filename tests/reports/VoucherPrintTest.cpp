// The voucher and journal prints: the formula texts each key's binding writes,
// what the designers then read of the vouchers, and the print as a PDF.

#include "common/Globals.h"
#include "common/YearContext.h"
#include "platform/report/ReportRegistry.h"
#include "platform/report/ReportRenderer.h"
#include "reports/ProgramReports.h"
#include "reports/ReportKeys.h"
#include "reports/ReportOpener.h"
#include "reports/VoucherPrintBindings.h"
#include "tests/reports/VoucherData.h"
#include "tests/support/TestDb.h"
#include "tests/support/WidgetDriver.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Gives each test the voucher rows and a registry without designers. The registry is reached
// through a static function and outlives a test, so formula texts and selection formulas set by
// one test would otherwise still be there in the next.
class VoucherPrints : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // This has to follow the base set-up, which provides the year connection, and it leaves
        // MainConn open for the openers that the tests build.
        VoucherData::install(yearConn(), dbs().yearConnectionString());
        registry().clear();
    }
    ReportRegistry &registry() { return ProgramReports::registry(); }
};

// A print's window values, read on the test databases.
using WindowValues = std::vector<std::pair<QString, QString>>;

// Builds the opener from the global connections, so it can be used only after SetUp has opened
// MainConn. The values are keyed by the names the bindings look up, such as Text1(0) for the
// voucher type.
OpenerValues onTestDatabases(const WindowValues &values)
{
    OpenerValues opener(Conn, MainConn);
    for (const auto &[name, text] : values)
        opener.set(name, text);
    return opener;
}

// One key with its window values, the designer it must lead to and the formula texts expected
// there. The fields are pairs of a formula field's number and its text; fields that a case does
// not list are not checked.
struct FieldCase {
    const char *key;
    WindowValues opener;
    const char *designer;
    std::vector<std::pair<int, const char *>> fields;
};

// Two keys share the Voucher designer but fill its number range differently. Voucher writes MyTrno
// into both fields 8 and 9, so 5 becomes the range 5 to 5, while PrintVoue takes the two ends from
// Text1(2) and Text1(3).
TEST_F(VoucherPrints, BindingsWriteTheFormulaTextsOfTheirKeys)
{
    // The expected texts are formula source, not printed text: strings stand in single quotes with
    // inner quotes doubled, numbers lose a leading zero (05 becomes 5), and 05/04/2024 becomes
    // date( 2024,04,05). An empty book still has to give the empty literal ''.
    const FieldCase cases[] = {
        {"Voucher",
         {{"Text1(0)", "CP"}, {"Text1(1)", "CA"}, {"MyTrno", "5"}},
         "Voucher",
         {{1, "'Shah''s Traders'"}, {2, "'12, Ring Road, Surat'"}, {3, "'0261-2345678'"}, {4, "'CP'"}, {5, "'CA'"},
          {8, "5"}, {9, "5"}, {10, "'ADMIN '"}, {11, "'(YEAR -  2024/25)'"}}},
        {"PrintVoue",
         {{"Text1(0)", "CP"}, {"Text1(1)", "CA"}, {"Text1(2)", "05"}, {"Text1(3)", "6"}},
         "Voucher",
         {{4, "'CP'"}, {5, "'CA'"}, {8, "5"}, {9, "6"}, {10, "'ADMIN '"}, {11, "'(YEAR -  2024/25)'"}}},
        {"PrintVoue",
         {{"Text1(0)", "CR"}, {"Text1(1)", ""}, {"Text1(2)", "5"}, {"Text1(3)", "5"}},
         "Voucher",
         {{4, "'CR'"}, {5, "''"}, {8, "5"}, {9, "5"}}},
        {"Bank",
         {{"Rep_AutoTrnNo", "24A0000007"}},
         "BankTran",
         {{1, "'Shah''s Traders'"}, {2, "'12, Ring Road, Surat'"}, {3, "'0261-2345678'"}, {4, "'24A0000007'"}, {6, "'A'"}}},
        {"J/V",
         {{"DTPicker3", "05/04/2024"}, {"DTPicker4", "06/04/2024"}},
         "Journal",
         {{1, "'Shah''s Traders'"}, {4, "'From Date : 05/04/2024  To Date : 06/04/2024'"}, {9, "date( 2024,04,05)"},
          {10, "date( 2024,04,06)"}}},
    };
    for (const FieldCase &c : cases) {
        // The registry is not cleared between the cases, so the later Voucher cases bind a
        // designer that already holds the texts of the earlier ones and must overwrite them.
        ReportDesigner *d =
            ReportKeys::bind(QString::fromLatin1(c.key), registry(), onTestDatabases(c.opener));
        ASSERT_NE(d, nullptr) << c.key;
        EXPECT_EQ(d->name(), QString::fromLatin1(c.designer));
        for (const auto &[field, text] : c.fields)
            EXPECT_EQ(d->formulaField(field).text(), QString::fromLatin1(text)) << c.key << " field " << field;
        // Tables are numbered from 1. Each one needs the password on its own, since the connection
        // properties are kept per table.
        for (int t = 1; t <= d->tableCount(); ++t)
            EXPECT_EQ(d->table(t).connectionProperty(QStringLiteral("Password")), SqlPass) << c.key;
    }
}

// The label's second half is the last two digits of the following year. A start in 2099 leads to
// 2100 and so to 00, where simply adding one to the short year 99 would give 100.
TEST_F(VoucherPrints, YearLabelTakesTheNextYearFromTheDateChecker)
{
    YearContext year;
    year.yearStartDate = QStringLiteral("01/04/2099");
    year.yearShort = QStringLiteral("99");
    EXPECT_EQ(VoucherPrintBindings::yearLabel(year), QStringLiteral("'(YEAR -  2099/00)'"));
}

// A key in other letter case or with a trailing blank is not found, and bind then answers null.
TEST_F(VoucherPrints, KeysCompareExactly)
{
    const OpenerValues opener(Conn, MainConn, {{"Text1(0)", "CP"}, {"Text1(1)", "CA"}, {"MyTrno", "5"}});
    EXPECT_EQ(ReportKeys::bind(QStringLiteral("voucher"), registry(), opener), nullptr);
    EXPECT_EQ(ReportKeys::bind(QStringLiteral("Voucher "), registry(), opener), nullptr);
    // A failed bind must leave no trace: the designer that the correct key would have used has not
    // been created.
    EXPECT_FALSE(registry().isCreated(QStringLiteral("Voucher")));
    EXPECT_EQ(ReportKeys::bind(QStringLiteral("Company"), registry(), opener), nullptr);
}

// Covers both ways to ask for vouchers, by a range of numbers and by a single number. Number 5 is
// present in two books, so each half also proves that the book takes part in the selection.
TEST_F(VoucherPrints, VoucherPrintsTheVouchersOfTheRangeTypeAndBook)
{
    ReportDesigner *d = ReportKeys::bind(QStringLiteral("PrintVoue"), registry(),
                                         OpenerValues(Conn, MainConn, {{"Text1(0)", "CP"}, {"Text1(1)", "CA"}, {"Text1(2)", "5"}, {"Text1(3)", "6"}}));
    ASSERT_NE(d, nullptr);
    const ReportDocument doc = d->compose();
    ASSERT_EQ(doc.pageCount(), 2);  // one voucher a page; the CB book's number 5 is not asked for
    // The list's contains compares whole texts, not parts of them. So "5" needs a text that is
    // exactly 5, and "CASH" is not satisfied by "CASH ACCOUNT".
    const QStringList first = doc.pageTexts(0);
    for (const char *t : {"Shah's Traders", "12, Ring Road, Surat", "0261-2345678", "CASH PAYMENT VOUCHER",
                          "(YEAR -  2024/25)", "5", "05/04/2024", "CA   Cash Book", "CASH", "CASH ACCOUNT", "RENT",
                          "RENT ACCOUNT", "April rent", "5000.00", "Rent for April", "Prepared by : ADMIN "})
        EXPECT_TRUE(first.contains(QString::fromUtf8(t))) << t;
    // The header ledger heads the lines and both sides total alike.
    EXPECT_LT(first.indexOf(QStringLiteral("CASH ACCOUNT")), first.indexOf(QStringLiteral("RENT ACCOUNT")));
    EXPECT_EQ(first.count(QStringLiteral("5000.00")), 5);  // credit, debit, two totals, amount
    // The second page is CA number 6 with 750.25. The 99.00 belongs to CB number 5 and would show
    // up if the book were left out of the selection.
    EXPECT_TRUE(doc.pageTexts(1).contains(QStringLiteral("750.25")));
    EXPECT_FALSE(doc.pageTexts(1).contains(QStringLiteral("99.00")));

    // The voucher window's print asks for the one voucher it shows.
    d = ReportKeys::bind(QStringLiteral("Voucher"), registry(),
                         OpenerValues(Conn, MainConn, {{"Text1(0)", "CP"}, {"Text1(1)", "CB"}, {"MyTrno", "5"}}));
    // The same designer now holds the range 5 to 5 and book CB. A single page shows that the
    // earlier range 5 to 6 and book CA were replaced.
    const ReportDocument one = d->compose();
    ASSERT_EQ(one.pageCount(), 1);
    EXPECT_TRUE(one.pageTexts(0).contains(QStringLiteral("99.00")));
    EXPECT_TRUE(one.pageTexts(0).contains(QStringLiteral("CB   Petty Cash")));
}

// A journal's header names the journal ledger with the credits' total, as the
// voucher store saves it; its lines are the whole journal, so the print shows no
// line for the header and both sides total alike.
TEST_F(VoucherPrints, AJournalPrintsItsLinesOnly)
{
    // Row 9 is the journal numbered 1, which install leaves without a header ledger. Setting one
    // gives the print a header ledger that it might wrongly add as a line.
    yearConn().execute(QStringLiteral("UPDATE mast_tra SET db_acc = 101 WHERE id = 9"));
    ReportDesigner *d = ReportKeys::bind(QStringLiteral("Voucher"), registry(),
                                         OpenerValues(Conn, MainConn, {{"Text1(0)", "MJ"}, {"Text1(1)", ""}, {"MyTrno", "1"}}));
    ASSERT_NE(d, nullptr);
    const ReportDocument doc = d->compose();
    ASSERT_EQ(doc.pageCount(), 1);
    const QStringList page = doc.pageTexts(0);
    EXPECT_TRUE(page.contains(QStringLiteral("Opening day entry")));
    EXPECT_TRUE(page.contains(QStringLiteral("40.00")));
    // The journal has one debit and one credit of 40.00. Counting the header's 40.00 as a further
    // line would bring one side to 80.00.
    EXPECT_FALSE(page.contains(QStringLiteral("80.00"))) << page.join(u'|').toStdString();
}

// The selection formula is set before bind and has to survive it, because the binding fills
// formula fields only on the designer that is already there. The formula reads the receipt's
// number from a formula field, so the choice takes effect once bind has written 24A0000007.
TEST_F(VoucherPrints, BankReceiptIsChosenByTheOpenersSelectionFormula)
{
    // What the voucher window does before it shows the viewer.
    registry().designer(QStringLiteral("BankTran")).setRecordSelectionFormula(
        QStringLiteral("{MAST_TRA.TypeTra} = 'BR' AND {MAST_TRA.AutoTrno} = {@f3AUTONO}"));
    ReportDesigner *d = ReportKeys::bind(QStringLiteral("Bank"), registry(), OpenerValues(Conn, MainConn, {{"Rep_AutoTrnNo", "24A0000007"}}));
    ASSERT_NE(d, nullptr);
    const ReportDocument doc = d->compose();
    // Two bank receipts are in the data, so a single page means that the formula chose between
    // them.
    ASSERT_EQ(doc.pageCount(), 1);
    const QStringList texts = doc.pageTexts(0);
    for (const char *t : {"BANK RECEIPT", "HDFC BANK CURRENT A/C", "KAPOOR TRADERS", "123456", "HDFC", "Surat", "10000.00",
                          "MEHTA & SONS", "2500.50", "12500.50", "For Shah's Traders"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(t))) << t;
    EXPECT_FALSE(texts.contains(QStringLiteral("NAIK STORES")));  // the other receipt
}

// The period takes in both of its end days. The receipt of 07/04/2024 with 300.00 and the opening
// journal of 01/04/2024 fall outside, which is why neither is part of the totals checked below.
TEST_F(VoucherPrints, JournalKeepsTheLinesOfThePeriod)
{
    // Logging spans the bind alone, so the log shows what the binding itself sends. It is switched
    // off again before compose because MainConn is a global that other tests use too.
    MainConn.setStatementLogging(true);
    MainConn.clearStatementLog();
    ReportDesigner *d = ReportKeys::bind(QStringLiteral("J/V"), registry(),
                                         OpenerValues(Conn, MainConn, {{"DTPicker3", "05/04/2024"}, {"DTPicker4", "06/04/2024"}}));
    MainConn.setStatementLogging(false);
    ASSERT_NE(d, nullptr);
    // Comparing with a list of one entry checks the number of statements as well as the text: a
    // second query on this connection would fail the test.
    EXPECT_EQ(MainConn.statementLog(), QStringList{QString::fromLatin1(VoucherPrintBindings::JournalQuery)});
    const ReportDocument doc = d->compose();
    ASSERT_EQ(doc.pageCount(), 1);
    const QStringList texts = doc.pageTexts(0);
    EXPECT_TRUE(texts.contains(QStringLiteral("From Date : 05/04/2024  To Date : 06/04/2024")));
    EXPECT_TRUE(texts.contains(QStringLiteral("April rent")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Line of a lost ledger")));  // its ledger row is gone: no code, no name
    EXPECT_FALSE(texts.contains(QStringLiteral("Opening day entry")));     // 01/04/2024, before the period
    // Lines of the period: 5000 + 750.25 + 99 + 40 debited, 10000 + 2500.50 + 40 credited.
    EXPECT_TRUE(texts.contains(QStringLiteral("5889.25")));
    EXPECT_TRUE(texts.contains(QStringLiteral("12540.50")));
}

// A print reads the year of the window that asks for it, whichever year the
// workstation has open: the voucher designer's own table and the journal
// binding's query alike.
TEST_F(VoucherPrints, PrintsReadTheYearTheirOpenerWasGiven)
{
    const QString name = dbs().freshYear(QStringLiteral("d0082024"));
    Connection secondYear;
    secondYear.open(TestServer::get().connectionString(name));
    // The second year starts with the same rows as the first, so the deletions that follow are the
    // sole difference between the two.
    VoucherData::install(secondYear, TestServer::get().connectionString(name));
    // In the second year the April rent was never entered.
    secondYear.execute(QStringLiteral("delete from mast_trm where autotrno = '24D0000001'"));
    // Header and line both go, so that neither the voucher print, which makes a page for each
    // voucher, nor the journal, which lists lines, can find the payment.
    secondYear.execute(QStringLiteral("delete from mast_tra where autotrno = '24D0000001'"));

    // Answers -1 when the key finds no designer, which keeps that failure apart from a print with
    // no pages.
    const auto cashPages = [&](Connection &year) {
        ReportDesigner *d = ReportKeys::bind(
            QStringLiteral("PrintVoue"), registry(),
            OpenerValues(Conn, year, {{"Text1(0)", "CP"}, {"Text1(1)", "CA"}, {"Text1(2)", "5"}, {"Text1(3)", "6"}}));
        return d ? d->compose().pageCount() : -1;
    };
    // Only number 6 is left in the second year, against 5 and 6 in the first. Asking for MainConn
    // afterwards also shows that the shared designer is pointed back at the other year.
    EXPECT_EQ(cashPages(secondYear), 1);
    EXPECT_EQ(cashPages(MainConn), 2);

    const auto journal = [&](Connection &year) {
        ReportDesigner *d = ReportKeys::bind(
            QStringLiteral("J/V"), registry(),
            OpenerValues(Conn, year, {{"DTPicker3", "05/04/2024"}, {"DTPicker4", "06/04/2024"}}));
        return d ? d->compose().pageTexts(0) : QStringList();
    };
    const QStringList second = journal(secondYear);
    // The debits without the April rent are 750.25 + 99.00 + 40.00 = 889.25, and with its 5000.00
    // they are the 5889.25 expected from the open year.
    EXPECT_TRUE(second.contains(QStringLiteral("889.25"))) << second.join(u'|').toStdString();
    EXPECT_FALSE(second.contains(QStringLiteral("April rent")));
    const QStringList open = journal(MainConn);
    EXPECT_TRUE(open.contains(QStringLiteral("5889.25")));
    EXPECT_TRUE(open.contains(QStringLiteral("April rent")));
}

// Both keys lead to the same designer object, so the reference taken here stays good across the
// binds. Field 6 is not written by either binding and keeps its text, while fields 4 and 8 follow
// the latest bind.
TEST_F(VoucherPrints, ShowingADesignerAgainKeepsWhatTheBindingDoesNotSet)
{
    ReportDesigner &voucher = registry().designer(QStringLiteral("Voucher"));
    voucher.formulaField(6).setText(QStringLiteral("'set by an opener'"));
    ReportKeys::bind(QStringLiteral("PrintVoue"), registry(),
                     OpenerValues(Conn, MainConn, {{"Text1(0)", "CP"}, {"Text1(1)", "CA"}, {"Text1(2)", "5"}, {"Text1(3)", "6"}}));
    ReportKeys::bind(QStringLiteral("Voucher"), registry(), OpenerValues(Conn, MainConn, {{"Text1(0)", "CR"}, {"Text1(1)", ""}, {"MyTrno", "7"}}));
    EXPECT_EQ(voucher.formulaField(6).text(), QStringLiteral("'set by an opener'"));
    EXPECT_EQ(voucher.formulaField(8).text(), QStringLiteral("7"));
    EXPECT_EQ(voucher.formulaField(4).text(), QStringLiteral("'CR'"));
}

// One print with the stem of its output files and the texts that its PDF must contain.
struct PdfCase {
    const char *key;
    WindowValues opener;
    const char *file;
    std::vector<const char *> printed;
};

// Each print written as a PDF, read back with pdftotext, and its first page kept
// as a picture in the artefacts folder for review.
TEST_F(VoucherPrints, PrintsAsPdf)
{
    // The Bank case needs this to print the one receipt asked for. It can be set ahead of the loop
    // because bind keeps the selection formula of a designer that exists.
    registry().designer(QStringLiteral("BankTran")).setRecordSelectionFormula(
        QStringLiteral("{MAST_TRA.TypeTra} = 'BR' AND {MAST_TRA.AutoTrno} = {@f3AUTONO}"));
    const PdfCase cases[] = {
        {"Voucher",
         {{"Text1(0)", "CP"}, {"Text1(1)", "CA"}, {"MyTrno", "5"}},
         "voucher-print",
         {"Shah's Traders", "12, Ring Road, Surat", "0261-2345678", "CASH PAYMENT VOUCHER", "Voucher No. :", "CASH ACCOUNT",
          "RENT ACCOUNT", "5000.00", "05/04/2024", "Authorised Signatory"}},
        {"Bank",
         {{"Rep_AutoTrnNo", "24A0000007"}},
         "bank-receipt-print",
         {"Shah's Traders", "BANK RECEIPT", "HDFC BANK CURRENT A/C", "KAPOOR TRADERS", "MEHTA & SONS", "12500.50"}},
        {"J/V",
         {{"DTPicker3", "05/04/2024"}, {"DTPicker4", "06/04/2024"}},
         "journal-print",
         {"Shah's Traders", "JOURNAL", "From Date : 05/04/2024 To Date : 06/04/2024", "RENT ACCOUNT", "5889.25", "12540.50"}},
    };
    const QString folder = WidgetDriver::artifactsFolder();
    for (const PdfCase &c : cases) {
        ReportDesigner *d =
            ReportKeys::bind(QString::fromLatin1(c.key), registry(), onTestDatabases(c.opener));
        ASSERT_NE(d, nullptr) << c.key;
        const QString stem = folder + u'/' + QString::fromLatin1(c.file);
        const QString pdf = stem + QStringLiteral(".pdf");
        ReportRenderer::writePdf(d->compose(), pdf);

        // A dash as output name makes pdftotext write to standard output. The wait answers false
        // when the tool cannot be started as well as after 30 seconds, so a machine without it
        // fails here.
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        ASSERT_TRUE(text.waitForFinished(30000));
        // Line breaks and runs of blanks become one blank, as the layout of the extracted text is
        // not fixed. The period is therefore expected with one blank before "To Date", although
        // the print has two.
        const QString printed = QString::fromUtf8(text.readAllStandardOutput()).simplified();
        for (const char *t : c.printed)
            EXPECT_TRUE(printed.contains(QString::fromUtf8(t))) << c.key << ": " << t << "\n" << printed.toStdString();

        QProcess picture;
        // With -singlefile the tool converts the first page only and adds no page number, so the
        // picture is named exactly stem.png.
        picture.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
                                                   QStringLiteral("-singlefile"), pdf, stem});
        ASSERT_TRUE(picture.waitForFinished(30000));
        EXPECT_TRUE(QFile::exists(stem + QStringLiteral(".png"))) << c.key;
    }
}

}  // namespace
