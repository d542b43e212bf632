/*
 * Checks the rules of voucher entry on grid rows built in memory, and the cheque numbering against
 * a test database. Most rules take the rows and the voucher type and return a text or an optional;
 * an empty optional means that the header stays as it is, that a check passed or that there is no
 * cheque to follow. Dtl_ClBal_Show and fillLineNumbers instead write into the rows they are given.
 * The cheque test needs MainConn because the next number is worked out from the lines already
 * stored for the book.
 */
#include "tests/support/Workstation.h"
#include "tests/vouchers/VoucherRows.h"
#include "common/Globals.h"
#include "vouchers/VoucherEntry.h"

#include <gtest/gtest.h>

using namespace VoucherLines;

namespace {

// Lines as the grid holds them: code, amount, side, and optionally the line key.
struct L {
    const char *code;
    const char *amount;
    const char *side;
    // Tests that don't care about line keys leave it out and get an empty key.
    const char *key = "";
};

// Each cell starts as an empty string rather than a null, so columns not set here, such as Number
// and ClosingBalance, read as blank. Amounts stay text, which lets a test pass a blank or a
// negative one.
Rows rowsOf(std::initializer_list<L> lines)
{
    Rows rows;
    for (const L &l : lines) {
        std::vector<DbValue> row(ColumnCount, DbValue(QString()));
        row[LedgerCode] = DbValue(QString::fromLatin1(l.code));
        row[Amount] = DbValue(QString::fromLatin1(l.amount));
        row[Side] = DbValue(QString::fromLatin1(l.side));
        row[LineKey] = DbValue(QString::fromLatin1(l.key));
        rows.push_back(row);
    }
    return rows;
}

}  // namespace

TEST(VoucherEntryRules, TheHeaderAmountFollowsTheLines)
{
    struct Case {
        const char *type;
        Rows lines;
        const char *shown;  // nullptr: left alone
    };
    // For BR, BP and CP the total is credits less debits, so payments come out negative: 1000 and
    // 500 debit give -1500.00. MJ shows the credit side alone: 100 credit against 60 debit gives
    // 100.00, and a lone debit gives 0.00. DN returns no total at all.
    const Case cases[] = {
        {"BR", rowsOf({{"", "", ""}}), "0.00"},
        {"BR", rowsOf({{"A", "1000", "C"}, {"B", "250.50", "C"}}), "1250.50"},
        {"BP", rowsOf({{"A", "1000", "D"}, {"B", "500", "D"}}), "-1500.00"},
        {"CP", rowsOf({{"A", "300", "D"}, {"B", "200", "D"}}), "-500.00"},
        {"MJ", rowsOf({{"A", "700", "C"}, {"B", "700", "D"}}), "700.00"},
        {"MJ", rowsOf({{"A", "100", "C"}, {"B", "60", "D"}}), "100.00"},
        {"MJ", rowsOf({{"B", "60", "D"}}), "0.00"},
        // A lower-case side counts as a debit: 100 credit less 50 debit.
        {"BR", rowsOf({{"A", "100", "C"}, {"B", "50", "c"}}), "50.00"},
        {"DN", rowsOf({{"A", "100", "C"}}), nullptr},
    };
    for (const Case &c : cases) {
        const std::optional<QString> total = VoucherEntry::Calculate_total(c.lines, QString::fromLatin1(c.type));
        if (!c.shown) {
            EXPECT_FALSE(total) << c.type;
            continue;
        }
        // ASSERT, because the next line dereferences the optional, which is undefined when it is
        // empty.
        ASSERT_TRUE(total) << c.type;
        EXPECT_EQ(*total, QString::fromLatin1(c.shown)) << c.type;
    }
}

