#pragma once

#include "trading/TradingKind.h"
#include "trading/TradingLine.h"

// The item lines of the VAT period, shared by every VAT-era trading kind (the
// sales invoices, the purchase bill and the credit and debit notes): a line is
// taxed at its tax form (FormMast) with up to three components, and its amount
// is Qty x Rate with the rate per 1.
namespace VatLines {

// Qty, Rate or rate-per changed: the amount is Qty x Rate and the rate per 1;
// the amount changed: the rate worked back from it at the kind's rate places.
void work(const TradingKind &kind, TradingLine &line, LineRole changed);
// The line's tax at its form's rates.
void tax(const TradingKind &kind, TradingLine &line, const TaxRates &rates, const QString &gstType);
// The rates a stored line's recorded percentages may stand for.
QList<TaxRates> carriedRates(const TradingLine &line);

// The sales invoices' grid and roles; the tax-inclusive window swaps its amount
// and net columns.
QList<ItemColumn> columns(bool inclusive);
RoleMap roles(bool inclusive);

}  // namespace VatLines
