#include "common/DocumentSave.h"
#include "common/Gates.h"
#include "common/Globals.h"
#include "common/RowEditLock.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlText.h"
#include "tests/support/Workstation.h"

#include <QRegularExpression>

#include <gtest/gtest.h>
#include <optional>
#include <thread>

// This workstation's session ends under it (a server restart, a network drop, an
// edit left open past the server's idle time) while it holds a record, a named
// lock, or waits for the year's turn.
class LostSessionTest : public WorkstationTest {};

namespace {

// A step whose statement found the session gone: told as a lost connection, and
// the session made again for the next one.
void expectLost(const std::function<void()> &step, const char *what)
{
    try {
        step();
        ADD_FAILURE() << what << ": went through on a session that had ended";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.isConnectionLost()) << what << ": " << e.description().toStdString() << " (state "
                                          << e.sqlState().toStdString() << ", native " << e.nativeCode() << ")";
    }
}

}  // namespace

// A statement that finds its session gone is freed with that session: the
// connection made again afresh for the next statement, round after round, and
// each kind of statement (a read, a write, a read of rows) told as lost.
TEST_F(LostSessionTest, EveryKindOfStatementCutWithItsSessionIsToldAndTheNextGoesOn)
{
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        cutSession(MainConn);
        expectLost([] { MainConn.fetch(QStringLiteral("select AutoTrNo, Ac_Code from Master")); }, "a read of rows");
        cutSession(MainConn);
        expectLost([] { MainConn.execute(QStringLiteral("update Master set Ac_Name = Ac_Name where AutoTrNo = 0")); },
                   "a write");
        cutSession(MainConn);
        expectLost([] { MainConn.scalar(QStringLiteral("select 1")); }, "a read");
        EXPECT_EQ(MainConn.scalar(QStringLiteral("select 2")).toInt(), 2);
    }
}

TEST_F(LostSessionTest, ASaveWaitingForTheYearsTurnIsToldItsConnectionWasLost)
{
    // The turn's named lock, as the saves name it.
    MainConn.setStatementLogging(true);
    runDocumentSave(MainConn, [](DocumentSave &) {});
    MainConn.setStatementLogging(false);
    const QRegularExpressionMatch turn =
        QRegularExpression(QStringLiteral("GET_LOCK\\('([^']+)'")).match(MainConn.statementLog().join(u'\n'));
    ASSERT_TRUE(turn.hasMatch());
    const QString turnLock = SqlText::quote(turn.captured(1));

    // Another workstation in the middle of its save holds the turn.
    OtherWorkstation other;
    ASSERT_EQ(other.connection().scalar(QStringLiteral("SELECT GET_LOCK(") + turnLock + QStringLiteral(", 0)")).toInt(), 1);
    const auto stored = [] {
        return MainConn.scalar(QStringLiteral("select count(*) from Master where Ac_Code = 'TURN'")).toInt();
    };
    const auto save = [] {
        runDocumentSave(MainConn, [](DocumentSave &s) {
            s.connection().execute(QStringLiteral("Insert into Master (Ac_Code, Ac_Name) values ('TURN', 'Turn')"));
        });
    };
    const long long session = sessionOf(MainConn);
    std::optional<DbError> failure;
    bool wentThrough = false;
    std::thread waiting([&] {
        try {
            save();
            wentThrough = true;
        } catch (const DbError &e) {
            failure = e;
        }
    });
    const bool seenWaiting = waitForStatement(session, QStringLiteral("%GET_LOCK%"));
    killSession(session);
    waiting.join();
    ASSERT_TRUE(seenWaiting) << "the save never waited for the turn";
    EXPECT_FALSE(wentThrough);
    ASSERT_TRUE(failure.has_value());
    EXPECT_TRUE(failure->isConnectionLost()) << failure->description().toStdString();
    EXPECT_EQ(toldFailure(*failure).value_or(QString()),
              QStringLiteral("The connection to the database server was lost, and what was being saved was not saved. "
                             "Please save it again."));
    EXPECT_EQ(stored(), 0);
    // The session is made again, and the next save, once the turn is free, goes through.
    other.connection().execute(QStringLiteral("DO RELEASE_LOCK(") + turnLock + u')');
    save();
    EXPECT_EQ(stored(), 1);
    EXPECT_NE(sessionOf(MainConn), session);
}

