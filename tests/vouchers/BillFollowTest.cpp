/*
 * Checks that bills stay in step with voucher lines: adjustments raise or lower a bill's received
 * amount, and journal lines can raise bills of their own. The tests write ledgers, bills and
 * adjustment rows straight into the database, run the bill routines or the voucher store's save,
 * cancel and delete, then read the tables back as text. The fixture holds the year context and the
 * helpers. Stored keys link everything: a line key is the voucher key plus three digits, and a
 * raised bill carries the key of its line. Most scenarios close by asking the bill or ledger check
 * for differences, so a change that fixes one total but upsets another still fails.
 */
#include "common/BalanceCheck.h"
#include "common/DocumentSave.h"
#include "common/Globals.h"
#include "common/SqlLiterals.h"
#include "platform/db/Connection.h"
#include "tests/support/Workstation.h"
#include "tests/vouchers/VoucherRows.h"
#include "vouchers/AutoVouchers.h"
#include "vouchers/BillFollow.h"
#include "vouchers/VoucherLines.h"
#include "vouchers/VoucherStore.h"
#include "vouchers/VoucherTypes.h"

#include <gtest/gtest.h>

using namespace VoucherLines;

namespace {

// These numbers are the ledgers' keys in master, so they turn up as plain digits in the expected
// texts: the 3 in "INV01|2024-04-05|3|..." is PartyA.
constexpr int Bank = 1;
constexpr int PartyA = 3;
constexpr int PartyB = 4;
constexpr int Jv = 6;
constexpr int Kasar = 8;
constexpr int Tds = 9;

// Leaves every other setting, kapatStyle among them, at its default. A test that needs a kasar
// journal sets the style on the fixture's context itself.
AutoVoucherSettings postingsOnly()
{
    AutoVoucherSettings s;
    s.kapatAuto = Kasar;
    s.tdsAuto = Tds;
    s.yearEndDate = QStringLiteral("31/03/2025");
    s.userId = 1;
    return s;
}

// One grid row in short form, filled by position, as in {"INV01", "A", "5000", "C", "Y"}. rowsOf()
// turns it into a full row and adds the key. For a journal line payMode holds the Y mark that
// makes it raise a bill.
struct Line {
    const char *number;
    const char *code;
    const char *amount;
    const char *side;
    const char *payMode;
};

}  // namespace

// The helpers write with plain SQL where the bill page would have acted, so a test can set up a
// state without that page. They do only what is asked: adjust() changes a bill's received amount
// but posts nothing to the kasar or TDS ledger.
class BillFollowTest : public WorkstationTest {
protected:
    // The test workstation's year, with the kasar and TDS ledgers and no journal style.
    YearContext context;

    void SetUp() override
    {
        // This override replaces the base set-up, so the base has to be called explicitly, and
        // before MainConn is used for the ledgers.
        WorkstationTest::SetUp();
        VoucherRows::ledger(MainConn, Bank, "HDFC", "HDFC BANK", "0");
        // PartyA alone is given the type "R" here, which the Get_Party_Type check reads back.
        VoucherRows::ledger(MainConn, PartyA, "A", "PARTY A", "0", "R");
        VoucherRows::ledger(MainConn, PartyB, "B", "PARTY B", "0");
        VoucherRows::ledger(MainConn, Jv, "JV A/C", "JOURNAL", "0");
        VoucherRows::ledger(MainConn, Kasar, "KASAR", "KASAR A/C", "0");
        VoucherRows::ledger(MainConn, Tds, "TDS", "TDS A/C", "0");
        context = YearContext::current();
        context.autoVouchers = postingsOnly();
    }

