#pragma once

#include <QString>

// The connection string of the system's form for one database on the configured
// server (an empty name: the server without a database), from the settings.
// Values that hold a ";" or a brace are braced, so a password can be any text.
QString Connection_String(const QString &database);

class DbError;

// What the operator is told when the server cannot be connected to at all: a
// refused user or password, a server that cannot be reached, and a certificate
// that does not match the CA file each in their own words; anything else as the
// server or driver said it.
QString connectionFailureMessage(const DbError &e, const QString &server, const QString &port, const QString &caFile);
