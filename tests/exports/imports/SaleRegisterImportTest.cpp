// The sale register import on the year database: bills made and worked out
// again as cash sales, posted as the sales window posts them, and the rows it
// refuses before anything is written.
#include "common/BalanceCheck.h"
#include "common/Numbering.h"
#include "common/RowEditLock.h"
#include "common/StoreSteps.h"
#include "exports/imports/SaleRegisterImport.h"
#include "platform/MessageLayer.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "tests/exports/imports/ImportsFixture.h"

#include <gtest/gtest.h>

namespace {

using Kind = ImportOutcome::Kind;
// An invalid QVariant, which writeSheet skips, so the cell stays blank instead of holding an empty
// text.
const QVariant Empty;

// The amount includes its tax. For 250 at 12 per cent, 250 x 12 / 112 is 26.7857, so the tax is
// 26.79 and 223.21 is left before tax. The first part is 6 per cent of 223.21, 13.3926, held as
// 13.39, and the second is what remains of the tax, 13.40.
TEST(SaleRegisterSplit, TheTaxSplitOutOfTheAmount)
{
    struct Case {
        const char *a, *totPer, *tper1, *taxAmt, *amount, *taxAmt1, *taxAmt2;
    } cases[] = {
        {"118", "18", "9", "18.00", "100.00", "9.00", "9.00"},
        {"100", "5", "2.5", "4.76", "95.24", "2.38", "2.38"},
        // The odd paisa falls on the second part.
        {"250", "12", "6", "26.79", "223.21", "13.39", "13.40"},
        // Halves go to the even paisa: 0.125 is 0.12, then 0.065 is 0.06.
        {"0.25", "100", "50", "0.12", "0.13", "0.06", "0.06"},
        // A form of no tax: the whole amount before tax.
        {"80", "0", "0", "0", "80", "0", "0"},
    };
    for (const Case &c : cases) {
        // Figures are read from text so that the comparisons are between exact decimals, with no
        // binary fraction in between.
        const auto d = [](const char *x) { return Decimal::fromText(QString::fromLatin1(x)); };
        const SaleRegisterImport::Split s = SaleRegisterImport::split(d(c.a), d(c.totPer), d(c.tper1));
        EXPECT_EQ(s.taxAmt, d(c.taxAmt)) << c.a;
        EXPECT_EQ(s.amount, d(c.amount)) << c.a;
        EXPECT_EQ(s.taxAmt1, d(c.taxAmt1)) << c.a;
        EXPECT_EQ(s.taxAmt2, d(c.taxAmt2)) << c.a;
        // The rate keeps the tax in it: an imported line has a quantity of one, so its rate is the
        // whole amount.
        EXPECT_EQ(s.rate, d(c.a)) << c.a;
        // The two must add back to the bill exactly. Rounding each by itself would break this:
        // 0.25 at 100 per cent has two halves of 0.125, and both to the even paisa make 0.24.
        EXPECT_EQ(s.taxAmt + s.amount, d(c.a)) << c.a;
    }
}

// Ledgers: cash 2, the account picked 3, the two tax parts 5 and 6, a party 10.
constexpr long Cash = 2, Account = 3, Part1 = 5, Part2 = 6, Party = 10;

// Gives each test a small year whose ledgers stand at zero, so a closing balance read afterwards
// is the sum of what was posted. The tests import sheets through import(), then read the tables,
// compare figures() before and after, or ask balanceChecks() whether the books still agree.
class SaleRegisterImportTest : public ImportsTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, as the inserts below go through its year connection.
        ImportsTest::SetUp();
        // Keeps the prompts raised during a test, so that the tests can check that the import
        // reports through its outcome and asks nothing.
        messages = std::make_shared<ScriptedMessages>();
        installMessageSink(messages);
        // The first and last day a bill may bear; the refusal tests step one day past the end. The
        // short year becomes part of the key of each posted bill.
        context.yearStartDate = QStringLiteral("01/04/2024");
        context.yearEndDate = QStringLiteral("31/03/2025");
        context.yearShort = QStringLiteral("24");
        // Imported bills take this ledger as their party, which is how a cash sale is told from
        // the window's bill to ledger 10.
        context.cashAuto = Cash;
        // The ids must match the constants above, since the expected rows spell them out as
        // numbers.
        yearConn().execute(QStringLiteral(
            "INSERT INTO Master (AutoTrNo, AC_CODE, AC_NAME, OP_BAL, CL_BAL) VALUES (2, 'CASH', 'Cash', 0, 0), "
            "(3, 'SALE', 'Counter Sales', 0, 0), (5, 'T1', 'Tax part 1', 0, 0), (6, 'T2', 'Tax part 2', 0, 0), "
            "(10, 'P', 'Party', 0, 0)"));
        // Forms: 1 at 18 (9 and 9), 2 at 5 (2.5 and 2.5), 3 at 12 (6 and 6).
        yearConn().execute(QStringLiteral(
            "INSERT INTO FormMast (AutoTrNo, Code, Name, Tot_Per, TPer1, TPer2, TFlag1, TFlag2, Flat_CalcReq, "
            "Party_Autotrno, Party_Autotrno1) VALUES (1, 'V18', 'VAT 18', 18, 9, 9, 1, 1, 1, 5, 6), "
            "(2, 'V5', 'VAT 5', 5, 2.5, 2.5, 1, 1, 1, 5, 6), (3, 'V12', 'VAT 12', 12, 6, 6, 1, 1, 1, 5, 6)"));
        // Items in the unit 7: I18, I5 and I12 on those forms; NOFORM without one;
        // BADFORM on a form not there; BADUNIT in a unit not there.
        yearConn().execute(QStringLiteral("INSERT INTO UnitMast (Autotrno, Code, Name) VALUES (7, 'NOS', 'Numbers')"));
        // I18 alone opens with stock, 50 pieces worth 5000. I5 and I12 start from nothing, so a
        // sale takes them below zero, which the import is expected to allow.
        yearConn().execute(QStringLiteral(
            "INSERT INTO ItemMaster (Autotrno, ItemCode, UnitAuto, TaxAuto, OpQty, OpValue, ClQty, ClValue) VALUES "
            "(1, 'I18', 7, 1, 50, 5000, 50, 5000), (2, 'I5', 7, 2, 0, 0, 0, 0), (3, 'I12', 7, 3, 0, 0, 0, 0), "
            "(4, 'NOFORM', 7, 0, 0, 0, 0, 0), (5, 'BADFORM', 7, 99, 0, 0, 0, 0), (6, 'BADUNIT', 8, 1, 0, 0, 0, 0)"));
    }
    // Takes out the sink that SetUp put in, so that messages raised after this test do not reach
    // its list.
    void TearDown() override { installMessageSink(nullptr); }

    // Builds a new register from the context on each call, so a change to the context counts from
    // the next import, and a repeated import can know the earlier bills from the database alone.
    ImportOutcome import(const std::vector<std::vector<QVariant>> &rows)
    {
        SaleRegisterImport register_(context, Account);
        // The heading takes sheet row 1, so the first row passed in is row 2 in the refusals, and
        // the row at index i is row i + 2.
        std::vector<std::vector<QVariant>> sheet{{"Bill No", "BillDate", "Item", "Amount"}};
        sheet.insert(sheet.end(), rows.begin(), rows.end());
        return run(register_, sheet);
    }
    // Every figure the import may move, as one text to compare.
    QString figures()
    {
        // The ids are part of the text, so a bill or line deleted and written anew shows as a
        // change even when its amounts are the same. The order inside each group_concat keeps the
        // text from depending on the order in which the server reads the rows.
        QStringList all;
        for (const char *sql :
             {"select group_concat(AutoTrNo, ':', cl_bal order by AutoTrNo) from Master",
              "select group_concat(Autotrno, ':', ClQty, '/', ClValue order by Autotrno) from ItemMaster",
              "select group_concat(autotrno, ':', bill_no, '/', bill_amt order by autotrno) from A_Mast",
              "select group_concat(Autotrno, ':', BillNo, '/', NetAmount order by Autotrno) from Inv_Mast",
              "select group_concat(Autotrno, ':', MainAuto, '/', ItemAuto, '/', NetAmount order by Autotrno) from Inv_Sub"})
            all << yearConn().scalar(QString::fromLatin1(sql)).toString();
        return all.join(u'|');
    }
    // Joins the differences found in ledger balances, item stock, bills and document totals. An
    // empty list means that the stored totals agree with the entries behind them, which the
    // expected figures of a single test cannot show for the whole year.
    QStringList balanceChecks()
    {
        return ledgerBalanceDifferences(yearConn(), AdjustmentLedgers{}) + itemStockDifferences(yearConn())
               + billDifferences(yearConn()) + documentTotalDifferences(yearConn());
    }
    YearContext context;
    std::shared_ptr<ScriptedMessages> messages;
};

