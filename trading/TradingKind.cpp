#include "trading/TradingKind.h"

QString TradingKind::printLayoutFor(const QString &button, const QString &gstTypeText) const
{
    const QString type = gstTypeText.toUpper();
    const QString wanted = type == QLatin1String("NIL GST") || type == QLatin1String("IGST") ? type : QString();
    QString anyType;
    for (const PrintLayout &layout : printLayouts) {
        if (layout.button.compare(button, Qt::CaseInsensitive) != 0)
            continue;
        if (layout.gstType == wanted)
            return layout.reportKey;
        if (layout.gstType.isEmpty())
            anyType = layout.reportKey;
    }
    return anyType;
}
