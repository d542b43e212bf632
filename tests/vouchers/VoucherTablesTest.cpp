/*
 * Runs the voucher window's queries, display filling and checks against a live database and
 * compares the results with expected text. A test writes its rows through the VoucherRows helpers
 * or plain SQL on MainConn, calls the code under test on the same connection, and then reads the
 * returned state, rows or ids. Row ids and totals are fixed numbers, so the expectations hold only
 * when the voucher tables start without other rows. The clean-up tests open a second connection to
 * stand for another workstation, because locks and uncommitted changes show only between two
 * sessions.
 */
#include "common/Globals.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqlText.h"
#include "tests/support/Workstation.h"
#include "tests/vouchers/VoucherRows.h"
#include "vouchers/LocateChecks.h"
#include "vouchers/VoucherDisplay.h"
#include "vouchers/VoucherLines.h"
#include "vouchers/VoucherQueries.h"

#include <QThread>
#include <algorithm>
#include <gtest/gtest.h>

using namespace VoucherRows;

// The shown state goes into show by value and comes back as a new one. Tests feed the last result
// into the next call, which is how they see the boxes a voucher leaves as they were.
class VoucherTables : public WorkstationTest {
protected:
    // Shows the header row `id` over `before`.
    VoucherShown show(int id, VoucherShown before = {})
    {
        // Header, books and count are all read again on each call, so a row changed between two
        // calls is seen by the second.
        Recordset header;
        header.open(VoucherQueries::headerById(id), MainConn);
        books.open(QStringLiteral("select * from DocuMast order by code"), MainConn);
        return Fill_Entry(MainConn, header, books, before, QString(), VoucherQueries::keyedVoucherCount(MainConn));
    }
    Recordset books;
};

// Shows four headers in turn, each over the state the last one left: both ledgers set, credit
// ledger only, a Null balance, and a ledger id with no row behind it.
TEST_F(VoucherTables, HeaderShownWithItsLedgerBalanceAndCount)
{
    ledger(MainConn, 1, "HDFC", "HDFC BANK", "1500.50");
    ledger(MainConn, 2, "CASH", "CASH ACCOUNT", "-250");
    ledger(MainConn, 3, "NULLBAL", "NO BALANCE", "");
    header(MainConn, 10, "24A0000010", "BR", "", 1, 2, "2024-04-05", "1500.50", "7", "Receipt");
    // The debit ledger is 0 here, so the code, balance and caption must come from the credit
    // ledger, 2.
    header(MainConn, 11, "24B0000011", "BP", "", 0, 2, "", "", "8");
    header(MainConn, 12, "24D0000012", "CP", "", 0, 3);
    header(MainConn, 13, "", "", "", 0, 0);  // a reservation: not counted
    header(MainConn, 14, "24A0000014", "BR", "", 99, 0);  // its ledger is gone

    // Both ledgers set: the debit ledger.
    VoucherShown s = show(10);
    EXPECT_EQ(s.voucherKey, QStringLiteral("24A0000010"));
    EXPECT_EQ(s.id, 10);
    EXPECT_EQ(s.type, QStringLiteral("BR"));
    EXPECT_EQ(s.ledgerCode, QStringLiteral("HDFC"));
    EXPECT_EQ(s.ledgerName, QStringLiteral("HDFC BANK"));
    EXPECT_EQ(s.balance, QStringLiteral("1500.50"));
    EXPECT_EQ(s.date, QStringLiteral("05/04/2024"));
    EXPECT_EQ(s.amount, QStringLiteral("1500.50"));
    EXPECT_EQ(s.number, QStringLiteral("7"));
    EXPECT_EQ(s.narration, QStringLiteral("Receipt"));
    EXPECT_EQ(s.title, QStringLiteral("Bank Receipt Entry"));
    EXPECT_EQ(s.ledgerCaption, QStringLiteral("Debit Code "));
    EXPECT_TRUE(s.bankColumns);
    // Five headers are stored and 13 has no key, so 10, 11, 12 and 14 make the 4.
    EXPECT_EQ(s.recordCount, QStringLiteral("Total Records : 4"));

    // Null date and amount; a credit balance signed.
    s = show(11, s);
    // A Null date gives the blank date mask of ten characters, not an empty string.
    EXPECT_EQ(s.date, QStringLiteral("  /  /    "));
    EXPECT_EQ(s.amount, QStringLiteral("0.00"));
    EXPECT_EQ(s.ledgerCode, QStringLiteral("CASH"));
    EXPECT_EQ(s.balance, QStringLiteral("-250.00"));
    EXPECT_EQ(s.ledgerCaption, QStringLiteral("Credit Code "));
    EXPECT_EQ(s.entryLetter, QStringLiteral("B"));
    EXPECT_FALSE(s.debitHeader);
    EXPECT_FALSE(s.bankColumns);

    // A Null balance shows 0.00.
    s = show(12, s);
    EXPECT_EQ(s.balance, QStringLiteral("0.00"));

    // A ledger that is gone: an empty code; the name and balance shown before stay.
    s = show(14, s);
    EXPECT_EQ(s.ledgerCode, QString());
    // This name belongs to ledger 3, shown with header 12 just before; header 14 points at ledger
    // 99 and finds nothing to put over it.
    EXPECT_EQ(s.ledgerName, QStringLiteral("NO BALANCE"));
    EXPECT_EQ(s.balance, QStringLiteral("0.00"));

    // An unknown type: the heading only; letter and side stay.
    MainConn.execute(QStringLiteral("UPDATE mast_tra SET typetra = 'XY' WHERE id = 14"));
    // The same row is shown twice, first as BR and then as XY, so the letter A below is what the
    // BR left in the state.
    s = show(14, s);
    EXPECT_EQ(s.title, QStringLiteral("Transaction Entry"));
    EXPECT_EQ(s.entryLetter, QStringLiteral("A"));
}

