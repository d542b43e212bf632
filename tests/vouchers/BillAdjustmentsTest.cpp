// The bill page of a voucher line without a screen: opening a line, the grid's
// picks and checks, saving and cancelling, the lock reset's return of an open
// line, and several workstations on the same bills at once.

#include "common/BalanceCheck.h"
#include "common/DocumentSave.h"
#include "common/Globals.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "tests/support/NamedRowDeletes.h"
#include "tests/support/Workstation.h"
#include "tests/vouchers/VoucherRows.h"
#include "vouchers/AutoVouchers.h"
#include "vouchers/BillAdjustments.h"
#include "vouchers/BillFollow.h"
#include "vouchers/VoucherEntry.h"
#include "vouchers/VoucherCallPoints.h"
#include "vouchers/VoucherHeader.h"
#include "vouchers/VoucherQueries.h"
#include "vouchers/VoucherStore.h"
#include "vouchers/VoucherTypes.h"

#include <QCoreApplication>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

#include <optional>
#include <thread>

using namespace BillAdjustments;

namespace {

// These numbers are the autotrno keys that SetUp inserts into master. Several expectations repeat
// them as plain text, such as "party = 37" in the lookup queries, "|C|37|" in the stored rows and
// the ledger list of the abandoned-line test, so a change here has to be carried there too.
constexpr int TdsLedger = 1;
constexpr int KasarLedger = 2;
constexpr int PartyA = 37;
constexpr int PartyB = 38;

// Returned by value so that a test can alter its own copy, as the row-by-row comparison does when
// it sets kapatAuto to 0 for a company without a kasar ledger.
AutoVoucherSettings settings()
{
    AutoVoucherSettings s;
    s.kapatStyle = QStringLiteral("B");
    s.tdsStyle = QStringLiteral("B");
    s.kapatAuto = KasarLedger;
    s.tdsAuto = TdsLedger;
    s.yearEndDate = QStringLiteral("31/03/2025");
    s.userId = 1;
    return s;
}

// Builds one grid row with text cells, the way the page holds them. Cells that are not passed hold
// an empty string, not Null, which matters to the cases that tell an empty amount from "0.00".
Row row(const QString &mark, const QString &billNo, const QString &amount, const QString &kasar = QString(),
        const QString &tds = QString(), const QString &key = QString())
{
    Row r(ColumnCount, DbValue(QString()));
    r[Mark] = DbValue(mark);
    r[BillNo] = DbValue(billNo);
    r[Amount] = DbValue(amount);
    r[Kasar] = DbValue(kasar);
    r[Tds] = DbValue(tds);
    // A number without a key gets the key that bill() stores for it, so row("P", "B1", "600")
    // points at KB1. An empty key therefore can't be asked for through the argument: a test that
    // needs a number without a key passes a single space and blanks the cell afterwards.
    r[BillKey] = DbValue(key.isEmpty() && !billNo.isEmpty() ? QStringLiteral("K") + billNo : key);
    return r;
}

// Every line made here has the same line key, the voucher key followed by 001. A test that needs a
// second line must change lineKey itself, or its save replaces the rows of the first.
Line receiptLine(const QString &amount, const QString &type = QStringLiteral("BR"))
{
    Line l;
    l.type = type;
    l.voucherKey = QStringLiteral("24A0000001");
    l.date = QStringLiteral("10/06/2024");
    l.party = PartyA;
    l.lineKey = QStringLiteral("24A0000001001");
    l.cheque = QStringLiteral("CHQ1");
    l.amount = Decimal::fromText(amount);
    return l;
}

}  // namespace

class BillAdjustmentsTest : public WorkstationTest {
protected:
    void SetUp() override
    {
        WorkstationTest::SetUp();
        VoucherRows::ledger(MainConn, TdsLedger, QStringLiteral("TDS A/C"), QStringLiteral("TDS"));
        VoucherRows::ledger(MainConn, KasarLedger, QStringLiteral("KASAR A/C"), QStringLiteral("KASAR"));
        VoucherRows::ledger(MainConn, PartyA, QStringLiteral("A"), QStringLiteral("PARTY A"));
        VoucherRows::ledger(MainConn, PartyB, QStringLiteral("B"), QStringLiteral("PARTY B"));
        // Opening balances are set to whatever closing balances the inserted ledgers have, so no
        // ledger starts a test with a movement between the two.
        MainConn.execute(QStringLiteral("update master set op_bal = cl_bal"));
    }
    // A bill keyed "K" + its number.
    void bill(const QString &no, int party, const QString &amount, const QString &received = QStringLiteral("0"),
              int purchase = 0, const QString &date = QStringLiteral("2024-05-01"))
    {
        // The placeholders are not in column order: the date is %5 although it stands third. The
        // arg calls fill the lowest numbers still free, so their order matters: the number goes
        // into both %1, the party into %2, the three strings into %3 to %5 and the purchase flag
        // into %6.
        MainConn.execute(QStringLiteral("INSERT INTO A_Mast (autotrno, bill_no, bill_date, party, bill_amt, rec_amt, purcflag) "
                                        "VALUES ('K%1', '%1', '%5', %2, %3, %4, %6)")
                             .arg(no)
                             .arg(party)
                             .arg(amount, received, date)
                             .arg(purchase));
    }
    QString received(const QString &no)
    {
        // Read back as text, so expectations include the two decimals of the column, as in
        // "615.00". The same holds for balance() below.
        return MainConn.scalar(QStringLiteral("select rec_amt from a_mast where bill_no = '") + no + u'\'').toString();
    }
    QString balance(int ledger)
    {
        return MainConn.scalar(QStringLiteral("select cl_bal from master where autotrno = ") + QString::number(ledger)).toString();
    }
    // Gives each stored row of a line as one string, sorted by bill number, so a whole save can be
    // compared with a list. The party, date and voucher key come last, after the entry type.
    QStringList stored(const QString &lineKey = QStringLiteral("24A0000001001"))
    {
        QStringList out;
        // concat_ws leaves out Null arguments. Without the IFNULL a journal's row would lose a
        // field and the ones behind it would move up one place, so the Null entry type is spelled
        // out as "Null".
        for (const auto &r : MainConn.fetch(QStringLiteral("select concat_ws('|', plflag, bill_no, rec_amt, kapatamt, tdsamt, "
                                                           "IFNULL(EntryType, 'Null'), party, cheque, tr_date, Autotrno) from b_mast "
                                                           "where trsubtrno = '")
                                            + lineKey + QStringLiteral("' order by bill_no"))
                                .rows)
            out << r[0].toString();
        return out;
    }
    // The line opened, the grid's rows saved.
    void saveThrough(const Line &line, const Rows &rows)
    {
        // Opening first takes rows stored earlier out of their bills and marks the line as open,
        // the state in which the page normally saves. The returned rows are dropped because the
        // test supplies its own.
        openLine(MainConn, line.voucherKey, line.lineKey);
        saveLine(MainConn, line, rows, settings());
    }
    // Compares the stored balances and received amounts with what the checks work out from the
    // rows, and prints the differences when there are any. Tests call it at the end to catch a
    // movement that their single expectations did not look at.
    void expectChecksClean()
    {
        const QStringList ledgers = ledgerBalanceDifferences(MainConn, AdjustmentLedgers{KasarLedger, TdsLedger});
        EXPECT_TRUE(ledgers.isEmpty()) << ledgers.join(u'\n').toStdString();
        const QStringList bills = billDifferences(MainConn);
        EXPECT_TRUE(bills.isEmpty()) << bills.join(u'\n').toStdString();
    }
};