    // amount and received go into the SQL unquoted, so they must be numeric text. The received
    // amount is taken as given: a value other than zero with no adjustment rows behind it would be
    // a stored total nothing accounts for.
    void bill(const QString &key, const QString &number, int party, const QString &amount, const QString &received = "0",
              int purchase = 0)
    {
        MainConn.execute(QStringLiteral("insert into a_mast (autotrno, bill_no, bill_date, party, bill_amt, rec_amt, purcflag) "
                                        "values (%1, %2, '2024-04-01', %3, %4, %5, %6)")
                             .arg(Sql_Value(DbValue(key), 200), Sql_Value(DbValue(number), 200), QString::number(party),
                                  amount, received, QString::number(purchase)));
    }
    // One stored adjustment, its effect on the bill included (as the bill page's
    // save leaves it).
    void adjust(const QString &voucher, const QString &lineKey, int party, const QString &billKey, const QString &flag,
                const QString &amount, const QString &kasar = "0", const QString &tds = "0",
                const QString &entryType = "C")
    {
        // The nine texts are filled in by one arg() call, which replaces the markers in a single
        // pass, so a percent sign inside a value is not taken for a marker. The bill number is
        // looked up from the bill key and is null when no such bill exists.
        MainConn.execute(QStringLiteral("insert into b_mast (Autotrno, tr_date, party, bautotrno, bill_no, plflag, trsubtrno, "
                                        "rec_amt, kapatamt, tdsamt, EntryType) values (%1, '2024-04-05', %2, %3, "
                                        "(select bill_no from a_mast where autotrno = %3), %4, %5, %6, %7, %8, %9)")
                             .arg(Sql_Value(DbValue(voucher), 200), QString::number(party), Sql_Value(DbValue(billKey), 200),
                                  Sql_Value(DbValue(flag), 200), Sql_Value(DbValue(lineKey), 200), amount, kasar, tds,
                                  Sql_Value(DbValue(entryType), 200)));
        // Kasar and TDS settle the bill just as the amount does. With 1000, 20 and 10 the weight
        // is 1030: flag "P" raises the received amount by 1030, any other flag lowers it by 1030.
        const Decimal weight = Decimal::fromText(amount) + Decimal::fromText(kasar) + Decimal::fromText(tds);
        adjustBillReceived(MainConn, billKey, flag == QLatin1String("P") ? weight : -weight);
    }
    QString received(const QString &billKey)
    {
        const DbValue v = MainConn.scalar(QStringLiteral("select rec_amt from a_mast where autotrno = ") + Sql_Value(DbValue(billKey), 200));
        return v.isNull() ? QStringLiteral("<none>") : v.toString();
    }
    // Joins the bill into one text so a single comparison covers number, date, party, amount,
    // received amount and purchase flag. concat_ws leaves null columns out, so a null would
    // shorten the text and fail the comparison.
    QString billRow(const QString &key)
    {
        const DbValue v = MainConn.scalar(
            QStringLiteral("select concat_ws('|', bill_no, bill_date, party, bill_amt, rec_amt, purcflag) from a_mast where autotrno = ")
            + Sql_Value(DbValue(key), 200));
        return v.isNull() ? QStringLiteral("<none>") : v.toString();
    }
    long long count(const QString &sql) { return MainConn.scalar(sql).toLongLong(); }
    // Rounded to two decimals. Debits count as positive and credits as negative: a receipt of 1700
    // leaves the bank at 1700.00, and a credit of 100.13 leaves the party at -100.13.
    QString balance(int ledger)
    {
        return Decimal::fromText(
                   MainConn.scalar(QStringLiteral("select cl_bal from master where autotrno = ") + QString::number(ledger)).toString())
            .fixed(2);
    }
    // Prints the differences found, one to a line, and lets the test go on, so later checks still
    // report.
    void expectBillsClean()
    {
        const QStringList bills = billDifferences(MainConn);
        EXPECT_TRUE(bills.isEmpty()) << bills.join(u'\n').toStdString();
    }

    // A voucher as the window's Save hands it to the store.
    VoucherStore::Header headerOf(long long id, const QString &type, bool adding = true)
    {
        // The type must be one voucherType() knows, since the result is dereferenced without a
        // check. It supplies the entry letter and the header side.
        const VoucherType t = *voucherType(type);
        VoucherStore::Header h;
        h.id = id;
        h.adding = adding;
        h.type = type;
        h.book = QStringLiteral("01");
        // A journal has no header ledger, so its code stays empty; the other types used here are
        // headed by the bank.
        h.ledgerCode = type == QLatin1String("MJ") ? QString() : QStringLiteral("HDFC");
        h.date = QStringLiteral("05/04/2024");
        h.number = QStringLiteral("1");
        // Zero unless the test sets it. Tests that look at the bank's balance fill in the total
        // themselves.
        h.amount = Decimal(0);
        h.entryLetter = t.entryLetter;
        h.debitHeader = t.debitHeader;
        return h;
    }
    // Numbers the lines by position, so the first line of journal 10 gets 24I0000010001 and the
    // second 24I0000010002. When an edit drops a line from the middle, the lines after it take
    // over the earlier keys, and a test that wants another key must overwrite LineKey.
    Rows rowsOf(long long id, const QString &type, std::initializer_list<Line> lines)
    {
        Rows rows;
        int n = 0;
        for (const Line &l : lines) {
            // Every column starts as an empty text, so those a Line does not cover are blank and
            // not null.
            std::vector<DbValue> row(ColumnCount, DbValue(QString()));
            row[Number] = DbValue(QString::fromLatin1(l.number));
            row[LedgerCode] = DbValue(QString::fromLatin1(l.code));
            row[Amount] = DbValue(QString::fromLatin1(l.amount));
            row[Side] = DbValue(QString::fromLatin1(l.side));
            row[PayMode] = DbValue(QString::fromLatin1(l.payMode));
            row[LineKey] = DbValue(voucherKey("24", voucherType(type)->entryLetter, id)
                                   + QStringLiteral("%1").arg(++n, 3, 10, QChar(u'0')));
            rows.push_back(row);
        }
        return rows;
    }
    // Returns the stored voucher's key, such as 24I0000010 for journal 10. With adding false the
    // voucher must already be stored and free to be taken for edit.
    QString save(long long id, const QString &type, const Rows &rows, bool adding = true)
    {
        // An Add needs its row in mast_tra, marked as in edit, before the store saves into it; an
        // edit gets the mark through takeForEdit. The check is an EXPECT because gtest's ASSERT
        // macros cannot be used in a function that returns a value.
        if (adding)
            MainConn.execute(QStringLiteral("insert into mast_tra (id, InEdit) values (%1, 1)").arg(id));
        else
            EXPECT_EQ(VoucherStore::takeForEdit(MainConn, context, id).outcome, VoucherStore::EditOutcome::Taken);
        return VoucherStore::save(MainConn, context, headerOf(id, type, adding), rows).voucherKey;
    }
};

