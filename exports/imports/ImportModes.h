#pragma once

#include "common/YearContext.h"
#include "exports/imports/SheetImport.h"

#include <QString>
#include <memory>
#include <optional>

// What an import is made with: the operator, the ledger picked at "Import Sale
// Data" and the company year the window works in, read at the window's edge.
struct ImportInputs {
    long userId = 0;
    long importParty = 0;
    YearContext context;
};

// The import window's modes, as the entry that opens it sets ReportPurpose.
struct ImportMode {
    QString mode;        // "Master Data"
    QString title;       // the window's title band
    QString doneStatus;  // the status line after a run; empty: the run leaves it alone
    // The import "&Restore" runs; none for a mode whose "&Restore" runs nothing.
    std::function<std::unique_ptr<SheetImport>(const ImportInputs &)> makeImport;
    // The mode the window takes after a run ("RestoreSheetData" becomes
    // "RestoreMonthlySheetData"); empty: it keeps its mode.
    QString modeAfterRun;
};

namespace ImportModes {

// The named mode, or none for a mode the window does not know.
std::optional<ImportMode> find(const QString &mode);
// The title band of a window in no named mode.
inline const QString UnknownTitle = QStringLiteral("XLS Import Data");
// The file list's pattern in the named modes, and in the others.
inline const QString WorkbookPattern = QStringLiteral("*.xlsx");
inline const QString OtherPattern = QStringLiteral("*.txt");

}  // namespace ImportModes
