#include "bank/OpeningRows.h"
#include "common/DocumentSave.h"
#include "common/Gates.h"
#include "common/Globals.h"
#include "common/ReadAgain.h"
#include "common/RowEditLock.h"
#include "maintenance/DatabaseDump.h"
#include "maintenance/LockReset.h"
#include "maintenance/TableBackup.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/DbError.h"
#include "platform/db/Heartbeat.h"
#include "platform/db/SqlText.h"
#include "schema/SchemaInstaller.h"
#include "startup/MDIForm1.h"
#include "startup/MaintenanceCommands.h"
#include "startup/StartupSequence.h"
#include "tests/support/PrivateServer.h"
#include "tests/support/SettingFor.h"
#include "tests/support/TcpRelay.h"
#include "tests/support/Workstation.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QScopeGuard>
#include <QRegularExpression>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTime>
#include <QThread>

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <iostream>
#include <memory>
#include <thread>
#include <vector>

class MaintenanceCommandsTest : public WorkstationTest {};

TEST_F(MaintenanceCommandsTest, OpenLockFreesEveryLockAfterAQuestion)
{
    MainConn.execute(QStringLiteral("UPDATE locktable SET fd_lock = 1, Muser = 'ravi' WHERE FormName IN ('DataPost', 'Document')"));
    MainConn.execute(QStringLiteral("INSERT INTO Inv_Mast (Autotrno, InEdit) VALUES (1, 1)"));
    MainConn.execute(QStringLiteral("INSERT INTO A_Mast (autotrno, Editing) VALUES ('24S0000001', 1)"));
    Conn.execute(QStringLiteral("UPDATE Category SET InEdit = 1"));
    auto locksHeld = [] {
        return MainConn.scalar(QStringLiteral("SELECT (SELECT SUM(fd_lock) FROM locktable) + (SELECT SUM(InEdit) FROM Inv_Mast) "
                                              "+ (SELECT SUM(Editing) FROM A_Mast)")).toInt()
               + Conn.scalar(QStringLiteral("SELECT SUM(InEdit) FROM Category")).toInt();
    };
    const int before = locksHeld();
    ASSERT_GT(before, 3);

    IsAdmin = false;
    Open_Lock_Command(Conn, MainConn);
    EXPECT_EQ(locksHeld(), before);
    EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("Sorry.......You Have No Rights .........")});

    IsAdmin = true;
    messages->clear();
    messages->queueAnswer(Msg::No);
    Open_Lock_Command(Conn, MainConn);
    EXPECT_EQ(locksHeld(), before);

    messages->clear();
    messages->queueAnswer(Msg::Yes);
    Open_Lock_Command(Conn, MainConn);
    EXPECT_EQ(locksHeld(), 0);
    ASSERT_EQ(messages->shown().size(), 2u);
    EXPECT_EQ(messages->shown()[1].prompt, QStringLiteral("Completed..."));
    EXPECT_EQ(messages->shown()[1].title, QStringLiteral("Velmor Technology"));
}

