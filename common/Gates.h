#pragma once

#include "common/YearContext.h"
#include "platform/db/Recordset.h"

class Connection;

#include <QDate>
#include <QString>

// The gates in front of the system's windows and entries: the user's rights, the
// year lock, the named single-user and process locks, and the log of open menu
// entries that the long runs wait for. Each takes the connection it works on:
// the master database for the rights, the open year for the locks and the log;
// and the operator or the year lock of the company-year context its caller holds.

// The logged-in user's rights rows (ParaRights), opened by the login.
extern Recordset AdRights;

// True when the operator may run the procedure ("1.3.1"). Administrators may run
// everything; so may a user with no rights rows, and any procedure without a row.
// The operator's rights rows are read afresh at every check through the master
// connection, so a change made on another workstation counts at once; rights that
// cannot be read refuse. A refusal shows its message.
bool Chk_Rights(Connection &master, const YearContext::User &user, const QString &procedureNo);

// True when the operator is an administrator; otherwise false after the same
// refusal as Chk_Rights. The routines kept for administrators (users and their
// rights, the year lock, the lock reset) ask it themselves, whoever calls them.
bool administratorOnly(const YearContext::User &user);

// False, after its message, when the year is locked up to a day on or after the
// date. The lock is the one the caller's context holds: the one read when the year
// was opened, or set since in the year lock window.
bool Chk_Data_Lock(const YearContext::Lock &lock, const QDate &entryDate);
// The same test without its message, for rules that hand the message back to their
// window: true when the lock forbids an entry on that date.
bool isDataLocked(const YearContext::Lock &lock, const QDate &entryDate);
// "Sorry....Data Has Already Locked !!!!" (information icon, "Velmor Technology").
QString dataLockedMessage();

// Takes a named lock for the operator; true when the entry must not go on: another
// holder has the lock (after the message naming the holder), or the server
// refused the statement (after its description). False, with nothing taken, when
// there is no lock of that name or no year is open.
//
// A named lock (a row of locktable) belongs to the workstation session that took
// it: its row says who, and a server lock of its own name, which the server frees
// when that session ends, says that the holder is still there. Two workstations
// can never both take it (the server grants its lock to one); a row whose server
// lock is free was left by a workstation that stopped (killed, its machine off)
// and holds nothing: the next taker takes it over, and the gates that read the
// rows pass it by.
bool Lock_Form(Connection &year, const YearContext::User &user, const QString &lockName);
// The taking: true when this connection's user took the lock.
bool takeNamedLock(Connection &year, const QString &lockName, const QString &user);
// Its release: the lock freed when that user holds it; a failure leaves it for the
// lock reset (and the server frees its part when the session ends).
void releaseNamedLock(Connection &year, const QString &lockName, const QString &user);
// Refuses (DocumentRefused) a unit of work on a connection that held a process's
// lock (year end, data post, restore, backup, merge) and lost it with its session
// to another workstation: the run must not go on as if it still held it. Every
// document save asks it first, inside its unit of work: a lock this connection
// keeps is asked of the server.
void confirmProcessLocks(Connection &year);
// The server lock that marks a named lock of the year as held by a live session
// (its name as the server works it out).
QString namedLockServerName(Connection &year, const QString &lockName);
// The same name as an SQL expression, of a lock name given as SQL (a quoted name,
// or an expression on a row's columns), for the holds that name their server lock
// after a row.
QString namedLockServerNameSql(const QString &lockNameSql);
// An SQL condition: the server lock (its name given as SQL) is held by the
// session asking. Every hold that a writer confirms on the server goes by it.
QString serverLockHeldHere(const QString &lockSql);
// The same, held by the session of that id (given as SQL): a lock another
// connection of the workstation holds, asked from this one.
QString serverLockHeldBy(const QString &lockSql, const QString &sessionSql);
// Keeps a server lock this session has just taken as a hold on the connection
// (Connection::keepHold), guarded by the rows of `guardedSql`, and counts the take
// in the lock's row of HoldTake: the count is read into the hold's fingerprint
// with those rows. A take by another workstation while this one's session is away
// adds to the count, so the session made again does not take the lock back, also
// where the guarded rows read as before (a row whose flag was already 1 taken
// over, and the taker's own session ended before it saved). Every take of a
// record, a party's opening rows or a named lock is kept through it.
//
// `markAgainSql` writes the take's mark again (the row's flag, the lock's
// fd_lock) where a reset cleared it while this workstation's session was away
// (the lock reset and a data post clear the marks whose lock is free): with no
// take counted meanwhile, nobody took what the lock guards, and the session made
// again takes the hold back with its mark (Connection::keepHold). A database
// without the counts takes nothing back so: there a take cannot be told from a
// reset.
void keepTakenHold(Connection &connection, const QString &lockSql, const QString &guardedSql,
                   const QString &markAgainSql = QString());
