// A lookup opened while another is open (the outer lookup's Add opens a master
// window, which has a lookup of its own): when the inner one returns, the outer
// lookup still works on its own query and column names, and its close hands its
// caller its own results.

#include "common/Globals.h"
#include "lookup/HelpGrid.h"
#include "lookup/SelectedHelpFilter.h"
#include "lookup/SelectedHelpXarray.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/LineGrid.h"
#include "platform/controls/TextBox.h"
#include "tests/lookup/HandOver.h"
#include "tests/support/WidgetDriver.h"
#include "tests/support/Workstation.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The key goes to whichever widget has the focus, so the right window must be active first;
// without a focus widget there is nothing to send it to.
void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}

void type(const QString &text)
{
    QTest::keyClicks(QApplication::focusWidget(), text);
}

// Loads the rows before showing the window, then waits until it is active so that press and type
// reach it. Gives null when the rows do not load or the window does not become active, so callers
// must check the result.
template <class Dialog>
std::unique_ptr<Dialog> open()
{
    auto dialog = std::make_unique<Dialog>(LookupKinds::Connections{Conn, MainConn});
    if (!dialog->loadRows())
        return nullptr;
    dialog->show();
    dialog->activateWindow();
    if (!QTest::qWaitForWindowActive(dialog.get()))
        return nullptr;
    return dialog;
}

// The lookups take their request from globals and leave their results there. SetUp gives some of
// them known values, so that what one test leaves behind does not decide the next.
class NestedLookup : public WorkstationTest {
protected:
    void SetUp() override
    {
        WorkstationTest::SetUp();
        MainConn.execute(QStringLiteral("INSERT INTO Master (AutoTrNo, AC_CODE, AC_NAME) VALUES (1, 'L01', 'Amit'), "
                                        "(2, 'L02', 'Bharat'), (3, 'L03', 'Chetan')"));
        FormMode = QStringLiteral("EDIT");
        HelpAddPressed = false;
        HelpAllowAdd = false;
        HelpGrid::isConn = false;
    }

    // The outer caller's single pick over the ledgers.
    void setLedgerPick()
    {
        handOverKind(QStringLiteral("HELPGRID"));
        // The key, second and third names below refer to this query's aliases, not to the table's
        // columns. The order by id puts Chetan in row 2.
        HelpQuery = QStringLiteral("Select Autotrno, AC_CODE as Code, AC_NAME as Name from Master order by Autotrno");
        HelpConnection = QStringLiteral("Year");
        // Goes in as "Ledgers" and comes back as the key value picked, so a test that still reads
        // "Ledgers" had no pick.
        HelpResult = QStringLiteral("Ledgers");
        HelpKeyColumn = QStringLiteral("Code");
        HelpSecondColumn = QStringLiteral("Autotrno");
        HelpThirdColumn = QStringLiteral("Name");
        HelpMode = 2;
    }

    // What the master window opened from inside does: its own group lookup, on the
    // master database, picked by the operator ("sales"), and the window's own state.
    void innerGroupLookup()
    {
        // Left in place on return, so the outer lookup must put its caller's "EDIT" back itself.
        FormMode = QStringLiteral("ADD");
        LookupRequest request;
        request.query = QStringLiteral("select ct_code as Code, ct_name as Name, AutoTrNo from category order by ct_code");
        request.connection = QStringLiteral("Conn");
        request.title = QStringLiteral("Groups");
        request.keyColumn = QStringLiteral("Code");
        request.secondColumn = QStringLiteral("AutoTrNo");
        request.mode = 1;
        // Queued before openLookup, which does not return until the inner lookup closes; the timer
        // fires while that lookup is running and does the typing. The wait is needed because keys
        // sent before its text box has the focus would go elsewhere.
        QTimer::singleShot(0, [] {
            WidgetDriver::waitUntil([] {
                auto *d = qobject_cast<SelectedHelpFilter *>(QApplication::activeModalWidget());
                return d && d->isActiveWindow() && qobject_cast<TextBox *>(QApplication::focusWidget());
            });
            type(QStringLiteral("sales"));
            press(Qt::Key_Return);
        });
        const std::optional<LookupPick> pick = openLookup(request);
        // With no pick the result is an empty string, and the check for "SALES" fails instead of
        // an empty optional being read.
        innerResult = pick ? pick->result : QString();
        innerSecond = pick ? pick->secondValue : QString();
    }