// The administrator's lock reset while a live workstation is in the middle of an
// edit of each kind: the edit keeps its flag (a stopped workstation's flag beside
// it is cleared), another workstation's Edit is still refused, and the edit's save
// goes through, also after its session was cut and made again, which takes its
// hold back only while what the hold guards reads as it did. Every table with an
// edit flag in the year and master databases has its row here.
TEST_F(MaintenanceCommandsTest, ALiveEditOfEachKindKeepsItsFlagThroughTheLockReset)
{
    enum class Hold { Row, OpeningParty };
    struct Kind {
        const char *table;
        bool inMaster;
        const char *key;
        const char *flag;
        Hold hold;
    };
    const Kind kinds[] = {
        {"Master", false, "autotrno", "InEdit", Hold::Row},       {"ItemMaster", false, "autotrno", "InEdit", Hold::Row},
        {"FormMast", false, "autotrno", "InEdit", Hold::Row},     {"billsrno", false, "id", "InEdit", Hold::Row},
        {"mast_tra", false, "id", "InEdit", Hold::Row},           {"TranEntry", false, "autotrno", "InEdit", Hold::Row},
        {"Inv_Mast", false, "Autotrno", "InEdit", Hold::Row},     {"Pur_Mast", false, "Autotrno", "InEdit", Hold::Row},
        {"Cr_Mast", false, "Autotrno", "InEdit", Hold::Row},      {"Db_Mast", false, "Autotrno", "InEdit", Hold::Row},
        {"PurMast", false, "Autotrno", "InEdit", Hold::Row},      {"Category", true, "autotrno", "InEdit", Hold::Row},
        {"Consignee", true, "autotrno", "InEdit", Hold::Row},     {"mycomp", true, "AutoTrNo", "Editing", Hold::Row},
        {"A_Mast", false, "party", "Editing", Hold::OpeningParty}, {"R_Mast", false, "code", "Editing", Hold::OpeningParty},
    };
    // Every table whose flag the reset clears is a kind above.
    QSet<QString> flagged, covered;
    for (Connection *c : {&Conn, &MainConn})
        for (const QString &t : rowTexts(*c, QStringLiteral("SELECT TABLE_NAME FROM information_schema.COLUMNS WHERE "
                                                            "TABLE_SCHEMA = DATABASE() AND COLUMN_NAME IN ('inedit', 'editing')")))
            flagged << t.toLower();
    for (const Kind &k : kinds)
        covered << QString::fromLatin1(k.table).toLower();
    EXPECT_EQ(flagged, covered);

    for (const Kind &k : kinds) {
        SCOPED_TRACE(k.table);
        const QString table = QString::fromLatin1(k.table), key = QString::fromLatin1(k.key), flag = QString::fromLatin1(k.flag);
        Connection &c = k.inMaster ? Conn : MainConn;
        const OpeningRows::Kind &opening = table == QLatin1String("A_Mast") ? OpeningRows::bills() : OpeningRows::bankItems();
        // Row 41 (party 41) is the live edit's; row 42 was left flagged by a
        // workstation that stopped.
        c.execute(QStringLiteral("DELETE FROM ") + table);
        if (table == QLatin1String("mast_tra"))
            // A stored voucher (an Add's reservation is no edit: the reset removes it).
            c.execute(QStringLiteral("INSERT INTO mast_tra (id, autotrno, typetra, AddDateTime, InEdit) VALUES "
                                     "(41, '24M41', 'MJ', '2024-06-01 10:00:00', 0), (42, '24M42', 'MJ', NULL, 1)"));
        else if (k.hold == Hold::Row)
            c.execute(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (41, 0), (42, 1)").arg(table, key, flag));
        else
            c.execute(QStringLiteral("INSERT INTO %1 (autotrno, %2, op_flag, Editing) VALUES ('K41', 41, 1, 0), ('K42', 42, 1, 1)")
                          .arg(table, key));
        const auto flagOf = [&](int row) {
            return c.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = %4").arg(flag, table, key).arg(row)).toInt();
        };
        std::optional<OpeningRows::Hold> party;
        if (k.hold == Hold::Row) {
            ASSERT_EQ(RowEditLock::take(c, table, 41, key, flag), RowEditLock::Outcome::Taken);
        } else {
            party.emplace(c, opening);
            ASSERT_EQ(party->take(41), OpeningRows::Hold::Outcome::Taken);
        }
        ASSERT_EQ(flagOf(41), 1);

        messages->clear();
        messages->queueAnswer(Msg::Yes);
        Open_Lock_Command(Conn, MainConn);
        EXPECT_EQ(messages->prompts().value(1), QStringLiteral("Completed..."));
        EXPECT_EQ(flagOf(41), 1);
        EXPECT_EQ(flagOf(42), 0);
        Connection other;
        other.open(k.inMaster ? dbs().masterConnectionString() : dbs().yearConnectionString());
        if (k.hold == Hold::Row) {
            EXPECT_EQ(RowEditLock::take(other, table, 41, key, flag), RowEditLock::Outcome::HeldElsewhere);
        } else {
            OpeningRows::Hold elsewhere(other, opening);
            EXPECT_EQ(elsewhere.take(41), OpeningRows::Hold::Outcome::HeldElsewhere);
        }

        // The session ends; made again, the hold is this workstation's still.
        cutSession(c);
        EXPECT_THROW(c.scalar(QStringLiteral("select 1")), DbError);
        if (k.hold == Hold::Row) {
            runDocumentSave(c, [&](DocumentSave &) {
                RowEditLock::confirm(c, table, 41, key);
                c.execute(QStringLiteral("UPDATE %1 SET %2 = 0 WHERE %3 = 41").arg(table, flag, key));
                RowEditLock::letGo(c, table, 41);
            });
        } else {
            const QString column = table == QLatin1String("A_Mast") ? QStringLiteral("bill_no") : QStringLiteral("remark");
            const std::vector<OpeningRows::Row> rows =
                OpeningRows::rowsOf(c, opening, 41, {QStringLiteral("autotrno"), column}, QStringLiteral("autotrno"));
            ASSERT_EQ(rows.size(), 1u);
            OpeningRows::Row changes;
            changes.set(column, DbValue(QStringLiteral("saved")));
            EXPECT_EQ(OpeningRows::updateRow(c, opening, rows.front(), changes, 1), OpeningRows::Write::Done);
            party->release();
        }
        EXPECT_EQ(flagOf(41), 0);
        c.execute(QStringLiteral("DELETE FROM ") + table);
    }
}

// A run holding its process lock on a live workstation keeps it through the lock
// reset: entries stay shut out while it runs, and its units of work go on after
// its session was cut and made again. A stopped run's lock is cleared.
TEST_F(MaintenanceCommandsTest, ALiveRunKeepsItsProcessLockThroughTheLockReset)
{
    MainConn.execute(QStringLiteral("UPDATE locktable SET fd_lock = 1, Muser = 'ravi' WHERE FormName = 'YearEnd'"));
    ASSERT_TRUE(takeNamedLock(MainConn, QStringLiteral("DataPost"), QStringLiteral("Admin")));
    messages->queueAnswer(Msg::Yes);
    Open_Lock_Command(Conn, MainConn);
    const auto fdLock = [](const char *form) {
        return MainConn.scalar(QStringLiteral("SELECT fd_lock FROM locktable WHERE FormName = '%1'").arg(QLatin1String(form)))
            .toInt();
    };
    EXPECT_EQ(fdLock("DataPost"), 1);
    EXPECT_EQ(fdLock("YearEnd"), 0);
    Connection other;
    other.open(dbs().yearConnectionString());
    EXPECT_EQ(Enter_Form(other, YearContext::User{2, QStringLiteral("meena"), false}, QStringLiteral("INVOICE")).outcome,
              FormEntry::Outcome::ProcessLocked);
    cutSession(MainConn);
    EXPECT_THROW(MainConn.scalar(QStringLiteral("select 1")), DbError);
    runDocumentSave(MainConn, [](DocumentSave &s) {
        s.connection().execute(QStringLiteral("INSERT INTO Master (Ac_Code, Ac_Name) VALUES ('POST', 'Post')"));
    });
    EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT COUNT(*) FROM Master WHERE Ac_Code = 'POST'")).toInt(), 1);
    releaseNamedLock(MainConn, QStringLiteral("DataPost"), QStringLiteral("Admin"));
    EXPECT_EQ(fdLock("DataPost"), 0);
}

TEST_F(MaintenanceCommandsTest, UpdateDatabaseTwiceIsHarmlessAndReportsWhatFailed)
{
    // A year database made before the template held the MRP columns, with
    // rows of its own, and one that lacks the credit-note lines altogether.
    // The command treats every database whose name ends in the suffix word: a
    // word of this test's own keeps it to these two.
    const QString suffix = QStringLiteral("tav%1").arg(QCoreApplication::applicationPid());
    Connection &srv = dbs().server();
    const QString older = dbs().scratchName(QStringLiteral("d0012023") + suffix);
    const QString broken = dbs().scratchName(QStringLiteral("d0022023") + suffix);
    SchemaInstaller::copyStructure(srv, dbs().yearName(), older);
    SchemaInstaller::copyStructure(srv, dbs().yearName(), broken);
    for (const char *table : {"ItemMaster", "Pur_Sub", "Inv_Sub", "Cr_Sub", "Db_Sub"}) {
        const QString column = QString::fromLatin1(table) == QLatin1String("ItemMaster") ? QStringLiteral("ItemMRP")
                                                                                       : QStringLiteral("MRP");
        srv.execute(QStringLiteral("ALTER TABLE `%1`.%2 DROP COLUMN %3").arg(older, QString::fromLatin1(table), column));
    }
    srv.execute(QStringLiteral("INSERT INTO `%1`.ItemMaster (ItemCode) VALUES ('OLD')").arg(older));
    srv.execute(QStringLiteral("DROP TABLE `%1`.Cr_Sub").arg(broken));
    DbSuffix = suffix;

    IsAdmin = true;
    Update_Database_Command(Conn);
    EXPECT_EQ(srv.scalar(QStringLiteral("SELECT ItemMRP FROM `%1`.ItemMaster").arg(older)).toString(), QStringLiteral("0.000"));
    EXPECT_EQ(srv.scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = ")
                         + SqlText::quote(older) + QStringLiteral(" AND COLUMN_NAME = 'MRP'")).toInt(),
              4);
    ASSERT_EQ(messages->shown().size(), 1u);
    EXPECT_TRUE(messages->shown()[0].prompt.startsWith(QStringLiteral("The database update could not finish:")));
    EXPECT_TRUE(messages->shown()[0].prompt.contains(broken + QStringLiteral(": ")));
    EXPECT_FALSE(messages->shown()[0].prompt.contains(older + QStringLiteral(": ")));

    srv.execute(QStringLiteral("DROP DATABASE `%1`").arg(broken));
    messages->clear();
    Update_Database_Command(Conn);
    EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("Completed ....")});
    DbSuffix = QStringLiteral("tavrelon");
}

