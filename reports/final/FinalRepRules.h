#pragma once

#include "common/MissingLedgers.h"

#include <QString>

class Connection;

// The final accounts dialog's rules that need no screen.
namespace FinalRepRules {

// The heading of the dialog for its purpose ("Trial Balance - Opening" ...); empty
// for a purpose the dialog does not serve.
QString headingFor(const QString &reportPurpose);
// True for the trial balances, which mark groups instead of building a statement.
bool isTrialBalance(const QString &reportPurpose);
// Partnership and proprietorship firms and personal accounts carry their result
// to the partners' capital ledgers: no "As Per P&L" line.
bool isFirm(const QString &compType);
// "All": every group of the master database carries the workstation's mark once,
// at the end of its branchstr; the old marks go and the new ones come in one
// transaction on the master connection.
void markAllGroups(Connection &master, const QString &mark);
// The refusal of a statement of the closing figures (the closing trial balance,
// the trading and profit and loss accounts, the balance sheet; the datewise trial
// balance and the groupwise balance sheet of the second report dialog, by their
// purposes "DateWiseTrialBal" and "GroupwiseBal") over a year whose
// documents or Para Entry's partners' capitals name a ledger no row has
// (MissingLedgers): what they
// post went to no ledger and the books would not balance, so nothing is posted
// or shown. Empty when every ledger named is stored.
QString missingLedgerRefusal(Connection &year, const QString &reportPurpose, const MissingLedgers::Special &special);

}  // namespace FinalRepRules
