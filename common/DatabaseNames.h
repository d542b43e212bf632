#pragma once

#include <QString>
#include <optional>

// The names of the system's databases on the server.
namespace DatabaseNames {

// The suffix word that ends every database name and names the settings section.
inline QString suffix() { return QStringLiteral("tavrelon"); }
// The master database (MasterDbName at start-up).
inline QString master() { return QStringLiteral("Ac_Comp_Mast_TAVRELON"); }
// The template from which every year database is made.
inline QString yearTemplate() { return QStringLiteral("DYEAR") + suffix(); }
// The settings key (in the installation's section) of the hash of the access code
// that the emptying of a year asks for; the set-up tool writes it.
inline QString initCodeSetting() { return QStringLiteral("InitCode"); }

}  // namespace DatabaseNames

// The company code of a year database's name: "7" gives "007", "45" "045", "123"
// "123"; an empty number or one of four or more characters has none.
inline std::optional<QString> companyCode(const QString &companyNumber)
{
    const QString n = companyNumber.trimmed();
    if (n.isEmpty() || n.size() > 3)
        return std::nullopt;
    return QString(3 - n.size(), u'0') + n;
}
// "D", the company code, the year and the suffix word. Empty when the company has no code.
inline QString yearDatabaseName(int company, int year, const QString &suffix)
{
    const std::optional<QString> code = companyCode(QString::number(company));
    if (!code)
        return QString();
    return u'D' + *code + QString::number(year) + suffix;
}
