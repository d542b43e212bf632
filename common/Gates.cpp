#include "Gates.h"

#include "common/DocumentSave.h"
#include "common/ReadAgain.h"
#include "platform/DateCheckingObject.h"
#include "platform/MessageLayer.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlText.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QSet>
#include <QStringList>

Recordset AdRights;

namespace {

// The named locks this workstation took and has not freed.
QSet<QString> &heldLocks()
{
    static QSet<QString> held;
    return held;
}

const QString Title = QStringLiteral("Velmor Technology");

// An SQL condition on a row of locktable: the lock is one of a long run's (a data
// post, a year end, a restore, a backup, a merge), which keeps entries out.
const QString LongRunLock = QStringLiteral("FormName IN ('YearEnd','DataPost','Restore','Backup','Merge')");

// A window's gate (its entry logged, its lock taken) that failed: the window is
// not opened. A lost connection is told as such, not as a save.
void showRefusal(const DbError &e)
{
    if (e.isConnectionLost())
        msgBox(lostConnectionWords(Doing::Opening, e), Msg::Information, Title);
    else
        msgBox(e.words(), Msg::Critical, Title);
}

void noRights()
{
    msgBox(QStringLiteral("Sorry.......You Have No Rights ........."), Msg::OkOnly);
}

}  // namespace

bool Chk_Rights(Connection &master, const YearContext::User &user, const QString &procedureNo)
{
    if (user.isAdmin)
        return true;
    // The rights of the operator the caller names, read afresh: the user's rows
    // at all, and the procedure's (a Null or zero flag refuses).
    const QString sql = QStringLiteral("SELECT COUNT(*), SUM(ProcNo = %2), MIN(IF(ProcNo = %2, "
                                       "IFNULL(ProcFlg, 0) <> 0, NULL)) FROM ParaRights WHERE UserId = %1")
                            .arg(user.id)
                            .arg(SqlText::quote(procedureNo));
    ResultData r;
    try {
        // A read that met a lost session is read again on the session made for it:
        // the rights are the same, and the operator's press goes on.
        r = readAgainAfterCut([&] { return master.fetch(sql); });
    } catch (const DbError &e) {
        // Rights that cannot be read grant nothing.
        msgBox(QStringLiteral("The rights of %1 could not be read, so this is not allowed:\n").arg(user.name)
                   + e.description(),
               Msg::OkOnly | Msg::Exclamation);
        return false;
    }
    const auto &row = r.rows.front();
    const bool answer = row[0].toLongLong() == 0 || row[1].isNull() || row[1].toLongLong() == 0 || row[2].toLongLong() == 1;
    if (!answer)
        noRights();
    return answer;
}

bool administratorOnly(const YearContext::User &user)
{
    if (!user.isAdmin)
        noRights();
    return user.isAdmin;
}

bool isDataLocked(const YearContext::Lock &lock, const QDate &entryDate)
{
    if (!lock.locked)
        return false;
    const QDate lockDate = DateCheckingObject::parse(lock.upTo);
    return lockDate.isValid() && lockDate >= entryDate;
}

QString dataLockedMessage() { return QStringLiteral("Sorry....Data Has Already Locked !!!!"); }

bool Chk_Data_Lock(const YearContext::Lock &lock, const QDate &entryDate)
{
    if (isDataLocked(lock, entryDate)) {
        msgBox(dataLockedMessage(), Msg::Information, Title);
        return false;
    }
    return true;
}

// The server lock's name in SQL, of a lock name in SQL (a row's column or a
// quoted name). Server lock names are one namespace for the whole server and at
// most 64 characters: the year database and the lock are named by their digest.
// Worked out by the server alone, so the taker and the readers of the rows can
// never name it differently.
namespace {
QString serverLockNameOf(const QString &lockNameSql)
{
    return QStringLiteral("CONCAT('velmor.lock.', SHA1(CONCAT(LOWER(DATABASE()), '/', LOWER(") + lockNameSql
           + QStringLiteral("))))");
}
}  // namespace

