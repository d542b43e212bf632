#include "common/DocumentSave.h"
#include "common/Gates.h"
#include "common/Globals.h"
#include "common/Posting.h"
#include "common/RowEditLock.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlText.h"
#include "tests/support/SettingFor.h"
#include "tests/support/TcpRelay.h"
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
    // Nothing of the save was written and this workstation held nothing: saving
    // again is safe, and the words say so.
    EXPECT_EQ(toldFailure(*failure).value_or(QString()),
              QStringLiteral("The connection to the database server was lost, and what was being saved was not saved. "
                             "The connection has been made again, and pressing Save again is safe."));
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
    enum class Meanwhile { TakenSavedAndLetGo, StillHeld, TakenAndDeleted, Nobody };
    for (const Kind &k : kinds) {
        for (Meanwhile meanwhile :
             {Meanwhile::TakenSavedAndLetGo, Meanwhile::StillHeld, Meanwhile::TakenAndDeleted, Meanwhile::Nobody}) {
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
                    RowEditLock::confirm(c, table, 41, key);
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
                if (meanwhile == Meanwhile::TakenAndDeleted) {
                    runDocumentSave(other.connection(), [&](DocumentSave &s) {
                        s.connection().execute(QStringLiteral("Delete from ") + table + QStringLiteral(" where ") + key
                                               + QStringLiteral(" = 41"));
                    });
                    RowEditLock::letGo(other.connection(), table, 41);
                }
            }
            // The first statement finds the session gone; the next try is refused.
            // Only where the hold came back does the first word say that saving
            // again is safe.
            try {
                write(MainConn, QStringLiteral("Mine"));
                ADD_FAILURE() << "went through on a session that had ended";
            } catch (const DbError &e) {
                EXPECT_TRUE(e.isConnectionLost()) << e.description().toStdString();
                EXPECT_EQ(e.description().endsWith(QStringLiteral("pressing Save again is safe.")),
                          meanwhile == Meanwhile::Nobody)
                    << e.description().toStdString();
            }
            if (meanwhile == Meanwhile::Nobody) {
                write(MainConn, QStringLiteral("Mine"));
                EXPECT_EQ(value(), QStringLiteral("Mine/0"));
                continue;
            }
            try {
                write(MainConn, QStringLiteral("Mine"));
                ADD_FAILURE() << "written over the other workstation's";
            } catch (const HoldLost &e) {
                // A record deleted meanwhile is told as deleted.
                EXPECT_EQ(e.message(), meanwhile == Meanwhile::TakenAndDeleted ? RowEditLock::deletedMessage()
                                                                               : RowEditLock::lostMessage());
            }
            // Cancel touches nothing of the other workstation's.
            RowEditLock::release(MainConn, table, 41, key);
            const QString others = meanwhile == Meanwhile::TakenSavedAndLetGo ? QStringLiteral("Other's/0")
                                   : meanwhile == Meanwhile::StillHeld        ? QStringLiteral("Stored/1")
                                                                               : QString();
            EXPECT_EQ(value(), others);
            if (meanwhile == Meanwhile::StillHeld) {
                EXPECT_EQ(RowEditLock::take(MainConn, table, 41, key), RowEditLock::Outcome::HeldElsewhere);
                write(other.connection(), QStringLiteral("Other's"));
                EXPECT_EQ(value(), QStringLiteral("Other's/0"));
            }
        }
    }
}

