#pragma once

#include "platform/db/Recordset.h"

class Connection;

#include <QDate>
#include <QString>

// The gates in front of the system's windows and entries: the user's rights, the
// year lock, the named single-user and process locks, and the log of open menu
// entries that the long runs wait for.

// The logged-in user's rights rows (ParaRights), opened by the login.
extern Recordset AdRights;
// The entry-log row written last by this workstation.
extern long EntryId;

// True when the logged-in user may run the procedure ("1.3.1"). Administrators may
// run everything; so may a user with no rights rows, and any procedure without a
// row. Rights are read afresh at every check, so a change made on another
// workstation counts at once. A refusal shows its message.
bool Chk_Rights(const QString &procedureNo);

// False, after its message, when the year is locked up to a day on or after the date.
bool Chk_Data_Lock(const QDate &entryDate);

// Takes a named lock for this user; true when another holder has it (after the
// message naming the holder). Two workstations can never both take it: the lock is
// taken by one conditional update whose count of changed rows decides.
bool Lock_Form(const QString &lockName);
// That conditional update: true when this connection's user took the lock.
bool takeNamedLock(Connection &year, const QString &lockName, const QString &user);
// Frees a lock this workstation holds; a lock held elsewhere is left alone.
void Unlock_Form(const QString &lockName);

// Logs an open menu entry; false, with nothing written, while a year end, data
// post, restore or backup holds its process lock (the caller shows its message).
bool Enter_Form(const QString &entryName);
// Deletes this workstation's log row of its last logged entry.
void Exit_Form(const QString &entryName);
