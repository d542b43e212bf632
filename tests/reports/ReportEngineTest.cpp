// The report engine: layout files, designers that keep what is set on them, and
// the pages composed from their data.

#include "platform/db/Connection.h"
#include "platform/report/FormulaExpression.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportRegistry.h"
#include "platform/report/ReportRenderer.h"
#include "tests/support/TestDb.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Checks a report engine from layout to printed text. JSON layouts are written to a temporary
// folder, a registry turns a layout name into a designer, rows are handed to the designer's
// tables, and compose() gives a document whose page texts are compared in printing order. A
// designer stays in its registry, so what a test sets on it lasts until set again. Later tests
// skip parts of that path: they check table data alone, parse layouts straight from JSON, or let a
// table read its rows through a database connection.
FormulaValue text(const QString &t) { return FormulaValue::text(t); }
// The number goes in as text and through Decimal, so "0.10" is exactly a tenth. A double literal
// would bring in binary rounding, which the totals compared as printed text could show.
FormulaValue num(const char *n) { return FormulaValue::number(Decimal::fromText(QString::fromLatin1(n))); }

// A row may be shorter than the column list; its missing cells read as Null, which
// ValuesComeBackAsGiven checks with a row of one value.
TableData tableOf(const QStringList &columns, const std::vector<std::vector<FormulaValue>> &rows)
{
    return TableData::fromRows(columns, rows);
}

// Layout files of the test's own, in a folder a registry reads.
class Layouts {
public:
    // Writing a name a second time replaces the file's content. The function has to return void
    // because ASSERT_TRUE leaves it with a plain return, and such a failure ends add() but not the
    // test that called it.
    void add(const QString &name, const QByteArray &json)
    {
        // The file object is local, so its destructor flushes and closes the file before add()
        // returns and a registry can read it whole.
        QFile f(dir_.filePath(name + QStringLiteral(".json")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(json);
    }
    QString folder() const { return dir_.path(); }

private:
    // The folder and the files in it are deleted together with this object, so it has to live as
    // long as a registry may still read from it.
    QTemporaryDir dir_;
};

// Vouchers and their lines: a group per voucher, totals per voucher and for the
// report, a running total, and a line suppressed for the header ledger.
const char *const VoucherList = R"({
  "name": "VoucherList",
  "page": {"size": "A4", "margins": [10, 10, 10, 10]},
  "title": "Voucher list",
  "tables": [
    {"name": "Head"},
    {"name": "Line", "link": {"from": "{Head.autotrno}", "to": "autotrno"}}
  ],
  "formulas": [
    {"name": "Company", "text": "'ACME'"},
    {"name": "Side", "text": "if {Line.crdb} = 'D' then 'Dr' else 'Cr'"},
    {"name": "Signed", "text": "if {Line.crdb} = 'D' then {Line.amount} else -{Line.amount}"}
  ],
  "groups": [{"condition": "{Head.autotrno}", "order": "original"}],
  "sections": [
    {"name": "ReportHeaderSection1", "kind": "reportHeader", "height": 10,
     "objects": [{"kind": "field", "name": "CompanyField", "expression": "{@Company}", "rect": [0, 0, 100, 8]},
                 {"kind": "title", "name": "TitleField", "rect": [100, 0, 80, 8]}]},
    {"name": "GroupHeaderSection1", "kind": "groupHeader", "group": 1, "height": 6,
     "objects": [{"kind": "text", "name": "VoucherLabel", "text": "Voucher", "rect": [0, 0, 20, 6]},
                 {"kind": "field", "name": "VoucherNo", "expression": "{Head.no}", "rect": [20, 0, 20, 6]},
                 {"kind": "field", "name": "VoucherDate", "expression": "{Head.day}", "format": "dd/MM/yyyy", "rect": [40, 0, 30, 6]}]},
    {"name": "DetailSection1", "kind": "details", "height": 5,
     "objects": [{"kind": "field", "name": "Ledger", "expression": "{Line.ledger}", "rect": [0, 0, 60, 5]},
                 {"kind": "field", "name": "Amount", "expression": "{Line.amount}", "format": "0.00", "rect": [60, 0, 30, 5], "align": "right"},
                 {"kind": "field", "name": "SideField", "expression": "{@Side}", "rect": [90, 0, 10, 5]},
                 {"kind": "runningTotal", "name": "Running", "expression": "{@Signed}", "group": 1, "format": "0.00", "rect": [100, 0, 30, 5]},
                 {"kind": "text", "name": "Large", "text": "large", "suppressIf": "{Line.amount} < 0.15", "rect": [130, 0, 20, 5]}]},
    {"name": "GroupFooterSection1", "kind": "groupFooter", "group": 1, "height": 6,
     "objects": [{"kind": "summary", "name": "VoucherTotal", "expression": "{Line.amount}", "group": 1, "format": "0.00", "rect": [60, 0, 30, 6]},
                 {"kind": "summary", "name": "LineCount", "operation": "count", "expression": "{Line.ledger}", "group": 1, "rect": [90, 0, 10, 6]}]},
    {"name": "ReportFooterSection1", "kind": "reportFooter", "height": 6,
     "objects": [{"kind": "text", "name": "TotalLabel", "text": "Grand total", "rect": [0, 0, 60, 6]},
                 {"kind": "summary", "name": "GrandTotal", "expression": "{Line.amount}", "format": "0.000", "rect": [60, 0, 30, 6]}]},
    {"name": "PageFooterSection1", "kind": "pageFooter", "height": 6,
     "objects": [{"kind": "pageNumber", "name": "PageNo", "text": "Page {page} of {pages}", "rect": [0, 0, 60, 6]}]}
  ]
})";

