#include "common/Gates.h"
#include "common/Globals.h"
#include "common/YearContext.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlText.h"
#include "tests/support/ServerWaits.h"
#include "tests/support/Workstation.h"

#include <QThread>

#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

class GatesTest : public WorkstationTest {
protected:
    void SetUp() override
    {
        WorkstationTest::SetUp();
        Conn.execute(QStringLiteral("INSERT INTO UserPass (Autotrno, mUser, Administrator) VALUES (7, 'clerk', 0)"));
        AdRights.open(QStringLiteral("Select * from ParaRights where userid = 7 order by userid,ProcNo "), Conn);
    }
    void TearDown() override
    {
        AdRights.close();
        WorkstationTest::TearDown();
    }
};

TEST_F(GatesTest, RightsByProcedureNumber)
{
    const QString refused = QStringLiteral("Sorry.......You Have No Rights .........");
    struct Case {
        bool admin;
        const char *rows;  // ParaRights rows of user 7, or null for none
        const char *asked;
        bool allowed;
    } cases[] = {
        {true, "(7, '1.3.1', 0)", "1.3.1", true},   // an administrator is allowed everything
        {false, nullptr, "6.7.7", true},             // no rights rows at all
        {false, "(7, '1.3', 0)", "1.3.1", true},     // no inheritance between levels
        {false, "(7, '1.3.1', 0)", "1.3", true},
        {false, "(7, '1.3.1', NULL)", "1.3.1", false},
        {false, "(7, '1.3.1', 0)", "1.3.1", false},
        {false, "(7, '1.3.1', 1)", "1.3.1", true},
        {false, "(7, '2.1.d', -1)", "2.1.d", true},
        {false, "(7, '1.3.1', 0)", "1.3.1'", true},  // a quote in the number is just text
    };
    for (const Case &c : cases) {
        Conn.execute(QStringLiteral("DELETE FROM ParaRights"));
        if (c.rows)
            Conn.execute(QStringLiteral("INSERT INTO ParaRights (UserId, ProcNo, ProcFlg) VALUES ") + QString::fromLatin1(c.rows));
        const YearContext::User clerk{7, QStringLiteral("clerk"), c.admin};
        messages->clear();
        EXPECT_EQ(Chk_Rights(Conn, clerk, QString::fromLatin1(c.asked)), c.allowed) << c.asked << " / " << (c.rows ? c.rows : "none");
        EXPECT_EQ(messages->prompts(), c.allowed ? QStringList() : QStringList{refused}) << c.asked;
    }
}

// The rights checked are those of the operator the caller names, whatever the
// workstation's login read, and rights that cannot be read refuse.
TEST_F(GatesTest, RightsAreTheNamedOperatorsAndUnreadableRightsRefuse)
{
    Conn.execute(QStringLiteral("INSERT INTO ParaRights (UserId, ProcNo, ProcFlg) VALUES (7, '2.1.d', 0), (7, '6.7.6', 0), "
                                "(8, '2.1.d', 1)"));
    const YearContext::User clerk{7, QStringLiteral("clerk"), false};
    const YearContext::User other{8, QStringLiteral("other"), false};
    const YearContext::User none{9, QStringLiteral("none"), false};
    for (const bool loginOpen : {false, true}) {
        SCOPED_TRACE(loginOpen ? "the login's rows of user 8" : "no login rows");
        AdRights.close();
        if (loginOpen)
            AdRights.open(QStringLiteral("Select * from ParaRights where userid = 8 order by userid,ProcNo "), Conn);
        EXPECT_FALSE(Chk_Rights(Conn, clerk, QStringLiteral("2.1.d")));
        EXPECT_FALSE(Chk_Rights(Conn, clerk, QStringLiteral("6.7.6")));
        EXPECT_TRUE(Chk_Rights(Conn, other, QStringLiteral("2.1.d")));
        EXPECT_TRUE(Chk_Rights(Conn, none, QStringLiteral("2.1.d")));  // a user without rows may do everything
    }
    messages->clear();
    Conn.setBeforeStatementHook([](const QString &sql) {
        if (sql.contains(QStringLiteral("ParaRights")))
            throw DbError(DbError::GeneralFailure, QStringLiteral("Lost connection to server during query"),
                          QStringLiteral("HY000"), 2013);
    });
    EXPECT_FALSE(Chk_Rights(Conn, other, QStringLiteral("2.1.d")));
    EXPECT_TRUE(Chk_Rights(Conn, {1, QStringLiteral("admin"), true}, QStringLiteral("2.1.d")));
    Conn.setBeforeStatementHook({});
    EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("The rights of other could not be read, so this is not "
                                                              "allowed:\nLost connection to server during query")});
}