// A "P" row adds amount, kasar and TDS together to the bill's received amount and an "L" row takes
// them off. So 0 + 950 + 50 gives 1000.00, 500 - 100 gives 400.00 and 0 + 300 + 20 gives 320.00.
TEST_F(BillAdjustmentsTest, ARowMovesItsBillByAmountKasarAndTds)
{
    struct Case {
        const char *mark;
        const char *billAmount;
        const char *before;
        const char *amount;
        const char *kasar;
        const char *tds;
        const char *after;
    };
    const Case cases[] = {
        {"P", "1000", "0", "950", "50", "0", "1000.00"},
        {"L", "1000", "500", "100", "", "", "400.00"},
        // A lower-case mark is the same mark, stored in capitals.
        {"p", "1000", "0", "300", "", "20", "320.00"},
    };
    int n = 0;
    for (const Case &c : cases) {
        // The trace takes n before it is raised below, so a failure shows the case's index from
        // zero while its bill is numbered from one: trace 0 belongs to bill B1.
        SCOPED_TRACE(n);
        const QString no = QStringLiteral("B%1").arg(++n);
        bill(no, PartyA, QString::fromLatin1(c.billAmount), QString::fromLatin1(c.before));
        Line line = receiptLine(QString::fromLatin1(c.amount));
        // Each case has its own line key as well as its own bill; with a shared key the next save
        // would take the previous case's row back out.
        line.lineKey = QStringLiteral("24A000000100%1").arg(n);
        saveThrough(line, {row(QString::fromLatin1(c.mark), no, QString::fromLatin1(c.amount), QString::fromLatin1(c.kasar),
                               QString::fromLatin1(c.tds))});
        EXPECT_EQ(received(no), QString::fromLatin1(c.after));
        // value(0) yields an empty string when nothing was stored, so a missing row fails the
        // expectation instead of reading past the list.
        EXPECT_TRUE(stored(line.lineKey).value(0).startsWith(QString::fromLatin1(c.mark).toUpper() + u'|'));
    }
}

// Follows one line through open, cancel and repeated calls of both. Opening has to undo the stored
// rows' effect on the bills exactly once, and cancelling has to restore it exactly once.
TEST_F(BillAdjustmentsTest, OpeningTakesTheStoredRowsOutAndCancelPutsThemBack)
{
    // Without stored rows: one "P" row and a total of 0.00; no bill moves.
    bill(QStringLiteral("B1"), PartyA, QStringLiteral("1000"));
    bill(QStringLiteral("B2"), PartyA, QStringLiteral("1000"));
    // 300 received on B2 by another line.
    Line other = receiptLine(QStringLiteral("300"));
    other.lineKey = QStringLiteral("24A0000009001");
    // B2 needs something received before the line's "L" row can take 102 off it. This other line
    // stays closed throughout, so its 300 is also what must remain on B2 while the tested line is
    // open.
    saveThrough(other, {row("P", "B2", "300")});
    const Rows empty = openLine(MainConn, QStringLiteral("24A0000001"), QStringLiteral("24A0000001001"));
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_EQ(empty[0][Mark].toString(), QStringLiteral("P"));
    EXPECT_TRUE(empty[0][BillNo].toString().isEmpty());
    EXPECT_EQ(VoucherEntry::Sub_total(empty), QStringLiteral("0.00"));
    cancelLine(MainConn, QStringLiteral("24A0000001001"));

    // P 600 (kasar 10, TDS 5) on B1 and L 100 (kasar 2) on B2.
    const Line line = receiptLine(QStringLiteral("700"));
    // B1 rises by 600 + 10 + 5 to 615.00. B2 falls from 300 by 100 + 2 to 198.00.
    saveThrough(line, {row("P", "B1", "600", "10", "5"), row("L", "B2", "100", "2")});
    EXPECT_EQ(received("B1"), QStringLiteral("615.00"));
    EXPECT_EQ(received("B2"), QStringLiteral("198.00"));
    const Rows open = openLine(MainConn, line.voucherKey, line.lineKey);
    ASSERT_EQ(open.size(), 2u);
    // The subtotal adds the amounts of both marks, 600 + 100, and leaves kasar and TDS out. That
    // is why the line's own amount is 700 although the bills move by 615 and 102.
    EXPECT_EQ(VoucherEntry::Sub_total(open), QStringLiteral("700.00"));
    // Taking out reverses each row by its mark: the "P" row's 615 comes off B1, and the "L" row's
    // 102 goes back onto B2, from 198 to 300.
    EXPECT_EQ(received("B1"), QStringLiteral("0.00"));
    EXPECT_EQ(received("B2"), QStringLiteral("300.00"));
    // A second opening of a line still open takes nothing out twice.
    openLine(MainConn, line.voucherKey, line.lineKey);
    // Had the second opening taken the rows out again, B1 would stand at -615.00 here.
    EXPECT_EQ(received("B1"), QStringLiteral("0.00"));
    cancelLine(MainConn, line.lineKey);
    EXPECT_EQ(received("B1"), QStringLiteral("615.00"));
    EXPECT_EQ(received("B2"), QStringLiteral("198.00"));
    // The rows are still stored after the cancel, so the line can be opened again with the same
    // content.
    EXPECT_EQ(stored().size(), 2);
    // A cancel of a line no longer open changes nothing.
    cancelLine(MainConn, line.lineKey);
    // A second put-back would have made this 1230.00.
    EXPECT_EQ(received("B1"), QStringLiteral("615.00"));
    expectChecksClean();

    // A stored row whose bill is gone is shown and moves nothing.
    MainConn.execute(QStringLiteral("delete from a_mast where bill_no = 'B2'"));
    // Both rows still come back, so the operator sees the one whose bill is gone, and the row on
    // B1 is taken out and put back as before.
    const Rows withMissing = openLine(MainConn, line.voucherKey, line.lineKey);
    EXPECT_EQ(withMissing.size(), 2u);
    EXPECT_EQ(received("B1"), QStringLiteral("0.00"));
    cancelLine(MainConn, line.lineKey);
    EXPECT_EQ(received("B1"), QStringLiteral("615.00"));
}

// The last argument is the row being edited, which is left out of the search. B1 entered on row 1
// collides with row 0, while on row 0 it finds only itself.
TEST_F(BillAdjustmentsTest, DuplicateBillNumbers)
{
    const Rows rows = {row("P", "B1", ""), row("P", "B2", "")};
    EXPECT_FALSE(Chk_Valid_Bill_No(rows, QStringLiteral("B1"), 1));
    EXPECT_TRUE(Chk_Valid_Bill_No(rows, QStringLiteral("B1"), 0));
    EXPECT_TRUE(Chk_Valid_Bill_No({row("P", "B1", "")}, QStringLiteral("B1"), 0));
    EXPECT_TRUE(Chk_Valid_Bill_No(rows, QStringLiteral("b1"), 1));  // compared exactly
}

