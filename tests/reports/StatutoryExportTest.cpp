// The EXCEL button's statutory branches: the GSTR-2 workbook of a small year read
// back cell by cell, the form-wise registers' and Form 201 C's preparation, the
// ways a click ends early, and the queries handed to the workbooks run on the server.

#include "common/Globals.h"
#include "common/WorkSql.h"
#include "exports/FormwiseRegisterWorkbook.h"
#include "exports/Gstr2Workbook.h"
#include "exports/Gstr4Workbook.h"
#include "lookup/LookupHandover.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/DatePicker.h"
#include "platform/controls/Label.h"
#include "platform/controls/OptionButton.h"
#include "reports/tradingreport/FrmReport.h"
#include "tests/exports/ExportTest.h"
#include "tests/reports/OperatorPicks.h"
#include "tests/support/WorkbookDump.h"
#include "tests/support/WidgetDriver.h"

#include <QApplication>
#include <QFileInfo>
#include <QJsonObject>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using SheetRows::rowList;
using SheetRows::rowOf;
using SheetRows::serverRows;

// Both ends belong to the period: bill B2 of 2018-03-31 is expected in the b2b sheet and B6 of
// 2018-04-01 is not. The query builders get these dates directly, while a click uses the form's
// own period, so the two must agree for the WorkSql comparisons in the GSTR-4 test to hold.
const QDate From(2017, 4, 1), To(2018, 3, 31);

// The header row of a sheet, from column A: each caption in row 4 and its column's width.
struct Header {
    const char *caption;
    double width;
};
// Column letters are counted up from A, so the thirteen b2b captions land in A to M. One cell
// further must still be a letter for the closing check, which limits a table to 25 columns. Widths
// are compared exactly, without a tolerance.
void expectHeader(const WorkbookDump &d, const QString &sheet, const std::vector<Header> &columns)
{
    for (size_t c = 0; c < columns.size(); ++c) {
        const QString l(QChar(u'A' + int(c)));
        EXPECT_EQ(d.value(sheet, l + "4"), QString::fromLatin1(columns[c].caption)) << sheet.toStdString();
        EXPECT_EQ(d.width(sheet, l), columns[c].width) << columns[c].caption;
    }
    // The cell after the last caption has to be empty, otherwise an additional column at the right
    // edge would go unnoticed.
    EXPECT_EQ(d.value(sheet, QString(QChar(u'A' + int(columns.size()))) + "4"), QString()) << sheet.toStdString();
}

}  // namespace

