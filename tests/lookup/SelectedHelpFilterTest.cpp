// The lookup dialog as an operator uses it, over the year's ledgers: picking a row,
// searching and filtering, Add and Cancel, ticking rows and the marks written, and
// what the caller reads back through the hand-over variables.

#include "common/Globals.h"
#include "lookup/SelectedHelpFilter.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/Label.h"
#include "platform/controls/LineGrid.h"
#include "platform/controls/MaskedDateBox.h"
#include "platform/controls/TextBox.h"
#include "platform/controls/Twips.h"
#include "tests/lookup/HandOver.h"
#include "tests/support/Printers.h"
#include "tests/support/WidgetDriver.h"
#include "tests/support/Workstation.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The key goes to whichever widget has the focus, as it would for an operator. A test must
// therefore bring the focus to the right control first, and several assert it before they type.
void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}

// Sends one key click per character, so the dialog searches again after each of them and not once
// for the whole text.
void type(const QString &text)
{
    QTest::keyClicks(QApplication::focusWidget(), text);
}

// The column order matters: the start column in HelpMode counts from 0, so 0 is the id, 1 the
// code, 2 the name and 3 the balance. The aliases are the names that the Help...Column variables
// refer to.
const QString LedgerPick = QStringLiteral(
    "Select Autotrno, AC_CODE as 'Ac Code', AC_NAME as 'Ac Name', CL_BAL as 'Closing Bal' from Master order by Autotrno");

class LookupDialog : public WorkstationTest {
protected:
    // Hands over a single pick on the ledgers. Tests of the multi-select change the kind, RepSub
    // or ReportPurpose, and HelpMode before they open the dialog.
    void SetUp() override
    {
        WorkstationTest::SetUp();
        handOverKind(QStringLiteral("HELPGRID"));
        HelpQuery = LedgerPick;
        HelpConnection = QStringLiteral("Year");
        // On the way in this variable carries the window title. The dialog must empty it at load,
        // or a cancelled lookup would hand the title back as the result.
        HelpResult = QStringLiteral("Ledger Help");
        // Written in lower case although the alias is 'Ac Code': column names are matched without
        // regard to case.
        HelpKeyColumn = QStringLiteral("ac code");
        HelpSecondColumn = QStringLiteral("Autotrno");
        HelpThirdColumn = QStringLiteral("Ac Name");
        // Stale values that a cancel has to empty and a pick has to overwrite.
        HelpSecondValue = QStringLiteral("left over");
        HelpThirdValue = QStringLiteral("left over");
        HelpMode = 2;
        HelpAllowAdd = false;
        HelpAddPressed = false;
        ReportPurpose.clear();
        RepSub = 0;
        AllGroups = false;
        FormMode = QStringLiteral("EDIT");
        // Twelve ledgers: the fifth has the balance 15.50, the third is "Cab Services";
        // no earlier row holds a 5 or "ab".
        QStringList rows;
        // For i = 5 the row reads (5, 'L05', 'Ledger 5', 15.50, 'O', 'Surat'). The ids are given
        // explicitly so that the tests can name ledgers by number, and ledgers 4, 8 and 12 get the
        // type C.
        for (int i = 1; i <= 12; ++i) {
            const QString name = i == 1 ? QStringLiteral("Amit Traders")
                                 : i == 2 ? QStringLiteral("Bharat Stores")
                                 : i == 3 ? QStringLiteral("Cab Services")
                                          : QStringLiteral("Ledger %1").arg(i);
            // The balances before the fifth are 100, 200, 300 and 400, so a search for 5 in this
            // column must stop at 15.50.
            const QString balance = i == 5 ? QStringLiteral("15.50") : QString::number(i * 100);
            rows << QStringLiteral("(%1, 'L%2', '%3', %4, '%5', 'Surat')")
                        .arg(i)
                        .arg(i, 2, 10, QLatin1Char('0'))
                        .arg(name, balance, i % 4 == 0 ? QStringLiteral("C") : QStringLiteral("O"));
        }
        MainConn.execute(QStringLiteral("INSERT INTO Master (AutoTrNo, AC_CODE, AC_NAME, CL_BAL, FLGTYPE, F_CITY) VALUES ") +
                         rows.join(u','));
    }

