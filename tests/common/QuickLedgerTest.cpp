/*
 * Checks the quick ledger entry, from its text rules up to the rows it leaves in the Master table.
 * A code is first reserved as a row whose name is one blank and whose InEdit is 1; save then
 * completes that row, and dropReservation removes it while nothing has been added to it. The key
 * returned by the reservation ties these steps together, so a test hands it from one call to the
 * next. The QuickLedgerRules tests work on values alone, while the fixture's tests write through
 * MainConn and read the result back as one joined string. A second connection plays another
 * workstation.
 */
#include "common/DocumentSave.h"
#include "common/Globals.h"
#include "common/QuickLedger.h"
#include "common/RowEditLock.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlText.h"
#include "tests/support/Workstation.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using namespace QuickLedger;

namespace {

class QuickLedgerTest : public WorkstationTest {
protected:
    void TearDown() override
    {
        // Tests that did not call other() pass through here too, with a connection that was not
        // opened. The second session ends before the base class tears down, so it holds nothing
        // during that step.
        other_.close();
        WorkstationTest::TearDown();
    }
    // Inserts a finished ledger without reserving it, and returns its key. The text in extra is
    // raw SQL for Hide_Change: ledger("HID", "1") inserts 'HID', 'HID NAME' and 1. With extra
    // empty, column and value are both left out and the column's default applies.
    long ledger(const QString &code, const QString &extra = QString())
    {
        MainConn.execute(QStringLiteral("insert into Master (AC_CODE, AC_NAME") + (extra.isEmpty() ? QString() : QStringLiteral(", Hide_Change"))
                         + QStringLiteral(") values (") + SqlText::quote(code) + u','
                         + SqlText::quote(code + QStringLiteral(" NAME"))
                         + (extra.isEmpty() ? QString() : u',' + extra) + u')');
        return long(MainConn.lastInsertId());
    }
    // Joins the asked columns with '|' on the server, so one comparison checks several values.
    // concat_ws skips a Null column without leaving a gap: 4, Null and 0 would read 4|0, not 4||0.
    QString row(long id, const QString &columns)
    {
        const DbValue v = MainConn.scalar(QStringLiteral("select concat_ws('|', ") + columns
                                          + QStringLiteral(") from Master where AutoTrNo = ") + QString::number(id));
        // concat_ws is Null only for a Null separator, so a Null here means that no row has this
        // key.
        return v.isNull() ? QStringLiteral("<none>") : v.toString();
    }
    // The condition is appended as it stands, so it must bring its own leading blank and the word
    // where.
    long long count(const QString &where = QString())
    {
        return MainConn.scalar(QStringLiteral("select count(*) from Master") + where).toLongLong();
    }
    // Opened on first use, as a separate session on the same year database. What it takes or
    // inserts therefore counts as another workstation's doing.
    Connection &other()
    {
        if (!other_.isOpen())
            other_.open(dbs().yearConnectionString());
        return other_;
    }
    // A reservedId of 0 says that this entry has reserved nothing yet; a later call passes the key
    // from the first one, so that its row can move to the new code.
    Reservation reserve(const QString &code, long reservedId = 0, Connection *on = nullptr)
    {
        return reserveCode(on ? *on : MainConn, code, reservedId, MasterDbName, CompNo);
    }
    // Fills just the boxes that must not be blank, plus the date. The type stays empty, which is
    // allowed, and SD is the group with key 4 that the stored rows show again in Ct_Code.
    Entry entry(const QString &code = QStringLiteral("NEW1"))
    {
        Entry e;
        e.code = code;
        e.name = QStringLiteral("New Party");
        e.group = QStringLiteral("SD");
        e.openingDate = QDate(2024, 4, 1);
        return e;
    }
    Connection other_;
};

}  // namespace

