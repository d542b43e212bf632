/*
 * Checks the voucher rules that need no database: what each voucher type implies, how a key is
 * built and read back, the SQL text of two queries, and the Locate dialog's filters. Each test
 * runs a table of inputs and expected results, and most cases stream their input so that a failure
 * names its row. The SQL is compared letter for letter, so a change of spacing or capitals in a
 * query has to be repeated here.
 */
#include "vouchers/LocateChecks.h"
#include "vouchers/VoucherQueries.h"
#include "vouchers/VoucherTypes.h"

#include <gtest/gtest.h>

TEST(VoucherTypes, EachTypeGivesItsHeadingLetterAndSide)
{
    struct Case {
        const char *code, *title, *letter;
        bool debit, balance;
        const char *stage, *side;
        bool bank;
    };
    // MJ shows why these columns are kept apart: it has a debit header like the receipts, yet its
    // stage is MINUS and its balance is not shown. BR alone has the bank columns.
    const Case cases[] = {
        {"BR", "Bank Receipt Entry", "A", true, true, "ADD", "C", true},
        {"BP", "Bank Payment Entry", "B", false, true, "MINUS", "D", false},
        {"CR", "Cash Receipt Entry", "C", true, true, "ADD", "C", false},
        {"CP", "Cash Payment Entry", "D", false, true, "MINUS", "D", false},
        {"MJ", "Multiple J/V", "I", true, false, "MINUS", "C", false},
    };
    for (const Case &c : cases) {
        const std::optional<VoucherType> t = voucherType(QString::fromLatin1(c.code));
        // An assertion that stops the test, because the optional is dereferenced on the following
        // lines.
        ASSERT_TRUE(t) << c.code;
        EXPECT_EQ(t->title, QString::fromLatin1(c.title));
        EXPECT_EQ(t->entryLetter, QString::fromLatin1(c.letter));
        EXPECT_EQ(t->debitHeader, c.debit) << c.code;
        EXPECT_EQ(t->balanceShown, c.balance) << c.code;
        EXPECT_EQ(t->stage, QString::fromLatin1(c.stage));
        // Find_Stg is a second way to the stage and has to agree with the type's own entry.
        EXPECT_EQ(Find_Stg(QString::fromLatin1(c.code)), QString::fromLatin1(c.stage));
        EXPECT_EQ(t->newLineSide, QString::fromLatin1(c.side));
        EXPECT_EQ(t->bankColumns, c.bank) << c.code;
    }
    // Codes are matched exactly, so "br" is unknown. For an unknown code voucherType gives nothing
    // while Find_Stg still answers MINUS, which means its answer cannot tell a payment from a
    // wrong code.
    for (const char *other : {"SB", "br", "", "  "}) {
        EXPECT_FALSE(voucherType(QString::fromLatin1(other))) << other;
        EXPECT_EQ(Find_Stg(QString::fromLatin1(other)), QStringLiteral("MINUS"));
    }
}

TEST(VoucherKeys, KeysAreYearLetterAndSevenDigitId)
{
    // The id is padded with zeros to seven digits but never cut: 123 becomes 0000123, while the
    // eight digits of 12345678 stay whole and make the key eleven characters long instead of ten.
    EXPECT_EQ(voucherKey(QStringLiteral("24"), QStringLiteral("A"), 123), QStringLiteral("24A0000123"));
    EXPECT_EQ(voucherKey(QStringLiteral("17"), QStringLiteral("D"), 7), QStringLiteral("17D0000007"));
    EXPECT_EQ(voucherKey(QStringLiteral("24"), QStringLiteral("I"), 9999999), QStringLiteral("24I9999999"));
    EXPECT_EQ(voucherKey(QStringLiteral("24"), QStringLiteral("I"), 12345678), QStringLiteral("24I12345678"));
}

TEST(VoucherKeys, ProtectedVouchersAreToldByTheirKey)
{
    struct Case {
        const char *key;
        ProtectedVoucher expected;
    };
    // A leading capital K or T marks an automatic voucher whatever the year. P&L and DEP count
    // just behind the short year passed in, so with year 24 the key 23P&L000001 is an ordinary
    // one, as is one with a small k.
    const Case cases[] = {
        {"K1234", ProtectedVoucher::Automatic},          {"T202424", ProtectedVoucher::Automatic},
        {"24P&L000001", ProtectedVoucher::ProfitAndLoss}, {"24DEP000003", ProtectedVoucher::Depreciation},
        {"23P&L000001", ProtectedVoucher::None},          {"24A0000123", ProtectedVoucher::None},
        {"24I0000005", ProtectedVoucher::None},           {"", ProtectedVoucher::None},
        {"k1234", ProtectedVoucher::None},
    };
    for (const Case &c : cases)
        EXPECT_EQ(protectedVoucher(QString::fromLatin1(c.key), QStringLiteral("24")), c.expected) << c.key;
    // This test looks for the K or T keys alone; a profit and loss key is protected but not
    // automatic in this sense.
    EXPECT_TRUE(isAutomaticVoucherKey(QStringLiteral("K1")));
    EXPECT_TRUE(isAutomaticVoucherKey(QStringLiteral("T1")));
    EXPECT_FALSE(isAutomaticVoucherKey(QStringLiteral("24P&L000001")));
}

