#include "Gstr2Workbook.h"

#include "LayoutParts.h"

namespace Gstr2Workbook {

namespace {

using namespace LayoutParts;

// The supply type of a purchase by its integrated tax alone: any IGST above 0 is
// an inter-state supply.
QString supplyType(const QString &igst)
{
    return QStringLiteral("if(") + igst + QStringLiteral(" > 0,'Inter State','Intra State') as SupplyType");
}

SheetLayout b2bSheet(const QString &query)
{
    SheetLayout s = sheet("b2b", "M", "GSTR2 Summary For B2B(4) From ", "M");
    s.columns = invoiceColumns("PartyBillNo", "F_State");
    for (ColumnLayout c : {tax("Rate", 8, "TaxPer"), number("Taxable Value", 15, "TaxableAmt"),
                           tax("IGST Amount", 15, "IGST"), tax("CGST Amount", 15, "CGST"),
                           tax("SGST Amount", 15, "SGST"), tax("Cess Amount", 13, "CessAmount")})
        s.columns.push_back(std::move(c));
    s.numberFormats = {{QStringLiteral("D"), QStringLiteral("D"), 5}, {QStringLiteral("H"), QStringLiteral("M"), 5}};
    s.totalColumns = {"i", "j", "k", "l", "m"};
    s.header.fill = CellStyle::rgb(251, 205, 163);
    s.query = query;
    s.document = document("supplier's bill", "PartyBillNo", "BillDate");
    return s;
}

// The purchases of unregistered suppliers under the return's eleven captions, its
// total row and formats as b2b's: the invoice value and rate not summed.
SheetLayout b2burSheet(const QDate &from, const QDate &to)
{
    SheetLayout s = sheet("b2bur", "K", "Summary For B2BUR ", "K");
    s.titleColumn = QStringLiteral("F");
    s.columns = {
        text("Invoice Number", 18, "BillNo"),
        date("Invoice Date", 15, "BillDate"),
        number("Invoice Value", 15, "NetAmount"),
        text("Supply Type", 18, "SupplyType"),
        text("Place Of Supply", 12, "PlaceOfSupply"),
        tax("Rate", 8, "TaxPer"),
        number("Taxable Value", 15, "TaxableAmt"),
        tax("CGST Amount", 15, "CGST"),
        tax("SGST Amount", 15, "SGST"),
        tax("IGST Amount", 15, "IGST"),
        tax("Cess Amount", 13, "CessAmount"),
    };
    s.numberFormats = {{QStringLiteral("C"), QStringLiteral("C"), 5}, {QStringLiteral("F"), QStringLiteral("K"), 5}};
    s.totalColumns = {"g", "h", "i", "j", "k"};
    s.query = b2burQuery(from, to);
    // The supplier's number of a bill, the voucher's own of an unregistered dealer's voucher.
    s.document = document("bill", "BillNo", "BillDate");
    return s;
}

SheetLayout hsnSheet(const QDate &from, const QDate &to)
{
    SheetLayout s = sheet("hsn", "J", "Summary For HSN  From ", "J");
    s.titleColumn = QStringLiteral("K");
    s.columns = hsnColumns(false);
    s.numberFormats = {{QStringLiteral("E"), QStringLiteral("J"), 5}};
    s.totalColumns = {"e", "f", "g", "h", "i", "j"};
    s.header.fontName = QStringLiteral("VERDANA");
    s.query = hsnQuery(from, to);
    return s;
}

}  // namespace

QString b2bQuery(const QDate &from, const QDate &to)
{
    return QStringLiteral(" SELECT billtype,MASTER.GSTNO,PartyBILLNO,BILLDATE,Pur_MAST.NETAMOUNT,F_State,'N' as "
                          "ReverseCharge,'Regular' as InvoiceType,taxper,Sum(TaxableAmt) as TaxableAmt,"
                          "Sum(Pur_Sub.TaxAmt3) as IGST,Sum(Pur_Sub.TaxAmt1) as CGST,Sum(Pur_Sub.TaxAmt2) as SGST,")
           + cessSum(QStringLiteral("Pur_Sub"))
           + QStringLiteral(" AS CessAmount  FROM PUR_MAST INNER JOIN PUR_SUB ON "
                            "PUR_SUB.MAINAUTO=PUR_MAST.AUTOTRNO INNER JOIN MASTER ON MASTER.AUTOTRNO=PUR_MAST.PARTYAUTO   "
                            "Where TaxPer <>0 And EntryMode=1 and BillType <> 3 and TranMode=1 and ")
           + period(QStringLiteral("billdate"), from, to)
           + QStringLiteral("  group by Pur_Mast.Autotrno,TaxPer  order by BillDate,BillNo");
}

QString b2burQuery(const QDate &from, const QDate &to)
{
    // A voucher of an unregistered dealer carries its rate and taxes on its header:
    // one row per voucher that has lines, at the voucher's amount (a row per line
    // would count it once for every line).
    return QStringLiteral("select * from ( SELECT Pur_Mast.BillNo as SortNo,PartyBILLNO as BillNo,BILLDATE,"
                          "Pur_MAST.NETAMOUNT,")
           + supplyType(QStringLiteral("Sum(Pur_Sub.TaxAmt3)"))
           + QStringLiteral(",F_State as PlaceOfSupply,Pur_Sub.taxper,Sum(Pur_Sub.TaxableAmt) as TaxableAmt,"
                            "Sum(Pur_Sub.TaxAmt1) as CGST,Sum(Pur_Sub.TaxAmt2) as SGST,Sum(Pur_Sub.TaxAmt3) as IGST,")
           + cessSum(QStringLiteral("Pur_Sub"))
           + QStringLiteral(" AS CessAmount FROM PUR_MAST INNER JOIN PUR_SUB ON "
                            "PUR_SUB.MAINAUTO=PUR_MAST.AUTOTRNO INNER JOIN MASTER ON MASTER.AUTOTRNO=PUR_MAST.PARTYAUTO "
                            "Where Pur_Sub.TaxPer <>0 And EntryMode=1 and BillType <> 3 and TranMode=0 and ")
           + period(QStringLiteral("Pur_Mast.billdate"), from, to)
           + QStringLiteral(" group by Pur_Mast.Autotrno,Pur_Sub.TaxPer union all SELECT PurMast.BillNo,PurMast.BillNo,"
                            "PurMast.BILLDATE,PurMast.NETAMOUNT,")
           + supplyType(QStringLiteral("PurMast.TaxAmt3"))
           + QStringLiteral(",PurMast.tostation,PurMast.taxper,PurMast.Amount,PurMast.TaxAmt1,PurMast.TaxAmt2,"
                            "PurMast.TaxAmt3,0 FROM PurMast Where exists (select 1 from PurSub where "
                            "PurSub.MainAuto=PurMast.Autotrno) and ")
           + period(QStringLiteral("PurMast.billdate"), from, to)
           + QStringLiteral(" ) as a order by BillDate,SortNo");
}

QString hsnQuery(const QDate &from, const QDate &to)
{
    // By code and unit: quantities of different units are never added. The lines
    // of an item without a unit are listed with an empty one, never left out.
    return QStringLiteral("select HSNNo,'' as description,Name,Sum(Qty) as Qty,Sum(TaxableAmt) as GrossAmt,"
                          "Sum(pur_Sub.TaxAmt1) as TaxAmt1,Sum(pur_Sub.TaxAmt2) as TaxAmt2,Sum(pur_Sub.TaxAmt3) as "
                          "TaxAmt3,")
           + cessSum(QStringLiteral("pur_Sub"))
           + QStringLiteral(" as TaxAmt6,Sum(pur_Sub.NetAmount) as NetAmount "
                            " from pur_Sub inner join ItemMaster on ItemMaster.Autotrno=pur_Sub.ItemAuto left join "
                            "UnitMast on ItemMaster.UnitAuto  = UnitMast.Autotrno inner join pur_Mast on "
                            "pur_Mast.Autotrno=pur_Sub.MainAuto   Where EntryMode=1 And ")
           + period(QStringLiteral("Billdate"), from, to)
           + QStringLiteral(" group by HSNNo, UnitMast.Autotrno order by HSNNo, UnitMast.Name ");
}

WorkbookLayout layout(const QString &company, const QString &gstin, const QDate &from, const QDate &to,
                      const QString &b2bQuery)
{
    WorkbookLayout book = WorkbookLayout::forPeriod(
        company, gstin, from, to,
        QStringLiteral("GSTR2 ") + company + QStringLiteral("   ") + to.toString(QStringLiteral("dd-MM-yyyy")));
    // Each sheet goes in front of the last: hsn ends first and open.
    book.sheets = {b2bSheet(b2bQuery), b2burSheet(from, to), hsnSheet(from, to)};
    return book;
}

}  // namespace Gstr2Workbook
