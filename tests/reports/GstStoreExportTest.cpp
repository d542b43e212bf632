// Every GST workbook and register over documents saved through the trading store
// of each GST kind, their lines handed over as the windows hand them: a tax cell
// the grid never changed from 0 stays empty, so an intra-state line carries no
// IGST and an inter-state one no CGST and SGST, and a nil-rated line no rate (Null
// in the table). The item is made as on the first day, without a unit. A Null the
// returns cannot count 0 stops the export, naming the document.
#include "common/Globals.h"
#include "common/YearContext.h"
#include "exports/ExcelExportFrame.h"
#include "exports/Gstr1Workbook.h"
#include "exports/Gstr2Workbook.h"
#include "exports/Gstr4Workbook.h"
#include "exports/HsnSaleWorkbook.h"
#include "exports/RegisterWorkbook.h"
#include "platform/DateCheckingObject.h"
#include "platform/db/Connection.h"
#include "reports/GstReportBindings.h"
#include "tests/exports/ExportTest.h"
#include "tests/trading/TestInvoices.h"
#include "trading/NoteKinds.h"
#include "trading/PurchaseKinds.h"
#include "trading/SalesKinds.h"
#include "trading/UrdKinds.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

constexpr long Item = 701, Slab = 601, NilItem = 702, NilSlab = 602;
constexpr int Sales = 501, Purchases = 502, Cgst = 503, Sgst = 504, Igst = 505, Buyer = 506, FarBuyer = 507,
              Supplier = 508, FarSupplier = 509, Dealer = 510;

}  // namespace

class GstStoreExportTest : public ExportTest {
protected:
    void SetUp() override
    {
        ExportTest::SetUp();
        saved[0] = CompName;
        saved[1] = CompState;
        saved[2] = CompGstin;
        CompName = QStringLiteral("ABC TRADERS");
        CompState = QStringLiteral("24-GUJARAT");
        CompGstin = QStringLiteral("24AAACS0001A1Z1");
        for (const char *t : {"Inv_Mast", "Inv_Sub", "Pur_Mast", "Pur_Sub", "PurMast", "PurSub", "Cr_Mast", "Cr_Sub",
                              "Db_Mast", "Db_Sub"})
            MainConn.execute(QStringLiteral("delete from ") + QString::fromLatin1(t));
        MainConn.execute(QStringLiteral(
            "insert into Master (AutoTrNo, AC_CODE, AC_NAME, GSTNo, RegistrationType, F_State, OP_BAL, CL_BAL, BranchStr) "
            "values (%1, 'GSALE', 'GST SALE', NULL, NULL, NULL, 0, 0, 'A'), (%2, 'GPUR', 'GST PURCHASE', NULL, NULL, NULL, 0, 0, 'A'), "
            "(%3, 'GCGST', 'CGST', NULL, NULL, NULL, 0, 0, 'A'), (%4, 'GSGST', 'SGST', NULL, NULL, NULL, 0, 0, 'A'), "
            "(%5, 'GIGST', 'IGST', NULL, NULL, NULL, 0, 0, 'A'), "
            "(%6, 'B1', 'Mehta Stores', '24AAACM1234A1Z5', 0, '24-GUJARAT', 0, 0, 'A'), "
            "(%7, 'B2', 'Patil Bros', '27AAACP1234A1Z5', 0, '27-MAHARASHTRA', 0, 0, 'A'), "
            "(%8, 'S1', 'Shah Traders', '24AAACS1234A1Z5', 0, '24-GUJARAT', 0, 0, 'A'), "
            "(%9, 'S2', 'Kumar Oils', '27AAACK9999A1Z2', 0, '27-MAHARASHTRA', 0, 0, 'A'), "
            "(%10, 'U1', 'Ravi Carting', '', 3, '24-GUJARAT', 0, 0, 'A')")
                             .arg(Sales)
                             .arg(Purchases)
                             .arg(Cgst)
                             .arg(Sgst)
                             .arg(Igst)
                             .arg(Buyer)
                             .arg(FarBuyer)
                             .arg(Supplier)
                             .arg(FarSupplier)
                             .arg(Dealer));
        MainConn.execute(QStringLiteral("insert into FormMast (AutoTrNo, Code, Name, TPer1, TPer2, TPer3, TPer4, Party_Autotrno, "
                                        "Party_Autotrno1, Party_Autotrno2, Party_Autotrno3) values (%1, 'GS18', 'GST 18%', "
                                        "9, 9, 18, 0, %2, %3, %4, 0)")
                             .arg(Slab)
                             .arg(Cgst)
                             .arg(Sgst)
                             .arg(Igst));
        MainConn.execute(QStringLiteral("insert into FormMast (AutoTrNo, Code, Name, TPer1, TPer2, TPer3, TPer4) values "
                                        "(%1, 'GS0', 'GST NIL', 0, 0, 0, 0)")
                             .arg(NilSlab));
        // As the first day makes an item: HSN and GST rate, no unit.
        MainConn.execute(QStringLiteral("insert into ItemMaster (Autotrno, ItemCode, ItemDesc, HSNNo, GSTAuto, TaxRate4, "
                                        "TaxRate5) values (%1, 'NUT', 'CASHEW', '0801', %2, 0, 0), "
                                        "(%3, 'RICE', 'RICE', '1006', %4, 0, 0)")
                             .arg(Item)
                             .arg(Slab)
                             .arg(NilItem)
                             .arg(NilSlab));
        from = yearDate(YearStartDate);
        to = yearDate(YearEndDate);
    }
    void TearDown() override
    {
        CompName = saved[0];
        CompState = saved[1];
        CompGstin = saved[2];
        ExportTest::TearDown();
    }

