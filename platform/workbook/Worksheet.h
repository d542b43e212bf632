#pragma once

#include "CellRange.h"
#include "CellStyle.h"

#include <QDate>
#include <QString>
#include <cstdint>
#include <map>
#include <vector>

// One cell of a sheet: its value and its style (an index into the sheet's styles).
struct Cell {
    enum class Kind : std::uint8_t { Empty, Text, Number, Date, Formula };
    Kind kind = Kind::Empty;
    std::uint32_t style = 0;
    double number = 0;  // a number, a date's day number, a formula's value
    QString text;       // a text, a formula's text
};

// One sheet of a workbook: cells by row and column (from 1), range formats merged
// into each cell property by property in the order they are applied, column widths.
class Worksheet {
public:
    explicit Worksheet(const QString &name) : name_(name) { styles_.push_back(CellStyle()); }

    const QString &name() const { return name_; }
    void setName(const QString &name) { name_ = name; }

    // A text as typed input: a plain decimal number becomes that number (see
    // TypedEntry), a cell formatted "@" keeps it as text, the empty text empties
    // the cell's value.
    void enter(int row, int column, const QString &text);
    void setText(int row, int column, const QString &text);
    void setNumber(int row, int column, double value);
    // A date, shown in the given number format (a typed date takes one).
    void setDate(int row, int column, const QDate &date, const QString &format = QStringLiteral("dd-mmm-yyyy"));
    // A formula as written ("=SUM(e5:e7)") with the value it gives.
    void setFormula(int row, int column, const QString &formula, double value);

    void format(const CellRange &range, const CellStyle &change);
    void format(const QString &address, const CellStyle &change) { format(CellRange::parse(address), change); }

    void setColumnWidth(int column, double width) { widths_[column] = width; }
    const std::map<int, double> &columnWidths() const { return widths_; }

    // The sum of the numbers (and formulas' values) in a range.
    double sumOf(const CellRange &range) const;

    int rowCount() const { return int(rows_.size()); }
    int columnCount(int row) const { return row >= 1 && row <= rowCount() ? int(rows_[size_t(row - 1)].size()) : 0; }
    // Null past the cells the sheet holds.
    const Cell *cell(int row, int column) const;
    const CellStyle &style(const Cell &c) const { return styles_[c.style]; }
    CellStyle styleAt(int row, int column) const;

    // The rows are written in turn: room for n more saves growing them one by one.
    void reserveRows(int n) { rows_.reserve(rows_.size() + size_t(n)); }

private:
    Cell &at(int row, int column);
    std::uint32_t styleIndex(const CellStyle &s);

    QString name_;
    std::vector<std::vector<Cell>> rows_;
    std::vector<CellStyle> styles_;
    std::map<QString, std::uint32_t> styleByKey_;
    std::map<int, double> widths_;
};
