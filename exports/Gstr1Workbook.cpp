#include "Gstr1Workbook.h"

#include "LayoutParts.h"

#include "platform/db/SqlText.h"

namespace Gstr1Workbook {

namespace {

using namespace LayoutParts;

SheetLayout b2bSheet(const QString &query)
{
    SheetLayout s = sheet("b2b", "K", "Summary For B2B(4) From ", "J");
    s.columns = invoiceColumns("BillNo", "DeliveryAt");
    for (ColumnLayout c : {constant("E-Commerce GSTN", 15, ""), tax("Rate", 8, "TaxPer"),
                           number("Taxable Value", 15, "TaxableAmt"), tax("Cess Amount", 13, "CessAmount")})
        s.columns.push_back(std::move(c));
    s.numberFormats = {{QStringLiteral("F"), QStringLiteral("F"), 4}, {QStringLiteral("F"), QStringLiteral("K"), 5}};
    s.totalColumns = {"j", "k"};
    s.query = query;
    s.document = document("invoice", "BillNo", "BillDate");
    return s;
}

// Taxed sales to unregistered buyers by place of supply and rate, with their cess.
SheetLayout b2csSheet(const QDate &from, const QDate &to)
{
    SheetLayout s = sheet("b2cs", "F", "Summary For B2CS(7) ", "F");
    s.columns = {
        constant("Type", 10, "OE"),
        text("Place Of Supply", 18, "DeliveryAt"),
        tax("Rate", 10, "taxper"),
        number("Taxable Value", 15, "TaxableAmt"),
        tax("Cess Amount", 15, "CessAmount"),
        constant("E-Commerce GSTIN", 18, ""),
    };
    s.numberFormats = {{QStringLiteral("D"), QStringLiteral("D"), 4}, {QStringLiteral("E"), QStringLiteral("E"), 5}};
    s.totalColumns = {"d", "e"};
    s.query = QStringLiteral("SELECT DeliveryAt,taxper,Sum(TaxableAmt) as TaxableAmt,") + cessSum(QStringLiteral("INV_SUB"))
              + QStringLiteral(" AS CessAmount FROM INV_MAST INNER JOIN INV_SUB ON INV_SUB.MAINAUTO=INV_MAST.AUTOTRNO "
                               "INNER JOIN MASTER ON MASTER.AUTOTRNO=INV_MAST.PARTYAUTO   Where TaxPer <>0 And "
                               "EntryMode=1 and BillType <> 3 and TranMode=0  and ")
              + period(QStringLiteral("billdate"), from, to) + QStringLiteral("  group by Inv_Mast.DeliveryAt,TaxPer");
    return s;
}

// The nil-rated bills in the return's four classes, always four rows; the label of
// the total row stands in A, since B holds its sum.
SheetLayout exempSheet(const QString &compState, const QDate &from, const QDate &to)
{
    SheetLayout s = sheet("exemp", "D", "Summary For Nil rated, exempted and non GST outward supplies From ", "D");
    s.columns = {
        text("Description", 36, "Name"),
        {QStringLiteral("Nil Rated Supplies"), 24, ColumnKind::NumberNullAsZero, QStringLiteral("NilRate")},
        constant("Exempted (other than nil rated/non GST supply)", 24, "0"),
        constant("Non-GST supplies", 24, "0"),
    };
    s.numberFormats = {{QStringLiteral("B"), QStringLiteral("B"), 4},
                       {QStringLiteral("C"), QStringLiteral("C"), 5},
                       {QStringLiteral("D"), QStringLiteral("D"), 5}};
    s.totalColumns = {"b", "c", "d"};
    s.totalLabelColumn = QStringLiteral("A");
    struct Class {
        const char *name;
        int tranMode;
        const char *place;
    };
    const Class classes[] = {
        {"Inter-State supplies to registered persons", 1, "<>"},
        {"Intra-State supplies to registered persons", 1, "="},
        {"Inter-State supplies to Unregistered persons", 0, "<>"},
        {"Intra-State supplies to Unregistered persons", 0, "="},
    };
    QStringList selects;
    for (const Class &c : classes)
        selects << QStringLiteral(" select '%1' as Name,Sum(NetAmount) as NilRate  from inv_mast where billtype=3 And "
                                  "TranMode=%2 And DeliveryAt%3")
                           .arg(QString::fromLatin1(c.name))
                           .arg(c.tranMode)
                           .arg(QString::fromLatin1(c.place))
                       + SqlText::quote(compState) + QStringLiteral(" and ") + period(QStringLiteral("billdate"), from, to);
    s.query = selects.join(QStringLiteral(" Union All"));
    return s;
}

// The credit notes of the period to parties of the registration types given (a
// party's type as the ledger master holds it at the export), one row per note and
// rate. Debit notes are purchase returns to suppliers, no outward notes of ours.
QString creditNoteRows(const char *types, const QDate &from, const QDate &to, const QString &also)
{
    return QStringLiteral("select Master.GSTNo,MainBillNO,MainBillDate,BillNo,BillDate,'C' as DOCType,ReasonFor, "
                          "F_State,CR_Mast.NetAmount, TaxPer, Sum(TaxableAmt) as TaxableAmt,")
           + cessSum(QStringLiteral("Cr_SUB"))
           + QStringLiteral(" AS CessAmount,'N' as PreGST from Cr_Mast Inner join Master On "
                            "Master.Autotrno=Cr_Mast.PartyAuto inner join Cr_Sub on Cr_Mast.Autotrno=Cr_Sub.MainAuto "
                            "Where %1 And ")
                 .arg(QString::fromLatin1(types))
           + period(QStringLiteral("billdate"), from, to)
           + QStringLiteral("  And EntryMode=1 And TaxPer <>0 And BillType <> 3 ") + also
           + QStringLiteral(" group by CR_Mast.Autotrno,TaxPer");
}

const char *const Registered = "(RegistrationType=0 or RegistrationType=1 )";
const char *const Unregistered = "(RegistrationType=2 or RegistrationType=3 )";

// The note's invoice, of this year and this party, is one to another state above
// the large-invoice limit of its date: the notes cdnur takes.
QString againstLargeInterStateInvoice(const QString &compState)
{
    return QStringLiteral("exists (select 1 from Inv_Mast i where i.BillNo = Cr_Mast.MainBillNO and i.PartyAuto = "
                          "Cr_Mast.PartyAuto and i.EntryMode = 1 and i.DeliveryAt <> ")
           + SqlText::quote(compState) + QStringLiteral(" and i.NetAmount > ") + largeInvoiceLimit(QStringLiteral("i.BillDate"))
           + u')';
}

// cdnr (registered parties) or cdnur: the note's own number and date stand before
// those of the corrected invoice on cdnur, whose GSTIN column gives way to the
// unregistered type; the amounts from column G on are the same.
SheetLayout noteSheet(bool registered, const QString &compState, const QDate &from, const QDate &to)
{
    SheetLayout s = sheet(registered ? "cdnr" : "cdnur", "M",
                          registered ? "Summary For CDNR(9B)  From " : "Summary For CDNUR(9B)  From ", "M");
    s.numberFormats = {{QStringLiteral("K"), QStringLiteral("L"), 5}};
    s.totalColumns = {"k", "l"};
    s.header.fontName = QStringLiteral("VERDANA");
    const ColumnLayout invoiceNumber = text("Invoice/Advance Receipt Number", 14, "MainBillNo");
    const ColumnLayout invoiceDate = date("Invoice/Advance Receipt date", 15, "MainBillDate");
    const ColumnLayout noteNumber = text("Note/Refund Voucher Number", 15, "BillNo");
    const ColumnLayout noteDate = date("Note/Refund Voucher date", 15, "BillDate");
    const ColumnLayout docType = text("Document Type", 14, "DOCType");
    if (registered) {
        s.columns = {text("GSTIN/UIN of Recipient", 14, "GSTNo"), invoiceNumber, invoiceDate, noteNumber, noteDate, docType};
        s.query = creditNoteRows(Registered, from, to, QString());
    } else {
        s.columns = {constant("UR Type", 14, "B2CL"), noteNumber, noteDate, docType, invoiceNumber, invoiceDate};
        s.query = creditNoteRows(Unregistered, from, to, QStringLiteral("And ") + againstLargeInterStateInvoice(compState));
    }
    for (ColumnLayout c : {text("Reason For Issuing document", 16, "ReasonFor"), text("Place Of Supply", 12, "F_State"),
                           number("Note/Refund Voucher Value", 14, "NetAmount"), tax("Rate", 10, "TaxPer"),
                           number("Taxable Value", 13, "TaxableAmt"), tax("Cess Amount", 12, "CessAmount"),
                           text("Pre GST", 10, "PreGST")})
        s.columns.push_back(std::move(c));
    s.document = document("credit note", "BillNo", "BillDate");
    return s;
}

// What the sheets leave out that the return still wants: the credit notes of
// unregistered parties cdnur may not take, and the large inter-state invoices to
// unregistered buyers, which b2cs sums but the return keeps in b2cl.
std::vector<ClosingList> closingLists(const QString &compState, const QDate &from, const QDate &to)
{
    const QString notes =
        QStringLiteral("select Cr_Mast.BillNo, date_format(Cr_Mast.BillDate, '%d/%m/%Y'), Master.Ac_Name, "
                       "concat('against ', Cr_Mast.MainBillNO), Cr_Mast.NetAmount from Cr_Mast inner join Master on "
                       "Master.Autotrno=Cr_Mast.PartyAuto where %1 and ")
            .arg(QString::fromLatin1(Unregistered))
        + period(QStringLiteral("Cr_Mast.BillDate"), from, to)
        + QStringLiteral(" and Cr_Mast.EntryMode=1 and Cr_Mast.BillType <> 3 and exists (select 1 from Cr_Sub where "
                         "Cr_Sub.MainAuto=Cr_Mast.Autotrno and Cr_Sub.TaxPer <> 0) and not ")
        + againstLargeInterStateInvoice(compState) + QStringLiteral(" order by Cr_Mast.BillDate, Cr_Mast.BillNo");
    const QString invoices =
        QStringLiteral("select Inv_Mast.BillNo, date_format(Inv_Mast.BillDate, '%d/%m/%Y'), Master.Ac_Name, "
                       "Inv_Mast.DeliveryAt, Inv_Mast.NetAmount from Inv_Mast inner join Master on "
                       "Master.Autotrno=Inv_Mast.PartyAuto where Inv_Mast.EntryMode=1 and Inv_Mast.TranMode=0 and "
                       "Inv_Mast.BillType <> 3 and Inv_Mast.DeliveryAt <> ")
        + SqlText::quote(compState) + QStringLiteral(" and Inv_Mast.NetAmount > ")
        + largeInvoiceLimit(QStringLiteral("Inv_Mast.BillDate")) + QStringLiteral(" and ")
        + period(QStringLiteral("Inv_Mast.BillDate"), from, to)
        + QStringLiteral(" and exists (select 1 from Inv_Sub where Inv_Sub.MainAuto=Inv_Mast.Autotrno and "
                         "Inv_Sub.TaxPer <> 0) order by Inv_Mast.BillDate, Inv_Mast.BillNo");
    return {
        {QStringLiteral("Credit notes of unregistered parties not in cdnur (their invoice is no inter-state invoice "
                        "above the B2CL limit in this year):"),
         notes},
        {QStringLiteral("Inter-state invoices to unregistered buyers above the B2CL limit (summed in b2cs; the "
                        "return takes them in b2cl):"),
         invoices},
    };
}

}  // namespace

QString largeInvoiceLimit(const QString &dateColumn)
{
    // Rs 2,50,000 for invoices up to 31 July 2024, Rs 1,00,000 from 1 August 2024.
    return QStringLiteral("(case when ") + dateColumn + QStringLiteral(" < '2024-08-01' then 250000 else 100000 end)");
}

QString b2bQuery(const QDate &from, const QDate &to)
{
    // A purchase from an unregistered dealer is one row at its bill's rate, with the
    // bill's amount: a row per line would count the amount once for every line.
    return QStringLiteral(" select * from (  SELECT billtype,MASTER.GSTNO,BILLNO,BILLDATE,INV_MAST.NETAMOUNT,DeliveryAt,"
                          "'N' as ReverseCharge,'Regular' as InvoiceType,' ' as ECommerceGSTIN,taxper,Sum(TaxableAmt) as "
                          "TaxableAmt,")
           + cessSum(QStringLiteral("INV_SUB"))
           + QStringLiteral(" AS CessAmount FROM INV_MAST INNER JOIN INV_SUB ON INV_SUB.MAINAUTO=INV_MAST.AUTOTRNO "
                            "INNER JOIN MASTER ON MASTER.AUTOTRNO=INV_MAST.PARTYAUTO   Where TaxPer <>0 And EntryMode=1 "
                            "and BillType <> 3 and TranMode=1 and ")
           + period(QStringLiteral("billdate"), from, to)
           + QStringLiteral(" group by Inv_Mast.Autotrno,TaxPer union all   SELECT Billtype,master.GSTNO,BILLNO,BILLDATE,"
                            "purmast.AMOUNT,tostation,'Y' as ReverseCharge,'Regular' as InvoiceType,' ' as "
                            "ECommerceGSTIN,taxper,purmast.Amount as TaxableAmt,0 AS CessAmount FROM purMast INNER JOIN "
                            "pursub ON pursub.MAINAUTO=purmast.AUTOTRNO INNER JOIN MASTER ON "
                            "MASTER.AUTOTRNO=purmast.PARTYAUTO     Where TaxPer <>0 And BillType <> 3  and ")
           + period(QStringLiteral("billdate"), from, to)
           + QStringLiteral(" group by purmast.Autotrno )  as a  order by BillDate,BillNo");
}

QString hsnQuery(std::optional<int> tranMode, const QDate &from, const QDate &to)
{
    // By code, unit and rate: a row by code alone would add quantities of different
    // units and show one line's rate over the amounts of several. The lines of an
    // item without a unit are listed with an empty one, never left out; a rate left
    // empty is the rate 0.
    return QStringLiteral("select HSNNo,'' as description,Name,itemAuto,Sum(Qty) as Qty, TaxPer,Sum(TaxableAmt) as "
                          "GrossAmt,Sum(inv_Sub.TaxAmt1) as TaxAmt1,Sum(inv_Sub.TaxAmt2) as TaxAmt2,"
                          "Sum(inv_Sub.TaxAmt3) as TaxAmt3,")
           + cessSum(QStringLiteral("inv_Sub"))
           + QStringLiteral("  as TaxAmt6,Sum(inv_Sub.NetAmount) as NetAmount  from inv_Sub inner join ItemMaster on "
                            "ItemMaster.Autotrno=Inv_Sub.ItemAuto left join UnitMast on ItemMaster.UnitAuto  = "
                            "UnitMast.Autotrno inner join Inv_Mast on Inv_Mast.Autotrno=inv_Sub.MainAuto   Where ")
           + (tranMode ? QStringLiteral("TranMode=%1 And ").arg(*tranMode) : QString())
           + QStringLiteral("EntryMode=1 And ") + period(QStringLiteral("Billdate"), from, to)
           + QStringLiteral(" group by HSNNo, UnitMast.Autotrno, IFNULL(TaxPer, 0) order by HSNNo, UnitMast.Name, IFNULL(TaxPer, 0) ");
}

SheetLayout hsnSheet(const QString &name, const QString &title, const QString &query)
{
    SheetLayout s;
    s.name = name;
    s.lastColumn = QStringLiteral("K");
    s.title = title;
    s.gstinRow = true;
    s.dataFontColumn = QStringLiteral("J");
    s.columns = hsnColumns(true);
    s.numberFormats = {{QStringLiteral("E"), QStringLiteral("K"), 5}};
    s.totalColumns = {"e", "g", "h", "i", "j", "k"};
    s.header.fontName = QStringLiteral("VERDANA");
    s.query = query;
    return s;
}

WorkbookLayout layout(const QString &company, const QString &gstin, const QString &compState, const QDate &from,
                      const QDate &to, const QString &b2bQuery)
{
    WorkbookLayout book = WorkbookLayout::forPeriod(
        company, gstin, from, to,
        QStringLiteral("GSTR1 ") + company + QStringLiteral("   ") + to.toString(QStringLiteral("dd-MM-yyyy")));
    book.sheets = {
        b2bSheet(b2bQuery),
        b2csSheet(from, to),
        exempSheet(compState, from, to),
        hsnSheet(QStringLiteral("hsn_B2B"), QStringLiteral("Summary For HSN(12) B2B  From "), hsnQuery(1, from, to)),
        hsnSheet(QStringLiteral("hsn_B2C"), QStringLiteral("Summary For HSN(12)B2C  From "), hsnQuery(0, from, to)),
        noteSheet(true, compState, from, to),
        noteSheet(false, compState, from, to),
    };
    book.closingLists = closingLists(compState, from, to);
    return book;
}

}  // namespace Gstr1Workbook
