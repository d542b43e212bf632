/*
 * Takes an export from its layout to a saved file. The workbook is built completely in memory
 * before the operator is asked for a name, so a failing query ends the export before any dialog or
 * file. Cancelling, refusing to replace or failing to save gives false; once the file is saved the
 * answer is true, whether or not it is opened.
 */
#include "ExcelExportFrame.h"

#include "SheetWriter.h"

#include "platform/MessageLayer.h"

#include <QFileInfo>
#include <QProcess>

namespace ExcelExport {

// The result tells whether xdg-open could be started, not whether it found a program for the file.
std::function<bool(const QString &)> openWithDesktop = [](const QString &path) {
    return QProcess::startDetached(QStringLiteral("xdg-open"), {path});
};

QString fileNameOf(const QString &proposed)
{
    // "Sale/2024:25" becomes "Sale_2024_25". The folder is put in front later, so its slashes are
    // kept.
    QString name = proposed;
    for (QChar &c : name)
        if (c.unicode() < 32 || QStringLiteral("/\\:*?\"<>|").contains(c))
            c = u'_';
    return name;
}

}  // namespace ExcelExport

namespace {

const QString Filter = QStringLiteral("Excel File (*.xlsx)|*.xlsx");

// The name the operator chose, with ".xlsx" where it has no extension; empty when
// the dialog was cancelled twice.
QString askFileName(const QString &start)
{
    QString chosen = saveFileDialog(QStringLiteral("Save As"), start, Filter);
    // A cancel brings the dialog back once; a second cancel ends the export.
    if (chosen.isEmpty())
        chosen = saveFileDialog(QStringLiteral("Save As"), start, Filter);
    if (chosen.isEmpty())
        return {};
    // Any text after the last dot counts as an extension: "Stock" becomes "Stock.xlsx", but
    // "Stock.v2" stays as typed.
    if (QFileInfo(chosen).suffix().isEmpty())
        chosen += QStringLiteral(".xlsx");
    return chosen;
}

}  // namespace

bool Excel_Export_Frame(Connection &year, const WorkbookLayout &layout, const ExportSite &site)
{
    auto pointerBack = [&site] {
        if (site.pointerBack)
            site.pointerBack();
    };
    Workbook book;
    QString closing;
    try {
        SheetWriter::RowSource rows = SheetWriter::rowsOf(year);
        // `rows` is captured by value: the wrapper is assigned to the same variable, and a
        // reference would make it call itself without end.
        if (site.queryRuns)
            rows = [rows, &site](const QString &sql, RowReceiver &into) {
                site.queryRuns(sql);
                rows(sql, into);
            };
        book = SheetWriter::build(rows, layout);
        closing = SheetWriter::closingNote(rows, layout);
    } catch (const WorkbookError &e) {
        pointerBack();
        msgBox(e.description());
        return false;
    }
    pointerBack();

    const QString start = site.programFolder + u'/' + ExcelExport::fileNameOf(layout.fileName);
    const QString path = askFileName(start);
    if (path.isEmpty())
        return false;
    // Tested on the final path, because ".xlsx" may have been added after the dialog closed.
    if (site.askBeforeReplacing && QFileInfo::exists(path)
        && msgBox(path + QStringLiteral(" already exists.\nDo you want to replace it?"), Msg::YesNo + Msg::Question)
               != Msg::Yes)
        return false;
    try {
        book.saveAs(path);
    } catch (const WorkbookError &e) {
        msgBox(e.description());
        return false;
    }
    msgBox(QStringLiteral("File Created On Path :") + path + closing, Msg::Information);
    if (msgBox(QStringLiteral("Do You Want to Open File Here?"), Msg::YesNo + Msg::Information) != Msg::Yes)
        return true;
    if (!ExcelExport::openWithDesktop(path))
        msgBox(QStringLiteral("ShellExecute was unsuccessful."));
    return true;
}