    // Loads and shows the lookup as the caller's modal show would, without waiting for it.
    std::unique_ptr<SelectedHelpFilter> open()
    {
        // The connections are passed in, while the rest of the request is read from the hand-over
        // variables, so these must be set before this call.
        auto dialog = std::make_unique<SelectedHelpFilter>(LookupKinds::Connections{Conn, MainConn});
        if (!dialog->loadRows())
            return nullptr;
        dialog->show();
        dialog->activateWindow();
        // The focus widget exists only in the active window, so press and type would have no
        // target if a test went on before this.
        if (!QTest::qWaitForWindowActive(dialog.get()))
            return nullptr;
        return dialog;
    }

    // Every ledger of the sales bills, each in two bills.
    void sellToEveryLedger()
    {
        // Gives bills S1 to S12 and T1 to T12, 24 in all for 12 parties, so a list that repeats a
        // party for each of its bills is noticed.
        MainConn.execute(QStringLiteral("INSERT INTO Inv_Mast (BillNo, PartyAuto) SELECT CONCAT('S', AutoTrNo), AutoTrNo "
                                        "FROM Master UNION ALL SELECT CONCAT('T', AutoTrNo), AutoTrNo FROM Master"));
    }

    QString markedLedgers()
    {
        // The pattern also finds the mark among those of others, as in BA. With no marked ledger
        // GROUP_CONCAT returns NULL, which reads as an empty string here.
        return MainConn.scalar(QStringLiteral("SELECT GROUP_CONCAT(AutoTrNo ORDER BY AutoTrNo) FROM Master "
                                              "WHERE branchstr LIKE '%A%'"))
            .toString();
    }

    static TextBox *text1(SelectedHelpFilter &d) { return d.find<TextBox>(QStringLiteral("Text1")); }
    static LineGrid *grid(SelectedHelpFilter &d) { return d.find<LineGrid>(QStringLiteral("TDBGrid1")); }
    static QString label(SelectedHelpFilter &d, const char *name)
    {
        return d.find<Label>(QString::fromLatin1(name))->text();
    }
    static CommandButton *button(SelectedHelpFilter &d, const char *name)
    {
        return d.find<CommandButton>(QString::fromLatin1(name));
    }
};

TEST_F(LookupDialog, TypingFindsTheRowAndEnterPicksIt)
{
    // Each case gives the start column, the text typed and the three values expected back. The
    // text l1 skips L01 to L09, because the two characters must stand together, and first fits
    // L10.
    struct Case {
        int column;
        const char *typed;
        const char *code, *id, *name;
    } cases[] = {
        {3, "5", "L05", "5", "Ledger 5"},         // the number 15.50 holds a 5
        {2, "ab", "L03", "3", "Cab Services"},    // anywhere in the name, in any case
        {1, "l1", "L10", "10", "Ledger 10"},
        {0, "7", "L07", "7", "Ledger 7"},         // a start column the grid hides
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        // These are set again on each pass because loading takes the title and picking empties the
        // three column names.
        HelpResult = QStringLiteral("Ledger Help");
        HelpKeyColumn = QStringLiteral("ac code");
        HelpSecondColumn = QStringLiteral("Autotrno");
        HelpThirdColumn = QStringLiteral("Ac Name");
        HelpMode = c.column;
        auto dialog = open();
        ASSERT_TRUE(dialog);
        EXPECT_EQ(label(*dialog, "Label11"), QStringLiteral("Ledger Help"));
        EXPECT_TRUE(HelpResult.isEmpty()) << "the title is taken, not left as a result";
        // Asserted and not merely expected: if the focus were elsewhere, the typing below would
        // test nothing.
        ASSERT_EQ(QApplication::focusWidget(), text1(*dialog));
        type(QString::fromLatin1(c.typed));
        press(Qt::Key_Return);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(HelpResult, QString::fromLatin1(c.code));
        EXPECT_EQ(HelpSecondValue, QString::fromLatin1(c.id));
        EXPECT_EQ(HelpThirdValue, QString::fromLatin1(c.name));
        EXPECT_TRUE(HelpKeyColumn.isEmpty() && HelpSecondColumn.isEmpty() && HelpThirdColumn.isEmpty());
        EXPECT_EQ(FormMode, QStringLiteral("EDIT"));
    }
    EXPECT_TRUE(messages->shown().empty());
}