// Header 10 names a known book, 11 a code that is not in DocuMast, and 12 is a journal with a
// known book.
TEST_F(VoucherTables, TheBooksLedgerAndAnUnknownBook)
{
    ledger(MainConn, 1, "HDFC", "HDFC BANK", "100");
    ledger(MainConn, 2, "SBI", "SBI BANK", "200");
    book(MainConn, "01", "SBI", 2);
    header(MainConn, 10, "24A0000010", "BR", "01", 1, 0);
    header(MainConn, 11, "24A0000011", "BR", "ZZ", 1, 0);
    header(MainConn, 12, "24I0000012", "MJ", "01", 0, 0);

    VoucherShown s = show(10);
    // The book's ledger stands over the header's; the balance was read for the header's.
    EXPECT_EQ(s.ledgerCode, QStringLiteral("SBI"));
    EXPECT_EQ(s.ledgerName, QStringLiteral("SBI BANK"));
    EXPECT_EQ(s.balance, QStringLiteral("100.00"));
    EXPECT_FALSE(s.bookMissing);

    s = show(11, s);
    // With no book ZZ the header's own ledger 1 is used. The state passed in held SBI, so HDFC
    // shows that the box was filled anew.
    EXPECT_TRUE(s.bookMissing);
    EXPECT_EQ(s.ledgerCode, QStringLiteral("HDFC"));

    // A journal takes no ledger from its book and keeps what the box held.
    s = show(12, s);
    // The state passed in had bookMissing set by header 11; a header whose book is found must
    // reset it.
    EXPECT_FALSE(s.bookMissing);
    EXPECT_EQ(s.ledgerCode, QStringLiteral("HDFC"));
    EXPECT_EQ(s.title, QStringLiteral("Multiple J/V"));
    EXPECT_FALSE(s.balanceShown);
}