// The holds of records: the edit's save after the session was cut never writes
// over another workstation's, whether that one took the record while this one
// was away and let go of it again, or still holds it; and when nobody took it,
// the hold is this workstation's again on its new session.
TEST_F(LostSessionTest, AnEditsHoldLostWithItsSession)
{
    struct Kind {
        const char *table;
        const char *key;
        const char *column;  // a text column the saves write
        const char *insert;
    } kinds[] = {
        {"Master", "AutoTrNo", "Ac_Name", "Insert into Master (AutoTrNo, Ac_Code, Ac_Name, InEdit) values (41, 'HELD', 'Stored', 0)"},
        {"billsrno", "id", "branchstr", "Insert into billsrno (id, Srno, LastNo, branchstr, InEdit) values (41, 'A', 7, 'Stored', 0)"},
    };
    enum class Meanwhile { TakenSavedAndLetGo, StillHeld, Nobody };
    for (const Kind &k : kinds) {
        for (Meanwhile meanwhile : {Meanwhile::TakenSavedAndLetGo, Meanwhile::StillHeld, Meanwhile::Nobody}) {
            SCOPED_TRACE(std::string(k.table) + " " + std::to_string(int(meanwhile)));
            const QString table = QString::fromLatin1(k.table);
            const QString key = QString::fromLatin1(k.key);
            const QString column = QString::fromLatin1(k.column);
            MainConn.execute(QStringLiteral("Delete from ") + table);
            MainConn.execute(QString::fromLatin1(k.insert));
            const auto value = [&] {
                return MainConn.scalar(QStringLiteral("select concat(") + column + QStringLiteral(", '/', InEdit) from ")
                                       + table + QStringLiteral(" where ") + key + QStringLiteral(" = 41"))
                    .toString();
            };
            const auto write = [&](Connection &c, const QString &text) {
                runDocumentSave(c, [&](DocumentSave &) {
                    RowEditLock::confirm(c, table, 41);
                    c.execute(QStringLiteral("Update ") + table + QStringLiteral(" set ") + column + QStringLiteral(" = ")
                              + SqlText::quote(text) + QStringLiteral(", InEdit = 0 where ") + key + QStringLiteral(" = 41"));
                    RowEditLock::letGo(c, table, 41);
                });
            };

            ASSERT_EQ(RowEditLock::take(MainConn, table, 41, key), RowEditLock::Outcome::Taken);
            cutSession(MainConn);
            OtherWorkstation other;
            if (meanwhile != Meanwhile::Nobody) {
                // The flag of 1 with its lock free reads as a stopped workstation's.
                ASSERT_EQ(RowEditLock::take(other.connection(), table, 41, key), RowEditLock::Outcome::Taken);
                if (meanwhile == Meanwhile::TakenSavedAndLetGo)
                    write(other.connection(), QStringLiteral("Other's"));
            }
            // The first statement finds the session gone; the next try is refused.
            expectLost([&] { write(MainConn, QStringLiteral("Mine")); }, "the save");
            if (meanwhile == Meanwhile::Nobody) {
                write(MainConn, QStringLiteral("Mine"));
                EXPECT_EQ(value(), QStringLiteral("Mine/0"));
                continue;
            }
            try {
                write(MainConn, QStringLiteral("Mine"));
                ADD_FAILURE() << "written over the other workstation's";
            } catch (const HoldLost &e) {
                EXPECT_EQ(e.message(), RowEditLock::lostMessage());
            }
            // Cancel touches nothing of the other workstation's.
            RowEditLock::release(MainConn, table, 41, key);
            const QString others = meanwhile == Meanwhile::TakenSavedAndLetGo ? QStringLiteral("Other's/0")
                                                                               : QStringLiteral("Stored/1");
            EXPECT_EQ(value(), others);
            if (meanwhile == Meanwhile::StillHeld) {
                EXPECT_EQ(RowEditLock::take(MainConn, table, 41, key), RowEditLock::Outcome::HeldElsewhere);
                write(other.connection(), QStringLiteral("Other's"));
                EXPECT_EQ(value(), QStringLiteral("Other's/0"));
            }
        }
    }
}

// Back on a new session before anyone took the record, this workstation holds it
// again: the other workstation is refused until it lets go.
TEST_F(LostSessionTest, AHoldIsTakenBackWhenTheSessionIsMadeAgain)
{
    MainConn.execute(QStringLiteral(
        "Insert into Master (AutoTrNo, Ac_Code, Ac_Name, InEdit) values (41, 'HELD', 'Stored', 0)"));
    ASSERT_EQ(RowEditLock::take(MainConn, QStringLiteral("Master"), 41), RowEditLock::Outcome::Taken);
    cutSession(MainConn);
    expectLost([] { MainConn.scalar(QStringLiteral("select 1")); }, "a read");
    OtherWorkstation other;
    EXPECT_EQ(RowEditLock::take(other.connection(), QStringLiteral("Master"), 41), RowEditLock::Outcome::HeldElsewhere);
    RowEditLock::confirm(MainConn, QStringLiteral("Master"), 41);
    RowEditLock::release(MainConn, QStringLiteral("Master"), 41);
    EXPECT_EQ(RowEditLock::take(other.connection(), QStringLiteral("Master"), 41), RowEditLock::Outcome::Taken);
}

