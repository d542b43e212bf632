#include "common/YearContext.h"

#include <gtest/gtest.h>

// The day a new entry is proposed on: today when the year holds it, else the
// year's nearer end; year texts that are no year's leave today as it is.
TEST(YearContext, TheDayProposedForANewEntry)
{
    const auto day = [](const char *text) { return yearDate(QString::fromLatin1(text)); };
    const struct {
        const char *today, *start, *end, *proposed;
    } cases[] = {
        {"15/06/2024", "01/04/2024", "31/03/2025", "15/06/2024"},
        {"01/04/2024", "01/04/2024", "31/03/2025", "01/04/2024"},
        {"31/03/2025", "01/04/2024", "31/03/2025", "31/03/2025"},
        {"01/04/2025", "01/04/2024", "31/03/2025", "31/03/2025"},  // the closing year worked on
        {"17/12/2026", "01/04/2024", "31/03/2025", "31/03/2025"},
        {"31/03/2024", "01/04/2024", "31/03/2025", "01/04/2024"},  // the next year opened early
        {"10/01/2024", "01/04/2024", "31/03/2025", "01/04/2024"},
        {"17/12/2026", "", "31/03/2025", "17/12/2026"},
        {"17/12/2026", "31/02/2024", "31/03/2025", "17/12/2026"},
        {"17/12/2026", "01/04/2025", "31/03/2025", "17/12/2026"},  // ends before it begins
    };
    for (const auto &c : cases) {
        YearContext year;
        year.yearStartDate = QString::fromLatin1(c.start);
        year.yearEndDate = QString::fromLatin1(c.end);
        EXPECT_EQ(year.entryDay(day(c.today)), day(c.proposed)) << c.today << " in " << c.start << " - " << c.end;
    }
}