TEST(QuickLedgerRules, ClosingBalanceShowsTheSideOfTheOpeningAmount)
{
    // No side counts as Dr, and a zero amount reads Dr even when Cr was chosen. The amount loses
    // its trailing zeros, so 1500.50 on the Cr side gives 1500.5 Cr.
    const struct {
        const char *amount;
        const char *side;
        const char *text;
    } cases[] = {{"1500", "Cr", "1500 Cr"}, {"1500", "Dr", "1500 Dr"}, {"1500", "", "1500 Dr"},
                 {"0", "", "0 Dr"},         {"0", "Cr", "0 Dr"},      {"1500.50", "Cr", "1500.5 Cr"}};
    for (const auto &c : cases)
        EXPECT_EQ(closingBalanceText(Decimal::fromText(QString::fromLatin1(c.amount)), QString::fromLatin1(c.side)),
                  QString::fromLatin1(c.text))
            << c.amount << ' ' << c.side;
    EXPECT_EQ(OpeningCaption, QStringLiteral("0.00   "));
}

TEST(QuickLedgerRules, AccountTypesInCapitalsOrNone)
{
    // The empty text is an accepted type, while the single blank in the list below is not: the
    // check does not trim.
    for (const char *ok : {"", "B", "C", "R", "P", "O"})
        EXPECT_TRUE(isAccountType(QString::fromLatin1(ok))) << ok;
    for (const char *bad : {"b", "c", "X", "BB", " "})
        EXPECT_FALSE(isAccountType(QString::fromLatin1(bad))) << bad;
}

TEST(QuickLedgerRules, SaveRefusesWhatTheBoxesRefuse)
{
    // Each refused case has one wrong box only, so the table says nothing about which refusal wins
    // when several are wrong. The box given in the accepted cases is a filler and is not compared.
    const struct {
        const char *code, *name, *group, *type;
        const char *message;  // empty: accepted
        Refusal::Box box;
    } cases[] = {
        {"", "X", "SD", "", "Ledger Code can't Blank......Please Enter code.....", Refusal::Box::Code},
        {"  ", "X", "SD", "", "Ledger Code can't Blank......Please Enter code.....", Refusal::Box::Code},
        {"P1", "", "SD", "", "Ledger Name can't Blank......Please Enter Name.....", Refusal::Box::Name},
        {"P1", "X", "", "", "Group Code Can't Blank.........Enter value.....", Refusal::Box::Group},
        {"P1", "X", "SD", "b", "Enter Proper value...Or Keep It Blank.......", Refusal::Box::Type},
        {"P1", "X", "SD", "", "", Refusal::Box::Code},
        {"P1", "X", "SD", "R", "", Refusal::Box::Code},
    };
    for (const auto &c : cases) {
        Entry e;
        e.code = QString::fromLatin1(c.code);
        e.name = QString::fromLatin1(c.name);
        e.group = QString::fromLatin1(c.group);
        e.type = QString::fromLatin1(c.type);
        const auto r = saveRefusal(e);
        // An empty message marks an accepted entry. The continue keeps such a case away from the
        // lines below, which read through the optional.
        if (*c.message == 0) {
            EXPECT_FALSE(r.has_value()) << c.code << '|' << c.name << '|' << c.group << '|' << c.type;
            continue;
        }
        ASSERT_TRUE(r.has_value()) << c.message;
        EXPECT_EQ(r->message, QString::fromLatin1(c.message));
        EXPECT_EQ(r->box, c.box) << c.message;
    }
}

