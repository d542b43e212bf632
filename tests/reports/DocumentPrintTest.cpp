// The trading-document prints: each key's query and formula texts, what the
// designers then print of the documents, and an invoice as a PDF.

#include "common/Globals.h"
#include "platform/db/Connection.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportRegistry.h"
#include "platform/report/ReportRenderer.h"
#include "reports/DocumentPrintBindings.h"
#include "reports/ProgramReports.h"
#include "reports/ReportKeys.h"
#include "reports/ReportOpener.h"
#include "tests/support/WidgetDriver.h"
#include "tests/support/Workstation.h"
#include "trading/InvoicePrintRules.h"

#include <QFile>
#include <QProcess>
#include <tuple>

#include <gtest/gtest.h>

namespace {

// The queries as the prints were written, piece by piece.
const char *const Head1[] = {"SELECT  TranType, Inv_Mast.BillNo,Billdate,DONo,DoDate,DeliveryAt,TransportName,VehicleNo,Consignee,C_Add1,C_Add2,C_Add3,Master.ac_Name, F_Add1,F_Add2,F_Add3,F_Add4,F_City,F_State,Phone1,Mobile,GSTNo,Itemdesc,Desc1,HSNNo,UnitMast.Name as UnitName, "};
// Head1 with GrossAmount put first. The query test compares whole strings, so the two spaces after
// SELECT count as much as the column names.
const char *const Head2[] = {"SELECT  GrossAmount, TranType, Inv_Mast.BillNo,Billdate,DONo,DoDate,DeliveryAt,TransportName,VehicleNo,Consignee,C_Add1,C_Add2,C_Add3,Master.ac_Name, F_Add1,F_Add2,F_Add3,F_Add4,F_City,F_State,Phone1,Mobile,GSTNo,Itemdesc,Desc1,HSNNo,UnitMast.Name as UnitName, "};
// The same columns as Head1, but with one space after SELECT. The two can't be merged without
// changing the expected text of InvoicePrint6.
const char *const Head3[] = {"SELECT TranType, Inv_Mast.BillNo,Billdate,DONo,DoDate,DeliveryAt,TransportName,VehicleNo,Consignee,C_Add1,C_Add2,C_Add3,Master.ac_Name, F_Add1,F_Add2,F_Add3,F_Add4,F_City,F_State,Phone1,Mobile,GSTNo,Itemdesc,Desc1,HSNNo,UnitMast.Name as UnitName, "};
// Adds the cess columns. Inv_Mast.TaxAmt4 comes out twice in the joined query, here as Cess1 and
// in SalesCommon as CessGST, and the line's own TaxAmt5 keeps its plain name.
const char *const Head4[] = {"SELECT Inv_Mast.TaxAmt4 as Cess1,Inv_Mast.TaxAmt5 as Cess2,Inv_Sub.TaxAmt5, GrossAmount, TranType, Inv_Mast.BillNo,Billdate,DONo,DoDate,DeliveryAt,TransportName,VehicleNo,Consignee,C_Add1,C_Add2,C_Add3,Master.ac_Name, F_Add1,F_Add2,F_Add3,F_Add4,F_City,F_State,Phone1,Mobile,GSTNo,Itemdesc,Desc1,HSNNo,UnitMast.Name as UnitName, "};
// The quantity under the stock test: a line whose item has STKREQ 2 gives 0, any other its Qty.
// The alias is lower-case "qty", while Line2 leaves the column as "Qty".
const char *const Line1[] = {" IF (STKREQ=2,0,Qty) as qty,Rate,Inv_Sub.Amount,TaxableAmt,Discount,Inv_Sub.TaxAmt1,Inv_Sub.TaxAmt2,Inv_Sub.TaxAmt3,Inv_Sub.TaxAmt4,TaxPer,TaxPer1,TaxPer2,TaxPer3,TaxPer4,Inv_sub.NetAmount, "};
// Line1 without the stock test, so a packing line of 3 gives 3 here and 0 there.
const char *const Line2[] = {" Qty,Rate,Inv_Sub.Amount,TaxableAmt,Discount,Inv_Sub.TaxAmt1,Inv_Sub.TaxAmt2,Inv_Sub.TaxAmt3,Inv_Sub.TaxAmt4,TaxPer,TaxPer1,TaxPer2,TaxPer3,TaxPer4,Inv_sub.NetAmount, "};
// The tail shared by the eight sales keys. It ends at "autotrno=", so the document's id has to be
// the very last thing appended. Inv_sub is joined inner, so an invoice without lines gives no rows
// at all, whereas the three INVTAX joins are already LEFT and tolerate an unused other tax.
const char *const SalesCommon[] = {" inv_Mast.TaxAmt1 as CGST,inv_Mast.TaxAmt2 as SGST,inv_Mast.TaxAmt3 as IGST,inv_Mast.TaxAmt4 as CessGST,Inv_Mast.Amount as BaseAmt,T1Amt,T2Amt,T3Amt,Inv_Mast.NetAmount as FinalAmt,i1.TaxName as TaxName1,i2.TaxName as TaxName2,i3.TaxName as TaxName3",
    " from Inv_mast inner Join Master On Master.Autotrno=Inv_Mast.PartyAuto inner join Inv_sub on inv_sub.MainAuto=Inv_mast.Autotrno Inner Join FormMast on FormMast.Autotrno=Inv_Sub.TaxAuto ",
    " inner join Itemmaster on itemmaster.Autotrno=inv_sub.itemauto inner join unitmast on unitmast.Autotrno=inv_sub.UnitAuto LEFT JOIN INVTAX I1 ON INV_MAST.T1AUTO=I1.AUTOTRNO",
    " LEFT JOIN INVTAX I2 ON INV_MAST.T2AUTO=I2.AUTOTRNO LEFT JOIN INVTAX I3 ON INV_MAST.T3AUTO=I3.AUTOTRNO",
    "  where inv_mast.autotrno="};
// The sales columns read from the purchase tables. A purchase has no delivery details in this
// query, so DONo, DoDate, DeliveryAt, TransportName and VehicleNo are selected as empty strings
// under the sales names.
const char *const PurchaseGst[] = {"SELECT  GrossAmount, TranType, Pur_Mast.BillNo,Billdate,'' as DONo,'' as DoDate,'' as DeliveryAt,'' as TransportName,'' as VehicleNo,Consignee,C_Add1,C_Add2,C_Add3,Master.ac_Name, F_Add1,F_Add2,F_Add3,F_Add4,F_City,F_State,Phone1,Mobile,GSTNo,Itemdesc,Desc1,HSNNo,UnitMast.Name as UnitName, ",
    " IF (STKREQ=2,0,Qty) as qty,Rate,Pur_Sub.Amount,TaxableAmt,Discount,Pur_Sub.TaxAmt1,Pur_Sub.TaxAmt2,Pur_Sub.TaxAmt3,Pur_Sub.TaxAmt4,TaxPer,TaxPer1,TaxPer2,TaxPer3,TaxPer4,Pur_sub.NetAmount, ",
    " Pur_Mast.TaxAmt1 as CGST,Pur_Mast.TaxAmt2 as SGST,Pur_MAst.TaxAmt3 as IGST,Pur_MAst.TaxAmt4 as CessGST,Pur_MAst.Amount as BaseAmt,T1Amt,T2Amt,T3Amt,Pur_MAst.NetAmount as FinalAmt,i1.TaxName as TaxName1,i2.TaxName as TaxName2,i3.TaxName as TaxName3",
    " from Pur_MAst inner Join Master On Master.Autotrno=Pur_MAst.PartyAuto inner join Pur_Sub on Pur_Sub.MainAuto=Pur_MAst.Autotrno Inner Join FormMast on FormMast.Autotrno=Pur_Sub.TaxAuto ",
    " inner join Itemmaster on itemmaster.Autotrno=Pur_Sub.itemauto inner join unitmast on unitmast.Autotrno=Pur_Sub.UnitAuto LEFT JOIN INVTAX I1 ON Pur_MAst.T1AUTO=I1.AUTOTRNO",
    " LEFT JOIN INVTAX I2 ON Pur_MAst.T2AUTO=I2.AUTOTRNO LEFT JOIN INVTAX I3 ON Pur_MAst.T3AUTO=I3.AUTOTRNO",
    "  where Pur_MAst.autotrno="};
// Serves the credit note as well: the test swaps each "Db_" for "Cr_". That works only while every
// note table is written with exactly this prefix and case, because the replacement is
// case-sensitive.
const char *const DebitNote[] = {"SELECT MainBillNo, ReasonFor, Db_Sub.TaxAmt5,TranType, Db_Mast.BillNo,Billdate,Master.ac_Name, F_Add1,F_Add2,F_Add3,F_Add4,F_City,F_State,Phone1,Mobile,GSTNo,Itemdesc,Desc1,HSNNo,UnitMast.Name as UnitName, ",
    " Qty,Rate,Db_Sub.Amount,TaxableAmt,Discount,Db_Sub.TaxAmt1,Db_Sub.TaxAmt2,Db_Sub.TaxAmt3,Db_Sub.TaxAmt4,TaxPer,TaxPer1,TaxPer2,TaxPer3,TaxPer4,Db_Sub.NetAmount, ",
    " Db_Mast.TaxAmt1 as CGST,Db_Mast.TaxAmt2 as SGST,Db_Mast.TaxAmt3 as IGST,Db_Mast.TaxAmt4 as CessGST,Db_Mast.Amount as BaseAmt,T1Amt,T2Amt,T3Amt,Db_Mast.NetAmount as FinalAmt,i1.TaxName as TaxName1,i2.TaxName as TaxName2,i3.TaxName as TaxName3",
    " from Db_Mast inner Join Master On Master.Autotrno=Db_Mast.PartyAuto inner join Db_Sub on Db_Sub.MainAuto=Db_Mast.Autotrno Inner Join FormMast on FormMast.Autotrno=Db_Sub.TaxAuto ",
    " inner join Itemmaster on itemmaster.Autotrno=Db_Sub.itemauto inner join unitmast on unitmast.Autotrno=Db_Sub.UnitAuto LEFT JOIN INVTAX I1 ON Db_Mast.T1AUTO=I1.AUTOTRNO",
    " LEFT JOIN INVTAX I2 ON Db_Mast.T2AUTO=I2.AUTOTRNO LEFT JOIN INVTAX I3 ON Db_Mast.T3AUTO=I3.AUTOTRNO",
    "  where Db_Mast.autotrno="};
// Built differently from the other purchase query: the tax form hangs on the document's head
// (PurMast.TaxAuto) and not on its lines, the unit comes from the item and not from the line, and
// no INVTAX names are joined.
const char *const PurchaseUrd[] = {"SELECT UnitMast.Name as UnitName,RatePer, PurMast.BillNo,Billdate,VehicleNo,Consignee,C_Add1,C_Add2,C_Add3,Master.ac_Name, F_Add1,F_Add2,F_Add3,F_Add4,F_City,F_State,Phone1,Mobile,GSTNo,Itemdesc,Desc1,HSNNo,PurSub.Qty,Rate,PurSub.Amount,TaxPer,TaxPer1,TaxPer2,TaxPer3,CFT, ",
    " PurMast.TaxAmt1 as CGST,PurMast.TaxAmt2 as SGST,PurMast.TaxAmt3 as IGST,PurMast.Amount as BaseAmt,PurMast.NetAmount as FinalAmt ",
    " from PurMast inner Join Master On Master.Autotrno=PurMast.PartyAuto inner join PurSub on PurSub.MainAuto=PurMast.Autotrno ",
    " Inner Join FormMast on FormMast.Autotrno=PurMast.TaxAuto inner join Itemmaster on itemmaster.Autotrno=PurSub.itemauto  inner join UnitMast On UnitMast.Autotrno=ItemMaster.UnitAuto",
    "  where PurMast.autotrno="};

// Takes the array by reference so that its length is deduced. One-piece and many-piece queries
// then go through the same call, with no count to keep in step.
template <size_t N>
QString joined(const char *const (&pieces)[N])
{
    QString out;
    for (const char *p : pieces)
        out += QString::fromLatin1(p);
    return out;
}

// The line's tax form, item and unit are joined leftwards, so a line without
// them still prints.
QString leftJoined(QString sql)
{
    // The replacement is case-sensitive, which is why unitmast is listed in both spellings found
    // above. Both "Inner Join " and "inner join " are 11 characters, so mid(11) leaves the bare
    // table name: "inner join unitmast" becomes "LEFT JOIN unitmast". The joins to Master and to
    // the line table aren't listed and stay inner.
    for (const char *inner : {"Inner Join FormMast", "inner join Itemmaster", "inner join unitmast", "inner join UnitMast"})
        sql.replace(QString::fromLatin1(inner), QStringLiteral("LEFT JOIN ") + QString::fromLatin1(inner).mid(11));
    return sql;
}

// The twelve keys the formula test walks through. A key added to the prints belongs here and in
// the cases of the query test, as neither list is derived from the other.
const char *const Keys[] = {"InvoicePrint",  "InvoicePrint1",  "InvoicePrint3",  "InvoicePrint4",
                            "InvoicePrint5", "InvoicePrint6",  "InvoicePrint7",  "InvoicePrint8",
                            "PurchasePrint", "PurchasePrint1", "DebitNotePrint", "CreditNotePrint"};

// The common ground of the print tests: company texts in the globals, two accounts, one unit, one
// tax form, two items and one other tax, but no document. A test adds its documents with invoice()
// and line(), binds a key to an id with bind() and reads what the layout prints through printed().
class DocumentPrints : public WorkstationTest {
protected:
    void SetUp() override
    {
        WorkstationTest::SetUp();
        // The registry outlives a single test and keeps its designers, so field texts set by an
        // earlier test would still be there without this.
        ProgramReports::registry().clear();
        // The apostrophe is deliberate: inside a formula's quotes it has to be doubled, which the
        // formula test checks as 'Shah''s Traders'.
        CompName = QStringLiteral("Shah's Traders");
        CompAddress1 = QStringLiteral("12, ring road");
        CompAddress2 = QStringLiteral("surat");
        CompPhone = QStringLiteral("0261-2345678");
        CompGstin = QStringLiteral("24AAACS1234A1Z5");
        CompTc1 = QStringLiteral("Goods once sold will not be taken back.");
        CompTc2 = QStringLiteral("Interest at 18% after 30 days.");
        // Emptied outright, because globals keep their value from test to test. The formula test
        // relies on an empty text here when it expects '' in field 15.
        CompTc3 = CompTc4 = CompTc5 = CompTc6 = QString();
        // Account 1 is the party the queries join through PartyAuto. Account 2 only fills AcAuto,
        // so its NULL address never reaches a print.
        MainConn.execute(QStringLiteral(
            "INSERT INTO Master (AutoTrNo, AC_CODE, AC_NAME, F_Add1, F_City, F_State, GSTNo) VALUES "
            "(1, 'RAMESH', 'Ramesh Textiles', 'Station Road', 'Navsari', 'Gujarat', '24ABCDE1234F1Z5'), (2, 'SALES', 'Sales A/c', "
            "NULL, NULL, NULL, NULL)"));
        MainConn.execute(QStringLiteral("INSERT INTO UnitMast (Autotrno, Code, Name) VALUES (1, 'NOS', 'Nos')"));
        // The only tax form. A line with TaxAuto 0 therefore finds no match, which is how the
        // tests make a line without a GST code.
        MainConn.execute(QStringLiteral("INSERT INTO FormMast (AutoTrNo, Code, Name, TPer1, TPer2, TPer3, TPer4) VALUES "
                                        "(1, 'G18', 'GST 18%', 9, 9, 18, 0)"));
        // The two items differ in StkReq: 1 for the saree, 2 for the packing, the value for which
        // the stock test prints quantity 0.
        MainConn.execute(QStringLiteral("INSERT INTO ItemMaster (Autotrno, ItemCode, ItemDesc, UnitAuto, HSNNo, StkReq) VALUES "
                                        "(1, 'SAREE', 'Cotton Saree', 1, '5208', 1), (2, 'PACK', 'Packing charges', 1, '9985', 2)"));
        MainConn.execute(QStringLiteral("INSERT INTO INVTAX (Autotrno, TAXNAME) VALUES (1, 'Transport Cess')"));
    }

