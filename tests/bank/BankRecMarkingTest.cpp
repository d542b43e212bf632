// The marking of a reconciliation entry by the keys of the entries grid: the cell,
// the bank date column, the balance and the message, one row of cases each.

#include "bank/BankRecMarking.h"

#include <gtest/gtest.h>

using BankRecList::Mode;
using BankRecMarking::Key;
using Cell = BankRecMarking::Result::Cell;

namespace {

QDate d(const char *text) { return QDate::fromString(QString::fromLatin1(text), QStringLiteral("dd/MM/yyyy")); }

struct Case {
    const char *name;
    Mode mode;
    const char *trDate;
    const char *debit;   // nullptr: Null
    const char *credit;  // nullptr: Null
    const char *stored;  // "": no bank date
    const char *cell;
    Key key;
    int clearDays;
    const char *lockedUpTo;  // "": the year is not locked
    Cell expectedCell;
    const char *expectedDate;
    const char *balanceChange;
    const char *message;
};

const char *const Locked = "Sorry....Data Has Already Locked !!!!";
const char *const Earlier = "Clear Date Must be Greter than Transaction Date...";

const Case Cases[] = {
    // Select: the transaction date and the clear days, into the next year too.
    {"SelectOneDay", Mode::Uncleared, "10/03/2024", "500", nullptr, "", "", Key::Enter, 1, "", Cell::Date, "11/03/2024", "500", ""},
    {"SelectNoDays", Mode::Uncleared, "10/03/2024", "500", nullptr, "", "", Key::Enter, 0, "", Cell::Date, "10/03/2024", "500", ""},
    {"SelectIntoNextYear", Mode::Uncleared, "30/03/2024", nullptr, "200", "", "", Key::Enter, 3, "", Cell::Date, "02/04/2024", "-200", ""},
    // The year lock refuses a proposed date on or before it, and leaves the row.
    {"SelectUnderLock", Mode::Uncleared, "14/04/2023", "500", nullptr, "", "", Key::Enter, 1, "15/04/2023", Cell::Keep, "", "0", Locked},
    {"SelectPastLock", Mode::Uncleared, "14/04/2023", "500", nullptr, "", "", Key::Enter, 2, "15/04/2023", Cell::Date, "16/04/2023", "500", ""},
    // A typed date: one before the transaction gives way to the default, the rest stay.
    {"TypedEarlier", Mode::Uncleared, "10/03/2024", "500", nullptr, "", "09/03/2024", Key::Enter, 1, "", Cell::Date, "11/03/2024", "500", Earlier},
    {"TypedLaterMonth", Mode::Uncleared, "10/03/2024", "500", nullptr, "", "05/04/2024", Key::Enter, 1, "", Cell::Date, "05/04/2024", "500", ""},
    {"TypedSameDay", Mode::Uncleared, "10/03/2024", "500", nullptr, "", "10/03/2024", Key::Enter, 1, "", Cell::Date, "10/03/2024", "500", ""},
    {"TypedNoDate", Mode::Uncleared, "10/03/2024", "500", nullptr, "", "31/02/2024", Key::Enter, 1, "", Cell::Empty, "", "0", ""},
    {"TypedUnderLock", Mode::Uncleared, "10/03/2024", "500", nullptr, "", "12/03/2024", Key::Enter, 1, "31/03/2024", Cell::Empty, "", "0", Locked},
    // Unselect takes the amount back out; under the lock the row stays marked.
    {"UnselectDeposit", Mode::Cleared, "10/03/2024", "1000", nullptr, "12/03/2024", "12/03/2024", Key::Enter, 1, "", Cell::Empty, "", "-1000", ""},
    {"UnselectWithdrawal", Mode::Cleared, "10/03/2024", nullptr, "300", "12/03/2024", "12/03/2024", Key::Enter, 1, "", Cell::Empty, "", "300", ""},
    {"UnselectUnderLock", Mode::Cleared, "10/03/2024", "1000", nullptr, "12/03/2024", "12/03/2024", Key::Enter, 1, "31/03/2024", Cell::Keep, "", "0", Locked},
    // The Cleared window drops a text typed over a stored date and unselects.
    {"TypedOverStoredUnselects", Mode::Cleared, "10/03/2024", "1000", nullptr, "12/03/2024", "20/03/2024", Key::Enter, 1, "", Cell::Empty, "", "-1000", ""},
    // A deposit of 0 with no withdrawal moves nothing.
    {"ZeroDebitNullCredit", Mode::Uncleared, "10/03/2024", "0", nullptr, "", "", Key::Enter, 1, "", Cell::Date, "11/03/2024", "0", ""},
    // F3 empties the date without touching the balance, and not under the lock.
    {"F3Empties", Mode::Cleared, "10/03/2024", "1000", nullptr, "12/03/2024", "12/03/2024", Key::F3, 1, "", Cell::Empty, "", "0", ""},
    {"F3UnderLock", Mode::Cleared, "10/03/2024", "1000", nullptr, "12/03/2024", "12/03/2024", Key::F3, 1, "31/03/2024", Cell::Keep, "", "0", Locked},
    {"F3InUnclearedDoesNothing", Mode::Uncleared, "10/03/2024", "1000", nullptr, "12/03/2024", "12/03/2024", Key::F3, 1, "", Cell::Keep, "", "0", ""},
    {"OtherKeyDoesNothing", Mode::Uncleared, "10/03/2024", "1000", nullptr, "12/03/2024", "12/03/2024", Key::Other, 1, "", Cell::Keep, "", "0", ""},
};

class MarkingCase : public ::testing::TestWithParam<Case> {};

}  // namespace

