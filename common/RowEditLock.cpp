#include "RowEditLock.h"

#include "platform/db/Connection.h"

namespace RowEditLock {

Outcome take(Connection &connection, const QString &table, long id, const QString &keyColumn, const QString &flagColumn)
{
    const QString n = QString::number(id);
    if (connection.execute(QStringLiteral("Update ") + table + QStringLiteral(" set ") + flagColumn + QStringLiteral(" = 1 where ")
                           + keyColumn + QStringLiteral(" =") + n + QStringLiteral(" and (") + flagColumn
                           + QStringLiteral(" = 0 or ") + flagColumn + QStringLiteral(" is null)"))
        == 1)
        return Outcome::Taken;
    return connection.fetch(QStringLiteral("Select ") + flagColumn + QStringLiteral(" from ") + table + QStringLiteral(" where ")
                            + keyColumn + QStringLiteral(" =") + n)
                   .rows.empty()
               ? Outcome::Gone
               : Outcome::HeldElsewhere;
}

void release(Connection &connection, const QString &table, long id, const QString &keyColumn, const QString &flagColumn)
{
    connection.execute(QStringLiteral("Update ") + table + QStringLiteral("  set ") + flagColumn + QStringLiteral(" = 0 where ")
                       + keyColumn + QStringLiteral(" =") + QString::number(id));
}

QString heldMessage()
{
    return QStringLiteral("Another User Exists In Same Record... \r        Please Try After Some Time...");
}

}  // namespace RowEditLock
