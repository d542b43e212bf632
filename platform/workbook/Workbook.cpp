/*
 * Holds sheets in tab order and writes them as an .xlsx file through libxlsxwriter. saveAs checks
 * the target, lets write() build the file under a temporary name in the same folder, and renames
 * it over the target. write() passes each sheet to writeSheet with one shared Formats, so equal
 * styles on different sheets become one format of the file. Rows and columns count from 1 in the
 * sheets and from 0 in the library.
 */
#include "Workbook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>

#include <xlsxwriter.h>

Worksheet &Workbook::addSheet(const QString &name)
{
    const int at = active_ < 0 ? 0 : active_;
    sheets_.insert(sheets_.begin() + at, std::make_unique<Worksheet>(name));
    active_ = at;
    // Sheets are held by pointer, so the reference stays good when later sheets move the vector's
    // elements.
    return *sheets_[size_t(at)];
}

namespace {

QString osError(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

// One format of the file per distinct style, made when a cell first needs it.
class Formats {
public:
    explicit Formats(lxw_workbook *book) : book_(book) {}
    lxw_format *of(const CellStyle &s)
    {
        // To the library a null format is the default one.
        if (s.isDefault())
            return nullptr;
        const QString key = s.key();
        const auto found = made_.find(key);
        if (found != made_.end())
            return found->second;
        // The format belongs to the library's workbook and is freed with it; the map only borrows
        // it and must not be used after workbook_close.
        lxw_format *f = workbook_add_format(book_);
        if (s.bold && *s.bold)
            format_set_bold(f);
        if (s.size)
            format_set_font_size(f, *s.size);
        if (s.fontColor)
            format_set_font_color(f, lxw_color_t(*s.fontColor));
        if (s.fontName)
            format_set_font_name(f, s.fontName->toUtf8().constData());
        if (s.fill) {
            format_set_pattern(f, LXW_PATTERN_SOLID);
            format_set_bg_color(f, lxw_color_t(*s.fill));
        }
        if (s.numberFormat && !s.numberFormat->isEmpty())
            format_set_num_format(f, s.numberFormat->toUtf8().constData());
        if (s.borders && *s.borders)
            format_set_border(f, LXW_BORDER_THIN);
        made_.emplace(key, f);
        return f;
    }

private:
    lxw_workbook *book_;
    std::map<QString, lxw_format *> made_;
};

void check(lxw_error e)
{
    if (e != LXW_NO_ERROR)
        throw WorkbookError(QString::fromUtf8(lxw_strerror(e)));
}

void writeSheet(lxw_worksheet *out, const Worksheet &sheet, Formats &formats)
{
    for (const auto &[column, width] : sheet.columnWidths())
        check(worksheet_set_column(out, lxw_col_t(column - 1), lxw_col_t(column - 1), width, nullptr));
    // Each sheet's styles are its own: a format per style index, looked up once.
    std::vector<lxw_format *> byIndex;
    QByteArray utf8;
    for (int r = 1; r <= sheet.rowCount(); ++r) {
        const auto row = lxw_row_t(r - 1);
        for (int c = 1; c <= sheet.columnCount(r); ++c) {
            // The pointer is used unchecked: cell() has to answer for every position within
            // rowCount() and columnCount(r).
            const Cell &cell = *sheet.cell(r, c);
            // An empty cell with a style is still written, as a blank, so that its fill or border
            // shows.
            if (cell.kind == Cell::Kind::Empty && cell.style == 0)
                continue;
            // The pointer value -1 marks a style not looked up yet; null cannot, as it is the
            // answer for a default style.
            if (byIndex.size() <= cell.style)
                byIndex.resize(cell.style + 1, reinterpret_cast<lxw_format *>(-1));
            lxw_format *&f = byIndex[cell.style];
            if (f == reinterpret_cast<lxw_format *>(-1))
                f = formats.of(sheet.style(cell));
            const auto col = lxw_col_t(c - 1);
            switch (cell.kind) {
            case Cell::Kind::Empty:
                check(worksheet_write_blank(out, row, col, f));
                break;
            case Cell::Kind::Text:
                utf8 = cell.text.toUtf8();
                check(worksheet_write_string(out, row, col, utf8.constData(), f));
                break;
            case Cell::Kind::Number:
            // A date is stored as a plain number; only the cell's number format makes it show as a
            // date.
            case Cell::Kind::Date:
                check(worksheet_write_number(out, row, col, cell.number, f));
                break;
            case Cell::Kind::Formula:
                utf8 = cell.text.toUtf8();
                // The number goes along as the formula's stored result, shown by programs that do
                // not recalculate.
                check(worksheet_write_formula_num(out, row, col, utf8.constData(), f, cell.number));
                break;
            }
        }
    }
}

}  // namespace

void Workbook::write(const QString &path) const
{
    lxw_workbook_options options{};
    // In this mode a row cannot be reached again once a later one is begun, so writeSheet has to
    // go through the rows in ascending order.
    options.constant_memory = LXW_TRUE;  // rows go out in order; nothing held twice
    const QByteArray folder = QDir::tempPath().toLocal8Bit();
    options.tmpdir = const_cast<char *>(folder.constData());
    const QByteArray name = QFile::encodeName(path);
    lxw_workbook *book = workbook_new_opt(name.constData(), &options);
    if (!book)
        throw WorkbookError(QStringLiteral("The workbook could not be started."));
    Formats formats(book);
    try {
        for (int i = 0; i < sheetCount(); ++i) {
            const QByteArray sheetName = sheets_[size_t(i)]->name().toUtf8();
            lxw_worksheet *out = workbook_add_worksheet(book, sheetName.constData());
            // The library refuses names that are too long, already taken or hold characters a tab
            // may not have.
            if (!out)
                throw WorkbookError(QStringLiteral("\"") + sheets_[size_t(i)]->name()
                                    + QStringLiteral("\" cannot name a sheet."));
            writeSheet(out, *sheets_[size_t(i)], formats);
            if (i == active_)
                worksheet_activate(out);
        }
    } catch (...) {
        // Closing is also what frees the book, so it is needed after a failure too. Its result is
        // ignored, as the first error is the one to report.
        workbook_close(book);
        throw;
    }
    // The file is put together only on closing, so a full disk may first show here.
    check(workbook_close(book));
}

void Workbook::saveAs(const QString &path) const
{
    const QFileInfo target(path);
    if (target.exists()) {
        // A file marked read-only (no write bit at all) is one the operator keeps;
        // it is not replaced, whoever runs the program.
        if (!(target.permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther)) || target.isDir())
            throw WorkbookError(path + QStringLiteral(": ") + osError(EACCES));
    }
    const QString folder = target.absolutePath();
    if (!QFileInfo(folder).isDir())
        throw WorkbookError(path + QStringLiteral(": ") + osError(ENOENT));
    QString partial;
    {
        // In the target's own folder, so that the rename stays within one file system.
        QTemporaryFile reserve(folder + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
        // This object only reserves a unique name. The file must outlast it, as write() opens it
        // again by name after the block has closed it.
        reserve.setAutoRemove(false);
        if (!reserve.open())
            throw WorkbookError(path + QStringLiteral(": ") + reserve.errorString());
        partial = reserve.fileName();
    }
    try {
        write(partial);
    } catch (...) {
        QFile::remove(partial);
        throw;
    }
    // A temporary file is created for its owner alone; the finished workbook is to be readable by
    // others.
    QFile::setPermissions(partial, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(path).constData()) != 0) {
        // Taken at once, since removing the file may change errno.
        const int code = errno;
        QFile::remove(partial);
        throw WorkbookError(path + QStringLiteral(": ") + osError(code));
    }
}