// GoogleTest makes a new fixture object for each test, so the registry and the designers it keeps
// start afresh and nothing set in one test reaches the next.
class ReportEngine : public ::testing::Test {
protected:
    void SetUp() override
    {
        layouts.add(QStringLiteral("VoucherList"), VoucherList);
        // The registry gets the folder, not a list of files. Tests add further layouts to it after
        // this call and the registry still finds them.
        registry.setLayoutFolder(layouts.folder());
    }

    // Two vouchers, given in the order of their numbers, not of their keys.
    void feedVouchers(ReportDesigner &d)
    {
        // Tables count from 1 in the order of the layout, so this is Head. Voucher 1 has the
        // greater key, 24D0000009: the group order "original" must leave it first, where sorting
        // by the key would put voucher 2 before it.
        d.table(1).setDataSource(tableOf({QStringLiteral("autotrno"), QStringLiteral("no"), QStringLiteral("day")},
                                         {{text("24D0000009"), num("1"), FormulaValue::date(QDate(2024, 4, 5))},
                                          {text("24D0000002"), num("2"), FormulaValue::date(QDate(2024, 4, 6))}}));
        // The lines of the two vouchers are interleaved on purpose, so that the link and the
        // grouping have to bring them together. The ORPHAN line has no header with its key and
        // must drop out of the join; if it stayed, its 99 would make the grand total 99.600
        // instead of 0.600.
        d.table(2).setDataSource(tableOf({QStringLiteral("autotrno"), QStringLiteral("ledger"), QStringLiteral("amount"),
                                          QStringLiteral("crdb")},
                                         {{text("24D0000002"), text("RENT"), num("0.20"), text("D")},
                                          {text("24D0000009"), text("SALARY"), num("0.10"), text("D")},
                                          {text("24D0000009"), text("CASH"), num("0.10"), text("C")},
                                          {text("24D0000002"), text("CASH"), num("0.20"), text("C")},
                                          {text("24X0000001"), text("ORPHAN"), num("99"), text("D")}}));
    }

    // Declared before the registry and therefore destroyed after it, so the folder still exists
    // for as long as the registry does.
    Layouts layouts;
    ReportRegistry registry;
};

TEST_F(ReportEngine, JoinsGroupsAndTotalsExactly)
{
    ReportDesigner &d = registry.designer(QStringLiteral("VoucherList"));
    feedVouchers(d);
    const ReportDocument doc = d.compose();
    // An assertion that ends the test, because the comparison below reads page 0 and expects the
    // whole report on it.
    ASSERT_EQ(doc.pageCount(), 1);
    // The running total adds debits and subtracts credits, and starts again with each voucher:
    // 0.10 then 0.00, 0.20 then 0.00. The footers add the plain amounts, 0.10 + 0.10 = 0.20 and
    // 0.20 + 0.20 = 0.40, and the report 0.600 by its three-place format. "large" is suppressed
    // below 0.15, so it is printed beside the lines of 0.20 and leaves no entry at all beside
    // those of 0.10.
    const QStringList expected = {
        "ACME", "Voucher list",
        "Voucher", "1", "05/04/2024",
        "SALARY", "0.10", "Dr", "0.10",
        "CASH", "0.10", "Cr", "0.00",
        "0.20", "2",
        "Voucher", "2", "06/04/2024",
        "RENT", "0.20", "Dr", "0.20", "large",
        "CASH", "0.20", "Cr", "0.00", "large",
        "0.40", "2",
        "Grand total", "0.600",
        "Page 1 of 1",
    };
    EXPECT_EQ(doc.pageTexts(0), expected);
}

TEST_F(ReportEngine, SelectionFormulaAndItsFaults)
{
    ReportDesigner &d = registry.designer(QStringLiteral("VoucherList"));
    feedVouchers(d);
    // The condition uses fields of both tables, so it applies to joined records. Voucher 2 has
    // RENT as debit and CASH as credit, which leaves RENT alone and a grand total of 0.200.
    d.setRecordSelectionFormula(QStringLiteral("{Head.no} = 2 and {Line.crdb} = 'D'"));
    QStringList texts = d.compose().pageTexts(0);
    EXPECT_TRUE(texts.contains(QStringLiteral("RENT")));
    EXPECT_FALSE(texts.contains(QStringLiteral("SALARY")));
    EXPECT_FALSE(texts.contains(QStringLiteral("CASH")));
    EXPECT_TRUE(texts.contains(QStringLiteral("0.200")));  // the grand total of what is kept

    // Replaces the first formula. Head.no holds numbers, so comparing it with the text '2' is a
    // fault of types. Setting the formula is expected to succeed, as the call stands outside the
    // try; the fault appears when compose() evaluates it.
    d.setRecordSelectionFormula(QStringLiteral("{Head.no} = '2'"));
    try {
        d.compose();
        ADD_FAILURE() << "a number compared with a text must fail";
    } catch (const FormulaError &e) {
        // The message has to say which formula of which report failed, since a report holds
        // several formulas and the expression alone would not lead to the place.
        EXPECT_TRUE(e.message().contains(QStringLiteral("record selection formula of the report VoucherList"))) << e.message().toStdString();
    }
}

