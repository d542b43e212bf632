#pragma once

#include "Workbook.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// One cell of a sheet as read: its value typed, an empty cell null.
struct SheetValue {
    enum class Type : std::uint8_t { Null, Text, Number, Date, Boolean };
    Type type = Type::Null;
    QString text;       // a text; a number as the file writes it
    double number = 0;  // a number; a date's day number; a Boolean's 1 or 0
    QDateTime date;     // a date (midnight when the cell holds no time)

    bool isNull() const { return type == Type::Null; }
    // The value as text: a text as it stands, a number in plain decimals ("9876543210",
    // "12.5"), a date as dd/MM/yyyy (with " hh:mm:ss" when it holds a time), a
    // Boolean as TRUE or FALSE; empty for null.
    QString toText() const;
};

// The cells of one sheet, by row (from 1, as the sheet numbers them) and column
// position (from 0). A row holds its cells up to the last one the file holds;
// cells past it, and rows the file leaves out, read as null.
struct ReadSheet {
    QString name;
    std::vector<std::vector<SheetValue>> rows;  // rows[0] is the sheet's row 1

    int rowCount() const { return int(rows.size()); }
    // The widest row's number of cells: the columns of the sheet's used range.
    int columnCount() const;
    const SheetValue &cell(int row, int column) const;
};

// Reads .xlsx workbooks: the workbook part and its relationships, shared and
// inline strings, the styles' number formats (to tell dates from numbers) and a
// sheet's cells. Failures throw WorkbookError with words for the operator.
namespace WorkbookReader {

// The sheets' names in the workbook's own order: the tabs as the operator sees them.
QStringList sheetNames(const QString &path);
// The sheet at that place in the workbook's order (0: the first tab), whole.
ReadSheet sheet(const QString &path, int index = 0);

}  // namespace WorkbookReader

// One sheet of a workbook, read row by row as the file holds its rows: the sheet is
// never held whole, so a sheet of any length costs the memory of one row besides
// the workbook's shared texts. Failures throw WorkbookError naming the file.
class SheetReader {
public:
    // Opens the workbook and finds the sheet at that place in its order (0: the
    // first tab).
    explicit SheetReader(const QString &path, int index = 0);
    ~SheetReader();
    SheetReader(const SheetReader &) = delete;
    SheetReader &operator=(const SheetReader &) = delete;

    const QString &name() const;

    // The rows below the first that hold a cell, counted from the sheet's layout
    // without reading a value; the count stops past `atMost`, so a sheet of a
    // million rows is measured in the time of `atMost` rows.
    int countRowsBelowFirst(int atMost) const;

    // Hands over each row that holds a cell, in order: its number (from 1, as the
    // sheet numbers it) and its cells by column position up to the last one the
    // file holds, an empty cell in between null. The walk ends when the handler
    // answers false. Rows that do not come in ascending order are a damaged sheet.
    using RowHandler = std::function<bool(int row, std::vector<SheetValue> &cells)>;
    void walk(const RowHandler &handler) const;

private:
    struct Data;
    std::unique_ptr<Data> d_;
};