QString namedLockServerNameSql(const QString &lockNameSql)
{
    return serverLockNameOf(lockNameSql);
}

QString serverLockHeldHere(const QString &lockSql)
{
    return serverLockHeldBy(lockSql, QStringLiteral("CONNECTION_ID()"));
}

QString serverLockHeldBy(const QString &lockSql, const QString &sessionSql)
{
    return QStringLiteral("(IS_USED_LOCK(") + lockSql + QStringLiteral(") <=> ") + sessionSql + u')';
}

void keepTakenHold(Connection &connection, const QString &lockSql, const QString &guardedSql,
                   const QString &markAgainSql)
{
    // Counted while the lock is held here, so no other take comes between the count
    // and its reading. The guarded rows are joined to the count, so that a row gone
    // reads as Nulls beside it.
    try {
        connection.execute(QStringLiteral("INSERT INTO HoldTake (LockName, Takes) VALUES (") + lockSql
                           + QStringLiteral(", 1) ON DUPLICATE KEY UPDATE Takes = Takes + 1"));
    } catch (const DbError &e) {
        // A database "Update Database" has not brought up to date yet has no
        // counts: the hold is kept by its guarded rows alone, and the record can
        // still be edited.
        if (!e.description().contains(QLatin1String("holdtake' doesn't exist"), Qt::CaseInsensitive))
            throw;
        connection.keepHold(lockSql, guardedSql);
        return;
    }
    const QString takes = QStringLiteral("SELECT Takes FROM HoldTake WHERE LockName = ") + lockSql;
    connection.keepHold(lockSql,
                        QStringLiteral("SELECT (") + takes + QStringLiteral(") AS HoldTakes, guarded.* FROM (SELECT 1) AS one LEFT JOIN (")
                            + guardedSql + QStringLiteral(") AS guarded ON TRUE"),
                        takes, markAgainSql);
}

QString namedLockServerName(Connection &year, const QString &lockName)
{
    return year.scalar(QStringLiteral("SELECT ") + serverLockNameOf(SqlText::quote(lockName))).toString();
}

QString namedLockHeld(const QString &alias)
{
    const QString prefix = alias.isEmpty() ? QString() : alias + u'.';
    return QStringLiteral("(") + prefix + QStringLiteral("fd_lock = 1 AND IS_USED_LOCK(")
           + serverLockNameOf(prefix + QStringLiteral("FormName")) + QStringLiteral(") IS NOT NULL)");
}

bool takeNamedLock(Connection &year, const QString &lockName, const QString &user)
{
    const QString serverLock = serverLockNameOf(SqlText::quote(lockName));
    const QString take = QStringLiteral("Update locktable set fd_lock = 1, Muser = ") + SqlText::quote(user)
                         + QStringLiteral(", Ldate = ") + SqlText::date(QDate::currentDate())
                         + QStringLiteral(" Where FormName = ") + SqlText::quote(lockName);
    // Lost with an earlier session and still kept (its run has not let go): the
    // lock is another workstation's, or was, and no take here makes it look held.
    if (year.holdLost(serverLock))
        return false;
    // Held by this very session already (its menu entry took it): not taken twice,
    // and the row answers whether this call took it.
    if (year.scalar(QStringLiteral("SELECT ") + serverLockHeldHere(serverLock)).toInt() == 1)
        return year.execute(take + QStringLiteral(" And (fd_lock Is Null Or fd_lock <> 1)")) > 0;
    // The server grants its lock to one session: a live holder keeps it. Granted
    // here, whoever the row names is gone, and the row is taken over.
    if (year.scalar(QStringLiteral("SELECT GET_LOCK(") + serverLock + QStringLiteral(", 0)")).toInt() != 1)
        return false;
    bool taken = false;
    try {
        taken = year.execute(take) > 0;
        // Kept on the connection with its row: a session lost meanwhile takes it
        // back only while no other workstation has taken (and maybe let go of) it.
        // The lock reset and a data post clear the fd_lock of a holder whose
        // session was away (its server lock free): no take, and the mark is
        // written again with the hold.
        if (taken)
            keepTakenHold(year, serverLock,
                          QStringLiteral("select fd_lock, Muser, Ldate from locktable where FormName = ")
                              + SqlText::quote(lockName),
                          QStringLiteral("Update locktable set fd_lock = 1 Where FormName = ") + SqlText::quote(lockName)
                              + QStringLiteral(" And (fd_lock Is Null Or fd_lock <> 1)"));
    } catch (...) {
        year.execute(QStringLiteral("DO RELEASE_LOCK(") + serverLock + u')');
        throw;
    }
    if (!taken)
        year.execute(QStringLiteral("DO RELEASE_LOCK(") + serverLock + u')');  // no lock of that name
    return taken;
}

