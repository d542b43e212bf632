/*
 * Works out the money figures of one item line, given its kind and tax rates. workLine turns a
 * changed cell into amount, rate, discount and column 11; taxLine then derives GST, cess, the
 * closing net or taxable value and the worked figures. settleLine runs the two in that order on
 * the caller's TradingLine, which is changed in place. Kinds with their own arithmetic supply a
 * workHook or taxHook, which replaces that half of the work whole.
 */
#include "trading/TradingLine.h"

#include "platform/NumberFormat.h"

namespace TradingRounding {

Decimal rounded(const Decimal &x, int places)
{
    return x.rounded(places, RoundingFor::Display);
}

Decimal r2(const Decimal &x)
{
    return rounded(x, 2);
}

Decimal r3(const Decimal &x)
{
    return rounded(x, 3);
}

Decimal quotient(const Decimal &dividend, const Decimal &divisor)
{
    return dividend.dividedBy(divisor, 12, RoundingFor::Truncation);
}

// 5 percent of 99.99 is 499.95 / 100 = 4.9995, which gives 5.00.
Decimal percentOf(const Decimal &x, const Decimal &percent)
{
    return r2(quotient(x * percent, Decimal(100)));
}

}  // namespace TradingRounding

using namespace TradingRounding;

// The pointer leads into this line, so writing through it changes the line. Column11 gives the
// same address as Net on an inclusive kind and as Taxable on the others.
Decimal *TradingLine::figure(const TradingKind &kind, LineRole role)
{
    switch (role) {
    case LineRole::Qty: return &qty;
    case LineRole::Mrp: return &mrp;
    case LineRole::KeyedRate: return &rate;
    case LineRole::KeyedAmount: return &amount;
    case LineRole::DiscPer: return &discPer;
    case LineRole::Discount: return &discount;
    case LineRole::Column11: return &column11(kind);
    case LineRole::TaxPer: return &taxPer;
    case LineRole::TaxAmt: return &taxAmt;
    case LineRole::TaxPer1: return &taxPer1;
    case LineRole::TaxAmt1: return &taxAmt1;
    case LineRole::TaxPer2: return &taxPer2;
    case LineRole::TaxAmt2: return &taxAmt2;
    case LineRole::TaxPer3: return &taxPer3;
    case LineRole::TaxAmt3: return &taxAmt3;
    case LineRole::TaxPer4: return &taxPer4;
    case LineRole::TaxAmt4: return &taxAmt4;
    case LineRole::TaxAmt5: return &taxAmt5;
    case LineRole::Net: return &net;
    case LineRole::Taxable: return &taxable;
    case LineRole::WorkedRate: return &workedRate;
    case LineRole::WorkedAmount: return &workedAmount;
    case LineRole::RatePer: return &ratePer;
    case LineRole::Measure: return &measure;
    default: return nullptr;
    }
}

bool isInterState(const QString &gstTypeText)
{
    return gstTypeText.toUpper() == QLatin1String("IGST");
}

void workLine(const TradingKind &kind, TradingLine &line, LineRole changed)
{
    if (kind.workHook) {
        kind.workHook(kind, line, changed);
        return;
    }
    // The typed figure stands and the other one gives way. Amount 100 at quantity 300 sets the
    // rate to 0.333; working the amount again from that rate would turn it into 99.90.
    if (changed == LineRole::Qty || changed == LineRole::KeyedRate) {
        line.amount = r2(line.qty * line.rate);
    } else if (changed == LineRole::KeyedAmount) {
        // A rate cannot be worked back at quantity 0: it stays as keyed.
        if (!line.qty.isZero())
            line.rate = r3(quotient(line.amount, line.qty));
        else if (kind.zeroQtyRates == ZeroQtyRates::Zero)
            line.rate = Decimal();
    }
    // A discount typed by hand stands while Disc% is 0 or less.
    if (changed == LineRole::DiscPer && line.discPer > Decimal(0))
        line.discount = percentOf(line.amount, line.discPer);
    // Runs whichever cell changed, as this is the figure taxLine starts from: amount 200 less
    // discount 10 puts 190 into net or taxable, depending on the kind.
    line.column11(kind) = line.amount - line.discount;
}

// Net 100 at 18 gives 1800 / 118, a tax of 15.25 and a taxable value of 84.75. A rate of -100
// would make the divisor 0, so the tax is then taken as 0.
SplitFromNet backCalculationA(const Decimal &net, const Decimal &gstRate)
{
    const Decimal divisor = gstRate + Decimal(100);
    const Decimal tax = divisor.isZero() ? Decimal() : r2(quotient(net * gstRate, divisor));
    return {tax, r2(net - tax)};
}

