#pragma once

#include "platform/Decimal.h"
#include "trading/TradingKind.h"

#include <QList>
#include <QString>
#include <optional>

// The money figures of one item line, by role (see LineRole). A window reads
// them from its grid by the kind's role map and writes them back the same way.
struct TradingLine {
    Decimal qty;
    Decimal mrp;
    Decimal rate;    // keyed rate
    Decimal amount;  // keyed amount
    Decimal discPer;
    Decimal discount;
    Decimal taxable;
    Decimal net;
    Decimal taxPer;
    Decimal taxAmt;
    Decimal taxPer1, taxAmt1;
    Decimal taxPer2, taxAmt2;
    Decimal taxPer3, taxAmt3;
    Decimal taxPer4, taxAmt4;
    Decimal taxAmt5;
    Decimal workedRate;
    Decimal workedAmount;
    Decimal ratePer;
    Decimal measure;

    // The cell right of the discount: taxable value before tax, net amount with it.
    Decimal &column11(const TradingKind &kind) { return kind.inclusive() ? net : taxable; }
    const Decimal &column11(const TradingKind &kind) const { return kind.inclusive() ? net : taxable; }

    // The figure a role names; nullptr for the key roles (item, unit, code ...).
    Decimal *figure(const TradingKind &kind, LineRole role);
};

// The rates a line is taxed at: its GST slab's (FormMast TPer1 to TPer4, all 0 for
// a line without a slab) and its item's cess (ItemMaster TaxRate4, TaxRate5). A
// tax form of the VAT period also gives its total rate, the switches of its three
// components and whether they are charged flat on the amount or each on the tax
// before it (Flat_CalcReq 0); Null reads 0.
struct TaxRates {
    Decimal tper1, tper2, tper3, tper4;
    Decimal taxRate4, taxRate5;
    Decimal totPer;
    int tflag1 = 0, tflag2 = 0, tflag3 = 0;
    int flatCalcReq = 0;
};

// The system's roundings of line and footer figures: R2 and R3 as the formats
// "0.00" and "0.000" round (a half away from zero); a quotient is taken to twelve
// places toward zero first and rounded once after.
namespace TradingRounding {
Decimal r2(const Decimal &x);
Decimal r3(const Decimal &x);
Decimal rounded(const Decimal &x, int places);
Decimal quotient(const Decimal &dividend, const Decimal &divisor);
// R2(x * percent / 100).
Decimal percentOf(const Decimal &x, const Decimal &percent);
}  // namespace TradingRounding

// True for the GST type that taxes a line as IGST: "IGST" in any case; "GST",
// "NIL GST" and an empty type take CGST and SGST.
bool isInterState(const QString &gstTypeText);

// The line's amount, rate, discount and column 11 after a change of `changed`:
//   Qty or keyed rate: amount = R2(qty x rate);
//   keyed amount: rate = R3(amount / qty); at quantity 0 left as it was, or 0
//   where the kind says so (ZeroQtyRates);
//   Disc% above 0: discount = R2(amount x Disc% / 100); otherwise as typed;
//   always: column 11 = amount - discount, unrounded.
void workLine(const TradingKind &kind, TradingLine &line, LineRole changed);

// Back-calculation of a tax-inclusive line with the slab's cess (or none): the
// tax R2(net x rate / (rate + 100)) and the taxable value net - tax, at the rate
// given (the slab's TPer3 as the master keeps it, to three places).
struct SplitFromNet {
    Decimal taxAmt;
    Decimal taxable;
};
SplitFromNet backCalculationA(const Decimal &net, const Decimal &gstRate);

// Back-calculation of a tax-inclusive line with the item's cess: cess 1 and cess 2
// come off the net first (base), then the GST is split from the base at the
// slab's rate to two places. None while the line's keyed amount is not above 0:
// taxLine then splits no GST out of the line, and still charges its item's cess.
struct SplitWithCess {
    Decimal cess1;
    Decimal cess2;
    Decimal base;
    Decimal taxable;
};
std::optional<SplitWithCess> backCalculationB(const TradingLine &line, const TaxRates &rates);

// The line's GST: rates and amounts of CGST and SGST, or IGST, the cess, the
// total tax, and the figures that follow from them. A tax-inclusive line is split
// from its net amount first, every time, so its figures depend only on what was
// keyed, never on how often the line was taxed.
void taxLine(const TradingKind &kind, TradingLine &line, const TaxRates &rates, const QString &gstTypeText);

// What a window does after any change of a line's quantity, rate, amount,
// discount, net, slab or item: workLine, then taxLine, so the tax stored is never
// stale.
void settleLine(const TradingKind &kind, TradingLine &line, LineRole changed, const TaxRates &rates,
                const QString &gstTypeText);
