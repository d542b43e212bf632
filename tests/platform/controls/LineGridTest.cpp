// The line grid over a window's cell array: translation, the column updates and
// their order, moves, lines added and removed, and a large array.

#include "ControlsTesting.h"

#include "platform/controls/Form.h"
#include "platform/controls/KeyCodes.h"
#include "platform/controls/LineGrid.h"
#include "platform/controls/TextBox.h"
#include "tests/support/Printers.h"
#include "tests/support/WidgetDriver.h"

#include <QApplication>
#include <QHeaderView>
#include <QTest>
#include <gtest/gtest.h>

using namespace ControlsTesting;

namespace {

// An item grid as the trading windows lay it out: a hidden line id, an item code
// shown through its value list, a quantity, a locked amount and a narration.
class LineGridTest : public ::testing::Test {
protected:
    // Builds the window, fills the grid from the array, connects the logging handlers and ends on
    // cell (0, 2) with an empty log, so each test's log holds just what the test itself causes.
    void SetUp() override
    {
        window.setSizeTwips(9000, 4000);
        grid = window.add<LineGrid>(QStringLiteral("TDB1"));
        grid->setGeometryTwips(100, 100, 8500, 2500);
        Text1 = window.add<TextBox>(QStringLiteral("Text1"));
        Text1->setGeometryTwips(100, 2800, 2000, 300);

        // The hidden id still takes index 0, so the shown columns are 1 to 4 and agree with the
        // column numbers of the array.
        grid->addColumn(QStringLiteral("Autotrno"))->setVisible(false);
        GridColumn *item = grid->addColumn(QStringLiteral("Item Code *"));
        item->setFieldDefinition(QStringLiteral("ItemAuto»ItemMaster»ItemCode»ItemDesc"));
        item->setButton(true);
        item->valueItems().setTranslate(true);
        item->valueItems().add(QStringLiteral("5"), QStringLiteral("A001"));
        item->valueItems().add(QStringLiteral("6"), QStringLiteral("B002"));
        // Id 0 gets an entry with an empty text, so a line without an item shows a blank cell
        // instead of "0".
        item->valueItems().add(QStringLiteral("0"), QString());
        grid->addColumn(QStringLiteral("Qty"))->setNumberFormat(QStringLiteral("0.000"));
        GridColumn *amount = grid->addColumn(QStringLiteral("Amount"));
        amount->setNumberFormat(QStringLiteral("0.00"));
        amount->setLocked(true);
        grid->addColumn(QStringLiteral("Narration"));

        lines.resize(3, 5);
        const char *rows[3][5] = {{"77", "5", "2", "20", "first"}, {"78", "6", "1.5", "30", "second"}, {"", "0", "", "", ""}};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 5; ++c)
                lines.setValue(r, c, DbValue(QString::fromUtf8(rows[r][c])));
        // The grid is handed the array's address. The tests change the array and read the result
        // through the grid's model, or type in the grid and read the array.
        grid->setArray(&lines);

        // When this handler runs, the column already gives the new value and the old one comes as
        // an argument: typing 7 over 2 in column 2 logs "before 2 2 -> 7". The line is logged
        // ahead of any replacement, so it shows what was typed.
        QObject::connect(grid, &LineGrid::beforeColUpdate, grid, [this](int column, const DbValue &old, bool &cancel) {
            log << QStringLiteral("before %1 %2 -> %3").arg(column).arg(old.toString(), grid->column(column)->value().toString());
            if (replaceWith)
                grid->column(column)->setValue(DbValue(*replaceWith));
            // Set on every call, so a refusal stays in force until the test clears the flag.
            cancel = refuseUpdate;
        });
        QObject::connect(grid, &LineGrid::afterColUpdate, grid, [this](int column) { log << QStringLiteral("after %1").arg(column); });
        QObject::connect(grid, &LineGrid::beforeRowColChange, grid, [this](bool &cancel) {
            log << QStringLiteral("beforeMove");
            cancel = refuseMove;
        });
        // The arguments name the cell that was left; the grid's own current row and column are
        // already those of the new cell.
        QObject::connect(grid, &LineGrid::rowColChange, grid, [this](int lastRow, int lastColumn) {
            log << QStringLiteral("moved from %1,%2 to %3,%4")
                       .arg(lastRow)
                       .arg(lastColumn)
                       .arg(grid->currentRow())
                       .arg(grid->currentColumn());
        });
        // A failed assertion here is fatal, so GoogleTest skips the test body instead of sending
        // keys to a window that is not active.
        ASSERT_TRUE(showActive(&window));
        grid->setFocus();
        grid->setCurrentCell(0, 2);
        // Drops what the placing of the cursor just above has logged.
        log.clear();
    }