// A hold that its new session could not take back stays lost for as long as it
// is kept, whatever is kept again under its lock's name: the window that kept it
// may still press Save, and a hold made whole again would let that save write
// over what the other workstation saved meanwhile. Dropped (that window's
// Cancel), the lock's name is free for a fresh hold.
TEST_F(LostSessionTest, AHoldLostWithItsSessionStaysLostWhileItIsKept)
{
    MainConn.execute(QStringLiteral("Insert into Master (AutoTrNo, Ac_Code, Ac_Name, InEdit) values (41, 'HELD', 'Stored', 0)"));
    const QString lock = QStringLiteral("'velmor.test.hold'");
    const QString guard = QStringLiteral("select Ac_Name from Master where AutoTrNo = 41");
    ASSERT_EQ(MainConn.scalar(QStringLiteral("SELECT GET_LOCK(") + lock + QStringLiteral(", 0)")).toInt(), 1);
    MainConn.keepHold(lock, guard);
    cutSession(MainConn);
    {
        // Another workstation takes the lock, changes what it guards and lets go.
        OtherWorkstation other;
        ASSERT_EQ(other.connection().scalar(QStringLiteral("SELECT GET_LOCK(") + lock + QStringLiteral(", 0)")).toInt(), 1);
        other.connection().execute(QStringLiteral("Update Master set Ac_Name = 'Other''s' where AutoTrNo = 41"));
    }
    expectLost([] { MainConn.scalar(QStringLiteral("select 1")); }, "a read");
    ASSERT_TRUE(MainConn.holdLost(lock));
    // The lock is free again, and this session takes it and keeps it anew.
    ASSERT_EQ(MainConn.scalar(QStringLiteral("SELECT GET_LOCK(") + lock + QStringLiteral(", 0)")).toInt(), 1);
    MainConn.keepHold(lock, guard);
    EXPECT_TRUE(MainConn.holdLost(lock));
    EXPECT_TRUE(MainConn.keepsHold(lock));
    MainConn.dropHold(lock);
    MainConn.keepHold(lock, guard);
    EXPECT_FALSE(MainConn.holdLost(lock));
    MainConn.dropHold(lock);
    MainConn.execute(QStringLiteral("DO RELEASE_LOCK(") + lock + u')');
}

// A year "Update Database" has not brought up to date has no count of takes: a
// record is still taken for Edit and saved, held by its row alone.
TEST_F(LostSessionTest, ADatabaseWithoutTheCountOfTakesStillTakesAndSaves)
{
    MainConn.execute(QStringLiteral("Insert into Master (AutoTrNo, Ac_Code, Ac_Name, InEdit) values (41, 'HELD', 'Stored', 0)"));
    MainConn.execute(QStringLiteral("RENAME TABLE HoldTake TO HoldTakeAside"));
    struct PutBack {
        ~PutBack() { MainConn.execute(QStringLiteral("RENAME TABLE HoldTakeAside TO HoldTake")); }
    } putBack;
    ASSERT_EQ(RowEditLock::take(MainConn, QStringLiteral("Master"), 41), RowEditLock::Outcome::Taken);
    OtherWorkstation other;
    EXPECT_EQ(RowEditLock::take(other.connection(), QStringLiteral("Master"), 41), RowEditLock::Outcome::HeldElsewhere);
    runDocumentSave(MainConn, [](DocumentSave &) {
        RowEditLock::confirm(MainConn, QStringLiteral("Master"), 41);
        MainConn.execute(QStringLiteral("Update Master set Ac_Name = 'Saved', InEdit = 0 where AutoTrNo = 41"));
        RowEditLock::letGo(MainConn, QStringLiteral("Master"), 41);
    });
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select Ac_Name from Master where AutoTrNo = 41")).toString(), "Saved");
    EXPECT_EQ(RowEditLock::take(other.connection(), QStringLiteral("Master"), 41), RowEditLock::Outcome::Taken);
}