// A run holding a process's lock does not go on once another workstation took the
// lock while the run's session was away.
TEST_F(LostSessionTest, AProcessLockLostWithItsSessionStopsTheRun)
{
    const auto holder = [] {
        return MainConn.scalar(QStringLiteral("select concat(Muser, '/', fd_lock) from locktable where FormName = 'DataPost'"))
            .toString();
    };
    for (bool takenMeanwhile : {true, false}) {
        SCOPED_TRACE(takenMeanwhile);
        ASSERT_TRUE(takeNamedLock(MainConn, QStringLiteral("DataPost"), QStringLiteral("Admin")));
        cutSession(MainConn);
        OtherWorkstation other;
        if (takenMeanwhile) {
            ASSERT_TRUE(takeNamedLock(other.connection(), QStringLiteral("DataPost"), QStringLiteral("meena")));
            releaseNamedLock(other.connection(), QStringLiteral("DataPost"), QStringLiteral("meena"));
            ASSERT_TRUE(takeNamedLock(other.connection(), QStringLiteral("DataPost"), QStringLiteral("meena")));
        }
        expectLost([] { MainConn.scalar(QStringLiteral("select 1")); }, "a read");
        const auto step = [] {
            runDocumentSave(MainConn, [](DocumentSave &s) {
                s.connection().execute(QStringLiteral("Insert into Master (Ac_Code, Ac_Name) values ('POST', 'Post')"));
            });
        };
        if (takenMeanwhile) {
            EXPECT_THROW(step(), DocumentRefused);
            EXPECT_EQ(MainConn.scalar(QStringLiteral("select count(*) from Master where Ac_Code = 'POST'")).toInt(), 0);
            releaseNamedLock(MainConn, QStringLiteral("DataPost"), QStringLiteral("Admin"));
            EXPECT_EQ(holder(), QStringLiteral("meena/1"));
            releaseNamedLock(other.connection(), QStringLiteral("DataPost"), QStringLiteral("meena"));
            // Given up, the lock no longer stands in the way of this workstation's saves.
            step();
        } else {
            EXPECT_FALSE(takeNamedLock(other.connection(), QStringLiteral("DataPost"), QStringLiteral("meena")));
            step();
            releaseNamedLock(MainConn, QStringLiteral("DataPost"), QStringLiteral("Admin"));
            EXPECT_EQ(holder(), QStringLiteral("/0"));
        }
        MainConn.execute(QStringLiteral("Delete from Master where Ac_Code = 'POST'"));
    }
}

// An open entry's session ends under it. Made again before anyone took it for a
// stopped workstation's, the new session holds the entry's lock: the long runs
// count the entry as open and remove nothing. Removed by another workstation's
// sweep while this one was away, the entry stays lost: its lock is not taken
// again, and nothing kept under it counts as this workstation's.
TEST_F(LostSessionTest, AnOpenEntryIsTakenBackWithItsSession)
{
    for (bool sweptWhileAway : {false, true}) {
        SCOPED_TRACE(sweptWhileAway);
        MainConn.execute(QStringLiteral("DELETE FROM ENTRYTABLE"));
        const FormEntry entry = Enter_Form(MainConn, YearContext::User{3, QStringLiteral("meena"), false},
                                           QStringLiteral("Bank Reconciliation"));
        ASSERT_EQ(entry.outcome, FormEntry::Outcome::Logged);
        const QString lock = entryServerLockName(MainConn, entry.id);
        cutSession(MainConn);
        OtherWorkstation other;
        if (sweptWhileAway)
            EXPECT_TRUE(entryLogIsEmpty(other.connection()));
        expectLost([] { MainConn.scalar(QStringLiteral("select 1")); }, "a read");
        const QString holder = QStringLiteral("SELECT IFNULL(IS_USED_LOCK(") + SqlText::quote(lock) + QStringLiteral("), 0)");
        if (sweptWhileAway) {
            EXPECT_EQ(other.connection().scalar(holder).toLongLong(), 0);
            EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT ") + entryHeldHere(lock)).toInt(), 0);
        } else {
            EXPECT_EQ(other.connection().scalar(holder).toLongLong(), sessionOf(MainConn));
            EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT ") + entryHeldHere(lock)).toInt(), 1);
            EXPECT_FALSE(entryLogIsEmpty(other.connection()));
            EXPECT_EQ(longRunRefusal(other.connection(), QStringLiteral("DataPost")),
                      QStringLiteral("Other Users Exists in Entry....Let them Finish !!!!\nmeena: Bank Reconciliation"));
        }
        // Closed, it goes from the log and frees its lock either way.
        Exit_Form(MainConn, entry);
        EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT COUNT(*) FROM ENTRYTABLE")).toInt(), 0);
        EXPECT_EQ(other.connection().scalar(holder).toLongLong(), 0);
    }
}
