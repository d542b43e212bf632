#pragma once

class ReportDesigner;
class ReportOpener;
class ReportRegistry;

// The viewer's bindings of the masters' prints.
namespace MasterPrintBindings {

// "Document": the voucher books of the open year (code, name, account code and
// the ledger's name), in code order, on the designer Document.
ReportDesigner &bindDocument(ReportRegistry &registry, const ReportOpener &opener);

// The query whose rows the document-type list shows.
extern const char *const DocumentQuery;

}  // namespace MasterPrintBindings
