// The workbook layer and the sheet writer without a database: what a file holds
// as an independent reader (openpyxl) reads it back.

#include "ExportTest.h"
#include "MemoryRows.h"

#include "exports/SheetWriter.h"
#include "exports/WorkbookLayout.h"
#include "platform/workbook/TypedEntry.h"
#include "platform/workbook/Workbook.h"
#include "tests/support/WorkbookDump.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString Rows = QStringLiteral("select rows");

// A register-like sheet of eleven columns, A to K: text, a date, then amounts.
SheetLayout elevenColumns()
{
    SheetLayout s;
    s.name = QStringLiteral("B2B Register");
    s.lastColumn = QStringLiteral("K");
    s.title = QStringLiteral("Sale Register From ");
    s.columns = {{QStringLiteral("Invoice No"), 13, ColumnKind::Text, QStringLiteral("BillNo")},
                 {QStringLiteral("Invoice Date"), 12, ColumnKind::Date, QStringLiteral("BillDate")},
                 {QStringLiteral("Party Name"), 30, ColumnKind::Text, QStringLiteral("Party")},
                 {QStringLiteral("GST No"), 15, ColumnKind::Text, QStringLiteral("GSTNo")}};
    for (const char *c : {"E", "F", "G", "H", "I", "J", "K"})
        s.columns.push_back({QString::fromLatin1(c), 10, ColumnKind::Number, QStringLiteral("Amt") + QLatin1String(c)});
    s.dataFontColumn = QStringLiteral("J");
    s.numberFormats = {{QStringLiteral("E"), QStringLiteral("K"), 5}};
    s.totalColumns = {"e", "k"};
    s.query = Rows;
    return s;
}

QStringList elevenFields()
{
    QStringList f{"BillNo", "BillDate", "Party", "GSTNo"};
    for (const char *c : {"E", "F", "G", "H", "I", "J", "K"})
        f << QStringLiteral("AMT") + QLatin1String(c);  // the query may spell them in capitals
    return f;
}

MemoryRows::Row bill(const char *no, const char *date, const char *amount)
{
    MemoryRows::Row r{QString::fromLatin1(no), QString::fromLatin1(date), QStringLiteral("  Mehta Stores  "),
                      QStringLiteral("24AAACM1234A1Z5")};
    for (int i = 0; i < 7; ++i)
        r.push_back(QString::fromLatin1(amount));
    return r;
}

// The year from 1 April 2017.
WorkbookLayout yearBook(const SheetLayout &s) { return bookOf(s, QDate(2017, 4, 1), QDate(2018, 3, 31)); }

class WorkbookLayerTest : public ::testing::Test {
protected:
    // The workbook written and read back.
    WorkbookDump saved(const Workbook &book)
    {
        const QString path = dir.filePath(QStringLiteral("book%1.xlsx").arg(++files));
        book.saveAs(path);
        WorkbookDump d(path);
        EXPECT_TRUE(d.ok()) << d.error().toStdString();
        return d;
    }
    QTemporaryDir dir;
    int files = 0;
};

}  // namespace

