// The GSTR-4 returns over a small year of GST purchases: the workbook of tables
// 4A&B and 4C and the annual summary written through EXCEL and read back cell by
// cell, the annual summary's supply type and place of supply by the company's
// state, and the viewer's GSTR-4 list and summary bound and printed.

#include "common/Globals.h"
#include "common/WorkSql.h"
#include "exports/Gstr4Workbook.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/DatePicker.h"
#include "platform/controls/OptionButton.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportRegistry.h"
#include "platform/report/ReportRenderer.h"
#include "reports/GstReportBindings.h"
#include "reports/ProgramReports.h"
#include "reports/ReportKeys.h"
#include "reports/ReportOpener.h"
#include "reports/tradingreport/FrmReport.h"
#include "tests/exports/ExportTest.h"
#include "tests/support/PdfText.h"
#include "tests/support/WidgetDriver.h"
#include "tests/support/WorkbookDump.h"

#include <QApplication>
#include <QTest>

#include <array>

#include <gtest/gtest.h>

namespace {

const QDate From(2017, 4, 1), To(2018, 3, 31);

using SheetRows::rowList;
using SheetRows::rowOf;
using SheetRows::serverRows;

}  // namespace

class Gstr4ExportTest : public ExportTest {
protected:
    void SetUp() override
    {
        ExportTest::SetUp();
        ProgramReports::registry().clear();
        company.emplace();
        for (const char *t : {"Master", "Pur_Mast", "Pur_Sub"})
            MainConn.execute(QStringLiteral("delete from ") + QString::fromLatin1(t));
        // 2 a registered supplier of the home state; 5 and 6 two ledgers of one
        // supplier of another state, 5 without a state; 3 and 4 unregistered, 3
        // without a state.
        MainConn.execute(QStringLiteral(
            "insert into Master (AutoTrNo, AC_CODE, AC_NAME, GSTNo, F_State) values "
            "(1, 'LP', 'LOCAL PURCHASE', NULL, NULL), (2, 'S1', 'Mehta Stores', '24AAACM1234A1Z5', '24-GUJARAT'), "
            "(3, 'S2', 'Shah Traders', '', NULL), (4, 'U1', 'Ravi Carting', '', '27-MAHARASHTRA'), "
            "(5, 'S3', 'Kumar Oils', '27AAACK9999A1Z2', NULL), "
            "(6, 'S4', 'Kumar Oils Depot', '27AAACK9999A1Z2', '27-MAHARASHTRA')"));
        // Registered: 1 at three rates, 3 of bill type 3, 2 on the last day, 11 at
        // 18% from the depot, 5 of the VAT period, 6 of the next year. Unregistered:
        // 4, 7 and 8 (one day, the own numbers the other way round from the
        // supplier's), 9 at rate 0, 10 of the VAT period.
        MainConn.execute(QStringLiteral(
            "insert into Pur_Mast (Autotrno, BillNo, PartyBillNo, BillDate, BillType, TranMode, EntryMode, PartyAuto, "
            "AcAuto, NetAmount) values "
            "(1, 'B1', '007', '2017-04-01', 1, 1, 1, 2, 1, 1298), (2, 'B2', 'P-2', '2018-03-31', 2, 1, 1, 5, 1, 118), "
            "(3, 'B3', 'X3', '2017-05-01', 3, 1, 1, 2, 1, 420), (4, 'B4', 'U4', '2017-06-01', 1, 0, 1, 3, 1, 590), "
            "(5, 'B5', 'V5', '2017-07-01', 1, 1, 0, 2, 1, 210), (6, 'B6', 'N6', '2018-04-01', 1, 1, 1, 2, 1, 105), "
            "(7, 'B9', 'U7', '2017-08-01', 2, 0, 1, 4, 1, 1180), (8, 'B8', 'U8', '2017-08-01', 2, 0, 1, 4, 1, 99), "
            "(9, 'B10', 'U9', '2017-09-01', 3, 0, 1, 3, 1, 50.01), (10, 'B11', 'U10', '2017-09-02', 1, 0, 0, 3, 1, 105), "
            "(11, 'B12', 'K-11', '2017-10-01', 2, 1, 1, 6, 1, 1456.71)"));
        MainConn.execute(QStringLiteral(
            "insert into Pur_Sub (MainAuto, ItemAuto, Qty, TaxPer, TaxableAmt, TaxAmt1, TaxAmt2, TaxAmt3, TaxAmt4, "
            "TaxAmt5, NetAmount) values "
            "(1, 1, 10, 5, 500, 12.5, 12.5, 0, 2, 0.5, 530), (1, 1, 2, 18, 600, 54, 54, 0, 0, 0, 708), "
            "(1, 3, 6, 0, 60, 0, 0, 0, 0, 0, 60), (2, 2, 4, 18, 100, 0, 0, 18, 0, 0, 118), "
            "(3, 4, 1, 5, 400, 10, 10, 0, 0, 0, 420), (4, 1, 5, 18, 500, 45, 45, 0, 0, 0, 590), "
            "(5, 4, 1, 5, 200, 5, 5, 0, 0, 0, 210), (6, 1, 1, 5, 100, 2.5, 2.5, 0, 0, 0, 105), "
            "(7, 2, 1, 18, 1000, 0, 0, 180, 0, 0, 1180), (8, 2, 1, 18, 100, 0, 0, -1, 0, 0, 99), "
            "(9, 2, 1, 0, 50, 0, 0, 0.01, 0, 0, 50.01), (10, 2, 1, 5, 100, 2.5, 2.5, 0, 0, 0, 105), "
            "(11, 2, 1, 18, 1234.50, 0, 0, 222.21, 0, 0, 1456.71)"));
    }
    void TearDown() override
    {
        company.reset();
        ExportTest::TearDown();
    }


