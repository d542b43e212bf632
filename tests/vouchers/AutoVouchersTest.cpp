/*
 * Tests the automatic kasar and TDS journals and the ledger postings beside them, against a real
 * test database. Most scenarios go through saveVoucher and deleteVoucher, which write adjustment
 * rows to B_Mast, move the balances in Master, and raise or lower the journals in mast_tra
 * (headers) and mast_trm (lines), numbered from NoMast. The posting and journal functions read the
 * rows back from B_Mast, so rows must exist before a posting and be removed after its reversal.
 * Results are read back as text and compared exactly, and many tests end by running the program's
 * two consistency checks over the whole database.
 */
#include "common/BalanceCheck.h"
#include "common/DocumentSave.h"
#include "common/Globals.h"
#include "common/SqlLiterals.h"
#include "common/StoreSteps.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "tests/support/Workstation.h"
#include "tests/vouchers/VoucherRows.h"
#include "vouchers/AutoVouchers.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Ledgers of the tests: the TDS, kasar and JV ledgers, two parties.
constexpr int TdsLedger = 1;
constexpr int KasarLedger = 2;
// The settings built below do not name this ledger, yet the expected inserts carry its number 3 as
// db_acc in the header and in both lines.
constexpr int JvLedger = 3;
// The party number is the tail of every journal key, so the 37 shows up in the literals below:
// K12537 is bill 125 of this party.
constexpr int Party = 37;
constexpr int OtherParty = 38;

// Gives kasar and TDS the same grouping letter, "B" (per bill) unless told otherwise; "Y" groups
// per year and "M" per month. Tests that need a missing ledger or two different styles change the
// returned copy. The year end is written dd/MM/yyyy and becomes the date of a per-year journal.
AutoVoucherSettings settings(const QString &style = QStringLiteral("B"))
{
    AutoVoucherSettings s;
    s.kapatStyle = style;
    s.tdsStyle = style;
    s.kapatAuto = KasarLedger;
    s.tdsAuto = TdsLedger;
    s.yearEndDate = QStringLiteral("31/03/2025");
    s.userId = 1;
    return s;
}

// One row of B_Mast as a test states it. Several rows may share one line key, as when a receipt
// line settles two bills.
struct Adjustment {
    QString line;  // the voucher line's key
    QString bill;
    QString date;  // yyyy-MM-dd
    int party;
    // Kasar and TDS go into the INSERT as bare numbers, without quoting, so both must hold numeric
    // text; "0" stands for none, not an empty string.
    QString kasar;
    QString tds;
    // "C" marks a receipt and "D" a payment; with anything else the row is stored but moves no
    // balance and raises no journal.
    QString entryType;
};

}  // namespace

