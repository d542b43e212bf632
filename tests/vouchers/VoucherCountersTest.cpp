/*
 * Draws voucher numbers from the NoMast counters of a test database and checks what the counter
 * rows hold afterwards, first on one connection and then on several at once. Get_Trno raises the
 * row for a type and book and returns a Draw; giveBack takes that Draw and lowers the row again if
 * nobody has drawn since. The tests with threads open a Connection in each thread and read the
 * outcome through MainConn after the threads have ended. The last test leaves the counters for the
 * header: accepted types, the balance shown, the lookup of a day's voucher and the writing of its
 * key.
 */
#include "common/DocumentSave.h"
#include "common/Globals.h"
#include "common/JournalNumbering.h"
#include "platform/WaitNotice.h"
#include "platform/db/Connection.h"
#include "tests/support/ServerWaits.h"
#include "tests/support/Workstation.h"
#include "tests/vouchers/VoucherRows.h"
#include "vouchers/VoucherCounters.h"
#include "vouchers/VoucherHeader.h"

#include <QSet>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

using VoucherCounters::Draw;
using VoucherCounters::Get_Trno;
using VoucherCounters::giveBack;

class VoucherCountersTest : public WorkstationTest {
protected:
    QString counter(const QString &type, const QString &book)
    {
        const DbValue v = MainConn.scalar(QStringLiteral("select trno from NoMast where typetra = '") + type
                                          + QStringLiteral("' and mmonth = '") + book + QStringLiteral("'"));
        return v.isNull() ? QStringLiteral("<none>") : v.toString();
    }
};

TEST_F(VoucherCountersTest, ANewCounterGivesOneAndAFullOneTheNext)
{
    Draw d = Get_Trno(MainConn, QStringLiteral("BR"), QStringLiteral("01"));
    EXPECT_EQ(d.number, 1);
    EXPECT_EQ(d.previous, 0);
    EXPECT_EQ(counter("BR", "01"), QStringLiteral("1"));

    MainConn.execute(QStringLiteral("INSERT INTO NoMast (typetra, mmonth, trno) VALUES ('CR', '02', 5), ('CP', '02', 0), "
                                    "('CP', '03', NULL)"));
    // The stored value is the last number drawn, not the next one: 5 in the row gives 6, and the
    // row then holds 6.
    d = Get_Trno(MainConn, QStringLiteral("CR"), QStringLiteral("02"));
    EXPECT_EQ(d.number, 6);
    EXPECT_EQ(counter("CR", "02"), QStringLiteral("6"));
    EXPECT_EQ(Get_Trno(MainConn, QStringLiteral("CP"), QStringLiteral("02")).number, 1);  // 0 gives 1
    EXPECT_EQ(Get_Trno(MainConn, QStringLiteral("CP"), QStringLiteral("03")).number, 1);  // Null gives 1

    // Without a book: the type's first counter by key, whatever its book.
    EXPECT_EQ(Get_Trno(MainConn, QStringLiteral("CP"), QStringLiteral("  ")).number, 2);
    // Books 02 and 03 both stood at 1, so the 2 drawn above could have come from either; this
    // shows that the row of book 02 moved.
    EXPECT_EQ(counter("CP", "02"), QStringLiteral("2"));
    // No counter of the type at all: one made with two blanks for its book.
    EXPECT_EQ(Get_Trno(MainConn, QStringLiteral("MJ"), QString()).number, 1);
    EXPECT_EQ(counter("MJ", "  "), QStringLiteral("1"));
}

TEST_F(VoucherCountersTest, CancelGivesTheNumberBackOnlyWhenNoneWasDrawnSince)
{
    MainConn.execute(QStringLiteral("INSERT INTO NoMast (typetra, mmonth, trno) VALUES ('BR', '01', 5)"));
    // The draw takes 5 to 6 and giving it back restores 5, so the next draw is 6 again and the
    // voucher series keeps no gap.
    Draw a = Get_Trno(MainConn, QStringLiteral("BR"), QStringLiteral("01"));
    EXPECT_EQ(a.number, 6);
    EXPECT_TRUE(giveBack(MainConn, a));
    EXPECT_EQ(counter("BR", "01"), QStringLiteral("5"));
    EXPECT_EQ(Get_Trno(MainConn, QStringLiteral("BR"), QStringLiteral("01")).number, 6);

    // A draws 7, B 8; A cancels: B's number stands.
    a = Get_Trno(MainConn, QStringLiteral("BR"), QStringLiteral("01"));
    Connection other;
    // The second connection plays the other workstation, whose draw MainConn learns of only
    // through the counter row.
    other.open(dbs().yearConnectionString());
    const Draw b = Get_Trno(other, QStringLiteral("BR"), QStringLiteral("01"));
    EXPECT_EQ(a.number, 7);
    EXPECT_EQ(b.number, 8);
    // The row holds 8 while A's draw was 7, so it is refused. Lowering the row to 6 here would
    // hand out 7 and then B's 8 a second time.
    EXPECT_FALSE(giveBack(MainConn, a));
    EXPECT_EQ(counter("BR", "01"), QStringLiteral("8"));

    // The first number of a new counter cancelled: 0, and the next is 1 again.
    const Draw first = Get_Trno(MainConn, QStringLiteral("BP"), QStringLiteral("01"));
    EXPECT_EQ(first.number, 1);
    EXPECT_TRUE(giveBack(MainConn, first));
    EXPECT_EQ(counter("BP", "01"), QStringLiteral("0"));
    EXPECT_EQ(Get_Trno(MainConn, QStringLiteral("BP"), QStringLiteral("01")).number, 1);
    // A default Draw stands for no number drawn, and giving it back must report false.
    EXPECT_FALSE(giveBack(MainConn, Draw{}));
}

