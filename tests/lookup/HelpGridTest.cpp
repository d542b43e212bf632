// The grid lookup, a single pick, as its callers use it: the connection the caller
// names, the row picked, Exit, Escape and the close box, the search boxes and the
// sort, and the query that returns no row.

#include "common/Globals.h"
#include "lookup/HelpGrid.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/Label.h"
#include "platform/controls/LineGrid.h"
#include "platform/controls/MaskedDateBox.h"
#include "platform/controls/NumericBox.h"
#include "platform/controls/TextBox.h"
#include "tests/support/WidgetDriver.h"
#include "tests/support/Workstation.h"

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Sends one key to the widget that has the focus at that moment, not to a named control. With no
// active window focusWidget() is null, so call it after open() has returned a dialog or inside a
// running modal show.
void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}

// Sends the text one key at a time, so the control's key handling runs for each character, as it
// would for an operator. setText() on a control skips that, and some tests below use it for just
// that reason.
void type(const QString &text)
{
    QTest::keyClicks(QApplication::focusWidget(), text);
}

// The dialog takes its inputs and gives back its answer through the Help* globals and two static
// flags of HelpGrid. The fixture therefore sets them all before each test, and a test changes just
// the ones it is about before calling open().
class HelpGridTest : public WorkstationTest {
protected:
    void SetUp() override
    {
        WorkstationTest::SetUp();
        // Ledgers whose names begin with "ab" at rows 1, 3 and 4 (in code order).
        MainConn.execute(QStringLiteral(
            "INSERT INTO Master (AutoTrNo, AC_CODE, AC_NAME, CL_BAL) VALUES (11, 'L1', 'Cab Agency', 10), "
            "(12, 'L2', 'Abhay Stores', 20.5), (13, 'L3', 'Bharat Stores', 30), (14, 'L4', 'ABC Traders', 40), "
            "(15, 'L5', 'abdul & sons', 50)"));
        // The order by ac_code puts L1 to L5 on rows 0 to 4, so row numbers in the tests can be
        // read off the inserts: row 3 is L4, ABC Traders, with AutoTrNo 14.
        HelpQuery = QStringLiteral("select AutoTrNo, ac_code as Code, ac_name as Name from master order by ac_code");
        // The key column goes by the heading the query gives it (the alias Code), not by the
        // table's ac_code.
        HelpKeyColumn = QStringLiteral("Code");
        HelpSecondColumn.clear();
        HelpThirdColumn.clear();
        // A stale value on purpose: a test can then tell a second value that was written or
        // emptied from one that was left alone.
        HelpSecondValue = QStringLiteral("left over");
        HelpResult.clear();
        // The zero-based column the search starts in. With the query above, 2 is Name, so the text
        // box for names gets the focus.
        HelpMode = 2;
        // Both flags are static and outlive any one dialog, so a value left by an earlier test
        // would reach the next one.
        HelpGrid::isConn = false;
        HelpGrid::isNoRecord = false;
    }

    // Shows the dialog without a modal loop, so the test itself goes on and can press keys between
    // checks. It gives null if loadRows() refuses or the window does not become active in time;
    // callers stop on that with ASSERT_TRUE, since press() and type() need the focus to be inside
    // the dialog. The caller owns the dialog.
    std::unique_ptr<HelpGrid> open()
    {
        auto dialog = std::make_unique<HelpGrid>(LookupKinds::Connections{Conn, MainConn});
        if (!dialog->loadRows())
            return nullptr;
        dialog->show();
        dialog->activateWindow();
        if (!QTest::qWaitForWindowActive(dialog.get()))
            return nullptr;
        return dialog;
    }

    static LineGrid *grid(HelpGrid &d) { return d.find<LineGrid>(QStringLiteral("TDBGrid")); }
    static TextBox *text1(HelpGrid &d) { return d.find<TextBox>(QStringLiteral("Text1")); }
};

// The query returns the name of the database it runs in, so the picked value itself shows which
// connection was used: the master database with isConn set, the year's database without it.
TEST_F(HelpGridTest, QueryRunsOnTheConnectionTheCallerNames)
{
    HelpQuery = QStringLiteral("select database() as Db");
    HelpKeyColumn = QStringLiteral("Db");
    // The query has a single column, so the search has to start in column 0 instead of the
    // fixture's 2.
    HelpMode = 0;
    struct Case {
        bool isConn;
        QString database;
    } cases[] = {{true, MasterDbName}, {false, YearDb}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.isConn);
        // Set again on each pass, so the second lookup does not depend on what the first one left
        // in the globals.
        HelpKeyColumn = QStringLiteral("Db");
        HelpGrid::isConn = c.isConn;
        auto dialog = open();
        ASSERT_TRUE(dialog);
        // Nothing has been typed, so Return takes the row the dialog opened on, here the single
        // row there is.
        press(Qt::Key_Return);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(HelpResult, c.database);
        EXPECT_FALSE(HelpGrid::isConn) << "every close sets it back";
        EXPECT_FALSE(HelpGrid::isNoRecord);
    }
    EXPECT_TRUE(messages->shown().empty());
}