TEST(VoucherEntryRules, TheBillTotalAddsAddAndLessRows)
{
    // Two bill rows of nine blank cells, of which just the first and the adjusted amount are
    // filled.
    Rows bills(2, std::vector<DbValue>(9, DbValue(QString())));
    bills[0][0] = DbValue(QStringLiteral("P"));
    bills[0][VoucherEntry::BillAdjustedColumn] = DbValue(QStringLiteral("300"));
    bills[1][0] = DbValue(QStringLiteral("L"));
    bills[1][VoucherEntry::BillAdjustedColumn] = DbValue(QStringLiteral("200"));
    // The L row is added like the P row: 300 + 200 = 500, not 100.
    EXPECT_EQ(VoucherEntry::Sub_total(bills), QStringLiteral("500.00"));
    EXPECT_EQ(VoucherEntry::Sub_total({}), QStringLiteral("0.00"));
}

TEST(VoucherEntryRules, ChecksBeforeSave)
{
    struct Case {
        const char *type;
        Rows lines;
        const char *message;  // nullptr: passes
        int column;
    };
    // MJ must balance exactly: 100.10 + 50.05 = 150.15 passes, while 150.14 is refused for a
    // difference of 0.01. BR refuses a debit line and BP a credit line; a lower-case c passes on
    // CR. A blank amount passes, and the blank type accepts a lone credit that would be out of
    // balance on MJ. The column names the grid cell the refusal points to and isn't compared for
    // cases that pass.
    const Case cases[] = {
        {"MJ", rowsOf({{"A", "100.10", "D"}, {"B", "50.05", "D"}, {"C", "150.15", "C"}}), nullptr, -1},
        {"MJ", rowsOf({{"A", "100.10", "D"}, {"B", "50.05", "D"}, {"C", "150.14", "C"}}), "Debit & Credit Not Matching ", Amount},
        {"BR", rowsOf({{"A", "500", "C"}}), nullptr, -1},
        {"BR", rowsOf({{"A", "500", "D"}}), "Invalid Transaction !", Number},
        {"CR", rowsOf({{"A", "500", "c"}}), nullptr, -1},
        {"CP", rowsOf({{"A", "500", "D"}, {"B", "100", "D"}}), nullptr, -1},
        {"CP", rowsOf({{"A", "", "D"}}), nullptr, -1},
        {"BP", rowsOf({{"A", "500", "C"}}), "Invalid Transaction !", Number},
        {"  ", rowsOf({{"A", "500", "C"}}), nullptr, -1},
    };
    for (const Case &c : cases) {
        const std::optional<VoucherEntry::Refusal> r = VoucherEntry::Check_For_Valid_Amt(c.lines, QString::fromLatin1(c.type));
        if (!c.message) {
            EXPECT_FALSE(r) << c.type << (r ? r->message.toStdString() : std::string());
            continue;
        }
        ASSERT_TRUE(r) << c.type;
        EXPECT_EQ(r->message, QString::fromLatin1(c.message));
        EXPECT_EQ(r->column, c.column);
    }
    // Every line needs its side, the last one too; either case passes.
    EXPECT_FALSE(VoucherEntry::checkSides(rowsOf({{"A", "1", "d"}, {"B", "1", "C"}})));
    const auto missing = VoucherEntry::checkSides(rowsOf({{"A", "1", "D"}, {"", "", ""}}));
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->message, QStringLiteral("Must Enter Credit or Debit Entry..."));
    // Rows count from 0, so 1 is the second line, whose side is blank.
    EXPECT_EQ(missing->row, 1);
    EXPECT_TRUE(VoucherEntry::checkSides(rowsOf({{"A", "1", "X"}})));
    for (const char *t : {"BR", "BP", "CR", "CP", "MJ", "  "})
        EXPECT_TRUE(VoucherEntry::typeDefined(QString::fromLatin1(t))) << t;
    // Two blanks are a defined type but an empty string is not, and the letters must be upper
    // case.
    for (const char *t : {"", "SB", "br", "B"})
        EXPECT_FALSE(VoucherEntry::typeDefined(QString::fromLatin1(t))) << t;
}

