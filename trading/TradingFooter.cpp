/*
 * Turns the lines, slot amounts or rates its caller passes in into the footer's and a voucher's
 * figures, and keeps no state between calls.
 */
#include "trading/TradingFooter.h"

using namespace TradingRounding;

FooterTotals footerTotals(const TradingKind &kind, const QList<TradingLine> &lines, const QList<Decimal> &slotAmounts)
{
    Decimal gross, taxable, other;
    FooterTotals f;
    for (const TradingLine &line : lines) {
        gross += line.net;
        taxable += line.taxable;
        f.taxAmt += r2(line.taxAmt);
        f.taxAmt1 += r2(line.taxAmt1);
        f.taxAmt2 += r2(line.taxAmt2);
        f.taxAmt3 += r2(line.taxAmt3);
        if (kind.footerComponents >= 4)
            f.taxAmt4 += r2(line.taxAmt4);
        if (kind.footerComponents >= 5)
            f.taxAmt5 += r2(line.taxAmt5);
    }
    for (const Decimal &amount : slotAmounts)
        other += amount;
    f.taxable = r2(taxable);
    f.gross = r2(gross);
    f.other = r2(other);
    // Adding the two rounded figures could miss by 0.01: a gross of 10.004 and other taxes of
    // 5.004 show as 10.00 and 5.00, yet the net is r2(15.008) = 15.01.
    f.net = r2(gross + other);
    for (Decimal *sum : {&f.taxAmt, &f.taxAmt1, &f.taxAmt2, &f.taxAmt3, &f.taxAmt4, &f.taxAmt5})
        *sum = r2(*sum);
    return f;
}

std::optional<Decimal> otherTaxAmount(const Decimal &grossShown, const Decimal &percent)
{
    if (percent.isZero())
        return std::nullopt;
    return percentOf(grossShown, percent);
}

TradingLine voucherTax(const TradingKind &kind, const Decimal &amount, const TaxRates &rates, const QString &gstType)
{
    TradingLine voucher;
    // Both fields start as the amount before tax and must be set before taxLine works on the
    // voucher.
    voucher.taxable = amount;
    voucher.amount = amount;
    taxLine(kind, voucher, rates, gstType);
    return voucher;
}
