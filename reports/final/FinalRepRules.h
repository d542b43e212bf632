#pragma once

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

}  // namespace FinalRepRules
