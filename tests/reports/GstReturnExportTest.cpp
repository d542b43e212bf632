// The EXCEL button of the GST reports: the GSTR-1 workbook and the HSN sale
// workbook as the operator gets them from the bills of a small year.

#include "common/Globals.h"
#include "common/WorkSql.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/DatePicker.h"
#include "platform/controls/Label.h"
#include "platform/controls/OptionButton.h"
#include "reports/tradingreport/FrmReport.h"
#include "tests/exports/ExportTest.h"
#include "tests/support/LongRunWait.h"
#include "tests/support/WorkbookDump.h"

#include <QApplication>
#include <QFileInfo>
#include <QJsonObject>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using SheetRows::rowList;
using SheetRows::rowOf;

// Rows first to last as a set: the sheets whose query sets no order within a group.
QSet<QString> rowsOf(const WorkbookDump &d, const QString &sheet, int first, int last, const char *letters)
{
    // A set drops order and repeats alike, so the rows a test expects in one call must differ from
    // each other.
    QSet<QString> rows;
    for (int r = first; r <= last; ++r)
        rows << rowOf(d, sheet, r, letters);
    return rows;
}

// A cell without a font entry passes through the chain as empty JSON values and comes back as an
// empty string, so callers can compare without checking first.
QString fontName(const WorkbookDump &d, const QString &sheet, const QString &cell)
{
    return d.cell(sheet, cell).value(QStringLiteral("font")).toObject().value(QStringLiteral("name")).toString();
}

}  // namespace

// The fixture sets the company globals and replaces the table contents, and each test adds its
// bills before it exports. Tests then read the saved file back through WorkbookDump, and the
// recorded dialogs and messages through the members inherited from ExportTest.
class GstReturnExportTest : public ExportTest {
protected:
    void SetUp() override
    {
        // The base set-up goes first, and the company globals are copied before they are
        // overwritten, because TearDown puts these copies back.
        ExportTest::SetUp();
        savedName = CompName;
        savedState = CompState;
        CompName = QStringLiteral("ABC TRADERS");
        CompState = QStringLiteral("24-GUJARAT");
        CompGstin = QStringLiteral("24AAACS0001A1Z1");
        // The rows below use fixed ids, and the tests expect exact row positions, so anything
        // already in these tables would clash with an id or push a total row down.
        for (const char *t : {"Master", "Inv_Mast", "Inv_Sub", "PurMast", "PurSub", "Cr_Mast", "Cr_Sub", "Db_Mast",
                              "Db_Sub", "ItemMaster", "UnitMast"})
            MainConn.execute(QStringLiteral("delete from ") + QString::fromLatin1(t));
        // Parties: 2 registered (type 0), 3 unregistered (type 3), 4 an unregistered
        // dealer, 6 a consumer (type 2) in another state.
        MainConn.execute(QStringLiteral(
            "insert into Master (AutoTrNo, AC_CODE, AC_NAME, GSTNo, RegistrationType, F_State) values "
            "(1, 'LS', 'LOCAL SALE', NULL, NULL, NULL), (2, 'C1', 'Mehta Stores', '24AAACM1234A1Z5', 0, '24-GUJARAT'), "
            "(3, 'C2', 'Shah Traders', '', 3, '24-GUJARAT'), (4, 'U1', 'Ravi Carting', '', 3, '24-GUJARAT'), "
            "(6, 'C3', 'Patil Bros', '', 2, '27-MAHARASHTRA')"));
        // Only units 1 and 2 exist. Item 4 points to unit 9, which is what makes its unit missing.
        MainConn.execute(QStringLiteral("insert into UnitMast (Autotrno, Code, Name) values (1, 'KG', 'KGS'), (2, 'NO', 'NOS')"));
        // Items 1 and 2 share a code in different units; 3 has no code; 4's unit is missing.
        MainConn.execute(QStringLiteral("insert into ItemMaster (Autotrno, ItemCode, HSNNo, UnitAuto) values "
                                        "(1, 'MILK', '0402', 1), (2, 'MILKP', '0402', 2), (3, 'MISC', '', 1), "
                                        "(4, 'LAPTOP', '8471', 9)"));
    }
    void TearDown() override
    {
        CompName = savedName;
        CompState = savedState;
        ExportTest::TearDown();
    }

    // Takes one or more bracketed rows in the column order given here and appends them to the
    // insert as they stand. BillType 3 marks the nil-rated bills. EntryMode 0 marks bills that b2b
    // and the HSN sheets leave out.
    void invoices(const char *values)
    {
        MainConn.execute(QStringLiteral("insert into Inv_Mast (Autotrno, BillNo, BillDate, BillType, TranMode, PartyAuto, "
                                        "DeliveryAt, EntryMode, NetAmount) values ")
                         + QString::fromLatin1(values));
    }
    // MainAuto is the Autotrno of the bill and ItemAuto that of the item. The HSN sheets add
    // TaxAmt4 and TaxAmt5 into one cess figure: the A0003 line with 10 and 2 gives 12.
    void invoiceLines(const char *values)
    {
        MainConn.execute(QStringLiteral("insert into Inv_Sub (MainAuto, ItemAuto, Qty, TaxPer, TaxableAmt, TaxAmt1, "
                                        "TaxAmt2, TaxAmt3, TaxAmt4, TaxAmt5, NetAmount) values ")
                         + QString::fromLatin1(values));
    }
    // The table argument is the prefix "Cr" or "Db", which completes the table name. It is filled
    // in before the values are appended, so a percent sign in the values is never taken for a
    // placeholder.
    void notes(const char *table, const char *values)
    {
        MainConn.execute(QStringLiteral("insert into %1_Mast (Autotrno, BillNo, BillDate, MainBillNO, MainBillDate, "
                                        "ReasonFor, BillType, PartyAuto, EntryMode, NetAmount) values ")
                             .arg(QLatin1String(table))
                         + QString::fromLatin1(values));
    }
    // MainAuto ties each line to a note inserted with the same prefix. The three other tax columns
    // are left unset, since the note sheets show just rate, taxable value and cess.
    void noteLines(const char *table, const char *values)
    {
        MainConn.execute(QStringLiteral("insert into %1_Sub (MainAuto, TaxPer, TaxableAmt, TaxAmt4, TaxAmt5) values ")
                             .arg(QLatin1String(table))
                         + QString::fromLatin1(values));
    }

