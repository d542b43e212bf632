#pragma once

#include <QString>
#include <QStringList>

// A session with the server held straight on the driver, outside any Connection:
// for the parts of the connection layer that keep a session of their own beside
// the workstation's (the heartbeat). Made, asked and ended by the very routines a
// Connection makes, asks and ends its sessions with.
namespace DriverSession {

// A session as the connection string describes it. With a bound, every wait of it
// (the connecting, each read and each write) gives up after that many seconds;
// without one, only the connecting does, after the watch's connect bound.
// `socket` receives the session's socket where it is known (-1 otherwise). Throws
// DbError when the server cannot be reached or refuses.
void *connect(const QString &connectionString, int boundSeconds, int *socket);
// The first row a statement answers, its values as text (Null as a null text;
// none for a statement that answers no rows). Throws the driver's failure as
// DbError.
QStringList firstRow(void *session, const QString &sql);
// Ends the session and frees its handle.
void drop(void *session);

}  // namespace DriverSession
