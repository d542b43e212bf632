/*
 * Checks the wording Amount_In_Words gives for an amount passed as text. A table pairs amounts
 * with the exact words expected, and one test runs the whole table with 2 as second argument,
 * while the other passes a blank-padded amount with 0. The comparison is exact, so one blank more
 * or less fails.
 */
#include "common/AmountInWords.h"
#include "tests/support/Printers.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    // Kept as text because the way an amount is written matters: "100" gets no paisa part, while
    // "1234.00" ends in "AND PAISA  ONLY" although its paise are zero.
    const char *amount;
    const char *words;
};

// Blanks are part of the words: the printed layouts were laid out with them.
const Case cases[] = {
    // The worked examples.
    {"1234.50", "RUPEES ONE THOUSAND TWO HUNDRED THIRTY FOUR AND PAISA FIFTY  ONLY"},
    {"125000.50", "RUPEES ONE LAC TWENTY FIVE THOUSAND  AND PAISA FIFTY  ONLY"},
    {"100", "RUPEES ONE HUNDRED  ONLY"},
    {"15", "RUPEES FIFTEEN ONLY"},
    {"10", "RUPEES TEN  ONLY"},
    {"15000", "RUPEES FIFTEEN THOUSAND  ONLY"},
    {"21000", "RUPEES TWENTY ONE THOUSAND  ONLY"},
    {"0.75", "RUPEES  AND PAISA SEVENTY FIVE ONLY"},
    {"1234.00", "RUPEES ONE THOUSAND TWO HUNDRED THIRTY FOUR AND PAISA  ONLY"},
    {"150000000", "RUPEES FIFTEEN CRORE  ONLY"},
    {"200000000", "RUPEES TWENTY  CRORE  ONLY"},
    // Further values.
    {"0", "RUPEES  ONLY"},
    {"1", "RUPEES ONE ONLY"},
    {"19", "RUPEES NINETEEN ONLY"},
    {"40", "RUPEES FORTY  ONLY"},
    {"90", "RUPEES NINETY  ONLY"},
    {"94", "RUPEES NINETY FOUR ONLY"},
    {"115", "RUPEES ONE HUNDRED FIFTEEN ONLY"},
    {"100000", "RUPEES ONE LAC  ONLY"},
    {"110000", "RUPEES ONE LAC TEN THOUSAND  ONLY"},
    {"4000000", "RUPEES FORTY LAC  ONLY"},
    {"1500000", "RUPEES FIFTEEN LAC  ONLY"},
    {"99999999", "RUPEES NINE CRORE NINETY NINE LAC NINETY NINE THOUSAND NINE HUNDRED NINETY NINE ONLY"},
    // A hundred crore and more: the crores read as a number of their own.
    {"100000000", "RUPEES TEN  CRORE  ONLY"},
    {"1000000000", "RUPEES ONE HUNDRED CRORE  ONLY"},
    {"8589869056", "RUPEES EIGHT HUNDRED FIFTY EIGHT CRORE NINETY EIGHT LAC SIXTY NINE THOUSAND FIFTY SIX ONLY"},
    {"123456789012.34",
     "RUPEES TWELVE THOUSAND THREE HUNDRED FORTY FIVE CRORE SIXTY SEVEN LAC EIGHTY NINE THOUSAND TWELVE AND PAISA "
     "THIRTY FOUR ONLY"},
    // Paise.
    {"1234.5", "RUPEES ONE THOUSAND TWO HUNDRED THIRTY FOUR AND PAISA FIFTY  ONLY"},
    {"1234.05", "RUPEES ONE THOUSAND TWO HUNDRED THIRTY FOUR AND PAISA FIVE ONLY"},
    {"7.15", "RUPEES SEVEN AND PAISA FIFTEEN ONLY"},
    {"7.90", "RUPEES SEVEN AND PAISA NINETY  ONLY"},
    {"0.4", "RUPEES  AND PAISA FORTY  ONLY"},
    {"2.999", "RUPEES THREE AND PAISA  ONLY"},
    {"2.125", "RUPEES TWO AND PAISA THIRTEEN ONLY"},
    // Signs and text that is no number.
    {"-250.00", "RUPEES MINUS TWO HUNDRED FIFTY  AND PAISA  ONLY"},
    {"abc", "RUPEES  ONLY"},
    {"", "RUPEES  ONLY"},
};

}  // namespace

TEST(AmountInWords, ReadsAmountsInRupeesAndPaise)
{
    for (const Case &c : cases) {
        SCOPED_TRACE(c.amount);
        // Groups are read from the right: 123456789012.34 splits into 12345 crore, 67 lac, 89
        // thousand, 012 and 34 paise. Paise are rounded to two places, so 2.125 gives thirteen and
        // 2.999 carries over to three rupees with no paise.
        EXPECT_EQ(Amount_In_Words(QString::fromLatin1(c.amount), 2), QString::fromLatin1(c.words));
    }
}

TEST(AmountInWords, FlagZeroTrimsTheText)
{
    // Same words as the table's 125000.50 row, so the blanks around the amount leave no trace in
    // the result.
    EXPECT_EQ(Amount_In_Words(QStringLiteral("  125000.50 "), 0),
              QStringLiteral("RUPEES ONE LAC TWENTY FIVE THOUSAND  AND PAISA FIFTY  ONLY"));
}