// The master database, found among the databases by its name, takes the master's
// statements and none of a year's: a procedure an earlier master lacked comes in.
TEST_F(MaintenanceCommandsTest, UpdateDatabaseBringsTheMasterDatabaseItsProcedures)
{
    const QString suffix = QStringLiteral("tam%1").arg(QCoreApplication::applicationPid());
    Connection &srv = dbs().server();
    const QString master = dbs().scratchName(QStringLiteral("ac_comp_mast_") + suffix);
    SchemaInstaller::installDatabase(srv, TestServer::get().connectionString(), master, SchemaInstaller::masterScript());
    srv.execute(QStringLiteral("DELETE FROM `%1`.Rights WHERE ProcNo = '1.2.9.3'").arg(master));
    DbSuffix = suffix;
    MasterDbName = master;

    IsAdmin = true;
    Update_Database_Command(Conn);
    EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("Completed ....")});
    EXPECT_EQ(srv.scalar(QStringLiteral("SELECT CONCAT(ProcName, '/', ProcFlg) FROM `%1`.Rights WHERE ProcNo = '1.2.9.3'")
                             .arg(master))
                  .toString(),
              QStringLiteral("Form Master - Delete/1"));
    DbSuffix = QStringLiteral("tavrelon");
    MasterDbName = dbs().masterName();
}

TEST_F(MaintenanceCommandsTest, TheMainWindowsUtilityMenuReachesBoth)
{
    MDIForm1 main(Conn, MainConn);
    IsAdmin = false;
    for (const char *entry : {"mnuupdate", "MnuOpenLock"}) {
        auto *action = main.findChild<QAction *>(QString::fromLatin1(entry));
        ASSERT_NE(action, nullptr) << entry;
        action->trigger();
    }
    EXPECT_EQ(messages->prompts(), (QStringList{QStringLiteral("Sorry.......You Have No Rights ........."),
                                                QStringLiteral("Sorry.......You Have No Rights .........")}));
}