TEST_F(GatesTest, TheYearLock)
{
    YearContext::Lock lock{true, QStringLiteral("31/12/2023")};
    EXPECT_FALSE(Chk_Data_Lock(lock, QDate(2023, 12, 31)));
    ASSERT_EQ(messages->shown().size(), 1u);
    EXPECT_EQ(messages->shown()[0].prompt, QStringLiteral("Sorry....Data Has Already Locked !!!!"));
    EXPECT_EQ(messages->shown()[0].title, QStringLiteral("Velmor Technology"));
    EXPECT_EQ(messages->shown()[0].icon(), int(Msg::Information));
    EXPECT_TRUE(Chk_Data_Lock(lock, QDate(2024, 1, 1)));
    lock.locked = false;
    EXPECT_TRUE(Chk_Data_Lock(lock, QDate(2023, 1, 1)));
    EXPECT_EQ(messages->shown().size(), 1u);
}

// Workstations that take the same lock at the same moment: exactly one gets it.
TEST_F(GatesTest, OnlyOneWorkstationTakesALock)
{
    constexpr int workstations = 8;
    std::vector<std::unique_ptr<Connection>> connections;
    for (int i = 0; i < workstations; ++i) {
        connections.push_back(std::make_unique<Connection>());
        connections.back()->open(dbs().yearConnectionString());
    }
    std::atomic<int> ready{0}, winners{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < workstations; ++i)
        threads.emplace_back([&, i] {
            ++ready;
            while (ready < workstations)
                std::this_thread::yield();
            if (takeNamedLock(*connections[size_t(i)], QStringLiteral("Document"), QStringLiteral("user%1").arg(i)))
                ++winners;
        });
    for (auto &t : threads)
        t.join();
    EXPECT_EQ(winners, 1);
    EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT fd_lock FROM locktable WHERE FormName = 'Document'")).toInt(), 1);
}

