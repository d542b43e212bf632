// The save of a reconciliation: what each kind of listed entry writes back in each
// window, the voucher header that follows all of its lines, the answer No, two
// workstations on the two sides of one transfer, an entry gone meanwhile and a
// save that fails half-way.

#include "tests/bank/BankRecFixture.h"

#include "bank/BankClearing.h"
#include "common/DocumentSave.h"
#include "common/Gates.h"
#include "common/Posting.h"
#include "common/RowEditLock.h"

#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using BankRecList::Mode;
using BankRecList::Opening;
using BankRecList::Reconciliation;

class BankClearingTest : public BankRecFixture {
protected:
    const BankRecList::Period March{QDate(2024, 3, 1), QDate(2024, 3, 31)};

    // The bank's list opened by a workstation: the rows' keys and numbers.
    void open(Reconciliation &list, long bank)
    {
        BankRecList::Balances b;
        ASSERT_EQ(list.open(bank, March, b), Opening::Opened);
    }
    // A mark given to the listed entry of that key, as the grid writes it.
    static void mark(Reconciliation &list, const QString &key, const QDate &date)
    {
        const ResultData rows = list.rows();
        bool found = false;
        for (const auto &row : rows.rows)
            if (row[8].toString() == key) {
                list.setBankDate(row[size_t(Reconciliation::RowNumberColumn)].toLongLong(), date);
                found = true;
            }
        EXPECT_TRUE(found) << key.toStdString();
    }
    static QString line(const QString &mauto)
    {
        return rowTexts(MainConn, QStringLiteral("select concat_ws('|', ifnull(bank_flg,'N'), ifnull(bank_date,'N'), "
                                                 "ifnull(bankto_flg,'N'), ifnull(bankto_date,'N')) from mast_trm where mauto = ")
                                      + SqlText::quote(mauto))
            .value(0);
    }
    static QString header(const QString &key)
    {
        return rowTexts(MainConn, QStringLiteral("select concat_ws('|', ifnull(bank_flg,'N'), ifnull(bank_date,'N')) from "
                                                 "mast_tra where autotrno = ")
                                      + SqlText::quote(key))
            .value(0);
    }
    static QString carriedItem(const QString &key)
    {
        return rowTexts(MainConn, QStringLiteral("select concat_ws('|', ifnull(bank_flg,'N'), ifnull(bank_date,'N'), "
                                                 "ifnull(bankto_flg,'N'), ifnull(bankto_date,'N')) from R_Mast where autotrno = ")
                                      + SqlText::quote(key))
            .value(0);
    }
    static QString books() { return rowTexts(MainConn, QStringLiteral("checksum table mast_tra, mast_trm, R_Mast")).join(u','); }

    // One of each kind into HDFC: a receipt, a payment, a transfer in from SBI, a
    // carried receipt and a carried transfer in from SBI.
    void oneOfEachKind(const char *flag, const char *date)
    {
        const QString f = QString::fromLatin1(flag), d = QString::fromLatin1(date);
        receipt(QStringLiteral("R1"), Hdfc, QStringLiteral("1"), QStringLiteral("2024-03-01"), QStringLiteral("receipt"),
                {{Kapoor, "500", "A", flag, date}});
        payment(QStringLiteral("P1001"), Hdfc, Kapoor, QStringLiteral("300"), QStringLiteral("2024-03-02"), f, d);
        // The paying side at SBI is cleared on a day of its own.
        payment(QStringLiteral("T1001"), Sbi, Hdfc, QStringLiteral("700"), QStringLiteral("2024-03-03"), QStringLiteral("1"),
                QStringLiteral("2024-03-04"), f == QLatin1String("1") ? f : QStringLiteral("-1"), d);
        carried(QStringLiteral("RM1"), QStringLiteral("BR"), Hdfc, Kapoor, QStringLiteral("100"), QStringLiteral("2024-02-10"), f, d);
        carried(QStringLiteral("RM2"), QStringLiteral("BP"), Sbi, Hdfc, QStringLiteral("150"), QStringLiteral("2024-02-11"),
                QStringLiteral("1"), QStringLiteral("2024-02-12"), f == QLatin1String("1") ? f : QStringLiteral("-1"), d);
    }
};

