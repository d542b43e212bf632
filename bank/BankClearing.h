#pragma once

#include "bank/BankRecList.h"

class Connection;

// Save of a reconciliation: the bank dates of one workstation's list, as they stand
// in bank_rec, written back to the entries they came from, and the bank freed.
//
// Each listed entry writes its own side alone, whichever window listed it:
//   a voucher receipt or payment line  mast_trm bank_flg, bank_date (by mauto),
//                                      then its voucher's header in mast_tra;
//   a transfer in (bank_bank)          mast_trm bankto_flg, bankto_date;
//   a carried item                     R_Mast bank_flg, bank_date;
//   a carried transfer in              R_Mast bankto_flg, bankto_date.
// A date gives flag 1 and that date; no date gives 0 (-1 on the receiving side of
// a transfer) and Null. A voucher header is cleared, on its latest line's date,
// only once every one of its lines is; otherwise it is 0 and Null. So the paying
// and receiving banks of a transfer are reconciled apart, each under its own lock,
// and neither's save touches the other's side.
namespace BankClearing {

enum class Outcome {
    Saved,          // written, the bank freed
    NotConfirmed,   // the operator answered No: nothing written, the bank stays open
    Failed,         // nothing written (rolled back), the bank stays open with its marks; where the
                    // connection was lost as the commit went out, not known whether written; refused
                    // because an earlier clearing of this workstation was found gone in: nothing now
};

// "Want to Clear Checked Transaction ???? " (Uncleared) or "Are You Sure to Save
// Checked Transaction ???? " (Cleared).
QString question(BankRecList::Mode mode);

// The save as the window's Save runs it: the question, then the writes and the
// release of the bank as one unit of work on the year connection. A failure is
// told to the operator and leaves every table as it was. A lost connection that
// also cost the workstation its bank or its list is told as that refusal at once:
// pressing Save again would only meet it.
Outcome save(Connection &master, Connection &year, BankRecList::Mode mode, const BankRecList::Workstation &workstation,
             long bank);

// The writes and the release of the bank as one unit of work, without the
// question; a failure is thrown, with nothing written and the bank still held.
// Refused (HoldLost, BankRecList::ListLost) when the bank's hold or the
// workstation's list went with a lost connection.
void saveAndFree(Connection &master, Connection &year, const BankRecList::Workstation &workstation, long bank);

// The writes alone, on the year connection inside the caller's unit of work: the
// workstation's rows of bank_rec (in the master database `masterDb`) written back.
// An entry whose source is gone is skipped.
void writeClearing(Connection &year, const QString &masterDb, const QString &workstationKey);

}  // namespace BankClearing
