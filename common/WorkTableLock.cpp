/*
 * Serialises work on shared tables with named server locks. The constructor turns the table names
 * into lock names and takes them one after another on the master connection, ending with all of
 * them or none. names_ records what was taken, and release gives back exactly that; held_ turns
 * true once the whole list is in hand. heldBy asks the server instead of the object, so
 * takeUnlessHeld can tell a lock this connection took through another WorkTableLock.
 */
#include "WorkTableLock.h"

#include "platform/MessageLayer.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlText.h"

#include <QCryptographicHash>

namespace {

int &waitSetting()
{
    static int seconds = 20;
    return seconds;
}

}  // namespace

QString WorkTableLock::lockName(const QString &masterDbName, const QString &table)
{
    // The server keeps names of up to 64 characters; a longer master database name
    // is shortened by its digest, still one name per database and table.
    const QString name = (QStringLiteral("velmor.work.") + masterDbName + u'.' + table).toLower();
    if (name.size() <= 64)
        return name;
    // The 12 characters of the prefix and the 40 hex digits of the digest make 52, within the 64.
    return QStringLiteral("velmor.work.")
           + QString::fromLatin1(QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1).toHex());
}

void WorkTableLock::setWaitSeconds(int seconds)
{
    waitSetting() = seconds;
}

int WorkTableLock::waitSeconds()
{
    return waitSetting();
}

QString WorkTableLock::busyMessage()
{
    return QStringLiteral("Another workstation is preparing a report. Please try again in a moment.");
}

WorkTableLock::WorkTableLock(Connection &master, const QString &masterDbName, QStringList tables) : master_(&master)
{
    // One order for every builder, so that two builders that want overlapping
    // tables never each hold one the other waits for.
    for (QString &t : tables)
        t = lockName(masterDbName, t);
    tables.sort();
    tables.removeDuplicates();
    try {
        for (const QString &name : std::as_const(tables)) {
            // The wait counts for each lock anew: with 20 seconds and two tables, the operator may
            // wait nearly 40.
            const DbValue got = master.scalar(QStringLiteral("SELECT GET_LOCK(") + SqlText::quote(name) + u','
                                              + QString::number(waitSetting()) + u')');
            // GET_LOCK answers 1 when the lock is taken and 0 when the wait ran out. The locks
            // already taken go back before the message, so nobody waits for them while it stands
            // open.
            if (got.toInt() != 1) {
                release();
                msgBox(busyMessage(), Msg::OkOnly | Msg::Exclamation);
                return;
            }
            names_ << name;
        }
    } catch (const DbError &e) {
        release();
        msgBox(e.words(), Msg::OkOnly | Msg::Critical);
        return;
    }
    held_ = true;
}

WorkTableLock::~WorkTableLock()
{
    release();
}

void WorkTableLock::release()
{
    for (auto it = names_.crbegin(); it != names_.crend(); ++it) {
        try {
            master_->execute(QStringLiteral("DO RELEASE_LOCK(") + SqlText::quote(*it) + u')');
        } catch (...) {
            // A lost connection has freed its locks with it.
        }
    }
    // Emptied so that the destructor, running after an explicit release, sends nothing again.
    names_.clear();
    held_ = false;
}

bool WorkTableLock::heldBy(Connection &master, const QString &masterDbName, const QString &table)
{
    const DbValue mine = master.scalar(QStringLiteral("SELECT IS_USED_LOCK(")
                                       + SqlText::quote(lockName(masterDbName, table))
                                       + QStringLiteral(") = CONNECTION_ID()"));
    // IS_USED_LOCK is Null for a free lock, which makes the comparison Null too; that counts as
    // not held.
    return !mine.isNull() && mine.toInt() == 1;
}

bool WorkTableLock::takeUnlessHeld(std::optional<WorkTableLock> &lock, Connection &db, const QString &dbName,
                                   const QString &table)
{
    // `lock` stays as it was here: the earlier holder remains the one that frees the lock.
    if (heldBy(db, dbName, table))
        return true;
    lock.emplace(db, dbName, QStringList{table});
    return lock->held();
}
