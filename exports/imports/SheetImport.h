#pragma once

#include "platform/workbook/WorkbookReader.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

class Connection;

// The steps every Excel import shares: the workbook picked is opened and its first
// sheet read row by row, never whole; headings stand in row 1 and the rows below
// are handled in order, a row whose first cell is empty passed over. A sheet of
// more rows than an import takes is refused before any is read. Every handled row
// is checked before anything is written: when any is bad, the bad rows are listed
// together, each with its row number on the sheet, and nothing is written;
// otherwise the whole sheet is written as one unit of work, and a failure on the
// way, or the operator's Cancel, leaves the year as it was. Each import supplies
// its row's check and its row's writes.

// The most rows below the headings one import takes: a longer sheet is refused
// before anything is read or written, with a message that names the number.
inline constexpr int ImportRowLimit = 100000;

// The first sheet of the workbook at the path, opened to be read row by row, or
// the message that tells the operator why it cannot be: a path that names no
// readable .xlsx file ("File Selection Is Invalid .."; an .xls file is asked to be
// saved as .xlsx), or a workbook that cannot be read.
struct SheetOpening {
    std::unique_ptr<SheetReader> sheet;
    QString refusal;
};
SheetOpening openImportSheet(const QString &path);
// True when the path names no readable workbook file (.xlsx, or .xls to be refused).
bool isInvalidSelection(const QString &path);

inline const QString InvalidSelectionText = QStringLiteral("File Selection Is Invalid ..");
// A sheet whose columns are not the import's layout.
inline const QString ArrangeDataFieldText = QStringLiteral("Please Arrange Data Field");

// The sheet's first row: its headings by column position.
class SheetHeadings {
public:
    std::vector<SheetValue> cells;
    // The position (from 0) of the column headed that text, letter case and the
    // number of blanks between words aside; -1 when none is.
    int position(const QString &heading) const;
    // The heading at that position as the operator reads it, empty past the row's end.
    QString at(int position) const;
};

// What an import may ask of the whole sheet before its rows are taken: the
// headings, and the columns of its widest row.
struct SheetShape {
    SheetHeadings headings;
    int columns = 0;
};

// Whether the cells hold nothing but empty cells and blanks.
bool isEmptyRow(const std::vector<SheetValue> &cells);

// One handled row of the sheet.
class ImportRow {
public:
    ImportRow(const SheetHeadings &headings, const std::vector<SheetValue> &cells, int sheetRow)
        : headings_(&headings), cells_(&cells), sheetRow_(sheetRow) {}
    int sheetRow() const { return sheetRow_; }
    const SheetHeadings &headings() const { return *headings_; }
    // The cell at that position (from 0); null past the row's end.
    const SheetValue &cell(int position) const;

private:
    const SheetHeadings *headings_;
    const std::vector<SheetValue> *cells_;
    int sheetRow_;
};

// The check of one row: reads its cells as the import's columns take them and
// gathers what is wrong with them.
class RowCheck {
public:
    RowCheck(Connection &year, const ImportRow &row) : year_(year), row_(row) {}

    enum class Trim { No, Yes };
    // The cell's text (empty for an empty cell, `whenEmpty` if given), trimmed
    // when asked; a text longer than the table's column holds is a reason.
    QString text(int position, const QString &table, const QString &column, const QString &field,
                 Trim trim = Trim::No, const QString &whenEmpty = QString());
    // The cell as a number's plain text, empty for an empty cell; a cell that holds
    // no number (a text that reads as none, a date, a Boolean) is a reason.
    QString number(int position, const QString &field);
    // The cell as a date; none for an empty cell, and a cell that is no date (a
    // text that reads as none in dd/mm/yyyy, a Boolean) is a reason.
    std::optional<QDate> date(int position, const QString &field);
    void refuse(const QString &reason) { reasons_.append(reason); }

    const QStringList &reasons() const { return reasons_; }
    Connection &year() { return year_; }
    const ImportRow &row() const { return row_; }

private:
    Connection &year_;
    const ImportRow &row_;
    QStringList reasons_;
};

// One import: what it asks of the sheet, its check of a row and its writes.
class DocumentSave;

class SheetImport {
public:
    virtual ~SheetImport() = default;
    // A refusal of the run before the workbook is opened (the year lacks what the
    // import needs), shown instead of reading the sheet; empty when it may run.
    virtual QString refusalBeforeOpening(Connection &year) const { return QString(); }
    // A refusal of the whole sheet (too few columns, headings of another layout),
    // shown instead of the rows' check; empty when the sheet may be written. More
    // columns never lift a refusal: a sheet refused for its headings alone (asked
    // with columns past any sheet's) has its rows measured, not checked.
    virtual QString sheetRefusal(const SheetShape &sheet) const { return QString(); }
    // Whether a row whose first cell is empty is passed over, as for imports keyed
    // by their first column; otherwise only a row with nothing in it is.
    virtual bool passesOverEmptyFirstCell() const { return true; }
    // Checks the handled row number `index` (from 0, in sheet order) and keeps what
    // it will write; the reasons it is bad go to the check.
    virtual void check(RowCheck &check, int index) = 0;
    // Writes the handled row `index`, inside the sheet's unit of work, after every
    // row has passed. The rows are written in sheet order.
    virtual void write(Connection &year, int index) = 0;
    // Called in the sheet's unit of work before the writes begin, and again when
    // they are tried afresh: where an import takes the locks its writes need.
    virtual void startWriting(DocumentSave &save) {}
    // A line added to the closing message (rows left as they were); empty for none.
    virtual QString closingNote() const { return QString(); }
};

struct BadRow {
    int sheetRow = 0;
    QStringList reasons;
};

struct ImportOutcome {
    enum class Kind {
        Written,        // every handled row written
        NothingToRead,  // a single column, or headings without rows: nothing written
        SheetRefused,   // the import refused the sheet, or it has too many rows (message)
        BadRows,        // nothing written: the bad rows (message lists them)
        Unreadable,     // the workbook could not be read to its end: nothing written (message)
        Failed,         // the writes failed and were undone (message)
        Cancelled,      // the operator cancelled: nothing written (message)
    };
    Kind kind = Kind::NothingToRead;
    int written = 0;
    QString message;
    std::vector<BadRow> badRows;
};

// How a run shows its progress and hears a Cancel: each stage tells the rows it
// goes through before it begins (the rows below the headings when reading, the
// handled rows when writing), then steps once per handled row; a step that answers
// false cancels the run, and nothing of the sheet is kept.
struct ImportProgress {
    enum class Stage { Reading, Writing };
    std::function<void(Stage stage, int rows)> start;
    std::function<bool()> step;
};

// Checks every row and then writes the sheet in one unit of work on the year. A
// sheet of more than `rowLimit` rows below its headings is refused unread.
ImportOutcome runSheetImport(Connection &year, const SheetReader &sheet, SheetImport &import,
                             const ImportProgress &progress = {}, int rowLimit = ImportRowLimit);

// The list of bad rows as the operator reads it.
QString badRowsMessage(const std::vector<BadRow> &rows);
// The refusal of a sheet longer than the limit, naming it.
QString tooManyRowsMessage(int rowLimit);
// What the operator is told after a Cancel.
inline const QString ImportCancelledText =
    QStringLiteral("The import was cancelled: nothing of the sheet was kept.");