// A workstation whose network dropped unseen by the server and never came back:
// its session stays on the server, holding a ledger in Edit and the year's turn
// of a save half-way, and every other workstation is refused them. Open Lock
// ends that session (at rest past the bound, and its workstation's heartbeat
// silent as long) and frees what it held. A live workstation's sessions stay,
// however long they rest: an edit's, one waiting on a long statement (its
// windows held meanwhile), and the one a run keeps its lock on while it works on
// another.
TEST_F(MaintenanceCommandsTest, OpenLockEndsOnlyTheSessionsOfAWorkstationThatStopped)
{
    MainConn.execute(QStringLiteral("INSERT INTO Master (AutoTrNo, AC_CODE, AC_NAME, InEdit) VALUES "
                                    "(71, 'L71', 'Away', 0), (72, 'L72', 'Live', 0)"));
    const SettingFor stoppedAfter(&LockReset::setStoppedSessionSeconds, 2);
    const SettingFor turnWait(&DocumentSave::setTurnWaitSeconds, 1);
    const ShortNetworkBounds bounds;
    const SettingFor beat(&Heartbeat::setIntervalSeconds, 1);
    startKeepAlive();
    const auto heartStops = qScopeGuard([] { Heartbeat::stop(); });
    TcpRelay network;
    Connection away;
    away.open(network.connectionString(TestDatabases::instance().yearName()));
    ASSERT_EQ(RowEditLock::take(away, QStringLiteral("Master"), 71), RowEditLock::Outcome::Taken);
    DocumentSave halfWay(away);
    away.execute(QStringLiteral("UPDATE Master SET AC_NAME = 'Half' WHERE AutoTrNo = 71"));
    const long long stopped = sessionOf(away);
    // Its heartbeat spoke for it through the same network, which goes and stays gone.
    EXPECT_TRUE(network.awaitOpenPairs(2, 5));
    network.silence();
    network.drop();

    Connection live;
    live.open(TestDatabases::instance().yearConnectionString());
    ASSERT_EQ(RowEditLock::take(live, QStringLiteral("Master"), 72), RowEditLock::Outcome::Taken);
    Connection running;
    running.open(TestDatabases::instance().yearConnectionString());
    ASSERT_TRUE(takeNamedLock(running, QStringLiteral("Restore"), QStringLiteral("restorer")));
    Connection busy;
    busy.open(TestDatabases::instance().yearConnectionString());
    const long long busySession = busy.serverSession();
    std::thread longStatement([&busy] {
        try {
            busy.scalar(QStringLiteral("SELECT SLEEP(600)"));
        } catch (const DbError &) {
            // Interrupted as the test ends.
        }
    });
    const auto statementEnds = qScopeGuard([&] {
        MainConn.execute(QStringLiteral("KILL QUERY ") + QString::number(busySession));
        longStatement.join();
    });
    OtherWorkstation other;
    Connection &b = other.connection();
    EXPECT_EQ(RowEditLock::take(b, QStringLiteral("Master"), 71), RowEditLock::Outcome::HeldElsewhere);
    EXPECT_THROW(runDocumentSave(b, [](DocumentSave &) {}), TurnRefused);

    // At rest past the bound, the stopped session and the live ones alike.
    const auto idle = [](long long session) {
        return MainConn
            .scalar(QStringLiteral("SELECT TIME FROM information_schema.PROCESSLIST WHERE ID = ") + QString::number(session))
            .toInt();
    };
    const QList<long long> resting{stopped, live.serverSession(), running.serverSession(), busySession};
    const auto rested = [&] {
        return std::all_of(resting.begin(), resting.end(), [&](long long session) { return idle(session) >= 3; });
    };
    for (int tries = 0; tries < 100 && !rested(); ++tries)
        QThread::msleep(100);
    ASSERT_TRUE(rested());

    messages->queueAnswer(Msg::Yes);
    Open_Lock_Command(Conn, MainConn);
    EXPECT_EQ(messages->prompts().value(1), QStringLiteral("Completed..."));
    EXPECT_FALSE(serverHasSession(stopped));
    for (long long session : {live.serverSession(), running.serverSession(), busySession})
        EXPECT_TRUE(serverHasSession(session)) << "a live workstation's session " << session << " was ended";
    EXPECT_EQ(RowEditLock::take(b, QStringLiteral("Master"), 71), RowEditLock::Outcome::Taken);
    EXPECT_EQ(RowEditLock::take(b, QStringLiteral("Master"), 72), RowEditLock::Outcome::HeldElsewhere);
    EXPECT_NO_THROW(runDocumentSave(b, [](DocumentSave &) {}));
    // The run keeps its lock: the entries it keeps out stay out.
    EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT fd_lock FROM locktable WHERE FormName = 'Restore'")).toInt(), 1);
    EXPECT_FALSE(takeNamedLock(b, QStringLiteral("Restore"), QStringLiteral("other")));
    // The half-way save went with its session.
    EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT AC_NAME FROM Master WHERE AutoTrNo = 71")).toString(),
              QStringLiteral("Away"));
    RowEditLock::release(b, QStringLiteral("Master"), 71);
    RowEditLock::release(live, QStringLiteral("Master"), 72);
    releaseNamedLock(running, QStringLiteral("Restore"), QStringLiteral("restorer"));
}

namespace {

// How long each session has rested on the server the observer asks (-1: it has
// no session of that number, or it is running a statement).
int restedFor(Connection &observer, long long session)
{
    const DbValue time = observer.scalar(
        QStringLiteral("SELECT TIME FROM information_schema.PROCESSLIST WHERE COMMAND = 'Sleep' AND ID = ")
        + QString::number(session));
    return time.isNull() ? -1 : time.toInt();
}

bool allRested(Connection &observer, const QList<long long> &sessions, int seconds)
{
    return std::all_of(sessions.begin(), sessions.end(),
                       [&](long long session) { return restedFor(observer, session) >= seconds; });
}

bool hasSession(Connection &observer, long long session)
{
    return observer.scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = ")
                           + QString::number(session))
               .toInt()
           == 1;
}

}  // namespace

// This workstation's own connections are passed over by its Open Lock however
// long they rest, also while no heartbeat vouches for them (its heartbeat not
// heard lately): the session of a workstation that stopped beside them is ended.
TEST_F(MaintenanceCommandsTest, OpenLockPassesOverThisWorkstationsOwnSessions)
{
    const SettingFor stoppedAfter(&LockReset::setStoppedSessionSeconds, 1);
    OtherWorkstation stopped;
    const long long gone = stopped.connection().serverSession();
    // The command asks through connections of its own; the workstation's others rest.
    Connection master, year;
    master.open(dbs().masterConnectionString());
    year.open(dbs().yearConnectionString());
    const QList<long long> own{Conn.serverSession(), MainConn.serverSession()};
    ASSERT_TRUE(waitFor([&] { return allRested(dbs().server(), own + QList<long long>{gone}, 2); }, 30));

    messages->queueAnswer(Msg::Yes);
    Open_Lock_Command(master, year);
    EXPECT_EQ(messages->prompts().value(1), QStringLiteral("Completed..."));
    EXPECT_FALSE(serverHasSession(gone));
    for (long long session : own)
        EXPECT_TRUE(serverHasSession(session)) << "Open Lock ended this workstation's own session " << session;
    EXPECT_EQ(Conn.serverSession(), own[0]);
    EXPECT_EQ(MainConn.serverSession(), own[1]);
}

