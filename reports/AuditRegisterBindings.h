#pragma once

#include <QString>

class ReportDesigner;
class ReportOpener;
class ReportRegistry;

// The viewer's bindings of the second report dialog's list reports: the party-wise
// ledger statement over the ledgers themselves, the purchase and sale check lists
// over the bills, and the audit and statutory form registers over the work table
// Ledger that the dialog's audit or form posting has just filled.
namespace AuditRegisterBindings {

// "PartywiseLedger": the ledgers of groups 4, 11 and 22 whose closing balance is
// above 0, by code, with the company's lines.
ReportDesigner &bindPartywiseLedger(ReportRegistry &registry, const ReportOpener &opener);
// "RecFormPen": the one register report of the four form registers; the dialog
// has set its title and the columns each register shows.
ReportDesigner &bindRecFormPen(ReportRegistry &registry, const ReportOpener &opener);

// "PurAuditReg" and "PurAuditRegSum": the audit register's rows, detail or
// summary; the dialog has set every formula and text of the designer.
ReportDesigner &bindPurAuditReg(ReportRegistry &registry, const ReportOpener &opener);
ReportDesigner &bindPurAuditRegSum(ReportRegistry &registry, const ReportOpener &opener);
// "PurSaleCheckList": every purchase bill (RepSub 1) or sale bill (2) of the year
// under its consignee's name and code when it has one, with its account's marks;
// the dialog's selection formula picks the period, amount and accounts.
ReportDesigner &bindPurSaleCheckList(ReportRegistry &registry, const ReportOpener &opener);
// The check list's query of the RepSub.
QString checkListQuery(int repSub);

extern const char *const PartywiseLedgerQuery;
extern const char *const LedgerQuery;

}  // namespace AuditRegisterBindings