TEST_F(ReportEngine, BreaksPagesRepeatsPageBandsAndNumbersPages)
{
    ReportDesigner &d = registry.designer(QStringLiteral("VoucherList"));
    // All 200 lines carry the key of one voucher, so a single group runs across the page breaks
    // and its footer comes once, after the last line.
    std::vector<std::vector<FormulaValue>> lines;
    for (int i = 0; i < 200; ++i)
        lines.push_back({text("24D0000009"), text(QStringLiteral("LEDGER %1").arg(i)), num("1.00"), text("D")});
    d.table(1).setDataSource(tableOf({QStringLiteral("autotrno"), QStringLiteral("no"), QStringLiteral("day")},
                                     {{text("24D0000009"), num("1"), FormulaValue::date(QDate(2024, 4, 5))}}));
    d.table(2).setDataSource(tableOf({QStringLiteral("autotrno"), QStringLiteral("ledger"), QStringLiteral("amount"),
                                      QStringLiteral("crdb")}, std::move(lines)));
    const ReportDocument doc = d.compose();
    // A4 less 20 mm of margins and 6 mm of page footer holds 271 mm of body:
    // 51 lines of 5 mm under the first page's headers, 54 on the others.
    ASSERT_EQ(doc.pageCount(), 4);
    // The page footer is the last text of a page. Page 1 must already say "of 4", a number known
    // only when the whole report has been laid out.
    for (int p = 0; p < doc.pageCount(); ++p)
        EXPECT_EQ(doc.pageTexts(p).last(), QStringLiteral("Page %1 of 4").arg(p + 1));
    EXPECT_TRUE(doc.pageTexts(3).contains(QStringLiteral("LEDGER 199")));
    // The grand total, 200 lines of 1.00 in the format with three places. The voucher's own total
    // has two places and would read 200.00, so the two cannot be confused.
    EXPECT_TRUE(doc.pageTexts(3).contains(QStringLiteral("200.000")));
}