// Quantity 2, MRP 100, cess rates 12 and 5 and net 152 give cess 24 and 10, base 118 and, at 18
// percent, a taxable value of 100.
std::optional<SplitWithCess> backCalculationB(const TradingLine &line, const TaxRates &rates)
{
    if (!(line.amount > Decimal(0)))
        return std::nullopt;
    SplitWithCess split;
    const Decimal r = r2(rates.tper3);
    split.cess1 = r2(quotient(line.qty * line.mrp * rates.taxRate4, Decimal(100)));
    split.cess2 = r2(rates.taxRate5 * line.qty);
    split.base = r2(line.net - split.cess2 - split.cess1);
    const Decimal divisor = r + Decimal(100);
    // The tax keeps its twelve places here; only the taxable value is rounded, and taxLine charges
    // the tax afresh on that.
    const Decimal tax = divisor.isZero() ? Decimal() : quotient(r * split.base, divisor);
    split.taxable = r2(split.base - tax);
    return split;
}

void taxLine(const TradingKind &kind, TradingLine &line, const TaxRates &rates, const QString &gstTypeText)
{
    if (kind.taxHook) {
        kind.taxHook(kind, line, rates, gstTypeText);
        return;
    }
    // The taxable value the tax is worked on. A tax-inclusive line is split from
    // its net afresh, so it never carries the rounding of an earlier split.
    Decimal base;
    if (!kind.inclusive()) {
        base = line.taxable;
    } else if (kind.cessSource == CessSource::Item) {
        // A line whose amount is not above 0 has no GST split out of it; its
        // item's cess still follows the quantity and MRP.
        const auto split = backCalculationB(line, rates);
        base = split ? split->taxable : Decimal();
    } else {
        // The slab's percentage as the master keeps it (three places), never as
        // the line shows it.
        base = backCalculationA(line.net, rates.tper3).taxable;
    }

    Decimal p1, p2, p3, t1, t2, t3;
    // The figures of the branch not taken stay 0, so a change of GST type also clears the other
    // type's columns when the line is written below.
    if (isInterState(gstTypeText)) {
        p3 = rates.tper3;
        t3 = percentOf(base, p3);
    } else {
        p1 = rates.tper1;
        t1 = percentOf(base, p1);
        p2 = rates.tper2;
        t2 = percentOf(base, p2);
    }
    Decimal p4, t4, t5;
    // Slab cess is a percentage of the base, so a discount lowers it. Item cess follows quantity
    // and MRP plus an amount per unit, so a discount leaves it alone.
    if (kind.cessSource == CessSource::Slab) {
        p4 = rates.tper4;
        t4 = percentOf(base, p4);
    } else {
        p4 = rates.taxRate4;
        t4 = r2(quotient(line.qty * line.mrp * p4, Decimal(100)));
        t5 = r2(rates.taxRate5 * line.qty);
    }
    const bool cessInside = kind.cessPlacement == CessPlacement::InsideTaxAmt;

    // The tax was worked at the rates as given; only the percentages kept on the line are cut to
    // two places.
    line.taxPer = r2(rates.tper3);
    line.taxAmt = r2(t1 + t2 + t3 + (cessInside ? t4 + t5 : Decimal()));
    line.taxPer1 = r2(p1);
    line.taxAmt1 = t1;
    line.taxPer2 = r2(p2);
    line.taxAmt2 = t2;
    line.taxPer3 = r2(p3);
    line.taxAmt3 = t3;
    line.taxPer4 = r2(p4);
    line.taxAmt4 = t4;
    line.taxAmt5 = t5;

    // The cess sits either in taxAmt or here, so it enters the line's sum once.
    const Decimal cessBeside = cessInside ? Decimal() : t4 + t5;
    // Net 100 at 9 + 9 percent has base 84.75 and two taxes of 7.63, so the taxable value ends as
    // 84.74 and the parts still add up to 100.
    if (kind.inclusive()) {
        // The keyed net stands; a paisa of rounding lands in the taxable value.
        line.taxable = line.net - line.taxAmt - cessBeside;
        line.workedAmount = line.taxable + line.discount;
    } else {
        line.net = line.taxable + line.taxAmt + cessBeside;
        line.workedAmount = line.net + line.discount;
    }
    if (!line.qty.isZero())
        line.workedRate = rounded(quotient(line.workedAmount, line.qty), kind.workedRateScale);
    else if (kind.zeroQtyRates == ZeroQtyRates::Zero)
        line.workedRate = Decimal();
}

void settleLine(const TradingKind &kind, TradingLine &line, LineRole changed, const TaxRates &rates,
                const QString &gstTypeText)
{
    // taxLine reads the column 11 set here; the other way round it would tax the figures from
    // before the change.
    workLine(kind, line, changed);
    taxLine(kind, line, rates, gstTypeText);
}