TEST(VoucherEntryRules, ClosingBalancesShownOnTheLinesOfALedger)
{
    struct Case {
        const char *side;
        int flag;
        const char *shown;
    };
    const Case cases[] = {{"D", 1, "1250.00"}, {"d", 1, "1250.00"}, {"C", 1, "750.00"}, {"D", 0, "1000.00"}};
    for (const Case &c : cases) {
        // Ledger A has four lines. Their positive amounts add up to 200 + 50 = 250 whatever side
        // each line is on; the -30 is left out and B's 80 doesn't count. With flag 1, side D gives
        // 1000 + 250 = 1250 and side C gives 1000 - 250 = 750. With flag 0 the balance of 1000 is
        // shown unchanged.
        Rows rows = rowsOf({{"A", "200", "D"}, {"B", "80", "D"}, {"A", "50", "C"}, {"A", "0", "D"}, {"A", "-30", "D"}});
        // A marker value on the other ledger's line, which shows below that the call left that
        // line alone.
        rows[1][ClosingBalance] = DbValue(QStringLiteral("9.00"));
        VoucherEntry::Dtl_ClBal_Show(rows, QStringLiteral("A"), QString::fromLatin1(c.side), c.flag, Decimal(1000));
        for (int r : {0, 2, 3, 4})
            EXPECT_EQ(rows[size_t(r)][ClosingBalance].toString(), QString::fromLatin1(c.shown)) << c.side << r;
        EXPECT_EQ(rows[1][ClosingBalance].toString(), QStringLiteral("9.00"));
    }
}

TEST(VoucherEntryRules, LineNumbersAndSides)
{
    EXPECT_EQ(VoucherEntry::Get_Dtl_AutoNo({}), QStringLiteral("001"));
    // The last three digits of a line key are its number, and the lowest free one is taken: with
    // 001, 002 and 004 in use that is 003, not 005.
    EXPECT_EQ(VoucherEntry::Get_Dtl_AutoNo(rowsOf({{"A", "1", "D", "24A0000001001"},
                                                   {"A", "1", "D", "24A0000001002"},
                                                   {"A", "1", "D", "24A0000001004"}})),
              QStringLiteral("003"));
    // A key too short to hold a number is passed over, and 001 is free because the numbering looks
    // for gaps from the start.
    EXPECT_EQ(VoucherEntry::Get_Dtl_AutoNo(rowsOf({{"A", "1", "D", "24A0000001002"}, {"A", "1", "D", "short"}})),
              QStringLiteral("001"));
    Rows full;
    // Uses up the numbers 001 to 999, padded with zeros to three digits so that 7 becomes 007.
    // With none free the result is an empty string, which a caller has to check before building a
    // key.
    for (int n = 1; n <= 999; ++n) {
        std::vector<DbValue> row(ColumnCount, DbValue(QString()));
        row[LineKey] = DbValue(QStringLiteral("24A0000001") + QStringLiteral("%1").arg(n, 3, 10, QChar(u'0')));
        full.push_back(row);
    }
    EXPECT_EQ(VoucherEntry::Get_Dtl_AutoNo(full), QString());
    for (const char *t : {"MJ", "DN", "PB", "CR", "BR"})
        EXPECT_EQ(VoucherEntry::newLineSide(QString::fromLatin1(t)), QStringLiteral("C")) << t;
    // Payments start a new line on the debit side, the other types tried here on the credit side.
    for (const char *t : {"BP", "CP"})
        EXPECT_EQ(VoucherEntry::newLineSide(QString::fromLatin1(t)), QStringLiteral("D")) << t;
}

// A separate fixture, since the rules above run without a database.
class VoucherChequeTest : public WorkstationTest {};

