#pragma once

#include "WorkbookLayout.h"

#include <QDate>
#include <QString>

#include <vector>

// The pieces the GST workbooks' layouts are made of: their columns by kind, a sheet
// with the GSTIN row, and the period of their queries.
namespace LayoutParts {

ColumnLayout text(const char *header, double width, const char *field);
ColumnLayout date(const char *header, double width, const char *field);
ColumnLayout number(const char *header, double width, const char *field);
ColumnLayout constant(const char *header, double width, const char *value);
// A tax amount (IGST, CGST, SGST, the cess, a VAT form's tax and additional tax)
// or rate: a document that has none of that tax may hold Null for it (the trading
// windows leave a figure they never changed from 0 empty), which counts 0.
ColumnLayout tax(const char *header, double width, const char *field);

// What names a sheet's documents when a Null stops the export: the word for them
// ("invoice"), the fields of their number and date.
DocumentFields document(const char *noun, const char *numberField, const char *dateField);

// The first seven columns of a return's invoice table (b2b): the party's GSTIN,
// the invoice's number, date and value, the place of supply, the reverse charge
// and the invoice type, from the fields named.
std::vector<ColumnLayout> invoiceColumns(const char *numberField, const char *placeField);

// The columns of a return's HSN summary: code, description, unit, quantity, value,
// the rate where the summary has one, taxable value, the three taxes and the cess.
std::vector<ColumnLayout> hsnColumns(bool withRate);

// A sheet of a GST return: title band, "GSTNO: " row, header in row 4.
SheetLayout sheet(const char *name, const char *lastColumn, const char *title, const char *dataFontColumn);

// "billdate >= '2024-04-01' and billdate <= '2025-03-31'", both days included.
QString period(const QString &column, const QDate &from, const QDate &to);

// The cess of a line or a document of the table (or alias) named: its two cess
// amounts (TaxAmt4 and TaxAmt5) together, where a Null in one of them counts 0 and
// the other still comes through. Only a row that holds neither is Null. Every GST
// return, summary and register reads the cess through this rule.
QString cess(const QString &table);
// The same summed over a group of lines: Null only when no line of the group holds
// either amount (which a return's cess column counts 0).
QString cessSum(const QString &lines);

}  // namespace LayoutParts