    // The cell as the operator sees it, with value list and number format applied. lines.value()
    // gives the stored value, and most checks compare the two: "2" is stored where "2.000" is
    // shown.
    QString shown(int row, int column) const { return grid->model()->index(row, column).data().toString(); }
    void click(int row, int column)
    {
        // visualRect() is in viewport coordinates, so the click must go to the viewport and not to
        // the grid widget. The centre of the cell also keeps clear of a button at its right edge.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                          grid->visualRect(grid->model()->index(row, column)).center());
    }

    Form window;
    LineGrid *grid = nullptr;
    TextBox *Text1 = nullptr;
    CellArray lines;
    // What the handlers saw, in the order it happened; the tests compare it whole or filter it by
    // the start of an entry.
    QStringList log;
    bool refuseUpdate = false;
    bool refuseMove = false;
    // While unset, beforeColUpdate leaves the typed value alone.
    std::optional<QString> replaceWith;
};

}  // namespace

TEST_F(LineGridTest, ValueListShowsCodesForIdsAndStoresIdsForCodes)
{
    EXPECT_EQ(shown(0, 1), QStringLiteral("A001"));
    EXPECT_EQ(shown(1, 1), QStringLiteral("B002"));
    EXPECT_EQ(shown(2, 1), QString()) << "id 0 shows blank";
    // Written straight to the array: "6.00" is not the text of id "6", yet it must find that
    // entry.
    lines.setValue(2, 1, DbValue(QStringLiteral("6.00")));
    EXPECT_EQ(shown(2, 1), QStringLiteral("B002")) << "ids compare as numbers";
    lines.setValue(2, 1, DbValue(QStringLiteral("9")));
    EXPECT_EQ(shown(2, 1), QStringLiteral("9")) << "an id without an entry shows as it is";
    EXPECT_EQ(shown(0, 2), QStringLiteral("2.000"));
    EXPECT_EQ(shown(1, 3), QStringLiteral("30.00"));
    EXPECT_EQ(grid->column(1)->text(), QStringLiteral("A001")) << "the current row is row 0";

    grid->setCurrentCell(1, 1);
    // The reverse way: row 1 holds id 6, and typing the code A001 must store its id 5, not the
    // code.
    type(QStringLiteral("A001"));
    press(Qt::Key_Return);
    EXPECT_TRUE(WidgetDriver::waitUntil([this] { return lines.value(1, 1).toString() == QStringLiteral("5"); }))
        << lines.value(1, 1).toString().toStdString();
    // Enter has moved the cursor on, so it is put back before the next code is typed.
    grid->setCurrentCell(1, 1);
    // Z9 is the text of no entry, and this list is not limited to its entries, so the text itself
    // is stored.
    type(QStringLiteral("Z9"));
    press(Qt::Key_Return);
    EXPECT_TRUE(WidgetDriver::waitUntil([this] { return lines.value(1, 1).toString() == QStringLiteral("Z9"); }));
    grid->column(1)->valueItems().clear();
    EXPECT_EQ(shown(0, 1), QStringLiteral("5")) << "an emptied list translates nothing";
}

