/*
 * Gives each test a year database of its own on the test server, with an open connection to it and
 * a temporary folder. SetUp changes the shared DbSuffix before it builds a name from it, and
 * TearDown puts DbSuffix and YearDb back for the tests that follow. The names of the databases
 * made go into one list, which is dropped before the copy as well as at the end, so leftovers of a
 * broken run do not get in the way.
 */
#pragma once

#include "common/DatabaseNames.h"
#include "common/Globals.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlText.h"
#include "schema/SchemaInstaller.h"
#include "tests/support/Workstation.h"

#include <QTemporaryDir>

// A year database of this program's own suffix word (company 7, 2023), made from
// the year database's tables and installation rows, and a folder for the backups.
class BackupFixture : public WorkstationTest {
protected:
    void SetUp() override
    {
        WorkstationTest::SetUp();
        savedSuffix = DbSuffix;
        savedYearDb = YearDb;
        // Keeps the first two parts between underscores: a master named a_b_c gives a_b_bk.
        DbSuffix = dbs().masterName().section(u'_', 0, 1) + QStringLiteral("_bk");
        yearDb = yearDatabaseName(7, 2023, DbSuffix);
        made << yearDb;
        drop();
        SchemaInstaller::copyStructure(SrvConn, dbs().yearName(), yearDb);
        year.open(TestServer::get().connectionString(yearDb));
    }
    void TearDown() override
    {
        // Closed first, so no session of the fixture is still in the database when it is dropped.
        year.close();
        drop();
        DbSuffix = savedSuffix;
        YearDb = savedYearDb;
        WorkstationTest::TearDown();
    }
    void drop()
    {
        for (const QString &db : made)
            SrvConn.execute(QStringLiteral("DROP DATABASE IF EXISTS ") + SqlText::identifier(db));
    }
    // Another year of the suffix word, dropped at the end.
    QString otherYear(int company, int yearNo)
    {
        const QString name = yearDatabaseName(company, yearNo, DbSuffix);
        made << name;
        SrvConn.execute(QStringLiteral("DROP DATABASE IF EXISTS ") + SqlText::identifier(name));
        SrvConn.execute(QStringLiteral("CREATE DATABASE ") + SqlText::identifier(name));
        return name;
    }
    void ledger(int id, const QString &name, const char *balance)
    {
        // The name fills both AC_CODE and AC_NAME, as %2 stands twice. The balance goes in
        // unquoted, so it must be a number.
        year.execute(QStringLiteral("INSERT INTO Master (AutoTrNo, AC_CODE, AC_NAME, CL_BAL) VALUES (%1, %2, %2, %3)")
                         .arg(id)
                         .arg(SqlText::quote(name), QLatin1String(balance)));
    }
    QString connecting(const QString &database) const { return TestServer::get().connectionString(database); }

    QString savedSuffix, savedYearDb, yearDb;
    QStringList made;
    Connection year;
    QTemporaryDir folder;
};
