// The bindings of the GST reports and of the party-wise and item-wise purchase and
// sale reports over saved documents: the rows each reads from the server, the
// reports composed from them, and B2B and GSTR-3B 3.1 printed.

#include "common/Globals.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportRegistry.h"
#include "platform/report/ReportRenderer.h"
#include "reports/GstReportBindings.h"
#include "reports/PartyItemBindings.h"
#include "reports/ProgramReports.h"
#include "reports/RepForm.h"
#include "reports/ReportKeys.h"
#include "reports/ReportOpener.h"
#include "tests/support/PdfText.h"
#include "tests/support/WidgetDriver.h"
#include "tests/support/Workstation.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

ReportRegistry &registry() { return ProgramReports::registry(); }

const QDate YearFrom(2024, 4, 1), YearTo(2025, 3, 31);

}  // namespace

class GstBindingsTest : public WorkstationTest {
protected:
    void SetUp() override
    {
        WorkstationTest::SetUp();
        registry().clear();
        CompGstin = QStringLiteral("24ABCDE1234F1Z5");
        for (const char *t : {"Master", "ItemMaster", "UnitMast", "Inv_Mast", "Inv_Sub", "Pur_Mast", "Pur_Sub", "Db_Mast",
                              "Db_Sub", "Cr_Mast", "Cr_Sub", "PurMast", "PurSub"})
            MainConn.execute(QStringLiteral("delete from ") + QString::fromLatin1(t));
        // Buyers and suppliers of each registration: 0 regular, 1 composition, 2
        // consumer, 3 unregistered.
        MainConn.execute(QStringLiteral(
            "insert into Master (AutoTrNo, AC_CODE, AC_NAME, GSTNo, RegistrationType, branchstr) values "
            "(1, 'LS', 'LOCAL SALE', '', 0, NULL), (3, 'C1', 'Mehta Stores', '24AAAPM1234A1Z1', 0, 'A'), "
            "(4, 'C2', 'Shah Traders', '', 3, NULL), (5, 'C3', 'Patel Depot', '27AAAPP1234A1Z1', 1, NULL), "
            "(6, 'C4', 'Anil Kumar', '', 2, NULL), (7, 'U1', 'Rao Farms', '', 3, NULL)"));
        MainConn.execute(QStringLiteral("insert into UnitMast (Autotrno, Code, Name) values (1, 'KG', 'KGS'), (2, 'LT', 'LTR')"));
        // Rice and Wheat share a code and a unit; Sugar has the code in another unit;
        // Salt's unit has no row.
        MainConn.execute(QStringLiteral(
            "insert into ItemMaster (Autotrno, ItemCode, ItemDesc, HSNNo, UnitAuto, branchstr) values "
            "(1, 'I1', 'Rice', '1006', 1, 'A'), (2, 'I2', 'Wheat', '1006', 1, NULL), (3, 'I3', 'Oil', '1507', 2, NULL), "
            "(4, 'I4', 'Salt', '2501', 9, NULL), (5, 'I5', 'Sugar', '1006', 2, NULL)"));
        MainConn.execute(QStringLiteral(
            "insert into Inv_Mast (Autotrno, BillNo, BillDate, BillType, TranMode, EntryMode, PartyAuto, AcAuto, "
            "Consignee, DeliveryAt, AMOUNT, TAXAMT3, NetAmount) values "
            "(11, 'S01', '2024-04-01', 1, 1, 1, 3, 1, '', 'Gujarat', 800, 0, 1000), "
            "(12, 'S02', '2025-03-31', 2, 1, 1, 3, 1, '', 'Maharashtra', 1000, 180, 1180), "
            "(13, 'S03', '2025-04-01', 1, 1, 1, 3, 1, '', 'Gujarat', 10, 0, 10), "
            "(14, 'S04', '2024-03-31', 1, 1, 1, 3, 1, '', 'Gujarat', 10, 0, 10), "
            "(15, 'S05', '2024-06-01', 3, 1, 1, 3, 1, '', 'Gujarat', 200, 0, 200), "
            "(16, 'S06', '2024-06-02', 1, 1, 1, 3, 1, '', 'Gujarat', 50, 0, 50), "
            "(17, 'S07', '2024-07-01', 1, 0, 1, 6, 1, 'Walk-in', 'Gujarat', 100, 0, 105), "
            "(18, 'S08', '2024-07-02', 1, 1, 0, 3, 1, '', 'Gujarat', 1000, 0, 1050), "
            "(19, 'S09', '2024-07-03', 1, 1, 1, 3, 1, '', 'Gujarat', 200, 0, 210), "
            "(20, 'S10', '2024-07-04', 1, 1, 1, 3, 1, '', 'Gujarat', 40, 0, 42.4), "
            "(21, 'S11', '2024-08-01', 2, 0, 1, 6, 1, '', 'Kerala', 100, 18, 118), "
            "(22, 'S12', '2024-08-02', 2, 0, 1, 4, 1, '', 'Maharashtra', 200, 36, 236), "
            "(23, 'S13', '2024-08-03', 2, 1, 1, 5, 1, '', 'Goa', 300, 54, 354), "
            "(24, 'S14', '2024-09-01', 1, 1, 3, 3, 1, '', 'Gujarat', 0, 0, 0)"));
        MainConn.execute(QStringLiteral(
            "insert into Inv_Sub (MainAuto, ItemAuto, Qty, Rate, Amount, TaxableAmt, TaxAuto, TaxPer, TaxPer4, TaxAmt, "
            "TaxAmt1, TaxAmt2, TaxAmt3, TaxAmt4, TaxAmt5, NetAmount) values "
            "(11, 1, 10, 50, 500, 500, 1, 5, 0, 25, 12.5, 12.5, 0, 0, 0, 525), "
            "(11, 3, 3, 100, 300, 300, 2, 12, 2, 36, 18, 18, 0, 4, 2, 342), "
            "(12, 2, 20, 50, 1000, 1000, 3, 18, 0, 180, 0, 0, 180, 0, 0, 1180), "
            "(13, 1, 1, 10, 10, 10, 1, 5, 0, 0, 0, 0, 0, 0, 0, 10), "
            "(14, 1, 1, 10, 10, 10, 1, 5, 0, 0, 0, 0, 0, 0, 0, 10), "
            "(15, 1, 2, 100, 200, 200, 4, 0, 0, 0, 0, 0, 0, 0, 0, 200), "
            "(16, 1, 1, 50, 50, 50, 4, 0, 0, 0, 0, 0, 0, 0, 0, 50), "
            "(17, 1, 1, 100, 100, 100, 1, 5, 0, 5, 2.5, 2.5, 0, 0, 0, 105), "
            "(18, 1, 10, 100, 1000, 1000, 1, 5, 0, 50, 25, 25, 0, 0, 0, 1050), "
            "(19, 4, 1, 100, 100, 100, 1, 5, 0, 5, 2.5, 2.5, 0, 0, 0, 105), "
            "(19, 99, 1, 100, 100, 100, 1, 5, 0, 5, 2.5, 2.5, 0, 0, 0, 105), "
            "(20, 5, 4, 10, 40, 40, 1, 5, 1, 2, 1, 1, 0, 0.4, 0, 42.4), "
            "(21, 2, 1, 100, 100, 100, 3, 18, 0, 18, 0, 0, 18, 0, 0, 118), "
            "(22, 2, 1, 200, 200, 200, 3, 18, 0, 36, 0, 0, 36, 0, 0, 236), "
            "(23, 2, 1, 300, 300, 300, 3, 18, 0, 54, 0, 0, 54, 0, 0, 354)"));
        // GST purchases: one taxed, one at rate 0; a debit note and a credit note.
        MainConn.execute(QStringLiteral(
            "insert into Pur_Mast (Autotrno, BillNo, BillDate, BillType, TranMode, EntryMode, PartyAuto, AcAuto, AMOUNT, "
            "NetAmount) values (31, 'P1', '2024-05-10', 1, 1, 1, 3, 1, 100, 105), (32, 'P2', '2024-05-11', 1, 1, 1, 3, 1, 70, 70)"));
        MainConn.execute(QStringLiteral(
            "insert into Pur_Sub (MainAuto, ItemAuto, Qty, Rate, Amount, TaxableAmt, TaxAuto, TaxPer, TaxAmt, TaxAmt1, "
            "TaxAmt2, TaxAmt3, TaxAmt4, TaxAmt5, NetAmount) values "
            "(31, 1, 5, 20, 100, 100, 1, 5, 5, 2.5, 2.5, 0, 0, 0, 105), (32, 1, 7, 10, 70, 70, 4, 0, 0, 0, 0, 0, 0, 0, 70)"));
        MainConn.execute(QStringLiteral(
            "insert into Db_Mast (Autotrno, BillNo, BillDate, BillType, EntryMode, PartyAuto, AcAuto, AMOUNT, NetAmount) "
            "values (41, 'D1', '2024-10-01', 1, 1, 3, 1, 30, 31.5)"));
        MainConn.execute(QStringLiteral(
            "insert into Db_Sub (MainAuto, ItemAuto, TaxableAmt, TaxAuto, TaxPer, TaxAmt1, TaxAmt2, TaxAmt3, TaxAmt4, "
            "TaxAmt5) values (41, 1, 30, 1, 5, 0.75, 0.75, 0, 0, 0)"));
        MainConn.execute(QStringLiteral(
            "insert into Cr_Mast (Autotrno, BillNo, BillDate, BillType, EntryMode, PartyAuto, AcAuto, AMOUNT, NetAmount) "
            "values (51, 'C1', '2024-10-02', 1, 1, 3, 1, 100, 105)"));
        MainConn.execute(QStringLiteral(
            "insert into Cr_Sub (MainAuto, ItemAuto, TaxableAmt, TaxAuto, TaxPer, TaxAmt1, TaxAmt2, TaxAmt3, TaxAmt4, "
            "TaxAmt5) values (51, 1, 100, 1, 5, 2.5, 2.5, 0, 0, 0)"));
        // Unregistered-dealer purchases: one of two lines, one exempt, one at rate 0.
        MainConn.execute(QStringLiteral(
            "insert into PurMast (Autotrno, BillNo, BillDate, BillType, EntryMode, PartyAuto, AcAuto, ToStation, TaxAuto, "
            "TaxPer, AMOUNT, TAXAMT1, TAXAMT2, TAXAMT3, NetAmount) values "
            "(61, 'R1', '2024-08-01', 1, 2, 7, 1, 'Gujarat', 1, 5, 400, 10, 10, 0, 420), "
            "(62, 'R2', '2024-08-05', 3, 2, 7, 1, 'Gujarat', 4, 0, 300, 0, 0, 0, 300), "
            "(63, 'R3', '2024-08-06', 1, 0, 7, 1, 'Gujarat', 4, 0, 50, 0, 0, 0, 50)"));
        MainConn.execute(QStringLiteral("insert into PurSub (MainAuto, ItemAuto, Qty, Amount) values "
                                        "(61, 1, 2, 150), (61, 2, 5, 250), (62, 1, 1, 300), (63, 1, 1, 50)"));
    }

