#include "common/Globals.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlText.h"
#include "tests/support/TcpRelay.h"
#include "tests/support/TestDb.h"
#include "tests/support/Workstation.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace {

// The step fails as a lost connection; its words for a test's message otherwise.
template <typename Step>
::testing::AssertionResult failsAsLost(Step step)
{
    try {
        step();
    } catch (const DbError &e) {
        if (e.isConnectionLost())
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "failed otherwise: " << e.description().toStdString();
    }
    return ::testing::AssertionFailure() << "went through";
}

}  // namespace

// The relay the tests put between a workstation and the server: what each of its
// faults leaves on the workstation's side and on the server's.
class TcpRelayTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        yearConn().execute(QStringLiteral("DROP TABLE IF EXISTS relay_probe; "
                                          "CREATE TABLE relay_probe (id INT PRIMARY KEY, note VARCHAR(20))"));
    }

    // A connection of a workstation on the year database through the relay.
    void openThrough(Connection &c) { c.open(relay.connectionString(dbs().yearName())); }
    // A named lock of this program's own: programs running beside it share the server.
    QString lockName() const
    {
        return SqlText::quote(TestDatabases::instance().yearName() + QStringLiteral("_relay"));
    }
    QStringList probeRows()
    {
        return rowTexts(yearConn(), QStringLiteral("SELECT id, note FROM relay_probe ORDER BY id"));
    }
    // The named lock taken on the connection: 1, or 0 when another session has it.
    int takeLock(Connection &c)
    {
        return c.scalar(QStringLiteral("SELECT GET_LOCK(") + lockName() + QStringLiteral(", 0)")).toInt();
    }
    // The session that holds the named lock, as a direct connection sees it (Null: none).
    DbValue lockHolder() { return yearConn().scalar(QStringLiteral("SELECT IS_USED_LOCK(") + lockName() + u')'); }
    // A unit of work through the relay that writes a row and meets the fault at
    // its commit. Answers the session it ran in and how its commit ended.
    long long commitMeeting(Connection &c, TcpRelay::CommitFault fault, const QString &note,
                            ::testing::AssertionResult *lost)
    {
        openThrough(c);
        const long long session = sessionOf(c);
        relay.armCommit(fault);
        Transaction unit(c);
        c.execute(QStringLiteral("INSERT INTO relay_probe VALUES (1, ") + SqlText::quote(note) + u')');
        *lost = failsAsLost([&] { unit.commit(); });
        EXPECT_TRUE(relay.awaitCommitFault());
        return session;
    }

    TcpRelay relay;
};

TEST_F(TcpRelayTest, PassCarriesStatementsAndAnswersOfAnySize)
{
    Connection c;
    openThrough(c);
    EXPECT_EQ(relay.openPairs(), 1);
    c.execute(QStringLiteral("INSERT INTO relay_probe VALUES (1, 'through')"));
    EXPECT_EQ(probeRows(), QStringList{QStringLiteral("1|through")});
    // A statement and an answer each larger than one read of the relay.
    const QString longText(300000, u'x');
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT LENGTH(") + SqlText::quote(longText) + u')').toInt(), 300000);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT REPEAT('y', 500000)")).toString().size(), 500000);
    c.close();
    EXPECT_TRUE(relay.awaitOpenPairs(0));
}

TEST_F(TcpRelayTest, ADropEndsTheWorkstationsSideWhileTheServersSessionKeepsItsLock)
{
    Connection c;
    openThrough(c);
    const long long former = sessionOf(c);
    ASSERT_EQ(takeLock(c), 1);

    relay.drop();
    EXPECT_EQ(relay.openPairs(), 0);
    // Unseen by the server: its session stays, holding the lock.
    EXPECT_TRUE(serverHasSession(former));
    EXPECT_EQ(lockHolder().toLongLong(), former);
    EXPECT_TRUE(failsAsLost([&] { c.scalar(QStringLiteral("SELECT 1")); }));

    // The network is back: the connection's next session goes through the relay,
    // and ends its former session, which gives the lock back.
    const long long next = sessionOf(c);
    EXPECT_NE(next, former);
    EXPECT_EQ(relay.openPairs(), 1);
    EXPECT_FALSE(serverHasSession(former));
    EXPECT_EQ(takeLock(c), 1);
    EXPECT_EQ(lockHolder().toLongLong(), next);
}

