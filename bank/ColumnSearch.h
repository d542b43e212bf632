#pragma once

#include "lookup/LookupList.h"
#include "platform/Decimal.h"

#include <QDate>
#include <QString>
#include <optional>

class CellArray;

// The column search of the reconciliation lists (the bank list and the entries):
// one column of the rows loaded in the window, never the database.
namespace ColumnSearch {

// "S" text, "I" number, "D" date; None: a column no input searches.
enum class Kind { Text, Number, Date, None };

// The kind of a field by its data type code as the list reports it: 202 text,
// 7 date, 5 and 3 numbers.
Kind kindOfType(int typeCode);

// What is looked for. A text is found anywhere in a cell, in any case, its
// characters taken as they stand (an asterisk or a percent sign is itself); a
// number at two decimals; a date by its day, and a blank date finds the cells
// without one.
struct Query {
    Kind kind = Kind::None;
    QString text;
    Decimal number;
    QDate date;
    bool blankDate = false;
};

// The row the search lands on, from the first row (Main), after currentRow (Next)
// or before it (Prev); none when no row matches (or the kind searches nothing).
std::optional<int> find(const CellArray &rows, int column, LookupList::Direction direction, int currentRow,
                        const Query &query);

}  // namespace ColumnSearch
