#pragma once

#include "platform/db/Connection.h"
#include "tests/support/Printers.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

// The database server the tests run against: the throw-away server that
// scripts/test starts (its folder in VELMOR_TEST_DB_DIR), or else the developer's
// server in var/db. A test program without a running server fails at once with a
// message that says so; it never passes by skipping.
//
// Tests work as the tests' own account (user, password), which may make the
// tests' databases; the program's own account (appUser, appPassword) reaches only
// the system's databases. A server started without --throwaway has no tests'
// account, and the tests then try the program's.
struct TestServer {
    QString folder;
    QString host = QStringLiteral("127.0.0.1");
    QString port;
    QString user;
    QString password;
    QString appUser;
    QString appPassword;

    static const TestServer &get();
    // The system's connection-string form, on the database or on the bare server.
    QString connectionString(const QString &database = QString()) const;
    // The same as the program's own account.
    QString appConnectionString(const QString &database = QString()) const;
    // The server's --secure-file-priv folder (for OUTFILE and LOAD DATA tests).
    QString filesFolder() const { return folder + QStringLiteral("/files"); }
};

// The master and year databases of one test program.
//
// Made once per program from the schema scripts (unique names, dropped at the
// end), and put back to their shipped rows before each test: a table that a test
// changed (rows, or its auto-increment counter moved) is emptied, given its
// shipped rows again and its counter reset. Three queries find what changed and
// one round trip puts it back; tables that no test touched cost nothing. Far
// cheaper than creating some seventy tables per test, and programs never share
// databases, so they can run side by side.
class TestDatabases {
public:
    static TestDatabases &instance();

    const QString &masterName() const { return master_; }
    const QString &yearName() const { return year_; }
    Connection &server() { return server_; }
    Connection &master() { return masterConn_; }
    Connection &year() { return yearConn_; }
    QString masterConnectionString() const { return TestServer::get().connectionString(master_); }
    QString yearConnectionString() const { return TestServer::get().connectionString(year_); }

    void reset();
    // A database name of this program's own, for tests that make further databases;
    // dropped with the others at the end.
    QString scratchName(const QString &stem);
    // A further year database of that name, made afresh from the year database as a
    // new year is (its tables, the installation rows, empty books), for a test that
    // works in two years at once. Answers its name.
    QString freshYear(const QString &stem);
    void dropAll();

private:
    TestDatabases();
    void snapshot(const QString &database);

    QString prefix_;
    QString master_;
    QString year_;
    Connection server_;
    Connection masterConn_;
    Connection yearConn_;
    QStringList emptyTables_;                 // "db.table" shipped without rows
    QStringList seededTables_;                // "db.table" shipped with rows
    QHash<QString, QString> reseed_;          // seeded table: the statement that writes its rows again
    QHash<QString, QString> checksums_;       // seeded table: its CHECKSUM TABLE when shipped
    QHash<QString, QString> autoIncrements_;  // table with an auto-increment key: its counter when shipped
    QStringList scratch_;
};

// The rows a query answers, each "a|b|c", Null as "-".
QStringList rowTexts(Connection &connection, const QString &sql);

// Base of every test that touches the databases: each test starts from the shipped rows.
class DbTest : public ::testing::Test {
protected:
    void SetUp() override { TestDatabases::instance().reset(); }
    TestDatabases &dbs() { return TestDatabases::instance(); }
    Connection &masterConn() { return dbs().master(); }
    Connection &yearConn() { return dbs().year(); }
};
