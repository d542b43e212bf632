#pragma once

#include "trading/TradingKind.h"
#include "trading/TradingLine.h"

// The purchases and expenses bought from unregistered dealers, on which the
// buyer owes the GST under reverse charge: frmPurchaseGST2 over PurMast and
// PurSub, EntryMode 2 and BillMode 3, numbered from a bill series. Its lines are
// whole rupees and carry no tax; the GST is worked out once on the voucher's
// amount at one rate. Saving credits the dealer and debits the account with the
// amount before tax, keeps the voucher as a payable bill of its net amount and
// moves no stock.
namespace UrdKinds {

const TradingKind &purchase();

// A line: Qty x Rate / rate-per (0 counting as 1) to whole rupees, a half away
// from zero, when a quantity, rate or rate-per is changed or left; the amount
// left works the rate back (to the kind's rate places) only for a line with a
// CMT above 0, and never at quantity 0, which keeps the rate.
void work(const TradingKind &kind, TradingLine &line, LineRole changed);

// The voucher's GST on its amount (line.taxable): the total percent is the
// rate's TPer3; "IGST" charges TPer3 whole, any other type TPer1 and TPer2;
// each component to two places (a half away from zero), the tax their sum and
// the net the amount with it.
void tax(const TradingKind &kind, TradingLine &voucher, const TaxRates &rates, const QString &gstType);

}  // namespace UrdKinds
