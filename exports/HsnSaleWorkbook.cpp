/*
 * Reuses the GSTR-1 query and HSN sheet for a one-sheet workbook, leaving the buyer choice empty
 * so that all buyers are summed together.
 */
#include "HsnSaleWorkbook.h"

#include "Gstr1Workbook.h"

namespace HsnSaleWorkbook {

QString query(const QDate &from, const QDate &to) { return Gstr1Workbook::hsnQuery(std::nullopt, from, to); }

WorkbookLayout layout(const QString &company, const QString &gstin, const QDate &from, const QDate &to,
                      const QString &query)
{
    WorkbookLayout book = WorkbookLayout::forPeriod(company, gstin, from, to,
                                                    QStringLiteral("HSN") + to.toString(QStringLiteral("dd-MM-yyyy")));
    // The return's HSN sheet, every buyer together; its cess total is written "=SUM(K5:K…)".
    SheetLayout s = Gstr1Workbook::hsnSheet(QStringLiteral("HSN"), QStringLiteral("HSN Sale From "), query);
    // The writer copies this letter into the sum formula as spelled, so only the last total
    // changes.
    s.totalColumns.back() = QStringLiteral("K");
    book.sheets = {s};
    return book;
}

}  // namespace HsnSaleWorkbook
