/*
 * Checks the ledger report and the day book by posting small sets of vouchers and reading what
 * lands in the two work tables. TempMast should hold one row per selected account with its balance
 * at the start of the period, and Ledger the postings within it, each voucher giving a row to its
 * selected sides. Expected texts are compared blank for blank, because the spacing of descriptions
 * differs with the side and kind of the row. The later tests turn to the lock around the shared
 * tables, to failures in the middle of a run, and to the separate pass that takes voucher lines
 * one at a time and relies on an earlier run for its company and mark.
 */
#include "common/Globals.h"
#include "common/WorkTableLock.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlText.h"
#include "reports/posting/LedgerPostingEngine.h"
#include "reports/posting/SelectedAccounts.h"
#include "tests/reports/LedgerPostingFixture.h"
#include "tests/support/Workstation.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// ---- Keys --------------------------------------------------------------------------------

TEST(LedgerPostingKeys, TheAccountKeyIsTheCompanyCodeAndTheAccount)
{
    // key is the text form of company and account together, compNo the company as a number without
    // its leading zeros.
    struct Case {
        const char *yearDb;
        int account;
        const char *key;
        int compNo;
    };
    // The code is the three digits after the D. Account numbers are not padded, so 012 and 5 give
    // 0125, while 001 and 123 give 001123.
    for (const Case &c : {Case{"D0012024tavrelon", 123, "001123", 1}, Case{"D0122024tavrelon", 5, "0125", 12}}) {
        SelectedAccounts s;
        // start() has to come first: it hands over the company code that compParty() puts before
        // the account.
        s.start(LedgerPostingEngine::runCompCodeOf(QString::fromLatin1(c.yearDb)));
        EXPECT_EQ(s.compParty(c.account), QString::fromLatin1(c.key));
        EXPECT_EQ(s.RunCompNo, c.compNo);
    }
}

// Follows the company number through both tables. TempMast carries it as part of comp_party and as
// comp_auto; a single-line voucher's rows carry it at the end of cauto, so voucher 57 gives 57001
// for company 001 and 57012 for company 012.
TEST_F(LedgerPostingTest, TheWorkTablesCarryTheCompanyKeys)
{
    ledger(123, QStringLiteral("P123"), QStringLiteral("Party 123"), QStringLiteral("10"));
    ledger(5, QStringLiteral("P5"), QStringLiteral("Party 5"));
    // Both sides of this voucher are selected ledgers, so it posts two rows; the count at the end
    // of the test rests on that.
    tranEntry(57, QStringLiteral("CP"), QStringLiteral("2024-06-10"), 5, 123, QStringLiteral("1"));
    ASSERT_TRUE(run());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TempMast WHERE comp_party = '001123' AND comp_auto = 1")), 1);
    EXPECT_EQ(rowsOf(123).at(0).value(QStringLiteral("comp_auto")), QStringLiteral("1"));
    EXPECT_EQ(rowsOf(123).at(0).value(QStringLiteral("cauto")), QStringLiteral("57001"));

    // A run of another company leaves only its own rows.
    ASSERT_TRUE(run(inputs(PostingInputs::Mode::LedgerReport, QStringLiteral("D0122024tavrelon"))));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TempMast WHERE comp_party = '0125' AND comp_auto = 12")), 1);
    // The first run left rows of company 1. Were the tables not emptied before the second run,
    // those rows would be counted here and mixed into the other company's report.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TempMast WHERE comp_auto <> 12")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Ledger WHERE comp_auto <> 12")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Ledger WHERE cauto = '57012'")), 2);
}

// ---- Balance pass --------------------------------------------------------------------------

TEST_F(LedgerPostingTest, TheBalancePassGivesEachAccountItsBalanceAtTheStart)
{
    // Each ledger stands for one way a starting balance can come about; the cash ledger is the
    // other side of all the vouchers, so its balance gathers the effect of those before the
    // period.
    ledger(1, QStringLiteral("CASH"), QStringLiteral("CASH ACCOUNT"), QStringLiteral("1000"));
    ledger(10, QStringLiteral("P10"), QStringLiteral("No postings"), QStringLiteral("100"));
    ledger(11, QStringLiteral("P11"), QStringLiteral("Earlier postings"), QStringLiteral("50"));
    ledger(12, QStringLiteral("P12"), QStringLiteral("Null opening"), QStringLiteral("NULL"));
    ledger(13, QStringLiteral("P13"), QStringLiteral("Only after"), QStringLiteral("-40"));
    ledger(14, QStringLiteral("P14"), QStringLiteral("Not marked"), QStringLiteral("5"), QStringLiteral("B"));
    ledger(15, QStringLiteral("P15"), QStringLiteral("On the from-date"), QStringLiteral("0"));
    // A receipt (CR) credits the party and debits the cash ledger, a payment (CP) does the
    // reverse. Balances are debit minus credit, so this receipt takes 30 from ledger 11 and adds
    // 30 to ledger 1.
    tranEntry(1, QStringLiteral("CR"), QStringLiteral("2024-05-31"), 1, 11, QStringLiteral("30"));  // day before
    tranEntry(2, QStringLiteral("CP"), QStringLiteral("2024-04-10"), 1, 11, QStringLiteral("10"));
    tranEntry(3, QStringLiteral("CP"), QStringLiteral("2024-05-01"), 1, 12, QStringLiteral("25.50"));
    tranEntry(4, QStringLiteral("CR"), QStringLiteral("2024-07-01"), 1, 13, QStringLiteral("99"));  // after the to-date
    tranEntry(5, QStringLiteral("CR"), QStringLiteral("2024-06-01"), 1, 15, QStringLiteral("20"));  // on the from-date
    ASSERT_TRUE(run());

    EXPECT_EQ(balanceOf(10), QStringLiteral("100.00"));
    EXPECT_EQ(balanceOf(11), QStringLiteral("30.00"));   // 50 - 30 + 10
    EXPECT_EQ(balanceOf(12), QStringLiteral("25.50"));   // Null opening counts as 0
    EXPECT_EQ(balanceOf(13), QStringLiteral("-40.00"));  // postings after the period: no row
    EXPECT_TRUE(rowsOf(13).empty());
    EXPECT_EQ(balanceOf(14), QStringLiteral("<null>"));  // not marked: no account row
    EXPECT_TRUE(rowsOf(14).empty());
    // A voucher of the from-date belongs to the period: it becomes a row and leaves the balance
    // alone. Counted in both places, its 20 would enter the closing figure twice.
    EXPECT_EQ(balanceOf(15), QStringLiteral("0.00"));
    EXPECT_EQ(rowsOf(15).size(), 1u);
    EXPECT_TRUE(rowsOf(11).empty());
    // The receipts of 1 June and 1 July, 20 and 99, are not in this figure, since they are not
    // dated before the from-date.
    EXPECT_EQ(balanceOf(1), QStringLiteral("994.50"));  // 1000 + 30 - 10 - 25.50
    EXPECT_EQ(text(Conn.scalar(QStringLiteral("SELECT ct_code FROM TempMast WHERE party = 10"))), QStringLiteral("7"));
    // Seven ledgers were made and ledger 14 does not bear the mark, which leaves six rows.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TempMast")), 6);
}

// A selection that finds nothing is a successful run with an empty report, not an error. One
// ledger bears another mark and one has a Null mark, so the voucher between them has no selected
// side and posts no row.
TEST_F(LedgerPostingTest, WithoutAMarkedAccountTheTablesStayEmpty)
{
    ledger(10, QStringLiteral("P10"), QStringLiteral("Party"), QStringLiteral("100"), QStringLiteral("B"));
    ledger(1, QStringLiteral("CASH"), QStringLiteral("CASH ACCOUNT"), QStringLiteral("0"), QString());
    tranEntry(1, QStringLiteral("CR"), QStringLiteral("2024-06-10"), 1, 10, QStringLiteral("30"));
    ASSERT_TRUE(run());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TempMast")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Ledger")), 0);
}