// A column whose list is limited to its entries takes a text one of them shows,
// and nothing else: a code of no entry, or a bare number that is some entry's id,
// leaves the cell's id as it was, shown again, with no update raised; the cursor
// moves on as after any edit.
TEST_F(LineGridTest, AListLimitedToItsEntriesKeepsTheIdForATextItDoesNotShow)
{
    grid->column(1)->valueItems().setLimitedToList(true);
    // "Z9" matches nothing at all. "6" is the id of B002 but the shown text of no entry, so it
    // must not be taken as a short way to that item.
    for (const char *typed : {"Z9", "6"}) {
        SCOPED_TRACE(typed);
        grid->setCurrentCell(0, 1);
        // Cleared after the move back to column 1, so the log covers this round's typing and
        // Enter.
        log.clear();
        type(QString::fromLatin1(typed));
        press(Qt::Key_Return);
        // The stored id is expected to stay 5, which would also hold before Enter was handled.
        // Waiting for the closed edit and the moved cursor makes the checks below mean something.
        EXPECT_TRUE(WidgetDriver::waitUntil([this] { return !grid->editActive() && grid->currentColumn() == 2; }));
        EXPECT_EQ(lines.value(0, 1).toString(), QStringLiteral("5"));
        EXPECT_EQ(shown(0, 1), QStringLiteral("A001"));
        EXPECT_TRUE(log.filter(QStringLiteral("before 1")).isEmpty()) << log.join(u' ').toStdString();
        EXPECT_TRUE(log.filter(QStringLiteral("after 1")).isEmpty()) << log.join(u' ').toStdString();
    }
    grid->setCurrentCell(0, 1);
    // The limit does not lock the cell: a text that an entry shows still stores its id, here 6 for
    // B002.
    type(QStringLiteral("B002"));
    press(Qt::Key_Return);
    EXPECT_TRUE(WidgetDriver::waitUntil([this] { return lines.value(0, 1).toString() == QStringLiteral("6"); }));
    EXPECT_EQ(shown(0, 1), QStringLiteral("B002"));
}

TEST_F(LineGridTest, EditIsStoredBeforeAfterUpdateThenTheCursorMoves)
{
    type(QStringLiteral("7"));
    EXPECT_TRUE(grid->editActive());
    EXPECT_EQ(lines.value(0, 2).toString(), QStringLiteral("2")) << "nothing stored while typing";
    press(Qt::Key_Return);
    EXPECT_TRUE(WidgetDriver::waitUntil([this] { return lines.value(0, 2).toString() == QStringLiteral("7"); }));
    // The whole log is compared, so a missing, doubled or swapped event fails: the update is asked
    // for and reported, then the move is asked for and reported.
    EXPECT_EQ(log, QStringList({QStringLiteral("before 2 2 -> 7"), QStringLiteral("after 2"),
                                QStringLiteral("beforeMove"), QStringLiteral("moved from 0,2 to 0,3")}));
    // The array keeps "7" as it was typed; the format adds the decimals for display.
    EXPECT_EQ(shown(0, 2), QStringLiteral("7.000"));
}

TEST_F(LineGridTest, RefusedUpdateKeepsTheOldValueAndTheCell)
{
    refuseUpdate = true;
    type(QStringLiteral("9"));
    press(Qt::Key_Return);
    // Nothing is expected to change, so there is no condition to wait for; the short wait lets
    // pending events run, and a late move or store would show up below.
    QTest::qWait(20);
    EXPECT_EQ(lines.value(0, 2).toString(), QStringLiteral("2"));
    EXPECT_EQ(grid->currentRow(), 0);
    EXPECT_EQ(grid->currentColumn(), 2);
    EXPECT_EQ(log.first(), QStringLiteral("before 2 2 -> 9"));
    EXPECT_FALSE(log.contains(QStringLiteral("after 2")));
    EXPECT_FALSE(log.contains(QStringLiteral("beforeMove"))) << "the refused cell is not left";

    refuseUpdate = false;
    // The second half lets the update through but has the handler swap the value: 5 is typed, -5
    // must be stored.
    replaceWith = QStringLiteral("-5");
    log.clear();
    type(QStringLiteral("5"));
    press(Qt::Key_Return);
    EXPECT_TRUE(WidgetDriver::waitUntil([this] { return lines.value(0, 2).toString() == QStringLiteral("-5"); }))
        << "a handler of beforeColUpdate replaced the value";
}