class StatutoryExportTest : public ExportTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first because the statements below need MainConn, and the company
        // is placed on top of it; TearDown undoes the steps in the opposite order.
        ExportTest::SetUp();
        company.emplace();
        // Replaces the lookup window. Old marks are cleared before the answer is given, so after
        // several clicks in one test the marks in the table come from the last pick alone. The
        // lambda holds this fixture's pointer and must be removed before the fixture goes.
        setLookupOpener([this](const LookupRequest &r, QWidget *) {
            requests.push_back(r);
            MainConn.execute(LookupKinds::clearMarksStatement(r.kind, SelectionMark));
            answerMultiSelect(r, pick, cancelLookup);
        });
        // The tests insert rows under fixed keys and compare whole sheets and counts, so rows left
        // by an earlier test would show up in the results.
        for (const char *t : {"Master", "Pur_Mast", "Pur_Sub", "PurMast", "PurSub", "Inv_Mast", "Inv_Sub", "ItemMaster",
                              "UnitMast", "FormMast", "ItemSummary"})
            MainConn.execute(QStringLiteral("delete from ") + QString::fromLatin1(t));
        // Suppliers: 2 registered, 3 unregistered without a state, 4 an unregistered dealer.
        MainConn.execute(QStringLiteral(
            "insert into Master (AutoTrNo, AC_CODE, AC_NAME, GSTNo, F_State, f_city, vat_no) values "
            "(1, 'LP', 'LOCAL PURCHASE', NULL, NULL, NULL, NULL), "
            "(2, 'S1', 'Mehta Stores', '24AAACM1234A1Z5', '24-GUJARAT', 'Surat', 'V-22'), "
            "(3, 'S2', 'Shah Traders', '', NULL, 'Rajkot', NULL), "
            "(4, 'U1', 'Ravi Carting', '', '27-MAHARASHTRA', 'Pune', NULL), "
            "(5, 'S3', 'Kumar Oils', '27AAACK9999A1Z2', '27-MAHARASHTRA', 'Pune', NULL)"));
        // The sheets show the unit's Name, so the hsn rows are expected with KGS and NOS, not with
        // these codes.
        MainConn.execute(QStringLiteral("insert into UnitMast (Autotrno, Code, Name) values (1, 'KG', 'KGS'), (2, 'NO', 'NOS')"));
        // Items 1 and 2 share a code in two units; 3 has no code; 5 is no stock item.
        MainConn.execute(QStringLiteral(
            "insert into ItemMaster (Autotrno, ItemCode, ItemDesc, HSNNo, UnitAuto, StkReq, branchstr) values "
            "(1, 'MILK', 'Milk', '0401', 1, 1, NULL), (2, 'MILKP', 'Milk Packs', '0401', 2, 1, 'B'), "
            "(3, 'MISC', 'Sundries', '', 1, 1, 'A'), (4, 'OIL', 'Oil', '1507', 1, 1, NULL), "
            "(5, 'FREIGHT', 'Freight', '9965', 2, 0, NULL)"));
        // Keys 1 and 2 are what the form-wise test picks in the lookup. The second form starts
        // with another mark, B, which must not be counted as one of the operator's ticks.
        MainConn.execute(QStringLiteral("insert into FormMast (AutoTrNo, Code, Name, branchstr) values "
                                        "(1, 'V4', 'VAT 4%', NULL), (2, 'V12', 'VAT 12.5%', 'B')"));
    }
    void TearDown() override
    {
        // The opener captures this fixture, so it is dropped first; a lookup opened later would
        // otherwise reach into a destroyed object.
        setLookupOpener({});
        company.reset();
        ExportTest::TearDown();
    }

    // The year's GST purchase bills and an unregistered dealer's vouchers.
    void purchases()
    {
        // Bills 3 to 7 each depart from the plain registered purchase in a way the queries filter
        // on: B3 by BillType 3, B4 and B7 by TranMode 0 and a supplier without a GST number, B5 by
        // EntryMode 0, B6 by falling one day after the year. B1 and B2 sit on or next to the
        // limits, on the first and the last day.
        MainConn.execute(QStringLiteral(
            "insert into Pur_Mast (Autotrno, BillNo, PartyBillNo, BillDate, BillType, TranMode, EntryMode, PartyAuto, "
            "AcAuto, NetAmount) values "
            "(1, 'B1', '007', '2017-04-01', 1, 1, 1, 2, 1, 1298), "
            "(2, 'B2', 'P-2', '2018-03-31', 2, 1, 1, 5, 1, 118), "
            "(3, 'B3', 'X3', '2017-05-01', 3, 1, 1, 2, 1, 420), "
            "(4, 'B4', 'U4', '2017-06-01', 1, 0, 1, 3, 1, 590), "
            "(5, 'B5', 'V5', '2017-07-01', 1, 1, 0, 2, 1, 210), "
            "(6, 'B6', 'N6', '2018-04-01', 1, 1, 1, 2, 1, 105), "
            "(7, 'B7', 'U7', '2017-08-01', 2, 0, 1, 3, 1, 1180)"));
        // The lines add up to their bill's NetAmount: B1 is 530 + 708 + 60 = 1298. Its three
        // rates, 5, 18 and 0, make one bill yield several rows, and its 2.5 in TaxAmt4 is the one
        // cess amount in the data. Changing a number here shifts the expected rows and totals of
        // several tests.
        MainConn.execute(QStringLiteral(
            "insert into Pur_Sub (MainAuto, ItemAuto, Qty, TaxPer, TaxableAmt, TaxAmt1, TaxAmt2, TaxAmt3, TaxAmt4, "
            "TaxAmt5, NetAmount) values "
            "(1, 1, 10, 5, 500, 12.5, 12.5, 0, 2.5, 0, 530), (1, 1, 2, 18, 600, 54, 54, 0, 0, 0, 708), "
            "(1, 3, 6, 0, 60, 0, 0, 0, 0, 0, 60), (2, 2, 4, 18, 100, 0, 0, 18, 0, 0, 118), "
            "(3, 4, 1, 5, 400, 10, 10, 0, 0, 0, 420), (4, 1, 5, 18, 500, 45, 45, 0, 0, 0, 590), "
            "(5, 4, 1, 5, 200, 5, 5, 0, 0, 0, 210), (6, 1, 1, 5, 100, 2.5, 2.5, 0, 0, 0, 105), "
            "(7, 2, 1, 18, 1000, 0, 0, 180, 0, 0, 1180)"));
        // Two vouchers of the unregistered dealer, alike but for their lines: R1 gets two below
        // and R2 none, so R2 has to stay out of the b2bur sheet.
        MainConn.execute(QStringLiteral(
            "insert into PurMast (Autotrno, BillNo, BillDate, BillType, PartyAuto, AcAuto, ToStation, TaxPer, Amount, "
            "TaxAmt1, TaxAmt2, TaxAmt3, NetAmount) values "
            "(1, 'R1', '2017-09-01', 1, 4, 1, '27-MAHARASHTRA', 18, 500, 0, 0, 90, 590), "
            "(2, 'R2', '2017-10-01', 1, 4, 1, '27-MAHARASHTRA', 18, 100, 0, 0, 18, 118)"));
        // Two lines for one voucher, 200 + 300 = 500. A join that repeated the voucher for each
        // line would double its 500 to 1000, which the b2bur row and total would reveal.
        MainConn.execute(QStringLiteral("insert into PurSub (MainAuto, Amount) values (1, 200), (1, 300)"));
    }

    // The purpose is a global and is set before the form is constructed, so that it is in place
    // while the form sets itself up. The caller owns the form, and it closes when the pointer goes
    // out of scope.
    std::unique_ptr<FrmReport> open(const char *purpose)
    {
        ReportPurpose = QString::fromLatin1(purpose);
        auto w = std::make_unique<FrmReport>(Conn, MainConn);
        w->show();
        return w;
    }
    // The year's purchases exported with GST2 as the operator does it, read back.
    WorkbookDump gstr2Workbook(const char *file)
    {
        // The bills are inserted here, so a test that uses this helper must not call purchases()
        // as well, or the same bills would be inserted a second time.
        purchases();
        auto w = open("GSTReports");
        WidgetDriver::clickBox(w->OptGSTR2);
        // The answer has to be queued before the click, because the save dialog is opened and
        // answered inside it.
        const QString path = answerSaveAs(QString::fromLatin1(file));
        QTest::mouseClick(w->cmdEXCEL, Qt::LeftButton);
        return WorkbookDump(path);
    }

    // Grows over the whole test and is not emptied between clicks, which is why the second lookup
    // of a test is found at index 1 and later ones through back().
    std::vector<LookupRequest> requests;
    QStringList pick;
    bool cancelLookup = false;
    // Optional so that its lifetime can be fitted between the base fixture's SetUp and TearDown
    // instead of following the construction of the test object.
    std::optional<ReturnsCompany> company;
};

