#pragma once

#include "platform/db/DbValue.h"
#include "trading/TradingKind.h"
#include "trading/TradingLine.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

// A trading line as its grid row holds it: the figures read from the row's cells
// by the kind's role map, and the cells to write back after the line arithmetic.
namespace LineCells {

// A text read as a number: the number it begins with ("12a" is 12, "-2.5" is
// -2.5, "3." is 3, ".5" is 0.5), 0 for an empty or non-numeric text. Places
// beyond what a decimal holds are cut, never refused.
Decimal leadingNumber(const QString &text);

// A cell read as a number: the leading number of its text; Null reads 0.
Decimal numberOf(const DbValue &cell);

// The line's figures from the row, cell(column) giving each cell.
TradingLine read(const TradingKind &kind, const std::function<DbValue(int column)> &cell);

// One cell to write back and its text.
struct CellWrite {
    int column;
    QString text;
    friend bool operator==(const CellWrite &, const CellWrite &) = default;
};

// The cells whose figure the arithmetic changed, in column order: amounts and
// taxes as "0.00", a rate worked back from the amount as "0.000", the cell right
// of the discount as the plain number; a figure left as it was keeps its cell
// (and so the text typed into it).
QList<CellWrite> changes(const TradingKind &kind, TradingLine before, TradingLine after);

// A code typed into a line's code cell (its item, description, unit or tax code)
// and left without Enter or F10, as the cell holds it: marked with an apostrophe,
// which no typing puts into a code cell (the typing filter drops it), so that no
// code typed, one of digits included, is ever read as the id of a row.
DbValue typedCode(const QString &code);
// The code a cell holds as typed; none for a cell holding an id, a Null or nothing.
std::optional<QString> typedCodeOf(const DbValue &cell);

// The typing filter of a line cell: a right-aligned (numeric) column passes the
// digits, the minus sign, the point, Backspace and Esc (and Enter and Tab, which
// move the cursor); any other column drops
// only the apostrophe and the double quote. Answers the character to type, 0 to
// drop it.
int keyFilter(bool rightAligned, int keyAscii);

}  // namespace LineCells
