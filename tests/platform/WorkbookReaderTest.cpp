// The workbook reader, on workbooks written by openpyxl (Debian's python3), by our
// own writer and by hand.
#include "platform/workbook/Workbook.h"
#include "platform/workbook/WorkbookReader.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Type = SheetValue::Type;

class WorkbookReaderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder = new QTemporaryDir;
        QProcess p;
        p.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral(VELMOR_SOURCE_DIR "/tests/platform/workbook_samples.py"), folder->path()});
        ASSERT_TRUE(p.waitForFinished(60000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }
    static void TearDownTestSuite() { delete folder; }
    static QString file(const char *name) { return folder->filePath(QString::fromLatin1(name)); }
    static QTemporaryDir *folder;
};
QTemporaryDir *WorkbookReaderTest::folder = nullptr;

// What a test expects of one cell: its type and its value as text.
struct Expected {
    int row, column;
    Type type;
    const char *text;
};

void expectCells(const ReadSheet &sheet, std::initializer_list<Expected> cells)
{
    for (const Expected &e : cells) {
        const SheetValue &v = sheet.cell(e.row, e.column);
        EXPECT_EQ(int(v.type), int(e.type)) << "row " << e.row << " column " << e.column;
        EXPECT_EQ(v.toText(), QString::fromUtf8(e.text)) << "row " << e.row << " column " << e.column;
    }
}

TEST_F(WorkbookReaderTest, OpenpyxlWorkbookFirstTabTyped)
{
    EXPECT_EQ(WorkbookReader::sheetNames(file("openpyxl.xlsx")),
              (QStringList{QStringLiteral("Zeta"), QStringLiteral("Alpha"), QStringLiteral("Mid")}));
    const ReadSheet sheet = WorkbookReader::sheet(file("openpyxl.xlsx"));
    EXPECT_EQ(sheet.name, QStringLiteral("Zeta"));
    EXPECT_EQ(sheet.rowCount(), 6);
    EXPECT_EQ(sheet.columnCount(), 6);
    expectCells(sheet, {
        {1, 0, Type::Text, "Code"},
        {2, 1, Type::Text, "Mehta Stores"},
        {2, 2, Type::Number, "12.5"},
        {2, 3, Type::Date, "01/04/2024"},
        {2, 4, Type::Boolean, "TRUE"},
        {2, 5, Type::Number, "18"},
        {3, 1, Type::Null, ""},  // empty inside the row
        {3, 3, Type::Date, "02/04/2024 10:30:00"},
        {3, 4, Type::Boolean, "FALSE"},
        {3, 5, Type::Number, "0.25"},
        {4, 1, Type::Text, "Trailing"},
        {4, 2, Type::Null, ""},  // past the row's end
        {4, 9, Type::Null, ""},
        {5, 0, Type::Number, "9876543210"},
        {5, 1, Type::Text, "O'Brien & Co"},
        {6, 2, Type::Number, "1234.5"},  // a number format that is no date
        {6, 3, Type::Date, "31/03/2024"},  // a date format of the workbook's own
        {7, 0, Type::Null, ""},  // past the last row
    });
}

TEST_F(WorkbookReaderTest, HandMadeInlineStringsAbsoluteTargetsAndTabOrder)
{
    // The first tab is "Ledgers", in the part named sheet2; "Aardvark" sorts first.
    EXPECT_EQ(WorkbookReader::sheetNames(file("handmade.xlsx")),
              (QStringList{QStringLiteral("Ledgers"), QStringLiteral("Aardvark")}));
    const ReadSheet sheet = WorkbookReader::sheet(file("handmade.xlsx"));
    EXPECT_EQ(sheet.name, QStringLiteral("Ledgers"));
    EXPECT_EQ(sheet.rowCount(), 3);
    EXPECT_TRUE(sheet.rows[1].empty());  // row 2 is not in the file
    expectCells(sheet, {
        {1, 1, Type::Text, "Name"},
        {2, 0, Type::Null, ""},
        {3, 0, Type::Text, "  K1 "},
        {3, 1, Type::Null, ""},
        {3, 2, Type::Text, "Rich Text"},
        {3, 3, Type::Boolean, "TRUE"},
        {3, 4, Type::Number, "-3.75"},
        {3, 5, Type::Null, ""},  // an empty text is an empty cell
    });
}