// Open Lock pressed while a long run works at another workstation: a data post
// that holds its lock, the year's turn and, in its one unit of work, rows of both
// databases, among them records stopped workstations left marked. It comes back
// at once, frees every mark the run does not have in hand, and says in words
// that the records the run is working on are left to it. The run goes on, and
// its unit commits.
TEST_F(MaintenanceCommandsTest, OpenLockWaitsForNoLongRunAndLeavesItsRecordsToIt)
{
    // Marks of workstations that stopped.
    MainConn.execute(QStringLiteral("INSERT INTO Master (AutoTrNo, AC_CODE, AC_NAME, InEdit) VALUES "
                                    "(71, 'L71', 'In the run', 1), (72, 'L72', 'Free', 1)"));
    MainConn.execute(QStringLiteral("UPDATE locktable SET fd_lock = 1, Muser = 'gone' WHERE FormName IN ('YearEnd', 'Document')"));
    Conn.execute(QStringLiteral("INSERT INTO mycomp (AutoTrNo, Editing) VALUES (5, 1), (6, 1)"));
    Conn.execute(QStringLiteral("UPDATE Category SET InEdit = 1"));
    ASSERT_GT(Conn.scalar(QStringLiteral("SELECT COUNT(*) FROM Category")).toInt(), 0);

    OtherWorkstation run;
    Connection &post = run.connection();
    ASSERT_TRUE(takeNamedLock(post, QStringLiteral("DataPost"), QStringLiteral("ravi")));
    Transaction unit(post);
    post.execute(QStringLiteral("UPDATE SaveTurn SET Id = Id WHERE Id = 1"));
    post.execute(QStringLiteral("UPDATE Master SET AC_NAME = 'Posted' WHERE AutoTrNo = 71"));
    post.execute(QStringLiteral("UPDATE locktable SET Ldate = Ldate WHERE FormName = 'YearEnd'"));
    post.execute(QStringLiteral("UPDATE %1.mycomp SET Editing = Editing WHERE AutoTrNo = 5")
                     .arg(SqlText::identifier(dbs().masterName())));

    messages->queueAnswer(Msg::Yes);
    QElapsedTimer clock;
    clock.start();
    // The main thread's timers tick through it: the windows paint while its
    // steps wait on the server.
    qint64 lastTick = 0, longestStill = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longestStill = std::max(longestStill, clock.elapsed() - lastTick);
        lastTick = clock.elapsed();
    });
    tick.start(20);
    Open_Lock_Command(Conn, MainConn);
    const qint64 took = clock.elapsed();
    tick.stop();
    longestStill = std::max(longestStill, took - lastTick);
    EXPECT_LT(took, 5000) << "Open Lock waited for the run";
    EXPECT_LT(longestStill, 500) << "the main thread stood still for " << longestStill << " ms";
    std::cout << "Open Lock while the run held its rows: " << took << " ms\n";
    EXPECT_EQ(messages->prompts().value(1),
              QStringLiteral("Completed...\nA data post is running at another workstation (ravi): the records it is "
                             "working on are left to it."));
    const auto read = [](Connection &c, const QString &sql) { return rowTexts(c, sql).join(u' '); };
    EXPECT_EQ(read(MainConn, QStringLiteral("SELECT CONCAT(AutoTrNo, ':', InEdit) FROM Master WHERE AutoTrNo IN (71, 72) "
                                            "ORDER BY AutoTrNo")),
              QStringLiteral("71:1 72:0"));
    EXPECT_EQ(read(MainConn, QStringLiteral("SELECT CONCAT(FormName, ':', fd_lock) FROM locktable WHERE FormName IN "
                                            "('Document', 'YearEnd', 'DataPost') ORDER BY FormName")),
              QStringLiteral("DataPost:1 Document:0 YearEnd:1"));
    EXPECT_EQ(read(Conn, QStringLiteral("SELECT CONCAT(AutoTrNo, ':', Editing) FROM mycomp ORDER BY AutoTrNo")),
              QStringLiteral("5:1 6:0"));
    EXPECT_EQ(Conn.scalar(QStringLiteral("SELECT SUM(InEdit) FROM Category")).toInt(), 0);

    unit.commit();
    EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT AC_NAME FROM Master WHERE AutoTrNo = 71")).toString(),
              QStringLiteral("Posted"));
    releaseNamedLock(post, QStringLiteral("DataPost"), QStringLiteral("ravi"));
}

// With the server out of reach (restarting, the office network down) Open Lock
// says so once, in one sentence, and tries nothing more.
TEST_F(MaintenanceCommandsTest, OpenLockWithTheServerOutOfReachSaysSoOnce)
{
    ServerDoor door;
    cutSession(Conn);
    cutSession(MainConn);
    door.shut();
    messages->queueAnswer(Msg::Yes);
    Open_Lock_Command(Conn, MainConn);
    door.open();
    ASSERT_EQ(messages->shown().size(), 2u) << messages->prompts().join(u'|').toStdString();
    const QString told = messages->shown()[1].prompt;
    EXPECT_EQ(told.count(QStringLiteral("connection to the database server was lost")), 1) << told.toStdString();
    EXPECT_TRUE(told.startsWith(QStringLiteral("The connection to the database server was lost, so Open Lock stopped")))
        << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("cannot be reached"))) << told.toStdString();
}

