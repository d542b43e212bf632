/*
 * Holds a sheet's cells in rows of differing length that grow on demand, each cell carrying a
 * value and an index into a shared list of styles. Writers reach a cell through at(), which
 * creates it, while readers go through cell(), which never grows the sheet. A cell's kind decides
 * which of its text and number counts, and changing a value leaves its style alone, except that a
 * date also merges in its number format.
 */
#include "Worksheet.h"

#include "TypedEntry.h"

#include <QDate>
#include <stdexcept>
#include <unordered_map>

namespace {

// The spreadsheet's day number: 1 is 1 January 1900, counted as it counts (its
// 29 February 1900 included), so every date from March 1900 on is 1899-12-30 + n.
double dayNumber(const QDate &d)
{
    // 1 March 1900 gives 61.
    return double(QDate(1899, 12, 30).daysTo(d));
}

}  // namespace

Cell &Worksheet::at(int row, int column)
{
    // Checked before any resize, so a wild position throws instead of allocating.
    if (row < 1 || column < 1 || row > 1048576 || column > 16384)
        throw std::out_of_range("no such cell");
    // Writing row 3, column 5 of an empty sheet makes three rows, but only the third gets cells.
    // Growth can move cells, so earlier references and pointers from cell() may dangle.
    if (size_t(row) > rows_.size())
        rows_.resize(size_t(row));
    std::vector<Cell> &r = rows_[size_t(row - 1)];
    if (size_t(column) > r.size())
        r.resize(size_t(column));
    return r[size_t(column - 1)];
}

const Cell *Worksheet::cell(int row, int column) const
{
    if (row < 1 || size_t(row) > rows_.size())
        return nullptr;
    const std::vector<Cell> &r = rows_[size_t(row - 1)];
    if (column < 1 || size_t(column) > r.size())
        return nullptr;
    return &r[size_t(column - 1)];
}

CellStyle Worksheet::styleAt(int row, int column) const
{
    const Cell *c = cell(row, column);
    return c ? styles_[c->style] : CellStyle();
}

std::uint32_t Worksheet::styleIndex(const CellStyle &s)
{
    const QString key = s.key();
    const auto found = styleByKey_.find(key);
    if (found != styleByKey_.end())
        return found->second;
    const auto index = std::uint32_t(styles_.size());
    styles_.push_back(s);
    styleByKey_.emplace(key, index);
    return index;
}

void Worksheet::enter(int row, int column, const QString &text)
{
    Cell &c = at(row, column);
    if (text.isEmpty()) {
        // The old number stays behind; readers must go by the kind.
        c.kind = Cell::Kind::Empty;
        c.text.clear();
        return;
    }
    const std::optional<QString> &format = styles_[c.style].numberFormat;
    if (!(format && *format == QLatin1String("@"))) {
        if (const std::optional<double> n = TypedEntry::numberOf(text)) {
            c.kind = Cell::Kind::Number;
            c.number = *n;
            c.text.clear();
            return;
        }
    }
    c.kind = Cell::Kind::Text;
    c.text = text;
}

void Worksheet::setText(int row, int column, const QString &text)
{
    Cell &c = at(row, column);
    c.kind = text.isEmpty() ? Cell::Kind::Empty : Cell::Kind::Text;
    c.text = text;
}

void Worksheet::setNumber(int row, int column, double value)
{
    Cell &c = at(row, column);
    c.kind = Cell::Kind::Number;
    c.number = value;
    c.text.clear();
}

void Worksheet::setDate(int row, int column, const QDate &date, const QString &format)
{
    if (!date.isValid()) {
        // An invalid date empties the value and leaves the style without the date format.
        setText(row, column, QString());
        return;
    }
    Cell &c = at(row, column);
    c.kind = Cell::Kind::Date;
    c.number = dayNumber(date);
    c.text.clear();
    CellStyle shown;
    shown.numberFormat = format;
    c.style = styleIndex(styles_[c.style].mergedWith(shown));
}

void Worksheet::setFormula(int row, int column, const QString &formula, double value)
{
    Cell &c = at(row, column);
    c.kind = Cell::Kind::Formula;
    c.text = formula;
    c.number = value;
}

void Worksheet::format(const CellRange &range, const CellStyle &change)
{
    // Few distinct styles meet in one range: each becomes its merged style once.
    std::unordered_map<std::uint32_t, std::uint32_t> merged;
    for (int r = range.firstRow; r <= range.lastRow; ++r) {
        for (int col = range.firstColumn; col <= range.lastColumn; ++col) {
            // Creates the cells it formats, so formatting past the end raises the row and column
            // counts.
            Cell &c = at(r, col);
            // Keyed by the style before the change: a thousand cells of one style need a single
            // merge.
            auto found = merged.find(c.style);
            if (found == merged.end())
                found = merged.emplace(c.style, styleIndex(styles_[c.style].mergedWith(change))).first;
            c.style = found->second;
        }
    }
}

double Worksheet::sumOf(const CellRange &range) const
{
    double sum = 0;
    for (int r = range.firstRow; r <= range.lastRow; ++r)
        for (int col = range.firstColumn; col <= range.lastColumn; ++col)
            if (const Cell *c = cell(r, col); c && (c->kind == Cell::Kind::Number || c->kind == Cell::Kind::Formula))
                sum += c->number;
    return sum;
}