TEST_F(VoucherCountersTest, WorkstationsDrawingAtOnceNeverShareANumber)
{
    const QString cs = dbs().yearConnectionString();
    constexpr int Workers = 4, Draws = 15;
    // One inner vector for each thread, sized before any thread starts, so the threads append
    // without a lock.
    std::vector<std::vector<long>> numbers(Workers);
    std::vector<QThread *> threads;
    for (int w = 0; w < Workers; ++w) {
        // The worker index is captured by value because the loop goes on changing it while the
        // threads run; the rest is shared by reference and outlives them.
        threads.push_back(QThread::create([&, w] {
            Connection c;
            c.open(cs);
            for (int i = 0; i < Draws; ++i)
                numbers[size_t(w)].push_back(Get_Trno(c, QStringLiteral("CR"), QStringLiteral("05")).number);
        }));
        threads.back()->start();
    }
    for (QThread *t : threads) {
        // The wait has to come before the delete: destroying a QThread that is still running
        // aborts the program.
        t->wait();
        delete t;
    }
    QSet<long> all;
    for (const auto &n : numbers)
        for (long v : n)
            all.insert(v);
    // A set drops duplicates, so 4 workers with 15 draws each give 60 entries only if no number
    // came twice.
    EXPECT_EQ(all.size(), Workers * Draws);
    // Ending at 60 as well shows that no number was skipped.
    EXPECT_EQ(counter("CR", "05"), QString::number(Workers * Draws));
    // The test seeds no CR counter, so the first draws compete to create it; they must end up
    // sharing one row.
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select count(*) from NoMast where typetra = 'CR'")).toLongLong(), 1);
}

// A save that numbers a journal holds the counter's row until it commits. Adds
// drawing from the same counter meanwhile wait in line, told so, however long the
// save takes (no refusal after a few seconds), and take their numbers in the
// order they asked.
TEST_F(VoucherCountersTest, DrawsWaitInLineBehindASaveAndSaySo)
{
    DocumentSave::setTurnWaitSeconds(120);
    MainConn.execute(QStringLiteral("INSERT INTO NoMast (typetra, mmonth, trno) VALUES ('MJ', '  ', 7)"));
    std::mutex mutex;
    QStringList notices;
    // The handler can be called from several drawing threads at once, hence the lock around the
    // list. It refers to locals of this test, so the previous handler must be put back before they
    // go out of scope.
    const auto previous = WaitNotice::install([&](const QString &text) {
        std::lock_guard lock(mutex);
        notices << text;
    });
    std::atomic<bool> held = false, release = false;
    std::thread saver([&] {
        Connection c;
        c.open(dbs().yearConnectionString());
        // The save draws 8 from the MJ row, which stood at 7, then stays open inside the callback
        // until release is set. The row remains locked for that whole time.
        runDocumentSave(c, [&](DocumentSave &) {
            EXPECT_EQ(::Get_Trno(c), 8);
            held = true;
            while (!release)
                QThread::msleep(5);
        });
    });
    // No drawer may start before the save has its number, or it could take the 8 itself.
    while (!held)
        QThread::msleep(5);
    constexpr int Draws = 3;
    std::vector<long> numbers(Draws, 0);
    std::vector<std::thread> drawers;
    // The checks in this loop are EXPECT, not ASSERT: an early return would destroy threads not
    // yet joined, which ends the program.
    for (int w = 0; w < Draws; ++w) {
        drawers.emplace_back([&, w] {
            Connection c;
            c.open(dbs().yearConnectionString());
            try {
                numbers[size_t(w)] = Get_Trno(c, QStringLiteral("MJ"), QString()).number;
            } catch (const std::exception &e) {
                // An exception leaving a std::thread would terminate the whole run, so it is
                // turned into a test failure here.
                ADD_FAILURE() << "draw " << w << ": " << e.what();
            }
        });
        // The next draws only once this one's request for the counter's row stands
        // queued on the server.
        EXPECT_TRUE(ServerWaits::awaitLockWaiters(MainConn, w + 1));
    }
    // By now the three draws are queued; letting the save finish earlier would leave nothing to
    // wait for.
    release = true;
    saver.join();
    for (auto &t : drawers)
        t.join();
    WaitNotice::install(previous);
    // Compared by position: drawer 0 asked first and gets 9, after the save's 8, then 10 and 11
    // follow in the order of asking.
    EXPECT_EQ(numbers, (std::vector<long>{9, 10, 11}));
    EXPECT_TRUE(notices.contains(QStringLiteral("waiting for another workstation"))) << notices.join(u'|').toStdString();
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select trno from NoMast where typetra = 'MJ'")).toLongLong(), 11);
}