// The same for the named locks of the menu entries and the long runs: while the
// run keeps the lock it lost, this workstation does not take it again, and once
// the run has let go it does.
TEST_F(LostSessionTest, ANamedLockLostWithItsSessionIsNotTakenAgainUntilLetGo)
{
    ASSERT_TRUE(takeNamedLock(MainConn, QStringLiteral("Group"), QStringLiteral("Admin")));
    cutSession(MainConn);
    {
        OtherWorkstation other;
        ASSERT_TRUE(takeNamedLock(other.connection(), QStringLiteral("Group"), QStringLiteral("Admin")));
        releaseNamedLock(other.connection(), QStringLiteral("Group"), QStringLiteral("Admin"));
    }
    expectLost([] { MainConn.scalar(QStringLiteral("select 1")); }, "a read");
    EXPECT_FALSE(takeNamedLock(MainConn, QStringLiteral("Group"), QStringLiteral("Admin")));
    releaseNamedLock(MainConn, QStringLiteral("Group"), QStringLiteral("Admin"));
    EXPECT_TRUE(takeNamedLock(MainConn, QStringLiteral("Group"), QStringLiteral("Admin")));
    releaseNamedLock(MainConn, QStringLiteral("Group"), QStringLiteral("Admin"));
}

// The save of a record this workstation held meets the lost connection. Where
// the session is made again and the hold did not come back with it, the first
// press is refused at once, in the refusal's own words (taken, or deleted), and
// not told to save again only to be refused at the next; where it came back, or
// the server cannot be reached yet, the lost connection is told and the next
// save goes through.
TEST_F(LostSessionTest, TheFirstSaveAfterTheCutTellsTheRefusalItsHoldMeets)
{
    ServerDoor door;
    enum class Meanwhile { TakenSavedAndLetGo, StillHeld, Deleted, Nobody, ServerAway };
    const struct {
        Meanwhile meanwhile;
        const char *firstPress;  // the refusal's words, or how the lost connection's end
    } cases[] = {
        {Meanwhile::TakenSavedAndLetGo, "taken"},
        {Meanwhile::StillHeld, "taken"},
        {Meanwhile::Deleted, "deleted"},
        {Meanwhile::Nobody, "pressing Save again is safe."},
        {Meanwhile::ServerAway, "your next step tries again."},
    };
    for (const char *table : {"Master", "billsrno"}) {
        const QString t = QString::fromLatin1(table);
        const QString key = t == QLatin1String("Master") ? QStringLiteral("AutoTrNo") : QStringLiteral("id");
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(table) + " " + c.firstPress);
            MainConn.execute(QStringLiteral("Delete from ") + t);
            MainConn.execute(t == QLatin1String("Master")
                                 ? QStringLiteral("Insert into Master (AutoTrNo, Ac_Code, Ac_Name, InEdit) values (41, 'HELD', 'Stored', 0)")
                                 : QStringLiteral("Insert into billsrno (id, Srno, LastNo, InEdit) values (41, 'A', 7, 0)"));
            const auto save = [&] {
                RowEditLock::writeHeld(MainConn, t, 41, key, [&] {
                    runDocumentSave(MainConn, [&](DocumentSave &) {
                        RowEditLock::confirm(MainConn, t, 41, key);
                        MainConn.execute(QStringLiteral("Update ") + t + QStringLiteral(" set InEdit = 0 where ") + key
                                         + QStringLiteral(" = 41"));
                        RowEditLock::letGo(MainConn, t, 41);
                    });
                });
            };
            ASSERT_EQ(RowEditLock::take(MainConn, t, 41, key), RowEditLock::Outcome::Taken);
            cutSession(MainConn);
            OtherWorkstation other;
            if (c.meanwhile == Meanwhile::ServerAway) {
                door.shut();
            } else if (c.meanwhile != Meanwhile::Nobody) {
                ASSERT_EQ(RowEditLock::take(other.connection(), t, 41, key), RowEditLock::Outcome::Taken);
                if (c.meanwhile == Meanwhile::Deleted)
                    other.connection().execute(QStringLiteral("Delete from ") + t + QStringLiteral(" where ") + key
                                               + QStringLiteral(" = 41"));
                if (c.meanwhile != Meanwhile::StillHeld)
                    RowEditLock::release(other.connection(), t, 41, key);
            }
            QString told;
            try {
                save();
                ADD_FAILURE() << "saved on a session that had ended";
            } catch (const HoldLost &e) {
                told = e.message() == RowEditLock::lostMessage()      ? QStringLiteral("taken")
                       : e.message() == RowEditLock::deletedMessage() ? QStringLiteral("deleted")
                                                                       : e.message();
            } catch (const DbError &e) {
                EXPECT_TRUE(e.isConnectionLost()) << e.description().toStdString();
                told = e.description();
            }
            EXPECT_TRUE(told.endsWith(QString::fromLatin1(c.firstPress))) << told.toStdString();
            door.open();
            if (c.meanwhile == Meanwhile::Nobody || c.meanwhile == Meanwhile::ServerAway) {
                save();
                EXPECT_EQ(MainConn.scalar(QStringLiteral("select InEdit from ") + t + QStringLiteral(" where ") + key
                                          + QStringLiteral(" = 41"))
                              .toString(),
                          QStringLiteral("0"));
            } else {
                EXPECT_THROW(save(), HoldLost);
                RowEditLock::release(MainConn, t, 41, key);
            }
            if (c.meanwhile == Meanwhile::StillHeld)
                RowEditLock::release(other.connection(), t, 41, key);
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
    runDocumentSave(MainConn, [](DocumentSave &) { RowEditLock::confirm(MainConn, QStringLiteral("Master"), 41); });
    // Asked outside the unit of work that writes, the answer would not hold until
    // the write: such a call is a fault of the program.
    EXPECT_THROW(RowEditLock::confirm(MainConn, QStringLiteral("Master"), 41), std::logic_error);
    RowEditLock::release(MainConn, QStringLiteral("Master"), 41);
    EXPECT_EQ(RowEditLock::take(other.connection(), QStringLiteral("Master"), 41), RowEditLock::Outcome::Taken);
}

