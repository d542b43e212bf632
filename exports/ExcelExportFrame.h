#pragma once

#include "WorkbookLayout.h"

#include <QString>
#include <functional>

class Connection;

// Where an export runs: the program's folder (the save dialog starts there) and
// what puts the pointer back to the arrow once the workbook is made.
struct ExportSite {
    QString programFolder;
    std::function<void()> pointerBack;
    // Told each query before it runs (the report dialog keeps it in WorkSql).
    std::function<void(const QString &sql)> queryRuns;
    // A file of the chosen name is replaced only when the operator answers Yes;
    // No ends the export with nothing written.
    bool askBeforeReplacing = false;
};

// Every workbook export, once: the workbook made from its layout on the year
// connection, the operator asked where to save it, the file written, its path
// told and, if the operator wishes, opened. A failure is told in its own words
// and ends the export with nothing written. The message that names the file also
// lists the records of the layout's closing lists. True when the file was written.
bool Excel_Export_Frame(Connection &year, const WorkbookLayout &layout, const ExportSite &site);

namespace ExcelExport {

// Opens a saved workbook with the program the desktop has for it; false when none
// could be started. Tests replace it.
extern std::function<bool(const QString &path)> openWithDesktop;

// The proposed name with each character a file name may not hold made "_".
QString fileNameOf(const QString &proposed);

}  // namespace ExcelExport