// ---- Taking a line back -------------------------------------------------------------

TEST_F(BillFollowTest, TakingBackALineGivesEachBillBackItsAmountKasarAndTdsAndDropsTheRows)
{
    bill("24S0000001", "S1", PartyA, "5000");
    bill("24S0000002", "S2", PartyA, "5000");
    bill("24S0000003", "S3", PartyA, "5000");
    adjust("24A0000010", "24A0000010001", PartyA, "24S0000001", "P", "1000", "20", "10");
    adjust("24A0000010", "24A0000010001", PartyA, "24S0000002", "L", "1000", "20", "10");
    // With the other line's 100 further down, this bill stands at 400. Taking back the first
    // line's 300 must leave 100.
    adjust("24A0000010", "24A0000010001", PartyA, "24S0000003", "P", "300");
    // A bill gone meanwhile: skipped, its row deleted all the same.
    adjust("24A0000010", "24A0000010001", PartyA, "24S0000009", "P", "50");
    // Another line's adjustment stays.
    adjust("24A0000010", "24A0000010002", PartyA, "24S0000003", "P", "100");
    ASSERT_EQ(received("24S0000001"), QStringLiteral("1030.00"));
    ASSERT_EQ(received("24S0000002"), QStringLiteral("-1030.00"));

    Remove_BMaster_Rec("MJ", "24A0000010001", postingsOnly(), MainConn);
    EXPECT_EQ(received("24S0000001"), QStringLiteral("0.00"));    // P 1000 + 20 + 10 lowered by 1030
    EXPECT_EQ(received("24S0000002"), QStringLiteral("0.00"));     // L raised by 1030
    EXPECT_EQ(received("24S0000003"), QStringLiteral("100.00"));
    EXPECT_EQ(count("select count(*) from b_mast where trsubtrno = '24A0000010001'"), 0);
    EXPECT_EQ(count("select count(*) from b_mast where trsubtrno = '24A0000010002'"), 1);
    EXPECT_EQ(count("select count(*) from a_mast where autotrno = '24S0000009'"), 0);
    // A line without adjustments: both deletions run, the line's own bill goes.
    bill("24I0000011001", "INV7", PartyA, "700", "0", 1);
    // Here the line key is itself a bill's key, so the routine also has to delete the bill the
    // line raised, not only adjustment rows.
    Remove_BMaster_Rec("MJ", "24I0000011001", postingsOnly(), MainConn);
    EXPECT_EQ(billRow("24I0000011001"), QStringLiteral("<none>"));
    expectBillsClean();
}

// One voucher line with kasar 20 and TDS 10. type is what the voucher is now and entryType what
// the row was saved under; the two disagree in some cases on purpose.
struct KasarCase {
    // Becomes part of the test's name, so it must be unique within the suite and made of letters
    // and digits only.
    const char *name;
    const char *type;
    const char *entryType;
    const char *applied;  // how the bill page posted the rows; empty: not posted
    const char *kasarAfter;
    const char *partyAfter;
};

class BillFollowKasarTest : public BillFollowTest, public ::testing::WithParamInterface<KasarCase> {};

TEST_P(BillFollowKasarTest, TakingBackALineReturnsItsKasarAndTdsPostings)
{
    const KasarCase &c = GetParam();
    // The bill and its row are stored first because the postings below work from what
    // lineAdjustments() reads back.
    bill("24S0000001", "S1", PartyA, "5000");
    adjust("24A0000010", "24A0000010001", PartyA, "24S0000001", "P", "1000", "20", "10", c.entryType);
    const AutoVoucherSettings s = postingsOnly();
    if (*c.applied) {
        Kapat_Post(lineAdjustments(MainConn, "24A0000010001"), c.applied, s, MainConn);
        TDS_Post(lineAdjustments(MainConn, "24A0000010001"), c.applied, s, MainConn);
    }
    // Read before the take-back and compared below. Without it a posting that never happened would
    // also end at 0.00, and the test would pass without proving anything.
    const QString kasarBefore = balance(Kasar);
    Remove_BMaster_Rec(c.type, "24A0000010001", s, MainConn);
    EXPECT_NE(kasarBefore, QString::fromLatin1(c.kasarAfter)) << "the posting must have been there to take back";
    EXPECT_EQ(balance(Kasar), QString::fromLatin1(c.kasarAfter));
    EXPECT_EQ(balance(PartyA), QString::fromLatin1(c.partyAfter));
    EXPECT_EQ(balance(Tds), QStringLiteral("0.00"));
    // The stored balances are also checked against the entries. The check is told which ledgers
    // receive kasar and TDS so that it can count the adjustment rows in.
    const QStringList ledgers = ledgerBalanceDifferences(MainConn, AdjustmentLedgers{Kasar, Tds});
    EXPECT_TRUE(ledgers.isEmpty()) << ledgers.join(u'\n').toStdString();
}

