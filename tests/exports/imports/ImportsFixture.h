#pragma once

#include "exports/imports/SheetImport.h"
#include "tests/exports/imports/SheetWriter.h"
#include "tests/support/TestDb.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

// An import's test on the year database: the sheet written as a workbook, read
// back as the import window reads it, and run through the import with its
// progress counted.
class ImportsTest : public DbTest {
protected:
    ReadSheet read(const std::vector<std::vector<QVariant>> &rows)
    {
        const QString path = folder.filePath(QStringLiteral("sheet%1.xlsx").arg(++made));
        writeSheet(path, rows);
        const SheetOpening opening = openImportSheet(path);
        EXPECT_TRUE(opening.sheet) << opening.refusal.toStdString();
        return opening.sheet ? *opening.sheet : ReadSheet();
    }
    ImportProgress counted()
    {
        steps = 0;
        return {[this](int rows) { maximum = rows; }, [this] { ++steps; }};
    }
    ImportOutcome run(SheetImport &import, const std::vector<std::vector<QVariant>> &rows)
    {
        const ReadSheet sheet = read(rows);
        return runSheetImport(yearConn(), sheet, import, counted());
    }
    QStringList rows(const QString &sql) { return rowTexts(yearConn(), sql); }
    QTemporaryDir folder;
    int made = 0;
    int maximum = 0;
    int steps = 0;
};