// The whole query text is compared, so blanks count too: the two spaces before "from" and the
// trailing space of the queries without an ORDER BY are part of what is expected.
TEST_F(BillAdjustmentsTest, TheLookupsQueryAndTitle)
{
    const QString head = QStringLiteral("select Bill_date as Bill_Date,bill_no as Bill_No,(Bill_amt-rec_amt) as Rem_Amt,bill_amt as "
                                        "Bill_Amt, rec_amt as Rec_Amt,autotrno  from a_mast where party = 37");
    struct Case {
        const char *mark;
        const char *type;
        QString query;
    };
    // A "P" row looks for bills with something left to receive. Payments (BP, CP) narrow this to
    // purchase bills, receipts to the others, and a journal sees both kinds. An "L" row needs a
    // bill with something already received, and an unknown mark yields no query.
    const Case cases[] = {
        {"P", "BP", head + QStringLiteral(" AND (Bill_amt-rec_amt) > 0 AND PURcFLAG = 1 ORDER BY BILL_DATE")},
        {"P", "CP", head + QStringLiteral(" AND (Bill_amt-rec_amt) > 0 AND PURcFLAG = 1 ORDER BY BILL_DATE")},
        {"P", "BR", head + QStringLiteral(" AND (Bill_amt-rec_amt) > 0 AND PURcFLAG = 0 ORDER BY BILL_DATE")},
        {"P", "MJ", head + QStringLiteral(" AND (Bill_amt-rec_amt) > 0 ")},
        {"L", "BR", head + QStringLiteral(" AND (rec_amt) > 0 ")},
        {"X", "BR", QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(billLookupQuery(QString::fromLatin1(c.mark), QString::fromLatin1(c.type), PartyA), c.query) << c.mark << c.type;
    EXPECT_EQ(billLookupTitle(QStringLiteral("0.00")), QStringLiteral("Select Bill Against Bill Amount Rs. 0.00"));
    // The queries run as they stand.
    bill(QStringLiteral("B1"), PartyA, QStringLiteral("1000"), QStringLiteral("0"), 1);
    bill(QStringLiteral("B2"), PartyA, QStringLiteral("500"), QStringLiteral("100"), 0);
    // B1 is a purchase bill with 1000 left and B2 a sale's bill with 400 left and 100 received.
    // The payment query finds B1, the journal query both, and the "L" query only B2.
    EXPECT_EQ(MainConn.fetch(cases[0].query).rows.size(), 1u);
    EXPECT_EQ(MainConn.fetch(cases[3].query).rows.size(), 2u);
    EXPECT_EQ(MainConn.fetch(cases[4].query).rows.size(), 1u);
}

// The proposal is the smaller of what the line has left to spread and what the bill can take: its
// remainder for "P", its received amount for "L". The balance shown is the bill's remainder after
// that proposal.
TEST_F(BillAdjustmentsTest, APickProposesTheAmountAndBalance)
{
    struct Case {
        const char *mark;
        const char *line;
        const char *already;  // the grid's other row
        const char *billAmount;
        const char *billReceived;
        const char *amount;
        const char *balance;
    };
    // Traced: a line of 1000 against a bill of 1500 gives 1000 and leaves 500; against a bill of
    // 600 it gives 600 and leaves nothing. For "L" on a bill of 2000 with 300 received, 300 is all
    // that can go back, after which the full 2000 is open again.
    const Case cases[] = {
        {"P", "1000", "", "1500", "0", "1000.00", "500.00"},
        {"P", "1000", "", "600", "0", "600.00", "0.00"},
        {"L", "1000", "", "2000", "300", "300.00", "2000.00"},
        // The line already spread in full, or past it: nothing proposed, never below 0.00.
        {"P", "1000", "1000", "600", "0", "0.00", "600.00"},
        {"P", "1000", "1200", "600", "0", "0.00", "600.00"},
        // A lower-case mark proposes as its capital.
        {"p", "1000", "", "600", "0", "600.00", "0.00"},
    };
    for (const Case &c : cases) {
        // Row 0 carries what is already spread and row 1 is the one picked into. With 1200 spread
        // on a line of 1000 the remainder is -200, which has to come out as 0.00.
        Rows rows = {row("P", "X1", QString::fromLatin1(c.already)), row(QString::fromLatin1(c.mark), "", "")};
        const Bill b{QStringLiteral("K9"), QStringLiteral("B9"), PartyA, Decimal::fromText(QString::fromLatin1(c.billAmount)),
                     Decimal::fromText(QString::fromLatin1(c.billReceived))};
        // The bill is handed over as a value with no row behind it in a_mast, so the proposal is
        // worked out from the grid and this bill alone.
        EXPECT_TRUE(pickBill(rows, 1, b, Decimal::fromText(QString::fromLatin1(c.line))));
        EXPECT_EQ(rows[1][Amount].toString(), QString::fromLatin1(c.amount)) << c.mark << c.already;
        EXPECT_EQ(rows[1][Balance].toString(), QString::fromLatin1(c.balance)) << c.mark << c.already;
        EXPECT_EQ(rows[1][BillKey].toString(), QStringLiteral("K9"));
        EXPECT_EQ(rows[1][BillNo].toString(), QStringLiteral("B9"));
    }
    // A bill already on another row.
    Rows rows = {row("P", "B9", "100"), row("P", "", "")};
    // Same number as the bill on row 0. The pick must be turned down before it writes anything, so
    // the number and amount of row 1 are checked to be empty still.
    const Bill b{QStringLiteral("K9"), QStringLiteral("B9"), PartyA, Decimal(1000), Decimal()};
    EXPECT_FALSE(pickBill(rows, 1, b, Decimal(1000)));
    EXPECT_TRUE(rows[1][BillNo].toString().isEmpty());
    EXPECT_TRUE(rows[1][Amount].toString().isEmpty());
}

// Typing a number has to end in the same state as picking the bill, or in a refusal. The outcome
// depends on whether there is a bill to choose from, whose bill it is, and what the amount cells
// already hold.
TEST_F(BillAdjustmentsTest, ATypedBillNumber)
{
    // The space keeps row() from deriving the key KB1, and the next statement blanks it, leaving a
    // row as it is when only a number has been typed.
    Rows rows = {row("P", "B1", "", "", "", QStringLiteral(" "))};
    rows[0][BillKey] = DbValue(QString());
    // No bill at all.
    std::optional<Refusal> r = typedBill(MainConn, rows, 0, PartyA);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->message, QStringLiteral("No Bill Exists...."));
    EXPECT_TRUE(rows[0][BillNo].toString().isEmpty());

    bill(QStringLiteral("B1"), PartyA, QStringLiteral("1000"), QStringLiteral("250"));
    bill(QStringLiteral("B2"), PartyB, QStringLiteral("800"));
    struct Case {
        const char *typed;
        const char *amount;  // amount, kasar and TDS as they stand
        const char *kasar;
        const char *message;
        const char *numberAfter;
        const char *amountAfter;
        const char *balanceAfter;
    };
    // B1 has 1000 - 250 = 750 left. Cells that read 0.00 are filled with the 750, leaving a
    // balance of 0.00; an empty amount stays empty with the balance at 750; a typed 100 is kept
    // and leaves 650.
    const Case cases[] = {
        {"B1", "0.00", "0.00", "", "B1", "750.00", "0.00"},
        {"B1", "", "", "", "B1", "", "750.00"},           // no prefill on empty cells
        {"B1", "100", "0.00", "", "B1", "100", "650.00"}, // nor on a typed amount
        {"B2", "0.00", "0.00", "Bill No. not Found !!!! Press <F10> For Help", "B2", "0.00", ""},
        {"B7", "0.00", "0.00", "Bill No. not Found !!!! Press <F10> For Help", "", "0.00", ""},
    };
    for (const Case &c : cases) {
        Rows g = {row("P", QString::fromLatin1(c.typed), QString::fromLatin1(c.amount), QString::fromLatin1(c.kasar),
                      QStringLiteral("0.00"))};
        // Cleared again because row() derived a key from the typed number. The key expected
        // further down can thus only come from typedBill's own lookup.
        g[0][BillKey] = DbValue(QString());
        r = typedBill(MainConn, g, 0, PartyA);
        EXPECT_EQ(r ? r->message : QString(), QString::fromLatin1(c.message)) << c.typed;
        EXPECT_EQ(g[0][BillNo].toString(), QString::fromLatin1(c.numberAfter)) << c.typed;
        EXPECT_EQ(g[0][Amount].toString(), QString::fromLatin1(c.amountAfter)) << c.typed << c.amount;
        EXPECT_EQ(g[0][Balance].toString(), QString::fromLatin1(c.balanceAfter)) << c.typed << c.amount;
        // The key is looked at only for an accepted number, and each accepted case names B1.
        if (!r) {
            EXPECT_EQ(g[0][BillKey].toString(), QStringLiteral("KB1"));
        }
    }
}

// The limit is what the bill has left, here 1000 - 200 = 800, and the row's amount, kasar and TDS
// count against it together.
TEST_F(BillAdjustmentsTest, KasarAndTdsCannotTakeTheBillPastItsAmount)
{
    bill(QStringLiteral("B1"), PartyA, QStringLiteral("1000"), QStringLiteral("200"));
    // 750 + 50 + 0.01 is one paisa over the 800 left.
    Rows rows = {row("P", "B1", "750", "50", "0.01")};
    std::optional<Refusal> r = checkKasarAndTds(MainConn, rows, 0, PartyA);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->message, QStringLiteral("Amount Total > Bill_amt "));
    // The refusal points to the amount column although kasar and TDS are what gets cleared; the
    // typed amount itself stays for the operator to correct.
    EXPECT_EQ(r->column, int(BillAdjustments::Amount));
    EXPECT_TRUE(rows[0][Kasar].toString().isEmpty());
    EXPECT_TRUE(rows[0][Tds].toString().isEmpty());
    EXPECT_EQ(rows[0][Amount].toString(), QStringLiteral("750"));
    // 750 + 50 comes to exactly 800, so reaching the limit is allowed and the kasar stays in its
    // cell.
    rows = {row("P", "B1", "750", "50", "0")};
    EXPECT_FALSE(checkKasarAndTds(MainConn, rows, 0, PartyA));
    EXPECT_EQ(rows[0][Kasar].toString(), QStringLiteral("50"));
    // Another party's bill of that number is not this row's bill.
    rows = {row("P", "B1", "9750", "50", "0")};
    EXPECT_FALSE(checkKasarAndTds(MainConn, rows, 0, PartyB));
}

