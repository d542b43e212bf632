#pragma once

#include "WorkbookLayout.h"

#include "platform/workbook/Workbook.h"

#include <functional>

class Connection;
class RowReceiver;

// An export that cannot go on (a refused query, a Null amount): the workbook's own
// failure, told to the operator in its description().
using ExportError = WorkbookError;

namespace SheetWriter {

// Where the sheets' queries are read: hands the rows of a query to the receiver.
using RowSource = std::function<void(const QString &sql, RowReceiver &into)>;
// The year connection's rows; a refused query throws ExportError.
RowSource rowsOf(Connection &year);

// The workbook of a layout. Throws ExportError (a refused query, a Null amount:
// sheet, row and field named).
Workbook build(const RowSource &rows, const WorkbookLayout &layout);
// One sheet of it.
void write(Worksheet &sheet, const RowSource &rows, const WorkbookLayout &book, const SheetLayout &layout);

// The closing lists of a layout that have records, each under its heading, ready
// to follow the message that names the file; empty when none has any.
QString closingNote(const RowSource &rows, const WorkbookLayout &layout);

// "=SUM(e5:e7)": a column's data rows as the total row sums them.
QString sumFormula(const QString &column, int firstRow, int lastRow);

}  // namespace SheetWriter