// The rows are taken back by the kind the page saved them under, whatever the
// voucher's type became since (an Add's type box stays open after the page).
INSTANTIATE_TEST_SUITE_P(
    Types, BillFollowKasarTest,
    ::testing::Values(KasarCase{"Receipt", "BR", "C", "PLUS", "0.00", "0.00"},
                      KasarCase{"CashPayment", "CP", "D", "MINUS", "0.00", "0.00"},
                      KasarCase{"ReceiptOfAVoucherNowAPayment", "BP", "C", "PLUS", "0.00", "0.00"},
                      KasarCase{"ReceiptOfAVoucherNowAJournal", "MJ", "C", "PLUS", "0.00", "0.00"},
                      KasarCase{"PaymentOfAVoucherNowAReceipt", "CR", "D", "MINUS", "0.00", "0.00"}),
    [](const ::testing::TestParamInfo<KasarCase> &info) { return std::string(info.param.name); });

// A journal's rows carry no kind: the page never posted their kasar and TDS, and
// their take-back posts none.
TEST_F(BillFollowTest, AJournalLinesTakeBackPostsNoKasar)
{
    bill("24S0000001", "S1", PartyA, "5000");
    // The empty entry type is what marks the row as a journal's. Nothing was posted, so a
    // take-back that posted anyway would leave 20 or 10 on a ledger that should read 0.00.
    adjust("24I0000010", "24I0000010001", PartyA, "24S0000001", "P", "1000", "20", "10", QString());
    Remove_BMaster_Rec("MJ", "24I0000010001", postingsOnly(), MainConn);
    EXPECT_EQ(balance(Kasar), QStringLiteral("0.00"));
    EXPECT_EQ(balance(Tds), QStringLiteral("0.00"));
    EXPECT_EQ(balance(PartyA), QStringLiteral("0.00"));
    // The bill still gets back the full 1030: only the ledger postings depend on the kind, not the
    // received amount.
    EXPECT_EQ(received("24S0000001"), QStringLiteral("0.00"));
}

// ---- The amount and party checks ----------------------------------------------------

struct AmountCase {
    const char *name;
    bool twoLines;  // 600 on the line, 500 on another line of the party (else both on the line)
    const char *amount;
    bool answer;
    const char *total;
};

class BillFollowAmountTest : public BillFollowTest, public ::testing::WithParamInterface<AmountCase> {};

TEST_P(BillFollowAmountTest, TheLinesOwnAdjustmentsDecide)
{
    const AmountCase &c = GetParam();
    bill("24S0000001", "S1", PartyA, "5000");
    bill("24S0000002", "S2", PartyA, "5000");
    adjust("24A0000010", "24A0000010001", PartyA, "24S0000001", "P", "600", "40");
    adjust("24A0000010", c.twoLines ? "24A0000010002" : "24A0000010001", PartyA, "24S0000002", "P", "500");
    // Starts at 7, a value no case expects, so a routine that failed to write the total would
    // show.
    Decimal total(7);
    EXPECT_EQ(Amount_Change_Bmaster("A", "24A0000010001", Decimal::fromText(c.amount), total, MainConn), c.answer);
    // What No writes back into the amount cell.
    EXPECT_EQ(total.fixed(2), QString::fromLatin1(c.total));
}

// Both rows on the line give 600 + 500 = 1100; the kasar of 40 is left out. An amount of 1100 is
// enough and answers false, 1000 falls short and answers true. With the 500 on another line only
// 600 counts, so 1000 passes and 500 does not.
INSTANTIATE_TEST_SUITE_P(
    Cases, BillFollowAmountTest,
    ::testing::Values(AmountCase{"BothOnTheLineEqual", false, "1100", false, "1100.00"},
                      AmountCase{"BothOnTheLineBelow", false, "1000", true, "1100.00"},
                      AmountCase{"OtherLineNotCounted", true, "1000", false, "600.00"},
                      AmountCase{"OwnSixHundredAboveFiveHundred", true, "500", true, "600.00"}),
    [](const ::testing::TestParamInfo<AmountCase> &info) { return std::string(info.param.name); });

TEST_F(BillFollowTest, AmountCheckOfACodeOfNoLedgerOrALineWithoutRowsAnswersFalse)
{
    bill("24S0000001", "S1", PartyA, "5000");
    adjust("24A0000010", "24A0000010001", PartyA, "24S0000001", "P", "600");
    Decimal total(7);
    // The log is emptied and switched on just for this call, to show that an unknown ledger code
    // is answered without touching b_mast at all.
    MainConn.clearStatementLog();
    MainConn.setStatementLogging(true);
    EXPECT_FALSE(Amount_Change_Bmaster("NOSUCH", "24A0000010001", Decimal(1), total, MainConn));
    MainConn.setStatementLogging(false);
    for (const QString &sql : MainConn.statementLog())
        EXPECT_FALSE(sql.contains(QStringLiteral("b_mast"), Qt::CaseInsensitive)) << sql.toStdString();
    EXPECT_FALSE(Amount_Change_Bmaster("A", "24A0000010009", Decimal(1), total, MainConn));
    // Neither early answer writes the total, so the caller's 7 is still there. A caller must not
    // use the total after an answer of false without having set it first.
    EXPECT_EQ(total.fixed(2), QStringLiteral("7.00"));
}

