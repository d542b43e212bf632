/*
 * Checks, mostly against real databases, how ledgers are saved, held for editing, reserved and
 * deleted, and when an account group may go. The fixture writes Master rows directly and reads
 * them back as joined text, so a test compares what the called functions left in the table. A
 * second connection plays another workstation, posting balances or asking for a row that MainConn
 * holds. Edit holds belong to a database session, so in those tests it matters which connection
 * makes each call.
 */
#include "common/AccountGroups.h"
#include "common/DocumentSave.h"
#include "common/Globals.h"
#include "common/LedgerRules.h"
#include "common/QuickLedger.h"
#include "common/RowEditLock.h"
#include "platform/db/SqlText.h"
#include "tests/support/Workstation.h"

#include <QThread>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

using namespace LedgerRules;

class LedgerRulesTest : public WorkstationTest {
protected:
    // Writes the row without going through saveLedger and answers its AutoTrNo. The name is the
    // code followed by NAME, which the expected duplicate messages rely on. The balances are
    // pasted in as SQL, opening first and closing second.
    long ledger(const QString &code, const QString &balances = QStringLiteral("0, 0"))
    {
        MainConn.execute(QStringLiteral("insert into Master (AC_CODE, AC_NAME, OP_BAL, CL_BAL) values (")
                         + SqlText::quote(code) + u',' + SqlText::quote(code + QStringLiteral(" NAME")) + u',' + balances
                         + u')');
        return long(MainConn.lastInsertId());
    }
    // Joins the chosen columns with a bar. CONCAT_WS skips NULL values and does not turn NULL
    // itself, so a null answer means that the row is missing. A column that may be NULL needs
    // IFNULL from the caller, or its place vanishes from the text.
    QString row(long id, const QString &columns)
    {
        const DbValue v = MainConn.scalar(QStringLiteral("select concat_ws('|', ") + columns
                                          + QStringLiteral(") from Master where AutoTrNo = ") + QString::number(id));
        return v.isNull() ? QStringLiteral("<none>") : v.toString();
    }
    // Opens a second session on the same year database at the first call, and the same session
    // serves the rest of the test.
    Connection &other()
    {
        if (!other_.isOpen())
            other_.open(dbs().yearConnectionString());
        return other_;
    }
    void TearDown() override
    {
        // The second session ends before the base class tears down, and the holds it took end with
        // it.
        other_.close();
        WorkstationTest::TearDown();
    }
    Connection other_;
};

TEST(LedgerBalanceText, PlainAmountWithItsSide)
{
    // Zero counts as debit, a negative amount loses its sign and becomes credit, and closing zeros
    // fall away, so 1234.50 reads 1234.5 Dr.
    const struct {
        const char *balance;
        const char *text;
    } cases[] = {{"0", "0 Dr"}, {"300", "300 Dr"}, {"-500", "500 Cr"}, {"-0.5", "0.5 Cr"}, {"1234.50", "1234.5 Dr"},
                 {"-1200.75", "1200.75 Cr"}};
    for (const auto &c : cases)
        EXPECT_EQ(balanceText(Decimal::fromText(QString::fromLatin1(c.balance))), QString::fromLatin1(c.text)) << c.balance;
    EXPECT_EQ(signedBalance(Decimal(500), QStringLiteral("Cr")), Decimal(-500));
    EXPECT_EQ(signedBalance(Decimal(500), QStringLiteral("Dr")), Decimal(500));
    // The side decides the sign, not the amount handed in: -500 on the debit side becomes 500.
    EXPECT_EQ(signedBalance(Decimal(-500), QStringLiteral("Dr")), Decimal(500));
}

TEST_F(LedgerRulesTest, CodesCompareAsTheServerDoes)
{
    const long a = ledger(QStringLiteral("A"));
    // Neither case nor a trailing blank makes a code different. The last argument is the ledger to
    // leave out of the search, and 0 leaves none out.
    for (const char *typed : {"a", "A", "A "}) {
        const auto holder = codeHolder(MainConn, QString::fromLatin1(typed), 0);
        ASSERT_TRUE(holder.has_value()) << typed;
        EXPECT_EQ(*holder, QStringLiteral("A NAME"));
    }
    // The ledger's own code is free while it is edited.
    EXPECT_FALSE(codeHolder(MainConn, QStringLiteral("a"), a).has_value());
    // The quote and the backslash would break the statement if they reached the server unescaped;
    // the right answer is simply that nobody holds this code.
    EXPECT_FALSE(codeHolder(MainConn, QStringLiteral("O'B\\"), 0).has_value());
    EXPECT_EQ(duplicateCodeMessage(QStringLiteral("A"), QStringLiteral("A NAME")),
              QStringLiteral("Code Already Given To Another Records \nA - A NAME"));
}

