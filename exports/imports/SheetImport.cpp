/*
 * Opens a workbook picked by path, reads its first sheet row by row and drives one import over it:
 * count, check every row, then write them all in one save. Each row reaches the import as an
 * ImportRow wrapped in a RowCheck, whose readers turn cells into text, numbers or dates and gather
 * reasons instead of throwing. The import keeps what it will write under the row's index, and the
 * write loop hands the same indexes back. Every ending, failure and cancel included, comes back as
 * an ImportOutcome.
 */
#include "SheetImport.h"

#include "common/DocumentSave.h"
#include "common/TextLimits.h"
#include "platform/DateCheckingObject.h"
#include "platform/Decimal.h"
#include "platform/db/Connection.h"

#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <limits>

// An .xls path counts as valid here so that openImportSheet can answer it with its own advice. The
// suffix is compared in lower case, so SALES.XLSX passes; a folder or an empty path does not.
bool isInvalidSelection(const QString &path)
{
    const QFileInfo file(path.trimmed());
    const QString suffix = file.suffix().toLower();
    return !file.isFile() || !file.isReadable() || (suffix != QLatin1String("xlsx") && suffix != QLatin1String("xls"));
}

SheetOpening openImportSheet(const QString &path)
{
    SheetOpening opening;
    const QFileInfo file(path.trimmed());
    if (isInvalidSelection(path)) {
        opening.refusal = InvalidSelectionText;
        return opening;
    }
    if (file.suffix().toLower() == QLatin1String("xls")) {
        opening.refusal = QStringLiteral("%1 is a workbook of the older Excel format (.xls), which Velmor does not read.\n"
                                         "Open it in Excel or LibreOffice, save it as an Excel workbook (.xlsx) and "
                                         "pick that file.")
                              .arg(file.fileName());
        return opening;
    }
    try {
        // Only a WorkbookError becomes a refusal; another exception goes on to the caller. When it
        // is thrown, the sheet pointer stays null.
        opening.sheet = std::make_unique<SheetReader>(file.filePath(), 0);
    } catch (const WorkbookError &e) {
        opening.refusal = e.description();
    }
    return opening;
}

int SheetHeadings::position(const QString &heading) const
{
    // Both sides are simplified, so a heading "Bill  No " is found by "bill no". Of two equal
    // headings the leftmost wins.
    const QString wanted = heading.simplified();
    for (size_t c = 0; c < cells.size(); ++c)
        if (cells[c].toText().simplified().compare(wanted, Qt::CaseInsensitive) == 0)
            return int(c);
    return -1;
}

QString SheetHeadings::at(int position) const
{
    // The lower bound lets the -1 of a heading not found be passed straight in.
    return position >= 0 && size_t(position) < cells.size() ? cells[size_t(position)].toText() : QString();
}

const SheetValue &ImportRow::cell(int position) const
{
    // Static because a reference is returned: it must outlive the call. A position of -1, from a
    // heading not found, thus reads as an empty cell.
    static const SheetValue null;
    return position >= 0 && size_t(position) < cells_->size() ? (*cells_)[size_t(position)] : null;
}

QString RowCheck::text(int position, const QString &table, const QString &column, const QString &field, Trim trim,
                       const QString &whenEmpty)
{
    const SheetValue &cell = row_.cell(position);
    if (cell.isNull())
        return whenEmpty;
    // A cell holding only blanks is not null: trimmed, it gives an empty text, not whenEmpty. The
    // length is measured after trimming, so outer blanks do not count against the column when
    // Trim::Yes is asked.
    const QString value = trim == Trim::Yes ? cell.toText().trimmed() : cell.toText();
    if (const std::optional<QString> refused = TextLimits::refusal(year_, table, column, value, field))
        refuse(*refused);
    // The text is returned even when it was refused; the recorded reason is what keeps the sheet
    // from being written.
    return value;
}

QString RowCheck::number(int position, const QString &field)
{
    const SheetValue &cell = row_.cell(position);
    switch (cell.type) {
    case SheetValue::Type::Null:
        return QString();
    case SheetValue::Type::Number:
        return cell.toText();
    case SheetValue::Type::Text:
        // A number typed as text is taken too, blanks around it aside, and given back in Decimal's
        // own spelling.
        if (const std::optional<Decimal> d = Decimal::parse(cell.text.trimmed()))
            return d->toString();
        break;
    case SheetValue::Type::Date:
    case SheetValue::Type::Boolean:
        break;
    }
    // Both values go into one arg call, so a cell text that itself holds "%1" is not filled in
    // again.
    refuse(QStringLiteral("%1 \"%2\" is no number").arg(field, cell.toText()));
    // Same result as for an empty cell: only the reasons tell the two apart.
    return QString();
}