    // EXCEL pressed with the option chosen over the period, the file saved under the
    // name given and read back.
    WorkbookDump exported(const char *option, const char *file, const QDate &from = From, const QDate &to = To)
    {
        ReportPurpose = QStringLiteral("GSTReports");
        FrmReport w(Conn, MainConn);
        w.show();
        w.findChild<DatePicker *>(QStringLiteral("DTPicker51"))->setValue(from);
        w.findChild<DatePicker *>(QStringLiteral("DTPicker52"))->setValue(to);
        WidgetDriver::clickBox(w.findChild<OptionButton *>(QString::fromLatin1(option)));
        const QString path = answerSaveAs(QString::fromLatin1(file));
        QTest::mouseClick(w.cmdEXCEL, Qt::LeftButton);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        return WorkbookDump(path);
    }

    // The viewer's binding of the key over the year, as the dialog leaves its options.
    ReportDesigner *bound(const QString &key, bool fourAB)
    {
        OpenerValues opener(Conn, MainConn);
        opener.setDate(QStringLiteral("DTPicker51"), From).setDate(QStringLiteral("DTPicker52"), To);
        opener.set(QStringLiteral("Opt4AB"), fourAB ? QStringLiteral("True") : QStringLiteral("False"));
        opener.set(QStringLiteral("Opt4C"), fourAB ? QStringLiteral("False") : QStringLiteral("True"));
        return ReportKeys::bind(key, ProgramReports::registry(), opener);
    }

    std::optional<ReturnsCompany> company;
};