TEST_F(LineGridTest, EnterMovesRightOverShownColumnsWrappingOnlyWhenAsked)
{
    // Four Enters from column 1 go 2, 3, 4 and then stay on 4, the last column. The locked amount
    // in column 3 is a stop like the others; being locked bars typing, not the cursor.
    grid->setCurrentCell(0, 1);
    QList<int> columns;
    for (int i = 0; i < 4; ++i) {
        press(Qt::Key_Return);
        columns << grid->currentColumn();
    }
    EXPECT_EQ(columns, QList<int>({2, 3, 4, 4}));
    EXPECT_EQ(grid->currentRow(), 0);
    // Now the same key on the last column goes on to the next row, at its first shown column.
    grid->setWrapCellPointer(true);
    press(Qt::Key_Return);
    EXPECT_EQ(grid->currentRow(), 1);
    EXPECT_EQ(grid->currentColumn(), 1) << "the hidden id column is passed over";
}

TEST_F(LineGridTest, OperatorMovesCanBeRefusedProgramMovesCannot)
{
    // An arrow sideways, an arrow down and a mouse click each ask once, which gives the three log
    // entries, and each is refused.
    refuseMove = true;
    press(Qt::Key_Right);
    press(Qt::Key_Down);
    click(1, 4);
    EXPECT_EQ(grid->currentRow(), 0);
    EXPECT_EQ(grid->currentColumn(), 2);
    EXPECT_EQ(log.count(QStringLiteral("beforeMove")), 3);
    log.clear();
    // The refusal is still switched on, yet the call moves the cell, and the log has no
    // beforeMove: a move made by code does not ask.
    grid->setCurrentCell(1, 4);
    EXPECT_EQ(log, QStringList(QStringLiteral("moved from 0,2 to 1,4")));
}

TEST_F(LineGridTest, LockedCellsAndAGridWithoutUpdatesTakeNoTyping)
{
    grid->setCurrentCell(0, 3);
    type(QStringLiteral("5"));
    EXPECT_FALSE(grid->editActive());
    // The narration in column 4 is not locked, so from here on it is the grid's own setting that
    // has to stop the typing.
    grid->setAllowUpdate(false);
    grid->setCurrentCell(0, 4);
    type(QStringLiteral("x"));
    EXPECT_FALSE(grid->editActive());
    EXPECT_EQ(lines.value(0, 4).toString(), QStringLiteral("first"));
    // The filter catches "before 3" and "before 4" as well as "beforeMove", so neither an update
    // nor an operator's move was raised.
    EXPECT_TRUE(log.filter(QStringLiteral("before")).isEmpty());
}

TEST_F(LineGridTest, InsertAndDeleteLinesAsTheWindowsDo)
{
    QObject::connect(grid, &LineGrid::keyDown, grid, [this](int &keyCode, int) {
        if (keyCode == KeyCode::Insert) {
            // Taken before the array grows and the grid is bound again, so the typed 4 lands in
            // row 0, the line it was typed on.
            grid->commitPendingEdit();
            const int row = lines.appendRow();
            lines.setValue(row, 2, DbValue(1));
            // The array was changed behind the grid's back; the grid has to take up the new row
            // count before the new row can be made current.
            grid->reBind();
            grid->setCurrentCell(row, 1);
        } else if (keyCode == KeyCode::Delete) {
            grid->deleteCurrentRow();
        }
    });
    type(QStringLiteral("4"));
    press(Qt::Key_Insert);
    EXPECT_EQ(lines.value(0, 2).toString(), QStringLiteral("4")) << "the pending edit was taken first";
    ASSERT_EQ(lines.rowCount(), 4);
    EXPECT_EQ(grid->shownRowCount(), 4);
    EXPECT_EQ(grid->currentRow(), 3);
    EXPECT_EQ(shown(3, 2), QStringLiteral("1.000"));

    grid->setCurrentCell(1, 4);
    press(Qt::Key_Delete);
    ASSERT_EQ(lines.rowCount(), 3);
    EXPECT_EQ(grid->currentRow(), 1);
    EXPECT_EQ(shown(1, 4), QString()) << "the row below moved up into the current row";
    EXPECT_EQ(lines.value(0, 0).toString(), QStringLiteral("77"));
    // Three rows are left, so row 2 is the last and no row can move up into it.
    grid->setCurrentCell(2, 4);
    press(Qt::Key_Delete);
    EXPECT_EQ(grid->currentRow(), 1) << "deleting the last row makes the one above current";
}