// Two checks stand before a save: Chk_Bill_Grid goes through the rows and reports the first bad
// cell, and totalCheck compares the rows' sum with the line's amount.
TEST_F(BillAdjustmentsTest, TheSavesChecks)
{
    bill(QStringLiteral("B1"), PartyA, QStringLiteral("1000"));
    struct Case {
        Rows rows;
        // An empty text is not the same as nullptr: the row with an amount but no bill number is
        // refused without a message, and only its row and column tell the page where to go.
        const char *message;  // nullptr: passes
        int row;
        int column;
    };
    // Of the two cases that name B5, the first has no key at all and the second has KB5, for which
    // no bill is stored; both end in the same refusal. A negative amount is refused, while an
    // empty row or an amount of zero passes.
    const std::vector<Case> cases = {
        {{row("P", "B1", "600")}, nullptr, 0, 0},
        {{row("P", "B1", "600"), row("P", "", "500")}, "", 1, BillNo},
        {{row("P", "B1", "600"), row("P", "B5", "100", "", "", QStringLiteral(" "))}, BillNotFoundForParty, 1, BillNo},
        {{row("P", "B5", "100")}, BillNotFoundForParty, 0, BillNo},  // a key of no bill (gone)
        {{row("P", "B1", "-5", "2")}, NotValidEntry, 0, BillAdjustments::Amount},
        {{row("P", "", ""), row("P", "B1", "0")}, nullptr, 0, 0},
    };
    int n = 0;
    for (const Case &c : cases) {
        Rows rows = c.rows;
        // Works on a copy, since the cases are const, and turns the single space into the truly
        // empty key that row() can't give to a row with a number.
        for (Row &r : rows)
            if (r[BillKey].toString() == QLatin1String(" "))
                r[BillKey] = DbValue(QString());
        const std::optional<Refusal> r = Chk_Bill_Grid(MainConn, rows);
        if (!c.message) {
            EXPECT_FALSE(r) << n;
        } else {
            ASSERT_TRUE(r) << n;
            EXPECT_EQ(r->message, QString::fromLatin1(c.message)) << n;
            EXPECT_EQ(r->row, c.row) << n;
            EXPECT_EQ(r->column, c.column) << n;
        }
        ++n;
    }
    struct Total {
        Rows rows;
        const char *line;
        SaveCheck check;
    };
    // Only a sum below the line's amount is Short; a sum above it is a Mismatch. In the last case
    // the rows add to 600 + 100 = 700 against 500: taking the "L" row off instead of adding it
    // would give 500 and wrongly count as Equal.
    const std::vector<Total> totals = {
        {{row("P", "B1", "600"), row("P", "B2", "400")}, "1000", SaveCheck::Equal},
        {{row("P", "B1", "600"), row("P", "B2", "500")}, "1000", SaveCheck::Mismatch},
        {{row("P", "B1", "600")}, "1000", SaveCheck::Short},
        {{row("P", "B1", "600"), row("L", "B2", "100", "500")}, "500", SaveCheck::Mismatch},
    };
    for (const Total &t : totals)
        EXPECT_EQ(int(totalCheck(t.rows, Decimal::fromText(QString::fromLatin1(t.line)))), int(t.check)) << t.line;
}

// Looks at what ends up in b_mast: which rows are written, how they are replaced on a second save,
// and how the line's type decides the entry type and whether kasar is posted.
TEST_F(BillAdjustmentsTest, SavingALine)
{
    bill(QStringLiteral("B1"), PartyA, QStringLiteral("1000"));
    bill(QStringLiteral("B2"), PartyA, QStringLiteral("1000"));
    bill(QStringLiteral("B3"), PartyA, QStringLiteral("1000"));
    // Every row with a number is written; an empty row between is skipped.
    const Line line = receiptLine(QStringLiteral("1000"));
    saveThrough(line, {row("P", "B1", "600"), row("P", "", ""), row("P", "B3", "400")});
    // Empty kasar and TDS cells are stored as 0.00, and the line's date 10/06/2024 arrives as
    // 2024-06-10.
    EXPECT_EQ(stored(), (QStringList{"P|B1|600.00|0.00|0.00|C|37|CHQ1|2024-06-10|24A0000001",
                                     "P|B3|400.00|0.00|0.00|C|37|CHQ1|2024-06-10|24A0000001"}));
    EXPECT_EQ(received("B1"), QStringLiteral("600.00"));
    EXPECT_EQ(received("B3"), QStringLiteral("400.00"));
    // Saved again with other rows: the old rows go, the new apply.
    saveThrough(line, {row("P", "B2", "1000")});
    EXPECT_EQ(stored(), QStringList{"P|B2|1000.00|0.00|0.00|C|37|CHQ1|2024-06-10|24A0000001"});
    EXPECT_EQ(received("B1"), QStringLiteral("0.00"));
    EXPECT_EQ(received("B3"), QStringLiteral("0.00"));
    EXPECT_EQ(received("B2"), QStringLiteral("1000.00"));
    // A payment's rows are 'D', a journal's Null.
    Line payment = receiptLine(QStringLiteral("100"), QStringLiteral("CP"));
    // Needs a line key of its own; under the receipt's key this save would replace the receipt's
    // row on B2.
    payment.lineKey = QStringLiteral("24D0000002001");
    saveThrough(payment, {row("L", "B2", "100")});
    EXPECT_TRUE(stored(payment.lineKey).value(0).startsWith(QStringLiteral("L|B2|100.00|0.00|0.00|D|")));
    Line journal = receiptLine(QStringLiteral("100"), QStringLiteral("MJ"));
    journal.lineKey = QStringLiteral("24I0000003001");
    saveThrough(journal, {row("P", "B3", "100", "5")});
    EXPECT_TRUE(stored(journal.lineKey).value(0).startsWith(QStringLiteral("P|B3|100.00|5.00|0.00|Null|")));
    EXPECT_EQ(balance(KasarLedger), QStringLiteral("0.00"));  // a journal line's kasar is not posted
    expectChecksClean();
}

