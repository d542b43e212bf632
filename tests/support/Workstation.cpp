#include "Workstation.h"

#include "common/ColorScheme.h"
#include "common/Globals.h"
#include "common/RowEditLock.h"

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
    for (Connection *c : {&Conn, &MainConn})
        c->execute(QStringLiteral("DO RELEASE_ALL_LOCKS()"));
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

void OtherWorkstation::stop()
{
    const QString id = connection_.scalar(QStringLiteral("SELECT CONNECTION_ID()")).toString();
    Connection &server = TestDatabases::instance().server();
    server.execute(QStringLiteral("KILL CONNECTION ") + id);
    // The server ends the session (and frees its locks) on its own time.
    for (int i = 0; i < 500; ++i) {
        if (server.scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = ") + id).toInt()
            == 0)
            break;
        QThread::msleep(10);
    }
    try {
        connection_.close();
    } catch (const std::exception &) {
    }
}
