// The tick-list lookup over the account groups: its statements, the
// ticks and their count, the prefix search, View moving this workstation's mark
// onto exactly the ticked groups in one unit of work, and the ways out that write
// nothing.

#include "common/Globals.h"
#include "lookup/SelectedHelpXarray.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/Label.h"
#include "platform/controls/LineGrid.h"
#include "platform/controls/TextBox.h"
#include "tests/lookup/HandOver.h"
#include "tests/support/WidgetDriver.h"
#include "tests/support/Workstation.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Goes to the focused widget, so the same key can mean different things depending on where the
// test has left the focus.
void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}

// Types character by character. The prefix search runs after each one, so a text may find a row at
// first and lose it later.
void type(const QString &text)
{
    QTest::keyClicks(QApplication::focusWidget(), text);
}

TEST(XarrayKindsTest, CategoryKind)
{
    const auto q = XarrayKinds::queryFor(QStringLiteral("CATEGORY"));
    ASSERT_TRUE(q);
    EXPECT_EQ(q->title, QStringLiteral("HELP OF CATEGORY MASTER WITH CATEGORY CODE/NAME"));
    // The leading 0 makes column 0 the tick, unticked at load. The code, the name, the marks and
    // the id follow as columns 1 to 4.
    EXPECT_EQ(q->sql, QStringLiteral("Select 0, ct_code, ct_name, BranchStr, autotrno from Category order by ct_code"));
    EXPECT_EQ(q->db, LookupKinds::Db::Master);
    // Counted from 0, this is autotrno, the value that markStatement puts into its where clause.
    EXPECT_EQ(q->keyColumn, 4);
    // Takes one letter out wherever it stands: BAC becomes BC. A row that held only A keeps an
    // empty string, not NULL.
    EXPECT_EQ(XarrayKinds::clearStatement(QStringLiteral("CATEGORY"), QStringLiteral("A")),
              QStringLiteral("Update CATEGORY set branchstr = replace (branchstr,'A','') where branchstr like '%A%'"));
    // Padding to one character more than the present length appends just the A: B becomes BA and
    // an empty string becomes A. NULL needs its own branch because rpad of NULL is NULL.
    EXPECT_EQ(XarrayKinds::markStatement(QStringLiteral("CATEGORY"), QStringLiteral("A"), DbValue(4)),
              QStringLiteral("Update Category set branchstr = if(( branchstr) is not null, "
                             "rpad(branchstr,length(branchstr)+1,'A ') ,'A') where  AutoTrNo ='4'"));
    // MASTER is a kind of the other lookup dialog. Here it gives no query at all.
    EXPECT_FALSE(XarrayKinds::queryFor(QStringLiteral("MASTER")));
    const auto columns = XarrayKinds::columns(QStringLiteral("CATEGORY"), 7800);
    ASSERT_EQ(columns.size(), 8u);
    EXPECT_EQ(columns[0].caption, QStringLiteral("Show"));
    EXPECT_TRUE(columns[0].checkBox && !columns[0].locked);
    EXPECT_EQ(columns[2].width, 5000) << "the name fills the rest of the grid";
    EXPECT_FALSE(columns[4].visible || columns[7].visible);
}

class GroupPick : public WorkstationTest {
protected:
    void SetUp() override
    {
        WorkstationTest::SetUp();
        // Opens on column 2, the name. HelpKeyColumn gets a value of its own because this dialog
        // must leave it alone.
        handOverKind(QStringLiteral("CATEGORY"));
        HelpMode = 2;
        HelpKeyColumn = QStringLiteral("kept");
        FormMode = QStringLiteral("EDIT");
        // In code order: CASH, DEP, DEPO, DT, INV, LA, PUR, SALES, SD.
        Conn.execute(QStringLiteral("UPDATE Category SET branchstr = CASE AutoTrNo WHEN 5 THEN 'A' WHEN 4 THEN 'B' "
                                    "WHEN 14 THEN 'BAC' ELSE NULL END"));
    }

    // Waits for the window to be active, because the key helpers need a focus widget. A null
    // return means that the rows did not load or the window did not become active.
    std::unique_ptr<SelectedHelpXarray> open()
    {
        auto dialog = std::make_unique<SelectedHelpXarray>(LookupKinds::Connections{Conn, MainConn});
        if (!dialog->loadRows())
            return nullptr;
        dialog->show();
        dialog->activateWindow();
        if (!QTest::qWaitForWindowActive(dialog.get()))
            return nullptr;
        return dialog;
    }

