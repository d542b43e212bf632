/*
 * Builds the three GST sales invoice windows as data: which fields the line grid shows, what its
 * columns mean to the arithmetic, and how prices, cess and prints are treated. salesKind fills in
 * what the three share; each make function adds its own query, columns and roles, then hands the
 * kind to withItemGrid. The line query, the column list and the role numbers follow one order, so
 * a column moved in one must be moved in the others. The public functions build each kind once and
 * hand out the same object from then on.
 */
#include "trading/SalesKinds.h"

#include "trading/KindParts.h"

namespace {

using namespace KindParts;

// Columns 0 to 10, the same in the three windows but for the item code's lookup
// (the window's item grid), column 4 and the names behind "Rate" and "Amount".
QList<ItemColumn> leadingColumns(const ItemColumn &column4, const QString &rate, const QString &amount)
{
    // Built apart from the list so that it can be locked first. The field behind it is Amount or
    // Amount1, by window, while the title stays "Amount".
    ItemColumn amountColumn = numberColumn(QStringLiteral("Amount"), amount, 1200);
    amountColumn.locked = true;
    return {
        hiddenColumn(QStringLiteral("Autotrno"), QString()),
        hiddenColumn(QStringLiteral("MainAuto"), QString()),
        codeColumn(QStringLiteral("Item Code *"), 1500),
        codeColumn(QStringLiteral("Item Desc"), 3000),
        column4,
        numberColumn(QStringLiteral("Qty"), QStringLiteral("Qty"), 1000, QStringLiteral("0.000")),
        codeColumn(QStringLiteral("Unit"), 1000),
        numberColumn(QStringLiteral("Rate"), rate, 1200),
        amountColumn,
        numberColumn(QStringLiteral("Disc%"), QStringLiteral("DiscPer"), 1200),
        numberColumn(QStringLiteral("DisCount"), QStringLiteral("Discount"), 1200),
    };
}

// The invoice header over Inv_Mast, in the order Enter moves through it.
QList<HeaderControl> invoiceHeader()
{
    // The list order, not the box number, sets the order of entry: Consignee is box 8 yet comes
    // before boxes 3 and 4. The entries of cbobilltype are also read by gstTypeText in SaveRetax,
    // which turns a stored BillType of 2 into "IGST" to choose the tax split, so each text must
    // keep its number.
    return {
        text(0, "Bill No", "BillNo", 30),
        date(0, "Bill Date", "BillDate"),
        choice("cbobilltype", "GST Type", "BillType",
               {{QStringLiteral("GST"), 1}, {QStringLiteral("IGST"), 2}, {QStringLiteral("NIL GST"), 3}}),
        code(1, "Ac Code", "AcAuto", "lblAcName"),
        choice("cboTranType", "Tran Type", "TranType",
               {{QStringLiteral("Cash"), 1}, {QStringLiteral("Debit"), 2}, {QStringLiteral("Credit"), 3}}),
        code(2, "Party Code", "PartyAuto", "lblPartyName"),
        text(8, "Consignee", "Consignee", 100),
        text(3, "", "C_Add1", 100),
        text(4, "", "C_Add2", 100),
        text(9, "", "C_Add3", 100),
        choice("Combo1", "Buiness Mode", "TranMode", {{QStringLiteral("B2C"), 0}, {QStringLiteral("B2B"), 1}}),
        text(5, "Place Of Supply", "DeliveryAt", 50),
        text(6, "Transport Name", "TransportName", 100),
        text(7, "Vehicle No", "VehicleNo", 30),
        idLabel("lblAcAuto", "AcAuto"),
        idLabel("lblPartyAuto", "PartyAuto"),
        idLabel("EntryMode", "EntryMode"),
    };
}

// The invoice header's keys and checks, with the party's balance beside it.
TradingHeaderKeys salesHeaderKeys()
{
    TradingHeaderKeys h = invoiceHeaderKeys();
    h.partyBalanceLabel = QStringLiteral("PartyCLBal");
    return h;
}

// Holds only the shared part. The window name, captions, line query, columns, roles, price basis
// and print layouts are still unset when it returns, so a make function must complete the kind
// before it is used.
TradingKind salesKind()
{
    TradingKind k;
    k.headerTable = QStringLiteral("Inv_Mast");
    k.linesTable = QStringLiteral("Inv_Sub");
    // The same number is written out in the Where of viewQuery below; the two must change
    // together.
    k.entryMode = 1;
    k.header = invoiceHeader();
    k.heading = QStringLiteral("Sale Entry");
    k.saveDirection = 0;
    k.outstanding.kept = true;
    k.outstanding.letter = QStringLiteral("S");
    k.outstanding.purchaseFlag = 0;
    k.numbering.kind = TradingNumbering::Kind::Series;
    k.entryTypeSrNo = QStringLiteral("2");
    // Nothing here tells the three windows apart, so each lists the bills entered in any of them.
    // The inner join leaves out a bill whose PartyAuto matches no MASTER row.
    k.viewQuery = QStringLiteral(
        "select Inv_Mast.Autotrno,BillNo,BillDate,MASTER.Ac_Code,MASTER.Ac_Name,NetAmount from Inv_Mast inner join "
        "MASTER ON Inv_Mast.PartyAuto =MASTER.Autotrno Where EntryMode=1 order by Billdate,BillNo");
    k.viewHeading = QStringLiteral("Invoice Entry / Sales Entry");
    k.headerKeys = salesHeaderKeys();
    return k;
}

// Each row ties a print button and a GST type to a report. Plain GST has no row of its own; the
// row with an empty type stands after the named ones and carries the report for the rest. With
// cess, IGST uses the same report as that row: InvoicePrint for CmdPrint and InvoicePrint8 for
// CmdPrint1. Without cess, IGST has its own, InvoicePrint6 and InvoicePrint7.
QList<PrintLayout> printLayouts(bool cess)
{
    const QString full = QStringLiteral("CmdPrint");
    const QString half = QStringLiteral("CmdPrint1");
    const QString nil = QStringLiteral("NIL GST");
    const QString igst = QStringLiteral("IGST");
    return {
        {full, nil, QStringLiteral("InvoicePrint1")},
        {full, igst, cess ? QStringLiteral("InvoicePrint") : QStringLiteral("InvoicePrint6")},
        {full, QString(), QStringLiteral("InvoicePrint")},
        {half, nil, QStringLiteral("InvoicePrint4")},
        {half, igst, cess ? QStringLiteral("InvoicePrint8") : QStringLiteral("InvoicePrint7")},
        {half, QString(), cess ? QStringLiteral("InvoicePrint8") : QStringLiteral("InvoicePrint3")},
        {QStringLiteral("cmdPrint2"), QString(), QStringLiteral("InvoicePrint5")},
    };
}

TradingKind makeInvoiceGst()
{
    TradingKind k = salesKind();
    k.windowName = QStringLiteral("frmInvoiceGST");
    k.caption = QStringLiteral("Sales Entry");
    // The fields stand in grid order, counted from 0: ItemAuto is read twice, for the code in
    // column 2 and the description in column 3, TaxableAmt is column 11 and NetAmount column 23.
    // The text stops at the equals sign so that the document's id can be appended.
    k.lineQuery = QStringLiteral(
        "select Autotrno, MainAuto, ItemAuto, ItemAuto, Desc1, Qty, UnitAuto, Rate, Amount, DiscPer, Discount, "
        "TaxableAmt , TaxAuto, TaxPer, TaxAmt,  TaxPer1, TaxAmt1, TaxPer2, TaxAmt2, TaxPer3, TaxAmt3,  TaxPer4, "
        "TaxAmt4, NetAmount, Rate1, Amount1 from Inv_Sub where MainAuto = ");
    k.columns = leadingColumns(textColumn(QStringLiteral("Item Desc1"), QStringLiteral("Desc1"), 1500),
                               QStringLiteral("Rate"), QStringLiteral("Amount"));
    // The roles below rely on taxColumns filling columns 12 to 21, which puts TaxAmt4 at 22 and
    // NetAmount at 23. A tax column more or less would shift everything after it.
    k.columns << numberColumn(QStringLiteral("Taxable Value"), QStringLiteral("TaxableAmt"), 1350) << taxColumns()
              << hiddenColumn(QStringLiteral("TaxAmt4"))
              << numberColumn(QStringLiteral("Net Amount"), QStringLiteral("NetAmount"), 2000)
              << hiddenColumn(QStringLiteral("Rate1")) << hiddenColumn(QStringLiteral("Amount1"));
    k.roles = commonRoles();
    // Adds the positions that differ between windows to the common ones. Column 11 is Taxable
    // here, which is what roleAt answers for it.
    k.roles.set(LineRole::Desc1, 4)
        .set(LineRole::Taxable, 11)
        .set(LineRole::Net, 23)
        .set(LineRole::WorkedRate, 24)
        .set(LineRole::WorkedAmount, 25);
    k.priceBasis = PriceBasis::Exclusive;
    k.itemRateFill = ItemRateFill::Always;
    k.businessModeBeforePick = true;
    k.printLayouts = printLayouts(false);
    // Only the party box offers a new ledger here.
    k.headerKeys.accountOffersQuick = false;
    return withItemGrid(k);
}

// Mirrors makeInvoiceGst for prices that include tax: Rate1 and Amount1 are keyed in columns 7 and
// 8, Rate and Amount become the hidden worked pair at 24 and 25, and net and taxable change places
// between columns 11 and 23.
TradingKind makeInvoiceGstRev()
{
    TradingKind k = salesKind();
    k.windowName = QStringLiteral("frmInvoiceGSTRev");
    k.caption = QStringLiteral("Sales Entry (With Tax)");
    k.lineQuery = QStringLiteral(
        "select Autotrno, MainAuto, ItemAuto, ItemAuto, Desc1, Qty, UnitAuto, Rate1, Amount1, DiscPer, Discount, "
        "NetAmount, TaxAuto, TaxPer, TaxAmt,  TaxPer1, TaxAmt1, TaxPer2, TaxAmt2, TaxPer3, TaxAmt3,  TaxPer4, "
        "TaxAmt4, TaxableAmt , Rate, Amount from Inv_Sub where MainAuto = ");
    k.columns = leadingColumns(textColumn(QStringLiteral("Item Desc1"), QStringLiteral("Desc1"), 1500),
                               QStringLiteral("Rate1"), QStringLiteral("Amount1"));
    k.columns << numberColumn(QStringLiteral("Net Amount"), QStringLiteral("NetAmount"), 1200) << taxColumns()
              << hiddenColumn(QStringLiteral("TaxAmt4"))
              << numberColumn(QStringLiteral("Taxable Value"), QStringLiteral("TaxableAmt"), 2000)
              << hiddenColumn(QStringLiteral("Rate")) << hiddenColumn(QStringLiteral("Amount"));
    k.roles = commonRoles();
    k.roles.set(LineRole::Desc1, 4)
        .set(LineRole::Net, 11)
        .set(LineRole::Taxable, 23)
        .set(LineRole::WorkedRate, 24)
        .set(LineRole::WorkedAmount, 25);
    k.priceBasis = PriceBasis::Inclusive;
    k.itemRateFill = ItemRateFill::OnlyWithoutAmount;
    k.printLayouts = printLayouts(false);
    return withItemGrid(k);
}

// Prices include tax, as in makeInvoiceGstRev, but MRP takes column 4, so Desc1 moves to the end
// as column 27. TaxAmt5 comes in at 23 and pushes Taxable, Rate and Amount on to 24, 25 and 26.
TradingKind makeInvoiceGstRevCess()
{
    TradingKind k = salesKind();
    k.windowName = QStringLiteral("frmInvoiceGSTRevCess");
    k.caption = QStringLiteral("Sales Cess Entry (With Tax)");
    k.lineQuery = QStringLiteral(
        "select Autotrno, MainAuto, ItemAuto, ItemAuto, MRP, Qty, UnitAuto, Rate1, Amount1, DiscPer, Discount, "
        "NetAmount, TaxAuto, TaxPer, TaxAmt,  TaxPer1, TaxAmt1, TaxPer2, TaxAmt2, TaxPer3, TaxAmt3,  TaxPer4, "
        "TaxAmt4, TaxAmt5, TaxableAmt , Rate, Amount, Desc1 from Inv_Sub where MainAuto = ");
    // Cess 1 keeps column 22, where the other two windows have a hidden TaxAmt4, so only Cess 2
    // lengthens the tax part of the grid.
    ItemColumn cess1 = textColumn(QStringLiteral("Cess 1"), QStringLiteral("TaxAmt4"), 0);
    cess1.format = QStringLiteral("0.00");
    ItemColumn cess2 = textColumn(QStringLiteral("Cess 2"), QStringLiteral("TaxAmt5"), 0);
    cess2.format = QStringLiteral("0.00");
    k.columns = leadingColumns(numberColumn(QStringLiteral("MRP"), QStringLiteral("MRP"), 1500, QStringLiteral("0.000")),
                               QStringLiteral("Rate1"), QStringLiteral("Amount1"));
    k.columns << numberColumn(QStringLiteral("Net Amount"), QStringLiteral("NetAmount"), 1200) << taxColumns() << cess1
              << cess2 << numberColumn(QStringLiteral("Taxable Value"), QStringLiteral("TaxableAmt"), 2000)
              << hiddenColumn(QStringLiteral("Rate")) << hiddenColumn(QStringLiteral("Amount"))
              << textColumn(QStringLiteral("Item Desc1"), QStringLiteral("Desc1"), 1500);
    k.roles = commonRoles();
    k.roles.set(LineRole::Mrp, 4)
        .set(LineRole::Net, 11)
        .set(LineRole::TaxAmt5, 23)
        .set(LineRole::Taxable, 24)
        .set(LineRole::WorkedRate, 25)
        .set(LineRole::WorkedAmount, 26)
        .set(LineRole::Desc1, 27);
    k.priceBasis = PriceBasis::Inclusive;
    // With the item as source, SaveRetax leaves both cess amounts out of its test for stale tax,
    // and reads the items' cess again only for the lines it finds stale.
    k.cessSource = CessSource::Item;
    // Five makes SaveRetax write TAXAMT4 and TAXAMT5 to the header too; below four it writes
    // neither.
    k.footerComponents = 5;
    k.itemRateFill = ItemRateFill::Always;
    k.itemFillsMrpAndCess = true;
    k.placeOfSupplyFromCompany = true;
    k.headerKeys.quickFrame.mobileAfterButtons = true;
    k.printLayouts = printLayouts(true);
    return withItemGrid(k);
}

}  // namespace

namespace SalesKinds {

const TradingKind &invoiceGst()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const TradingKind kind = makeInvoiceGst();
    return kind;
}

const TradingKind &invoiceGstRev()
{
    static const TradingKind kind = makeInvoiceGstRev();
    return kind;
}

const TradingKind &invoiceGstRevCess()
{
    static const TradingKind kind = makeInvoiceGstRevCess();
    return kind;
}

}  // namespace SalesKinds
