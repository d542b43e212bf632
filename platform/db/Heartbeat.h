#pragma once

#include <QString>

// Tells the server, from a thread of its own, that this workstation is alive and
// which of the server's sessions are its own, so that whoever frees the locks of
// stopped workstations (Utility -> Open Lock) ends only the sessions of a
// workstation that has stopped: never one whose windows wait on a long statement,
// nor the session a run keeps its lock on while it works on another.
//
// A session is known by the server lock every workstation connection's session
// holds (its token, "velmor.session..."; see Connection), not by its number: the
// server frees that lock as the session ends (closed, killed, timed out, or with
// the whole server at a restart), and a number it gives another workstation's
// session afterwards holds no lock of this one's. Every connection notes its lock
// here as it opens and forgets it as it closes.
//
// While the heartbeat runs, a session of its own on each server says a word every
// interval: one statement that writes a row for each noted lock into the register
// (LiveSession, in the master database), with the time the server heard it. The
// word counts as it reaches the server, whatever becomes of its answer. A session
// is vouched for while the row of the lock it holds was heard within the bound
// (vouchedSql): whatever the workstation's windows or runs are doing, and without
// its GUI thread ever waiting on the network for it. A word that fails (the
// heartbeat's session ended, the network dropped) is said again at once on a
// session made again, and again every few seconds while the server cannot be
// reached; an answer that is slow to come back (a branch line queueing behind a
// long read) is waited for, longer than a workstation waits, since the word was
// heard as it arrived. A workstation that stops (its process frozen, its machine
// off, its network gone) stops speaking, and once nothing has vouched for its
// sessions for the whole bound they are a stopped workstation's.
namespace Heartbeat {

// How often the heartbeat speaks, as a rule.
constexpr int IntervalSeconds = 30;
// The register's table, in the register database.
constexpr const char *RegisterTable = "LiveSession";
// The register's row of when it was made (or found emptied), by a holder no
// session's lock is ever named: its HeardAt is that moment. Update Database
// writes it as it makes the register; a register emptied since (a server
// restart, a dump put back) has lost it, and the first heartbeat word or Open
// Lock to find it missing writes it again, so that the register counts as just
// made. Until it has been there for the whole bound, a session it has not heard
// for may be a live workstation's whose heartbeat has not spoken since.
constexpr const char *MadeHolder = "(register made)";

// The database whose register the heartbeat writes on every server (the master
// database); set before the heartbeat starts, or as the program learns it.
void setRegisterDatabase(const QString &database);
QString registerDatabase();

// Starts the heartbeat's thread; once is enough (the program does, as it starts).
void start();
// Ends the thread and its sessions (the program as it ends; tests that started it),
// without waiting for an answer still on its way.
void stop();
// How often the heartbeat speaks (tests shorten it); answers what it replaces.
int setIntervalSeconds(int seconds);
// How long the heartbeat waits for its word's answer before it makes its session
// again: twice the interval, and never less than the watch's look at a server.
int answerSeconds();

// A session a connection has just made on the server its connection string
// names, by the server lock it holds for as long as it lives (`sessionLock`); and
// the connection closed.
void noteSession(const QString &connectionString, const QString &sessionLock);
void forgetSession(const QString &connectionString, const QString &sessionLock);

// An SQL condition: the session whose number is the SQL expression `sessionSql`
// holds a lock the register of `registerDatabase` has heard a heartbeat speak for
// within the last `seconds`.
QString vouchedSql(const QString &registerDatabase, const QString &sessionSql, int seconds);
// An SQL condition: the register's table is there (a master database brought up
// to date); without it no session can be told a live workstation's.
QString registerPresentSql(const QString &registerDatabase);
// A query of one value: the seconds since the register of `registerDatabase` was
// made or found emptied (its made row), Null where that row is missing.
QString registerAgeSql(const QString &registerDatabase);
// A statement that writes the register's made row as of now where it is missing.
QString markRegisterMadeSql(const QString &registerDatabase);

}  // namespace Heartbeat