TEST_F(LookupDialog, SinglePickLaysOutTheCallersColumns)
{
    // This dialog is loaded but never shown, so the record label must already be filled by
    // loadRows and cannot depend on a show event or a row change.
    SelectedHelpFilter loaded(LookupKinds::Connections{Conn, MainConn});
    ASSERT_TRUE(loaded.loadRows());
    EXPECT_EQ(label(loaded, "LblRec"), QStringLiteral("Record : 1 Of 12"));

    auto dialog = open();
    ASSERT_TRUE(dialog);
    LineGrid *g = grid(*dialog);
    // Column 0 is the id. It stays in the list, so it can still be searched and handed back, but
    // the operator does not see it.
    EXPECT_FALSE(g->column(0)->isVisible());
    EXPECT_EQ(g->column(1)->caption(), QStringLiteral("Ac Code"));
    EXPECT_EQ(g->column(1)->width(), 1500);
    EXPECT_EQ(g->column(2)->width(), 3800);
    EXPECT_EQ(g->column(3)->width(), 2000);
    // The query has four columns, 0 to 3, so this one has nothing to show.
    EXPECT_FALSE(g->column(4)->isVisible());
    // 1500 + 3800 + 2000 shown: the window's narrowest width.
    EXPECT_EQ(dialog->width(), Twips::toPixels(8200));
    // The grid is 250 twips narrower than the window. Both sizes are compared after conversion to
    // pixels.
    EXPECT_EQ(g->width(), Twips::toPixels(7950));
    EXPECT_EQ(dialog->height(), Twips::toPixels(6700));
    EXPECT_FALSE(dialog->find<Label>(QStringLiteral("LblKeys"))->isVisible());
    // As the default button it answers Enter in the search box, which is how a typed search ends
    // in a pick.
    EXPECT_TRUE(button(*dialog, "BtnList")->isDefault());
    EXPECT_FALSE(button(*dialog, "CmdAdd")->isVisible());
    WidgetDriver::saveScreenshot(dialog.get(), QStringLiteral("lookup-single-pick.png"));
}

TEST_F(LookupDialog, RecordLabelFollowsTheCurrentRow)
{
    auto dialog = open();
    ASSERT_TRUE(dialog);
    press(Qt::Key_Escape);  // from the search box to the grid
    ASSERT_EQ(QApplication::focusWidget(), grid(*dialog));
    // Nine steps down from the first row lead to the tenth, L10. The label counts rows from 1.
    for (int i = 0; i < 9; ++i)
        press(Qt::Key_Down);
    EXPECT_EQ(label(*dialog, "LblRec"), QStringLiteral("Record :  10  Of  12"));
    press(Qt::Key_Return);  // Enter in the grid picks
    EXPECT_EQ(HelpResult, QStringLiteral("L10"));
}

TEST_F(LookupDialog, TextFoundNowhereEmptiesTheListAndSaysSoOnce)
{
    auto dialog = open();
    ASSERT_TRUE(dialog);
    // The first z already finds nothing and brings the message. The second must stay silent, which
    // is why exactly one message is expected.
    type(QStringLiteral("zz"));
    ASSERT_EQ(messages->shown().size(), 1u);
    EXPECT_EQ(messages->shown()[0].prompt, QStringLiteral("Not Found ......!"));
    EXPECT_EQ(messages->shown()[0].icon(), int(Msg::Critical));
    EXPECT_EQ(label(*dialog, "LblRec"), QStringLiteral("Record : 1 Of 0"));
    press(Qt::Key_Return);  // nothing to pick: the dialog stays
    EXPECT_TRUE(dialog->isVisible());
    // After the first Backspace the box still holds a z that matches nothing, and no new message
    // may appear. The second empties the box, which ends the filter and brings back all twelve
    // rows.
    press(Qt::Key_Backspace);
    press(Qt::Key_Backspace);
    EXPECT_EQ(dialog->list().shown().rowCount(), 12);
    EXPECT_FALSE(dialog->list().FilterOn());
    EXPECT_EQ(messages->shown().size(), 1u) << "emptying the box shows nothing";
    type(QStringLiteral("a'b\"c"));
    EXPECT_EQ(text1(*dialog)->text(), QStringLiteral("abc")) << "quotes cannot be typed";
}

