/*
 * Checks the key filter and the date completion behind input boxes by calling plain functions,
 * with no window and no database. The key test passes a kind of box and a key code and reads back
 * the same key when it is let through, or 0 when it is swallowed. The date test runs a table of
 * masked texts through one call and compares either the completed text or the message of the
 * refusal.
 */
#include "common/InputChecks.h"
#include "common/YearContext.h"
#include "tests/support/Printers.h"

#include <gtest/gtest.h>

TEST(InputChecks, KeysByKindOfBox)
{
    for (int key : {int('a'), int(','), int('+'), 27, 3, 22})
        EXPECT_EQ(checkKeyForKind(QStringLiteral("DEC½0.00"), key), 0) << key;
    for (int key : {int('-'), int('.'), 32, 8, 13, int('7')}) {
        EXPECT_EQ(checkKeyForKind(QStringLiteral("num"), key), key) << key;
        EXPECT_EQ(checkKeyForKind(QStringLiteral("DEC½0.00"), key), key) << key;
    }
    // Quotes are refused even where the kind is empty, while the letter below passes there, so the
    // refusal hangs on the quote and not on the kind.
    EXPECT_EQ(checkKeyForKind(QString(), '\''), 0);
    EXPECT_EQ(checkKeyForKind(QStringLiteral("Master»Ac_Code"), '"'), 0);
    EXPECT_EQ(checkKeyForKind(QString(), 'a'), 'a');
}

TEST(InputChecks, TypedDatesAreCompletedAndChecked)
{
    YearContext year;
    // Both ends belong to the year, as the accepted rows 01/04/2024 and 31/03/2025 show. Message D
    // repeats these two dates, so they change together.
    year.yearStartDate = QStringLiteral("01/04/2024");
    year.yearEndDate = QStringLiteral("31/03/2025");
    const QString B = QStringLiteral("Date you have enterd is not valid\r\nPlease Insert The Valid Date . . .");
    const QString C = QStringLiteral("Please insert Valid Date");
    const QString D = QStringLiteral("Please Enter Date In Between\r\n01/04/2024 and 31/03/2025. . .");
    const QString A = QStringLiteral("Insert The Date !!! \r\n Blank Date Not Allow ! ! !");
    // An underscore is a place left unfilled. Short years are completed around a pivot: 50 gives
    // 2050 and 51 gives 1951, while a lone 7 gives 2007. A day or a four-digit year that is partly
    // filled is refused with C, an impossible date with B.
    struct Case {
        const char *typed;
        bool notBlank, inYear;
        const char *result;  // the completed text, or empty when refused
        // An empty message marks a row that must be accepted.
        QString message;
    } cases[] = {
        {"05/06/7___", false, false, "05/06/2007", {}},
        {"01/04/24__", true, true, "01/04/2024", {}},
        {"01/04/99__", true, false, "01/04/1999", {}},
        {"01/04/99__", true, true, "", D},
        {"01/04/50__", false, false, "01/04/2050", {}},
        {"01/04/51__", false, false, "01/04/1951", {}},
        {"31/04/2024", false, false, "", B},
        {"29/02/2024", false, false, "29/02/2024", {}},
        {"29/02/2023", false, false, "", B},
        {"00/05/2024", false, false, "", B},
        {"__/05/2024", false, false, "", C},
        {"13/13/2024", false, false, "", B},
        {"01/00/2024", false, false, "", B},
        {"01/4_/2024", false, false, "", C},
        {"01/04/202_", false, false, "", C},
        {"__/__/____", true, false, "", A},
        {"__/__/____", false, true, "__/__/____", {}},
        {"01/04/2024", true, true, "01/04/2024", {}},
        {"31/03/2025", true, true, "31/03/2025", {}},
        {"31/03/2024", true, true, "", D},
    };
    for (const Case &c : cases) {
        // A null year switches the range check off, which is why 01/04/99 passes as 1999 in one
        // row and is refused with D in the next.
        const TypedDate t = checkTypedDate(QString::fromLatin1(c.typed), c.notBlank, c.inYear ? &year : nullptr);
        EXPECT_EQ(t.accepted, c.message.isEmpty()) << c.typed;
        if (t.accepted)
            EXPECT_EQ(t.text, QString::fromLatin1(c.result)) << c.typed;
        else
            EXPECT_EQ(t.message, c.message) << c.typed;
    }
}

TEST(InputChecks, MonthEndDates)
{
    EXPECT_EQ(Month_End_Date(QStringLiteral("15/02/2024")), QStringLiteral("29/02/2024"));
    EXPECT_EQ(Month_End_Date(QStringLiteral("15/02/2025")), QStringLiteral("28/02/2025"));
    EXPECT_EQ(Month_End_Date(QStringLiteral("10/11/2024")), QStringLiteral("30/11/2024"));
    // Month 13 makes no date, and the answer is an empty text.
    EXPECT_EQ(Month_End_Date(QStringLiteral("10/13/2024")), QString());
}