void confirmProcessLocks(Connection &year)
{
    const auto refuse = [] {
        throw DocumentRefused(QStringLiteral(
            "The connection to the database server was lost during the run, and another workstation has taken its "
            "lock since: the run stops here, and nothing more of it is written."));
    };
    // The process locks this workstation keeps, each asked of the server: still
    // this session's, the session made again after a cut having taken it back.
    QStringList asked;
    for (const char *process : {"YearEnd", "DataPost", "Restore", "Backup", "Merge"}) {
        const QString lock = serverLockNameOf(SqlText::quote(QString::fromLatin1(process)));
        if (year.holdLost(lock))
            refuse();
        if (year.keepsHold(lock))
            asked << serverLockHeldHere(lock);
    }
    if (asked.isEmpty())
        return;
    const ResultData held = year.fetch(QStringLiteral("SELECT ") + asked.join(QStringLiteral(", ")));
    for (const DbValue &answer : held.rows.front())
        if (answer.toInt() != 1)
            refuse();
}

void releaseNamedLock(Connection &year, const QString &lockName, const QString &user)
{
    // Lost with the session: the row is the new holder's.
    const QString serverLock = serverLockNameOf(SqlText::quote(lockName));
    if (year.holdLost(serverLock)) {
        year.dropHold(serverLock);
        return;
    }
    year.dropHold(serverLock);
    try {
        // The row first: a reader never sees it held while its server lock is free
        // for a live holder. Written only while this session holds the lock, judged
        // by the server as the row is written: a session made again after another
        // workstation took the lock (its operator may have the same name) clears
        // nothing of that one's.
        year.execute(QStringLiteral("Update locktable set Muser = '', Ldate = Null, fd_lock = 0 Where FormName = ")
                     + SqlText::quote(lockName) + QStringLiteral(" And Muser = ") + SqlText::quote(user)
                     + QStringLiteral(" And ") + serverLockHeldHere(serverLock));
        year.execute(QStringLiteral("DO RELEASE_LOCK(") + serverLock + u')');
    } catch (const DbError &) {
        // A lock this workstation cannot free stays for the lock reset, and the
        // server frees its part with the session.
    }
}

bool Lock_Form(Connection &year, const YearContext::User &user, const QString &lockName)
{
    if (!year.isOpen())
        return false;
    try {
        if (takeNamedLock(year, lockName, user.name)) {
            heldLocks().insert(lockName.toLower());
            return false;
        }
        const ResultData holder = year.fetch(QStringLiteral("select Muser from locktable where FormName = ")
                                             + SqlText::quote(lockName));
        if (holder.rows.empty())
            return false;  // no lock of that name: nothing to take
        msgBox(QStringLiteral("Sorry.... ") + holder.rows.front().front().toString()
                   + QStringLiteral(" Exists in the Same Entry !!!"),
               Msg::Information, Title);
        return true;
    } catch (const DbError &e) {
        // Without its lock the window would open beside another workstation's.
        showRefusal(e);
        return true;
    }
}

void Unlock_Form(Connection &year, const YearContext::User &user, const QString &lockName)
{
    if (!heldLocks().remove(lockName.toLower()) || !year.isOpen())
        return;
    releaseNamedLock(year, lockName, user.name);
}

