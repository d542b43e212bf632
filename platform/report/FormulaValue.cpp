/*
 * Builds the values of the formula language and turns them into comparisons and texts. The
 * factories fill in the type tag and the members that belong to it, leaving the rest at their
 * defaults, so the tag decides which members mean anything. Equality and both text forms switch on
 * that tag first.
 */
#include "FormulaValue.h"

#include "platform/DateCheckingObject.h"

FormulaValue FormulaValue::text(const QString &t)
{
    FormulaValue v;
    v.type_ = Type::Text;
    v.text_ = t;
    return v;
}

FormulaValue FormulaValue::number(const Decimal &n)
{
    FormulaValue v;
    v.type_ = Type::Number;
    v.number_ = n;
    return v;
}

FormulaValue FormulaValue::boolean(bool b)
{
    FormulaValue v;
    v.type_ = Type::Boolean;
    v.boolean_ = b;
    return v;
}

FormulaValue FormulaValue::date(const QDate &d)
{
    // An impossible date becomes Null, so a value tagged Date holds a real day.
    if (!d.isValid())
        return {};
    FormulaValue v;
    v.type_ = Type::Date;
    v.date_ = d;
    return v;
}

FormulaValue FormulaValue::dateTime(const QDateTime &dt)
{
    // Takes the day and time as dt shows them in its own zone; the zone itself is dropped.
    return dateTime(dt.date(), dt.time());
}

FormulaValue FormulaValue::dateTime(const QDate &d, const QTime &t)
{
    if (!d.isValid() || !t.isValid())
        return {};
    FormulaValue v;
    v.type_ = Type::DateTime;
    v.date_ = d;
    v.time_ = t;
    return v;
}

QDateTime FormulaValue::asDateTime() const
{
    // UTC has no daylight-saving gaps, so a date's midnight exists on every day.
    if (type_ == Type::DateTime || type_ == Type::Date)
        return QDateTime(date_, asTime(), Qt::UTC);
    return {};
}

int FormulaValue::compareMoments(const FormulaValue &a, const FormulaValue &b)
{
    // The type tags are not checked here; the time matters only when the days are equal.
    if (a.date_ != b.date_)
        return a.date_ < b.date_ ? -1 : 1;
    const QTime x = a.asTime();
    const QTime y = b.asTime();
    return x < y ? -1 : (x == y ? 0 : 1);
}

QString FormulaValue::displayText() const
{
    switch (type_) {
    case Type::Null:
        return QString();
    case Type::Text:
        return text_;
    case Type::Number:
        return number_.toString();
    case Type::Boolean:
        return boolean_ ? QStringLiteral("True") : QStringLiteral("False");
    case Type::Date:
        return DateCheckingObject::text(date_);
    case Type::DateTime:
        return DateCheckingObject::text(date_) + u' ' + time_.toString(QStringLiteral("hh:mm:ss"));
    }
    return QString();
}

QString FormulaValue::keyText() const
{
    switch (type_) {
    case Type::Date:
        // Year first, so text order is day order: 2024-02-10 sorts before 2024-03-01, while
        // day-first texts would put 01/03/2024 ahead.
        return date_.toString(Qt::ISODate);
    case Type::DateTime:
        return date_.toString(Qt::ISODate) + u'T' + time_.toString(Qt::ISODate);
    default:
        return displayText();
    }
}

const char *FormulaValue::typeName(Type t)
{
    switch (t) {
    case Type::Null:
        return "null";
    case Type::Text:
        return "text";
    case Type::Number:
        return "number";
    case Type::Boolean:
        return "truth value";
    case Type::Date:
        return "date";
    case Type::DateTime:
        return "date-time";
    }
    return "value";
}

bool operator==(const FormulaValue &a, const FormulaValue &b)
{
    // Stricter than compareMoments: a date and a date-time at its midnight compare as 0 there but
    // are unequal here.
    if (a.type_ != b.type_)
        return false;
    switch (a.type_) {
    case FormulaValue::Type::Null:
        // Two Nulls are equal here, unlike in a formula's own comparison.
        return true;
    case FormulaValue::Type::Text:
        return a.text_ == b.text_;
    case FormulaValue::Type::Number:
        return a.number_ == b.number_;
    case FormulaValue::Type::Boolean:
        return a.boolean_ == b.boolean_;
    case FormulaValue::Type::Date:
        return a.date_ == b.date_;
    case FormulaValue::Type::DateTime:
        return a.date_ == b.date_ && a.time_ == b.time_;
    }
    return false;
}