// Kasar and TDS are posted to their own ledgers and the party takes the opposite side: +50 and +10
// against -60. The 950 itself does not appear in the party's balance, because the bill page posts
// only these two.
TEST_F(BillAdjustmentsTest, KasarAndTdsFollowTheSave)
{
    bill(QStringLiteral("B1"), PartyA, QStringLiteral("1000"));
    const Line line = receiptLine(QStringLiteral("950"));
    saveThrough(line, {row("P", "B1", "950", "50", "10")});
    EXPECT_EQ(balance(KasarLedger), QStringLiteral("50.00"));
    EXPECT_EQ(balance(TdsLedger), QStringLiteral("10.00"));
    EXPECT_EQ(balance(PartyA), QStringLiteral("-60.00"));
    // Rewritten unchanged: both ledgers end where they were.
    saveThrough(line, {row("P", "B1", "950", "50", "10")});
    EXPECT_EQ(balance(KasarLedger), QStringLiteral("50.00"));
    EXPECT_EQ(balance(PartyA), QStringLiteral("-60.00"));
    // A payment's kasar moves the other way.
    bill(QStringLiteral("B2"), PartyA, QStringLiteral("500"), QStringLiteral("0"), 1);
    Line payment = receiptLine(QStringLiteral("480"), QStringLiteral("BP"));
    payment.lineKey = QStringLiteral("24B0000002001");
    // The direction turns for a payment: kasar goes from 50 down by 20 to 30, and the party from
    // -60 up by 20 to -40.
    saveThrough(payment, {row("P", "B2", "480", "20")});
    EXPECT_EQ(balance(KasarLedger), QStringLiteral("30.00"));
    EXPECT_EQ(balance(PartyA), QStringLiteral("-40.00"));
    expectChecksClean();
}

// A save that fails part way must return to the state just before it, which is not the state
// before the opening: the line is still open, so its stored rows stay out of their bills until it
// is cancelled.
TEST_F(BillAdjustmentsTest, AFailedSaveChangesNothingAndLeavesTheLineOpen)
{
    bill(QStringLiteral("B1"), PartyA, QStringLiteral("1000"));
    bill(QStringLiteral("B2"), PartyA, QStringLiteral("1000"));
    const Line line = receiptLine(QStringLiteral("500"));
    saveThrough(line, {row("P", "B1", "500", "20")});
    openLine(MainConn, line.voucherKey, line.lineKey);
    // B2 goes after the check: the second row's bill is missing mid-save.
    MainConn.execute(QStringLiteral("delete from a_mast where bill_no = 'B2'"));
    // The first row is valid and only the second one names the missing bill, so any write made for
    // B1 or any removal of the stored row has to be rolled back.
    EXPECT_THROW(saveLine(MainConn, line, {row("P", "B1", "300"), row("P", "B2", "200")}, settings()), DocumentRefused);
    EXPECT_EQ(stored(), QStringList{"P|B1|500.00|20.00|0.00|C|37|CHQ1|2024-06-10|24A0000001"});
    EXPECT_EQ(received("B1"), QStringLiteral("0.00"));  // still taken out: the line is open
    // Opening takes rows out of the bills but does not touch the ledgers, so the kasar posted by
    // the first save still stands at 20.
    EXPECT_EQ(balance(KasarLedger), QStringLiteral("20.00"));
    cancelLine(MainConn, line.lineKey);
    // 500 + 20 of the original row, put back by the cancel as if the failed save had not been
    // tried.
    EXPECT_EQ(received("B1"), QStringLiteral("520.00"));
    expectChecksClean();
}

// A bill a line adjusts that another workstation deleted between the pick and
// the Save, in each order the two meet: the save is refused by the bill's
// number, with nothing written; a delete (as a bill's document deletes it: in
// the year's turn, refused while an adjustment names the bill) that begins while
// the save is open waits for it and then finds the bill adjusted.
TEST_F(BillAdjustmentsTest, ABillDeletedAroundTheSaveIsRefusedByItsNumberOrKept)
{
    // One connection deletes while MainConn saves. The observer is a third one because it has to
    // ask the server who is waiting while the others sit in an open transaction or a blocked
    // statement.
    Connection other, observer;
    other.open(dbs().yearConnectionString());
    observer.open(dbs().yearConnectionString());
    // The search for an adjustment and the delete happen in one DocumentSave, so no save can add
    // an adjustment between them. Returns true if the bill was deleted and false if an adjustment
    // naming it kept it.
    const auto deleteAsItsDocumentDoes = [&](const QString &key) {
        bool deleted = false;
        runDocumentSave(other, [&](DocumentSave &) {
            deleted = other.fetch(QStringLiteral("select 1 from B_Mast where bautotrno = '%1' limit 1").arg(key)).rows.empty();
            if (deleted)
                other.execute(QStringLiteral("delete from A_Mast where autotrno = '%1'").arg(key));
        });
        return deleted;
    };
    bill(QStringLiteral("B1"), PartyA, QStringLiteral("1000"));
    const Line line = receiptLine(QStringLiteral("300"));
    int made = 0;
    for (const NamedRowDeletes::Order order : NamedRowDeletes::EveryOrder) {
        SCOPED_TRACE(NamedRowDeletes::nameOf(order));
        // Every order gets a fresh bill, because an earlier round may have deleted its own or left
        // it adjusted. B1 is shared between the rounds, so the state before is read anew each
        // time.
        const QString no = QStringLiteral("D%1").arg(++made);
        bill(no, PartyA, QStringLiteral("500"));
        const QString key = QStringLiteral("K") + no;
        // Joins the line's stored rows, B1's received amount and the party's balance into one
        // text. Comparing it afterwards shows a partial write in any of the three.
        const QString before = stored().join(u',') + u'|' + received(QStringLiteral("B1")) + u'|' + balance(PartyA);
        std::optional<QString> refused;
        // The refusal is caught inside the lambda because it also runs as a thread's function,
        // where an escaping exception would end the program. The main thread reads it after the
        // join.
        const auto save = [&] {
            try {
                // B1 comes first and is valid, so a save refused because of the second row would
                // leave 100 on B1 if it were not undone as a whole.
                saveLine(MainConn, line, {row("P", "B1", "100"), row("P", no, "200")}, settings());
            } catch (const DocumentRefused &e) {
                refused = e.message();
            }
        };
        std::optional<bool> deleted;
        switch (order) {
        case NamedRowDeletes::Order::DeletedBefore:
            ASSERT_TRUE(deleteAsItsDocumentDoes(key));
            save();
            break;
        case NamedRowDeletes::Order::RowTakenOutsideTheTurn: {
            // A plain transaction, not a DocumentSave, so the save is free to start and meets the
            // delete at the row's lock.
            other.beginTrans();
            other.execute(QStringLiteral("delete from A_Mast where autotrno = '%1'").arg(key));
            std::thread saver(save);
            // The commit has to come after the save is seen waiting. Committed earlier, the bill
            // could be gone before the save reaches it, and this would only repeat the
            // DeletedBefore order.
            EXPECT_TRUE(ServerWaits::awaitLockWaiters(observer));
            other.commitTrans();
            saver.join();
            break;
        }
        case NamedRowDeletes::Order::SaveOpenAsDeleteBegins: {
            // Holding a DocumentSave around the call keeps the save uncommitted after saveLine has
            // returned, which gives the delete a time window to begin in.
            std::optional<DocumentSave> open(std::in_place, MainConn);
            save();
            std::thread deleter([&] { deleted = deleteAsItsDocumentDoes(key); });
            EXPECT_TRUE(ServerWaits::awaitLockWaiters(observer));
            // Commit and reset must come before the join: the deleter is waiting for this save to
            // end, so joining first would leave both waiting for each other.
            open->commit();
            open.reset();
            deleter.join();
            break;
        }
        }
        const bool billStored =
            MainConn.scalar(QStringLiteral("select count(*) from A_Mast where autotrno = '%1'").arg(key)).toInt() == 1;
        // The one order in which the save wins: nothing is refused, the delete reports false and
        // the bill keeps its 200. The expectations after the continue are for refused saves.
        if (order == NamedRowDeletes::Order::SaveOpenAsDeleteBegins) {
            EXPECT_EQ(refused, std::nullopt);
            EXPECT_EQ(deleted, std::optional<bool>(false)) << "the bill was deleted under the adjustment naming it";
            EXPECT_TRUE(billStored);
            EXPECT_EQ(received(no), QStringLiteral("200.00"));
            continue;
        }
        // The message carries the number the operator sees, such as D1, and not the key KD1.
        EXPECT_EQ(refused, std::optional<QString>(
                               QStringLiteral("This entry cannot be saved: the Bill No. %1 it names is no longer stored; another "
                                              "workstation may have deleted it. Pick it again with F10. Nothing was saved.")
                                   .arg(no)));
        EXPECT_FALSE(billStored);
        EXPECT_EQ(stored().join(u',') + u'|' + received(QStringLiteral("B1")) + u'|' + balance(PartyA), before);
    }
    expectChecksClean();
}

