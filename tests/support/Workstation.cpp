#include "Workstation.h"

#include "common/ColorScheme.h"
#include "common/Globals.h"
#include "common/RowEditLock.h"
#include "platform/db/SqlText.h"

#include <QThread>

void openTestWorkstation()
{
    TestDatabases &dbs = TestDatabases::instance();
    if (!Conn.isOpen())
        Conn.open(dbs.masterConnectionString());
    if (!MainConn.isOpen())
        MainConn.open(dbs.yearConnectionString());
    if (!SrvConn.isOpen())
        SrvConn.open(TestServer::get().connectionString());
    for (Connection *c : {&Conn, &MainConn, &SrvConn}) {
        while (c->transactionDepth() > 0)
            c->rollbackTrans();
        c->setStatementLogging(false);
        c->clearStatementLog();
        c->setBeforeStatementHook({});
    }
    MasterDbName = dbs.masterName();
    YearDb = dbs.yearName();
    const TestServer &ts = TestServer::get();
    SqlServer = ts.host;
    SqlPort = ts.port;
    SqlUser = ts.user;
    SqlPass = ts.password;
    UserId = 1;
    UserName = QStringLiteral("Admin");
    IsAdmin = true;
    CompNo = 5;
    CompCode = 5;
    CompName = QStringLiteral("Shree Ganesh Traders");
    CompAddress1 = QStringLiteral("12, Ring Road");
    CompAddress2 = QStringLiteral("Surat");
    FinYear = QStringLiteral("2024/25");
    YearStartDate = QStringLiteral("01/04/2024");
    YearEndDate = QStringLiteral("31/03/2025");
    YearShort = QStringLiteral("24");
    LockFlag = false;
    LockDate.clear();
    SelectionMark = QStringLiteral("A");
    FormMode.clear();
    IsNewRecord = false;
    setDefaultColors();
}

void WorkstationTest::SetUp()
{
    DbTest::SetUp();
    openTestWorkstation();
    // A fresh workstation each test: no server lock (a row's hold, a named lock)
    // of an earlier test's rows, which the databases' reset has put back.
    for (Connection *c : {&Conn, &MainConn}) {
        c->execute(QStringLiteral("DO RELEASE_ALL_LOCKS()"));
        c->forgetHolds();
    }
    messages = std::make_shared<ScriptedMessages>();
    installMessageSink(messages);
}

void WorkstationTest::TearDown()
{
    installMessageSink(nullptr);
}

OtherWorkstation::OtherWorkstation() : OtherWorkstation(TestDatabases::instance().yearConnectionString()) {}

OtherWorkstation::OtherWorkstation(const QString &connectionString)
{
    connection_.open(connectionString);
}

void OtherWorkstation::hold(const QString &table, long id, const QString &keyColumn, const QString &flagColumn)
{
    ASSERT_EQ(RowEditLock::take(connection_, table, id, keyColumn, flagColumn), RowEditLock::Outcome::Taken)
        << table.toStdString() << " " << id;
}

long long sessionOf(Connection &connection)
{
    return connection.scalar(QStringLiteral("SELECT CONNECTION_ID()")).toLongLong();
}

void killSession(long long id)
{
    Connection &server = TestDatabases::instance().server();
    const QString n = QString::number(id);
    server.execute(QStringLiteral("KILL CONNECTION ") + n);
    // The server ends the session (and frees its locks) on its own time.
    for (int i = 0; i < 500; ++i) {
        if (server.scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = ") + n).toInt()
            == 0)
            return;
        QThread::msleep(10);
    }
    ADD_FAILURE() << "the server did not end session " << id;
}

void cutSession(Connection &connection)
{
    killSession(sessionOf(connection));
}

bool waitForStatement(long long session, const QString &infoLike)
{
    Connection &server = TestDatabases::instance().server();
    for (int i = 0; i < 1000; ++i) {
        if (server.scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = ")
                          + QString::number(session) + QStringLiteral(" AND INFO LIKE ") + SqlText::quote(infoLike))
                .toInt()
            == 1)
            return true;
        QThread::msleep(10);
    }
    return false;
}

void OtherWorkstation::stop()
{
    cutSession(connection_);
    try {
        connection_.close();
    } catch (const std::exception &) {
    }
}