// Loads three lines and checks their order, the ledger looked up for each, and the marks set by
// the update below.
TEST_F(VoucherTables, LinesInKeyOrderWithLedgersAndBalances)
{
    ledger(MainConn, 1, "HDFC", "HDFC BANK", "1000");
    ledger(MainConn, 2, "KAPOOR", "KAPOOR TRADERS", "-250");
    ledger(MainConn, 3, "MEHTA", "MEHTA & SONS", "");
    header(MainConn, 10, "24A0000010", "BR", "", 1, 0);
    line(MainConn, "24A0000010", "24A0000010001", 2, "C", "400.00", "11");
    line(MainConn, "24A0000010", "24A0000010003", 99, "C", "100.00", "13");
    line(MainConn, "24A0000010", "24A0000010002", 3, "C", "500.50", "12");
    MainConn.execute(QStringLiteral("UPDATE mast_trm SET bank_date = '2024-04-09', bank_flg = 1, bankto_date = "
                                    "'2024-04-10', bankto_flg = 1, srno = 4 WHERE mauto = '24A0000010002'"));

    const VoucherLines::Rows rows = VoucherLines::load(MainConn, VoucherLines::ofVoucher(QStringLiteral("24A0000010")));
    // The checks on sizes are ASSERT, because the code after them indexes rows and columns that
    // must exist.
    ASSERT_EQ(rows.size(), 3u);
    struct Expected {
        const char *key, *code, *name, *amount, *balance;
    };
    const Expected expected[] = {
        {"24A0000010001", "KAPOOR", "KAPOOR TRADERS", "400.00", "-250.00"},
        {"24A0000010002", "MEHTA", "MEHTA & SONS", "500.50", "0.00"},
        {"24A0000010003", "", "", "100.00", "0.00"},  // its ledger is gone
    };
    for (size_t i = 0; i < 3; ++i) {
        const std::vector<DbValue> &r = rows[i];
        ASSERT_EQ(r.size(), size_t(VoucherLines::ColumnCount));
        EXPECT_EQ(r[VoucherLines::LineKey].toString(), QString::fromUtf8(expected[i].key));
        EXPECT_EQ(r[VoucherLines::LedgerCode].toString(), QString::fromUtf8(expected[i].code));
        EXPECT_EQ(r[VoucherLines::LedgerName].toString(), QString::fromUtf8(expected[i].name));
        EXPECT_EQ(r[VoucherLines::Amount].toString(), QString::fromUtf8(expected[i].amount));
        EXPECT_EQ(r[VoucherLines::ClosingBalance].toString(), QString::fromUtf8(expected[i].balance));
        EXPECT_EQ(r[VoucherLines::Side].toString(), QStringLiteral("C"));
    }
    // The clearing marks of both sides and the register serial come as stored.
    EXPECT_EQ(rows[1][VoucherLines::BankDate].toString(), QStringLiteral("2024-04-09"));
    EXPECT_EQ(rows[1][VoucherLines::BankFlag].toString(), QStringLiteral("1"));
    EXPECT_EQ(rows[1][VoucherLines::BanktoDate].toString(), QStringLiteral("2024-04-10"));
    EXPECT_EQ(rows[1][VoucherLines::BanktoFlag].toString(), QStringLiteral("1"));
    EXPECT_EQ(rows[1][VoucherLines::SerialNo].toString(), QStringLiteral("4"));
    EXPECT_EQ(rows[0][VoucherLines::BanktoFlag].toString(), QStringLiteral("-1"));

    // A voucher being added: one row of seventeen empty cells.
    const VoucherLines::Rows none = VoucherLines::load(MainConn, QString::fromLatin1(VoucherLines::NoLines));
    // The cells are empty strings and not Null, so a reader of this row gets text from each column
    // without a Null check.
    ASSERT_EQ(none.size(), 1u);
    ASSERT_EQ(none[0].size(), size_t(VoucherLines::ColumnCount));
    for (const DbValue &v : none[0]) {
        EXPECT_FALSE(v.isNull());
        EXPECT_EQ(v.toString(), QString());
    }
    // The statement selects seventeen items from mast_trm alone, with a literal 0 in the third and
    // sixth places, and joins no ledger table.
    EXPECT_EQ(VoucherLines::linesSql(QStringLiteral("24A0000010")),
              QStringLiteral("select tr_no,code,0,Amount,Crdb,0,tr_des,modepay,bankname,branch,cheque,mauto,bank_date,"
                             "bank_flg,bankto_date,bankto_flg,srno from mast_trm where autotrno = '24A0000010' ORDER BY MAUTO"));
}