TEST_F(WorkbookReaderTest, OurOwnWriter)
{
    Workbook book;
    Worksheet &second = book.addSheet(QStringLiteral("Second"));
    second.setText(1, 1, QStringLiteral("not read"));
    Worksheet &first = book.addSheet(QStringLiteral("First"));  // goes in front
    first.setText(1, 1, QStringLiteral("Code"));
    first.setText(2, 1, QStringLiteral("X9"));
    first.setNumber(2, 2, 1500.75);
    first.setDate(2, 4, QDate(2025, 3, 31));
    first.setText(3, 3, QStringLiteral("late start"));
    const QString path = folder->filePath(QStringLiteral("ours.xlsx"));
    book.saveAs(path);
    const ReadSheet sheet = WorkbookReader::sheet(path);
    EXPECT_EQ(sheet.name, QStringLiteral("First"));
    expectCells(sheet, {
        {2, 0, Type::Text, "X9"},
        {2, 1, Type::Number, "1500.75"},
        {2, 2, Type::Null, ""},
        {2, 3, Type::Date, "31/03/2025"},
        {3, 0, Type::Null, ""},
        {3, 2, Type::Text, "late start"},
    });
}

// A sheet read row by row: counted without its values, the count stopping past
// the number asked; walked in order, the walk ending when the reader says so.
TEST_F(WorkbookReaderTest, RowByRow)
{
    Workbook book;
    Worksheet &sheet = book.addSheet(QStringLiteral("Long"));
    sheet.setText(1, 1, QStringLiteral("Code"));
    for (int r = 2; r <= 2001; ++r) {
        sheet.setText(r, 1, QStringLiteral("C%1").arg(r));
        sheet.setNumber(r, 3, r);
    }
    sheet.setText(2100, 2, QStringLiteral("last"));
    const QString path = folder->filePath(QStringLiteral("long.xlsx"));
    book.saveAs(path);

    const SheetReader reader(path);
    EXPECT_EQ(reader.name(), QStringLiteral("Long"));
    EXPECT_EQ(reader.countRowsBelowFirst(5000), 2001);
    EXPECT_EQ(reader.countRowsBelowFirst(100), 101);

    std::vector<int> rows;
    reader.walk([&](int row, std::vector<SheetValue> &cells) {
        rows.push_back(row);
        if (row == 2) {
            EXPECT_EQ(cells.size(), 3u);
            EXPECT_EQ(cells[0].toText(), QStringLiteral("C2"));
            EXPECT_TRUE(cells[1].isNull());
            EXPECT_EQ(cells[2].toText(), QStringLiteral("2"));
        }
        return row < 4;
    });
    EXPECT_EQ(rows, (std::vector<int>{1, 2, 3, 4}));

    // Walked again from the start, to the end: the rows the file holds, in order.
    rows.clear();
    reader.walk([&](int row, std::vector<SheetValue> &) {
        rows.push_back(row);
        return true;
    });
    ASSERT_EQ(rows.size(), 2002u);
    EXPECT_EQ(rows[2000], 2001);
    EXPECT_EQ(rows.back(), 2100);
}

TEST_F(WorkbookReaderTest, DamagedOrMissingFilesAreRefusedWithAMessage)
{
    QFile text(folder->filePath(QStringLiteral("plain.xlsx")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("Code,Name\nA1,Mehta\n");
    text.close();
    struct Case {
        const char *file, *says;
    } cases[] = {
        {"truncated.xlsx", "no Excel workbook"},
        {"plain.xlsx", "no Excel workbook"},
        {"brokenxml.xlsx", "xl/worksheets/sheet2.xml is damaged"},
        {"missing.xlsx", "is not there"},
        // A handler's refusal comes back through the XML parser as itself.
        {"badnumber.xlsx", "a number cell of sheet Ledgers holds \"abc\""},
        {"farcell.xlsx", "outside a worksheet's rows and columns"},
        {"unordered.xlsx", "the rows of sheet Ledgers are out of order"},
    };
    for (const Case &c : cases) {
        try {
            WorkbookReader::sheet(file(c.file));
            ADD_FAILURE() << c.file << " was read";
        } catch (const WorkbookError &e) {
            EXPECT_TRUE(e.description().contains(QString::fromLatin1(c.says))) << e.description().toStdString();
            EXPECT_TRUE(e.description().contains(QString::fromLatin1(c.file))) << e.description().toStdString();
        }
    }
}

}  // namespace
