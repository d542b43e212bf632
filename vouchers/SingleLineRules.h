#pragma once

#include "platform/Decimal.h"

#include <QDate>
#include <QString>
#include <optional>

class Connection;

// The rules of the single-line voucher windows that need no screen.
namespace SingleLineRules {

// A ledger's closing balance as its label shows it: debit positive; a balance
// above 0 in its plain decimal form followed by " Dr " (150 gives "150 Dr "), any
// other its absolute value followed by " Cr" (-250.5 gives "250.5 Cr", 0 gives
// "0 Cr"); no ledger (none found) "0".
QString balanceCaption(const std::optional<Decimal> &closingBalance);
// The caption for the ledger with that id, read afresh; nothing when the balance
// could not be read (the label then keeps what it shows).
std::optional<QString> ledgerBalanceCaption(long ledgerId, Connection &connection);

// The cheque number after the greatest one of a bank's vouchers of a kind. Cheque
// numbers are text: only those that are all digits count, compared as numbers,
// and the next keeps the width of the greatest ("000123" gives "000124"; 999 and
// 1000 give "1001"); with none the proposal is "1".
QString nextChequeNumber(const QString &entryType, long ledgerId, Connection &connection);
// The same step over a stored number's digits: one more, at least as wide.
QString chequeNumberAfter(const QString &digits);

// The weekday's English name ("Monday"); empty for an invalid date.
QString dayName(const QDate &date);

// Whether a character typed into a number box passes: digits, Backspace, "-",
// "." and Esc; every other character is dropped.
bool numberKeyPasses(int keyAscii);

// The ledger whose name equals the text, as the database compares names (letter
// case aside); 0 when none has it or the text is empty. Any text is looked up
// safely, apostrophes included.
long ledgerIdByName(const QString &name, Connection &connection);
// The stored name of a ledger; empty when there is none.
QString ledgerName(long ledgerId, Connection &connection);

// The numeric value of a caption or box as the windows read it: leading blanks
// skipped, the leading characters that can form a number, 0 without any.
long captionId(const QString &caption);

}  // namespace SingleLineRules