// A workstation that stopped with a line open: the lock reset puts the line back
// as it frees the voucher; a save after that counts nothing twice.
TEST_F(BillAdjustmentsTest, TheLockResetPutsBackAnOpenLine)
{
    bill(QStringLiteral("B1"), PartyA, QStringLiteral("1000"));
    const Line line = receiptLine(QStringLiteral("600"));
    saveThrough(line, {row("P", "B1", "600")});
    // The open line is simply left as it is, neither saved nor cancelled, as a stopped workstation
    // would leave it.
    openLine(MainConn, line.voucherKey, line.lineKey);
    EXPECT_EQ(received("B1"), QStringLiteral("0.00"));
    VoucherStore::putBackAbandonedEdits(MainConn, YearContext::current());
    EXPECT_EQ(received("B1"), QStringLiteral("600.00"));
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select count(*) from B_MastOpen")).toInt(), 0);
    // The reset has closed the line, so the save itself must take the stored 600 out before it
    // applies the new row. Otherwise B1 would end at 1000.00 instead of 400.00.
    saveLine(MainConn, line, {row("P", "B1", "400")}, settings());
    EXPECT_EQ(received("B1"), QStringLiteral("400.00"));
    expectChecksClean();
}

// A workstation stops after the bill page of a line it never saved has stored
// its adjustments: in an Add (the page saved, or saved and opened again), or in
// an edit, on a line the edit added. Once the Add or edit is known to have ended
// (its connection gone; an edit only by the lock reset), the lock reset and the
// voucher window's clean-up each take the adjustments back: the bill, the kasar,
// the TDS and the party as before, no row left, and the automatic journals built
// from what the vouchers keep. A workstation still in its Add keeps its page.
// Until then the balance checks report the rows of a line neither stored nor
// open, of a voucher no Add or edit holds.
TEST_F(BillAdjustmentsTest, AnAbandonedLinesAdjustmentsAreTakenBack)
{
    // The bank ledger behind the receipt's book, needed by the case that saves a voucher header.
    // It is added after SetUp, so opening balances are set to the closing ones again.
    VoucherRows::ledger(MainConn, 3, QStringLiteral("HDFC"), QStringLiteral("HDFC BANK"));
    MainConn.execute(QStringLiteral("update master set op_bal = cl_bal"));
    YearContext context = YearContext::current();
    // The clean-ups get their kasar and TDS ledgers through the context, so these have to be the
    // same settings the line is saved with.
    context.autoVouchers = settings();
    enum class Doing { Add, AddPageOpen, EditAddedLine, AddStillRunning };
    enum class Back { LockReset, WindowCleanUp };
    struct Case {
        const char *name;
        Doing doing;
        Back back;
        bool reported;  // by the balance checks before it is taken back
    };
    // Only an Add that stopped after its page was saved and closed is reported: its line is
    // neither stored nor open. A page open again has an open line, and in the last two cases the
    // voucher is still held by an edit or by a running Add.
    const Case cases[] = {
        {"an Add, by the lock reset", Doing::Add, Back::LockReset, true},
        {"an Add, by the window's clean-up", Doing::Add, Back::WindowCleanUp, true},
        {"an Add with the page open again, by the lock reset", Doing::AddPageOpen, Back::LockReset, false},
        {"an Add with the page open again, by the window's clean-up", Doing::AddPageOpen, Back::WindowCleanUp, false},
        {"an edit's added line, by the lock reset", Doing::EditAddedLine, Back::LockReset, false},
        {"an Add still running", Doing::AddStillRunning, Back::LockReset, false},
    };
    // TDS, kasar, bank and party: the ledgers that the adjustments and the receipt can move.
    const QStringList ledgers{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("37")};
    auto balances = [&] {
        QStringList b;
        for (const QString &l : ledgers)
            b << balance(l.toInt());
        return b;
    };
    // Raised for each case, so every voucher, bill and reservation lock belongs to one case alone
    // and nothing left by an earlier one can be mistaken for it.
    long long id = 10;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ++id;
        const QString no = QStringLiteral("S%1").arg(id);
        bill(no, PartyA, QStringLiteral("1000"));  // the sale's bill
        const QString key = voucherKey(QStringLiteral("24"), QStringLiteral("A"), id);
        // Plays the workstation with a session of its own. Closing it is what makes the server
        // drop the session's named locks, which could not be done with MainConn.
        Connection workstation;
        workstation.open(dbs().yearConnectionString());
        Line line = receiptLine(QStringLiteral("100"));
        line.voucherKey = key;
        QStringList before = balances();
        if (c.doing == Doing::EditAddedLine) {
            // A receipt saved with one line, taken for an edit, a second line added.
            MainConn.execute(QStringLiteral("insert into mast_tra (id, InEdit) values (%1, 1)").arg(id));
            // The header's ledger code is the bank's; the single line below credits party A with
            // the same 50.
            VoucherStore::Header h;
            h.id = id;
            h.type = QStringLiteral("BR");
            h.book = QStringLiteral("01");
            h.ledgerCode = QStringLiteral("HDFC");
            h.date = line.date;
            h.number = QString::number(id);
            h.amount = Decimal(50);
            h.entryLetter = QStringLiteral("A");
            // This local hides the fixture's stored() up to the end of the block; the calls
            // further down reach the method again.
            std::vector<DbValue> stored(VoucherLines::ColumnCount, DbValue(QString()));
            stored[VoucherLines::LedgerCode] = DbValue(QStringLiteral("A"));
            stored[VoucherLines::Amount] = DbValue(QStringLiteral("50"));
            stored[VoucherLines::Side] = DbValue(QStringLiteral("C"));
            stored[VoucherLines::LineKey] = DbValue(key + QStringLiteral("001"));
            VoucherStore::save(MainConn, context, h, {stored});
            // Read again because the receipt just saved has moved balances for good. Only the
            // adjustments of the added line are to disappear, not the receipt.
            before = balances();
            ASSERT_EQ(VoucherStore::takeForEdit(workstation, context, id).outcome, VoucherStore::EditOutcome::Taken);
            line.lineKey = key + QStringLiteral("002");
        } else {
            // Add: the reserved row with its lock, keyed once the type is chosen.
            Transaction t(workstation);
            workstation.execute(QStringLiteral("insert into mast_tra (id, InEdit) values (%1, 1)").arg(id));
            // Taken before the commit, so other sessions never find the reserved row committed
            // without the lock that shows its Add is running.
            ASSERT_TRUE(VoucherQueries::takeReservationLock(workstation, id));
            t.commit();
            VoucherHeader::writeVoucherKey(workstation, id, key);
            line.lineKey = key + QStringLiteral("001");
        }
        openLine(workstation, key, line.lineKey);
        // The bill rises by 100 + 5 + 3 to 108.00, and kasar, TDS and the party are posted, though
        // the voucher line itself is not saved.
        saveLine(workstation, line, {row("P", no, "100", "5", "3")}, context.autoVouchers);
        ASSERT_EQ(received(no), QStringLiteral("108.00"));
        // Takes the 108 out of the bill again while kasar and TDS stay posted, so the clean-up has
        // to undo the postings without taking the bill down a second time.
        if (c.doing == Doing::AddPageOpen)
            openLine(workstation, key, line.lineKey);

        if (c.doing != Doing::AddStillRunning) {
            // The workstation stops: the server frees its locks as it ends the session.
            workstation.close();
            const QString lock = VoucherQueries::reservationLockName(MainConn, id);
            // The server ends the session in its own time after the close. The loop asks for up to
            // 100 times 20 ms, about two seconds, since a clean-up that ran before the lock was
            // free would take the Add for a running one.
            for (int i = 0; i < 100 && MainConn.scalar(QStringLiteral("SELECT IS_FREE_LOCK('") + lock + QStringLiteral("')")).toInt() != 1; ++i)
                QThread::msleep(20);
        }
        // Checked before anything is taken back; each case has one adjustment row, so a reported
        // case yields one entry.
        EXPECT_EQ(adjustmentsWithoutLine(MainConn).size(), c.reported ? 1 : 0);
        if (c.back == Back::LockReset)
            VoucherStore::putBackAbandonedEdits(MainConn, context);
        else
            VoucherStore::takeBackAbandonedLines(MainConn, context);

        // The reset ran against a live Add and must have left the bill and the row alone. The
        // cancel is then made over the workstation's own connection, after which the same end
        // state is expected as for the other cases.
        if (c.doing == Doing::AddStillRunning) {
            EXPECT_EQ(received(no), QStringLiteral("108.00"));
            EXPECT_EQ(stored(line.lineKey).size(), 1);
            // Its operator cancels the Add after all.
            VoucherCallPoints::calls().removeLineAdjustments(workstation, context.autoVouchers, QStringLiteral("BR"),
                                                             line.lineKey);
        }
        // Shared by all cases: whichever way the adjustments went, the bill is back at zero, no
        // row or open mark is left, and the ledgers match the balances read earlier.
        EXPECT_EQ(received(no), QStringLiteral("0.00"));
        EXPECT_TRUE(stored(line.lineKey).isEmpty());
        EXPECT_EQ(MainConn.scalar(QStringLiteral("select count(*) from B_MastOpen")).toInt(), 0);
        EXPECT_EQ(balances(), before);
        const QStringList left = adjustmentsWithoutLine(MainConn);
        EXPECT_TRUE(left.isEmpty()) << left.join(u'\n').toStdString();
        const QStringList journals = autoVoucherDifferences(MainConn, context.autoVouchers);
        EXPECT_TRUE(journals.isEmpty()) << journals.join(u'\n').toStdString();
        expectChecksClean();
    }
}

