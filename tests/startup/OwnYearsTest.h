#pragma once

#include "common/Globals.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlText.h"
#include "startup/CompanySet.h"
#include "tests/support/Workstation.h"

#include <QMainWindow>
#include <QStringList>
#include <QTemporaryDir>

// Company years made and opened on year databases of the test program's own: the
// databases are named with a suffix word no other program uses, the settings
// file lies in a folder of the test's, and the main window stands for the
// program's. Every year database the test lists in `made` is dropped at the end,
// and MainConn is put back on the fixture's year.
class OwnYearsTest : public WorkstationTest {
protected:
    explicit OwnYearsTest(const char *suffixWord) : suffixWord_(QString::fromLatin1(suffixWord)) {}

    void SetUp() override
    {
        WorkstationTest::SetUp();
        savedSuffix = DbSuffix;
        savedIni = IniFile;
        DbSuffix = dbs().masterName().section(u'_', 0, 1) + suffixWord_;
        IniFile = settings.filePath(QStringLiteral("VELMOR.ini"));
        CompanySet::resetRunState();
        TheMainWindow = &mainWindow;
    }
    void TearDown() override
    {
        TheMainWindow = nullptr;
        if (MainConn.databaseName() != dbs().yearName()) {
            MainConn.close();
            MainConn.open(dbs().yearConnectionString());
        }
        for (const QString &db : made)
            SrvConn.execute(QStringLiteral("Drop Database IF EXISTS ") + SqlText::identifier(db));
        DbSuffix = savedSuffix;
        IniFile = savedIni;
        WorkstationTest::TearDown();
    }

    QTemporaryDir settings;
    QMainWindow mainWindow;
    QStringList made;

private:
    QString suffixWord_;
    QString savedSuffix;
    QString savedIni;
};