TEST_F(LedgerRulesTest, TheOpeningBalanceMovesTheClosingBalanceByItsChange)
{
    // A new row: both balances become the signed opening balance.
    const long fresh = ledger(QStringLiteral("NEW"));
    setOpeningBalance(MainConn, fresh, Decimal(-500));
    EXPECT_EQ(row(fresh, QStringLiteral("OP_BAL, CL_BAL")), QStringLiteral("-500.00|-500.00"));
    // OP 1000, CL 1500; set to 200 Cr gives 300; a posting of 250 made meanwhile stays.
    const long id = ledger(QStringLiteral("OLD"), QStringLiteral("1000, 1500"));
    other().execute(QStringLiteral("update Master set cl_bal=ROUND(cl_bal +250,2) where autotrno =") + QString::number(id));
    // The opening goes from 1000 to -200, a change of -1200, and the closing balance, 1750 after
    // the posting, becomes 550. A closing figure worked out before the posting would have been 300
    // and would have lost the 250.
    setOpeningBalance(MainConn, id, Decimal(-200));
    EXPECT_EQ(row(id, QStringLiteral("OP_BAL, CL_BAL")), QStringLiteral("-200.00|550.00"));
}

namespace {

// The smallest record the tests save. An id of 0 asks for a new row, another id for an edit of
// that row. Opening balance and operator are left unset, and a test that needs them fills them in.
LedgerRecord ledgerRecord(const QString &code, const QString &name, long id = 0)
{
    LedgerRecord r;
    r.id = id;
    r.columns.set(QStringLiteral("AC_CODE"), FieldValue::Kind::Text, code);
    r.columns.set(QStringLiteral("AC_NAME"), FieldValue::Kind::Text, name);
    r.columns.set(QStringLiteral("FLGTYPE"), FieldValue::Kind::Text, QString());
    return r;
}

YearContext::User user(long id)
{
    return YearContext::User{id, QStringLiteral("U%1").arg(id), false};
}

}  // namespace

// A ledger handed over as a value is written as given: its texts trimmed, the
// opening balance signed with the closing balance following it, the operator
// named when one is given, and a removed reservation written as a new row.
TEST_F(LedgerRulesTest, ASaveWritesTheLedgerAsHandedOver)
{
    // The brackets make an empty FLGTYPE visible and tell it from NULL, which would drop out of
    // the joined text. A missing operator shows as a dash for the same reason.
    const QString columns = QStringLiteral("AC_CODE, AC_NAME, OP_BAL, CL_BAL, concat('[', FLGTYPE, ']'), InEdit, "
                                           "IFNULL(AddUser, '-'), IFNULL(EditUser, '-')");
    // A new ledger, its operator named as adder and editor.
    LedgerRecord fresh = ledgerRecord(QStringLiteral(" FRESH "), QStringLiteral(" it's new "));
    fresh.signedOpening = Decimal(-500);
    fresh.editor = user(7);
    const long id = saveLedger(MainConn, fresh);
    EXPECT_EQ(row(id, columns), QStringLiteral("FRESH|it's new|-500.00|-500.00|[]|0|7|7"));

    // Edited by another operator: the closing balance moves by the opening's change
    // and keeps a posting made meanwhile.
    other().execute(QStringLiteral("update Master set CL_BAL = CL_BAL + 100 where AutoTrNo = ") + QString::number(id));
    LedgerRecord edited = ledgerRecord(QStringLiteral("FRESH"), QStringLiteral("renamed"), id);
    edited.signedOpening = Decimal(200);
    edited.editor = user(9);
    // The opening moves from -500 to 200, a change of 700, and the closing balance, -400 after the
    // posting, ends at 300. The adder stays 7 while the editor becomes 9.
    EXPECT_EQ(saveLedger(MainConn, edited), id);
    EXPECT_EQ(row(id, columns), QStringLiteral("FRESH|renamed|200.00|300.00|[]|0|7|9"));

    // No operator: the columns alone.
    const long plain = saveLedger(MainConn, ledgerRecord(QStringLiteral("PLAIN"), QStringLiteral("Plain")));
    EXPECT_EQ(row(plain, columns), QStringLiteral("PLAIN|Plain|0.00|0.00|[]|0|-|-"));

    // A reserved row removed meanwhile, to be added when gone: a new row.
    const long reserved = ledger(QStringLiteral("RESERVED"));
    MainConn.execute(QStringLiteral("delete from Master where AutoTrNo = ") + QString::number(reserved));
    LedgerRecord again = ledgerRecord(QStringLiteral("RESERVED"), QStringLiteral("Again"), reserved);
    // Without this flag the save of a removed row is refused, as the next test shows.
    again.addWhenGone = true;
    const long added = saveLedger(MainConn, again);
    // The new row gets a number of its own, so a caller must go on with the answered id and not
    // with the reserved one.
    EXPECT_NE(added, reserved);
    EXPECT_EQ(row(added, QStringLiteral("AC_CODE, AC_NAME")), QStringLiteral("RESERVED|Again"));
}