// The workbook as a whole and its 4A&B table: the tabs and the open one, the
// proposed name, the title band and captions; every rate and bill type of the
// registered suppliers' GST bills, invoice numbers and dates as text, no number
// format, the total row summing the amounts.
TEST_F(Gstr4ExportTest, TheWorkbookAndIts4AndBTable)
{
    const WorkbookDump d = exported("Opt4AB", "gstr4.xlsx");
    ASSERT_TRUE(d.ok()) << d.error().toStdString() << messages->prompts().join(u'|').toStdString();
    EXPECT_EQ(dialogs->saveStarts, QStringList{QCoreApplication::applicationDirPath() + "/GSTR4 ABC Traders   31-03-2018"});
    EXPECT_EQ(d.sheets(), (QStringList{"4c", "4AndB"}));
    EXPECT_EQ(d.active(), "4c");
    // The 4C table's query stays in WorkSql.
    EXPECT_EQ(WorkSql, Gstr4Workbook::fourCQuery(CompState, From, To));

    const QString s = QStringLiteral("4AndB");
    EXPECT_EQ(d.value(s, "A1"), "ABC Traders");
    EXPECT_EQ(d.value(s, "A2"),
              "4. A nd B Inward Supplies Received From Register Suppliers From 01/04/2017 To 31/03/2018");
    EXPECT_EQ(d.value(s, "A3"), "GSTNO: 24AAACS0001A1Z1");
    EXPECT_EQ(d.fill(s, "N1"), "FFFFC0");
    EXPECT_EQ(d.fill(s, "N3"), "FF8000");
    const struct {
        const char *column, *caption;
        double width;
    } captions[] = {{"A", "GSTIN of Supplier", 18}, {"B", "Invoice Number", 18}, {"C", "Invoice Date", 15},
                    {"D", "Invoice Value", 15},     {"E", "Place Of Supply", 18}, {"F", "Reverse Charge", 12},
                    {"G", "Invoice Type", 12},      {"H", "Rate", 8},             {"I", "Taxable Value", 15},
                    {"J", "Integrated Tax", 13},    {"K", "Central Tax", 13},     {"L", "State Tax", 13},
                    {"M", "Cess", 13},              {"N", "Action", 10}};
    for (const auto &c : captions) {
        EXPECT_EQ(d.value(s, QString::fromLatin1(c.column) + "4"), QString::fromLatin1(c.caption));
        EXPECT_EQ(d.width(s, QString::fromLatin1(c.column)), c.width) << c.caption;
    }
    for (const char *c : {"A4", "N4"}) {
        EXPECT_EQ(d.size(s, c), 9) << "the captions end at the data's size";
        EXPECT_TRUE(d.bold(s, c));
        EXPECT_EQ(d.fontColor(s, c), "000040");
        EXPECT_EQ(d.fill(s, c), "FFFF80");
    }

    // Bill 1 at its three rates (their order the server's), each with the bill's
    // value; bill type 3; the supplier without a state at the home state.
    const QStringList first = rowList(d, s, 5, 7, "ABCDEFGHIJKLMN");
    for (const char *r : {"24AAACM1234A1Z5|007|01-04-2017|1298|24-GUJARAT|N|Regular|0|60|0|0|0|0|Add",
                          "24AAACM1234A1Z5|007|01-04-2017|1298|24-GUJARAT|N|Regular|5|500|0|12.5|12.5|2.5|Add",
                          "24AAACM1234A1Z5|007|01-04-2017|1298|24-GUJARAT|N|Regular|18|600|0|54|54|0|Add"})
        EXPECT_TRUE(first.contains(QString::fromLatin1(r))) << r << "\n" << first.join(u'\n').toStdString();
    EXPECT_EQ(rowList(d, s, 8, 11, "ABCDEFGHIJKLMN"),
              (QStringList{"24AAACM1234A1Z5|X3|01-05-2017|420|24-GUJARAT|N|Regular|5|400|0|10|10|0|Add",
                           "27AAACK9999A1Z2|K-11|01-10-2017|1456.71|27-MAHARASHTRA|N|Regular|18|1234.5|222.21|0|0|0|Add",
                           "27AAACK9999A1Z2|P-2|31-03-2018|118|24-GUJARAT|N|Regular|18|100|18|0|0|0|Add",
                           "|Grand Total : |||||||2894.5|240.21|76.5|76.5|2.5|"}));
    for (const char *c : {"B5", "C5", "C10"}) {
        EXPECT_EQ(d.type(s, c), "text") << c;
        EXPECT_EQ(d.format(s, c), "@") << c;
    }
    const struct {
        const char *cell, *formula;
    } totals[] = {{"I11", "=SUM(I5:I10)"}, {"J11", "=SUM(J5:J10)"}, {"K11", "=SUM(K5:K10)"},
                  {"L11", "=SUM(L5:L10)"}, {"M11", "=SUM(M5:M10)"}};
    for (const auto &t : totals)
        EXPECT_EQ(d.formula(s, t.cell), QString::fromLatin1(t.formula)) << t.cell;
    for (const char *c : {"D5", "H6", "I5", "M7", "I11", "M11"})
        EXPECT_EQ(d.format(s, c), "General") << c;
    EXPECT_TRUE(d.bold(s, "N11"));
    EXPECT_EQ(d.size(s, "N11"), 10);
    EXPECT_EQ(d.fontColor(s, "A11"), "0000FF");
    EXPECT_EQ(d.size(s, "A10"), 9);
    EXPECT_TRUE(d.border(s, "A1"));
    EXPECT_TRUE(d.border(s, "N11"));
    EXPECT_FALSE(d.border(s, "O11"));
    EXPECT_FALSE(d.border(s, "A12"));
}

