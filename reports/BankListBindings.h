#pragma once

#include <QString>

class ReportDesigner;
class ReportOpener;
class ReportRegistry;
struct TableData;

// The viewer's bindings of the bank reconciliation lists of the ledger report
// dialog, "Bank ReconC" and "Bank ReconU" on the designer BRecList: the dialog has
// just rebuilt TempMast (the marked banks with their balances brought forward) and
// Ledger (their cleared or uncleared items), and the binding hands both whole, with
// the companies of mycomp, to the designer's first three tables.
namespace BankListBindings {

ReportDesigner &bindCleared(ReportRegistry &registry, const ReportOpener &opener);
ReportDesigner &bindUncleared(ReportRegistry &registry, const ReportOpener &opener);

// The banks' rows with one column more, "closing_balance": the balance brought
// forward plus the signed amounts of the bank's items, which the list prints
// under its totals.
TableData withClosingBalances(const TableData &banks, const TableData &items);

}  // namespace BankListBindings