// What the save refuses, with its message, and a failure after the row was
// written: the year's ledgers stay as they were in every case.
TEST_F(LedgerRulesTest, ARefusedOrFailedSaveWritesNothing)
{
    ledger(QStringLiteral("TAKEN"));
    const long gone = ledger(QStringLiteral("GONE"));
    MainConn.execute(QStringLiteral("delete from Master where AutoTrNo = ") + QString::number(gone));
    const struct {
        const char *what;
        // Spoils one thing in a record that could otherwise be saved, so that a failure can be put
        // down to that change.
        std::function<void(LedgerRecord &)> change;
        const char *message;  // nothing: a failure of the server
    } cases[] = {
        {"a code another ledger holds, as the server compares codes",
         [](LedgerRecord &r) { r.columns.set(QStringLiteral("AC_CODE"), FieldValue::Kind::Text, QStringLiteral("taken ")); },
         "Code Already Given To Another Records \ntaken - TAKEN NAME"},
        {"a name too long for its column",
         [](LedgerRecord &r) { r.columns.set(QStringLiteral("AC_NAME"), FieldValue::Kind::Text, QString(101, u'N')); },
         "AC_NAME holds at most 100 characters; the text given has 101. Nothing was saved."},
        {"a figure that is no number",
         [](LedgerRecord &r) { r.columns.set(QStringLiteral("CDAYS"), FieldValue::Kind::Figure, QStringLiteral("1,0000")); },
         "The amount \"1,0000\" cannot be read: write it without commas, or grouped as 1,000.50 or 1,00,000.50. "
         "Nothing was saved."},
        {"an edited ledger removed meanwhile", [gone](LedgerRecord &r) { r.id = gone; },
         "Cannot Save Record !!! \n Some serious Error occured !!! "},
        // The row is written before the balances: the opening too large for its
        // column fails the save after that write.
        {"an opening balance too large for its column",
         [](LedgerRecord &r) { r.signedOpening = Decimal::fromText(QStringLiteral("100000000000000")); }, nullptr},
    };
    // The count and the highest number together show both an added and a removed row.
    const QString before = MainConn.scalar(QStringLiteral("select concat(count(*), '/', max(AutoTrNo)) from Master")).toString();
    for (const auto &c : cases) {
        LedgerRecord r = ledgerRecord(QStringLiteral("MINE"), QStringLiteral("Mine"));
        r.editor = user(7);
        c.change(r);
        // A refusal must carry the row's message, and a server error is right only where the row
        // has none. A refusal in that last case is compared with a placeholder that matches no
        // real message, so it fails the test.
        try {
            saveLedger(MainConn, r);
            ADD_FAILURE() << c.what << ": saved";
        } catch (const DocumentRefused &refused) {
            EXPECT_EQ(refused.message(), QString::fromUtf8(c.message ? c.message : "<a failure>")) << c.what;
        } catch (const DbError &) {
            EXPECT_EQ(c.message, nullptr) << c.what;
        }
        EXPECT_EQ(MainConn.scalar(QStringLiteral("select concat(count(*), '/', max(AutoTrNo)) from Master")).toString(),
                  before)
            << c.what;
        // Either column is enough to find a leftover: the row with the changed code still has the
        // name Mine, and the one with the changed name still has the code MINE.
        EXPECT_EQ(MainConn.scalar(QStringLiteral("select count(*) from Master where AC_CODE = 'MINE' or AC_NAME = 'Mine'")).toInt(), 0)
            << c.what;
    }
}