TEST_F(VoucherCountersTest, HeaderRules)
{
    for (const char *t : {"BR", "BP", "CR", "CP", "MJ", "  "})
        EXPECT_TRUE(VoucherHeader::typeTakenOnEnter(QString::fromLatin1(t))) << t;
    // The match is on the exact text: lower case is not taken, and neither is an empty type,
    // though two blanks are.
    for (const char *t : {"XY", "", "br", "SB"})
        EXPECT_FALSE(VoucherHeader::typeTakenOnEnter(QString::fromLatin1(t))) << t;
    for (const char *t : {"XY", "br", "SB", "B"})
        EXPECT_TRUE(VoucherHeader::typeRefusedOnLeave(QString::fromLatin1(t))) << t;
    // An empty type is not taken on Enter, yet the field may be left with it.
    for (const char *t : {"BR", "MJ", "", "  "})
        EXPECT_FALSE(VoucherHeader::typeRefusedOnLeave(QString::fromLatin1(t))) << t;

    VoucherRows::ledger(MainConn, 1, "HDFC", "HDFC BANK", "5000");
    VoucherRows::ledger(MainConn, 2, "CASH", "CASH", "");
    struct Case {
        const char *code, *stage, *amount, *expected;
    };
    // The shown balance is the stored one plus or minus the amount: 5000 + 1000 = 6000. MINUS
    // ignores the amount's sign, so -1000 also gives 4000. An empty balance counts as 0, and an
    // unknown code shows 0.00 whatever the amount.
    const Case cases[] = {
        {"HDFC", "ADD", "1000", "6000.00"},   {"HDFC", "MINUS", "1000", "4000.00"},
        {"HDFC", "MINUS", "-1000", "4000.00"}, {"CASH", "ADD", "250.50", "250.50"},
        {"NONE", "ADD", "100", "0.00"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(VoucherHeader::Main_Bal_Show(MainConn, QString::fromLatin1(c.code), QString::fromLatin1(c.stage),
                                               Decimal::fromText(QString::fromLatin1(c.amount)))
                      .toString(2),
                  QString::fromLatin1(c.expected))
            << c.code << " " << c.stage << " " << c.amount;
    // The stored balance is only read.
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select cl_bal from master where autotrno = 1")).toString(),
              QStringLiteral("5000.00"));

    VoucherRows::header(MainConn, 5, "24C0000005", "CR", "02", 2, 0, "2024-04-05");
    MainConn.execute(QStringLiteral("Insert into mast_tra (id,InEdit) values(9,1)"));
    // Row 9 was inserted without date, book or type, so the match is voucher 5. The lookups below
    // change one condition each, first the day and then the book, and find nothing.
    EXPECT_EQ(VoucherHeader::dayVoucher(MainConn, QDate(2024, 4, 5), QStringLiteral("02"), QStringLiteral("CR"), 9), 5);
    EXPECT_EQ(VoucherHeader::dayVoucher(MainConn, QDate(2024, 4, 6), QStringLiteral("02"), QStringLiteral("CR"), 9),
              std::nullopt);
    EXPECT_EQ(VoucherHeader::dayVoucher(MainConn, QDate(2024, 4, 5), QStringLiteral("01"), QStringLiteral("CR"), 9),
              std::nullopt);
    VoucherHeader::writeVoucherKey(MainConn, 9, QStringLiteral("24C0000009"));
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select autotrno from mast_tra where id = 9")).toString(),
              QStringLiteral("24C0000009"));
}