    // An invoice with one line of the first worked example (10 at 100.00, 10% off,
    // 9% + 9%), and an other tax of 5% (53.10): net 1115.10.
    void invoice(int id, const QString &billNo, const QString &gstType = QStringLiteral("GST"))
    {
        // Decides where the tax goes: 81.00 + 81.00 in the first two amounts, or 162.00 in the
        // third. Either way 900.00 + 162.00 = 1062.00, and 5% of that is 53.10, so both kinds end
        // at 1115.10.
        const bool igst = gstType == QLatin1String("IGST");
        // %4 stands twice because the first two tax amounts are equal, and one argument fills both
        // places. The arguments must follow the numbering, since arg() fills the lowest number
        // left.
        MainConn.execute(QStringLiteral(
            "INSERT INTO Inv_Mast (Autotrno, BillNo, BillDate, BillType, TranType, AcAuto, PartyAuto, Consignee, DeliveryAt, "
            "TransportName, EntryMode, T1Auto, T1PER, T1AMT, TAXAMT1, TAXAMT2, TAXAMT3, TAXAMT4, AMOUNT, GrossAmount, NetAmount) "
            "VALUES (%1, '%2', '2024-06-15', %3, 3, 2, 1, 'Ramesh Textiles', 'Navsari', 'VRL Logistics', 1, 1, 5, 53.10, "
            "%4, %4, %5, 0, 900.00, 1062.00, 1115.10)")
                             .arg(id)
                             .arg(billNo, igst ? QStringLiteral("2") : QStringLiteral("1"), igst ? QStringLiteral("0") : QStringLiteral("81.00"),
                                  igst ? QStringLiteral("162.00") : QStringLiteral("0")));
        // Line ids are the invoice's id times ten plus one: 11 for invoice 1, 21 for invoice 2.
        // That leaves 12 and 13 free for lines a test adds itself.
        line(id * 10 + 1, id, 1, 1, QStringLiteral("10"), igst);
    }

