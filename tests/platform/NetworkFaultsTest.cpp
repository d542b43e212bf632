// What a network does to a workstation's connection that the server does not
// see: a link gone silent, and a commit whose answer never comes back while the
// server cannot be reached for a while.

#include "common/DocumentSave.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/DriverSession.h"
#include "platform/db/Heartbeat.h"
#include "platform/db/SessionWatch.h"
#include "platform/db/SqlText.h"
#include "schema/SchemaInstaller.h"
#include "tests/support/PrivateServer.h"
#include "tests/support/SettingFor.h"
#include "tests/support/TcpRelay.h"
#include "tests/support/TestDb.h"
#include "tests/support/Workstation.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <memory>
#include <future>
#include <optional>
#include <thread>

#include <sys/socket.h>
#include <unistd.h>

namespace {

// A step run on a thread of its own, waited for with a bound: a step that never
// returns fails the test instead of holding it (the network then drops under it,
// which ends it).
std::optional<DbError> stepWithin(int seconds, TcpRelay &relay, const std::function<void()> &step, bool *returned)
{
    std::packaged_task<std::optional<DbError>()> task([step]() -> std::optional<DbError> {
        try {
            step();
        } catch (const DbError &e) {
            return e;
        }
        return std::nullopt;
    });
    std::future<std::optional<DbError>> done = task.get_future();
    std::thread worker(std::move(task));
    *returned = done.wait_for(std::chrono::seconds(seconds)) == std::future_status::ready;
    if (!*returned)
        relay.drop();
    worker.join();
    return done.get();
}

}  // namespace

class NetworkFaultsTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        yearConn().execute(QStringLiteral("DROP TABLE IF EXISTS net_probe; CREATE TABLE net_probe (id INT PRIMARY KEY)"));
    }
    QString probeRows() { return rowTexts(yearConn(), QStringLiteral("SELECT id FROM net_probe ORDER BY id")).join(u','); }

    // A branch office's slow line: a hundred thousand bytes a second each way, so
    // that a quarter of a megabyte takes longer than the (shortened) quiet bound.
    static constexpr qint64 SlowLine = 100000;
    static constexpr int ListRows = 250;
    // A list of a quarter of a megabyte: each row its number and a thousand letters.
    static QString list()
    {
        return QStringLiteral("SELECT seq, REPEAT(CHAR(65 + seq % 26), 1000) FROM seq_1_to_%1").arg(ListRows);
    }
    static void expectWhole(const ResultData &rows)
    {
        ASSERT_EQ(rows.rows.size(), size_t(ListRows));
        for (int i = 0; i < ListRows; ++i) {
            const int seq = i + 1;
            EXPECT_EQ(rows.rows[size_t(i)][0].toInt(), seq);
            EXPECT_EQ(rows.rows[size_t(i)][1].toString(), QString(1000, QChar(u'A' + seq % 26))) << "row " << seq;
        }
    }

    const ShortNetworkBounds bounds;
    TcpRelay relay;
};

// A statement the server works on for longer than the quiet bound is waited
// for; a network gone silent under a statement is noticed within the bounds and
// told as a lost connection whose session cannot be made yet; once the network
// is back the next step works, on a session that ended the one left behind.
TEST_F(NetworkFaultsTest, ASilentNetworkIsNoticedWhileALongStatementIsWaitedFor)
{
    Connection c;
    c.open(relay.connectionString(dbs().yearName()));
    const long long former = sessionOf(c);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT SLEEP(3)")).toInt(), 0);
    EXPECT_EQ(sessionOf(c), former);

    relay.silence();
    bool returned = false;
    const std::optional<DbError> failed =
        stepWithin(60, relay, [&] { c.scalar(QStringLiteral("SELECT 1")); }, &returned);
    ASSERT_TRUE(returned) << "a statement over a silent network never came back";
    ASSERT_TRUE(failed.has_value());
    EXPECT_TRUE(failed->isConnectionLost()) << failed->description().toStdString();
    EXPECT_TRUE(failed->description().contains(QStringLiteral("The server cannot be reached yet")))
        << failed->description().toStdString();
    EXPECT_TRUE(serverHasSession(former));

    relay.pass();
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT 1")).toInt(), 1);
    EXPECT_NE(sessionOf(c), former);
    EXPECT_FALSE(serverHasSession(former));
}

