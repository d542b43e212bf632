#include "LookupList.h"

#include "platform/NumberFormat.h"

#include "platform/Decimal.h"

namespace {

const DbValue Marked(QStringLiteral("1"));
const DbValue Unmarked(QStringLiteral("0"));

}  // namespace

void LookupList::load(const ResultData &data, bool multiSelect, bool ledgerKind)
{
    clear();
    marks_ = multiSelect;
    const int rows = int(data.rows.size());
    const int fields = int(data.fields.size());
    if (!multiSelect) {
        grid_.resize(rows, fields);
        for (int r = 0; r < rows; ++r) {
            const auto &row = data.rows[size_t(r)];
            for (int c = 0; c < fields; ++c)
                grid_.setValue(r, c, row[size_t(c)]);
        }
        return;
    }
    const int columns = ledgerKind ? 6 : 4;
    grid_.resize(rows, columns);
    for (int r = 0; r < rows; ++r) {
        const auto &row = data.rows[size_t(r)];
        auto field = [&](int c) { return c < fields ? row[size_t(c)] : DbValue(); };
        grid_.setValue(r, 0, field(1));
        grid_.setValue(r, 1, field(0));
        grid_.setValue(r, 2, field(2));
        grid_.setValue(r, 3, field(3));
        if (ledgerKind) {
            const DbValue balance = field(4);
            grid_.setValue(r, 4, balance.isNull() ? balance : DbValue(formatNumber(balance.toDecimal(), QStringLiteral("0.00"))));
            grid_.setValue(r, 5, field(5));
        }
    }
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
        for (int c = 0; c < fields && c < int(row.size()); ++c)
            grid_.setValue(r, c, row[size_t(c)]);
    }
}

void LookupList::clear()
{
    grid_.clear();
    filter_.clear();
    filterOn_ = false;
}

int LookupList::gridRowOf(int shownRow) const
{
    if (!filterOn_)
        return shownRow;
    if (!filter_.contains(shownRow, backLinkColumn()))
        return -1;
    return filter_.value(shownRow, backLinkColumn()).toInt();
}

bool LookupList::isMarked(const DbValue &mark)
{
    const QString t = mark.toString().trimmed();
    return t == u"1" || t == u"-1";
}

void LookupList::toggleMark(int shownRow)
{
    CellArray &list = shown();
    if (!list.contains(shownRow, 0))
        return;
    const DbValue &mark = list.value(shownRow, 0);
    const QString t = mark.toString().trimmed();
    const bool unmarked = mark.isNull() || t.isEmpty() || (Decimal::parse(t) && Decimal::parse(t)->isZero());
    list.setValue(shownRow, 0, unmarked ? Marked : Unmarked);
}

void LookupList::markAll()
{
    CellArray &list = shown();
    for (int r = 0; r < list.rowCount(); ++r)
        list.setValue(r, 0, Marked);
}

void LookupList::unmarkAll()
{
    CellArray &list = shown();
    for (int r = 0; r < list.rowCount(); ++r)
        list.setValue(r, 0, Unmarked);
}

bool LookupList::markBlock(int shownRow)
{
    CellArray &list = shown();
    if (shownRow < 2 || shownRow >= list.rowCount())
        return false;
    int from = shownRow;
    while (from >= 0 && !isMarked(list.value(from, 0)))
        --from;
    if (from < 0)
        return false;
    for (int r = from; r <= shownRow; ++r)
        list.setValue(r, 0, Marked);
    return true;
}

void LookupList::returnAllFilterMarks()
{
    if (!filterOn_ || !marks_)
        return;
    for (int r = 0; r < filter_.rowCount(); ++r) {
        const int row = gridRowOf(r);
        if (grid_.contains(row, 0))
            grid_.setValue(row, 0, filter_.value(r, 0));
    }
}

void LookupList::returnFilterRowMark(int shownRow)
{
    if (!filterOn_ || !marks_)
        return;
    const int row = gridRowOf(shownRow);
    if (grid_.contains(row, 0))
        grid_.setValue(row, 0, isMarked(filter_.value(shownRow, 0)) ? Marked : Unmarked);
}

