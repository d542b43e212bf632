#pragma once

#include "common/YearContext.h"
#include "platform/Decimal.h"
#include "vouchers/SingleLineKinds.h"

#include <QString>
#include <functional>
#include <optional>

class Connection;

// Writing single-line vouchers: the row lock of an edit, the save and the delete.
// The save and the delete each run as one unit of work (runDocumentSave): the
// row, its number and the postings to both ledgers' closing balances are applied
// together or not at all, so every stored voucher counts once in each of its two
// ledgers at every moment, also with several workstations at work.
//
// An edit takes the row lock only; the stored voucher stays in the balances until
// the save takes it out and posts the edited one in the same unit of work. A
// workstation that stops in the middle of an edit so leaves no balance wrong.
namespace SingleLineStore {

enum class Outcome { Done, InUse, Gone };

// Takes the row lock of an edit by one conditional update: Done when this
// workstation now holds it, InUse when another edit holds it, Gone when the
// voucher is no longer stored.
Outcome takeEditLock(long id, Connection &connection);
void releaseEditLock(long id, Connection &connection);

// The voucher's stored figures: its two ledgers and its amount as posted.
struct Stored {
    long ledger = 0;  // LedgerAuto
    long party = 0;   // PartyAuto
    Decimal amount;   // rounded to two places, Null as 0
};
// Nothing when the voucher is not stored.
std::optional<Stored> storedVoucher(long id, Connection &connection);
// What a stored voucher of the kind adds to a ledger's closing balance (0 for a
// ledger it does not name): payments debit the party and credit the own ledger,
// receipts the reverse.
Decimal effectOn(long ledgerId, const Stored &voucher, const SingleLineKind &kind);

// Writes the voucher's row: given the connection, the key (0 for a new voucher)
// and the voucher number to store; answers the key written, 0 when it failed.
using RowWriter = std::function<long(Connection &, long key, const QString &number)>;

// Saves a voucher as one unit: an edited voucher (key >= 1) is taken out of both
// balances as stored, a new one's proposed number is confirmed (the next free
// number of the kind when another workstation took it meanwhile), the row is
// written and the voucher as now stored is posted. Answers the key. Refused with
// DocumentRefused, before anything is written, when the voucher's date (as its
// box holds it) is no date or lies outside the context's year; the row writer's
// refusals end the save the same way. Throws when anything fails, with nothing
// applied.
long save(const SingleLineKind &kind, const YearContext &context, const QString &date, long key,
          const QString &proposedNumber, const RowWriter &writeRow, Connection &connection);

// Deletes a voucher as one unit: its postings taken out of both balances, then
// the row. A voucher in another workstation's edit is not deleted (InUse), nor
// one already gone. Throws when anything fails, with nothing applied.
Outcome remove(const SingleLineKind &kind, long id, Connection &connection);

// The number part of what the number box holds, as stored (" 12.5-" gives "12");
// empty when it holds no number above 0.
QString voucherNumber(const QString &typed);

}  // namespace SingleLineStore