TEST_P(MarkingCase, GivesTheCellBalanceAndMessage)
{
    const Case &c = GetParam();
    BankRecMarking::Press press;
    press.mode = c.mode;
    press.row.trDate = d(c.trDate);
    if (c.debit)
        press.row.debit = Decimal::fromText(QString::fromLatin1(c.debit));
    if (c.credit)
        press.row.credit = Decimal::fromText(QString::fromLatin1(c.credit));
    press.row.stored = d(c.stored);
    press.cellText = QString::fromLatin1(c.cell);
    press.key = c.key;
    press.clearDays = c.clearDays;
    press.lock = {*c.lockedUpTo != 0, QString::fromLatin1(c.lockedUpTo)};

    const BankRecMarking::Result r = BankRecMarking::mark(press);
    EXPECT_EQ(int(r.cell), int(c.expectedCell));
    if (c.expectedCell == Cell::Date) {
        EXPECT_EQ(r.date, d(c.expectedDate));
    }
    EXPECT_EQ(r.balanceChange, Decimal::fromText(QString::fromLatin1(c.balanceChange)));
    EXPECT_EQ(r.message, QString::fromLatin1(c.message));
    EXPECT_EQ(r.lockRefused, QString::fromLatin1(c.message) == QLatin1String(Locked));
    // A key stopped by the year lock leaves the searched list as it was.
    EXPECT_EQ(r.searchEntries, !r.lockRefused);
}

INSTANTIATE_TEST_SUITE_P(Keys, MarkingCase, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

TEST(MarkingColumn, AShownDateIsNotTypedOverInTheUnclearedWindowAlone)
{
    BankRecMarking::Press press;
    press.row.trDate = d("10/03/2024");
    press.row.stored = d("11/03/2024");
    press.cellText = QStringLiteral("11/03/2024");
    press.key = Key::Other;
    press.mode = Mode::Uncleared;
    EXPECT_EQ(BankRecMarking::mark(press).readOnly, std::optional<bool>(true));
    press.key = Key::Enter;
    EXPECT_FALSE(BankRecMarking::mark(press).readOnly.has_value());
    press.key = Key::Other;
    press.mode = Mode::Cleared;
    EXPECT_FALSE(BankRecMarking::mark(press).readOnly.has_value());
    // An empty cell opens the column to typing again, in both windows.
    press.cellText.clear();
    press.row.stored = QDate();
    EXPECT_EQ(BankRecMarking::mark(press).readOnly, std::optional<bool>(false));
    press.key = Key::F9;
    const BankRecMarking::Result f9 = BankRecMarking::mark(press);
    EXPECT_TRUE(f9.startCalculator);
    EXPECT_FALSE(f9.searchEntries);
    EXPECT_EQ(int(f9.cell), int(Cell::Keep));
}
