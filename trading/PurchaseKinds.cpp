#include "trading/PurchaseKinds.h"

#include "platform/MessageLayer.h"
#include "trading/KindParts.h"

namespace {

using namespace KindParts;

// The item's description mirrors the item code's id: what is typed there would be
// saved over ItemAuto, so it takes no typing (F10 still refills the line).
ItemColumn itemDescColumn()
{
    ItemColumn c = codeColumn(QStringLiteral("Item Desc"), 3000);
    c.locked = true;
    return c;
}

// Columns 2 to 21 of both purchase layouts, with the window's column 4 (the item
// lookup is the window's item grid's); the amount takes typing (the rate is
// worked back from it).
QList<ItemColumn> purchaseColumns(const ItemColumn &column4)
{
    return QList<ItemColumn>{
        hiddenColumn(QStringLiteral("Autotrno"), QString()),
        hiddenColumn(QStringLiteral("MainAuto"), QString()),
        codeColumn(QStringLiteral("Item Code *"), 1500),
        itemDescColumn(),
        column4,
        numberColumn(QStringLiteral("Qty"), QStringLiteral("Qty"), 1000, QStringLiteral("0.000")),
        codeColumn(QStringLiteral("Unit"), 1000),
        numberColumn(QStringLiteral("Rate"), QStringLiteral("Rate"), 1200),
        numberColumn(QStringLiteral("Amount"), QStringLiteral("Amount"), 1200),
        numberColumn(QStringLiteral("Disc%"), QStringLiteral("DiscPer"), 1200),
        numberColumn(QStringLiteral("DisCount"), QStringLiteral("Discount"), 1200),
        numberColumn(QStringLiteral("Taxable Value"), QStringLiteral("TaxableAmt"), 1350),
    } + taxColumns();
}

// The purchase header over Pur_Mast, in the order Enter moves through it. The
// cess window keeps two consignee address lines, the plain one three.
QList<HeaderControl> purchaseHeader(bool thirdAddressLine)
{
    QList<HeaderControl> h{
        text(0, "Voucher No", "BillNo", 30),
        date(0, "Voucher Date", "BillDate"),
        choice("cbobilltype", "GST Type", "BillType",
               {{QStringLiteral("GST"), 1}, {QStringLiteral("IGST"), 2}, {QStringLiteral("NIL GST"), 3}}),
        text(3, "Party Bill No", "PartyBillNo", 30),
        date(1, "Party Bill Date", "PartyBillDate"),
        code(1, "Ac Code", "AcAuto", "lblAcName"),
        code(2, "Party Code", "PartyAuto", "lblPartyName"),
        text(8, "Consignee", "Consignee", 100),
        text(5, "", "C_Add1", 100),
        text(4, "", "C_Add2", 100),
    };
    if (thirdAddressLine)
        h << text(9, "", "C_Add3", 100);
    h << choice("Combo1", "Buiness Mode", "TranMode", {{QStringLiteral("B2C"), 0}, {QStringLiteral("B2B"), 1}})
      << idLabel("lblAcAuto", "AcAuto") << idLabel("lblPartyAuto", "PartyAuto") << idLabel("EntryMode", "EntryMode");
    return h;
}

}  // namespace

