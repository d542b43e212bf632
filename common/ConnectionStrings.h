#pragma once

#include <QString>

// The connection string of the system's form for one database on the configured
// server (an empty name: the server without a database), from the settings.
// Values that hold a ";" or a brace are braced, so a password can be any text.
QString Connection_String(const QString &database);