    // Only the quantity varies. Rate and amounts stay those of 10 at 100.00 whatever is passed, so
    // a line of 3 still carries 1000.00, and the invoice's totals aren't raised by extra lines.
    void line(int lineId, int invoiceId, int item, int taxForm, const QString &qty, bool igst = false)
    {
        // %6 and %7 are each used twice, for the rate and amount of the first two taxes; %8 and %9
        // are the third's. With igst set the first pair becomes 0 and the second 18 and 162.00.
        MainConn.execute(QStringLiteral(
            "INSERT INTO Inv_Sub (Autotrno, MainAuto, ItemAuto, Desc1, Qty, UnitAuto, Rate, Amount, Discount, TaxableAmt, TaxAuto, "
            "TaxPer, TaxPer1, TaxAmt1, TaxPer2, TaxAmt2, TaxPer3, TaxAmt3, NetAmount) VALUES (%1, %2, %3, 'Blue border', %4, 1, "
            "100.00, 1000.00, 100.00, 900.00, %5, 18, %6, %7, %6, %7, %8, %9, 1062.00)")
                             .arg(lineId)
                             .arg(invoiceId)
                             .arg(item)
                             .arg(qty)
                             .arg(taxForm)
                             .arg(igst ? QStringLiteral("0") : QStringLiteral("9"), igst ? QStringLiteral("0") : QStringLiteral("81.00"),
                                  igst ? QStringLiteral("18") : QStringLiteral("0"), igst ? QStringLiteral("162.00") : QStringLiteral("0")));
    }

