#pragma once

#include <QString>

class Connection;

// Before a record is deleted: false, after the message "You Can Not Delete This
// Record ...", when a place listed in AUTONOSUB for its table still holds its key.
// An empty table name or key answers true without a query.
bool Chk_Can_Delete(const QString &mainTable, Connection &connection, const QString &value);
// The refusal Chk_Can_Delete shows, for the other guards of a delete to show too.
void Tell_Cannot_Delete();