// 4C: the unregistered suppliers' GST bills of every rate, by date and then the
// own bill number; the supply type by the integrated tax alone, whatever the
// state; the title band to F, the amounts formatted from the taxable value on.
TEST_F(Gstr4ExportTest, The4cTable)
{
    const WorkbookDump d = exported("Opt4AB", "gstr4c.xlsx");
    ASSERT_TRUE(d.ok()) << d.error().toStdString();
    const QString s = QStringLiteral("4c");
    EXPECT_EQ(d.value(s, "A1"), "ABC Traders");
    EXPECT_EQ(d.value(s, "A2"), "4.C Inward Supplies Received From unRegister Suppliers From 01/04/2017 To 31/03/2018");
    EXPECT_EQ(d.value(s, "A3"), "GSTNO: 24AAACS0001A1Z1");
    EXPECT_EQ(d.fill(s, "F1"), "FFFFC0");
    EXPECT_EQ(d.fill(s, "F3"), "FF8000");
    EXPECT_NE(d.fill(s, "G1"), "FFFFC0");
    EXPECT_EQ(rowOf(d, s, 4, "ABCDEFGHIJKLM"), "Invoice Number|Invoice Date|Invoice Value|Place Of Supply|Supply Type|Rate|"
                                               "Taxable Value|Integrated Tax|Central Tax|State Tax|Cess|Action|");
    EXPECT_EQ(d.width(s, "E"), 12);
    EXPECT_EQ(d.width(s, "L"), 10);
    EXPECT_EQ(rowList(d, s, 5, 9, "ABCDEFGHIJKL"),
              (QStringList{"U4|01-06-2017|590|24-GUJARAT|Intra State|18|500|0|45|45|0|Add",
                           "U8|01-08-2017|99|27-MAHARASHTRA|Intra State|18|100|-1|0|0|0|Add",
                           "U7|01-08-2017|1180|27-MAHARASHTRA|Inter State|18|1000|180|0|0|0|Add",
                           "U9|01-09-2017|50.01|24-GUJARAT|Inter State|0|50|0.01|0|0|0|Add",
                           "|Grand Total : |||||1650|179.01|45|45|0|"}));
    EXPECT_EQ(d.type(s, "A5"), "text");
    EXPECT_EQ(d.format(s, "B5"), "@");
    EXPECT_EQ(d.formula(s, "G9"), "=SUM(G5:G8)");
    EXPECT_EQ(d.formula(s, "K9"), "=SUM(K5:K8)");
    for (const char *c : {"G4", "G5", "H5", "K8", "G9", "K9"})
        EXPECT_EQ(d.format(s, c), "###0.00") << c;
    for (const char *c : {"H4", "C5", "F5", "C9", "L5"})
        EXPECT_EQ(d.format(s, c), "General") << c;
    EXPECT_EQ(d.size(s, "L4"), 9);
    EXPECT_TRUE(d.bold(s, "L9"));
    EXPECT_TRUE(d.border(s, "L9"));
    EXPECT_FALSE(d.border(s, "M9"));
}

