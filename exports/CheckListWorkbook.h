#pragma once

#include "WorkbookLayout.h"

#include <QDate>
#include <QString>

// The purchase and sale check list workbook: one sheet "FormWise Register", a row
// per bill of the period at or above an amount whose account ledger carries the
// workstation's mark, for checking the entries against the books.
namespace CheckListWorkbook {

// RepSub 1 the purchase bills (the supplier's bill number), any other the sale
// bills; the bills dated from the first day to the last, both included, whose net
// amount is at least `amount` (a plain number), in date order.
QString query(int repSub, const QString &mark, const QDate &from, const QDate &to, const QString &amount);

// The workbook over that query: "Purchase Entry List" or "Sale Entry List" and the
// period in A2; the proposed file name "Purchase" and the first day ("Purchase01-04-10"),
// for the sale list too.
WorkbookLayout layout(int repSub, const QString &company, const QDate &from, const QDate &to, const QString &query);

}  // namespace CheckListWorkbook
