// The lookup's rows in memory: the marks and the marking keys, the searches, the
// type-ahead filter and the sorts, and how marks made in a filtered list reach the
// full list.

#include "lookup/LookupList.h"
#include "tests/support/Printers.h"

#include <gtest/gtest.h>

namespace {

FieldInfo field(const char *name, int type)
{
    FieldInfo f;
    f.name = QString::fromLatin1(name);
    f.type = type;
    return f;
}

// A party list as the multi-select kinds read it: id, the constant 0, code, name.
ResultData parties(int count)
{
    ResultData d;
    d.fields = {field("Autotrno", 3), field("0", 3), field("Ac_Code", 200), field("ac_Name", 200)};
    // Row i has the id 100 + i, which lets the tests name a row after it has moved. The codes are
    // padded to two digits but the names are not, so by text "Party 9" sorts after "Party 11", and
    // "party 1" finds rows 1, 10 and 11 of twelve.
    for (int i = 0; i < count; ++i)
        d.rows.push_back({DbValue(100 + i), DbValue(0), DbValue(QStringLiteral("P%1").arg(i, 2, 10, QLatin1Char('0'))),
                          DbValue(QStringLiteral("Party %1").arg(i))});
    return d;
}

// The full list or the shown one.
template <class Rows>
QString marks(const Rows &a)
{
    // One character for each row, in row order. A tick from the mouse (-1) and a mark from a key
    // (1) both give x, so tests that care which value is stored read the cell itself.
    QString s;
    for (int r = 0; r < a.rowCount(); ++r)
        s += LookupList::isMarked(a.value(r, 0)) ? u'x' : u'.';
    return s;
}

TEST(LookupList, MultiSelectRowsPutTheMarkFirstAndTheIdSecond)
{
    LookupList list;
    // The first flag asks for the multi-select order. The query gives id, 0, code, name; the list
    // swaps the first two, so the 0 becomes the mark in column 0 and the id moves to column 1.
    list.load(parties(2), true, false);
    ASSERT_EQ(list.columnCount(), 4);
    EXPECT_EQ(list.GridArray().value(1, 0), DbValue(0));
    EXPECT_EQ(list.GridArray().value(1, 1), DbValue(101));
    EXPECT_EQ(list.GridArray().value(1, 3), DbValue("Party 1"));

    ResultData ledgers;
    // The fields are left without names: the columns are arranged by position alone.
    ledgers.fields.resize(6);
    ledgers.rows = {{DbValue(7), DbValue(0), DbValue("C1"), DbValue("Cash"), DbValue("1234.5"), DbValue("Surat")},
                    {DbValue(8), DbValue(0), DbValue("C2"), DbValue("Bank"), DbValue("-20"), DbValue()}};
    // With the second flag set, column 4 is rewritten with two decimals, so "1234.5" becomes
    // "1234.50". The call also replaces the rows loaded above.
    list.load(ledgers, true, true);
    EXPECT_EQ(list.GridArray().value(0, 4), DbValue("1234.50"));
    EXPECT_EQ(list.GridArray().value(1, 4), DbValue("-20.00"));
    EXPECT_EQ(list.GridArray().value(0, 5), DbValue("Surat"));
}

TEST(LookupList, QueryColumnsAsTheyComeWithTheMarkFirstAndASpareColumn)
{
    ResultData groups;
    groups.fields = {field("0", 3), field("ct_code", 200), field("ct_name", 200), field("BranchStr", 200),
                     field("autotrno", 3)};
    groups.rows = {{DbValue(0), DbValue("CASH"), DbValue("CASH IN HAND"), DbValue("BA"), DbValue(5)}};
    LookupList list;
    // Unlike load, this keeps the query's order: the id stays in column 4 instead of moving to
    // column 1. Five fields give six columns, the last one Null in the row checked.
    list.loadMarkedQuery(groups);
    ASSERT_EQ(list.columnCount(), 6);
    EXPECT_EQ(list.GridArray().value(0, 1), DbValue("CASH"));
    EXPECT_EQ(list.GridArray().value(0, 4), DbValue(5));
    EXPECT_TRUE(list.GridArray().value(0, 5).isNull());
    list.toggleMark(0);
    EXPECT_EQ(list.markedRows(), std::vector<int>{0});
}

TEST(LookupList, F7MarksTheBlockFromTheNearestTickedRowAbove)
{
    LookupList list;
    list.load(parties(12), true, false);
    list.GridArray().setValue(4, 0, DbValue(-1));  // ticked with the mouse
    // The search goes up from row 9 and stops at the tick in row 4; rows 4 to 9 are then marked,
    // both ends included. The tick that began the block is rewritten from -1 to 1 as well.
    EXPECT_TRUE(list.markBlock(9));
    EXPECT_EQ(marks(list.GridArray()), QStringLiteral("....xxxxxx.."));
    for (int r = 4; r <= 9; ++r)
        EXPECT_EQ(list.GridArray().value(r, 0), DbValue(1)) << r;
}

// The first two rows never start a block, even when row 0 is ticked directly above row 1; row 2 is
// the first that can. The search begins at the row itself, so a ticked row finds its own tick,
// marks only itself and still returns true. Ticks below the row do not count.
TEST(LookupList, F7Limits)
{
    struct Case {
        const char *name;
        const char *before;  // x marked (-1), . not
        int row;
        const char *after;
        bool marked;
    } cases[] = {
        {"first row", "x.....", 0, "x.....", false},
        {"second row", "x.....", 1, "x.....", false},
        {"on a ticked row", "...x..", 3, "...x..", true},
        {"no tick above", "....x.", 3, "....x.", false},
        {"from the third row", "x.....", 2, "xxx...", true},
        {"nearest tick wins", "x.x...", 4, "x.xxx.", true},
    };
    for (const Case &c : cases) {
        LookupList list;
        const QString before = QString::fromLatin1(c.before);
        list.load(parties(int(before.size())), true, false);
        for (int r = 0; r < before.size(); ++r)
            list.GridArray().setValue(r, 0, DbValue(before[r] == u'x' ? -1 : 0));
        EXPECT_EQ(list.markBlock(c.row), c.marked) << c.name;
        EXPECT_EQ(marks(list.GridArray()), QString::fromLatin1(c.after)) << c.name;
    }
}

TEST(LookupList, EnterTogglesAndTreatsBlankAsUnmarked)
{
    LookupList list;
    list.load(parties(4), true, false);
    list.GridArray().setValue(1, 0, DbValue(-1));
    list.GridArray().setValue(2, 0, DbValue(QStringLiteral(" ")));
    list.GridArray().setValue(3, 0, DbValue());
    // The four rows start as 0, -1, a space and Null. Anything but a real mark becomes 1, and a
    // mark of either value becomes 0.
    for (int r = 0; r < 4; ++r)
        list.toggleMark(r);
    EXPECT_EQ(list.GridArray().value(0, 0), DbValue(1));
    EXPECT_EQ(list.GridArray().value(1, 0), DbValue(0)) << "a clicked tick is cleared";
    EXPECT_EQ(list.GridArray().value(2, 0), DbValue(1));
    EXPECT_EQ(list.GridArray().value(3, 0), DbValue(1));
    list.toggleMark(0);
    EXPECT_EQ(list.GridArray().value(0, 0), DbValue(0)) << "twice gives back the first state";
}

TEST(LookupList, SearchMatchesAnywhereInAnyCase)
{
    EXPECT_TRUE(LookupList::textMatches(DbValue("15.5"), QStringLiteral("5")));
    EXPECT_TRUE(LookupList::textMatches(DbValue("Cab"), QStringLiteral("ab")));
    EXPECT_TRUE(LookupList::textMatches(DbValue("Cab"), QStringLiteral("AB")));
    // An empty search text is found in an empty cell, but not in a Null one, so the two kinds of
    // blank behave differently.
    EXPECT_TRUE(LookupList::textMatches(DbValue(""), QString()));
    EXPECT_FALSE(LookupList::textMatches(DbValue(), QString())) << "a Null cell never matches";
    const QDate day(2024, 4, 1);
    // Only the day is compared; a time after it in the cell is ignored. Text that is no valid
    // date, such as "0000-00-00" or "Cab", simply does not match.
    EXPECT_TRUE(LookupList::dateMatches(DbValue("2024-04-01 10:30:00"), day));
    EXPECT_TRUE(LookupList::dateMatches(DbValue("2024-04-01"), day));
    EXPECT_FALSE(LookupList::dateMatches(DbValue("2024-04-11"), day));
    EXPECT_FALSE(LookupList::dateMatches(DbValue("0000-00-00"), day));
    EXPECT_FALSE(LookupList::dateMatches(DbValue("Cab"), day));
}

TEST(LookupList, PrefixAndNumberMatches)
{
    using M = LookupList::TextMatch;
    struct Case {
        DbValue cell;
        const char *text;
        bool begins;
    } cases[] = {
        {DbValue("Sundry Debtors"), "sun", true},
        {DbValue("CASH IN HAND"), "ash", false},  // inside, not at the start
        {DbValue("sales"), "SAL", true},
        {DbValue(12), "1", true},                  // numbers by their text
        {DbValue(), "", false},                    // a Null cell never matches
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LookupList::textMatches(c.cell, QString::fromLatin1(c.text), M::BeginsWith), c.begins);
    }
    // Numbers are compared by value, so the count of decimals and a leading space make no
    // difference. "400" does not match 40, although a text search for "40" would find it.
    EXPECT_TRUE(LookupList::numberMatches(DbValue("40.00"), *Decimal::parse(QStringLiteral("40"))));
    EXPECT_TRUE(LookupList::numberMatches(DbValue(" 20.5"), *Decimal::parse(QStringLiteral("20.50"))));
    EXPECT_FALSE(LookupList::numberMatches(DbValue("400"), *Decimal::parse(QStringLiteral("40"))));
    EXPECT_FALSE(LookupList::numberMatches(DbValue(), Decimal()));
}