TEST_F(QuickLedgerTest, GroupsAreFoundByTheirExactLetters)
{
    // The three levels are joined by key, not by code: X1 carries 40, the key of group A, and Y12
    // carries 7, the key of X1.
    Conn.execute(QStringLiteral("insert into Category (AutoTrNo, Ct_Code, Ct_Name) values (40, 'A', 'GROUP A')"));
    Conn.execute(QStringLiteral("insert into Mast_Sgr (AutoTrNo, ct_code, code, name) values (7, 40, 'X1', 'SUB X1')"));
    Conn.execute(QStringLiteral("insert into Mast_SSg (AutoTrNo, sg_code, code, name) values (9, 7, 'Y12', 'SUBSUB Y12')"));
    // An id of 0 stands for not found. A and SD exist, yet a and sd miss, because case counts
    // here; X'Y must come back as not found and not as a broken statement.
    const struct {
        const char *code;
        long id;
    } groups[] = {{"A", 40}, {"a", 0}, {"SD", 4}, {"sd", 0}, {"SALES", 14}, {"X'Y", 0}, {"", 0}};
    for (const auto &g : groups) {
        const auto found = findGroup(Conn, QString::fromLatin1(g.code));
        EXPECT_EQ(found ? found->id : 0, g.id) << g.code;
    }
    EXPECT_EQ(findGroup(Conn, QStringLiteral("SD"))->name, QStringLiteral("SUNDRY DEBTORS"));
    EXPECT_TRUE(hasGroups(Conn));
    EXPECT_TRUE(hasSubGroups(Conn, 40));
    EXPECT_FALSE(hasSubGroups(Conn, 4));
    EXPECT_EQ(findSubGroup(Conn, 40, QStringLiteral("X1"))->id, 7);
    EXPECT_FALSE(findSubGroup(Conn, 40, QStringLiteral("x1")));
    // X1 does exist, but below group 40, so the search below group 4 must not see it.
    EXPECT_FALSE(findSubGroup(Conn, 4, QStringLiteral("X1")));
    EXPECT_TRUE(hasSubSubGroups(Conn, 7));
    EXPECT_EQ(findSubSubGroup(Conn, 7, QStringLiteral("Y12"))->name, QStringLiteral("SUBSUB Y12"));
    EXPECT_FALSE(findSubSubGroup(Conn, 7, QStringLiteral("y12")));
}

TEST_F(QuickLedgerTest, TheCodeIsReservedOnceAndMovesWithTheBox)
{
    ledger(QStringLiteral("ABC"));
    ledger(QStringLiteral("HID"), QStringLiteral("1"));
    // Counted after the two finished ledgers are in, so later differences come from reservations
    // alone.
    const long long before = count();

    const Reservation first = reserve(QStringLiteral("NEW1"));
    ASSERT_FALSE(first.refused);
    // The brackets make the single blank in the name visible. That blank together with InEdit 1 is
    // the mark of a reserved row, and dropReservation looks for it later.
    EXPECT_EQ(row(first.id, "Ac_Code, concat('[', Ac_Name, ']'), InEdit"), QStringLiteral("NEW1|[ ]|1"));
    // Leaving again with the same code, then with another free one: the same row.
    EXPECT_EQ(reserve(QStringLiteral("NEW1"), first.id).id, first.id);
    EXPECT_EQ(reserve(QStringLiteral("NEW2"), first.id).id, first.id);
    EXPECT_EQ(row(first.id, "Ac_Code"), QStringLiteral("NEW2"));
    EXPECT_EQ(count(), before + 1);

    // A code held in other letters, or by a hidden ledger, is refused, and the row
    // this entry reserved goes with the refusal.
    const Reservation held = reserve(QStringLiteral("abc"), first.id);
    EXPECT_TRUE(held.refused);
    // The row is deleted with the refusal, so the caller gets 0 and not a key that no longer leads
    // anywhere.
    EXPECT_EQ(held.id, 0);
    EXPECT_EQ(row(first.id, "Ac_Code"), QStringLiteral("<none>"));
    EXPECT_TRUE(reserve(QStringLiteral("hid")).refused);
    EXPECT_EQ(count(), before);

    // A quote in the code is a character of the code.
    const Reservation quoted = reserve(QStringLiteral("O'NEIL\\"));
    ASSERT_FALSE(quoted.refused);
    // The C++ literal ends in one backslash. MySQL would read it as escaping the closing quote if
    // it were put into the statement unescaped.
    EXPECT_EQ(row(quoted.id, "Ac_Code"), QStringLiteral("O'NEIL\\"));
    EXPECT_TRUE(reserve(QStringLiteral("o'neil\\")).refused);

    // A blank code is never reserved.
    EXPECT_THROW(reserve(QStringLiteral("  ")), DocumentRefused);
    EXPECT_EQ(count(QStringLiteral(" where trim(Ac_Code) = ''")), 0);
}