    // A line at 1,000 a unit: its item, slab and quantity, and whether its figures
    // of 0 stay empty as the grid leaves them (or stand written 0, as a save that
    // taxed the line again leaves them).
    struct Line {
        long item;
        long slab;
        const char *qty;
        bool asTheGridLeavesIt = true;
    };

    // One line of the item at 1,000 a unit, saved as the window hands it over.
    void save(const TradingKind &kind, int billType, int party, int account, const char *qty, int day, int tranMode,
              long item = Item, long slab = Slab, bool asTheGridLeavesThem = true)
    {
        saveLines(kind, billType, party, account, day, tranMode, {{item, slab, qty, asTheGridLeavesThem}});
    }

    // A document of the lines given, saved as the window hands it over.
    void saveLines(const TradingKind &kind, int billType, int party, int account, int day, int tranMode,
                   const std::vector<Line> &lines, long slab = Slab)
    {
        SCOPED_TRACE(kind.headerTable.toStdString());
        const QString gstType = billType == 2 ? QStringLiteral("IGST") : QStringLiteral("GST");
        TestInvoice inv;
        inv.kind = &kind;
        inv.gstType = gstType;
        inv.document.billNo = TradingStore(kind, MainConn).proposeNumber(QString());
        if (inv.document.billNo.isEmpty())
            inv.document.billNo = QStringLiteral("T%1").arg(day);
        inv.document.billDate = DateCheckingObject::text(from.addDays(day));
        inv.document.billType = billType;
        inv.document.partyAuto = party;
        inv.document.acAuto = account;
        inv.document.voucherRate = slab;
        // The supplier's own number, on a purchase.
        if (kind.headerTable.compare(QLatin1String("Pur_Mast"), Qt::CaseInsensitive) == 0)
            inv.partyBillNo = QStringLiteral("P/%1").arg(day);
        for (const Line &l : lines)
            inv.lines << keyLine(MainConn, kind, l.item, l.slab, l.qty, "1000", "0", "0", gstType);
        TradingDocument d = documentOf(inv);
        // The business mode, on the kinds that ask for it.
        if (!kind.voucherTax())
            d.header.set(QStringLiteral("TranMode"), FieldValue::Kind::Whole, QString::number(tranMode));
        // The grid writes a figure only where it changed from the empty cell's 0:
        // the taxes, cess and discount a line does not have stay empty.
        for (size_t i = 0; i < d.lines.size(); ++i)
            for (DbValue &cell : d.lines[i])
                if (lines[i].asTheGridLeavesIt && !cell.isNull() && Decimal::fromText(cell.toString()).isZero())
                    cell = DbValue();
        const TradingStore::Saved s = TradingStore(kind, MainConn).save(YearContext::current(), d);
        QStringList told;
        for (const auto &m : messages->shown())
            told << m.prompt;
        ASSERT_TRUE(s.saved) << told.join(u'\n').toStdString();
    }

