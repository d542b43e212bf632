#pragma once

#include <QString>

class Connection;

// A master row's lock: its InEdit flag (the company table's Editing), 1 while a
// workstation edits the row.
namespace RowEditLock {

enum class Outcome { Taken, HeldElsewhere, Gone };

// Takes the row's InEdit by one conditional update, so that two workstations can
// never both take it; a Null flag counts as free. The row is found by its key
// column (autotrno unless named).
Outcome take(Connection &connection, const QString &table, long id, const QString &keyColumn = QStringLiteral("autotrno"),
             const QString &flagColumn = QStringLiteral("InEdit"));
// "Update <table>  set InEdit = 0 where autotrno =<id>".
void release(Connection &connection, const QString &table, long id, const QString &keyColumn = QStringLiteral("autotrno"),
             const QString &flagColumn = QStringLiteral("InEdit"));
// "Another User Exists In Same Record... ", a carriage return and "        Please
// Try After Some Time..."
QString heldMessage();

}  // namespace RowEditLock