// Puts enough accounts through the balance pass that totals worked out in portions would show a
// lost or doubled portion. Each party opens at 1 and is debited 2 before the period, so each must
// stand at 3, and the cash ledger at 1500 times -2.
TEST_F(LedgerPostingTest, MoreThanAThousandAccountsWithEarlierPostingsKeepTheirTotals)
{
    ledger(1, QStringLiteral("CASH"), QStringLiteral("CASH ACCOUNT"));
    // seq_1_to_1500 is a sequence table that MariaDB supplies by itself, so one statement makes
    // ledgers 101 to 1600. The second insert uses the same 100 + seq, giving each of them one
    // voucher.
    MainConn.execute(QStringLiteral("INSERT INTO Master (AutoTrNo, AC_CODE, AC_NAME, OP_BAL, branchstr) "
                                    "SELECT 100 + seq, CONCAT('P', seq), CONCAT('Party ', seq), 1, 'A' FROM seq_1_to_1500"));
    MainConn.execute(QStringLiteral("INSERT INTO TranEntry (EntryType, TrNo, TrDate, LedgerAuto, PartyAuto, Amount) "
                                    "SELECT 'CP', seq, '2024-05-01', 1, 100 + seq, 2 FROM seq_1_to_1500"));
    ASSERT_TRUE(run());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TempMast WHERE party > 100 AND balance = 3")), 1500);
    EXPECT_EQ(balanceOf(1), QStringLiteral("-3000.00"));
}

// ---- Selection by the mark ------------------------------------------------------------------

TEST_F(LedgerPostingTest, TheMarksAAndLowerCaseAStayApart)
{
    // The mark is looked for anywhere within branchstr, so xa selects this ledger for the mark a
    // but not for A.
    ledger(1, QStringLiteral("CASH"), QStringLiteral("CASH ACCOUNT"), QStringLiteral("0"), QStringLiteral("xa"));
    ledger(10, QStringLiteral("UP"), QStringLiteral("Upper"), QStringLiteral("5"), QStringLiteral("A"));
    ledger(11, QStringLiteral("LOW"), QStringLiteral("Lower"), QStringLiteral("6"), QStringLiteral("a"));
    ledger(12, QStringLiteral("PCT"), QStringLiteral("Percent"), QStringLiteral("7"), QStringLiteral("%_'\\"));
    tranEntry(1, QStringLiteral("CR"), QStringLiteral("2024-06-10"), 1, 10, QStringLiteral("30"));
    tranEntry(2, QStringLiteral("CR"), QStringLiteral("2024-06-10"), 1, 11, QStringLiteral("40"));

    PostingInputs upper = inputs();
    ASSERT_TRUE(run(upper));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TempMast")), 1);
    EXPECT_EQ(balanceOf(10), QStringLiteral("5.00"));
    // The voucher's cash side is not selected under A, so it posts the party's row alone.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Ledger")), 1);
    EXPECT_EQ(rowsOf(10).size(), 1u);

    PostingInputs lower = inputs();
    lower.selectionMark = QStringLiteral("a");
    ASSERT_TRUE(run(lower));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TempMast")), 2);  // Lower and the cash ledger
    EXPECT_EQ(rowsOf(11).size(), 1u);
    // The cash ledger is selected now and shows both receipts, including the one whose party is
    // not. A row depends on its own account's mark, not on that of the account opposite.
    EXPECT_EQ(rowsOf(1).size(), 2u);
    EXPECT_TRUE(rowsOf(10).empty());

    // A mark that a pattern or a literal would read otherwise is one character.
    for (const char *mark : {"%", "_", "'", "\\"}) {
        // Ledger 12 holds all four characters, and no other ledger holds one of them. Read as a
        // wildcard, % or _ would select more than one ledger; a bare quote or backslash would
        // upset the SQL text around it.
        PostingInputs odd = inputs();
        odd.selectionMark = QString::fromLatin1(mark);
        ASSERT_TRUE(run(odd)) << mark;
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TempMast")), 1) << mark;
        EXPECT_EQ(balanceOf(12), QStringLiteral("7.00")) << mark;
    }
}

// ---- Single-line vouchers ---------------------------------------------------------------------

TEST_F(LedgerPostingTest, ACashReceiptAndAPaymentGiveTwoRowsOfOppositeSides)
{
    // The two names differ by one character, so a description built from the wrong side is
    // noticed.
    ledger(1, QStringLiteral("CASH"), QStringLiteral("Name1"));
    ledger(10, QStringLiteral("P10"), QStringLiteral("Name"));
    // partySide and accountSide are column names of Ledger, used directly to look up the side on
    // which each row must stand.
    struct Case {
        const char *type;
        const char *partySide;
        const char *accountSide;
        const char *amount;
    };
    for (const Case &c : {Case{"CR", "credit", "debit", "-500.00"}, Case{"CP", "debit", "credit", "500.00"}}) {
        SCOPED_TRACE(c.type);
        // The voucher number 57 is used again for the second case, so the first voucher must go
        // before the next one is inserted.
        MainConn.execute(QStringLiteral("DELETE FROM TranEntry"));
        tranEntry(57, QString::fromLatin1(c.type), QStringLiteral("2024-06-10"), 1, 10, QStringLiteral("500.00"), QString(),
                  QStringLiteral("C-9"));
        ASSERT_TRUE(run());
        const auto party = rowsOf(10);
        const auto cash = rowsOf(1);
        ASSERT_EQ(party.size(), 1u);
        ASSERT_EQ(cash.size(), 1u);
        const QString other = QString::fromLatin1(c.partySide) == QLatin1String("credit") ? QStringLiteral("debit")
                                                                                          : QStringLiteral("credit");
        EXPECT_EQ(party[0].value(QString::fromLatin1(c.partySide)), QStringLiteral("500.00"));
        // The side not used is Null rather than 0.00, which is why sums over these rows wrap both
        // columns in IFNULL.
        EXPECT_EQ(party[0].value(other), QStringLiteral("<null>"));
        EXPECT_EQ(cash[0].value(QString::fromLatin1(c.accountSide)), QStringLiteral("500.00"));
        for (const Row *r : {&party[0], &cash[0]}) {
            // Both rows carry the same signed amount, taken from the party's side: on a receipt
            // the cash row shows a debit of 500.00 beside an amount of -500.00. Rows of multi-line
            // vouchers differ, as there each row's sign follows its own side.
            EXPECT_EQ(r->value(QStringLiteral("amount")), QString::fromLatin1(c.amount));
            EXPECT_EQ(r->value(QStringLiteral("cauto")), QStringLiteral("57001"));
            EXPECT_EQ(r->value(QStringLiteral("autotrno")), QStringLiteral("57"));
            EXPECT_EQ(r->value(QStringLiteral("trno")), QStringLiteral("57"));
            EXPECT_EQ(r->value(QStringLiteral("chequeno")), QStringLiteral("C-9"));
        }
        // The two-letter voucher type is written out in the work table: CR becomes CRec and CP
        // becomes CPay.
        EXPECT_EQ(party[0].value(QStringLiteral("typetra")), QString::fromLatin1(c.type) == QLatin1String("CR")
                                                                  ? QStringLiteral("CRec")
                                                                  : QStringLiteral("CPay"));
        // An empty narration: the other account's name and three blanks.
        EXPECT_EQ(party[0].value(QStringLiteral("fd_desc")), QStringLiteral("Name1   "));
        EXPECT_EQ(cash[0].value(QStringLiteral("fd_desc")), QStringLiteral("Name   "));
        // The agns_ columns describe the account opposite, so the party's row carries the cash
        // ledger's number and code, and the cash row carries the party's name.
        EXPECT_EQ(party[0].value(QStringLiteral("agns_ac")), QStringLiteral("1"));
        EXPECT_EQ(party[0].value(QStringLiteral("agns_code")), QStringLiteral("CASH"));
        EXPECT_EQ(cash[0].value(QStringLiteral("agns_name")), QStringLiteral("Name"));
    }
}