// A period without bills: on each table the title band, the captions and the total
// row as row 5, its sums plainly 0, borders to it.
TEST_F(Gstr4ExportTest, APeriodWithoutBills)
{
    const WorkbookDump d = exported("Opt4AB", "empty.xlsx", QDate(2019, 4, 1), QDate(2020, 3, 31));
    ASSERT_TRUE(d.ok()) << d.error().toStdString();
    EXPECT_EQ(dialogs->saveStarts, QStringList{QCoreApplication::applicationDirPath() + "/GSTR4 ABC Traders   31-03-2020"});
    const struct {
        const char *sheet, *last, *beyond;
    } sheets[] = {{"4AndB", "N", "O"}, {"4c", "L", "M"}};
    for (const auto &t : sheets) {
        const QString s = QString::fromLatin1(t.sheet);
        EXPECT_TRUE(d.value(s, "A2").endsWith("From 01/04/2019 To 31/03/2020")) << t.sheet;
        EXPECT_EQ(d.value(s, "B5"), "Grand Total : ") << t.sheet;
        EXPECT_EQ(d.value(s, "A5"), "") << t.sheet;
        EXPECT_TRUE(d.border(s, QString::fromLatin1(t.last) + "5")) << t.sheet;
        EXPECT_FALSE(d.border(s, QString::fromLatin1(t.beyond) + "5")) << t.sheet;
        EXPECT_FALSE(d.border(s, "A6")) << t.sheet;
        EXPECT_TRUE(d.bold(s, "A5")) << t.sheet;
    }
    EXPECT_EQ(d.value("4AndB", "I5"), "0");
    EXPECT_EQ(d.formula("4AndB", "I5"), "");
    EXPECT_EQ(d.value("4c", "G5"), "0");
}

// The annual summary: one line per supplier ledger and rate over every purchase
// bill of the period whose supplier has a GSTIN, VAT-period bills too; numbers
// as they are, no format; "Add" on the lines alone; the totals summed.
TEST_F(Gstr4ExportTest, TheAnnualSummary)
{
    const WorkbookDump d = exported("Opt4Summ", "summary.xlsx");
    ASSERT_TRUE(d.ok()) << d.error().toStdString() << messages->prompts().join(u'|').toStdString();
    EXPECT_EQ(dialogs->saveStarts, QStringList{QCoreApplication::applicationDirPath() + "/GSTR4SummaryABC Traders   31-03-2018"});
    EXPECT_EQ(d.sheets(), QStringList{"4AndB"});
    EXPECT_EQ(WorkSql, Gstr4Workbook::annualQuery(CompState, CompGstin, From, To));
    const QString s = QStringLiteral("4AndB");
    EXPECT_EQ(d.value(s, "A2"), "Inward Supply Received From Register Supplier (Other Than Supplies attracting Reverse "
                                "charge ) From 01/04/2017 To 31/03/2018");
    EXPECT_EQ(d.value(s, "A3"), "GSTNO: 24AAACS0001A1Z1");
    EXPECT_EQ(d.fill(s, "N1"), "FFFFC0");
    EXPECT_EQ(d.fill(s, "N3"), "FF8000");
    EXPECT_EQ(rowOf(d, s, 4, "ABCDEFGHIJK"),
              "GSTIN|Place Of Supply|Supply Type|Taxable Value|Rate|Integrated Tax|Central Tax|State Tax|Cess|Action|");
    EXPECT_EQ(d.width(s, "C"), 18);
    EXPECT_EQ(d.width(s, "E"), 8);
    EXPECT_EQ(d.fill(s, "J4"), "FFFF80");
    EXPECT_EQ(d.size(s, "J4"), 9);

    EXPECT_EQ(rowList(d, s, 5, 7, "ABCDEFGHIJ"),
              (QStringList{"24AAACM1234A1Z5|24-GUJARAT|Intra - State|60|0|0|0|0|0|Add",
                           "24AAACM1234A1Z5|24-GUJARAT|Intra - State|1100|5|0|27.5|27.5|2.5|Add",
                           "24AAACM1234A1Z5|24-GUJARAT|Intra - State|600|18|0|54|54|0|Add"}));
    // The two ledgers of one GSTIN at one rate stay two lines (their order the
    // server's); the one without a state at the company's.
    const QStringList other = rowList(d, s, 8, 9, "ABCDEFGHIJ");
    for (const char *r : {"27AAACK9999A1Z2|24-GUJARAT|Inter-State|100|18|18|0|0|0|Add",
                          "27AAACK9999A1Z2|27-MAHARASHTRA|Inter-State|1234.5|18|222.21|0|0|0|Add"})
        EXPECT_TRUE(other.contains(QString::fromLatin1(r))) << r << "\n" << other.join(u'\n').toStdString();
    EXPECT_EQ(rowOf(d, s, 10, "ABCDEFGHIJ"), "|Grand Total : ||3094.5||240.21|81.5|81.5|2.5|");
    EXPECT_EQ(d.type(s, "E6"), "number");
    for (const char *c : {"D", "F", "G", "H", "I"}) {
        const QString l = QString::fromLatin1(c);
        EXPECT_EQ(d.formula(s, l + "10"), "=SUM(" + l + "5:" + l + "9)") << c;
    }
    for (const char *c : {"D5", "E6", "F9", "D10"})
        EXPECT_EQ(d.format(s, c), "General") << c;
    EXPECT_TRUE(d.bold(s, "J10"));
    EXPECT_EQ(d.fontColor(s, "J10"), "0000FF");
    EXPECT_TRUE(d.border(s, "J10"));
    EXPECT_FALSE(d.border(s, "K10"));
    EXPECT_EQ(d.value(s, "A11"), "");
}

