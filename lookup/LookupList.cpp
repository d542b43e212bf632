/*
 * Holds a lookup's rows in one cell array and puts the type-ahead filter over it as an ascending
 * list of row numbers, so no cell is ever copied for filtering. A load replaces the rows and drops
 * the filter. Toggling, block marking and searching go through `shown()`, which turns a shown row
 * into a full-list row, while `markedRows`, the filters and the sort work on full-list row
 * numbers. Whatever reorders or empties the array must therefore also remap or clear
 * `filterRows_`.
 */
#include "LookupList.h"

#include "platform/NumberFormat.h"

#include "platform/Decimal.h"

#include <algorithm>

namespace {

const DbValue Marked(QStringLiteral("1"));
const DbValue Unmarked(QStringLiteral("0"));

}  // namespace

// Takes `data` by value so that the rows can be moved into the grid instead of copied.
void LookupList::load(ResultData data, bool multiSelect, bool ledgerKind)
{
    clear();
    marks_ = multiSelect;
    const int fields = int(data.fields.size());
    if (!multiSelect) {
        grid_.assign(std::move(data.rows), fields);
        return;
    }
    // The query's rows themselves, their cells put in the list's order.
    const int columns = ledgerKind ? 6 : 4;
    for (auto &row : data.rows) {
        // Cut to the query's field count first, then padded to the fixed width, so the swap and
        // the balance cell below exist even when the query returns fewer columns.
        row.resize(size_t(std::min(fields, columns)));
        row.resize(size_t(columns));
        std::swap(row[0], row[1]);
        // A Null balance stays Null rather than turning into "0.00".
        if (ledgerKind && !row[4].isNull())
            row[4] = DbValue(formatNumber(row[4].toDecimal(), QStringLiteral("0.00")));
    }
    grid_.assign(std::move(data.rows), columns);
}

void LookupList::loadMarkedQuery(const ResultData &data)
{
    clear();
    marks_ = true;
    const int rows = int(data.rows.size());
    const int fields = int(data.fields.size());
    grid_.resize(rows, fields + 1);
    for (int r = 0; r < rows; ++r) {
        const auto &row = data.rows[size_t(r)];
        // A row shorter than the field list leaves its remaining cells as the resize made them.
        for (int c = 0; c < fields && c < int(row.size()); ++c)
            grid_.setValue(r, c, row[size_t(c)]);
    }
}

void LookupList::clear()
{
    grid_.clear();
    // The filtered row numbers point into the rows just dropped, so they must go too.
    endFilter();
}

// Compares text, not value: " 1 " is marked, "1.00" is not.
bool LookupList::isMarked(const DbValue &mark)
{
    const QString t = mark.toString().trimmed();
    return t == u"1" || t == u"-1";
}

void LookupList::toggleMark(int shownRow)
{
    // Past the end of a filtered list `gridRow` gives -1, which the `contains` test turns away.
    ShownRows list = shown();
    if (!grid_.contains(list.gridRow(shownRow), 0))
        return;
    const DbValue &mark = list.value(shownRow, 0);
    const QString t = mark.toString().trimmed();
    const bool unmarked = mark.isNull() || t.isEmpty() || (Decimal::parse(t) && Decimal::parse(t)->isZero());
    list.setValue(shownRow, 0, unmarked ? Marked : Unmarked);
}

// Under a filter only the rows it left are marked; the hidden ones keep the marks they had.
void LookupList::markAll()
{
    ShownRows list = shown();
    for (int r = 0; r < list.rowCount(); ++r)
        list.setValue(r, 0, Marked);
}

void LookupList::unmarkAll()
{
    ShownRows list = shown();
    for (int r = 0; r < list.rowCount(); ++r)
        list.setValue(r, 0, Unmarked);
}

bool LookupList::markBlock(int shownRow)
{
    ShownRows list = shown();
    if (shownRow < 2 || shownRow >= list.rowCount())
        return false;
    int from = shownRow;
    // With a mark on row 3 and `shownRow` 6, this stops at 3 and rows 3 to 6 are set. If
    // `shownRow` is itself marked, it stops at once and only that row is rewritten, a -1 becoming
    // 1.
    while (from >= 0 && !isMarked(list.value(from, 0)))
        --from;
    if (from < 0)
        return false;
    for (int r = from; r <= shownRow; ++r)
        list.setValue(r, 0, Marked);
    return true;
}

std::vector<int> LookupList::markedRows() const
{
    // Reads the full list, so marks on rows that a filter hides are included.
    std::vector<int> rows;
    for (int r = 0; r < grid_.rowCount(); ++r) {
        if (isMarked(grid_.value(r, 0)))
            rows.push_back(r);
    }
    return rows;
}

bool LookupList::textMatches(const DbValue &cell, const QString &text, TextMatch how)
{
    if (cell.isNull())
        return false;
    return how == TextMatch::BeginsWith ? cell.toString().startsWith(text, Qt::CaseInsensitive)
                                        : cell.toString().contains(text, Qt::CaseInsensitive);
}

bool LookupList::numberMatches(const DbValue &cell, const Decimal &number)
{
    if (cell.isNull())
        return false;
    // Text that does not parse as a number matches nothing.
    const std::optional<Decimal> value = Decimal::parse(cell.toString().trimmed());
    return value && *value == number;
}

