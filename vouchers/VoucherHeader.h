#pragma once

#include "platform/Decimal.h"

#include <QDate>
#include <QString>
#include <optional>

class Connection;

// The rules of a voucher's header boxes while it is added: the type box's texts,
// the key written when the type is left, the one voucher per type, book and
// day, and the balance the header ledger will have.
namespace VoucherHeader {

// Enter in the type box passes these: the five types or two blanks.
bool typeTakenOnEnter(const QString &type);
// Leaving the type box refuses a text that is neither blank nor one of the five
// types ("Type Not Defined...").
bool typeRefusedOnLeave(const QString &type);
inline const char *const TypeRefused = "Type Not Defined...";
// The ledger box of a journal.
inline const char *const JournalLedger = "JV A/C";
// The date box's refusal of a text that is no date.
inline const char *const InvalidDate = "Invalid Date";

// Writes the voucher key onto the header row being added; when an Add's type
// changed its key, the bill adjustments saved under the key it had go with it.
void writeVoucherKey(Connection &year, long long headerId, const QString &key, const QString &previousKey = QString());

// The voucher of that type and book already entered on that day, other than the
// row being added; none when there is none.
std::optional<long long> dayVoucher(Connection &year, const QDate &date, const QString &book, const QString &type,
                                    long long addingId);

// Main_Bal_Show: the header ledger's closing balance with this voucher: the
// stored balance (Null as 0) plus the amount for "ADD", less it otherwise, the
// amount taken without its sign; 0 when no ledger has the code.
Decimal Main_Bal_Show(Connection &year, const QString &ledgerCode, const QString &stage, const Decimal &amount);

}  // namespace VoucherHeader