TEST_F(BankClearingTest, TheUnclearedSaveClearsEachEntryOnItsOwnSideAndFreesTheBank)
{
    oneOfEachKind("0", "");
    Reconciliation x(Conn, MainConn, Mode::Uncleared, workstation("X"));
    open(x, Hdfc);
    ASSERT_EQ(x.rows().rows.size(), 5u);
    const QDate day(2024, 3, 20);
    for (const char *key : {"R1001", "P1001", "T1001", "RM1", "RM2"})
        mark(x, QString::fromLatin1(key), day);

    messages->queueAnswer(Msg::Yes);
    EXPECT_EQ(BankClearing::save(Conn, MainConn, Mode::Uncleared, workstation("X"), Hdfc), BankClearing::Outcome::Saved);
    EXPECT_EQ(messages->shown().front().prompt, QStringLiteral("Want to Clear Checked Transaction ???? "));

    EXPECT_EQ(line(QStringLiteral("R1001")), QStringLiteral("1|2024-03-20|-1|N"));
    EXPECT_EQ(header(QStringLiteral("R1")), QStringLiteral("1|2024-03-20"));
    EXPECT_EQ(line(QStringLiteral("P1001")), QStringLiteral("1|2024-03-20|-1|N"));
    // The transfer in: the receiving side only; the paying bank keeps its own day.
    EXPECT_EQ(line(QStringLiteral("T1001")), QStringLiteral("1|2024-03-04|1|2024-03-20"));
    EXPECT_EQ(carriedItem(QStringLiteral("RM1")), QStringLiteral("1|2024-03-20|0|N"));
    EXPECT_EQ(carriedItem(QStringLiteral("RM2")), QStringLiteral("1|2024-02-12|1|2024-03-20"));
    EXPECT_EQ(inEdit(Hdfc), QStringLiteral("0"));
    // The list stays until the bank is next opened.
    EXPECT_EQ(listOf(workstation("X")).size(), 5);
}

TEST_F(BankClearingTest, TheClearedSaveTakesBackRemovedDatesAndKeepsChangedOnes)
{
    oneOfEachKind("1", "2024-03-10");
    Reconciliation x(Conn, MainConn, Mode::Cleared, workstation("X"));
    open(x, Hdfc);
    ASSERT_EQ(x.rows().rows.size(), 5u);
    for (const char *key : {"P1001", "T1001", "RM1", "RM2"})
        mark(x, QString::fromLatin1(key), QDate());
    // The receipt's date changed: stored on its line and its header.
    mark(x, QStringLiteral("R1001"), QDate(2024, 3, 15));

    messages->queueAnswer(Msg::Yes);
    EXPECT_EQ(BankClearing::save(Conn, MainConn, Mode::Cleared, workstation("X"), Hdfc), BankClearing::Outcome::Saved);
    EXPECT_EQ(messages->shown().front().prompt, QStringLiteral("Are You Sure to Save Checked Transaction ???? "));

    EXPECT_EQ(line(QStringLiteral("R1001")), QStringLiteral("1|2024-03-15|-1|N"));
    EXPECT_EQ(header(QStringLiteral("R1")), QStringLiteral("1|2024-03-15"));
    EXPECT_EQ(line(QStringLiteral("P1001")), QStringLiteral("0|N|-1|N"));
    EXPECT_EQ(line(QStringLiteral("T1001")), QStringLiteral("1|2024-03-04|-1|N"));
    EXPECT_EQ(carriedItem(QStringLiteral("RM1")), QStringLiteral("0|N|0|N"));
    EXPECT_EQ(carriedItem(QStringLiteral("RM2")), QStringLiteral("1|2024-02-12|-1|N"));
    EXPECT_EQ(inEdit(Hdfc), QStringLiteral("0"));
}

