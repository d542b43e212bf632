#include "common/SqlLiterals.h"
#include "tests/support/Printers.h"

#include <gtest/gtest.h>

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
        {DbValue(QStringLiteral("  /  /    ")), "200", "Null"},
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
    EXPECT_EQ(Zero_Pad(12345678, 7), QStringLiteral("12345678"));
    EXPECT_EQ(Leading_Number(QStringLiteral(" 12.50abc")), QStringLiteral("12.5"));
    EXPECT_EQ(Leading_Number(QStringLiteral("abc")), QStringLiteral("0"));
    EXPECT_EQ(Leading_Number(QString()), QStringLiteral("0"));
    EXPECT_EQ(Leading_Number(QStringLiteral("-3.")), QStringLiteral("-3"));
}

TEST(SqlLiterals, ANumberTooLongForAnyColumnReadsAsNoNumber)
{
    const QString digits(60, u'9');
    EXPECT_EQ(Leading_Number(digits), QStringLiteral("0"));
    EXPECT_EQ(Sql_Value(DbValue(digits), 131), QStringLiteral(" Null "));
}
