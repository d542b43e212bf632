/*
 * Describes the URD voucher window as one table of settings and supplies the two calculations that
 * table points to. makePurchase fills a TradingKind with the header boxes, queries, grid and
 * options, and purchase() hands out the single finished copy. The grid's columns, its roles and
 * the line query are tied together by position alone, so they have to change together. While lines
 * are keyed, work settles one line's amount; tax then runs on the voucher's taxable total, never
 * on a single line.
 */
#include "trading/UrdKinds.h"

#include "trading/KindParts.h"

namespace {

using namespace KindParts;
using namespace TradingRounding;

// Strict test: zero fails as well as a negative, so in work a line without a measure never has its
// rate worked back.
bool above0(const Decimal &x)
{
    return !x.isZero() && !x.isNegative();
}

// The order here is the order of the select list in lineQuery, and lineRoles refers to the columns
// by index. A column inserted in the middle shifts all those after it in both places.
QList<ItemColumn> lineColumns()
{
    ItemColumn cmt = numberColumn(QStringLiteral("CMT"), QStringLiteral("CFT"), 1400, QStringLiteral("0.0000"));
    cmt.hidden = true;
    ItemColumn ratePer = numberColumn(QStringLiteral("Rate\nPer Qty"), QStringLiteral("RatePer"), 1100);
    ratePer.hidden = true;
    // The amount follows the quantity and rate; it is never typed.
    ItemColumn amount = numberColumn(QStringLiteral("Amount"), QStringLiteral("Amount"), 1200);
    amount.locked = true;
    return {
        hiddenColumn(QStringLiteral("Autotrno"), QString()),
        hiddenColumn(QStringLiteral("MainAuto"), QString()),
        codeColumn(QStringLiteral("Item Code *"), 1500),
        codeColumn(QStringLiteral("Item Desc"), 3000),
        textColumn(QStringLiteral("Item Desc1"), QStringLiteral("Desc1"), 1600),
        numberColumn(QStringLiteral("Qty"), QStringLiteral("Qty"), 1200, QStringLiteral("0")),
        cmt,
        numberColumn(QStringLiteral("Rate"), QStringLiteral("Rate"), 1100),
        ratePer,
        amount,
    };
}

// Amount, taxable and net all share column 9 because a line carries no tax. That holds only while
// work leaves the three figures equal; separate values would compete for one cell.
RoleMap lineRoles()
{
    RoleMap m;
    m.set(LineRole::RowId, 0)
        .set(LineRole::MainAuto, 1)
        .set(LineRole::Item, 2)
        .set(LineRole::ItemDesc, 3)
        .set(LineRole::Desc1, 4)
        .set(LineRole::Qty, 5)
        .set(LineRole::Measure, 6)
        .set(LineRole::KeyedRate, 7)
        .set(LineRole::RatePer, 8)
        .set(LineRole::KeyedAmount, 9)
        .set(LineRole::Taxable, 9)
        .set(LineRole::Net, 9);
    return m;
}

TradingKind makePurchase()
{
    TradingKind k;
    k.windowName = QStringLiteral("frmPurchaseGST2");
    k.caption = QStringLiteral("URD Purchase/Expense Entry");
    k.heading = QStringLiteral("URD Purchase/Expense Entry");
    k.headerTable = QStringLiteral("PurMast");
    k.linesTable = QStringLiteral("PurSub");
    k.entryMode = 2;
    k.billMode = 3;
    k.header = {
        // The box holds what the column holds: a series number longer than ten
        // characters is refused by name on Enter, never cut short in the box.
        text(0, "Voucher No", "BillNo", 30),
        date(0, "Voucher Date", "BillDate"),
        choice("cbobilltype", "GST Type", "BillType",
               {{QStringLiteral("GST"), 1}, {QStringLiteral("IGST"), 2}, {QStringLiteral("NIL GST"), 3}}),
        code(1, "Ac Code", "AcAuto", "lblAcName"),
        code(2, "Party Code", "PartyAuto", "lblPartyName"),
        text(32, "Vehicle No", "VehicleNo", 30),
        text(30, "Consignee", "Consignee", 100),
        text(11, "", "C_Add1", 100),
        text(35, "", "C_Add2", 100),
        text(31, "", "C_Add3", 100),
        text(10, "Place Of Supply", "ToStation", 100),
        idLabel("lblAcAuto", "AcAuto"),
        idLabel("lblPartyAuto", "PartyAuto"),
        idLabel("EntryMode", "EntryMode"),
        idLabel("BillMode", "BillMode"),
        idLabel("TotQty", "TotQty"),
    };
    // ItemAuto is selected twice on purpose, once for the code column and once for the description
    // column. The text ends at "MainAuto = " so that the document's id can follow it.
    k.lineQuery = QStringLiteral(
        "select Autotrno, MainAuto,ItemAuto , ItemAuto, Desc1, Qty, CFT, Rate, RatePer, Amount from PurSub where "
        "MainAuto = ");
    k.columns = lineColumns();
    k.roles = lineRoles();
    k.rateScale = 4;
    k.keyedRateShown = 4;
    k.zeroQtyRates = ZeroQtyRates::Kept;
    k.footerComponents = 3;
    k.amountLocked = true;
    // The item proposes its opening rate, whatever the line held.
    k.itemRateFill = ItemRateFill::Always;
    k.itemWithoutCode = ItemWithoutCode::KeepsLines;
    k.newLineQtyOne = false;
    // The hooks depend on settings made here: work rounds a rate it works back to rateScale, and
    // tax expects the voucher's total because taxPlace is Voucher.
    k.workHook = UrdKinds::work;
    k.taxHook = UrdKinds::tax;
    k.taxPlace = TaxPlace::Voucher;
    k.ledgerPosting = LedgerPosting::AmountBeforeTax;
    k.movesStock = false;
    k.saveDirection = 1;
    k.outstanding.kept = true;
    k.outstanding.letter = QStringLiteral("P");
    k.outstanding.purchaseFlag = 1;
    k.numbering.kind = TradingNumbering::Kind::Series;
    // A position in the GST Type list above, not its stored value: "GST" stands first, at 0, and
    // is stored as 1.
    k.addGstType = 0;  // "GST"
    // The dealer's own header: no supplier's bill number, no consignee ledger;
    // the place of supply is box 10.
    TradingHeaderKeys keys;
    keys.consigneeBox = -1;
    keys.placeOfSupplyBox = 10;
    keys.partyEmptyEnterClearsId = true;
    // The same voucher number booked twice for one dealer: refused when the party
    // is left, the number emptied. Other dealers may hold it.
    keys.partyBill = {QStringLiteral("PurMast"), QStringLiteral("billno"), 0, true, 0};
    keys.gstRateBox = 5;
    keys.focusColour = {255, 192, 192};
    // The ledger made from the frame: the focus back on the box that asked.
    keys.quickAccountFocusBox = 1;
    // These numbers are the header's own box numbers: 1 is Ac Code and 2 is Party Code.
    keys.quickPartyFocusBox = 2;
    QuickLedgerFrame &f = keys.quickFrame;
    f.typeCaption = QStringLiteral("(R)eceivable/(P)ayabal/C(O)mmon");
    f.gstCaption = QStringLiteral("GST No");
    f.numberColumn = QStringLiteral("GSTNo");
    f.mobile = false;
    f.cityIsAddress = false;
    f.companyState = false;
    // The keys are copied here, and f refers into the local keys, so a setting made after this
    // line would not reach the kind.
    k.headerKeys = keys;
    k.quickAccountLetter = QStringLiteral("O");
    k.quickPartyLetter = QStringLiteral("R");
    k.printLayouts = {{QStringLiteral("CmdPrint"), QString(), QStringLiteral("PurchasePrint")}};
    k.printButtonCaption = QStringLiteral("P&rint");
    // The words of the amount before tax: the dealer is paid that.
    k.wordsColumn = QStringLiteral("Amount");
    k.linesNeedQtyAndRate = true;
    // EntryMode 2 and BillMode 3 are written out again in this text; they must match entryMode and
    // billMode above or the list shows other documents.
    k.viewQuery = QStringLiteral(
        "select PurMast.Autotrno,BillNo,BillDate,MASTER.Ac_Code,MASTER.Ac_Name,NetAmount from PurMast inner join "
        "MASTER ON PurMast.PartyAuto =MASTER.Autotrno  Where EntryMode = 2 And BillMode = 3 order by Billdate");
    k.viewHeading = QStringLiteral(" Invoice Entry With CMT");
    return withItemGrid(k);
}

}  // namespace