TEST_F(BankClearingTest, NoInEitherWindowWritesNothingAndKeepsTheBankOpen)
{
    for (const Mode mode : {Mode::Uncleared, Mode::Cleared}) {
        SCOPED_TRACE(mode == Mode::Uncleared ? "Uncleared" : "Cleared");
        for (const char *t : {"mast_tra", "mast_trm", "R_Mast"})
            MainConn.execute(QStringLiteral("delete from ") + QString::fromLatin1(t));
        MainConn.execute(QStringLiteral("update Master set InEdit = 0"));
        const bool uncleared = mode == Mode::Uncleared;
        oneOfEachKind(uncleared ? "0" : "1", uncleared ? "" : "2024-03-10");
        Reconciliation x(Conn, MainConn, mode, workstation("X"));
        open(x, Hdfc);
        for (const char *key : {"R1001", "P1001", "T1001", "RM1", "RM2"})
            mark(x, QString::fromLatin1(key), uncleared ? QDate(2024, 3, 20) : QDate());
        const QString before = books();
        messages->queueAnswer(Msg::No);
        EXPECT_EQ(BankClearing::save(Conn, MainConn, mode, workstation("X"), Hdfc), BankClearing::Outcome::NotConfirmed);
        EXPECT_EQ(books(), before);
        EXPECT_EQ(inEdit(Hdfc), QStringLiteral("1"));
    }
}

TEST_F(BankClearingTest, AVoucherHeaderIsClearedOnlyOnceAllOfItsLinesAre)
{
    receipt(QStringLiteral("R3"), Hdfc, QStringLiteral("3"), QStringLiteral("2024-03-01"), QStringLiteral("three lines"),
            {{Kapoor, "100", "A", "0", ""}, {Mehta, "200", "B", "0", ""}, {Kapoor, "300", "C", "0", ""}});
    Reconciliation x(Conn, MainConn, Mode::Uncleared, workstation("X"));
    open(x, Hdfc);
    mark(x, QStringLiteral("R3002"), QDate(2024, 3, 5));
    BankClearing::saveAndFree(Conn, MainConn, workstation("X"), Hdfc);
    EXPECT_EQ(line(QStringLiteral("R3002")), QStringLiteral("1|2024-03-05|-1|N"));
    EXPECT_EQ(header(QStringLiteral("R3")), QStringLiteral("0|N"));

    open(x, Hdfc);
    ASSERT_EQ(x.rows().rows.size(), 2u);
    mark(x, QStringLiteral("R3001"), QDate(2024, 3, 9));
    mark(x, QStringLiteral("R3003"), QDate(2024, 3, 7));
    BankClearing::saveAndFree(Conn, MainConn, workstation("X"), Hdfc);
    EXPECT_EQ(header(QStringLiteral("R3")), QStringLiteral("1|2024-03-09"));
}

TEST_F(BankClearingTest, TwoWorkstationsClearTheTwoSidesOfOneTransferAtOnce)
{
    payment(QStringLiteral("T1001"), Sbi, Hdfc, QStringLiteral("700"), QStringLiteral("2024-03-03"), QStringLiteral("0"), QString());
    // Each workstation opens the bank of one side and marks its own day.
    struct Side {
        long bank;
        const char *token;
        QDate day;
    };
    const Side sides[] = {{Hdfc, "X", QDate(2024, 3, 8)}, {Sbi, "Y", QDate(2024, 3, 6)}};
    std::atomic<int> ready{0};
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (const Side &side : sides) {
        threads.emplace_back([&, side] {
            try {
                Connection master, year;
                master.open(dbs().masterConnectionString());
                year.open(dbs().yearConnectionString());
                Reconciliation list(master, year, Mode::Uncleared, workstation(side.token));
                BankRecList::Balances b;
                if (list.open(side.bank, March, b) != Opening::Opened) {
                    ++failures;
                    return;
                }
                const ResultData rows = list.rows();
                list.setBankDate(rows.rows.front()[size_t(Reconciliation::RowNumberColumn)].toLongLong(), side.day);
                ++ready;
                while (ready.load() < 2)
                    QThread::yieldCurrentThread();
                BankClearing::saveAndFree(master, year, workstation(side.token), side.bank);
            } catch (const std::exception &) {
                ++failures;
            }
        });
    }
    for (auto &t : threads)
        t.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(line(QStringLiteral("T1001")), QStringLiteral("1|2024-03-06|1|2024-03-08"));
    EXPECT_EQ(inEdit(Hdfc), QStringLiteral("0"));
    EXPECT_EQ(inEdit(Sbi), QStringLiteral("0"));
}