TEST(LookupList, NextAndPrevDoNotWrapAround)
{
    LookupList list;
    list.load(parties(12), true, false);  // names "Party 0" .. "Party 11"
    using D = LookupList::Direction;
    // Main ignores the current row: from row 5 it still returns row 1, the first match from the
    // top. Next and Prev start beside the given row and leave it out, so repeating them moves on
    // to another match.
    EXPECT_EQ(list.searchText(D::Main, 5, 3, QStringLiteral("1")), 1);
    EXPECT_EQ(list.searchText(D::Next, 1, 3, QStringLiteral("1")), 10);
    EXPECT_EQ(list.searchText(D::Next, 11, 3, QStringLiteral("1")), std::nullopt);
    EXPECT_EQ(list.searchText(D::Prev, 10, 3, QStringLiteral("1")), 1);
    EXPECT_EQ(list.searchText(D::Prev, 1, 3, QStringLiteral("1")), std::nullopt);
}

TEST(LookupList, FilterKeepsMarksBothWays)
{
    LookupList list;
    list.load(parties(12), true, false);
    list.GridArray().setValue(0, 0, DbValue(1));  // marked before the filter
    // The shown rows take their marks from the full list. Row 0 is marked but does not hold the
    // text, so its mark has to survive in the full list while it is out of sight.
    list.filterText(3, QStringLiteral("party 1"));  // Party 1, 10, 11
    ASSERT_TRUE(list.FilterOn());
    EXPECT_EQ(list.shown().rowCount(), 3);
    // Translates a row of the filtered list to its row in the full one; shown row 2 is Party 11.
    EXPECT_EQ(list.gridRowOf(2), 11);
    list.markAll();  // F5 marks the filtered rows only
    EXPECT_EQ(marks(list.GridArray()), QStringLiteral("xx........xx"));

    list.filterText(3, QStringLiteral("zz"));
    EXPECT_EQ(list.shown().rowCount(), 0);
    // An empty text ends the filter instead of matching each row that is not Null.
    list.filterText(3, QString());
    EXPECT_FALSE(list.FilterOn());
    EXPECT_EQ(list.shown().rowCount(), 12);
    EXPECT_EQ(marks(list.GridArray()), QStringLiteral("xx........xx"));
}