    // The document's id travels in the global PrintAutotrno and not as an argument, so it must be
    // set before ReportKeys::bind. The designer returned is the registry's own for that key, which
    // lets a test set a field beforehand and find it again afterwards.
    ReportDesigner &bind(const QString &key, long id)
    {
        PrintAutotrno = QString::number(id);
        ReportDesigner *d = ReportKeys::bind(key, ProgramReports::registry(), OpenerValues(Conn, MainConn));
        EXPECT_NE(d, nullptr) << key.toStdString();
        return *d;
    }

    // Composes the layout and joins the texts of all pages with a bar, so that a search can't
    // match across the end of one text and the start of the next.
    QString printed(ReportDesigner &d)
    {
        const ReportDocument doc = d.compose();
        QStringList all;
        for (int p = 0; p < int(doc.pages.size()); ++p)
            all << doc.pageTexts(p);
        return all.join(u'|');
    }
};

}  // namespace

// Pins each key's SQL to the character. A change to a query in the program has to be made in the
// pieces above too, spaces included.
TEST_F(DocumentPrints, EachKeysQueryIsItsPiecesWithTheLinesJoinedLeftwards)
{
    const QString sales = joined(SalesCommon);
    const struct {
        const char *key;
        QString sql;
    } cases[] = {
        {"InvoicePrint", joined(Head1) + joined(Line1) + sales},
        {"InvoicePrint1", joined(Head1) + joined(Line1) + sales},
        {"InvoicePrint4", joined(Head1) + joined(Line1) + sales},
        {"InvoicePrint3", joined(Head2) + joined(Line1) + sales},
        {"InvoicePrint5", joined(Head2) + joined(Line1) + sales},
        {"InvoicePrint7", joined(Head2) + joined(Line1) + sales},
        {"InvoicePrint6", joined(Head3) + joined(Line2) + sales},
        {"InvoicePrint8", joined(Head4) + joined(Line2) + sales},
        {"PurchasePrint1", joined(PurchaseGst)},
        {"DebitNotePrint", joined(DebitNote)},
        {"CreditNotePrint", joined(DebitNote).replace(QStringLiteral("Db_"), QStringLiteral("Cr_"))},
        {"PurchasePrint", joined(PurchaseUrd)},
    };
    for (const auto &c : cases) {
        // The id is expected at the very end, so 42 must follow "autotrno=" directly. The run
        // below uses id 1, for which no document exists: it proves that the tables and columns are
        // there, not what the rows hold.
        EXPECT_EQ(DocumentPrintBindings::queryFor(QString::fromLatin1(c.key), 42), leftJoined(c.sql) + QStringLiteral("42"))
            << c.key;
        // Every query runs on the year as it stands.
        EXPECT_NO_THROW(MainConn.fetch(DocumentPrintBindings::queryFor(QString::fromLatin1(c.key), 1))) << c.key;
    }
    // Keys are matched with their case, and an unknown one gives an empty query.
    EXPECT_TRUE(DocumentPrintBindings::queryFor(QStringLiteral("invoiceprint"), 1).isEmpty());
}