// This workstation's session cut while it reconciles a bank: another workstation
// opens the bank (taking it over), clears the entry on its own day and saves.
// This one's save finds its connection lost and is refused at once, in the
// reconciliation's own words (not first told to save again, only to be refused
// then, and not in the words of a record's Edit); the other's clearing stays.
TEST_F(BankClearingTest, AReconciliationWhoseSessionWasCutNeverWritesOverAnotherWorkstations)
{
    oneOfEachKind("0", "");
    Reconciliation x(Conn, MainConn, Mode::Uncleared, workstation("X"));
    open(x, Hdfc);
    mark(x, QStringLiteral("R1001"), QDate(2024, 3, 20));
    cutSession(MainConn);
    {
        OtherWorkstation other;
        Connection master;
        master.open(dbs().masterConnectionString());
        Reconciliation y(master, other.connection(), Mode::Uncleared, workstation("Y"));
        BankRecList::Balances b;
        ASSERT_EQ(y.open(Hdfc, March, b), Opening::Opened);
        mark(y, QStringLiteral("R1001"), QDate(2024, 3, 25));
        BankClearing::saveAndFree(master, other.connection(), workstation("Y"), Hdfc);
    }
    const QString refused = QStringLiteral("The clearing could not be saved; nothing was changed.\r");
    for (int press = 1; press <= 2; ++press) {
        SCOPED_TRACE(press);
        messages->clear();
        messages->queueAnswer(Msg::Yes);
        EXPECT_EQ(BankClearing::save(Conn, MainConn, Mode::Uncleared, workstation("X"), Hdfc), BankClearing::Outcome::Failed);
        ASSERT_EQ(messages->shown().size(), 2u);
        EXPECT_EQ(messages->shown()[1].prompt, refused + BankRecList::bankTakenMessage());
    }
    EXPECT_EQ(line(QStringLiteral("R1001")), QStringLiteral("1|2024-03-25|-1|N"));
    EXPECT_EQ(inEdit(Hdfc), QStringLiteral("0"));
}