TEST_F(QuickLedgerTest, TwoWorkstationsCannotReserveOneCode)
{
    // Sequentially: the second sees the first's reservation at once.
    EXPECT_FALSE(reserve(QStringLiteral("SAME")).refused);
    EXPECT_TRUE(reserve(QStringLiteral("same"), 0, &other()).refused);

    // At the same moment: exactly one of them gets it.
    std::atomic<int> refused{0};
    // An exception leaving a thread's function would end the whole program, so each worker catches
    // everything and only counts it. The main thread checks the counts after both joins.
    std::atomic<int> failed{0};
    // Each thread has its own connection, opened beforehand, so that both arrive at reserveCode
    // close together.
    Connection a, b;
    a.open(dbs().yearConnectionString());
    b.open(dbs().yearConnectionString());
    auto run = [&](Connection *c) {
        try {
            if (reserveCode(*c, QStringLiteral("RACE"), 0, MasterDbName, CompNo).refused)
                ++refused;
        } catch (...) {
            ++failed;
        }
    };
    std::thread ta(run, &a), tb(run, &b);
    ta.join();
    tb.join();
    EXPECT_EQ(failed.load(), 0);
    // One refusal with no failure means the other thread got the code; the count below confirms
    // that a single row was written.
    EXPECT_EQ(refused.load(), 1);
    EXPECT_EQ(count(QStringLiteral(" where Ac_Code = 'RACE'")), 1);
}

TEST_F(QuickLedgerTest, OnlyABareReservationIsDropped)
{
    // Three reservations start out alike. One then gets a dependent row in mast_trm and another a
    // name, and either is enough to keep its row.
    const long bare = reserve(QStringLiteral("BARE")).id;
    const long used = reserve(QStringLiteral("USED")).id;
    const long named = reserve(QStringLiteral("NAMED")).id;
    MainConn.execute(QStringLiteral("insert into mast_trm (mauto, autotrno, code, amount) values ('24A00000011', '24A0000001', ")
                     + QString::number(used) + QStringLiteral(", 10)"));
    MainConn.execute(QStringLiteral("update Master set Ac_Name = 'Named' where AutoTrNo = ") + QString::number(named));
    const long ledgerId = ledger(QStringLiteral("OLD"));
    MainConn.execute(QStringLiteral("update Master set Ac_Name = ' ', InEdit = 1 where AutoTrNo = ") + QString::number(ledgerId));
    // Now the old ledger differs from a reservation only by having an empty name where a
    // reservation has one blank. Under a padding collation MySQL's = treats the two as equal, so
    // the drop has to tell them apart more strictly.
    MainConn.execute(QStringLiteral("update Master set Ac_Name = '' where AutoTrNo = ") + QString::number(ledgerId));

    EXPECT_TRUE(dropReservation(MainConn, bare, MasterDbName, CompNo));
    EXPECT_FALSE(dropReservation(MainConn, used, MasterDbName, CompNo));
    EXPECT_FALSE(dropReservation(MainConn, named, MasterDbName, CompNo));
    EXPECT_FALSE(dropReservation(MainConn, ledgerId, MasterDbName, CompNo)) << "an empty name is no reservation";
    // Key 0 means that nothing was reserved, so there is nothing to drop.
    EXPECT_FALSE(dropReservation(MainConn, 0, MasterDbName, CompNo));
    EXPECT_EQ(row(bare, "AutoTrNo"), QStringLiteral("<none>"));
    for (long id : {used, named, ledgerId})
        EXPECT_NE(row(id, "AutoTrNo"), QStringLiteral("<none>")) << id;
}