// A run holding a process's lock does not go on once another workstation took the
// lock while the run's session was away, also where the run's first unit after
// the cut met the server unreachable (restarting) and the next one made the
// session again: the lock is asked of the server inside each unit. A run that
// lets go of its lock right after the server was away leaves the other
// workstation's lock as it is, even under the same operator's name.
TEST_F(LostSessionTest, AProcessLockLostWithItsSessionStopsTheRun)
{
    ServerDoor door;
    const auto holder = [] {
        return MainConn.scalar(QStringLiteral("select concat(Muser, '/', fd_lock) from locktable where FormName = 'DataPost'"))
            .toString();
    };
    const auto step = [] {
        runDocumentSave(MainConn, [](DocumentSave &s) {
            s.connection().execute(QStringLiteral("Insert into Master (Ac_Code, Ac_Name) values ('POST', 'Post')"));
        });
    };
    const struct {
        bool serverAway;
        bool takenMeanwhile;
        bool letGoAtOnce;  // the run closes before any unit of it
        const char *otherUser;
    } cases[] = {
        {false, true, false, "meena"}, {false, false, false, "meena"}, {true, true, false, "meena"},
        {true, true, true, "Admin"},   {true, false, false, "meena"},
    };
    for (const auto &c : cases) {
        const bool serverAway = c.serverAway, takenMeanwhile = c.takenMeanwhile;
        const QString otherUser = QString::fromLatin1(c.otherUser);
        SCOPED_TRACE(std::string(serverAway ? "server away, " : "") + (takenMeanwhile ? "taken" : "not taken")
                     + (c.letGoAtOnce ? ", let go at once" : ""));
        ASSERT_TRUE(takeNamedLock(MainConn, QStringLiteral("DataPost"), QStringLiteral("Admin")));
        cutSession(MainConn);
        if (serverAway) {
            door.shut();
            try {
                step();
                ADD_FAILURE() << "a unit went through with the server away";
            } catch (const DbError &e) {
                EXPECT_TRUE(e.isConnectionLost()) << e.description().toStdString();
                EXPECT_TRUE(e.description().contains(QStringLiteral("cannot be reached yet"))) << e.description().toStdString();
            }
            door.open();
        }
        OtherWorkstation other;
        if (takenMeanwhile) {
            ASSERT_TRUE(takeNamedLock(other.connection(), QStringLiteral("DataPost"), otherUser));
            releaseNamedLock(other.connection(), QStringLiteral("DataPost"), otherUser);
            ASSERT_TRUE(takeNamedLock(other.connection(), QStringLiteral("DataPost"), otherUser));
        }
        if (!serverAway)
            expectLost([] { MainConn.scalar(QStringLiteral("select 1")); }, "a read");
        if (c.letGoAtOnce) {
            releaseNamedLock(MainConn, QStringLiteral("DataPost"), QStringLiteral("Admin"));
            EXPECT_EQ(holder(), otherUser + QStringLiteral("/1"));
            releaseNamedLock(other.connection(), QStringLiteral("DataPost"), otherUser);
        } else if (takenMeanwhile) {
            EXPECT_THROW(step(), DocumentRefused);
            EXPECT_EQ(MainConn.scalar(QStringLiteral("select count(*) from Master where Ac_Code = 'POST'")).toInt(), 0);
            releaseNamedLock(MainConn, QStringLiteral("DataPost"), QStringLiteral("Admin"));
            EXPECT_EQ(holder(), otherUser + QStringLiteral("/1"));
            releaseNamedLock(other.connection(), QStringLiteral("DataPost"), otherUser);
            // Given up, the lock no longer stands in the way of this workstation's saves.
            step();
        } else {
            // Back on its session (made at the read, or by this unit), the run goes on
            // with its lock.
            step();
            EXPECT_FALSE(takeNamedLock(other.connection(), QStringLiteral("DataPost"), QStringLiteral("meena")));
            releaseNamedLock(MainConn, QStringLiteral("DataPost"), QStringLiteral("Admin"));
            EXPECT_EQ(holder(), QStringLiteral("/0"));
        }
        MainConn.execute(QStringLiteral("Delete from Master where Ac_Code = 'POST'"));
    }
}

