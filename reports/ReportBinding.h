#pragma once

#include <QString>

class ReportDesigner;

// The steps every report binding is made of, for the bindings to call in the
// order their report needs.
namespace ReportBinding {

// Log-on: every table of the designer, from the first to the last, gets the
// database password as its "Password" connection property.
void logOn(ReportDesigner &designer);
// The company lines most reports print: field 1 the name, 2 the first address
// line, 3 the phones, each a quoted formula text.
void setCompanyLines(ReportDesigner &designer);
void setFormula(ReportDesigner &designer, int field, const QString &text);

}  // namespace ReportBinding
