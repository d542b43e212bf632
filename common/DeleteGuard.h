#pragma once

#include <QString>

class Connection;

// Before a record is deleted: false, after the message "You Can Not Delete This
// Record ...", when a place listed in AUTONOSUB for its table still holds its key.
// An empty table name or key answers true without a query.
bool Chk_Can_Delete(const QString &mainTable, Connection &connection, const QString &value);