// A commit cut as the network goes silent: whether it went in is not known while
// the server cannot be reached, and no unit of work runs on the connection until
// it is. Stored (its answer lost), the next unit is refused with words that say
// so; not stored (the commit cut on its way), the next unit saves it, once.
TEST_F(NetworkFaultsTest, ACutCommitWhileTheServerIsAwayIsFoundOutBeforeTheNextUnit)
{
    for (const bool wentIn : {true, false}) {
        SCOPED_TRACE(wentIn ? "answer lost" : "commit cut");
        yearConn().execute(QStringLiteral("DELETE FROM net_probe"));
        Connection c;
        c.open(relay.connectionString(dbs().yearName()));
        relay.pass();
        relay.armCommit(wentIn ? TcpRelay::CommitFault::AnswerLost : TcpRelay::CommitFault::CommitCut,
                        TcpRelay::After::Silent);
        try {
            Transaction unit(c);
            c.execute(QStringLiteral("INSERT INTO net_probe VALUES (1)"));
            unit.commit();
            ADD_FAILURE() << "the commit went through";
        } catch (const DbError &e) {
            EXPECT_TRUE(commitOutcomeUnknown(e)) << e.description().toStdString();
            EXPECT_TRUE(e.description().contains(QStringLiteral("whether they were saved is not known yet")))
                << e.description().toStdString();
        }
        ASSERT_TRUE(relay.awaitCommitFault());
        EXPECT_EQ(probeRows(), wentIn ? QStringLiteral("1") : QString());

        // Still away: the next unit is refused in the same words, and runs nothing.
        EXPECT_THROW(Transaction{c}, DbError);
        relay.pass();
        if (wentIn) {
            try {
                Transaction again(c);
                ADD_FAILURE() << "a unit ran before the earlier one was found stored";
            } catch (const DbError &e) {
                ASSERT_NE(e.loss(), nullptr);
                EXPECT_TRUE(e.loss()->earlierUnitWentIn);
                EXPECT_TRUE(e.description().contains(QStringLiteral("have been found saved"))) << e.description().toStdString();
            }
        } else {
            Transaction again(c);
            c.execute(QStringLiteral("INSERT INTO net_probe VALUES (1)"));
            again.commit();
        }
        EXPECT_EQ(probeRows(), QStringLiteral("1"));
        // Known now: the units after it run as ever.
        Transaction next(c);
        c.execute(QStringLiteral("INSERT INTO net_probe VALUES (2)"));
        next.commit();
        EXPECT_EQ(probeRows(), QStringLiteral("1,2"));
    }
}

// The link drops under a unit of work that wrote many rows: the server keeps the
// session, and ending it rolls those rows back, which takes longer than the
// connection waits for it. The step is told in the words of this workstation's
// own earlier connection still holding what it had, never of another
// workstation; the next step, the earlier session gone, goes on.
TEST_F(NetworkFaultsTest, AnEarlierSessionThatDoesNotEndInTimeIsToldAsThisWorkstationsOwn)
{
    const SettingFor formerWait(&Connection::setFormerSessionWaitSeconds, 0);
    Connection c;
    c.open(relay.connectionString(dbs().yearName()));
    const long long former = sessionOf(c);
    try {
        Transaction unit(c);
        c.execute(QStringLiteral("INSERT INTO net_probe SELECT seq FROM seq_1_to_300000"));
        relay.drop();
        c.execute(QStringLiteral("INSERT INTO net_probe VALUES (0)"));
        ADD_FAILURE() << "a statement went through a link that had dropped";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.isConnectionLost()) << e.description().toStdString();
        ASSERT_NE(e.loss(), nullptr);
        EXPECT_TRUE(e.loss()->formerSessionLives);
        EXPECT_TRUE(e.description().contains(QStringLiteral("This workstation's earlier connection to the server still holds")))
            << e.description().toStdString();
        EXPECT_FALSE(e.description().contains(QStringLiteral("Another workstation"))) << e.description().toStdString();
    }
    Connection::setFormerSessionWaitSeconds(10);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM net_probe")).toInt(), 0);
    EXPECT_FALSE(serverHasSession(former));
}