    // The workbook written into the test's folder; the messages of the export.
    QString write(const WorkbookLayout &layout, const char *name)
    {
        messages->clear();
        const QString path = answerSaveAs(QString::fromLatin1(name));
        ExportSite site{dir.path(), [] {}, {}};
        EXPECT_TRUE(Excel_Export_Frame(MainConn, layout, site)) << messages->prompts().join(u'\n').toStdString();
        for (const QString &p : messages->prompts())
            EXPECT_FALSE(p.contains(QLatin1String("Null"))) << p.toStdString();
        EXPECT_TRUE(QFileInfo::exists(path)) << name;
        return path;
    }

    QString saved[3];
    QDate from, to;
};

TEST_F(GstStoreExportTest, EveryWorkbookIsMadeWithAnAbsentTaxAs0AndTheItemWithoutAUnitListed)
{
    ASSERT_TRUE(from.isValid() && to.isValid());
    ASSERT_NO_FATAL_FAILURE(save(SalesKinds::invoiceGst(), 1, Buyer, Sales, "2", 1, 1));
    ASSERT_NO_FATAL_FAILURE(save(SalesKinds::invoiceGst(), 2, FarBuyer, Sales, "3", 2, 1));
    ASSERT_NO_FATAL_FAILURE(save(SalesKinds::invoiceGst(), 1, Buyer, Sales, "1", 3, 0));
    ASSERT_NO_FATAL_FAILURE(save(PurchaseKinds::purchaseGst(), 1, Supplier, Purchases, "4", 4, 1));
    ASSERT_NO_FATAL_FAILURE(save(PurchaseKinds::purchaseGst(), 2, FarSupplier, Purchases, "5", 5, 1));
    ASSERT_NO_FATAL_FAILURE(save(PurchaseKinds::purchaseGst(), 1, Dealer, Purchases, "6", 6, 0));
    ASSERT_NO_FATAL_FAILURE(save(NoteKinds::creditGst(), 1, Buyer, Sales, "1", 7, 1));
    ASSERT_NO_FATAL_FAILURE(save(NoteKinds::debitGst(), 1, Supplier, Purchases, "1", 8, 1));
    ASSERT_NO_FATAL_FAILURE(save(UrdKinds::purchase(), 1, Dealer, Purchases, "2", 9, 0));
    // A nil-rated sale: its rate, too, stays empty.
    ASSERT_NO_FATAL_FAILURE(save(SalesKinds::invoiceGst(), 3, Buyer, Sales, "7", 10, 1, NilItem, NilSlab));
    // Another with its rate written 0 (an edit the save taxed again): one line of
    // the HSN sheets with the first.
    ASSERT_NO_FATAL_FAILURE(save(SalesKinds::invoiceGst(), 3, Buyer, Sales, "1", 11, 1, NilItem, NilSlab, false));
    ASSERT_EQ(MainConn.scalar(QStringLiteral("select count(*) from Inv_Sub where ItemAuto = %1 and TaxPer = 0").arg(NilItem))
                  .toInt(),
              1);
    // The windows' way leaves the absent taxes Null, which the returns read as 0.
    ASSERT_GT(MainConn.scalar(QStringLiteral("select count(*) from Pur_Sub where TaxAmt3 is null")).toInt(), 0);
    ASSERT_GT(MainConn.scalar(QStringLiteral("select count(*) from Inv_Sub where TaxAmt1 is null")).toInt(), 0);

    const WorkbookDump gstr1(write(Gstr1Workbook::layout(CompName, CompGstin, CompState, from, to,
                                                         Gstr1Workbook::b2bQuery(from, to)),
                                   "gstr1.xlsx"));
    ASSERT_TRUE(gstr1.ok()) << gstr1.error().toStdString();
    // hsn_B2B: the two registered sales (2 + 3 units), hsn_B2C the consumer's one;
    // the unit empty, the absent taxes 0.
    EXPECT_EQ(SheetRows::rowList(gstr1, "hsn_B2B", 5, 6, "ACDFGHIJ"),
              (QStringList{"0801||5|18|5000|540|180|180", "1006||8|0|8000|0|0|0"}));
    EXPECT_EQ(gstr1.value("hsn_B2B", "B7"), "Grand Total : ");
    EXPECT_EQ(SheetRows::rowList(gstr1, "hsn_B2C", 5, 5, "ACDFGHIJ"), QStringList{"0801||1|18|1000|0|90|90"});

    const WorkbookDump gstr2(
        write(Gstr2Workbook::layout(CompName, CompGstin, from, to, Gstr2Workbook::b2bQuery(from, to)), "gstr2.xlsx"));
    ASSERT_TRUE(gstr2.ok()) << gstr2.error().toStdString();
    EXPECT_EQ(SheetRows::rowList(gstr2, "b2b", 5, 6, "BIJKL"), (QStringList{"P/4|4000|0|360|360", "P/5|5000|900|0|0"}));
    // 4 + 5 + 6 units; IGST 900, CGST and SGST 360 + 540 each.
    EXPECT_EQ(SheetRows::rowList(gstr2, "hsn", 5, 5, "ACDEFGHI"), QStringList{"0801||15|17700|15000|900|900|900"});

    const WorkbookDump hsn(
        write(HsnSaleWorkbook::layout(CompName, CompGstin, from, to, HsnSaleWorkbook::query(from, to)), "hsn.xlsx"));
    ASSERT_TRUE(hsn.ok()) << hsn.error().toStdString();
    EXPECT_EQ(SheetRows::rowList(hsn, "HSN", 5, 6, "ACDFGHIJ"),
              (QStringList{"0801||6|18|6000|540|270|270", "1006||8|0|8000|0|0|0"}));

    const WorkbookDump gstr4(write(Gstr4Workbook::layout(CompName, CompGstin, CompState, from, to,
                                                         Gstr4Workbook::b2bQuery(CompState, from, to)),
                                   "gstr4.xlsx"));
    ASSERT_TRUE(gstr4.ok()) << gstr4.error().toStdString();
    EXPECT_EQ(SheetRows::rowList(gstr4, "4AndB", 5, 6, "BIJKL"), (QStringList{"P/4|4000|0|360|360", "P/5|5000|900|0|0"}));
    EXPECT_EQ(SheetRows::rowList(gstr4, "4c", 5, 5, "AEGHIJ"), QStringList{"P/6|Intra State|6000|0|540|540"});
    write(Gstr4Workbook::summaryLayout(CompName, CompGstin, from, to, Gstr4Workbook::annualQuery(CompState, CompGstin, from, to)),
          "gstr4annual.xlsx");

    // The registers: purchase, sale and the unregistered dealer's vouchers.
    struct Register {
        int repSub;
        const char *name;
        int rows;
    };
    for (const Register &r : {Register{1, "purchase.xlsx", 3}, Register{2, "sale.xlsx", 3}, Register{7, "rcm.xlsx", 1}}) {
        SCOPED_TRACE(r.name);
        const WorkbookDump reg(write(RegisterWorkbook::layout(r.repSub, CompName, CompGstin, from, to,
                                                              RegisterWorkbook::query(r.repSub, QStringLiteral("A"), from, to)),
                                     r.name));
        ASSERT_TRUE(reg.ok()) << reg.error().toStdString();
        for (int row = 5; row < 5 + r.rows; ++row)
            EXPECT_FALSE(reg.value("B2B Register", QStringLiteral("A%1").arg(row)).isEmpty()) << row;
    }
}

