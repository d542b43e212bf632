/*
 * Keeps a column in the narrowest form its values allow and widens it when a value does not fit. A
 * column starts as a mere count of Nulls, becomes numbers or texts with the first such value, and
 * turns into whole formula values once kinds mix; it never returns to a narrower form. Which
 * vectors hold the rows depends on kind_, so reading and comparing branch on it first.
 */
#include "ValueColumn.h"

void ValueColumn::prepareNumbers(size_t rows)
{
    // The Nulls counted so far become real rows: after three of them null_ is {1, 1, 1} and
    // numbers_ holds three placeholders, so both vectors share their row index.
    if (kind_ == Kind::Empty) {
        kind_ = Kind::Numbers;
        null_.assign(nulls_, 1);
        numbers_.assign(nulls_, Decimal());
    }
    // Makes room in whatever form the column has now; one that already holds texts stays a text
    // column.
    reserve(rows);
}

void ValueColumn::prepareTexts(size_t rows)
{
    if (kind_ == Kind::Empty) {
        kind_ = Kind::Texts;
        null_.assign(nulls_, 1);
        texts_.assign(nulls_, QString());
    }
    reserve(rows);
}

void ValueColumn::reserve(size_t rows)
{
    switch (kind_) {
    case Kind::Numbers:
        null_.reserve(rows);
        numbers_.reserve(rows);
        break;
    case Kind::Texts:
        null_.reserve(rows);
        texts_.reserve(rows);
        break;
    case Kind::Values:
        values_.reserve(rows);
        break;
    case Kind::Empty:
        break;
    }
}

void ValueColumn::appendNull()
{
    switch (kind_) {
    case Kind::Empty:
        ++nulls_;
        break;
    case Kind::Numbers:
        null_.push_back(1);
        // A placeholder, so that numbers_ stays as long as null_.
        numbers_.emplace_back();
        break;
    case Kind::Texts:
        null_.push_back(1);
        texts_.emplace_back();
        break;
    case Kind::Values:
        values_.emplace_back();
        break;
    }
}

void ValueColumn::appendNumber(const Decimal &n)
{
    // Zero rows only switches the form. A text column is widened instead, and the check after this
    // then finds it holding whole values.
    if (kind_ == Kind::Empty)
        prepareNumbers(0);
    else if (kind_ == Kind::Texts)
        toValues();
    if (kind_ == Kind::Values) {
        values_.push_back(FormulaValue::number(n));
        return;
    }
    null_.push_back(0);
    numbers_.push_back(n);
}

void ValueColumn::appendText(const QString &t)
{
    if (kind_ == Kind::Empty)
        prepareTexts(0);
    else if (kind_ == Kind::Numbers)
        toValues();
    if (kind_ == Kind::Values) {
        values_.push_back(FormulaValue::text(t));
        return;
    }
    null_.push_back(0);
    texts_.push_back(t);
}

void ValueColumn::append(const FormulaValue &v)
{
    switch (v.type()) {
    case FormulaValue::Type::Null:
        appendNull();
        return;
    case FormulaValue::Type::Number:
        appendNumber(v.asNumber());
        return;
    case FormulaValue::Type::Text:
        appendText(v.asText());
        return;
    default:
        // Dates, truth values and other kinds have no narrow form, so even an empty column is
        // widened, its counted Nulls becoming whole ones.
        toValues();
        values_.push_back(v);
        return;
    }
}

void ValueColumn::toValues()
{
    if (kind_ == Kind::Values)
        return;
    // size() and at() read through kind_ and the old vectors, so the new one is built in full
    // before any of them changes.
    const size_t rows = size();
    std::vector<FormulaValue> all;
    all.reserve(rows);
    for (size_t r = 0; r < rows; ++r)
        all.push_back(at(r));
    values_.swap(all);
    null_ = {};
    numbers_ = {};
    texts_ = {};
    kind_ = Kind::Values;
}

FormulaValue ValueColumn::at(size_t row) const
{
    switch (kind_) {
    case Kind::Empty:
        return {};
    case Kind::Numbers:
        return null_[row] ? FormulaValue() : FormulaValue::number(numbers_[row]);
    case Kind::Texts:
        return null_[row] ? FormulaValue() : FormulaValue::text(texts_[row]);
    case Kind::Values:
        return values_[row];
    }
    return {};
}

// Has to agree with order(), since any append may turn the column into whole values and its
// sorting must not change with that.
int ValueColumn::compare(size_t a, size_t b) const
{
    switch (kind_) {
    case Kind::Empty:
        return 0;
    case Kind::Numbers:
    case Kind::Texts: {
        // The marks are only 0 or 1, so equal marks here mean that both are Null.
        if (null_[a] || null_[b])
            return null_[a] == null_[b] ? 0 : (null_[a] ? -1 : 1);
        if (kind_ == Kind::Numbers) {
            const Decimal &x = numbers_[a];
            const Decimal &y = numbers_[b];
            return x < y ? -1 : (x == y ? 0 : 1);
        }
        const int c = texts_[a].compare(texts_[b]);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    case Kind::Values:
        return order(values_[a], values_[b]);
    }
    return 0;
}

int ValueColumn::order(const FormulaValue &a, const FormulaValue &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    if (a.isNumber() && b.isNumber())
        return a.asNumber() < b.asNumber() ? -1 : (a.asNumber() == b.asNumber() ? 0 : 1);
    // A date and a date with time are different types but compare as moments, so this must come
    // before the types are compared.
    const bool aDate = a.isDate() || a.isDateTime();
    const bool bDate = b.isDate() || b.isDateTime();
    if (aDate && bDate)
        return FormulaValue::compareMoments(a, b);
    // Different kinds sort by the position of their types in the enum; reordering it would reorder
    // mixed columns.
    if (a.type() != b.type())
        return int(a.type()) < int(b.type()) ? -1 : 1;
    // Texts and truth values compare as their key texts would ("False" before
    // "True"), without building a text per comparison.
    if (a.isBoolean())
        return a.asBoolean() == b.asBoolean() ? 0 : (a.asBoolean() ? 1 : -1);
    const int c = a.asText().compare(b.asText());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}
