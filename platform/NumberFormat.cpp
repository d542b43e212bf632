/*
 * Turns a display format text into a count of decimals and a grouping, and writes amounts by them.
 * formatNumber parses its text on each call and applies the result, or falls back to the value's
 * own text.
 */
#include "NumberFormat.h"

#include <QRegularExpression>

std::optional<NumberFormat> NumberFormat::parse(const QString &format)
{
    // Grouping marks before the units digit, then the decimals.
    static const QRegularExpression shape(QStringLiteral(R"(^([#,]*)0(\.(0+))?$)"));
    const QRegularExpressionMatch m = shape.match(format.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const int places = int(m.capturedLength(3));
    const QString integer = m.captured(1) + u'0';
    const QStringList groups = integer.split(u',');
    if (groups.size() == 1)
        return NumberFormat(places, Grouping::None);
    // "##,##,##0": groups of two before the last three.
    if (groups.size() >= 3 && groups[groups.size() - 2].size() == 2)
        return NumberFormat(places, Grouping::Indian);
    return NumberFormat(places, Grouping::Thousands);
}

QString NumberFormat::apply(const Decimal &value) const
{
    QString text = value.rounded(places_, RoundingFor::Display).toString(places_);
    if (grouping_ == Grouping::None)
        return text;
    // The sign comes off before positions are counted; left on, "-123" has four characters and
    // would become "-,123".
    const bool negative = text.startsWith(u'-');
    if (negative)
        text.remove(0, 1);
    const int point = text.indexOf(u'.');
    QString whole = point < 0 ? text : text.left(point);
    const QString rest = point < 0 ? QString() : text.mid(point);
    int at = int(whole.size()) - 3;
    // In 1234567 the first comma goes in at 4; Indian grouping then steps to 2 (12,34,567),
    // thousands to 1 (1,234,567). Stopping at 0 keeps a comma off the front.
    while (at > 0) {
        whole.insert(at, u',');
        at -= grouping_ == Grouping::Indian ? 2 : 3;
    }
    return (negative ? QStringLiteral("-") : QString()) + whole + rest;
}

QString formatNumber(const Decimal &value, const QString &format)
{
    const std::optional<NumberFormat> f = NumberFormat::parse(format);
    return f ? f->apply(value) : value.toString();
}