// Fixture with five ledgers in place and helpers that act as the voucher screens do. saveVoucher
// and deleteVoucher each run as one unit, and postLine holds the sign rule they share. The reading
// helpers return text, so a test compares amounts with both their decimals.
class AutoVouchersTest : public WorkstationTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, because the ledger rows are written through MainConn. The
        // tests count on these ledgers starting at a balance of 0.00.
        WorkstationTest::SetUp();
        VoucherRows::ledger(MainConn, TdsLedger, QStringLiteral("TDS A/C"), QStringLiteral("TDS ACCOUNT"));
        VoucherRows::ledger(MainConn, KasarLedger, QStringLiteral("KASAR A/C"), QStringLiteral("KASAR ACCOUNT"));
        VoucherRows::ledger(MainConn, JvLedger, QStringLiteral("JV A/C"), QStringLiteral("JV ACCOUNT"));
        VoucherRows::ledger(MainConn, Party, QStringLiteral("P37"), QStringLiteral("Party 37"));
        VoucherRows::ledger(MainConn, OtherParty, QStringLiteral("P38"), QStringLiteral("Party 38"));
    }

    // Writes the voucher's adjustment rows and posts their kasar and TDS as the bill
    // page does, then raises the journals as the voucher's save does: one unit.
    void saveVoucher(const QString &voucher, const std::vector<Adjustment> &rows, const AutoVoucherSettings &s)
    {
        // Rows, balances and journals share one unit, so an exception from any step inside takes
        // all of them back; AFailedSaveLeavesNoJournalAndNoNumber relies on this.
        runDocumentSave(MainConn, [&](DocumentSave &) {
            QStringList lines;
            for (const Adjustment &a : rows) {
                // All eight values go to a single arg call, which fills the placeholders in one
                // pass; with chained calls a percent sign and digit inside a bill number could be
                // taken for a placeholder.
                MainConn.execute(QStringLiteral("INSERT INTO B_Mast (Autotrno, tr_date, party, bill_no, plflag, trsubtrno, "
                                                "rec_amt, kapatamt, tdsamt, EntryType) VALUES (%1, '%2', %3, %4, 'P', %5, 100, %6, %7, %8)")
                                     .arg(Sql_Value(DbValue(voucher), 200), a.date, QString::number(a.party),
                                          Sql_Value(DbValue(a.bill), 200), Sql_Value(DbValue(a.line), 200), a.kasar,
                                          a.tds, Sql_Value(DbValue(a.entryType), 200)));
                // postLine handles all rows of a line together, so each line key is kept once. A
                // line with kasar 6 and 5 must move 11; listed twice, it would move 22.
                if (!lines.contains(a.line))
                    lines << a.line;
            }
            // Posting waits until all rows are inserted, because postLine reads a line's
            // adjustments back from the table.
            for (const QString &line : lines)
                postLine(line, true, s);
            // Kasar goes before TDS, and this order decides the numbers: when one save makes both
            // journals, the kasar journal takes the lower one.
            Kapat_Entry_Save(voucher, s, MainConn);
            TDS_Entry_Save(voucher, s, MainConn);
        });
    }

    // The bill page's posting of a line: a receipt posts with PLUS, a payment with MINUS.
    void postLine(const QString &line, bool apply, const AutoVoucherSettings &s)
    {
        // The rows come from the database, not from the caller, so the same code serves the save
        // and the delete.
        const auto rows = lineAdjustments(MainConn, line);
        // The first row's type speaks for the whole line. A line without rows, or one that is
        // neither receipt nor payment, leaves here before any posting.
        if (rows.empty() || (rows.front().entryType != QLatin1String("C") && rows.front().entryType != QLatin1String("D")))
            return;
        const bool receipt = rows.front().entryType == QLatin1String("C");
        // Applying a receipt gives PLUS and taking it back MINUS. For a payment both sides turn:
        // applying compares false with true and gives MINUS, taking back compares false with false
        // and gives PLUS.
        const QString act = receipt == apply ? QStringLiteral("PLUS") : QStringLiteral("MINUS");
        Kapat_Post(rows, act, s, MainConn);
        TDS_Post(rows, act, s, MainConn);
    }

    // The voucher's delete: the journals lowered, the adjustments taken back and removed.
    void deleteVoucher(const QString &voucher, const AutoVoucherSettings &s)
    {
        // The order inside matters: lowering the journals and taking back the balances both work
        // from the voucher's rows in B_Mast, so the DELETE has to come last.
        runDocumentSave(MainConn, [&](DocumentSave &) {
            Kapat_Entry_Update(voucher, s, MainConn);
            Tds_Entry_Update(voucher, s, MainConn);
            // DISTINCT keeps a line with several adjustments from being taken back once per row,
            // since postLine already covers the whole line.
            const ResultData lines = MainConn.fetch(QStringLiteral("SELECT DISTINCT trsubtrno FROM B_Mast WHERE Autotrno = ")
                                                    + Sql_Value(DbValue(voucher), 200));
            for (const auto &l : lines.rows)
                postLine(l[0].toString(), false, s);
            MainConn.execute(QStringLiteral("DELETE FROM B_Mast WHERE Autotrno = ") + Sql_Value(DbValue(voucher), 200));
        });
    }

    // Returns the stored balance as text, for example "-10.00", so the number of decimals is part
    // of each comparison.
    QString balance(int ledger)
    {
        return MainConn.scalar(QStringLiteral("SELECT CL_BAL FROM Master WHERE AutoTrNo = %1").arg(ledger)).toString();
    }

    // header amount | line 001 amount | line 002 amount, "-" for a missing row
    QString journal(const QString &key)
    {
        // A missing row and a NULL amount both come back as a null value and show as "-", which
        // sets them apart from a journal lowered to "0.00".
        auto amount = [&](const QString &sql) {
            const DbValue v = MainConn.scalar(sql);
            return v.isNull() ? QStringLiteral("-") : v.toString();
        };
        // A line's key is the journal key plus a three-digit number, 001 for the first party and
        // 002 for the kasar or TDS ledger. Further lines, such as 003 for a second party, do not
        // appear in this text.
        return amount(QStringLiteral("SELECT amount FROM mast_tra WHERE autotrno = '%1'").arg(key)) + u'|'
               + amount(QStringLiteral("SELECT amount FROM mast_trm WHERE mauto = '") + key + QStringLiteral("001'")) + u'|'
               + amount(QStringLiteral("SELECT amount FROM mast_trm WHERE mauto = '") + key + QStringLiteral("002'"));
    }

    // The last journal number given out, not the next one: a counter at 41 reads 42 once one
    // journal has been made.
    QString counter() { return MainConn.scalar(QStringLiteral("SELECT trno FROM NoMast WHERE typetra = 'MJ'")).toString(); }

    // Runs two separate checks: the ledger balances against the adjustments, and the journals
    // against the adjustments. Both return a list of differences, which is printed on failure so
    // that the ledger or journal at fault can be seen. The settings must be those the vouchers
    // were saved with, since the journal keys depend on the styles.
    void expectChecksClean(const AutoVoucherSettings &s)
    {
        const QStringList ledgers = ledgerBalanceDifferences(MainConn, AdjustmentLedgers{s.kapatAuto, s.tdsAuto});
        EXPECT_TRUE(ledgers.isEmpty()) << ledgers.join(u'\n').toStdString();
        const QStringList journals = autoVoucherDifferences(MainConn, s);
        EXPECT_TRUE(journals.isEmpty()) << journals.join(u'\n').toStdString();
    }
};

// ---- Keys and dates -------------------------------------------------------------------

struct KeyCase {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char *name;
    const char *style;
    const char *bill;
    const char *date;
    long party;
    // Empty when the style yields no key.
    const char *key;
    const char *autoDate;  // what the date holds after the call (it starts as "01/01/2000")
};

// Needs no ledgers or rows, so it stands on the plain parameterized test and not on the database
// fixture.
class AutoVoucherKeyTest : public ::testing::TestWithParam<KeyCase> {};

// Runs each row of the table through both key functions. They take the date as an in-out argument:
// it is replaced by the journal's date when a key is made and left as it was otherwise.
TEST_P(AutoVoucherKeyTest, KeyAndDate)
{
    const KeyCase &c = GetParam();
    AutoVoucherSettings s = settings(QString::fromUtf8(c.style));
    // A start value that no row of the table expects from a successful call, so an untouched date
    // can be told from one that was set.
    QString date = QStringLiteral("01/01/2000");
    EXPECT_EQ(Kapat_AutoNo(QString::fromUtf8(c.bill), QString::fromUtf8(c.date), c.party, s, date),
              QString::fromUtf8(c.key));
    EXPECT_EQ(date, QString::fromUtf8(c.autoDate));
    // The TDS twin: the same key but for its first letter, the same date.
    QString tdsDate = QStringLiteral("01/01/2000");
    const QString tdsKey = TDS_AutoNo(QString::fromUtf8(c.bill), QString::fromUtf8(c.date), c.party, s, tdsDate);
    // Swaps the first letter, K12537 becoming T12537. For an empty expected key nothing can be
    // swapped, and a null QString compares equal to an empty one.
    EXPECT_EQ(tdsKey, *c.key ? u'T' + QString::fromUtf8(c.key).mid(1) : QString());
    EXPECT_EQ(tdsDate, QString::fromUtf8(c.autoDate));
}