QString entryServerLockName(Connection &year, long entryId)
{
    // Server lock names are one namespace for the whole server and at most 64
    // characters: the year database is named by a digest of its name.
    const QByteArray digest =
        QCryptographicHash::hash(year.databaseName().toLower().toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return QStringLiteral("velmor.entry.") + QString::fromLatin1(digest) + u'.' + QString::number(entryId);
}

namespace {

// An entry's hold on the connection: its server lock's name as SQL.
QString entryHoldSql(Connection &year, long entryId)
{
    return SqlText::quote(entryServerLockName(year, entryId));
}

// What another workstation changes when it takes an entry for a stopped
// workstation's: its log row removed (nothing else of the row moves while the
// entry is open). No take is counted: the lock is named by the row's id, and only
// the workstation that wrote the row ever takes it. So a row removed while this
// workstation's session was away (a long run clears the rows whose lock is free)
// is written again as it was by the session made again, and the entry goes on;
// not while a long run of another session holds its lock, as no entry opens then.
void keepEntryHold(Connection &year, const FormEntry &entry, const QString &userName, const QString &entryName,
                   const QString &entered)
{
    const QString id = QString::number(entry.id);
    year.keepHold(entryHoldSql(year, entry.id), QStringLiteral("SELECT User_NO FROM ENTRYTABLE WHERE Id = ") + id,
                  QString(),
                  QStringLiteral("INSERT INTO ENTRYTABLE (Id, MUSER, form, EDATE, User_NO) SELECT ") + id + u','
                      + SqlText::quote(userName) + u',' + SqlText::quote(entryName) + u',' + SqlText::quote(entered)
                      + u',' + SqlText::quote(entry.userNo)
                      + QStringLiteral(" FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM ENTRYTABLE WHERE Id = ") + id
                      + QStringLiteral(") AND NOT EXISTS (SELECT 1 FROM locktable WHERE ") + LongRunLock
                      + QStringLiteral(" AND ") + namedLockHeld() + QStringLiteral(" AND IS_USED_LOCK(")
                      + serverLockNameOf(QStringLiteral("FormName")) + QStringLiteral(") <> CONNECTION_ID())"));
}

}  // namespace

FormEntry Enter_Form(Connection &year, const YearContext::User &user, const QString &entryName)
{
    FormEntry entry;
    if (!year.isOpen())
        return entry;
    bool serverLockTaken = false;
    try {
        Transaction t(year);
        // Shared row locks on the process locks until the commit: a long run taking
        // its lock waits for this entry's row to be visible, and an entry opening
        // after the long run took its lock sees it held.
        const ResultData held = year.fetch(QStringLiteral("select FormName from locktable where ") + LongRunLock
                                           + QStringLiteral(" and ") + namedLockHeld()
                                           + QStringLiteral(" lock in share mode"));
        if (!held.rows.empty()) {
            entry.outcome = FormEntry::Outcome::ProcessLocked;
            return entry;
        }
        const QString entered = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        year.execute(QStringLiteral("Insert Into ENTRYTABLE (MUSER,form,EDATE) values (") + SqlText::quote(user.name)
                     + u',' + SqlText::quote(entryName) + QStringLiteral(",'") + entered + QStringLiteral("')"));
        const long id = long(year.lastInsertId());
        const QString userNo = user.name + QString::number(id);
        year.execute(QStringLiteral("Update ENTRYTABLE Set User_NO=") + SqlText::quote(userNo)
                     + QStringLiteral(" Where Id=") + QString::number(id));
        // Taken before the row becomes visible, so no long run can find the row
        // without its lock and take it for a stopped workstation's.
        const DbValue got = year.scalar(QStringLiteral("SELECT GET_LOCK(")
                                        + SqlText::quote(entryServerLockName(year, id)) + QStringLiteral(", 0)"));
        if (got.toString() != QLatin1String("1"))
            throw DbError(DbError::GeneralFailure, QStringLiteral("The entry could not be logged: its server lock is taken."));
        serverLockTaken = true;
        entry.id = id;
        t.commit();
        // Kept as a hold with what another workstation changes when it takes the
        // entry for a stopped one's (its row removed): a session that ends under
        // an open window takes its entry back with the new one, so the long runs
        // and the reconciliation never count a live workstation as stopped.
        entry.userNo = userNo;
        keepEntryHold(year, entry, user.name, entryName, entered);
        entry.outcome = FormEntry::Outcome::Logged;
    } catch (const DbError &e) {
        if (serverLockTaken) {
            year.dropHold(entryHoldSql(year, entry.id));
            try {
                year.scalar(QStringLiteral("SELECT RELEASE_LOCK(") + SqlText::quote(entryServerLockName(year, entry.id))
                            + u')');
            } catch (const DbError &) {
            }
        }
        // A window open without its log row would be invisible to a data post.
        entry = FormEntry{FormEntry::Outcome::Failed, 0, QString()};
        showRefusal(e);
    }
    return entry;
}

void Exit_Form(Connection &year, const FormEntry &entry)
{
    if (entry.outcome != FormEntry::Outcome::Logged || !year.isOpen())
        return;
    year.dropHold(entryHoldSql(year, entry.id));
    try {
        year.execute(QStringLiteral("Delete from ENTRYTABLE Where Id = ") + QString::number(entry.id)
                     + QStringLiteral(" And User_NO = ") + SqlText::quote(entry.userNo));
        year.scalar(QStringLiteral("SELECT RELEASE_LOCK(") + SqlText::quote(entryServerLockName(year, entry.id)) + u')');
    } catch (const DbError &) {
        // A row left behind loses its server lock with this connection; the long
        // runs then remove it.
    }
}

QString entryHeldHere(const QString &entryLock)
{
    return serverLockHeldHere(SqlText::quote(entryLock));
}

bool entryLogIsEmpty(Connection &year)
{
    return entryLogIsEmpty(year, 0);
}

bool entryLogIsEmpty(Connection &year, long exceptEntryId)
{
    const ResultData rows = year.fetch(QStringLiteral("SELECT Id FROM ENTRYTABLE"));
    for (const auto &row : rows.rows) {
        const long id = row.front().toString().toLong();
        const DbValue free =
            year.scalar(QStringLiteral("SELECT IS_FREE_LOCK(") + SqlText::quote(entryServerLockName(year, id)) + u')');
        if (free.toString() == QLatin1String("1"))
            year.execute(QStringLiteral("Delete from ENTRYTABLE Where Id = ") + QString::number(id));
    }
    return year.scalar(QStringLiteral("SELECT COUNT(*) FROM ENTRYTABLE WHERE Id <> ") + QString::number(exceptEntryId))
               .toString()
           == QLatin1String("0");
}

QString longRunRefusal(Connection &year, const QString &ownLock)
{
    const ResultData held = year.fetch(
        QStringLiteral("SELECT FormName, Muser FROM locktable WHERE ") + namedLockHeld()
        + QStringLiteral(" AND ") + LongRunLock + QStringLiteral(" AND FormName <> ")
        + SqlText::quote(ownLock) + QStringLiteral(" ORDER BY FormName"));
    if (!held.rows.empty()) {
        QStringList who;
        for (const auto &row : held.rows)
            who << row[1].toString() + QStringLiteral(": ") + row[0].toString();
        return QStringLiteral("Data Post/Year-End /Ledger Merge /Backup /Restore In Process....Please, Wait\n")
               + who.join(u'\n');
    }
    if (entryLogIsEmpty(year))
        return QString();
    const ResultData open = year.fetch(QStringLiteral("SELECT MUSER, form FROM ENTRYTABLE ORDER BY Id"));
    QStringList who;
    for (const auto &row : open.rows)
        who << row[0].toString() + QStringLiteral(": ") + row[1].toString();
    return QStringLiteral("Other Users Exists in Entry....Let them Finish !!!!\n") + who.join(u'\n');
}
