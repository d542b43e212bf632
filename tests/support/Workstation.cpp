/*
 * Gives each test a freshly set workstation and the means to disturb it from the server's side.
 * Fixture set-up opens the global connections, resets the user and company globals, and ends the
 * Conn and MainConn sessions so that their locks do not pass to the next test. Killing or watching
 * a session goes by its server number, over the test databases' own server connection. ServerDoor
 * and RelayedWorkstation swap their connections with the globals while they live, so code using
 * the globals takes the other route unchanged.
 */
#include "Workstation.h"

#include "common/ColorScheme.h"
#include "common/Globals.h"
#include "common/RowEditLock.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlText.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

void openTestWorkstation()
{
    TestDatabases &dbs = TestDatabases::instance();
    // A connection already open is kept, so repeated calls are cheap; the state below is set again
    // on every call.
    if (!Conn.isOpen())
        Conn.open(dbs.masterConnectionString());
    if (!MainConn.isOpen())
        MainConn.open(dbs.yearConnectionString());
    if (!SrvConn.isOpen())
        SrvConn.open(TestServer::get().connectionString());
    for (Connection *c : {&Conn, &MainConn, &SrvConn}) {
        // Transactions can nest, so one rollback may not be enough; it repeats until the depth is
        // 0.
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
        freeServerLocks(*c);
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
    // ASSERT_EQ records a fatal failure but leaves only this method; the calling test runs on
    // unless it checks for that.
    ASSERT_EQ(RowEditLock::take(connection_, table, id, keyColumn, flagColumn), RowEditLock::Outcome::Taken)
        << table.toStdString() << " " << id;
}

long long sessionOf(Connection &connection)
{
    // Runs on the connection itself, so the number is that of its present session and changes once
    // the session is made again.
    return connection.scalar(QStringLiteral("SELECT CONNECTION_ID()")).toLongLong();
}

bool serverHasSession(long long session)
{
    return TestDatabases::instance()
               .server()
               .scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = ")
                       + QString::number(session))
               .toInt()
           == 1;
}

namespace {

// The test's account reached over a socket (the account from localhost).
QString overSocket(const QString &socket, const QString &database)
{
    const TestServer &ts = TestServer::get();
    // An empty database name leaves the DATABASE part out, giving a session with no default
    // database.
    return QStringLiteral("DRIVER={MySQL ODBC 3.51 Driver};SERVER=localhost;SOCKET=") + socket
           + (database.isEmpty() ? QString() : QStringLiteral(";DATABASE=") + database) + QStringLiteral(";USER=") + ts.user
           + QStringLiteral(";PASSWORD=") + ts.password + QStringLiteral(";OPTION=3");
}

QString serverSocket()
{
    // The path must be absolute because ServerDoor links to it from the temp folder, where a
    // relative target would be looked up.
    return QDir(TestServer::get().folder).absoluteFilePath(QStringLiteral("mysql.sock"));
}

}  // namespace