TEST_F(LookupDialog, DateColumnsAreSearchedByTheDateBox)
{
    // S2 carries a time of day and S3 of the same date does not. A plain comparison with the typed
    // date would miss S2.
    MainConn.execute(QStringLiteral("INSERT INTO Inv_Mast (Autotrno, BillNo, BillDate) VALUES (1, 'S1', '2024-04-02'), "
                                    "(2, 'S2', '2024-04-01 10:30:00'), (3, 'S3', '2024-04-01'), (4, 'S4', '2024-05-01')"));
    HelpQuery = QStringLiteral("Select Autotrno, BillNo as 'Bill No', BillDate as 'Bill Date' from Inv_Mast order by Autotrno");
    HelpKeyColumn = QStringLiteral("Bill No");
    HelpSecondColumn.clear();
    HelpThirdColumn.clear();
    // Column 2 is the bill date here, so the dialog must open on the date box instead of the text
    // box.
    HelpMode = 2;
    auto dialog = open();
    ASSERT_TRUE(dialog);
    auto *box = dialog->find<MaskedDateBox>(QStringLiteral("MyDate"));
    ASSERT_EQ(QApplication::focusWidget(), box);
    EXPECT_EQ(box->text(), QStringLiteral("  /  /    "));
    EXPECT_FALSE(button(*dialog, "BtnList")->isDefault()) << "Enter in the date box does not pick";
    EXPECT_EQ(grid(*dialog)->cellText(1, 2), QStringLiteral("01/04/2024"));

    // Seven of the eight digits, 01/04/202 so far. Filtering starts only with the eighth, when the
    // box holds a whole date.
    type(QStringLiteral("0104202"));
    EXPECT_FALSE(dialog->list().FilterOn()) << "no valid date yet: the full list stays";
    type(QStringLiteral("4"));
    ASSERT_TRUE(dialog->list().FilterOn());
    EXPECT_EQ(dialog->list().shown().rowCount(), 2) << "the bill with a time is found by its date";
    EXPECT_EQ(label(*dialog, "LblRec"), QStringLiteral("Record : 1 Of 2"));
    // Within the filtered rows the right arrow goes from S2 to S3. Pressed on the last match it
    // reports that nothing was found and does not wrap around.
    press(Qt::Key_Right);  // the next bill of the day
    EXPECT_EQ(grid(*dialog)->currentRow(), 1);
    press(Qt::Key_Right);  // none after it
    EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("Not Found ......!")});
    // Enter has no effect while the date box is open, because the pick button is not the default
    // then.
    press(Qt::Key_Return);
    EXPECT_TRUE(dialog->isVisible());

    press(Qt::Key_Escape);  // the box closes, the filter ends, Enter picks again
    EXPECT_FALSE(dialog->list().FilterOn());
    EXPECT_TRUE(button(*dialog, "BtnList")->isDefault());
    EXPECT_EQ(QApplication::focusWidget(), grid(*dialog));
    press(Qt::Key_Return);
    // S2 is the second row of the full list. S3, on which the cursor stood in the filtered list,
    // is not what comes back.
    EXPECT_EQ(HelpResult, QStringLiteral("S2"));
}

TEST_F(LookupDialog, AddLeavesTheDialogOpenAndCancelReturnsNothing)
{
    HelpAllowAdd = true;
    auto dialog = open();
    ASSERT_TRUE(dialog);
    CommandButton *add = button(*dialog, "CmdAdd");
    ASSERT_TRUE(add->isVisible());
    // Add only records the wish in HelpAddPressed and withdraws HelpAllowAdd. It neither closes
    // the dialog nor hides the button.
    add->click();
    EXPECT_TRUE(HelpAddPressed);
    EXPECT_FALSE(HelpAllowAdd);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(add->isVisible());
    button(*dialog, "CmdCancle")->click();
    EXPECT_FALSE(dialog->isVisible());
    // Cancel empties the values and the column names but must leave this flag, since it is all
    // that tells the caller that Add was asked for.
    EXPECT_TRUE(HelpAddPressed);
    EXPECT_TRUE(HelpResult.isEmpty() && HelpSecondValue.isEmpty() && HelpThirdValue.isEmpty());
    EXPECT_TRUE(HelpKeyColumn.isEmpty() && HelpSecondColumn.isEmpty() && HelpThirdColumn.isEmpty());
    EXPECT_EQ(FormMode, QStringLiteral("EDIT")) << "a single pick leaves FormMode alone";
}

