#include "SqlLiterals.h"

#include "platform/db/FieldTypes.h"
#include "platform/db/SqlText.h"

#include <QDateTime>
#include <QRegularExpression>

#include <cmath>

namespace {

// The date (and time, when it shows AM or PM) a value stands for: dates as the
// windows type them (day first) or as the server gives them (year first).
bool readDate(const QString &text, QDate *date, QTime *time, bool *hasTime)
{
    static const QRegularExpression dayFirst(QStringLiteral(
        R"(^\s*(\d{1,2})[/.\-](\d{1,2})[/.\-](\d{2,4})(?:\s+(\d{1,2}):(\d{2})(?::(\d{2}))?\s*([AaPp][Mm])?)?\s*$)"));
    static const QRegularExpression yearFirst(QStringLiteral(
        R"(^\s*(\d{4})-(\d{1,2})-(\d{1,2})(?:[ T](\d{1,2}):(\d{2})(?::(\d{2}))?\s*([AaPp][Mm])?)?\s*$)"));
    QRegularExpressionMatch m = dayFirst.match(text);
    int y, mo, d;
    if (m.hasMatch()) {
        d = m.captured(1).toInt();
        mo = m.captured(2).toInt();
        y = m.captured(3).toInt();
        if (m.captured(3).size() == 2)
            y += 2000;
    } else {
        m = yearFirst.match(text);
        if (!m.hasMatch())
            return false;
        y = m.captured(1).toInt();
        mo = m.captured(2).toInt();
        d = m.captured(3).toInt();
    }
    *date = QDate(y, mo, d);
    if (!date->isValid())
        return false;
    // A time part counts only when the value shows the M of AM or PM.
    *hasTime = text.toUpper().contains(u'M') && !m.captured(4).isEmpty();
    if (*hasTime) {
        int h = m.captured(4).toInt();
        const QString half = m.captured(7).toUpper();
        if (half == QLatin1String("PM") && h < 12)
            h += 12;
        if (half == QLatin1String("AM") && h == 12)
            h = 0;
        *time = QTime(h, m.captured(5).toInt(), m.captured(6).isEmpty() ? 0 : m.captured(6).toInt());
        if (!time->isValid())
            return false;
    }
    return true;
}

// The number a text stands for, as the literal to send: the digits as written
// (grouping commas taken out), or a null text when the text is no number. A double
// or single column also takes an exponent ("1.5e3"), but never "inf" or "nan": the
// server would read those bare words as column names.
QString numberLiteral(const QString &text, int type)
{
    const QString plain = Decimal::ungrouped(text);
    if (plain.isNull())
        return QString();
    if (Decimal::parse(plain))
        return plain.trimmed();
    if (type == FieldTypes::Double || type == FieldTypes::Single) {
        static const QRegularExpression exponent(QStringLiteral(R"(^[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?$)"));
        const QString t = plain.trimmed();
        bool ok = false;
        const double d = t.toDouble(&ok);
        if (ok && std::isfinite(d) && exponent.match(t).hasMatch())
            return t;
    }
    return QString();
}

}  // namespace

QString Sql_Value(const DbValue &value, const QString &typeCode)
{
    bool ok = false;
    const int type = typeCode.trimmed().toInt(&ok);
    return Sql_Value(value, ok ? type : 0);
}

QString Sql_Value(const DbValue &value, int type)
{
    const QString text = value.toString();
    if (value.isNull() || text.isEmpty())
        return QStringLiteral(" Null ");
    switch (type) {
    case 202:
    case 200:
    case 201:
    case 129:
    case 203:
        return SqlText::quote(text);
    case 7:
    case 135: {
        // A date box with nothing typed shows its empty mask; any other text that
        // happens to look like it (a narration, a cheque number) is stored as typed.
        if (text == QLatin1String("  /  /    "))
            return QStringLiteral("Null");
        QDate d;
        QTime t;
        bool hasTime = false;
        if (!readDate(text, &d, &t, &hasTime))
            return QStringLiteral(" Null ");
        // Date columns hold the years 1000 to 9999; a shorter year ("15/08/0047") is
        // a typing slip that the server would otherwise store as 2047.
        if (d.year() < 1000 || d.year() > 9999)
            return QStringLiteral(" Null ");
        QString literal = QStringLiteral("%1-%2-%3").arg(d.year(), 4, 10, QLatin1Char('0')).arg(d.month()).arg(d.day());
        if (hasTime)
            literal += u' ' + t.toString(QStringLiteral("HH:mm:ss"));
        return u'\'' + literal + u'\'';
    }
    case 11: {
        const QString t = text.trimmed();
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("1");
        const auto n = Decimal::parse(t);
        return n && !n->isZero() ? QStringLiteral("1") : QStringLiteral("0");
    }
    default: {
        const QString literal = numberLiteral(text, type);
        return literal.isNull() ? QStringLiteral(" Null ") : literal;
    }
    }
}

QString Zero_Pad(long long number, int width)
{
    QString digits = QString::number(number < 0 ? -number : number);
    if (digits.size() < width)
        digits.prepend(QString(width - digits.size(), u'0'));
    return digits;
}

namespace {

// The number at the start of a text, grouping commas and all ("1,000.50 Cr" reads
// "1,000.50"); *misgrouped tells of digits running on past a comma that groups
// nothing ("1,5", "1,0000").
QString leadingNumberText(const QString &text, bool *misgrouped)
{
    static const QRegularExpression plain(QStringLiteral(R"(^\s*([-+]?(?:\d+\.?\d*|\.\d+)))"));
    static const QRegularExpression grouped(QStringLiteral(
        R"(^\s*([-+]?(?:\d{1,3}(?:,\d{3})+|\d{1,2}(?:,\d{2})*,\d{3})(?![\d,])(?:\.\d*)?))"));
    static const QRegularExpression runsOn(QStringLiteral(R"(^,\d)"));
    *misgrouped = false;
    const QRegularExpressionMatch m = plain.match(text);
    if (!m.hasMatch())
        return QString();
    if (!runsOn.match(text.mid(m.capturedEnd(1))).hasMatch())
        return m.captured(1);
    const QRegularExpressionMatch g = grouped.match(text);
    if (g.hasMatch())
        return g.captured(1);
    *misgrouped = true;
    return m.captured(1);
}

}  // namespace

QString Leading_Number(const QString &text)
{
    bool misgrouped = false;
    const QString number = leadingNumberText(text, &misgrouped);
    if (number.isNull())
        return QStringLiteral("0");
    const auto d = Decimal::parseGrouped(number);
    return d ? d->toString() : QStringLiteral("0");
}

bool Leading_Number_Is_Whole(const QString &text)
{
    bool misgrouped = false;
    leadingNumberText(text, &misgrouped);
    return !misgrouped;
}

bool isReadableFigure(const QString &text)
{
    if (text.trimmed().isEmpty())
        return true;
    bool misgrouped = false;
    return !leadingNumberText(text, &misgrouped).isNull() && !misgrouped;
}

QString unreadableFigureMessage(const QString &typed)
{
    return QStringLiteral("The amount \"%1\" cannot be read: write it without commas, or grouped as 1,000.50 or "
                          "1,00,000.50.")
        .arg(typed.trimmed());
}
