/*
 * Moves document lines into a window's cell array and shows them in its grid, either by running a
 * line query or from rows already read. Both ways use the columns' field definitions to find each
 * column's field, fill the array first, then bind it and redraw. The other routines add a picked
 * code to a column's value list and look for a value repeated in the array.
 */
#include "GridRoutines.h"

#include "platform/MessageLayer.h"
#include "platform/controls/CellArray.h"
#include "platform/controls/LineGrid.h"
#include "platform/db/Connection.h"

#include <algorithm>

void Fill_Grid_Array(LineGrid *grid, CellArray &cells, const QString &lineQuery, Connection &connection)
{
    const LineGrids::LoadedLines lines = LineGrids::loadLines(connection, lineQuery, fieldDefinitionsOf(grid));
    cells.clear();
    if (!lines.queryFailed) {
        // After a failed query this is skipped, so the grid is still bound, to an empty array, and
        // shows no old lines.
        cells.resize(int(lines.cells.size()), lines.fieldCount);
        for (int r = 0; r < int(lines.cells.size()); ++r)
            for (int c = 0; c < lines.fieldCount; ++c)
                cells.setValue(r, c, lines.cells[size_t(r)][size_t(c)]);
    }
    grid->setArray(&cells);
    for (int c = 0; c < int(lines.valueLists.size()) && c < grid->columnCount(); ++c) {
        const auto &list = lines.valueLists[size_t(c)];
        // A column without a lookup keeps the value list it has.
        if (!list.lookupColumn)
            continue;
        ValueItems &items = grid->column(c)->valueItems();
        // Without replace, the loaded entries join those already in the list.
        if (list.replace)
            items.clear();
        items.setTranslate(true);
        for (const auto &entry : list.entries)
            items.add(entry.value, entry.display);
    }
    grid->reBind();
    grid->refresh();
}

void Show_Grid_Rows(LineGrid *grid, CellArray &cells, const ResultData &lines)
{
    const QStringList definitions = fieldDefinitionsOf(grid);
    // Read before the clear below. The wider count wins: an array of 5 columns under 3 definitions
    // stays at 5, the last two left unset.
    const int columns = std::max(cells.columnCount(), int(definitions.size()));
    std::vector<int> fieldOf(size_t(columns), -1);
    // A blank definition stays at -1, and the fill below skips it.
    for (int c = 0; c < int(definitions.size()); ++c)
        if (!definitions.at(c).trimmed().isEmpty())
            fieldOf[size_t(c)] = fieldIndex(lines.fields, LineGrids::fieldOf(definitions.at(c)));
    cells.clear();
    cells.resize(int(lines.rows.size()), columns);
    for (int r = 0; r < int(lines.rows.size()); ++r)
        for (int c = 0; c < columns; ++c)
            if (const int f = fieldOf[size_t(c)]; f >= 0)
                cells.setValue(r, c, lines.rows[size_t(r)][size_t(f)]);
    grid->setArray(&cells);
    grid->reBind();
    grid->refresh();
}

// The list is keyed by the id's decimal text, while the cell takes the id as a number. The entry
// goes in first, so the text is there when the cell changes.
void Add_Value_Item(LineGrid *grid, long long value, int column, const QString &displayText)
{
    GridColumn *c = grid->column(column);
    c->valueItems().setTranslate(true);
    c->valueItems().add(QString::number(value), displayText);
    c->setValue(DbValue(value));
}

// Stops at the first match, so one message appears however many rows repeat the value. An empty
// value matches a blank cell too.
bool Chk_Duplicate_Item(const CellArray &cells, int column, const QString &value, int skipRow,
                        const QString &shownName)
{
    const QString wanted = value.trimmed().toUpper();
    for (int r = 0; r < cells.rowCount(); ++r) {
        if (r == skipRow)
            continue;
        if (cells.value(r, column).toString().trimmed().toUpper() == wanted) {
            msgBox(shownName + QStringLiteral(" Is Being Duplicated"), Msg::Critical, QStringLiteral("Duplication Error.."));
            return true;
        }
    }
    return false;
}

QStringList fieldDefinitionsOf(const LineGrid *grid)
{
    QStringList out;
    for (int c = 0; c < grid->columnCount(); ++c)
        out << grid->column(c)->fieldDefinition();
    return out;
}