TEST_F(LookupDialog, EscInTheGridCancelsASinglePick)
{
    auto dialog = open();
    ASSERT_TRUE(dialog);
    // Esc works in two stages: the first moves from the search box to the grid, the second gives
    // up the lookup. The Down between them shows that a moved row is not handed back.
    press(Qt::Key_Escape);
    press(Qt::Key_Down);
    press(Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(HelpResult.isEmpty());
}

TEST_F(LookupDialog, NoRowsEndsAsCancel)
{
    HelpQuery = QStringLiteral("Select Autotrno, AC_CODE from Master where 1 = 0");
    // Nothing drives a dialog here, so showModal has to return by itself: with no rows there is a
    // message and no window to wait for.
    SelectedHelpFilter::showModal(LookupKinds::Connections{Conn, MainConn});
    ASSERT_EQ(messages->prompts(), QStringList{QStringLiteral("There are no Records")});
    EXPECT_EQ(messages->shown()[0].icon(), int(Msg::Critical));
    EXPECT_TRUE(HelpResult.isEmpty());
    EXPECT_EQ(FormMode, QStringLiteral("EDIT"));

    // A multi-select kind with nothing to list has cleared this workstation's marks.
    messages->clear();
    // No bills exist in this test, so the party list is empty. Only the A is taken out of BAC, the
    // B and the C of others stay.
    MainConn.execute(QStringLiteral("UPDATE Master SET branchstr = 'BAC' WHERE AutoTrNo = 2"));
    handOverKind(QStringLiteral("PartyHelp"));
    RepSub = 6;
    HelpMode = 3;
    SelectedHelpFilter::showModal(LookupKinds::Connections{Conn, MainConn});
    EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("There are no Records")});
    // A multi-select reports its end through FormMode, whereas the single pick above left EDIT in
    // place.
    EXPECT_EQ(FormMode, QStringLiteral("Cancel"));
    EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT branchstr FROM Master WHERE AutoTrNo = 2")), DbValue("BC"));
}

TEST_F(LookupDialog, QueryThatCannotRunIsReportedAndCancels)
{
    // First a connection name that the lookup does not know, then a known connection with a
    // statement the server rejects. Each failure adds one message, and neither may leave a result.
    HelpConnection = QStringLiteral("Elsewhere");
    SelectedHelpFilter::showModal(LookupKinds::Connections{Conn, MainConn});
    EXPECT_EQ(messages->shown().size(), 1u);
    HelpConnection = QStringLiteral("MainConn");
    HelpQuery = QStringLiteral("Select nothing from nowhere");
    SelectedHelpFilter::showModal(LookupKinds::Connections{Conn, MainConn});
    EXPECT_EQ(messages->shown().size(), 2u);
    EXPECT_TRUE(HelpResult.isEmpty());
}

TEST_F(LookupDialog, ANameTheQueryHasNotComesBackEmpty)
{
    // An earlier pick found "Ac Name" as the second column ...
    HelpSecondColumn = QStringLiteral("Ac Name");
    auto first = open();
    ASSERT_TRUE(first);
    press(Qt::Key_Return);
    EXPECT_EQ(HelpSecondValue, QStringLiteral("Amit Traders"));
    // ... a later one names a column its query lacks: no value, rather than that column's.
    HelpKeyColumn = QStringLiteral("Ac Code");
    HelpSecondColumn = QStringLiteral("Station");
    HelpThirdColumn.clear();
    auto second = open();
    ASSERT_TRUE(second);
    press(Qt::Key_Return);
    EXPECT_EQ(HelpResult, QStringLiteral("L01"));
    EXPECT_TRUE(HelpSecondValue.isEmpty());
}

TEST_F(LookupDialog, MultiSelectWithoutASelectionMarkIsRefused)
{
    // With bills in place the party list would not be empty, so the message can only come from the
    // missing mark.
    sellToEveryLedger();
    MainConn.execute(QStringLiteral("UPDATE Master SET branchstr = 'BC' WHERE AutoTrNo = 2"));
    SelectionMark.clear();
    handOverKind(QStringLiteral("PartyHelp"));
    RepSub = 6;
    HelpMode = 3;
    SelectedHelpFilter::showModal(LookupKinds::Connections{Conn, MainConn});
    ASSERT_EQ(messages->shown().size(), 1u);
    EXPECT_TRUE(messages->shown()[0].prompt.contains(QStringLiteral("BranchStr")));
    EXPECT_EQ(FormMode, QStringLiteral("Cancel"));
    // The refusal comes before anything is written, so the marks of others are untouched.
    EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT branchstr FROM Master WHERE AutoTrNo = 2")), DbValue("BC"));
}

TEST_F(LookupDialog, ModalShowHandsThePickBack)
{
    HelpMode = 2;
    bool typed = false;
    // Queued before showModal blocks, this runs inside the dialog's own event loop. It waits until
    // the dialog is active and its text box has the focus, because keys sent earlier would be
    // lost.
    QTimer::singleShot(0, [&] {
        WidgetDriver::waitUntil([] {
            auto *d = qobject_cast<SelectedHelpFilter *>(QApplication::activeModalWidget());
            return d && d->isActiveWindow() && qobject_cast<TextBox *>(QApplication::focusWidget());
        });
        type(QStringLiteral("bharat"));
        press(Qt::Key_Return);
        typed = true;
    });
    SelectedHelpFilter::showModal(LookupKinds::Connections{Conn, MainConn});
    // Shows that the queued steps ran to their end, so the result below comes from the typing.
    EXPECT_TRUE(typed);
    EXPECT_EQ(HelpResult, QStringLiteral("L02"));
    EXPECT_EQ(HelpSecondValue, QStringLiteral("2"));
}