TEST_F(BillFollowTest, PartyCheckAnswersTrueOnlyWhenNoRowIsForTheNewParty)
{
    bill("24S0000001", "S1", PartyA, "5000");
    // A marker value: without rows the routine has to leave the caller's text alone.
    QString party = QStringLiteral("x");
    EXPECT_FALSE(Party_Change_Bmaster("B", "24A0000010001", party, MainConn));  // no rows
    EXPECT_EQ(party, QStringLiteral("x"));
    adjust("24A0000010", "24A0000010001", PartyA, "24S0000001", "P", "600");
    EXPECT_FALSE(Party_Change_Bmaster("A", "24A0000010001", party, MainConn));
    // The stored party comes back as the ledger's key in text form, even when the answer is false
    // because the party matches.
    EXPECT_EQ(party, QStringLiteral("3"));
    party.clear();
    EXPECT_TRUE(Party_Change_Bmaster("B", "24A0000010001", party, MainConn));
    EXPECT_EQ(party, QStringLiteral("3"));
    // What No writes back into the account cell.
    EXPECT_EQ(Get_Party_Code(party.toLongLong(), MainConn), QStringLiteral("A"));
    // A code that matches no ledger counts as a different party once the line has rows.
    EXPECT_TRUE(Party_Change_Bmaster("NOSUCH", "24A0000010001", party, MainConn));
}

TEST_F(BillFollowTest, DifferentPartyOnlyForAStoredLineInAnEdit)
{
    // Only the line ending in 001 is stored. The line ending in 002, used below, stands for one
    // that has no stored party to differ from.
    VoucherRows::line(MainConn, "24A0000010", "24A0000010001", PartyA, "C", "100");
    EXPECT_FALSE(Chk_Different_Party(false, "B", "24A0000010001", MainConn));   // an Add
    EXPECT_FALSE(Chk_Different_Party(true, "A", "24A0000010001", MainConn));    // same ledger
    EXPECT_TRUE(Chk_Different_Party(true, "B", "24A0000010001", MainConn));     // another ledger
    EXPECT_TRUE(Chk_Different_Party(true, "NOSUCH", "24A0000010001", MainConn));
    EXPECT_FALSE(Chk_Different_Party(true, "B", "24A0000010002", MainConn));    // added during the edit
}

TEST_F(BillFollowTest, BalanceRowAndPartyTypeAreReadNeverAdded)
{
    // Counted before and after, so a lookup of the unknown ledger 999 that quietly created a row
    // would be caught.
    const long long ledgers = count("select count(*) from master");
    ASSERT_TRUE(Add_SubMaster(PartyA, MainConn));
    EXPECT_EQ(Add_SubMaster(PartyA, MainConn)->fixed(2), QStringLiteral("0.00"));
    EXPECT_FALSE(Add_SubMaster(999, MainConn));
    EXPECT_EQ(count("select count(*) from master"), ledgers);
    EXPECT_EQ(Get_Party_Type(PartyA, MainConn), QStringLiteral("R"));
    EXPECT_EQ(Get_Party_Type(999, MainConn), QString());
}

// ---- Through the voucher's save, cancel and delete ---------------------------------

TEST_F(BillFollowTest, AJournalLineMarkedYRaisesItsBillAndAnEditKeepsItInStep)
{
    // The mark works in either case, while "N" and blank raise nothing. The side decides the kind:
    // the credit line gives a purchase bill (flag 1), the debit line a sale bill (flag 0). The
    // date is the voucher's, 05/04/2024.
    const QString key = save(10, "MJ", rowsOf(10, "MJ", {{"INV01", "A", "5000", "C", "Y"},
                                                          {"INV02", "B", "300", "D", "y"},
                                                          {"INV03", "B", "200", "D", "N"},
                                                          {"INV04", "B", "100", "D", ""}}));
    ASSERT_EQ(key, QStringLiteral("24I0000010"));
    EXPECT_EQ(billRow("24I0000010001"), QStringLiteral("INV01|2024-04-05|3|5000.00|0.00|1"));
    EXPECT_EQ(billRow("24I0000010002"), QStringLiteral("INV02|2024-04-05|4|300.00|0.00|0"));
    EXPECT_EQ(billRow("24I0000010003"), QStringLiteral("<none>"));
    EXPECT_EQ(billRow("24I0000010004"), QStringLiteral("<none>"));
    expectBillsClean();

    // Another entry adjusts 100 against it; the edit to 4500 with a new number
    // changes the bill in place: number and amount, received amount and kind kept.
    adjust("24A0000020", "24A0000020001", PartyA, "24I0000010001", "P", "100");
    save(10, "MJ", rowsOf(10, "MJ", {{"INV01A", "A", "4500", "C", "Y"},
                                      {"INV02", "B", "300", "D", "y"},
                                      {"INV03", "B", "200", "D", "N"},
                                      {"INV04", "B", "100", "D", ""}}),
         false);
    EXPECT_EQ(billRow("24I0000010001"), QStringLiteral("INV01A|2024-04-05|3|4500.00|100.00|1"));
    // Still two bills after the edit, so the changed number INV01A updated the existing row and
    // did not add a second one.
    EXPECT_EQ(count("select count(*) from a_mast where autotrno like '24I0000010%'"), 2);
    expectBillsClean();

    // A line whose mark is taken off keeps its bill in step until the line goes.
    save(10, "MJ", rowsOf(10, "MJ", {{"INV01A", "A", "4500", "C", "Y"},
                                      {"INV02", "B", "350", "D", ""},
                                      {"INV03", "B", "200", "D", "N"},
                                      {"INV04", "B", "100", "D", ""}}),
         false);
    // The blank mark stops a new bill from being raised but does not cut off the existing one,
    // whose amount moves from 300 to 350 with the line.
    EXPECT_EQ(billRow("24I0000010002"), QStringLiteral("INV02|2024-04-05|4|350.00|0.00|0"));
    EXPECT_EQ(billRow("24I0000010003"), QStringLiteral("<none>"));
    expectBillsClean();
}

