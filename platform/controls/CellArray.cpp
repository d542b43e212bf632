/*
 * Holds the cells as a vector of rows and keeps every row exactly columns_ wide. contains() relies
 * on this, since it checks a column against columns_ and not against the row's own size, so
 * whatever adds or replaces rows brings them to that width. Sorting moves whole rows, ordered by
 * compareCells on one column.
 */
#include "CellArray.h"

#include <QtGlobal>
#include <algorithm>

void CellArray::clear()
{
    rows_.clear();
    columns_ = 0;
}

void CellArray::resize(int rows, int columns)
{
    rows = std::max(rows, 0);
    columns = std::max(columns, 0);
    rows_.resize(size_t(rows));
    for (auto &row : rows_)
        row.resize(size_t(columns));
    columns_ = columns;
}

void CellArray::assign(std::vector<std::vector<DbValue>> rows, int columns)
{
    rows_ = std::move(rows);
    columns_ = std::max(columns, 0);
    for (auto &row : rows_)
        row.resize(size_t(columns_));
}

void CellArray::insertRows(int row, int count)
{
    // With 3 rows, row 9 becomes 3 and appends, row -2 becomes 0; a negative count inserts
    // nothing.
    row = std::clamp(row, 0, rowCount());
    rows_.insert(rows_.begin() + row, size_t(std::max(count, 0)), std::vector<DbValue>(size_t(columns_)));
}

int CellArray::appendRow()
{
    rows_.emplace_back(size_t(columns_));
    return rowCount() - 1;
}

void CellArray::removeRows(int row, int count)
{
    if (row < 0 || row >= rowCount() || count <= 0)
        return;
    // Cut at the last row: of 5 rows, removing 4 from row 3 ends at 5 and takes rows 3 and 4.
    const int end = std::min(row + count, rowCount());
    rows_.erase(rows_.begin() + row, rows_.begin() + end);
}

const DbValue &CellArray::value(int row, int column) const
{
    // Static, so that the reference answered for a cell outside stays valid after the return.
    static const DbValue null;
    return contains(row, column) ? rows_[size_t(row)][size_t(column)] : null;
}

void CellArray::setValue(int row, int column, const DbValue &value)
{
    Q_ASSERT_X(contains(row, column), "CellArray::setValue", "cell outside the array");
    if (contains(row, column))
        rows_[size_t(row)][size_t(column)] = value;
}

namespace {

// -1, 0, 1 as a sorts before, with or after b; unreadable cells first.
int compareCells(const DbValue &a, const DbValue &b, CellArray::Compare compare)
{
    switch (compare) {
    case CellArray::Compare::Text:
        if (a.isNull() || b.isNull())
            return int(!a.isNull()) - int(!b.isNull());
        return QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive);
    case CellArray::Compare::Number: {
        const auto x = a.isNull() ? std::nullopt : Decimal::parse(a.toString());
        const auto y = b.isNull() ? std::nullopt : Decimal::parse(b.toString());
        // Only x unreadable gives 0 - 1 = -1, only y gives 1; two unreadable cells give 0 and
        // count as equal.
        if (!x || !y)
            return int(bool(x)) - int(bool(y));
        return *x < *y ? -1 : (*y < *x ? 1 : 0);
    }
    case CellArray::Compare::Date: {
        const QDateTime x = a.toDateTime();
        const QDateTime y = b.toDateTime();
        if (!x.isValid() || !y.isValid())
            return int(x.isValid()) - int(y.isValid());
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    }
    return 0;
}

}  // namespace

void CellArray::sortRows(int firstRow, int lastRow, int column, Qt::SortOrder order, Compare compare)
{
    firstRow = std::max(firstRow, 0);
    lastRow = std::min(lastRow, rowCount() - 1);
    if (firstRow >= lastRow || column < 0 || column >= columns_)
        return;
    const size_t c = size_t(column);
    std::stable_sort(rows_.begin() + firstRow, rows_.begin() + lastRow + 1,
                     [&](const std::vector<DbValue> &a, const std::vector<DbValue> &b) {
                         const int r = compareCells(a[c], b[c], compare);
                         // Strict both ways, so the stable sort keeps equal cells in their order;
                         // descending puts Null and unreadable cells last.
                         return order == Qt::AscendingOrder ? r < 0 : r > 0;
                     });
}