// Texts as typed input: plain decimal numbers become numbers; a needless leading
// zero, more than fifteen digits, dashes and letters keep the text.
TEST_F(WorkbookLayerTest, TypedEntryKeepsWhatWouldBeLost)
{
    struct Case {
        const char *typed;
        const char *type;
        const char *value;
    } cases[] = {
        {"1234.5", "number", "1234.5"},  {"12", "number", "12"},       {"-3.25", "number", "-3.25"},
        {"0", "number", "0"},            {"0.5", "number", "0.5"},     {"0402", "text", "0402"},
        {"12-3", "text", "12-3"},        {"A0001", "text", "A0001"},   {"123456789012345", "number", "123456789012345"},
        {"1234567890123456", "text", "1234567890123456"},             {"1,234", "text", "1,234"},
        {"12.", "text", "12."},          {"05-Apr-2018", "text", "05-Apr-2018"},
    };
    Workbook book;
    Worksheet &s = book.addSheet(QStringLiteral("Typed"));
    int row = 1;
    for (const Case &c : cases)
        s.enter(row++, 1, QString::fromLatin1(c.typed));
    // A cell formatted "@" first keeps digits as text.
    CellStyle text;
    text.numberFormat = QStringLiteral("@");
    s.format(CellRange::cell(row, 1), text);
    s.enter(row, 1, QStringLiteral("12"));

    const WorkbookDump d = saved(book);
    row = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        const QString a = QStringLiteral("A%1").arg(row++);
        EXPECT_EQ(d.type(QStringLiteral("Typed"), a), QString::fromLatin1(c.type));
        EXPECT_EQ(d.value(QStringLiteral("Typed"), a), QString::fromLatin1(c.value));
    }
    EXPECT_EQ(d.type(QStringLiteral("Typed"), QStringLiteral("A%1").arg(row)), QStringLiteral("text"));
    EXPECT_EQ(d.format(QStringLiteral("Typed"), QStringLiteral("A%1").arg(row)), QStringLiteral("@"));
    EXPECT_EQ(TypedEntry::leadingNumber(QStringLiteral(" 12.5 kg")), 12.5);
    EXPECT_EQ(TypedEntry::leadingNumber(QStringLiteral("kg 12")), 0);
}

// A later range format overrides only the properties it sets, on the cells it covers.
TEST_F(WorkbookLayerTest, ALaterFormatOverridesOnlyWhatItSets)
{
    Workbook book;
    Worksheet &s = book.addSheet(QStringLiteral("Order"));
    CellStyle big;
    big.bold = true;
    big.size = 14;
    big.fontColor = CellStyle::rgb(255, 0, 0);
    s.format(QStringLiteral("A1"), big);
    CellStyle small;
    small.size = 9;
    s.format(QStringLiteral("a1:b1"), small);
    CellStyle amounts;
    amounts.numberFormat = QStringLiteral("###0.00");
    s.format(QStringLiteral("B1:B2"), amounts);
    s.setNumber(2, 2, 1234.5);

    const WorkbookDump d = saved(book);
    const QString o = QStringLiteral("Order");
    EXPECT_TRUE(d.bold(o, "A1"));
    EXPECT_EQ(d.size(o, "A1"), 9);
    EXPECT_EQ(d.fontColor(o, "A1"), "FF0000");
    EXPECT_EQ(d.format(o, "A1"), "General");
    EXPECT_FALSE(d.bold(o, "B1"));
    EXPECT_EQ(d.size(o, "B1"), 9);
    EXPECT_EQ(d.format(o, "B1"), "###0.00");
    EXPECT_EQ(d.size(o, "B2"), 11) << "a property never set keeps the workbook's own";
    EXPECT_EQ(d.value(o, "B2"), "1234.5");
    EXPECT_EQ(d.format(o, "B2"), "###0.00");
}

// Sheets stand in the reverse of the order they were added, the last one active.
TEST_F(WorkbookLayerTest, TabsStandInReverseTheLastActive)
{
    Workbook book;
    for (const char *n : {"b2b", "b2cs", "hsn"})
        book.addSheet(QString::fromLatin1(n)).enter(1, 1, QString::fromLatin1(n));
    const WorkbookDump d = saved(book);
    EXPECT_EQ(d.sheets(), (QStringList{"hsn", "b2cs", "b2b"}));
    EXPECT_EQ(d.active(), QStringLiteral("hsn"));
    EXPECT_EQ(d.value("b2b", "A1"), "b2b");
}