TEST_F(SaleRegisterImportTest, NewBillsAreCashSalesPostedAsTheSalesWindowPostsThem)
{
    // Each row tries another kind of cell: blanks around an item code, an amount as text, a bill
    // without an item, a row without a bill number, and a quote inside a number, which must come
    // through the SQL unharmed. Without an item there is no line to sell, so the 75 of S4 is not
    // taken and the bill is saved at 0.00.
    const ImportOutcome outcome = import({
        {"S1", "05/06/2024", " I18 ", 118},
        {"S2", "06/06/2024", "I5", "100"},
        {"S3", QDate(2024, 6, 7), "I12", 250},  // a date cell
        {"S4", "08/06/2024", Empty, 75},
        {Empty, "passed over"},
        {"A'1", "09/06/2024", "I18", 59},
    });
    ASSERT_EQ(int(outcome.kind), int(Kind::Written)) << outcome.message.toStdString();
    // Five matches the bills written, not the six rows given: the row without a bill number does
    // not count.
    EXPECT_EQ(steps, 5);
    EXPECT_TRUE(messages->prompts().isEmpty()) << messages->prompts().join(u'\n').toStdString();
    // After the date stand the bill type 2 of a cash sale, the picked ledger 3 as the account and
    // the cash ledger 2 as the party.
    EXPECT_EQ(rows(QStringLiteral("SELECT BillNo, CAST(BillDate AS DATE), BillType, AcAuto, PartyAuto, Amount, TaxAmt, "
                                  "TaxAmt1, TaxAmt2, GrossAmount, NetAmount FROM Inv_Mast ORDER BY Autotrno")),
              (QStringList{
                  QStringLiteral("S1|2024-06-05|2|3|2|100.00|18.00|9.00|9.00|118.00|118.00"),
                  QStringLiteral("S2|2024-06-06|2|3|2|95.24|4.76|2.38|2.38|100.00|100.00"),
                  QStringLiteral("S3|2024-06-07|2|3|2|223.21|26.79|13.39|13.40|250.00|250.00"),
                  QStringLiteral("S4|2024-06-08|2|3|2|0.00|0.00|0.00|0.00|0.00|0.00"),
                  QStringLiteral("A'1|2024-06-09|2|3|2|50.00|9.00|4.50|4.50|59.00|59.00"),
              }));
    // Four lines for five bills, since S4 has none. The rate carries the amount with tax, 118.000,
    // while the line's Amount is the 100.00 before tax.
    EXPECT_EQ(rows(QStringLiteral("SELECT h.BillNo, s.ItemAuto, s.UnitAuto, s.TaxAuto, s.Qty, s.RatePer, s.Rate, "
                                  "s.Amount, s.TaxPer, s.TaxPer1, s.TaxPer2, s.TaxAmt, s.TaxAmt1, s.TaxAmt2, s.NetAmount "
                                  "FROM Inv_Sub s JOIN Inv_Mast h ON h.Autotrno = s.MainAuto ORDER BY s.Autotrno")),
              (QStringList{
                  QStringLiteral("S1|1|7|1|1.000|1.000|118.000|100.00|18.000|9.000|9.000|18.00|9.00|9.00|118.00"),
                  QStringLiteral("S2|2|7|2|1.000|1.000|100.000|95.24|5.000|2.500|2.500|4.76|2.38|2.38|100.00"),
                  QStringLiteral("S3|3|7|3|1.000|1.000|250.000|223.21|12.000|6.000|6.000|26.79|13.39|13.40|250.00"),
                  QStringLiteral("A'1|1|7|1|1.000|1.000|59.000|50.00|18.000|9.000|9.000|9.00|4.50|4.50|59.00"),
              }));
    // Each bill keyed by its code, the short year, "S" and its id.
    const long s1 = long(yearConn().scalar(QStringLiteral("SELECT Autotrno FROM Inv_Mast WHERE BillNo = 'S1'")).toLongLong());
    // The join follows the key held on the sale itself, so a bill posted under any other key would
    // give no row here.
    EXPECT_EQ(rows(QStringLiteral("SELECT h.ACAutotrno, a.BILL_NO, a.PARTY, a.BILL_AMT, a.PURCFLAG FROM Inv_Mast h "
                                  "JOIN A_Mast a ON a.AUTOTRNO = h.ACAutotrno WHERE h.BillNo = 'S1'")),
              QStringList{billCodeOf(QStringLiteral("24"), QStringLiteral("S"), s1) + QStringLiteral("|S1|2|118.00|0")});
    // Cash takes the bills whole, the tax parts their halves, the account the rest.
    EXPECT_EQ(rows(QStringLiteral("SELECT AutoTrNo, CL_BAL FROM Master ORDER BY AutoTrNo")),
              (QStringList{QStringLiteral("2|527.00"), QStringLiteral("3|-468.45"), QStringLiteral("5|-29.27"),
                           QStringLiteral("6|-29.28"), QStringLiteral("10|0.00")}));
    // Stock leaves at the amount before tax: I18 is sold twice, so 50 becomes 48 and 5000 less 100
    // and 50 becomes 4850.
    EXPECT_EQ(rows(QStringLiteral("SELECT Autotrno, ClQty, ClValue FROM ItemMaster WHERE Autotrno <= 3 ORDER BY Autotrno")),
              (QStringList{QStringLiteral("1|48.000|4850.00"), QStringLiteral("2|-1.000|-95.24"),
                           QStringLiteral("3|-1.000|-223.21")}));
    EXPECT_EQ(balanceChecks(), QStringList());
}