TEST_F(VoucherChequeTest, ABankPaymentsFirstChequeFollowsTheBooksLargestSixCharacterNumber)
{
    using namespace VoucherRows;
    ledger(MainConn, 1, "HDFC", "HDFC BANK", "0");
    header(MainConn, 1, "24B0000001", "BP", "01", 0, 1);
    header(MainConn, 2, "24B0000002", "BP", "02", 0, 1);
    // Book 01 holds cheque numbers of six, five and seven characters, and book 02 a larger one of
    // six. Counting the longer number would give 1234568, and mixing the books 500001; the
    // expected answer is 123456 + 1.
    MainConn.execute(QStringLiteral("insert into mast_trm (autotrno, mauto, code, crdb, amount, tr_no, typetra) values "
                                    "('24B0000001', '24B0000001001', 1, 'D', 1, '123456', 'BP'),"
                                    "('24B0000001', '24B0000001002', 1, 'D', 1, '99999', 'BP'),"
                                    "('24B0000001', '24B0000001003', 1, 'D', 1, '1234567', 'BP'),"
                                    "('24B0000002', '24B0000002001', 1, 'D', 1, '500000', 'BP')"));
    EXPECT_EQ(VoucherEntry::nextChequeNumber(MainConn, QStringLiteral("BP"), QStringLiteral("01")), 123457);
    // A book without a stored cheque gives an empty optional, not 0 or 1.
    EXPECT_FALSE(VoucherEntry::nextChequeNumber(MainConn, QStringLiteral("BP"), QStringLiteral("03")));

    // Insert: the only line takes the book's next cheque; a line below a six-character
    // number follows it; below a shorter one it takes the voucher number.
    Rows rows = rowsOf({{"", "", "D"}});
    // The voucher number 7 is passed in as well but loses to the cheque number, as no line stands
    // above this one.
    EXPECT_EQ(VoucherEntry::newLineNumber(MainConn, rows, 0, QStringLiteral("BP"), QStringLiteral("01"), QStringLiteral("7")),
              QStringLiteral("123457"));
    rows = rowsOf({{"A", "1", "D"}, {"", "", "D"}});
    rows[0][Number] = DbValue(QStringLiteral("654321"));
    // The line above wins over the database: 654321 + 1, not 123457.
    EXPECT_EQ(VoucherEntry::newLineNumber(MainConn, rows, 1, QStringLiteral("BP"), QStringLiteral("01"), QStringLiteral("7")),
              QStringLiteral("654322"));
    rows[0][Number] = DbValue(QStringLiteral("42"));
    EXPECT_EQ(VoucherEntry::newLineNumber(MainConn, rows, 1, QStringLiteral("BP"), QStringLiteral("01"), QStringLiteral("7")),
              QStringLiteral("7"));
    EXPECT_EQ(VoucherEntry::newLineNumber(MainConn, rows, 1, QStringLiteral("CP"), QStringLiteral("01"), QStringLiteral("7")),
              QStringLiteral("7"));

    // When the grid gets the focus: empty numbers take the voucher number, and a bank
    // payment's only line its cheque number.
    rows = rowsOf({{"A", "1", "C"}, {"B", "1", "C"}});
    rows[0][Number] = DbValue(QStringLiteral("3"));
    VoucherEntry::fillLineNumbers(MainConn, rows, 1, QStringLiteral("BR"), QStringLiteral("01"), QStringLiteral("9"));
    // A number already on a line is kept; the voucher number 9 goes to the blank one alone.
    EXPECT_EQ(rows[0][Number].toString(), QStringLiteral("3"));
    EXPECT_EQ(rows[1][Number].toString(), QStringLiteral("9"));
    rows = rowsOf({{"A", "1", "D"}});
    VoucherEntry::fillLineNumbers(MainConn, rows, 0, QStringLiteral("BP"), QStringLiteral("01"), QStringLiteral("9"));
    // Asking for a cheque number doesn't reserve it: the calls above stored no line, so the book's
    // largest is still 123456 and the same 123457 comes back.
    EXPECT_EQ(rows[0][Number].toString(), QStringLiteral("123457"));
}