// Over a slow line a large list comes in long after the server has finished
// writing it (its session waits for the next statement while the rest is on its
// way), and a long statement goes out for longer than the quiet bound before the
// server has it whole: while the link still carries them, both are waited for,
// and come back whole.
TEST_F(NetworkFaultsTest, ATransferOverASlowLinkThatOutlastsTheQuietBoundIsWaitedFor)
{
    yearConn().execute(QStringLiteral("DROP TABLE IF EXISTS net_text; CREATE TABLE net_text (id INT PRIMARY KEY, body MEDIUMTEXT)"));
    relay.setRate(SlowLine);
    Connection c;
    c.open(relay.connectionString(dbs().yearName()));
    const long long session = sessionOf(c);

    ResultData rows;
    bool returned = false;
    std::optional<DbError> failed = stepWithin(60, relay, [&] { rows = c.fetch(list()); }, &returned);
    ASSERT_TRUE(returned) << "a list over a slow link never came back";
    EXPECT_FALSE(failed.has_value()) << failed->description().toStdString();
    expectWhole(rows);

    QString body;
    for (int i = 0; body.size() < 250000; ++i)
        body += QString::number(i) + u' ';
    failed = stepWithin(60, relay, [&] {
        c.execute(QStringLiteral("INSERT INTO net_text VALUES (1, ") + SqlText::quote(body) + u')');
    }, &returned);
    ASSERT_TRUE(returned) << "a statement over a slow link never came back";
    EXPECT_FALSE(failed.has_value()) << failed->description().toStdString();
    const QString stored = yearConn().scalar(QStringLiteral("SELECT body FROM net_text WHERE id = 1")).toString();
    EXPECT_EQ(stored.size(), body.size());
    EXPECT_TRUE(stored == body) << "the statement's text was not stored as sent";
    // Never cut: the session is the one the connection began with.
    EXPECT_EQ(sessionOf(c), session);
}

// A line so slow that what comes in is read as it comes: nothing waits unread at
// the workstation, its own sending has long been taken, and the server has
// finished writing the list and rests. Only the bytes coming in tell that the
// link still carries the list, and the read is waited for and comes in whole.
TEST_F(NetworkFaultsTest, AListThatTricklesInForLongerThanTheQuietBoundIsWaitedFor)
{
    relay.setRate(2000);
    Connection c;
    c.open(relay.connectionString(dbs().yearName()));
    ResultData rows;
    bool returned = false;
    const std::optional<DbError> failed = stepWithin(60, relay, [&] {
        rows = c.fetch(QStringLiteral("SELECT seq, REPEAT('x', 1000) FROM seq_1_to_8"));
    }, &returned);
    ASSERT_TRUE(returned) << "a list over a slow link never came back";
    EXPECT_FALSE(failed.has_value()) << failed->description().toStdString();
    ASSERT_EQ(rows.rows.size(), size_t(8));
    EXPECT_EQ(rows.rows.back()[1].toString(), QString(1000, u'x'));
}

// The slow line goes silent in the middle of a list the server has finished
// writing: what has come in so far does not keep the workstation waiting, and
// the read is told as a lost connection within the bounds.
TEST_F(NetworkFaultsTest, ASlowLinkThatGoesSilentInTheMiddleOfAListIsNoticed)
{
    relay.setRate(SlowLine);
    Connection c;
    c.open(relay.connectionString(dbs().yearName()));
    const qint64 before = relay.passedToWorkstations();
    const qint64 listBytes = ListRows * 1000;
    std::thread network([&] {
        if (relay.awaitPassedToWorkstations(before + listBytes / 5))
            relay.silence();
    });
    bool returned = false;
    const std::optional<DbError> failed = stepWithin(30, relay, [&] { c.fetch(list()); }, &returned);
    network.join();
    ASSERT_TRUE(returned) << "a list over a silent link never came back";
    ASSERT_TRUE(failed.has_value()) << "the list came in whole over a link gone silent";
    EXPECT_TRUE(failed->isConnectionLost()) << failed->description().toStdString();
    EXPECT_LT(relay.passedToWorkstations(), before + listBytes);

    relay.pass();
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT 1")).toInt(), 1);
}