// This workstation's list is kept under the entry that opened its window; its
// year session ends while a bank is open. What happens meanwhile decides:
//  - another workstation opens a bank once this one's session is made again:
//    the entry's lock was taken back, the list stays, and the save clears;
//  - another workstation opens a bank while this one is away: it takes the list
//    for a stopped workstation's and removes it; this one's marks and save are
//    refused as a list lost, never "Saved", and the bank can be opened again;
//  - a long run's sweep removes this one's entry while it is away, and the run
//    is over when this one is back: nobody took the entry, which is logged
//    again with the session made again; the list stays, and the save clears;
//  - the same while the run still holds its lock: the entry is not logged again
//    in the middle of a run, so the list is no longer kept (any opening
//    elsewhere could remove it), the save is refused, and the window opens no
//    other list.
TEST_F(BankClearingTest, AListLostWithItsConnectionIsToldAndNeverSaved)
{
    enum class Meanwhile { OpenedAfterTheReconnect, OpenedWhileAway, EntryRemovedByARunDone, EntryRemovedByARunGoingOn };
    for (Meanwhile meanwhile : {Meanwhile::OpenedAfterTheReconnect, Meanwhile::OpenedWhileAway,
                                Meanwhile::EntryRemovedByARunDone, Meanwhile::EntryRemovedByARunGoingOn}) {
        SCOPED_TRACE(int(meanwhile));
        MainConn.execute(QStringLiteral("delete from mast_tra; delete from mast_trm; delete from ENTRYTABLE; "
                                        "update Master set InEdit = 0"));
        Conn.execute(QStringLiteral("delete from bank_rec"));
        receipt(QStringLiteral("R1"), Hdfc, QStringLiteral("1"), QStringLiteral("2024-03-01"), QStringLiteral("receipt"),
                {{Kapoor, "500", "A", "0", ""}});
        payment(QStringLiteral("P2001"), Sbi, Kapoor, QStringLiteral("300"), QStringLiteral("2024-03-02"), QStringLiteral("0"),
                QString());
        const FormEntry entry = Enter_Form(MainConn, YearContext::current().user, QStringLiteral("Bank Reconciliation"));
        ASSERT_EQ(entry.outcome, FormEntry::Outcome::Logged);
        const BankRecList::Workstation mine{QStringLiteral("X"), entryServerLockName(MainConn, entry.id)};
        Reconciliation x(Conn, MainConn, Mode::Uncleared, mine);
        open(x, Hdfc);
        mark(x, QStringLiteral("R1001"), QDate(2024, 3, 20));
        cutSession(MainConn);

        OtherWorkstation other;
        Connection otherMaster;
        otherMaster.open(dbs().masterConnectionString());
        Reconciliation y(otherMaster, other.connection(), Mode::Uncleared, workstation("Y"));
        const auto otherOpensSbi = [&] {
            BankRecList::Balances b;
            ASSERT_EQ(y.open(Sbi, March, b), Opening::Opened);
        };
        const QString notSaved = QStringLiteral("The clearing could not be saved; nothing was changed.\r");
        const auto press = [&] {
            messages->clear();
            messages->queueAnswer(Msg::Yes);
            return BankClearing::save(Conn, MainConn, Mode::Uncleared, mine, Hdfc);
        };
        const bool runGoingOn = meanwhile == Meanwhile::EntryRemovedByARunGoingOn;
        if (meanwhile == Meanwhile::EntryRemovedByARunDone || runGoingOn) {
            if (runGoingOn) {
                ASSERT_TRUE(takeNamedLock(other.connection(), QStringLiteral("DataPost"), QStringLiteral("Admin")));
            }
            entryLogIsEmpty(other.connection());
        }
        if (meanwhile == Meanwhile::OpenedAfterTheReconnect || meanwhile == Meanwhile::EntryRemovedByARunDone) {
            // The first press finds the session gone; nothing else was lost.
            EXPECT_EQ(press(), BankClearing::Outcome::Failed);
            ASSERT_EQ(messages->shown().size(), 2u);
            EXPECT_TRUE(messages->shown()[1].prompt.startsWith(notSaved + QStringLiteral("The connection to the database server was lost")))
                << messages->shown()[1].prompt.toStdString();
            otherOpensSbi();
            EXPECT_EQ(press(), BankClearing::Outcome::Saved);
            EXPECT_EQ(line(QStringLiteral("R1001")), QStringLiteral("1|2024-03-20|-1|N"));
            EXPECT_EQ(inEdit(Hdfc), QStringLiteral("0"));
        } else {
            if (meanwhile == Meanwhile::OpenedWhileAway)
                otherOpensSbi();
            for (int again = 0; again < 2; ++again) {
                EXPECT_EQ(press(), BankClearing::Outcome::Failed);
                ASSERT_EQ(messages->shown().size(), 2u);
                EXPECT_EQ(messages->shown()[1].prompt, notSaved + BankRecList::listLostMessage());
            }
            EXPECT_EQ(line(QStringLiteral("R1001")), QStringLiteral("0|N|-1|N"));
            EXPECT_EQ(inEdit(Hdfc), QStringLiteral("1"));
            // A mark on a list that is gone is told at once.
            if (meanwhile == Meanwhile::OpenedWhileAway) {
                EXPECT_TRUE(x.rows().rows.empty());
                EXPECT_THROW(x.setBankDate(1, QDate(2024, 3, 21)), BankRecList::ListLost);
            }
            // Cancel lets the bank go; opening it again lists it afresh where the
            // entry is still this workstation's, and nowhere else.
            x.releaseBank(Hdfc);
            EXPECT_EQ(inEdit(Hdfc), QStringLiteral("0"));
            BankRecList::Balances b;
            if (meanwhile == Meanwhile::OpenedWhileAway) {
                ASSERT_EQ(x.open(Hdfc, March, b), Opening::Opened);
                x.releaseBank(Hdfc);
            } else {
                EXPECT_EQ(x.open(Hdfc, March, b), Opening::ListLost);
                EXPECT_EQ(inEdit(Hdfc), QStringLiteral("0"));
            }
        }
        // The other workstation's list is its own throughout.
        if (!runGoingOn) {
            EXPECT_EQ(listOf(workstation("Y")).size(), 1);
            y.releaseBank(Sbi);
        } else {
            releaseNamedLock(other.connection(), QStringLiteral("DataPost"), QStringLiteral("Admin"));
        }
        Exit_Form(MainConn, entry);
    }
}

