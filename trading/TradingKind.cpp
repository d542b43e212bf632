/*
 * Answers from a kind's configured lists by scanning them in order, changing nothing.
 */
#include "trading/TradingKind.h"

QString TradingKind::printLayoutFor(const QString &button, const QString &gstTypeText) const
{
    const QString type = gstTypeText.toUpper();
    // Any other text leaves this empty, which matches a general layout's empty gstType below.
    const QString wanted = type == QLatin1String("NIL GST") || type == QLatin1String("IGST") ? type : QString();
    QString anyType;
    for (const PrintLayout &layout : printLayouts) {
        if (layout.button.compare(button, Qt::CaseInsensitive) != 0)
            continue;
        if (layout.gstType == wanted)
            return layout.reportKey;
        // Only remembered, since an exact "IGST" layout may still follow.
        if (layout.gstType.isEmpty())
            anyType = layout.reportKey;
    }
    return anyType;
}

QStringList TradingKind::lineBindings() const
{
    QStringList bindings;
    // Hidden columns are included, so list positions equal positions in columns.
    for (const ItemColumn &c : columns)
        bindings << c.binding;
    return bindings;
}

QString TradingKind::headerColumn(const QString &controlName, int index) const
{
    // With a negative index the first control of that name wins.
    for (const HeaderControl &c : header)
        if (c.name == controlName && (index < 0 || c.index == index))
            return c.tag;
    return QString();
}
