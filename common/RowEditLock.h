#pragma once

#include "common/DocumentSave.h"

#include <QString>

class Connection;

// A row's edit hold: its InEdit flag (the company table's Editing) and a server
// lock named by the database, the table and the row.
//
// The server lock belongs to the workstation session that took it, and the
// server frees it when that session ends, so a hold never outlives its
// workstation: a flag of 1 whose server lock is free was left by a workstation
// that stopped (killed, its machine off) and holds nothing; the next taker takes
// it over. The flag is still written, for the readers and the stored data other
// workstations go by, and the lock reset clears it as before. A row counts as held
// only while its flag is 1 and its server lock is in use (heldCondition).
//
// A hold is kept on the connection (Connection::keepHold) with the row as it read
// once taken: when the workstation's session ends in the middle of an edit (the
// server restarted, the network dropped, an edit left open overnight), the new
// session takes the lock back only when it is free and the row still reads so.
// Otherwise another workstation took the row meanwhile (and may have saved it and
// let go: its flag then reads 0), and this workstation's save is refused
// (confirm) and its Cancel touches nothing of the row.
namespace RowEditLock {

enum class Outcome { Taken, HeldElsewhere, Gone };

// Takes the row's server lock without waiting, and only then its flag, so that two
// workstations can never both take it; a Null flag counts as free. A row another
// session holds, or another window of this one (its flag 1 under this session's
// own lock), is HeldElsewhere. The row is found by its key column (autotrno unless
// named). Run it outside a unit of work: the server lock is no part of any
// transaction.
Outcome take(Connection &connection, const QString &table, long id, const QString &keyColumn = QStringLiteral("autotrno"),
             const QString &flagColumn = QStringLiteral("InEdit"));
// "Update <table>  set InEdit = 0 where autotrno =<id>", then the server lock is
// freed; inside a unit of work, once it has committed (a rolled-back release keeps
// the hold, its flag still 1).
void release(Connection &connection, const QString &table, long id, const QString &keyColumn = QStringLiteral("autotrno"),
             const QString &flagColumn = QStringLiteral("InEdit"));
// Frees the row's server lock only, for a save that wrote the flag 0 itself (or a
// row deleted): at once, or once the unit of work running on the connection has
// committed. A lost connection is no failure here (the server frees the lock).
void letGo(Connection &connection, const QString &table, long id);
// Takes the server lock of a row this session has just written with its flag 1 (a
// reserved new row), so that other workstations count it held; true when taken or
// already this session's.
bool holdNew(Connection &connection, const QString &table, long id);

// The row's server lock alone, without waiting, for a store that writes the flag
// in a unit of work of its own: Taken here now, AlreadyHere (this session's), or
// HeldElsewhere (a live workstation's).
enum class ServerLock { Taken, AlreadyHere, HeldElsewhere };
ServerLock lockRow(Connection &connection, const QString &table, long id);
// Keeps the hold of a row this session has locked and flagged as take keeps it.
void keep(Connection &connection, const QString &table, long id, const QString &keyColumn);
// True when this workstation's hold on the row went with a lost session.
bool lost(Connection &connection, const QString &table, long id);
// An SQL condition: the row's server lock is in use by a live session (by a session
// other than the one asking, with otherSession).
QString lockUsedCondition(const QString &table, const QString &keySql, bool otherSession = false);

// Refuses (HoldLost) the save or delete of a row whose hold this workstation had
// and lost with its session; a row held on the session as it is, or never held
// here, passes. Called before a save's writes.
void confirm(Connection &connection, const QString &table, long id);
// The same for a hold kept under a server lock of its own (given as SQL).
void confirmHold(Connection &connection, const QString &lockSql);

// An SQL condition on a row of the table: it is held by a live workstation (its
// flag 1 and its server lock in use). `keySql` and `flagSql` are the row's key and
// flag as the query names them ("h.Autotrno", "h.InEdit").
QString heldCondition(const QString &table, const QString &keySql, const QString &flagSql = QStringLiteral("InEdit"));

// "Another User Exists In Same Record... ", a carriage return and "        Please
// Try After Some Time..."
QString heldMessage();

// "Another workstation took this record for Edit after your connection to the
// database server was lost; your changes were not saved. ..."
QString lostMessage();

}  // namespace RowEditLock

// A save or delete refused because the workstation lost its hold on the record
// with its session: nothing was written, and the operator keeps what was typed.
class HoldLost : public DocumentRefused {
public:
    HoldLost() : DocumentRefused(RowEditLock::lostMessage()) {}
};
