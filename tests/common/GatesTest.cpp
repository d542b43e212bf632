#include "common/Gates.h"
#include "common/Globals.h"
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
        IsAdmin = c.admin;
        messages->clear();
        EXPECT_EQ(Chk_Rights(QString::fromLatin1(c.asked)), c.allowed) << c.asked << " / " << (c.rows ? c.rows : "none");
        EXPECT_EQ(messages->prompts(), c.allowed ? QStringList() : QStringList{refused}) << c.asked;
    }
}

TEST_F(GatesTest, TheYearLock)
{
    LockFlag = true;
    LockDate = QStringLiteral("31/12/2023");
    EXPECT_FALSE(Chk_Data_Lock(QDate(2023, 12, 31)));
    ASSERT_EQ(messages->shown().size(), 1u);
    EXPECT_EQ(messages->shown()[0].prompt, QStringLiteral("Sorry....Data Has Already Locked !!!!"));
    EXPECT_EQ(messages->shown()[0].title, QStringLiteral("Velmor Technology"));
    EXPECT_EQ(messages->shown()[0].icon(), int(Msg::Information));
    EXPECT_TRUE(Chk_Data_Lock(QDate(2024, 1, 1)));
    LockFlag = false;
    EXPECT_TRUE(Chk_Data_Lock(QDate(2023, 1, 1)));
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
    UserName = QStringLiteral("ravi");
    EXPECT_TRUE(Lock_Form(QStringLiteral("Document")));
    ASSERT_EQ(messages->shown().size(), 1u);
    EXPECT_EQ(messages->shown()[0].prompt, QStringLiteral("Sorry.... meena Exists in the Same Entry !!!"));
    EXPECT_EQ(messages->shown()[0].title, QStringLiteral("Velmor Technology"));
    // A lock held by another workstation is not freed from here.
    Unlock_Form(QStringLiteral("Document"));
    EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT CONCAT(fd_lock, Muser) FROM locktable WHERE FormName = 'Document'"))
                  .toString(),
              QStringLiteral("1meena"));

    // This workstation takes a lock and frees it.
    EXPECT_FALSE(Lock_Form(QStringLiteral("Group")));
    EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT CONCAT(fd_lock, Muser, Ldate IS NOT NULL) FROM locktable "
                                             "WHERE FormName = 'Group'")).toString(),
              QStringLiteral("1ravi1"));
    EXPECT_FALSE(takeNamedLock(other, QStringLiteral("Group"), QStringLiteral("meena")));
    Unlock_Form(QStringLiteral("Group"));
    EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT CONCAT(fd_lock, '|', Muser, '|', Ldate IS NULL) FROM locktable "
                                             "WHERE FormName = 'Group'")).toString(),
              QStringLiteral("0||1"));
    EXPECT_TRUE(takeNamedLock(other, QStringLiteral("Group"), QStringLiteral("meena")));

    // No row of that name: nothing taken, nothing said.
    EXPECT_FALSE(Lock_Form(QStringLiteral("NoSuchLock")));
    EXPECT_EQ(messages->shown().size(), 1u);
    // A user name with a quote goes in as it is.
    UserName = QStringLiteral("D'Souza");
    EXPECT_FALSE(Lock_Form(QStringLiteral("BillSeries")));
    EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT Muser FROM locktable WHERE FormName = 'BillSeries'")).toString(),
              QStringLiteral("D'Souza"));
    Unlock_Form(QStringLiteral("BillSeries"));
}

TEST_F(GatesTest, TheEntryLogAndTheProcessLocks)
{
    UserName = QStringLiteral("ravi");
    ASSERT_TRUE(Enter_Form(QStringLiteral("INVOICE")));
    const long first = EntryId;
    EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT CONCAT(MUSER, '|', form, '|', User_NO) FROM ENTRYTABLE WHERE Id = %1")
                                  .arg(first)).toString(),
              QStringLiteral("ravi|INVOICE|ravi%1").arg(first));
    // The same user on a second workstation: a row of its own.
    MainConn.execute(QStringLiteral("INSERT INTO ENTRYTABLE (MUSER, form, User_NO) VALUES ('ravi', 'PURCHASE', 'ravi999')"));
    Exit_Form(QStringLiteral("INVOICE"));
    EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT GROUP_CONCAT(User_NO) FROM ENTRYTABLE")).toString(),
              QStringLiteral("ravi999"));
    // While a data post holds its process lock, logged entries are refused.
    MainConn.execute(QStringLiteral("UPDATE locktable SET fd_lock = 1 WHERE FormName = 'DataPost'"));
    EXPECT_FALSE(Enter_Form(QStringLiteral("INVOICE")));
    EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT COUNT(*) FROM ENTRYTABLE")).toInt(), 1);
    EXPECT_TRUE(messages->shown().empty());  // the caller says why
}
