#pragma once

class ReportDesigner;
class ReportOpener;
class ReportRegistry;

// The viewer's bindings of the second report dialog's list reports: the party-wise
// ledger statement over the ledgers themselves, and the statutory form registers
// over the work table Ledger that the dialog's form posting has just filled.
namespace AuditRegisterBindings {

// "PartywiseLedger": the ledgers of groups 4, 11 and 22 whose closing balance is
// above 0, by code, with the company's lines.
ReportDesigner &bindPartywiseLedger(ReportRegistry &registry, const ReportOpener &opener);
// "RecFormPen": the one register report of the four form registers; the dialog
// has set its title and the columns each register shows.
ReportDesigner &bindRecFormPen(ReportRegistry &registry, const ReportOpener &opener);

extern const char *const PartywiseLedgerQuery;
extern const char *const LedgerQuery;

}  // namespace AuditRegisterBindings