// Two workstations adding one code at the same moment: both are let go together
// once both wait for the year's turn, and one ledger is saved.
TEST_F(LedgerRulesTest, TwoWorkstationsAddingOneCodeAtOnceSaveOneLedger)
{
    // The wait of 120 seconds also serves as a mark: the process list is searched below for a
    // statement with this very timeout, so both places must change together.
    DocumentSave::setTurnWaitSeconds(120);
    std::atomic<bool> held = false, release = false;
    // Takes the turn on a connection of its own and keeps the save open until release is set, so
    // that the two saves below have to queue behind it.
    std::thread holder([&] {
        Connection c;
        c.open(dbs().yearConnectionString());
        runDocumentSave(c, [&](DocumentSave &) {
            held = true;
            while (!release)
                QThread::msleep(5);
        });
    });
    // The competing saves start only once the turn is taken; otherwise one of them could finish
    // before the other begins.
    while (!held)
        QThread::msleep(5);
    // The saves that wait in line for the turn on the server: the ask that waits
    // its full time (the pattern is cut so that this read does not find itself).
    const auto waiting = [] {
        return MainConn.scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE DB = DATABASE() "
                                              "AND INFO LIKE CONCAT('%timeout = 1', '20 FOR UPDATE Save', 'Turn SET%')"))
            .toInt();
    };
    std::atomic<int> saved{0}, refused{0};
    // Each workstation has its own connection and its own ledger name, so the code is the one
    // thing the two saves dispute.
    auto add = [&](int workstation) {
        Connection c;
        c.open(dbs().yearConnectionString());
        try {
            saveLedger(c, ledgerRecord(QStringLiteral("RACE"), QStringLiteral("RACE %1").arg(workstation)));
            ++saved;
        } catch (const DocumentRefused &) {
            ++refused;
        }
    };
    std::thread one([&] { add(1); });
    std::thread two([&] { add(2); });
    bool bothWaiting = false;
    // Looks up to 2000 times with 5 ms between, so about ten seconds at the least, and then goes
    // on in any case, because the threads can only be joined after the release.
    for (int i = 0; i < 2000 && !(bothWaiting = waiting() >= 2); ++i)
        QThread::msleep(5);
    release = true;
    holder.join();
    one.join();
    two.join();
    // Judged after the joins, since leaving the test with threads still unjoined would end the
    // whole program.
    EXPECT_TRUE(bothWaiting) << "the two saves were not seen waiting together";
    // Which of the two wins is left open: the first to get the turn saves, and the second then
    // finds the code taken.
    EXPECT_EQ(saved.load(), 1);
    EXPECT_EQ(refused.load(), 1);
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select count(*) from Master where AC_CODE = 'RACE'")).toInt(), 1);
}

TEST_F(LedgerRulesTest, OfTwoWorkstationsPressingEditOneTakesTheRow)
{
    const long id = ledger(QStringLiteral("LOCKED"));
    EXPECT_EQ(RowEditLock::take(MainConn, QStringLiteral("Master"), id), RowEditLock::Outcome::Taken);
    EXPECT_EQ(RowEditLock::take(other(), QStringLiteral("Master"), id), RowEditLock::Outcome::HeldElsewhere);
    // A number with no row behind it answers Gone, which a caller can tell from a row that
    // somebody else holds.
    EXPECT_EQ(RowEditLock::take(other(), QStringLiteral("Master"), 999999), RowEditLock::Outcome::Gone);
    RowEditLock::release(MainConn, QStringLiteral("Master"), id);
    EXPECT_EQ(RowEditLock::take(other(), QStringLiteral("Master"), id), RowEditLock::Outcome::Taken);
    // The flag is 1 again, this time set by the second session after the release.
    EXPECT_EQ(row(id, QStringLiteral("InEdit")), QStringLiteral("1"));
}