// Runs real processes in place of threads, so each workstation has its own program state and meets
// the others only in the database. Correctness is judged at the end by the balance checks.
TEST_F(BillAdjustmentsTest, WorkstationsOnTheSameBillsAtOnce)
{
    // Odd bills belong to party A and even ones to party B, and every third one, B3 and B6, is a
    // purchase bill.
    for (int b = 1; b <= 6; ++b)
        bill(QStringLiteral("B%1").arg(b), b % 2 ? PartyA : PartyB, QStringLiteral("100000"), QStringLiteral("0"), b % 3 == 0);
    // The worker program has to be built into the same folder as this test, otherwise the
    // processes do not start.
    const QString worker = QCoreApplication::applicationDirPath() + QStringLiteral("/tst_bill_worker");
    std::vector<std::unique_ptr<QProcess>> workers;
    for (int w = 0; w < 4; ++w) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // All four are started before the first is waited for, otherwise they would run one after
        // another. The last two arguments differ per worker.
        p->start(worker, {dbs().yearName(), QStringLiteral("40"), QString::number(5000 + w), QString::number(w)});
        workers.push_back(std::move(p));
    }
    for (auto &p : workers) {
        // Allows ten minutes per worker. After a normal exit the exit code is checked as well, so
        // a worker that reports failure fails the test.
        ASSERT_TRUE(p->waitForFinished(600000));
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p->exitCode(), 0);
    }
    // Guards against a run in which the workers stored nothing, which the later checks would pass
    // without having tested anything.
    EXPECT_GT(MainConn.scalar(QStringLiteral("select count(*) from b_mast")).toInt(), 0);
    // Each workstation stopped with its last line open: the lock reset puts them back.
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select count(*) from B_MastOpen")).toInt(), 4);
    VoucherStore::putBackAbandonedEdits(MainConn, YearContext::current());
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select count(*) from B_MastOpen")).toInt(), 0);
    expectChecksClean();
}

namespace {

// The bill page's save as it was written before it became set-based: a
// statement per bill, per kasar and per TDS amount. The set-based save must
// leave every row as this leaves it.
void saveLineRowByRow(Connection &year, const Line &line, const Rows &rows, const AutoVoucherSettings &s)
{
    // Empty for a journal, which is why it is written as NULL further down.
    const QString entryType = entryTypeOf(line.type);
    const QString lineKey = u'\'' + line.lineKey + u'\'';
    runDocumentSave(year, [&](DocumentSave &) {
        // The stored rows out of their bills (unless the opening took them out),
        // their kasar and TDS back, the rows gone.
        takeBackUnsavedLine(year, line.lineKey, s);
        // Rows are applied one after another, so two rows on the same bill each move it in turn,
        // and a missing bill is noticed only when its row is reached.
        for (const Row &r : rows) {
            const QString billNo = r[BillNo].toString();
            if (billNo.isEmpty())
                continue;
            const QString mark = r[Mark].toString().trimmed().toUpper();
            auto amount = [&](int column) { return VoucherEntry::cellAmount(r[size_t(column)]).fixed(2); };
            // The date is fixed to the one receiptLine() uses, so this serves only lines of 10
            // June 2024. The placeholders %6 and %10 stand without quotes because the line key
            // brings its own, and the entry type is either quoted text or the word NULL.
            year.execute(QStringLiteral("INSERT INTO b_mast (Autotrno, tr_date, party, bautotrno, bill_no, plflag, trsubtrno, rec_amt, "
                                        "kapatamt, tdsamt, EntryType, cheque) VALUES ('%1', '2024-06-10', %2, '%3', '%4', '%5', %6, "
                                        "%7, %8, %9, %10, '%11')")
                             .arg(line.voucherKey)
                             .arg(line.party)
                             .arg(r[BillKey].toString(), billNo, mark, lineKey, amount(Amount), amount(Kasar), amount(Tds),
                                  entryType.isEmpty() ? QStringLiteral("NULL") : u'\'' + entryType + u'\'', line.cheque));
            // A mark other than "P" counts as "L". The signed sum of amount, kasar and TDS is what
            // moves the bill, so an "L" row of 30 with TDS 3 takes 33 off it.
            const int sign = mark == QLatin1String("P") ? 1 : -1;
            // No row touched means no bill has that key. Throwing inside runDocumentSave undoes
            // the rows inserted so far and the take-back at the start.
            if (adjustBillReceived(year, r[BillKey].toString(), rowSum(r) * Decimal(sign)) == 0)
                throw DocumentRefused(QString::fromLatin1(BillNotFoundForParty));
        }
        // A journal has no direction, so its kasar and TDS are kept in the rows but posted to no
        // ledger.
        if (!applyDirection(line.type).isEmpty()) {
            // The adjustments are read back from the table after all the inserts, so the postings
            // follow what was stored and not the grid.
            const std::vector<BillAdjustment> after = lineAdjustments(year, line.lineKey);
            Kapat_Post(after, applyDirection(line.type), s, year);
            TDS_Post(after, applyDirection(line.type), s, year);
        }
    });
}

}  // namespace