    // The rows of a key over a period, each "value|value|..." of the columns named.
    QStringList rows(const QString &key, const QDate &from, const QDate &to, const QStringList &columns) const
    {
        const ResultData r = MainConn.fetch(GstReportBindings::query(key, from, to));
        QStringList out;
        for (const auto &row : r.rows) {
            QStringList values;
            for (const QString &c : columns)
                for (size_t f = 0; f < r.fields.size(); ++f)
                    if (r.fields[f].name.compare(c, Qt::CaseInsensitive) == 0) {
                        values << (row[f].isNull() ? QStringLiteral("-") : row[f].toString());
                        break;
                    }
            out << values.join(u'|');
        }
        return out;
    }
    QStringList rows(const QString &key, const QStringList &columns) const { return rows(key, YearFrom, YearTo, columns); }

    // The report of the key composed over the whole year, its pages' texts as one line.
    QString composed(const QString &key)
    {
        OpenerValues opener(Conn, MainConn);
        opener.setDate(QStringLiteral("DTPicker51"), YearFrom).setDate(QStringLiteral("DTPicker52"), YearTo);
        ReportDesigner *d = ReportKeys::bind(key, registry(), opener);
        EXPECT_NE(d, nullptr);
        if (!d)
            return {};
        const ReportDocument doc = d->compose();
        QStringList all;
        for (int p = 0; p < doc.pageCount(); ++p)
            all << doc.pageTexts(p);
        return all.join(u'|');
    }
    // The report printed to a PDF (a picture beside it) and read back as text.
    QString printed(const QString &key, const QString &file)
    {
        OpenerValues opener(Conn, MainConn);
        opener.setDate(QStringLiteral("DTPicker51"), YearFrom).setDate(QStringLiteral("DTPicker52"), YearTo);
        ReportDesigner *d = ReportKeys::bind(key, registry(), opener);
        if (!d)
            return {};
        d->formulaField(4).setText(QStringLiteral("Date(2024,4,1)"));
        d->formulaField(5).setText(QStringLiteral("Date(2025,3,31)"));
        const QString stem = WidgetDriver::artifactsFolder() + u'/' + file;
        ReportRenderer::writePdf(d->compose(), stem + QStringLiteral(".pdf"));
        return PdfText::pictureAndText(stem);
    }
};