// A hold lives as long as the session that took it: readers count a row held only
// while its holder is there, and a flag left by a workstation that stopped is
// taken over at once.
TEST_F(LedgerRulesTest, AHoldEndsWithTheSessionThatTookIt)
{
    const long id = ledger(QStringLiteral("HELD"));
    // Evaluates on the server the same condition that readers put into their queries, here for the
    // one row: 1 when held, 0 when free.
    const auto held = [&] {
        return MainConn
            .scalar(QStringLiteral("select ") + RowEditLock::heldCondition(QStringLiteral("Master"), QStringLiteral("AutoTrNo"))
                    + QStringLiteral(" from Master where AutoTrNo = ") + QString::number(id))
            .toInt();
    };
    EXPECT_EQ(held(), 0);
    OtherWorkstation holder;
    holder.hold(QStringLiteral("Master"), id);
    EXPECT_EQ(held(), 1);
    EXPECT_EQ(RowEditLock::take(MainConn, QStringLiteral("Master"), id), RowEditLock::Outcome::HeldElsewhere);
    holder.stop();
    // The flag is still 1 although the hold has ended, so a query that looks at InEdit alone would
    // take this row for held.
    EXPECT_EQ(row(id, QStringLiteral("InEdit")), QStringLiteral("1"));
    EXPECT_EQ(held(), 0);
    EXPECT_EQ(RowEditLock::take(MainConn, QStringLiteral("Master"), id), RowEditLock::Outcome::Taken);
    EXPECT_EQ(held(), 1);
    EXPECT_EQ(RowEditLock::take(MainConn, QStringLiteral("Master"), id), RowEditLock::Outcome::HeldElsewhere)
        << "taken once, also by its holder";
    EXPECT_EQ(RowEditLock::take(other(), QStringLiteral("Master"), id), RowEditLock::Outcome::HeldElsewhere);
    // One release frees it for everyone.
    RowEditLock::release(MainConn, QStringLiteral("Master"), id);
    EXPECT_EQ(held(), 0);
    EXPECT_EQ(RowEditLock::take(other(), QStringLiteral("Master"), id), RowEditLock::Outcome::Taken);
}

// The row a code box reserved is held for its workstation while the dialog is open.
TEST_F(LedgerRulesTest, AReservedCodeIsHeldForItsWorkstation)
{
    const QuickLedger::Reservation r = QuickLedger::reserveCode(MainConn, QStringLiteral("QUICK"), 0, MasterDbName, CompNo);
    // The checks below need a real row, so the test stops here if nothing was reserved.
    ASSERT_NE(r.id, 0);
    EXPECT_EQ(RowEditLock::take(other(), QStringLiteral("Master"), r.id), RowEditLock::Outcome::HeldElsewhere);
    EXPECT_TRUE(QuickLedger::dropReservation(MainConn, r.id, MasterDbName, CompNo));
}

TEST_F(LedgerRulesTest, ADeleteIsRefusedWhileAnyReferenceHoldsTheLedger)
{
    // Every place the delete guard lists for ledgers, and the company's row.
    const ResultData places = MainConn.fetch(
        QStringLiteral("select TABLENAME, AUTOFIELD from AUTONOSUB where MAINTABLE = 'MASTER' order by 1, 2"));
    // An empty or shortened list would let the loop pass with little or nothing tested.
    ASSERT_GE(places.rows.size(), 30u);
    const QString mode = MainConn.scalar(QStringLiteral("select @@SESSION.sql_mode")).toString();
    for (const auto &place : places.rows) {
        const QString table = place[0].toString();
        const QString column = place[1].toString();
        // Names the table and column in a failure message, as the loop runs the same checks for
        // each place.
        SCOPED_TRACE(QString(table + u'.' + column).toStdString());
        const long id = ledger(QStringLiteral("USED"));
        // An empty mode lets a row with a single filled column into tables whose other columns are
        // required. The former mode is put back before the guard is asked, so the guard runs under
        // the session's usual rules.
        MainConn.execute(QStringLiteral("SET SESSION sql_mode = ''"));
        MainConn.execute(QStringLiteral("insert into ") + table + QStringLiteral(" (") + column + QStringLiteral(") values (")
                         + SqlText::quote(QString::number(id)) + u')');
        MainConn.execute(QStringLiteral("SET SESSION sql_mode = ") + SqlText::quote(mode));
        EXPECT_TRUE(ledgerInUse(MainConn, MasterDbName, CompNo, id));
        EXPECT_FALSE(deleteLedger(MainConn, MasterDbName, CompNo, id));
        EXPECT_EQ(row(id, QStringLiteral("AC_CODE")), QStringLiteral("USED"));
        // Clears the reference and the ledger, so that the next place is tested with its own
        // reference alone.
        MainConn.execute(QStringLiteral("delete from ") + table);
        MainConn.execute(QStringLiteral("delete from Master"));
    }
    const long special = ledger(QStringLiteral("CASH A/C"));
    // Here the only reference is CashAuto in the company's row, which is reached through Conn and
    // not through the year's connection.
    Conn.execute(QStringLiteral("insert into mycomp (AutoTrNo, Ac_Name, CashAuto) values (%1, 'CO', %2)").arg(CompNo).arg(special));
    const long free = ledger(QStringLiteral("LS"));
    EXPECT_FALSE(deleteLedger(MainConn, MasterDbName, CompNo, special));
    // The counterpart to the refusals: a ledger that nothing refers to is really deleted.
    EXPECT_TRUE(deleteLedger(MainConn, MasterDbName, CompNo, free));
    EXPECT_EQ(row(free, QStringLiteral("AC_CODE")), QStringLiteral("<none>"));
    EXPECT_EQ(row(special, QStringLiteral("AC_CODE")), QStringLiteral("CASH A/C"));
}