TEST_F(TcpRelayTest, TheSessionsTheServerKeptEndWithTheRelay)
{
    long long former = 0;
    {
        TcpRelay network;
        Connection c;
        c.open(network.connectionString(dbs().yearName()));
        former = sessionOf(c);
        ASSERT_EQ(takeLock(c), 1);
        network.drop();
        EXPECT_TRUE(serverHasSession(former));
    }
    EXPECT_FALSE(serverHasSession(former));
    EXPECT_TRUE(lockHolder().isNull());
}

// The commit reaches the server and its answer is lost: the unit is stored, and
// the connection, made again, finds that out by the unit's mark (its former
// session ended first), so its commit returns as a commit does.
TEST_F(TcpRelayTest, ACommitWhoseAnswerIsLostIsStoredAndFoundStored)
{
    Connection c;
    ::testing::AssertionResult lost = ::testing::AssertionSuccess();
    const long long former = commitMeeting(c, TcpRelay::CommitFault::AnswerLost, QStringLiteral("answer lost"), &lost);
    EXPECT_FALSE(lost);
    EXPECT_EQ(probeRows(), QStringList{QStringLiteral("1|answer lost")});
    EXPECT_FALSE(serverHasSession(former));
    // Struck once: the next unit commits.
    Transaction again(c);
    c.execute(QStringLiteral("INSERT INTO relay_probe VALUES (2, 'next')"));
    again.commit();
    EXPECT_EQ(probeRows().size(), 2);
}

// The commit is cut on its way: the unit stays open in the former session, which
// the connection's next session ends (its unit rolled back) before it reads the
// mark, so the unit is told as not saved.
TEST_F(TcpRelayTest, ACommitCutOnItsWayNeverReachesTheServer)
{
    Connection c;
    ::testing::AssertionResult lost = ::testing::AssertionFailure();
    const long long former = commitMeeting(c, TcpRelay::CommitFault::CommitCut, QStringLiteral("cut"), &lost);
    EXPECT_TRUE(lost);
    EXPECT_FALSE(serverHasSession(former));
    EXPECT_EQ(probeRows(), QStringList{});
}