// The to-date covers its whole day. Compared with 30 June at midnight, a voucher of 10:15 that day
// would be dropped; 1 July at midnight must still stay out, which leaves one row of the two
// vouchers.
TEST_F(LedgerPostingTest, ASingleLineVoucherOnTheLastDayCountsWhateverItsTime)
{
    ledger(1, QStringLiteral("CASH"), QStringLiteral("Cash"));
    ledger(10, QStringLiteral("P10"), QStringLiteral("Party"));
    tranEntry(1, QStringLiteral("BR"), QStringLiteral("2024-06-30 10:15:00"), 1, 10, QStringLiteral("5"));
    tranEntry(2, QStringLiteral("BR"), QStringLiteral("2024-07-01"), 1, 10, QStringLiteral("7"));
    ASSERT_TRUE(run());
    EXPECT_EQ(rowsOf(10).size(), 1u);
}

// ---- Multi-line vouchers ------------------------------------------------------------------------

TEST_F(LedgerPostingTest, ABankReceiptGivesTheBankAndThePartyARow)
{
    ledger(20, QStringLiteral("BANK1"), QStringLiteral("State Bank"));
    ledger(10, QStringLiteral("P10"), QStringLiteral("Ramesh"));
    ledger(11, QStringLiteral("P11"), QStringLiteral("Other"), QStringLiteral("0"), QStringLiteral("B"));
    // One stored line is enough for two rows: code names the party with side C, and db_acc names
    // the bank that is debited opposite to it.
    voucherLine(QStringLiteral("24B0000001001"), QStringLiteral("24B0000001"), QStringLiteral("BR"), QStringLiteral("2024-06-05"),
                10, 20, 0, QStringLiteral("C"), QStringLiteral("1200.00"), QStringLiteral("June bills"));
    // Bills hang on a voucher line through trsubtrno, which equals the line's mauto. X-1 belongs
    // to ledger 11, which does not bear the mark, so it must not appear in the description.
    MainConn.execute(QStringLiteral("INSERT INTO B_Mast (trsubtrno, bill_no, party) VALUES ('24B0000001001', 'S-9', 10), "
                                    "('24B0000001001', 'S-12', 10), ('24B0000001001', 'X-1', 11)"));
    ASSERT_TRUE(run());

    const auto bank = rowsOf(20);
    const auto party = rowsOf(10);
    ASSERT_EQ(bank.size(), 1u);
    ASSERT_EQ(party.size(), 1u);
    EXPECT_EQ(bank[0].value(QStringLiteral("debit")), QStringLiteral("1200.00"));
    EXPECT_EQ(bank[0].value(QStringLiteral("credit")), QStringLiteral("<null>"));
    EXPECT_EQ(bank[0].value(QStringLiteral("amount")), QStringLiteral("1200.00"));
    // The header account's row names the party with four blanks before the narration and lists no
    // bills; the party's row below has three blanks and the bill numbers. S-12 comes before S-9
    // there because the numbers are compared as text.
    EXPECT_EQ(bank[0].value(QStringLiteral("fd_desc")), QStringLiteral("[P10]  Ramesh    June bills"));
    EXPECT_EQ(bank[0].value(QStringLiteral("agns_ac")), QStringLiteral("10"));
    EXPECT_EQ(party[0].value(QStringLiteral("credit")), QStringLiteral("1200.00"));
    EXPECT_EQ(party[0].value(QStringLiteral("amount")), QStringLiteral("-1200.00"));
    // The bills of selected parties only, in the text order of their numbers.
    EXPECT_EQ(party[0].value(QStringLiteral("fd_desc")), QStringLiteral("[BANK1]  State Bank   June bills [S-12,S-9]"));
    EXPECT_EQ(party[0].value(QStringLiteral("agns_ac")), QStringLiteral("20"));
    for (const QString &col : {QStringLiteral("autotrno"), QStringLiteral("trno"), QStringLiteral("fd_date"),
                               QStringLiteral("typetra"), QStringLiteral("chequeno"), QStringLiteral("cauto")})
        EXPECT_EQ(bank[0].value(col), party[0].value(col)) << col.toStdString();
    // For a multi-line voucher cauto is the line's own mauto, without the company number that a
    // single-line voucher gets.
    EXPECT_EQ(bank[0].value(QStringLiteral("cauto")), QStringLiteral("24B0000001001"));
    EXPECT_EQ(bank[0].value(QStringLiteral("chequeno")), QStringLiteral("CH1"));
    EXPECT_EQ(bank[0].value(QStringLiteral("trno")), QStringLiteral("7"));
}

// A journal voucher has the journal ledger as header on all its lines, and crdb tells the side of
// each line. The description of a line lists the lines on the other side of the voucher, so the
// credit of 150 to X names the debits of 100 to Y and 50 to Z.
TEST_F(LedgerPostingTest, AJournalLineNamesTheOtherSide)
{
    ledger(2, QStringLiteral("JV A/C"), QStringLiteral("JV ACCOUNT"));
    ledger(30, QStringLiteral("X"), QStringLiteral("X"));
    ledger(31, QStringLiteral("Y"), QStringLiteral("Y"));
    ledger(32, QStringLiteral("Z"), QStringLiteral("Z"));
    const QString v = QStringLiteral("24J0000001");
    voucherLine(v + QStringLiteral("001"), v, QStringLiteral("MJ"), QStringLiteral("2024-06-07"), 31, 2, 0, QStringLiteral("D"),
                QStringLiteral("100.00"), QStringLiteral("narration"));
    voucherLine(v + QStringLiteral("002"), v, QStringLiteral("MJ"), QStringLiteral("2024-06-07"), 32, 2, 0, QStringLiteral("D"),
                QStringLiteral("50.00"), QStringLiteral("narration"));
    voucherLine(v + QStringLiteral("003"), v, QStringLiteral("MJ"), QStringLiteral("2024-06-07"), 30, 2, 0, QStringLiteral("C"),
                QStringLiteral("150.00"), QStringLiteral("narration"));
    ASSERT_TRUE(run());

    const auto x = rowsOf(30);
    ASSERT_EQ(x.size(), 1u);
    // With two opposite lines, each entry ends in a line break, the last one as well. Amounts are
    // shortened, 100.00 to 100, and the journal ledger appears by its code without its name.
    EXPECT_EQ(x[0].value(QStringLiteral("fd_desc")),
              QStringLiteral("[JV A/C]  narration\r\nY  Rs.100  D\r\nZ  Rs.50  D\r\n"));
    EXPECT_EQ(x[0].value(QStringLiteral("credit")), QStringLiteral("150.00"));
    EXPECT_EQ(x[0].value(QStringLiteral("amount")), QStringLiteral("-150.00"));
    // A debit line with one line on the other side: the entry without a line break after it.
    EXPECT_EQ(rowsOf(31).at(0).value(QStringLiteral("fd_desc")), QStringLiteral("[JV A/C]  narration \r\nX  Rs.150  C"));
    // The journal account's row of X's line takes the line's side.
    const auto jv = rows(QStringLiteral("party = 2 AND agns_ac = 30"));
    ASSERT_EQ(jv.size(), 1u);
    // db_acc names ledger 2, yet its row is a credit, because X's line is a credit. A bank header
    // would take the opposite side of such a line.
    EXPECT_EQ(jv[0].value(QStringLiteral("credit")), QStringLiteral("150.00"));
    // The unused side is 0.00 on this row, while the rows of bank and cash vouchers hold Null
    // there. Code that tells the side by testing for Null would misread it.
    EXPECT_EQ(jv[0].value(QStringLiteral("debit")), QStringLiteral("0.00"));
    EXPECT_EQ(jv[0].value(QStringLiteral("amount")), QStringLiteral("-150.00"));

    // Before the period both totals move by minus 150.
    MainConn.execute(QStringLiteral("DELETE FROM mast_trm WHERE code <> 30"));
    // The remaining line is dated 7 June, so moving the start to the 8th turns it from a posted
    // row into a part of the balances. The change must come before run(), which reads the period
    // as it builds its inputs.
    from = QDate(2024, 6, 8);
    ASSERT_TRUE(run());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Ledger")), 0);
    EXPECT_EQ(balanceOf(30), QStringLiteral("-150.00"));
    EXPECT_EQ(balanceOf(2), QStringLiteral("-150.00"));
}

