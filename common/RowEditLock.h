#pragma once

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

// An SQL condition on a row of the table: it is held by a live workstation (its
// flag 1 and its server lock in use). `keySql` and `flagSql` are the row's key and
// flag as the query names them ("h.Autotrno", "h.InEdit").
QString heldCondition(const QString &table, const QString &keySql, const QString &flagSql = QStringLiteral("InEdit"));

// "Another User Exists In Same Record... ", a carriage return and "        Please
// Try After Some Time..."
QString heldMessage();

}  // namespace RowEditLock
