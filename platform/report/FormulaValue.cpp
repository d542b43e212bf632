#include "FormulaValue.h"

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
    if (!d.isValid())
        return {};
    FormulaValue v;
    v.type_ = Type::Date;
    v.date_ = d;
    return v;
}

FormulaValue FormulaValue::dateTime(const QDateTime &dt)
{
    if (!dt.isValid())
        return {};
    FormulaValue v;
    v.type_ = Type::DateTime;
    v.dateTime_ = dt;
    return v;
}

QDateTime FormulaValue::asDateTime() const
{
    if (type_ == Type::DateTime)
        return dateTime_;
    if (type_ == Type::Date)
        return QDateTime(date_, QTime(0, 0));
    return {};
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
        return date_.toString(QStringLiteral("dd/MM/yyyy"));
    case Type::DateTime:
        return dateTime_.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    }
    return QString();
}

QString FormulaValue::keyText() const
{
    switch (type_) {
    case Type::Date:
        return date_.toString(Qt::ISODate);
    case Type::DateTime:
        return dateTime_.toString(Qt::ISODate);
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
    if (a.type_ != b.type_)
        return false;
    switch (a.type_) {
    case FormulaValue::Type::Null:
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
        return a.dateTime_ == b.dateTime_;
    }
    return false;
}
