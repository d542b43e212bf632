#include "FrmReportRules.h"

#include "platform/db/SqlText.h"
#include "reports/FormulaTexts.h"

namespace FrmReportRules {

KeyLayout layoutOf(const QString &reportPurpose)
{
    if (reportPurpose == QLatin1String("Rojmel"))
        return {QStringLiteral("FrameRojmel"), QStringLiteral("Daily Account Book"), false};
    return {};
}

bool keyBuilt(const QString &reportPurpose)
{
    return reportPurpose == QLatin1String("Rojmel");
}

QString removeMarkStatement(const QString &table, const QString &mark)
{
    return QStringLiteral("Update ") + table + QStringLiteral(" set branchstr = replace (branchstr,'") + SqlText::escape(mark)
           + QStringLiteral("','') where branchstr like ") + SqlText::like(u"%", mark, u"%");
}

QString appendMarkStatement(const QString &table, const QString &mark)
{
    const QString m = SqlText::escape(mark);
    return QStringLiteral("update ") + table
           + QStringLiteral(" set branchstr = if(( branchstr) is not null ,rpad(branchstr,length(branchstr)+1,'") + m
           + QStringLiteral("') ,'") + m + QStringLiteral("')");
}

std::vector<Field> dayBookFields(const QDate &from, const QDate &to)
{
    const QString d = QStringLiteral("Rojmel");
    return {{d, 19, FormulaTexts::date(from)}, {d, 20, FormulaTexts::date(to)}};
}

}  // namespace FrmReportRules