TEST_F(DocumentPrints, TheFormulaFieldsOfEachKey)
{
    // The layouts that put both address lines in field 2, joined by a comma, and leave field 3
    // alone. The others give each line its own field.
    const QStringList halfAddress{"InvoicePrint3", "InvoicePrint5", "InvoicePrint7", "InvoicePrint8", "PurchasePrint1"};
    for (const char *k : Keys) {
        const QString key = QString::fromLatin1(k);
        ReportDesigner &d = ProgramReports::registry().designer(key);
        // Set before the binding on purpose: field 7 holds the amount in words, which the caller
        // supplies, and the check further down shows that binding leaves it as it was.
        d.formulaField(7).setText(QStringLiteral("ProperCase('RUPEES TEN ONLY')"));
        bind(key, 0);
        EXPECT_EQ(d.formulaField(1).text(), QStringLiteral("'Shah''s Traders'")) << k;
        if (halfAddress.contains(key)) {
            EXPECT_EQ(d.formulaField(2).text(), QStringLiteral("ProperCase('12, ring road,surat')")) << k;
            EXPECT_EQ(d.formulaField(3).text(), QStringLiteral("''")) << k;  // as the layout has it
        } else {
            EXPECT_EQ(d.formulaField(2).text(), QStringLiteral("ProperCase('12, ring road')")) << k;
            EXPECT_EQ(d.formulaField(3).text(), QStringLiteral("ProperCase('surat')")) << k;
        }
        EXPECT_EQ(d.formulaField(4).text(), QStringLiteral("'Phone : 0261-2345678'")) << k;
        EXPECT_EQ(d.formulaField(7).text(), QStringLiteral("ProperCase('RUPEES TEN ONLY')")) << k;  // the opener's
        // InvoicePrint7 alone leaves out the word OUR.
        EXPECT_EQ(d.formulaField(9).text(), key == QLatin1String("InvoicePrint7") ? QStringLiteral("'GSTIN : 24AAACS1234A1Z5'")
                                                                                  : QStringLiteral("'OUR GSTIN : 24AAACS1234A1Z5'"))
            << k;
        EXPECT_EQ(d.formulaField(10).text(), QStringLiteral("'Goods once sold will not be taken back.'")) << k;
        EXPECT_EQ(d.formulaField(11).text(), QStringLiteral("'Interest at 18% after 30 days.'")) << k;
        EXPECT_EQ(d.formulaField(15).text(), QStringLiteral("''")) << k;  // an empty text prints nothing
        // Tables are counted from 1, and each one needs the password, not just the first.
        for (int t = 1; t <= d.tableCount(); ++t)
            EXPECT_EQ(d.table(t).connectionProperty(QStringLiteral("Password")), SqlPass) << k;
        // Id 0: no document, no line, and the layout still composes.
        const QString text = printed(d);
        EXPECT_FALSE(text.contains(QLatin1String("Cotton Saree"))) << k;
    }
    // An empty company text is a formula that prints nothing.
    CompAddress2.clear();
    EXPECT_EQ(bind(QStringLiteral("InvoicePrint"), 0).formulaField(3).text(), QStringLiteral("ProperCase('')"));
    // One address line: no comma after it on the layouts that join the two.
    CompAddress1 = QStringLiteral("12, ring road ");
    // A second line of blanks counts as missing, and the blank after "road" goes too. The result
    // is '12, ring road' with no comma or space trailing.
    CompAddress2 = QStringLiteral(" ");
    for (const QString &key : halfAddress)
        EXPECT_EQ(bind(key, 0).formulaField(2).text(), QStringLiteral("ProperCase('12, ring road')")) << key.toStdString();
}