TEST_F(LineGridTest, PendingEditWaitsWhileTheFocusIsElsewhere)
{
    type(QStringLiteral("3"));
    // Tab leaves the grid for the text box; it does not go to the next cell.
    press(Qt::Key_Tab);
    EXPECT_EQ(focusName(), QStringLiteral("Text1"));
    EXPECT_TRUE(grid->editActive()) << "leaving the grid keeps the typed value pending";
    EXPECT_EQ(lines.value(0, 2).toString(), QStringLiteral("2"));
    // The column already gives the typed 3 while the array still holds 2, so code can read a
    // pending value without storing it.
    EXPECT_EQ(grid->column(2)->value().toString(), QStringLiteral("3"));
    EXPECT_TRUE(grid->commitPendingEdit());
    EXPECT_EQ(lines.value(0, 2).toString(), QStringLiteral("3"));
    // Taking the edit by code raises the two update events and no move, since the cursor stays
    // where it is.
    EXPECT_EQ(log, QStringList({QStringLiteral("before 2 2 -> 3"), QStringLiteral("after 2")}));
}

TEST_F(LineGridTest, EnterAfterATypedCodeIsSeenBeforeTheGridTakesIt)
{
    // The code-field lookup's confirmation: the handler reads the typed code, takes
    // the edit, stores the id, and queues a Right for the description column.
    QString typedCode;
    QObject::connect(grid, &LineGrid::keyDown, grid, [&](int &keyCode, int) {
        if (keyCode != KeyCode::Return || grid->currentColumn() != 1)
            return;
        // The text typed so far can be read here because the edit is still pending.
        typedCode = grid->column(1)->value().toString();
        // Closing the edit first makes the id set below the last value written to the cell; at
        // this point the list has no entry for the typed text.
        grid->commitPendingEdit();
        grid->column(1)->valueItems().add(QStringLiteral("8"), QStringLiteral("C003"));
        grid->column(1)->setValue(DbValue(8));
        // The key code is left as it is, so the grid still makes its own Enter move from column 1
        // to 2. The queued Right arrives after that and goes on to 3.
        Form::sendRight();
    });
    grid->setCurrentCell(0, 1);
    type(QStringLiteral("c003"));
    press(Qt::Key_Return);
    EXPECT_EQ(typedCode, QStringLiteral("c003"));
    EXPECT_EQ(lines.value(0, 1).toString(), QStringLiteral("8"));
    EXPECT_EQ(shown(0, 1), QStringLiteral("C003"));
    EXPECT_EQ(grid->currentColumn(), 2) << "Enter moved the grid once";
    EXPECT_TRUE(WidgetDriver::waitUntil([this] { return grid->currentColumn() == 3; })) << "then the queued Right";
}

