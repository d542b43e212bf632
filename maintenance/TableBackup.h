#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class Connection;

// The table-wise backup and restore: one text file per table, `<database>_<table>.txt`,
// in the server's text-export form (fields separated by ",", text and date values
// in double quotes, "\" escaping, Null as \N, each row ended by a line feed), and
// beside the files one manifest per database, `<database>.manifest`, listing each
// file's table, columns, rows and SHA-256.
//
// The program writes and reads the files itself, over its own connections: a
// database's tables are all read from one snapshot, so the files of one run agree
// with each other while others go on saving. A restore takes only a file this
// system wrote (listed in its database's manifest, unchanged, named for the
// database and table it is loaded into, with the table's present columns) and
// replaces every restored table of a database in one transaction: a load that
// fails keeps the rows the tables had.
namespace TableBackup {

inline const QString AllDatabases = QStringLiteral("ALL DATABASES");
inline const QString AllTables = QStringLiteral("ALL TABLES");

// A connection string for a database of the server (the window's: from the settings).
using Connecting = std::function<QString(const QString &database)>;

// "D0012023tavrelon_billsrno.txt".
QString fileName(const QString &database, const QString &table);
QString manifestName(const QString &database);
// The folder a backup proposes under the one picked: "ASOn" and the day as ddmmyyyy,
// joined with one separator.
QString proposedFolder(const QString &picked, const QDate &day);

// The database list after "ALL DATABASES": every company's year databases (a "D",
// three digits of the company, four of the year and the suffix word), the master
// database once, and the databases whose names hold "QUENTRAVIS".
QStringList databaseList(Connection &server, const QString &masterDb, const QString &suffix);

// One table's file content as the server's export writes it, read on the
// connection as it stands (inside its snapshot when one is open).
struct TableFile {
    QStringList columns;
    long long rows = 0;
    QByteArray content;
};
TableFile exportTable(Connection &database, const QString &table);

// The rows of a file in that form, each value its bytes or none for Null; none
// when the text is not in the form or a row has another count of values.
std::optional<std::vector<std::vector<std::optional<QByteArray>>>> parseFile(const QByteArray &content, int columns);

struct Outcome {
    QStringList done;      // files written, or tables loaded ("database.table")
    QStringList failures;  // one line each
    bool ok() const { return failures.isEmpty(); }
};

// Writes the tables (all of the database's when empty) of each database into the
// folder, made when missing (its parent must exist), and the databases' manifests.
// The heartbeats' register is left out, here and by loadsFromFolder.
Outcome backup(const Connecting &connecting, const QStringList &databases, const QStringList &tables,
               const QString &folder);

// What a restore of one database loads: its tables and the file for each.
struct Load {
    QString database;
    QStringList tables;
    QStringList files;  // full paths, one per table
};

// The loads of a run from a folder: for each database, every table (or the one
// named) that has its file in the folder; tables without one keep their rows.
std::vector<Load> loadsFromFolder(Connection &server, const QStringList &databases, const QString &table,
                                  const QString &folder);

// Why this file may not be loaded into that table; empty when it may.
QString fileRefusal(const QString &file, const QString &database, const QString &table, const QStringList &columns);

// Who restores, and the gate in front of it.
struct Restorer {
    QString user;
    QString masterDb;
    QString suffix;
    // The year whose "Restore" lock the opener already holds (the open year).
    QString heldYear;
};

// Restores each load in one transaction of its own, under each restored year's
// "Restore" lock and save turn. Refused, with nothing changed, while the
// database (for the master database: any year) has an entry open on a live
// workstation or another long run holds its lock.
Outcome restore(const Connecting &connecting, Connection &server, const std::vector<Load> &loads,
                const Restorer &restorer);

}  // namespace TableBackup
