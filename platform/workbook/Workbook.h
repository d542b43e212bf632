#pragma once

#include "Worksheet.h"

#include <QString>
#include <memory>
#include <stdexcept>
#include <vector>

// A workbook that could not be made or written; description() is what the operator is told.
class WorkbookError : public std::runtime_error {
public:
    explicit WorkbookError(const QString &description)
        : std::runtime_error(description.toStdString()), description_(description) {}
    const QString &description() const { return description_; }

private:
    QString description_;
};

// Sheets in their tabs' order, one of them active, written as an .xlsx file.
class Workbook {
public:
    // A new sheet goes in front of the active one and becomes the active one, so
    // sheets added one after another stand in the reverse order, the last leftmost.
    Worksheet &addSheet(const QString &name);

    int sheetCount() const { return int(sheets_.size()); }
    Worksheet &sheet(int index) { return *sheets_.at(size_t(index)); }
    const Worksheet &sheet(int index) const { return *sheets_.at(size_t(index)); }
    int activeIndex() const { return active_; }

    // Writes the file whole beside the path and then puts it in the path's place,
    // so an existing file is replaced only by a complete one; a file marked
    // read-only is not replaced. Throws WorkbookError, leaving the path as it was.
    void saveAs(const QString &path) const;

private:
    void write(const QString &path) const;

    std::vector<std::unique_ptr<Worksheet>> sheets_;
    int active_ = -1;
};