// A master database not brought up to date keeps no register of live
// workstations: Open Lock cannot tell a stopped workstation's session from a
// live one's, so it ends none, says to run Update Database first, and still
// frees the marks no live lock holds. The heartbeat meanwhile keeps its one
// session, its words refused quietly, and vouches again as soon as the register
// is there.
TEST_F(MaintenanceCommandsTest, WithoutTheRegisterOpenLockEndsNoSessionAndTheHeartbeatWaitsQuietly)
{
    const SettingFor stoppedAfter(&LockReset::setStoppedSessionSeconds, 1);
    const ShortNetworkBounds bounds;
    const SettingFor beat(&Heartbeat::setIntervalSeconds, 1);
    startKeepAlive();
    const auto heartStops = qScopeGuard([] { Heartbeat::stop(); });
    TcpRelay network;
    Connection through;
    through.open(network.connectionString(dbs().yearName()));
    const QString registerTable = SqlText::identifier(dbs().masterName()) + QStringLiteral(".LiveSession");
    const auto vouched = [&] {
        return dbs().server()
                   .scalar(QStringLiteral("SELECT COUNT(*) FROM ") + registerTable
                           + QStringLiteral(" WHERE HeardAt >= NOW() - INTERVAL 2 SECOND AND IS_USED_LOCK(Holder) = ")
                           + QString::number(through.serverSession()))
                   .toInt()
               == 1;
    };
    ASSERT_TRUE(waitFor(vouched, 10));
    QStringList hosts;
    for (const QString &host : network.serverHosts())
        hosts << SqlText::quote(host);
    const long long heart = dbs().server()
                                .scalar(QStringLiteral("SELECT ID FROM information_schema.PROCESSLIST WHERE DB IS NULL "
                                                       "AND HOST IN (")
                                        + hosts.join(u',') + u')')
                                .toLongLong();
    ASSERT_NE(heart, 0);

    Conn.execute(QStringLiteral("RENAME TABLE LiveSession TO LiveSessionAway"));
    auto registerBack = qScopeGuard([] { Conn.execute(QStringLiteral("RENAME TABLE LiveSessionAway TO LiveSession")); });
    Conn.execute(QStringLiteral("UPDATE Category SET InEdit = 1"));
    OtherWorkstation stopped;
    const long long gone = stopped.connection().serverSession();
    // Several of the heartbeat's words go to the missing register meanwhile.
    QElapsedTimer words;
    words.start();
    ASSERT_TRUE(waitFor([&] { return words.elapsed() > 4000 && allRested(dbs().server(), {gone}, 2); }, 30));

    messages->queueAnswer(Msg::Yes);
    Open_Lock_Command(Conn, MainConn);
    EXPECT_EQ(messages->prompts().value(1),
              QStringLiteral("Some locks could not be freed:\nNo workstation's connection was ended: this master "
                             "database does not keep the register of live workstations yet, so a stopped workstation "
                             "cannot be told from a live one. Please run Utility -> Update Database first."));
    EXPECT_TRUE(serverHasSession(gone));
    EXPECT_EQ(Conn.scalar(QStringLiteral("SELECT SUM(InEdit) FROM Category")).toInt(), 0);
    EXPECT_TRUE(serverHasSession(heart)) << "the heartbeat made its session again for a refused word";

    registerBack.dismiss();
    Conn.execute(QStringLiteral("RENAME TABLE LiveSessionAway TO LiveSession"));
    EXPECT_TRUE(waitFor(vouched, 10));
    EXPECT_TRUE(serverHasSession(heart));
}

// The server restarts (every session gone with it, its numbering begun again)
// while workstation A rests: A's connections, not yet used since, still know
// their sessions' numbers. Workstation B connects and is given those numbers.
// One of the two then stops (its network gone silent for good). Open Lock ends
// exactly the sessions of the one that stopped, whichever it is: a number A
// knew from before the restart vouches for nothing of B's, and a workstation
// that stopped vouches for nothing of a live one's.
enum class Stops { TheOneGivenTheNumbers, TheFirst };

class OpenLockAfterARestartTest : public MaintenanceCommandsTest, public testing::WithParamInterface<Stops> {};

TEST_P(OpenLockAfterARestartTest, EndsExactlyTheStoppedWorkstationsSessions)
{
    constexpr int Stopped = 3;
    const ShortNetworkBounds bounds;
    const SettingFor beat(&Heartbeat::setIntervalSeconds, 1);
    const SettingFor stoppedAfter(&LockReset::setStoppedSessionSeconds, Stopped);
    PrivateServer server;
    ASSERT_TRUE(server.running());
    {
        // The master database there, by the name this workstation's heartbeat writes to;
        // and numbers used up, so that A's sessions are not the server's first.
        Connection bare;
        bare.open(server.connectionString());
        SchemaInstaller::installDatabase(bare, server.connectionString(), MasterDbName, SchemaInstaller::masterScript());
        for (int i = 0; i < 12; ++i) {
            Connection spent;
            spent.open(server.connectionString());
        }
    }
    startKeepAlive();
    const auto heartStops = qScopeGuard([] { Heartbeat::stop(); });
    TcpRelay toA(server), toB(server);

    std::vector<std::unique_ptr<Connection>> aBefore;
    QSet<long long> numbersOfA;
    for (int i = 0; i < 2; ++i) {
        aBefore.push_back(std::make_unique<Connection>());
        aBefore.back()->open(toA.connectionString(MasterDbName));
        numbersOfA << aBefore.back()->serverSession();
    }
    ASSERT_TRUE(server.stop());
    ASSERT_TRUE(server.start());
    Connection observer;
    observer.open(server.connectionString());
    // A's heartbeat speaks again (for the connections A has, as it knows them).
    QStringList hostsOfA;
    const auto heartOfA = [&] {
        QStringList hosts;
        for (const QString &host : toA.serverHosts())
            hosts << SqlText::quote(host);
        return !hosts.isEmpty()
               && observer.scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE DB IS NULL "
                                                 "AND COMMAND = 'Sleep' AND HOST IN (")
                                  + hosts.join(u',') + u')')
                          .toInt()
                      == 1;
    };
    ASSERT_TRUE(waitFor(heartOfA, 30));

    // B connects until it has been given A's numbers.
    std::vector<std::unique_ptr<Connection>> b;
    QSet<long long> given;
    const long long last = *std::max_element(numbersOfA.begin(), numbersOfA.end());
    while (b.size() < 40 && (b.empty() || b.back()->serverSession() < last)) {
        b.push_back(std::make_unique<Connection>());
        b.back()->open(toB.connectionString(MasterDbName));
        if (numbersOfA.contains(b.back()->serverSession()))
            given << b.back()->serverSession();
    }
    ASSERT_FALSE(given.isEmpty()) << "B was given none of A's numbers";
    // A goes on working: a connection of its own since the restart.
    Connection aNow;
    aNow.open(toA.connectionString(MasterDbName));
    QList<long long> sessionsOfB;
    for (const auto &c : b)
        sessionsOfB << c->serverSession();
    const QList<long long> sessionsOfA{aNow.serverSession()};

    const bool bStops = GetParam() == Stops::TheOneGivenTheNumbers;
    (bStops ? toB : toA).silence();
    QElapsedTimer silent;
    silent.start();
    ASSERT_TRUE(waitFor(
        [&] { return silent.elapsed() > (Stopped + 1) * 1000 && allRested(observer, sessionsOfA + sessionsOfB, Stopped); },
        30));

    // The administrator's Open Lock, from this workstation's connections there.
    Connection admin, noYear, noServer;
    admin.open(server.connectionString(MasterDbName));
    Conn.swap(admin);
    MainConn.swap(noYear);
    SrvConn.swap(noServer);
    const auto putBack = qScopeGuard([&] {
        Conn.swap(admin);
        MainConn.swap(noYear);
        SrvConn.swap(noServer);
    });
    messages->queueAnswer(Msg::Yes);
    Open_Lock_Command(Conn, MainConn);
    EXPECT_EQ(messages->prompts().value(1), QStringLiteral("Completed..."));
    for (long long session : sessionsOfB)
        EXPECT_EQ(hasSession(observer, session), !bStops)
            << "B's session " << session << (given.contains(session) ? " (A's number before the restart)" : "");
    for (long long session : sessionsOfA)
        EXPECT_EQ(hasSession(observer, session), bStops) << "A's session " << session;
}

