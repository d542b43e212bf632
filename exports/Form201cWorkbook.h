#pragma once

#include "WorkbookLayout.h"

#include <QDate>
#include <QString>

// The Form 201 C stock register: one sheet "Form 201 C ", a row per item of the
// stock summary as the last refill left it (the workstation holds the table while
// the register reads it), with the period's movements, the closing quantity and
// its value at the summary's rate, and the grand total.
namespace Form201cWorkbook {

// The stock summary's rows, by group and item code.
QString query();

// The register over the period of the summary. Incoming counts the purchases and
// the credit notes (sales returns) of the period, outgoing the sales and the debit
// notes (purchase returns), so the closing quantity is the stock in hand that the
// next period opens with. Proposed as "FORM 201C ".
WorkbookLayout layout(const QString &company, const QDate &from, const QDate &to);

}  // namespace Form201cWorkbook
