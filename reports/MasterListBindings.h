#pragma once

class ReportDesigner;
class ReportOpener;
class ReportRegistry;

// The lists printed from the master windows.
namespace MasterListBindings {

// The tax forms of the VAT period, as the form master lists them.
extern const char *const FormMasQuery;

// "FormMas": the tax form master's Print.
ReportDesigner &bindFormMas(ReportRegistry &registry, const ReportOpener &opener);

// Every item with its VAT-period tax form's name (empty when the form is gone).
extern const char *const ItemMasterQuery;

// "ItemMaster": the item master's Print.
ReportDesigner &bindItemMaster(ReportRegistry &registry, const ReportOpener &opener);

// Every bill series with its last number and the names of its account and party
// ledgers (empty when none).
extern const char *const BillSeriesQuery;

// "BillSeries": the bill series window's Print.
ReportDesigner &bindBillSeries(ReportRegistry &registry, const ReportOpener &opener);

}  // namespace MasterListBindings