INSTANTIATE_TEST_SUITE_P(Restart, OpenLockAfterARestartTest,
                         testing::Values(Stops::TheOneGivenTheNumbers, Stops::TheFirst),
                         [](const testing::TestParamInfo<Stops> &info) {
                             return std::string(info.param == Stops::TheOneGivenTheNumbers ? "TheOneGivenTheNumbersStops"
                                                                                           : "TheFirstStops");
                         });

// The register of live workstations made or emptied a moment ago has not heard
// every live workstation yet: Open Lock pressed then ends nobody, and says when
// to press it again. Once the register has been there for the whole bound,
// hearing the live workstation, the stopped one is ended. Workstation L is live
// (its heartbeat spoke for its sessions and speaks again when told); workstation
// S stopped (its network gone for good, its sessions left on the server). The
// master database is changed under them in each way the office changes it:
// Update Database makes the register, the table-wise restore puts back a copy
// made before either workstation connected (which leaves the register as it is),
// the dump of that time is put back by the server's own client, or the server
// restarts (L's and S's connections made again before their heartbeats speak).
enum class RegisterChange { MadeByUpdateDatabase, TablesRestored, DumpPutBack, ServerRestarted };

class OpenLockAfterTheRegisterChangesTest : public MaintenanceCommandsTest,
                                            public testing::WithParamInterface<RegisterChange> {};