// A line amount of half a paisa is kept alike on the voucher line, the bill it
// raises and its ledger: the bill never differs from its line by 0.01.
TEST_F(BillFollowTest, ALinesBillKeepsTheAmountItsVoucherKeeps)
{
    // 100.125 lies exactly halfway between two paise and rounds up to 100.13 in all three places.
    // Rounding one of them differently, or adding the unrounded amount to the ledger, would show
    // up in the checks below.
    save(13, "MJ", rowsOf(13, "MJ", {{"INV05", "A", "100.125", "C", "Y"}, {"INV06", "B", "100.125", "D", ""}}));
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select amount from mast_trm where mauto = '24I0000013001'")).toString(),
              QStringLiteral("100.13"));
    EXPECT_EQ(billRow("24I0000013001"), QStringLiteral("INV05|2024-04-05|3|100.13|0.00|1"));
    EXPECT_EQ(balance(PartyA), QStringLiteral("-100.13"));
}

TEST_F(BillFollowTest, ReceiptAndPaymentLinesRaiseNoBillWhateverTheirMark)
{
    save(11, "BR", rowsOf(11, "BR", {{"R1", "A", "500", "C", "Y"}}));
    save(12, "BP", rowsOf(12, "BP", {{"P1", "A", "500", "D", "Y"}}));
    EXPECT_EQ(count("select count(*) from a_mast"), 0);
    // The routine itself: a sale bill's line is sale type, a purchase bill's purchase type.
    std::vector<DbValue> line(ColumnCount, DbValue(QString()));
    line[Number] = DbValue(QStringLiteral("X1"));
    line[Amount] = DbValue(QStringLiteral("12.5"));
    line[LineKey] = DbValue(QStringLiteral("24S0000001001"));
    // Called directly, with the mark left blank: these two types raise their bill without it, and
    // the kind follows the type and not the side. The party 70000 has no ledger in this fixture,
    // yet the bill stores the number as given.
    Add_Line_Bill("SB", "C", 70000, line, QDate(2024, 4, 5), MainConn);
    EXPECT_EQ(billRow("24S0000001001"), QStringLiteral("X1|2024-04-05|70000|12.50|0.00|0"));
    line[LineKey] = DbValue(QStringLiteral("24P0000001001"));
    Add_Line_Bill("PB", "D", PartyA, line, QDate(2024, 4, 5), MainConn);
    EXPECT_EQ(billRow("24P0000001001"), QStringLiteral("X1|2024-04-05|3|12.50|0.00|1"));
    line[LineKey] = DbValue(QStringLiteral("24A0000001001"));
    // With the same blank mark this type raises nothing.
    Add_Line_Bill("mj", "C", PartyA, line, QDate(2024, 4, 5), MainConn);
    EXPECT_EQ(billRow("24A0000001001"), QStringLiteral("<none>"));
}

TEST_F(BillFollowTest, CancelOfAnEditTakesBackOnlyTheLinesAddedDuringIt)
{
    bill("24S0000001", "S1", PartyA, "5000");
    bill("24S0000002", "S2", PartyA, "5000");
    save(10, "BR", rowsOf(10, "BR", {{"1", "A", "1000", "C", ""}}));
    adjust("24A0000010", "24A0000010001", PartyA, "24S0000001", "P", "1000");
    ASSERT_EQ(VoucherStore::takeForEdit(MainConn, context, 10).outcome, VoucherStore::EditOutcome::Taken);
    // During the edit: the stored line's adjustment rewritten, a new line adjusted.
    Remove_BMaster_Rec("BR", "24A0000010001", postingsOnly(), MainConn);
    // Replaces the stored line's 1000 by 900, as a changed adjustment would during an edit.
    adjust("24A0000010", "24A0000010001", PartyA, "24S0000001", "P", "900");
    adjust("24A0000010", "24A0000010002", PartyA, "24S0000002", "P", "400");
    // The caller names the lines added during the edit, and only their adjustments are taken back:
    // 400 on the second bill returns to 0.00. The rewritten 900 on the stored line is kept, not
    // put back to 1000.
    VoucherStore::cancelEdit(MainConn, context, 10, {QStringLiteral("24A0000010002")});
    EXPECT_EQ(received("24S0000001"), QStringLiteral("900.00"));
    EXPECT_EQ(received("24S0000002"), QStringLiteral("0.00"));
    EXPECT_EQ(count("select count(*) from b_mast where trsubtrno = '24A0000010002'"), 0);
    expectBillsClean();
}

