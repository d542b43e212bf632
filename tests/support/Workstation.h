#pragma once

#include "platform/MessageLayer.h"
#include "tests/support/TcpRelay.h"
#include "tests/support/TestDb.h"

#include <QList>

#include <functional>
#include <memory>

// A test that runs the system's own routines as a workstation would: Conn,
// MainConn and SrvConn open on this program's databases, a logged-in
// administrator, the company year 2024-25 open, and a message sink the test
// answers and reads.
class WorkstationTest : public DbTest {
protected:
    void SetUp() override;
    void TearDown() override;
    std::shared_ptr<ScriptedMessages> messages;
};

// Opens (once per program) the workstation's connections on the test databases
// and sets the user and company-year context to the test's defaults.
void openTestWorkstation();

// The connection's server session, by its number on the server.
long long sessionOf(Connection &connection);
// True while the server still has the session of that number.
bool serverHasSession(long long session);
// Ends a server session from the server (KILL CONNECTION), as a server restart or
// a network drop in the office ends it, and answers once the server has ended it
// (its locks freed).
void killSession(long long session);
// The same for a connection's session: the connection is left as it is, and its
// next statement finds the session gone.
void cutSession(Connection &connection);
// Every server lock the connection's session holds (a row's hold, a named lock
// an earlier step kept) freed at once and its holds forgotten, and the session
// made again: RELEASE_ALL_LOCKS frees the session's token too, by which the
// session made after a network drop knows this one, so the session is ended and
// the next one takes the token afresh.
void freeServerLocks(Connection &connection);
// Waits until the server shows the session running a statement like the pattern
// (an SQL LIKE pattern: '%GET_LOCK%'); false when it never does.
bool waitForStatement(long long session, const QString &infoLike);
// Waits, looking every 50 ms, until the condition holds (true), or `seconds`
// have gone by (false): a server's sessions resting past a bound, a heartbeat
// heard.
bool waitFor(const std::function<bool()> &condition, int seconds);

// This workstation's connections (Conn and MainConn) made again through a door of
// the test's own, for as long as it lives: a link to the server's socket, which
// the test takes away to stand for a server that cannot be reached for a moment
// (restarting, the office network down). While it is shut no session can be made;
// the sessions made before go on until they are cut. The connections the
// workstation had are put back when it goes.
class ServerDoor {
public:
    ServerDoor();
    ~ServerDoor();
    ServerDoor(const ServerDoor &) = delete;
    ServerDoor &operator=(const ServerDoor &) = delete;
    void shut();
    void open();

private:
    QString link_;
    QString socket_;
    Connection master_;
    Connection year_;
};

// This workstation's connections (Conn, MainConn and SrvConn) made again through
// a stretch of network of the test's own, for as long as it lives: the test makes
// it drop, go silent or lose a commit's answer (network()), unseen by the server.
// A connection the workstation makes again goes through it too. The connections
// the workstation had are put back when it goes, and the relay's sessions end.
// Made with one connection named, that one alone goes through it (a fault that
// the test puts on one unit of work's way, the others untouched).
class RelayedWorkstation {
public:
    RelayedWorkstation();
    explicit RelayedWorkstation(Connection &alone);
    ~RelayedWorkstation();
    RelayedWorkstation(const RelayedWorkstation &) = delete;
    RelayedWorkstation &operator=(const RelayedWorkstation &) = delete;
    TcpRelay &network() { return relay_; }

private:
    TcpRelay relay_;
    Connection master_;
    Connection year_;
    Connection server_;
    // The workstation's connections that go through the relay.
    QList<Connection *> through_;
};

// Another workstation beside this one: its own session on a test database (the
// year's unless named), which holds rows as an Edit holds them and stops as a
// workstation killed in the middle of an edit does.
class OtherWorkstation {
public:
    OtherWorkstation();
    explicit OtherWorkstation(const QString &connectionString);
    Connection &connection() { return connection_; }
    // Holds the row as Edit does; the test fails when it cannot.
    void hold(const QString &table, long id, const QString &keyColumn = QStringLiteral("autotrno"),
              const QString &flagColumn = QStringLiteral("InEdit"));
    // Its session killed on the server, as when the workstation stops without a
    // word; answers once the server has ended the session. Its flags stay as written.
    void stop();

private:
    Connection connection_;
};
