#pragma once

#include "WorkbookLayout.h"

#include <QDate>
#include <QString>

#include <optional>

// The GSTR-1 workbook: the period's outward supplies in the return's tables, one
// sheet each (b2b, b2cs, exemp, hsn_B2B, hsn_B2C, cdnr, cdnur), as the GST portal's
// offline tool reads them.
namespace Gstr1Workbook {

// The b2b rows: one per GST invoice to a registered buyer and rate, and one per
// purchase from an unregistered dealer under reverse charge, by date and number.
QString b2bQuery(const QDate &from, const QDate &to);

// The workbook over the b2b query given; the other sheets' queries are its own.
// The company's state tells inter-state supplies from local ones.
WorkbookLayout layout(const QString &company, const QString &gstin, const QString &compState, const QDate &from,
                      const QDate &to, const QString &b2bQuery);

// The HSN summary of the GST sales of the period: one row per HSN code, unit and
// rate, of the buyers of one TranMode (1 registered, 0 unregistered) or of all.
QString hsnQuery(std::optional<int> tranMode, const QDate &from, const QDate &to);

// An HSN sheet of the return over such a query.
SheetLayout hsnSheet(const QString &name, const QString &title, const QString &query);

// The invoice value above which a supply to an unregistered buyer in another state
// is a large (b2cl) invoice, for the invoices dated in the column given.
QString largeInvoiceLimit(const QString &dateColumn);

}  // namespace Gstr1Workbook
