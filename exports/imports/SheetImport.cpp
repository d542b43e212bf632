#include "SheetImport.h"

#include "common/DocumentSave.h"
#include "common/TextLimits.h"
#include "platform/DateCheckingObject.h"
#include "platform/Decimal.h"
#include "platform/db/Connection.h"

#include <QFileInfo>

#include <algorithm>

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
        opening.sheet = WorkbookReader::sheet(file.filePath(), 0);
    } catch (const WorkbookError &e) {
        opening.refusal = e.description();
    }
    return opening;
}

int headingPosition(const ReadSheet &sheet, const QString &heading)
{
    // The headings are row 1's cells: only they are read, not the whole sheet's width.
    if (sheet.rows.empty())
        return -1;
    const QString wanted = heading.simplified();
    const std::vector<SheetValue> &headings = sheet.rows.front();
    for (size_t c = 0; c < headings.size(); ++c)
        if (headings[c].toText().simplified().compare(wanted, Qt::CaseInsensitive) == 0)
            return int(c);
    return -1;
}

QString RowCheck::text(int position, const QString &table, const QString &column, const QString &field, Trim trim,
                       const QString &whenEmpty)
{
    const SheetValue &cell = row_.cell(position);
    if (cell.isNull())
        return whenEmpty;
    const QString value = trim == Trim::Yes ? cell.toText().trimmed() : cell.toText();
    if (const std::optional<QString> refused = TextLimits::refusal(year_, table, column, value, field))
        refuse(*refused);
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
        if (const std::optional<Decimal> d = Decimal::parse(cell.text.trimmed()))
            return d->toString();
        break;
    case SheetValue::Type::Date:
    case SheetValue::Type::Boolean:
        break;
    }
    refuse(QStringLiteral("%1 \"%2\" is no number").arg(field, cell.toText()));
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

bool isEmptyRow(const ReadSheet &sheet, int row)
{
    if (row < 1 || row > sheet.rowCount())
        return true;
    const std::vector<SheetValue> &cells = sheet.rows[size_t(row - 1)];
    return std::all_of(cells.begin(), cells.end(),
                       [](const SheetValue &cell) { return cell.isNull() || cell.toText().trimmed().isEmpty(); });
}

ImportOutcome runSheetImport(Connection &year, const ReadSheet &sheet, SheetImport &import, const ImportProgress &progress)
{
    ImportOutcome outcome;
    const int dataRows = std::max(0, sheet.rowCount() - 1);
    if (sheet.columnCount() <= 1 || dataRows == 0)
        return outcome;
    if (const QString refused = import.sheetRefusal(sheet); !refused.isEmpty()) {
        outcome.kind = ImportOutcome::Kind::SheetRefused;
        outcome.message = refused;
        return outcome;
    }

    // Every row is checked before the first is written, so a sheet with a bad row
    // leaves the year exactly as it was and the operator mends them all at once.
    // The checks read the server too (column widths, GST rates): a failure there
    // is told as one of the writes is.
    std::vector<ImportRow> handled;
    try {
        for (int r = 2; r <= sheet.rowCount(); ++r) {
            if (import.passesOverEmptyFirstCell() ? sheet.cell(r, 0).isNull() : isEmptyRow(sheet, r))
                continue;
            handled.emplace_back(sheet, r);
            RowCheck check(year, handled.back());
            import.check(check, int(handled.size()) - 1);
            if (!check.reasons().isEmpty())
                outcome.badRows.push_back({r, check.reasons()});
        }
        if (!outcome.badRows.empty()) {
            outcome.kind = ImportOutcome::Kind::BadRows;
            outcome.message = badRowsMessage(outcome.badRows);
            return outcome;
        }

        runDocumentSave(year, [&](DocumentSave &save) {
            if (progress.start)
                progress.start(dataRows);
            import.startWriting(save);
            for (int i = 0; i < int(handled.size()); ++i) {
                import.write(year, i);
                if (progress.step)
                    progress.step();
            }
        });
    } catch (const std::exception &e) {
        outcome.kind = ImportOutcome::Kind::Failed;
        const std::optional<QString> told = toldFailure(e);
        const QString why = told ? *told
                                 : dynamic_cast<const DbError *>(&e) ? static_cast<const DbError &>(e).description()
                                                                     : QString::fromUtf8(e.what());
        outcome.message = QStringLiteral("The sheet could not be written, and nothing of it was kept:\n") + why;
        return outcome;
    }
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