// The annual summary's supply type by the company's own state code (its GSTIN's,
// else its home state's) and the place of supply of a supplier without a state;
// a company in state 24 gets the rows of the fixed rule of old.
TEST_F(Gstr4ExportTest, TheAnnualSupplyTypeByTheCompanysState)
{
    const struct {
        const char *gstin, *state;
        QStringList rows;  // the supplier of state 24's line at 5%, then Kumar Oils' (no state)
    } cases[] = {
        {"24AAACS0001A1Z1", "24-GUJARAT", {"Intra - State|24-GUJARAT", "Inter-State|24-GUJARAT"}},
        {"27AAACX0001A1Z9", "27-MAHARASHTRA", {"Inter-State|24-GUJARAT", "Intra - State|27-MAHARASHTRA"}},
        {"", "27-MAHARASHTRA", {"Inter-State|24-GUJARAT", "Intra - State|27-MAHARASHTRA"}},
        {"", "Jammu's", {"Inter-State|24-GUJARAT", "Inter-State|Jammu's"}},
    };
    for (const auto &c : cases) {
        const QString sql = QStringLiteral("select SupplyType, F_State from (")
                            + Gstr4Workbook::annualQuery(QString::fromLatin1(c.state), QString::fromLatin1(c.gstin), From, To)
                            + QStringLiteral(") r where (GSTNO like '24%' and taxper = 5) or PartyName = 'Kumar Oils' "
                                             "order by GSTNO");
        EXPECT_EQ(serverRows(sql), c.rows) << c.gstin << " " << c.state;
    }
    const QString fixedRule = QStringLiteral(
        " SELECT if(left(MASTER.GSTNO,2)=24,'Intra - State','Inter-State') as SupplyType, MASTER.GSTNO,master.ac_Name as "
        "PartyName,ifnull(F_State,'24-GUJARAT') as F_State,taxper,Sum(TaxableAmt) as TaxableAmt,Sum(Pur_Sub.TaxAmt4 "
        "+Pur_Sub.TaxAmt5 )  AS CessAmount,Sum(Pur_Sub.TaxAmt1) as CGST,Sum(Pur_Sub.TaxAmt2) as SGST,Sum(Pur_Sub.TaxAmt3) "
        "as IGST   FROM pur_MAST INNER JOIN pur_SUB ON pur_SUB.MAINAUTO=pur_MAST.AUTOTRNO INNER JOIN MASTER ON "
        "MASTER.AUTOTRNO=pur_MAST.PARTYAUTO Where MASTER.GSTNO > '' and billdate >= '2017-04-01' and billdate <= "
        "'2018-03-31'  group by pur_Mast.PartyAuto,TaxPer Order  by MASTER.GSTNO, taxper");
    const QString ordered = QStringLiteral(") r order by GSTNO, PartyName, taxper");
    EXPECT_EQ(serverRows(QStringLiteral("select * from (")
                         + Gstr4Workbook::annualQuery(QStringLiteral("24-GUJARAT"), QStringLiteral("24AAACS0001A1Z1"), From, To)
                         + ordered),
              serverRows(QStringLiteral("select * from (") + fixedRule + ordered));
}