// An SQL condition on a row of locktable (by its alias, or unqualified): its lock
// is held by a live workstation.
QString namedLockHeld(const QString &alias = QString());
// Frees a lock this workstation holds for the operator; a lock held elsewhere is
// left alone.
void Unlock_Form(Connection &year, const YearContext::User &user, const QString &lockName);

// One logged menu entry: the row Enter_Form wrote, which Exit_Form removes.
struct FormEntry {
    enum class Outcome {
        Logged,         // the row is written and its server lock held: the entry may open
        NoYear,         // no year is open: nothing to log, the entry may open
        ProcessLocked,  // a year end, data post, restore or backup runs (the caller says so)
        Failed,         // the server refused the statements (its description was shown)
    };
    Outcome outcome = Outcome::NoYear;
    long id = 0;      // ENTRYTABLE.Id of the row
    QString userNo;   // its User_NO: the user name and the id

    // True when the entry may open its window.
    bool admitted() const { return outcome == Outcome::Logged || outcome == Outcome::NoYear; }
    explicit operator bool() const { return admitted(); }
};

// Logs an open menu entry under the operator's name and answers it. While a year
// end, data post, restore, backup or merge holds its process lock nothing is
// written (the caller shows its message).
// The row is written and the process locks read in one transaction that shares
// their rows, so a long run that takes its lock and then finds the log empty can
// never miss an entry that is opening at that moment. Each logged entry also holds
// a server lock of its own for as long as it is open (see entryServerLockName).
// A failure is shown (Failed): a lost connection as a window not opened, which
// can be opened again.
FormEntry Enter_Form(Connection &year, const YearContext::User &user, const QString &entryName);
// Deletes that entry's log row and frees its server lock. Other entries of this
// workstation stay logged.
void Exit_Form(Connection &year, const FormEntry &entry);

// The server lock that a logged entry holds while it is open. The server frees it
// when the connection that took it ends, so a row whose lock is free belongs to a
// workstation that stopped without closing the entry.
//
// The lock is kept on the connection as a hold (Connection::keepHold), guarded by
// the entry's log row: when the session ends under an open entry (the server
// restarted, the network dropped) the new session takes the lock back, unless
// another workstation took the entry for a stopped one's meanwhile and removed its
// row. Then the entry is lost: the lock stays free, and what was kept under it
// (a reconciliation list) is told lost when it is next used.
QString entryServerLockName(Connection &year, long entryId);
// An SQL condition: the entry's server lock (by its name) is held by the session
// asking, so what was kept under it is still this workstation's.
QString entryHeldHere(const QString &entryLock);

// For the long runs (data post, year end), after they have taken their process
// lock: removes the log rows of workstations that stopped, and answers whether
// any entry is still open.
bool entryLogIsEmpty(Connection &year);
// The same, not counting the caller's own entry (a merge run from its menu entry).
bool entryLogIsEmpty(Connection &year, long exceptEntryId);

// For a long run that holds its own process lock (`ownLock`): the refusal the
// operator is told while another long run (year end, data post, restore, backup,
// merge) holds its lock in the year, or an entry is open on a live workstation,
// each holder named; the rows of stopped workstations are removed first. Empty
// when the run may go on.
QString longRunRefusal(Connection &year, const QString &ownLock);