// A nil-rated purchase whose lines hold their rate both ways (one as the grid
// leaves it, empty; one written 0 by a save that taxed it again) is one bill at
// the rate 0: one line of 4A&B beside its line at 18%, and its supplier one line
// at 0 in the annual summary; the viewer's GSTR-4 list reads the same rows. The
// rate summary counts such lines among the free supplies.
TEST_F(GstStoreExportTest, ARateLeftEmptyIsTheRate0InGstr4AndTheRateSummary)
{
    ASSERT_NO_FATAL_FAILURE(saveLines(PurchaseKinds::purchaseGst(), 1, Supplier, Purchases, 12, 1,
                                      {{NilItem, NilSlab, "2"}, {NilItem, NilSlab, "3", false}, {Item, Slab, "1"}}));
    ASSERT_EQ(SheetRows::serverRows(QStringLiteral("select TaxPer, TaxableAmt from Pur_Sub where ItemAuto = %1 order by "
                                                   "TaxableAmt")
                                        .arg(NilItem)),
              (QStringList{"-|2000.00", "0.000|3000.00"}));

    const WorkbookDump gstr4(write(Gstr4Workbook::layout(CompName, CompGstin, CompState, from, to,
                                                         Gstr4Workbook::b2bQuery(CompState, from, to)),
                                   "gstr4.xlsx"));
    ASSERT_TRUE(gstr4.ok()) << gstr4.error().toStdString();
    // (The order of one bill's rates is the server's: sorted here.)
    QStringList bill = SheetRows::rowList(gstr4, "4AndB", 5, 6, "BHIJKL");
    bill.sort();
    EXPECT_EQ(bill, (QStringList{"P/12|0|5000|0|0|0", "P/12|18|1000|0|90|90"}));
    EXPECT_EQ(gstr4.value("4AndB", "B7"), "Grand Total : ");

    const WorkbookDump annual(write(Gstr4Workbook::summaryLayout(CompName, CompGstin, from, to,
                                                                 Gstr4Workbook::annualQuery(CompState, CompGstin, from, to)),
                                    "gstr4annual.xlsx"));
    ASSERT_TRUE(annual.ok()) << annual.error().toStdString();
    EXPECT_EQ(SheetRows::rowList(annual, "4AndB", 5, 7, "ADEFGH"),
              (QStringList{"24AAACS1234A1Z5|5000|0|0|0|0", "24AAACS1234A1Z5|1000|18|0|90|90", "|6000||0|90|90"}));

    EXPECT_EQ(SheetRows::serverRows(QStringLiteral("select PartyBillNo, taxper, TaxableAmt from (")
                                    + GstReportBindings::gstr4Query(true, CompState, from, to)
                                    + QStringLiteral(") r order by taxper")),
              (QStringList{"P/12|0.000|5000.00", "P/12|18.000|1000.00"}));

    // The rate summary counts both nil-rated lines among the free inward goods, and
    // a free sale whose line's rate was left empty among the free sales.
    ASSERT_NO_FATAL_FAILURE(save(SalesKinds::invoiceGst(), 3, Buyer, Sales, "4", 13, 1, NilItem, NilSlab));
    ASSERT_EQ(SheetRows::serverRows(QStringLiteral("select TaxPer from Inv_Sub")), QStringList{"-"});
    EXPECT_EQ(SheetRows::serverRows(QStringLiteral("select ENTRYTYPE, TAXPER, TAXABLEAMT from (")
                                    + GstReportBindings::query(QStringLiteral("GST1"), from, to)
                                    + QStringLiteral(") r where ENTRYTYPE like '%free%' order by ENTRYTYPE")),
              (QStringList{"FREE SALE|0.000|4000.00", "INWARD GOODS Free|0.000|5000.00"}));
}