// An amount of more than two places is held at two as a typed figure is, a half
// away from zero, before the tax is split out of it: 5.005 is a bill of 5.01.
TEST_F(SaleRegisterImportTest, AnAmountOfMorePlacesIsRoundedHalfAwayFromZeroBeforeTheSplit)
{
    // R1 and R2 must agree although one is a number and the other a text. The double nearest to
    // 5.005 lies just below it, so rounding the binary value would give 5.00 for R1. R4 must be
    // rounded in one go, since going by way of 5.005 would make it 5.01. R5 is exactly a half:
    // away from zero it is 0.13, whereas the split's own rounding to even would give 0.12.
    const ImportOutcome outcome = import({
        {"R1", "05/06/2024", "I18", 5.005},
        {"R2", "05/06/2024", "I18", "5.005"},
        {"R4", "05/06/2024", "I18", "5.0049"},
        {"R5", "05/06/2024", "I5", 0.125},
    });
    ASSERT_EQ(int(outcome.kind), int(Kind::Written)) << outcome.message.toStdString();
    // The split works on the rounded bill: 5.01 x 18 / 118 is 0.764, so 0.76 tax and 4.25 before
    // it. For R5, 0.13 x 5 / 105 is 0.006, so the tax is 0.01 and 0.12 is left.
    EXPECT_EQ(rows(QStringLiteral("SELECT h.BillNo, h.NetAmount, h.Amount, h.TaxAmt, s.Rate, s.Amount, s.NetAmount "
                                  "FROM Inv_Mast h JOIN Inv_Sub s ON s.MainAuto = h.Autotrno ORDER BY h.Autotrno")),
              (QStringList{
                  QStringLiteral("R1|5.01|4.25|0.76|5.010|4.25|5.01"),
                  QStringLiteral("R2|5.01|4.25|0.76|5.010|4.25|5.01"),
                  QStringLiteral("R4|5.00|4.24|0.76|5.000|4.24|5.00"),
                  QStringLiteral("R5|0.13|0.12|0.01|0.130|0.12|0.13"),
              }));
    EXPECT_TRUE(balanceChecks().isEmpty()) << balanceChecks().join(u'\n').toStdString();
}