TEST(LookupList, TicksAndUnticksInAFilteredListAreNotLost)
{
    LookupList list;
    list.load(parties(12), true, false);
    list.GridArray().setValue(10, 0, DbValue(1));
    list.filterText(3, QStringLiteral("party 1"));  // rows 1, 10, 11
    // Clicks in the check boxes.
    list.shown().setValue(0, 0, DbValue(-1));
    list.shown().setValue(1, 0, DbValue(0));
    // The filter run again.
    list.filterText(3, QStringLiteral("party 1"));
    EXPECT_EQ(marks(list.shown()), QStringLiteral("x.."));
    list.shown().setValue(2, 0, DbValue(-1));
    // Ending the filter carries marks back too: the tick just put on shown row 2 lands on row 11.
    list.endFilter();
    EXPECT_EQ(marks(list.GridArray()), QStringLiteral(".x.........x"));
}

TEST(LookupList, MarksReachTheTickedRowsAfterASortUnderAFilter)
{
    LookupList list;
    list.load(parties(12), true, false);
    list.filterText(3, QStringLiteral("party 1"));  // rows 1, 10, 11: ids 101, 110, 111
    // The sort moves Party 1 from row 1 of the full list to row 10, and Party 8 takes row 1. Row
    // numbers remembered from before the sort would put the mark on Party 8, which is why the id
    // is checked below.
    list.sort(3, Qt::DescendingOrder, CellArray::Compare::Text);
    // The filtered list follows the full list's new order: Party 11, 10, 1.
    EXPECT_EQ(list.shown().value(0, 1), DbValue(111));
    EXPECT_EQ(list.shown().value(2, 1), DbValue(101));
    list.toggleMark(2);  // Party 1
    const std::vector<int> marked = list.markedRows();
    ASSERT_EQ(marked.size(), 1u);
    EXPECT_EQ(list.GridArray().value(marked[0], 1), DbValue(101));

    list.endFilter();
    EXPECT_EQ(list.GridArray().value(0, 3), DbValue("Party 9"));
}