// The line row's description and contra account, for a credit and a debit line.
TEST_F(LedgerPostingTest, TheLineRowsDescriptionFollowsBillsHeaderAndJournal)
{
    // HeadB serves as header account, Party has the line under test, and Other bears the opposite
    // line in the journal cases.
    ledger(20, QStringLiteral("HB"), QStringLiteral("HeadB"));
    ledger(10, QStringLiteral("P10"), QStringLiteral("Party"));
    ledger(11, QStringLiteral("P11"), QStringLiteral("Other"));
    // One case is one combination of the line's side, its header and what hangs on it. desc and
    // contra are what the line's own row must show as description and as account opposite; the
    // header's row is not looked at here.
    struct Case {
        const char *name;
        const char *crdb;
        int dbAcc;  // -1: 0 stored
        int crAcc;
        bool bills;
        bool journal;
        const char *desc;
        const char *contra;
    };
    // The blanks in the expected texts count. A credit line has a blank before its bills, a debit
    // line has none but ends in a blank when there are no bills. In the debit cases a journal's
    // opposite lines take the place of the bills, and without a header just the narration is left,
    // even where a bill exists.
    const Case cases[] = {
        {"credit, bills, debited header", "C", 20, 0, true, false, "[HB]  HeadB   nar [B-1]", "20"},
        {"credit, bills, credited header", "C", 0, 20, true, false, "[HB]  HeadB   nar [B-1]", "20"},
        {"credit, bills, no header", "C", 0, 0, true, false, "nar", "<null>"},
        {"credit, journal", "C", 20, 0, false, true, "[HB]  nar\r\nOther  Rs.5  D", "20"},
        {"credit, debited header", "C", 20, 0, false, false, "[HB]  HeadB   nar", "20"},
        {"credit, credited header", "C", 0, 20, false, false, "[HB]  HeadB   nar", "20"},
        {"credit, no header", "C", 0, 0, false, false, "nar", "<null>"},
        {"debit, bills, journal", "D", 20, 0, true, true, "[HB]  nar\r\nOther  Rs.5  C", "20"},
        {"debit, bills, debited header", "D", 20, 0, true, false, "[HB]  HeadB   nar[B-1]", "20"},
        {"debit, bills, credited header", "D", 0, 20, true, false, "[HB]  HeadB   nar[B-1]", "20"},
        {"debit, bills, credited journal", "D", 0, 20, true, true, "[HB]  nar\r\nOther  Rs.5  C", "20"},
        {"debit, journal", "D", 20, 0, false, true, "[HB]  nar \r\nOther  Rs.5  C", "20"},
        {"debit, debited header", "D", 20, 0, false, false, "[HB]  HeadB   nar ", "20"},
        {"debit, credited header", "D", 0, 20, false, false, "[HB]  HeadB   nar ", "20"},
        {"debit, no header", "D", 0, 0, false, false, "nar", "<null>"},
        {"debit, header 0 without bills", "D", -1, 0, false, false, "[]     nar ", "0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both tables are cleared because each case uses V001 again; a bill left from the case
        // before would otherwise attach itself to the new line.
        MainConn.execute(QStringLiteral("DELETE FROM mast_trm"));
        MainConn.execute(QStringLiteral("DELETE FROM B_Mast"));
        // The voucher type decides whether the line is described as a journal line: MJ lists the
        // opposite lines, BR the header account's name.
        const QString type = c.journal ? QStringLiteral("MJ") : QStringLiteral("BR");
        voucherLine(QStringLiteral("V001"), QStringLiteral("V"), type, QStringLiteral("2024-06-07"), 10, c.dbAcc, c.crAcc,
                    QString::fromLatin1(c.crdb), QStringLiteral("5.00"), QStringLiteral("nar"));
        // voucherLine() turns 0 into Null, so a stored 0 is reached by way of -1. Null means no
        // header, whereas 0 is a header that no ledger matches: its code and name come out empty
        // and the account opposite is 0, not Null. No WHERE is needed, as the table holds this one
        // line.
        if (c.dbAcc == -1)
            MainConn.execute(QStringLiteral("UPDATE mast_trm SET db_acc = 0"));
        if (c.journal)  // a line on the other side
            voucherLine(QStringLiteral("V002"), QStringLiteral("V"), type, QStringLiteral("2024-06-07"), 11, c.dbAcc, c.crAcc,
                        QString::fromLatin1(c.crdb) == QLatin1String("C") ? QStringLiteral("D") : QStringLiteral("C"),
                        QStringLiteral("5.00"), QStringLiteral("nar"));
        if (c.bills)
            MainConn.execute(QStringLiteral("INSERT INTO B_Mast (trsubtrno, bill_no, party) VALUES ('V001', 'B-1', 10)"));
        ASSERT_TRUE(run());
        const auto line = rowsOf(10);
        ASSERT_EQ(line.size(), 1u);
        EXPECT_EQ(line[0].value(QStringLiteral("fd_desc")), QString::fromLatin1(c.desc));
        EXPECT_EQ(line[0].value(QStringLiteral("agns_ac")), QString::fromLatin1(c.contra));
        // The side letter picks the column, so a line posted to the wrong side reads as <null>
        // here and fails.
        EXPECT_EQ(line[0].value(QString::fromLatin1(c.crdb) == QLatin1String("C") ? "credit" : "debit"),
                  QStringLiteral("5.00"));
    }
}

// Vouchers outside the period give no rows. Those before it move both the header account and the
// line's account in TempMast, in opposite directions for bank vouchers, and those after it move
// nothing.
TEST_F(LedgerPostingTest, VoucherLinesBeforeThePeriodMoveTheTotals)
{
    ledger(20, QStringLiteral("BANK1"), QStringLiteral("Bank"), QStringLiteral("1000"));
    ledger(10, QStringLiteral("P10"), QStringLiteral("Party"), QStringLiteral("0"));
    voucherLine(QStringLiteral("R001"), QStringLiteral("R"), QStringLiteral("BR"), QStringLiteral("2024-05-31"), 10, 20, 0,
                QStringLiteral("C"), QStringLiteral("300.00"));
    // The stored amount is negative, but the side comes from crdb and the size from the absolute
    // value: this debit adds 100 to the party and takes 100 from the bank.
    voucherLine(QStringLiteral("P001"), QStringLiteral("P"), QStringLiteral("BP"), QStringLiteral("2024-05-02"), 10, 0, 20,
                QStringLiteral("D"), QStringLiteral("-100.00"));
    voucherLine(QStringLiteral("L001"), QStringLiteral("L"), QStringLiteral("BP"), QStringLiteral("2024-07-01"), 10, 0, 20,
                QStringLiteral("D"), QStringLiteral("55.00"));
    ASSERT_TRUE(run());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Ledger")), 0);
    EXPECT_EQ(balanceOf(20), QStringLiteral("1200.00"));  // + 300 - |-100|
    EXPECT_EQ(balanceOf(10), QStringLiteral("-200.00"));  // - 300 + 100
}

// A line on its voucher's header side (bank charges debited on a receipt into the
// bank, charges refunded on a payment, a debit on a cash receipt) moves the header
// account by its own side, as the voucher's save does: each header account's rows
// come to what the save posted to it. On the day book a bank voucher's legs still
// cancel, and a cash voucher's rows come to what it moved the cash by.
TEST_F(LedgerPostingTest, ALineOnItsHeadersSideMovesTheHeaderByItsOwnSide)
{
    ledger(1, QStringLiteral("CASH A/C"), QStringLiteral("CASH ACCOUNT"));
    ledger(20, QStringLiteral("BANK1"), QStringLiteral("State Bank"));
    ledger(10, QStringLiteral("P10"), QStringLiteral("Ramesh"));
    ledger(30, QStringLiteral("CHG"), QStringLiteral("Bank Charges"));
    // Each voucher has one line opposite its header and one on the header's own side. R debits the
    // bank, for example, and R002 is a debit too, so that line has to credit the bank with 50.
    const struct {
        const char *mauto, *voucher, *type;
        int code, dbAcc, crAcc;
        const char *crdb, *amount;
    } lines[] = {
        {"R001", "R", "BR", 10, 20, 0, "C", "1000.00"}, {"R002", "R", "BR", 30, 20, 0, "D", "50.00"},
        {"P001", "P", "BP", 10, 0, 20, "D", "400.00"},  {"P002", "P", "BP", 30, 0, 20, "C", "15.00"},
        {"C001", "C", "CR", 10, 1, 0, "C", "500.00"},   {"C002", "C", "CR", 30, 1, 0, "D", "20.00"},
    };
    for (const auto &l : lines)
        voucherLine(QString::fromLatin1(l.mauto), QString::fromLatin1(l.voucher), QString::fromLatin1(l.type),
                    QStringLiteral("2024-06-05"), l.code, l.dbAcc, l.crAcc, QString::fromLatin1(l.crdb),
                    QString::fromLatin1(l.amount));
    // SUM over no rows is Null and would read as <null>, so an expected 0.00 also proves that rows
    // were found and cancelled each other.
    auto moved = [&](const QString &where) {
        return text(Conn.scalar(QStringLiteral("SELECT SUM(IFNULL(debit, 0) - IFNULL(credit, 0)) FROM Ledger WHERE ") + where));
    };

    ASSERT_TRUE(run());
    EXPECT_EQ(moved(QStringLiteral("party = 20")), QStringLiteral("565.00"));  // 1000 - 50 - 400 + 15
    EXPECT_EQ(moved(QStringLiteral("party = 1")), QStringLiteral("480.00"));   // 500 - 20
    // The charges come to 50 - 15 + 20 and the party to -1000 + 400 - 500. With 565 for the bank
    // and 480 for cash, the four totals add up to zero, as they must when both sides of each line
    // are posted.
    EXPECT_EQ(moved(QStringLiteral("party = 30")), QStringLiteral("55.00"));
    EXPECT_EQ(moved(QStringLiteral("party = 10")), QStringLiteral("-1100.00"));
    // R001 debits the bank and R002 credits it, so the filter on credit picks out the bank's row
    // for the charges line.
    const auto charges = rows(QStringLiteral("party = 20 AND autotrno = 'R' AND credit > 0"));
    ASSERT_EQ(charges.size(), 1u);
    EXPECT_EQ(charges[0].value(QStringLiteral("credit")), QStringLiteral("50.00"));
    EXPECT_EQ(charges[0].value(QStringLiteral("amount")), QStringLiteral("-50.00"));
    EXPECT_EQ(charges[0].value(QStringLiteral("fd_desc")), QStringLiteral("[CHG]  Bank Charges    narr"));

    ASSERT_TRUE(runDayBook());
    // Neither side of these bank lines is the cash ledger, so the day book shows both legs on it,
    // once as a debit and once as a credit. For R001 that is 1000 in and 1000 out.
    EXPECT_EQ(moved(QStringLiteral("autotrno IN ('R', 'P')")), QStringLiteral("0.00"));
    // The cash ledger is itself the header here, so just the other leg of each line is shown: 500
    // in and 20 out.
    EXPECT_EQ(moved(QStringLiteral("autotrno = 'C'")), QStringLiteral("480.00"));
}

// ---- Day book -------------------------------------------------------------------------------

TEST_F(LedgerPostingTest, TheDayBookShowsOnTheCashLedgerTheLegsThatDoNotTouchIt)
{
    // The dialog has marked every account before the run; some hold the mark twice or within other marks.
    ledger(1, QStringLiteral("CASH A/C"), QStringLiteral("CASH ACCOUNT"), QStringLiteral("500"), QStringLiteral("xAy"));
    ledger(2, QStringLiteral("JV A/C"), QStringLiteral("JV ACCOUNT"), QStringLiteral("0"), QStringLiteral("A"));
    ledger(20, QStringLiteral("BANK1"), QStringLiteral("State Bank"), QStringLiteral("0"), QStringLiteral("AA"));
    ledger(10, QStringLiteral("P10"), QStringLiteral("Ramesh"), QStringLiteral("0"), QStringLiteral("zAz"));
    ledger(11, QStringLiteral("P11"), QStringLiteral("JV ACCOUNTS OF MOHAN"), QStringLiteral("0"), QStringLiteral("BA"));
    ledger(12, QStringLiteral("P12"), QStringLiteral("CASH ACCOUNT"), QStringLiteral("0"), QStringLiteral("AB"));  // not the cash ledger
    // The five vouchers differ in which side is the cash ledger: the header in C, the line's
    // account in D, and neither in B, J and K. J has the journal ledger as header, and K a ledger
    // that shares the cash ledger's name but not its number.
    voucherLine(QStringLiteral("C001"), QStringLiteral("C"), QStringLiteral("CR"), QStringLiteral("2024-06-05"), 10, 1, 0,
                QStringLiteral("C"), QStringLiteral("100.00"), QStringLiteral("cash in"));
    voucherLine(QStringLiteral("B001"), QStringLiteral("B"), QStringLiteral("BR"), QStringLiteral("2024-06-06"), 10, 20, 0,
                QStringLiteral("C"), QStringLiteral("200.00"), QStringLiteral("cheque"));
    voucherLine(QStringLiteral("D001"), QStringLiteral("D"), QStringLiteral("BR"), QStringLiteral("2024-06-07"), 1, 20, 0,
                QStringLiteral("C"), QStringLiteral("300.00"), QStringLiteral("deposit"));
    voucherLine(QStringLiteral("J001"), QStringLiteral("J"), QStringLiteral("MJ"), QStringLiteral("2024-06-08"), 11, 2, 0,
                QStringLiteral("C"), QStringLiteral("40.00"), QStringLiteral("jv"));
    voucherLine(QStringLiteral("K001"), QStringLiteral("K"), QStringLiteral("BR"), QStringLiteral("2024-06-09"), 11, 12, 0,
                QStringLiteral("C"), QStringLiteral("60.00"), QStringLiteral("named cash"));
    ASSERT_TRUE(runDayBook());

    const auto cash = rows();
    // The day book books its rows to ledger 1 alone; the accounts that took part survive as names
    // in the descriptions.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Ledger WHERE party <> 1")), 0);
    // Keeps the posting order within a voucher, which the checks of bank[0] and bank[1] depend on.
    const auto byVoucher = [&](const QString &v) {
        std::vector<Row> out;
        for (const Row &r : cash)
            if (r.value(QStringLiteral("autotrno")) == v)
                out.push_back(r);
        return out;
    };
    ASSERT_EQ(byVoucher(QStringLiteral("C")).size(), 1u);  // cash receipt: one row
    EXPECT_EQ(byVoucher(QStringLiteral("C"))[0].value(QStringLiteral("fd_desc")), QStringLiteral("Ramesh    cash in"));
    EXPECT_EQ(byVoucher(QStringLiteral("C"))[0].value(QStringLiteral("debit")), QStringLiteral("100.00"));
    const auto bank = byVoucher(QStringLiteral("B"));  // bank receipt: two
    ASSERT_EQ(bank.size(), 2u);
    // The party's leg comes first, as a debit to cash, followed by the bank's leg as a credit of
    // the same 200. Cash is left unchanged, though the voucher is still seen in the book.
    EXPECT_EQ(bank[0].value(QStringLiteral("fd_desc")), QStringLiteral("Ramesh    cheque"));
    EXPECT_EQ(bank[0].value(QStringLiteral("debit")), QStringLiteral("200.00"));
    EXPECT_EQ(bank[1].value(QStringLiteral("fd_desc")), QStringLiteral("State Bank   cheque"));
    EXPECT_EQ(bank[1].value(QStringLiteral("credit")), QStringLiteral("200.00"));
    const auto deposit = byVoucher(QStringLiteral("D"));  // cash into the bank: one credit row named after the bank
    ASSERT_EQ(deposit.size(), 1u);
    EXPECT_EQ(deposit[0].value(QStringLiteral("fd_desc")), QStringLiteral("State Bank   deposit"));
    EXPECT_EQ(deposit[0].value(QStringLiteral("credit")), QStringLiteral("300.00"));
    // The deposit is a line on the cash ledger itself, and its day book row names the bank in the
    // description without giving an account opposite.
    EXPECT_EQ(deposit[0].value(QStringLiteral("agns_ac")), QStringLiteral("<null>"));
    // The journal ledger's own line goes; a party whose name begins alike keeps its lines.
    const auto jv = byVoucher(QStringLiteral("J"));
    ASSERT_EQ(jv.size(), 1u);
    EXPECT_EQ(jv[0].value(QStringLiteral("fd_desc")), QStringLiteral("JV ACCOUNTS OF MOHAN    jv"));
    // A ledger that only bears the cash ledger's name is a ledger like any other.
    EXPECT_EQ(byVoucher(QStringLiteral("K")).size(), 2u);

    // Every account ends marked once, at the end of its marks.
    const ResultData marks = MainConn.fetch(QStringLiteral("SELECT AutoTrNo, branchstr FROM Master ORDER BY AutoTrNo"));
    QStringList got;
    for (const auto &r : marks.rows)
        got << r[0].toString() + u'=' + r[1].toString();
    // Marks are taken out wherever they stand and one is put at the end: xAy becomes xyA, AA
    // becomes A and AB becomes BA. Other characters keep their order, so the marks of other
    // selections are not lost.
    EXPECT_EQ(got.join(u' '), QStringLiteral("1=xyA 2=A 10=zzA 11=BA 12=BA 20=A"));
}

// Applies the day book's rule to single-line vouchers: those on the cash ledger give one row, a
// bank receipt from a party gives two that cancel, and a bank receipt whose party is the cash
// ledger gives one credit row named after the bank.
TEST_F(LedgerPostingTest, TheDayBookPostsSingleLineVouchers)
{
    ledger(1, QStringLiteral("CASH A/C"), QStringLiteral("CASH ACCOUNT"));
    ledger(20, QStringLiteral("BANK1"), QStringLiteral("State Bank"));
    ledger(10, QStringLiteral("P10"), QStringLiteral("Ramesh"));
    tranEntry(1, QStringLiteral("CR"), QStringLiteral("2024-06-05"), 1, 10, QStringLiteral("100"), QStringLiteral("in"),
              QStringLiteral("CH"));
    tranEntry(2, QStringLiteral("CP"), QStringLiteral("2024-06-05"), 1, 10, QStringLiteral("30"), QStringLiteral("out"));
    tranEntry(3, QStringLiteral("BR"), QStringLiteral("2024-06-05"), 20, 10, QStringLiteral("70"), QStringLiteral("chq"));
    tranEntry(4, QStringLiteral("BR"), QStringLiteral("2024-06-05"), 20, 1, QStringLiteral("50"), QStringLiteral("dep"));
    ASSERT_TRUE(runDayBook());
    const auto all = rows();
    // Each row is joined into one text, so a single comparison covers its content, the order of
    // the rows and the absence of further rows.
    QStringList got;
    for (const Row &r : all)
        got << r.value(QStringLiteral("autotrno")) + u':' + r.value(QStringLiteral("typetra")) + u':'
                   + r.value(QStringLiteral("fd_desc")) + u':' + r.value(QStringLiteral("debit")) + u'/'
                   + r.value(QStringLiteral("credit")) + u':' + r.value(QStringLiteral("chequeno"));
    // Debit rows have four blanks after the name and credit rows three. The cheque number is Null
    // even for voucher 1, which was stored with one.
    EXPECT_EQ(got, QStringList({QStringLiteral("1:CRec:Ramesh    in:100.00/<null>:<null>"),
                                QStringLiteral("2:CPay:Ramesh   out:<null>/30.00:<null>"),
                                QStringLiteral("3:BRec:Ramesh    chq:70.00/<null>:<null>"),
                                QStringLiteral("3:BRec:State Bank   chq:<null>/70.00:<null>"),
                                QStringLiteral("4:BRec:State Bank   dep:<null>/50.00:<null>")}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Ledger WHERE party <> 1")), 0);
}

// ---- The shared work tables --------------------------------------------------------------------

TEST_F(LedgerPostingTest, AFailureMidRunLeavesEmptyTablesAndAFreeLock)
{
    ledger(1, QStringLiteral("CASH"), QStringLiteral("Cash"), QStringLiteral("10"));
    ledger(10, QStringLiteral("P10"), QStringLiteral("Party"));
    tranEntry(1, QStringLiteral("CR"), QStringLiteral("2024-06-05"), 1, 10, QStringLiteral("100"));
    // Shows that the hook was reached, and that the failed query was tried once and not repeated;
    // without this count the test could pass on some other failure.
    int reads = 0;
    // The hook is called with a statement's text before it runs, so throwing here stands in for a
    // server error at a chosen point of the run.
    MainConn.setBeforeStatementHook([&](const QString &sql) {
        if (sql.startsWith(QLatin1String("SELECT t.autotrno, t.code"))) {  // the voucher query, after the single-line rows
            ++reads;
            throw DbError(DbError::CommandError, QStringLiteral("Lost table"));
        }
    });
    EXPECT_FALSE(run());
    // The hook must be taken off before the test goes on, or it would still be called for later
    // statements on MainConn.
    MainConn.setBeforeStatementHook({});
    EXPECT_EQ(reads, 1);
    // Rows of the single-line voucher were already posted when the error came. A half-filled table
    // would look like a complete report with vouchers left out, so nothing may stay behind.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Ledger")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TempMast")), 0);
    // The error does not leave the engine as an exception: run() returns false and the operator
    // sees one message that holds the server's text.
    ASSERT_EQ(messages->shown().size(), 1u);
    EXPECT_TRUE(messages->shown()[0].prompt.contains(QStringLiteral("Lost table")));
    Connection other;
    other.open(dbs().masterConnectionString());
    // Each work table has a lock name of its own, so both are asked for. IS_FREE_LOCK gives 1 when
    // no session holds the name; a lock left behind would keep other workstations waiting.
    for (const char *table : {"Ledger", "TempMast"})
        EXPECT_EQ(other.scalar(QStringLiteral("SELECT IS_FREE_LOCK(") + SqlText::quote(WorkTableLock::lockName(MasterDbName,
                                                                                                        QString::fromLatin1(table)))
                               + u')')
                      .toInt(),
                  1);
    // The balance pass fails too: the same end.
    MainConn.setBeforeStatementHook([&](const QString &sql) {
        // This time the first statement beginning with UPDATE on the year's connection fails, so
        // the error comes from another step than before and the clearing up is shown not to depend
        // on the place.
        if (sql.startsWith(QLatin1String("UPDATE ")))
            throw DbError(DbError::CommandError, QStringLiteral("Balance refused"));
    });
    EXPECT_FALSE(run());
    MainConn.setBeforeStatementHook({});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Ledger")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TempMast")), 0);
}

