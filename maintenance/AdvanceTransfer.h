#pragma once

#include "platform/Decimal.h"

#include <QDate>
#include <QString>
#include <vector>

class Connection;

// A bill of a party adjusted against the party's earlier receipts (for a sales
// bill) or payments (for a purchase bill) on account: the voucher lines whose
// advance (advamt) is above 0. The operator ticks advances; Transfer covers the
// bill from the ticked ones, oldest first, one bill-wise adjustment a used
// advance, and raises the bill's received amount by what they cover.
namespace AdvanceTransfer {

// What the window that opens the transfer hands it.
struct Inputs {
    long party = 0;        // the party's ledger (Master.AutoTrNo)
    QString billNo;
    Decimal billAmount;    // the amount to be covered
    QString calling;       // "S" a sales bill (receipts), anything else a purchase bill (payments)
    QString billKey;       // the bill's key in A_Mast
};

// One advance as the grid shows it.
struct Advance {
    QString typetra;
    bool ticked = false;   // AGBILL
    QDate date;
    QString trNo;
    Decimal amount;        // the advance available (advamt)
    long code = 0;
    QString voucherKey;    // autotrno
    QString mtrNo;
    QString cheque;
    QString lineKey;       // mauto
};

// The party's advances of the bill's side, oldest first.
std::vector<Advance> advances(Connection &year, const Inputs &inputs);

// The sum of the ticked advances (the window's Total).
Decimal tickedTotal(const std::vector<Advance> &advances);

// One adjustment row Transfer writes.
struct Use {
    size_t advance = 0;    // its index among the advances
    Decimal amount;        // what it covers of the bill
    QString entryType;     // "D" for a bank or cash payment, else "C"
};

// Which ticked advances cover the bill, oldest first, and by how much: each the
// lesser of what remains of the bill and its own amount, until the bill is
// covered or the advances run out.
std::vector<Use> uses(const Decimal &billAmount, const std::vector<Advance> &advances);

struct Outcome {
    bool done = false;
    QString message;       // empty when done
    std::vector<Use> written;
};

// Transfer as one unit of work in the year's save turn: the adjustments, the
// bill's received amount raised by their sum (a bill missing from A_Mast is left
// alone) and the advances' ticks as the operator left them. A failure writes
// nothing and says so.
Outcome transfer(Connection &year, const Inputs &inputs, const std::vector<Advance> &advances);

}  // namespace AdvanceTransfer
