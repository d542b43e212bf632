#pragma once

#include "common/Globals.h"
#include "exports/ExcelExportFrame.h"
#include "exports/WorkbookLayout.h"
#include "platform/MessageLayer.h"
#include "tests/support/WorkbookDump.h"
#include "tests/support/Workstation.h"

#include <QStringList>
#include <QTemporaryDir>

#include <optional>

// The rows a workbook and the server hold, as text the tests compare.
namespace SheetRows {

// The cells of a row, its columns given by their letters, joined by "|".
inline QString rowOf(const WorkbookDump &d, const QString &sheet, int row, const char *letters)
{
    QStringList cells;
    for (const char *l = letters; *l; ++l)
        cells << d.value(sheet, QString(QChar(*l)) + QString::number(row));
    return cells.join(u'|');
}

inline QStringList rowList(const WorkbookDump &d, const QString &sheet, int first, int last, const char *letters)
{
    QStringList rows;
    for (int r = first; r <= last; ++r)
        rows << rowOf(d, sheet, r, letters);
    return rows;
}

// The rows of a query on the year, each "value|value|...", Null as "-".
inline QStringList serverRows(const QString &sql)
{
    QStringList out;
    for (const auto &row : MainConn.fetch(sql).rows) {
        QStringList values;
        for (const DbValue &v : row)
            values << (v.isNull() ? QStringLiteral("-") : v.toString());
        out << values.join(u'|');
    }
    return out;
}

}  // namespace SheetRows

// The company of the GST return exports (ABC Traders of state 24, its year
// 2017-18) while it lives; the workstation's company again after.
class ReturnsCompany {
public:
    ReturnsCompany() : saved_{CompName, CompState, CompGstin}
    {
        CompName = QStringLiteral("ABC Traders");
        CompState = QStringLiteral("24-GUJARAT");
        CompGstin = QStringLiteral("24AAACS0001A1Z1");
        YearStartDate = QStringLiteral("01/04/2017");
        YearEndDate = QStringLiteral("31/03/2018");
    }
    ~ReturnsCompany()
    {
        CompName = saved_[0];
        CompState = saved_[1];
        CompGstin = saved_[2];
    }
    ReturnsCompany(const ReturnsCompany &) = delete;
    ReturnsCompany &operator=(const ReturnsCompany &) = delete;

private:
    QString saved_[3];
};

// A workbook of one sheet for the test company, over the period given.
inline WorkbookLayout bookOf(const SheetLayout &sheet, const QDate &from, const QDate &to)
{
    WorkbookLayout b;
    b.company = QStringLiteral("Shree Ganesh Traders");
    b.gstin = QStringLiteral("24AAACS0001A1Z1");
    b.from = from;
    b.to = to;
    b.sheets = {sheet};
    return b;
}

// The scripted operator, who also remembers where each save dialog started (the
// folder, or the proposed file's path) and the filter it offered.
class RecordingMessages : public ScriptedMessages {
public:
    QString saveFileName(const QString &caption, const QString &folder, const QString &filter) override
    {
        saveStarts << folder;
        saveFilters << filter;
        return ScriptedMessages::saveFileName(caption, folder, filter);
    }
    QStringList saveStarts, saveFilters;
};

// A workstation whose exports save into a folder of the test's own: the operator's
// answers scripted and recorded, the desktop's opening of a file recorded.
class ExportTest : public WorkstationTest {
protected:
    void SetUp() override
    {
        WorkstationTest::SetUp();
        dialogs = std::make_shared<RecordingMessages>();
        messages = dialogs;
        installMessageSink(dialogs);
        savedOpener = ExcelExport::openWithDesktop;
        ExcelExport::openWithDesktop = [this](const QString &path) {
            opened << path;
            return openSucceeds;
        };
    }
    void TearDown() override
    {
        ExcelExport::openWithDesktop = savedOpener;
        WorkstationTest::TearDown();
    }

    // The operator's answers to one export: the file named (in the test's folder),
    // OK to the path, No to opening it. Answers the file's path.
    QString answerSaveAs(const QString &name)
    {
        const QString path = dir.filePath(name);
        messages->queueFile(path);
        messages->queueAnswer(Msg::Ok);
        messages->queueAnswer(Msg::No);
        return path;
    }

    // The values of a column of the sheet from one row to another.
    static QStringList column(const WorkbookDump &d, const QString &sheet, const char *letter, int first, int last)
    {
        QStringList out;
        for (int r = first; r <= last; ++r)
            out << d.value(sheet, QString::fromLatin1(letter) + QString::number(r));
        return out;
    }

    QTemporaryDir dir;
    std::shared_ptr<RecordingMessages> dialogs;
    std::function<bool(const QString &)> savedOpener;
    QStringList opened;
    bool openSucceeds = true;
};
