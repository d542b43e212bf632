#pragma once

#include <QString>
#include <QStringList>

class Connection;

// Creates the system's databases from the scripts in schema/ (built into the
// program), and new year databases from the template by copying each table's
// creation statement.
namespace SchemaInstaller {

QString masterScript();  // schema/master.sql
QString yearScript();    // schema/year.sql: the template year database
// The statements that bring a database made by an earlier script to the present
// one (schema/master-upgrade.sql, schema/year-upgrade.sql), each safe to run again.
QString masterUpgradeScript();
QString yearUpgradeScript();

// What an update script adds that the database on `database` lacks: the tables it
// creates ("HoldTake") and the columns it adds ("B_Mast.id"). Empty where the
// database was made by the present script or brought up to date by it.
QStringList missingUpdates(Connection &database, const QString &upgradeScript);

bool databaseExists(Connection &server, const QString &name);
// Runs every statement of a script on a connection opened on the database.
void runScript(Connection &database, const QString &script);
// Creates the database when it is missing and runs the script in it, through a
// connection of its own made from the server's connection string.
void installDatabase(Connection &server, const QString &serverConnectionString, const QString &name,
                     const QString &script);

// The tables of a database, in the server's listing order ("Show Table Status From").
QStringList tablesOf(Connection &server, const QString &database);
// The year tables whose rows are part of the installation, not of the books: the
// named locks, the delete guard's list and the save turn's row. A year database
// without them would take no lock, guard no delete and serve its saves in no
// particular order.
const QStringList &installationTables();
// The statements that give an emptied year database its installation rows back:
// the rows of installationTables() as the year scripts write them, and the
// counters the scripts start (the URD vouchers' first id). Safe to run again.
QStringList installationRowStatements();

// Makes `target` (created when missing) hold every table of `source` that it lacks,
// by each table's "Show Create Table" statement. The new tables start empty, except
// that a table of installationTables() it creates receives the source's rows.
void copyStructure(Connection &server, const QString &source, const QString &target);

}  // namespace SchemaInstaller