// The work tables are shared between workstations, so a run has to hold their lock before it
// touches them. The test plays the second workstation, then shows that a lock the caller already
// holds is used and not given back by the run.
TEST_F(LedgerPostingTest, AReportUnderWayElsewhereIsWaitedForThenRefused)
{
    ledger(10, QStringLiteral("P10"), QStringLiteral("Party"));
    // The lock belongs to a database session. It takes a second connection to stand in the way of
    // the run, since the run's own session could take its lock again.
    Connection other;
    other.open(dbs().masterConnectionString());
    WorkTableLock theirs(other, MasterDbName);
    ASSERT_TRUE(theirs.held());
    // One second is enough to show the refusal without holding up the tests.
    WorkTableLock::setWaitSeconds(1);
    // This row plays the other report's content. It is written without taking the lock, and it
    // must survive the refused run: emptying the tables before asking for the lock would destroy a
    // report that is still being read.
    Conn.execute(QStringLiteral("INSERT INTO TempMast (comp_party) VALUES ('theirs')"));
    EXPECT_FALSE(run());
    ASSERT_EQ(messages->shown().size(), 1u);
    EXPECT_EQ(messages->shown()[0].prompt, WorkTableLock::busyMessage());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TempMast WHERE comp_party = 'theirs'")), 1);
    theirs.release();
    EXPECT_TRUE(run());
    // A dialog that holds the lock runs inside it and keeps it for the viewer.
    {
        WorkTableLock mine(Conn, MasterDbName);
        ASSERT_TRUE(mine.held());
        EXPECT_TRUE(run());
        // Had the run released the lock it found, another workstation could refill the tables
        // before the viewer has read them.
        EXPECT_TRUE(WorkTableLock::heldBy(Conn, MasterDbName, QStringLiteral("Ledger")));
    }
    // The lock goes when mine leaves its scope, so the dialog's hold lasts exactly as long as that
    // object.
    EXPECT_FALSE(WorkTableLock::heldBy(Conn, MasterDbName, QStringLiteral("Ledger")));
}

