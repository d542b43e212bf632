#pragma once

#include <QString>

// The words that name the two databases where a window hands over to another by
// shared variables: to the lookup dialog (LookupRequest::connection, HelpConnection)
// and to the generic master (ComConn, ComKey). They are words of those hand-overs;
// the windows themselves work on the connections they are given.
inline QString masterDatabaseWord()
{
    return QStringLiteral("Conn");
}

inline QString yearDatabaseWord()
{
    return QStringLiteral("MainConn");
}