TEST(VoucherFind, AConditionForEachCriterionGivenAsLiterals)
{
    struct Case {
        const char *type, *book, *number, *sql;
    };
    // An empty criterion is left out, but a type of two blanks still counts as one. Quotes and
    // backslashes are escaped. The number stands unquoted, so a text that is no number turns into
    // Null, and a comparison with Null matches no row. With no criterion at all the result is an
    // empty text, not a query for the whole table.
    const Case cases[] = {
        {"BR", "01", "5", "SELECT * FROM MAST_TRA where typetra ='BR' AND FD_type='01' AND tr_no= 5"},
        {"BR", "", "", "SELECT * FROM MAST_TRA where typetra ='BR'"},
        {"BR", "01", "", "SELECT * FROM MAST_TRA where typetra ='BR' AND FD_type='01'"},
        {"", "", "12", "SELECT * FROM MAST_TRA where tr_no= 12"},
        {"  ", "", "", "SELECT * FROM MAST_TRA where typetra ='  '"},
        {"B'", "0\\", "", "SELECT * FROM MAST_TRA where typetra ='B\\'' AND FD_type='0\\\\'"},
        {"BR", "", "5 or 1=1", "SELECT * FROM MAST_TRA where typetra ='BR' AND tr_no= Null"},
        {"", "", "", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(VoucherQueries::findHeaders(QString::fromLatin1(c.type), QString::fromLatin1(c.book),
                                              QString::fromLatin1(c.number)),
                  QString::fromLatin1(c.sql))
            << c.type << "/" << c.book << "/" << c.number;
}

TEST(VoucherView, ListsEveryLineOfTheYear)
{
    // The year's database name is put before MAST_TRM, while MASTER is left to the connection's
    // current database. Casting mtr_no to a number puts voucher 9 before voucher 10, which text
    // order would turn round.
    EXPECT_EQ(VoucherQueries::viewQuery(QStringLiteral("D0052024tavrelon")),
              QStringLiteral("select A.TR_DATE AS Tran_Date , A.typetra as Type , A.mtr_no as Trn_No, B.ac_name as Ac_Name , "
                             "A.tr_no as Cheque_Rec, A.AMOUNT, A.CRDB, A.TR_DES AS Tran_Desc, A.AUTOTRNO as autotrno  from "
                             "D0052024tavrelon.MAST_TRM AS A , MASTER AS B WHERE A.CODE = B.AUTOTRNO order by "
                             "A.tYPEtRA,A.tr_date,cast(A.mtr_no as signed)"));
}

TEST(LocateDialog, KeysTypedIntoTheBoxes)
{
    struct Case {
        int box;
        int key;
        int expected;
    };
    // A result of 0 stands for a key that is not accepted. Boxes 0 and 1 raise letters to capitals
    // and refuse both kinds of quote mark. Box 2 takes digits and refuses the letter, sign, point
    // and quote tried here; key code 8 passes in box 0 but not in box 2.
    const Case cases[] = {
        {0, 'b', 'B'},  {1, 'x', 'X'},  {0, '\'', 0},  {1, '"', 0},  {2, '\'', 0},
        {2, '7', '7'},  {2, 'a', 0},    {2, '-', 0},   {2, 8, 0},    {0, 8, 8},
        {0, '1', '1'},  {1, ' ', ' '},  {2, '.', 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LocateChecks::keyFilter(c.box, c.key), c.expected) << c.box << " " << c.key;
}

TEST(LocateDialog, TypesAccepted)
{
    // Two blanks are accepted like a type code, whereas one blank or an empty text is not.
    for (const char *t : {"BR", "BP", "CR", "CP", "MJ", "SB", "PB", "DN", "CN", "  "})
        EXPECT_TRUE(LocateChecks::typeAccepted(QString::fromLatin1(t))) << t;
    for (const char *t : {"", "br", "XY", " ", "B", "BRR"})
        EXPECT_FALSE(LocateChecks::typeAccepted(QString::fromLatin1(t))) << t;
}