namespace PurchaseKinds {

TradingHeaderKeys purchaseHeaderKeys(int partyBillLimit, const char *gstCaption)
{
    TradingHeaderKeys h;
    h.otherTaxQuery = QStringLiteral("SELECT Autotrno, TaxName as 'Tax Name',aUTOTRNO From INVTAX");
    h.placeOfSupplyBox = -1;
    h.enterNumberBox = 3;
    h.enterEmptyMessage = QStringLiteral("Please Fill PO No");
    h.enterLimit = partyBillLimit;
    NumberLeaveCheck voucherNo;
    voucherNo.box = 0;
    voucherNo.table = QStringLiteral("Pur_Mast");
    voucherNo.column = QStringLiteral("BillNo");
    voucherNo.duplicateMessage = QStringLiteral("Duplicate Voucher No Not Allowed..Enter Again.......");
    NumberLeaveCheck partyBillNo;
    partyBillNo.box = 3;
    partyBillNo.emptyMessage = QStringLiteral("Please fill PO No");
    partyBillNo.emptyStyle = Msg::Information;
    partyBillNo.limit = partyBillLimit;
    partyBillNo.longStyle = Msg::Information;
    h.leaveChecks = {voucherNo, partyBillNo};
    h.partyBill = {QStringLiteral("pur_mast"), QStringLiteral("PartyBillNo"), 3, false, 0};
    h.partyBillDateBox = 1;
    h.quickFrame.typeCaption = QStringLiteral("(P)ayabale");
    h.quickFrame.gstCaption = QString::fromLatin1(gstCaption);
    h.quickFrame.codeLimit = 20;
    h.quickFrame.cityLimit = 10;
    h.quickFrame.mobile = false;
    return h;
}

}  // namespace PurchaseKinds

