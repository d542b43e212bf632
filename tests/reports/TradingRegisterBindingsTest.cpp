// The bindings of the trading registers over saved bills: the rows each register,
// monthly analysis and form-wise register reads from the server, its title, and a
// sale register printed.

#include "common/Globals.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportRegistry.h"
#include "platform/report/ReportRenderer.h"
#include "reports/ProgramReports.h"
#include "reports/ReportKeys.h"
#include "reports/ReportOpener.h"
#include "reports/TradingRegisterBindings.h"
#include "tests/support/WidgetDriver.h"
#include "tests/support/Workstation.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

using namespace TradingRegisterBindings;

namespace {

ReportRegistry &registry() { return ProgramReports::registry(); }

const QDate YearFrom(2024, 4, 1), YearTo(2025, 3, 31);

}  // namespace

class TradingRegisterBindingsTest : public WorkstationTest {
protected:
    void SetUp() override
    {
        WorkstationTest::SetUp();
        registry().clear();
        for (const char *t : {"Master", "FormMast", "Inv_Mast", "Inv_Sub", "Pur_Mast", "Pur_Sub", "Db_Mast", "Db_Sub",
                              "Cr_Mast", "Cr_Sub", "PurMast"})
            MainConn.execute(QStringLiteral("delete from ") + QString::fromLatin1(t));
        // Account ledgers carry this workstation's mark "A"; of the parties only Shah
        // Traders does, and the account ledger OTHER SALE does not.
        MainConn.execute(QStringLiteral(
            "insert into Master (AutoTrNo, AC_CODE, AC_NAME, F_CITY, VAT_NO, branchstr) values "
            "(1, 'LS', 'LOCAL SALE', '', '', 'A'), (2, 'LP', 'LOCAL PURCHASE', '', '', 'BA'), "
            "(3, 'C1', 'Mehta Stores', 'Surat', 'V3', NULL), (4, 'C2', 'Shah Traders', 'Navsari', 'V4', 'A'), "
            "(5, 'PR', 'PURCHASE RETURN', '', '', 'A'), (6, 'SR', 'SALES RETURN', '', '', 'A'), "
            "(7, 'RCM', 'RCM PURCHASE', '', '', 'A'), (8, 'OS', 'OTHER SALE', '', '', 'B'), "
            "(9, 'CN', 'Patel Depot', 'Vapi', 'V9', NULL)"));
        MainConn.execute(QStringLiteral("insert into FormMast (AutoTrNo, Code, Name, branchstr) values "
                                        "(1, 'G18', 'GST 18%', 'A'), (2, 'G5', 'GST 5%', 'A')"));
        // Sales: a VAT-period bill with lines of two forms, a GST bill to a consignee,
        // a bill on the last day, one of an unmarked account ledger, one after the year.
        MainConn.execute(QStringLiteral(
            "insert into Inv_Mast (Autotrno, BillNo, BillDate, BillType, PartyAuto, AcAuto, ConsigneeAuto, Consignee, "
            "EntryMode, AMOUNT, TAXAMT1, TAXAMT2, TAXAMT3, TAXAMT4, TAXAMT5, TAXAMT, OtherAmount, NetAmount) values "
            "(11, 'S1', '2024-04-01', 1, 3, 1, 0, '', 0, 100, 9, 9, 0, 1, 2, 18, 5, 126), "
            "(12, 'S2', '2024-06-15', 2, 4, 1, 9, 'Patel Depot', 1, 200, 0, 0, 36, 0, 0, 36, 0, 236), "
            "(13, 'S0', '2025-03-31', 1, 3, 1, 0, '', 1, 50, 4.5, 4.5, 0, 0, 0, 9, 0, 59), "
            "(14, 'S3', '2024-07-01', 1, 3, 8, 0, '', 1, 10, 0, 0, 0, 0, 0, 0, 0, 10), "
            "(15, 'S9', '2025-04-01', 1, 3, 1, 0, '', 1, 10, 0, 0, 0, 0, 0, 0, 0, 10)"));
        MainConn.execute(QStringLiteral(
            "insert into Inv_Sub (MainAuto, TaxAuto, Amount, TaxAmt1, TaxAmt2) values "
            "(11, 1, 60, 5.4, 5.4), (11, 2, 40, 3.6, 3.6), (12, 1, 200, 18, 18), (13, 1, 50, 4.5, 4.5), (15, 1, 10, 0, 0)"));
        MainConn.execute(QStringLiteral(
            "insert into Pur_Mast (Autotrno, BillNo, PartyBillNo, BillDate, BillType, PartyAuto, AcAuto, ConsigneeAuto, "
            "Consignee, EntryMode, AMOUNT, TAXAMT1, TAXAMT2, TAXAMT3, TAXAMT4, TAXAMT5, TAXAMT, OtherAmount, NetAmount) values "
            "(21, 'P1', 'INV/9', '2024-05-10', 1, 4, 2, 9, 'Patel Depot', 1, 100, 9, 9, 0, 0, 0, 18, 0, 118), "
            "(22, 'P2', 'INV/3', '2024-05-10', 1, 3, 2, 0, '', 1, 300, 27, 27, 0, 0, 0, 54, 0, 354)"));
        MainConn.execute(QStringLiteral("insert into Pur_Sub (MainAuto, TaxAuto, Amount, TaxAmt1, TaxAmt2) values "
                                        "(21, 1, 100, 9, 9), (22, 1, 300, 27, 27)"));
        MainConn.execute(QStringLiteral(
            "insert into Db_Mast (Autotrno, BillNo, BillDate, BillType, PartyAuto, AcAuto, AMOUNT, TAXAMT1, TAXAMT2, "
            "TAXAMT3, TAXAMT4, TAXAMT5, TAXAMT, OtherAmount, NetAmount) values "
            "(31, 'D2', '2024-07-01', 1, 3, 5, 50, 2, 2, 0, 0, 0, 4, 0, 54), "
            "(32, 'D1', '2024-08-01', 1, 3, 5, 20, 1, 1, 0, 0, 0, 2, 0, 22)"));
        MainConn.execute(QStringLiteral("insert into Db_Sub (MainAuto, TaxAuto, Amount, TaxAmt1, TaxAmt2) values "
                                        "(31, 1, 30, 1.5, 1.5), (31, 2, 20, 0.5, 0.5), (32, 1, 20, 1, 1)"));
        MainConn.execute(QStringLiteral(
            "insert into Cr_Mast (Autotrno, BillNo, BillDate, BillType, PartyAuto, AcAuto, AMOUNT, TAXAMT1, TAXAMT2, "
            "TAXAMT3, TAXAMT4, TAXAMT5, TAXAMT, OtherAmount, NetAmount) values "
            "(41, 'C1', '2024-09-01', 1, 3, 6, 70, 3, 3, 0, 0, 0, 6, 0, 76)"));
        MainConn.execute(QStringLiteral("insert into Cr_Sub (MainAuto, TaxAuto, Amount, TaxAmt1, TaxAmt2) values "
                                        "(41, 1, 70, 3, 3)"));
        MainConn.execute(QStringLiteral(
            "insert into PurMast (Autotrno, BillNo, BillDate, PartyAuto, AcAuto, Consignee, AMOUNT, TAXAMT1, TAXAMT2, "
            "TAXAMT3, TAXAMT, NetAmount) values "
            "(51, 'R2', '2024-10-02', 4, 7, 'On the way', 40, 1, 1, 0, 2, 42), "
            "(52, 'R1', '2024-10-02', 3, 7, '', 60, 1.5, 1.5, 0, 3, 63)"));
    }