TEST_F(QuickLedgerTest, SaveCompletesTheReservedRow)
{
    Conn.execute(QStringLiteral("insert into Mast_Sgr (AutoTrNo, ct_code, code, name) values (7, 4, 'X1', 'SUB X1')"));
    Conn.execute(QStringLiteral("insert into Mast_SSg (AutoTrNo, sg_code, code, name) values (9, 7, 'Y12', 'SUBSUB Y12')"));
    // Cr is stored as a negative balance; Dr and no side are stored as positive. X1 is found below
    // group 4 as 7, and Y12 below X1 as 9. An unknown ZZ does not stop the save: it stores 0, and
    // Y12 stores 0 with it.
    const struct {
        const char *amount, *side, *sub, *subSub;
        const char *stored;  // op_bal|cl_bal|ct_code|sub_gr|subsub_gr
    } cases[] = {
        {"1500", "Cr", "", "", "-1500.00|-1500.00|4|0|0"},
        {"1500", "Dr", "X1", "", "1500.00|1500.00|4|7|0"},
        {"1500", "", "X1", "Y12", "1500.00|1500.00|4|7|9"},
        {"0", "", "ZZ", "Y12", "0.00|0.00|4|0|0"},
    };
    const long long before = count();
    int n = 0;
    for (const auto &c : cases) {
        const QString code = QStringLiteral("Q%1").arg(++n);
        const long reserved = reserve(code).id;
        Entry e = entry(code);
        e.amount = Decimal::fromText(QString::fromLatin1(c.amount));
        e.side = QString::fromLatin1(c.side);
        e.subGroup = QString::fromLatin1(c.sub);
        e.subSubGroup = QString::fromLatin1(c.subSub);
        e.creditDays = Decimal(30);
        e.advance = Decimal::fromText(QStringLiteral("250.50"));
        e.interest = Decimal::fromText(QStringLiteral("1.125"));
        // The ledger is written through MainConn, while the groups of this test were put in
        // through Conn, so save is given both.
        const Saved s = save(MainConn, Conn, e, reserved);
        EXPECT_EQ(s.id, reserved) << c.stored;
        EXPECT_EQ(s.code, code);
        EXPECT_EQ(row(s.id, "Op_Bal, Cl_Bal, Ct_Code, Sub_Gr, SubSub_Gr"), QString::fromLatin1(c.stored));
        // InEdit back at 0 lets the row go. The concat of a Null would be Null and be skipped, so
        // seeing [] proves that FlgType holds an empty text.
        EXPECT_EQ(row(s.id, "Ac_Name, concat('[', FlgType, ']'), date(Op_Date), CDays, AdvAmt, Fd_Int1, InEdit"),
                  QStringLiteral("New Party|[]|2024-04-01|30|250.50|1.125|0"));
    }
    EXPECT_EQ(count(), before + n);
}

TEST_F(QuickLedgerTest, SaveWritesANewRowWhenTheReservationHasGone)
{
    const long long before = count();
    const long reserved = reserve(QStringLiteral("GONE")).id;
    // Removes the row behind the entry's back, so the key that save is given matches nothing any
    // more.
    MainConn.execute(QStringLiteral("delete from Master where AutoTrNo = ") + QString::number(reserved));
    Entry e = entry(QStringLiteral("GONE"));
    e.amount = Decimal(700);
    e.side = QStringLiteral("Cr");
    e.type = QStringLiteral("R");
    const Saved s = save(MainConn, Conn, e, reserved);
    // The auto-increment counter does not step back for a deleted row, so the new row gets a
    // different key.
    EXPECT_NE(s.id, reserved);
    EXPECT_EQ(row(s.id, "Ac_Code, Op_Bal, Cl_Bal, FlgType, InEdit"), QStringLiteral("GONE|-700.00|-700.00|R|0"));
    EXPECT_EQ(count(), before + 1);

    // No reservation at all (the code box was never left): a new row too.
    const Saved fresh = save(MainConn, Conn, entry(QStringLiteral("FRESH")), 0);
    EXPECT_EQ(row(fresh.id, "Ac_Code, Ct_Code, InEdit"), QStringLiteral("FRESH|4|0"));
}