// An open entry's session ends under it. Made again before anyone took it for a
// stopped workstation's, the new session holds the entry's lock: the long runs
// count the entry as open and remove nothing. Removed by a long run's sweep while
// this one was away, nobody took it: the run over, the session made again logs
// the entry again and holds its lock, and the long runs count it open again.
// While the run still holds its lock, no entry opens in the middle of it: the
// entry stays lost, its lock is not taken again, and nothing kept under it counts
// as this workstation's.
TEST_F(LostSessionTest, AnOpenEntryIsTakenBackWithItsSession)
{
    enum class Meanwhile { Nothing, SweptByARunDone, SweptByARunGoingOn };
    for (Meanwhile meanwhile : {Meanwhile::Nothing, Meanwhile::SweptByARunDone, Meanwhile::SweptByARunGoingOn}) {
        SCOPED_TRACE(int(meanwhile));
        MainConn.execute(QStringLiteral("DELETE FROM ENTRYTABLE"));
        const FormEntry entry = Enter_Form(MainConn, YearContext::User{3, QStringLiteral("meena"), false},
                                           QStringLiteral("Bank Reconciliation"));
        ASSERT_EQ(entry.outcome, FormEntry::Outcome::Logged);
        const QString lock = entryServerLockName(MainConn, entry.id);
        cutSession(MainConn);
        OtherWorkstation other;
        const bool runGoingOn = meanwhile == Meanwhile::SweptByARunGoingOn;
        if (runGoingOn) {
            ASSERT_TRUE(takeNamedLock(other.connection(), QStringLiteral("DataPost"), QStringLiteral("Admin")));
        }
        if (meanwhile != Meanwhile::Nothing) {
            EXPECT_TRUE(entryLogIsEmpty(other.connection()));
        }
        expectLost([] { MainConn.scalar(QStringLiteral("select 1")); }, "a read");
        const QString holder = QStringLiteral("SELECT IFNULL(IS_USED_LOCK(") + SqlText::quote(lock) + QStringLiteral("), 0)");
        if (runGoingOn) {
            EXPECT_EQ(other.connection().scalar(holder).toLongLong(), 0);
            EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT ") + entryHeldHere(lock)).toInt(), 0);
            EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT COUNT(*) FROM ENTRYTABLE")).toInt(), 0);
            releaseNamedLock(other.connection(), QStringLiteral("DataPost"), QStringLiteral("Admin"));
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

// Postings by other workstations move columns of a record held for Edit all day
// (a ledger's closing balance, an item's stock, a series' last number, a
// voucher's bank clearing); none of them is a take. Posted before the cut and
// after it, the held record is still this workstation's on the new session: the
// first save tells the lost connection and that saving again is safe, the second
// goes through, and both postings stay.
TEST_F(LostSessionTest, WhatPostingsMoveOnAHeldRecordIsNoTake)
{
    struct Kind {
        const char *what;
        const char *insert;
        const char *table, *key;
        const char *column;  // a text column the save writes
        const char *posting;  // what another workstation's posting moves, once
        const char *posted;   // those columns, to read
        const char *afterTwo;
    } kinds[] = {
        {"ledger", "Insert into Master (AutoTrNo, Ac_Code, Ac_Name, OP_BAL, CL_BAL, InEdit) values (41, 'L', 'Stored', 0, 0, 0)",
         "Master", "AutoTrNo", "Ac_Name", nullptr, "CL_BAL", "200.00"},
        {"item", "Insert into ItemMaster (Autotrno, ItemCode, ItemDesc, ClQty, ClValue, InEdit) values (41, 'I', 'Stored', 50, 5000, 0)",
         "ItemMaster", "Autotrno", "ItemDesc", "update ItemMaster set ClQty = ClQty - 5, ClValue = ClValue - 500 where Autotrno = 41",
         "concat(ClQty, '/', ClValue)", "40.000/4000.00"},
        {"series", "Insert into billsrno (id, Srno, LastNo, branchstr, InEdit) values (41, 'A', 7, 'Stored', 0)", "billsrno", "id",
         "branchstr", "update billsrno set LastNo = LastNo + 1 where id = 41", "LastNo", "9"},
        {"voucher cleared at the bank",
         "Insert into mast_tra (id, autotrno, typetra, tr_des, amount, InEdit) values (41, '24A0000041', 'BP', 'Stored', 100, 0)",
         "mast_tra", "id", "tr_des", "update mast_tra set bank_flg = 1, bank_date = '2024-05-02' where id = 41",
         "concat(bank_flg, '/', bank_date)", "1/2024-05-02"},
    };
    for (const Kind &k : kinds) {
        SCOPED_TRACE(k.what);
        const QString table = QString::fromLatin1(k.table);
        const QString key = QString::fromLatin1(k.key);
        const QString column = QString::fromLatin1(k.column);
        MainConn.execute(QString::fromLatin1(k.insert));
        const auto read = [&](const QString &columns) {
            return MainConn.scalar(QStringLiteral("select ") + columns + QStringLiteral(" from ") + table
                                   + QStringLiteral(" where ") + key + QStringLiteral(" = 41"))
                .toString();
        };
        OtherWorkstation other;
        const auto post = [&] {
            // The ledger through the posting statement every save builds.
            const QString posting = k.posting ? QString::fromLatin1(k.posting)
                                              : ledgerBalanceStatement(QStringLiteral("Master"), u'+', Decimal(100), 41,
                                                                       NullBalance::CountsAsZero);
            runDocumentSave(other.connection(), [&](DocumentSave &s) { s.connection().execute(posting); });
        };
        const auto save = [&] {
            runDocumentSave(MainConn, [&](DocumentSave &) {
                RowEditLock::confirm(MainConn, table, 41, key);
                MainConn.execute(QStringLiteral("Update ") + table + QStringLiteral(" set ") + column
                                 + QStringLiteral(" = 'Mine', InEdit = 0 where ") + key + QStringLiteral(" = 41"));
                RowEditLock::letGo(MainConn, table, 41);
            });
        };

        ASSERT_EQ(RowEditLock::take(MainConn, table, 41, key), RowEditLock::Outcome::Taken);
        post();
        cutSession(MainConn);
        post();
        try {
            save();
            ADD_FAILURE() << "saved on a session that had ended";
        } catch (const DbError &e) {
            EXPECT_TRUE(e.isConnectionLost()) << e.description().toStdString();
            EXPECT_TRUE(e.description().endsWith(QStringLiteral("pressing Save again is safe.")))
                << e.description().toStdString();
        }
        // Still this workstation's: another Edit is refused until the save.
        EXPECT_EQ(RowEditLock::take(other.connection(), table, 41, key), RowEditLock::Outcome::HeldElsewhere);
        save();
        EXPECT_EQ(read(QStringLiteral("concat(") + column + QStringLiteral(", '/', InEdit)")), QStringLiteral("Mine/0"));
        EXPECT_EQ(read(QString::fromLatin1(k.posted)), QString::fromLatin1(k.afterTwo));
        EXPECT_EQ(RowEditLock::take(other.connection(), table, 41, key), RowEditLock::Outcome::Taken);
    }
}

// The session ends again while its holds are being taken back: the holds already
// taken went with it, so the taking back starts again on the next session, and
// both records stay this workstation's (another workstation's Edit is refused,
// this one's saves go through). A session that keeps ending as its holds are
// taken back decides nothing of who has the records: the holds wait, neither held
// nor lost, the step is told the connection was lost again as it was made, and
// the next step's session takes them back by their own check, never a hold
// counted on a session that no longer has it.
TEST_F(LostSessionTest, ASessionCutWhileItsHoldsAreTakenBack)
{
    for (bool cutEveryTime : {false, true}) {
        SCOPED_TRACE(cutEveryTime);
        MainConn.execute(QStringLiteral("Delete from Master"));
        MainConn.execute(QStringLiteral("Insert into Master (AutoTrNo, Ac_Code, Ac_Name, InEdit) values (41, 'A', 'A', 0), "
                                        "(42, 'B', 'B', 0)"));
        for (long id : {41L, 42L})
            ASSERT_EQ(RowEditLock::take(MainConn, QStringLiteral("Master"), id), RowEditLock::Outcome::Taken);
        cutSession(MainConn);
        // This workstation's session on the year, as the server lists it: the
        // test's own connections to the year are known.
        const QString others = QString::number(sessionOf(yearConn()));
        int takes = 0;
        MainConn.setBeforeStatementHook([&](const QString &sql) {
            if (!sql.startsWith(QStringLiteral("SELECT GET_LOCK(")))
                return;
            // The second hold is asked for once the first was taken on this session.
            if (++takes == 2 || (cutEveryTime && takes > 2)) {
                const DbValue session = dbs().server().scalar(
                    QStringLiteral("SELECT MAX(ID) FROM information_schema.PROCESSLIST WHERE DB = ")
                    + SqlText::quote(dbs().yearName()) + QStringLiteral(" AND ID NOT IN (") + others + u')');
                if (!session.isNull())
                    killSession(session.toLongLong());
            }
        });
        QString told;
        try {
            MainConn.scalar(QStringLiteral("select 1"));
            ADD_FAILURE() << "a read went through on a session that had ended";
        } catch (const DbError &e) {
            EXPECT_TRUE(e.isConnectionLost()) << e.description().toStdString();
            told = e.description();
        }
        MainConn.setBeforeStatementHook({});
        ASSERT_GT(takes, 2) << "the holds were not taken back on the next session";
        if (cutEveryTime) {
            EXPECT_TRUE(told.contains(QStringLiteral("the connection was lost again as it was being made")))
                << told.toStdString();
            // The next step's session has them back.
            EXPECT_EQ(MainConn.scalar(QStringLiteral("select 2")).toInt(), 2);
        }

        OtherWorkstation other;
        for (long id : {41L, 42L}) {
            SCOPED_TRACE(id);
            const auto save = [&] {
                runDocumentSave(MainConn, [&](DocumentSave &) {
                    RowEditLock::confirm(MainConn, QStringLiteral("Master"), id);
                    MainConn.execute(QStringLiteral("Update Master set Ac_Name = 'Mine', InEdit = 0 where AutoTrNo = ")
                                     + QString::number(id));
                    RowEditLock::letGo(MainConn, QStringLiteral("Master"), id);
                });
            };
            const auto row = [&] {
                return MainConn
                    .scalar(QStringLiteral("select concat(Ac_Name, '/', InEdit) from Master where AutoTrNo = ")
                            + QString::number(id))
                    .toString();
            };
            EXPECT_EQ(RowEditLock::take(other.connection(), QStringLiteral("Master"), id),
                      RowEditLock::Outcome::HeldElsewhere);
            save();
            EXPECT_EQ(row(), QStringLiteral("Mine/0"));
        }
    }
}

// A save whose link goes silent after it took the year's turn: the server keeps
// its session, with the turn, for as long as it has not noticed. Another
// workstation's save waits for the turn meanwhile and is refused in its own
// words after its wait; once this workstation is back, its next press ends its
// earlier session (the unit rolled back, the turn free) and saves, and the other
// workstation's save goes through at once. Each save's rows are there once.
TEST_F(LostSessionTest, ASaveWhoseLinkGoesSilentHoldsTheYearsTurnOnlyUntilItsWorkstationIsBack)
{
    const ShortNetworkBounds bounds;
    RelayedWorkstation through;
    TcpRelay &network = through.network();
    const SettingFor turnWait(&DocumentSave::setTurnWaitSeconds, 2);
    Connection other;
    other.open(TestDatabases::instance().yearConnectionString());
    for (const long id : {61, 62, 63})
        MainConn.execute(QStringLiteral("INSERT INTO Master (AutoTrNo, AC_CODE, AC_NAME, InEdit) VALUES (%1, 'L%1', 'Stored', 0)")
                             .arg(id));
    const auto rename = [](Connection &c, long id, const QString &name) {
        c.execute(QStringLiteral("UPDATE Master SET AC_NAME = %1 WHERE AutoTrNo = %2").arg(SqlText::quote(name)).arg(id));
    };
    expectLost(
        [&] {
            runDocumentSave(MainConn, [&](DocumentSave &) {
                rename(MainConn, 61, QStringLiteral("Mine"));
                network.silence();
                rename(MainConn, 62, QStringLiteral("Mine"));
            });
        },
        "a save over a link gone silent");
    EXPECT_THROW(runDocumentSave(other, [&](DocumentSave &) { rename(other, 63, QStringLiteral("Theirs")); }), TurnRefused);

    network.pass();
    runDocumentSave(MainConn, [&](DocumentSave &) {
        rename(MainConn, 61, QStringLiteral("Mine"));
        rename(MainConn, 62, QStringLiteral("Mine"));
    });
    runDocumentSave(other, [&](DocumentSave &) { rename(other, 63, QStringLiteral("Theirs")); });
    EXPECT_EQ(rowTexts(other, QStringLiteral("SELECT AC_NAME FROM Master WHERE AutoTrNo IN (61, 62, 63) ORDER BY AutoTrNo")),
              (QStringList{QStringLiteral("Mine"), QStringLiteral("Mine"), QStringLiteral("Theirs")}));
}