// A document amount the returns cannot count 0 (a Null invoice value, as an old
// year may hold it) stops the export before anything is written; the operator is
// told the sheet, row and field, and the document by its number and date, since
// the row named was never written.
TEST_F(GstStoreExportTest, ANullAmountNamesItsDocument)
{
    ASSERT_NO_FATAL_FAILURE(save(SalesKinds::invoiceGst(), 1, Buyer, Sales, "2", 1, 1));
    ASSERT_NO_FATAL_FAILURE(save(PurchaseKinds::purchaseGst(), 1, Supplier, Purchases, "4", 4, 1));
    MainConn.execute(QStringLiteral("update Inv_Mast set NetAmount = NULL"));
    MainConn.execute(QStringLiteral("update Pur_Mast set NetAmount = NULL"));
    const QString invoice = MainConn.scalar(QStringLiteral("select BillNo from Inv_Mast")).toString();
    ASSERT_FALSE(invoice.isEmpty());

    const struct {
        const char *name;
        WorkbookLayout layout;
        QString told;
    } cases[] = {
        {"gstr1.xlsx",
         Gstr1Workbook::layout(CompName, CompGstin, CompState, from, to, Gstr1Workbook::b2bQuery(from, to)),
         QStringLiteral("Invalid use of Null: sheet \"b2b\", row 5, field NETAMOUNT, invoice ") + invoice
             + QStringLiteral(" dated ") + DateCheckingObject::text(from.addDays(1))
             + QStringLiteral(". Nothing was written.")},
        {"gstr4.xlsx",
         Gstr4Workbook::layout(CompName, CompGstin, CompState, from, to, Gstr4Workbook::b2bQuery(CompState, from, to)),
         QStringLiteral("Invalid use of Null: sheet \"4AndB\", row 5, field NETAMOUNT, supplier's bill P/4 dated ")
             + DateCheckingObject::text(from.addDays(4)) + QStringLiteral(". Nothing was written.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        messages->clear();
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        messages->queueFile(path);
        EXPECT_FALSE(Excel_Export_Frame(MainConn, c.layout, ExportSite{dir.path(), [] {}, {}}));
        EXPECT_EQ(messages->prompts(), QStringList{c.told});
        EXPECT_FALSE(QFileInfo::exists(path));
    }
}