// Rows 3, 6 and 12 are the automatic journals and 7 has no key, which leaves 5 and 9 as the only
// stops.
TEST_F(VoucherTables, PagingStepsOverAutomaticJournalsAndKeylessRows)
{
    header(MainConn, 3, "K0001", "MJ", "", 0, 0);
    header(MainConn, 5, "24A0000005", "BR", "", 0, 0);
    header(MainConn, 6, "T0002", "MJ", "", 0, 0);
    header(MainConn, 7, "", "", "", 0, 0);
    header(MainConn, 9, "24B0000009", "BP", "", 0, 0);
    header(MainConn, 12, "K0003", "MJ", "", 0, 0);

    // The two ends are the plain lowest and highest ids; here both are journals that the steps
    // themselves pass over.
    EXPECT_EQ(VoucherQueries::smallestId(MainConn), 3);
    EXPECT_EQ(VoucherQueries::largestId(MainConn), 12);
    EXPECT_EQ(VoucherQueries::nextOrdinaryId(MainConn, 3), 5);
    // From 5 the step passes both the journal 6 and the keyless 7. From 9 only journal 12 is left,
    // so there is no next id.
    EXPECT_EQ(VoucherQueries::nextOrdinaryId(MainConn, 5), 9);
    EXPECT_EQ(VoucherQueries::nextOrdinaryId(MainConn, 9), std::nullopt);
    EXPECT_EQ(VoucherQueries::previousOrdinaryId(MainConn, 12), 9);
    EXPECT_EQ(VoucherQueries::previousOrdinaryId(MainConn, 9), 5);
    EXPECT_EQ(VoucherQueries::previousOrdinaryId(MainConn, 5), std::nullopt);

    MainConn.execute(QStringLiteral("DELETE FROM mast_tra"));
    // An empty table gives no value rather than 0, so a caller can tell it from an id.
    EXPECT_EQ(VoucherQueries::smallestId(MainConn), std::nullopt);
    EXPECT_EQ(VoucherQueries::largestId(MainConn), std::nullopt);
}

// Find opens the rows of its statement, however a voucher's number is written: as
// the counter writes it, with a leading zero or blank, with letters after it, as
// a fraction or a power, too long to be exact, or not at all.
TEST_F(VoucherTables, FindOpensTheRowsOfItsStatementHoweverTheNumberIsWritten)
{
    // Sixteen spellings, each stored once as BR and once as CP. The number at position n, counted
    // from 0, gets ids 2n+1 and 2n+2. The two ending in 567 and 568 lie beyond 2^53, where a
    // double no longer holds each whole number, so they become equal when compared as doubles.
    const char *numbers[] = {"1234", "01234", " 1234", "1234abc", "1.234e3", "1234.0", "12", "0", "", "abc", "-0",
                             "123456789012345", "1234567890123456", "12345678901234567", "12345678901234568", "1234\n"};
    int id = 1;
    for (const char *number : numbers) {
        for (const char *type : {"BR", "CP"}) {
            // The key is 24A and the id padded to seven digits: id 5 gives 24A0000005.
            header(MainConn, id, QStringLiteral("24A%1").arg(id, 7, 10, QLatin1Char('0')), QString::fromLatin1(type), "01", 0, 0);
            // The helper writes an empty number as Null; these are written as they are.
            MainConn.execute(QStringLiteral("UPDATE mast_tra SET tr_no = %1 WHERE id = %2")
                                 .arg(SqlText::quote(QString::fromLatin1(number)))
                                 .arg(id));
            ++id;
        }
    }
    header(MainConn, id, "24A9999999", "BR", "01", 0, 0, "2024-04-05", "1000.00", "");  // no number

    // Runs a statement and joins its first column, sorted as numbers; sorted as text, 10 would
    // come before 9. Two statements can so be compared by the rows they find, whatever their
    // order.
    auto ids = [](const QString &sql) {
        QStringList out;
        for (const auto &row : MainConn.fetch(sql).rows)
            out << row[0].toString();
        std::sort(out.begin(), out.end(), [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); });
        return out.join(u',');
    };
    const char *typed[] = {"1234", "0", "12", "12.5", "1234.000", "123456789012345", "12345678901234567", "abc", "-5"};
    for (const char *type : {"", "BR"}) {
        for (const char *number : typed) {
            // Names the type and number of a failing pass, as eighteen combinations run through
            // the same checks.
            SCOPED_TRACE(std::string(type) + "/" + number);
            const QString t = QString::fromLatin1(type), n = QString::fromLatin1(number);
            const QString opened = VoucherQueries::foundHeaders(MainConn, t, "01", n);
            // findHeaders gives the reference statement; foundHeaders builds its own with the
            // connection at hand and must find the same ids.
            EXPECT_EQ(ids(opened), ids(VoucherQueries::findHeaders(t, "01", n)));
            // In the order of the ids.
            QStringList inOrder;
            for (const auto &row : MainConn.fetch(opened).rows)
                inOrder << row[0].toString();
            // The left side is unsorted and the right side sorted, so they agree only if the
            // statement itself returns ids in ascending order.
            EXPECT_EQ(inOrder.join(u','), ids(opened));
        }
    }
    // Ids 1 to 11 are the BR rows of the first six spellings, from 1234 to 1234.0, and 31 is the
    // one with a line break after it. All have the numeric value 1234; the CP twins have even ids
    // and stay out.
    EXPECT_EQ(ids(VoucherQueries::foundHeaders(MainConn, "BR", "01", "1234")), QStringLiteral("1,3,5,7,9,11,31"));
}