// Two invalid QDates compare equal, so without the `isValid` test a cell with no readable date
// could match.
bool LookupList::dateMatches(const DbValue &cell, const QDate &date)
{
    // Written in the short-date form, with its time after it when it has one, a
    // cell contains a typed date only at its start: it is that day.
    return !cell.isNull() && date.isValid() && cell.toDate() == date;
}

std::optional<int> LookupList::searchRows(Direction direction, int currentRow, int rowCount,
                                          const std::function<bool(int)> &matches)
{
    switch (direction) {
    case Direction::Main:
        for (int r = 0; r < rowCount; ++r)
            if (matches(r))
                return r;
        break;
    case Direction::Next:
        // A `currentRow` of -1 (no current row) starts at row 0.
        for (int r = std::max(currentRow + 1, 0); r < rowCount; ++r)
            if (matches(r))
                return r;
        break;
    case Direction::Prev:
        // A current row past the end starts at the last row: with 5 rows and `currentRow` 9, at
        // row 4.
        for (int r = std::min(currentRow, rowCount) - 1; r >= 0; --r)
            if (matches(r))
                return r;
        break;
    }
    return std::nullopt;
}

template <class Match>
std::optional<int> LookupList::search(Direction direction, int currentRow, Match match) const
{
    // The row found is a shown row; `gridRowOf` gives its row in the full list.
    const ShownRows list = shown();
    return searchRows(direction, currentRow, list.rowCount(), [&](int r) { return match(list, r); });
}

std::optional<int> LookupList::searchText(Direction direction, int currentRow, int column, const QString &text,
                                          TextMatch how) const
{
    return search(direction, currentRow,
                  [&](const ShownRows &list, int r) { return textMatches(list.value(r, column), text, how); });
}

std::optional<int> LookupList::searchNumber(Direction direction, int currentRow, int column, const Decimal &number) const
{
    return search(direction, currentRow,
                  [&](const ShownRows &list, int r) { return numberMatches(list.value(r, column), number); });
}

std::optional<int> LookupList::searchDate(Direction direction, int currentRow, int column, const QDate &date) const
{
    return search(direction, currentRow,
                  [&](const ShownRows &list, int r) { return dateMatches(list.value(r, column), date); });
}

template <class Match>
void LookupList::filter(Match match, bool narrow)
{
    // Collected apart because a narrowing pass reads `filterRows_` while it builds the new list.
    // Both passes keep ascending order.
    std::vector<int> rows;
    if (narrow) {
        for (const int j : filterRows_)
            if (match(j))
                rows.push_back(j);
    } else {
        for (int j = 0; j < grid_.rowCount(); ++j)
            if (match(j))
                rows.push_back(j);
    }
    filterRows_ = std::move(rows);
    // Set even when nothing matched, so the grid then shows no rows instead of the full list.
    filterOn_ = true;
}

void LookupList::filterText(int column, const QString &text)
{
    if (text.isEmpty()) {
        endFilter();
        return;
    }
    // A cell that holds the longer text holds the shorter one too, so the rows the
    // shorter text left hold every match: the rows it left out are not shown, and
    // nothing changes them meanwhile.
    const bool narrow = filterOn_ && column == filterColumn_ && text.startsWith(filterText_);
    // "sh" followed by "sha" narrows; going back to "s" scans the full list. The prefix test minds
    // case although the match does not, so "SHA" after "sh" also takes the full scan, with the
    // same result.
    filter([&](int j) { return textMatches(grid_.value(j, column), text); }, narrow);
    filterColumn_ = column;
    filterText_ = text;
}

void LookupList::filterDate(int column, const QDate &date)
{
    if (!date.isValid()) {
        endFilter();
        return;
    }
    filter([&](int j) { return dateMatches(grid_.value(j, column), date); }, false);
    // Keeps the next text filter from narrowing the rows that a date left.
    filterColumn_ = -1;
}

void LookupList::endFilter()
{
    filterOn_ = false;
    filterRows_.clear();
    filterColumn_ = -1;
    filterText_.clear();
}

void LookupList::sort(int column, Qt::SortOrder order, CellArray::Compare compare)
{
    const int rows = grid_.rowCount();
    const int columns = grid_.columnCount();
    if (!filterOn_ || filterRows_.empty()) {
        grid_.sortRows(0, rows - 1, column, order, compare);
        return;
    }
    // Each row carries its old index through the sort, so that the filtered rows
    // can be followed to where they went.
    grid_.resize(rows, columns + 1);
    for (int j = 0; j < rows; ++j)
        grid_.setValue(j, columns, DbValue(j));
    grid_.sortRows(0, rows - 1, column, order, compare);
    std::vector<int> movedTo(size_t(rows), -1);
    // If old row 1 lands at 3 and old row 4 at 0, `movedTo[1]` is 3 and `movedTo[4]` is 0, so
    // filtered rows {1, 4} become {3, 0} and, once sorted, {0, 3}.
    for (int k = 0; k < rows; ++k)
        movedTo[size_t(grid_.value(k, columns).toInt())] = k;
    // Drops the helper column again, so that `columnCount` is what it was before the sort.
    grid_.resize(rows, columns);

    for (int &row : filterRows_)
        row = movedTo[size_t(row)];
    std::sort(filterRows_.begin(), filterRows_.end());
}