TEST_F(ReportEngine, DesignerKeepsWhatIsSetUntilSetAgain)
{
    ReportDesigner &d = registry.designer(QStringLiteral("VoucherList"));
    feedVouchers(d);
    // Formula fields count from 1 in layout order, so this is Company. The value is an expression
    // and not a plain text: the outer apostrophes make it a text literal, and the doubled one
    // inside stands for a single apostrophe, as the first printed text below shows.
    d.formulaField(1).setText(QStringLiteral("'Shah''s Traders'"));
    // Shown by the object of kind "title" in place of the title the layout gives.
    d.setReportTitle(QStringLiteral("From 01/04/2024 To 31/03/2025"));
    // Sections, objects and texts are addressed by the names they have in the layout, while
    // tables, formulas and groups can be addressed by their position.
    d.setSectionSuppress(QStringLiteral("GroupFooterSection1"), true);
    d.setObjectSuppress(QStringLiteral("SideField"), true);
    d.setText(QStringLiteral("TotalLabel"), QStringLiteral("Total of the period"));
    // Asked for again, the registry gives the same designer with all of it.
    ReportDesigner &again = registry.designer(QStringLiteral("VoucherList"));
    // Compares addresses: the registry must return the very same object, not an equal copy, or
    // later settings made through one reference would be lost to the other.
    ASSERT_EQ(&again, &d);
    // A formula is found by name whatever the case of its letters, "company" for "Company". Layout
    // names differ in this: the registry wants them exact.
    EXPECT_EQ(again.formulaField(QStringLiteral("company")).text(), QStringLiteral("'Shah''s Traders'"));
    const QStringList texts = again.compose().pageTexts(0);
    EXPECT_EQ(texts.first(), QStringLiteral("Shah's Traders"));
    EXPECT_TRUE(texts.contains(QStringLiteral("From 01/04/2024 To 31/03/2025")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Total of the period")));
    // With SideField suppressed neither side is printed, though the formula Side still stands in
    // the designer.
    EXPECT_FALSE(texts.contains(QStringLiteral("Dr")));
    EXPECT_FALSE(texts.contains(QStringLiteral("0.40")));  // the group footer is hidden

    // Grouped by ledger now: CASH first, both of its lines together.
    again.setSectionSuppress(QStringLiteral("GroupFooterSection1"), false);
    // fieldReference(2) gives the second column of Line in the form a condition takes,
    // {Line.ledger}, so a caller can regroup by position without knowing the column's name.
    again.setGroupCondition(1, again.table(2).fieldReference(2));
    EXPECT_EQ(again.groupCondition(1), QStringLiteral("{Line.ledger}"));
    const QStringList byLedger = again.compose().pageTexts(0);
    const qsizetype firstCash = byLedger.indexOf(QStringLiteral("CASH"));
    // The first CASH line prints three texts: the ledger, 0.10 and the running total. The side is
    // still suppressed and "large" is left out below 0.15. The next CASH exactly three places on
    // means that no footer or heading came between them, so both lines are in one group.
    EXPECT_EQ(byLedger.indexOf(QStringLiteral("CASH"), firstCash + 1), firstCash + 3);
    // indexOf gives -1 for a text that is not there, so this also fails if RENT is missing.
    EXPECT_EQ(byLedger.indexOf(QStringLiteral("RENT")) > firstCash, true);

    // The layout has three formulas and two tables. A position past the end raises a ReportError,
    // as do the unknown names below, so a mistyped name cannot pass as a setting without effect.
    EXPECT_THROW(again.formulaField(4), ReportError);
    EXPECT_THROW(again.table(3), ReportError);
    EXPECT_THROW(again.setSectionSuppress(QStringLiteral("Section99"), true), ReportError);
    EXPECT_THROW(again.setText(QStringLiteral("Amount"), QStringLiteral("x")), ReportError);  // not a text object
    EXPECT_THROW(again.openSubreport(QStringLiteral("AdvPay")), ReportError);
}

TEST_F(ReportEngine, RegistryKnowsDesignersByTheirExactName)
{
    EXPECT_TRUE(registry.hasLayout(QStringLiteral("VoucherList")));
    // The case has to match even where the file system ignores it, as on Windows, where merely
    // opening the file would succeed under either spelling.
    EXPECT_FALSE(registry.hasLayout(QStringLiteral("voucherlist")));
    EXPECT_THROW(registry.designer(QStringLiteral("voucherlist")), ReportError);
    // Neither asking whether a layout exists nor a failed request creates a designer. It comes
    // into being with the first successful call of designer().
    EXPECT_FALSE(registry.isCreated(QStringLiteral("VoucherList")));
    registry.designer(QStringLiteral("VoucherList"));
    EXPECT_TRUE(registry.isCreated(QStringLiteral("VoucherList")));
}

// Two levels of groups: the outer in the order its first record comes, the inner
// sorted (texts before numbers); an inner value repeats under both outer groups,
// and a text and a number with the same key text are two groups. Each group prints its heading, its lines
// and its own total once.
TEST_F(ReportEngine, NestedGroupsKeepTheirRecordsTogether)
{
    // The headings print "[" before an outer value and "(" before an inner one, so the flat list
    // of texts shows where each group begins, even for a Null, which joins as an empty text. The
    // inner group names no order and is sorted ascending.
    layouts.add(QStringLiteral("Nested"), R"({
      "name": "Nested",
      "tables": [{"name": "T"}],
      "groups": [{"condition": "{T.outer}", "order": "original"}, {"condition": "{T.inner}"}],
      "sections": [
        {"name": "OuterHead", "kind": "groupHeader", "group": 1, "height": 5,
         "objects": [{"kind": "field", "name": "OuterName", "expression": "'[' & {T.outer}", "rect": [0, 0, 50, 5]}]},
        {"name": "InnerHead", "kind": "groupHeader", "group": 2, "height": 5,
         "objects": [{"kind": "field", "name": "InnerName", "expression": "'(' & {T.inner}", "rect": [0, 0, 50, 5]}]},
        {"name": "Detail", "kind": "details", "height": 5,
         "objects": [{"kind": "field", "name": "LineName", "expression": "{T.name}", "rect": [0, 0, 50, 5]}]},
        {"name": "InnerFoot", "kind": "groupFooter", "group": 2, "height": 5,
         "objects": [{"kind": "summary", "name": "InnerCount", "operation": "count", "expression": "{T.name}", "group": 2, "format": "0", "rect": [0, 0, 50, 5]}]},
        {"name": "OuterFoot", "kind": "groupFooter", "group": 1, "height": 5,
         "objects": [{"kind": "summary", "name": "OuterSum", "expression": "{T.amount}", "group": 1, "format": "0.00", "rect": [0, 0, 50, 5]}]},
        {"name": "Foot", "kind": "reportFooter", "height": 5,
         "objects": [{"kind": "summary", "name": "AllSum", "expression": "{T.amount}", "format": "0.00", "rect": [0, 0, 50, 5]}]}
      ]
    })");
    ReportDesigner &d = registry.designer(QStringLiteral("Nested"));
    // The outer values come mixed as B, A, B, A, A, B, A, Null, so records of a group are not
    // neighbours in the input. Under A the inner values include both the number 1 and the text
    // "1", which print alike but have to stay two groups.
    d.table(1).setDataSource(tableOf({QStringLiteral("outer"), QStringLiteral("inner"), QStringLiteral("name"), QStringLiteral("amount")},
                                     {{text("B"), text("Y"), text("c"), num("3")},
                                      {text("A"), text("X"), text("b"), num("2")},
                                      {text("B"), text("X"), text("a"), num("1")},
                                      {text("A"), num("1"), text("f"), num("0.50")},
                                      {text("A"), text("X"), text("d"), num("4")},
                                      {text("B"), text("X"), text("e"), num("5")},
                                      {text("A"), text("1"), text("g"), num("0.25")},
                                      {FormulaValue(), text("X"), text("h"), num("7")}}));
    // B comes first because its record does, and holds 1 + 5 + 3 = 9.00. Under A the order is text
    // "1", text X, number 1, with 0.25 + 2 + 4 + 0.50 = 6.75. The Null group comes last here, by
    // order of appearance, although a sort would put Null first. In all 9.00 + 6.75 + 7.00 =
    // 22.75.
    EXPECT_EQ(d.compose().pageTexts(0),
              (QStringList{"[B", "(X", "a", "e", "2", "(Y", "c", "1", "9.00",
                           "[A", "(1", "g", "1", "(X", "b", "d", "2", "(1", "f", "1", "6.75",
                           "[", "(X", "h", "1", "7.00", "22.75"}));
}

TEST_F(ReportEngine, SubreportIsLaidOutAfterItsSection)
{
    // The subreport object starts at 8 mm, just where its section ends, and its own content
    // decides what follows. The main report has no tables at all, yet its header and footer must
    // be printed.
    layouts.add(QStringLiteral("WithSub"), R"({
      "name": "WithSub",
      "sections": [
        {"name": "ReportHeaderSection1", "kind": "reportHeader", "height": 8,
         "objects": [{"kind": "text", "name": "Heading", "text": "Outstanding", "rect": [0, 0, 50, 8]},
                     {"kind": "subreport", "name": "AdvPayObject", "subreport": "AdvPay", "rect": [5, 8, 100, 10]}]},
        {"name": "ReportFooterSection1", "kind": "reportFooter", "height": 8,
         "objects": [{"kind": "text", "name": "Closing", "text": "End", "rect": [0, 0, 50, 8]}]}
      ],
      "subreports": [{
        "name": "AdvPay",
        "tables": [{"name": "Ledger"}],
        "formulas": [{"name": "Heading", "text": "'Advances'"}],
        "selection": "{Ledger.AdvPay} = 1",
        "sections": [
          {"name": "AdvHeader", "kind": "reportHeader", "height": 6,
           "objects": [{"kind": "field", "name": "AdvHeading", "expression": "{@Heading}", "rect": [0, 0, 50, 6]}]},
          {"name": "AdvDetail", "kind": "details", "height": 5,
           "objects": [{"kind": "field", "name": "AdvParty", "expression": "{Ledger.party}", "rect": [0, 0, 50, 5]}]}
        ]
      }]
    })");
    ReportDesigner &d = registry.designer(QStringLiteral("WithSub"));
    // A subreport has a designer of its own, so table(1) and formulaField(1) below count the
    // tables and formulas of AdvPay and not those of the main report.
    ReportDesigner &sub = d.openSubreport(QStringLiteral("AdvPay"));
    // The subreport's selection keeps rows whose AdvPay is 1, so MEHTA with 0 is left out of the
    // expected texts.
    sub.table(1).setDataSource(tableOf({QStringLiteral("party"), QStringLiteral("AdvPay")},
                                       {{text("KAPOOR"), num("1")}, {text("MEHTA"), num("0")}, {text("NAIK"), num("1")}}));
    sub.formulaField(1).setText(QStringLiteral("'Unadjusted advances'"));
    EXPECT_EQ(d.compose().pageTexts(0),
              (QStringList{"Outstanding", "Unadjusted advances", "KAPOOR", "NAIK", "End"}));
    // The same designer is returned on each request. That is why rows and formulas set through sub
    // were there when the main report was composed.
    EXPECT_EQ(&d.openSubreport(QStringLiteral("AdvPay")), &sub);
}