TEST_F(GatesTest, LocksAreHeldAndFreedByTheirHolder)
{
    // Another workstation's user holds "Document".
    Connection other;
    other.open(dbs().yearConnectionString());
    ASSERT_TRUE(takeNamedLock(other, QStringLiteral("Document"), QStringLiteral("meena")));
    const YearContext::User ravi{1, QStringLiteral("ravi")};
    EXPECT_TRUE(Lock_Form(MainConn, ravi, QStringLiteral("Document")));
    ASSERT_EQ(messages->shown().size(), 1u);
    EXPECT_EQ(messages->shown()[0].prompt, QStringLiteral("Sorry.... meena Exists in the Same Entry !!!"));
    EXPECT_EQ(messages->shown()[0].title, QStringLiteral("Velmor Technology"));
    // A lock held by another workstation is not freed from here.
    Unlock_Form(MainConn, ravi, QStringLiteral("Document"));
    EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT CONCAT(fd_lock, Muser) FROM locktable WHERE FormName = 'Document'"))
                  .toString(),
              QStringLiteral("1meena"));

    // This workstation takes a lock and frees it.
    EXPECT_FALSE(Lock_Form(MainConn, ravi, QStringLiteral("Group")));
    EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT CONCAT(fd_lock, Muser, Ldate IS NOT NULL) FROM locktable "
                                             "WHERE FormName = 'Group'")).toString(),
              QStringLiteral("1ravi1"));
    EXPECT_FALSE(takeNamedLock(other, QStringLiteral("Group"), QStringLiteral("meena")));
    Unlock_Form(MainConn, ravi, QStringLiteral("Group"));
    EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT CONCAT(fd_lock, '|', Muser, '|', Ldate IS NULL) FROM locktable "
                                             "WHERE FormName = 'Group'")).toString(),
              QStringLiteral("0||1"));
    EXPECT_TRUE(takeNamedLock(other, QStringLiteral("Group"), QStringLiteral("meena")));

    // No row of that name: nothing taken, nothing said.
    EXPECT_FALSE(Lock_Form(MainConn, ravi, QStringLiteral("NoSuchLock")));
    EXPECT_EQ(messages->shown().size(), 1u);
    // A user name with a quote goes in as it is.
    const YearContext::User dsouza{2, QStringLiteral("D'Souza")};
    EXPECT_FALSE(Lock_Form(MainConn, dsouza, QStringLiteral("BillSeries")));
    EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT Muser FROM locktable WHERE FormName = 'BillSeries'")).toString(),
              QStringLiteral("D'Souza"));
    Unlock_Form(MainConn, dsouza, QStringLiteral("BillSeries"));
}

TEST_F(GatesTest, TheEntryLogAndTheProcessLocks)
{
    const YearContext::User ravi{1, QStringLiteral("ravi")};
    const FormEntry invoice = Enter_Form(MainConn, ravi, QStringLiteral("INVOICE"));
    ASSERT_EQ(invoice.outcome, FormEntry::Outcome::Logged);
    const long first = invoice.id;
    EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT CONCAT(MUSER, '|', form, '|', User_NO) FROM ENTRYTABLE WHERE Id = %1")
                                  .arg(first)).toString(),
              QStringLiteral("ravi|INVOICE|ravi%1").arg(first));
    // The same user on a second workstation: a row of its own.
    MainConn.execute(QStringLiteral("INSERT INTO ENTRYTABLE (MUSER, form, User_NO) VALUES ('ravi', 'PURCHASE', 'ravi999')"));
    Exit_Form(MainConn, invoice);
    EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT GROUP_CONCAT(User_NO) FROM ENTRYTABLE")).toString(),
              QStringLiteral("ravi999"));
    // While a data post holds its process lock, logged entries are refused.
    auto post = std::make_unique<Connection>();
    post->open(dbs().yearConnectionString());
    ASSERT_TRUE(takeNamedLock(*post, QStringLiteral("DataPost"), QStringLiteral("meena")));
    EXPECT_EQ(Enter_Form(MainConn, ravi, QStringLiteral("INVOICE")).outcome, FormEntry::Outcome::ProcessLocked);
    EXPECT_FALSE(Enter_Form(MainConn, ravi, QStringLiteral("INVOICE")));
    EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT COUNT(*) FROM ENTRYTABLE")).toInt(), 1);
    EXPECT_TRUE(messages->shown().empty());  // the caller says why
    EXPECT_FALSE(longRunRefusal(MainConn, QStringLiteral("YearEnd")).isEmpty());
    // The data post's workstation stops without freeing it: its row stays, and
    // holds nothing any more.
    post.reset();
    const QString held = QStringLiteral("SELECT IS_USED_LOCK(%1) IS NOT NULL")
                             .arg(SqlText::quote(namedLockServerName(MainConn, QStringLiteral("DataPost"))));
    for (int i = 0; i < 300 && MainConn.scalar(held).toInt() == 1; ++i)
        QThread::msleep(10);
    EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT CONCAT(fd_lock, Muser) FROM locktable WHERE FormName = 'DataPost'"))
                  .toString(),
              QStringLiteral("1meena"));
    const FormEntry after = Enter_Form(MainConn, ravi, QStringLiteral("INVOICE"));
    EXPECT_EQ(after.outcome, FormEntry::Outcome::Logged);
    Exit_Form(MainConn, after);
    MainConn.execute(QStringLiteral("DELETE FROM ENTRYTABLE"));
    EXPECT_TRUE(longRunRefusal(MainConn, QStringLiteral("YearEnd")).isEmpty());
    // The next data post takes it over; this one's own entry still sees it held
    // by the session that took it.
    Connection next;
    next.open(dbs().yearConnectionString());
    EXPECT_TRUE(takeNamedLock(next, QStringLiteral("DataPost"), QStringLiteral("ravi")));
    EXPECT_FALSE(takeNamedLock(MainConn, QStringLiteral("DataPost"), QStringLiteral("meena")));
    EXPECT_EQ(Enter_Form(MainConn, ravi, QStringLiteral("INVOICE")).outcome, FormEntry::Outcome::ProcessLocked);
    releaseNamedLock(next, QStringLiteral("DataPost"), QStringLiteral("ravi"));
    EXPECT_TRUE(takeNamedLock(MainConn, QStringLiteral("DataPost"), QStringLiteral("meena")));
    releaseNamedLock(MainConn, QStringLiteral("DataPost"), QStringLiteral("meena"));
}