// Calls showModal() with nobody there to press a key: with no rows it has to return by itself. The
// caller learns of the empty list from isNoRecord, because HelpResult keeps what it held before.
// isConn goes back to false on this path too.
TEST_F(HelpGridTest, NoRowsIsToldAndTheCallersResultStays)
{
    HelpQuery = QStringLiteral("select fd_desc as Narration from descrip ");
    HelpKeyColumn = QStringLiteral("Narration");
    HelpResult = QStringLiteral("kept");
    HelpGrid::isConn = true;
    HelpGrid::showModal(LookupKinds::Connections{Conn, MainConn});
    // Comparing the whole list also proves that the message came once.
    ASSERT_EQ(messages->prompts(), QStringList{QStringLiteral("There is no Records to Display ....!")});
    EXPECT_EQ(messages->shown()[0].icon(), int(Msg::Information));
    EXPECT_EQ(messages->shown()[0].title, QStringLiteral("Velmor Technology"));
    EXPECT_TRUE(HelpGrid::isNoRecord);
    EXPECT_EQ(HelpResult, QStringLiteral("kept"));
    EXPECT_FALSE(HelpGrid::isConn);
}

// Exit and Escape empty the result, the second value and both column names. After the close box
// the caller still reads the value it had put in HelpResult itself. isNoRecord stays false in all
// three cases, as it tells of an empty list and not of a lookup left without a pick.
TEST_F(HelpGridTest, ExitEscapeAndTheCloseBox)
{
    enum class Leave { Exit, Escape, CloseBox };
    for (Leave how : {Leave::Exit, Leave::Escape, Leave::CloseBox}) {
        SCOPED_TRACE(int(how));
        // The inputs are filled in on each pass because Exit and Escape have emptied them on the
        // pass before.
        HelpResult = QStringLiteral("caller's");
        HelpKeyColumn = QStringLiteral("Code");
        HelpSecondColumn = QStringLiteral("Name");
        HelpSecondValue = QStringLiteral("old");
        auto dialog = open();
        ASSERT_TRUE(dialog);
        if (how == Leave::Exit)
            dialog->find<CommandButton>(QStringLiteral("Command1"))->click();
        else if (how == Leave::Escape)
            press(Qt::Key_Escape);
        else
            dialog->close();
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_FALSE(HelpGrid::isNoRecord);
        if (how == Leave::CloseBox) {
            EXPECT_EQ(HelpResult, QStringLiteral("caller's")) << "the close box chooses nothing and empties nothing";
            EXPECT_EQ(HelpKeyColumn, QStringLiteral("Code"));
        } else {
            EXPECT_TRUE(HelpResult.isEmpty());
            EXPECT_TRUE(HelpKeyColumn.isEmpty());
            EXPECT_TRUE(HelpSecondColumn.isEmpty());
            EXPECT_TRUE(HelpSecondValue.isEmpty());
        }
    }
}

// Rows 1, 3 and 4 (Abhay, ABC, abdul) begin with "ab" whatever their case. Typing goes to row 1,
// Right goes on to 3 and then 4, and a further Right reports that nothing is found and stays on 4.
TEST_F(HelpGridTest, TypingFindsTheStartOfANameAndArrowsStep)
{
    auto dialog = open();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->find<Label>(QStringLiteral("Label1"))->text(), QStringLiteral(" Search For Name"));
    ASSERT_EQ(QApplication::focusWidget(), text1(*dialog));
    LineGrid *g = grid(*dialog);
    type(QStringLiteral("ab"));  // "Cab Agency" holds ab, but not at its start
    EXPECT_EQ(g->currentRow(), 1);
    EXPECT_TRUE(g->selectedRows().contains(1));
    press(Qt::Key_Right);
    EXPECT_EQ(g->currentRow(), 3);
    press(Qt::Key_Right);
    EXPECT_EQ(g->currentRow(), 4);
    press(Qt::Key_Right);  // past the last one
    EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("Not Found ......!")});
    EXPECT_EQ(g->currentRow(), 4);
    press(Qt::Key_Left);
    EXPECT_EQ(g->currentRow(), 3);
    // The box drops both quote characters, so the search text is still "ab".
    type(QStringLiteral("'\""));
    EXPECT_EQ(text1(*dialog)->text(), QStringLiteral("ab"));
    // Up steps row by row and pays no heed to the search text: from 3 to 2, 1 and 0. Return then
    // takes the current row, Cab Agency, though it does not begin with "ab".
    press(Qt::Key_Up);
    press(Qt::Key_Up);
    press(Qt::Key_Up);
    press(Qt::Key_Up);  // already on the first row: stays
    EXPECT_EQ(g->currentRow(), 0);
    press(Qt::Key_Return);
    EXPECT_EQ(HelpResult, QStringLiteral("L1"));
    EXPECT_EQ(HelpMode, 2);
}