// Sorting by one field whose values are of one kind, of one kind with Nulls, or
// of several kinds: Nulls first, numbers by value (not as texts), texts by their
// characters, then kinds in a fixed order (text, number, truth value, date); equal
// keys keep the order they came in.
TEST_F(ReportEngine, SortOrdersValuesByKindAndValue)
{
    struct Case {
        const char *what;
        bool descending;
        std::vector<FormulaValue> keys;  // the i-th row's name is "r<i>"
        QStringList expected;
    };
    // A default-made FormulaValue is Null.
    const FormulaValue null;
    // In the first case 10 comes last by value; as a text it would stand before 2.50. Descending
    // is not the ascending result reversed: 1 and 1.00 are equal and keep their order r0, r3,
    // while the Null goes to the end. Among texts "B" precedes "a", since characters are compared
    // by code and not by alphabet. Of the truth values, false precedes true.
    const std::vector<Case> cases = {
        {"numbers with a Null", false, {num("3"), null, num("-1.5"), num("10"), num("2.50")}, {"r1", "r2", "r4", "r0", "r3"}},
        {"numbers descending", true, {num("1"), null, num("2"), num("1.00")}, {"r2", "r0", "r3", "r1"}},
        {"texts with a Null", false, {text("b"), null, text("B"), text("a"), text("b")}, {"r1", "r2", "r3", "r0", "r4"}},
        {"Nulls before the first number", false, {null, null, num("5"), num("4")}, {"r0", "r1", "r3", "r2"}},
        {"numbers, then a text", false, {num("2"), num("1"), text("a")}, {"r2", "r1", "r0"}},
        {"every kind", false,
         {FormulaValue::date(QDate(2024, 4, 1)), FormulaValue::boolean(true), num("1"), null, FormulaValue::boolean(false), text("x")},
         {"r3", "r5", "r2", "r4", "r1", "r0"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The direction belongs to the layout, so each direction needs a name of its own. Cases of
        // one direction share a designer, as the registry keeps it, and just hand it new rows; the
        // file written again for them has the same content.
        const QString name = QStringLiteral("Sorted%1").arg(c.descending ? QStringLiteral("Down") : QStringLiteral("Up"));
        layouts.add(name, QStringLiteral(R"({
          "name": "%1",
          "tables": [{"name": "T"}],
          "sort": [{"expression": "{T.k}", "order": "%2"}],
          "sections": [{"name": "Detail", "kind": "details", "height": 5,
                        "objects": [{"kind": "field", "name": "RowName", "expression": "{T.name}", "rect": [0, 0, 50, 5]}]}]
        })").arg(name, c.descending ? QStringLiteral("descending") : QStringLiteral("ascending")).toUtf8());
        std::vector<std::vector<FormulaValue>> rows;
        // The name records the place in the input, which makes the order among equal keys visible
        // in the printed texts.
        for (size_t i = 0; i < c.keys.size(); ++i)
            rows.push_back({c.keys[i], text(QStringLiteral("r%1").arg(i))});
        ReportDesigner &d = registry.designer(name);
        d.table(1).setDataSource(tableOf({QStringLiteral("k"), QStringLiteral("name")}, rows));
        EXPECT_EQ(d.compose().pageTexts(0), c.expected);
    }
}

// Rows handed over come back as given, whatever the kinds in a column.
TEST(ReportTableData, ValuesComeBackAsGiven)
{
    // The first column holds a Null, a number, a text and a truth value, so storage cannot rely on
    // one kind per column. The empty text in the third column must stay a text and not turn into a
    // Null. The last row is short.
    const std::vector<std::vector<FormulaValue>> rows = {
        {FormulaValue(), num("1.50"), text("a"), FormulaValue::date(QDate(2024, 4, 1))},
        {num("-2"), FormulaValue(), text(""), FormulaValue()},
        {text("x"), num("0"), FormulaValue(), FormulaValue::boolean(false)},
        {FormulaValue::boolean(true)},
    };
    const TableData t = tableOf({"a", "b", "c", "d"}, rows);
    ASSERT_EQ(t.rowCount, rows.size());
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < 4; ++c) {
            const FormulaValue expected = c < rows[r].size() ? rows[r][c] : FormulaValue();
            EXPECT_EQ(t.value(r, c), expected) << "row " << r << " column " << c;
            // The type is compared as well, so that the test does not depend on how equality
            // treats values of different kinds.
            EXPECT_EQ(t.value(r, c).type(), expected.type()) << "row " << r << " column " << c;
        }
}

TEST(ReportLayoutFile, FaultsNameTheFileAndThePlace)
{
    // Each case pairs a faulty layout with a part of the message it must raise. Places in these
    // messages count from 0, so columns[1] is the second column, while the designer's tables and
    // groups count from 1. With no groups declared, the allowed range reads "from 1 to 0", which
    // is to say that no group number is valid.
    struct Case {
        const char *json;
        const char *says;
    } cases[] = {
        {"{\"name\": \"X\", \"sections\": [", "at byte"},
        {"{\"sections\": []}", "\"name\" is missing"},
        {"{\"name\": \"X\", \"colour\": 1}", "unknown entry \"colour\""},
        {"{\"name\": \"X\", \"sections\": [{\"name\": \"S\", \"kind\": \"middle\"}]}", "unknown section kind middle"},
        {"{\"name\": \"X\", \"sections\": [{\"name\": \"S\", \"kind\": \"groupHeader\", \"group\": 1}]}", "names a group from 1 to 0"},
        {"{\"name\": \"X\", \"sections\": [{\"name\": \"S\", \"kind\": \"details\", \"objects\": [{\"kind\": \"field\", \"rect\": [0,0,1,1]}]}]}",
         "report.sections[0].objects[0]"},
        {"{\"name\": \"X\", \"tables\": [{\"name\": \"T\", \"query\": \"select 1\"}]}", "query and its connection go together"},
        {"{\"name\": \"X\", \"page\": {\"size\": \"B7\"}}", "unknown page size B7"},
        {"{\"name\": \"X\", \"tables\": [{\"name\": \"T\", \"columns\": [\"a\", 2]}]}", "report.tables[0].columns[1]"},
    };
    for (const Case &c : cases) {
        try {
            // The layout is parsed from memory; the file name is passed along so that messages can
            // name it, and no such file is needed.
            ReportLayout::fromJson(QByteArray(c.json), QStringLiteral("X.json"));
            ADD_FAILURE() << c.json;
        } catch (const ReportError &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("X.json"))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.says))) << e.message().toStdString();
        }
    }
}

