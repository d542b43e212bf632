/*
 * Builds the columns, sheet frames and SQL fragments from which the GST workbooks are put
 * together. The column helpers decide how the writer treats a Null, and the cess helpers give
 * queries one expression for a figure stored in two fields. Nothing here reads the database:
 * callers join the fragments into their own queries and add columns, query and totals to the
 * frame.
 */
#include "LayoutParts.h"

#include "platform/db/SqlText.h"

namespace LayoutParts {

ColumnLayout text(const char *header, double width, const char *field)
{
    return {QString::fromLatin1(header), width, ColumnKind::Text, QString::fromLatin1(field)};
}

ColumnLayout date(const char *header, double width, const char *field)
{
    return {QString::fromLatin1(header), width, ColumnKind::Date, QString::fromLatin1(field)};
}

ColumnLayout number(const char *header, double width, const char *field)
{
    return {QString::fromLatin1(header), width, ColumnKind::Number, QString::fromLatin1(field)};
}

ColumnLayout tax(const char *header, double width, const char *field)
{
    // A Null is written as 0 here, whereas in a number() column it stops the whole export.
    return {QString::fromLatin1(header), width, ColumnKind::NumberNullAsZero, QString::fromLatin1(field)};
}

DocumentFields document(const char *noun, const char *numberField, const char *dateField)
{
    return {QString::fromUtf8(noun), QString::fromLatin1(numberField), QString::fromLatin1(dateField)};
}

ColumnLayout constant(const char *header, double width, const char *value)
{
    // The field name stays empty because the writer enters the value without looking up a query
    // field.
    return {QString::fromLatin1(header), width, ColumnKind::Constant, QString(), QString::fromLatin1(value)};
}

std::vector<ColumnLayout> invoiceColumns(const char *numberField, const char *placeField)
{
    return {
        text("GSTIN/UIN of Recipient", 18, "GSTNO"),
        text("Invoice Number", 18, numberField),
        date("Invoice Date", 15, "BillDate"),
        number("Invoice Value", 15, "NetAmount"),
        text("Place Of Supply", 18, placeField),
        text("Reverse Charge", 12, "ReverseCharge"),
        text("Invoice Type", 12, "InvoiceType"),
    };
}

std::vector<ColumnLayout> hsnColumns(bool withRate)
{
    std::vector<ColumnLayout> c = {
        text("HSN No", 14, "HSNNo"),         text("Description", 12, "description"),
        text("UQC", 14, "Name"),             number("Total Quantity", 15, "Qty"),
        number("Total Value", 15, "NetAmount"),
    };
    // The rate takes column F and moves all later ones right: the cess is in K with it, in J
    // without. Total letters and the sheet's last column must match.
    if (withRate)
        c.push_back(tax("Rate", 10, "TaxPer"));
    for (ColumnLayout t : {number("Taxable Value", 14, "GrossAmt"), tax("IGST", 12, "TaxAmt3"),
                           tax("CGST", 12, "TaxAmt1"), tax("SGST", 12, "TaxAmt2"),
                           tax("Cess Amount", 13, "TaxAmt6")})
        c.push_back(std::move(t));
    return c;
}

SheetLayout sheet(const char *name, const char *lastColumn, const char *title, const char *dataFontColumn)
{
    SheetLayout s;
    s.name = QString::fromLatin1(name);
    s.lastColumn = QString::fromLatin1(lastColumn);
    s.title = QString::fromLatin1(title);
    s.gstinRow = true;
    s.dataFontColumn = QString::fromLatin1(dataFontColumn);
    return s;
}

QString period(const QString &column, const QDate &from, const QDate &to)
{
    return column + QStringLiteral(" >= ") + SqlText::date(from) + QStringLiteral(" and ") + column
           + QStringLiteral(" <= ") + SqlText::date(to);
}

QString cess(const QString &table)
{
    // A sum with a Null is Null, so coalesce falls back to the single amounts: 5 and 2 give 7, 5
    // and Null give 5.
    return QStringLiteral("coalesce(%1.TaxAmt4 + %1.TaxAmt5, %1.TaxAmt4, %1.TaxAmt5)").arg(table);
}

QString cessSum(const QString &lines)
{
    return QStringLiteral("Sum(") + cess(lines) + u')';
}

}  // namespace LayoutParts
