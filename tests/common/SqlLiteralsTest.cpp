/*
 * Pins the exact text Sql_Value writes into SQL for a value and a column's type code, and how
 * Zero_Pad, Leading_Number and Leading_Number_Is_Whole treat numbers. The larger tests walk a
 * local table of inputs and expected results. Whole strings are compared, so quotes, escapes and
 * the blanks around " Null " are part of what is checked. Text that cannot be read for its column
 * type is expected as Null, not as an altered value.
 */
#include "common/SqlLiterals.h"
#include "tests/support/Printers.h"

#include <gtest/gtest.h>

// The type decides the reading: the empty date mask is Null under 135 but an ordinary quoted
// string under 200. Dates are read day first and written without leading zeros, so "05/04/2023
// 2:05:09 PM" gives '2023-4-5 14:05:09' under 7, while 135 drops the time. In text, a backslash
// goes before each quote or backslash, which keeps "O'Brien" one literal.
TEST(SqlLiterals, SqlValueByColumnType)
{
    struct Case {
        DbValue value;
        const char *type;
        const char *literal;
    } cases[] = {
        {DbValue(), "200", " Null "},
        {DbValue(QString()), "3", " Null "},
        {DbValue(QStringLiteral("")), "135", " Null "},
        {DbValue(QStringLiteral("  /  /    ")), "135", "Null"},
        {DbValue(QStringLiteral("  /  /    ")), "200", "'  /  /    '"},
        {DbValue(QStringLiteral("  /  /    ")), "3", " Null "},
        {DbValue(QStringLiteral("O'Brien")), "200", "'O\\'Brien'"},
        {DbValue(QStringLiteral("C:\\new")), "202", "'C:\\\\new'"},
        {DbValue(QStringLiteral("x' or '1'='1")), "129", "'x\\' or \\'1\\'=\\'1'"},
        {DbValue(QStringLiteral("a -- b; \"q\"")), "201", "'a -- b; \"q\"'"},
        {DbValue(QStringLiteral("it's")), "203", "'it\\'s'"},
        {DbValue(QStringLiteral("05/04/2023")), "7", "'2023-4-5'"},
        {DbValue(QStringLiteral("05/04/2023 2:05:09 PM")), "7", "'2023-4-5 14:05:09'"},
        {DbValue(QStringLiteral("05/04/2023 14:05:09")), "135", "'2023-4-5'"},
        {DbValue(QStringLiteral("2024-03-31")), "135", "'2024-3-31'"},
        {DbValue(QStringLiteral("31/02/2024")), "135", " Null "},
        {DbValue(QStringLiteral("12.50")), "5", "12.50"},
        {DbValue(QStringLiteral("-7")), "3", "-7"},
        {DbValue(QStringLiteral("12; drop table x")), "3", " Null "},
        {DbValue(QStringLiteral("0")), "11", "0"},
        {DbValue(QStringLiteral("1")), "11", "1"},
        {DbValue(QStringLiteral("-1")), "11", "1"},
        {DbValue(true), "11", "1"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Sql_Value(c.value, QString::fromLatin1(c.type)), QString::fromUtf8(c.literal))
            << c.value.toString().toStdString() << " / " << c.type;
}

TEST(SqlLiterals, ZeroPadAndLeadingNumbers)
{
    EXPECT_EQ(Zero_Pad(7, 3), QStringLiteral("007"));
    EXPECT_EQ(Zero_Pad(42, 7), QStringLiteral("0000042"));
    // The width is a minimum: a longer number keeps all its digits.
    EXPECT_EQ(Zero_Pad(12345678, 7), QStringLiteral("12345678"));
    // The number comes back normalised, 12.50 as 12.5, whereas Sql_Value keeps 12.50 as typed.
    EXPECT_EQ(Leading_Number(QStringLiteral(" 12.50abc")), QStringLiteral("12.5"));
    EXPECT_EQ(Leading_Number(QStringLiteral("abc")), QStringLiteral("0"));
    EXPECT_EQ(Leading_Number(QString()), QStringLiteral("0"));
    EXPECT_EQ(Leading_Number(QStringLiteral("-3.")), QStringLiteral("-3"));
}

TEST(SqlLiterals, ANumberTooLongForAnyColumnReadsAsNoNumber)
{
    const QString digits(60, u'9');
    EXPECT_EQ(Leading_Number(digits), QStringLiteral("0"));
    // Null here, not the 0 that Leading_Number answers, so an unreadable amount is not stored as
    // zero.
    EXPECT_EQ(Sql_Value(DbValue(digits), 131), QStringLiteral(" Null "));
}

// 1e999 is beyond the range of a double and must not turn into infinity. An exponent passes under
// type 5 but not under 131. Commas are dropped only from well-formed groups, three digits last and
// two or three before them: "1,00,000" gives 100000, "1,5" gives Null.
TEST(SqlLiterals, NoNumberIsEverSentAsAWordOrAnotherAmount)
{
    struct Case {
        const char *value;
        int type;
        const char *literal;
    } cases[] = {
        {"inf", 5, " Null "},          {"-inf", 5, " Null "},       {"nan", 5, " Null "},
        {"inf", 4, " Null "},          {"-INF", 4, " Null "},       {"NaN", 4, " Null "},
        {"infinity", 5, " Null "},     {"1e999", 5, " Null "},      {"inf", 131, " Null "},
        {"1.5e3", 5, "1.5e3"},         {"-2.5", 4, "-2.5"},         {"1e3", 131, " Null "},
        {"1,000.50", 5, "1000.50"},    {"1,000.50", 131, "1000.50"}, {"1,00,000", 6, "100000"},
        {"-12,34,567.5", 131, "-1234567.5"}, {"1,5", 131, " Null "}, {"1,0000", 5, " Null "},
        {"1,000,00", 131, " Null "},   {",100", 131, " Null "},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Sql_Value(DbValue(QString::fromLatin1(c.value)), c.type), QString::fromLatin1(c.literal))
            << c.value << " / " << c.type;
}

// Years 1000 to 9999 are written. A two-digit 47 is read as 2047, but 047 and 0047 are refused
// rather than guessed at.
TEST(SqlLiterals, ADateIsWrittenWithAFourDigitYearOrNotAtAll)
{
    struct Case {
        const char *value;
        const char *literal;
    } cases[] = {
        {"15/08/1947", "'1947-8-15'"}, {"15/08/47", "'2047-8-15'"},   {"15/08/0047", " Null "},
        {"15/08/047", " Null "},       {"01/01/0999", " Null "},      {"01/01/1000", "'1000-1-1'"},
        {"0047-08-15", " Null "},      {"31/12/9999", "'9999-12-31'"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Sql_Value(DbValue(QString::fromLatin1(c.value)), 135), QString::fromLatin1(c.literal)) << c.value;
}

TEST(SqlLiterals, GroupedNumbersAreReadWhole)
{
    struct Case {
        const char *text;
        const char *number;
        // False when a comma runs straight into digits that form no proper group, as in "1,5",
        // where only 1 was read. Other trailing text leaves it true, and so does "abc", so true
        // does not mean that a number was found.
        bool whole;
    } cases[] = {
        {"1,000.50", "1000.5", true},     {"1,00,000 Cr", "100000", true}, {"12,34,567.25", "1234567.25", true},
        {"-1,234", "-1234", true},        {"12abc", "12", true},           {"12, 13", "12", true},
        {"1,0000", "1", false},           {"1,5", "1", false},             {"1,000,00", "1", false},
        {"abc", "0", true},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Leading_Number(QString::fromLatin1(c.text)), QString::fromLatin1(c.number)) << c.text;
        EXPECT_EQ(Leading_Number_Is_Whole(QString::fromLatin1(c.text)), c.whole) << c.text;
    }
}