    QString innerResult;
    QString innerSecond;
};

TEST_F(NestedLookup, AddOfASinglePickOpensAnotherLookup)
{
    setLedgerPick();
    HelpAllowAdd = true;
    auto outer = open<SelectedHelpFilter>();
    ASSERT_TRUE(outer);
    auto *add = outer->find<CommandButton>(QStringLiteral("CmdAdd"));
    QObject::connect(add, &QPushButton::clicked, outer.get(), [this] { innerGroupLookup(); });
    // The click runs the connected slot at once, so the inner lookup has opened, picked and closed
    // when this returns.
    add->click();
    EXPECT_EQ(innerResult, QStringLiteral("SALES"));
    EXPECT_EQ(innerSecond, QStringLiteral("14"));

    outer->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(outer.get()));
    auto *box = outer->find<TextBox>(QStringLiteral("Text1"));
    box->setFocus();
    // Only Bharat holds this text, so the pick must be L02 with id 2. Values left by the inner
    // lookup would read "SALES" and "14".
    type(QStringLiteral("bha"));
    press(Qt::Key_Return);
    EXPECT_FALSE(outer->isVisible());
    EXPECT_EQ(HelpResult, QStringLiteral("L02"));
    EXPECT_EQ(HelpSecondValue, QStringLiteral("2"));
    EXPECT_EQ(HelpThirdValue, QStringLiteral("Bharat"));
    EXPECT_TRUE(HelpAddPressed);
    EXPECT_FALSE(HelpAllowAdd);
    // The request globals are back to the outer caller's values, although the inner lookup ran
    // with the connection "Conn" and the mode 1.
    EXPECT_EQ(HelpKind, QStringLiteral("HELPGRID"));
    EXPECT_TRUE(HelpQuery.contains(QStringLiteral("from Master")));
    EXPECT_EQ(HelpConnection, QStringLiteral("Year"));
    EXPECT_EQ(HelpMode, 2);
    EXPECT_EQ(FormMode, QStringLiteral("EDIT")) << "a single pick leaves its caller's FormMode";
    EXPECT_TRUE(messages->shown().empty());
}

TEST_F(NestedLookup, OlderSinglePickKeepsItsColumnsAndConnection)
{
    setLedgerPick();
    HelpGrid::isConn = false;
    auto outer = open<HelpGrid>();
    ASSERT_TRUE(outer);
    // Called directly while the outer window is open, without going through an Add button.
    innerGroupLookup();
    EXPECT_EQ(innerResult, QStringLiteral("SALES"));
    outer->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(outer.get()));
    outer->find<LineGrid>(QStringLiteral("TDBGrid"))->setCurrentRow(2);
    outer->select();
    EXPECT_EQ(HelpResult, QStringLiteral("L03"));
    EXPECT_EQ(HelpSecondValue, QStringLiteral("3"));
    EXPECT_EQ(HelpThirdValue, QStringLiteral("Chetan"));
    EXPECT_TRUE(HelpKeyColumn == QStringLiteral("Code")) << "the grid lookup keeps its key column name";
    EXPECT_EQ(FormMode, QStringLiteral("EDIT"));
}

TEST_F(NestedLookup, GroupTicksAreWrittenForTheOuterKind)
{
    // Clears the column first, so the count at the end sees only what this View wrote.
    Conn.execute(QStringLiteral("UPDATE Category SET branchstr = NULL"));
    handOverKind(QStringLiteral("CATEGORY"));
    HelpMode = 2;
    FormMode = QStringLiteral("EDIT");
    auto outer = open<SelectedHelpXarray>();
    ASSERT_TRUE(outer);
    // The marks are set before the inner lookup runs and written after it, so they must survive it
    // along with the kind that decides where they go.
    press(Qt::Key_F5);
    innerGroupLookup();
    EXPECT_EQ(innerResult, QStringLiteral("SALES"));
    outer->view();
    EXPECT_FALSE(outer->isVisible());
    EXPECT_TRUE(FormMode.isEmpty()) << "the View of the outer lookup, not the master window's ADD";
    EXPECT_EQ(HelpKind, QStringLiteral("CATEGORY"));
    EXPECT_EQ(Conn.scalar(QStringLiteral("SELECT COUNT(*) FROM Category WHERE branchstr = 'A'")), DbValue(10));
}

}  // namespace