// The workbook as a whole and its b2b sheet: the tabs, the proposed name, each
// title; the bills a registered supplier's table leaves out; the total row and
// the formats of the three rows of one bill at two rates and one at one rate.
TEST_F(StatutoryExportTest, TheGstr2WorkbookAndItsB2bSheet)
{
    purchases();
    auto w = open("GSTReports");
    WidgetDriver::clickBox(w->OptGSTR2);
    // If the option did not take the click, the button would run a different report and the
    // failures below would mislead, so the test stops here.
    ASSERT_TRUE(w->OptGSTR2->value());
    const QString path = answerSaveAs(QStringLiteral("gstr2.xlsx"));
    QTest::mouseClick(w->cmdEXCEL, Qt::LeftButton);
    // One save dialog, starting in the program's folder. The proposed name carries the closing
    // date with hyphens, since slashes as used in the sheet titles would be read as folders.
    EXPECT_EQ(dialogs->saveStarts, QStringList{QCoreApplication::applicationDirPath() + "/GSTR2 ABC Traders   31-03-2018"});
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    const WorkbookDump d(path);
    ASSERT_TRUE(d.ok()) << d.error().toStdString() << messages->prompts().join(u'|').toStdString();
    // The tabs stand with hsn leftmost. It is also the last sheet queried, as the WorkSql check
    // further down shows, and the one in front when the workbook is opened.
    EXPECT_EQ(d.sheets(), (QStringList{"hsn", "b2bur", "b2b"}));
    EXPECT_EQ(d.active(), "hsn");
    // The titles are compared to the letter, including their differences: b2bur has no "From", and
    // hsn has two spaces before it.
    const struct {
        const char *sheet, *title;
    } titles[] = {{"b2b", "GSTR2 Summary For B2B(4) From 01/04/2017 To 31/03/2018"},
                  {"b2bur", "Summary For B2BUR 01/04/2017 To 31/03/2018"},
                  {"hsn", "Summary For HSN  From 01/04/2017 To 31/03/2018"}};
    for (const auto &t : titles) {
        const QString s = QString::fromLatin1(t.sheet);
        EXPECT_EQ(d.value(s, "A1"), "ABC Traders") << t.sheet;
        EXPECT_EQ(d.value(s, "A2"), QString::fromLatin1(t.title)) << t.sheet;
        EXPECT_EQ(d.value(s, "A3"), "GSTNO: 24AAACS0001A1Z1") << t.sheet;
        EXPECT_EQ(d.fontColor(s, "A1"), "FF0000") << t.sheet;
        EXPECT_EQ(d.size(s, "A2"), 14) << t.sheet;
    }
    // The WorkSql the writer leaves: the hsn sheet's query, four rows.
    EXPECT_EQ(MainConn.fetch(WorkSql).rows.size(), 4u);

    const QString s = QStringLiteral("b2b");
    expectHeader(d, s, {{"GSTIN/UIN of Recipient", 18}, {"Invoice Number", 18}, {"Invoice Date", 15},
                        {"Invoice Value", 15}, {"Place Of Supply", 18}, {"Reverse Charge", 12}, {"Invoice Type", 12},
                        {"Rate", 8}, {"Taxable Value", 15}, {"IGST Amount", 15}, {"CGST Amount", 15},
                        {"SGST Amount", 15}, {"Cess Amount", 13}});
    // M is the last captioned column, so these three fills also show that the header and title
    // bands reach the table's right edge.
    EXPECT_EQ(d.fill(s, "M4"), "FBCDA3");
    EXPECT_EQ(d.fill(s, "M1"), "FFFFC0");
    EXPECT_EQ(d.fill(s, "M3"), "FF8000");
    EXPECT_EQ(d.size(s, "A4"), 9) << "the header row ends at the data's size";
    // B1 at its two rates (their order the server's), B2 on the last day; the rate-0
    // line, bill type 3, the unregistered supplier, the VAT-period bill and the next
    // year's bill left out.
    const QStringList rows = rowList(d, s, 5, 6, "ABCDEFGHIJKLM");
    // The invoice value is the whole bill's and repeats in each of its rows. It stays 1298
    // although the rate-0 line of 60 is not listed, so the rows' taxable values and taxes need not
    // add up to it.
    EXPECT_TRUE(rows.contains("24AAACM1234A1Z5|007|2017-04-01|1298|24-GUJARAT|N|Regular|5|500|0|12.5|12.5|2.5"))
        << rows.join(u'\n').toStdString();
    EXPECT_TRUE(rows.contains("24AAACM1234A1Z5|007|2017-04-01|1298|24-GUJARAT|N|Regular|18|600|0|54|54|0"));
    EXPECT_EQ(rowOf(d, s, 7, "ABCDEFGHIJKLM"), "27AAACK9999A1Z2|P-2|2018-03-31|118|27-MAHARASHTRA|N|Regular|18|100|18|0|0|0");
    // A numeric cell would turn 007 into 7, and the number would no longer match the supplier's
    // bill.
    EXPECT_EQ(d.type(s, "B5"), "text") << "the invoice number keeps its zeros";
    EXPECT_EQ(d.type(s, "C5"), "date");
    // Three data rows from row 5 put the total in row 8; the label goes in column B.
    EXPECT_EQ(d.value(s, "B8"), "Grand Total : ");
    // Formula and result are both checked. The text is compared as written, with lower-case column
    // letters, and the result is 500 + 600 + 100 = 1200.
    EXPECT_EQ(d.formula(s, "I8"), "=SUM(i5:i7)");
    EXPECT_EQ(d.value(s, "I8"), "1200");
    EXPECT_EQ(d.formula(s, "M8"), "=SUM(m5:m7)");
    EXPECT_EQ(d.value(s, "J8"), "18");
    // The invoice value has no total because a bill at two rates repeats it: B1 alone would count
    // 1298 twice. A sum of rates would mean nothing either.
    EXPECT_EQ(d.value(s, "D8"), "");
    EXPECT_EQ(d.value(s, "H8"), "");
    // The number format covers D and H to M from the first data row through the total row, even in
    // D8 and H8, which hold no value. The next loop probes the neighbours: the date and state
    // columns, the header row, and G, which lies between the formatted columns.
    for (const char *c : {"D5", "D8", "H5", "M5", "H8", "M8", "J7"})
        EXPECT_EQ(d.format(s, c), "###0.00") << c;
    for (const char *c : {"C5", "E5", "I4", "G8"})
        EXPECT_NE(d.format(s, c), "###0.00") << c;
    EXPECT_TRUE(d.bold(s, "M8"));
    EXPECT_EQ(d.size(s, "M8"), 10);
    EXPECT_EQ(d.fontColor(s, "A8"), "0000FF");
    EXPECT_TRUE(d.border(s, "M8"));
    EXPECT_TRUE(d.border(s, "A1"));
    // The grid ends at the last captioned column, and nothing follows the total row.
    EXPECT_FALSE(d.border(s, "N8"));
    EXPECT_EQ(d.value(s, "A9"), "");
}