    QString marks()
    {
        // Only rows with a value are listed, so a group whose mark was removed appears as 5= while
        // one that was never marked is absent. With no such row the result is an empty string.
        return Conn.scalar(QStringLiteral("SELECT GROUP_CONCAT(AutoTrNo, '=', IFNULL(branchstr, 'null') ORDER BY "
                                          "AutoTrNo) FROM Category WHERE branchstr IS NOT NULL"))
            .toString();
    }

    static LineGrid *grid(SelectedHelpXarray &d) { return d.find<LineGrid>(QStringLiteral("TDBGrid1")); }
    // The index picks one label out of a group that shares a name, such as LblArray. It is left at
    // -1 for a label that stands alone.
    static QString label(SelectedHelpXarray &d, const char *name, int index = -1)
    {
        return d.find<Label>(QString::fromLatin1(name), index)->text();
    }
};

TEST_F(GroupPick, OpensOnTheNameWithTheKindsTitle)
{
    auto dialog = open();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(label(*dialog, "Label11"), QStringLiteral("HELP OF CATEGORY MASTER WITH CATEGORY CODE/NAME"));
    EXPECT_EQ(label(*dialog, "Label1"), QStringLiteral(" Search For Category Name"));
    EXPECT_EQ(QApplication::focusWidget(), dialog->find<TextBox>(QStringLiteral("Text1")));
    // The EDIT planted in SetUp must be gone, so that after the dialog FormMode speaks only of
    // this selection.
    EXPECT_TRUE(FormMode.isEmpty());
    EXPECT_EQ(marks(), QStringLiteral("4=B,5=A,14=BAC")) << "nothing is cleared before View";
    LineGrid *g = grid(*dialog);
    EXPECT_EQ(g->column(1)->caption(), QStringLiteral("Category Code"));
    EXPECT_EQ(g->cellText(0, 2), QStringLiteral("CASH IN HAND"));
    EXPECT_FALSE(LookupList::isMarked(dialog->list().GridArray().value(0, 0))) << "old marks are not shown as ticks";
    EXPECT_EQ(dialog->list().GridArray().columnCount(), 6) << "the query's five columns and a spare one";
    WidgetDriver::saveScreenshot(dialog.get(), QStringLiteral("lookup-group-xarray.png"));
}

TEST_F(GroupPick, ViewClearsThenMarksTheTickedGroups)
{
    auto dialog = open();
    ASSERT_TRUE(dialog);
    LineGrid *g = grid(*dialog);
    // The search stops at the first name in list order that begins with s, so SALES ACCOUNTS is
    // found before SUNDRY DEBTORS.
    type(QStringLiteral("s"));  // SALES ACCOUNTS
    press(Qt::Key_Return);     // ticked from the search box
    press(Qt::Key_Down);       // SUNDRY DEBTORS
    press(Qt::Key_Return);
    // DEPRECIATION ticked by a click in its box.
    g->setFocus();
    g->setCurrentCell(1, 0);
    const QRect cell = g->visualRect(g->model()->index(1, 0));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(dialog->list().GridArray().value(1, 0).toInt(), 1) << "a click's -1 is kept as 1";
    dialog->find<CommandButton>(QStringLiteral("BtnList"))->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(FormMode.isEmpty());
    // The dialog for single picks empties this name when it ends, but this one has no use for it.
    EXPECT_EQ(HelpKeyColumn, QStringLiteral("kept"));
    // CASH loses the mark; SD keeps B and gains A; SALES had BAC: B and C, then A.
    EXPECT_EQ(marks(), QStringLiteral("4=BA,5=,14=BCA,17=A"));
    EXPECT_TRUE(messages->shown().empty());
}

