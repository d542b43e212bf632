#pragma once

#include "common/NamedRows.h"
#include "common/RecordValues.h"
#include "common/YearContext.h"
#include "platform/db/Connection.h"
#include "platform/Decimal.h"
#include "vouchers/SingleLineKinds.h"

#include <QString>
#include <optional>
#include <vector>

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

// A voucher as its window hands it to the store, as data: the row's columns as
// its boxes hold them (the kind, both ledgers' ids, the amount, the narration, the
// cheque ...), the number proposed and the voucher's date. Nothing in it is a control.
struct Voucher {
    long key = 0;            // 0 for a new voucher
    QString proposedNumber;  // as voucherNumber() reads the number box; empty: the next free one
    QString date;            // the date box's text, "dd/mm/yyyy"
    RecordValues columns;    // TrNo and TrDate are the store's, from the two above
};

// The voucher as the save left it stored, for the window to show without reading
// it back: its row, and both ledgers' closing balances with it posted.
struct Saved {
    long key = 0;
    QString number;
    std::vector<FieldInfo> fields;
    std::vector<DbValue> row;
    // Nothing for a ledger that is not in Master.
    std::optional<Decimal> ledgerBalance;
    std::optional<Decimal> partyBalance;
};

// The ledgers a voucher names, by the boxes that name them: its own (cash or
// bank) by the kind's caption, the party as "Ledger Name".
std::vector<NamedRow> namedRows(const SingleLineKind &kind, const RecordValues &columns);

// Saves a voucher as one unit: an edited voucher (key >= 1) is taken out of both
// balances as stored, a new one's proposed number is confirmed (the next free
// number of the kind when another workstation took it meanwhile), the row is
// written and the voucher as now stored is posted, in one call to the server
// once the number is had. Refused with DocumentRefused, before anything is
// written, when the voucher names no ledger of its own or no party, has no
// amount, its date is no date, lies outside the context's year or within its
// lock, or a value cannot be stored as typed (a text too long, a figure that is
// no number); and inside the unit, before anything is written, when a ledger it
// names is no longer stored (both are held to its end, so a delete at the same
// moment waits and then finds the voucher), in words naming the box. Throws when anything fails, with nothing applied; an edited voucher
// deleted meanwhile is DbError::RowCannotBeLocated.
//
// The steps, by their names (common/StoreSteps): "take number" (a new voucher),
// "write header", "post ledger"; a delete: "read stored", "post ledger",
// "delete document".
Saved save(const SingleLineKind &kind, const YearContext &context, const Voucher &voucher, Connection &connection);

// Deletes a voucher as one unit: its postings taken out of both balances, then
// the row. A voucher in another workstation's edit is not deleted (InUse), nor
// one already gone. Throws when anything fails, with nothing applied.
Outcome remove(const SingleLineKind &kind, long id, Connection &connection);

// The number part of what the number box holds, as stored (" 12.5-" gives "12");
// empty when it holds no number above 0.
QString voucherNumber(const QString &typed);

}  // namespace SingleLineStore
