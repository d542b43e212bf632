#pragma once

#include <QDate>
#include <QString>

// The GSTR-4 returns of a composition dealer: the 4A&B table (inward supplies
// from registered suppliers) and the annual summary per supplier and rate.
namespace Gstr4Workbook {

// The 4A&B rows: one per GST purchase bill of a registered supplier and rate,
// every rate and bill type; a supplier without a state takes the company's.
QString b2bQuery(const QString &compState, const QDate &from, const QDate &to);

// The annual summary's rows: one per supplier with a GSTIN and rate, over every
// purchase bill of the period. Its supply type and missing state follow a fixed
// rule of its own (GSTIN beginning 24 intra-state; "24-GUJARAT").
QString annualQuery(const QDate &from, const QDate &to);

}  // namespace Gstr4Workbook
