#pragma once

#include "platform/Decimal.h"

#include <QString>

class ReportDesigner;
class ReportOpener;
class ReportRegistry;

// The viewer's binding of the reconciliation statement of one bank, "BankUnCl"
// from the Uncleared window and "BankCl" from the Cleared window, on the designer
// BankConU. The window has set RepTitle and formula field 15 and keeps its list in
// bank_rec; the binding hands the designer that workstation's rows, in the list's
// order, and the balance the window answers:
//   "Workstation"  the rows' workstation;
//   "Op_Bal"       the bank ledger's opening balance, whose sign chooses field 5
//                  (0 or more) or field 6 (below 0);
//   "Bank_Bal"     the balance printed there, without its sign.
namespace BankStatementBinding {

ReportDesigner &bindUncleared(ReportRegistry &registry, const ReportOpener &opener);
ReportDesigner &bindCleared(ReportRegistry &registry, const ReportOpener &opener);

// A balance as the statement's formula takes it: the absolute value, no grouping,
// no trailing zeros (15230.5).
QString balanceText(const Decimal &balance);

}  // namespace BankStatementBinding
