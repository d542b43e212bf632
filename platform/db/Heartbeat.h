#pragma once

#include <QString>

// Tells the server, from a thread of its own, that this workstation is alive and
// which of the server's sessions are its own, so that whoever frees the locks of
// stopped workstations (Utility -> Open Lock) ends only the sessions of a
// workstation that has stopped: never one whose windows wait on a long statement,
// nor the session a run keeps its lock on while it works on another.
//
// Every session a connection of the process makes is noted here as it is made
// and forgotten as it ends. While the heartbeat runs, a session of its own on each
// server (every wait of it bounded, apart from the workstation's sessions) holds
// for each noted session a server lock named after that session's number
// (aliveLockSql), and says a word every interval. A session counts as a live
// workstation's while its lock is held by a session that has spoken lately
// (vouchedSql): whatever the workstation's windows or runs are doing, and without
// its GUI thread ever waiting on the network for it. A workstation that stops
// (its process frozen, its machine off, its network gone) stops speaking, and its
// sessions are then a stopped workstation's.
namespace Heartbeat {

// How often the heartbeat speaks, as a rule.
constexpr int IntervalSeconds = 30;

// Starts the heartbeat's thread; once is enough (the program does, as it starts).
void start();
// Ends the thread and its sessions, their locks freed with them (the program as it
// ends; tests that started it).
void stop();
// How often the heartbeat speaks (tests shorten it); answers what it replaces.
int setIntervalSeconds(int seconds);

// A session a connection has just made on the server its connection string
// names, by the server's number of it; and the same session gone (closed, or
// replaced by one made again).
void noteSession(const QString &connectionString, long long session);
void forgetSession(const QString &connectionString, long long session);

// The SQL expression of the name of the lock that vouches for the session whose
// number is the SQL expression `sessionSql`.
QString aliveLockSql(const QString &sessionSql);
// An SQL condition: the session whose number is `sessionSql` is vouched for by a
// heartbeat that spoke within the last `seconds`.
QString vouchedSql(const QString &sessionSql, int seconds);

}  // namespace Heartbeat
