#pragma once

#include "platform/Decimal.h"
#include "platform/report/FormulaValue.h"

#include <QString>
#include <vector>

// The values of one column of report rows (a table's column, a sort or group key
// per record), kept in the one kind they share: numbers as exact numbers, texts
// as texts, each with a Null mark. A whole formula value per cell costs three
// times the room, and tens of thousands of ledgers make that the larger part of
// a trial balance's time. A column whose values are of several kinds, or of a
// kind kept whole (dates, truth values), keeps whole values.
class ValueColumn {
public:
    size_t size() const { return kind_ == Kind::Empty ? nulls_ : (kind_ == Kind::Values ? values_.size() : null_.size()); }

    // Room for this many values of the kind given (a table's column type known
    // before its rows are read); a column made ready for numbers or texts still
    // takes a value of another kind.
    void prepareNumbers(size_t rows);
    void prepareTexts(size_t rows);
    void reserve(size_t rows);

    void append(const FormulaValue &v);
    void appendNull();
    void appendNumber(const Decimal &n);
    void appendText(const QString &t);

    FormulaValue at(size_t row) const;

    // Orders two values of the column for sorting and grouping: Null first, then
    // by kind, then by value (-1, 0, 1).
    int compare(size_t a, size_t b) const;
    // The same order for two whole values.
    static int order(const FormulaValue &a, const FormulaValue &b);

private:
    enum class Kind { Empty, Numbers, Texts, Values };
    void toValues();

    Kind kind_ = Kind::Empty;
    size_t nulls_ = 0;        // the Nulls of a column that has had no other value yet
    std::vector<char> null_;  // per row, for numbers and texts
    std::vector<Decimal> numbers_;
    std::vector<QString> texts_;
    std::vector<FormulaValue> values_;
};
