#include "SqlLiterals.h"

#include "platform/db/FieldTypes.h"
#include "platform/db/SqlText.h"

#include <QDateTime>
#include <QRegularExpression>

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

bool isNumberText(const QString &text, int type)
{
    if (Decimal::parse(text))
        return true;
    if (type == FieldTypes::Double || type == FieldTypes::Single) {
        bool ok = false;
        text.trimmed().toDouble(&ok);
        return ok;
    }
    return false;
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
    if (text == QLatin1String("  /  /    "))
        return QStringLiteral("Null");
    switch (type) {
    case 202:
    case 200:
    case 201:
    case 129:
    case 203:
        return SqlText::quote(text);
    case 7:
    case 135: {
        QDate d;
        QTime t;
        bool hasTime = false;
        if (!readDate(text, &d, &t, &hasTime))
            return QStringLiteral(" Null ");
        QString literal = QStringLiteral("%1-%2-%3").arg(d.year()).arg(d.month()).arg(d.day());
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
    default:
        return isNumberText(text, type) ? text.trimmed() : QStringLiteral(" Null ");
    }
}

QString Replace_Quote(const QString &text)
{
    return SqlText::escape(text);
}

QString Zero_Pad(long long number, int width)
{
    QString digits = QString::number(number < 0 ? -number : number);
    if (digits.size() < width)
        digits.prepend(QString(width - digits.size(), u'0'));
    return digits;
}

QString Leading_Number(const QString &text)
{
    static const QRegularExpression leading(QStringLiteral(R"(^\s*([-+]?(?:\d+\.?\d*|\.\d+)))"));
    const QRegularExpressionMatch m = leading.match(text);
    if (!m.hasMatch())
        return QStringLiteral("0");
    const auto d = Decimal::parse(m.captured(1));
    return d ? d->toString() : QStringLiteral("0");
}
