#include "common/Globals.h"
#include "common/GridRoutines.h"
#include "platform/controls/CellArray.h"
#include "platform/controls/Form.h"
#include "platform/controls/LineGrid.h"
#include "tests/support/WidgetDriver.h"
#include "tests/support/Workstation.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

const QString S(QChar(0x00BB));  // »

// Items 5 (ABC, Widget) and 7 (XYZ, Gadget), unit 3 (NOS); invoice 12 with lines
// 77 (item 5, unit 3), 78 (no item) and 79 (item 99, since deleted); a sales
// grid cut down to its id, header, item code and description, narration and unit.
class GridRoutinesTest : public WorkstationTest {
protected:
    void SetUp() override
    {
        WorkstationTest::SetUp();
        MainConn.execute(QStringLiteral("INSERT INTO ItemMaster (Autotrno, ItemCode, ItemDesc) VALUES (5, 'ABC', 'Widget'), "
                                        "(7, 'XYZ', 'Gadget')"));
        MainConn.execute(QStringLiteral("INSERT INTO UnitMast (Autotrno, Code, Name) VALUES (3, 'NOS', 'Numbers')"));
        MainConn.execute(QStringLiteral("INSERT INTO Inv_Sub (Autotrno, MainAuto, ItemAuto, Desc1, UnitAuto) VALUES "
                                        "(77, 12, 5, 'first', 3), (78, 12, NULL, 'note', NULL), (79, 12, 99, NULL, NULL)"));
        grid = window.add<LineGrid>(QStringLiteral("TDB1"));
        grid->setTag(QStringLiteral("iNV_Sub"));
        const QStringList defs = {QStringLiteral("Autotrno"), QStringLiteral("MainAuto"),
                                  QStringLiteral("ItemAuto") + S + QStringLiteral("ItemMaster") + S + QStringLiteral("ItemCode") + S + QStringLiteral("ItemDesc"),
                                  QStringLiteral("ItemAuto") + S + QStringLiteral("ItemMaster") + S + QStringLiteral("ItemDesc") + S + QStringLiteral("ItemCode"),
                                  QStringLiteral("Desc1"),
                                  QStringLiteral("UnitAuto") + S + QStringLiteral("unitmast") + S + QStringLiteral("code") + S + QStringLiteral("name")};
        for (const QString &d : defs)
            grid->addColumn(d)->setFieldDefinition(d);
    }

    static QString query(long header)
    {
        return QStringLiteral("select Autotrno, MainAuto, ItemAuto, ItemAuto, Desc1, UnitAuto from Inv_Sub where MainAuto = "
                              "%1 Order By Autotrno")
            .arg(header);
    }

    CellArray cells;  // outlives the grid that shows it
    Form window;
    LineGrid *grid = nullptr;
};

}  // namespace

// The value lists show codes and names for the ids the lines store.
TEST_F(GridRoutinesTest, TheGridShowsCodesAndNamesForStoredIds)
{
    Fill_Grid_Array(grid, cells, query(12), MainConn);
    ASSERT_EQ(cells.rowCount(), 3);
    EXPECT_EQ(cells.columnCount(), 6);
    EXPECT_EQ(grid->array(), &cells);
    EXPECT_EQ(cells.value(0, 2).toString(), QStringLiteral("5"));
    EXPECT_EQ(grid->cellText(0, 2), QStringLiteral("ABC"));
    EXPECT_EQ(grid->cellText(0, 3), QStringLiteral("Widget"));
    EXPECT_EQ(grid->cellText(0, 5), QStringLiteral("NOS"));
    EXPECT_EQ(grid->cellText(1, 2), QString());            // no item
    EXPECT_EQ(grid->cellText(2, 2), QStringLiteral("99"));  // an item since deleted has no entry
    EXPECT_EQ(grid->column(2)->valueItems().count(), 2);
    EXPECT_TRUE(grid->column(2)->valueItems().translate());

    // A document without lines: one empty row, and the lists keep their entries in front.
    Fill_Grid_Array(grid, cells, query(14), MainConn);
    EXPECT_EQ(cells.rowCount(), 1);
    EXPECT_TRUE(cells.value(0, 2).isNull());
    EXPECT_EQ(grid->column(2)->valueItems().count(), 3);
    EXPECT_EQ(grid->column(2)->valueItems().item(0).DisplayValue, QStringLiteral("ABC"));

    // A line query that cannot run leaves the array cleared.
    Fill_Grid_Array(grid, cells, QStringLiteral("select nothing from nowhere"), MainConn);
    EXPECT_EQ(cells.rowCount(), 0);
    EXPECT_TRUE(messages->shown().empty());
}

TEST_F(GridRoutinesTest, AnAddedValueItemShowsItsCodeInTheCurrentRow)
{
    Fill_Grid_Array(grid, cells, query(12), MainConn);
    grid->setCurrentCell(1, 2);
    Add_Value_Item(grid, 7, 2, QStringLiteral("XYZ"));
    EXPECT_EQ(cells.value(1, 2).toString(), QStringLiteral("7"));
    EXPECT_EQ(grid->cellText(1, 2), QStringLiteral("XYZ"));
    EXPECT_EQ(grid->cellText(0, 2), QStringLiteral("ABC"));
}

TEST_F(GridRoutinesTest, TheDuplicateItemCheckComparesOtherRowsTrimmedInAnyCase)
{
    struct Case {
        std::vector<const char *> column1;
        int currentRow;
        bool duplicated;
    };
    const Case cases[] = {
        {{"ABC", "xyz", "abc "}, 0, true},   // abc followed by a space equals ABC
        {{"pqr", "xyz", " abc"}, 2, false},  // the row being edited is never compared with itself
        {{"pqr", "xyz", "ABC"}, 1, true},    // a match in the last row is found
        {{"abc"}, 0, false},                 // the only row is the current row
    };
    for (const Case &c : cases) {
        messages->clear();
        CellArray a(int(c.column1.size()), 2);
        for (int r = 0; r < int(c.column1.size()); ++r)
            a.setValue(r, 1, DbValue(c.column1[size_t(r)]));
        EXPECT_EQ(Chk_Duplicate_Item(a, 1, QStringLiteral("ABC"), c.currentRow, QStringLiteral("Unit Code")), c.duplicated)
            << c.currentRow;
        ASSERT_EQ(messages->shown().size(), c.duplicated ? 1u : 0u);
        if (c.duplicated) {
            EXPECT_EQ(messages->shown().front().prompt, QStringLiteral("Unit Code Is Being Duplicated"));
            EXPECT_EQ(messages->shown().front().title, QStringLiteral("Duplication Error.."));
        }
    }
}

