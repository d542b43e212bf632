#pragma once

#include "exports/imports/SheetImport.h"
#include "tests/exports/imports/SheetWriter.h"
#include "tests/support/TestDb.h"

#include <QTemporaryDir>
#include <memory>
#include <gtest/gtest.h>

// An import's test on the year database: the sheet written as a workbook, read
// back row by row as the import window reads it, and run through the import with
// its progress counted.
class ImportsTest : public DbTest {
protected:
    // The sheet written as a workbook and opened as the import window opens it.
    std::unique_ptr<SheetReader> open(const std::vector<std::vector<QVariant>> &rows)
    {
        const QString path = folder.filePath(QStringLiteral("sheet%1.xlsx").arg(++made));
        writeSheet(path, rows);
        SheetOpening opening = openImportSheet(path);
        EXPECT_TRUE(opening.sheet) << opening.refusal.toStdString();
        return std::move(opening.sheet);
    }
    // A progress that counts each stage's rows and steps, and cancels at the step
    // given of the stage given.
    ImportProgress counted(ImportProgress::Stage cancelIn = ImportProgress::Stage::Reading, int cancelAtStep = 0)
    {
        checked = steps = 0;
        maximum = writingRows = -1;
        return {[this](ImportProgress::Stage stage, int rows) {
                    writingStage = stage == ImportProgress::Stage::Writing;
                    (writingStage ? writingRows : maximum) = rows;
                },
                [this, cancelIn, cancelAtStep] {
                    const int step = writingStage ? ++steps : ++checked;
                    return !(step == cancelAtStep && writingStage == (cancelIn == ImportProgress::Stage::Writing));
                }};
    }
    ImportOutcome run(SheetImport &import, const std::vector<std::vector<QVariant>> &rows, int rowLimit = ImportRowLimit)
    {
        const std::unique_ptr<SheetReader> sheet = open(rows);
        if (!sheet)
            return ImportOutcome();
        return runSheetImport(yearConn(), *sheet, import, counted(), rowLimit);
    }
    QStringList rows(const QString &sql) { return rowTexts(yearConn(), sql); }
    QTemporaryDir folder;
    int made = 0;
    int maximum = 0;      // the rows below the headings, as reading begins (-1: never began)
    int writingRows = 0;  // the handled rows, as writing begins (-1: never began)
    int checked = 0;      // the steps of reading: a handled row checked
    int steps = 0;        // the steps of writing: a handled row written
    bool writingStage = false;
};