TEST_F(BillFollowTest, AnEditsSaveTakesBackOnlyTheLinesItRemoves)
{
    // A receipt of three lines: the first two adjust bills (the second with kasar,
    // posted as the bill page posts it), the third adjusts none.
    context.autoVouchers.kapatStyle = QStringLiteral("B");
    bill("24S0000001", "S1", PartyA, "5000");
    bill("24S0000002", "S2", PartyA, "5000");
    adjust("24A0000010", "24A0000010001", PartyA, "24S0000001", "P", "1000");
    // 490 plus kasar 10 settles 500, the amount of the receipt's second line, and the bill's
    // received amount becomes 500.
    adjust("24A0000010", "24A0000010002", PartyA, "24S0000002", "P", "490", "10");
    Kapat_Post(lineAdjustments(MainConn, "24A0000010002"), "PLUS", postingsOnly(), MainConn);
    // Done by hand and not through save(), because that helper saves a header amount of zero and
    // the bank's balance matters here. 1700 is the sum of the lines, 1000 + 500 + 200.
    MainConn.execute(QStringLiteral("insert into mast_tra (id, InEdit) values (10, 1)"));
    VoucherStore::Header h = headerOf(10, "BR");
    h.amount = Decimal(1700);
    VoucherStore::save(MainConn, context, h,
                       rowsOf(10, "BR", {{"1", "A", "1000", "C", ""}, {"2", "A", "500", "C", ""}, {"3", "B", "200", "C", ""}}));
    auto journal = [] {
        const DbValue v = MainConn.scalar(QStringLiteral("select amount from mast_tra where autotrno = 'KS23'"));
        return v.isNull() ? QStringLiteral("<none>") : Decimal::fromText(v.toString()).fixed(2);
    };
    EXPECT_EQ(journal(), QStringLiteral("10.00"));
    EXPECT_EQ(balance(Bank), QStringLiteral("1700.00"));

    // The edit keeps the first line and takes the other two off the grid.
    ASSERT_EQ(VoucherStore::takeForEdit(MainConn, context, 10).outcome, VoucherStore::EditOutcome::Taken);
    h.adding = false;
    h.amount = Decimal(1000);
    const VoucherStore::Saved saved = VoucherStore::save(MainConn, context, h,
                                                         rowsOf(10, "BR", {{"1", "A", "1000", "C", ""}}));
    ASSERT_TRUE(saved.headerBalance);
    EXPECT_EQ(saved.headerBalance->fixed(2), QStringLiteral("1000.00"));
    EXPECT_EQ(balance(Bank), QStringLiteral("1000.00"));
    EXPECT_EQ(received("24S0000001"), QStringLiteral("1000.00"));
    EXPECT_EQ(received("24S0000002"), QStringLiteral("0.00"));
    EXPECT_EQ(count("select count(*) from b_mast where trsubtrno = '24A0000010001'"), 1);
    EXPECT_EQ(count("select count(*) from b_mast where trsubtrno = '24A0000010002'"), 0);
    EXPECT_EQ(count("select count(*) from mast_trm where autotrno = '24A0000010'"), 1);
    // With the only kasar line gone the journal falls from 10.00 to 0.00, but its row remains.
    EXPECT_EQ(journal(), QStringLiteral("0.00"));
    expectBillsClean();
    QStringList ledgers = ledgerBalanceDifferences(MainConn, AdjustmentLedgers{Kasar, Tds});
    EXPECT_TRUE(ledgers.isEmpty()) << ledgers.join(u'\n').toStdString();

    // A journal line that raised a bill and is taken off the grid takes its bill with it
    // (row 20: the kasar journal took row 11).
    save(20, "MJ", rowsOf(20, "MJ", {{"INV01", "A", "700", "C", "Y"}, {"INV02", "B", "700", "D", "Y"}}));
    EXPECT_EQ(billRow("24I0000020002"), QStringLiteral("INV02|2024-04-05|4|700.00|0.00|0"));
    Rows kept = rowsOf(20, "MJ", {{"INV01", "A", "700", "C", "Y"}, {"X", "B", "700", "D", ""}});
    // rowsOf() would give this second line the key ending in 002, that of the line being dropped.
    // Under 003 it is a new line, so the save sees 002 as removed and must delete the bill it
    // raised. The blank mark keeps 003 from raising one.
    kept[1][LineKey] = DbValue(QStringLiteral("24I0000020003"));
    save(20, "MJ", kept, false);
    EXPECT_EQ(billRow("24I0000020001"), QStringLiteral("INV01|2024-04-05|3|700.00|0.00|1"));
    EXPECT_EQ(billRow("24I0000020002"), QStringLiteral("<none>"));
    EXPECT_EQ(billRow("24I0000020003"), QStringLiteral("<none>"));
    expectBillsClean();
    ledgers = ledgerBalanceDifferences(MainConn, AdjustmentLedgers{Kasar, Tds});
    EXPECT_TRUE(ledgers.isEmpty()) << ledgers.join(u'\n').toStdString();
}