// Other workstations post to the bank ledger while this one reconciles it (its
// closing balance moves with every receipt and payment), before this
// workstation's session is cut and after: no take. The clearing is saved, the
// lost connection told at most on the first try.
TEST_F(BankClearingTest, PostingsToTheBankMeanwhileNeverRefuseItsClearing)
{
    oneOfEachKind("0", "");
    Reconciliation x(Conn, MainConn, Mode::Uncleared, workstation("X"));
    open(x, Hdfc);
    mark(x, QStringLiteral("R1001"), QDate(2024, 3, 20));
    OtherWorkstation other;
    const auto post = [&] {
        runDocumentSave(other.connection(), [](DocumentSave &s) {
            s.connection().execute(
                ledgerBalanceStatement(QStringLiteral("Master"), u'+', Decimal(1000), Hdfc, NullBalance::CountsAsZero));
        });
    };
    post();
    cutSession(MainConn);
    post();
    BankClearing::Outcome outcome = BankClearing::Outcome::Failed;
    for (int press = 0; press < 2 && outcome != BankClearing::Outcome::Saved; ++press) {
        messages->clear();
        messages->queueAnswer(Msg::Yes);
        outcome = BankClearing::save(Conn, MainConn, Mode::Uncleared, workstation("X"), Hdfc);
        if (outcome != BankClearing::Outcome::Saved) {
            EXPECT_TRUE(messages->prompts().join(u'|').contains(QStringLiteral("The connection to the database server was lost")))
                << messages->prompts().join(u'|').toStdString();
        }
    }
    EXPECT_EQ(outcome, BankClearing::Outcome::Saved);
    EXPECT_EQ(line(QStringLiteral("R1001")), QStringLiteral("1|2024-03-20|-1|N"));
    EXPECT_EQ(inEdit(Hdfc), QStringLiteral("0"));
}

TEST_F(BankClearingTest, AnEntryDeletedMeanwhileIsSkippedAndTheRestSaved)
{
    oneOfEachKind("0", "");
    Reconciliation x(Conn, MainConn, Mode::Uncleared, workstation("X"));
    open(x, Hdfc);
    for (const char *key : {"R1001", "P1001", "T1001", "RM1", "RM2"})
        mark(x, QString::fromLatin1(key), QDate(2024, 3, 20));
    MainConn.execute(QStringLiteral("delete from mast_trm where mauto = 'P1001'"));
    messages->queueAnswer(Msg::Yes);
    EXPECT_EQ(BankClearing::save(Conn, MainConn, Mode::Uncleared, workstation("X"), Hdfc), BankClearing::Outcome::Saved);
    EXPECT_EQ(line(QStringLiteral("P1001")), QString());
    EXPECT_EQ(line(QStringLiteral("R1001")), QStringLiteral("1|2024-03-20|-1|N"));
    EXPECT_EQ(carriedItem(QStringLiteral("RM2")), QStringLiteral("1|2024-02-12|1|2024-03-20"));
    EXPECT_EQ(inEdit(Hdfc), QStringLiteral("0"));
}

