#pragma once

#include "platform/Decimal.h"

#include <QDate>
#include <QDateTime>
#include <QString>

// One value of the report engine's formula language: Null, a text, an exact
// number, a truth value, a date or a date-time.
//
// Numbers are Decimal so that a report's totals come out to the paisa; dates keep
// no time, date-times keep one. Comparing a date with a date-time compares the
// date at midnight.
class FormulaValue {
public:
    enum class Type { Null, Text, Number, Boolean, Date, DateTime };

    FormulaValue() = default;  // Null
    static FormulaValue text(const QString &t);
    static FormulaValue number(const Decimal &n);
    static FormulaValue boolean(bool b);
    static FormulaValue date(const QDate &d);
    static FormulaValue dateTime(const QDateTime &dt);
    static FormulaValue dateTime(const QDate &d, const QTime &t);

    Type type() const { return type_; }
    bool isNull() const { return type_ == Type::Null; }
    bool isText() const { return type_ == Type::Text; }
    bool isNumber() const { return type_ == Type::Number; }
    bool isBoolean() const { return type_ == Type::Boolean; }
    bool isDate() const { return type_ == Type::Date; }
    bool isDateTime() const { return type_ == Type::DateTime; }

    const QString &asText() const { return text_; }
    const Decimal &asNumber() const { return number_; }
    bool asBoolean() const { return boolean_; }
    QDate asDate() const { return date_; }
    // The time of a date-time; midnight for a date.
    QTime asTime() const { return type_ == Type::DateTime ? time_ : QTime(0, 0); }
    QDateTime asDateTime() const;
    // Orders two dates or date-times (-1, 0, 1): a date is its midnight. Works on
    // the day and the time alone, never through the local time zone.
    static int compareMoments(const FormulaValue &a, const FormulaValue &b);

    // The value as a report prints it when its object names no format: numbers
    // exactly, dates "dd/MM/yyyy", truth values "True"/"False", Null empty.
    QString displayText() const;
    // A text that orders and groups values of one type (group keys, sorting).
    QString keyText() const;

    static const char *typeName(Type t);

    friend bool operator==(const FormulaValue &a, const FormulaValue &b);

private:
    Type type_ = Type::Null;
    QString text_;
    Decimal number_;
    bool boolean_ = false;
    QDate date_;
    QTime time_;
};
