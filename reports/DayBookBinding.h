#pragma once

class ReportDesigner;
class ReportOpener;
class ReportRegistry;

// The viewer's binding of the daily account book, "Rojmel": the trading report
// dialog has rebuilt the ledger work tables for every ledger and its period and
// set fields 19 and 20; the designer reads the work tables itself. The binding
// logs it on, writes the company lines and the period from the dialog's pickers
// DTPicker7 and DTPicker8 into field 4, and drops the rows read last.
namespace DayBookBinding {

ReportDesigner &bindRojmel(ReportRegistry &registry, const ReportOpener &opener);

}  // namespace DayBookBinding
