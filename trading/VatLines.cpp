#include "trading/VatLines.h"

#include "platform/NumberFormat.h"
#include "trading/KindParts.h"
#include "trading/TradingLine.h"

namespace {

using namespace TradingRounding;

// A component of a tax form is charged when its switch reads 1 or -1.
bool on(int flag)
{
    return flag == 1 || flag == -1;
}

// What the form's own arithmetic keeps at two places: its total rate shown on the
// line, and the tax split out of a tax-inclusive total (half to the even paisa).
Decimal working2(const Decimal &x)
{
    return x.rounded(2, RoundingFor::Working);
}

}  // namespace

namespace VatLines {

using namespace KindParts;
using namespace TradingRounding;

// Qty x Rate into the keyed total (the amount before tax, or the net with it),
// the rate worked back from that total, and the figure the other cells follow.
void work(const TradingKind &kind, TradingLine &line, LineRole changed)
{
    // The keyed total is one cell: the amount before tax, or the net with it.
    Decimal &total = kind.inclusive() ? line.net : line.taxable;
    if (changed == LineRole::Qty || changed == LineRole::KeyedRate || changed == LineRole::RatePer) {
        line.ratePer = Decimal(1);
        line.amount = r2(line.qty * line.rate);
    } else if (changed == LineRole::KeyedAmount && !line.qty.isZero()) {
        // At quantity 0 the rate cannot be worked back: it stays as keyed. The
        // rate is held at the places the kind's lines table keeps it.
        line.rate = rounded(quotient(line.amount, line.qty), kind.rateScale);
    }
    total = line.amount;
}

// The line's tax at its form: component 1 on the amount, components 2 and 3 on
// the tax before them (Flat_CalcReq 0) or on the amount; the total tax is the
// exact sum at two places. A tax-inclusive line first splits its amount out of
// its net at the form's total rate, afresh each time, so the tax never carries
// an earlier working's rounding.
void tax(const TradingKind &kind, TradingLine &line, const TaxRates &rates, const QString &)
{
    Decimal base = line.taxable;
    if (kind.inclusive()) {
        const Decimal divisor = rates.totPer + Decimal(100);
        const Decimal split =
            divisor.isZero() ? Decimal() : working2(quotient(rates.totPer * line.net, divisor));
        base = working2(line.net - split);
    }
    const bool chained = rates.flatCalcReq == 0;
    Decimal r1, r2, r3, c1, c2, c3;
    if (on(rates.tflag1)) {
        r1 = rates.tper1;
        c1 = quotient(base * r1, Decimal(100));
        if (on(rates.tflag2)) {
            r2 = rates.tper2;
            c2 = quotient((chained ? c1 : base) * r2, Decimal(100));
        }
        if (on(rates.tflag3)) {
            r3 = rates.tper3;
            c3 = quotient((chained ? c2 : base) * r3, Decimal(100));
        }
    }
    line.taxPer = working2(rates.totPer);
    line.taxAmt = TradingRounding::r2(c1 + c2 + c3);
    line.taxPer1 = TradingRounding::r2(r1);
    line.taxAmt1 = TradingRounding::r2(c1);
    line.taxPer2 = TradingRounding::r2(r2);
    line.taxAmt2 = TradingRounding::r2(c2);
    line.taxPer3 = TradingRounding::r2(r3);
    line.taxAmt3 = TradingRounding::r2(c3);
    if (kind.inclusive()) {
        // The keyed net stands; the amount is what is left of it.
        line.taxable = line.net - line.taxAmt;
    } else {
        line.net = line.taxAmt + line.taxable;
        line.amount = line.taxable;
    }
}

// The rates a stored line's percentages stand for: its components switched on
// where it records a rate, charged either on the tax before them or flat.
QList<TaxRates> carriedRates(const TradingLine &line)
{
    TaxRates own;
    own.totPer = line.taxPer;
    own.tper1 = line.taxPer1;
    own.tper2 = line.taxPer2;
    own.tper3 = line.taxPer3;
    own.tflag1 = line.taxPer1.isZero() && line.taxPer2.isZero() && line.taxPer3.isZero() ? 0 : 1;
    own.tflag2 = line.taxPer2.isZero() ? 0 : 1;
    own.tflag3 = line.taxPer3.isZero() ? 0 : 1;
    TaxRates flat = own;
    flat.flatCalcReq = 1;
    return {own, flat};
}

// The grid of both windows, in the order of their line queries; the tax-inclusive
// window swaps columns 9 and 19 and locks its unit.
QList<ItemColumn> columns(bool inclusive)
{
    ItemColumn ratePer = numberColumn(QStringLiteral("Rate\nPer Qty"), QStringLiteral("RatePer"), 1100);
    ratePer.hidden = true;
    ItemColumn unit = codeColumn(QStringLiteral("Unit"), 1000);
    unit.locked = inclusive;
    const ItemColumn amount = inclusive ? numberColumn(QStringLiteral("Amount"), QStringLiteral("Amount"), 2000)
                                        : numberColumn(QStringLiteral("Amount"), QStringLiteral("Amount"), 1200);
    const ItemColumn net = numberColumn(QStringLiteral("Net Amount"), QStringLiteral("NetAmount"), 2000);
    QList<ItemColumn> tax = taxColumns(QStringLiteral("Tax Code"), QStringLiteral("Tax Per"), QStringLiteral("Tax Amount"));
    tax[2].width = 1200;  // room for its heading
    return QList<ItemColumn>{
        hiddenColumn(QStringLiteral("Autotrno"), QString()),
        hiddenColumn(QStringLiteral("MainAuto"), QString()),
        codeColumn(inclusive ? QStringLiteral("Item Code") : QStringLiteral("Item Code *"), 1500),
        codeColumn(QStringLiteral("Item Desc"), 3000),
        textColumn(QStringLiteral("Item Desc1"), QStringLiteral("Desc1"), 1500),
        numberColumn(QStringLiteral("Qty"), QStringLiteral("Qty"), 1000, QStringLiteral("0.000")),
        unit,
        numberColumn(QStringLiteral("Rate"), QStringLiteral("Rate"), 1200),
        ratePer,
        inclusive ? net : amount,
    } + tax << (inclusive ? amount : net);
}

// Column 9 is what Qty x Rate makes (the keyed total); the amount before tax is
// column 9 or 19, the net the other.
RoleMap roles(bool inclusive)
{
    const int amount = inclusive ? 19 : 9;
    const int net = inclusive ? 9 : 19;
    RoleMap m;
    m.set(LineRole::RowId, 0)
        .set(LineRole::MainAuto, 1)
        .set(LineRole::Item, 2)
        .set(LineRole::ItemDesc, 3)
        .set(LineRole::Desc1, 4)
        .set(LineRole::Qty, 5)
        .set(LineRole::Unit, 6)
        .set(LineRole::KeyedRate, 7)
        .set(LineRole::RatePer, 8)
        .set(LineRole::KeyedAmount, 9)
        .set(LineRole::Taxable, amount)
        .set(LineRole::Net, net);
    return setTaxRoles(m, 10);
}

}  // namespace VatLines
