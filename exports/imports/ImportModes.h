#pragma once

#include "exports/imports/SheetImport.h"

#include <QString>
#include <memory>
#include <optional>

// The import window's modes, as the entry that opens it sets ReportPurpose.
struct ImportMode {
    QString mode;        // "Master Data"
    QString title;       // the window's title band
    QString doneStatus;  // the status line after a run; empty: the run leaves it alone
    // The import "&Restore" runs; none for a mode whose "&Restore" runs nothing.
    std::function<std::unique_ptr<SheetImport>(long userId)> makeImport;
    // A mode whose import is not in this version: "&Restore" says so.
    bool notBuilt = false;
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