// The column names are given in another case than the query's aliases and are still found. Typing
// "l3" in the Code column reaches row 2, whose id 13 comes back although its column is hidden.
TEST_F(HelpGridTest, SecondValueAndHiddenIdsComeBack)
{
    HelpQuery = QStringLiteral("select AutoTrNo as autoTrNo1, ac_code as Code, ac_name as Name from master "
                               "order by ac_code");
    HelpKeyColumn = QStringLiteral("AUTOTRNO1");
    HelpSecondColumn = QStringLiteral("name");
    HelpMode = 1;
    auto dialog = open();
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(grid(*dialog)->column(0)->isVisible());
    EXPECT_TRUE(grid(*dialog)->column(1)->isVisible());
    type(QStringLiteral("l3"));
    press(Qt::Key_Return);
    EXPECT_EQ(HelpResult, QStringLiteral("13"));
    EXPECT_EQ(HelpSecondValue, QStringLiteral("Bharat Stores"));
    // The second column's name is used up by the pick, so it cannot carry over into a lookup that
    // asks for one value.
    EXPECT_TRUE(HelpSecondColumn.isEmpty());

    // The next lookup asks for no second value and gets none.
    HelpKeyColumn = QStringLiteral("Code");
    auto again = open();
    ASSERT_TRUE(again);
    press(Qt::Key_Return);
    EXPECT_EQ(HelpResult, QStringLiteral("L1")) << "the box of the start column is empty: the first row";
    EXPECT_EQ(HelpSecondValue, QStringLiteral("Bharat Stores")) << "not the first row's name";
}

// The casts fix the types the result columns have, and the start column 2 is the double Bal, so
// the number box takes the focus instead of the text box. The balance 20.5 shows as 20.50, while
// the id under Max_Digit shows as a plain 11.
TEST_F(HelpGridTest, NumbersShowTwoDecimalsAndAreSearchedByValue)
{
    HelpQuery = QStringLiteral("select ac_code as Code, cast(AutoTrNo as signed) as Id, cast(cl_bal as double) as Bal, "
                               "AutoTrNo as Max_Digit from master order by ac_code");
    HelpMode = 2;
    auto dialog = open();
    ASSERT_TRUE(dialog);
    LineGrid *g = grid(*dialog);
    EXPECT_EQ(g->cellText(1, 2), QStringLiteral("20.50"));
    EXPECT_EQ(g->column(2)->alignment(), GridColumn::Alignment::Right);
    EXPECT_EQ(g->cellText(0, 3), QStringLiteral("11"));
    auto *box = dialog->find<NumericBox>(QStringLiteral("MyNum1"));
    ASSERT_EQ(QApplication::focusWidget(), box);
    EXPECT_EQ(box->text(), QStringLiteral("0.00"));
    // Typed as 40 and found as the balance of L4 on row 3; the box then shows the number with its
    // two decimals.
    box->setText(QStringLiteral("40"));
    dialog->find<CommandButton>(QStringLiteral("CmdSearch"))->click();
    EXPECT_EQ(g->currentRow(), 3);
    EXPECT_EQ(box->text(), QStringLiteral("40.00"));
    WidgetDriver::saveScreenshot(dialog.get(), QStringLiteral("lookup-helpgrid.png"));
    EXPECT_TRUE(messages->shown().empty());
}

