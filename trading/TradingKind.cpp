#include "trading/TradingKind.h"

std::optional<LineRole> RoleMap::roleAt(int column) const
{
    for (size_t r = 0; r < columns_.size(); ++r) {
        if (LineRole(r) != LineRole::Column11 && columns_[r] == column)
            return LineRole(r);
    }
    return std::nullopt;
}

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