    // The year 2018-19's GST sales, purchases from an unregistered dealer and notes.
    void yearOfBills()
    {
        // The dates test the period's ends: A0001 falls on its first day, A0002 and A0008 on its
        // last, and A0007 one day after it. V0006 and V0009 carry EntryMode 0, and V0005 has no
        // place of delivery.
        invoices("(1, 'A0001', '2018-04-01', 1, 1, 2, '24-GUJARAT', 1, 1298), "
                 "(2, 'A0002', '2019-03-31', 3, 1, 2, '27-MAHARASHTRA', 1, 400), "
                 "(3, 'A0003', '2018-06-01', 1, 0, 3, '24-GUJARAT', 1, 1297), "
                 "(4, 'A0004', '2018-07-01', 2, 0, 6, '27-MAHARASHTRA', 1, 300000), "
                 "(5, 'V0005', '2018-08-01', 3, 0, 3, NULL, 1, 77), "
                 "(6, 'V0006', '2018-09-01', 3, 0, 2, '24-GUJARAT', 0, 250), "
                 "(7, 'A0007', '2019-04-01', 1, 1, 2, '24-GUJARAT', 1, 999), "
                 "(8, 'A0008', '2019-03-31', 1, 1, 2, '24-GUJARAT', 1, 168), "
                 "(9, 'V0009', '2018-11-01', 1, 1, 2, '24-GUJARAT', 0, 500)");
        // Bill 1's lines add up to its NetAmount: 530 + 708 + 60 = 1298. Bill 8 has a line for
        // item 99, which is not in ItemMaster, so its 50 counts in the bill's 168 but reaches no
        // HSN row.
        invoiceLines("(1, 1, 10, 5, 500, 12.5, 12.5, 0, 5, NULL, 530), (1, 1, 2, 18, 600, 54, 54, 0, 0, 0, 708), "
                     "(1, 3, 6, 0, 60, 0, 0, 0, 0, 0, 60), "
                     "(2, 2, 4, 0, 400, 0, 0, 0, 0, 0, 400), "
                     "(3, 1, 1, 18, 1000, 90, 90, 0, 10, 2, 1192), (3, 1, 1, 5, 100, 2.5, 2.5, 0, 0, 0, 105), "
                     "(4, 2, 3, 18, 254237.29, 0, 0, 45762.71, 0, 0, 300000), "
                     "(5, 1, 1, 0, 77, 0, 0, 0, 0, 0, 77), (6, 1, 1, 0, 250, 0, 0, 0, 0, 0, 250), "
                     "(7, 1, 1, 5, 900, 22.5, 22.5, 0, 0, 0, 945), "
                     "(8, 4, 1, 18, 100, 9, 9, 0, 0, 0, 118), (8, 99, 1, 0, 50, 0, 0, 0, 0, 0, 50), "
                     "(9, 1, 1, 5, 476.19, 11.9, 11.9, 0, 0, 0, 500)");
        // U1 is the purchase that belongs in b2b. U2 differs by its type 3 and U3 by its rate 0,
        // and each of those is enough to keep a purchase out.
        MainConn.execute(QStringLiteral(
            "insert into PurMast (Autotrno, BillNo, BillDate, BillType, PartyAuto, ToStation, TaxPer, Amount, NetAmount) "
            "values (1, 'U1', '2018-05-01', 1, 4, '24-GUJARAT', 18, 500, 590), "
            "(2, 'U2', '2018-05-02', 3, 4, '24-GUJARAT', 18, 70, 70), (3, 'U3', '2018-05-03', 1, 4, '24-GUJARAT', 0, 80, 80)"));
        // Purchase 1 has two lines, 200 and 300, so a query that returned a row for each line
        // would show U1 twice instead of once at 500.
        MainConn.execute(QStringLiteral("insert into PurSub (MainAuto, Amount) values (1, 200), (1, 300), (2, 70), (3, 80)"));
        // C0001 is for cdnr and C0003 for cdnur, while C0002 is named in the closing message. The
        // other three are left out for one reason each: C0004 has EntryMode 0, C0005 is of type 3,
        // and C0006 has nothing but a line at rate 0.
        notes("Cr", "(1, 'C0001', '2018-04-01', 'A0001', '2018-04-01', '01-Sales Return', 1, 2, 1, 354), "
                    "(2, 'C0002', '2018-08-01', 'A0003', '2018-06-01', '01-Sales Return', 1, 3, 1, 59), "
                    "(3, 'C0003', '2019-03-31', 'A0004', '2018-07-01', '07-Others', 2, 6, 1, 1180), "
                    "(4, 'C0004', '2018-08-02', 'A0001', '2018-04-01', '01-Sales Return', 1, 2, 0, 118), "
                    "(5, 'C0005', '2018-08-03', 'A0002', '2019-03-31', '01-Sales Return', 3, 2, 1, 118), "
                    "(6, 'C0006', '2018-08-04', 'A0001', '2018-04-01', '01-Sales Return', 1, 2, 1, 10)");
        noteLines("Cr", "(1, 5, 100, 1, 0), (1, 18, 200, 0, 0), (1, 0, 10, 0, 0), (2, 18, 50, 0, 0), (3, 18, 1000, 0, 0), "
                        "(4, 18, 100, 0, 0), (5, 18, 100, 0, 0), (6, 0, 10, 0, 0)");
        // One debit note is for a registered party and one for an unregistered party, so either
        // note sheet would show a stray row if it read the Db tables.
        notes("Db", "(1, 'D0001', '2018-05-01', 'P77', '2018-04-20', '01-Sales Return', 1, 2, 1, 118), "
                    "(2, 'D0002', '2018-05-02', 'P78', '2018-04-21', '01-Sales Return', 1, 3, 1, 118)");
        noteLines("Db", "(1, 18, 100, 0, 0), (2, 18, 100, 0, 0)");
    }

