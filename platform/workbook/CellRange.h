#pragma once

#include <QString>

// A rectangle of cells, rows and columns counted from 1 as a sheet shows them.
struct CellRange {
    int firstRow = 1, firstColumn = 1, lastRow = 1, lastColumn = 1;

    static CellRange cell(int row, int column) { return {row, column, row, column}; }
    // "A4:J4", "b5", "e5:k12"; letters in either case. Throws std::invalid_argument.
    static CellRange parse(const QString &address);

    bool contains(int row, int column) const
    {
        return row >= firstRow && row <= lastRow && column >= firstColumn && column <= lastColumn;
    }
};

// "A" is 1, "Z" 26, "AA" 27; 0 for a text that is no column.
int columnNumber(const QString &letters);
// 1 is "A"; the letters in capitals.
QString columnLetters(int column);
