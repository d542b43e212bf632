#include "BankRecMarking.h"

#include "common/Gates.h"
#include "platform/DateCheckingObject.h"

namespace BankRecMarking {

namespace {

bool isDeposit(const Row &row) { return row.debit.value_or(Decimal()) > Decimal(); }

// What marking the row adds to the balance: money in raises it, money out lowers it.
Decimal markedChange(const Row &row)
{
    return isDeposit(row) ? row.debit.value_or(Decimal()) : Decimal() - row.credit.value_or(Decimal());
}

}  // namespace

QString earlierDateMessage() { return QStringLiteral("Clear Date Must be Greter than Transaction Date..."); }

Result mark(const Press &press)
{
    Result out;
    if (press.key == Key::F9) {
        out.startCalculator = true;
        return out;
    }
    const bool cleared = press.mode == BankRecList::Mode::Cleared;
    const bool empty = press.cellText.trimmed().isEmpty();
    // A date shown in the Uncleared list is not typed over: only Enter acts on it.
    if (!cleared && !empty && press.key != Key::Enter)
        out.readOnly = true;
    if (empty)
        out.readOnly = false;

    auto refused = [&](const QDate &date) {
        if (!isDataLocked(press.lock, date))
            return false;
        out.message = dataLockedMessage();
        out.lockRefused = true;
        return true;
    };

    if (press.onBankDate && press.key == Key::Enter) {
        if (!empty && press.row.stored.isValid()) {
            // Unselect: the stored date must still be open to change.
            if (refused(press.row.stored))
                return out;
            out.cell = Result::Cell::Empty;
            out.balanceChange = Decimal() - markedChange(press.row);
        } else if (!empty) {
            // A typed date: no date is emptied without a word; one before the
            // transaction gives way to the default date.
            const QDate typed = DateCheckingObject::parse(press.cellText.trimmed());
            if (!typed.isValid()) {
                out.cell = Result::Cell::Empty;
                out.focusGrid = true;
                out.searchEntries = true;
                return out;
            }
            if (refused(typed)) {
                out.cell = Result::Cell::Empty;
                return out;
            }
            out.cell = Result::Cell::Date;
            out.date = typed;
            if (typed < press.row.trDate) {
                out.message = earlierDateMessage();
                out.date = press.row.trDate.addDays(press.clearDays);
            }
            out.balanceChange = markedChange(press.row);
            out.focusGrid = true;
        } else {
            // Select: the transaction date and the clear days.
            const QDate proposed = press.row.trDate.addDays(press.clearDays);
            if (refused(proposed))
                return out;
            out.cell = Result::Cell::Date;
            out.date = proposed;
            out.balanceChange = markedChange(press.row);
            out.focusGrid = true;
        }
    } else if (cleared && press.key == Key::F3) {
        // F3 takes a date back without touching the balance; a stored date under
        // the year lock stays, as it does for Enter.
        if (press.row.stored.isValid() && refused(press.row.stored))
            return out;
        out.cell = Result::Cell::Empty;
    }
    out.searchEntries = true;
    return out;
}

}  // namespace BankRecMarking