// The key is K, then the group, then the party. Per bill, the group is the bill number as typed,
// blanks included. Per year, it is the calendar year of the date, so December 2024 and January
// 2025 get different keys though both carry the date 31/03/2025. Per month, it is the two-digit
// month without a year, so February 2024 and February 2025 share K0237 and differ only in their
// last day. Nothing separates group and party, hence 12 with 537 reads the same as 125 with 37.
INSTANTIATE_TEST_SUITE_P(
    Styles, AutoVoucherKeyTest,
    ::testing::Values(KeyCase{"PerBill", "B", "125", "15/06/2024", 37, "K12537", "15/06/2024"},
                      KeyCase{"PerYear", "Y", "125", "15/06/2024", 37, "K202437", "31/03/2025"},
                      KeyCase{"PerMonth", "M", "125", "15/06/2024", 37, "K0637", "30/06/2024"},
                      KeyCase{"PerYearDecember", "Y", "9", "15/12/2024", 37, "K202437", "31/03/2025"},
                      KeyCase{"PerYearJanuaryIsAnotherJournal", "Y", "9", "15/01/2025", 37, "K202537", "31/03/2025"},
                      KeyCase{"FebruaryOfALeapYear", "M", "9", "10/02/2024", 37, "K0237", "29/02/2024"},
                      KeyCase{"FebruaryOfAnotherYear", "M", "9", "10/02/2025", 37, "K0237", "28/02/2025"},
                      KeyCase{"BlanksOfTheBillStay", "B", " 12 ", "15/06/2024", 37, "K 12 37", "15/06/2024"},
                      KeyCase{"BillTwelveOfParty537Collides", "B", "12", "15/06/2024", 537, "K12537", "15/06/2024"},
                      KeyCase{"SmallLetterNoKey", "b", "125", "15/06/2024", 37, "", "01/01/2000"},
                      KeyCase{"EmptyStyleNoKey", "", "125", "15/06/2024", 37, "", "01/01/2000"},
                      KeyCase{"OtherLetterNoKey", "X", "125", "15/06/2024", 37, "", "01/01/2000"}),
    [](const ::testing::TestParamInfo<KeyCase> &info) { return std::string(info.param.name); });

// ---- Kasar and TDS postings ------------------------------------------------------------------

TEST_F(AutoVouchersTest, AReceiptsKasarMovesFromThePartyToTheKasarLedgerAndAResaveNetsTheNewAmount)
{
    const AutoVoucherSettings s = settings();
    // The row is written directly and only the posting functions are called, so this test moves
    // balances without raising a journal.
    MainConn.execute(QStringLiteral("INSERT INTO B_Mast (Autotrno, tr_date, party, bill_no, trsubtrno, kapatamt, tdsamt, EntryType) "
                                    "VALUES ('24B0000001', '2024-06-15', 37, '125', '24B0000001001', 10, 0, 'C')"));
    Kapat_Post(lineAdjustments(MainConn, QStringLiteral("24B0000001001")), QStringLiteral("PLUS"), s, MainConn);
    TDS_Post(lineAdjustments(MainConn, QStringLiteral("24B0000001001")), QStringLiteral("PLUS"), s, MainConn);
    EXPECT_EQ(balance(KasarLedger), QStringLiteral("10.00"));
    EXPECT_EQ(balance(Party), QStringLiteral("-10.00"));
    EXPECT_EQ(balance(TdsLedger), QStringLiteral("0.00"));  // no TDS on the row

    // Saved again at 15: the 10 taken back, the 15 posted.
    Kapat_Post(lineAdjustments(MainConn, QStringLiteral("24B0000001001")), QStringLiteral("MINUS"), s, MainConn);
    // The update must stand between the two postings, because each one reads the row afresh. Taken
    // back after the update, the amount would be 15 instead of 10, and the ledger would end at 10
    // - 15 + 15 = 10.
    MainConn.execute(QStringLiteral("UPDATE B_Mast SET kapatamt = 15"));
    Kapat_Post(lineAdjustments(MainConn, QStringLiteral("24B0000001001")), QStringLiteral("PLUS"), s, MainConn);
    EXPECT_EQ(balance(KasarLedger), QStringLiteral("15.00"));
    EXPECT_EQ(balance(Party), QStringLiteral("-15.00"));
    // Only the ledger check is run here, as there are no journals to compare with the row.
    const QStringList differences = ledgerBalanceDifferences(MainConn, AdjustmentLedgers{KasarLedger, TdsLedger});
    EXPECT_TRUE(differences.isEmpty()) << differences.join(u'\n').toStdString();
}

TEST_F(AutoVouchersTest, OnlyExactlyMinusTakesBack)
{
    const AutoVoucherSettings s = settings();
    // Built by hand, without a row in B_Mast: the posting functions work on the adjustments they
    // are given. The receipt carries kasar 4.50 and TDS 2, so one posting moves the party by 6.50.
    const std::vector<BillAdjustment> row{{QStringLiteral("1"), QStringLiteral("15/06/2024"), Party,
                                           Decimal::fromText(QStringLiteral("4.50")), Decimal::fromText(QStringLiteral("2")),
                                           QStringLiteral("C")}};
    // Each act in turn: "MINUS" takes back, every other text posts.
    const struct {
        // The expected balances add up from case to case, so the order of the cases is fixed.
        // Kasar runs 4.50, 9.00, 13.50, back to 9.00 at the exact "MINUS", then 13.50 again at
        // "Minus"; the party holds the negative sum of kasar and TDS each time.
        const char *act;
        const char *kasar;
        const char *tds;
        const char *party;
    } cases[] = {{"PLUS", "4.50", "2.00", "-6.50"},   {"minus", "9.00", "4.00", "-13.00"}, {"", "13.50", "6.00", "-19.50"},
                 {"MINUS", "9.00", "4.00", "-13.00"}, {"Minus", "13.50", "6.00", "-19.50"}};
    for (const auto &c : cases) {
        Kapat_Post(row, QString::fromUtf8(c.act), s, MainConn);
        TDS_Post(row, QString::fromUtf8(c.act), s, MainConn);
        EXPECT_EQ(balance(KasarLedger), QString::fromUtf8(c.kasar)) << c.act;
        EXPECT_EQ(balance(TdsLedger), QString::fromUtf8(c.tds)) << c.act;
        EXPECT_EQ(balance(Party), QString::fromUtf8(c.party)) << c.act;
    }
}

