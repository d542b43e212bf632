#include "RowEditLock.h"

#include "common/DocumentSave.h"
#include "common/Gates.h"
#include "common/ReadAgain.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlText.h"

#include <QHash>
#include <QList>

#include <stdexcept>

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
    return connection.scalar(QStringLiteral("SELECT ") + serverLockHeldHere(lock)).toInt() == 1;
}

// The answers that count for a hold run inside the unit of work that writes by
// them: there a lost session fails the unit, so a yes holds until the commit.
void requireUnit(Connection &connection)
{
    if (!DocumentSave::current(connection))
        throw std::logic_error("a row's hold is confirmed inside the unit of work that writes the row");
}

void freeLock(Connection &connection, const QString &lock)
{
    connection.execute(QStringLiteral("DO RELEASE_LOCK(") + lock + u')');
}

// What another workstation's take, save or delete of the row changes: its flag,
// EditUser and EditDateTime, and its being there. Never the columns postings move
// while the row is held (balances, stock, last numbers, bank clearing).
QString guardSql(const QString &table, const QString &keyColumn, const QString &flagColumn, long id)
{
    return QStringLiteral("Select ") + flagColumn + QStringLiteral(", EditUser, EditDateTime from ") + table
           + QStringLiteral(" where ") + keyColumn + QStringLiteral(" =") + QString::number(id);
}

// The row's flag written again where a reset cleared it (the lock reset, a data
// post): it changes nothing else of the row.
QString markAgainSql(const QString &table, const QString &keyColumn, const QString &flagColumn, long id)
{
    return QStringLiteral("Update ") + table + QStringLiteral(" set ") + flagColumn + QStringLiteral(" = 1 where ") + keyColumn
           + QStringLiteral(" =") + QString::number(id) + QStringLiteral(" and (") + flagColumn + QStringLiteral(" = 0 or ")
           + flagColumn + QStringLiteral(" is null)");
}

