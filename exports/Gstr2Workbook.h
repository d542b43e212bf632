#pragma once

#include "WorkbookLayout.h"

#include <QDate>
#include <QString>

// The GSTR-2 workbook: the period's inward supplies in the return's tables, one
// sheet each: b2b (GST purchase bills of registered suppliers), b2bur (those of
// unregistered suppliers and the unregistered dealers' vouchers) and hsn (the GST
// purchase lines by HSN code and unit). Tabs hsn, b2bur, b2b; hsn opens.
namespace Gstr2Workbook {

// The b2b rows: one per GST purchase bill of a registered supplier and rate (rate
// not 0, bill type not 3), by date and number.
QString b2bQuery(const QDate &from, const QDate &to);
// The b2bur rows: one per GST purchase bill of an unregistered supplier and rate,
// and one per purchase voucher of an unregistered dealer, by date and number.
QString b2burQuery(const QDate &from, const QDate &to);
// The hsn rows: the GST purchase lines of every supplier, one row per HSN code and
// unit, both cesses summed.
QString hsnQuery(const QDate &from, const QDate &to);

// The workbook over the b2b query given; the other sheets' queries are its own.
WorkbookLayout layout(const QString &company, const QString &gstin, const QDate &from, const QDate &to,
                      const QString &b2bQuery);

}  // namespace Gstr2Workbook