// The frame's formats in their order: the title band's colours, the header's,
// size 9 to the data-font column (the header of J ends at 9, K keeps 10), the
// total row, the amounts' format and the borders to the total row.
TEST_F(WorkbookLayerTest, TheSheetsFormatsInTheirOrder)
{
    MemoryRows rows;
    rows.add(Rows, elevenFields(),
             {bill("12", "2017-04-05 00:00:00", "1234.5"), bill("0402", "2017-05-06 00:00:00", "10"),
              bill("12-3", "2017-06-07 00:00:00", "0.25")});
    const WorkbookLayout layout = yearBook(elevenColumns());
    const WorkbookDump d = saved(SheetWriter::build(rows.source(), layout));
    const QString s = QStringLiteral("B2B Register");
    ASSERT_EQ(d.sheets(), QStringList{s});

    EXPECT_EQ(d.value(s, "A1"), "Shree Ganesh Traders");
    EXPECT_TRUE(d.bold(s, "A1"));
    EXPECT_EQ(d.size(s, "A1"), 14);
    EXPECT_EQ(d.fontColor(s, "A1"), "FF0000");
    for (const char *c : {"A1", "F1", "K1"})
        EXPECT_EQ(d.fill(s, c), "FFFFC0") << c;
    EXPECT_EQ(d.fill(s, "L1"), "");
    EXPECT_EQ(d.value(s, "A2"), "Sale Register From 01/04/2017 To 31/03/2018");
    EXPECT_EQ(d.value(s, "A3"), "GSTNO: 24AAACS0001A1Z1");
    for (const char *c : {"A2", "A3"}) {
        EXPECT_EQ(d.size(s, c), 14) << c;
        EXPECT_EQ(d.fontColor(s, c), "0000FF") << c;
        EXPECT_FALSE(d.bold(s, c)) << c;
    }
    for (const char *c : {"A2", "K2", "A3", "K3"})
        EXPECT_EQ(d.fill(s, c), "FF8000") << c;

    for (const char *c : {"A4", "J4", "K4"}) {
        EXPECT_TRUE(d.bold(s, c)) << c;
        EXPECT_EQ(d.fontColor(s, c), "000040") << c;
        EXPECT_EQ(d.fill(s, c), "FFFF80") << c;
    }
    // Size 9 to the data-font column J, the header's K keeping its 10, the data's K
    // the workbook's own.
    const std::pair<const char *, double> sizes[] = {{"A4", 9}, {"J4", 9}, {"K4", 10}, {"J5", 9}, {"K5", 11}};
    for (const auto &[cell, size] : sizes)
        EXPECT_EQ(d.size(s, cell), size) << cell;

    // The data: typed entry (texts trimmed), dates, amounts.
    struct Expected {
        const char *cell, *type, *value, *format;
    } data[] = {
        {"A5", "number", "12", "General"},  {"A6", "text", "0402", "General"},
        {"A7", "text", "12-3", "General"},  {"B5", "date", "2017-04-05", "dd-mmm-yyyy"},
        {"C5", "text", "Mehta Stores", "General"}, {"D5", "text", "24AAACM1234A1Z5", "General"},
        {"E5", "number", "1234.5", "###0.00"},
    };
    for (const Expected &e : data) {
        SCOPED_TRACE(e.cell);
        EXPECT_EQ(d.type(s, e.cell), e.type);
        EXPECT_EQ(d.value(s, e.cell), e.value);
        EXPECT_EQ(d.format(s, e.cell), e.format);
    }

    // The total row.
    EXPECT_EQ(d.value(s, "B8"), "Grand Total : ");
    EXPECT_EQ(d.formula(s, "E8"), "=SUM(e5:e7)");
    EXPECT_EQ(d.value(s, "E8"), "1244.75");
    EXPECT_EQ(d.formula(s, "K8"), "=SUM(k5:k7)");
    EXPECT_EQ(d.formula(s, "F8"), "") << "only the total columns are summed";
    for (const char *c : {"A8", "K8"}) {
        EXPECT_TRUE(d.bold(s, c)) << c;
        EXPECT_EQ(d.size(s, c), 10) << c;
        EXPECT_EQ(d.fontColor(s, c), "0000FF") << c;
    }
    EXPECT_EQ(d.format(s, "K8"), "###0.00");
    for (const char *c : {"A1", "K1", "C6", "A8", "K8"})
        EXPECT_TRUE(d.border(s, c)) << c;
    for (const char *c : {"L1", "A9", "L8"})
        EXPECT_FALSE(d.border(s, c)) << c;
    EXPECT_EQ(d.width(s, "A"), 13);
    EXPECT_EQ(d.width(s, "C"), 30);
}