// The connection is lost as the clearing's commit goes out, the session ending
// before the commit reached the server: the session made again finds that it did
// not go in, the operator is told so (Save again is safe), and the next Save
// clears.
TEST_F(BankClearingTest, ASaveWhoseCommitWasCutIsFoundNotSaved)
{
    oneOfEachKind("0", "");
    Reconciliation x(Conn, MainConn, Mode::Uncleared, workstation("X"));
    open(x, Hdfc);
    mark(x, QStringLiteral("R1001"), QDate(2024, 3, 20));
    const QString unsaved = line(QStringLiteral("R1001"));
    const long long session = sessionOf(MainConn);
    bool cut = false;
    MainConn.setBeforeStatementHook([&](const QString &sql) {
        if (!cut && sql == QLatin1String("COMMIT")) {
            cut = true;
            killSession(session);
        }
    });
    messages->queueAnswer(Msg::Yes);
    const BankClearing::Outcome outcome = BankClearing::save(Conn, MainConn, Mode::Uncleared, workstation("X"), Hdfc);
    MainConn.setBeforeStatementHook({});
    ASSERT_TRUE(cut);
    EXPECT_EQ(outcome, BankClearing::Outcome::Failed);
    ASSERT_EQ(messages->shown().size(), 2u);
    EXPECT_EQ(messages->shown()[1].prompt,
              QStringLiteral("The clearing could not be saved; nothing was changed.\rThe connection to the database server "
                             "was lost, and what was being saved was not saved. The connection has been made again, and "
                             "pressing Save again is safe."));
    EXPECT_EQ(line(QStringLiteral("R1001")), unsaved);

    messages->clear();
    messages->queueAnswer(Msg::Yes);
    EXPECT_EQ(BankClearing::save(Conn, MainConn, Mode::Uncleared, workstation("X"), Hdfc), BankClearing::Outcome::Saved);
    EXPECT_EQ(line(QStringLiteral("R1001")), QStringLiteral("1|2024-03-20|-1|N"));
}

TEST_F(BankClearingTest, ASaveThatFailsHalfWayLeavesEveryTableAsItWas)
{
    oneOfEachKind("0", "");
    Reconciliation x(Conn, MainConn, Mode::Uncleared, workstation("X"));
    open(x, Hdfc);
    for (const char *key : {"R1001", "P1001", "T1001", "RM1", "RM2"})
        mark(x, QString::fromLatin1(key), QDate(2024, 3, 20));
    const QStringList marks = listOf(workstation("X"));
    const QString before = books();
    // The carried items are written after the vouchers: the failure comes once
    // the voucher lines and headers are written.
    MainConn.execute(QStringLiteral("CREATE TRIGGER refuse_carried BEFORE UPDATE ON R_Mast FOR EACH ROW "
                                    "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'carried register refused'"));
    messages->queueAnswer(Msg::Yes);
    const BankClearing::Outcome outcome = BankClearing::save(Conn, MainConn, Mode::Uncleared, workstation("X"), Hdfc);
    MainConn.execute(QStringLiteral("DROP TRIGGER refuse_carried"));
    EXPECT_EQ(outcome, BankClearing::Outcome::Failed);
    EXPECT_EQ(books(), before);
    EXPECT_EQ(inEdit(Hdfc), QStringLiteral("1"));
    EXPECT_EQ(listOf(workstation("X")), marks);
    ASSERT_EQ(messages->shown().size(), 2u);
    EXPECT_TRUE(messages->shown().back().prompt.startsWith(QStringLiteral("The clearing could not be saved; nothing was changed.")))
        << messages->shown().back().prompt.toStdString();

    // Asked again, it saves.
    messages->queueAnswer(Msg::Yes);
    EXPECT_EQ(BankClearing::save(Conn, MainConn, Mode::Uncleared, workstation("X"), Hdfc), BankClearing::Outcome::Saved);
    EXPECT_EQ(carriedItem(QStringLiteral("RM1")), QStringLiteral("1|2024-03-20|0|N"));
}