// A failure of the workstation's own while a list is read (here its reader
// refuses a row), with the link gone silent by then: whether the session has
// ended is asked of its socket, which answers at once, never of the server over
// the silent link; the failure is told as it is, not as a lost connection.
TEST_F(NetworkFaultsTest, WhetherASessionEndedIsNeverAskedOverASilentLink)
{
    Connection c;
    c.open(relay.connectionString(dbs().yearName()));
    class Refusing : public RowReceiver {
    public:
        explicit Refusing(TcpRelay &relay) : relay_(relay) {}
        void begin(const std::vector<FieldInfo> &, size_t) override { relay_.silence(); }
        void row(const CellBytes *) override
        {
            throw DbError(DbError::GeneralFailure, QStringLiteral("a row refused"));
        }

    private:
        TcpRelay &relay_;
    } refusing(relay);
    bool returned = false;
    const std::optional<DbError> failed =
        stepWithin(10, relay, [&] { c.fetchInto(QStringLiteral("SELECT 1"), refusing); }, &returned);
    ASSERT_TRUE(returned) << "whether the session ended was asked over the silent link";
    ASSERT_TRUE(failed.has_value());
    EXPECT_FALSE(failed->isConnectionLost()) << failed->description().toStdString();
    EXPECT_EQ(failed->description(), QStringLiteral("a row refused"));
}

// The link under a call goes silent while new connections still reach the
// server (a router that lost one connection's state): the server has the
// session at rest, its answer gone, while the workstation waits. The watch's
// look finds it idle and the call is told as a lost connection within the
// bounds, never waited for as a statement still running.
TEST_F(NetworkFaultsTest, ACallWhoseSessionIsIdleOnTheServerIsToldAsALostConnection)
{
    Connection c;
    c.open(relay.connectionString(dbs().yearName()));
    const long long former = sessionOf(c);
    relay.silence();
    relay.pass();
    bool returned = false;
    const std::optional<DbError> failed = stepWithin(30, relay, [&] { c.scalar(QStringLiteral("SELECT 1")); }, &returned);
    ASSERT_TRUE(returned) << "a call whose session rested on the server was waited for";
    ASSERT_TRUE(failed.has_value());
    EXPECT_TRUE(failed->isConnectionLost()) << failed->description().toStdString();
    // Made again at once through the network that flows, the earlier session ended.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT 1")).toInt(), 1);
    EXPECT_NE(sessionOf(c), former);
    EXPECT_FALSE(serverHasSession(former));
}

// A unit of work whose writes go through a query's path (a statement that
// writes and answers rows) leaves its mark as one through execute does: its
// commit, its answer lost, is found gone in on the session made again and
// returns as a commit does, the row stored once.
TEST_F(NetworkFaultsTest, AWriteThroughAQueryLeavesTheUnitsMark)
{
    const struct {
        const char *through;
        std::function<void(Connection &)> write;
    } cases[] = {
        {"execute", [](Connection &c) { c.execute(QStringLiteral("INSERT INTO net_probe VALUES (1)")); }},
        {"fetch", [](Connection &c) { c.fetch(QStringLiteral("INSERT INTO net_probe VALUES (1) RETURNING id")); }},
    };
    for (const auto &w : cases) {
        SCOPED_TRACE(w.through);
        yearConn().execute(QStringLiteral("DELETE FROM net_probe"));
        Connection c;
        c.open(relay.connectionString(dbs().yearName()));
        relay.armCommit(TcpRelay::CommitFault::AnswerLost);
        try {
            Transaction unit(c);
            w.write(c);
            unit.commit();
        } catch (const DbError &e) {
            ADD_FAILURE() << "a commit that went in was told as " << e.description().toStdString();
        }
        EXPECT_TRUE(relay.awaitCommitFault(0)) << "the commit's answer was not lost";
        EXPECT_EQ(probeRows(), QStringLiteral("1"));
    }
}

