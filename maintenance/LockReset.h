#pragma once

#include "common/YearContext.h"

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
// yet): its database is then passed over. What could not be freed is added to
// `failures`, one line each.
namespace LockReset {

void freeStoppedMarks(Connection &master, Connection &year, const YearContext &context, QStringList &failures);

}  // namespace LockReset
