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

QString rowSql(const QString &table, const QString &keyColumn, long id)
{
    return QStringLiteral("Select * from ") + table + QStringLiteral(" where ") + keyColumn + QStringLiteral(" =")
           + QString::number(id);
}

// Keeps the hold just marked; should the row not be read for it, the mark is
// taken back (the caller frees a server lock it took), so no flag of 1 is left
// behind a take that failed.
void keepOrUnmark(Connection &connection, const QString &lock, const QString &table, const QString &keyColumn,
                  const QString &flagColumn, long id)
{
    try {
        connection.keepHold(lock, rowSql(table, keyColumn, id));
    } catch (...) {
        try {
            connection.execute(QStringLiteral("Update ") + table + QStringLiteral(" set ") + flagColumn
                               + QStringLiteral(" = 0 where ") + keyColumn + QStringLiteral(" =") + QString::number(id));
        } catch (const std::exception &) {
            // A lost connection: the flag then reads as a stopped workstation's.
        }
        throw;
    }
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
            == 1) {
            keepOrUnmark(connection, lock, table, keyColumn, flagColumn, id);
            return Outcome::Taken;
        }
        return rowExists(connection, table, keyColumn, id) ? Outcome::HeldElsewhere : Outcome::Gone;
    }
    // The server grants its lock to one session: a live holder keeps it. Granted
    // here, a flag of 1 is a stopped workstation's, and the row is taken over.
    if (connection.scalar(QStringLiteral("SELECT GET_LOCK(") + lock + QStringLiteral(", 0)")).toInt() != 1)
        return rowExists(connection, table, keyColumn, id) ? Outcome::HeldElsewhere : Outcome::Gone;
    try {
        // A flag already 1 changes no row: the row's presence answers.
        if (connection.execute(mark) == 1 || rowExists(connection, table, keyColumn, id)) {
            keepOrUnmark(connection, lock, table, keyColumn, flagColumn, id);
            return Outcome::Taken;
        }
    } catch (...) {
        freeLock(connection, lock);
        throw;
    }
    freeLock(connection, lock);
    return Outcome::Gone;
}

void release(Connection &connection, const QString &table, long id, const QString &keyColumn, const QString &flagColumn)
{
    // A hold lost with its session is another workstation's row now: its flag is
    // left as that one wrote it.
    const QString lock = serverLock(table, id);
    if (connection.holdLost(lock)) {
        connection.dropHold(lock);
        return;
    }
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
        connection.dropHold(lock);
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
    const bool held = lockRow(connection, table, id) != ServerLock::HeldElsewhere;
    if (held)
        keep(connection, table, id, QStringLiteral("autotrno"));
    return held;
}

ServerLock lockRow(Connection &connection, const QString &table, long id)
{
    const QString lock = serverLock(table, id);
    if (ownedHere(connection, lock))
        return ServerLock::AlreadyHere;
    return connection.scalar(QStringLiteral("SELECT GET_LOCK(") + lock + QStringLiteral(", 0)")).toInt() == 1
               ? ServerLock::Taken
               : ServerLock::HeldElsewhere;
}

void keep(Connection &connection, const QString &table, long id, const QString &keyColumn)
{
    connection.keepHold(serverLock(table, id), rowSql(table, keyColumn, id));
}

bool lost(Connection &connection, const QString &table, long id)
{
    return connection.holdLost(serverLock(table, id));
}

QString lockUsedCondition(const QString &table, const QString &keySql, bool otherSession)
{
    const QString used = QStringLiteral("IS_USED_LOCK(") + serverLock(table, keySql) + u')';
    if (otherSession)
        return QStringLiteral("(IFNULL(") + used + QStringLiteral(", CONNECTION_ID()) <> CONNECTION_ID())");
    return u'(' + used + QStringLiteral(" IS NOT NULL)");
}

void confirm(Connection &connection, const QString &table, long id)
{
    confirmHold(connection, serverLock(table, id));
}

void confirmHold(Connection &connection, const QString &lockSql)
{
    if (connection.holdLost(lockSql))
        throw HoldLost();
}

QString lostMessage()
{
    return QStringLiteral("Another workstation took this record for Edit after your connection to the database server "
                          "was lost; your changes were not saved. Cancel, and open the record again to see it as it is "
                          "now.");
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
