#pragma once

#include <QString>

#include <cstdint>
#include <mutex>
#include <set>

// Keeps an eye on every call a connection is waiting in for the server's answer,
// so that a network gone silent (nothing reset, nothing arriving: a switch gone
// dark, a Wi-Fi link lost without a word) is noticed by the workstation within a
// bound, where the operating system alone would keep waiting for a quarter of an
// hour.
//
// A call is waited for while its own socket shows the link carrying its bytes,
// however slowly: an answer coming in, or a statement going out and taken by the
// other end (the system's count of the socket's bytes received and acknowledged;
// bytes come that the driver has yet to read count too). A large list over a
// branch office's slow line comes in long after the server has finished writing
// it, and a long statement takes a while to go out before the server sees it.
// A call whose link has carried nothing for the quiet bound is looked into from a
// second, short-lived session of the watch's own: is the server there, and is the
// session of the call still running a statement? A long statement (a data post of
// a whole year) is running and goes on being waited for, however long it takes.
// The call's socket is ended under it, so that the call fails as a lost
// connection, when the server cannot be reached within the probe bound, when it
// has ended the call's session, or when the session has been idle a while (the
// server answered and the answer never came), unless the link carried something
// while the look was taken. A local socket has no link to tell of: the look
// alone judges its calls.
namespace SessionWatch {

struct Bounds {
    int quietSeconds = 20;  // how long a call waits before it is looked into
    int probeSeconds = 10;  // how long the look may take before the server counts as out of reach
    int connectSeconds = 10;  // how long a workstation's session may take to be made
    int greetSeconds = 3;     // how long the server may take to greet a connection before it is made
};
// The bounds in force (tests shorten them).
Bounds bounds();
void setBounds(const Bounds &bounds);

// One call to the server on a session's socket: watched while the object lives.
// `socket` -1 (not known) watches nothing.
class Call {
public:
    Call(int socket, const QString &connectionString, long long session);
    ~Call();
    Call(const Call &) = delete;
    Call &operator=(const Call &) = delete;

private:
    std::uint64_t id_ = 0;
};

// The socket a connection's driver opens while the object lives: the sockets
// the process has are noted as it is made and compared as found() is asked. Only
// one connection is made at a time in the whole process (the watch's own look at
// the server included), and of the sockets opened meanwhile only one reaching
// the server's port (over TCP; a local socket where the port is 0) is taken.
class NewSocket {
public:
    NewSocket();
    // The one socket opened since to that port, or -1 (none, or more than one).
    int found(int serverPort) const;

private:
    std::unique_lock<std::mutex> lock_;
    std::set<unsigned long> before_;  // the sockets there were, by identity
};

// True when the server the connection string names greets a new connection
// within the greet bound (as a server does at once, before any login): over a
// network gone silent a session is then not even tried, where each attempt
// would wait for the whole connect bound. True also where it cannot be asked
// (the driver's own local socket).
bool serverGreets(const QString &connectionString);

// The identity of the socket at a descriptor as the system knows it (0: no socket
// there), so that a descriptor the driver has closed, and the system has given to
// another socket since, is never taken for a session's.
unsigned long socketIdentity(int socket);
// True when a session's socket has ended, asked of the system alone and never of
// the server (which over a silent network would not answer): closed by the driver,
// shut by the watch, or ended by the server (closed or reset). False while it is
// still open, and where it cannot be told (-1).
bool socketEnded(int socket, unsigned long identity);
// Shuts a session's socket where the descriptor is still that socket: a call on it
// then fails at once, and nothing waits on a network gone silent for it.
void shutSocket(int socket, unsigned long identity);
// Bytes written to the socket that have not even gone out yet: the other end has
// stopped taking them (a network gone silent, a full window), and a farewell
// written behind them would wait.
int unsentBytes(int socket);

// What a look at the server found of a session (exposed for tests).
enum class Seen { Running, Idle, Gone, Unreachable };
Seen lookAt(const QString &connectionString, long long session, int seconds);

}  // namespace SessionWatch
