/*
 * Checks typed dates in day/month/year order, the range test and the zero-padded number text, then
 * the round trip between a QDate and its text. Each check stands alone and shares no state.
 */
#include "platform/DateCheckingObject.h"

#include "tests/support/Printers.h"

#include <gtest/gtest.h>

TEST(DateCheckingObject, AnswersForTypedDates)
{
    DateCheckingObject dc;
    // Slash, dash and dot all separate, and single digits pass; 29/02 passes only in a leap year.
    for (const char *ok : {"05/04/2024", "5/4/2024", "29/02/2024", "31-03-2025", "01.04.2024"})
        EXPECT_TRUE(dc.isValidDate(QString::fromLatin1(ok))) << ok;
    for (const char *bad : {"29/02/2023", "31/04/2024", "  /  /    ", "__/__/____", "2024-04-05", "05/04/24", ""})
        EXPECT_FALSE(dc.isValidDate(QString::fromLatin1(bad))) << bad;
    EXPECT_TRUE(dc.isBetween(QStringLiteral("01/04/2024"), QStringLiteral("01/04/2024"), QStringLiteral("31/03/2025")));
    EXPECT_TRUE(dc.isBetween(QStringLiteral("31/03/2025"), QStringLiteral("01/04/2024"), QStringLiteral("31/03/2025")));
    // As plain text 01/04/2025 would fall inside these bounds, so the comparison has to be by
    // date.
    EXPECT_FALSE(dc.isBetween(QStringLiteral("01/04/2025"), QStringLiteral("01/04/2024"), QStringLiteral("31/03/2025")));
    EXPECT_EQ(dc.numberText(25, 2), QStringLiteral("25"));
    EXPECT_EQ(dc.numberText(5, 2), QStringLiteral("05"));
    // A number wider than the places asked keeps its last digits: 100 in two places gives 00.
    EXPECT_EQ(dc.numberText(100, 2), QStringLiteral("00"));
}

TEST(DateCheckingObject, ShowsADateAsTheBoxesReadIt)
{
    EXPECT_EQ(DateCheckingObject::text(QDate(2024, 4, 5)), QStringLiteral("05/04/2024"));
    EXPECT_EQ(DateCheckingObject::parse(DateCheckingObject::text(QDate(2025, 12, 31))), QDate(2025, 12, 31));
    EXPECT_TRUE(DateCheckingObject::text(QDate()).isEmpty());  // each window shows its own blank
}