TEST_F(VoucherTables, CleanUpSparesAReservationAnotherWorkstationHolds)
{
    header(MainConn, 1, "24A0000001", "BR", "", 0, 0);
    header(MainConn, 2, "", "", "", 0, 0);          // abandoned
    header(MainConn, 3, "24A0000003", "", "", 0, 0); // keyed by its type box, nothing of it left
    // InEdit is set but no session holds the lock, so the flag alone does not spare this row.
    MainConn.execute(QStringLiteral("INSERT INTO mast_tra (id, autotrno, typetra, InEdit) VALUES (4, '', '', 1)"));
    // Keyed, its bill page's adjustments not yet taken back: stays for that.
    header(MainConn, 5, "24A0000005", "", "", 0, 0);
    MainConn.execute(QStringLiteral("INSERT INTO b_mast (Autotrno, trsubtrno, rec_amt) VALUES ('24A0000005', '24A0000005001', 10)"));

    // A second session is needed because a named lock belongs to the session that took it;
    // MainConn must be refused while this one holds it.
    Connection other;
    other.open(dbs().yearConnectionString());
    other.execute(QStringLiteral("Insert into mast_tra (id,InEdit) values(null,1)"));
    const long long held = other.lastInsertId();
    ASSERT_TRUE(VoucherQueries::takeReservationLock(other, held));
    EXPECT_FALSE(VoucherQueries::takeReservationLock(MainConn, held));

    // Rows 2, 3 and 4 go. Row 1 is a real voucher, 5 still has its b_mast row, and the held one is
    // locked.
    EXPECT_EQ(VoucherQueries::removeAbandonedReservations(MainConn), 3);
    const ResultData left = MainConn.fetch(QStringLiteral("select id from mast_tra order by id"));
    ASSERT_EQ(left.rows.size(), 3u);
    EXPECT_EQ(left.rows[0][0].toLongLong(), 1);
    EXPECT_EQ(left.rows[1][0].toLongLong(), 5);
    EXPECT_EQ(left.rows[2][0].toLongLong(), held);

    // The Add has ended (its connection gone): the next clean-up takes the row.
    other.close();
    // The server frees the lock when it has ended the session.
    const QString lock = VoucherQueries::reservationLockName(MainConn, held);
    // Closing returns before the server has dropped the session, so the lock is polled, at most
    // 100 times with 20 ms between, about two seconds.
    for (int i = 0; i < 100 && MainConn.scalar(QStringLiteral("SELECT IS_FREE_LOCK('") + lock + QStringLiteral("')")).toInt() != 1; ++i)
        QThread::msleep(20);
    // Only the formerly held row goes now; 1 and 5 remain, which makes the count of 2.
    EXPECT_EQ(VoucherQueries::removeAbandonedReservations(MainConn), 1);
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select count(*) from mast_tra")).toLongLong(), 2);
    // Its adjustments taken back, the keyed row goes too.
    MainConn.execute(QStringLiteral("DELETE FROM b_mast"));
    EXPECT_EQ(VoucherQueries::removeAbandonedReservations(MainConn), 1);
}

