/*
 * Lays out the stock register over the itemsummary table. The query has no date condition: the two
 * dates go into the workbook's period alone, so the table must have been filled for the same
 * period beforehand.
 */
#include "Form201cWorkbook.h"

namespace Form201cWorkbook {

QString query() { return QStringLiteral("SELECT * FROM itemsummary order by GroupName,ItemCode;"); }

WorkbookLayout layout(const QString &company, const QDate &from, const QDate &to)
{
    WorkbookLayout book = WorkbookLayout::forPeriod(company, QString(), from, to, QStringLiteral("FORM 201C "));
    SheetLayout s;
    s.name = QStringLiteral("Form 201 C ");
    s.lastColumn = QStringLiteral("I");
    s.title = QStringLiteral("FORM 201C From ");
    s.gstinRow = false;
    // The returns of the period move the stock as its purchases and sales do; those
    // before the period are in the opening already.
    const QString closing = QStringLiteral("OpQty+PurQty+crQty-SaleQty-DbQty");
    // With OpQty 100, PurQty 50, crQty 5, SaleQty 60, DbQty 10 and OpRate 20, a row shows 55
    // incoming, 70 outgoing, 85 closing and a value of 1700. The brackets around the closing
    // expression make the rate apply to the whole quantity, not just to DbQty.
    s.columns = {
        {QStringLiteral("Sr."), 6, ColumnKind::Serial},
        {QStringLiteral("Item Code"), 12, ColumnKind::Text, QStringLiteral("ItemCode")},
        {QStringLiteral("Name Of Item"), 45, ColumnKind::Text, QStringLiteral("ItemDesc")},
        {QStringLiteral("HSN Code"), 10, ColumnKind::Constant},
        {QStringLiteral("Opening Qty"), 13, ColumnKind::Text, QStringLiteral("OpQty")},
        {QStringLiteral("Incomming Qty"), 13, ColumnKind::Exact, QStringLiteral("PurQty+crQty")},
        {QStringLiteral("Outgoing Qty"), 13, ColumnKind::Exact, QStringLiteral("SaleQty+DbQty")},
        {QStringLiteral("Closing Qty"), 13, ColumnKind::Exact, closing},
        {QStringLiteral("Closing Value"), 15, ColumnKind::Exact, QStringLiteral("(") + closing + QStringLiteral(")*OpRate")},
    };
    s.dataFontColumn = QStringLiteral("I");
    s.numberFormats = {{QStringLiteral("E"), QStringLiteral("I"), 4}};
    s.totalColumns = {"e", "f", "g", "h", "i"};
    s.header.color = CellStyle::rgb(192, 0, 0);
    s.header.fill.reset();
    s.query = query();
    book.sheets.push_back(s);
    return book;
}

}  // namespace Form201cWorkbook
