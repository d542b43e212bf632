#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A database server of a test's own, in a temporary folder (scripts/dbserver,
// --throwaway), for a test that stops or kills the server under a running
// connection: the test server the other tests of the run share stays up. Stopped
// and its folder removed when the object goes.
class PrivateServer {
public:
    // Further start arguments of scripts/dbserver (for instance --listen ADDRESS).
    explicit PrivateServer(QStringList startArguments = {});
    ~PrivateServer();
    PrivateServer(const PrivateServer &) = delete;
    PrivateServer &operator=(const PrivateServer &) = delete;

    // True when it answers; start() again after stop() or kill() keeps its data
    // and its port.
    bool start();
    bool running() const { return running_; }
    // A graceful stop, as a shutdown of the machine does it.
    bool stop();
    // Ends the server at once (SIGKILL), as a crash does.
    bool kill();

    // The system's connection-string form on a database of the server (none: the
    // bare server), as the tests' account, which may make databases named t...
    // Over TLS when the server serves the office (TCP takes nothing else then).
    QString connectionString(const QString &database = QString()) const;
    // A statement run by the server's own administrator through its socket (the
    // rights and variables the tests' account may not read); its rows as text.
    QString adminQuery(const QString &sql) const;
    // Its folder, as scripts/dbserver and the tests' server settings name it
    // (VELMOR_TEST_DB_DIR for a workstation started on it).
    QString folder() const { return dir_.path(); }

private:
    QString file(const char *name) const;
    QStringList startArguments_;
    QTemporaryDir dir_;
    bool running_ = false;
};