TEST_F(GroupPick, SearchMatchesTheStartOfAName)
{
    auto dialog = open();
    ASSERT_TRUE(dialog);
    LineGrid *g = grid(*dialog);
    // The texts add up in the box: D, then Du, then Dux. Each step gives the row that must be
    // current afterwards and the number of messages so far.
    struct Step {
        const char *typed;
        int row;
        int messages;
    } steps[] = {
        {"D", 1, 0},   // DEPRECIATION
        {"u", 3, 0},   // DUTIES & TAXES
        {"x", 3, 1},   // nothing begins so: told, the row stays
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.typed);
        type(QString::fromLatin1(s.typed));
        EXPECT_EQ(g->currentRow(), s.row);
        EXPECT_EQ(g->currentColumn(), 2) << "the searched column";
        EXPECT_EQ(int(messages->shown().size()), s.messages);
    }
    EXPECT_EQ(messages->shown()[0].prompt, QStringLiteral("Not Found ......!"));
    EXPECT_EQ(messages->shown()[0].icon(), int(Msg::Critical));
    auto *box = dialog->find<TextBox>(QStringLiteral("Text1"));
    // Clearing the box also resets the search, so the next text that is not found is told again.
    box->clear();
    type(QStringLiteral("ash"));  // inside "CASH IN HAND", not at its start: told once
    EXPECT_EQ(messages->shown().size(), 2u);
    box->clear();  // emptied: no message
    EXPECT_EQ(messages->shown().size(), 2u);
    type(QStringLiteral("de"));
    EXPECT_EQ(g->currentRow(), 1);
    // Right and Left step between the names that begin with the typed text. Two begin with de, in
    // rows 1 and 2, so a second Right reports not found and stays.
    press(Qt::Key_Right);
    EXPECT_EQ(g->currentRow(), 2);  // DEPOSITS (ASSETS)
    press(Qt::Key_Right);
    EXPECT_EQ(g->currentRow(), 2);
    EXPECT_EQ(messages->shown().size(), 3u);
    press(Qt::Key_Left);
    EXPECT_EQ(g->currentRow(), 1);
}

// Typing past every group's name is told once, whatever is typed after it; Esc
// then still gives up the list at once, and a name found again starts afresh.
TEST_F(GroupPick, ANameNotFoundIsToldOnceAndEscLeavesTheList)
{
    auto dialog = open();
    ASSERT_TRUE(dialog);
    LineGrid *g = grid(*dialog);
    type(QStringLiteral("dux"));
    type(QStringLiteral("yz"));
    EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("Not Found ......!")});
    EXPECT_EQ(g->currentRow(), 3) << "DUTIES & TAXES, as far as it was found";
    // Four characters off duxyz leave d. Passing du on the way finds a name again, which is what
    // allows the next failure to be told.
    for (int i = 0; i < 4; ++i)
        press(Qt::Key_Backspace);  // "d": found again
    EXPECT_EQ(g->currentRow(), 1);
    type(QStringLiteral("q"));
    EXPECT_EQ(messages->prompts().size(), 2) << "a new text that finds nothing is told";
    // The focus is still in the search box. In this dialog one Esc there ends the whole lookup,
    // without a first stage that only moves to the grid.
    press(Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(FormMode, QStringLiteral("Cancel"));
    EXPECT_EQ(marks(), QStringLiteral("4=B,5=A,14=BAC"));
}