TEST_F(LedgerRulesTest, AGroupInUseAnywhereStays)
{
    // Each group has one situation of its own: 50 is free, 51 is used by a ledger of this year, 52
    // only by a ledger of another year, and 53 only by a sub group.
    Conn.execute(QStringLiteral("insert into Category (AutoTrNo, Ct_Code, Ct_Name, BalFlag, Annex) values "
                                "(50, 'A', 'FREE', 1, 0), (51, 'B', 'IN THIS YEAR', 1, 0), (52, 'C', 'IN ANOTHER', 1, 0), "
                                "(53, 'D', 'SUB', 1, 0)"));
    MainConn.execute(QStringLiteral("insert into Master (AC_CODE, CT_CODE) values ('L', 51)"));
    Conn.execute(QStringLiteral("insert into Mast_Sgr (ct_code, code, name) values (53, 'S', 'SUB GROUP')"));
    // The suffix is a global that the search for year databases is given, so it is kept here and
    // put back at the end for the tests that follow.
    const QString savedSuffix = DbSuffix;
    // Takes the first two parts of the master database's name between underscores and adds an
    // ending, so a name like a_b_c would give a_b_g.
    DbSuffix = dbs().masterName().section(u'_', 0, 1) + QStringLiteral("_g");
    const QString another = QStringLiteral("D0092023") + DbSuffix;
    SrvConn.execute(QStringLiteral("create database `") + another + u'`');
    // Two columns are enough, since this table only has to show that group 52 is used in another
    // year.
    SrvConn.execute(QStringLiteral("create table `") + another + QStringLiteral("`.Master (AutoTrNo int, CT_CODE int)"));
    SrvConn.execute(QStringLiteral("insert into `") + another + QStringLiteral("`.Master values (1, 52)"));
    const QStringList years = AccountGroups::yearDatabases(Conn, DbSuffix, YearDb);
    // The current year's database comes first, and the other one is listed in lower case.
    EXPECT_EQ(years, (QStringList{YearDb, another.toLower()}));
    // The low numbers count as in use although nothing inserted here refers to them; the last
    // three are the groups prepared above.
    for (long used : {4L, 5L, 11L, 14L, 15L, 17L, 18L, 22L, 23L, 51L, 52L, 53L}) {
        EXPECT_TRUE(AccountGroups::groupInUse(Conn, years, used)) << used;
        EXPECT_FALSE(AccountGroups::deleteGroup(Conn, years, used)) << used;
    }
    EXPECT_TRUE(AccountGroups::deleteGroup(Conn, years, 50));
    // Of the four groups only 50 is gone, so the refused deletions left their rows in place.
    EXPECT_EQ(Conn.scalar(QStringLiteral("select count(*) from Category where AutoTrNo in (50, 51, 52, 53)")).toInt(), 3);
    // This database was made by the test itself through the server connection, so the test also
    // drops it.
    SrvConn.execute(QStringLiteral("drop database `") + another + u'`');
    DbSuffix = savedSuffix;
}