// A group set by a column's position before the rows are handed over: the columns
// the layout declares for them; once rows are there, the rows' own.
TEST(ReportLayoutFile, DeclaredColumnsServeAGroupBeforeTheRows)
{
    // The designer is made straight from a parsed layout, without a registry or a folder.
    ReportDesigner d(ReportLayout::fromJson(R"({"name": "X", "tables": [{"name": "Command", "columns": ["id", "party"]}],
                                                "groups": [{"condition": "{Command.id}"}], "sections": []})",
                                            QStringLiteral("X.json")),
                     {});
    EXPECT_EQ(d.table(1).fieldReference(2), QStringLiteral("{Command.party}"));
    // A position past the last column gives an empty text here, while a table position past the
    // end throws.
    EXPECT_EQ(d.table(1).fieldReference(3), QString());
    d.setGroupCondition(1, d.table(1).fieldReference(2));
    EXPECT_EQ(d.groupCondition(1), QStringLiteral("{Command.party}"));
    // The rows bring their own columns, which take the place of the declared ones: the second is
    // now item, no longer party.
    d.table(1).setDataSource(tableOf({"id", "item"}, {{num("1"), text("Rice")}}));
    EXPECT_EQ(d.table(1).fieldReference(2), QStringLiteral("{Command.item}"));
}