// Two entries open at once (a window opened from inside another's): each exit
// removes its own row, and the first row does not stay behind.
TEST_F(GatesTest, EachExitRemovesItsOwnEntry)
{
    const YearContext::User ravi{1, QStringLiteral("ravi")};
    const FormEntry outer = Enter_Form(MainConn, ravi, QStringLiteral("TRANSACTION"));
    const FormEntry inner = Enter_Form(MainConn, ravi, QStringLiteral("LedMain"));
    ASSERT_TRUE(outer && inner);
    ASSERT_NE(outer.id, inner.id);
    Exit_Form(MainConn, inner);
    EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT GROUP_CONCAT(form) FROM ENTRYTABLE")).toString(),
              QStringLiteral("TRANSACTION"));
    Exit_Form(MainConn, outer);
    EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT COUNT(*) FROM ENTRYTABLE")).toInt(), 0);
    // An entry that was never logged removes nothing.
    MainConn.execute(QStringLiteral("INSERT INTO ENTRYTABLE (MUSER, form, User_NO) VALUES ('ravi', 'PURCHASE', 'ravi0')"));
    Exit_Form(MainConn, FormEntry{});
    EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT COUNT(*) FROM ENTRYTABLE")).toInt(), 1);
}

// A long run after taking its process lock: rows of workstations that stopped
// (their connection gone, so their server lock is free) are removed; rows of open
// entries keep the log from being empty.
TEST_F(GatesTest, TheLongRunsRemoveEntriesOfStoppedWorkstations)
{
    const YearContext::User meena{3, QStringLiteral("meena")};
    auto stopping = std::make_unique<Connection>();
    stopping->open(dbs().yearConnectionString());
    const FormEntry stopped = Enter_Form(*stopping, meena, QStringLiteral("INVOICE"));
    ASSERT_TRUE(stopped);
    Connection working;
    working.open(dbs().yearConnectionString());
    const FormEntry open = Enter_Form(working, meena, QStringLiteral("PURCHASE"));
    ASSERT_TRUE(open);

    EXPECT_FALSE(entryLogIsEmpty(MainConn));
    EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT COUNT(*) FROM ENTRYTABLE")).toInt(), 2);  // both alive
    stopping.reset();  // the workstation stops without leaving its entry
    // The server frees the lock as soon as it has seen the connection go.
    const QString isFree = QStringLiteral("SELECT IS_FREE_LOCK(") + SqlText::quote(entryServerLockName(MainConn, stopped.id))
                           + u')';
    for (int i = 0; i < 300 && MainConn.scalar(isFree).toString() != QLatin1String("1"); ++i)
        QThread::msleep(10);
    EXPECT_EQ(MainConn.scalar(isFree).toString(), QStringLiteral("1"));
    EXPECT_FALSE(entryLogIsEmpty(MainConn));  // the working one is still open
    EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT GROUP_CONCAT(form) FROM ENTRYTABLE")).toString(),
              QStringLiteral("PURCHASE"));
    // A row left by a workstation of an older run, without any server lock.
    MainConn.execute(QStringLiteral("INSERT INTO ENTRYTABLE (MUSER, form, User_NO) VALUES ('old', 'INVOICE', 'old1')"));
    Exit_Form(working, open);
    EXPECT_TRUE(entryLogIsEmpty(MainConn));
    EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT COUNT(*) FROM ENTRYTABLE")).toInt(), 0);
}