    // The rows of a query on the server as "column=value" texts, by column names.
    std::vector<QHash<QString, QString>> rows(const QString &sql) const
    {
        std::vector<QHash<QString, QString>> out;
        const ResultData r = MainConn.fetch(sql);
        for (const auto &row : r.rows) {
            QHash<QString, QString> h;
            for (size_t c = 0; c < r.fields.size(); ++c)
                if (!h.contains(r.fields[c].name.toLower()))
                    h.insert(r.fields[c].name.toLower(), row[c].isNull() ? QStringLiteral("<null>") : row[c].toString());
            out.push_back(h);
        }
        return out;
    }
    static QStringList column(const std::vector<QHash<QString, QString>> &rs, const char *name)
    {
        QStringList out;
        for (const auto &r : rs)
            out << r.value(QString::fromLatin1(name).toLower());
        return out;
    }
};

// Each register: its bills in the period whose account ledger carries the mark,
// VAT and GST bills together, in the register's order.
TEST_F(TradingRegisterBindingsTest, EachRegistersRows)
{
    struct Case {
        int repSub;
        QStringList billNos, consignees, parties;
    };
    const Case cases[] = {
        // Purchases by date, then party row id; the supplier's bill number.
        {1, {"INV/3", "INV/9"}, {"", "Patel Depot"}, {"Mehta Stores", "Shah Traders"}},
        // Sales by date, then number; S3's account ledger is not marked though its party is.
        {2, {"S1", "S2", "S0"}, {"", "Patel Depot", ""}, {"Mehta Stores", "Shah Traders", "Mehta Stores"}},
        {3, {"D1", "D2"}, {"", ""}, {"Mehta Stores", "Mehta Stores"}},
        {4, {"C1"}, {""}, {"Mehta Stores"}},
        // Reverse-charge purchases under their account ledger, by date then number.
        {7, {"R1", "R2"}, {"RCM PURCHASE", "RCM PURCHASE"}, {"Mehta Stores", "Shah Traders"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.repSub);
        const Register r = registerQuery(c.repSub, QStringLiteral("A"), YearFrom, YearTo);
        const auto rs = rows(r.sql);
        EXPECT_EQ(column(rs, "BILLNO"), c.billNos);
        EXPECT_EQ(column(rs, "Consignee"), c.consignees);
        EXPECT_EQ(column(rs, "PARTYNAME"), c.parties);
    }
    const auto sales = rows(registerQuery(2, QStringLiteral("A"), YearFrom, YearTo).sql);
    EXPECT_EQ(sales[0].value("taxamt6"), QStringLiteral("3.00")) << "the two cess amounts";
    EXPECT_EQ(sales[0].value("otheramount"), QStringLiteral("5.00"));
    EXPECT_EQ(sales[0].value("ac_name"), QStringLiteral("LOCAL SALE"));
    const auto rcm = rows(registerQuery(7, QStringLiteral("A"), YearFrom, YearTo).sql);
    EXPECT_EQ(column(rcm, "OTHERAMOUNT"), (QStringList{"0", "0"}));
    EXPECT_EQ(column(rcm, "TaxAmt6"), (QStringList{"0", "0"}));
    // Another workstation's mark lists what it marked.
    EXPECT_EQ(column(rows(registerQuery(2, QStringLiteral("B"), YearFrom, YearTo).sql), "BILLNO"), QStringList{"S3"});
    // A mark a LIKE pattern would read as a wildcard lists only the ledgers holding it.
    MainConn.execute(QStringLiteral("update Master set branchstr = 'Z%' where AutoTrNo = 1"));
    EXPECT_TRUE(rows(registerQuery(2, QStringLiteral("%"), YearFrom, YearTo).sql).size() == 3u);
    EXPECT_TRUE(rows(registerQuery(2, QStringLiteral("_"), YearFrom, YearTo).sql).empty());
    EXPECT_TRUE(registerQuery(5, QStringLiteral("A"), YearFrom, YearTo).sql.isEmpty());
}

TEST_F(TradingRegisterBindingsTest, TheRegistersBindingTitlesTheRegister)
{
    RepSub = 2;
    OpenerValues opener(Conn, MainConn);
    opener.setDate(QStringLiteral("DTPicker1"), YearFrom).setDate(QStringLiteral("DTPicker2"), YearTo);
    ReportDesigner *d = ReportKeys::bind(QStringLiteral("PurchaseRegister"), registry(), opener);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->objectText(QStringLiteral("Title")), QStringLiteral("Sale Register From Date : 01/04/2024 To Date : 31/03/2025"));
    EXPECT_EQ(d->formulaField(1).text(), QStringLiteral("'Shree Ganesh Traders'"));
    EXPECT_EQ(d->formulaField(3).text(), QStringLiteral("'GSTNO : ") + CompGstin + u'\'');

    RepSub = 5;
    ReportDesigner *m = ReportKeys::bind(QStringLiteral("PartywiseMonthlyReport"), registry(), opener);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->objectText(QStringLiteral("Title")), QStringLiteral("Party wise Monthly Purchase Report"));
    // The monthly rows: every purchase bill with its party's marks.
    const auto rs = rows(monthlyQuery(5).sql);
    EXPECT_EQ(rs.size(), 2u);
    QStringList marks = column(rs, "branchstr");
    marks.sort();
    EXPECT_EQ(marks, (QStringList{"<null>", "A"}));
}

