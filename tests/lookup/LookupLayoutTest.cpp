// The lookup grid's columns: the widths the single pick gives a caller's columns by
// their names, the window's width that follows, the fixed layouts of the
// multi-select kinds, and the column cursor of Ctrl+N and Ctrl+P.

#include "lookup/LookupLayout.h"
#include "tests/support/Printers.h"

#include <gtest/gtest.h>

using namespace LookupLayout;

namespace {

// Several captions hold two words that each have a width of their own, and the expected number
// shows which rule wins. "Item Code" gets 1800 rather than the 1500 of "Ac Code", yet "Item Desc"
// gets 3800, so the description beats the item. "Last Name" gets 1800 where "Party Name" gets
// 3800. Changing the order of the checks in singlePickWidth shows up here.
TEST(LookupLayout, ColumnWidthByCaption)
{
    struct Case {
        const char *caption;
        int width;
        // True for the two amount captions alone; the closing balance stays left-aligned. That
        // caption also depends on its case: "Closing Bal" gives 2000, while the all-capital and
        // all-small spellings give 2600, the same as "City".
        bool right;
    } cases[] = {
        {"Code Name", 1500, false},  // a code before a name
        {"Ac Code", 1500, false},       {"Autotrno", 1500, false},       {"Doc Type", 1500, false},
        {"Item Code", 1800, false},     {"Item Type", 1800, false},      {"Fst_Name", 1800, false},
        {"Last Name", 1800, false},     {"Party Name", 3800, false},     {"Item Desc", 3800, false},
        {"Notes", 1300, false},         {"Bill Date", 1300, false},      {"Bill No", 1300, false},
        {"Net Amt", 1600, true},        {"Amount", 1600, true},          {"Closing Bal", 2000, false},
        {"CLOSING BAL", 2600, false},   {"closing bal", 2600, false},    {"Company Address", 6000, false},
        {"Narration", 2600, false},     {"City", 2600, false},
    };
    for (const Case &c : cases) {
        const Width w = singlePickWidth(QString::fromLatin1(c.caption));
        EXPECT_EQ(w.twips, c.width) << c.caption;
        EXPECT_EQ(w.right, c.right) << c.caption;
    }
}

// The bands fall in three ranges of t. Up to 7679 they are constant. From 7680 to 11229 each is t
// plus its own margin: 7680 + 700 = 8380 for the window, + 580 for grid and shapes, + 670 for the
// frame and + 640 for the title. From 11230 on they are constant again, and the window drops from
// 11929 to 11280 at that step, so its width does not simply grow with t.
TEST(LookupLayout, WindowAndBandWidthsFollowTheShownColumns)
{
    struct Case {
        // The summed width of the shown columns, in the same unit as the column widths.
        int t;
        int window, grid, shapes, frame, title;
    } cases[] = {
        {0, 8200, 7950, 7950, 7950, 7920},
        {5300, 8200, 7950, 7950, 7950, 7920},
        {7679, 8200, 7950, 7950, 7950, 7920},
        {7680, 8380, 8260, 8260, 8350, 8320},
        {11229, 11929, 11809, 11809, 11899, 11869},
        {11230, 11280, 11235, 11235, 11235, 11235},
        {12000, 11280, 11235, 11235, 11235, 11235},
        {15700, 11280, 11235, 11235, 11235, 11235},
    };
    for (const Case &c : cases) {
        const Bands b = bandsFor(c.t);
        EXPECT_EQ(b.window, c.window) << c.t;
        EXPECT_EQ(b.grid, c.grid) << c.t;
        EXPECT_EQ(b.shapes, c.shapes) << c.t;
        EXPECT_EQ(b.frame, c.frame) << c.t;
        EXPECT_EQ(b.title, c.title) << c.t;
    }
}

TEST(LookupLayout, LedgerPickHidesTheIdAndNarrowsTheWindow)
{
    // After the column names come the key, second and third names. The key is given here in small
    // letters and must still find "Ac Code".
    const SinglePick p = singlePick({QStringLiteral("Autotrno"), QStringLiteral("Ac Code"), QStringLiteral("Ac Name")},
                                    QStringLiteral("ac code"), QStringLiteral("Autotrno"), QStringLiteral("Ac Name"));
    ASSERT_EQ(p.columns.size(), 3u);
    EXPECT_EQ(p.columns[0].width, 1500);
    // A hidden column keeps its width of 1500, so a hidden column has to be told by this flag and
    // not by a zero width.
    EXPECT_FALSE(p.columns[0].visible);
    EXPECT_EQ(p.columns[1].width, 1500);
    EXPECT_TRUE(p.columns[1].visible);
    EXPECT_EQ(p.columns[2].width, 3800);
    // Only the shown columns count: 1500 + 3800 = 5300. That is below 7680, so the smallest window
    // of 8200 follows.
    EXPECT_EQ(p.shownWidth, 5300);
    EXPECT_EQ(p.bands.window, 8200);
    EXPECT_EQ(p.bands.grid, 7950);
    EXPECT_EQ(p.currentColumn, 1);
    EXPECT_EQ(p.keyColumn, 1);
    EXPECT_EQ(p.secondColumn, 0);
    EXPECT_EQ(p.thirdColumn, 2);
    for (const Column &c : p.columns)
        EXPECT_TRUE(c.locked);
}

TEST(LookupLayout, NamesAnswerOneColumnEach)
{
    // Key and second name the same column: the key takes it, the second finds none.
    const SinglePick both = singlePick({QStringLiteral("Code"), QStringLiteral("Ac Code")}, QStringLiteral("Ac Code"),
                                       QStringLiteral("AC CODE"), QString());
    EXPECT_EQ(both.keyColumn, 1);
    EXPECT_EQ(both.secondColumn, -1);
    // The cursor starts on the first shown column, not on the key column, which is column 1 here.
    EXPECT_EQ(both.currentColumn, 0);
    // A name no column has finds none; a later column of the same name wins.
    const SinglePick twice = singlePick({QStringLiteral("Name"), QStringLiteral("Name")}, QStringLiteral("name"),
                                        QStringLiteral("City"), QString());
    EXPECT_EQ(twice.keyColumn, 1);
    EXPECT_EQ(twice.secondColumn, -1);
    EXPECT_EQ(twice.thirdColumn, -1);
}

TEST(LookupLayout, WidthsStopAddingPastTheLimitButTheIdStillComesOff)
{
    // 3800 + 2600 + 2600 + 1300 + 1600 = 11900; the next 3800 makes 15700, and after
    // that no width is added, but a row id still takes its 1500 off.
    const SinglePick p = singlePick({QStringLiteral("Party Name"), QStringLiteral("City"), QStringLiteral("Narration"),
                                     QStringLiteral("Bill No"), QStringLiteral("Net Amt"), QStringLiteral("Ac Name"),
                                     QStringLiteral("Item Desc"), QStringLiteral("AUTOTRNO2")},
                                    QString(), QString(), QString());
    // This leaves 14200. The sum had already reached 11900 when the sixth column was added, so the
    // limit that stops the adding is a different one from the 11230 at which the bands become
    // constant.
    EXPECT_EQ(p.shownWidth, 15700 - 1500);
    EXPECT_EQ(p.bands.window, DesignedWidth);
    // Its 3800 is missing from the sum, but the column is still shown; the limit affects the
    // window's width and hides nothing.
    EXPECT_TRUE(p.columns[6].visible);
    EXPECT_FALSE(p.columns[7].visible);
    EXPECT_EQ(p.columns[4].align, Align::Right);
    EXPECT_EQ(p.currentColumn, 0);
}

TEST(LookupLayout, MoreColumnsThanTheGridHasAreReturnedButNotShown)
{
    QStringList names;
    for (int i = 0; i < 30; ++i)
        names << QStringLiteral("C%1").arg(i);
    const SinglePick p = singlePick(names, QStringLiteral("c27"), QString(), QString());
    EXPECT_EQ(int(p.columns.size()), GridColumns);
    // The key is looked up among all the names handed in, not only among the columns returned. The
    // index can therefore lie past the end of p.columns and needs a check before it is used there.
    EXPECT_EQ(p.keyColumn, 27);
}

// Each kind starts with the same four columns: mark, hidden id, code and name. Code that reads a
// mark or an id by its position relies on this order.
TEST(LookupLayout, MultiSelectLayoutsByKind)
{
    struct Case {
        const char *kind;
        const char *code;
        const char *name;
        int nameWidth;
    } cases[] = {
        {"CATEGORY", "Group Code", "Group Name", 4200}, {"PartyHelp", "AC Code", "AC Name", 4200},
        {"ItemHelp", "Item Code", "Item Desc ", 4200},  {"ItemMaster", "Code", "Name", 4000},
        {"VatHelp", "Code", "Name", 4000},              {"MASTER", "Ledger Code", "Ledger Name", 4200},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        const std::vector<Column> cols = multiSelect(QString::fromLatin1(c.kind));
        // Stops the test before the lines below index columns 2 and 3 of a vector that is too
        // short.
        ASSERT_GE(cols.size(), 4u);
        EXPECT_EQ(cols[0].caption, QStringLiteral("Show"));
        EXPECT_TRUE(cols[0].checkBox);
        EXPECT_FALSE(cols[0].locked) << "the mark is the one column the operator changes";
        EXPECT_EQ(cols[0].align, Align::Center);
        EXPECT_EQ(cols[1].caption, QStringLiteral("Autotrno"));
        EXPECT_FALSE(cols[1].visible);
        EXPECT_EQ(cols[2].caption, QString::fromLatin1(c.code));
        // Compared exactly, so the space at the end of "Item Desc " is part of the expected
        // caption.
        EXPECT_EQ(cols[3].caption, QString::fromLatin1(c.name));
        EXPECT_EQ(cols[3].width, c.nameWidth);
        for (size_t i = 1; i < cols.size(); ++i)
            EXPECT_TRUE(cols[i].locked) << i;
    }
    const std::vector<Column> ledger = multiSelect(QStringLiteral("MASTER"));
    // The ledger kind adds a balance and a city after the four common columns.
    ASSERT_EQ(ledger.size(), 6u);
    EXPECT_EQ(ledger[4].caption, QStringLiteral("Cl Bal"));
    EXPECT_EQ(ledger[4].width, 1700);
    EXPECT_EQ(ledger[4].align, Align::Right);
    EXPECT_EQ(ledger[5].caption, QStringLiteral("City"));
    EXPECT_EQ(ledger[5].width, 1800);
}

// Fills the given columns up to the full grid. The fillers have a width but are not visible, so a
// cursor that went by width instead of the flag would stop on them.
std::vector<NavColumn> gridOf(std::initializer_list<NavColumn> shown)
{
    std::vector<NavColumn> cols(shown);
    // The rest of the grid's columns are hidden but keep a width.
    while (cols.size() < size_t(GridColumns))
        cols.push_back({false, 1500, QString()});
    return cols;
}

TEST(LookupLayout, ControlNAndControlPMoveTheColumnCursor)
{
    // A multi-select grid: Show, hidden id, code, name.
    const auto multi = gridOf({{true, 700, QStringLiteral("Show")}, {false, 1500, QStringLiteral("Autotrno")},
                               {true, 1800, QStringLiteral("AC Code")}, {true, 4200, QStringLiteral("AC Name")}});
    EXPECT_EQ(nextNavColumn(multi, 2), 3);
    EXPECT_EQ(nextNavColumn(multi, 3), 2) << "past the last shown column: the first that is not Show";
    EXPECT_EQ(nextNavColumn(multi, 0), 2) << "a hidden next column wraps too";
    EXPECT_EQ(nextNavColumn(multi, 22), 2) << "past the grid's last column";
    EXPECT_EQ(previousNavColumn(multi, 3), 2);
    EXPECT_EQ(previousNavColumn(multi, 2), 2) << "the id to the left is hidden: stays";
    // Column 0 wraps whether it is shown, as here, or hidden, as in the single pick below. From
    // the other columns the search to the left stops at the first shown column and does not wrap.
    EXPECT_EQ(previousNavColumn(multi, 0), 3) << "from column 0 to the rightmost shown column";

    // A single pick with a hidden id first, three shown columns and a hidden one between.
    const auto single = gridOf({{false, 1500, QStringLiteral("Autotrno")}, {true, 1500, QStringLiteral("Code")},
                                {true, 3800, QStringLiteral("Name")}, {false, 1500, QStringLiteral("Autotrno2")},
                                {true, 2600, QStringLiteral("City")}});
    EXPECT_EQ(previousNavColumn(single, 1), 1) << "the first shown column stays";
    EXPECT_EQ(nextNavColumn(single, 2), 1) << "a hidden column next wraps, though shown columns follow it";
    // Column 5 is one of the hidden fillers, so this wraps just as a hidden column in the middle
    // does.
    EXPECT_EQ(nextNavColumn(single, 4), 1);
    EXPECT_EQ(previousNavColumn(single, 0), 4) << "a hidden start column wraps to the rightmost shown column";
    EXPECT_EQ(previousNavColumn(single, 3), 2) << "a hidden start column goes to the nearest shown one at its left";
}

}  // namespace
