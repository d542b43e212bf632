#pragma once

#include "platform/db/DbValue.h"

#include <Qt>
#include <vector>

// The two-dimensional array of cell values behind a grid, owned by the window:
// rows and columns counted from 0, each cell a value as the database gave it, Null,
// or what the operator typed. A grid bound to it shows and edits its cells, and the
// window reads and writes them by row and column. A grid reads the cells as it
// paints, so after changing cells the window refreshes the grid, and after adding
// or removing rows it re-binds it.
class CellArray {
public:
    // How sortRows compares a column's cells.
    enum class Compare { Text, Number, Date };

    CellArray() = default;
    CellArray(int rows, int columns) { resize(rows, columns); }

    int rowCount() const { return int(rows_.size()); }
    int columnCount() const { return columns_; }

    // No rows and no columns.
    void clear();
    // Makes the array rows x columns; cells inside both sizes keep their values,
    // new cells are Null.
    void resize(int rows, int columns);
    // Takes the rows as they are (a query's, with no copy), each made `columns` wide.
    void assign(std::vector<std::vector<DbValue>> rows, int columns);
    // Inserts rows of Null cells before `row` (rowCount() appends).
    void insertRows(int row, int count = 1);
    // Appends one row of Null cells and answers its index.
    int appendRow();
    void removeRows(int row, int count = 1);

    // Null outside the array.
    const DbValue &value(int row, int column) const;
    // A cell outside the array is a fault of the caller; it is not written.
    void setValue(int row, int column, const DbValue &value);
    bool contains(int row, int column) const
    {
        return row >= 0 && row < rowCount() && column >= 0 && column < columns_;
    }

    // Orders the rows firstRow to lastRow (both included) by one column, keeping the
    // order of equal cells: text without regard to case, numbers by value, dates as
    // dates. Null cells, and cells that are no number or date, come first.
    void sortRows(int firstRow, int lastRow, int column, Qt::SortOrder order, Compare compare);

private:
    std::vector<std::vector<DbValue>> rows_;
    int columns_ = 0;
};
