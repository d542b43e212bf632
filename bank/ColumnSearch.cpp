/*
 * Turns a column's type code into a kind of search, then picks by kind the one row test that the
 * shared list search runs over the loaded rows.
 */
#include "ColumnSearch.h"

#include "platform/controls/CellArray.h"

namespace ColumnSearch {

Kind kindOfType(int typeCode)
{
    switch (typeCode) {
    case 202:
        return Kind::Text;
    case 7:
        return Kind::Date;
    case 5:
    case 3:
        return Kind::Number;
    default:
        return Kind::None;
    }
}

std::optional<int> find(const CellArray &rows, int column, LookupList::Direction direction, int currentRow,
                        const Query &query)
{
    // With 3 columns, 0 to 2 pass; -1 and 3 find nothing, so no test reads outside the columns.
    if (column < 0 || column >= rows.columnCount())
        return std::nullopt;
    std::function<bool(int)> matches;
    switch (query.kind) {
    case Kind::Text:
        // An empty text is part of every cell and would match any row.
        if (query.text.isEmpty())
            return std::nullopt;
        matches = [&](int r) { return LookupList::textMatches(rows.value(r, column), query.text); };
        break;
    case Kind::Number:
        matches = [&](int r) { return LookupList::numberMatches(rows.value(r, column), query.number); };
        break;
    case Kind::Date:
        // Tested first, so a blank search wins even over a valid date.
        if (query.blankDate)
            matches = [&](int r) { return rows.value(r, column).isNull() || rows.value(r, column).toString().isEmpty(); };
        else if (query.date.isValid())
            matches = [&](int r) { return LookupList::dateMatches(rows.value(r, column), query.date); };
        else
            return std::nullopt;  // an incomplete date finds nothing
        break;
    case Kind::None:
        return std::nullopt;
    }
    // The test holds rows and query by reference, so it must not outlive this call.
    return LookupList::searchRows(direction, currentRow, rows.rowCount(), matches);
}

}  // namespace ColumnSearch