TEST_F(TcpRelayTest, ASilentNetworkHoldsWhatIsSentAndClosesNothing)
{
    Connection c;
    openThrough(c);
    const long long former = sessionOf(c);
    relay.silence();

    // A connection made now is taken, and never hears from the server.
    const int fresh = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in relayAddress{};
    relayAddress.sin_family = AF_INET;
    relayAddress.sin_port = htons(quint16(relay.port()));
    relayAddress.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(fresh, reinterpret_cast<sockaddr *>(&relayAddress), sizeof relayAddress), 0);
    EXPECT_TRUE(relay.awaitOpenPairs(2));

    // A statement sent on the open connection waits at the relay (beside what
    // the driver sent unasked as the link went silent, a statement's end). The
    // workstation's wait for its answer ends only with the drop below.
    const QString statement = QStringLiteral("DO GET_LOCK(") + lockName() + QStringLiteral(", 0)");
    const qint64 sentBefore = relay.heldBytes();
    bool lost = false;
    std::thread workstation([&] { lost = failsAsLost([&] { c.execute(statement); }); });
    const auto statementHeld = [&] { return relay.heldBytes() >= sentBefore + statement.size(); };
    for (int i = 0; i < 1000 && !statementHeld(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(statementHeld());
    // The network back does not wake a link that went silent.
    relay.pass();
    EXPECT_TRUE(statementHeld());
    EXPECT_EQ(relay.openPairs(), 2);

    relay.drop();
    workstation.join();
    EXPECT_TRUE(lost);
    char greeting[64];
    EXPECT_LE(::recv(fresh, greeting, sizeof greeting, 0), 0);
    ::close(fresh);
    // The statement never reached the server, whose session stayed as it was
    // until the connection's next session ended it.
    EXPECT_TRUE(lockHolder().isNull());
    EXPECT_FALSE(serverHasSession(former));
}

// The link back after a silence takes up what it held, as TCP does once a link
// returns: a statement sent into the silence reaches the server and its answer
// comes back on the same session, while a connection the workstation gave up on
// meanwhile, kept by the server all along, ends there as its farewell arrives.
TEST_F(TcpRelayTest, ALinkBackAfterASilenceCarriesOnAndEndsWhatWasGivenUp)
{
    Connection kept, given;
    openThrough(kept);
    openThrough(given);
    const long long keptSession = sessionOf(kept), givenSession = sessionOf(given);
    relay.silence();
    const QString statement = QStringLiteral("SELECT GET_LOCK(") + lockName() + QStringLiteral(", 0)");
    const qint64 sentBefore = relay.heldBytes();
    DbValue answer;
    std::thread workstation([&] { answer = kept.scalar(statement); });
    const auto statementHeld = [&] { return relay.heldBytes() >= sentBefore + statement.size(); };
    for (int i = 0; i < 1000 && !statementHeld(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(statementHeld());
    given.close();
    EXPECT_TRUE(relay.awaitGivenUpWhileSilent(1));
    EXPECT_TRUE(serverHasSession(givenSession));
    EXPECT_TRUE(lockHolder().isNull());

    relay.resume();
    workstation.join();
    EXPECT_EQ(answer.toInt(), 1);
    EXPECT_EQ(lockHolder().toLongLong(), keptSession);
    EXPECT_FALSE(serverHasSession(givenSession));
    EXPECT_EQ(relay.openPairs(), 1);
}

// A delayed link brings every answer late, the first as the next, while what the
// workstation sends goes on at once: the server has stored a row long before the
// workstation hears that it has. Back to no delay, answers come at once again.
TEST_F(TcpRelayTest, ADelayedLinkBringsEveryAnswerLateWhileStatementsGoOnAtOnce)
{
    Connection c;
    openThrough(c);
    relay.setLatency(1500);
    for (int row = 1; row <= 2; ++row) {
        QElapsedTimer clock;
        clock.start();
        std::thread workstation(
            [&] { c.execute(QStringLiteral("INSERT INTO relay_probe VALUES (%1, 'late')").arg(row)); });
        for (int i = 0; i < 1000 && probeRows().size() < row; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const qint64 stored = clock.elapsed();
        workstation.join();
        const qint64 answered = clock.elapsed();
        EXPECT_EQ(probeRows().size(), row);
        EXPECT_LT(stored, 1000) << "the statement waited at the relay";
        EXPECT_GE(answered, 1500) << "the answer came before its delay";
    }
    relay.setLatency(0);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT 1")).toInt(), 1);
    EXPECT_LT(clock.elapsed(), 1000);
}

// This workstation's connections go through the relay for the relay's life, and
// come back as they were.
class RelayedWorkstationTest : public WorkstationTest {};

TEST_F(RelayedWorkstationTest, TheWorkstationsConnectionsGoThroughTheRelayAndComeBack)
{
    Connection *const connections[] = {&Conn, &MainConn, &SrvConn};
    std::vector<long long> own;
    for (Connection *c : connections)
        own.push_back(sessionOf(*c));
    {
        RelayedWorkstation relayed;
        EXPECT_EQ(relayed.network().openPairs(), 3);
        EXPECT_EQ(Conn.scalar(QStringLiteral("SELECT DATABASE()")).toString(), MasterDbName);
        EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT DATABASE()")).toString(), YearDb);
        EXPECT_TRUE(SrvConn.scalar(QStringLiteral("SELECT DATABASE()")).isNull());
        relayed.network().drop();
        // Each meets the drop, and its next session goes through the relay again.
        for (Connection *c : connections) {
            EXPECT_TRUE(failsAsLost([&] { c->scalar(QStringLiteral("SELECT 1")); }));
            EXPECT_EQ(c->scalar(QStringLiteral("SELECT 1")).toInt(), 1);
        }
        EXPECT_EQ(relayed.network().openPairs(), 3);
    }
    for (size_t i = 0; i < own.size(); ++i)
        EXPECT_EQ(sessionOf(*connections[i]), own[i]);
}