// A table that reads its own rows: the rows are kept between showings until the
// saved data is discarded, and formula values reach the query as literals.
class OwnQuery : public DbTest {
protected:
    void SetUp() override
    {
        // The base class goes first, because the statements below already use yearConn().
        DbTest::SetUp();
        // The table is made anew for each test, so each starts with the same two rows even after
        // one has inserted a third.
        yearConn().execute(QStringLiteral("DROP TABLE IF EXISTS rep_party"));
        yearConn().execute(QStringLiteral("CREATE TABLE rep_party (code VARCHAR(10), name VARCHAR(60), bal DECIMAL(15,2))"));
        yearConn().execute(QStringLiteral("INSERT INTO rep_party VALUES ('P1','O''Neil & Co',10.50),('P2','Mehta',-3.25)"));
        // {@Skip} inside the query is replaced by the value of the formula. Its first value,
        // 'nobody', matches neither name, so both rows are read until a test changes it.
        layouts.add(QStringLiteral("PartyList"), R"({
          "name": "PartyList",
          "tables": [{"name": "Party", "connection": "MainConn",
                      "query": "select code, name, bal from rep_party where name <> {@Skip} order by code"}],
          "formulas": [{"name": "Skip", "text": "'nobody'"}],
          "sections": [{"name": "DetailSection1", "kind": "details", "height": 5,
            "objects": [{"kind": "field", "name": "Name", "expression": "{Party.name}", "rect": [0, 0, 60, 5]},
                        {"kind": "field", "name": "Bal", "expression": "{Party.bal}", "format": "0.00", "rect": [60, 0, 30, 5]}]}]
        })");
        registry.setLayoutFolder(layouts.folder());
        // The layout names its connection, and this function finds it when asked. For an unknown
        // name it gives nullptr. It captures the fixture, which is sound because the registry is a
        // member of that same fixture.
        registry.setConnections([this](const QString &name) -> Connection * {
            return name == QLatin1String("MainConn") ? &yearConn() : nullptr;
        });
    }

    Layouts layouts;
    ReportRegistry registry;
};