TEST_F(AutoVouchersTest, APaymentPostsTheOtherWayAndAMissingLedgerLosesOnlyItsSide)
{
    AutoVoucherSettings s = settings();
    const Decimal ten = Decimal::fromText(QStringLiteral("10"));
    // Both amounts are 10, but the first call posts kasar only, so the TDS half stays out of the
    // balances checked after it.
    const std::vector<BillAdjustment> payment{{QStringLiteral("1"), QStringLiteral("15/06/2024"), Party, ten, ten,
                                               QStringLiteral("D")}};
    Kapat_Post(payment, QStringLiteral("MINUS"), s, MainConn);  // a payment posts with MINUS
    EXPECT_EQ(balance(KasarLedger), QStringLiteral("-10.00"));
    EXPECT_EQ(balance(Party), QStringLiteral("10.00"));

    // Ledger number 0 means that none is set. The party side is still posted: it stands at 10, and
    // kasar and TDS of 10 each bring it to -10, while the kasar ledger stays at -10 and the TDS
    // ledger at 0.
    s.kapatAuto = 0;
    s.tdsAuto = 0;
    Kapat_Post(payment, QStringLiteral("PLUS"), s, MainConn);
    TDS_Post(payment, QStringLiteral("PLUS"), s, MainConn);
    EXPECT_EQ(balance(KasarLedger), QStringLiteral("-10.00"));
    EXPECT_EQ(balance(TdsLedger), QStringLiteral("0.00"));
    EXPECT_EQ(balance(Party), QStringLiteral("-10.00"));

    // A journal line's adjustment (neither "C" nor "D") posts nothing.
    const std::vector<BillAdjustment> journalLine{{QStringLiteral("1"), QStringLiteral("15/06/2024"), Party, ten, ten,
                                                   QString()}};
    // Uses fresh settings with both ledgers present, so the empty entry type is the only reason
    // that nothing moves.
    Kapat_Post(journalLine, QStringLiteral("PLUS"), settings(), MainConn);
    EXPECT_EQ(balance(KasarLedger), QStringLiteral("-10.00"));
    EXPECT_EQ(balance(Party), QStringLiteral("-10.00"));
}

// A ledger whose balance is Null takes the posting as from 0, as the voucher store's
// postings beside it do: the kasar is not lost.
TEST_F(AutoVouchersTest, AKasarLedgerWithANullBalanceTakesThePosting)
{
    // In SQL, NULL plus 10 is still NULL, so a plain addition would leave this ledger without a
    // balance while the party was lowered by 10.
    MainConn.execute(QStringLiteral("UPDATE Master SET CL_BAL = NULL WHERE AutoTrNo = %1").arg(KasarLedger));
    const std::vector<BillAdjustment> receipt{{QStringLiteral("1"), QStringLiteral("15/06/2024"), Party,
                                               Decimal::fromText(QStringLiteral("10")), Decimal(), QStringLiteral("C")}};
    Kapat_Post(receipt, QStringLiteral("PLUS"), settings(), MainConn);
    EXPECT_EQ(balance(KasarLedger), QStringLiteral("10.00"));
    EXPECT_EQ(balance(Party), QStringLiteral("-10.00"));
}

// ---- The journals --------------------------------------------------------------------------

namespace {

// Reduces a statement log to the writes on the journal tables, "mast_tr" matching headers and
// lines alike. Reads are dropped, and so are the writes to B_Mast, Master and NoMast, whose names
// do not contain that text.
QStringList journalStatements(const QStringList &log)
{
    // Matches only a quoted date with a time, so the changing time stamps become 'NOW' while a
    // plain date such as '2024-6-15' stays and is compared.
    static const QRegularExpression time(QStringLiteral("'\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d'"));
    QStringList out;
    // Takes each statement by value, because replace changes the string in place and the log
    // itself must stay as it is.
    for (QString s : log)
        if (s.contains(QLatin1String("mast_tr"), Qt::CaseInsensitive) && !s.startsWith(QLatin1String("select"), Qt::CaseInsensitive))
            out << s.replace(time, QStringLiteral("'NOW'"));
    return out;
}

}  // namespace

TEST_F(AutoVouchersTest, TheFirstRowMakesTheJournalWithItsTwoLines)
{
    // The counter row has month '01' although the receipt is of June, and it is still the one
    // counted up.
    MainConn.execute(QStringLiteral("INSERT INTO NoMast (typetra, mmonth, trno) VALUES ('MJ', '01', 41)"));
    MainConn.setStatementLogging(true);
    saveVoucher(QStringLiteral("24B0000001"),
                {{QStringLiteral("24B0000001001"), QStringLiteral("125"), QStringLiteral("2024-06-15"), Party,
                  QStringLiteral("10"), QStringLiteral("0"), QStringLiteral("C")}},
                settings());
    MainConn.setStatementLogging(false);
    EXPECT_EQ(journalStatements(MainConn.statementLog()),
              (QStringList{
                  QStringLiteral(" insert into mast_tra (autotrno,db_acc,cr_acc,typetra,entry_code,tr_no,tr_des,tr_date,amount,"
                                 "adduser,adddatetime) values ('K12537',3, Null ,'MJ','K','42','Kapat Auto Entry','2024-6-15',"
                                 "10.00,1,'NOW')"),
                  QStringLiteral("Insert into mast_trm (cr_acc, db_acc, amount, typetra, entry_code, autotrno, code, tr_date, "
                                 "mtr_no, crdb, mauto, tr_des, tr_no, AddUser, AddDateTime) values ( Null ,3,10.00,'MJ','K',"
                                 "'K12537',37,'2024-6-15','42','C','K12537001','Kapat Auto Entry','42',1,'NOW')"),
                  QStringLiteral("Insert into mast_trm (cr_acc, db_acc, amount, typetra, entry_code, autotrno, code, tr_date, "
                                 "mtr_no, crdb, mauto, tr_des, tr_no, AddUser, AddDateTime) values ( Null ,3,10.00,'MJ','K',"
                                 "'K12537',2,'2024-6-15','42','D','K12537002','Kapat Auto Entry','42',1,'NOW')")}));
    EXPECT_EQ(counter(), QStringLiteral("42"));
    EXPECT_EQ(journal(QStringLiteral("K12537")), QStringLiteral("10.00|10.00|10.00"));
    // No TDS on the row: no TDS journal, no second number.
    EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT COUNT(*) FROM mast_tra")).toInt(), 1);
    expectChecksClean(settings());
}