// The type-ahead as the operator keys it, with a sort and a tick between keys:
// each filter shows the rows of the full list that hold the text, in its order,
// whether it looked among the rows the last key left or through the full list.
TEST(LookupList, EachKeyShowsTheRowsThatHoldTheText)
{
    LookupList list;
    list.load(parties(130), true, false);  // "Party 0" .. "Party 129"
    // The answer worked out the slow way, over the full list as it stands after the filter call,
    // so moved rows and changed marks are included.
    auto expected = [&](int column, const QString &text) {
        std::vector<int> ids;
        for (int r = 0; r < list.GridArray().rowCount(); ++r)
            if (LookupList::textMatches(list.GridArray().value(r, column), text))
                ids.push_back(list.GridArray().value(r, 1).toInt());
        return ids;
    };
    auto shownIds = [&] {
        std::vector<int> ids;
        for (int r = 0; r < list.shown().rowCount(); ++r)
            ids.push_back(list.shown().value(r, 1).toInt());
        return ids;
    };
    // The steps build on each other without a reset. "1" to "12" narrows the text, "12" back to
    // "1" widens it, and a change of column makes the rows left by the last key useless. The two
    // steps on column 0 search the marks: the first shows Party 129 and Party 12, then the tick
    // clears Party 129, so the same text must now show Party 12 alone.
    struct Step {
        int column;
        const char *text;
        bool sortFirst;  // the names sorted downwards before the key
        bool tickFirst;  // the first shown row ticked before the key
    } steps[] = {
        {3, "1", false, false},   {3, "12", false, false},  {3, "12", false, true}, {3, "1", false, false},
        {3, "11", true, false},   {3, "PARTY 11", false, false}, {3, "party 112", false, false},
        {2, "P1", false, false},  {2, "P12", false, false}, {0, "1", false, true},  {0, "1", false, true},
        {3, "y 2", false, false}, {3, "y 29", false, false},
    };
    for (const Step &s : steps) {
        const QString text = QString::fromLatin1(s.text);
        SCOPED_TRACE(text.toStdString());
        if (s.sortFirst)
            list.sort(3, Qt::DescendingOrder, CellArray::Compare::Text);
        if (s.tickFirst && list.shown().rowCount() > 0)
            list.toggleMark(0);
        list.filterText(s.column, text);
        ASSERT_TRUE(list.FilterOn());
        EXPECT_EQ(shownIds(), expected(s.column, text));
    }
}
TEST(LookupList, SortsByTheColumnsKind)
{
    ResultData d;
    d.fields.resize(2);
    d.rows = {{DbValue("b"), DbValue("10")}, {DbValue("A"), DbValue("9")}, {DbValue("c"), DbValue("-1")}};
    LookupList list;
    list.load(d, false, false);
    list.sort(0, Qt::AscendingOrder, CellArray::Compare::Text);
    EXPECT_EQ(list.GridArray().value(0, 0), DbValue("A"));
    list.sort(1, Qt::AscendingOrder, CellArray::Compare::Number);
    EXPECT_EQ(list.GridArray().value(0, 1), DbValue("-1"));
    // By text "10" would come before "9"; it is last only when the cells are compared as numbers.
    EXPECT_EQ(list.GridArray().value(2, 1), DbValue("10"));
}

}  // namespace
