#pragma once

#include "bank/BankRecList.h"
#include "common/YearContext.h"
#include "platform/Decimal.h"

#include <QDate>
#include <QString>
#include <optional>

// The marking of one entry of a reconciliation list: what a key pressed on the
// entries grid does to the row's bank date, to the bank date column and to the
// window's balance (the Uncleared window's bank balance, the Cleared window's
// closing balance). The window reads the row and the cell, calls mark() and applies
// what it answers; nothing here reads or writes the database.
namespace BankRecMarking {

enum class Key { Enter, F3, F9, Other };

// The row under the cursor as the list holds it.
struct Row {
    QDate trDate;
    // The deposit and the withdrawal; Null reads as 0. A row is a deposit when its
    // deposit is above 0, otherwise a withdrawal.
    std::optional<Decimal> debit;
    std::optional<Decimal> credit;
    // The bank date the list holds for the row (invalid: not marked).
    QDate stored;
};

struct Press {
    BankRecList::Mode mode = BankRecList::Mode::Uncleared;
    Row row;
    QString cellText;  // what the bank date cell shows, a typed text under way included
    Key key = Key::Other;
    bool onBankDate = true;  // the cursor is on the bank date column
    int clearDays = 1;
    YearContext::Lock lock;
};

struct Result {
    enum class Cell { Keep, Empty, Date };
    Cell cell = Cell::Keep;
    QDate date;  // for Cell::Date
    // The bank date column as a whole: read-only, or open to typing; unset keeps it.
    std::optional<bool> readOnly;
    // Added to the balance (negative lowers it).
    Decimal balanceChange;
    // What the operator is told, and whether it is the year lock's refusal
    // (information icon, "Velmor Technology"; the other is a plain box).
    QString message;
    bool lockRefused = false;
    bool startCalculator = false;
    // The grid takes the focus again (after a mark, or a typed text that was no date).
    bool focusGrid = false;
    // The column search works on the entries from now on.
    bool searchEntries = false;
};

Result mark(const Press &press);

// "Clear Date Must be Greter than Transaction Date..."
QString earlierDateMessage();

}  // namespace BankRecMarking
