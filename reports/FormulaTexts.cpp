/*
 * Stateless string building: quoted and properCase both run their value through doubledQuotes,
 * while date and dateTime take plain numbers from the QDate.
 */
#include "FormulaTexts.h"

namespace FormulaTexts {

namespace {
QString doubledQuotes(QString value)
{
    value.replace(u'\'', QLatin1String("''"));
    return value;
}
}  // namespace

QString quoted(const QString &value)
{
    return u'\'' + doubledQuotes(value) + u'\'';
}

QString properCase(const QString &value)
{
    return QStringLiteral("ProperCase('") + doubledQuotes(value) + QStringLiteral("')");
}

QString date(const QDate &d)
{
    return QStringLiteral("Date(%1,%2,%3)").arg(d.year()).arg(d.month()).arg(d.day());
}

QString dateTime(const QDate &d)
{
    return QStringLiteral("DateTime(%1,%2,%3,00,00,00)").arg(d.year()).arg(d.month()).arg(d.day());
}

QString signedNumber(long long n)
{
    // A negative number brings its own minus: -5 gives "-5", 5 gives " 5".
    return n < 0 ? QString::number(n) : u' ' + QString::number(n);
}

}  // namespace FormulaTexts