// The Save pressed first after the cut meets the server unreachable; another
// workstation then takes the reserved row over (its ledger master's Edit finds it
// left by a stopped workstation). This workstation's next Save is refused in
// plain words and its Cancel drops nothing: the row stays the taker's.
TEST_F(QuickLedgerTest, AReservationTakenOverWhileTheServerWasAwayIsLeftToItsTaker)
{
    ServerDoor door;
    for (bool saveAgain : {true, false}) {
        SCOPED_TRACE(saveAgain ? "Save again, then Cancel" : "Cancel");
        // Each round has its own code, because the row of HELD1 is still in the table when the
        // second round begins.
        const QString code = saveAgain ? QStringLiteral("HELD1") : QStringLiteral("HELD2");
        const long reserved = reserve(code).id;
        ASSERT_NE(reserved, 0);
        cutSession(MainConn);
        // Cutting the session loses the open connection, and the shut door keeps save from getting
        // a new one. The error must say both: lost, and not reachable yet.
        door.shut();
        try {
            save(MainConn, Conn, entry(code), reserved);
            ADD_FAILURE() << "saved with the server away";
        } catch (const DbError &e) {
            EXPECT_TRUE(e.isConnectionLost()) << e.description().toStdString();
            EXPECT_TRUE(e.description().contains(QStringLiteral("cannot be reached yet"))) << e.description().toStdString();
        }
        door.open();
        // The reservation's InEdit is still 1, and yet the other session can take the row: the
        // flag alone does not hold it.
        ASSERT_EQ(RowEditLock::take(other(), QStringLiteral("Master"), reserved), RowEditLock::Outcome::Taken);
        if (saveAgain) {
            try {
                save(MainConn, Conn, entry(code), reserved);
                ADD_FAILURE() << "written over the row another workstation took";
            } catch (const HoldLost &e) {
                EXPECT_EQ(e.message(), RowEditLock::lostMessage());
            }
        }
        EXPECT_FALSE(dropReservation(MainConn, reserved, MasterDbName, CompNo));
        // The row still has the blank name and InEdit 1 of a bare reservation, so its contents
        // would allow the drop. What forbids it is that another session holds the row.
        EXPECT_EQ(row(reserved, "Ac_Code, concat('[', Ac_Name, ']'), InEdit"), code + QStringLiteral("|[ ]|1"));
        RowEditLock::release(other(), QStringLiteral("Master"), reserved);
    }
}

TEST_F(QuickLedgerTest, AFailedSaveWritesNothing)
{
    ledger(QStringLiteral("TAKEN"));
    const long reserved = reserve(QStringLiteral("MINE")).id;
    Entry e = entry(QStringLiteral("MINE"));
    e.amount = Decimal(100);
    e.creditDays = Decimal::fromText(QStringLiteral("9999999999999"));  // more days than the column holds
    EXPECT_THROW(save(MainConn, Conn, e, reserved), DbError);
    // Name, balances and InEdit are those of the reservation, so no part of the failed save stayed
    // behind.
    EXPECT_EQ(row(reserved, "Ac_Code, concat('[', Ac_Name, ']'), Op_Bal, Cl_Bal, InEdit"),
              QStringLiteral("MINE|[ ]|0.00|0.00|1"));

    // A code another ledger holds is refused by the save too.
    Entry taken = entry(QStringLiteral("taken"));
    try {
        save(MainConn, Conn, taken, reserved);
        ADD_FAILURE() << "a held code was saved";
    } catch (const DocumentRefused &r) {
        EXPECT_TRUE(r.message().startsWith(QStringLiteral("Code Already Given To Another Records")));
    }
    // A refusal by reserveCode deletes the reserved row, but a refusal by save leaves it in place,
    // still reserved under its own code.
    EXPECT_EQ(row(reserved, "Ac_Code, InEdit"), QStringLiteral("MINE|1"));
}
