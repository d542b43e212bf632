#pragma once

#include <QString>

// The query a report dialog's EXCEL button builds and hands its workbook: one of
// the report contract's hand-over variables (defined with the others in Globals).
extern QString WorkSql;
// The form-wise registers' grouping and order, which each tax form's query ends with.
extern QString WorkSql2;