// Two workstations, each with its own mark, run their reports over and over at the
// same time; each reads back, under its lock, only its own accounts and rows.
TEST_F(LedgerPostingTest, TwoWorkstationsAtOnceEachSeeOnlyTheirRows)
{
    // The cash ledger has no mark and so is in neither report. Each workstation then has one
    // account and one row, which makes a stray row of the other easy to see.
    ledger(1, QStringLiteral("CASH"), QStringLiteral("Cash"), QStringLiteral("0"), QString());
    ledger(10, QStringLiteral("P10"), QStringLiteral("Party A"), QStringLiteral("0"), QStringLiteral("A"));
    ledger(11, QStringLiteral("P11"), QStringLiteral("Party B"), QStringLiteral("0"), QStringLiteral("B"));
    tranEntry(1, QStringLiteral("CR"), QStringLiteral("2024-06-05"), 1, 10, QStringLiteral("100"));
    tranEntry(2, QStringLiteral("CR"), QStringLiteral("2024-06-05"), 1, 11, QStringLiteral("200"));
    installMessageSink(nullptr);  // nothing is shown; the console sink is safe from two threads
    // Both threads count into these, so they are atomic. The expectations are checked after the
    // threads have ended, by the test's own thread.
    std::atomic<int> wrong{0};
    std::atomic<int> runs{0};
    // Each thread opens its own two connections and builds its own engine, as two separate
    // programs would. Sharing a connection would put both in one database session, and the lock
    // could not keep them apart.
    auto workstation = [&](QString mark, int party) {
        Connection master;
        Connection year;
        master.open(dbs().masterConnectionString());
        year.open(dbs().yearConnectionString());
        LedgerPostingEngine mine(master, year);
        PostingInputs in = inputs();
        in.selectionMark = mark;
        for (int i = 0; i < 15; ++i) {
            // The lock spans the run and the reading after it, and is released at the end of each
            // turn so that the other thread can get in. Locking the run alone would let the other
            // report replace the rows before they are read.
            WorkTableLock lock(master, MasterDbName);
            // A lock not obtained or a run that failed counts as wrong and skips the reading, so
            // it is missing from runs as well.
            if (!lock.held() || !mine.Ledger_Posting(in)) {
                ++wrong;
                continue;
            }
            // What the viewer would read.
            const QString parties = master.scalar(QStringLiteral("SELECT CONCAT(GROUP_CONCAT(DISTINCT party), '/', "
                                                                 "(SELECT GROUP_CONCAT(party) FROM TempMast)) FROM Ledger"))
                                        .toString();
            // The expected text is 10/10 for the first workstation: the parties found in Ledger,
            // then those in TempMast. A row of the other would give something like 10,11/10, and
            // an empty table makes the whole text Null, which does not match either.
            if (parties != QString::number(party) + u'/' + QString::number(party))
                ++wrong;
            ++runs;
        }
    };
    std::thread a(workstation, QStringLiteral("A"), 10);
    std::thread b(workstation, QStringLiteral("B"), 11);
    // Both threads use the counters and the fixture by reference, so they have to end before the
    // totals are read and the test returns.
    a.join();
    b.join();
    // Two workstations with 15 turns each make 30 completed runs.
    EXPECT_EQ(runs.load(), 30);
    EXPECT_EQ(wrong.load(), 0);
}