// A year "Update Database" has not brought up to date has no mark table: its
// units save unmarked, and a commit whose answer is lost can never be found
// out. Its words say it may or may not have gone in, and to look, never that
// nothing is saved twice; the unit is named as never to be known, and the
// next unit of work is not held up by it.
TEST_F(NetworkFaultsTest, ACutCommitOnAYearWithoutMarksIsToldAsNeverToBeKnown)
{
    yearConn().execute(QStringLiteral("RENAME TABLE UnitMark TO UnitMarkAside"));
    const auto putBack = qScopeGuard([this] { yearConn().execute(QStringLiteral("RENAME TABLE UnitMarkAside TO UnitMark")); });
    Connection c;
    c.open(relay.connectionString(dbs().yearName()));
    relay.armCommit(TcpRelay::CommitFault::AnswerLost);
    QString unit;
    try {
        Transaction save(c);
        c.execute(QStringLiteral("INSERT INTO net_probe VALUES (1)"));
        save.commit();
        ADD_FAILURE() << "the commit went through";
    } catch (const DbError &e) {
        ASSERT_NE(e.loss(), nullptr) << e.description().toStdString();
        EXPECT_TRUE(e.loss()->unmarked);
        EXPECT_TRUE(commitOutcomeUnknown(e));
        EXPECT_TRUE(e.description().contains(QStringLiteral("may or may not have gone in"))) << e.description().toStdString();
        EXPECT_TRUE(e.description().contains(QStringLiteral("Look at what is stored"))) << e.description().toStdString();
        EXPECT_FALSE(e.description().contains(QStringLiteral("nothing is saved twice"))) << e.description().toStdString();
        // A delete's words alike: never that it is found out.
        const QString deleting = lostConnectionWords(Doing::Deleting, e);
        EXPECT_TRUE(deleting.contains(QStringLiteral("cannot be found out"))) << deleting.toStdString();
        EXPECT_FALSE(deleting.contains(QStringLiteral("found out before"))) << deleting.toStdString();
        unit = e.loss()->unit;
    }
    ASSERT_TRUE(relay.awaitCommitFault(0));
    EXPECT_EQ(probeRows(), QStringLiteral("1"));
    ASSERT_FALSE(unit.isEmpty());
    EXPECT_EQ(Connection::unitsTold().unknown, unit);
    EXPECT_TRUE(Connection::unitsTold().unknownUnmarked);
    EXPECT_EQ(c.findOutCutUnit(unit), Connection::CutOutcome::CannotBeKnown);
    Transaction next(c);
    c.execute(QStringLiteral("INSERT INTO net_probe VALUES (2)"));
    next.commit();
    EXPECT_EQ(probeRows(), QStringLiteral("1,2"));
}