std::optional<QDate> RowCheck::date(int position, const QString &field)
{
    const SheetValue &cell = row_.cell(position);
    if (cell.isNull())
        return std::nullopt;
    if (cell.type == SheetValue::Type::Date)
        return cell.date.date();
    if (cell.type == SheetValue::Type::Text) {
        const QDate d = DateCheckingObject::parse(cell.text.trimmed());
        if (d.isValid())
            return d;
    }
    refuse(QStringLiteral("%1 \"%2\" is no date").arg(field, cell.toText()));
    return std::nullopt;
}

// A row with no cells at all also counts as empty, since all_of is true over nothing.
bool isEmptyRow(const std::vector<SheetValue> &cells)
{
    return std::all_of(cells.begin(), cells.end(),
                       [](const SheetValue &cell) { return cell.isNull() || cell.toText().trimmed().isEmpty(); });
}

namespace {

// Thrown between two rows' writes when the operator cancels: the sheet's unit of
// work is rolled back.
struct Cancelled {};

}  // namespace

ImportOutcome runSheetImport(Connection &year, const SheetReader &sheet, SheetImport &import,
                             const ImportProgress &progress, int rowLimit)
{
    ImportOutcome outcome;
    // The sheet row in hand, and whether it was being checked or written, for the
    // message of a failure.
    int rowInHand = 0;
    bool writing = false;
    std::vector<int> handled;  // the sheet row of each handled row
    try {
        // Counted from the sheet's layout before a value is read, so a sheet far
        // past the limit is refused at once and never takes the memory its rows would.
        int counted = 0;
        try {
            counted = sheet.countRowsBelowFirst(rowLimit);
        } catch (const WorkbookError &e) {
            outcome.kind = ImportOutcome::Kind::Unreadable;
            outcome.message = e.description();
            return outcome;
        }
        // A sheet of exactly rowLimit rows is taken: with 100000, row count 100001 is the first
        // refused.
        if (counted > rowLimit) {
            outcome.kind = ImportOutcome::Kind::SheetRefused;
            outcome.message = tooManyRowsMessage(rowLimit);
            return outcome;
        }
        if (progress.start)
            progress.start(ImportProgress::Stage::Reading, counted);

        // Every row is checked before the first is written, so a sheet with a bad
        // row leaves the year exactly as it was and the operator mends them all at
        // once. Each import keeps what its rows will write; the rows themselves are
        // let go as they are read. The checks read the server too (column widths,
        // GST rates): a failure there is told as one of the writes is.
        SheetShape shape;
        int lastRow = 0;
        bool cancelled = false;
        // Whether the headings alone refuse the sheet, asked as the first row comes:
        // its rows are then only measured for the refusal's words, never checked.
        std::optional<bool> headingsRefused;
        try {
            sheet.walk([&](int r, std::vector<SheetValue> &cells) {
                lastRow = r;
                shape.columns = std::max(shape.columns, int(cells.size()));
                // The cells are moved away here, so nothing below may read them for row 1; the
                // return that follows sees to that.
                if (r == 1)
                    shape.headings.cells = std::move(cells);
                // Asked once, with the largest possible column count, so a refusal for too few
                // columns cannot show yet and only the headings decide.
                if (!headingsRefused)
                    headingsRefused =
                        !import.sheetRefusal(SheetShape{shape.headings, std::numeric_limits<int>::max()}).isEmpty();
                if (r == 1 || *headingsRefused)
                    return true;
                // The first test asks for a null cell, so a first cell holding a blank text is
                // still handled; isEmptyRow would pass over such blanks.
                if (import.passesOverEmptyFirstCell() ? cells.front().isNull() : isEmptyRow(cells))
                    return true;
                rowInHand = r;
                // The row only points at the headings and cells, which last for this call, so the
                // import must copy what its write will need.
                const ImportRow row(shape.headings, cells, r);
                RowCheck check(year, row);
                import.check(check, int(handled.size()));
                // Added after the check, so the index given to check is the one write gets: if
                // sheet rows 2 and 4 are handled, they are 0 and 1.
                handled.push_back(r);
                if (!check.reasons().isEmpty())
                    outcome.badRows.push_back({r, check.reasons()});
                rowInHand = 0;
                if (progress.step && !progress.step()) {
                    cancelled = true;
                    return false;
                }
                return true;
            });
        } catch (const WorkbookError &e) {
            outcome.kind = ImportOutcome::Kind::Unreadable;
            outcome.message = e.description();
            outcome.badRows.clear();
            return outcome;
        }
        // Joins the path of a cancel during the writes, and comes before the tests below so that a
        // half-read sheet is never judged by its shape.
        if (cancelled)
            throw Cancelled{};
        // The outcome is still NothingToRead here. A single-column sheet may have gathered bad
        // rows, which are dropped.
        if (shape.columns <= 1 || lastRow <= 1) {
            outcome.badRows.clear();
            return outcome;
        }
        // Asked again now that the widest row is known; a refusal of the whole sheet takes the
        // place of its bad rows.
        if (const QString refused = import.sheetRefusal(shape); !refused.isEmpty()) {
            outcome.kind = ImportOutcome::Kind::SheetRefused;
            outcome.message = refused;
            outcome.badRows.clear();
            return outcome;
        }
        if (!outcome.badRows.empty()) {
            outcome.kind = ImportOutcome::Kind::BadRows;
            outcome.message = badRowsMessage(outcome.badRows);
            return outcome;
        }

        writing = true;
        // The body may run again from the start when the save is retried, so progress starts anew
        // and the loop begins at the first handled row.
        runDocumentSave(year, [&](DocumentSave &save) {
            if (progress.start)
                progress.start(ImportProgress::Stage::Writing, int(handled.size()));
            import.startWriting(save);
            for (int i = 0; i < int(handled.size()); ++i) {
                rowInHand = handled[size_t(i)];
                import.write(year, i);
                rowInHand = 0;
                // Heard after the last row too: a cancel there still gives up the whole sheet.
                if (progress.step && !progress.step())
                    throw Cancelled{};
            }
        });
    } catch (const Cancelled &) {
        // Starts from a fresh outcome, since bad rows may have been gathered before the cancel.
        outcome = ImportOutcome();
        outcome.kind = ImportOutcome::Kind::Cancelled;
        outcome.message = ImportCancelledText;
        return outcome;
    } catch (const std::exception &e) {
        outcome.kind = ImportOutcome::Kind::Failed;
        outcome.badRows.clear();
        // The wording is chosen in order: toldFailure's text, a DbError's description, then the
        // exception's what().
        const std::optional<QString> told = toldFailure(e);
        const QString why = told ? *told
                                 : dynamic_cast<const DbError *>(&e) ? static_cast<const DbError &>(e).description()
                                                                     : QString::fromUtf8(e.what());
        outcome.message = QStringLiteral("The sheet could not be written, and nothing of it was kept");
        if (rowInHand > 0)
            outcome.message += (writing ? QStringLiteral(" (row %1 of the sheet was being written)")
                                        : QStringLiteral(" (row %1 of the sheet was being checked)"))
                                   .arg(rowInHand);
        // The cause is appended after the row number is filled in, so percent signs in it stay as
        // they are.
        outcome.message += QStringLiteral(":\n") + why;
        return outcome;
    }
    // Also reached with no handled rows, when all those below the headings were passed over;
    // written is then 0.
    outcome.kind = ImportOutcome::Kind::Written;
    outcome.written = int(handled.size());
    return outcome;
}

QString badRowsMessage(const std::vector<BadRow> &rows)
{
    QStringList lines;
    lines.append(QStringLiteral("Nothing was imported: these rows of the sheet cannot be taken as they are. "
                                "Mend them and restore the sheet again."));
    for (const BadRow &row : rows)
        lines.append(QStringLiteral("Row %1: %2.").arg(row.sheetRow).arg(row.reasons.join(QStringLiteral("; "))));
    return lines.join(u'\n');
}

QString tooManyRowsMessage(int rowLimit)
{
    // The English locale groups digits, so 100000 reads 100,000; the one arg call fills both
    // places.
    const QString limit = QLocale(QLocale::English).toString(rowLimit);
    return QStringLiteral("Nothing was imported: the sheet has more than %1 rows below its headings, the most one "
                          "import takes. Split it into sheets of at most %1 rows and import them one after another.")
        .arg(limit);
}
