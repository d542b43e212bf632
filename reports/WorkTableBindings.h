#pragma once

class ReportDesigner;
class ReportOpener;
class ReportRegistry;

// The viewer's bindings of the reports over the year database's stock and
// depreciation work tables, which the trading report dialog has just rebuilt
// for its choice (and holds locked until the report is composed): each reads its
// table whole on the year connection, hands the rows to the designer's first
// table and writes the company lines. The period is already in the designer.
namespace WorkTableBindings {

// "ItemStkDetail", "ItemStkDetailVal": ItemDetail by item, date, kind and number.
ReportDesigner &bindItemStkDetail(ReportRegistry &registry, const ReportOpener &opener);
ReportDesigner &bindItemStkDetailVal(ReportRegistry &registry, const ReportOpener &opener);
// "ItemStkSumm", "ItemStkSummVal": ItemSummary as the server keeps it.
ReportDesigner &bindItemStkSumm(ReportRegistry &registry, const ReportOpener &opener);
ReportDesigner &bindItemStkSummVal(ReportRegistry &registry, const ReportOpener &opener);
// "FORM201C": ItemSummary, field 1 the company's name and 2 its registration number.
ReportDesigner &bindForm201C(ReportRegistry &registry, const ReportOpener &opener);
// "rptDepreciation": Depreciation.
ReportDesigner &bindDepreciation(ReportRegistry &registry, const ReportOpener &opener);

}  // namespace WorkTableBindings