    // The period is given as day/month/year text, unlike the year-first dates of the inserted
    // rows. The globals are set before the window is built, so that they are in place when its
    // constructor runs.
    std::unique_ptr<FrmReport> open(const char *from, const char *to)
    {
        YearStartDate = QString::fromLatin1(from);
        YearEndDate = QString::fromLatin1(to);
        ReportPurpose = QStringLiteral("GSTReports");
        auto w = std::make_unique<FrmReport>(Conn, MainConn);
        w->show();
        return w;
    }
    // EXCEL with the option given, the workbook saved under the name given.
    QString exportTo(FrmReport &w, OptionButton *option, const char *name)
    {
        // The path comes back whether or not a file was written, so callers check for the file or
        // for WorkbookDump::ok(). The check below is an EXPECT because a gtest ASSERT cannot be
        // used in a function that returns a value.
        QTest::mouseClick(option, Qt::LeftButton);
        EXPECT_TRUE(option->value());
        // The answer to the save dialog has to be ready before EXCEL is clicked, because the click
        // returns only after its handler has run.
        const QString path = answerSaveAs(QString::fromLatin1(name));
        QTest::mouseClick(w.cmdEXCEL, Qt::LeftButton);
        return path;
    }
    // Gives the first matching message, so a test that exports twice must clear the messages in
    // between. With no match the text is empty, and a check that something is absent would then
    // pass by itself. Pair such checks with one for text that must be there.
    QString closingMessage() const
    {
        for (const auto &m : messages->shown())
            if (m.prompt.startsWith(QStringLiteral("File Created On Path :")))
                return m.prompt;
        return {};
    }

    QString savedName, savedState;
};

