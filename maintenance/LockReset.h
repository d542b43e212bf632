#pragma once

#include "common/YearContext.h"

#include <QList>
#include <QStringList>

class Connection;

// The lock reset's work on the databases (Utility -> "&Open Lock", after its
// question): frees every named lock of the open year and every record left in use
// (InEdit, Editing) in the year and master databases that no live workstation
// holds; a voucher an abandoned edit took out of its ledgers goes back in first.
// A flag, a row or a process lock counts as a live workstation's while its server
// lock is in use, so an edit or a run going on keeps its mark and goes on as if
// the reset had not been. A workstation whose session is away at that moment (the
// network dropped, the server ended it) holds no server lock and is freed as a
// stopped one; nobody has taken what it held, and its session made again marks
// it again (Connection::keepHold). Either connection may be closed (no year open
// yet): its database is then passed over.
//
// The reset waits for no long run: the marked rows a run at another workstation
// has in hand (a data post's transaction) are passed over at once, and a unit of
// work that needs the year's turn the run keeps (the put-back of abandoned
// vouchers) gives up after a moment (RowWaitSeconds); those marks are left to the
// run, which clears what it finds stopped itself, and every other mark is freed
// all the same. What was left so is told in words that name the live run
// (`leftToRuns`, one line each); what could not be freed for any other reason is
// added to `failures`, one line each. A lost connection is not told here: it
// ends the reset, thrown as it came, for the caller to tell once.
namespace LockReset {

// Open Lock's whole work, after its question: the sessions of stopped
// workstations ended first, then their marks freed (freeStoppedMarks).
//
// A workstation that stopped without the server noticing (a network that
// dropped, a machine frozen) leaves its sessions on the server, holding its
// records, turns and locks. A session of the program's account on the year or
// master database, at rest past the bound, and holding no lock the heartbeats'
// register (in the master database `masterDatabase`) has heard a heartbeat
// speak for within the same bound, is a stopped workstation's: it is ended, and
// what it held is freed with it. A live workstation's heartbeat vouches for
// every session of it, whether it rests, waits on a long statement or keeps a
// run's lock; its word counts from the moment it reached the server, so a
// heartbeat whose own session went, or whose answers are slow to come back,
// still vouches for the whole bound after its last word. The sessions `own`
// (this workstation's, by number on the server of these connections) are passed
// over whatever its heartbeat is doing. A master database without the register
// ends no session (a stopped workstation cannot be told from a live one), and
// says to run Update Database first; nor does a register made or emptied (Update
// Database, a dump put back, a server restart) less than the bound ago, which
// may not have heard a live workstation yet: it says when to press again. The server shows and lets end only the
// sessions of the account as this workstation connects (the office's
// workstations share theirs; the server's own machine connects as the local
// account).
struct Outcome {
    QStringList failures;    // what could not be done, one line each
    QStringList leftToRuns;  // what live runs are working on, left to them (leftToRunsWords)
    QString lost;            // a lost connection stopped the work: its words, once (empty: none)
};
Outcome openLock(Connection &master, Connection &year, const YearContext &context, const QString &masterDatabase,
                 const QList<long long> &own);

// How long a session rests, unvouched, before it counts as a stopped
// workstation's (four heartbeat intervals; tests shorten it); answers the seconds
// it replaces.
int setStoppedSessionSeconds(int seconds);

// How long a statement of the reset waits for a row another session holds: a
// save holds its rows for a moment, a long run for as long as it runs.
constexpr int RowWaitSeconds = 1;

void freeStoppedMarks(Connection &master, Connection &year, const YearContext &context, QStringList &failures,
                      QStringList &leftToRuns);
// The edit flags of the year database no live hold has, cleared on the
// connection as it stands: a long run, in its own unit of work as it ends, frees
// what stopped workstations left marked among the records it worked on, which an
// Open Lock pressed meanwhile passed over and left to it. Any failure is thrown.
void clearStoppedFlags(Connection &year);

// The same, the words of what was left to a live run among the failures.
void freeStoppedMarks(Connection &master, Connection &year, const YearContext &context, QStringList &failures);

// The words for the records a live run is working on, which the reset left to
// it: each long run whose lock is held in the year named with its operator ("A
// data post is running at another workstation (ravi): the records it is working
// on are left to it."), or, none found, work going on at another workstation.
QStringList leftToRunsWords(Connection &year);

}  // namespace LockReset