// b2bur: the unregistered suppliers' GST bills by bill and rate and the dealer's
// voucher with lines once, by date, the supply type by the integrated tax; the
// title band to F, the captions, total row and formats to K.
TEST_F(StatutoryExportTest, TheB2burSheet)
{
    const WorkbookDump d = gstr2Workbook("b2bur.xlsx");
    ASSERT_TRUE(d.ok()) << d.error().toStdString();
    const QString s = QStringLiteral("b2bur");
    expectHeader(d, s, {{"Invoice Number", 18}, {"Invoice Date", 15}, {"Invoice Value", 15}, {"Supply Type", 18},
                        {"Place Of Supply", 12}, {"Rate", 8}, {"Taxable Value", 15}, {"CGST Amount", 15},
                        {"SGST Amount", 15}, {"IGST Amount", 15}, {"Cess Amount", 13}});
    for (const char *c : {"A4", "K4"})
        EXPECT_EQ(d.fill(s, c), "FFFF80") << c;
    EXPECT_EQ(d.fill(s, "F1"), "FFFFC0");
    EXPECT_EQ(d.fill(s, "F3"), "FF8000");
    // The title band is narrower here than the table, so the first column beyond F must not carry
    // its colours.
    EXPECT_NE(d.fill(s, "G1"), "FFFFC0");
    EXPECT_NE(d.fill(s, "G2"), "FF8000");
    // The supply type follows the tax split: U4 has 45 + 45 and no integrated tax, so it is Intra
    // State, while U7 with 180 and R1 with 90 are Inter State. The place is empty for U4 and U7,
    // whose supplier has no state, and comes from the voucher's ToStation for R1. R1 appears once
    // with 500, which gives 500 + 1000 + 500 = 2000 and 180 + 90 = 270 in the total row.
    EXPECT_EQ(rowList(d, s, 5, 8, "ABCDEFGHIJK"),
              (QStringList{"U4|2017-06-01|590|Intra State||18|500|45|45|0|0",
                           "U7|2017-08-01|1180|Inter State||18|1000|0|0|180|0",
                           "R1|2017-09-01|590|Inter State|27-MAHARASHTRA|18|500|0|0|90|0",
                           "|Grand Total : |||||2000|45|45|270|0"}));
    EXPECT_EQ(d.formula(s, "G8"), "=SUM(g5:g7)");
    EXPECT_EQ(d.value(s, "G8"), "2000");
    EXPECT_EQ(d.formula(s, "K8"), "=SUM(k5:k7)");
    // C8 has the format but no value, just as the invoice value column on the b2b sheet.
    for (const char *c : {"C5", "C8", "F5", "K8"})
        EXPECT_EQ(d.format(s, c), "###0.00") << c;
    EXPECT_NE(d.format(s, "D5"), "###0.00");
    EXPECT_TRUE(d.border(s, "K8"));
    EXPECT_TRUE(d.bold(s, "K8"));
}

// hsn: one row per code and unit (quantities of two units never added, two rates
// of one unit one row), the empty code first, codes as text, both cesses summed;
// the VAT-period bill and the next year's left out.
TEST_F(StatutoryExportTest, TheHsnSheet)
{
    const WorkbookDump d = gstr2Workbook("hsn.xlsx");
    ASSERT_TRUE(d.ok()) << d.error().toStdString();
    const QString s = QStringLiteral("hsn");
    expectHeader(d, s, {{"HSN No", 14}, {"Description", 12}, {"UQC", 14}, {"Total Quantity", 15}, {"Total Value", 15},
                        {"Taxable Value", 14}, {"IGST", 12}, {"CGST", 12}, {"SGST", 12}, {"Cess Amount", 13}});
    // The captions have their own font, size and colour; the checks on A5 at the end make sure
    // that the font stops at the header row.
    for (const char *c : {"A4", "J4"}) {
        EXPECT_EQ(d.cell(s, c).value("font").toObject().value("name").toString(), "VERDANA") << c;
        EXPECT_EQ(d.size(s, c), 9) << c;
        EXPECT_TRUE(d.bold(s, c)) << c;
        EXPECT_EQ(d.fontColor(s, c), "000040") << c;
    }
    // The title band runs one column past the table, to K, while the grid stops at J.
    EXPECT_EQ(d.fill(s, "K1"), "FFFFC0");
    EXPECT_EQ(d.fill(s, "K2"), "FF8000");
    EXPECT_FALSE(d.border(s, "K4"));
    // For 0401 in KGS the lines of B1 at 5 and 18 and of B4 merge: quantity 10 + 2 + 5 = 17, value
    // 530 + 708 + 590 = 1828, taxable 500 + 600 + 500 = 1600. B2 and B7 form the NOS row with 4 +
    // 1 = 5. Unlike b2b, this sheet takes the rate-0 line and bill type 3, which supply the first
    // and the last data row. The dealer's voucher is not in it.
    EXPECT_EQ(rowList(d, s, 5, 9, "ABCDEFGHIJ"),
              (QStringList{"||KGS|6|60|60|0|0|0|0", "0401||KGS|17|1828|1600|0|111.5|111.5|2.5",
                           "0401||NOS|5|1298|1100|198|0|0|0", "1507||KGS|1|420|400|0|10|10|0",
                           "|Grand Total : |||3606|3160|198|121.5|121.5|2.5"}));
    // As a number, 0401 would lose its leading zero.
    EXPECT_EQ(d.type(s, "A6"), "text");
    EXPECT_EQ(d.formula(s, "E9"), "=SUM(e5:e8)");
    EXPECT_EQ(d.formula(s, "J9"), "=SUM(j5:j8)");
    EXPECT_EQ(d.value(s, "J9"), "2.5");
    // The column mixes KGS and NOS, so a sum of it would add different units.
    EXPECT_EQ(d.value(s, "D9"), "") << "the quantity has no total";
    EXPECT_EQ(d.format(s, "J6"), "###0.00");
    EXPECT_NE(d.format(s, "D6"), "###0.00");
    EXPECT_EQ(d.size(s, "A5"), 9);
    EXPECT_NE(d.cell(s, "A5").value("font").toObject().value("name").toString(), "VERDANA");
    EXPECT_EQ(d.size(s, "J9"), 10);
}