TEST_F(AutoVouchersTest, ASecondRowOfTheGroupRaisesTheJournalAndAPaymentTakesTheOtherSides)
{
    // Per year, the two vouchers below fall into one journal in spite of their different bills and
    // months.
    const AutoVoucherSettings s = settings(QStringLiteral("Y"));
    // A payment first: the party line a debit, the ledger line a credit.
    saveVoucher(QStringLiteral("24P0000001"),
                {{QStringLiteral("24P0000001001"), QStringLiteral("7"), QStringLiteral("2024-05-02"), Party,
                  QStringLiteral("4"), QStringLiteral("1.50"), QStringLiteral("D")}},
                s);
    const ResultData sides = MainConn.fetch(QStringLiteral("SELECT mauto, code, crdb FROM mast_trm ORDER BY mauto"));
    // An ASSERT, because the checks below index four rows and must not run on a shorter result.
    ASSERT_EQ(sides.rows.size(), 4u);
    // Key, account and side are joined into one text; the adjacent literals on the right are
    // joined by the compiler in the same way.
    EXPECT_EQ(sides.rows[0][0].toString() + sides.rows[0][1].toString() + sides.rows[0][2].toString(), QStringLiteral("K202437001" "37" "D"));
    EXPECT_EQ(sides.rows[1][0].toString() + sides.rows[1][1].toString() + sides.rows[1][2].toString(), QStringLiteral("K202437002" "2" "C"));
    EXPECT_EQ(sides.rows[2][0].toString() + sides.rows[2][1].toString() + sides.rows[2][2].toString(), QStringLiteral("T202437001" "37" "D"));
    EXPECT_EQ(sides.rows[3][0].toString() + sides.rows[3][1].toString() + sides.rows[3][2].toString(), QStringLiteral("T202437002" "1" "C"));
    // Making a journal leaves the edit user empty; the checks further down show when it gets
    // filled.
    const QString stamped = MainConn.scalar(QStringLiteral("SELECT COUNT(*) FROM mast_tra WHERE EditUser IS NOT NULL")).toString();
    EXPECT_EQ(stamped, QStringLiteral("0"));

    // A receipt of the same year: both rows raise the same journals, sides stay.
    saveVoucher(QStringLiteral("24R0000002"),
                {{QStringLiteral("24R0000002001"), QStringLiteral("8"), QStringLiteral("2024-07-01"), Party,
                  QStringLiteral("6"), QStringLiteral("2"), QStringLiteral("C")},
                 {QStringLiteral("24R0000002001"), QStringLiteral("9"), QStringLiteral("2024-07-01"), Party,
                  QStringLiteral("5"), QStringLiteral("0"), QStringLiteral("C")}},
                s);
    // Payment and receipts add up here whatever their side: 4 + 6 + 5 = 15 for kasar and 1.50 + 2
    // + 0 = 3.50 for TDS. The ledger balances differ from this, as there the payment counts
    // against the receipts.
    EXPECT_EQ(journal(QStringLiteral("K202437")), QStringLiteral("15.00|15.00|15.00"));
    EXPECT_EQ(journal(QStringLiteral("T202437")), QStringLiteral("3.50|3.50|3.50"));
    // The side was set by the payment that made the line, and the receipts raise its amount
    // without turning it.
    EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT crdb FROM mast_trm WHERE mauto = 'K202437001'")).toString(), QStringLiteral("D"));
    EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT COUNT(*) FROM mast_trm")).toInt(), 4);
    // One number each, and the date of a per-year journal is the year's end.
    EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(autotrno, ':', tr_no, ':', tr_date) ORDER BY autotrno) FROM mast_tra")).toString(),
              QStringLiteral("K202437:1:2025-03-31,T202437:2:2025-03-31"));
    // The kasar raise stamps the header, the TDS raise does not.
    EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT EditUser FROM mast_tra WHERE autotrno = 'K202437'")).toString(), QStringLiteral("1"));
    EXPECT_TRUE(MainConn.scalar(QStringLiteral("SELECT EditUser FROM mast_tra WHERE autotrno = 'T202437'")).isNull());
    expectChecksClean(s);
}

TEST_F(AutoVouchersTest, PerBillALaterReceiptMovesTheDateAndKeepsTheNumber)
{
    const AutoVoucherSettings s = settings();
    saveVoucher(QStringLiteral("24R0000001"),
                {{QStringLiteral("24R0000001001"), QStringLiteral("125"), QStringLiteral("2024-06-15"), Party,
                  QStringLiteral("10"), QStringLiteral("0"), QStringLiteral("C")}},
                s);
    // Same bill and party as before, so the key is K12537 again and the later date finds the
    // existing journal.
    saveVoucher(QStringLiteral("24R0000002"),
                {{QStringLiteral("24R0000002001"), QStringLiteral("125"), QStringLiteral("2024-08-20"), Party,
                  QStringLiteral("2.25"), QStringLiteral("0"), QStringLiteral("C")}},
                s);
    // The header keeps number 1, takes the date of the later receipt and grows to 10 + 2.25 =
    // 12.25.
    EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT CONCAT(tr_no, ' ', tr_date, ' ', amount) FROM mast_tra")).toString(),
              QStringLiteral("1 2024-08-20 12.25"));
    // The lines keep the date they were made with.
    EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT tr_date FROM mast_trm WHERE mauto = 'K12537001'")).toString(),
              QStringLiteral("2024-06-15"));
    expectChecksClean(s);
}

