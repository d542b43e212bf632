#include "Workstation.h"

#include "common/ColorScheme.h"
#include "common/Globals.h"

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
    messages = std::make_shared<ScriptedMessages>();
    installMessageSink(messages);
}

void WorkstationTest::TearDown()
{
    installMessageSink(nullptr);
}
