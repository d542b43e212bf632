#pragma once

#include "common/YearContext.h"

#include <QString>
#include <functional>

class Connection;

// The bill adjustments whose voucher line or note no longer exists taken out of
// B_Mast into b_mastdel, each taking off its bill exactly what it added there
// (its amount, kasar and TDS, added for "P" and taken off for any other mark).
// The ledgers, the advances and the automatic journals are left to the next data
// post, which the operator is told to run.
namespace AdjustmentCleanup {

// Told as the cleanup goes: the status text of the pass in hand.
using Status = std::function<void(const QString &)>;

// The adjustments of bank and cash vouchers (the entry letter A, B, C or D, not
// followed by R or D) whose line is found neither by its key (trsubtrno) nor by
// the voucher and the party. Joins the caller's transaction; answers how many
// rows went.
int Purge_Voucher_Adjustments(Connection &year, const Status &status = {});
// The adjustments of debit notes ("DR" after the year) and of credit notes ("CR")
// whose note is gone. Joins the caller's transaction; answers how many rows went.
int Purge_Note_Adjustments(Connection &year, const Status &status = {});

struct Outcome {
    bool done = false;
    QString message;  // "PLEASE RUN BILL POSTING..", a refusal or the failure
};

// Both purges as one unit of work in the year's save turn: administrators only,
// refused while an entry is open on a live workstation or a year end, restore,
// backup or merge holds its lock, and a failure anywhere leaves every adjustment
// and bill as it was.
Outcome run(Connection &year, const YearContext::User &user, const Status &status = {});

}  // namespace AdjustmentCleanup