// ---- The line-by-line voucher pass ---------------------------------------------------------

TEST_F(LedgerPostingTest, TheLineByLinePassTakesThePeriodBothDaysIncluded)
{
    ledger(20, QStringLiteral("BANK1"), QStringLiteral("Bank"));
    ledger(10, QStringLiteral("P10"), QStringLiteral("Party"));
    ledger(11, QStringLiteral("P11"), QStringLiteral("Other"), QStringLiteral("0"), QStringLiteral("B"));
    // Ledger 11 is the line's account in voucher F. Without a code, the description built from
    // code and name comes out Null, as the first expected row shows.
    MainConn.execute(QStringLiteral("UPDATE Master SET AC_CODE = NULL WHERE AutoTrNo = 11"));
    // The voucher is named by the first letter of mauto. The cheque column is filled apart,
    // because this pass takes its cheque number from there; CH1, which voucherLine() puts in
    // tr_no, must not appear.
    auto line = [&](const QString &mauto, const QString &date, int code, int db, int cr, const QString &amount) {
        voucherLine(mauto, mauto.left(1), QStringLiteral("BR"), date, code, db, cr, QStringLiteral("C"), amount);
        MainConn.execute(QStringLiteral("UPDATE mast_trm SET cheque = 'Q-1' WHERE mauto = '%1'").arg(mauto));
    };
    line(QStringLiteral("A001"), QStringLiteral("2025-03-15"), 10, 20, 10, QStringLiteral("100.00"));  // both sides selected
    line(QStringLiteral("B001"), QStringLiteral("2025-03-31"), 10, 20, 0, QStringLiteral("40.00"));   // the last day
    line(QStringLiteral("C001"), QStringLiteral("2024-03-31"), 10, 20, 0, QStringLiteral("30.00"));   // before: balances
    line(QStringLiteral("D001"), QStringLiteral("2024-03-30"), 10, 20, 0, QStringLiteral("5.00"));
    line(QStringLiteral("E001"), QStringLiteral("2025-04-01"), 10, 20, 0, QStringLiteral("7.00"));    // after: nothing
    // The line's account does not bear the mark, but the credited ledger 10 does, and that is
    // enough for a row. It is inserted last and dated first, so the expected order shows that
    // lines are taken by date.
    line(QStringLiteral("F001"), QStringLiteral("2024-05-01"), 11, 0, 10, QStringLiteral("9.00"));    // credited side only
    ASSERT_TRUE(run());  // the run leaves its company and mark on the engine
    // The run above filled the tables for June. They are emptied so that what follows comes from
    // the line-by-line pass and from the one balance row put in here.
    Conn.execute(QStringLiteral("TRUNCATE TABLE Ledger"));
    Conn.execute(QStringLiteral("TRUNCATE TABLE TempMast"));
    Conn.execute(QStringLiteral("INSERT INTO TempMast (comp_party, comp_auto, party, balance) VALUES ('00120', 1, 20, 1000)"));
    // Called directly with a period of its own, the pass does not use the dates of the run before
    // it.
    engine.Voucher_Line_Posting(QDate(2024, 4, 1), QDate(2025, 3, 31));

    QStringList got;
    for (const Row &r : rows())
        got << r.value(QStringLiteral("autotrno")) + u':' + r.value(QStringLiteral("party")) + u':'
                   + r.value(QStringLiteral("debit")) + u'/' + r.value(QStringLiteral("credit")) + u':'
                   + r.value(QStringLiteral("amount")) + u':' + r.value(QStringLiteral("fd_desc")) + u':'
                   + r.value(QStringLiteral("comp_party")) + u':' + r.value(QStringLiteral("chequeno"));
    // Line A has both a debited and a credited selected ledger and gives two rows, the credited
    // one first. The amount is positive on a debit and negative on a credit, and comp_party joins
    // company 001 to the row's own ledger.
    EXPECT_EQ(got, QStringList({QStringLiteral("F:10:<null>/9.00:-9.00:<null>:00110:Q-1"),
                                QStringLiteral("A:10:<null>/100.00:-100.00:[P10] Party:00110:Q-1"),
                                QStringLiteral("A:20:100.00/<null>:100.00:[P10] Party:00120:Q-1"),
                                QStringLiteral("B:20:40.00/<null>:40.00:[P10] Party:00120:Q-1")}));
    // The lines of 30 and 31 March 2024 lie before the period and add 30 and 5 to the 1000 already
    // there. Their ledger had a row, so the count of balance rows stays at one.
    EXPECT_EQ(balanceOf(20), QStringLiteral("1035.00"));  // an existing row grows
    EXPECT_EQ(text(Conn.scalar(QStringLiteral("SELECT COUNT(*) FROM TempMast"))), QStringLiteral("1"));
    EXPECT_TRUE(engine.accounts().RunCompCode == QStringLiteral("001"));
}