TEST_F(SaleRegisterImportTest, TheSameSheetAgainWorksItsBillsOutAgainPostingNothingTwice)
{
    const std::vector<std::vector<QVariant>> sheet = {
        {"S1", "05/06/2024", "I18", 118},
        {"S2", "06/06/2024", Empty, 40},
        {"S3", "07/06/2024", "I12", 250},
    };
    ASSERT_EQ(int(import(sheet).kind), int(Kind::Written));
    const QString once = figures();
    const ImportOutcome again = import(sheet);
    ASSERT_EQ(int(again.kind), int(Kind::Written)) << again.message.toStdString();
    // Equal texts mean equal ids as well as equal balances: the second run has to find its bills
    // by number and keep their rows, not add new ones or replace them.
    EXPECT_EQ(figures(), once);
    EXPECT_EQ(balanceChecks(), QStringList());

    // Worked out again from changed rows: another item and amount, the item
    // dropped, an item given to the bill that had none. The old posting comes off.
    const ImportOutcome changed = import({
        {"S1", "10/06/2024", "I5", 100},
        {"S2", "06/06/2024", "I18", 118},
        {"S3", "07/06/2024", Empty, 250},
    });
    ASSERT_EQ(int(changed.kind), int(Kind::Written)) << changed.message.toStdString();
    // The bills keep their order by id, so they were changed in place. S1 takes its new date too,
    // and S3, now without an item, falls to zero although its row still says 250.
    EXPECT_EQ(rows(QStringLiteral("SELECT BillNo, CAST(BillDate AS DATE), Amount, TaxAmt, NetAmount FROM Inv_Mast "
                                  "ORDER BY Autotrno")),
              (QStringList{QStringLiteral("S1|2024-06-10|95.24|4.76|100.00"), QStringLiteral("S2|2024-06-06|100.00|18.00|118.00"),
                           QStringLiteral("S3|2024-06-07|0.00|0.00|0.00")}));
    EXPECT_EQ(rows(QStringLiteral("SELECT h.BillNo, s.ItemAuto, s.NetAmount FROM Inv_Sub s JOIN Inv_Mast h ON "
                                  "h.Autotrno = s.MainAuto ORDER BY h.Autotrno")),
              (QStringList{QStringLiteral("S1|2|100.00"), QStringLiteral("S2|1|118.00")}));
    // Counts without the join above, which would hide a line whose bill is gone.
    EXPECT_EQ(yearConn().scalar(QStringLiteral("SELECT count(*) FROM Inv_Sub")).toLongLong(), 2);
    // Cash is now 100 + 118 + 0 = 218 and the account 95.24 + 100 = 195.24. Had the old postings
    // stayed, cash would still hold the first sheet's 118 and 250 on top.
    EXPECT_EQ(rows(QStringLiteral("SELECT AutoTrNo, CL_BAL FROM Master WHERE AutoTrNo IN (2, 3) ORDER BY AutoTrNo")),
              (QStringList{QStringLiteral("2|218.00"), QStringLiteral("3|-195.24")}));
    // I18 went back with S1 and out again with S2, so one piece is gone: 49 worth 4900. I12
    // returns to zero because S3 no longer sells it.
    EXPECT_EQ(rows(QStringLiteral("SELECT Autotrno, ClQty, ClValue FROM ItemMaster WHERE Autotrno <= 3 ORDER BY Autotrno")),
              (QStringList{QStringLiteral("1|49.000|4900.00"), QStringLiteral("2|-1.000|-95.24"),
                           QStringLiteral("3|0.000|0.00")}));
    EXPECT_EQ(balanceChecks(), QStringList());
    EXPECT_TRUE(messages->prompts().isEmpty()) << messages->prompts().join(u'\n').toStdString();
}