TEST_F(LookupDialog, AltSOnAColumnTheQueryHasNotIsToldOnce)
{
    auto dialog = open();
    ASSERT_TRUE(dialog);
    press(Qt::Key_Escape);
    // Column 9 lies beyond the four of the query, so there is no field to search and the focus
    // stays in the grid.
    grid(*dialog)->setCurrentColumn(9);
    press(Qt::Key_S, Qt::AltModifier);
    ASSERT_EQ(messages->prompts(), QStringList{QStringLiteral("Select Any one Field")});
    EXPECT_EQ(messages->shown()[0].style, int(Msg::OkOnly));
    EXPECT_EQ(QApplication::focusWidget(), grid(*dialog));
    EXPECT_TRUE(dialog->isVisible());

    grid(*dialog)->setCurrentColumn(1);
    press(Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), text1(*dialog));
    EXPECT_EQ(label(*dialog, "Label1"), QStringLiteral(" Search For Ac Code"));
}

TEST_F(LookupDialog, PartiesOfTheSalesBillsAreTickedAndMarked)
{
    sellToEveryLedger();
    // A mark left by an earlier selection. It must be gone right after loading, before the
    // operator has ticked anything.
    MainConn.execute(QStringLiteral("UPDATE Master SET branchstr = 'A' WHERE AutoTrNo = 12"));
    handOverKind(QStringLiteral("PartyHelp"));
    RepSub = 6;
    HelpMode = 3;
    auto dialog = open();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(label(*dialog, "Label11"), QStringLiteral("Party Help"));
    EXPECT_EQ(dialog->list().GridArray().rowCount(), 12) << "each party once, however many bills";
    EXPECT_TRUE(FormMode.isEmpty());
    EXPECT_TRUE(markedLedgers().isEmpty()) << "the marks of the last selection are cleared at load";
    EXPECT_TRUE(dialog->find<Label>(QStringLiteral("LblKeys"))->isVisible());
    EXPECT_EQ(dialog->width(), Twips::toPixels(11280));
    EXPECT_EQ(grid(*dialog)->column(3)->caption(), QStringLiteral("AC Name"));
    EXPECT_FALSE(button(*dialog, "BtnList")->isDefault());

    // Enter on row 4, down to row 9, F7: rows 4 to 9.
    QStringList expected;
    // In a multi-select column 0 holds the tick and column 1 the id. The ids are read from the
    // list because its order need not be that of the ids.
    for (int row = 4; row <= 9; ++row)
        expected << dialog->list().GridArray().value(row, 1).toString();
    // Sorted as numbers to match the order of markedLedgers. As text, 10 would come before 9.
    std::sort(expected.begin(), expected.end(), [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); });
    // Another workstation has ticked the ledger of row 4 meanwhile.
    const QString shared = dialog->list().GridArray().value(4, 1).toString();
    // Written after the list was loaded, so the dialog cannot know of it. The mark has to be added
    // to what the server holds at that moment, turning B into BA.
    MainConn.execute(QStringLiteral("UPDATE Master SET branchstr = 'B' WHERE AutoTrNo = ") + shared);
    press(Qt::Key_Escape);
    LineGrid *g = grid(*dialog);
    for (int i = 0; i < 4; ++i)
        press(Qt::Key_Down);
    // Enter ticks the row and remembers it as the start of a range. F7 on row 9 then ticks
    // everything from row 4 on, six ledgers in all.
    press(Qt::Key_Return);
    EXPECT_EQ(g->currentColumn(), 3) << "Enter keeps the current cell";
    for (int i = 0; i < 5; ++i)
        press(Qt::Key_Down);
    press(Qt::Key_F7);
    EXPECT_EQ(g->currentRow(), 9);
    WidgetDriver::saveScreenshot(dialog.get(), QStringLiteral("lookup-party-ticks.png"));
    button(*dialog, "BtnList")->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(FormMode.isEmpty());
    EXPECT_EQ(markedLedgers(), expected.join(u','));
    EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT branchstr FROM Master WHERE AutoTrNo = ") + shared), DbValue("BA"));
}

