#include "RowEditLock.h"

#include "common/DocumentSave.h"
#include "common/Gates.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlText.h"

namespace RowEditLock {

namespace {

// The row's server lock as SQL: a named lock of the database (see Gates) called
// "row/<table>/<key>", so the taker and every reader name it alike.
QString serverLock(const QString &table, const QString &keySql)
{
    return namedLockServerNameSql(QStringLiteral("CONCAT('row/', ") + SqlText::quote(table.toLower())
                                  + QStringLiteral(", '/', ") + keySql + u')');
}

QString serverLock(const QString &table, long id)
{
    return serverLock(table, QString::number(id));
}

bool ownedHere(Connection &connection, const QString &lock)
{
    return connection.scalar(QStringLiteral("SELECT IS_USED_LOCK(") + lock + QStringLiteral(") <=> CONNECTION_ID()")).toInt()
           == 1;
}

void freeLock(Connection &connection, const QString &lock)
{
    connection.execute(QStringLiteral("DO RELEASE_LOCK(") + lock + u')');
}

bool rowExists(Connection &connection, const QString &table, const QString &keyColumn, long id)
{
    return !connection
                .fetch(QStringLiteral("Select 1 from ") + table + QStringLiteral(" where ") + keyColumn + QStringLiteral(" =")
                       + QString::number(id))
                .rows.empty();
}

}  // namespace

Outcome take(Connection &connection, const QString &table, long id, const QString &keyColumn, const QString &flagColumn)
{
    const QString n = QString::number(id);
    const QString lock = serverLock(table, id);
    const QString mark = QStringLiteral("Update ") + table + QStringLiteral(" set ") + flagColumn + QStringLiteral(" = 1 where ")
                         + keyColumn + QStringLiteral(" =") + n;
    // Already this session's (another window of this workstation holds the row, or
    // a hold whose flag a save cleared): taken only when the flag is free, and the
    // server lock not taken a second time, so one release frees it.
    if (ownedHere(connection, lock)) {
        if (connection.execute(mark + QStringLiteral(" and (") + flagColumn + QStringLiteral(" = 0 or ") + flagColumn
                               + QStringLiteral(" is null)"))
            == 1)
            return Outcome::Taken;
        return rowExists(connection, table, keyColumn, id) ? Outcome::HeldElsewhere : Outcome::Gone;
    }
    // The server grants its lock to one session: a live holder keeps it. Granted
    // here, a flag of 1 is a stopped workstation's, and the row is taken over.
    if (connection.scalar(QStringLiteral("SELECT GET_LOCK(") + lock + QStringLiteral(", 0)")).toInt() != 1)
        return rowExists(connection, table, keyColumn, id) ? Outcome::HeldElsewhere : Outcome::Gone;
    try {
        // A flag already 1 changes no row: the row's presence answers.
        if (connection.execute(mark) == 1 || rowExists(connection, table, keyColumn, id))
            return Outcome::Taken;
    } catch (...) {
        freeLock(connection, lock);
        throw;
    }
    freeLock(connection, lock);
    return Outcome::Gone;
}

void release(Connection &connection, const QString &table, long id, const QString &keyColumn, const QString &flagColumn)
{
    // The flag first: a reader never sees it held while its server lock is free for
    // a live holder.
    connection.execute(QStringLiteral("Update ") + table + QStringLiteral("  set ") + flagColumn + QStringLiteral(" = 0 where ")
                       + keyColumn + QStringLiteral(" =") + QString::number(id));
    letGo(connection, table, id);
}

void letGo(Connection &connection, const QString &table, long id)
{
    const QString lock = serverLock(table, id);
    const auto free = [&connection, lock] {
        try {
            freeLock(connection, lock);
        } catch (const std::exception &) {
            // A lost connection: the server frees the lock with the session.
        }
    };
    if (DocumentSave *save = DocumentSave::current(connection))
        save->afterCommit(free);
    else
        free();
}

bool holdNew(Connection &connection, const QString &table, long id)
{
    const QString lock = serverLock(table, id);
    return ownedHere(connection, lock)
           || connection.scalar(QStringLiteral("SELECT GET_LOCK(") + lock + QStringLiteral(", 0)")).toInt() == 1;
}

QString heldCondition(const QString &table, const QString &keySql, const QString &flagSql)
{
    return QStringLiteral("(IFNULL(") + flagSql + QStringLiteral(", 0) <> 0 AND IS_USED_LOCK(") + serverLock(table, keySql)
           + QStringLiteral(") IS NOT NULL)");
}

QString heldMessage()
{
    return QStringLiteral("Another User Exists In Same Record... \r        Please Try After Some Time...");
}

}  // namespace RowEditLock
