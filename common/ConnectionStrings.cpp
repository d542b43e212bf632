#include "ConnectionStrings.h"

#include "common/Globals.h"
#include "platform/db/ConnectionString.h"

namespace {
QString braced(const QString &value)
{
    return ConnectionString::braced(value);
}
}  // namespace

QString Connection_String(const QString &database)
{
    QString s = QStringLiteral("DRIVER={MySQL ODBC 3.51 Driver};SERVER=") + braced(SqlServer) + QStringLiteral(";PORT=")
                + braced(SqlPort);
    if (!database.isEmpty())
        s += QStringLiteral(";DATABASE=") + braced(database);
    s += QStringLiteral(";USER=") + braced(SqlUser) + QStringLiteral(";PASSWORD=") + braced(SqlPass)
         + QStringLiteral(";OPTION=3;Persist Security Info=True");
    return s;
}
