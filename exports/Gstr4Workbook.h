#pragma once

#include "WorkbookLayout.h"

#include <QDate>
#include <QString>

// The GSTR-4 returns of a composition dealer: the workbook of tables 4A&B (inward
// supplies from registered suppliers) and 4C (from unregistered suppliers), tabs
// 4c and 4AndB, 4c open; and the annual summary per supplier and rate, one sheet
// 4AndB. A supplier ledger without a state takes the company's home state.
namespace Gstr4Workbook {

// The 4A&B rows: one per GST purchase bill of a registered supplier and rate (a
// rate left empty the rate 0), every rate and bill type, by date and the bill's
// own number.
QString b2bQuery(const QString &compState, const QDate &from, const QDate &to);
// The 4C rows: the same for the unregistered suppliers.
QString fourCQuery(const QString &compState, const QDate &from, const QDate &to);

// The company's state code: the first two characters of its GSTIN, else of its
// home state ("24-GUJARAT").
QString homeStateCode(const QString &compGstin, const QString &compState);

// The annual summary's rows: one per supplier with a GSTIN and rate, over every
// purchase bill of the period, by GSTIN and rate. A GSTIN of the company's own
// state code is an intra-state supply, any other inter-state.
QString annualQuery(const QString &compState, const QString &compGstin, const QDate &from, const QDate &to);

// The GSTR-4 workbook over the 4A&B query given; 4C's query is its own.
WorkbookLayout layout(const QString &company, const QString &gstin, const QString &compState, const QDate &from,
                      const QDate &to, const QString &b2bQuery);
// The annual summary workbook over its query.
WorkbookLayout summaryLayout(const QString &company, const QString &gstin, const QDate &from, const QDate &to,
                             const QString &annualQuery);

}  // namespace Gstr4Workbook