TEST_F(SaleRegisterImportTest, BadRowsAreListedAndNothingIsWritten)
{
    // A bill the sales window saved (another party, two lines), and an imported
    // bill now being edited on another workstation.
    ASSERT_EQ(int(import({{"S9", "05/06/2024", "I18", 118}, {"S8", "05/06/2024", "I18", 118}}).kind), int(Kind::Written));
    // The edit lock is taken on a connection of its own, as another workstation would hold it, and
    // that connection stays open past the import.
    Connection editing;
    editing.open(dbs().yearConnectionString());
    ASSERT_EQ(RowEditLock::take(editing, QStringLiteral("Inv_Mast"),
                                long(yearConn().scalar(QStringLiteral("SELECT Autotrno FROM Inv_Mast WHERE BillNo = 'S8'"))
                                         .toLongLong())),
              RowEditLock::Outcome::Taken);
    // W1 differs from an imported bill in its type and its party. W2 has the type, account and
    // party of one, so its two lines, added next, are what tells it apart. Both are dated within
    // the lock set below, yet the reason expected for them is who made the bill, not the lock.
    yearConn().execute(QStringLiteral(
        "INSERT INTO Inv_Mast (BillNo, BillDate, BillType, AcAuto, PartyAuto, NetAmount) VALUES "
        "('W1', '2024-05-01', 1, 3, 10, 0), ('W2', '2024-05-01', 2, 3, 2, 0)"));
    yearConn().execute(QStringLiteral(
        "INSERT INTO Inv_Sub (MainAuto, ItemAuto) SELECT Autotrno, 1 FROM Inv_Mast WHERE BillNo = 'W2' UNION ALL "
        "SELECT Autotrno, 2 FROM Inv_Mast WHERE BillNo = 'W2'"));
    // A GST window's IGST cash sale (bill type 2 of entry mode 1) of one line, a
    // bill the import made to another ledger, and one it made before the lock.
    yearConn().execute(QStringLiteral(
        "INSERT INTO Inv_Mast (BillNo, BillDate, BillType, AcAuto, PartyAuto, NetAmount, EntryMode) VALUES "
        "('G1', '2024-07-01', 2, 3, 2, 0, 1), ('L1', '2024-07-01', 2, 10, 2, 0, 0), ('K1', '2024-05-01', 2, 3, 2, 0, 0)"));
    // With its single line G1 looks like an imported bill in type, account, party and line count;
    // the entry mode alone sets it apart.
    yearConn().execute(QStringLiteral("INSERT INTO Inv_Sub (MainAuto, ItemAuto) SELECT Autotrno, 1 FROM Inv_Mast WHERE BillNo = 'G1'"));
    // The lock includes its last day, so N5 on 31/05/2024 is refused. It also covers the date a
    // bill already has: K1 is moved to July by the sheet, but its saved date of 1 May lies within
    // the lock.
    context.lock = {true, QStringLiteral("31/05/2024")};
    // Taken after all the bills above are in, so that the comparison at the end shows what the
    // refused sheet did and nothing else.
    const QString before = figures();

    const ImportOutcome outcome = import({
        {"N1", "05/06/2024", "I18", 118},   // row 2: good
        {"W1", "05/06/2024", "I18", 118},   // a window's bill
        {"W2", "05/06/2024", "I18", 118},   // a cash bill of two lines
        {"N1", "06/06/2024", "I5", 100},    // the second row of one bill
        {"N2", "05/06/2024", "NONE", 10},   // no such item
        {"N3", "05/06/2024", "NOFORM", 10}, // no tax form
        {"N4", "05/06/2024", "BADFORM", 10},
        {"N5", "31/05/2024", "I18", 10},    // on the lock date
        {"N6", "01/04/2025", "I18", 10},    // the next year
        {"N7", "31/02/2024", "I18", 10},    // no date
        {"N8", Empty, "I18", 10},
        {"N9", "05/06/2024", "I18", "ten"},
        {"S8", "05/06/2024", "I18", 118},   // edited elsewhere
        {QString(31, u'B'), "05/06/2024", "I18", 1},
        {"G1", "05/07/2024", "I18", 118},
        {"L1", "05/07/2024", "I18", 118},
        {"K1", "05/07/2024", "I18", 118},
        {"N10", "05/06/2024", "BADUNIT", 10},
    });
    ASSERT_EQ(int(outcome.kind), int(Kind::BadRows));
    std::vector<int> bad;
    for (const BadRow &row : outcome.badRows)
        bad.push_back(row.sheetRow);
    // All rows but row 2, in sheet order and each listed once. Of the two rows for N1 only the
    // repeat is at fault. Row 15, the bill number of 31 letters, is checked here alone, as its
    // wording is not among the reasons below.
    EXPECT_EQ(bad, (std::vector<int>{3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
    const QString &says = outcome.message;
    // Each reason is looked for as a part of the one message, so these texts need not be complete;
    // the one for row 4 stops short.
    for (const char *reason : {"Row 3: bill number W1 is already a bill of the year that the import did not make.",
                               "Row 4: bill number W2 is already a bill of the year",
                               "Row 5: bill number N1 is on row 2 already.", "Row 6: no item has the code NONE.",
                               "Row 7: item NOFORM has no tax form.",
                               "Row 8: the tax form of item BADFORM is not in the tax forms.",
                               "Row 9: the bill date 31/05/2024 lies within the year lock (up to 31/05/2024).",
                               "Row 10: the bill date 01/04/2025 is outside the year 01/04/2024 to 31/03/2025.",
                               "Row 11: Bill Date \"31/02/2024\" is no date.", "Row 12: the bill date is empty.",
                               "Row 13: Amount \"ten\" is no number.",
                               "Row 14: bill S8 is being edited on another workstation.",
                               "Row 16: bill number G1 is already a bill of the year that the import did not make.",
                               "Row 17: bill number L1 was imported to another ledger than the one picked.",
                               "Row 18: bill K1 is dated within the year lock (up to 31/05/2024).",
                               "Row 19: the unit of item BADUNIT is not in the units."})
        EXPECT_TRUE(says.contains(QString::fromLatin1(reason))) << reason << "\n" << says.toStdString();
    // Row 2 was good, and still N1 must not be there: one bad row holds back the whole sheet.
    EXPECT_EQ(figures(), before);
    EXPECT_TRUE(messages->prompts().isEmpty());
}

TEST_F(SaleRegisterImportTest, AFailedBillUndoesTheWholeSheetAndIsToldOnce)
{
    ASSERT_EQ(int(import({{"S1", "05/06/2024", "I18", 118}}).kind), int(Kind::Written));
    const QString before = figures();
    int lines = 0;
    // The server fails as the second bill's lines are written.
    StoreSteps::setHook(yearConn(), [&](StoreStep step) {
        // Counts the times lines are written: the first is S1, the second S2. By then S1 has
        // already been worked out again with I5, so the undo must bring back its old item, amounts
        // and postings, not merely drop new bills.
        if (step == StoreStep::WriteLines && ++lines == 2)
            throw DbError(DbError::CommandError, QStringLiteral("the server went away"));
    });
    const ImportOutcome outcome = import({
        {"S1", "05/06/2024", "I5", 100},
        {"S2", "06/06/2024", "I18", 118},
        {"S3", "07/06/2024", "I12", 250},
    });
    // Taken off before the checks, as the hook sits on the connection they use and refers to the
    // local count.
    StoreSteps::setHook(yearConn(), {});
    EXPECT_EQ(int(outcome.kind), int(Kind::Failed));
    EXPECT_TRUE(outcome.message.contains(QStringLiteral("the server went away"))) << outcome.message.toStdString();
    EXPECT_EQ(figures(), before);
    // The failure is handed back in the outcome; a prompt besides would tell the user the same
    // thing twice.
    EXPECT_TRUE(messages->prompts().isEmpty()) << messages->prompts().join(u'\n').toStdString();
    EXPECT_EQ(balanceChecks(), QStringList());
}

TEST_F(SaleRegisterImportTest, ABillNumberTakenElsewhereWhileTheSheetIsWritten)
{
    // Another workstation saves a bill under a number of the sheet after the rows
    // were checked: the sheet is written not at all.
    Connection other;
    other.open(dbs().yearConnectionString());
    // The other connection writes from inside the hook, on the same thread as the import. If it
    // had to wait for a lock of the import's open transaction, neither could go on; the short
    // limit turns that into an error after five seconds.
    other.execute(QStringLiteral("SET SESSION innodb_lock_wait_timeout = 5"));
    bool saved = false;
    yearConn().setBeforeStatementHook([&](const QString &sql) {
        // Fires before the first bill's insert, when the sheet has passed its checks and S2 was
        // still free, and the flag keeps it to one time. The match is on the opening words of the
        // import's statement, letter case included, so rewording that statement means changing
        // this text too.
        if (!saved && sql.startsWith(QLatin1String("Insert into Inv_Mast"))) {
            saved = true;
            other.execute(QStringLiteral("INSERT INTO Inv_Mast (BillNo, BillDate, BillType, AcAuto, PartyAuto, NetAmount) "
                                         "VALUES ('S2', '2024-06-01', 1, 3, 10, 0)"));
        }
    });
    const ImportOutcome outcome = import({{"S1", "05/06/2024", "I18", 118}, {"S2", "06/06/2024", "I18", 118}});
    yearConn().setBeforeStatementHook({});
    EXPECT_EQ(int(outcome.kind), int(Kind::Failed));
    EXPECT_TRUE(outcome.message.contains(
        QStringLiteral("Bill number S2 was saved on another workstation while the sheet was read.")))
        << outcome.message.toStdString();
    // The one bill left is the other workstation's, of type 1. S1, written before the clash was
    // met, has to be gone as well, with its line and its posting to cash.
    EXPECT_EQ(rows(QStringLiteral("SELECT BillNo, BillType FROM Inv_Mast")), QStringList{QStringLiteral("S2|1")});
    EXPECT_EQ(yearConn().scalar(QStringLiteral("SELECT count(*) FROM Inv_Sub")).toLongLong(), 0);
    EXPECT_EQ(rows(QStringLiteral("SELECT CL_BAL FROM Master WHERE AutoTrNo = 2")), QStringList{QStringLiteral("0.00")});
}

TEST_F(SaleRegisterImportTest, NoTaxFormOrLedgerInTheYear)
{
    SaleRegisterImport register_(context, Account);
    // An empty text means that nothing stands in the way of opening the sheet.
    EXPECT_EQ(register_.refusalBeforeOpening(yearConn()), QString());
    // No ledger in SetUp has the id 77.
    SaleRegisterImport noLedger(context, 77);
    EXPECT_EQ(noLedger.refusalBeforeOpening(yearConn()),
              QStringLiteral("The ledger picked for the sale register's bills is not in the year's ledgers."));
    // A sheet of three columns has no amounts.
    const ImportOutcome three = run(register_, {{"Bill No", "BillDate", "Item"}, {"S1", "05/06/2024", "I18"}});
    // A missing column refuses the sheet as a whole, unlike BadRows, which lists single rows.
    EXPECT_EQ(int(three.kind), int(Kind::SheetRefused));
    EXPECT_TRUE(rows(QStringLiteral("SELECT BillNo FROM Inv_Mast")).isEmpty());
    // Comes last because the checks above need the forms. The same register is asked again, so it
    // has to read the forms afresh and not repeat its first answer.
    yearConn().execute(QStringLiteral("DELETE FROM FormMast"));
    EXPECT_EQ(register_.refusalBeforeOpening(yearConn()),
              QStringLiteral("There is No Tax Code in Form Master, Please Fill Form Master"));
}

}  // namespace
