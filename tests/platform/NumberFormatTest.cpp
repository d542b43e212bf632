#include "platform/NumberFormat.h"
#include "tests/support/Printers.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char *format;
    const char *value;
    const char *shown;
};

}  // namespace

// Every format string the windows, grids and layouts use, and how a value shows in it.
TEST(NumberFormatTest, FormatsTheSystemUses)
{
    const Case cases[] = {
        {"0", "1234.5", "1235"},
        {"0", "-2.5", "-3"},
        {"0.00", "1000.125", "1000.13"},  // shown half away from zero
        {"0.00", "-1000.125", "-1000.13"},
        {"0.00", "0", "0.00"},
        {"0.000", "2.5", "2.500"},
        {"#,##0.00", "1234567.5", "1,234,567.50"},
        {"#,##0.00", "-999.999", "-1,000.00"},
        {"#,##0.00", "12", "12.00"},
        {"#,##0", "1234567", "1,234,567"},
        {"##,##,##0.00", "1234567.5", "12,34,567.50"},
        {"##,##,##0.00", "100000", "1,00,000.00"},
        {"##,##,##0.00", "1000000000", "1,00,00,00,000.00"},
        {"##,##,##0.00", "-12345", "-12,345.00"},
        {"##,##,##0.00", "999", "999.00"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(formatNumber(Decimal::fromText(QString::fromLatin1(c.value)), QString::fromLatin1(c.format)),
                  QString::fromLatin1(c.shown))
            << c.format << " " << c.value;
}

TEST(NumberFormatTest, TextsThatAreNoNumberFormat)
{
    for (const char *f : {"", "dd/MM/yyyy", "Short Date", "0.0x", "00.00", "#.##"})
        EXPECT_FALSE(NumberFormat::parse(QString::fromLatin1(f))) << f;
    EXPECT_EQ(formatNumber(Decimal::fromText(QStringLiteral("12.50")), QStringLiteral("dd/MM/yyyy")),
              QStringLiteral("12.5"));
}

// Display rounds half away from zero; postings round half to the even digit.
// A stored value rounds as the server keeps it, a worked figure to the even
// digit; truncation drops the places beyond those kept.
TEST(NumberFormatTest, OneRoundingRulePerUse)
{
    const Decimal half = Decimal::fromText(QStringLiteral("0.125"));
    EXPECT_EQ(half.rounded(2, RoundingFor::Display).toString(2), QStringLiteral("0.13"));
    EXPECT_EQ(half.rounded(2, RoundingFor::Posting).toString(2), QStringLiteral("0.12"));
    EXPECT_EQ(half.rounded(2, RoundingFor::Stored).toString(2), QStringLiteral("0.13"));
    EXPECT_EQ(half.rounded(2, RoundingFor::Working).toString(2), QStringLiteral("0.12"));
    EXPECT_EQ(Decimal::fromText(QStringLiteral("-7.9")).toLongLong(RoundingFor::Truncation), -7);
}

// Stored is the server's own rule: a value put into a DECIMAL column of two
// places reads back as Stored rounds it, halves of either sign included.
class StoredRoundingTest : public DbTest {};

TEST_F(StoredRoundingTest, IsHowTheServerKeepsADecimal)
{
    for (const char *text : {"100.125", "-100.125", "0.005", "2.675", "1.2349"}) {
        const Decimal value = Decimal::fromText(QString::fromLatin1(text));
        EXPECT_EQ(yearConn().scalar(QStringLiteral("SELECT CAST(%1 AS DECIMAL(15,2))").arg(QString::fromLatin1(text))).toString(),
                  value.rounded(2, RoundingFor::Stored).toString(2))
            << text;
    }
}