// Shows on real rows what the query texts mean: which lines survive the joins, and which quantity
// each key gives them.
TEST_F(DocumentPrints, TheLinesEachKeyPrints)
{
    invoice(1, QStringLiteral("A0001"));
    // A line of an item that is no stock item, and a line without a GST code.
    line(12, 1, 2, 1, QStringLiteral("3"));
    // Tax form 0 matches no FormMast row, so only the LEFT JOIN keeps this line. With an inner
    // join the count below would be 2.
    line(13, 1, 1, 0, QStringLiteral("4"));
    // Two keys with the stock test and two without it.
    for (const char *k : {"InvoicePrint", "InvoicePrint5", "InvoicePrint6", "InvoicePrint8"}) {
        const QString key = QString::fromLatin1(k);
        const ResultData rows = MainConn.fetch(DocumentPrintBindings::queryFor(key, 1));
        ASSERT_EQ(rows.rows.size(), 3u) << k;  // the line without a GST code prints too
        int qty = -1;
        // The column is found by name because its place differs between the heads, and without
        // regard to case because one line text calls it qty and the other Qty. If it's missing,
        // qty stays -1 and the assertion stops the test before it is used as an index.
        for (size_t i = 0; i < rows.fields.size(); ++i)
            if (rows.fields[i].name.compare(QLatin1String("qty"), Qt::CaseInsensitive) == 0)
                qty = int(i);
        ASSERT_GE(qty, 0) << k;
        QStringList quantities;
        for (const auto &r : rows.rows)
            quantities << r[size_t(qty)].toDecimal().toString();
        // The query has no ORDER BY, so the rows may come in any order. The sort is by text, not
        // by number, which puts "10" before "4" in the expected lists.
        quantities.sort();
        // Under the stock test the packing line prints 0; under 6 and 8 its 3.
        const bool stored = key == QLatin1String("InvoicePrint6") || key == QLatin1String("InvoicePrint8");
        EXPECT_EQ(quantities, stored ? (QStringList{"10", "3", "4"}) : (QStringList{"0", "10", "4"})) << k;
    }
}

