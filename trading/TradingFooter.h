#pragma once

#include "platform/Decimal.h"
#include "trading/TradingKind.h"
#include "trading/TradingLine.h"

#include <QList>
#include <optional>

// The footer of a trading document, each figure as its label shows and the
// header stores it (two decimals). The taxable and gross totals are sums rounded
// once; the tax totals sums of amounts rounded line by line; the net amount the
// unrounded gross plus the unrounded other taxes, rounded once.
struct FooterTotals {
    Decimal taxable;   // AMOUNT
    Decimal taxAmt;    // TAXAMT
    Decimal taxAmt1;   // TAXAMT1 .. TAXAMT5; components the kind keeps no label for stay 0
    Decimal taxAmt2;
    Decimal taxAmt3;
    Decimal taxAmt4;
    Decimal taxAmt5;
    Decimal gross;     // GrossAmount
    Decimal other;     // OtherAmount
    Decimal net;       // NetAmount
};

FooterTotals footerTotals(const TradingKind &kind, const QList<TradingLine> &lines, const QList<Decimal> &slotAmounts);

// A voucher's GST where the kind taxes the voucher, not its lines: the kind's
// tax worked on the amount before tax (taxable), giving the percents, the
// components, the tax and the net as the voucher's header keeps them.
TradingLine voucherTax(const TradingKind &kind, const Decimal &amount, const TaxRates &rates, const QString &gstType);

// An other-tax slot's amount from its percentage: R2(gross as shown x percent /
// 100); none for a percentage of 0, which leaves the slot's amount as it stands.
std::optional<Decimal> otherTaxAmount(const Decimal &grossShown, const Decimal &percent);