// A column that lets only digits in (a character filter on the key press, as the
// amount columns have) still ends its cell by Enter and drops its edit by Esc; a
// handler that moves the cell itself keeps a dropped key dropped.
TEST_F(LineGridTest, EnterAndEscEndACellWhoseFilterDropsThem)
{
    bool moveToNarration = false;
    // Enter and Esc are not digits either, so in column 2 they are set to 0 like a letter. The
    // grid must act on them all the same.
    QObject::connect(grid, &LineGrid::keyPress, grid, [&](int &keyAscii) {
        if (grid->currentColumn() == 2 && !(keyAscii >= '0' && keyAscii <= '9'))
            keyAscii = 0;
        if (moveToNarration && keyAscii == 0) {
            grid->commitPendingEdit();
            grid->setCurrentColumn(4);
        }
    });
    struct Case {
        const char *name;
        QString typed;
        Qt::Key key;
        // Switches on the part of the handler that takes the edit and goes to column 4 when a key
        // is dropped.
        bool handlerMoves;
        // This and the two fields below are the expected state after the key: the array's value,
        // the current column and whether an edit is still open.
        const char *stored;
        int column;
        bool editing;
    };
    const Case cases[] = {
        {"Enter stores and moves on", QStringLiteral("35x"), Qt::Key_Return, false, "35", 3, false},
        {"Esc drops the edit", QStringLiteral("9"), Qt::Key_Escape, false, "2", 2, false},
        {"a handler that moved keeps its move", QStringLiteral("4"), Qt::Key_Return, true, "4", 4, false},
    };
    for (const Case &c : cases) {
        // The round before leaves another value in the cell, so each case starts again from 2, and
        // the refresh has the grid read the array anew.
        lines.setValue(0, 2, DbValue(QStringLiteral("2")));
        grid->refresh();
        moveToNarration = c.handlerMoves;
        grid->setFocus();
        grid->setCurrentCell(0, 2);
        type(c.typed);
        ASSERT_TRUE(grid->editActive()) << c.name;
        press(c.key);
        EXPECT_EQ(lines.value(0, 2).toString(), QString::fromLatin1(c.stored)) << c.name;
        EXPECT_EQ(grid->currentColumn(), c.column) << c.name;
        EXPECT_EQ(grid->editActive(), c.editing) << c.name;
        // The next digits start the cell afresh: they replace its value.
        if (!c.handlerMoves) {
            // Enter has moved on to column 3, so the cell is entered again. Had the old text been
            // kept, the first case would end as 3561.
            grid->setCurrentCell(0, 2);
            type(QStringLiteral("61"));
            press(Qt::Key_Return);
            EXPECT_EQ(lines.value(0, 2).toString(), QStringLiteral("61")) << c.name;
        }
    }
}

// The captions read on the heading's colour also while the grid is disabled, as a
// voucher's grid is while it is browsed: the darkest and lightest pixels of a
// caption's section lie far apart.
TEST_F(LineGridTest, HeadingCaptionsReadOnTheirColourEnabledOrNot)
{
    for (const bool enabled : {true, false}) {
        // A middle grey, a dark and a light colour: one fixed caption colour could suit some of
        // them and be lost on another.
        for (const QColor &back : {QColor(0x80, 0x80, 0x80), QColor(0x20, 0x30, 0x60), QColor(0xe0, 0xe0, 0xc0)}) {
            grid->setEnabled(enabled);
            grid->setHeadBackColor(back);
            QHeaderView *header = grid->horizontalHeader();
            const QImage image = header->grab().toImage();
            // Section 1 is measured because section 0 belongs to the hidden id column.
            const int left = header->sectionViewportPosition(1);
            // Each starts at the opposite end of the scale, so the first pixel read sets both.
            int darkest = 255, lightest = 0;
            // Two pixels are left out on each side, so the lines between the sections do not pass
            // for a readable caption.
            for (int x = left + 2; x < left + header->sectionSize(1) - 2; ++x)
                for (int y = 2; y < image.height() - 2; ++y) {
                    const int l = QColor(image.pixel(x, y)).lightness();
                    darkest = std::min(darkest, l);
                    lightest = std::max(lightest, l);
                }
            // Lightness runs from 0 to 255. On the grey of 128, black text gives a distance of 128
            // and white 127, while a dimmed grey of 160 would give 32 and fail.
            EXPECT_GE(lightest - darkest, 100) << (enabled ? "enabled on " : "disabled on ") << back.name().toStdString();
        }
    }
    grid->setEnabled(true);
}