// Both documents use the same key and so the same designer; nothing of the first may be left in it
// when the second is bound.
TEST_F(DocumentPrints, TwoDocumentsInTurnShowTheSecondOnly)
{
    invoice(1, QStringLiteral("A0001"));
    invoice(2, QStringLiteral("A0002"));
    // Gives the second invoice's line a text of its own. Otherwise the two would differ only in
    // the bill number, and a line left over from the first would go unnoticed.
    MainConn.execute(QStringLiteral("UPDATE Inv_Sub SET Desc1 = 'Red border' WHERE MainAuto = 2"));
    const QString first = printed(bind(QStringLiteral("InvoicePrint3"), 1));
    EXPECT_TRUE(first.contains(QLatin1String("A0001")));
    const QString second = printed(bind(QStringLiteral("InvoicePrint3"), 2));
    EXPECT_TRUE(second.contains(QLatin1String("A0002")));
    EXPECT_TRUE(second.contains(QLatin1String("Red border")));
    EXPECT_FALSE(second.contains(QLatin1String("A0001")));
    EXPECT_FALSE(second.contains(QLatin1String("Blue border")));
}

// A print button's set-up is what the viewer binds: field 7's words printed, the
// other-tax lines it hides left out, and shown again by the next print that keeps them.
TEST_F(DocumentPrints, APrintButtonsSetUpIsWhatTheLayoutPrints)
{
    invoice(1, QStringLiteral("A0001"));
    const QString key = QStringLiteral("InvoicePrint");
    InvoicePrintRules::PrintSetup setup{key, QStringLiteral("ProperCase('RUPEES ONE THOUSAND ONE HUNDRED FIFTEEN AND PAISA TEN ONLY')"), {}};
    // Other-tax lines count from 1. Each object printed for a line is listed with true, meaning
    // hidden.
    for (int line = 1; line <= InvoicePrintRules::otherTaxLines(key); ++line)
        for (const QString &object : InvoicePrintRules::otherTaxObjects(line))
            setup.objects.append({object, true});
    // The set-up goes to the registry's designer first and the binding follows, so this also shows
    // that binding undoes neither the words nor the hiding.
    DocumentPrintBindings::setUpLayout(ProgramReports::registry(), setup);
    const QString hidden = printed(bind(key, 1));
    EXPECT_TRUE(hidden.contains(QLatin1String("Rupees One Thousand One Hundred Fifteen And Paisa Ten Only"))) << hidden.toStdString();
    EXPECT_FALSE(hidden.contains(QLatin1String("Transport Cess"))) << hidden.toStdString();

    // The objects stay in the list with false instead of being dropped, so the second set-up tells
    // the layout outright to show them again.
    for (auto &object : setup.objects)
        object.second = false;
    setup.wordsFormula = QStringLiteral("ProperCase('RUPEES ONE ONLY')");
    DocumentPrintBindings::setUpLayout(ProgramReports::registry(), setup);
    const QString shown = printed(bind(key, 1));
    EXPECT_TRUE(shown.contains(QLatin1String("Transport Cess"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QLatin1String("Rupees One Only"))) << shown.toStdString();
}

// The first worked invoice with a 5% other tax, to PDF, read back with pdftotext;
// its first page kept as a picture.
TEST_F(DocumentPrints, AnInvoiceAsPdf)
{
    invoice(1, QStringLiteral("A0001"));
    // The second invoice has the same net amount but its tax in one sum, so 162.00 can only come
    // from the IGST columns.
    invoice(2, QStringLiteral("A0002"), QStringLiteral("IGST"));
    const struct {
        const char *key;
        int id;
        const char *file;
        std::vector<const char *> printed;
    } cases[] = {
        {"InvoicePrint", 1, "invoice-print",
         {"Shah's Traders", "OUR GSTIN : 24AAACS1234A1Z5", "A0001", "Ramesh Textiles", "24ABCDE1234F1Z5", "Cotton Saree", "5208",
          "900.00", "Transport Cess", "53.10", "1115.10",
          "Rupees One Thousand One Hundred Fifteen And Paisa Ten Only"}},
        {"InvoicePrint6", 2, "invoice-print-igst", {"A0002", "Cotton Saree", "162.00", "1115.10"}},
    };
    const QString folder = WidgetDriver::artifactsFolder();
    for (const auto &c : cases) {
        const QString key = QString::fromLatin1(c.key);
        // The same designer that bind() returns below. The words have to be set by the caller,
        // since binding doesn't fill field 7.
        ReportDesigner &layout = ProgramReports::registry().designer(key);
        layout.formulaField(7).setText(QStringLiteral("ProperCase('RUPEES ONE THOUSAND ONE HUNDRED FIFTEEN AND PAISA TEN ONLY')"));
        ReportDesigner &d = bind(key, c.id);
        const QString stem = folder + u'/' + QString::fromLatin1(c.file);
        const QString pdf = stem + QStringLiteral(".pdf");
        ReportRenderer::writePdf(d.compose(), pdf);
        QProcess text;
        // The dash sends the text to standard output. waitForFinished also returns false if the
        // program can't be started, so the Poppler tools must be installed where the tests run.
        text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        ASSERT_TRUE(text.waitForFinished(30000));
        // Line breaks and runs of blanks become single spaces, so the amount in words is found
        // even where the page wraps it.
        const QString printed = QString::fromUtf8(text.readAllStandardOutput()).simplified();
        for (const char *t : c.printed)
            EXPECT_TRUE(printed.contains(QString::fromUtf8(t))) << c.key << ": " << t << "\n" << printed.toStdString();
        if (c.id == 1) {  // CGST and SGST, on the line and in the totals
            // One match would not do: the line alone, or the totals alone, could supply it.
            EXPECT_GE(printed.count(QStringLiteral("81.00")), 2) << printed.toStdString();
        }
        QProcess picture;
        // With -singlefile the picture is named from the stem alone, without a page number, which
        // is the name checked below.
        picture.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
                                                   QStringLiteral("-singlefile"), pdf, stem});
        ASSERT_TRUE(picture.waitForFinished(30000));
        EXPECT_TRUE(QFile::exists(stem + QStringLiteral(".png"))) << c.key;
    }
}