namespace {

using PurchaseKinds::purchaseHeaderKeys;

TradingKind purchaseKind()
{
    TradingKind k;
    k.caption = QStringLiteral("Purchase Entry");
    k.headerTable = QStringLiteral("Pur_Mast");
    k.linesTable = QStringLiteral("Pur_Sub");
    k.entryMode = 1;
    k.heading = QStringLiteral("Purchase Entry");
    k.roles = commonRoles();
    k.roles.set(LineRole::Taxable, 11);
    k.priceBasis = PriceBasis::Exclusive;
    k.amountLocked = false;
    // The tax of a purchase line follows its figures only when the line's tax part
    // (the GST code and the columns right of it) is touched.
    k.lineTaxing = LineTaxing::FromTaxColumns;
    k.rateScale = 4;
    k.zeroQtyRates = ZeroQtyRates::Zero;
    k.itemRateFill = ItemRateFill::Never;
    // The line takes the item's unit and GST code, none where the item has none.
    k.itemWithoutCode = ItemWithoutCode::EmptiesLines;
    k.saveDirection = 1;
    k.outstanding.kept = true;
    k.outstanding.letter = QStringLiteral("P");
    k.outstanding.purchaseFlag = 1;
    k.outstanding.numberColumn = QStringLiteral("PartyBillNo");
    k.numbering.kind = TradingNumbering::Kind::Prefix;
    k.numbering.prefix = QStringLiteral("PUR");
    k.numbering.width = 4;
    k.entryTypeSrNo = QStringLiteral("1");
    // Add proposes the date of the purchase shown: a supplier's bills come in batches.
    k.addDateFromShown = true;
    k.quickPartyLetter = QStringLiteral("P");
    k.printButtonCaption = QStringLiteral("P&rint");
    // An item the supplier's bill names may be made from the item code column.
    k.quickItem.offered = true;
    k.quickItem.gstSlabs = true;
    k.printLayouts = {{QStringLiteral("CmdPrint"), QString(), QStringLiteral("PurchasePrint1")}};
    k.viewQuery = QStringLiteral(
        "select pUR_mAST.Autotrno,BillNo,PartyBillNo,BillDate, MASTER.Ac_Name,NetAmount from Pur_Mast inner join MASTER "
        "ON Pur_Mast.PartyAuto = MASTER.Autotrno  Where EntryMode=1 order by Billdate");
    k.viewHeading = QStringLiteral("Purchase Entry");
    return k;
}

TradingKind makePurchaseGst()
{
    TradingKind k = purchaseKind();
    k.windowName = QStringLiteral("FrmPurchaseEntryGST");
    k.header = purchaseHeader(true);
    k.headerKeys = purchaseHeaderKeys(30, "GST NO");
    k.lineQuery = QStringLiteral(
        "select Autotrno, MainAuto, ItemAuto, ItemAuto, Desc1, Qty, UnitAuto, Rate, Amount, DiscPer, Discount, "
        "TaxableAmt , TaxAuto, TaxPer, TaxAmt,  TaxPer1, TaxAmt1, TaxPer2, TaxAmt2, TaxPer3, TaxAmt3,  TaxPer4, "
        "TaxAmt4, NetAmount, Rate1, Amount1 from Pur_Sub where MainAuto = ");
    k.columns = purchaseColumns(textColumn(QStringLiteral("Item Desc1"), QStringLiteral("Desc1"), 1500));
    k.columns << hiddenColumn(QStringLiteral("TaxAmt4"))
              << numberColumn(QStringLiteral("Net Amount"), QStringLiteral("NetAmount"), 2000)
              << hiddenColumn(QStringLiteral("Rate1")) << hiddenColumn(QStringLiteral("Amount1"));
    k.roles.set(LineRole::Desc1, 4)
        .set(LineRole::Net, 23)
        .set(LineRole::WorkedRate, 24)
        .set(LineRole::WorkedAmount, 25);
    k.cessSource = CessSource::Slab;
    k.cessPlacement = CessPlacement::InsideTaxAmt;
    // Only the GST components have totals: the slab's cess stays inside TAXAMT.
    k.footerComponents = 3;
    return withItemGrid(k);
}

TradingKind makePurchaseGstCess()
{
    TradingKind k = purchaseKind();
    k.windowName = QStringLiteral("FrmPurchaseEntryGSTCess");
    k.header = purchaseHeader(false);
    k.headerKeys = purchaseHeaderKeys(20, "GST No");
    k.lineQuery = QStringLiteral(
        "select Autotrno, MainAuto, ItemAuto, ItemAuto, MRP, Qty, UnitAuto, Rate, Amount, DiscPer, Discount, "
        "TaxableAmt , TaxAuto, TaxPer, TaxAmt,  TaxPer1, TaxAmt1, TaxPer2, TaxAmt2, TaxPer3, TaxAmt3,  TaxPer4, "
        "TaxAmt4, TaxAmt5,  NetAmount, Rate1, Amount1, Desc1 from Pur_Sub where MainAuto = ");
    // The two cess amounts are shown as they are kept, not right-aligned: they take
    // any typing, which the line's next working-out replaces.
    ItemColumn cess1 = textColumn(QStringLiteral("Cess 1"), QStringLiteral("TaxAmt4"), 0);
    cess1.format = QStringLiteral("0.00");
    ItemColumn cess2 = textColumn(QStringLiteral("Cess 2"), QStringLiteral("TaxAmt5"), 0);
    cess2.format = QStringLiteral("0.00");
    k.columns = purchaseColumns(numberColumn(QStringLiteral("MRP"), QStringLiteral("MRP"), 1500, QStringLiteral("0.000")));
    k.columns << cess1 << cess2 << numberColumn(QStringLiteral("Net Amount"), QStringLiteral("NetAmount"), 2000)
              << hiddenColumn(QStringLiteral("Rate1")) << hiddenColumn(QStringLiteral("Amount1"))
              << textColumn(QStringLiteral("Item Desc1"), QStringLiteral("Desc1"), 1500);
    k.roles.set(LineRole::Mrp, 4)
        .set(LineRole::TaxAmt5, 23)
        .set(LineRole::Net, 24)
        .set(LineRole::WorkedRate, 25)
        .set(LineRole::WorkedAmount, 26)
        .set(LineRole::Desc1, 27);
    k.cessSource = CessSource::Item;
    k.cessPlacement = CessPlacement::AddedToNet;
    k.footerComponents = 5;
    k.itemFillsMrpAndCess = true;
    // Add keeps the GST type the window showed.
    k.addGstType = -1;
    return withItemGrid(k);
}

}  // namespace

namespace PurchaseKinds {

const TradingKind &purchaseGst()
{
    static const TradingKind kind = makePurchaseGst();
    return kind;
}

const TradingKind &purchaseGstCess()
{
    static const TradingKind kind = makePurchaseGstCess();
    return kind;
}

}  // namespace PurchaseKinds