TEST_F(LineGridTest, CheckBoxColumnTogglesOnAClick)
{
    grid->column(4)->valueItems().setPresentation(ValueItems::Presentation::CheckBox);
    lines.setValue(0, 4, DbValue(0));
    // The current cell is (0, 2), so this one click has to reach the box and toggle it without a
    // first click to select the cell.
    click(0, 4);
    EXPECT_EQ(lines.value(0, 4).toString(), QStringLiteral("-1"));
    EXPECT_EQ(grid->model()->index(0, 4).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    click(0, 4);
    EXPECT_EQ(lines.value(0, 4).toString(), QStringLiteral("0"));
    press(Qt::Key_Space);
    EXPECT_EQ(lines.value(0, 4).toString(), QStringLiteral("0")) << "Space is left to the window";
    // One update for each of the two clicks and none for Space.
    EXPECT_EQ(log.filter(QStringLiteral("after 4")).size(), 2);
}

TEST_F(LineGridTest, RowForANewLineAppendsWithTheColumnDefaults)
{
    grid->setAllowAddNew(true);
    grid->column(2)->setDefaultValue(DbValue(0));
    // The three lines of the array and one empty row below them for a new line.
    EXPECT_EQ(grid->shownRowCount(), 4);
    // Row 3 does not exist in the array yet; it is added when the typed text is stored.
    grid->setCurrentCell(3, 4);
    type(QStringLiteral("new line"));
    // Leaving the row stores the edit and appends the line. The quantity was not typed and gets
    // its default 0, a fresh empty row follows as the fifth, and the cursor ends on row 2.
    press(Qt::Key_Up);
    ASSERT_EQ(lines.rowCount(), 4);
    EXPECT_EQ(lines.value(3, 4).toString(), QStringLiteral("new line"));
    EXPECT_EQ(lines.value(3, 2).toString(), QStringLiteral("0"));
    EXPECT_EQ(grid->shownRowCount(), 5);
    EXPECT_EQ(grid->currentRow(), 2);
}

TEST_F(LineGridTest, HeadingAndCellButtonClicksTellTheWindowWithoutMoving)
{
    QList<int> heads, buttons;
    QObject::connect(grid, &LineGrid::headClick, grid, [&](int column) { heads << column; });
    QObject::connect(grid, &LineGrid::buttonClick, grid, [&](int column) { buttons << column; });
    QHeaderView *header = grid->horizontalHeader();
    // Five pixels into the section, halfway down the heading, and sent to the header's viewport,
    // which takes the mouse events.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(header->sectionViewportPosition(4) + 5, header->height() / 2));
    EXPECT_EQ(heads, QList<int>({4}));
    EXPECT_EQ(grid->currentColumn(), 2) << "a heading click leaves the current cell";

    grid->setCurrentCell(1, 1);
    const QRect cell = grid->visualRect(grid->model()->index(1, 1));
    // Three pixels from the right edge falls on the button; the click further down, at the left
    // edge of the same cell, must add nothing to the list.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(cell.right() - 3, cell.center().y()));
    EXPECT_EQ(buttons, QList<int>({1}));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(cell.left() + 3, cell.center().y()));
    EXPECT_EQ(buttons.size(), 1) << "only the button itself";
}

TEST_F(LineGridTest, CurrentRowPutOnAScreenLine)
{
    lines.resize(200, 5);
    // The array has grown from 3 to 200 rows, and the grid must know them before row 100 can be
    // its first.
    grid->reBind();
    grid->setFirstRow(100);
    grid->setDisplayRow(3);
    EXPECT_EQ(grid->currentRow(), 103);
    EXPECT_EQ(grid->displayRow(), 3);
    EXPECT_EQ(grid->firstRow(), 100);
}