// No rows: the total row right under the header, its totals plainly 0.
TEST_F(WorkbookLayerTest, NoRowsTotalsZeroUnderTheHeader)
{
    MemoryRows rows;
    rows.add(Rows, elevenFields(), {});
    const WorkbookDump d = saved(SheetWriter::build(rows.source(), yearBook(elevenColumns())));
    const QString s = QStringLiteral("B2B Register");
    EXPECT_EQ(d.value(s, "B5"), "Grand Total : ");
    for (const char *c : {"E5", "K5"}) {
        EXPECT_EQ(d.formula(s, c), "") << c;
        EXPECT_EQ(d.type(s, c), "number") << c;
        EXPECT_EQ(d.value(s, c), "0") << c;
    }
    EXPECT_TRUE(d.border(s, "K5"));
    EXPECT_FALSE(d.border(s, "A6"));
}

// A Null where an amount must be ends the build, naming the sheet, row and field,
// and on a sheet of documents the document by its number and date; a Null text
// leaves its cell empty; Null as 0 where the column says so.
TEST_F(WorkbookLayerTest, ANullAmountEndsTheBuild)
{
    SheetLayout layout = elevenColumns();
    layout.columns[5].kind = ColumnKind::NumberNullAsZero;  // F
    MemoryRows rows;
    MemoryRows::Row first = bill("1", "2017-04-05", "5");
    first[3].reset();  // no GSTIN
    first[5].reset();  // F: Null as 0
    MemoryRows::Row second = bill("2", "2017-04-06", "5");
    second[6].reset();  // G, an amount
    rows.add(Rows, elevenFields(), {first});
    Workbook ok = SheetWriter::build(rows.source(), yearBook(layout));
    const WorkbookDump d = saved(ok);
    EXPECT_EQ(d.type("B2B Register", "D5"), "empty");
    EXPECT_EQ(d.value("B2B Register", "F5"), "0");

    MemoryRows::Row unnumbered = second;
    unnumbered[0].reset();
    const DocumentFields invoice{QStringLiteral("invoice"), QStringLiteral("BillNo"), QStringLiteral("BillDate")};
    const struct {
        std::optional<DocumentFields> document;
        MemoryRows::Row stops;
        const char *told;
    } cases[] = {
        {std::nullopt, second, "Invalid use of Null: sheet \"B2B Register\", row 6, field AMTG. Nothing was written."},
        {invoice, second,
         "Invalid use of Null: sheet \"B2B Register\", row 6, field AMTG, invoice 2 dated 06/04/2017. Nothing was "
         "written."},
        {invoice, unnumbered,
         "Invalid use of Null: sheet \"B2B Register\", row 6, field AMTG, invoice without a number dated 06/04/2017. "
         "Nothing was written."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.told);
        layout.document = c.document;
        rows.add(Rows, elevenFields(), {first, c.stops});
        try {
            SheetWriter::build(rows.source(), yearBook(layout));
            ADD_FAILURE() << "a Null amount was written";
        } catch (const ExportError &e) {
            EXPECT_EQ(e.description().toStdString(), c.told);
        }
    }
}

