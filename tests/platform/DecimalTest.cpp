/*
 * Pins down the exact decimal type: reading text and raw bytes, arithmetic, rounding by a named
 * rule, division and comparison. Most checks start from text and end in text, so no binary
 * floating point value enters between input and expectation.
 */
#include "platform/Decimal.h"

#include "tests/support/Printers.h"

#include <gtest/gtest.h>

using R = Decimal::Rounding;

TEST(Decimal, ParsesAndWritesExactly)
{
    // Without a place count, toString drops trailing zeros, a leading plus and the sign of zero,
    // and puts a 0 before a bare point.
    struct Case {
        const char *in;
        const char *out;
    } cases[] = {
        {"1234.50", "1234.5"}, {"-0.125", "-0.125"}, {"+7", "7"}, {".5", "0.5"}, {"12.", "12"},
        {"  42  ", "42"},      {"0.000", "0"},       {"-0", "0"}, {"99999999999999.99", "99999999999999.99"},
    };
    for (const Case &c : cases) {
        const auto d = Decimal::parse(QString::fromLatin1(c.in));
        // Stops here on a failed parse, since the next lines dereference the optional.
        ASSERT_TRUE(d.has_value()) << c.in;
        EXPECT_EQ(d->toString(), QString::fromLatin1(c.out)) << c.in;
        // The server's bytes read the same, places kept ("1234.50" stays two places).
        const auto b = Decimal::parseLatin1(c.in, qsizetype(qstrlen(c.in)));
        ASSERT_TRUE(b.has_value()) << c.in;
        EXPECT_EQ(*b, *d) << c.in;
        // Equality ignores the scale, so the places kept by the two parsers are compared
        // separately.
        EXPECT_EQ(b->scale(), d->scale()) << c.in;
    }
    // A point needs a digit on at least one side: "12." and ".5" parse, "." does not. The
    // sixty-digit number is refused, not cut short.
    for (const char *bad : {"", " ", "abc", "1.2.3", "1e3", "--1", "12a", ".",
                             "123456789012345678901234567890123456789012345678901234567890"}) {
        EXPECT_FALSE(Decimal::parse(QString::fromLatin1(bad)).has_value()) << bad;
        EXPECT_FALSE(Decimal::parseLatin1(bad, qsizetype(qstrlen(bad))).has_value()) << bad;
    }
    // Only the bytes given count: a longer buffer's rest is not read.
    EXPECT_EQ(Decimal::parseLatin1("12.5099", 5)->toString(2), QStringLiteral("12.50"));
}

TEST(Decimal, SumsStayExactWhereDoublesDrift)
{
    Decimal sum;
    for (int i = 0; i < 1000; ++i)
        sum += Decimal::fromText(QStringLiteral("0.10"));
    EXPECT_EQ(sum.toString(2), QStringLiteral("100.00"));
    EXPECT_EQ((Decimal::fromText(QStringLiteral("0.1")) + Decimal::fromText(QStringLiteral("0.2"))).toString(),
              QStringLiteral("0.3"));
    // The product keeps all its places: three and one give four, 43.2075.
    EXPECT_EQ((Decimal::fromText(QStringLiteral("12.345")) * Decimal::fromText(QStringLiteral("3.5"))).toString(),
              QStringLiteral("43.2075"));
}

TEST(Decimal, RoundsByTheNamedRule)
{
    // HalfEven sends an exact tie to the even digit: 0.125 gives 0.12 and 0.135 gives 0.14. 0.1251
    // is past the tie, so it gives 0.13. AwayFromZero moves on any remainder, so 1.121 gives 1.13.
    struct Case {
        const char *in;
        int places;
        R rule;
        const char *out;
    } cases[] = {
        {"0.125", 2, R::HalfEven, "0.12"},          {"0.135", 2, R::HalfEven, "0.14"},
        {"1000.125", 2, R::HalfEven, "1000.12"},    {"-0.125", 2, R::HalfEven, "-0.12"},
        {"1.005", 2, R::HalfAwayFromZero, "1.01"},  {"-1.005", 2, R::HalfAwayFromZero, "-1.01"},
        {"2.5", 0, R::HalfEven, "2"},               {"3.5", 0, R::HalfEven, "4"},
        {"1.129", 2, R::TowardZero, "1.12"},        {"1.121", 2, R::AwayFromZero, "1.13"},
        {"7", 2, R::HalfEven, "7.00"},              {"0.1251", 2, R::HalfEven, "0.13"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Decimal::fromText(QString::fromLatin1(c.in)).rounded(c.places, c.rule).toString(c.places),
                  QString::fromLatin1(c.out))
            << c.in;
    // fixed takes no rule and sends this tie away from zero, where HalfEven above gives 1000.12.
    EXPECT_EQ(Decimal::fromText(QStringLiteral("1000.125")).fixed(2), QStringLiteral("1000.13"));
}

TEST(Decimal, DividesAndCompares)
{
    const Decimal a = Decimal::fromText(QStringLiteral("100"));
    EXPECT_EQ(a.dividedBy(Decimal(3), 2, R::HalfEven).toString(2), QStringLiteral("33.33"));
    EXPECT_EQ(a.dividedBy(Decimal(-8), 2, R::HalfEven).toString(2), QStringLiteral("-12.50"));
    // A zero divisor throws; there is no special value to test for afterwards.
    EXPECT_THROW(a.dividedBy(Decimal(), 2, R::HalfEven), std::domain_error);
    EXPECT_TRUE(Decimal::fromText(QStringLiteral("1.50")) == Decimal::fromText(QStringLiteral("1.5")));
    EXPECT_TRUE(Decimal::fromText(QStringLiteral("-2")) < Decimal::fromText(QStringLiteral("1.99")));
    // Conversion to an integer rounds to the nearest; cutting off the fraction would give -12.
    EXPECT_EQ(Decimal::fromText(QStringLiteral("-12.6")).toLongLong(), -13);
}
