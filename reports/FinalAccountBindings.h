#pragma once

#include <QString>

class ReportDesigner;
class ReportOpener;
class ReportRegistry;

// The viewer's bindings of the final-account reports: the opening and closing
// trial balances over the ledgers and their marked groups, the trading and profit
// and loss account and the balance sheet over the statement work tables (TempDebit,
// TempCredit, TempRec) with the creditors and debtors sheet, the datewise trial
// balance, the group-wise balance sheet and the outstanding against closing
// balance list.
namespace FinalAccountBindings {

// "Trial": the opening trial balance of the groups that carry this workstation's mark.
ReportDesigner &bindTrial(ReportRegistry &registry, const ReportOpener &opener);
// "ClosingSimple": the closing trial balance; ledgers without a group end the list.
ReportDesigner &bindClosingSimple(ReportRegistry &registry, const ReportOpener &opener);
// "TradSim": the trading or the profit and loss account (its title, field 9, set by
// the final accounts dialog).
ReportDesigner &bindTradSim(ReportRegistry &registry, const ReportOpener &opener);
// "BalSim": the balance sheet; reads the dialog's Cr_Amt, Db_Amt and Check1.
ReportDesigner &bindBalSim(ReportRegistry &registry, const ReportOpener &opener);
ReportDesigner &bindDateWiseTrialBal(ReportRegistry &registry, const ReportOpener &opener);
ReportDesigner &bindGroupwiseBal(ReportRegistry &registry, const ReportOpener &opener);
ReportDesigner &bindOutStanLedClBal(ReportRegistry &registry, const ReportOpener &opener);

// "'Financial Year [ 2024- 2025]'" for the year from 1 April 2024.
QString financialYearText();
// "'For the Year :  2024- 2025'".
QString forTheYearText();
// The queries, for the open company year.
QString trialQuery();         // the ledgers of existing groups
QString closingTrialQuery();  // every ledger, its group's columns empty when it has none
QString dateWiseQuery();
extern const char *const GroupwiseQuery;
extern const char *const OutstandingQuery;
// The sub-report CrDbSheet's three tables.
extern const char *const SheetLedgersQuery;
extern const char *const SheetGroupsQuery;

}  // namespace FinalAccountBindings