TEST_F(BillFollowTest, DeletingAVoucherTakesBackEveryLineAndItsRaisedBills)
{
    bill("24S0000001", "S1", PartyA, "5000");
    save(10, "MJ", rowsOf(10, "MJ", {{"INV01", "A", "5000", "C", "Y"}, {"2", "B", "5000", "D", ""}}));
    // The voucher's second line adjusts the first line's bill and a sale bill.
    adjust("24I0000010", "24I0000010002", PartyA, "24I0000010001", "P", "1000");
    // Flag "L" takes the sale bill to -100, so the delete has to add 100 to bring it back to 0.00.
    // The adjustment above it sits on a bill of the same voucher and does not stand in the
    // delete's way.
    adjust("24I0000010", "24I0000010002", PartyA, "24S0000001", "L", "100");
    ASSERT_EQ(VoucherStore::remove(Conn, MainConn, context, 10).outcome, VoucherStore::DeleteOutcome::Deleted);
    EXPECT_EQ(billRow("24I0000010001"), QStringLiteral("<none>"));
    EXPECT_EQ(received("24S0000001"), QStringLiteral("0.00"));
    EXPECT_EQ(count("select count(*) from b_mast"), 0);
    expectBillsClean();
    const QStringList ledgers = ledgerBalanceDifferences(MainConn, AdjustmentLedgers{Kasar, Tds});
    EXPECT_TRUE(ledgers.isEmpty()) << ledgers.join(u'\n').toStdString();
}

TEST_F(BillFollowTest, ABillRaisedByALineIsNotDeletedWhileAnotherEntryAdjustsIt)
{
    save(10, "MJ", rowsOf(10, "MJ", {{"INV01", "A", "5000", "C", "Y"}, {"2", "B", "5000", "D", ""}}));
    // The adjusting line belongs to a different voucher, and that is what makes the delete refuse:
    // removing the bill would leave this row pointing at nothing.
    adjust("24B0000020", "24B0000020001", PartyA, "24I0000010001", "P", "1000", "0", "0", "D");
    // The bill and both balances are recorded first, since a refusal must leave the data exactly
    // as it was.
    const QString before = billRow("24I0000010001");
    const QString balances = balance(PartyA) + u'|' + balance(PartyB);
    try {
        VoucherStore::remove(Conn, MainConn, context, 10);
        FAIL() << "the delete went through";
    } catch (const DocumentRefused &e) {
        EXPECT_EQ(e.message(), raisedBillInUseMessage("INV01"));
    }
    EXPECT_EQ(billRow("24I0000010001"), before);
    // The voucher must not stay marked as in edit after the refusal, and both of its lines must
    // still be stored.
    EXPECT_EQ(count("select count(*) from mast_tra where id = 10 and InEdit = 0"), 1);
    EXPECT_EQ(count("select count(*) from mast_trm where autotrno = '24I0000010'"), 2);
    EXPECT_EQ(balance(PartyA) + u'|' + balance(PartyB), balances);
    // The same refusal comes from the routine itself, so taking back a single line is covered as
    // well as deleting the whole voucher.
    EXPECT_THROW(Remove_BMaster_Rec("MJ", "24I0000010001", postingsOnly(), MainConn), DocumentRefused);
    EXPECT_EQ(billRow("24I0000010001"), before);
    expectBillsClean();
}

TEST_F(BillFollowTest, TheBillCheckListsARaisedBillOutOfStepAnOrphanAndAMissingBill)
{
    save(10, "MJ", rowsOf(10, "MJ", {{"INV01", "A", "5000", "C", "Y"}}));
    expectBillsClean();
    MainConn.execute("update a_mast set bill_amt = 4000 where autotrno = '24I0000010001'");
    // A raised bill of 4000 against a line of 5000 is one difference. The amount is put right
    // again before the next step, so each fault is counted alone.
    EXPECT_EQ(billDifferences(MainConn).size(), 1);
    MainConn.execute("update a_mast set bill_amt = 5000 where autotrno = '24I0000010001'");
    // The line goes but its bill stays, which is the orphan.
    MainConn.execute("delete from mast_trm where mauto = '24I0000010001'");
    EXPECT_EQ(billDifferences(MainConn).size(), 1);
    // Clears the orphan, so the only thing left to report is the adjustment row whose bill does
    // not exist. It is listed even though its amount is 0, and the text names the missing bill's
    // key.
    MainConn.execute("delete from a_mast");
    MainConn.execute("insert into b_mast (Autotrno, bautotrno, plflag, rec_amt) values ('24A0000001', '24S0000077', 'P', 0)");
    const QStringList d = billDifferences(MainConn);
    ASSERT_EQ(d.size(), 1);
    EXPECT_TRUE(d[0].contains(QStringLiteral("24S0000077")));
}