TEST_F(LookupDialog, MarksAreWrittenAllOrNone)
{
    sellToEveryLedger();
    handOverKind(QStringLiteral("PartyHelp"));
    RepSub = 6;
    HelpMode = 3;
    auto dialog = open();
    ASSERT_TRUE(dialog);
    // F5 ticks all twelve rows, so there is a last row whose mark can be refused after eleven
    // others.
    press(Qt::Key_F5);  // from the search box
    // The server refuses the mark of one ledger, after others have been written.
    const QString lastId = dialog->list().GridArray().value(11, 1).toString();
    MainConn.execute(QStringLiteral("CREATE TRIGGER lookup_refuse BEFORE UPDATE ON Master FOR EACH ROW "
                                    "IF NEW.AutoTrNo = %1 THEN SIGNAL SQLSTATE '45000' "
                                    "SET MESSAGE_TEXT = 'Lock wait timeout exceeded'; END IF").arg(lastId));
    button(*dialog, "BtnList")->click();
    // Dropped before the first assertion, since a failed ASSERT leaves the test at once and the
    // trigger would then remain on the table.
    MainConn.execute(QStringLiteral("DROP TRIGGER lookup_refuse"));
    ASSERT_EQ(messages->shown().size(), 1u);
    EXPECT_TRUE(messages->shown()[0].prompt.contains(QStringLiteral("Lock wait timeout exceeded")));
    EXPECT_EQ(messages->shown()[0].icon(), int(Msg::Critical));
    EXPECT_TRUE(dialog->isVisible()) << "the ticks stay on the screen";
    EXPECT_TRUE(markedLedgers().isEmpty()) << "none of the eleven marks written before the failure stays";

    // The same dialog with the same ticks is enough for a second attempt. The failed one must not
    // have used them up.
    button(*dialog, "BtnList")->click();  // tried again
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(markedLedgers(), QStringLiteral("1,2,3,4,5,6,7,8,9,10,11,12"));
    EXPECT_TRUE(FormMode.isEmpty());
}

TEST_F(LookupDialog, ControlNAndControlPSortAndSearchTheNextColumn)
{
    sellToEveryLedger();
    handOverKind(QStringLiteral("PartyHelp"));
    RepSub = 6;
    HelpMode = 3;
    auto dialog = open();
    ASSERT_TRUE(dialog);
    // The search starts on the name, column 3, which is the last one shown, so the next column is
    // the code, column 2, again.
    press(Qt::Key_N, Qt::ControlModifier);  // past the name: back to the code
    EXPECT_EQ(dialog->SearchCol(), 2);
    EXPECT_EQ(label(*dialog, "Label1"), QStringLiteral("AC Code"));
    EXPECT_EQ(QApplication::focusWidget(), text1(*dialog));
    press(Qt::Key_P, Qt::ControlModifier);  // the id to the left is hidden: stays
    EXPECT_EQ(dialog->SearchCol(), 2);
    press(Qt::Key_N, Qt::ControlModifier);  // the name, and the list sorted by it
    EXPECT_EQ(dialog->SearchCol(), 3);
    const CellArray &rows = dialog->list().GridArray();
    EXPECT_EQ(rows.value(0, 3), DbValue("Amit Traders"));
    // Names are sorted as text, so after Amit, Bharat and Cab comes Ledger 10, ahead of Ledger 4.
    EXPECT_EQ(rows.value(3, 3), DbValue("Ledger 10"));
}

TEST_F(LookupDialog, TicksMadeInASortedFilteredListReachTheirRows)
{
    sellToEveryLedger();
    handOverKind(QStringLiteral("PartyHelp"));
    RepSub = 6;
    HelpMode = 3;
    auto dialog = open();
    ASSERT_TRUE(dialog);
    type(QStringLiteral("ledger 1"));  // Ledger 10, 11, 12
    ASSERT_EQ(dialog->list().shown().rowCount(), 3);
    // Sorting must keep the filter and the link from each shown row to its ledger. The top row is
    // now Ledger 12, although it was the last of the three before.
    dialog->sortEntry(Qt::DescendingOrder);  // "Descending Sort" on the name, the filter still on
    LineGrid *g = grid(*dialog);
    g->setFocus();
    press(Qt::Key_Home);
    EXPECT_EQ(g->cellText(0, 3), QStringLiteral("Ledger 12"));
    press(Qt::Key_Return);
    button(*dialog, "BtnList")->click();
    // A tick stored by its position on the screen would have marked another ledger.
    EXPECT_EQ(markedLedgers(), QStringLiteral("12"));
}