TEST_P(OpenLockAfterTheRegisterChangesTest, EndsNobodyUntilTheRegisterHasHeardForTheWholeBound)
{
    constexpr int Bound = 5;
    const RegisterChange change = GetParam();
    const ShortNetworkBounds bounds;
    const SettingFor stoppedAfter(&LockReset::setStoppedSessionSeconds, Bound);
    // The heartbeat speaks as a connection is made and when the test nudges it
    // (setting its interval speaks at once), never by its own clock meanwhile.
    constexpr int Never = 3600;
    const SettingFor beat(&Heartbeat::setIntervalSeconds, Never);
    PrivateServer server;
    ASSERT_TRUE(server.running());
    // The administrator's own connections (the observer's too) reach the server
    // over a stretch of network of their own: their heartbeat is not L's, so
    // making or closing them never makes L's heartbeat speak.
    TcpRelay toAdmin(server);
    Connection bare;
    bare.open(toAdmin.connectionString());
    SchemaInstaller::installDatabase(bare, toAdmin.connectionString(), MasterDbName, SchemaInstaller::masterScript());
    // The copies of the master database put back later: taken before L and S
    // connected, so that what they hold of the register vouches for neither.
    QTemporaryDir folder;
    const auto connecting = [&toAdmin](const QString &db) { return toAdmin.connectionString(db); };
    const QString tables = folder.filePath(QStringLiteral("tables"));
    ASSERT_TRUE(TableBackup::backup(connecting, {MasterDbName}, {}, tables).ok());
    const ConnectionString account = ConnectionString::parse(server.connectionString());
    const DatabaseDump::Outcome dumped = DatabaseDump::dump(
        {.host = account.server(), .port = account.port(), .user = account.user(), .password = account.password()},
        {MasterDbName}, folder.path(), QDate(2024, 4, 5));
    ASSERT_TRUE(dumped.ok()) << dumped.failures.join(u'|').toStdString();

    startKeepAlive();
    const auto heartStops = qScopeGuard([] { Heartbeat::stop(); });
    TcpRelay toS(server);
    Connection live, stopped, observer;
    live.open(server.connectionString(MasterDbName));
    stopped.open(toS.connectionString(MasterDbName));
    observer.open(toAdmin.connectionString(MasterDbName));
    const auto heardWithin = [&](Connection &c, int seconds) {
        return observer
                   .scalar(QStringLiteral("SELECT COUNT(*) FROM LiveSession WHERE HeardAt >= NOW() - INTERVAL %1 SECOND "
                                          "AND IS_USED_LOCK(Holder) = %2")
                               .arg(seconds)
                               .arg(c.serverSession()))
                   .toInt()
               == 1;
    };
    ASSERT_TRUE(waitFor([&] { return heardWithin(live, Never) && heardWithin(stopped, Never); }, 10));
    toS.silence();
    // Both at rest past the bound, and S unheard for as long: S now reads as a
    // stopped workstation's, as long as the register is not too young to tell.
    const auto stoppedShows = [&] {
        return allRested(observer, {live.serverSession(), stopped.serverSession()}, Bound) && !heardWithin(stopped, Bound);
    };
    ASSERT_TRUE(waitFor(stoppedShows, 30));
    // L's heartbeat speaks, as it does every interval.
    Heartbeat::setIntervalSeconds(Never);
    ASSERT_TRUE(waitFor([&] { return heardWithin(live, 1); }, 10));

    switch (change) {
    case RegisterChange::MadeByUpdateDatabase:
        observer.execute(QStringLiteral("DROP TABLE LiveSession"));
        SchemaInstaller::runScript(observer, SchemaInstaller::masterUpgradeScript());
        break;
    case RegisterChange::TablesRestored: {
        const TableBackup::Outcome restored =
            TableBackup::restore(connecting, bare, TableBackup::loadsFromFolder(bare, {MasterDbName}, QString(), tables),
                                 {QStringLiteral("Admin"), MasterDbName, DbSuffix, QString()});
        ASSERT_TRUE(restored.ok()) << restored.failures.join(u'|').toStdString();
        break;
    }
    case RegisterChange::DumpPutBack: {
        // As the server's administrator puts it back with the server's own client.
        const QString name = MasterDbName.toLower();
        QProcess client;
        client.setStandardInputFile(dumped.folder + u'/' + name + u'/' + name + QStringLiteral(".sql"));
        client.start(QStringLiteral("mariadb"), {QStringLiteral("--no-defaults"),
                                                 QStringLiteral("--socket=") + server.folder() + QStringLiteral("/mysql.sock"),
                                                 QStringLiteral("-u"), QString::fromLocal8Bit(getpwuid(geteuid())->pw_name),
                                                 name});
        ASSERT_TRUE(client.waitForFinished(60000));
        ASSERT_EQ(client.exitCode(), 0) << client.readAllStandardError().toStdString();
        ASSERT_EQ(observer.scalar(QStringLiteral("SELECT COUNT(*) FROM Category")).toInt(), 10);
        break;
    }
    case RegisterChange::ServerRestarted:
        // Their heartbeats have not spoken since: their connections are made
        // again first.
        Heartbeat::stop();
        ASSERT_TRUE(server.stop());
        ASSERT_TRUE(server.start());
        toS.pass();
        for (Connection *c : {&live, &stopped, &observer, &bare})
            readAgainAfterCut([c] { return c->scalar(QStringLiteral("SELECT 1")); });
        toS.silence();
        ASSERT_TRUE(waitFor(stoppedShows, 30));
        break;
    }

    Connection admin, noYear, noServer;
    admin.open(toAdmin.connectionString(MasterDbName));
    Conn.swap(admin);
    MainConn.swap(noYear);
    SrvConn.swap(noServer);
    const auto putBack = qScopeGuard([&] {
        Conn.swap(admin);
        MainConn.swap(noYear);
        SrvConn.swap(noServer);
    });
    messages->queueAnswer(Msg::Yes);
    Open_Lock_Command(Conn, MainConn);
    EXPECT_TRUE(hasSession(observer, live.serverSession())) << "a live workstation's session was ended";
    if (change == RegisterChange::TablesRestored) {
        // The register was left as it was: it had heard L all along.
        EXPECT_EQ(messages->prompts().value(1), QStringLiteral("Completed..."));
        EXPECT_FALSE(hasSession(observer, stopped.serverSession()));
        return;
    }
    const QString told = messages->prompts().value(1);
    EXPECT_TRUE(hasSession(observer, stopped.serverSession()));
    EXPECT_TRUE(told.contains(QStringLiteral("the register of live workstations was made or emptied")))
        << told.toStdString();
    static const QRegularExpression when(QStringLiteral("Please press Open Lock again at (\\d\\d:\\d\\d:\\d\\d) or later"));
    const QRegularExpressionMatch at = when.match(told);
    ASSERT_TRUE(at.hasMatch()) << told.toStdString();
    const QTime again = QTime::fromString(at.captured(1), QStringLiteral("HH:mm:ss"));
    const int wait = QTime::currentTime().secsTo(again);
    EXPECT_GE(wait, 1);
    EXPECT_LE(wait, Bound + 1);

    if (change == RegisterChange::ServerRestarted)
        Heartbeat::start();
    ASSERT_TRUE(waitFor([&] { return QTime::currentTime() >= again; }, Bound + 3));
    // L's heartbeat speaks (within the bound); S's cannot.
    Heartbeat::setIntervalSeconds(Never);
    ASSERT_TRUE(waitFor([&] { return heardWithin(live, 1); }, 10));
    messages->clear();
    messages->queueAnswer(Msg::Yes);
    Open_Lock_Command(Conn, MainConn);
    EXPECT_EQ(messages->prompts().value(1), QStringLiteral("Completed..."));
    EXPECT_FALSE(hasSession(observer, stopped.serverSession()));
    EXPECT_TRUE(hasSession(observer, live.serverSession()));
}

INSTANTIATE_TEST_SUITE_P(Register, OpenLockAfterTheRegisterChangesTest,
                         testing::Values(RegisterChange::MadeByUpdateDatabase, RegisterChange::TablesRestored,
                                         RegisterChange::DumpPutBack, RegisterChange::ServerRestarted),
                         [](const testing::TestParamInfo<RegisterChange> &info) {
                             switch (info.param) {
                             case RegisterChange::MadeByUpdateDatabase: return std::string("MadeByUpdateDatabase");
                             case RegisterChange::TablesRestored: return std::string("TablesRestored");
                             case RegisterChange::DumpPutBack: return std::string("DumpPutBack");
                             case RegisterChange::ServerRestarted: break;
                             }
                             return std::string("ServerRestarted");
                         });