TEST_F(AutoVouchersTest, WithoutATdsLedgerTheTdsJournalHasItsPartyLineOnly)
{
    AutoVoucherSettings s = settings(QStringLiteral("M"));
    s.tdsAuto = 0;
    for (const char *voucher : {"24R0000001", "24R0000002"})
        saveVoucher(QString::fromLatin1(voucher),
                    {{QString::fromLatin1(voucher) + QStringLiteral("001"), QStringLiteral("1"), QStringLiteral("2024-06-15"), Party,
                      QStringLiteral("0"), QStringLiteral("3"), QStringLiteral("C")}},
                    s);
    // Two receipts of 3 in June give 6.00, and the "-" shows that the raise did not add the ledger
    // line later either. Party 37 is still lowered by the full 6.
    EXPECT_EQ(journal(QStringLiteral("T0637")), QStringLiteral("6.00|6.00|-"));
    EXPECT_EQ(balance(TdsLedger), QStringLiteral("0.00"));
    EXPECT_EQ(balance(Party), QStringLiteral("-6.00"));
    // Lowering also has to cope with the absent ledger line: header and party line go from 6 to 3.
    deleteVoucher(QStringLiteral("24R0000001"), s);
    EXPECT_EQ(journal(QStringLiteral("T0637")), QStringLiteral("3.00|3.00|-"));
    expectChecksClean(s);
}

TEST_F(AutoVouchersTest, NoJournalWithoutKasarForAJournalLineOrWithoutAStyle)
{
    // No kasar or TDS, a journal line's adjustment, then a company without style.
    saveVoucher(QStringLiteral("24R0000001"),
                {{QStringLiteral("24R0000001001"), QStringLiteral("1"), QStringLiteral("2024-06-15"), Party,
                  QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("C")}},
                settings());
    // Both amounts are 5, so here it is the missing entry type and not a zero amount that keeps
    // the journals away.
    saveVoucher(QStringLiteral("24J0000002"),
                {{QStringLiteral("24J0000002001"), QStringLiteral("2"), QStringLiteral("2024-06-15"), Party,
                  QStringLiteral("5"), QStringLiteral("5"), QString()}},
                settings());
    // Logs the voucher without a valid style through its save and its delete. The loop below also
    // rejects reads, so without a key the journal tables must not be touched at all.
    MainConn.setStatementLogging(true);
    saveVoucher(QStringLiteral("24R0000003"),
                {{QStringLiteral("24R0000003001"), QStringLiteral("3"), QStringLiteral("2024-06-15"), Party,
                  QStringLiteral("5"), QStringLiteral("5"), QStringLiteral("C")}},
                settings(QStringLiteral("b")));
    deleteVoucher(QStringLiteral("24R0000003"), settings(QStringLiteral("b")));
    MainConn.setStatementLogging(false);
    for (const QString &sql : MainConn.statementLog())
        EXPECT_FALSE(sql.contains(QLatin1String("mast_tr"), Qt::CaseInsensitive)) << sql.toStdString();
    EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT COUNT(*) FROM mast_tra")).toInt(), 0);
    // No counter row was even created, so none of the three vouchers took a number.
    EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT COUNT(*) FROM NoMast")).toInt(), 0);
    // The journal line's kasar reached no balance either.
    EXPECT_EQ(balance(Party), QStringLiteral("0.00"));
}

// New journals take their numbers in the order the voucher's adjustments were
// saved, here the second line's before the first's, however the server reads them.
TEST_F(AutoVouchersTest, NewJournalsAreNumberedInTheOrderTheAdjustmentsWereSaved)
{
    const AutoVoucherSettings s = settings();
    saveVoucher(QStringLiteral("24R0000001"),
                {{QStringLiteral("24R0000001002"), QStringLiteral("9"), QStringLiteral("2024-06-15"), OtherParty,
                  QStringLiteral("4"), QStringLiteral("0"), QStringLiteral("C")},
                 {QStringLiteral("24R0000001001"), QStringLiteral("125"), QStringLiteral("2024-06-15"), Party,
                  QStringLiteral("10"), QStringLiteral("0"), QStringLiteral("C")}},
                s);
    EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(autotrno, ':', tr_no) ORDER BY tr_no) FROM mast_tra"))
                  .toString(),
              QStringLiteral("K938:1,K12537:2"));
    expectChecksClean(s);
}

// Bill 125 of party 37 and bill 12 of party 537 share the key K12537: one journal,
// a line for each party with its own kasar, both raised and lowered on their own.
TEST_F(AutoVouchersTest, TwoPartiesSharingAKeyHaveALineEach)
{
    const AutoVoucherSettings s = settings();
    // Party 537 is not among the fixture's ledgers and is added for this test, so that 12 followed
    // by 537 gives the same key as 125 followed by 37.
    VoucherRows::ledger(MainConn, 537, QStringLiteral("P537"), QStringLiteral("Party 537"));
    saveVoucher(QStringLiteral("24R0000001"),
                {{QStringLiteral("24R0000001001"), QStringLiteral("125"), QStringLiteral("2024-06-15"), Party,
                  QStringLiteral("10"), QStringLiteral("0"), QStringLiteral("C")}},
                s);
    saveVoucher(QStringLiteral("24R0000002"),
                {{QStringLiteral("24R0000002001"), QStringLiteral("12"), QStringLiteral("2024-06-16"), 537,
                  QStringLiteral("7"), QStringLiteral("0"), QStringLiteral("C")}},
                s);
    auto lines = [this] {
        return MainConn.scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(mauto, ':', code, ':', crdb, ':', amount) ORDER BY "
                                              "mauto) FROM mast_trm WHERE autotrno = 'K12537'"))
            .toString();
    };
    EXPECT_EQ(lines(), QStringLiteral("K12537001:37:C:10.00,K12537002:2:D:17.00,K12537003:537:C:7.00"));
    EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT amount FROM mast_tra WHERE autotrno = 'K12537'")).toString(),
              QStringLiteral("17.00"));
    expectChecksClean(s);
    deleteVoucher(QStringLiteral("24R0000002"), s);
    EXPECT_EQ(lines(), QStringLiteral("K12537001:37:C:10.00,K12537002:2:D:10.00,K12537003:537:C:0.00"));
    expectChecksClean(s);
    // The journal check tells a party's kasar on another party's line.
    MainConn.execute(QStringLiteral("UPDATE mast_trm SET code = 37 WHERE mauto = 'K12537003'"));
    EXPECT_FALSE(autoVoucherDifferences(MainConn, s).isEmpty());
}

