// The export frame's save, replace and open steps, on the test databases: what
// the operator is asked and told, and which file is left where.

#include "ExportTest.h"

#include "exports/ExcelExportFrame.h"
#include "common/Globals.h"
#include "tests/support/WorkbookDump.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

WorkbookLayout oneSheet(const QString &query)
{
    SheetLayout s;
    s.name = QStringLiteral("B2B Register");
    s.lastColumn = QStringLiteral("B");
    s.title = QStringLiteral("Sale Register From ");
    s.columns = {{QStringLiteral("Invoice No"), 13, ColumnKind::Text, QStringLiteral("BillNo")},
                 {QStringLiteral("Net Amount"), 12, ColumnKind::Number, QStringLiteral("NetAmount")}};
    s.dataFontColumn = QStringLiteral("B");
    s.numberFormats = {{QStringLiteral("B"), QStringLiteral("B"), 5}};
    s.totalColumns = {"b"};
    s.query = query;
    WorkbookLayout b = bookOf(s, QDate(2024, 4, 1), QDate(2025, 3, 31));
    b.fileName = QStringLiteral("Sale 31/03/2025: \"draft\"");
    return b;
}

const QString TwoBills = QStringLiteral("select 'A1' as BillNo, 100.50 as NetAmount union all select 'A2', 20");

}  // namespace

class ExportFrameTest : public ExportTest {
protected:
    void SetUp() override
    {
        ExportTest::SetUp();
        site.programFolder = dir.path();
        site.pointerBack = [this] { ++pointerBacks; };
    }
    bool run(const QString &query = TwoBills) { return Excel_Export_Frame(MainConn, oneSheet(query), site); }
    QString file(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }

    ExportSite site;
    int pointerBacks = 0;
};

// Accepted at once: the name gets ".xlsx", the file holds the sheet, the path is
// told; No to the question leaves it unopened. The dialog starts in the program's
// folder on the proposed name, its characters fit for a file name.
TEST_F(ExportFrameTest, SavedWhereTheOperatorSays)
{
    messages->queueFile(file("register"));
    messages->queueAnswer(Msg::Ok);
    messages->queueAnswer(Msg::No);
    ASSERT_TRUE(run());
    EXPECT_EQ(dialogs->saveStarts, QStringList{dir.path() + QStringLiteral("/Sale 31_03_2025_ _draft_")});
    EXPECT_EQ(dialogs->saveFilters, QStringList{QStringLiteral("Excel File (*.xlsx)|*.xlsx")});
    const QString path = file("register.xlsx");
    ASSERT_EQ(messages->shown().size(), 2u);
    EXPECT_EQ(messages->shown()[0].prompt, QStringLiteral("File Created On Path :") + path);
    EXPECT_EQ(messages->shown()[0].icon(), int(Msg::Information));
    EXPECT_EQ(messages->shown()[1].prompt, QStringLiteral("Do You Want to Open File Here?"));
    EXPECT_EQ(messages->shown()[1].buttons(), int(Msg::YesNo));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_GE(pointerBacks, 1);
    const WorkbookDump d(path);
    ASSERT_TRUE(d.ok()) << d.error().toStdString();
    EXPECT_EQ(d.value("B2B Register", "B5"), "100.5");
    EXPECT_EQ(d.formula("B2B Register", "B7"), "=SUM(b5:b6)");
    EXPECT_EQ(d.value("B2B Register", "B7"), "120.5");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"register.xlsx"})
        << "nothing is left beside the file";
}

// A cancel shows the dialog once more; a second cancel ends the export quietly.
TEST_F(ExportFrameTest, CancelOnceThenTwice)
{
    messages->queueFile(QString());
    messages->queueFile(file("second.xlsx"));
    ASSERT_TRUE(run());
    EXPECT_EQ(dialogs->saveStarts.size(), 2);
    EXPECT_TRUE(QFile::exists(file("second.xlsx")));

    messages->clear();
    dialogs->saveStarts.clear();
    messages->queueFile(QString());
    messages->queueFile(QString());
    EXPECT_FALSE(run());
    EXPECT_EQ(dialogs->saveStarts.size(), 2);
    EXPECT_TRUE(messages->shown().empty()) << messages->prompts().join(u'|').toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"second.xlsx"});
}

// An existing file is replaced by the whole new one; one marked read-only is kept
// as it was and the operator is told why.
TEST_F(ExportFrameTest, ReplaceButKeepAReadOnlyFile)
{
    const QString path = file("old.xlsx");
    for (bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
        old.write("the old file");
        old.close();
        if (readOnly)
            QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        messages->clear();
        messages->queueFile(path);
        EXPECT_EQ(run(), !readOnly);
        QFile now(path);
        ASSERT_TRUE(now.open(QIODevice::ReadOnly));
        if (readOnly) {
            EXPECT_EQ(now.readAll(), QByteArray("the old file"));
            ASSERT_EQ(messages->shown().size(), 1u);
            EXPECT_TRUE(messages->shown()[0].prompt.startsWith(path)) << messages->shown()[0].prompt.toStdString();
            EXPECT_TRUE(messages->shown()[0].prompt.contains(QStringLiteral("ermission denied")));
        } else {
            EXPECT_TRUE(now.readAll().startsWith("PK")) << "a workbook in the old file's place";
            EXPECT_EQ(messages->shown()[0].prompt, QStringLiteral("File Created On Path :") + path);
        }
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"old.xlsx"});
    }
}

// Yes opens the file with the desktop's program; when none starts, the operator is told.
TEST_F(ExportFrameTest, OpenedOrToldItCannotBe)
{
    for (bool succeeds : {true, false}) {
        SCOPED_TRACE(succeeds);
        openSucceeds = succeeds;
        opened.clear();
        messages->clear();
        messages->queueFile(file("open.xlsx"));
        messages->queueAnswer(Msg::Ok);
        messages->queueAnswer(Msg::Yes);
        ASSERT_TRUE(run());
        EXPECT_EQ(opened, QStringList{file("open.xlsx")});
        const QStringList prompts = messages->prompts();
        EXPECT_EQ(prompts.size(), succeeds ? 2 : 3);
        if (!succeeds) {
            EXPECT_EQ(prompts.last(), QStringLiteral("ShellExecute was unsuccessful."));
        }
    }
}

// A query the server refuses is told in the server's words; no dialog, no file.
TEST_F(ExportFrameTest, ARefusedQueryEndsBeforeTheDialog)
{
    EXPECT_FALSE(run(QStringLiteral("select BillNo, NetAmount from NoSuchTable")));
    ASSERT_EQ(messages->shown().size(), 1u);
    EXPECT_TRUE(messages->shown()[0].prompt.contains(QStringLiteral("nosuchtable"), Qt::CaseInsensitive))
        << messages->shown()[0].prompt.toStdString();
    EXPECT_TRUE(dialogs->saveStarts.isEmpty());
    EXPECT_EQ(pointerBacks, 1);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}