// Their speed is measured in bench_linegrid.
TEST_F(LineGridTest, FiftyThousandRowsShowSortAndKeepTheirPlace)
{
    CellArray big(50000, 5);
    for (int r = 0; r < big.rowCount(); ++r) {
        // Even rows get id 6 and odd rows id 5, so the last row, 49999, shows A001.
        big.setValue(r, 1, DbValue(r % 2 ? 5 : 6));
        // 7919 shares no factor with 50000, so the numbers 0 to 49999 each occur once in mixed
        // order and the sort has a known top value. The largest product, about 396 million, still
        // fits an int.
        big.setValue(r, 2, DbValue(QString::number((r * 7919) % 50000)));
        big.setValue(r, 4, DbValue(QStringLiteral("line %1").arg(r)));
    }
    grid->setArray(&big);
    grid->setCurrentCell(49999, 2);
    grid->grab();
    EXPECT_EQ(shown(49999, 1), QStringLiteral("A001"));
    grid->setFirstRow(25000);
    grid->grab();
    // The values are stored as text, so the comparison matters: as text, "9999" would stand above
    // "49999". The array is sorted directly, hence the refresh, which must not scroll the grid
    // away from row 25000.
    big.sortRows(0, big.rowCount() - 1, 2, Qt::DescendingOrder, CellArray::Compare::Number);
    grid->refresh();
    grid->grab();
    EXPECT_EQ(big.value(0, 2).toString(), QStringLiteral("49999"));
    EXPECT_EQ(grid->firstRow(), 25000);
}

TEST(CellArraySort, RangeByColumnAsTextNumberOrDate)
{
    CellArray a(6, 2);
    const char *text[] = {"head", "banana", "Apple", "cherry", "apple", "tail"};
    const char *numbers[] = {"", "10", "9.5", "-1", "100", ""};
    for (int r = 0; r < 6; ++r) {
        a.setValue(r, 0, DbValue(QString::fromLatin1(text[r])));
        a.setValue(r, 1, DbValue(QString::fromLatin1(numbers[r])));
    }
    // Both ends of the range are included, so "head" and "tail" stay put. "Apple" from row 2 stays
    // ahead of "apple" from row 4, as equal texts keep their order.
    a.sortRows(1, 4, 0, Qt::AscendingOrder, CellArray::Compare::Text);
    QStringList order;
    for (int r = 0; r < 6; ++r)
        order << a.value(r, 0).toString();
    EXPECT_EQ(order, QStringList({QStringLiteral("head"), QStringLiteral("Apple"), QStringLiteral("apple"),
                                  QStringLiteral("banana"), QStringLiteral("cherry"), QStringLiteral("tail")}))
        << "only rows 1 to 4, without regard to case, equal ones in their order";
    // As numbers the order is 100, 10, 9.5, -1; as text, 9.5 would come first.
    a.sortRows(1, 4, 1, Qt::DescendingOrder, CellArray::Compare::Number);
    EXPECT_EQ(a.value(1, 1).toString(), QStringLiteral("100"));
    EXPECT_EQ(a.value(4, 1).toString(), QStringLiteral("-1"));

    CellArray dates(3, 1);
    dates.setValue(0, 0, DbValue(QStringLiteral("2024-04-01")));
    // Read day first, as 15 March, so it goes ahead of 31 March with its time and of 1 April,
    // although the three are written differently.
    dates.setValue(1, 0, DbValue(QStringLiteral("15/03/2024")));
    dates.setValue(2, 0, DbValue(QStringLiteral("2024-03-31 10:00:00")));
    dates.sortRows(0, 2, 0, Qt::AscendingOrder, CellArray::Compare::Date);
    EXPECT_EQ(dates.value(0, 0).toString(), QStringLiteral("15/03/2024"));
    EXPECT_EQ(dates.value(2, 0).toString(), QStringLiteral("2024-04-01"));
}
