/*
 * Turns dates into the text a field value holds, and that text back into numbers, truth values and
 * dates when a caller asks. Null is tested first in each conversion and gives 0, false or an
 * invalid date.
 */
#include "DbValue.h"

#include "platform/DateCheckingObject.h"
#include "platform/NumberFormat.h"

DbValue::DbValue(const QDate &d)
    : text_(d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString()), null_(!d.isValid())
{
}

DbValue::DbValue(const QDateTime &dt)
    : text_(dt.isValid() ? dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString()),
      null_(!dt.isValid())
{
}

long long DbValue::toLongLong() const
{
    if (null_)
        return 0;
    bool ok = false;
    const long long v = text_.trimmed().toLongLong(&ok);
    if (ok)
        return v;
    // Reached for text that is not a plain whole number, such as "12.7", whose fraction is cut off
    // rather than rounded.
    return Decimal::fromText(text_).toLongLong(RoundingFor::Truncation);
}

bool DbValue::toBool() const
{
    if (null_)
        return false;
    const QString t = text_.trimmed();
    if (t.compare(u"true", Qt::CaseInsensitive) == 0 || t.compare(u"yes", Qt::CaseInsensitive) == 0)
        return true;
    return !Decimal::fromText(t).isZero();
}

QDate DbValue::toDate() const
{
    if (null_)
        return {};
    const QString t = text_.trimmed();
    // A dash in fifth place marks the server's form; a time after the date is ignored. The zero
    // date "0000-00-00" comes back invalid.
    if (t.size() >= 10 && t[4] == u'-')
        return QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
    return DateCheckingObject::parse(t.section(u' ', 0, 0));
}

QDateTime DbValue::toDateTime() const
{
    if (null_)
        return {};
    const QString t = text_.trimmed();
    // Nineteen characters reach to the seconds, so a fraction after them is dropped. A date alone
    // falls through to midnight below.
    if (t.size() >= 19 && t[4] == u'-')
        return QDateTime::fromString(t.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QDate d = toDate();
    return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
}
