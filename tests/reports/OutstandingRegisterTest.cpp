/*
 * Checks the rules behind the outstanding report's options and the rows its builder writes to
 * Ledger. The first tests call the rule functions directly and need no database. The fixture's
 * tests put bills, adjustments and voucher lines in the year's tables, set the shared inputs, run
 * the build and compare Ledger rows as text. The later tests go further: one saves adjustments
 * through the voucher code and compares each bill's total, the other compares a whole generated
 * year with a second writer of the same rows.
 */
#include "bench/GeneratedYear.h"
#include "bench/OutstandingFloor.h"
#include "common/BalanceCheck.h"
#include "common/Globals.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqlText.h"
#include "reports/outstanding/DtAskRepoRules.h"
#include "reports/outstanding/OutstandingRegister.h"
#include "tests/support/Workstation.h"
#include "vouchers/BillAdjustments.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace DtAskRepoRules;

namespace {

// ---- The slab boxes ----------------------------------------------------------------------

struct Leave {
    // Zero-based: slab n has its From in box 2(n-1) and its To in the box after it, so slab 4 is
    // boxes 6 and 7.
    int index;
    const char *typed;  // nullptr: the box as it stands
};

// One run of box leaves from the starting slabs, with the state expected once the last of them is
// done.
struct SlabCase {
    const char *name;
    std::vector<Leave> leaves;
    std::vector<const char *> boxes;  // the eight boxes after the last leave
    const char *above;
    const char *message;              // of the last leave; "" accepted
};

// Leaving a To box starts the next slab one day later and gives it the same width: 0 to 20 makes
// 21 to 41, since 21 + 20 = 41. Only the next slab moves, so slab 3 still starts at 31 until box 3
// is left in its turn. Leaving the last To sets the above figure to that To plus one, so 63 gives
// 64 and 60 gives 61. A refused entry empties its own box and changes nothing else.
TEST(DtAskRepoRulesTest, SlabBoxesAsTheOperatorLeavesThem)
{
    const SlabCase cases[] = {
        {"Enter through untouched boxes", {{0, nullptr}, {1, nullptr}, {2, nullptr}, {3, nullptr}, {4, nullptr}, {5, nullptr},
                                            {6, nullptr}, {7, nullptr}},
         {"0", "15", "16", "31", "32", "47", "48", "63"}, "64", ""},
        {"0 to 20 makes slab 2 21 to 41", {{1, "20"}}, {"0", "20", "21", "41", "31", "45", "46", "60"}, "60", ""},
        {"10 to 5 refused, the To emptied", {{0, "10"}, {1, "5"}}, {"10", "", "16", "30", "31", "45", "46", "60"}, "60",
         ImproperSlab},
        {"10 to 10 accepted", {{0, "10"}, {1, "10"}}, {"10", "10", "11", "11", "31", "45", "46", "60"}, "60", ""},
        {"slab 4 70 to 60 accepted", {{6, "70"}, {7, "60"}}, {"0", "15", "16", "30", "31", "45", "70", "60"}, "61", ""},
        {"an emptied box", {{2, ""}}, {"0", "15", "", "30", "31", "45", "46", "60"}, "60", BlankSlab},
        {"a fraction of a day", {{3, "30.5"}}, {"0", "15", "16", "", "31", "45", "46", "60"}, "60", ImproperSlab},
        {"a word", {{4, "abc"}}, {"0", "15", "16", "30", "", "45", "46", "60"}, "60", ImproperSlab},
        {"a negative number", {{5, "-3"}}, {"0", "15", "16", "30", "31", "", "46", "60"}, "60", ImproperSlab},
    };
    for (const SlabCase &c : cases) {
        // Each case starts from fresh boxes, so no case sees what another typed.
        SlabBoxes boxes = startingSlabs();
        QString above = QString::fromLatin1(StartingAbove);
        SlabLeave last;
        for (const Leave &l : c.leaves) {
            // A null text leaves the box as the earlier leaves made it, which is how the first
            // case lets each slab push the next: 15, then 31, then 47, then 63.
            if (l.typed)
                boxes[size_t(l.index)] = QString::fromLatin1(l.typed);
            // Overwritten on each pass, so the message and acceptance checked below are those of
            // the final leave only.
            last = leaveSlabBox(boxes, above, l.index);
        }
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(boxes[size_t(i)], QString::fromLatin1(c.boxes[size_t(i)])) << c.name << " box " << i;
        EXPECT_EQ(above, QString::fromLatin1(c.above)) << c.name;
        // An empty expected message means the leave must be accepted, so the table needs no
        // separate flag.
        EXPECT_EQ(last.accepted, *c.message == 0) << c.name;
        EXPECT_EQ(last.message, QString::fromLatin1(c.message)) << c.name;
    }
}

// Gives the first field with the number as designer and text joined by a colon, so one comparison
// checks both which designer is addressed and what it is given.
QString fieldOf(const ViewOutputs &o, int n)
{
    for (const DtAskRepoRules::Field &f : o.fields)
        if (f.number == n)
            return f.designer + u':' + f.text;
    // A field that was not set shows as a plain mismatch in the test's output.
    return QStringLiteral("<unset>");
}

// The same choice is changed step by step and earlier flags are left on, so the steps also fix
// which option wins: the pending letter over the summary, the summary over the monthly report, and
// ageing over the monthly report.
TEST(DtAskRepoRulesTest, ViewChoosesTheKeyFormulasAndTitle)
{
    Choice c;
    // A day and month below ten show the two forms of the date: the formula has 2024,1,5 without
    // padding, the title 05/01/2024 with it.
    c.asOn = QDate(2024, 1, 5);
    c.mark = QStringLiteral("A");
    ViewOutputs o = viewOutputs(c);
    EXPECT_EQ(o.key, QStringLiteral("OutStandTemp"));
    EXPECT_EQ(fieldOf(o, 20), QStringLiteral("OutstandTemp:'A'"));
    EXPECT_EQ(fieldOf(o, 21), QStringLiteral("OutstandTemp:DateTime(2024,1,5,00,00,00)"));
    EXPECT_EQ(o.title, QStringLiteral(" Outstanding Bill Register  Report As On 05/01/2024"));
    EXPECT_EQ(o.reptype, QStringLiteral("Selected"));

    // Both flags are set and the letter's key is expected, so the summary has no effect here. The
    // letter sets no title, and its field 14 is an empty quoted text.
    c.pendingLetter = c.summary = true;
    o = viewOutputs(c);
    EXPECT_EQ(o.key, QStringLiteral("OutStandPend"));
    EXPECT_EQ(fieldOf(o, 14), QStringLiteral("OutStandPend:''"));
    EXPECT_FALSE(o.setsTitle);

    c.pendingLetter = false;
    // Summary is still on from the step before, so the summary key is expected although monthly is
    // now set too.
    c.monthly = true;
    c.asOn = QDate(2024, 3, 31);
    o = viewOutputs(c);
    EXPECT_EQ(o.key, QStringLiteral("OutStandSum"));
    EXPECT_EQ(fieldOf(o, 19), QStringLiteral("OutStandSum:DateTime(2024,3,31,00,00,00)"));
    EXPECT_EQ(o.title, QStringLiteral(" Outstanding Bill Register Summary Report As On 31/03/2024"));

    c.summary = false;
    o = viewOutputs(c);
    EXPECT_EQ(o.key, QStringLiteral("OutStandMonSum"));
    EXPECT_EQ(fieldOf(o, 54), QStringLiteral("OutStandMonSum:'A'"));
    EXPECT_EQ(fieldOf(o, 55), QStringLiteral("OutStandMonSum:DateTime(2024,3,31,00,00,00)"));
    EXPECT_EQ(o.title, QStringLiteral(" Outstanding Bill Register Monthly Summury  Report As On 31/03/2024"));

    // Monthly stays on, yet the ageing key wins. This report gets no formula fields; its date goes
    // out through tDate instead.
    c.ageing = true;
    o = viewOutputs(c);
    EXPECT_EQ(o.key, QStringLiteral("AgingRpt"));
    EXPECT_TRUE(o.fields.empty());
    EXPECT_EQ(o.title, QStringLiteral(" Aging Report As On 31/03/2024"));
    EXPECT_EQ(o.tDate, QStringLiteral("DateTime(2024,3,31,00,00,00)"));
}

// ---- The register builder ----------------------------------------------------------------

class OutstandingRegisterTest : public WorkstationTest {
protected:
    // The base set-up runs first because the statements after it use the connections. Emptying the
    // tables lets each test compare the complete list of rows, not just look for its own.
    void SetUp() override
    {
        WorkstationTest::SetUp();
        for (const char *t : {"Master", "A_Mast", "B_Mast", "mast_trm"})
            MainConn.execute(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        Conn.execute(QStringLiteral("TRUNCATE TABLE Ledger"));
        // Two debtors, a creditor, and a debtor of another workstation ('a' is not this one's 'A').
        MainConn.execute(QStringLiteral(
            "INSERT INTO Master (AutoTrNo, AC_CODE, AC_NAME, FLGTYPE, CDAYS, branchstr) VALUES "
            "(11, 'D1', 'DEBTOR ONE', 'R', NULL, 'A'), (12, 'D2', 'DEBTOR TWO', 'R', 30, 'BA'), "
            "(21, 'C1', 'CREDITOR', 'P', NULL, 'A'), (13, 'D3', 'OTHER DESK', 'R', NULL, 'a')"));
        // The defaults a test starts from: debtors, mark A, as on 30 June 2024. Tests change
        // single members. GoogleTest builds a new fixture object for every test, so a change does
        // not reach the next one.
        in.masterDbName = MasterDbName;
        in.yearDb = YearDb;
        in.selectionMark = QStringLiteral("A");
        in.partyKind = QStringLiteral("R");
        in.asOn = QDate(2024, 6, 30);
    }

    // Inserts one bill, numbered N followed by its key. Purchase 0 makes a sale bill and 1 a
    // purchase bill. The credit days go in unquoted, so the text NULL becomes an SQL null.
    void bill(const char *key, int party, const char *date, const char *amount, const char *received = "0",
              int purchase = 0, const char *cdays = "NULL")
    {
        // Each arg call fills the lowest placeholders still open, so the calls must stay in the
        // order of the numbers: %1 and %2, then %3, then %4 to %6, then %7.
        MainConn.execute(QStringLiteral("INSERT INTO A_Mast (autotrno, bill_no, bill_date, party, bill_amt, rec_amt, cdays, purcflag) "
                                        "VALUES ('%1', 'N%1', '%2', %3, %4, %5, %6, %7)")
                             .arg(QLatin1String(key), QLatin1String(date))
                             .arg(party)
                             .arg(QLatin1String(amount), QLatin1String(received), QLatin1String(cdays))
                             .arg(purchase));
    }
    // Inserts one adjustment of a bill by a voucher line. In B_Mast the bill's key is in bautotrno
    // and the voucher's in Autotrno; in the Ledger rows it is the other way round, autotrno for
    // the bill and bautotrno for the voucher.
    void adjustment(const char *voucher, const char *line, const char *billKey, int party, const char *date,
                    const char *received, const char *plflag = "P", const char *tds = "0", const char *kasar = "0")
    {
        MainConn.execute(QStringLiteral("INSERT INTO B_Mast (Autotrno, trsubtrno, bautotrno, party, tr_date, plflag, rec_amt, "
                                        "tdsamt, kapatamt) VALUES ('%1', '%2', '%3', %4, '%5', '%6', %7, %8, %9)")
                             .arg(QLatin1String(voucher), QLatin1String(line), QLatin1String(billKey))
                             .arg(party)
                             .arg(QLatin1String(date), QLatin1String(plflag), QLatin1String(received), QLatin1String(tds),
                                  QLatin1String(kasar)));
    }
    // Inserts one voucher line. The mode has three forms that the register tells apart: a null
    // pointer gives an SQL null, an empty text gives an empty string, and other text is stored as
    // given.
    void voucherLine(const char *voucher, const char *line, int party, const char *amount, const char *mode,
                     const char *number = "7", const char *date = "2024-05-01")
    {
        MainConn.execute(QStringLiteral("INSERT INTO mast_trm (mauto, autotrno, code, amount, tr_no, typetra, tr_date, modepay) "
                                        "VALUES ('%1', '%2', %3, %4, '%5', 'BR', '%6', %7)")
                             .arg(QLatin1String(line), QLatin1String(voucher))
                             .arg(party)
                             .arg(QLatin1String(amount), QLatin1String(number), QLatin1String(date),
                                  mode ? SqlQuote(mode) : QStringLiteral("NULL")));
    }
    // Puts quotes round the text without doubling any inside it, so it fits only the plain
    // literals the tests pass.
    static QString SqlQuote(const char *s) { return u'\'' + QLatin1String(s) + u'\''; }

    // The rows of the run, one text each: the columns asked, "|" between, NULL for null.
    QStringList rows(const QString &columns, const QString &where = QStringLiteral("1"))
    {
        // Every call builds the register again with the current inputs. To look at the same run
        // twice, call read after it.
        OutstandingRegister::build(Conn, MainConn, in);
        return read(columns, where);
    }
    // Reads Ledger as it stands, without building.
    QStringList read(const QString &columns, const QString &where = QStringLiteral("1"))
    {
        QStringList out;
        // The order is fixed down to the ID, so rows with equal keys and dates still come in a
        // repeatable order.
        Recordset r = Conn.openRecordset(QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM Ledger WHERE ") + where
                                         + QStringLiteral(" ORDER BY autotrno, fd_date, bautotrno, ID"));
        for (; !r.eof(); r.moveNext()) {
            QStringList cells;
            // Nulls are spelled out, since a null and an empty string are different results: a
            // bill without adjustments has a null trno, an adjustment whose number is withheld an
            // empty one.
            for (int i = 0; i < r.fieldCount(); ++i)
                cells << (r.value(i).isNull() ? QStringLiteral("NULL") : r.value(i).toString());
            out << cells.join(u'|');
        }
        return out;
    }

    OutstandingRegister::Inputs in;
};

TEST_F(OutstandingRegisterTest, ABillWithoutAdjustmentsIsOneRowOfItsOwn)
{
    bill("24S0000001", 11, "2024-06-20", "1000.00");
    const int comp = OutstandingRegister::companyNumber(YearDb);
    // With no adjustment the row names the bill itself in bautotrno, leaves the voucher's columns
    // null and has zero amounts. Comp_party is the company number padded to three digits with the
    // party after it, so company 7 and party 11 would give 00711. The 10 days run from 20 to 30
    // June.
    EXPECT_EQ(rows(QStringLiteral("comp_auto, party, autotrno, bill_no, bill_date, amount, bautotrno, comp_party, trno, typetra, "
                                  "rec_amt, tdsamt, kapatamt, cdays, letterRec, advpay, fd_date")),
              QStringList{QStringLiteral("%1|11|24S0000001|N24S0000001|2024-06-20|1000.00|24S0000001|%2|NULL|NULL|0.00|0.00|0.00|10|1|0|NULL")
                              .arg(comp)
                              .arg(QStringLiteral("%1").arg(comp, 3, 10, QLatin1Char('0')) + QStringLiteral("11"))});
}

TEST_F(OutstandingRegisterTest, EachAdjustmentIsARowOfItsBill)
{
    bill("24S0000001", 11, "2024-06-01", "1000.00", "700.00");
    // The three lines differ in their mode: empty, Y and null. Only the line with the empty mode
    // passes its number and type on to the register; the other two rows have empty strings there.
    voucherLine("24B0000001", "24B0000001001", 11, "300.00", "", "41");
    voucherLine("24B0000002", "24B0000002001", 11, "300.00", "Y", "42");
    voucherLine("24B0000003", "24B0000003001", 11, "300.00", nullptr, "43");
    adjustment("24B0000001", "24B0000001001", "24S0000001", 11, "2024-06-10", "300.00");
    adjustment("24B0000002", "24B0000002001", "24S0000001", 11, "2024-06-11", "300.00");
    // A note that takes away: the amount negated, its kasar kept.
    adjustment("24B0000003", "24B0000003001", "24S0000001", 11, "2024-06-12", "500.00", "N", "0", "20.00");
    // Every row repeats the full bill amount of 1000, so amounts must not be added up over a
    // bill's rows. The days are the bill's, 1 to 30 June, whatever the adjustment's date. Advances
    // are filtered out.
    EXPECT_EQ(rows(QStringLiteral("autotrno, bill_no, amount, fd_date, bautotrno, trno, typetra, rec_amt, kapatamt, cdays"),
                   QStringLiteral("advpay = 0")),
              (QStringList{QStringLiteral("24S0000001|N24S0000001|1000.00|2024-06-10 00:00:00|24B0000001|41|BR|300.00|0.00|29"),
                           QStringLiteral("24S0000001|N24S0000001|1000.00|2024-06-11 00:00:00|24B0000002|||300.00|0.00|29"),
                           QStringLiteral("24S0000001|N24S0000001|1000.00|2024-06-12 00:00:00|24B0000003|||-500.00|20.00|29")}));
}

// A bill dated after the as-on date counts 0 days, not a negative number: 5 July against 30 June
// would be -5.
TEST_F(OutstandingRegisterTest, DayCountsAsOnTheDate)
{
    bill("24S0000001", 11, "2024-06-20", "100.00");
    bill("24S0000002", 11, "2024-06-30", "100.00");
    bill("24S0000003", 11, "2024-07-05", "100.00");
    EXPECT_EQ(rows(QStringLiteral("autotrno, cdays")),
              (QStringList{QStringLiteral("24S0000001|10"), QStringLiteral("24S0000002|0"), QStringLiteral("24S0000003|0")}));
}

// The days are the elapsed ones less the credit days, and never below 0: 45 - 30 = 15, while 20 -
// 30 gives 0. The bill's own credit days come before the party's, and with neither the elapsed
// days stand.
TEST_F(OutstandingRegisterTest, AgeingOnCreditDaysCountsTheDaysBeyondThem)
{
    in.ageing = in.beyondCreditDays = true;
    struct Case { const char *key; int party; const char *date; const char *cdays; const char *days; };
    const Case cases[] = {
        {"24OP000001", 11, "2024-05-16", "30", "15"},    // elapsed 45, 30 days' credit
        {"24OP000002", 11, "2024-06-10", "30", "0"},     // elapsed 20, still within
        {"24OP000003", 11, "2024-05-16", "NULL", "45"},  // no credit days anywhere
        {"24S0000004", 12, "2024-05-16", "NULL", "15"},  // the party's 30 days
        {"24S0000005", 12, "2024-05-16", "40", "5"},     // the bill's own before the party's
        {"24B0000009001", 12, "2024-05-16", "NULL", "45"},  // raised by a voucher line: elapsed days
    };
    for (const Case &c : cases)
        bill(c.key, c.party, c.date, "100.00", "0", 0, c.cdays);
    // This line's key equals the key of the last bill, which is what marks the bill as raised by a
    // voucher line. Party 12's 30 days are then not taken off.
    voucherLine("24B0000009", "24B0000009001", 12, "100.00", "Y");
    QStringList expected;
    for (const Case &c : cases)
        expected << QLatin1String(c.key) + u'|' + QLatin1String(c.days);
    // The rows come back ordered by key, while the cases are listed by rule.
    expected.sort();
    EXPECT_EQ(rows(QStringLiteral("autotrno, cdays"), QStringLiteral("advpay = 0")), expected);

    // Adjustment rows keep the elapsed days; the actual basis counts them all.
    Conn.execute(QStringLiteral("TRUNCATE TABLE Ledger"));
    // Once adjusted, the bill that showed 15 days above shows 45, because its 30 credit days no
    // longer count.
    adjustment("24B0000001", "24B0000001001", "24OP000001", 11, "2024-06-01", "10.00");
    EXPECT_EQ(rows(QStringLiteral("cdays"), QStringLiteral("autotrno = '24OP000001'")), QStringList{QStringLiteral("45")});
    // Ageing stays on and only the basis changes: the bill within its credit days goes from 0 to
    // its 20 elapsed days.
    in.beyondCreditDays = false;
    EXPECT_EQ(rows(QStringLiteral("cdays"), QStringLiteral("autotrno = '24OP000002'")), QStringList{QStringLiteral("20")});
}

TEST_F(OutstandingRegisterTest, MonthlyRowsCarryWhatIsStillToCome)
{
    in.monthly = true;
    bill("24S0000001", 11, "2024-05-01", "1000.00", "400.00");
    // Nothing has been recorded as received here. The null must count as zero, so that the whole
    // 1000 is still to come.
    MainConn.execute(QStringLiteral("INSERT INTO A_Mast (autotrno, bill_no, bill_date, party, bill_amt, rec_amt, purcflag) "
                                    "VALUES ('24S0000002', 'N2', '2024-05-02', 11, 1000, NULL, 0)"));
    adjustment("24B0000001", "24B0000001001", "24S0000001", 11, "2024-06-01", "400.00");
    // In a monthly row rec_amt holds the balance and not the receipt: 1000 - 400 = 600. The number
    // and date columns hold the bill's own number and date.
    EXPECT_EQ(rows(QStringLiteral("autotrno, rec_amt, tdsamt, kapatamt, trno, fd_date, bautotrno"), QStringLiteral("advpay = 0")),
              (QStringList{QStringLiteral("24S0000001|600.00|0.00|0.00|N24S0000001|2024-05-01 00:00:00|24B0000001"),
                           QStringLiteral("24S0000002|1000.00|0.00|0.00|N2|2024-05-02 00:00:00|24B0000001")}));
    // With the letter ticked as well the bills and adjustments come instead.
    in.pendingLetter = true;
    // The pending letter overrides monthly: the second bill, which has no adjustment, names itself
    // in bautotrno again.
    EXPECT_EQ(rows(QStringLiteral("autotrno, bautotrno"), QStringLiteral("advpay = 0")),
              (QStringList{QStringLiteral("24S0000001|24B0000001"), QStringLiteral("24S0000002|24S0000002")}));
}

// A bill drops out only when all of it is received: 1000 of 1000 goes, 999 of 1000 stays. A null
// receipt counts as nothing received, so that bill stays too.
TEST_F(OutstandingRegisterTest, OnlyPendingLeavesOutWhollyReceivedBills)
{
    in.onlyPending = true;
    bill("24S0000001", 11, "2024-05-01", "1000.00", "1000.00");
    bill("24S0000002", 11, "2024-05-01", "1000.00", "999.00");
    MainConn.execute(QStringLiteral("INSERT INTO A_Mast (autotrno, bill_no, bill_date, party, bill_amt, rec_amt, purcflag) "
                                    "VALUES ('24S0000003', 'N3', '2024-05-02', 11, 1000, NULL, 0)"));
    EXPECT_EQ(rows(QStringLiteral("autotrno")), (QStringList{QStringLiteral("24S0000002"), QStringLiteral("24S0000003")}));
}

// The mark is looked for inside branchstr, so party 12 with BA is included, and its case matters,
// so party 13 with a small a is not.
TEST_F(OutstandingRegisterTest, ThePartyKindChoosesTheSideAndTheMarkThePartiesExactly)
{
    bill("24S0000001", 11, "2024-05-01", "10.00");
    bill("24P0000001", 21, "2024-05-01", "20.00", "0", 1);
    bill("24S0000002", 12, "2024-05-01", "30.00");
    bill("24S0000003", 13, "2024-05-01", "40.00");  // marked 'a' by another workstation
    EXPECT_EQ(rows(QStringLiteral("autotrno")), (QStringList{QStringLiteral("24S0000001"), QStringLiteral("24S0000002")}));
    // The next build returns only the creditor's bill, so rows of the earlier run do not remain in
    // Ledger.
    in.partyKind = QStringLiteral("C");
    EXPECT_EQ(rows(QStringLiteral("autotrno")), QStringList{QStringLiteral("24P0000001")});
    in.partyKind = QStringLiteral("O");
    // Both sides together: two sale bills and one purchase bill. Party 13's bill is still left out
    // by its mark.
    EXPECT_EQ(rows(QStringLiteral("autotrno")).size(), 3);
}

TEST_F(OutstandingRegisterTest, AdvancesAreTheLinesNotWhollyAdjusted)
{
    bill("24S0000001", 11, "2024-05-01", "1000.00", "600.00");
    bill("24S0000002", 11, "2024-05-02", "500.00", "0");
    voucherLine("24B0000001", "24B0000001001", 11, "1000.00", "", "51");  // 600 + kasar 50 adjusted
    voucherLine("24B0000002", "24B0000002001", 11, "1000.00", "", "52");  // wholly adjusted
    voucherLine("24B0000003", "24B0000003001", 11, "1000.00", nullptr, "53");  // a journal's line: no mode
    voucherLine("24B0000004", "24B0000004001", 11, "80.00", "", "54");     // nothing adjusted
    adjustment("24B0000001", "24B0000001001", "24S0000001", 11, "2024-05-10", "600.00", "P", "0", "50.00");
    // The adjustment exceeds its bill of 500, and the bill's own received amount is still 0. The
    // open total follows the adjustment, so the bill adds nothing, neither 500 nor -500.
    adjustment("24B0000002", "24B0000002001", "24S0000002", 11, "2024-05-10", "1000.00");
    // The open bills: 24S0000001 1000 less 600 received; 24S0000002 500 less 1000 is none.
    EXPECT_EQ(rows(QStringLiteral("party, autotrno, amount, trno, fd_date, trsubtrno, typetra, rec_amt, afteradv"),
                   QStringLiteral("advpay = 1")),
              (QStringList{QStringLiteral("11|24B0000001|1000.00|51|2024-05-01 00:00:00|24B0000001001|BR|650.00|400.00"),
                           QStringLiteral("11|24B0000004|80.00|54|2024-05-01 00:00:00|24B0000004001|BR|0.00|400.00")}));
}

TEST_F(OutstandingRegisterTest, TheOpenBillTotalCountsEveryRowOfABill)
{
    bill("24S0000001", 11, "2024-05-01", "1000.00", "500.00");
    adjustment("24B0000001", "24B0000001001", "24S0000001", 11, "2024-05-10", "300.00");
    adjustment("24B0000002", "24B0000002001", "24S0000001", 11, "2024-05-11", "200.00");
    voucherLine("24B0000004", "24B0000004001", 11, "80.00", "");
    // Both receipts come off the bill amount once: 1000 - 300 - 200 = 500. Taking each row as a
    // bill of its own would give 700 + 800 = 1500.
    EXPECT_EQ(rows(QStringLiteral("afteradv"), QStringLiteral("advpay = 1")), QStringList{QStringLiteral("500.00")});
}

// The voucher keys with AD in them are folded into an ordinary adjustment of the same bill, so a
// bill's total stays the same with fewer rows.
TEST_F(OutstandingRegisterTest, SummaryMergesTheAdAdjustmentsIntoTheirBills)
{
    in.summary = true;
    bill("24S0000001", 11, "2024-05-01", "1000.00", "150.00");
    adjustment("24B0000001", "24B0000001001", "24S0000001", 11, "2024-05-10", "100.00");
    adjustment("24AD000001", "24AD000001001", "24S0000001", 11, "2024-05-11", "50.00");
    // Two ordinary receipts: the AD amount goes to one of them only.
    bill("24S0000002", 11, "2024-05-02", "1000.00", "90.00");
    adjustment("24B0000002", "24B0000002001", "24S0000002", 11, "2024-05-10", "40.00");
    adjustment("24B0000003", "24B0000003001", "24S0000002", 11, "2024-05-10", "20.00");
    adjustment("24AD000002", "24AD000002001", "24S0000002", 11, "2024-05-11", "30.00");
    // Adjusted through AD vouchers alone: one row with their sum.
    bill("24S0000003", 11, "2024-05-03", "1000.00", "50.00");
    adjustment("24AD000003", "24AD000003001", "24S0000003", 11, "2024-05-11", "30.00");
    adjustment("24AD000004", "24AD000004001", "24S0000003", 11, "2024-05-12", "20.00");
    // Bill 1 becomes 100 + 50 = 150. Bill 2 has two receipts of the same date, and the one with
    // the lower key takes the 30, giving 70 and 20. Bill 3 has no ordinary receipt, so its first
    // AD row takes both amounts, 30 + 20 = 50.
    EXPECT_EQ(rows(QStringLiteral("autotrno, bautotrno, rec_amt")),
              (QStringList{QStringLiteral("24S0000001|24B0000001|150.00"), QStringLiteral("24S0000002|24B0000002|70.00"),
                           QStringLiteral("24S0000002|24B0000003|20.00"), QStringLiteral("24S0000003|24AD000003|50.00")}));
}

TEST_F(OutstandingRegisterTest, NoAmountIsLeftNull)
{
    bill("24S0000001", 11, "2024-05-01", "1000.00", "0");
    // The three amount columns are left out of the insert on purpose; the register must still
    // write figures for them.
    MainConn.execute(QStringLiteral("INSERT INTO B_Mast (Autotrno, trsubtrno, bautotrno, party, tr_date, plflag) "
                                    "VALUES ('24B0000001', '24B0000001001', '24S0000001', 11, '2024-05-10', 'P')"));
    voucherLine("24B0000004", "24B0000004001", 11, "80.00", "");
    // Called for the build alone. Its result is dropped, and the two reads below look at that one
    // run.
    rows(QStringLiteral("ID"));
    EXPECT_EQ(read(QStringLiteral("COUNT(*)"), QStringLiteral("rec_amt IS NULL OR tdsamt IS NULL OR kapatamt IS NULL")),
              QStringList{QStringLiteral("0")});
    // One adjustment row and one advance row. Without this count, an empty Ledger would pass the
    // null check as well.
    EXPECT_EQ(read(QStringLiteral("COUNT(*)")), QStringList{QStringLiteral("2")});
}

// Bills adjusted as the voucher window adjusts them (receipts with kasar and TDS, a
// payment that takes back, no kasar or TDS on it): each bill's rows in the
// register add up to what the bill says it has received.
TEST_F(OutstandingRegisterTest, TheRowsOfABillAddUpToWhatItHasReceived)
{
    using namespace BillAdjustments;
    // The accounts the automatic TDS and kasar entries are posted to; their numbers 1 and 2 are
    // the ones given in the settings below.
    MainConn.execute(QStringLiteral("INSERT INTO Master (AutoTrNo, AC_CODE, AC_NAME, CL_BAL) VALUES (1, 'TDS', 'TDS A/C', 0), "
                                    "(2, 'KASAR', 'KASAR A/C', 0)"));
    bill("24S0000001", 11, "2024-05-01", "1000.00");
    bill("24S0000002", 11, "2024-05-02", "500.00");
    bill("24S0000003", 12, "2024-05-03", "800.00");
    AutoVoucherSettings settings;
    settings.kapatStyle = settings.tdsStyle = QStringLiteral("B");
    settings.kapatAuto = 2;
    settings.tdsAuto = 1;
    settings.yearEndDate = QStringLiteral("31/03/2025");
    settings.userId = 1;
    // Builds one grid row as the voucher window holds it. All columns start as empty text, so a
    // column that is not filled is blank and not null.
    auto row = [](const char *mark, const char *key, const char *amount, const char *kasar = "", const char *tds = "") {
        Row r(ColumnCount, DbValue(QString()));
        r[Mark] = DbValue(QString::fromLatin1(mark));
        r[BillNo] = DbValue(QStringLiteral("N") + QLatin1String(key));
        r[BillKey] = DbValue(QString::fromLatin1(key));
        r[Amount] = DbValue(QString::fromLatin1(amount));
        r[Kasar] = DbValue(QString::fromLatin1(kasar));
        r[Tds] = DbValue(QString::fromLatin1(tds));
        return r;
    };
    // Saves one voucher line with its adjustments. The line must be in mast_trm first, then it is
    // opened, then saved; its key is the voucher's key with 001 added.
    auto save = [&](const char *type, const char *voucher, int party, const char *amount, const Rows &rows) {
        Line line;
        line.type = QString::fromLatin1(type);
        line.voucherKey = QString::fromLatin1(voucher);
        line.lineKey = line.voucherKey + QStringLiteral("001");
        line.date = QStringLiteral("10/06/2024");
        line.party = party;
        line.amount = Decimal::fromText(QString::fromLatin1(amount));
        voucherLine(voucher, qPrintable(line.lineKey), party, amount, "");
        openLine(MainConn, line.voucherKey, line.lineKey);
        saveLine(MainConn, line, rows, settings);
    };
    // The line's 800 covers the two amounts, 600 + 200. The kasar of 50 and TDS of 10 come on top,
    // so the first bill has received 660.
    save("CR", "24C0000001", 11, "800.00", {row("P", "24S0000001", "600", "50", "10"), row("P", "24S0000002", "200")});
    // Marked L, this payment takes 100 back from the first bill and leaves 660 - 100 = 560.
    save("CP", "24D0000002", 11, "100.00", {row("L", "24S0000001", "100")});
    save("CR", "24C0000003", 12, "800.00", {row("P", "24S0000003", "800")});
    // The bills must agree with their adjustments before the register is compared with them;
    // otherwise a mismatch further down could come from the saving.
    const QStringList differences = billDifferences(MainConn);
    ASSERT_TRUE(differences.isEmpty()) << differences.join(u'\n').toStdString();

    in.partyKind = QStringLiteral("O");
    OutstandingRegister::build(Conn, MainConn, in);
    const ResultData bills = MainConn.fetch(QStringLiteral("SELECT autotrno, rec_amt FROM A_Mast ORDER BY autotrno"));
    // Makes sure the loop below really runs over all three bills.
    ASSERT_EQ(bills.rows.size(), 3u);
    for (const auto &b : bills.rows) {
        const QString key = b[0].toString();
        // Received, TDS and kasar are added up over the bill's rows, advances excluded. The
        // comparison is between texts, so both sides must also have the same number of decimals.
        EXPECT_EQ(Conn.scalar(QStringLiteral("SELECT SUM(rec_amt + tdsamt + kapatamt) FROM Ledger WHERE advpay = 0 AND autotrno = '")
                              + key + u'\'')
                      .toString(),
                  b[1].toString())
            << key.toStdString();
    }
}

}  // namespace

// A generated year with its outstanding bills (sale and purchase bills, opening
// bills, adjustments that take away, kasar, advances adjusted in part): the
// register writes the rows the one-statement floor of the benchmark writes, for
// the debtors, the creditors and both sides, every party marked; the floor is
// what the benchmark's figure stands beside.
TEST_F(OutstandingRegisterTest, TheRegisterWritesTheRowsOfItsFloor)
{
    Connection year;
    const QString yearDb = dbs().freshYear(QStringLiteral("d0072024"));
    year.open(TestServer::get().connectionString(yearDb));
    GeneratedYear::fill(year, 2000);
    OutstandingFloor::addOutstandingBills(year);
    // Marking comes after the fill, because the parties must exist to be marked.
    GeneratedYear::mark(year, QStringLiteral("A"), QStringLiteral("1"));
    // The floor's table copies Ledger's structure, so both sides store values in the same column
    // types. A table left by an earlier run is dropped first.
    Conn.execute(QStringLiteral("DROP TABLE IF EXISTS LedgerFloor"));
    Conn.execute(QStringLiteral("CREATE TABLE LedgerFloor LIKE Ledger"));
    // The floor is written over the year's connection but its table is in the master database, so
    // the name must carry the database.
    const QString floor = SqlText::identifier(MasterDbName) + QStringLiteral(".LedgerFloor");
    in.yearDb = yearDb;
    in.asOn = QDate(2025, 3, 31);
    // Reads a table as sorted text rows. Sorting by all the compared columns makes the order of
    // insertion irrelevant.
    auto written = [&](const QString &table) {
        QStringList out;
        for (const auto &row : Conn.fetch(QStringLiteral("SELECT ") + OutstandingFloor::registerColumns() + QStringLiteral(" FROM ")
                                          + table + QStringLiteral(" ORDER BY ") + OutstandingFloor::registerColumns())
                                   .rows) {
            QStringList cells;
            for (const DbValue &v : row)
                cells << (v.isNull() ? QStringLiteral("NULL") : v.toString());
            out << cells.join(u'|');
        }
        return out;
    };
    for (const char *kind : {"R", "P", "O"}) {
        in.partyKind = QString::fromLatin1(kind);
        OutstandingRegister::build(Conn, year, in);
        OutstandingFloor::write(year, floor, in.selectionMark, in.partyKind, in.asOn,
                                OutstandingRegister::companyNumber(in.yearDb));
        const QStringList rows = written(QStringLiteral("Ledger"));
        const QStringList floorRows = written(QStringLiteral("LedgerFloor"));
        // Two empty tables would be equal, so a minimum number of rows is required, and of
        // advances too, which are the rows whose first column is 1.
        EXPECT_GT(rows.size(), 500) << kind;
        EXPECT_GT(rows.filter(QRegularExpression(QStringLiteral("^1\\|"))).size(), 20) << kind << ": advances";
        // The rows of either the other lacks, a few of each.
        const auto lacking = [](const QStringList &from, const QStringList &in) {
            QStringList out;
            for (const QString &row : from)
                if (!in.contains(row) && out.size() < 5)
                    out << row;
            return out.join(u'\n').toStdString();
        };
        EXPECT_EQ(rows.size(), floorRows.size()) << kind;
        EXPECT_TRUE(rows == floorRows) << kind << "\nthe register's alone:\n" << lacking(rows, floorRows)
                                       << "\nthe floor's alone:\n" << lacking(floorRows, rows);
        // The same comparison made by the benchmark's own helper, which must also find no
        // difference between the two tables.
        EXPECT_EQ(OutstandingFloor::rowsUnlike(Conn, QStringLiteral("Ledger"), QStringLiteral("LedgerFloor")), 0) << kind;
    }
}