// Another workstation is saving its new voucher (its reserved row written, not yet
// committed) while a window opens here: the clean-up takes the abandoned row and
// waits for no row of a save. Waiting there is how it deadlocked with the saves.
TEST_F(VoucherTables, CleanUpWaitsForNoRowAnotherWorkstationIsSaving)
{
    header(MainConn, 1, "24A0000001", "BR", "", 0, 0);
    header(MainConn, 2, "", "", "", 0, 0);  // abandoned
    Connection other;
    other.open(dbs().yearConnectionString());
    other.execute(QStringLiteral("Insert into mast_tra (id,InEdit) values(null,1)"));
    const long long saving = other.lastInsertId();
    ASSERT_TRUE(VoucherQueries::takeReservationLock(other, saving));
    // The insert ran before the transaction began, so MainConn already sees the row without its
    // new key, while the update stays hidden and keeps the row locked.
    other.beginTrans();
    other.execute(QStringLiteral("update mast_tra set autotrno = '24A0000009', typetra = 'BR' where id = %1").arg(saving));

    // With the wait cut to one second, a clean-up that blocks on the saved row fails quickly with
    // an error, which EXPECT_NO_THROW reports.
    MainConn.execute(QStringLiteral("SET SESSION innodb_lock_wait_timeout = 1"));
    // If the call throws, -1 stays and the comparison with 1 fails as well.
    long long removed = -1;
    EXPECT_NO_THROW(removed = VoucherQueries::removeAbandonedReservations(MainConn));
    MainConn.execute(QStringLiteral("SET SESSION innodb_lock_wait_timeout = DEFAULT"));
    EXPECT_EQ(removed, 1);

    other.commitTrans();
    const ResultData left = MainConn.fetch(QStringLiteral("select id, typetra from mast_tra order by id"));
    ASSERT_EQ(left.rows.size(), 2u);
    EXPECT_EQ(left.rows[0][0].toLongLong(), 1);
    EXPECT_EQ(left.rows[1][0].toLongLong(), saving);
    // The type written inside the transaction is there after the commit, so the clean-up neither
    // removed nor changed the row.
    EXPECT_EQ(left.rows[1][1].toString(), QStringLiteral("BR"));
}

// Fills the boxes with values that differ from their cleared ones, so a box that Clear_Entry skips
// shows up.
TEST_F(VoucherTables, ClearEntryEmptiesTheHeaderBoxes)
{
    VoucherShown s;
    s.type = "BR";
    s.book = "01";
    s.ledgerCode = "HDFC";
    s.ledgerName = "HDFC BANK";
    s.narration = "x";
    s.date = "05/04/2024";
    s.number = "7";
    s.amount = "10.00";
    s.balance = "5.00";
    s.ledgerCaption = "Debit Code ";
    s.recordCount = "Total Records : 3";
    Clear_Entry(s);
    EXPECT_EQ(s.type, QString());
    EXPECT_EQ(s.book, QString());
    EXPECT_EQ(s.ledgerCode, QString());
    EXPECT_EQ(s.narration, QString());
    // Cleared does not mean empty for each box: the date returns to its mask, the number to 0, and
    // amount and balance to 0.00.
    EXPECT_EQ(s.date, QStringLiteral("  /  /    "));
    EXPECT_EQ(s.number, QStringLiteral("0"));
    EXPECT_EQ(s.amount, QStringLiteral("0.00"));
    EXPECT_EQ(s.balance, QStringLiteral("0.00"));
    // Ledger name, caption and record count are not cleared and keep what was set above.
    EXPECT_EQ(s.ledgerName, QStringLiteral("HDFC BANK"));
    EXPECT_EQ(s.ledgerCaption, QStringLiteral("Debit Code "));
    EXPECT_EQ(s.recordCount, QStringLiteral("Total Records : 3"));
}

// An empty document type is accepted even when there are no books; any other must match a code in
// the recordset.
TEST_F(VoucherTables, LocateChecksTheDocumentTypeInThisYear)
{
    book(MainConn, "01", "HDFC", 1);
    Recordset books;
    books.open(QStringLiteral("select * from DocuMast order by code"), MainConn);
    EXPECT_TRUE(LocateChecks::documentAccepted(books, QString()));
    EXPECT_TRUE(LocateChecks::documentAccepted(books, QStringLiteral("01")));
    EXPECT_FALSE(LocateChecks::documentAccepted(books, QStringLiteral("02")));
    // A code with a quote in it must simply be refused as unknown, without upsetting the search.
    EXPECT_FALSE(LocateChecks::documentAccepted(books, QStringLiteral("0'")));
    MainConn.execute(QStringLiteral("DELETE FROM DocuMast"));
    // The recordset was opened before the delete, so it is read again before the next check.
    books.requery();
    EXPECT_FALSE(LocateChecks::documentAccepted(books, QStringLiteral("01")));
    EXPECT_TRUE(LocateChecks::documentAccepted(books, QString()));
}
