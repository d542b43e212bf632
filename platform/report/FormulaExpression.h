#pragma once

#include "platform/report/FormulaValue.h"

#include <QString>
#include <memory>
#include <stdexcept>
#include <vector>

// A formula text that cannot be read, or that gives a value of the wrong kind
// when it is worked out. Carries the text for the message the operator sees.
class FormulaError : public std::runtime_error {
public:
    explicit FormulaError(const QString &message);
    const QString &message() const { return message_; }

private:
    QString message_;
};

// Resolves the names a formula refers to while it is read: database fields
// {Table.Column} and formula fields {@Name}. Slots are the report's own numbers;
// -1 means the report has no such field.
class FormulaScope {
public:
    virtual ~FormulaScope() = default;
    virtual int fieldSlot(const QString &table, const QString &column) = 0;
    virtual int formulaSlot(const QString &name) = 0;
};

// Gives the values of the slots for the record being worked on.
class FormulaContext {
public:
    virtual ~FormulaContext() = default;
    virtual FormulaValue field(int slot) const = 0;
    virtual FormulaValue formula(int slot) const = 0;
};

// One formula of the report engine's language, read once and worked out for
// every record:
//   - texts in single or double quotes (a quote doubled inside stands for one),
//     bare numbers, True and False;
//   - Date(y,m,d), DateTime(y,m,d,h,n,s), ProperCase(text), names in any case;
//   - database fields {Table.Column} (table and column in any case), formula
//     fields {@Name};
//   - + - * / on numbers, + on texts and on a date and a number of days, & joins
//     any two values as texts;
//   - = <> < <= > >= between values of one kind, 'x' in {T.c} (the text occurs in
//     the field), and, or, not, parentheses, if ... then ... else ...
// A comparison with Null is false, so a selection formula drops records whose
// field is empty rather than failing.
class FormulaExpression {
public:
    struct Node;

    FormulaExpression();
    ~FormulaExpression();
    FormulaExpression(FormulaExpression &&) noexcept;
    FormulaExpression &operator=(FormulaExpression &&) noexcept;

    // Reads the text; throws FormulaError for a text that is no formula or names
    // a field the scope does not know. An empty text gives Null when worked out.
    static FormulaExpression parse(const QString &text, FormulaScope &scope);

    FormulaValue evaluate(const FormulaContext &context) const;
    // For a selection formula: True keeps the record; Null counts as False; any
    // other kind of value is an error.
    bool isTrue(const FormulaContext &context) const;

    const QString &text() const { return text_; }
    bool isEmpty() const { return !root_; }
    // True when the value depends on no field of the record (it can be worked out once).
    bool isConstant() const { return constant_; }
    // The formula slots it reads directly.
    const std::vector<int> &formulaSlots() const { return formulaSlots_; }

private:
    QString text_;
    std::unique_ptr<Node> root_;
    bool constant_ = true;
    std::vector<int> formulaSlots_;
};

// The formula language's ProperCase: the first letter of every word in capitals.
// The text is taken part by part between commas (an address's pieces): in a part
// written all in capitals the other letters are made small ("RUPEES ONE ONLY",
// "RING ROAD"); a part with small letters keeps the capitals the operator typed.
QString formulaProperCase(const QString &text);