namespace UrdKinds {

// Built on the first call and kept until the program ends, so a window may hold the reference.
const TradingKind &purchase()
{
    static const TradingKind kind = makePurchase();
    return kind;
}

void work(const TradingKind &kind, TradingLine &line, LineRole changed)
{
    // A rate-per of 0 would divide by zero, so it counts as 1: 3 at 33.50 makes 100.50, kept as
    // 101. With a rate-per of 10, 30 at 33.50 gives the same.
    const Decimal per = line.ratePer.isZero() ? Decimal(1) : line.ratePer;
    if (changed == LineRole::Qty || changed == LineRole::KeyedRate || changed == LineRole::RatePer) {
        line.amount = rounded(quotient(line.qty * line.rate, per), 0);
    } else if (changed == LineRole::KeyedAmount && above0(line.measure) && !line.qty.isZero()) {
        // At quantity 0 there is nothing to work the rate back from: it stays.
        line.rate = rounded(quotient(line.amount, line.qty) * per, kind.rateScale);
    }
    // Runs whatever was changed, since column 9 serves all three figures.
    line.taxable = line.amount;
    line.net = line.amount;
}

void tax(const TradingKind &, TradingLine &voucher, const TaxRates &rates, const QString &gstType)
{
    voucher.taxPer = r2(rates.tper3);
    // Cleared first because each branch fills only its own components, and one left from an
    // earlier GST type would be added into the sum below.
    voucher.taxPer1 = voucher.taxPer2 = voucher.taxPer3 = Decimal();
    voucher.taxAmt1 = voucher.taxAmt2 = voucher.taxAmt3 = Decimal();
    if (isInterState(gstType)) {
        voucher.taxPer3 = r2(rates.tper3);
        voucher.taxAmt3 = percentOf(voucher.taxable, rates.tper3);
    } else {
        voucher.taxPer1 = r2(rates.tper1);
        voucher.taxAmt1 = percentOf(voucher.taxable, rates.tper1);
        voucher.taxPer2 = r2(rates.tper2);
        voucher.taxAmt2 = percentOf(voucher.taxable, rates.tper2);
    }
    // The sum is of components already rounded, so the split can differ from the whole: on 1001,
    // two halves of 2.5 give 25.03 each, 50.06 together, while IGST at 5 gives 50.05.
    voucher.taxAmt = voucher.taxAmt1 + voucher.taxAmt2 + voucher.taxAmt3;
    voucher.net = voucher.taxable + voucher.taxAmt;
}

}  // namespace UrdKinds