// A long run that takes its process lock while an entry is being logged either
// sees the entry's row or refuses it: never both miss each other.
TEST_F(GatesTest, AnEntryOpeningWhileADataPostStartsIsSeenOrRefused)
{
    Connection post;
    post.open(dbs().yearConnectionString());
    // The entry's transaction reads the process locks; the post's lock waits for it.
    MainConn.beginTrans();
    MainConn.fetch(QStringLiteral("select FormName from locktable where FormName in ('YearEnd','DataPost','Restore','Backup') "
                                  "lock in share mode"));
    std::atomic<bool> took{false};
    std::thread poster([&] { took = takeNamedLock(post, QStringLiteral("DataPost"), QStringLiteral("meena")); });
    // The post's lock stands waiting on the server for the entry's read.
    EXPECT_TRUE(ServerWaits::awaitLockWaiters(MainConn));
    EXPECT_FALSE(took);
    MainConn.rollbackTrans();
    poster.join();
    EXPECT_TRUE(took);
    // Now the post holds its lock: a new entry is refused.
    EXPECT_EQ(Enter_Form(MainConn, YearContext::current().user, QStringLiteral("INVOICE")).outcome,
              FormEntry::Outcome::ProcessLocked);
}

// The gates fail closed: a server that refuses their statements keeps the window shut.
TEST_F(GatesTest, ARefusedStatementRefusesTheEntry)
{
    MainConn.setBeforeStatementHook([](const QString &sql) {
        if (sql.contains(QLatin1String("locktable"), Qt::CaseInsensitive) || sql.contains(QLatin1String("ENTRYTABLE")))
            throw DbError(DbError::CommandError, QStringLiteral("Table 'locktable' is read only"));
    });
    const YearContext::User user = YearContext::current().user;
    EXPECT_TRUE(Lock_Form(MainConn, user, QStringLiteral("Group")));
    const FormEntry entry = Enter_Form(MainConn, user, QStringLiteral("INVOICE"));
    EXPECT_EQ(entry.outcome, FormEntry::Outcome::Failed);
    EXPECT_FALSE(entry);
    MainConn.setBeforeStatementHook({});
    ASSERT_EQ(messages->shown().size(), 2u);
    for (const ShownMessage &m : messages->shown()) {
        EXPECT_EQ(m.prompt, QStringLiteral("Table 'locktable' is read only"));
        EXPECT_EQ(m.title, QStringLiteral("Velmor Technology"));
        EXPECT_EQ(m.icon(), int(Msg::Critical));
    }
    EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT COUNT(*) FROM ENTRYTABLE")).toInt(), 0);
    EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT fd_lock FROM locktable WHERE FormName = 'Group'")).toInt(), 0);
}

// No year open: nothing to lock or log, and the entry goes on.
TEST_F(GatesTest, NoYearOpen)
{
    Connection closed;
    const YearContext::User user = YearContext::current().user;
    EXPECT_FALSE(Lock_Form(closed, user, QStringLiteral("Group")));
    const FormEntry entry = Enter_Form(closed, user, QStringLiteral("INVOICE"));
    EXPECT_EQ(entry.outcome, FormEntry::Outcome::NoYear);
    EXPECT_TRUE(entry);
    EXPECT_TRUE(messages->shown().empty());
}