// ---- Reversal ------------------------------------------------------------------------------

TEST_F(AutoVouchersTest, AnEditSavedUnchangedOrCancelledRestoresEveryAmount)
{
    const AutoVoucherSettings s = settings(QStringLiteral("M"));
    const QString voucher = QStringLiteral("24R0000001");
    // Two bills of one party in one month: one journal, lowered twice.
    saveVoucher(voucher,
                {{voucher + QStringLiteral("001"), QStringLiteral("1"), QStringLiteral("2024-06-15"), Party,
                  QStringLiteral("10"), QStringLiteral("1"), QStringLiteral("C")},
                 {voucher + QStringLiteral("001"), QStringLiteral("2"), QStringLiteral("2024-06-15"), Party,
                  QStringLiteral("5"), QStringLiteral("2"), QStringLiteral("C")}},
                s);
    saveVoucher(QStringLiteral("24R0000002"),
                {{QStringLiteral("24R0000002001"), QStringLiteral("3"), QStringLiteral("2024-06-20"), Party,
                  QStringLiteral("7"), QStringLiteral("0"), QStringLiteral("C")}},
                s);
    // Kept as text, to be compared after the lowering and raising below.
    const QString kasar = journal(QStringLiteral("K0637"));
    const QString tds = journal(QStringLiteral("T0637"));
    // Kasar is 10 + 5 from the first voucher and 7 from the second; TDS is 1 + 2, the second
    // voucher having none.
    EXPECT_EQ(kasar, QStringLiteral("22.00|22.00|22.00"));
    EXPECT_EQ(tds, QStringLiteral("3.00|3.00|3.00"));

    // The edit lowers by both rows ...
    Kapat_Entry_Update(voucher, s, MainConn);
    Tds_Entry_Update(voucher, s, MainConn);
    EXPECT_EQ(journal(QStringLiteral("K0637")), QStringLiteral("7.00|7.00|7.00"));
    EXPECT_EQ(journal(QStringLiteral("T0637")), QStringLiteral("0.00|0.00|0.00"));
    // ... and the TDS lowering stamps its header.
    EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT EditUser FROM mast_tra WHERE autotrno = 'T0637'")).toString(), QStringLiteral("1"));
    // Saved unchanged (or cancelled: the same raise): every amount back.
    Kapat_Entry_Save(voucher, s, MainConn);
    TDS_Entry_Save(voucher, s, MainConn);
    EXPECT_EQ(journal(QStringLiteral("K0637")), kasar);
    EXPECT_EQ(journal(QStringLiteral("T0637")), tds);
    // Still one kasar and one TDS header: the raise found the TDS journal at zero and used it
    // again instead of making another.
    EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT COUNT(*) FROM mast_tra")).toInt(), 2);
    expectChecksClean(s);
}

TEST_F(AutoVouchersTest, DeletingTheOnlyFeederLeavesTheJournalAtZero)
{
    const AutoVoucherSettings s = settings();
    saveVoucher(QStringLiteral("24R0000001"),
                {{QStringLiteral("24R0000001001"), QStringLiteral("125"), QStringLiteral("2024-06-15"), Party,
                  QStringLiteral("10"), QStringLiteral("4"), QStringLiteral("C")}},
                s);
    deleteVoucher(QStringLiteral("24R0000001"), s);
    // The rows remain at zero, which keeps the key and its number for the next voucher of the
    // group.
    EXPECT_EQ(journal(QStringLiteral("K12537")), QStringLiteral("0.00|0.00|0.00"));
    EXPECT_EQ(journal(QStringLiteral("T12537")), QStringLiteral("0.00|0.00|0.00"));
    EXPECT_EQ(balance(KasarLedger), QStringLiteral("0.00"));
    EXPECT_EQ(balance(TdsLedger), QStringLiteral("0.00"));
    // The receipt had lowered the party by 10 + 4 = 14, and the delete gives back both parts.
    EXPECT_EQ(balance(Party), QStringLiteral("0.00"));
    expectChecksClean(s);
    // A later save of the group raises the same rows again, with the same number.
    saveVoucher(QStringLiteral("24R0000002"),
                {{QStringLiteral("24R0000002001"), QStringLiteral("125"), QStringLiteral("2024-07-15"), Party,
                  QStringLiteral("3"), QStringLiteral("0"), QStringLiteral("C")}},
                s);
    EXPECT_EQ(journal(QStringLiteral("K12537")), QStringLiteral("3.00|3.00|3.00"));
    // The counter had reached 2, one number for kasar and one for TDS; a newly made journal would
    // have shown 3 here.
    EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT tr_no FROM mast_tra WHERE autotrno = 'K12537'")).toString(), QStringLiteral("1"));
    expectChecksClean(s);
}