void killSession(long long id)
{
    Connection &server = TestDatabases::instance().server();
    const QString n = QString::number(id);
    try {
        server.execute(QStringLiteral("KILL CONNECTION ") + n);
    } catch (const DbError &e) {
        // A session made over the socket (through a ServerDoor) belongs to the
        // account from localhost, and only that account may end it.
        constexpr int NotOwner = 1095;
        // Any other error, such as a number that names no session, goes to the caller.
        if (e.nativeCode() != NotOwner)
            throw;
        // Static, so the localhost connection is made at the first refusal and kept for later
        // kills.
        static Connection local;
        if (!local.isOpen())
            local.open(overSocket(serverSocket(), QString()));
        local.execute(QStringLiteral("KILL CONNECTION ") + n);
    }
    // The server ends the session (and frees its locks) on its own time.
    for (int i = 0; i < 500; ++i) {
        // KILL returns before the session is gone, so up to 500 looks 10 ms apart, about 5
        // seconds, wait for it to leave the list.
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

void freeServerLocks(Connection &connection)
{
    connection.execute(QStringLiteral("DO RELEASE_ALL_LOCKS()"));
    connection.forgetHolds();
    cutSession(connection);
    try {
        // The first statement after the cut meets the dead session. Spending it here keeps the
        // lost-connection error out of the test's own first statement.
        connection.scalar(QStringLiteral("SELECT 1"));
    } catch (const DbError &e) {
        if (!e.isConnectionLost())
            throw;
    }
}

bool waitForStatement(long long session, const QString &infoLike)
{
    Connection &server = TestDatabases::instance().server();
    for (int i = 0; i < 1000; ++i) {
        // INFO is NULL while a session rests, so LIKE matches only a running statement. The ID
        // test keeps this query, whose own text contains the pattern, from matching itself.
        if (server.scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = ")
                          + QString::number(session) + QStringLiteral(" AND INFO LIKE ") + SqlText::quote(infoLike))
                .toInt()
            == 1)
            return true;
        QThread::msleep(10);
    }
    return false;
}

bool waitFor(const std::function<bool()> &condition, int seconds)
{
    QElapsedTimer clock;
    clock.start();
    // The condition is looked at before the clock, so it is tried at least once even with 0
    // seconds, and a late success still counts.
    while (!condition()) {
        if (clock.elapsed() > seconds * 1000)
            return false;
        QThread::msleep(50);
    }
    return true;
}

ServerDoor::ServerDoor()
{
    socket_ = serverSocket();
    // Process id and object address in the name keep doors that live at the same time apart.
    link_ = QDir(QDir::tempPath()).absoluteFilePath(
        QStringLiteral("velmor-door-%1-%2.sock").arg(QCoreApplication::applicationPid()).arg(quintptr(this), 0, 16));
    // A leftover link must go first, since open() leaves an existing path as it is.
    QFile::remove(link_);
    open();
    TestDatabases &dbs = TestDatabases::instance();
    master_.open(overSocket(link_, dbs.masterName()));
    year_.open(overSocket(link_, dbs.yearName()));
    Conn.swap(master_);
    MainConn.swap(year_);
}

ServerDoor::~ServerDoor()
{
    // Swapping comes before closing; the other way round would close the workstation's own
    // connections.
    Conn.swap(master_);
    MainConn.swap(year_);
    master_.close();
    year_.close();
    QFile::remove(link_);
}

void ServerDoor::shut()
{
    QFile::remove(link_);
}

void ServerDoor::open()
{
    if (!QFile::exists(link_)) {
        EXPECT_TRUE(QFile::link(socket_, link_)) << link_.toStdString();
    }
}

RelayedWorkstation::RelayedWorkstation() : through_{&Conn, &MainConn, &SrvConn}
{
    TestDatabases &dbs = TestDatabases::instance();
    // All three are opened before the first swap, so if one throws, the globals are still
    // untouched; the destructor does not run after a failed constructor.
    master_.open(relay_.connectionString(dbs.masterName()));
    year_.open(relay_.connectionString(dbs.yearName()));
    server_.open(relay_.connectionString());
    Conn.swap(master_);
    MainConn.swap(year_);
    SrvConn.swap(server_);
}

RelayedWorkstation::RelayedWorkstation(Connection &alone) : through_{&alone}
{
    TestDatabases &dbs = TestDatabases::instance();
    // Picked by address: MainConn gives year_ and the year database, and anything but Conn or
    // MainConn falls to server_ with no database. Pass one of the three globals, as the destructor
    // puts back no other.
    Connection &side = &alone == &Conn ? master_ : &alone == &MainConn ? year_ : server_;
    side.open(relay_.connectionString(&alone == &Conn       ? dbs.masterName()
                                      : &alone == &MainConn ? dbs.yearName()
                                                            : QString()));
    alone.swap(side);
}

RelayedWorkstation::~RelayedWorkstation()
{
    // Only a connection that was swapped in is swapped back; otherwise the global would receive a
    // side that was never opened.
    if (through_.contains(&Conn))
        Conn.swap(master_);
    if (through_.contains(&MainConn))
        MainConn.swap(year_);
    if (through_.contains(&SrvConn))
        SrvConn.swap(server_);
    for (Connection *c : {&master_, &year_, &server_})
        c->close();
}

void OtherWorkstation::stop()
{
    cutSession(connection_);
    try {
        // With the session already killed, closing may throw; nothing is left to end, so the error
        // is dropped.
        connection_.close();
    } catch (const std::exception &) {
    }
}
