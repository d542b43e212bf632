#include "common/Globals.h"
#include "common/LineGrids.h"
#include "lookup/GridLookup.h"
#include "lookup/LookupHandover.h"
#include "platform/controls/CellArray.h"
#include "platform/controls/Form.h"
#include "platform/controls/LineGrid.h"
#include "tests/support/WidgetDriver.h"
#include "tests/support/Workstation.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

const int F10 = 121;
const int Enter = 13;

// What the lookup dialog was handed when it opened.
struct DialogCall {
    QString kind, query, connection, keyColumn, secondColumn, result;
    int mode = -1;
};

// The item grid of the GST sales invoice (columns 0 to 12, with the item code,
// unit and GST code as lookup columns) over one line; items 5 (ABC, Widget),
// 7 (XYZ, Gadget), 8 (code "7", Odd) and 9 (O'Neil, Quoted); unit 3 (NOS).
class GridLookupTest : public WorkstationTest {
protected:
    void SetUp() override
    {
        WorkstationTest::SetUp();
        MainConn.execute(QStringLiteral("INSERT INTO ItemMaster (Autotrno, ItemCode, ItemDesc) VALUES (5, 'ABC', 'Widget'), "
                                        "(7, 'XYZ', 'Gadget'), (8, '7', 'Odd'), (9, 'O''Neil', 'Quoted')"));
        MainConn.execute(QStringLiteral("INSERT INTO UnitMast (Autotrno, Code, Name) VALUES (3, 'NOS', 'Numbers')"));
        grid = window.add<LineGrid>(QStringLiteral("TDB1"));
        window.setSizeTwips(12000, 4000);
        grid->setGeometryTwips(100, 100, 11500, 3000);
        const LineGrids::ItemGrid *g = LineGrids::itemGridOf(QStringLiteral("frmInvoiceGST"));
        for (int c = 0; c < 13; ++c)
            grid->addColumn(QStringLiteral("c%1").arg(c))->setWidth(800);
        grid->column(0)->setFieldDefinition(QStringLiteral("Autotrno"));
        grid->column(1)->setFieldDefinition(QStringLiteral("MainAuto"));
        grid->column(4)->setFieldDefinition(QStringLiteral("Desc1"));
        grid->column(5)->setFieldDefinition(QStringLiteral("Qty"));
        for (const auto &c : g->codeColumns) {
            grid->column(c.index)->setFieldDefinition(c.definition);
            grid->column(c.index)->setButton(c.button);
        }
        cells.resize(1, 13);
        grid->setArray(&cells);
        setLookupOpener([this](const LookupRequest &, QWidget *) {
            calls.push_back({HelpKind, HelpQuery, HelpConnection, HelpKeyColumn, HelpSecondColumn, HelpResult, HelpMode});
            HelpResult = pick.first;
            HelpSecondValue = pick.second;
        });
        window.show();
        grid->setFocus();
    }
    void TearDown() override
    {
        setLookupOpener({});
        WorkstationTest::TearDown();
    }

    // Lets the moves queued by an earlier call happen first.
    void settle() { QCoreApplication::processEvents(); }
    int help(int column, int key, const QString &list = QStringLiteral("2,3,6,12"))
    {
        settle();
        grid->setCurrentColumn(column);
        return Show_Help_Grid(grid, list, key, MainConn, QStringLiteral("Mainconn"), QString());
    }
    int typedHelp(const QString &typed)
    {
        settle();
        grid->setCurrentColumn(2);
        WidgetDriver::typeText(grid, typed);
        EXPECT_TRUE(grid->editActive());
        return Show_Help_Grid(grid, QStringLiteral("2,3,6,12"), Enter, MainConn, QStringLiteral("Mainconn"), QString());
    }
    void setLine(int itemId)
    {
        for (int c : {2, 3}) {
            grid->column(c)->valueItems().setTranslate(true);
            grid->column(c)->valueItems().add(QString::number(itemId), QStringLiteral("shown %1").arg(c));
            cells.setValue(0, c, DbValue(itemId));
        }
    }

    CellArray cells;  // outlives the grid that shows it
    Form window;
    LineGrid *grid = nullptr;
    std::vector<DialogCall> calls;
    std::pair<QString, QString> pick;
};

}  // namespace

// F10 in the item code: the dialog lists the items with their GST rate; the pick
// fills the code and the description beside it, and the cursor moves past both.
TEST_F(GridLookupTest, F10InTheItemCodePicksAndFillsTheDescription)
{
    pick = {QStringLiteral("7"), QStringLiteral("XYZ")};
    EXPECT_EQ(help(2, F10), 2);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kind, QStringLiteral("HELPGRID"));
    EXPECT_EQ(calls[0].query,
              QStringLiteral("SELECT ItemMaster.Autotrno , ItemMaster.ItemCode,ItemMaster.ItemDesc,ItemMaster.HSNNo,"
                             "FormMast.TPER3,ItemMaster.CLQTY FROM ItemMaster  Left Outer join FormMast on "
                             "FormMast.Autotrno = ItemMaster.GSTAuto"));
    EXPECT_EQ(calls[0].connection, QStringLiteral("Mainconn"));
    EXPECT_EQ(calls[0].keyColumn, QStringLiteral("Autotrno"));
    EXPECT_EQ(calls[0].secondColumn, QStringLiteral("ItemCode"));
    EXPECT_EQ(calls[0].result, QString());
    EXPECT_EQ(calls[0].mode, 1);
    EXPECT_EQ(cells.value(0, 2).toString(), QStringLiteral("7"));
    EXPECT_EQ(grid->cellText(0, 2), QStringLiteral("XYZ"));
    EXPECT_EQ(cells.value(0, 3).toString(), QStringLiteral("7"));
    EXPECT_EQ(grid->cellText(0, 3), QStringLiteral("Gadget"));
    EXPECT_TRUE(WidgetDriver::waitUntil([this] { return grid->currentColumn() == 4; })) << grid->currentColumn();
}