// With the program's own message box: once the operator has closed "Not Found"
// with Enter, the list has the keyboard back and Esc there gives it up, even
// where no window manager hands the keyboard back.
TEST_F(GroupPick, OnceTheNotFoundBoxIsClosedEscLeavesTheList)
{
    // Without the recording sink the real message box opens and blocks until it is answered.
    installMessageSink(nullptr);
    auto dialog = open();
    ASSERT_TRUE(dialog);
    // Must be arranged before the typing, since the type call does not return while the box is
    // open.
    WidgetDriver::pressInNextModal(Qt::Key_Return);
    type(QStringLiteral("x"));
    WidgetDriver::waitUntil([&] { return QApplication::activeWindow() == dialog.get(); }, 1000);
    // Asks the dialog for its own focus widget, because the application-wide one may be null if
    // the window was not made active again.
    QTest::keyClick(dialog->focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(FormMode, QStringLiteral("Cancel"));
}

TEST_F(GroupPick, CountLabelFollowsTheKeys)
{
    auto dialog = open();
    ASSERT_TRUE(dialog);
    LineGrid *g = grid(*dialog);
    g->setFocus();
    // Enter turns the tick over: the first press counts 1, the second goes back to 0.
    press(Qt::Key_Return);
    EXPECT_EQ(label(*dialog, "LblSel"), QStringLiteral(" Selected : 1"));
    EXPECT_EQ(g->currentColumn(), 2) << "Enter keeps the current cell";
    press(Qt::Key_Return);
    EXPECT_EQ(label(*dialog, "LblSel"), QStringLiteral(" Selected : 0"));
    press(Qt::Key_F5);
    EXPECT_EQ(dialog->SelCount(), 10);
    EXPECT_EQ(label(*dialog, "LblSel"), QStringLiteral(" Selected : 10"));
    for (int i = 0; i < 4; ++i)
        press(Qt::Key_Down);
    EXPECT_EQ(label(*dialog, "LblRec"), QStringLiteral("Record :  5  Of  10"));
    // These labels repeat the code and the name of the current row, here the fifth in code order.
    EXPECT_EQ(label(*dialog, "LblArray", 0), QStringLiteral("Category Code : IE"));
    EXPECT_EQ(label(*dialog, "LblValArr", 0), QStringLiteral("Category Name : INDIRECT EXPENSES"));
    // F6 removes all ticks and goes back to the first row, which is why the steps below count from
    // row 0 again.
    press(Qt::Key_F6);
    EXPECT_EQ(g->currentRow(), 0);
    EXPECT_EQ(label(*dialog, "LblSel"), QStringLiteral(" Selected : 0"));
    // Row 4 ticked, then F7 on row 8: rows 4 to 8.
    for (int i = 0; i < 4; ++i)
        press(Qt::Key_Down);
    press(Qt::Key_Return);
    for (int i = 0; i < 4; ++i)
        press(Qt::Key_Down);
    // The range runs from the last ticked row, 4, to the current one, 8. Both ends are included,
    // so five rows are ticked.
    press(Qt::Key_F7);
    EXPECT_EQ(g->currentRow(), 8);
    EXPECT_EQ(label(*dialog, "LblSel"), QStringLiteral(" Selected : 5"));
}

TEST_F(GroupPick, CancelEscapeAndTheCloseBoxWriteNothing)
{
    enum class Leave { Cancel, Escape, CloseBox };
    for (Leave how : {Leave::Cancel, Leave::Escape, Leave::CloseBox}) {
        SCOPED_TRACE(int(how));
        // Emptied on each pass, so that the Cancel expected below comes from this way out and not
        // from the one before.
        FormMode.clear();
        auto dialog = open();
        ASSERT_TRUE(dialog);
        // Ticks everything first, so that a way out which wrote the ticks would change the marks.
        press(Qt::Key_F5);
        if (how == Leave::Cancel)
            dialog->find<CommandButton>(QStringLiteral("CmdCancle"))->click();
        else if (how == Leave::Escape)
            press(Qt::Key_Escape);  // from the search box: the whole lookup goes
        else
            dialog->close();
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(FormMode, QStringLiteral("Cancel"));
        EXPECT_EQ(marks(), QStringLiteral("4=B,5=A,14=BAC"));
    }
}

TEST_F(GroupPick, NoGroupsIsToldAndCancels)
{
    Conn.execute(QStringLiteral("DELETE FROM Category"));
    // Returns without anyone pressing a key, as an empty table brings a message instead of the
    // list.
    SelectedHelpXarray::showModal(LookupKinds::Connections{Conn, MainConn});
    ASSERT_EQ(messages->prompts(), QStringList{QStringLiteral("There is no Records to display ... ")});
    EXPECT_EQ(messages->shown()[0].icon(), int(Msg::Information));
    EXPECT_EQ(messages->shown()[0].title, QStringLiteral("Velmor Technology"));
    EXPECT_EQ(FormMode, QStringLiteral("Cancel"));
}

TEST_F(GroupPick, MarksAreWrittenAllOrNone)
{
    auto dialog = open();
    ASSERT_TRUE(dialog);
    press(Qt::Key_F5);
    // The condition on the new value A lets the clearing pass and refuses only the marking of
    // group 23. The failure thus comes after the clear, which then has to be undone as well.
    Conn.execute(QStringLiteral("CREATE TRIGGER group_refuse BEFORE UPDATE ON Category FOR EACH ROW "
                                "IF NEW.AutoTrNo = 23 AND NEW.branchstr = 'A' THEN SIGNAL SQLSTATE '45000' "
                                "SET MESSAGE_TEXT = 'Lock wait timeout exceeded'; END IF"));
    dialog->find<CommandButton>(QStringLiteral("BtnList"))->click();
    // Removed before the assertions, so that an early end of the test cannot leave it behind, and
    // so that the second attempt can succeed.
    Conn.execute(QStringLiteral("DROP TRIGGER group_refuse"));
    ASSERT_EQ(messages->shown().size(), 1u);
    EXPECT_TRUE(messages->shown()[0].prompt.contains(QStringLiteral("Lock wait timeout exceeded")));
    EXPECT_TRUE(dialog->isVisible()) << "the ticks stay on the screen";
    EXPECT_EQ(marks(), QStringLiteral("4=B,5=A,14=BAC")) << "the old choice whole, the clear undone too";
    dialog->find<CommandButton>(QStringLiteral("BtnList"))->click();
    EXPECT_FALSE(dialog->isVisible());
    // Group 4 goes from B to BA and group 14 from BAC over BC to BCA. Group 5 loses its A and gets
    // it back, and the others go from NULL to A.
    EXPECT_EQ(marks(), QStringLiteral("4=BA,5=A,11=A,14=BCA,15=A,17=A,18=A,22=A,23=A,24=A"));
}

TEST_F(GroupPick, ClearWorksUnderAnyQuoteMode)
{
    // A server whose mode reads double quotes as names: the pattern must still be a text.
    Conn.execute(QStringLiteral("SET @kept_mode = @@SESSION.sql_mode"));
    Conn.execute(QStringLiteral("SET SESSION sql_mode = CONCAT(@@SESSION.sql_mode, ',ANSI_QUOTES')"));
    auto dialog = open();
    ASSERT_TRUE(dialog);
    // View with nothing ticked is a valid choice and not a cancel: it only takes the marks away,
    // so group 5 ends up empty and group 14 as BC.
    dialog->find<CommandButton>(QStringLiteral("BtnList"))->click();
    Conn.execute(QStringLiteral("SET SESSION sql_mode = @kept_mode"));
    EXPECT_TRUE(messages->shown().empty());
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(marks(), QStringLiteral("4=B,5=,14=BC"));
}

TEST_F(GroupPick, CodeColumnIsSelectedWholeAndControlPReachesShow)
{
    auto dialog = open();
    ASSERT_TRUE(dialog);
    // One step left from the name is the code. It becomes the current column but cannot be
    // searched, so the search box is hidden.
    press(Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(dialog->SearchCol(), 1);
    EXPECT_EQ(dialog->selectedColumn(), 1) << "the code column is picked out, not searched";
    EXPECT_FALSE(dialog->find<TextBox>(QStringLiteral("Text1"))->isVisible());
    press(Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(dialog->SearchCol(), 2);
    // No column is picked out any more, which is what -1 stands for.
    EXPECT_EQ(dialog->selectedColumn(), -1);
    press(Qt::Key_P, Qt::ControlModifier);
    press(Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(dialog->SearchCol(), 0);
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(GroupPick, TicksStayWithTheirRowsThroughASort)
{
    auto dialog = open();
    ASSERT_TRUE(dialog);
    type(QStringLiteral("depr"));
    press(Qt::Key_Return);  // DEPRECIATION, second by code ...
    // Sorts by the name, the column being searched. DEPRECIATION moves from row 1 to row 2, and
    // its tick has to move with it.
    dialog->sortEntry();    // ... third by name, after DEPOSITS (ASSETS)
    EXPECT_EQ(grid(*dialog)->cellText(2, 2), QStringLiteral("DEPRECIATION"));
    EXPECT_TRUE(LookupList::isMarked(dialog->list().GridArray().value(2, 0)));
    EXPECT_FALSE(LookupList::isMarked(dialog->list().GridArray().value(1, 0)));
    dialog->find<CommandButton>(QStringLiteral("BtnList"))->click();
    // Group 17 is DEPRECIATION. A tick left behind in row 1 would have marked DEPOSITS (ASSETS)
    // instead.
    EXPECT_EQ(marks(), QStringLiteral("4=B,5=,14=BC,17=A"));
}

}  // namespace