// What the year keeps of the units' marks is learnt again with every session
// made: a year put back from a copy made before it was brought up to date
// marks no unit from its next session on, and a year brought up to date
// (Update Database) while the workstation works marks them from its next
// session on. A unit sent with its mark to a year that no longer has the table
// never reached its commit (the server runs nothing of a call after a statement
// it refused), so its commit's answer lost, it is found not in: told so at
// once, or, with the server out of reach, as not known yet and found not in
// once it is back; never as one that cannot be found out.
TEST_F(NetworkFaultsTest, AUnitIsMarkedAsTheYearsMarkTableStandsAtItsSession)
{
    enum class Told { Saved, NotSaved, NeverKnown, NotKnownYet };
    const struct {
        const char *what;
        bool tableAtOpen, tableAtUnit, sessionMadeAgain;
        TcpRelay::After after;
        Told told;
        Connection::CutOutcome foundOut;  // once the network is back
        const char *rows;
    } cases[] = {
        {"taken away, the session made again", true, false, true, TcpRelay::After::Flowing, Told::NeverKnown,
         Connection::CutOutcome::CannotBeKnown, "0,1"},
        {"brought up to date, the session made again", false, true, true, TcpRelay::After::Flowing, Told::Saved,
         Connection::CutOutcome::NotKnown, "0,1"},
        {"taken away under the session", true, false, false, TcpRelay::After::Flowing, Told::NotSaved,
         Connection::CutOutcome::NotKnown, "0"},
        {"taken away under the session, the network silent", true, false, false, TcpRelay::After::Silent,
         Told::NotKnownYet, Connection::CutOutcome::NotIn, "0"},
    };
    const auto markTable = [this](bool there) {
        const bool now = yearConn().scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.TABLES WHERE "
                                                          "TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'UnitMark'"))
                             .toInt()
                         == 1;
        if (now && !there)
            yearConn().execute(QStringLiteral("RENAME TABLE UnitMark TO UnitMarkAside"));
        if (!now && there)
            yearConn().execute(QStringLiteral("RENAME TABLE UnitMarkAside TO UnitMark"));
    };
    const auto putBack = qScopeGuard([&] { markTable(true); });
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        yearConn().execute(QStringLiteral("DELETE FROM net_probe"));
        relay.pass();
        markTable(k.tableAtOpen);
        Connection c;
        c.open(relay.connectionString(dbs().yearName()));
        // A unit before: the connection has met the mark table as it is.
        {
            Transaction before(c);
            c.execute(QStringLiteral("INSERT INTO net_probe VALUES (0)"));
            before.commit();
        }
        markTable(k.tableAtUnit);
        if (k.sessionMadeAgain) {
            cutSession(c);
            try {
                c.scalar(QStringLiteral("SELECT 1"));
            } catch (const DbError &e) {
                ASSERT_TRUE(e.isConnectionLost()) << e.description().toStdString();
            }
        }
        relay.armCommit(TcpRelay::CommitFault::AnswerLost, k.after);
        Told told = Told::Saved;
        QString unit;
        try {
            Transaction save(c);
            c.execute(QStringLiteral("INSERT INTO net_probe VALUES (1)"));
            save.commit();
        } catch (const DbError &e) {
            ASSERT_NE(e.loss(), nullptr) << e.description().toStdString();
            unit = e.loss()->unit;
            if (!commitOutcomeUnknown(e)) {
                told = Told::NotSaved;
                EXPECT_TRUE(e.description().contains(QStringLiteral("was not saved"))) << e.description().toStdString();
            } else if (e.loss()->unmarked) {
                told = Told::NeverKnown;
                EXPECT_TRUE(e.description().contains(QStringLiteral("cannot be found out"))) << e.description().toStdString();
            } else {
                told = Told::NotKnownYet;
                EXPECT_TRUE(e.description().contains(QStringLiteral("is not known yet"))) << e.description().toStdString();
            }
        }
        ASSERT_TRUE(relay.awaitCommitFault(0));
        EXPECT_EQ(int(told), int(k.told));
        relay.pass();
        if (!unit.isEmpty()) {
            EXPECT_EQ(int(c.findOutCutUnit(unit)), int(k.foundOut));
        }
        EXPECT_EQ(probeRows(), QLatin1String(k.rows));
    }
}

// The unit's note goes with its mark: a unit whose commit was cut, found gone
// in once the network is back, hands the key it added to whoever goes on from
// it, whatever another workstation added meanwhile. A year whose mark table has
// no column for the note yet saves all the same, marked without it, and is
// found out as ever, with no note.
TEST_F(NetworkFaultsTest, ACutUnitFoundGoneInHandsOnItsNote)
{
    for (const bool noteColumn : {true, false}) {
        SCOPED_TRACE(noteColumn ? "with the note's column" : "without it");
        yearConn().execute(QStringLiteral("DELETE FROM net_probe"));
        if (!noteColumn)
            yearConn().execute(QStringLiteral("ALTER TABLE UnitMark DROP COLUMN Note"));
        const auto putBack = qScopeGuard([&] {
            if (!noteColumn)
                yearConn().execute(QStringLiteral("ALTER TABLE UnitMark ADD COLUMN IF NOT EXISTS Note VARCHAR(60) NULL AFTER Unit"));
        });
        Connection c;
        c.open(relay.connectionString(dbs().yearName()));
        relay.pass();
        // A unit before: the connection has met the mark table as it is.
        {
            Transaction before(c);
            c.execute(QStringLiteral("INSERT INTO net_probe VALUES (1)"));
            c.noteUnit(QStringLiteral("1"));
            before.commit();
        }
        relay.armCommit(TcpRelay::CommitFault::AnswerLost, TcpRelay::After::Silent);
        QString unit;
        try {
            Transaction save(c);
            c.execute(QStringLiteral("INSERT INTO net_probe VALUES (7)"));
            c.noteUnit(QStringLiteral("7"));
            save.commit();
            ADD_FAILURE() << "the commit went through";
        } catch (const DbError &e) {
            ASSERT_NE(e.loss(), nullptr) << e.description().toStdString();
            EXPECT_FALSE(e.loss()->unmarked);
            unit = e.loss()->unit;
        }
        ASSERT_TRUE(relay.awaitCommitFault(0));
        // Another workstation adds a later key meanwhile.
        yearConn().execute(QStringLiteral("INSERT INTO net_probe VALUES (8)"));
        relay.pass();
        EXPECT_EQ(c.findOutCutUnit(unit), Connection::CutOutcome::WentIn);
        EXPECT_EQ(c.cutUnitNote(unit), noteColumn ? QStringLiteral("7") : QString());
        EXPECT_EQ(probeRows(), QStringLiteral("1,7,8"));
    }
}