// The monthly analysis composed for the parties marked: per party its months.
TEST_F(TradingRegisterBindingsTest, TheMonthlyAnalysisGroupsPartiesByMonth)
{
    RepSub = 6;
    OpenerValues opener(Conn, MainConn);
    ReportDesigner &d = registry().designer(QStringLiteral("PartywiseMonthlyReport"));
    d.formulaField(4).setText(QStringLiteral("Date(2024,4,1)"));
    d.formulaField(5).setText(QStringLiteral("Date(2025,3,31)"));
    d.setRecordSelectionFormula(QStringLiteral("({command.BillDate} >= {@DATE1} and {command.BillDate} <= {@DATE2})"));
    ASSERT_EQ(ReportKeys::bind(QStringLiteral("PartywiseMonthlyReport"), registry(), opener), &d);
    const ReportDocument doc = d.compose();
    QStringList all;
    for (int p = 0; p < doc.pageCount(); ++p)
        all << doc.pageTexts(p);
    const QString text = all.join(u'|');
    // Mehta Stores: April (S1), July (S3), March (S0); S9 falls after the year.
    EXPECT_TRUE(text.contains(QStringLiteral("Mehta Stores|April 2024|126.00|July 2024|10.00|March 2025|59.00|Total|195.00")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Shah Traders|June 2024|236.00|Total|236.00"))) << text.toStdString();
}

// The form-wise registers' rows: one per bill and tax form with the header's amounts,
// the consignee in the party's place on sales and purchases, the returns under their party.
TEST_F(TradingRegisterBindingsTest, FormWiseRows)
{
    const auto sales = rows(formMainQuery(QStringLiteral("SaleDetail"), {}, {}));
    // The details read the whole year, S9 included; the period is the formula's.
    EXPECT_EQ(column(sales, "billno"), (QStringList{"S0", "S1", "S1", "S2", "S9"}));
    // The rows of one bill come in no set order: its forms as a set.
    QStringList forms;
    const QStringList bills = column(sales, "billno"), codes = column(sales, "code"), amounts = column(sales, "Amount");
    for (qsizetype i = 0; i < bills.size(); ++i)
        forms << bills[i] + u' ' + codes[i] + u' ' + amounts[i];
    forms.sort();
    EXPECT_EQ(forms, (QStringList{"S0 G18 50.00", "S1 G18 60.00", "S1 G5 40.00", "S2 G18 200.00", "S9 G18 10.00"}));
    EXPECT_EQ(column(sales, "netamount"), (QStringList{"59.00", "126.00", "126.00", "236.00", "10.00"}));
    EXPECT_EQ(sales[3].value("partyname"), QStringLiteral("Patel Depot"));
    EXPECT_EQ(sales[3].value("f_city"), QStringLiteral("Vapi"));
    EXPECT_EQ(sales[3].value("rcno"), QStringLiteral("V9"));
    EXPECT_EQ(sales[3].value("rtrno"), QStringLiteral("V4")) << "the sales' rtrno stays the party's";
    EXPECT_EQ(sales[1].value("partyname"), QStringLiteral("Mehta Stores"));

    const auto purchases = rows(formMainQuery(QStringLiteral("PurchaseDetail"), {}, {}));
    EXPECT_EQ(column(purchases, "billno"), (QStringList{"INV/9", "INV/3"}));
    EXPECT_EQ(purchases[0].value("partyname"), QStringLiteral("Patel Depot"));
    EXPECT_EQ(purchases[0].value("rtrno"), QStringLiteral("V9"));

    const auto credits = rows(formReturnsQuery(QStringLiteral("SaleDetail"), {}, {}));
    EXPECT_EQ(column(credits, "PartyName"), QStringList{"Mehta Stores"});
    const auto debits = rows(formReturnsQuery(QStringLiteral("PurchaseDetail"), {}, {}));
    EXPECT_EQ(column(debits, "billno"), (QStringList{"D2", "D2", "D1"}));

    // The debit summary gives each form's row the note's header amount; the others sum the lines.
    const auto debitSummary = rows(formReturnsQuery(QStringLiteral("PurchaseSummary"), YearFrom, YearTo)
                                   + QStringLiteral(" order by mainauto, code"));
    EXPECT_EQ(column(debitSummary, "amount"), (QStringList{"50.00", "50.00", "20.00"}));
    // Only the summaries carry the period: S9 stays out of the sale summary.
    const auto saleSummary = rows(formMainQuery(QStringLiteral("SaleSummary"), YearFrom, YearTo));
    EXPECT_EQ(saleSummary.size(), 4u);
    const auto narrow = rows(formMainQuery(QStringLiteral("SaleSummary"), QDate(2024, 4, 1), QDate(2024, 4, 1)));
    EXPECT_EQ(column(narrow, "Amount"), (QStringList{"60.00", "40.00"}));

    const auto creditNotes = rows(formMainQuery(QStringLiteral("CreditNoteDetail"), {}, {}));
    EXPECT_EQ(column(creditNotes, "amount"), QStringList{"70.00"});
}

// A sale register of three bills, printed with its totals.
TEST_F(TradingRegisterBindingsTest, TheSaleRegisterPrinted)
{
    RepSub = 2;
    OpenerValues opener(Conn, MainConn);
    opener.setDate(QStringLiteral("DTPicker1"), YearFrom).setDate(QStringLiteral("DTPicker2"), YearTo);
    ReportDesigner *d = ReportKeys::bind(QStringLiteral("PurchaseRegister"), registry(), opener);
    ASSERT_NE(d, nullptr);
    const ReportDocument doc = d->compose();
    const QString stem = WidgetDriver::artifactsFolder() + QStringLiteral("/sale-register");
    ReportRenderer::writePdf(doc, stem + QStringLiteral(".pdf"));
    QProcess picture;
    picture.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
                                               QStringLiteral("-singlefile"), stem + QStringLiteral(".pdf"), stem});
    picture.waitForFinished(30000);
    EXPECT_TRUE(QFile::exists(stem + QStringLiteral(".png")));
    QProcess pdf;
    pdf.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), stem + QStringLiteral(".pdf"), QStringLiteral("-")});
    pdf.waitForFinished(30000);
    const QString text = QString::fromUtf8(pdf.readAllStandardOutput()).simplified();
    for (const char *t : {"Shree Ganesh Traders", "Sale Register From Date : 01/04/2024 To Date : 31/03/2025",
                          "S1 01/04/2024 Mehta Stores 100.00 9.00 9.00 0.00 3.00 5.00 126.00",
                          "S2 15/06/2024 Patel Depot 200.00 0.00 0.00 36.00 0.00 0.00 236.00",
                          "S0 31/03/2025 Mehta Stores 50.00 4.50 4.50 0.00 0.00 0.00 59.00",
                          "Total 350.00 13.50 13.50 36.00 3.00 5.00 421.00"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(t))) << t << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("S3"))) << "an unmarked account ledger's bill";
}