// A Null amount ends the export with its own words and no file.
TEST_F(Gstr4ExportTest, ANullAmountWritesNoFile)
{
    MainConn.execute(QStringLiteral("update Pur_Mast set NetAmount = NULL where Autotrno = 4"));
    ReportPurpose = QStringLiteral("GSTReports");
    FrmReport w(Conn, MainConn);
    w.show();
    WidgetDriver::clickBox(w.Opt4AB);
    QTest::mouseClick(w.cmdEXCEL, Qt::LeftButton);
    ASSERT_EQ(messages->prompts().size(), 1);
    EXPECT_TRUE(messages->prompts()[0].startsWith(QStringLiteral("Invalid use of Null: sheet \"4c\", row 5")))
        << messages->prompts()[0].toStdString();
    EXPECT_TRUE(dialogs->saveStarts.isEmpty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The viewer's GSTR-4 list: 4A&B or 4C by the dialog's option, the home state
// for a supplier without one (a quote in it a literal), the GSTIN line; printed.
// The annual summary reads the workbook's rows.
TEST_F(Gstr4ExportTest, TheViewersGstr4ListAndSummary)
{
    const QString registered = GstReportBindings::gstr4Query(true, QStringLiteral("Jammu's"), From, To);
    QString unregistered = GstReportBindings::gstr4Query(false, QStringLiteral("Jammu's"), From, To);
    EXPECT_EQ(unregistered.replace(QStringLiteral("TranMode=0"), QStringLiteral("TranMode=1")), registered);
    EXPECT_EQ(serverRows(QStringLiteral("select PartyBillNo, F_State from (")
                         + GstReportBindings::gstr4Query(false, QStringLiteral("Jammu's"), From, To)
                         + QStringLiteral(") r order by BILLDATE, PartyBillNo")),
              (QStringList{"U4|Jammu's", "U7|27-MAHARASHTRA", "U8|27-MAHARASHTRA", "U9|Jammu's"}));

    ReportDesigner *d = bound(QStringLiteral("GSTR4AB"), false);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->formulaField(3).text(), QStringLiteral("'GSTIN: 24AAACS0001A1Z1'"));
    d = bound(QStringLiteral("GSTR4AB"), true);
    ASSERT_NE(d, nullptr);
    d->setText(QStringLiteral("Heading"), QStringLiteral("4. A & B. Inward Supplies Received From Register Suppliers"));
    d->formulaField(4).setText(QStringLiteral("Date(2017,4,1)"));
    d->formulaField(5).setText(QStringLiteral("Date(2018,3,31)"));
    const QString stem = WidgetDriver::artifactsFolder() + QStringLiteral("/gstr4ab");
    ReportRenderer::writePdf(d->compose(), stem + QStringLiteral(".pdf"));
    const QString printed = PdfText::pictureAndText(stem);
    for (const char *t : {"ABC Traders", "GSTIN: 24AAACS0001A1Z1", "4. A & B. Inward Supplies Received From Register Suppliers",
                          "From Date : 01/04/2017", "To Date : 31/03/2018", "27AAACK9999A1Z2 P-2 31/03/2018 118.00 24-GUJARAT",
                          "Total 2,894.50 240.21 76.50 76.50 2.50"})
        EXPECT_TRUE(printed.contains(QString::fromLatin1(t))) << t << "\n" << printed.toStdString();
    EXPECT_FALSE(printed.contains(QStringLiteral("U7")));

    d = bound(QStringLiteral("GSTR4Summary"), false);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->formulaField(3).text(), QStringLiteral("'GSTIN: 24AAACS0001A1Z1'"));
    const ReportDocument doc = d->compose();
    QStringList pages;
    for (int p = 0; p < doc.pageCount(); ++p)
        pages << doc.pageTexts(p);
    const QString text = pages.join(u'|');
    for (const char *t : {"Kumar Oils Depot", "Intra - State", "Inter-State", "1,234.50"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(t))) << t << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Shah Traders")));
}
