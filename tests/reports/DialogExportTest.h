#pragma once

#include "lookup/LookupHandover.h"
#include "lookup/LookupKinds.h"
#include "tests/exports/ExportTest.h"
#include "tests/reports/OperatorPicks.h"

#include <QTest>

#include <vector>

// A report dialog's EXCEL as the operator works it: the account lookup answered
// with the picks (or cancelled), the button pressed, the workbook saved under the
// name given.
class DialogExportTest : public ExportTest {
protected:
    void SetUp() override
    {
        ExportTest::SetUp();
        setLookupOpener([this](const LookupRequest &r, QWidget *) {
            requests.push_back(r);
            MainConn.execute(LookupKinds::clearMarksStatement(r.kind, SelectionMark));
            answerMultiSelect(r, pick, cancelLookup);
        });
    }
    void TearDown() override
    {
        setLookupOpener({});
        ExportTest::TearDown();
    }
    template <class Dialog>
    QString exportTo(Dialog &w, const char *name)
    {
        const QString path = answerSaveAs(QString::fromLatin1(name));
        QTest::mouseClick(w.cmdEXCEL, Qt::LeftButton);
        return path;
    }

    std::vector<LookupRequest> requests;
    QStringList pick;
    bool cancelLookup = false;
};