// Rows read straight into a table's columns are the rows the data layer fetches:
// exact numbers with their places, texts in any script, Nulls, dates, date-times,
// truth values, and a long text read in pieces.
TEST_F(OwnQuery, RowsReadStraightIntoColumnsAreTheFetchedRows)
{
    yearConn().execute(QStringLiteral("DROP TABLE IF EXISTS rep_kinds"));
    yearConn().execute(QStringLiteral("CREATE TABLE rep_kinds (id INT, amount DECIMAL(15,2), name VARCHAR(40), day DATE, "
                                      "at DATETIME, flag BIT(1), note TEXT)"));
    // Row 2 has an empty name and row 3 a Null one, so the two must be told apart. The note of
    // 5000 characters is the long text that is read in pieces.
    yearConn().execute(QStringLiteral("INSERT INTO rep_kinds VALUES (1, 1234.50, 'राम & Sons', '2024-04-01', '2024-04-01 10:20:30', 1, "
                                      "REPEAT('x', 5000)), (2, -0.05, '', NULL, NULL, 0, NULL), (NULL, NULL, NULL, '2025-03-31', "
                                      "NULL, NULL, 'short')"));
    // MySQL and MariaDB sort Nulls first when ascending; "id is null" as the first key moves that
    // row to the end, so the row numbers used below are fixed.
    const QString sql = QStringLiteral("select id, amount, name, day, at, flag, note from rep_kinds order by id is null, id");
    // The ordinary fetch serves as the yardstick for the direct read of the same statement.
    const TableData fetched = TableData::fromResult(yearConn().fetch(sql));
    const TableData read = TableData::fromQuery(yearConn(), sql);
    ASSERT_EQ(read.columns, fetched.columns);
    ASSERT_EQ(read.rowCount, 3u);
    ASSERT_EQ(fetched.rowCount, 3u);
    for (size_t r = 0; r < 3; ++r)
        for (size_t c = 0; c < size_t(read.columns.size()); ++c) {
            EXPECT_EQ(read.value(r, c), fetched.value(r, c)) << "row " << r << " column " << c;
            EXPECT_EQ(read.value(r, c).type(), fetched.value(r, c).type()) << "row " << r << " column " << c;
        }
    // Fixed values are checked too, since both ways of reading could agree on the same wrong
    // value.
    EXPECT_EQ(read.value(0, 1).asNumber().toString(2), QStringLiteral("1234.50"));
    EXPECT_EQ(read.value(1, 1).asNumber().toString(2), QStringLiteral("-0.05"));
    EXPECT_EQ(read.value(0, 2).asText(), QStringLiteral("राम & Sons"));
    EXPECT_TRUE(read.value(1, 2).isText());
    EXPECT_TRUE(read.value(2, 2).isNull());
    EXPECT_EQ(read.value(2, 3).asDate(), QDate(2025, 3, 31));
    EXPECT_EQ(read.value(0, 4).asTime(), QTime(10, 20, 30));
    // The BIT(1) column is read as the numbers 1 and 0.
    EXPECT_EQ(read.value(0, 5).asNumber(), Decimal(1));
    EXPECT_EQ(read.value(1, 5).asNumber(), Decimal(0));
    EXPECT_EQ(read.value(0, 6).asText().size(), 5000);

    // Many rows: texts that come again (a kind among three, a mark or Null) and
    // texts that never do (codes) read alike.
    const QString many = QStringLiteral("select seq, concat('C', seq) as code, elt(1 + seq % 3, 'Sundry', 'Bank', 'राम') as kind, "
                                        "if(seq % 5 = 0, null, if(seq % 2 = 0, 'A', 'AB')) as mark from seq_1_to_700");
    const TableData manyFetched = TableData::fromResult(yearConn().fetch(many));
    const TableData manyRead = TableData::fromQuery(yearConn(), many);
    ASSERT_EQ(manyRead.rowCount, 700u);
    // Assertions that stop at the first difference, as a fault in reading could otherwise report
    // up to 2800 cells.
    for (size_t r = 0; r < manyRead.rowCount; ++r)
        for (size_t c = 0; c < 4; ++c)
            ASSERT_EQ(manyRead.value(r, c), manyFetched.value(r, c)) << "row " << r << " column " << c;
    // Row 699 has seq 700: 700 % 3 is 1, so elt picks its second text, Bank, and 700 % 5 is 0, so
    // the mark is Null.
    EXPECT_EQ(manyRead.value(699, 1).asText(), QStringLiteral("C700"));
    EXPECT_EQ(manyRead.value(699, 2).asText(), QStringLiteral("Bank"));
    EXPECT_TRUE(manyRead.value(699, 3).isNull());
}

TEST_F(OwnQuery, SavedDataIsReadAgainOnlyAfterDiscard)
{
    ReportDesigner &d = registry.designer(QStringLiteral("PartyList"));
    EXPECT_EQ(d.compose().pageTexts(0), (QStringList{"O'Neil & Co", "10.50", "Mehta", "-3.25"}));
    EXPECT_TRUE(d.hasSavedData());
    yearConn().execute(QStringLiteral("INSERT INTO rep_party VALUES ('P3','Naik',0)"));
    // Each row prints two texts. Four of them mean that the two saved rows were used again and P3
    // was not seen; after the discard three rows give six.
    EXPECT_EQ(d.compose().pageTexts(0).size(), 4);
    d.discardSavedData();
    EXPECT_EQ(d.compose().pageTexts(0).size(), 6);

    // A name with an apostrophe reaches the query as a literal, not as SQL.
    yearConn().setStatementLogging(true);
    // No discard is called here, yet the rows must change: the formula goes into the query, so
    // rows saved under its former value no longer answer the new one.
    d.formulaField(QStringLiteral("Skip")).setText(QStringLiteral("'O''Neil & Co'"));
    EXPECT_EQ(d.compose().pageTexts(0), (QStringList{"Mehta", "-3.25", "Naik", "0.00"}));
    // Ends the test if nothing was logged, because last() needs a list that is not empty.
    ASSERT_FALSE(yearConn().statementLog().isEmpty());
    // The doubled apostrophe of the formula is one apostrophe in the value, and that is escaped
    // with a backslash in the statement. Put in as it is, it would end the literal after the O.
    EXPECT_TRUE(yearConn().statementLog().last().contains(QStringLiteral("name <> 'O\\'Neil & Co'")))
        << yearConn().statementLog().last().toStdString();
    yearConn().setStatementLogging(false);
}

TEST_F(OwnQuery, ConnectionTheProgramLacksIsAReportError)
{
    registry.setConnections(nullptr);
    // SetUp has created no designer yet, so both the request and compose() run without any
    // connections. A ReportError from either satisfies the test.
    EXPECT_THROW(registry.designer(QStringLiteral("PartyList")).compose(), ReportError);
}

}  // namespace