// The set-based save against the statement-per-row one, from the same start:
// every bill, ledger, adjustment row and open line ends alike, and a refused
// save leaves both untouched. The starts cover receipts, payments and journals,
// a line saved before under another kind, an open line and one the lock reset
// put back, a Null balance and received amount, two rows on one bill, an empty
// row, a company without a kasar ledger, and a party that is the kasar ledger.
TEST_F(BillAdjustmentsTest, TheSaveLeavesEveryRowAsTheRowByRowSaveDid)
{
    // The line's state as the compared save starts: not opened, opened, or opened and then put
    // back as the lock reset does it.
    enum class Before { Nothing, Open, PutBack };
    struct Case {
        const char *name;
        QString type;
        Rows rows;
        QString earlierType;  // the kind the line was saved as before, if at all
        Rows earlierRows;
        Before before;
        bool noKasarLedger = false;
        long long party = PartyA;
    };
    const std::vector<Case> cases = {
        {"a receipt, first save", "BR", {row("P", "B1", "600", "20", "5"), row("L", "B2", "100.25", "0", "1.75")}, {}, {}, Before::Open},
        {"a receipt saved again", "CR", {row("P", "B1", "300", "10"), row("P", "B3", "50.50")}, "BR",
         {row("P", "B1", "600", "20", "5"), row("P", "B2", "100")}, Before::Open},
        {"a receipt become a payment", "BP", {row("p", "B2", "80", "4", "2")}, "CR", {row("P", "B1", "500", "25", "5")}, Before::Open},
        {"a payment become a journal", "MJ", {row("P", "B3", "70", "3")}, "CP", {row("L", "B2", "90", "9", "1")}, Before::Open},
        {"a line the lock reset put back", "BR", {row("P", "B1", "10", "1", "1")}, "BR", {row("P", "B1", "20", "2", "2")},
         Before::PutBack},
        {"a line saved without opening", "CP", {row("P", "B4", "33.33", "0.67")}, "CP", {row("P", "B4", "10", "1")}, Before::Nothing},
        {"two rows on one bill and an empty row", "BR",
         {row("P", "B1", "100", "5"), row("P", "", ""), row("L", "B1", "30", "0", "3")}, {}, {}, Before::Open},
        {"no kasar ledger", "BR", {row("P", "B1", "100", "5", "5")}, "BR", {row("P", "B2", "40", "4", "4")}, Before::Open, true},
        {"the party is the kasar ledger", "CR", {row("P", "B1", "100", "5", "5")}, "BR", {row("P", "B2", "40", "4")}, Before::Open,
         false, KasarLedger},
        {"everything taken off the line", "BR", {}, "BR", {row("P", "B1", "100", "5", "5")}, Before::Open},
        {"a bill that is not there", "BR", {row("P", "B1", "100", "5"), row("P", "B9", "1")}, "BR", {row("P", "B2", "40", "4")},
         Before::Open},
    };
    // Renders every row of the four tables as text in key order. Null amounts are spelled out,
    // since concat_ws would drop them and a Null left alone could not be told from one turned into
    // zero.
    auto state = [&] {
        QStringList rows;
        for (const char *query : {"select concat_ws('|', autotrno, IFNULL(rec_amt, 'Null')) from a_mast order by autotrno",
                                  "select concat_ws('|', autotrno, IFNULL(cl_bal, 'Null')) from master order by autotrno",
                                  "select concat_ws('|', id, Autotrno, tr_date, party, bautotrno, bill_no, plflag, trsubtrno, "
                                  "rec_amt, kapatamt, tdsamt, IFNULL(EntryType, 'Null'), cheque) from b_mast order by id",
                                  "select concat_ws('|', 'open', trsubtrno, Autotrno) from B_MastOpen order by trsubtrno"})
            for (const auto &r : MainConn.fetch(QString::fromLatin1(query)).rows)
                rows << r[0].toString();
        return rows;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList ends[2];
        // Runs the row-by-row save first and then the set-based one, each from a rebuilt start.
        // The bool doubles as the index, so ends[0] holds the reference.
        for (const bool setBased : {false, true}) {
            // The counter goes back to 1 because row ids are part of the comparison: both saves
            // must also insert their rows in the same order. The TDS ledger starts with a Null
            // balance to cover posting onto Null.
            MainConn.execute(QStringLiteral("DELETE FROM a_mast; DELETE FROM b_mast; DELETE FROM B_MastOpen; "
                                            "ALTER TABLE b_mast AUTO_INCREMENT = 1; "
                                            "UPDATE master SET cl_bal = IF(autotrno = %1, NULL, 0)")
                                 .arg(TdsLedger));
            bill(QStringLiteral("B1"), PartyA, QStringLiteral("1000"));
            // Starts with 12.50 received, so a save that sets the received amount instead of
            // adding to it shows up.
            bill(QStringLiteral("B2"), PartyA, QStringLiteral("1000"), QStringLiteral("12.50"), 1);
            bill(QStringLiteral("B3"), PartyB, QStringLiteral("1000"));
            bill(QStringLiteral("B4"), PartyA, QStringLiteral("1000"));
            MainConn.execute(QStringLiteral("UPDATE a_mast SET rec_amt = NULL WHERE bill_no = 'B3'"));
            AutoVoucherSettings s = settings();
            if (c.noKasarLedger)
                s.kapatAuto = 0;
            Line line = receiptLine(QStringLiteral("1000"), c.type);
            line.party = c.party;
            // The earlier save uses the row-by-row code in both runs, so the two compared saves
            // start from the same state and differ only in the last step.
            if (!c.earlierType.isEmpty()) {
                Line earlier = line;
                earlier.type = c.earlierType;
                openLine(MainConn, earlier.voucherKey, earlier.lineKey);
                saveLineRowByRow(MainConn, earlier, c.earlierRows, s);
            }
            if (c.before != Before::Nothing)
                openLine(MainConn, line.voucherKey, line.lineKey);
            // Closes the line again with its rows back in their bills, so the save has to take
            // them out itself although the line was opened.
            if (c.before == Before::PutBack)
                putBackOpenLines(MainConn, line.voucherKey);
            // Taken after the opening, because a refused save has to return to this point and not
            // to the state before the line was opened.
            const QStringList start = state();
            try {
                if (setBased)
                    saveLine(MainConn, line, c.rows, s);
                else
                    saveLineRowByRow(MainConn, line, c.rows, s);
            } catch (const DocumentRefused &) {
                EXPECT_EQ(state(), start) << "a refused save changed something";
                // Records the refusal along with the state, so that one save refusing while the
                // other goes through can't compare as equal.
                ends[setBased] << QStringLiteral("refused");
            }
            ends[setBased] << state();
        }
        EXPECT_EQ(ends[1], ends[0]);
        // Four bills and four ledgers make at least eight rows. Fewer than five would mean that
        // the state queries returned next to nothing and the comparison above proved nothing.
        EXPECT_GT(ends[0].size(), 4);
    }
}