// A year without purchases: every sheet still has its total row under the header.
TEST_F(StatutoryExportTest, AYearWithoutPurchases)
{
    // SetUp has emptied the bill tables and purchases() is not called, so the three queries find
    // nothing.
    auto w = open("GSTReports");
    WidgetDriver::clickBox(w->OptGSTR2);
    const QString path = answerSaveAs(QStringLiteral("none.xlsx"));
    // Called directly instead of through the mouse to get at the result: an empty year still
    // counts as a completed export.
    EXPECT_TRUE(w->cmdEXCEL_Click());
    const WorkbookDump d(path);
    ASSERT_TRUE(d.ok()) << d.error().toStdString();
    for (const char *s : {"b2b", "b2bur", "hsn"}) {
        // With no data rows the total row moves up to row 5, the place of the first bill, and
        // nothing stands below it.
        EXPECT_EQ(d.value(QString::fromLatin1(s), "B5"), "Grand Total : ") << s;
        EXPECT_EQ(d.value(QString::fromLatin1(s), "A6"), "") << s;
    }
    EXPECT_EQ(d.value("b2b", "I5"), "0");
}

// The ways a statutory click ends before any workbook: the form-wise summary
// refused before a lookup, a cancelled tax form or item lookup leaving WorkSql and
// the work table as they were.
TEST_F(StatutoryExportTest, ClicksThatEndEarly)
{
    for (const char *purpose : {"Sale201ARegister", "Purchase201ARegister"}) {
        SCOPED_TRACE(purpose);
        // The prompts are compared as a whole list, so those of the previous pass have to go
        // first.
        messages->clear();
        auto w = open(purpose);
        WidgetDriver::clickBox(w->OptSummary);
        ASSERT_TRUE(w->OptSummary->value());
        QTest::mouseClick(w->cmdEXCEL, Qt::LeftButton);
        EXPECT_EQ(messages->prompts(), QStringList{"Only Detail Report Generate....."});
        // The list is shared by both passes, so the refusal must come ahead of the lookup for
        // sales and purchases alike.
        EXPECT_TRUE(requests.empty());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
    // A leftover row that a refill of the summary would remove; finding it again after the
    // cancelled click proves that the work table was not touched.
    MainConn.execute(QStringLiteral("insert into ItemSummary (Autotrno, ItemCode, ItemDesc) values (99, 'OLD', 'Last run')"));
    cancelLookup = true;
    // Puts a recognisable text into the global and keeps a copy, so that any query written before
    // the cancel would be seen.
    const QString before = WorkSql = QStringLiteral("select 1");
    {
        messages->clear();
        auto w = open("Purchase201ARegister");
        QTest::mouseClick(w->cmdEXCEL, Qt::LeftButton);
        // An assertion that stops the test, because the next lines index into the list.
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].kind, "VatHelp");
        EXPECT_EQ(requests[0].query, "select Distinct(f.Autotrno),0,code,name from formmast f");
        EXPECT_TRUE(messages->shown().empty());
        EXPECT_EQ(WorkSql, before);
    }
    {
        auto w = open("FORM201C");
        // Choosing selected items is what brings up the item lookup; with the All option the click
        // goes ahead without one, as the Form 201 C test shows.
        WidgetDriver::clickBox(w->OptItemGrpSel);
        QTest::mouseClick(w->cmdEXCEL, Qt::LeftButton);
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_EQ(requests[1].kind, "ItemMaster");
        EXPECT_TRUE(messages->shown().empty());
        EXPECT_EQ(WorkSql, before);
        EXPECT_EQ(serverRows(QStringLiteral("select ItemCode from ItemSummary")), QStringList{"OLD"});
    }
    // Covers the four clicks of this test, two refused and two cancelled: none of them got as far
    // as asking for a file name.
    EXPECT_TRUE(dialogs->saveStarts.isEmpty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Form 201 A and B with Detail: the tax forms ticked in the lookup, the bill query
// and its two tails handed on; each form's statement as the register completes it
// lists one row per bill of the bill type chosen.
TEST_F(StatutoryExportTest, TheFormWiseRegistersPreparation)
{
    // S1 has no consignee, so its party, supplier 2, is listed. S2 names supplier 3 as consignee,
    // and that name and city replace the party's. S3 lies one day after the year and must not
    // appear.
    MainConn.execute(QStringLiteral(
        "insert into Inv_Mast (Autotrno, BillNo, BillDate, BillType, EntryMode, PartyAuto, ConsigneeAuto, NetAmount, "
        "TaxAmt) values (1, 'S1', '2017-04-01', 1, 0, 2, 0, 104, 4), (2, 'S2', '2018-03-31', 2, 0, 2, 3, 225, 25), "
        "(3, 'S3', '2018-04-01', 2, 0, 2, 0, 10, 0)"));
    // S1's two lines under form 1 have to merge into one row, 60 + 40 = 100 with tax 2.4 + 1.6 =
    // 4. S2 has a line of zero under form 1 besides its 200 under form 2, so it is listed under
    // both forms, once with 0.00.
    MainConn.execute(QStringLiteral(
        "insert into Inv_Sub (MainAuto, TaxAuto, Amount, TaxAmt1, TaxAmt2) values (1, 1, 60, 2.4, 0), "
        "(1, 1, 40, 1.6, 0), (2, 2, 200, 25, 0), (2, 1, 0, 0, 0), (3, 2, 10, 0, 0)"));
    // The two bill numbers differ so that the result tells them apart: the register shows the
    // supplier's 0099, zeros included, and not B1.
    MainConn.execute(QStringLiteral(
        "insert into Pur_Mast (Autotrno, BillNo, PartyBillNo, BillDate, BillType, EntryMode, PartyAuto, NetAmount, "
        "TaxAmt) values (1, 'B1', '0099', '2017-05-01', 1, 0, 5, 52, 2)"));
    MainConn.execute(QStringLiteral("insert into Pur_Sub (MainAuto, TaxAuto, Amount, TaxAmt1, TaxAmt2) values (1, 1, 50, 2, 0)"));
    pick = {QStringLiteral("1"), QStringLiteral("2")};
    // One row is one click: the purpose, the bill type option by its object name, the expected
    // globals and the rows for each of the two forms. An empty list means that the form has no
    // bills of that type.
    struct Case {
        const char *purpose, *billType, *tail, *repPeriod;
        QStringList formOne, formTwo;  // billno|PartyName|f_city|Amount|taxamt1
    } cases[] = {
        {"Sale201ARegister", "OptAll", " group by F.Autotrno,p.Autotrno order by BillNo,BillDate", "",
         {"S1|Mehta Stores|Surat|100.00|4.00", "S2|Shah Traders|Rajkot|0.00|0.00"}, {"S2|Shah Traders|Rajkot|200.00|25.00"}},
        {"Sale201ARegister", "OptRetail", " group by F.Autotrno,p.Autotrno order by BillNo,BillDate", "  And BillType=1",
         {"S1|Mehta Stores|Surat|100.00|4.00"}, {}},
        {"Sale201ARegister", "OptTaxable", " group by F.Autotrno,p.Autotrno order by BillNo,BillDate", "  And BillType=2",
         {"S2|Shah Traders|Rajkot|0.00|0.00"}, {"S2|Shah Traders|Rajkot|200.00|25.00"}},
        {"Purchase201ARegister", "OptAll", " group by F.Autotrno,p.Autotrno order by billdate", "",
         {"0099|Kumar Oils|Pune|50.00|2.00"}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.purpose) + " " + c.billType);
        messages->clear();
        auto w = open(c.purpose);
        WidgetDriver::clickBox(w->findChild<OptionButton *>(QString::fromLatin1(c.billType)));
        const QString path = answerSaveAs(QStringLiteral("formwise.xlsx"));
        QTest::mouseClick(w->cmdEXCEL, Qt::LeftButton);
        EXPECT_EQ(requests.back().kind, "VatHelp");
        EXPECT_EQ(messages->prompts(),
                  (QStringList{QStringLiteral("File Created On Path :") + path, "Do You Want to Open File Here?"}));
        // The bill type condition is kept in RepPeriod and also closes WorkSql, right after the
        // end date. With All it is empty, and the statement ends at the date itself.
        EXPECT_EQ(RepPeriod, QString::fromLatin1(c.repPeriod));
        EXPECT_EQ(WorkSql2, QString::fromLatin1(c.tail));
        EXPECT_TRUE(WorkSql.endsWith(QStringLiteral("BillDate <='2018-03-31'") + RepPeriod)) << WorkSql.toStdString();
        // The statement comes in two parts because the form's condition has to go between the
        // filters and the group by. The test puts the parts together that way and wraps them as a
        // derived table, which needs the alias r, to read just five columns.
        const QString fields = QStringLiteral("select billno, PartyName, f_city, Amount, taxamt1 from (");
        EXPECT_EQ(serverRows(fields + WorkSql + QStringLiteral(" And f.Autotrno=1") + WorkSql2 + QStringLiteral(") r")),
                  c.formOne);
        EXPECT_EQ(serverRows(fields + WorkSql + QStringLiteral(" And f.Autotrno=2") + WorkSql2 + QStringLiteral(") r")),
                  c.formTwo);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
    // The forms the operator ticked carry the mark, and only those.
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select count(*) from FormMast where branchstr like '%A%'")).toInt(), 2);
}

// Form 201 C with All: every item marked once, then the stock summary refilled
// for the marked stock items before the register is called.
TEST_F(StatutoryExportTest, Form201cMarksEveryItemThenRefillsTheSummary)
{
    // A row from an earlier run, which the refill has to remove.
    MainConn.execute(QStringLiteral("insert into ItemSummary (Autotrno, ItemCode, ItemDesc) values (99, 'OLD', 'Last run')"));
    auto w = open("FORM201C");
    ASSERT_TRUE(w->OptItemGrpAll->value());
    const QString path = answerSaveAs(QStringLiteral("form201c.xlsx"));
    QTest::mouseClick(w->cmdEXCEL, Qt::LeftButton);
    EXPECT_TRUE(requests.empty());
    // The mark is added to what is there: the item with B becomes BA, and the one that already had
    // A keeps a single A.
    EXPECT_EQ(serverRows(QStringLiteral("select branchstr from ItemMaster order by Autotrno")),
              (QStringList{"A", "BA", "A", "A", "A"}));
    // The item without StkReq is marked like the others but gets no summary row, and the old row
    // is gone.
    EXPECT_EQ(serverRows(QStringLiteral("select ItemCode from ItemSummary order by ItemCode")),
              (QStringList{"MILK", "MILKP", "MISC", "OIL"}));
    EXPECT_EQ(messages->prompts(),
              (QStringList{QStringLiteral("File Created On Path :") + path, "Do You Want to Open File Here?"}));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The GSTR-4 branches: each hands its query to its workbook; the GSTR-4 workbook
// leaves its 4C table's query in WorkSql, the annual summary its own.
TEST_F(StatutoryExportTest, TheGstr4BranchesHandTheirQueries)
{
    purchases();
    // A state with a quote, set before the click so that the form passes it on to the queries.
    CompState = QStringLiteral("Jammu's");
    auto w = open("GSTReports");
    WidgetDriver::clickBox(w->Opt4AB);
    answerSaveAs(QStringLiteral("gstr4.xlsx"));
    QTest::mouseClick(w->cmdEXCEL, Qt::LeftButton);
    // The expected text comes from the builder itself, so this shows that the click passes the
    // right state and dates, not that the SQL is right. The b2b and annual texts are spelled out
    // in the next test.
    EXPECT_EQ(WorkSql, Gstr4Workbook::fourCQuery(CompState, From, To));
    // The same form is used again, and neither the dialogs nor the messages are cleared, so the
    // counts at the end cover both exports.
    WidgetDriver::clickBox(w->Opt4Summ);
    answerSaveAs(QStringLiteral("summary.xlsx"));
    QTest::mouseClick(w->cmdEXCEL, Qt::LeftButton);
    EXPECT_EQ(WorkSql, Gstr4Workbook::annualQuery(CompState, CompGstin, From, To));
    EXPECT_EQ(dialogs->saveStarts.size(), 2);
    EXPECT_EQ(messages->prompts().filter(QStringLiteral("File Created On Path :")).size(), 2);
}

// The builders' texts over 01/04/2017 to 31/03/2018, and their rows on the server:
// a home state with a quote reaches the server as a literal.
TEST_F(StatutoryExportTest, TheBuildersTextsAndRows)
{
    using FormwiseRegisterWorkbook::BillKind;
    // The endings show how the kind turns into a condition: All stops at the date, Retail adds
    // BillType=1 and Taxable BillType=2. Sales are ordered by number and then date, purchases by
    // date alone.
    const struct {
        bool purchase;
        BillKind kind;
        const char *end, *tail;
    } forms[] = {
        {false, BillKind::All, "' And BillDate <='2018-03-31'", " group by F.Autotrno,p.Autotrno order by BillNo,BillDate"},
        {false, BillKind::Retail, "'2018-03-31'  And BillType=1", " group by F.Autotrno,p.Autotrno order by BillNo,BillDate"},
        {true, BillKind::Taxable, "'2018-03-31'  And BillType=2", " group by F.Autotrno,p.Autotrno order by billdate"},
    };
    for (const auto &f : forms) {
        const FormwiseRegisterWorkbook::Query q = FormwiseRegisterWorkbook::query(f.purchase, f.kind, From, To);
        EXPECT_TRUE(q.workSql.endsWith(QString::fromLatin1(f.end))) << q.workSql.toStdString();
        EXPECT_EQ(q.workSql2, QString::fromLatin1(f.tail));
        // Purchases return the supplier's bill number under the name billno, so the register can
        // read one column name for both. The second name and city win when present, and the first
        // ones fill in when they are null.
        EXPECT_TRUE(q.workSql.startsWith(f.purchase ? " SELECT p.autotrno,if(m2.ac_name is null,m.ac_name,m2.ac_name) as "
                                                      "PartyName,if(m2.ac_name is null,m.f_city,m2.f_city) as "
                                                      "f_city,p.PartyBillno as billno,BillDate,ps.mainauto"
                                                    : " SELECT p.autotrno,if(m2.ac_name is null,m.ac_name,m2.ac_name) as "
                                                      "PartyName,if(m2.ac_name is null,m.f_city,m2.f_city) as "
                                                      "f_city,p.billno,BillDate               ,ps.mainauto"));
    }

    // Adding a null gives null in SQL, so the cess uses coalesce: with 2.5 and null the sum is
    // null and the first amount, 2.5, is taken instead of being lost. Grouping by bill and rate
    // gives the sheet one row for each rate of a bill.
    const QString gstr2 = QStringLiteral(
        " SELECT billtype,MASTER.GSTNO,PartyBILLNO,BILLDATE,Pur_MAST.NETAMOUNT,F_State,'N' as ReverseCharge,'Regular' as "
        "InvoiceType,taxper,Sum(TaxableAmt) as TaxableAmt,Sum(Pur_Sub.TaxAmt3) as IGST,Sum(Pur_Sub.TaxAmt1) as "
        "CGST,Sum(Pur_Sub.TaxAmt2) as SGST,Sum(coalesce(Pur_Sub.TaxAmt4 + Pur_Sub.TaxAmt5, Pur_Sub.TaxAmt4, "
        "Pur_Sub.TaxAmt5)) AS CessAmount  FROM PUR_MAST INNER "
        "JOIN PUR_SUB ON PUR_SUB.MAINAUTO=PUR_MAST.AUTOTRNO INNER JOIN MASTER ON MASTER.AUTOTRNO=PUR_MAST.PARTYAUTO   "
        "Where TaxPer <>0 And EntryMode=1 and BillType <> 3 and TranMode=1 and billdate >= '2017-04-01' and billdate "
        "<= '2018-03-31'  group by Pur_Mast.Autotrno,TaxPer  order by BillDate,BillNo");
    EXPECT_EQ(Gstr2Workbook::b2bQuery(From, To), gstr2);
    // Compared with the GSTR-2 text, the conditions on rate 0 and bill type 3 are gone, a null
    // rate counts as 0, and a missing state becomes the home state. The quote in that state is
    // escaped with a backslash, which the C++ literal writes doubled.
    const QString gstr4 = QStringLiteral(
        " SELECT billtype,MASTER.GSTNO,PartyBILLNO, Billdate, Pur_MAST.NETAMOUNT , ifnull(F_State,'Jammu\\'s')  as "
        "F_State,'N' as ReverseCharge,'Regular' as InvoiceType,IFNULL(taxper, 0) as taxper,Sum(TaxableAmt) as TaxableAmt,"
        "Sum(Pur_Sub.TaxAmt3) "
        "as IGST,Sum(Pur_Sub.TaxAmt1) as CGST,Sum(Pur_Sub.TaxAmt2) as SGST,Sum(coalesce(Pur_Sub.TaxAmt4 + "
        "Pur_Sub.TaxAmt5, Pur_Sub.TaxAmt4, Pur_Sub.TaxAmt5)) AS CessAmount  FROM PUR_MAST INNER JOIN PUR_SUB ON PUR_SUB.MAINAUTO=PUR_MAST.AUTOTRNO INNER JOIN MASTER ON "
        "MASTER.AUTOTRNO=PUR_MAST.PARTYAUTO   Where EntryMode=1 and TranMode=1 and billdate >= '2017-04-01' and "
        "billdate <= '2018-03-31'  group by Pur_Mast.Autotrno,IFNULL(TaxPer, 0)  order by BillDate,BillNo");
    EXPECT_EQ(Gstr4Workbook::b2bQuery(QStringLiteral("Jammu's"), From, To), gstr4);
    // Groups by supplier and rate over the whole year instead of by bill. The supply type compares
    // the first two characters of the supplier's GST number with those of the company's, here 24.
    const QString annual = QStringLiteral(
        " SELECT if(left(MASTER.GSTNO,2)='24','Intra - State','Inter-State') as SupplyType, MASTER.GSTNO,master.ac_Name "
        "as PartyName,ifnull(F_State,'24-GUJARAT') as F_State,IFNULL(taxper, 0) as taxper,Sum(TaxableAmt) as TaxableAmt,"
        "Sum(coalesce("
        "pur_Sub.TaxAmt4 + pur_Sub.TaxAmt5, pur_Sub.TaxAmt4, pur_Sub.TaxAmt5))  AS CessAmount,Sum(Pur_Sub.TaxAmt1) as "
        "CGST,Sum(Pur_Sub.TaxAmt2) as SGST,Sum(Pur_Sub.TaxAmt3) "
        "as IGST   FROM pur_MAST INNER JOIN pur_SUB ON pur_SUB.MAINAUTO=pur_MAST.AUTOTRNO INNER JOIN MASTER ON "
        "MASTER.AUTOTRNO=pur_MAST.PARTYAUTO Where MASTER.GSTNO > '' and billdate >= '2017-04-01' and billdate <= "
        "'2018-03-31'  group by pur_Mast.PartyAuto,IFNULL(TaxPer, 0) Order  by MASTER.GSTNO, IFNULL(taxper, 0)");
    EXPECT_EQ(Gstr4Workbook::annualQuery(QStringLiteral("24-GUJARAT"), QStringLiteral("24AAACS0001A1Z1"), From, To), annual);

    // On the server: 4A&B takes every rate and bill type of the registered
    // suppliers; a supplier without a state shows the home state as stored.
    purchases();
    // Takes the state from supplier 5, so that both queries have to fall back on the home state
    // each was given.
    MainConn.execute(QStringLiteral("update Master set F_State = NULL where AutoTrNo = 5"));
    // (The order of one bill's rates is the server's: sorted here.)
    const QString fourAB = QStringLiteral("select PartyBillNo, F_State, taxper from (") + gstr4
                           + QStringLiteral(") r order by r.Billdate, r.taxper");
    // B1 brings its three rates, including 0, and X3 is the bill of type 3. B5 drops out by its
    // EntryMode and B6 by its date. The last row shows the fallback state with its quote intact
    // and no backslash.
    EXPECT_EQ(serverRows(fourAB), (QStringList{"007|24-GUJARAT|0.000", "007|24-GUJARAT|5.000", "007|24-GUJARAT|18.000",
                                               "X3|24-GUJARAT|5.000", "P-2|Jammu's|18.000"}));
    const QString summary = QStringLiteral("select SupplyType, GSTNO, F_State, taxper, TaxableAmt from (") + annual
                            + QStringLiteral(") r");
    // At rate 5, supplier 2 has 500 from B1, 400 from B3 and 200 from B5, 1100 in all; this query
    // has no condition on EntryMode, so B5 counts. In the last row the state is the fallback, yet
    // the type is Inter-State, because the type is read from the GST number beginning with 27.
    EXPECT_EQ(serverRows(summary), (QStringList{"Intra - State|24AAACM1234A1Z5|24-GUJARAT|0.000|60.00",
                                                "Intra - State|24AAACM1234A1Z5|24-GUJARAT|5.000|1100.00",
                                                "Intra - State|24AAACM1234A1Z5|24-GUJARAT|18.000|600.00",
                                                "Inter-State|27AAACK9999A1Z2|24-GUJARAT|18.000|100.00"}));
}
