#pragma once

#include "WorkbookLayout.h"

#include <QDate>
#include <QString>

// The HSN sale workbook: one sheet "HSN", the GST sales of the period to every
// buyer, one row per HSN code, unit and rate, with the lines' cess.
namespace HsnSaleWorkbook {

QString query(const QDate &from, const QDate &to);

// The workbook over that query; its file is proposed as "HSN" and the last day.
WorkbookLayout layout(const QString &company, const QString &gstin, const QDate &from, const QDate &to,
                      const QString &query);

}  // namespace HsnSaleWorkbook