TEST_F(LookupDialog, UntickInAFilteredListIsNotWrittenBack)
{
    sellToEveryLedger();
    handOverKind(QStringLiteral("PartyHelp"));
    RepSub = 6;
    HelpMode = 3;
    auto dialog = open();
    ASSERT_TRUE(dialog);
    // All twelve are ticked first, then the filter leaves only Cab Services in sight. The other
    // eleven keep their ticks while hidden.
    press(Qt::Key_F5);
    type(QStringLiteral("cab"));
    ASSERT_EQ(dialog->list().shown().rowCount(), 1);
    // A click in the row's check box, and straight to View.
    LineGrid *g = grid(*dialog);
    g->setFocus();
    const QRect cell = g->visualRect(g->model()->index(0, 0));
    // The click lands in the middle of the check box cell. No other row is visited before View, so
    // the change must reach the list at once and not only when the row is left.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_FALSE(LookupList::isMarked(dialog->list().shown().value(0, 0)));
    button(*dialog, "BtnList")->click();
    // All ledgers but number 3: hidden ticks are written, and the one taken away under the filter
    // is not.
    EXPECT_EQ(markedLedgers(), QStringLiteral("1,2,4,5,6,7,8,9,10,11,12"));
}

TEST_F(LookupDialog, CashLedgersForTheDailyCashBook)
{
    handOverKind(QStringLiteral("MASTER"));
    ReportPurpose = QStringLiteral("DailyCash");
    HelpMode = 3;
    // Emptied so that the C expected below can only have been set by the lookup.
    HelpAccountType.clear();
    // Ledger 5 joins 4, 8 and 12, which SetUp made cash ledgers. Its balance has one decimal, to
    // show that the list pads it to two.
    MainConn.execute(QStringLiteral("UPDATE Master SET FLGTYPE = 'C', CL_BAL = -1234.5 WHERE AutoTrNo = 5"));
    auto dialog = open();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(label(*dialog, "Label11"), QStringLiteral(" Cash Help  "));
    EXPECT_EQ(HelpAccountType, QStringLiteral("C"));
    const CellArray &rows = dialog->list().GridArray();
    ASSERT_EQ(rows.rowCount(), 4);  // 4, 5, 8, 12
    EXPECT_EQ(rows.value(1, 2), DbValue("L05"));
    EXPECT_EQ(rows.value(1, 4), DbValue("-1234.50"));
    EXPECT_EQ(grid(*dialog)->column(4)->caption(), QStringLiteral("Cl Bal"));
    EXPECT_EQ(grid(*dialog)->column(4)->alignment(), GridColumn::Alignment::Right);
    button(*dialog, "CmdCancle")->click();
    EXPECT_EQ(FormMode, QStringLiteral("Cancel"));
}

TEST_F(LookupDialog, LedgersOfTheTickedGroups)
{
    // The marks on the groups are the input of this lookup: an earlier selection ticked groups 4
    // and 5. They are in Conn, while the ledgers are in MainConn.
    Conn.execute(QStringLiteral("UPDATE Category SET branchstr = 'A' WHERE AutoTrNo IN (4, 5)"));
    MainConn.execute(QStringLiteral("UPDATE Master SET CT_CODE = 5 WHERE AutoTrNo IN (2, 7)"));
    MainConn.execute(QStringLiteral("UPDATE Master SET CT_CODE = 4 WHERE AutoTrNo = 9"));
    // Group 14 carries no mark, so ledger 3 must be missing from the list.
    MainConn.execute(QStringLiteral("UPDATE Master SET CT_CODE = 14 WHERE AutoTrNo = 3"));
    handOverKind(QStringLiteral("MASTER"));
    ReportPurpose = QStringLiteral("General Ledger");
    HelpMode = 3;
    auto dialog = open();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(label(*dialog, "Label11"), QStringLiteral(" Ledger Master Help  "));
    const CellArray &rows = dialog->list().GridArray();
    ASSERT_EQ(rows.rowCount(), 3);
    // CASH IN HAND before SUNDRY DEBTORS, then by code.
    EXPECT_EQ(rows.value(0, 1), DbValue(2));
    EXPECT_EQ(rows.value(1, 1), DbValue(7));
    // Ledger 9 belongs to group 4 but comes last, because the groups are ordered by name and not
    // by number.
    EXPECT_EQ(rows.value(2, 1), DbValue(9));
}

}  // namespace
