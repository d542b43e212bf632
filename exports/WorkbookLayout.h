#pragma once

#include "platform/workbook/CellStyle.h"

#include <QDate>
#include <QString>

#include <utility>
#include <cstdint>
#include <optional>
#include <vector>

// A workbook export as data: its sheets, each a title band, a header row, one row
// per record of a query (or blocks of rows under headings) and a total row, and the
// file name it proposes. SheetWriter fills a layout from the year database; no
// export writes cells of its own.

// How a field of the query becomes a data cell.
enum class ColumnKind {
    Text,            // trimmed, entered as typed (a plain number becomes a number); Null leaves it empty
    Date,            // a date cell shown in the column's date format; Null leaves it empty
    DateText,        // the date as text in the column's date format, Qt's letters ("dd-MM-yyyy"); Null leaves it empty
    Number,          // the leading number of the field's text; Null ends the export
    NumberNullAsZero,// the same, Null taken as 0
    Constant,        // the column's constant, entered as typed, in every row
    RowSum,          // "=SUM(e4:f4)": the row's cells of the columns in `field` ("e:f"), letters as given
    // Worked out in exact decimals from the fields in `field`, joined by "+" and
    // "-", the whole in brackets times one more field where one follows
    // ("(OpQty+PurQty-SaleQty)*OpRate"), and entered unrounded as a number; a Null
    // among them leaves the cell empty.
    Exact,
    ExactNullAsZero, // the same, a Null field taken as 0
    Serial,          // 1, 2, 3 ... down the query's rows
    AboveZero,       // the first of the constant's texts ("Inter State|Intra State") when the field, read as a
                     // number, is above 0, else the second (Null among them)
};

struct ColumnLayout {
    // Columns are written as data, by their first few members.
    ColumnLayout(QString header = QString(), double width = 0, ColumnKind kind = ColumnKind::Text,
                 QString field = QString(), QString constant = QString(),
                 QString dateFormat = QStringLiteral("dd-mmm-yyyy"), bool textFormat = false)
        : header(std::move(header)), width(width), kind(kind), field(std::move(field)), constant(std::move(constant)),
          dateFormat(std::move(dateFormat)), textFormat(textFormat)
    {
    }
    QString header;
    double width = 0;  // in characters
    ColumnKind kind = ColumnKind::Text;
    QString field;     // the query's field, in any letter case
    QString constant;
    QString dateFormat;
    // The cell formatted "@" before its value goes in, so digits stay text
    // (an invoice number keeps its leading zeros).
    bool textFormat = false;
};

// Columns given by their letters ("E" to "K") from a row down to the total row.
struct FormatRange {
    QString firstColumn, lastColumn;
    int firstRow = 5;
};

struct HeaderStyle {
    std::uint32_t color = CellStyle::rgb(0, 0, 64);
    std::optional<std::uint32_t> fill = CellStyle::rgb(255, 255, 128);
    QString fontName;  // empty: the workbook's font
};

// Rows in blocks: one block per record of the block query that has rows, a row
// with the record's heading in column A, then the records of the rows' query built
// for it: rowsHead, the record's key as an SQL literal, rowsTail.
// Or, with allRows, every block's rows from that one query, ordered by their key:
// a heading row opens each run of one key, the key and heading read from those
// rows; the block query then only says whether there are blocks at all.
struct BlockSource {
    QString query;
    QString headingField;
    QString keyField;
    QString rowsHead, rowsTail;
    QString allRows;
};

// The fills of the title band: the company's row and the rows under it.
struct TitleBandStyle {
    std::uint32_t companyFill = CellStyle::rgb(255, 255, 192);
    std::uint32_t titleFill = CellStyle::rgb(255, 128, 0);
};

// The fields that name the document a row stands for, its number and date, with
// the word the operator knows it by ("invoice", "supplier's bill"): an export
// stopped by a Null names the document, since the sheet row it had reached was
// never written.
struct DocumentFields {
    QString noun;
    QString numberField, dateField;
};

struct SheetLayout {
    QString name;
    QString lastColumn;     // bounds the header, the borders and the total row
    QString titleColumn;    // where the title band's fills end; empty: lastColumn
    QString title;          // before the period: "Purchase Register From "
    bool gstinRow = true;   // row 3 holds "GSTNO: " and the GSTIN; without it the header is row 3
    std::vector<ColumnLayout> columns;
    QString dataFontColumn; // size 9 from A4 to this column of the total row
    std::vector<FormatRange> numberFormats;  // "###0.00"
    // A SUM of the data rows in the total row, its letters written as given here
    // ("e" gives "=SUM(e5:e9)", "K" gives "=SUM(K5:K9)").
    std::vector<QString> totalColumns;
    QString totalLabelColumn = QStringLiteral("B");  // where "Grand Total : " stands
    HeaderStyle header;
    TitleBandStyle band;
    QString query;                           // the rows, or empty with blocks
    std::optional<BlockSource> blocks;
    // A sheet of documents, a row for each (or for each document and rate); none on
    // a summary, whose rows stand for many.
    std::optional<DocumentFields> document;

    int headerRow() const { return gstinRow ? 4 : 3; }
    int firstDataRow() const { return headerRow() + 1; }
};

// Documents the sheets leave out that the operator must still carry into the
// return by hand: listed after the file is written, under the heading, one line
// per record of the query (its fields in order).
struct ClosingList {
    QString heading;
    QString query;
};

struct WorkbookLayout {
    QString company;  // A1 of every sheet
    QString gstin;    // after "GSTNO: " on the sheets that have the row
    QDate from, to;   // the period of the titles
    std::vector<SheetLayout> sheets;  // in the order they are written
    QString fileName; // proposed in the save dialog, without folder or extension
    std::vector<ClosingList> closingLists;

    // A workbook of the company's over a period, its sheets still to come.
    static WorkbookLayout forPeriod(const QString &company, const QString &gstin, const QDate &from, const QDate &to,
                                    const QString &fileName)
    {
        return {company, gstin, from, to, {}, fileName, {}};
    }
};
