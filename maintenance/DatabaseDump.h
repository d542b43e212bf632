#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

class Connection;

// The backups of whole databases made by the server's dump tool (mariadb-dump):
// the exit window's backup of the open year and the Utility menu's backup of every
// database of the installation. Each database is dumped from one consistent
// snapshot (--single-transaction) while the other workstations go on working, into
// `<dated folder>/<database>/<database>.sql`: written under a temporary name and
// renamed into place when the tool has finished, readable by its owner only.
//
// The account's password reaches the tool through an option file of its own
// (mode 0600, in a private temporary folder, removed afterwards), never through its
// command line or environment; the tool runs from an argument list, no shell.
namespace DatabaseDump {

// Where and as whom the tool connects: the settings' server, port, account and
// password, and the CA file when the server is reached over TLS.
struct Server {
    QString host;
    QString port;
    QString user;
    QString password;
    QString sslCa;
    // The dump tool's program (tests put a stand-in in its place).
    QString program = QStringLiteral("mariadb-dump");
};

// The settings' server (SqlServer, SqlPort, SqlUser, SqlPass, SqlSslCa).
Server configuredServer();

// The day's folder under the backup root: the root and the day as ddmmyyyy, joined
// with one separator ("/" gives "/05042024").
QString datedFolder(const QString &root, const QDate &day);

// Every database of the installation: those whose names end with the suffix word
// (the master database, the template and every company year), in the server's order.
QStringList installationDatabases(Connection &server, const QString &suffix);

struct Outcome {
    QString folder;        // the dated folder
    QStringList dumped;    // the databases written, in order
    QStringList failures;  // one line per failure: what failed and why
    bool ok() const { return failures.isEmpty(); }
};

// Dumps each database into the dated folder under `root`. A root that is missing
// or not writable, a name that is not plain, or a dump the tool refuses is one
// failure each; the other databases are still dumped. A dump that fails leaves
// the previous good file of that name where it was.
Outcome dump(const Server &server, const QStringList &databases, const QString &root, const QDate &day);

}  // namespace DatabaseDump