TEST_F(GridLookupTest, F10InTheUnitLeavesTheItemAlone)
{
    setLine(5);
    pick = {QStringLiteral("3"), QStringLiteral("NOS")};
    EXPECT_EQ(help(6, F10), 1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].query, QStringLiteral("SELECT unitmast.Autotrno,unitmast.code,unitmast.name FROM unitmast Order by code"));
    EXPECT_EQ(grid->cellText(0, 6), QStringLiteral("NOS"));
    EXPECT_EQ(grid->cellText(0, 3), QStringLiteral("shown 3"));  // listed before the unit: untouched
}

TEST_F(GridLookupTest, WhereNoLookupOpens)
{
    pick = {QStringLiteral("7"), QStringLiteral("XYZ")};
    EXPECT_EQ(help(3, F10), 0);  // the description has no button
    EXPECT_EQ(help(5, F10), 0);  // not in the list
    EXPECT_EQ(help(2, F10, QStringLiteral("2")), 0);  // a list of one entry
    EXPECT_EQ(help(2, 27), 0);   // another key
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(cells.value(0, 2).isNull());
}

TEST_F(GridLookupTest, ACancelledLookupChangesNothing)
{
    setLine(5);
    pick = {};
    EXPECT_EQ(help(2, F10), 0);
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(cells.value(0, 2).toString(), QStringLiteral("5"));
    EXPECT_EQ(grid->cellText(0, 3), QStringLiteral("shown 3"));
    EXPECT_EQ(grid->column(2)->valueItems().count(), 1);
}

// Enter in an empty code cell opens the lookup; the Enter itself moves on, so only
// the description's move is queued.
TEST_F(GridLookupTest, EnterInAnEmptyCellOpensTheLookup)
{
    pick = {QStringLiteral("5"), QStringLiteral("ABC")};
    EXPECT_EQ(help(2, Enter), 1);
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(grid->cellText(0, 2), QStringLiteral("ABC"));
    EXPECT_EQ(grid->cellText(0, 3), QStringLiteral("Widget"));
}

// Enter after typing a code confirms it without the dialog, as the table writes
// it; a code no item has changes nothing. Typed codes reach the server as literals.
TEST_F(GridLookupTest, EnterAfterTypingConfirmsTheCode)
{
    struct Case {
        QString typed;
        QString id;
        QString code;
        QString description;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("abc"), QStringLiteral("5"), QStringLiteral("ABC"), QStringLiteral("Widget")},
        {QStringLiteral("o'neil"), QStringLiteral("9"), QStringLiteral("O'Neil"), QStringLiteral("Quoted")},
        {QStringLiteral("nope"), QString(), QString(), QString()},
        {QStringLiteral("x' or '1'='1"), QString(), QString(), QString()},
    };
    for (const Case &c : cases) {
        cells.setValue(0, 2, DbValue());
        cells.setValue(0, 3, DbValue());
        grid->reBind();
        const int rights = typedHelp(c.typed);
        EXPECT_TRUE(calls.empty()) << c.typed.toStdString();
        if (c.id.isEmpty()) {
            EXPECT_EQ(rights, 0) << c.typed.toStdString();
            EXPECT_TRUE(cells.value(0, 3).isNull());
            grid->cancelPendingEdit();
            continue;
        }
        EXPECT_EQ(rights, 1);
        EXPECT_EQ(cells.value(0, 2).toString(), c.id);
        EXPECT_EQ(grid->cellText(0, 2), c.code);
        EXPECT_EQ(cells.value(0, 3).toString(), c.id);
        EXPECT_EQ(grid->cellText(0, 3), c.description);
    }
}

// A code typed and confirmed by Enter right after a restart (the year's session
// ended on the server): the code is read again on the session made again and
// taken as with the connection sound, with no word.
TEST_F(GridLookupTest, EnterAfterTypingTakesTheCodeAfterARestart)
{
    cutSession(MainConn);
    EXPECT_EQ(typedHelp(QStringLiteral("abc")), 1);
    EXPECT_EQ(cells.value(0, 2).toString(), QStringLiteral("5"));
    EXPECT_EQ(grid->cellText(0, 3), QStringLiteral("Widget"));
    EXPECT_TRUE(messages->prompts().isEmpty()) << messages->prompts().join(u'/').toStdString();
}

// Enter on a code cell the operator has not typed into: the cell holds the line's
// item id 7, and item 8's code happens to be "7"; the line keeps item 7.
TEST_F(GridLookupTest, EnterOnAnUntypedCellKeepsTheLinesItem)
{
    setLine(7);
    EXPECT_EQ(help(2, Enter), 0);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(cells.value(0, 2).toString(), QStringLiteral("7"));
    EXPECT_EQ(cells.value(0, 3).toString(), QStringLiteral("7"));
    EXPECT_EQ(grid->cellText(0, 3), QStringLiteral("shown 3"));
}
