/*
 * Lays one style over another property by property, and writes a style as a text that serves for
 * ordering and lookup.
 */
#include "CellStyle.h"

namespace {

template <typename T>
void take(std::optional<T> &into, const std::optional<T> &from)
{
    if (from)
        into = from;
}

template <typename T>
QString part(const std::optional<T> &v)
{
    if (!v)
        return QStringLiteral("-");
    // The quotes keep a text of a single dash apart from an unset property.
    if constexpr (std::is_same_v<T, QString>)
        return u'"' + *v + u'"';
    else
        return QString::number(*v);
}

}  // namespace

CellStyle CellStyle::mergedWith(const CellStyle &other) const
{
    CellStyle s = *this;
    take(s.bold, other.bold);
    take(s.size, other.size);
    take(s.fontColor, other.fontColor);
    take(s.fontName, other.fontName);
    take(s.fill, other.fill);
    take(s.numberFormat, other.numberFormat);
    take(s.borders, other.borders);
    return s;
}

QString CellStyle::key() const
{
    // The order is fixed: bold at size 12 and nothing else gives 1|12|-|-|-|-|-.
    return part(bold) + u'|' + part(size) + u'|' + part(fontColor) + u'|' + part(fontName) + u'|' + part(fill) + u'|'
           + part(numberFormat) + u'|' + part(borders);
}