// A list over a branch line whose router holds every answer back (a second and
// a half) and then brings it in slowly (ten seconds for the list): the call is
// quiet past its bound before its first bytes, so it is looked into over a
// second connection, which the same line keeps from the server for the look's
// whole bound; the answer comes in while the look is being taken, and goes on
// coming after it. The call is spared for the bytes that moved, and the list
// comes back whole on the session it began on.
TEST_F(NetworkFaultsTest, ACallWhoseLinkMovesWhileItIsLookedIntoIsSpared)
{
    relay.setRate(SlowLine / 4);
    Connection c;
    c.open(relay.connectionString(dbs().yearName()));
    const long long session = sessionOf(c);
    relay.setLatency(1500);
    ResultData rows;
    bool returned = false;
    const std::optional<DbError> failed = stepWithin(60, relay, [&] { rows = c.fetch(list()); }, &returned);
    relay.setLatency(0);
    ASSERT_TRUE(returned) << "the list never came back";
    EXPECT_FALSE(failed.has_value()) << failed->description().toStdString();
    expectWhole(rows);
    EXPECT_EQ(sessionOf(c), session);
}

// A workstation at rest whose office network drops for 25 seconds, the drop begun
// at its worst moment: just before the server's keepalive asks after the
// workstation's idle sessions, and just before its heartbeat's word. The server,
// as scripts/dbserver starts it, keeps every session through the drop (its asks
// that fall in it go unanswered, the next is answered), and the register hears
// the workstation again well within Open Lock's bound: the word sent into the
// drop is taken up by the workstation's own TCP once the link is back. The
// longest the register went without hearing it is printed (the README's figure).
// Real time throughout, at the heartbeat's own interval: about 70 seconds.
TEST_F(NetworkFaultsTest, ADropOf25SecondsAtItsWorstMomentEndsNoSessionOfALiveWorkstation)
{
    constexpr int Drop = 25;
    PrivateServer server;
    ASSERT_TRUE(server.running());
    const QStringList keepalive =
        server.adminQuery(QStringLiteral("SELECT @@tcp_keepalive_time, @@tcp_keepalive_interval, @@tcp_keepalive_probes"))
            .trimmed()
            .split(u'\t');
    ASSERT_EQ(keepalive.size(), 3);
    const int asksAfter = keepalive[0].toInt(), apart = keepalive[1].toInt();
    ASSERT_GT(asksAfter, 4);
    const QString master = QStringLiteral("ac_comp_mast_tavrelon");
    {
        Connection bare;
        bare.open(server.connectionString());
        SchemaInstaller::installDatabase(bare, server.connectionString(), master, SchemaInstaller::masterScript());
    }
    Heartbeat::setRegisterDatabase(master);
    Heartbeat::start();
    const auto heartStops = qScopeGuard([] {
        Heartbeat::stop();
        Heartbeat::setRegisterDatabase(QString());
    });
    Connection observer;
    observer.open(server.connectionString(master));

    TcpRelay link(server);
    std::vector<std::unique_ptr<Connection>> sessions;
    for (int i = 0; i < 2; ++i) {
        sessions.push_back(std::make_unique<Connection>());
        sessions.back()->open(link.connectionString(master));
    }
    const long long first = sessions.front()->serverSession();
    // When the register last heard the workstation, by the server's clock (Null: not yet).
    const auto heardAt = [&] {
        return observer.scalar(QStringLiteral("SELECT UNIX_TIMESTAMP(HeardAt) FROM LiveSession WHERE IS_USED_LOCK(Holder) = ")
                               + QString::number(first));
    };
    ASSERT_TRUE(waitFor([&] { return !heardAt().isNull(); }, 10));
    const auto idleFor = [&](long long session) {
        const DbValue time = observer.scalar(
            QStringLiteral("SELECT TIME FROM information_schema.PROCESSLIST WHERE COMMAND = 'Sleep' AND ID = ")
            + QString::number(session));
        return time.isNull() ? -1 : time.toInt();
    };
    const auto present = [&] {
        return std::all_of(sessions.begin(), sessions.end(),
                           [&](const auto &c) { return idleFor(c->serverSession()) >= 0; });
    };

    // The register's hearings, watched every half second throughout.
    std::vector<qint64> heard{heardAt().toLongLong()};
    const auto watch = [&](int seconds, const std::function<bool()> &until) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < seconds * 1000LL && !until()) {
            const DbValue at = heardAt();
            if (!at.isNull() && at.toLongLong() != heard.back())
                heard.push_back(at.toLongLong());
            QThread::msleep(500);
        }
    };
    // Two seconds before the server's first ask, and the heartbeat's next word.
    watch(asksAfter + 10, [&] { return idleFor(first) >= asksAfter - 2; });
    ASSERT_LE(idleFor(first), asksAfter - 1);
    link.cutLink();
    watch(Drop, [] { return false; });
    link.linkBack();
    // Past the moment a server that asked 3 times would have ended the sessions.
    const qint64 end = heard.front() + asksAfter + 3 * apart + 5;
    watch(120, [&] { return QDateTime::currentSecsSinceEpoch() >= end && heard.size() >= 2; });
    EXPECT_TRUE(present()) << "the server ended the workstation's sessions";
    for (const auto &c : sessions)
        EXPECT_EQ(c->scalar(QStringLiteral("SELECT CONNECTION_ID()")).toLongLong(), c->serverSession());
    qint64 longest = 0;
    for (size_t i = 1; i < heard.size(); ++i)
        longest = std::max(longest, heard[i] - heard[i - 1]);
    std::cout << "Longest the register went without hearing the workstation through a " << Drop
              << "-second drop at its worst moment: " << longest << " s\n";
    EXPECT_GE(heard.size(), 2u) << "the register did not hear the workstation after the drop";
    EXPECT_LT(longest, 4 * Heartbeat::IntervalSeconds);
}

