/*
 * One parser reads the dates for every check, and dates and numbers are written back at fixed
 * widths.
 */
#include "DateCheckingObject.h"

#include <QRegularExpression>

QDate DateCheckingObject::parse(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral(R"(^\s*(\d{1,2})[/.\-](\d{1,2})[/.\-](\d{4})\s*$)"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return {};
    // A text can fit the pattern and still be no date: "31/02/2024" gives an invalid QDate.
    return QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
}

QString DateCheckingObject::pattern()
{
    return QStringLiteral("dd/MM/yyyy");
}

QString DateCheckingObject::text(const QDate &date)
{
    return date.toString(pattern());
}

bool DateCheckingObject::isBetween(const QString &text, const QString &from, const QString &to, int mode) const
{
    (void)mode;
    const QDate d = parse(text);
    const QDate first = parse(from);
    const QDate last = parse(to);
    // An unreadable bound makes the answer false; it does not leave that side open.
    return d.isValid() && first.isValid() && last.isValid() && d >= first && d <= last;
}

QString DateCheckingObject::numberText(int number, int width) const
{
    QString digits = QString::number(number < 0 ? -number : number);
    // With width 2, 2105 gives "05" and -7 gives "07".
    if (digits.size() > width)
        digits = digits.right(width);
    return digits.rightJustified(width, u'0');
}