// Keeps the hold just marked; should the row not be read for it, the mark is
// taken back (the caller frees a server lock it took), so no flag of 1 is left
// behind a take that failed.
void keepOrUnmark(Connection &connection, const QString &lock, const QString &table, const QString &keyColumn,
                  const QString &flagColumn, long id)
{
    try {
        keepTakenHold(connection, lock, guardSql(table, keyColumn, flagColumn, id),
                      markAgainSql(table, keyColumn, flagColumn, id));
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

Outcome notTaken(Connection &connection, const QString &table, const QString &keyColumn, long id)
{
    return rowExists(connection, table, keyColumn, id) ? Outcome::HeldElsewhere : Outcome::Gone;
}

// The words of a hold lost with its session, on a row still there: taken by
// another workstation, or freed while nobody took it and changed meanwhile.
QString lostWords(Connection &connection, const QString &lock)
{
    return connection.holdLostUntaken(lock) ? freedMessage() : lostMessage();
}

}  // namespace

Outcome take(Connection &connection, const QString &table, long id, const QString &keyColumn, const QString &flagColumn)
{
    const QString n = QString::number(id);
    const QString lock = serverLock(table, id);
    // A hold of the row lost with an earlier session is kept until the window that
    // had it lets go (its Cancel): that window's save is refused by it, and a take
    // here would make it look whole again. Held elsewhere meanwhile: the row is
    // another workstation's, or the other window's until it lets go.
    if (connection.holdLost(lock))
        return notTaken(connection, table, keyColumn, id);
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
        return notTaken(connection, table, keyColumn, id);
    }
    // The server grants its lock to one session: a live holder keeps it. Granted
    // here, a flag of 1 is a stopped workstation's, and the row is taken over.
    if (connection.scalar(QStringLiteral("SELECT GET_LOCK(") + lock + QStringLiteral(", 0)")).toInt() != 1)
        return notTaken(connection, table, keyColumn, id);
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
    // a live holder. Written only while this session holds the row, judged by the
    // server as the row is written: a session made again after another
    // workstation took the row clears nothing of that one's edit.
    try {
        connection.execute(QStringLiteral("Update ") + table + QStringLiteral("  set ") + flagColumn
                           + QStringLiteral(" = 0 where ") + keyColumn + QStringLiteral(" =") + QString::number(id)
                           + QStringLiteral(" and ") + serverLockHeldHere(lock));
    } catch (DbError &e) {
        // Inside a unit of work the hold goes with the commit, and stays with a
        // rollback.
        if (DocumentSave::current(connection))
            throw;
        // The edit is left all the same: its server lock goes, and a flag left 1
        // reads as a stopped workstation's. The hold was kept through the write,
        // so a session made again under it has run the hold's own check: lost,
        // another workstation took the row meanwhile, and the words say so
        // rather than that the row is free.
        if (e.isConnectionLost() && e.loss() && connection.holdLost(lock) && !connection.holdLostUntaken(lock)) {
            ConnectionLoss loss = *e.loss();
            loss.holdTaken = true;
            e.setLoss(loss);
        }
        letGo(connection, table, id);
        throw;
    } catch (...) {
        if (!DocumentSave::current(connection))
            letGo(connection, table, id);
        throw;
    }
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

bool holdNew(Connection &connection, const QString &table, long id, const QString &keyColumn)
{
    const bool held = lockRow(connection, table, id) != ServerLock::HeldElsewhere;
    if (held)
        keep(connection, table, id, keyColumn);
    return held;
}

ServerLock lockRow(Connection &connection, const QString &table, long id)
{
    const QString lock = serverLock(table, id);
    // As take: a hold lost with an earlier session stays lost until it is let go.
    if (connection.holdLost(lock))
        return ServerLock::HeldElsewhere;
    if (ownedHere(connection, lock))
        return ServerLock::AlreadyHere;
    return connection.scalar(QStringLiteral("SELECT GET_LOCK(") + lock + QStringLiteral(", 0)")).toInt() == 1
               ? ServerLock::Taken
               : ServerLock::HeldElsewhere;
}

void keep(Connection &connection, const QString &table, long id, const QString &keyColumn, const QString &flagColumn,
          MarkAgain markAgain)
{
    keepTakenHold(connection, serverLock(table, id), guardSql(table, keyColumn, flagColumn, id),
                  markAgain == MarkAgain::Flag ? markAgainSql(table, keyColumn, flagColumn, id) : QString());
}

bool freedMeanwhile(Connection &connection, const QString &table, long id)
{
    return connection.holdLostUntaken(serverLock(table, id));
}

bool lost(Connection &connection, const QString &table, long id)
{
    return lockLost(connection, serverLock(table, id));
}

bool lockLost(Connection &connection, const QString &lockSql)
{
    requireUnit(connection);
    if (!connection.keepsHold(lockSql))
        return false;
    // A hold lost with an earlier session stays lost, even where another window of
    // this workstation has taken the row afresh since.
    return connection.holdLost(lockSql) || !ownedHere(connection, lockSql);
}

QString heldHereCondition(const QString &table, const QString &keySql)
{
    return serverLockHeldHere(serverLock(table, keySql));
}

QString lockUsedCondition(const QString &table, const QString &keySql, bool otherSession)
{
    const QString used = QStringLiteral("IS_USED_LOCK(") + serverLock(table, keySql) + u')';
    if (otherSession)
        return QStringLiteral("(IFNULL(") + used + QStringLiteral(", CONNECTION_ID()) <> CONNECTION_ID())");
    return u'(' + used + QStringLiteral(" IS NOT NULL)");
}

void confirm(Connection &connection, const QString &table, long id, const QString &keyColumn)
{
    requireUnit(connection);
    const QString lock = serverLock(table, id);
    // A row this workstation never held (a new document, a routine that holds
    // nothing) is the writer's to judge.
    if (!connection.keepsHold(lock))
        return;
    // One question: held here, and, for the words of a refusal, whether the row is
    // still there.
    const ResultData r = connection.fetch(QStringLiteral("SELECT ") + serverLockHeldHere(lock)
                                          + QStringLiteral(", EXISTS(SELECT 1 FROM ") + table + QStringLiteral(" WHERE ")
                                          + keyColumn + QStringLiteral(" = ") + QString::number(id) + u')');
    const auto &answer = r.rows.front();
    if (!connection.holdLost(lock) && answer[0].toInt() == 1)
        return;
    throw HoldLost(answer[1].toInt() == 1 ? lostWords(connection, lock) : deletedMessage());
}

namespace {

// The failure is a lost connection after which the session was made again and the
// hold came back lost; the unit of work it cut has ended.
bool lostWithConnection(Connection &connection, const std::exception &failure, const QString &lock)
{
    // A unit refused because this workstation's earlier one was found gone in
    // says so: that save's own writes are no take.
    const auto *e = dynamic_cast<const DbError *>(&failure);
    return e && e->isConnectionLost() && !commitOutcomeUnknown(*e) && !earlierUnitFoundIn(failure)
           && connection.transactionDepth() == 0 && connection.holdLost(lock);
}

}  // namespace

std::optional<QString> refusalAfterLostConnection(Connection &connection, const std::exception &failure,
                                                  const QString &table, long id, const QString &keyColumn)
{
    const QString lock = serverLock(table, id);
    if (!lostWithConnection(connection, failure, lock))
        return std::nullopt;
    try {
        return rowExists(connection, table, keyColumn, id) ? lostWords(connection, lock) : deletedMessage();
    } catch (const std::exception &) {
        // Cut again: which refusal it is waits for the next press.
        return std::nullopt;
    }
}

std::optional<QString> refusalAfterLostConnection(Connection &connection, const std::exception &failure,
                                                  const QString &lockSql)
{
    if (!lostWithConnection(connection, failure, lockSql))
        return std::nullopt;
    return lostWords(connection, lockSql);
}

namespace {

// Runs the write; a failure the hold's refusal answers is thrown as that refusal.
void writeRefusedAs(const std::function<void()> &write,
                    const std::function<std::optional<QString>(const DbError &)> &refusal)
{
    try {
        write();
    } catch (const DbError &e) {
        if (const std::optional<QString> told = refusal(e))
            throw HoldLost(*told);
        throw;
    }
}

}  // namespace

void writeHeld(Connection &connection, const QString &table, long id, const QString &keyColumn,
               const std::function<void()> &write)
{
    writeRefusedAs(write, [&](const DbError &e) { return refusalAfterLostConnection(connection, e, table, id, keyColumn); });
}

void writeHeld(Connection &connection, const QString &lockSql, const std::function<void()> &write)
{
    writeRefusedAs(write, [&](const DbError &e) { return refusalAfterLostConnection(connection, e, lockSql); });
}

void confirmHold(Connection &connection, const QString &lockSql)
{
    if (lockLost(connection, lockSql))
        throw HoldLost(lostWords(connection, lockSql));
}

namespace {

struct Expected {
    QString table;
    long id;
    QString keyColumn;
};

// The holds each connection's units of work confirm as they begin (one thread
// works a connection: each thread keeps its own).
QHash<Connection *, QList<Expected>> &expectedHolds()
{
    thread_local QHash<Connection *, QList<Expected>> holds;
    return holds;
}

}  // namespace

ConfirmedInEachUnit::ConfirmedInEachUnit(Connection &connection, const QString &table, long id, const QString &keyColumn)
    : connection_(connection)
{
    expectedHolds()[&connection].append(Expected{table, id, keyColumn});
}

ConfirmedInEachUnit::~ConfirmedInEachUnit()
{
    auto it = expectedHolds().find(&connection_);
    if (it == expectedHolds().end())
        return;
    it->removeLast();
    if (it->isEmpty())
        expectedHolds().erase(it);
}

void confirmExpected(Connection &connection)
{
    const auto it = expectedHolds().constFind(&connection);
    if (it == expectedHolds().constEnd())
        return;
    for (const Expected &hold : *it)
        confirm(connection, hold.table, hold.id, hold.keyColumn);
}

QString lostMessage()
{
    return QStringLiteral("Another workstation took this record for Edit after your connection to the database server "
                          "was lost; your changes were not saved. Cancel, and open the record again to see it as it is "
                          "now.");
}

QString freedMessage()
{
    return QStringLiteral("This record was freed while your connection to the database server was lost, as the record of "
                          "a workstation that had stopped (Utility -> Open Lock, or a data post), and it was changed "
                          "while it was free; your changes were not saved. Cancel, and open the record again to see it "
                          "as it is now.");
}

QString deletedMessage()
{
    return QStringLiteral("This record was deleted on another workstation while you had it open for Edit; your "
                          "changes were not saved. Cancel to leave it.");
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
