#include "Gstr4Workbook.h"

#include "LayoutParts.h"

#include "platform/db/SqlText.h"

namespace Gstr4Workbook {

namespace {

using namespace LayoutParts;

// A GST purchase bill of the period, one row per bill and rate, every rate and
// bill type: TranMode 1 the registered suppliers, 0 the others. A rate left empty
// (a nil-rated line as the window leaves it) is the rate 0, so a bill's nil-rated
// lines stand on one row. The home state is the company master's text: a literal
// like any other.
QString purchaseRows(int tranMode, const QString &compState, const QDate &from, const QDate &to)
{
    return QStringLiteral(" SELECT billtype,MASTER.GSTNO,PartyBILLNO, Billdate, Pur_MAST.NETAMOUNT , ifnull(F_State,")
           + SqlText::quote(compState)
           + QStringLiteral(")  as F_State,'N' as ReverseCharge,'Regular' as InvoiceType,IFNULL(taxper, 0) as taxper,Sum(TaxableAmt) as "
                            "TaxableAmt,Sum(Pur_Sub.TaxAmt3) as IGST,Sum(Pur_Sub.TaxAmt1) as CGST,Sum(Pur_Sub.TaxAmt2) as "
                            "SGST,")
           + cessSum(QStringLiteral("Pur_Sub"))
           + QStringLiteral(" AS CessAmount  FROM PUR_MAST INNER JOIN PUR_SUB "
                            "ON PUR_SUB.MAINAUTO=PUR_MAST.AUTOTRNO INNER JOIN MASTER ON "
                            "MASTER.AUTOTRNO=PUR_MAST.PARTYAUTO   Where EntryMode=1 and TranMode=")
           + QString::number(tranMode) + QStringLiteral(" and ") + period(QStringLiteral("billdate"), from, to)
           + QStringLiteral("  group by Pur_Mast.Autotrno,IFNULL(TaxPer, 0)  order by BillDate,BillNo");
}

// The invoice number and date stay text: the supplier's number keeps its leading
// zeros, the date reads day first whatever the machine's settings.
ColumnLayout invoiceNumber(const char *field)
{
    ColumnLayout c = text("Invoice Number", 18, field);
    c.textFormat = true;
    return c;
}

ColumnLayout invoiceDate()
{
    ColumnLayout c{QStringLiteral("Invoice Date"), 15, ColumnKind::DateText, QStringLiteral("BillDate")};
    c.dateFormat = QStringLiteral("dd-MM-yyyy");
    c.textFormat = true;
    return c;
}

// Rate, taxable value, the three taxes and the cess, then the action.
void addTaxColumns(std::vector<ColumnLayout> &columns, const char *igst, const char *cgst, const char *sgst)
{
    for (ColumnLayout c : {tax("Rate", 8, "TaxPer"), number("Taxable Value", 15, "TaxableAmt"),
                           tax(igst, 13, "IGST"), tax(cgst, 13, "CGST"), tax(sgst, 13, "SGST"),
                           tax("Cess", 13, "CessAmount"), constant("Action", 10, "Add")})
        columns.push_back(std::move(c));
}

// 4A&B: the registered suppliers' bills as the query gives them, no number format.
SheetLayout fourAndBSheet(const QString &query)
{
    SheetLayout s = sheet("4AndB", "N", "4. A nd B Inward Supplies Received From Register Suppliers From ", "N");
    s.columns = {text("GSTIN of Supplier", 18, "GSTNO"),    invoiceNumber("PartyBillNo"),
                 invoiceDate(),                             number("Invoice Value", 15, "NetAmount"),
                 text("Place Of Supply", 18, "F_State"),    text("Reverse Charge", 12, "ReverseCharge"),
                 text("Invoice Type", 12, "InvoiceType")};
    addTaxColumns(s.columns, "Integrated Tax", "Central Tax", "State Tax");
    s.totalColumns = {"I", "J", "K", "L", "M"};
    s.query = query;
    s.document = document("supplier's bill", "PartyBillNo", "BillDate");
    return s;
}

// 4C: the unregistered suppliers' bills; the supply type by the integrated tax
// alone. The title band ends at F.
SheetLayout fourCSheet(const QString &compState, const QDate &from, const QDate &to)
{
    SheetLayout s = sheet("4c", "L", "4.C Inward Supplies Received From unRegister Suppliers From ", "L");
    s.titleColumn = QStringLiteral("F");
    ColumnLayout supply{QStringLiteral("Supply Type"), 12, ColumnKind::AboveZero, QStringLiteral("IGST"),
                        QStringLiteral("Inter State|Intra State")};
    s.columns = {invoiceNumber("PartyBillNo"), invoiceDate(), number("Invoice Value", 15, "NetAmount"),
                 text("Place Of Supply", 18, "F_State"), std::move(supply)};
    addTaxColumns(s.columns, "Integrated Tax", "Central Tax", "State Tax");
    s.numberFormats = {{QStringLiteral("G"), QStringLiteral("G"), 4}, {QStringLiteral("H"), QStringLiteral("K"), 5}};
    s.totalColumns = {"G", "H", "I", "J", "K"};
    s.query = fourCQuery(compState, from, to);
    s.document = document("supplier's bill", "PartyBillNo", "BillDate");
    return s;
}

// The annual summary: one line per supplier and rate, numbers in the general
// format; the title band runs on to N.
SheetLayout annualSheet(const QString &query)
{
    SheetLayout s = sheet("4AndB", "J",
                          "Inward Supply Received From Register Supplier (Other Than Supplies attracting Reverse "
                          "charge ) From ",
                          "J");
    s.titleColumn = QStringLiteral("N");
    s.columns = {text("GSTIN", 18, "GSTNO"),
                 text("Place Of Supply", 18, "F_State"),
                 text("Supply Type", 18, "SupplyType"),
                 number("Taxable Value", 15, "TaxableAmt"),
                 tax("Rate", 8, "TaxPer"),
                 tax("Integrated Tax", 13, "IGST"),
                 tax("Central Tax", 13, "CGST"),
                 tax("State Tax", 13, "SGST"),
                 tax("Cess", 13, "CessAmount"),
                 constant("Action", 10, "Add")};
    s.totalColumns = {"D", "F", "G", "H", "I"};
    s.query = query;
    return s;
}

QString fileDate(const QDate &to) { return to.toString(QStringLiteral("dd-MM-yyyy")); }

}  // namespace

QString b2bQuery(const QString &compState, const QDate &from, const QDate &to)
{
    return purchaseRows(1, compState, from, to);
}

QString fourCQuery(const QString &compState, const QDate &from, const QDate &to)
{
    return purchaseRows(0, compState, from, to);
}

QString homeStateCode(const QString &compGstin, const QString &compState)
{
    const QString gstin = compGstin.trimmed();
    return (gstin.isEmpty() ? compState.trimmed() : gstin).left(2);
}

QString annualQuery(const QString &compState, const QString &compGstin, const QDate &from, const QDate &to)
{
    return QStringLiteral(" SELECT if(left(MASTER.GSTNO,2)=") + SqlText::quote(homeStateCode(compGstin, compState))
           + QStringLiteral(",'Intra - State','Inter-State') as SupplyType, MASTER.GSTNO,master.ac_Name as PartyName,"
                            "ifnull(F_State,")
           + SqlText::quote(compState)
           + QStringLiteral(") as F_State,IFNULL(taxper, 0) as taxper,Sum(TaxableAmt) as TaxableAmt,") + cessSum(QStringLiteral("pur_Sub"))
           + QStringLiteral("  AS CessAmount,Sum(Pur_Sub.TaxAmt1) as CGST,Sum(Pur_Sub.TaxAmt2) as SGST,Sum(Pur_Sub.TaxAmt3) as "
                            "IGST   FROM pur_MAST INNER JOIN pur_SUB ON pur_SUB.MAINAUTO=pur_MAST.AUTOTRNO INNER JOIN "
                            "MASTER ON MASTER.AUTOTRNO=pur_MAST.PARTYAUTO Where MASTER.GSTNO > '' and ")
           + period(QStringLiteral("billdate"), from, to)
           + QStringLiteral("  group by pur_Mast.PartyAuto,IFNULL(TaxPer, 0) Order  by MASTER.GSTNO, IFNULL(taxper, 0)");
}

WorkbookLayout layout(const QString &company, const QString &gstin, const QString &compState, const QDate &from,
                      const QDate &to, const QString &b2bQuery)
{
    WorkbookLayout book = WorkbookLayout::forPeriod(company, gstin, from, to,
                                                    QStringLiteral("GSTR4 ") + company + QStringLiteral("   ") + fileDate(to));
    // Each sheet goes in front of the last: 4c ends first and open.
    book.sheets = {fourAndBSheet(b2bQuery), fourCSheet(compState, from, to)};
    return book;
}

WorkbookLayout summaryLayout(const QString &company, const QString &gstin, const QDate &from, const QDate &to,
                             const QString &annualQuery)
{
    WorkbookLayout book = WorkbookLayout::forPeriod(
        company, gstin, from, to, QStringLiteral("GSTR4Summary") + company + QStringLiteral("   ") + fileDate(to));
    book.sheets = {annualSheet(annualQuery)};
    return book;
}

}  // namespace Gstr4Workbook