// The invoice lists and HSN summaries: which documents each takes, row by row.
TEST_F(GstBindingsTest, TheGstr1ListsAndHsnSummaries)
{
    struct Case {
        const char *key;
        QStringList columns;
        QStringList expected;
    };
    const QStringList b2b{"BILLNO", "NETAMOUNT", "DeliveryAt", "ReverseCharge", "taxper", "TaxableAmt",
                          "CessAmount"};
    const QStringList hsn{"HSNNo", "Name", "Taxper", "Qty", "GrossAmt", "TaxAmt1", "TaxAmt3", "TaxAmt6", "NetAmount"};
    const Case cases[] = {
        // Both boundary days in, a day outside out; an invoice of two rates on two
        // rows with its full value; rate 0, nil bills, VAT bills and B2C out; the
        // unregistered purchase of two lines once, with its amount.
        {"B2B",
         b2b,
         {"S01|1000.00|Gujarat|N|12.000|300.00|6.00", "S01|1000.00|Gujarat|N|5.000|500.00|0.00",
          "S09|210.00|Gujarat|N|5.000|200.00|0.00", "S10|42.40|Gujarat|N|5.000|40.00|0.40",
          "R1|400.00|Gujarat|Y|5.000|400.00|0.00", "S13|354.00|Goa|N|18.000|300.00|0.00",
          "S02|1180.00|Maharashtra|N|18.000|1000.00|0.00"}},
        {"B2CDetail",
         QStringList{"ac_name", "Consignee"} + b2b,
         {"Anil Kumar|Walk-in|S07|105.00|Gujarat|N|5.000|100.00|0.00",
          "Anil Kumar||S11|118.00|Kerala|N|18.000|100.00|0.00",
          "Shah Traders||S12|236.00|Maharashtra|N|18.000|200.00|0.00"}},
        // One row per code, unit and rate; rate 0 and nil bills kept; lines without
        // an item out; an item whose unit row is missing listed without a unit.
        {"HSNSale",
         hsn,
         {"1006|KGS|0.000|3.000|250.00|0.00|0.00|0.00|250.00", "1006|KGS|5.000|11.000|600.00|15.00|0.00|0.00|630.00",
          "1006|KGS|18.000|23.000|1600.00|0.00|288.00|0.00|1888.00", "1006|LTR|5.000|4.000|40.00|1.00|0.00|0.40|42.40",
          "1507|LTR|12.000|3.000|300.00|18.00|0.00|6.00|342.00", "2501|-|5.000|1.000|100.00|2.50|0.00|0.00|105.00"}},
        {"HSNPur", hsn, {"1006|KGS|0.000|7.000|70.00|0.00|0.00|0.00|70.00", "1006|KGS|5.000|5.000|100.00|2.50|0.00|0.00|105.00"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        QStringList got = rows(QString::fromLatin1(c.key), c.columns);
        if (QLatin1String(c.key) == QLatin1String("B2B"))
            std::sort(got.begin(), got.begin() + 2);  // one bill's two rates come in no set order: as texts
        EXPECT_EQ(got, c.expected);
    }
    // A period of its own: the invoices of its days alone.
    EXPECT_EQ(rows(QStringLiteral("B2B"), QDate(2025, 3, 31), QDate(2025, 3, 31), {"BILLNO"}), QStringList{"S02"});
    EXPECT_TRUE(rows(QStringLiteral("HSNSale"), QDate(2023, 4, 1), QDate(2024, 3, 30), {"HSNNo"}).isEmpty());
}

// The rate summary and GSTR-3B over the year, and over a period without documents.
TEST_F(GstBindingsTest, TheRateSummaryAndGstr3b)
{
    const QStringList gst1{"ENTRYTYPE", "TAXPER", "TAXABLEAMT", "TAXAMT3", "TAXAMT1", "CESSAMOUNT"};
    const QStringList t31{"flg", "EntryType", "TaxableAmt", "TaxAmt3", "TaxAmt1", "CessAmount"};
    const QStringList t32{"REGISTRATIONTYPE", "DELIVERYAT", "TaxableAmt", "TAXAMT3"};
    struct Case {
        const char *key;
        QStringList columns;
        QDate from, to;
        QStringList expected;
    };
    const QDate none(2023, 4, 1), noneTo(2024, 3, 30);
    const Case cases[] = {
        // A slab at two cess rates on two rows; returns positive; a purchase at rate 0
        // only in "INWARD GOODS Free"; each unregistered purchase once, by BillType.
        {"GST1",
         gst1,
         YearFrom,
         YearTo,
         {"INTRA SALE|5.000|800.00|0.00|20.00|0.00", "INTRA SALE|5.000|40.00|0.00|1.00|0.40",
          "INTRA SALE|12.000|300.00|0.00|18.00|6.00", "INTER SALE|18.000|1600.00|288.00|0.00|0.00",
          "FREE SALE|0.000|200.00|0.00|0.00|0.00", "INWARD GOODS Tax|5.000|100.00|0.00|2.50|0.00",
          "INWARD GOODS Free|0.000|70.00|0.00|0.00|0.00", "RCM With Tax |0.000|50.00|0.00|0.00|0.00",
          "RCM With Tax |5.000|400.00|0.00|10.00|0.00", "RCM exempted|0.000|300.00|0.00|0.00|0.00",
          "PURCHASE RETURN|5.000|30.00|0.00|0.75|0.00", "SALES RETURN|5.000|100.00|0.00|2.50|0.00"}},
        {"GST1", gst1, none, noneTo, {}},
        // The credit note lowers (a), the debit note the other ITC; (b) and (e) stand
        // for the zero-rated invoice; every unregistered purchase in (d).
        {"GSTR3b3_1",
         t31,
         YearFrom,
         YearTo,
         {"1|(a) Outward taxable supplies (other than zero rated, nil rated and exempted)|2640.00|288.00|36.50|6.40",
          "1|(b) Outward taxable supplies (zero rated )|0.00|0.00|0.00|0.00", "1|(c) Other outward supplies (Nil rated, exempted)|200.00|0.00|0.00|0.00",
          "1|(d) Inward supplies (liable to reverse charge)|750.00|0.00|10.00|0.00", "1|(e) Non-GST outward supplies|0.00|0.00|0.00|0.00",
          "2|All Other ITC|70.00|0.00|1.75|0.00"}},
        {"GSTR3b3_1",
         t31,
         none,
         noneTo,
         {"1|(a) Outward taxable supplies (other than zero rated, nil rated and exempted)|-|-|-|-",
          "1|(c) Other outward supplies (Nil rated, exempted)|-|0.00|0.00|0.00",
          "1|(d) Inward supplies (liable to reverse charge)|-|-|-|0.00", "2|All Other ITC|-|-|-|-"}},
        // Inter-state invoices by the buyer's registration; consumers and local bills out.
        {"GSTR3b3_2",
         t32,
         YearFrom,
         YearTo,
         {"Supplies made to Unregistered Persons|Maharashtra|200.00|36.00",
          "Supplies made to Composition Taxable Persons|Goa|300.00|54.00", "Supplies made to UIN holders|Maharashtra|1000.00|180.00"}},
        {"GSTR3b3_2", t32, none, noneTo, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.from.toString(Qt::ISODate).toStdString());
        QStringList got = rows(QString::fromLatin1(c.key), c.from, c.to, c.columns);
        // The queries set no order: the reports order the rows by their labels.
        QStringList expected = c.expected;
        std::sort(got.begin(), got.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(got, expected);
    }
}

// The rows without an order in their query are printed in the order of the return's
// labels, then by rate or place; the company lines carry the GSTIN.
TEST_F(GstBindingsTest, TheSummariesPrintInTheLabelsOrder)
{
    const QString gst1 = composed(QStringLiteral("GST1"));
    QStringList labels;
    for (const char *l : {"INTRA SALE", "INTER SALE", "FREE SALE", "INWARD GOODS Tax", "INWARD GOODS Free", "RCM With Tax",
                          "RCM exempted", "PURCHASE RETURN", "SALES RETURN"})
        labels << QString::fromLatin1(l);
    qsizetype at = -1;
    for (const QString &l : labels) {
        const qsizetype next = gst1.indexOf(l, at + 1);
        EXPECT_GT(next, at) << l.toStdString() << "\n" << gst1.toStdString();
        at = next;
    }
    EXPECT_TRUE(gst1.contains(QStringLiteral("GSTIN: 24ABCDE1234F1Z5"))) << gst1.toStdString();
    EXPECT_TRUE(gst1.contains(QStringLiteral("INTRA SALE|5.00|800.00"))) << gst1.toStdString();
    const QString t32 = composed(QStringLiteral("GSTR3b3_2"));
    EXPECT_LT(t32.indexOf(QStringLiteral("Unregistered Persons")), t32.indexOf(QStringLiteral("Composition Taxable")));
    EXPECT_LT(t32.indexOf(QStringLiteral("Composition Taxable")), t32.indexOf(QStringLiteral("UIN holders")));
    const QString hsn = composed(QStringLiteral("HSNSale"));
    EXPECT_TRUE(hsn.contains(QStringLiteral("1006|KGS|18.00|23.000|1,600.00"))) << hsn.toStdString();
}

// A company name with a quote reaches the formula doubled and prints as it is.
TEST_F(GstBindingsTest, ACompanyNameWithAQuotePrints)
{
    CompName = QStringLiteral("Shah's Traders");
    const QString b2b = composed(QStringLiteral("B2B"));
    EXPECT_TRUE(b2b.startsWith(QStringLiteral("Shah's Traders|"))) << b2b.toStdString();
    EXPECT_EQ(registry().designer(QStringLiteral("B2B")).formulaField(1).text(), QStringLiteral("'Shah''s Traders'"));
}

// B2B and GSTR-3B 3.1 of the documents, printed.
TEST_F(GstBindingsTest, B2BAndGstr3bPrinted)
{
    const QString b2b = printed(QStringLiteral("B2B"), QStringLiteral("gst-b2b"));
    for (const char *t : {"Shree Ganesh Traders", "GSTIN: 24ABCDE1234F1Z5", "B2B Invoices", "From Date : 01/04/2024",
                          "To Date : 31/03/2025", "24AAAPM1234A1Z1 S01 01/04/2024 1,000.00 Gujarat N Regular 12.00 300.00 6.00",
                          "R1 01/08/2024 400.00 Gujarat Y Regular 5.00 400.00 0.00",
                          "Total 2,740.00 6.40"})
        EXPECT_TRUE(b2b.contains(QString::fromLatin1(t))) << t << "\n" << b2b.toStdString();
    const QString t31 = printed(QStringLiteral("GSTR3b3_1"), QStringLiteral("gst-3b-3-1"));
    for (const char *t : {"3.1 Details of Outward Supplies and inward supplies liable to reverse charge",
                          "(a) Outward taxable supplies (other than zero rated, nil rated and exempted) 2,640.00 288.00 36.50",
                          "(d) Inward supplies (liable to reverse charge) 750.00 0.00 10.00", "4. Eligible ITC",
                          "All Other ITC 70.00 0.00 1.75"})
        EXPECT_TRUE(t31.contains(QString::fromLatin1(t))) << t << "\n" << t31.toStdString();
}

// GSTR-2 and the supply registers: the registered suppliers' GST bills alone on
// GSTR-2; every GST bill with its return negative on the registers, so their totals
// are net of returns; the two company lines' GSTIN texts; GSTR-2 printed.
TEST_F(GstBindingsTest, TheGstr2AndSupplyRegisters)
{
    MainConn.execute(QStringLiteral("update Pur_Mast set PartyBillNo = concat('SB-', BillNo)"));
    MainConn.execute(QStringLiteral("update Master set F_State = '24-GUJARAT' where AutoTrNo = 3"));
    MainConn.execute(QStringLiteral("update Db_Sub set NetAmount = 31.5"));
    MainConn.execute(QStringLiteral("update Cr_Sub set NetAmount = 105"));
    // Bill type 3, an unregistered supplier, a VAT-period bill, one on the last day.
    MainConn.execute(QStringLiteral(
        "insert into Pur_Mast (Autotrno, BillNo, PartyBillNo, BillDate, BillType, TranMode, EntryMode, PartyAuto, AcAuto, "
        "NetAmount) values (33, 'P3', 'SB-P3', '2024-06-01', 3, 1, 1, 3, 1, 118), "
        "(34, 'P4', 'SB-P4', '2024-06-02', 1, 0, 1, 7, 1, 118), (35, 'P5', 'SB-P5', '2024-06-03', 1, 1, 0, 3, 1, 118), "
        "(36, 'P6', 'SB-P6', '2025-03-31', 2, 1, 1, 5, 1, 118)"));
    MainConn.execute(QStringLiteral(
        "insert into Pur_Sub (MainAuto, ItemAuto, Qty, TaxableAmt, TaxPer, TaxAmt1, TaxAmt2, TaxAmt3, TaxAmt4, TaxAmt5, "
        "NetAmount) values (33, 1, 1, 100, 18, 9, 9, 0, 0, 0, 118), (34, 1, 1, 100, 18, 9, 9, 0, 0, 0, 118), "
        "(35, 1, 1, 100, 18, 9, 9, 0, 0, 0, 118), (36, 1, 1, 100, 18, 0, 0, 18, 0, 0, 118)"));

    EXPECT_EQ(rows(QStringLiteral("GSTR2B2B"), {"GSTNO", "PartyBillNo", "BillDate", "NetAmount", "F_State", "taxper",
                                                "TaxableAmt", "CGST", "SGST", "IGST", "CessAmount"}),
              (QStringList{"24AAAPM1234A1Z1|SB-P1|2024-05-10 00:00:00|105.00|24-GUJARAT|5.000|100.00|2.50|2.50|0.00|0.00",
                           "27AAAPP1234A1Z1|SB-P6|2025-03-31 00:00:00|118.00|-|18.000|100.00|0.00|0.00|18.00|0.00"}));
    const QStringList supply{"EntryType", "BillNo", "BILLDATE", "PARTYNAME", "AC_NAME", "NetAmount", "TaxAmt1", "TaxPer",
                             "TaxableAmt"};
    QStringList inward = rows(QStringLiteral("InwardPurchase"), supply);
    inward.sort();
    EXPECT_EQ(inward, (QStringList{"DN|D1|2024-10-01 00:00:00|Mehta Stores|LOCAL SALE|-31.50|-0.75|5.000|-30.00",
                                   "PB|SB-P1|2024-05-10 00:00:00|Mehta Stores|LOCAL SALE|105.00|2.50|5.000|100.00",
                                   "PB|SB-P4|2024-06-02 00:00:00|Rao Farms|LOCAL SALE|118.00|9.00|18.000|100.00",
                                   "PB|SB-P6|2025-03-31 00:00:00|Patel Depot|LOCAL SALE|118.00|0.00|18.000|100.00"}));
    // The outward register's totals by kind: the sales of the year, the credit note taken off.
    const ResultData outward = MainConn.fetch(
        QStringLiteral("select EntryType, count(*), sum(TaxableAmt), sum(NetAmount) from (")
        + GstReportBindings::query(QStringLiteral("OutwardSales"), YearFrom, YearTo)
        + QStringLiteral(") r group by EntryType order by EntryType"));
    QStringList kinds;
    for (const auto &r : outward.rows)
        kinds << QStringList{r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString()}.join(u'|');
    EXPECT_EQ(kinds, (QStringList{"CN|1|-100.00|-105.00", "SB|9|2740.00|3112.40"}));

    const QString composedInward = composed(QStringLiteral("InwardPurchase"));
    EXPECT_EQ(registry().designer(QStringLiteral("OtwrdTxSupply")).formulaField(3).text(),
              QStringLiteral("'GSTNO : 24ABCDE1234F1Z5'"));
    EXPECT_TRUE(composedInward.contains(QStringLiteral("-31.50"))) << composedInward.toStdString();
    composed(QStringLiteral("OutwardSales"));
    EXPECT_EQ(registry().designer(QStringLiteral("OtwrdTxSupply")).formulaField(3).text(),
              QStringLiteral("'GSTNO : 24ABCDE1234F1Z5'"));

    const QString gstr2 = printed(QStringLiteral("GSTR2B2B"), QStringLiteral("gst-gstr2"));
    EXPECT_EQ(registry().designer(QStringLiteral("GSTR2B2B")).formulaField(3).text(),
              QStringLiteral("'GSTIN: 24ABCDE1234F1Z5'"));
    for (const char *t : {"Shree Ganesh Traders", "GSTIN: 24ABCDE1234F1Z5", "GSTR-2 B2B Invoices", "From Date : 01/04/2024",
                          "To Date : 31/03/2025", "24AAAPM1234A1Z1 SB-P1 10/05/2024 105.00 24-GUJARAT 5.00 100.00 0.00 2.50 2.50 0.00",
                          "Total 200.00 18.00 2.50 2.50 0.00"})
        EXPECT_TRUE(gstr2.contains(QString::fromLatin1(t))) << t << "\n" << gstr2.toStdString();
}

// The party-wise and item-wise reports: every line of the side's bills, VAT and GST,
// reaches the designer; the dialog's formula limits them; both kinds of key bind
// the same rows.
TEST_F(GstBindingsTest, PartyAndItemWiseLines)
{
    const ResultData sales = MainConn.fetch(PartyItemBindings::linesQuery(true));
    EXPECT_EQ(sales.fields[5].name.toLower(), QStringLiteral("itemauto"));
    EXPECT_EQ(sales.fields[16].name.toLower(), QStringLiteral("partyauto"));
    // Every line whose item and party have rows, outside the year and of the VAT period too.
    EXPECT_EQ(sales.rows.size(), 14u);
    EXPECT_EQ(MainConn.fetch(PartyItemBindings::linesQuery(false)).rows.size(), 2u);

    OpenerValues opener(Conn, MainConn);
    QStringList totals;
    for (const char *key : {"SaleItemDet", "SalePartyDet"}) {
        ReportDesigner *d = ReportKeys::bind(QString::fromLatin1(key), registry(), opener);
        ASSERT_NE(d, nullptr);
        d->formulaField(6).setText(QStringLiteral("Date(2024,7,1)"));
        d->formulaField(7).setText(QStringLiteral("Date(2024,7,31)"));
        d->setRecordSelectionFormula(QStringLiteral("({command.BillDate} >= {@Date1} and {command.BillDate} <= {@Date2})"));
        d->setGroupCondition(1, d->table(1).fieldReference(QLatin1String(key) == QLatin1String("SaleItemDet") ? 6 : 17));
        const ReportDocument doc = d->compose();
        const QString text = doc.pageTexts(0).join(u'|');
        // July: S07, the VAT bill S08, S09 and S10; nothing of another month.
        for (const char *bill : {"S07", "S08", "S09", "S10"})
            EXPECT_TRUE(text.contains(QString::fromLatin1(bill))) << key << " " << bill << "\n" << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("S01"))) << text.toStdString();
        totals << text.section(QStringLiteral("Grand Total|"), 1);
    }
    EXPECT_EQ(totals[0], totals[1]);
    EXPECT_EQ(totals[0], QStringLiteral("16.000|1,240.00|62.00|1,302.40")) << totals[0].toStdString();
}

// A binding whose query fails tells the operator, and no viewer stays open.
TEST_F(GstBindingsTest, AFailingBindingIsTold)
{
    MainConn.execute(QStringLiteral("rename table UnitMast to UnitMast_away"));
    ReportName = QStringLiteral("HSNSale");
    OpenerValues opener(Conn, MainConn);
    opener.setDate(QStringLiteral("DTPicker51"), YearFrom).setDate(QStringLiteral("DTPicker52"), YearTo);
    RepForm form(opener, registry());
    const bool loaded = form.load();
    MainConn.execute(QStringLiteral("rename table UnitMast_away to UnitMast"));
    EXPECT_FALSE(loaded);
    ASSERT_EQ(messages->shown().size(), 1u);
    EXPECT_TRUE(messages->shown()[0].prompt.startsWith(QStringLiteral("The report could not be prepared:")))
        << messages->shown()[0].prompt.toStdString();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}