std::vector<int> LookupList::markedRows() const
{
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
    const std::optional<Decimal> value = Decimal::parse(cell.toString().trimmed());
    return value && *value == number;
}

bool LookupList::dateMatches(const DbValue &cell, const QDate &date)
{
    // Written in the short-date form, with its time after it when it has one, a
    // cell contains a typed date only at its start: it is that day.
    return !cell.isNull() && date.isValid() && cell.toDate() == date;
}

template <class Match>
std::optional<int> LookupList::search(Direction direction, int currentRow, Match match) const
{
    const CellArray &list = shown();
    const int rows = list.rowCount();
    switch (direction) {
    case Direction::Main:
        for (int r = 0; r < rows; ++r)
            if (match(list, r))
                return r;
        break;
    case Direction::Next:
        for (int r = currentRow + 1; r < rows; ++r)
            if (match(list, r))
                return r;
        break;
    case Direction::Prev:
        for (int r = std::min(currentRow, rows) - 1; r >= 0; --r)
            if (match(list, r))
                return r;
        break;
    }
    return std::nullopt;
}

std::optional<int> LookupList::searchText(Direction direction, int currentRow, int column, const QString &text,
                                          TextMatch how) const
{
    return search(direction, currentRow,
                  [&](const CellArray &list, int r) { return textMatches(list.value(r, column), text, how); });
}

std::optional<int> LookupList::searchNumber(Direction direction, int currentRow, int column, const Decimal &number) const
{
    return search(direction, currentRow,
                  [&](const CellArray &list, int r) { return numberMatches(list.value(r, column), number); });
}

std::optional<int> LookupList::searchDate(Direction direction, int currentRow, int column, const QDate &date) const
{
    return search(direction, currentRow,
                  [&](const CellArray &list, int r) { return dateMatches(list.value(r, column), date); });
}

template <class Match>
void LookupList::filter(Match match)
{
    // The marks of the list being replaced go back first, so that a tick made there
    // is in the rows the new list copies.
    returnAllFilterMarks();
    const int columns = grid_.columnCount();
    filter_.clear();
    filter_.resize(0, columns + 1);
    filterOn_ = true;
    for (int j = 0; j < grid_.rowCount(); ++j) {
        if (!match(j))
            continue;
        const int r = filter_.appendRow();
        for (int c = 0; c < columns; ++c)
            filter_.setValue(r, c, grid_.value(j, c));
        filter_.setValue(r, columns, DbValue(j));
    }
}

void LookupList::filterText(int column, const QString &text)
{
    if (text.isEmpty()) {
        endFilter();
        return;
    }
    filter([&](int j) { return textMatches(grid_.value(j, column), text); });
}

void LookupList::filterDate(int column, const QDate &date)
{
    if (!date.isValid()) {
        endFilter();
        return;
    }
    filter([&](int j) { return dateMatches(grid_.value(j, column), date); });
}

void LookupList::endFilter()
{
    returnAllFilterMarks();
    filterOn_ = false;
}

void LookupList::sort(int column, Qt::SortOrder order, CellArray::Compare compare)
{
    const int rows = grid_.rowCount();
    const int columns = grid_.columnCount();
    if (!filterOn_ || filter_.rowCount() == 0) {
        grid_.sortRows(0, rows - 1, column, order, compare);
        return;
    }
    // Each row carries its old index through the sort, so that the filtered rows'
    // back-links can be told where the rows they name went.
    grid_.resize(rows, columns + 1);
    for (int j = 0; j < rows; ++j)
        grid_.setValue(j, columns, DbValue(j));
    grid_.sortRows(0, rows - 1, column, order, compare);
    std::vector<int> movedTo(size_t(rows), -1);
    for (int k = 0; k < rows; ++k)
        movedTo[size_t(grid_.value(k, columns).toInt())] = k;
    grid_.resize(rows, columns);

    for (int r = 0; r < filter_.rowCount(); ++r) {
        const int old = filter_.value(r, columns).toInt();
        if (old >= 0 && old < rows)
            filter_.setValue(r, columns, DbValue(movedTo[size_t(old)]));
    }
    filter_.sortRows(0, filter_.rowCount() - 1, columns, Qt::AscendingOrder, CellArray::Compare::Number);
}