// A purchase under "PurchasePrint1": the line of an item kept out of stock
// (STKREQ 2) prints quantity 0, the stock line its own; the PDF holds the
// supplier, the net amount and the words the window sets.
TEST_F(DocumentPrints, APurchaseAsPdf)
{
    // The head agrees with its two lines: each is 500.00 + 45.00 + 45.00 = 590.00, together
    // 1000.00 + 90.00 + 90.00 = 1180.00.
    MainConn.execute(QStringLiteral(
        "INSERT INTO Pur_Mast (Autotrno, BillNo, BillDate, PartyBillNo, BillType, AcAuto, PartyAuto, EntryMode, TAXAMT1, "
        "TAXAMT2, TAXAMT3, AMOUNT, GrossAmount, NetAmount) VALUES (12, 'PUR0012', '2024-06-15', 'S/778', 1, 2, 1, 1, "
        "90.00, 90.00, 0, 1000.00, 1180.00, 1180.00)"));
    for (const auto &[lineId, item, qty] : {std::tuple{121, 1, "10"}, std::tuple{122, 2, "3"}})
        MainConn.execute(QStringLiteral(
            "INSERT INTO Pur_Sub (Autotrno, MainAuto, ItemAuto, Desc1, Qty, UnitAuto, Rate, Amount, Discount, TaxableAmt, "
            "TaxAuto, TaxPer, TaxPer1, TaxAmt1, TaxPer2, TaxAmt2, TaxPer3, TaxAmt3, NetAmount) VALUES (%1, 12, %2, 'Plain', "
            "%3, 1, 50.00, 500.00, 0, 500.00, 1, 18, 9, 45.00, 9, 45.00, 0, 0, 590.00)")
                             .arg(lineId)
                             .arg(item)
                             .arg(QString::fromLatin1(qty)));
    const QString key = QStringLiteral("PurchasePrint1");
    const ResultData rows = MainConn.fetch(DocumentPrintBindings::queryFor(key, 12));
    ASSERT_EQ(rows.rows.size(), 2u);
    int qty = -1;
    for (size_t i = 0; i < rows.fields.size(); ++i)
        if (rows.fields[i].name.compare(QLatin1String("qty"), Qt::CaseInsensitive) == 0)
            qty = int(i);
    ASSERT_GE(qty, 0);
    QStringList quantities;
    for (const auto &r : rows.rows)
        quantities << r[size_t(qty)].toDecimal().toString();
    quantities.sort();
    // The 3 of the packing line turns into 0; the line itself remains, as the count of two rows
    // above shows.
    EXPECT_EQ(quantities, (QStringList{"0", "10"}));

    ReportDesigner &layout = ProgramReports::registry().designer(key);
    // Spells out the net amount of 1180.00 in capitals; ProperCase turns it into the mixed case
    // looked for in the PDF.
    layout.formulaField(7).setText(QStringLiteral("ProperCase('RUPEES ONE THOUSAND ONE HUNDRED EIGHTY ONLY')"));
    ReportDesigner &d = bind(key, 12);
    const QString stem = WidgetDriver::artifactsFolder() + QStringLiteral("/purchase-print");
    const QString pdf = stem + QStringLiteral(".pdf");
    ReportRenderer::writePdf(d.compose(), pdf);
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput()).simplified();
    for (const char *t : {"Shah's Traders", "PUR0012", "Ramesh Textiles", "Cotton Saree", "1180.00",
                          "Rupees One Thousand One Hundred Eighty Only"})
        EXPECT_TRUE(printed.contains(QString::fromUtf8(t))) << t << "\n" << printed.toStdString();
}