// The counterpart of the test above: with no balance row to add to, the pass has to make one. Both
// payments credit the bank before June, so they must end in a single row of -30 - 12.50, with the
// company's key filled in.
TEST_F(LedgerPostingTest, TheLineByLinePassAddsTheBalanceRowOfALedgerWithoutOne)
{
    ledger(20, QStringLiteral("BANK1"), QStringLiteral("Bank"));
    voucherLine(QStringLiteral("C001"), QStringLiteral("C"), QStringLiteral("BP"), QStringLiteral("2024-05-01"), 10, 0, 20,
                QStringLiteral("D"), QStringLiteral("30.00"));
    voucherLine(QStringLiteral("C002"), QStringLiteral("C"), QStringLiteral("BP"), QStringLiteral("2024-05-02"), 10, 0, 20,
                QStringLiteral("D"), QStringLiteral("12.50"));
    ASSERT_TRUE(run());
    // The run has written a balance row for the bank; it is removed to bring about the missing
    // row, while the engine keeps its company and mark.
    Conn.execute(QStringLiteral("TRUNCATE TABLE TempMast"));
    engine.Voucher_Line_Posting(QDate(2024, 6, 1), QDate(2024, 6, 30));
    EXPECT_EQ(text(Conn.scalar(QStringLiteral("SELECT CONCAT(comp_party, '/', comp_auto, '/', party, '/', balance) FROM TempMast"))),
              QStringLiteral("00120/1/20/-42.50"));
}

// With either of the two purposes, control goes to the bankReconciliation function. By then the
// engine must have set the company, collected the marked accounts and emptied both tables, because
// the function builds on that state.
TEST_F(LedgerPostingTest, TheReconciliationRoadFindsTheTablesEmptyAndTheCompanySet)
{
    ledger(1, QStringLiteral("CASH"), QStringLiteral("Cash"));
    ledger(10, QStringLiteral("P10"), QStringLiteral("Party"));
    tranEntry(1, QStringLiteral("CR"), QStringLiteral("2024-06-05"), 1, 10, QStringLiteral("100"));
    // A leftover row, so that an empty TempMast seen from within the function shows that it was
    // cleared for this run.
    Conn.execute(QStringLiteral("INSERT INTO TempMast (comp_party) VALUES ('old')"));
    for (const char *purpose : {"Bank ReconU", "Bank ReconC"}) {
        PostingInputs in = inputs(PostingInputs::Mode::LedgerReport, QStringLiteral("D0122024tavrelon"));
        in.reportPurpose = QString::fromLatin1(purpose);
        QString seen;
        in.bankReconciliation = [&](LedgerPostingEngine &e) {
            // Records the state at the moment of the call, since afterwards it could no longer be
            // told apart from later work. 012/2/0/0 means company 012, two marked accounts and no
            // rows in either table.
            seen = e.accounts().RunCompCode + u'/' + QString::number(e.accounts().markedAccounts().size()) + u'/'
                   + e.masterConnection().scalar(QStringLiteral("SELECT COUNT(*) FROM TempMast")).toString() + u'/'
                   + e.masterConnection().scalar(QStringLiteral("SELECT COUNT(*) FROM Ledger")).toString();
        };
        ASSERT_TRUE(run(in)) << purpose;
        EXPECT_EQ(seen, QStringLiteral("012/2/0/0")) << purpose;
        // The receipt of 5 June would give two rows in an ordinary run. None are here, so the
        // ordinary posting does not follow once the function has returned.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Ledger")), 0) << purpose;
    }
}

// The year's session cut while the report reads the books in its snapshot: the
// operator is told the report is not shown and to show it again (nothing was
// being saved), its work tables are left empty, and shown again it is whole.
TEST_F(LedgerPostingTest, ACutConnectionIsToldAsAReportToShowAgain)
{
    ledger(10, QStringLiteral("P10"), QStringLiteral("Party"), QStringLiteral("100"));
    // The cash ledger has no mark, so the receipt gives just the party's row, and the count at the
    // end is 1.
    ledger(1, QStringLiteral("CASH"), QStringLiteral("CASH ACCOUNT"), QStringLiteral("0"), QString());
    tranEntry(1, QStringLiteral("CR"), QStringLiteral("2024-06-10"), 1, 10, QStringLiteral("30"));
    // The session is noted while the connection is whole, so that the hook can end exactly this
    // one.
    const long long session = sessionOf(MainConn);
    bool inSnapshot = false, cut = false;
    MainConn.setBeforeStatementHook([&](const QString &sql) {
        // The cut is tested before the flag is set below, so the statement that opens the snapshot
        // goes through and the one after it meets the dead session. The cut flag makes this happen
        // once.
        if (inSnapshot && !cut) {
            cut = true;
            killSession(session);
        }
        inSnapshot = inSnapshot || sql.contains(QStringLiteral("CONSISTENT SNAPSHOT"));
    });
    EXPECT_FALSE(run());
    MainConn.setBeforeStatementHook({});
    // Without this check the test could pass on a failure that came before the snapshot was
    // opened.
    ASSERT_TRUE(cut);
    // The whole list of prompts is compared, so a second message, or a wording meant for a failed
    // save, would fail the test.
    EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral(
                                       "The report could not be prepared: The connection to the database server was lost "
                                       "while the report was being prepared, so it is not shown. Please show the report again.")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Ledger")), 0);
    // The same engine and connection are used again without any repair by the test, so the run has
    // to manage with a new session and must not be held up by what the broken one left.
    ASSERT_TRUE(run());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Ledger WHERE party = 10")), 1);
}