// The other layouts of the same frame: no GSTIN row (the header in row 3, which
// keeps size 10), another header colour without fill, dates as plain day values,
// "@" cells, and blocks of rows under headings, one query per block.
TEST_F(WorkbookLayerTest, HeaderInRowThreeAndBlocks)
{
    SheetLayout s;
    s.name = QStringLiteral("FormWise Register");
    s.lastColumn = QStringLiteral("D");
    s.title = QStringLiteral("FORM 201A (Sale) From ");
    s.gstinRow = false;
    s.header.color = CellStyle::rgb(192, 0, 0);
    s.header.fill.reset();
    s.columns = {{QStringLiteral("Bill No"), 12, ColumnKind::Text, QStringLiteral("BillNo"), {}, {}, true},
                 {QStringLiteral("Bill Date"), 12, ColumnKind::Date, QStringLiteral("BillDate"), {}, QStringLiteral("dd/mm/yyyy")},
                 {QStringLiteral("HSN NO"), 10, ColumnKind::Constant, {}, QString()},
                 {QStringLiteral("Value Of Goods"), 12, ColumnKind::Number, QStringLiteral("Amount")}};
    s.dataFontColumn = QStringLiteral("D");
    s.numberFormats = {{QStringLiteral("D"), QStringLiteral("D"), 4}};
    s.totalColumns = {"d"};
    s.blocks = BlockSource{QStringLiteral("forms"), QStringLiteral("Name"), QStringLiteral("Autotrno"),
                           QStringLiteral("bills of "), QString()};
    MemoryRows rows;
    rows.add(QStringLiteral("forms"), {"Autotrno", "Code", "Name"},
             {{"1", "G5", "GST 5% "}, {"2", "G12", "GST 12%"}, {"3", "G18", "GST 18%"}});
    const QStringList bills{"BillNo", "BillDate", "Amount"};
    rows.add(QStringLiteral("bills of '1'"), bills, {{"0012", "2017-04-05", "100"}, {"13", "2017-04-06", "50.5"}});
    rows.add(QStringLiteral("bills of '2'"), bills, {});
    rows.add(QStringLiteral("bills of '3'"), bills, {{"14", "2017-05-01", "10"}});
    WorkbookLayout book = yearBook(s);
    const WorkbookDump d = saved(SheetWriter::build(rows.source(), book));
    const QString f = QStringLiteral("FormWise Register");

    EXPECT_EQ(d.fill(f, "D1"), "FFFFC0");
    EXPECT_EQ(d.fill(f, "D2"), "FF8000");
    EXPECT_EQ(d.fill(f, "A3"), "");
    EXPECT_EQ(d.value(f, "A3"), "Bill No");
    EXPECT_EQ(d.fontColor(f, "A3"), "C00000");
    EXPECT_EQ(d.size(f, "A3"), 10) << "the size-9 range starts at row 4";
    EXPECT_EQ(d.value(f, "A4"), "GST 5%");
    EXPECT_EQ(d.value(f, "A5"), "0012");
    EXPECT_EQ(d.type(f, "A6"), "text") << "an \"@\" cell keeps digits as text";
    EXPECT_EQ(d.format(f, "A6"), "@");
    EXPECT_EQ(d.type(f, "B5"), "date");
    EXPECT_EQ(d.format(f, "B5"), "dd/mm/yyyy");
    EXPECT_EQ(d.value(f, "A7"), "GST 18%") << "a block without rows leaves no row";
    EXPECT_EQ(d.value(f, "A8"), "14");
    EXPECT_EQ(d.value(f, "B9"), "Grand Total : ");
    EXPECT_EQ(d.formula(f, "D9"), "=SUM(d4:d8)");
    EXPECT_EQ(d.value(f, "D9"), "160.5");
    EXPECT_EQ(d.size(f, "A9"), 10);
    EXPECT_EQ(d.format(f, "D4"), "###0.00");

    // No block at all: the title and the header alone.
    rows.add(QStringLiteral("forms"), {"Autotrno", "Code", "Name"}, {});
    const WorkbookDump empty = saved(SheetWriter::build(rows.source(), book));
    EXPECT_EQ(empty.value(f, "B4"), "");
    EXPECT_FALSE(empty.border(f, "A1"));
}