// The bills lie on rows 0 to 3 in the order S1 to S4, and those of 1 April are rows 1 and 3. Right
// and Left must pass over row 2, which is 1 May.
TEST_F(HelpGridTest, DatesAreSearchedByTheDayTyped)
{
    MainConn.execute(QStringLiteral("INSERT INTO Inv_Mast (Autotrno, BillNo, BillDate) VALUES (1, 'S1', '2024-04-02'), "
                                    "(2, 'S2', '2024-04-01'), (3, 'S3', '2024-05-01'), (4, 'S4', '2024-04-01')"));
    HelpQuery = QStringLiteral("select BillNo, cast(BillDate as date) as BillDate from Inv_Mast order by Autotrno");
    HelpKeyColumn = QStringLiteral("BillNo");
    HelpMode = 1;
    auto dialog = open();
    ASSERT_TRUE(dialog);
    LineGrid *g = grid(*dialog);
    EXPECT_EQ(g->cellText(1, 1), QStringLiteral("01/04/2024"));
    auto *box = dialog->find<MaskedDateBox>(QStringLiteral("MyDate"));
    ASSERT_EQ(QApplication::focusWidget(), box);
    EXPECT_EQ(box->text(), QStringLiteral("  /  /    "));
    // A date typed: Right and Left step through the bills of that day.
    type(QStringLiteral("01042024"));
    EXPECT_FALSE(dialog->find<CommandButton>(QStringLiteral("CmdSearch"))->isEnabled());
    press(Qt::Key_Right);
    EXPECT_EQ(g->currentRow(), 1);
    press(Qt::Key_Right);
    EXPECT_EQ(g->currentRow(), 3);
    press(Qt::Key_Left);
    EXPECT_EQ(g->currentRow(), 1);
    EXPECT_TRUE(messages->shown().empty());

    // The Search button checks the date first.
    auto *search = dialog->find<CommandButton>(QStringLiteral("CmdSearch"));
    // The date typed above left the button disabled, so the test enables it before clicking.
    search->setEnabled(true);
    // Month 13 does not exist: the box is blanked and the current row stays at 1.
    box->setText(QStringLiteral("31/13/2024"));
    search->click();
    ASSERT_EQ(messages->prompts(), QStringList{QStringLiteral("Invalid Date")});
    EXPECT_TRUE(box->isBlank());
    EXPECT_EQ(g->currentRow(), 1);
    search->setEnabled(true);
    // The day comes first: this is 1 May, row 2. Read as 5 January it would match no bill.
    box->setText(QStringLiteral("01/05/2024"));
    search->click();
    EXPECT_EQ(g->currentRow(), 2);
    EXPECT_EQ(box->text(), QStringLiteral("01/05/2024"));
    // Moves off the row just found, to show that Return takes the current row (S2) and not the
    // last match (S3).
    g->setCurrentRow(1);
    press(Qt::Key_Return);
    EXPECT_EQ(HelpResult, QStringLiteral("S2"));
    EXPECT_EQ(messages->shown().size(), 1u);
}

// The expected order ignores case: ABC, abdul, Abhay. By character codes "abdul & sons" would come
// last. After the sort the cursor is on the first row, though it stood on row 3.
TEST_F(HelpGridTest, SortOrdersByTheClickedColumn)
{
    auto dialog = open();
    ASSERT_TRUE(dialog);
    LineGrid *g = grid(*dialog);
    g->setCurrentRow(3);
    Q_EMIT g->headClick(2);
    // The heading click opens a menu and notes the column. The test closes the menu and calls
    // sortEntry() directly.
    dialog->askMenu()->close();
    EXPECT_EQ(dialog->SearchCol(), 2);
    dialog->sortEntry();
    EXPECT_EQ(g->currentRow(), 0);
    QStringList names;
    for (int r = 0; r < dialog->list().GridArray().rowCount(); ++r)
        names << g->cellText(r, 2);
    EXPECT_EQ(names, (QStringList{QStringLiteral("ABC Traders"), QStringLiteral("abdul & sons"),
                                  QStringLiteral("Abhay Stores"), QStringLiteral("Bharat Stores"),
                                  QStringLiteral("Cab Agency")}));
}

// showModal() does not return until the dialog closes, so the keys have to come from a timer that
// fires inside its event loop. The timer waits until the dialog is active and a text box has the
// focus; earlier keys would go elsewhere. The typed flag shows that this really ran.
TEST_F(HelpGridTest, ModalShowHandsThePickBack)
{
    bool typed = false;
    QTimer::singleShot(0, [&] {
        WidgetDriver::waitUntil([] {
            auto *d = qobject_cast<HelpGrid *>(QApplication::activeModalWidget());
            return d && d->isActiveWindow() && qobject_cast<TextBox *>(QApplication::focusWidget());
        });
        type(QStringLiteral("bha"));
        press(Qt::Key_Return);
        typed = true;
    });
    HelpGrid::showModal(LookupKinds::Connections{Conn, MainConn});
    EXPECT_TRUE(typed);
    EXPECT_EQ(HelpResult, QStringLiteral("L3"));
}

}  // namespace