// A save that fails while its journals are raised leaves no journal and takes no
// number: at the kasar journal's number, or at the TDS journal once the kasar
// journal is written whole and both numbers are taken.
TEST_F(AutoVouchersTest, AFailedSaveLeavesNoJournalAndNoNumber)
{
    const AutoVoucherSettings s = settings();
    MainConn.execute(QStringLiteral("INSERT INTO NoMast (typetra, mmonth, trno) VALUES ('MJ', '', 5)"));
    // Each pair names a step and the occurrence of it that fails. The first stops at the first
    // number taken, the second at the second journal step, which is the TDS one.
    const std::pair<StoreStep, int> failures[] = {{StoreStep::TakeNumber, 1}, {StoreStep::AutomaticJournals, 2}};
    for (const auto &[failing, at] : failures) {
        SCOPED_TRACE(storeStepName(failing).toStdString());
        int reached = 0;
        // The hook counts only the chosen step, as the comparison comes before the increment.
        // failing and at are captured as copies under their own names because structured bindings
        // cannot be captured directly before C++20.
        StoreSteps::setHook(MainConn, [&, failing = failing, at = at](StoreStep step) {
            if (step == failing && ++reached == at)
                throw DbError(DbError::GeneralFailure, QStringLiteral("the server went away"));
        });
        EXPECT_THROW(saveVoucher(QStringLiteral("24R0000001"),
                                 {{QStringLiteral("24R0000001001"), QStringLiteral("125"), QStringLiteral("2024-06-15"), Party,
                                   QStringLiteral("10"), QStringLiteral("5"), QStringLiteral("C")}},
                                 s),
                     DbError);
        // The hook refers to reached, which lives for one pass of the loop, so it must be removed
        // before the pass ends; it would also fail the plain save after the loop.
        StoreSteps::setHook(MainConn, {});
        // Shows that the save failed at the intended point and not earlier for another reason.
        EXPECT_EQ(reached, at);
        EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT COUNT(*) FROM mast_tra")).toInt(), 0);
        EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT COUNT(*) FROM mast_trm")).toInt(), 0);
        EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT COUNT(*) FROM B_Mast")).toInt(), 0);
        // In the second case the counter had already gone to 7 inside the unit, and it must read 5
        // again afterwards.
        EXPECT_EQ(counter(), QStringLiteral("5"));
        EXPECT_EQ(balance(Party), QStringLiteral("0.00"));
        EXPECT_EQ(balance(KasarLedger), QStringLiteral("0.00"));
        EXPECT_EQ(balance(TdsLedger), QStringLiteral("0.00"));
    }
    // Unhindered, the same save makes both journals, numbered 6 and 7.
    saveVoucher(QStringLiteral("24R0000001"),
                {{QStringLiteral("24R0000001001"), QStringLiteral("125"), QStringLiteral("2024-06-15"), Party,
                  QStringLiteral("10"), QStringLiteral("5"), QStringLiteral("C")}},
                s);
    EXPECT_EQ(journal(QStringLiteral("K12537")), QStringLiteral("10.00|10.00|10.00"));
    EXPECT_EQ(journal(QStringLiteral("T12537")), QStringLiteral("5.00|5.00|5.00"));
    EXPECT_EQ(counter(), QStringLiteral("7"));
    expectChecksClean(s);
}

TEST_F(AutoVouchersTest, TheJournalCheckFindsTwoHeadersAndLinesOutOfStep)
{
    const AutoVoucherSettings s = settings();
    saveVoucher(QStringLiteral("24R0000001"),
                {{QStringLiteral("24R0000001001"), QStringLiteral("125"), QStringLiteral("2024-06-15"), Party,
                  QStringLiteral("10"), QStringLiteral("2"), QStringLiteral("C")}},
                s);
    // Shows that the check reports nothing before the two changes, so what it finds afterwards
    // comes from them.
    EXPECT_TRUE(autoVoucherDifferences(MainConn, s).isEmpty());
    // Breaks one journal in each of two ways. The TDS ledger line becomes 9 against a header of 2.
    // The kasar journal gets a second header of amount 0, which leaves the sum of its headers at
    // 10, so the count of headers has to give it away.
    MainConn.execute(QStringLiteral("UPDATE mast_trm SET amount = 9 WHERE mauto = 'T12537002'"));
    MainConn.execute(QStringLiteral("INSERT INTO mast_tra (autotrno, typetra, entry_code, amount) VALUES ('K12537', 'MJ', 'K', 0)"));
    const QStringList found = autoVoucherDifferences(MainConn, s);
    // One entry per journal, K before T. It is an ASSERT because both entries are indexed next.
    ASSERT_EQ(found.size(), 2) << found.join(u'\n').toStdString();
    EXPECT_TRUE(found[0].startsWith(QLatin1String("journal=K12537, headers=2"))) << found[0].toStdString();
    // The count of headers is right here, so this entry is there for the line's amount.
    EXPECT_TRUE(found[1].startsWith(QLatin1String("journal=T12537, headers=1"))) << found[1].toStdString();
}

// ---- Several workstations at once ---------------------------------------------------

#include <QCoreApplication>
#include <QProcess>

// Workstations save, edit and delete receipts and payments whose adjustments fall
// into the same journals (kasar per month, TDS per bill, two parties): afterwards
// every balance agrees with the adjustments, every journal with its adjustments,
// no key has two headers and no journal number repeats.
TEST_F(AutoVouchersTest, WorkstationsAtOnceKeepTheJournalsAndBalancesExact)
{
    AutoVoucherSettings s = settings(QStringLiteral("M"));
    s.tdsStyle = QStringLiteral("B");
    const QString worker = QCoreApplication::applicationDirPath() + QStringLiteral("/tst_kasar_worker");
    // QProcess can be neither copied nor moved, so the vector holds pointers.
    std::vector<std::unique_ptr<QProcess>> workers;
    // All four are started before any is waited for, so that their saves overlap; waiting inside
    // this loop would run them one after another.
    for (int w = 0; w < 4; ++w) {
        auto p = std::make_unique<QProcess>();
        // Lets the workers' error output appear in this test's own, where a failing worker can be
        // read.
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(worker, {dbs().yearName(), QStringLiteral("40"), QString::number(3000 + w), QString::number(w)});
        workers.push_back(std::move(p));
    }
    for (auto &p : workers) {
        // Waits up to ten minutes for each worker. A timeout ends the test here, since the checks
        // below make sense only once the workers have stopped writing.
        ASSERT_TRUE(p->waitForFinished(600000));
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p->exitCode(), 0);
    }
    // Together with the next line, makes sure that journals and adjustments were left behind; on
    // empty tables the checks after it would pass without proving anything.
    EXPECT_GT(MainConn.scalar(QStringLiteral("SELECT COUNT(*) FROM mast_tra")).toInt(), 2);
    EXPECT_GT(MainConn.scalar(QStringLiteral("SELECT COUNT(*) FROM B_Mast")).toInt(), 0);
    expectChecksClean(s);
    EXPECT_TRUE(MainConn.fetch(QStringLiteral("SELECT tr_no FROM mast_tra GROUP BY tr_no HAVING COUNT(*) > 1")).rows.empty());
    // The numbers are cast because as text "9" would sort above "10". With no number repeated, a
    // highest number equal to the count of journals means they run from 1 without a gap; a lost
    // number would show as, say, 12 against 11.
    EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT MAX(CAST(tr_no AS UNSIGNED)) FROM mast_tra")).toString(),
              MainConn.scalar(QStringLiteral("SELECT COUNT(*) FROM mast_tra")).toString());
}
