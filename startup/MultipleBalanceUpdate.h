#pragma once

#include <QString>

class Connection;

// "Multiple Balance Update": the operator marks account groups, then edits in one
// grid the opening balances of all ledgers of those groups in the open year. The
// menu entry runs it under the lock "LedMul" and the entry log "LedMul".

// Removes this workstation's mark from every account group; other workstations'
// marks stay.
QString groupMarksClearSql(const QString &mark);
// The grid's rows are ComMasBalance::gridSql's: the visible ledgers of the open
// year whose group carries the mark.

// The entry's work once its gate has passed: clears the marks (on the master
// database), lets the operator mark groups in SelectedHelpXarray and, unless that
// was cancelled, opens the generic master on the marked groups' ledgers.
void Multiple_Balance_Update(Connection &master);
