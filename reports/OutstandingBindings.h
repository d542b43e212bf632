#pragma once

class ReportDesigner;
class ReportOpener;
class ReportRegistry;

// The viewer's bindings of the outstanding and ageing reports: the bill register,
// its summary and monthly summary, the pending-bills letter and the ageing report.
// Their opener, the outstanding report dialog, has just marked the parties with
// the workstation's mark and refilled the work table Ledger with their bills,
// adjustments and advances, and stays open behind the viewer: the bindings read its
// title (Str1), company text (reptype), slabs (Fs1 to Ts4) and as-on date.
namespace OutstandingBindings {

// The register, the monthly summary and the letter are handed their tables' rows;
// the summary and the ageing report read their own tables.
ReportDesigner &bindOutStandTemp(ReportRegistry &registry, const ReportOpener &opener);
ReportDesigner &bindOutStandSum(ReportRegistry &registry, const ReportOpener &opener);
ReportDesigner &bindOutStandMonSum(ReportRegistry &registry, const ReportOpener &opener);
ReportDesigner &bindOutStandPend(ReportRegistry &registry, const ReportOpener &opener);
ReportDesigner &bindAgingRpt(ReportRegistry &registry, const ReportOpener &opener);

}  // namespace OutstandingBindings