// A session's socket is asked of the system alone whether it has ended: open,
// it has not; ended by the server (a KILL, a restart: the server's side hangs
// up), shut here, or its descriptor closed and given to another socket, it has.
// The system tells the hang-up first by poll, before the connection's state.
TEST_F(NetworkFaultsTest, ASocketIsEndedOnceTheServerHangsUpOrItIsShutOrClosed)
{
    enum class Then { Nothing, ServerHangsUp, ShutHere, ClosedAndReused };
    const struct {
        Then then;
        bool ended;
    } cases[] = {{Then::Nothing, false}, {Then::ServerHangsUp, true}, {Then::ShutHere, true}, {Then::ClosedAndReused, true}};
    for (const auto &k : cases) {
        SCOPED_TRACE(int(k.then));
        int socket = -1;
        void *session = DriverSession::connect(TestServer::get().connectionString(), 10, &socket);
        ASSERT_GE(socket, 0);
        const unsigned long identity = SessionWatch::socketIdentity(socket);
        const QStringList id = DriverSession::firstRow(session, QStringLiteral("SELECT CONNECTION_ID()"));
        int other = -1;
        switch (k.then) {
        case Then::Nothing:
            break;
        case Then::ServerHangsUp:
            dbs().server().execute(QStringLiteral("KILL CONNECTION ") + id.value(0));
            ASSERT_TRUE(waitFor([&] { return !serverHasSession(id.value(0).toLongLong()); }, 10));
            break;
        case Then::ShutHere:
            SessionWatch::shutSocket(socket, identity);
            break;
        case Then::ClosedAndReused:
            ::close(socket);
            other = ::socket(AF_INET, SOCK_STREAM, 0);  // the system gives the lowest free descriptor
            break;
        }
        // The server's hang-up takes a moment to arrive.
        if (k.ended)
            EXPECT_TRUE(waitFor([&] { return SessionWatch::socketEnded(socket, identity); }, 5));
        else
            EXPECT_FALSE(SessionWatch::socketEnded(socket, identity));
        if (other >= 0)
            ::close(other);
        if (k.then != Then::ClosedAndReused)
            DriverSession::drop(session);
    }
}