// Columns worked out in exact decimals (a sum that doubles would miss, a product,
// a Null leaving the cell empty), serial numbers, and blocks read from one query
// ordered by their key, a heading each time the key changes.
TEST_F(WorkbookLayerTest, ExactColumnsSerialsAndBlocksFromOneQuery)
{
    SheetLayout s;
    s.name = QStringLiteral("Register");
    s.lastColumn = QStringLiteral("D");
    s.title = QStringLiteral("Register From ");
    s.gstinRow = false;
    s.columns = {{QStringLiteral("Sr."), 6, ColumnKind::Serial},
                 {QStringLiteral("Bill No"), 12, ColumnKind::Text, QStringLiteral("BillNo")},
                 {QStringLiteral("Net"), 12, ColumnKind::Exact, QStringLiteral("a + b-c")},
                 {QStringLiteral("Value"), 12, ColumnKind::Exact, QStringLiteral("(a-c)*Rate")}};
    s.dataFontColumn = QStringLiteral("D");
    s.totalColumns = {"c", "d"};
    s.blocks = BlockSource{QStringLiteral("forms"), QStringLiteral("Name"), QStringLiteral("FormAuto"), QString(),
                           QString(), QStringLiteral("bills")};
    MemoryRows rows;
    rows.add(QStringLiteral("forms"), {"Autotrno", "Name"}, {{"1", "x"}});
    const QStringList bills{"FormAuto", "Name", "BillNo", "a", "b", "c", "Rate"};
    rows.add(QStringLiteral("bills"), bills,
             {{"1", " VAT 4% ", "B1", "0.10", "0.20", "0.00", "3"},
              {"1", " VAT 4% ", "B2", "2.125", "0", "0", "2.000"},
              {"2", "VAT 5%", "B3", "1", std::nullopt, "4", "1.5"},
              {"7", std::nullopt, "B4", "10", "0", "4", std::nullopt}});
    WorkbookLayout book = yearBook(s);
    const WorkbookDump d = saved(SheetWriter::build(rows.source(), book));
    const QString f = QStringLiteral("Register");
    const QStringList expected = {"VAT 4%|||", "1|B1|0.3|0.3", "2|B2|2.125|4.25", "VAT 5%|||", "3|B3||-4.5",
                                  "|||", "4|B4|6|", "|Grand Total : ||"};
    for (int r = 4; r <= 11; ++r) {
        QStringList cells;
        for (const char *c : {"A", "B", "C", "D"})
            cells << (r == 11 && c[0] >= 'C' ? QString() : d.value(f, QString::fromLatin1(c) + QString::number(r)));
        EXPECT_EQ(cells.join(u'|'), expected[r - 4]) << r;
    }
    EXPECT_EQ(d.type(f, "C8"), "empty") << "a Null among the fields leaves the cell empty";
    EXPECT_EQ(d.formula(f, "C11"), "=SUM(c4:c10)");

    // Where a Null counts 0, the same rows: B3's net 1 + 0 - 4, B4's value times 0.
    s.columns[2].kind = s.columns[3].kind = ColumnKind::ExactNullAsZero;
    const WorkbookDump z = saved(SheetWriter::build(rows.source(), yearBook(s)));
    EXPECT_EQ(SheetRows::rowList(z, f, 5, 10, "BCD"),
              (QStringList{"B1|0.3|0.3", "B2|2.125|4.25", "||", "B3|-3|-4.5", "||", "B4|6|0"}));
    s.columns[2].kind = s.columns[3].kind = ColumnKind::Exact;

    // A field the query lacks is named.
    s.columns[2].field = QStringLiteral("a+Other");
    try {
        SheetWriter::build(rows.source(), yearBook(s));
        ADD_FAILURE() << "no error";
    } catch (const ExportError &e) {
        EXPECT_TRUE(e.description().endsWith(QStringLiteral("has no field Other."))) << e.description().toStdString();
    }
}