// The workbook as a whole: its tabs, the name it proposes, and each sheet's title,
// header row, widths and header font as the portal's offline tool reads them.
TEST_F(GstReturnExportTest, TheGstr1WorkbooksSheetsAndHeaders)
{
    // No bills are inserted here: titles, headers and widths must be written even when there is
    // nothing to list.
    auto w = open("01/04/2018", "31/03/2019");
    const QString path = exportTo(*w, w->OptB2B, "gstr1.xlsx");
    ASSERT_TRUE(QFileInfo::exists(path)) << messages->prompts().join(u'|').toStdString();
    // The period's end goes into the proposed name with its slashes turned to dashes, 31/03/2019
    // to 31-03-2019. Comparing the whole list also proves that the dialog was opened once.
    EXPECT_EQ(dialogs->saveStarts, QStringList{QCoreApplication::applicationDirPath() + "/GSTR1 ABC TRADERS   31-03-2019"});
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    const WorkbookDump d(path);
    ASSERT_TRUE(d.ok()) << d.error().toStdString();
    // The tabs run in the reverse order of the table of sheets below, and the first of them,
    // cdnur, is the active one.
    EXPECT_EQ(d.sheets(), (QStringList{"cdnur", "cdnr", "hsn_B2C", "hsn_B2B", "exemp", "b2cs", "b2b"}));
    EXPECT_EQ(d.active(), "cdnur");

    // Headers and widths pair up by index, index 0 being column A. The verdana member works as a
    // flag through its first character: text there means that the header must be in that font.
    struct Sheet {
        const char *name, *title, *verdana;
        std::vector<const char *> headers;
        std::vector<double> widths;
    };
    const std::vector<const char *> hsnHeaders{"HSN No", "Description", "UQC", "Total Quantity", "Total Value", "Rate",
                                               "Taxable Value", "IGST", "CGST", "SGST", "Cess Amount"};
    const std::vector<double> hsnWidths{14, 12, 14, 15, 15, 10, 14, 12, 12, 12, 13};
    // The last seven headings are common to both note sheets. Their first six differ, so each
    // sheet adds its own six in front, which makes 13 columns, A to M.
    const std::vector<const char *> noteTail{"Reason For Issuing document", "Place Of Supply", "Note/Refund Voucher Value",
                                             "Rate", "Taxable Value", "Cess Amount", "Pre GST"};
    // The first list is taken by value, so the joined headings are built in a copy and noteTail
    // can be used again for the second sheet.
    auto with = [](std::vector<const char *> a, const std::vector<const char *> &b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const std::vector<double> noteWidths{14, 14, 15, 15, 15, 14, 16, 12, 14, 10, 13, 12, 10};
    // The titles are compared character by character, so their uneven wording counts: b2cs has no
    // "From", and hsn_B2C has no space before "B2C".
    const Sheet sheets[] = {
        {"b2b", "Summary For B2B(4) From 01/04/2018 To 31/03/2019", "",
         {"GSTIN/UIN of Recipient", "Invoice Number", "Invoice Date", "Invoice Value", "Place Of Supply",
          "Reverse Charge", "Invoice Type", "E-Commerce GSTN", "Rate", "Taxable Value", "Cess Amount"},
         {18, 18, 15, 15, 18, 12, 12, 15, 8, 15, 13}},
        {"b2cs", "Summary For B2CS(7) 01/04/2018 To 31/03/2019", "",
         {"Type", "Place Of Supply", "Rate", "Taxable Value", "Cess Amount", "E-Commerce GSTIN"},
         {10, 18, 10, 15, 15, 18}},
        {"exemp", "Summary For Nil rated, exempted and non GST outward supplies From 01/04/2018 To 31/03/2019", "",
         {"Description", "Nil Rated Supplies", "Exempted (other than nil rated/non GST supply)", "Non-GST supplies"},
         {36, 24, 24, 24}},
        {"hsn_B2B", "Summary For HSN(12) B2B  From 01/04/2018 To 31/03/2019", "VERDANA", hsnHeaders, hsnWidths},
        {"hsn_B2C", "Summary For HSN(12)B2C  From 01/04/2018 To 31/03/2019", "VERDANA", hsnHeaders, hsnWidths},
        {"cdnr", "Summary For CDNR(9B)  From 01/04/2018 To 31/03/2019", "VERDANA",
         with({"GSTIN/UIN of Recipient", "Invoice/Advance Receipt Number", "Invoice/Advance Receipt date",
               "Note/Refund Voucher Number", "Note/Refund Voucher date", "Document Type"},
              noteTail),
         noteWidths},
        {"cdnur", "Summary For CDNUR(9B)  From 01/04/2018 To 31/03/2019", "VERDANA",
         with({"UR Type", "Note/Refund Voucher Number", "Note/Refund Voucher date", "Document Type",
               "Invoice/Advance Receipt Number", "Invoice/Advance Receipt date"},
              noteTail),
         {14, 15, 15, 14, 14, 15, 16, 12, 14, 10, 13, 12, 10}},
    };
    for (const Sheet &s : sheets) {
        const QString n = QString::fromLatin1(s.name);
        EXPECT_EQ(d.value(n, "A1"), "ABC TRADERS") << s.name;
        EXPECT_EQ(d.value(n, "A2"), QString::fromLatin1(s.title)) << s.name;
        EXPECT_EQ(d.value(n, "A3"), "GSTNO: 24AAACS0001A1Z1") << s.name;
        // Stops the test before the loop below could read past the end of the widths if a table
        // entry were given lists of unequal length.
        ASSERT_EQ(s.headers.size(), s.widths.size()) << s.name;
        for (size_t c = 0; c < s.headers.size(); ++c) {
            // One letter is enough up to column Z, and the widest sheet here ends at M.
            const QString letter(QChar(u'A' + int(c)));
            EXPECT_EQ(d.value(n, letter + "4"), QString::fromLatin1(s.headers[c])) << s.name << " " << c;
            EXPECT_EQ(d.width(n, letter), s.widths[c]) << s.name << " " << c;
            EXPECT_TRUE(d.bold(n, letter + "4"));
            EXPECT_EQ(d.fontColor(n, letter + "4"), "000040");
        }
        // The cell after the last heading must be empty, which catches an extra column. For b2b,
        // with 11 headings, that is L4.
        const QString after(QChar(u'A' + int(s.headers.size())));
        EXPECT_EQ(d.value(n, after + "4"), "") << s.name;
        if (*s.verdana)
            EXPECT_EQ(fontName(d, n, "A4"), "VERDANA") << s.name;
        else
            EXPECT_NE(fontName(d, n, "A4"), "VERDANA") << s.name;
    }
}

// The workbook's wait is told: the hourglass and the main window's status text
// while its queries run, the panel's own text and the arrow after.
TEST_F(GstReturnExportTest, TheWaitIsShownWhileTheWorkbookIsWritten)
{
    yearOfBills();
    LongRunWait wait;
    auto w = open("01/04/2018", "31/03/2019");
    // The watch starts after the window is open, so that the queries it records come from the
    // export and not from opening the report.
    wait.watch(MainConn, QStringLiteral("SELECT"));
    const QString path = exportTo(*w, w->OptB2B, "wait.xlsx");
    ASSERT_TRUE(QFileInfo::exists(path)) << messages->prompts().join(u'|').toStdString();
    // The checks below describe what was noted during a query, so they mean nothing unless one was
    // seen.
    ASSERT_TRUE(wait.seen());
    EXPECT_EQ(wait.status(), QStringLiteral("Writing ") + w->lblCaption->text().trimmed() + QStringLiteral(" to Excel, please wait ..."));
    EXPECT_TRUE(wait.hourglass());
    EXPECT_EQ(wait.panelText(), QStringLiteral("User : Admin"));
    // Unlike wait.hourglass(), which tells what was recorded during the run, this asks for the
    // cursor as it is now, after the export.
    EXPECT_FALSE(LongRunWait::hourglassNow());
}

// b2b: an invoice's rates, the unregistered dealer's purchase once at its amount,
// the bills of type 3 and the lines at rate 0 left out, both ends of the period in.
TEST_F(GstReturnExportTest, TheB2bSheet)
{
    yearOfBills();
    auto w = open("01/04/2018", "31/03/2019");
    const QString path = exportTo(*w, w->OptB2B, "b2b.xlsx");
    const WorkbookDump d(path);
    ASSERT_TRUE(d.ok()) << d.error().toStdString() << messages->prompts().join(u'|').toStdString();
    const QString s = QStringLiteral("b2b");
    // A0001 at two rates (the order of its rows is the server's), U1, A0008.
    EXPECT_EQ(rowsOf(d, s, 5, 6, "ABCDEFGHIJK"),
              (QSet<QString>{"24AAACM1234A1Z5|A0001|2018-04-01|1298|24-GUJARAT|N|Regular||5|500|5",
                             "24AAACM1234A1Z5|A0001|2018-04-01|1298|24-GUJARAT|N|Regular||18|600|0"}));
    // A purchase has no GSTIN and is marked Y for reverse charge. Its invoice value is the Amount,
    // 500, and not the NetAmount, 590.
    EXPECT_EQ(rowOf(d, s, 7, "ABCDEFGHIJK"), "|U1|2018-05-01|500|24-GUJARAT|Y|Regular||18|500|0");
    EXPECT_EQ(rowOf(d, s, 8, "ABCDEFGHIJK"), "24AAACM1234A1Z5|A0008|2019-03-31|168|24-GUJARAT|N|Regular||18|100|0");
    EXPECT_EQ(d.type(s, "C5"), "date");
    EXPECT_EQ(d.value(s, "B9"), "Grand Total : ");
    // The four rows fill 5 to 8, so the total stands in row 9. Taxable value adds up to 500 + 600
    // + 500 + 100 = 1700. The formula is compared as text, so its small column letters matter.
    EXPECT_EQ(d.formula(s, "J9"), "=SUM(j5:j8)");
    EXPECT_EQ(d.value(s, "J9"), "1700");
    EXPECT_EQ(d.formula(s, "K9"), "=SUM(k5:k8)");
    EXPECT_EQ(d.value(s, "K9"), "5");
    // The invoice value is repeated on each rate's row of a bill, so a sum of column D would count
    // A0001 twice. Neither it nor the rate gets a total.
    EXPECT_EQ(d.value(s, "D9"), "");
    EXPECT_EQ(d.value(s, "I9"), "");
    for (const char *c : {"A4", "J4", "A5", "J5"})
        EXPECT_EQ(d.size(s, c), 9) << c;
    EXPECT_EQ(d.size(s, "K4"), 10);
    EXPECT_EQ(d.size(s, "K5"), 11) << "the cess keeps the workbook's own size";
    // The number format covers the heading F4 as well as the rows and the total, while the heading
    // G4 stays without it. On F's text it changes nothing that can be seen.
    for (const char *c : {"F4", "F8", "F5", "K5", "J8", "K9"})
        EXPECT_EQ(d.format(s, c), "###0.00") << c;
    for (const char *c : {"D5", "E5", "E4", "G4"})
        EXPECT_NE(d.format(s, c), "###0.00") << c;
    EXPECT_TRUE(d.bold(s, "K9"));
    EXPECT_TRUE(d.border(s, "K9"));
}

// b2cs and exemp: places and rates apart, the cess of the lines, the nil-rated
// bills in their four classes by TranMode and place, and the label of the total.
TEST_F(GstReturnExportTest, TheB2csAndExempSheets)
{
    yearOfBills();
    auto w = open("01/04/2018", "31/03/2019");
    const WorkbookDump d(exportTo(*w, w->OptB2B, "b2cs.xlsx"));
    ASSERT_TRUE(d.ok()) << d.error().toStdString();
    // The first row's cess is TaxAmt4 and TaxAmt5 of A0003 together, 10 + 2 = 12. V0005 is also a
    // sale to an unregistered buyer, but as a bill of type 3 it stays out.
    EXPECT_EQ(rowsOf(d, "b2cs", 5, 7, "ABCDEF"),
              (QSet<QString>{"OE|24-GUJARAT|18|1000|12|", "OE|24-GUJARAT|5|100|0|", "OE|27-MAHARASHTRA|18|254237.29|0|"}));
    EXPECT_NE(d.format("b2cs", "C5"), "###0.00") << "the rate shows as 18";
    EXPECT_EQ(d.value("b2cs", "B8"), "Grand Total : ");
    EXPECT_EQ(d.formula("b2cs", "E8"), "=SUM(e5:e7)");

    const QString e = QStringLiteral("exemp");
    // TranMode decides between registered and unregistered, not the party: V0006 is billed to the
    // registered party 2, but its TranMode 0 puts its 250 in the last class. A0002's 400 is
    // inter-state because its place differs from CompState. V0005 has no place and is in no class,
    // and the rate 0 lines inside taxed bills such as A0001 are not counted.
    EXPECT_EQ(rowList(d, e, 5, 9, "ABCD"),
              (QStringList{"Inter-State supplies to registered persons|400|0|0",
                           "Intra-State supplies to registered persons|0|0|0",
                           "Inter-State supplies to Unregistered persons|0|0|0",
                           "Intra-State supplies to Unregistered persons|250|0|0",
                           "Grand Total : |650|0|0"}));
    EXPECT_EQ(d.formula(e, "B9"), "=SUM(b5:b8)");
    EXPECT_EQ(d.formula(e, "C9"), "=SUM(c5:c8)");
    EXPECT_EQ(d.formula(e, "D9"), "=SUM(d5:d8)");
}

// No taxed sale to an unregistered buyer: b2cs holds its total row at row 5.
TEST_F(GstReturnExportTest, NoB2csSale)
{
    auto w = open("01/04/2018", "31/03/2019");
    const WorkbookDump d(exportTo(*w, w->OptB2B, "empty.xlsx"));
    ASSERT_TRUE(d.ok()) << d.error().toStdString();
    for (const char *s : {"b2b", "b2cs", "hsn_B2B", "hsn_B2C", "cdnr", "cdnur"})
        EXPECT_EQ(d.value(QString::fromLatin1(s), "B5"), "Grand Total : ") << s;
    // The four class rows of exemp are written even with no bills, so its total stays in row 9,
    // with the label in column A.
    EXPECT_EQ(d.value("exemp", "A9"), "Grand Total : ");
    // With no notes or large bills to tell of, the message ends after the path.
    EXPECT_EQ(closingMessage(), QStringLiteral("File Created On Path :") + dir.filePath("empty.xlsx"));
}

// The HSN sheets: one row per code, unit and rate, in code order; an item whose
// unit is missing listed with an empty one; the lines without item, and the bills
// of the VAT forms, left out; the cess carried.
TEST_F(GstReturnExportTest, TheHsnSheets)
{
    yearOfBills();
    auto w = open("01/04/2018", "31/03/2019");
    const WorkbookDump d(exportTo(*w, w->OptB2B, "hsn.xlsx"));
    ASSERT_TRUE(d.ok()) << d.error().toStdString();
    // Rows sort by code, then unit, then rate, so NOS at rate 0 comes after KGS at 18, and the
    // item without a code comes first. V0009 would have raised the KGS row at 5 from a quantity of
    // 10 to 11 had it been counted.
    EXPECT_EQ(rowList(d, "hsn_B2B", 5, 9, "ABCDEFGHIJK"),
              (QStringList{"||KGS|6|60|0|60|0|0|0|0", "0402||KGS|10|530|5|500|0|12.5|12.5|5",
                           "0402||KGS|2|708|18|600|0|54|54|0", "0402||NOS|4|400|0|400|0|0|0|0",
                           "8471|||1|118|18|100|0|9|9|0"}));
    // The code must be stored as text, because as a number 0402 would lose its leading zero.
    EXPECT_EQ(d.type("hsn_B2B", "A6"), "text");
    EXPECT_EQ(d.value("hsn_B2B", "B10"), "Grand Total : ");
    EXPECT_EQ(d.formula("hsn_B2B", "K10"), "=SUM(k5:k9)");
    EXPECT_EQ(d.format("hsn_B2B", "K5"), "###0.00") << "0 shows 0.00";
    EXPECT_EQ(d.format("hsn_B2B", "F7"), "###0.00") << "18 shows 18.00";
    EXPECT_NE(d.format("hsn_B2B", "D7"), "###0.00");
    // The 77 is V0005, which counts here although it has no place. V0006 also sells item 1 at rate
    // 0, but its EntryMode 0 keeps its 250 out of that row.
    EXPECT_EQ(rowList(d, "hsn_B2C", 5, 8, "ACDFGK"),
              (QStringList{"0402|KGS|1|0|77|0", "0402|KGS|1|5|100|0", "0402|KGS|1|18|1000|12",
                           "0402|NOS|3|18|254237.29|0"}));
    EXPECT_EQ(d.value("hsn_B2C", "B9"), "Grand Total : ");
}

// The notes: the credit notes alone, registered parties in cdnr, unregistered ones
// in cdnur only against a large inter-state invoice, the others told at the end.
TEST_F(GstReturnExportTest, TheNoteSheetsAndTheClosingMessage)
{
    yearOfBills();
    auto w = open("01/04/2018", "31/03/2019");
    const QString path = exportTo(*w, w->OptB2B, "notes.xlsx");
    const WorkbookDump d(path);
    ASSERT_TRUE(d.ok()) << d.error().toStdString();
    // C0001 gives one row for each taxed rate, with the note's full value of 354 on both. Its line
    // at rate 0 is left out, so K7 adds up to 100 + 200 = 300.
    EXPECT_EQ(rowsOf(d, "cdnr", 5, 6, "ABCDEFGHIJKLM"),
              (QSet<QString>{"24AAACM1234A1Z5|A0001|2018-04-01|C0001|2018-04-01|C|01-Sales Return|24-GUJARAT|354|5|100|1|N",
                             "24AAACM1234A1Z5|A0001|2018-04-01|C0001|2018-04-01|C|01-Sales Return|24-GUJARAT|354|18|200|0|N"}));
    EXPECT_EQ(d.value("cdnr", "B7"), "Grand Total : ");
    EXPECT_EQ(d.formula("cdnr", "K7"), "=SUM(k5:k6)");
    EXPECT_EQ(d.value("cdnr", "K7"), "300");
    EXPECT_EQ(d.type("cdnr", "C5"), "date");
    EXPECT_EQ(rowList(d, "cdnur", 5, 6, "ABCDEFGHIJKLM"),
              (QStringList{"B2CL|C0003|2019-03-31|C|A0004|2018-07-01|07-Others|27-MAHARASHTRA|1180|18|1000|0|N",
                           "|Grand Total : |||||||||1000|0|"}));
    for (const char *s : {"cdnr", "cdnur"})
        EXPECT_EQ(fontName(d, QString::fromLatin1(s), "M4"), "VERDANA") << s;
    // WorkSql is left holding the last sheet's query: cdnur's one row.
    EXPECT_EQ(MainConn.fetch(WorkSql).rows.size(), 1u);

    const QString closing = closingMessage();
    EXPECT_TRUE(closing.startsWith(QStringLiteral("File Created On Path :") + path + QStringLiteral("\n\n"))) << closing.toStdString();
    // C0002 is listed because A0003, the bill it refers to, is a sale within the state. Dates are
    // written day first and amounts with two decimals.
    EXPECT_TRUE(closing.contains(QStringLiteral("\nC0002  01/08/2018  Shah Traders  against A0003  59.00"))) << closing.toStdString();
    // A0004 is listed as a bill in its own right, being inter-state and, at 300000, over the limit
    // for its day.
    EXPECT_TRUE(closing.contains(QStringLiteral("\nA0004  01/07/2018  Patil Bros  27-MAHARASHTRA  300000.00"))) << closing.toStdString();
    // A0003 is looked for with a line break in front, because the name does occur inside the line
    // for C0002. The break limits the check to a line of its own.
    for (const char *absent : {"C0003", "D0001", "D0002", "C0001", "\nA0003"})
        EXPECT_FALSE(closing.contains(QString::fromLatin1(absent))) << absent;
}

// The large-invoice limit by the invoice's day: Rs 2,50,000 up to 31 July 2024,
// Rs 1,00,000 from 1 August 2024.
TEST_F(GstReturnExportTest, TheLargeInvoiceLimitByItsDay)
{
    // Each day has one bill exactly at its limit and one a paisa above it. The bill at the limit
    // does not count as large.
    invoices("(1, 'B1', '2024-07-31', 2, 0, 6, '27-MAHARASHTRA', 1, 250000), "
             "(2, 'B2', '2024-07-31', 2, 0, 6, '27-MAHARASHTRA', 1, 250000.01), "
             "(3, 'B3', '2024-08-01', 2, 0, 6, '27-MAHARASHTRA', 1, 100000), "
             "(4, 'B4', '2024-08-01', 2, 0, 6, '27-MAHARASHTRA', 1, 100000.01)");
    // The lines are worth 1 each, so the limit can be passed only through the NetAmount of the
    // bill.
    invoiceLines("(1, 1, 1, 18, 1, 0, 0, 0, 0, 0, 1), (2, 1, 1, 18, 1, 0, 0, 0, 0, 0, 1), "
                 "(3, 1, 1, 18, 1, 0, 0, 0, 0, 0, 1), (4, 1, 1, 18, 1, 0, 0, 0, 0, 0, 1)");
    // The notes are all dated after the change of limit. If the note's day decided, B1 at 250000
    // would be measured against 100000, and N1 would wrongly land in cdnur.
    notes("Cr", "(1, 'N1', '2024-09-01', 'B1', '2024-07-31', '01-Sales Return', 2, 6, 1, 10), "
                "(2, 'N2', '2024-09-01', 'B2', '2024-07-31', '01-Sales Return', 2, 6, 1, 10), "
                "(3, 'N3', '2024-09-01', 'B3', '2024-08-01', '01-Sales Return', 2, 6, 1, 10), "
                "(4, 'N4', '2024-09-01', 'B4', '2024-08-01', '01-Sales Return', 2, 6, 1, 10)");
    noteLines("Cr", "(1, 18, 1, 0, 0), (2, 18, 1, 0, 0), (3, 18, 1, 0, 0), (4, 18, 1, 0, 0)");
    auto w = open("01/04/2024", "31/03/2025");
    const WorkbookDump d(exportTo(*w, w->OptB2B, "limit.xlsx"));
    ASSERT_TRUE(d.ok()) << d.error().toStdString();
    EXPECT_EQ(rowsOf(d, "cdnur", 5, 6, "BE"), (QSet<QString>{"N2|B2", "N4|B4"}));
    const QString closing = closingMessage();
    // N1 and N3 are told as notes that found no sheet, B2 and B4 as large bills. The leading line
    // break matters for B1 and B3 below, since a note's line also names the invoice it is against.
    for (const char *listed : {"\nN1  ", "\nN3  ", "\nB2  ", "\nB4  "})
        EXPECT_TRUE(closing.contains(QString::fromLatin1(listed))) << listed << closing.toStdString();
    for (const char *unlisted : {"\nN2  ", "\nN4  ", "\nB1  ", "\nB3  "})
        EXPECT_FALSE(closing.contains(QString::fromLatin1(unlisted))) << unlisted;
}

// A cess group whose lines all hold Null (a bill without cess, as the windows leave
// it) counts 0, as an absent tax does; a Null amount of the bill itself still
// names its sheet, row and field, and no file is written. A company name with "/"
// is proposed with "_".
TEST_F(GstReturnExportTest, ANullCessCountsZeroANullValueWritesNothingAndASlashIsNoFolder)
{
    yearOfBills();
    CompName = QStringLiteral("ABC/XYZ");
    // All three lines of bill 1 are changed, so K5 must be 0 whichever of the bill's two rates the
    // server puts in row 5.
    MainConn.execute(QStringLiteral("update Inv_Sub set TaxAmt4 = NULL, TaxAmt5 = NULL where MainAuto = 1"));
    auto w = open("01/04/2018", "31/03/2019");
    const WorkbookDump d(exportTo(*w, w->OptB2B, "nullcess.xlsx"));
    ASSERT_TRUE(d.ok()) << d.error().toStdString();
    EXPECT_EQ(d.value("b2b", "A5"), "24AAACM1234A1Z5");
    EXPECT_EQ(d.value("b2b", "K5"), "0");
    EXPECT_EQ(dialogs->saveStarts, QStringList{QCoreApplication::applicationDirPath() + "/GSTR1 ABC_XYZ   31-03-2019"});

    // Both records are emptied so that the checks below see the second export alone.
    messages->clear();
    dialogs->saveStarts.clear();
    MainConn.execute(QStringLiteral("update Inv_Mast set NetAmount = NULL where Autotrno = 1"));
    const QString path = exportTo(*w, w->OptB2B, "null.xlsx");
    EXPECT_FALSE(QFileInfo::exists(path));
    // No dialog was opened, so the Null is found before the user is asked for a file name.
    EXPECT_TRUE(dialogs->saveStarts.isEmpty());
    // A single message means that the error is not followed by the closing message. Bill 1 is the
    // first in b2b, hence row 5.
    ASSERT_EQ(messages->shown().size(), 1u);
    EXPECT_TRUE(messages->shown()[0].prompt.startsWith(QStringLiteral("Invalid use of Null: sheet \"b2b\", row 5, field ")))
        << messages->shown()[0].prompt.toStdString();
    // The wait cursor must be taken back when the export fails, too.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The HSN sale workbook: one sheet, every buyer together by code, unit and rate,
// both cesses in K.
TEST_F(GstReturnExportTest, TheHsnSaleWorkbook)
{
    // A1 and A2 fall on the first and last day of the period and A3 on the day after. One buyer is
    // registered and the other is not, yet both must end up in the same row.
    invoices("(1, 'A1', '2023-04-01', 1, 1, 2, '24-GUJARAT', 1, 1190), (2, 'A2', '2024-03-31', 1, 0, 3, '24-GUJARAT', 1, 590), "
             "(3, 'A3', '2024-04-01', 1, 0, 3, '24-GUJARAT', 1, 590)");
    invoiceLines("(1, 1, 2, 18, 1000, 90, 90, 0, 7, 3, 1190), (2, 1, 1, 18, 500, 45, 45, 0, 0, 0, 590), "
                 "(3, 1, 1, 18, 500, 45, 45, 0, 0, 0, 590)");
    auto w = open("01/04/2023", "31/03/2024");
    const QString path = exportTo(*w, w->HSNSale, "hsnsale.xlsx");
    EXPECT_EQ(dialogs->saveStarts, QStringList{QCoreApplication::applicationDirPath() + "/HSN31-03-2024"});
    const WorkbookDump d(path);
    ASSERT_TRUE(d.ok()) << d.error().toStdString() << messages->prompts().join(u'|').toStdString();
    EXPECT_EQ(d.sheets(), QStringList{"HSN"});
    EXPECT_EQ(d.value("HSN", "A2"), "HSN Sale From 01/04/2023 To 31/03/2024");
    EXPECT_EQ(d.value("HSN", "K4"), "Cess Amount");
    EXPECT_EQ(fontName(d, "HSN", "A4"), "VERDANA");
    // A1 and A2 are added together: quantity 2 + 1 = 3, value 1190 + 590 = 1780, taxable 1000 +
    // 500 = 1500, each half of the tax 90 + 45 = 135, and cess 7 + 3 = 10.
    EXPECT_EQ(rowOf(d, "HSN", 5, "ABCDEFGHIJK"), "0402||KGS|3|1780|18|1500|0|135|135|10");
    EXPECT_EQ(d.value("HSN", "B6"), "Grand Total : ");
    // The formula for K has capital letters and the one for E small ones, and both are compared as
    // text.
    EXPECT_EQ(d.formula("HSN", "K6"), "=SUM(K5:K5)");
    EXPECT_EQ(d.formula("HSN", "E6"), "=SUM(e5:e5)");
    EXPECT_EQ(d.value("HSN", "K6"), "10");

    // A period without sales: the total row at row 5, still saved.
    messages->clear();
    // The period is changed in the open window's date pickers, not through the year globals, so
    // the export has to read the pickers at the time of the click.
    w->DTPicker51->setValue(QDate(2022, 4, 1));
    w->DTPicker52->setValue(QDate(2023, 3, 31));
    const WorkbookDump e(exportTo(*w, w->HSNSale, "none.xlsx"));
    ASSERT_TRUE(e.ok()) << e.error().toStdString();
    EXPECT_EQ(e.value("HSN", "B5"), "Grand Total : ");
    EXPECT_EQ(e.value("HSN", "K5"), "0");
}
