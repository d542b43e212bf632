/*
 * Tests the dialog that enters a new ledger, following the Master row it reserves as soon as a
 * free code is accepted. Leaving the code box inserts that row with a blank name and InEdit 1,
 * Save fills it in and sets InEdit to 0, and giving up the entry must delete it. The box-left
 * methods take the widget the focus is heading for and return the widget it must go to instead, or
 * nullptr to let it pass, so they can be tested without showing the dialog. The fixture replaces
 * the lookup with a logging stub and the message sink with one that can look at the dialog while a
 * message is given.
 */
#include "common/Globals.h"
#include "lookup/HelpGrid.h"
#include "lookup/LookupHandover.h"
#include "masters/LedMasOnLine.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/DatePicker.h"
#include "platform/controls/Label.h"
#include "platform/controls/ListBox.h"
#include "platform/controls/NumericBox.h"
#include "platform/controls/TextBox.h"
#include "tests/support/Workstation.h"

#include <QApplication>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Messages that also note what the dialog showed at the moment each was given.
class SnoopingMessages : public ScriptedMessages {
public:
    // Runs at each message, before the base class records and answers it, so seen holds one entry
    // per message in the same order. Left unset, nothing is noted.
    std::function<QString()> snoop;
    QStringList seen;
    int messageBox(const QString &prompt, int style, const QString &title) override
    {
        if (snoop)
            seen << snoop();
        return ScriptedMessages::messageBox(prompt, style, title);
    }
};

// Two connections are in play: Category is written through Conn, and the ledgers in Master through
// MainConn. The dialog gets both.
class LedMasOnLineTest : public WorkstationTest {
protected:
    void SetUp() override
    {
        WorkstationTest::SetUp();
        // snoop and messages are the same object under two types. Tests read prompts through
        // messages as usual and use snoop for what the dialog showed at the time.
        snoop = std::make_shared<SnoopingMessages>();
        messages = snoop;
        installMessageSink(snoop);
        setLookupOpener([this](const LookupRequest &, QWidget *) {
            // The log keeps the query, the key column, the mode and the connection flag as they
            // stand when the lookup opens, for example "...order by ct_code|Code|0|C". The flag
            // has to be read here because the dialog puts it back afterwards.
            lookups << HelpQuery + u'|' + HelpKeyColumn + u'|' + QString::number(HelpMode) + u'|'
                           + (HelpGrid::isConn ? u'C' : u'M');
            HelpResult = pick;
            // Set at every lookup, so an empty result reported by an earlier one does not carry
            // over.
            HelpGrid::isNoRecord = noRows;
        });
    }
    void TearDown() override
    {
        // Destroying the dialog deletes a row it still has reserved, so it must go while the
        // connections are still usable.
        dialog.reset();
        setLookupOpener({});
        WorkstationTest::TearDown();
    }
    LedMasOnLine &open()
    {
        // The previous dialog is destroyed once the new one stands, and its unsaved reservation
        // goes with it. References to the old dialog are dead from then on.
        dialog = std::make_unique<LedMasOnLine>(Conn, MainConn);
        return *dialog;
    }
    QString row(long id, const QString &columns)
    {
        const DbValue v = MainConn.scalar(QStringLiteral("select concat_ws('|', ") + columns
                                          + QStringLiteral(") from Master where AutoTrNo = ") + QString::number(id));
        return v.isNull() ? QStringLiteral("<none>") : v.toString();
    }
    // Reserved rows are counted too, so an accepted code raises the figure by one before anything
    // is saved.
    long long ledgers() { return MainConn.scalar(QStringLiteral("select count(*) from Master")).toLongLong(); }
    // The operator's entry up to Save: code, name and group accepted on leaving.
    void fill(LedMasOnLine &d, const QString &code, const QString &name = QStringLiteral("New Party"),
              const QString &group = QStringLiteral("SD"))
    {
        // Each call names the next box as the target of the focus, and nullptr means the move was
        // allowed. An ASSERT that fails in here ends this helper but not the test that called it.
        d.Text1(0)->setText(code);
        ASSERT_EQ(d.codeBoxLeft(d.Text1(1)), nullptr);
        d.Text1(1)->setText(name);
        ASSERT_EQ(d.nameBoxLeft(d.Text1(12)), nullptr);
        d.Text1(12)->setText(group);
        ASSERT_EQ(d.groupBoxLeft(d.Text1(13)), nullptr);
    }
    std::shared_ptr<SnoopingMessages> snoop;
    std::unique_ptr<LedMasOnLine> dialog;
    QStringList lookups;
    QString pick;
    bool noRows = false;
};

}  // namespace

TEST_F(LedMasOnLineTest, OpensEmpty)
{
    LedMasOnLine &d = open();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Ledger Master On-Line Entry"));
    // The boxes by index: 0 code, 1 name, 12 group, 13 sub group, 14 sub-sub group, 15 type.
    for (int i : {0, 1, 12, 13, 14, 15})
        EXPECT_EQ(d.Text1(i)->text(), QString()) << i;
    for (int i : {0, 1, 2, 3})
        EXPECT_EQ(d.MyNum1(i)->text(), QStringLiteral("0")) << i;
    // This is the text before a balance has been worked out, trailing blanks included. Once
    // Show_Closing_Balance has run the format differs: a zero then reads "0 Dr".
    EXPECT_EQ(d.ClBal->text(), QStringLiteral("0.00   "));
    // No side is chosen at first. Row 0 is Cr and row 1 Dr, and -1 counts as Dr when the balance
    // is worked out.
    EXPECT_EQ(d.List1->currentRow(), -1);
    EXPECT_EQ(d.List1->list(0), QStringLiteral("Cr"));
    EXPECT_EQ(d.DTPicker1->value(), QDate::currentDate());
    EXPECT_EQ(d.LedgerAuto, 0);
    EXPECT_TRUE(IsNewRecord);
    EXPECT_EQ(d.Text1(12)->maxLength(), 20);
    EXPECT_EQ(d.Text1(13)->maxLength(), 2);
    EXPECT_EQ(d.Text1(14)->maxLength(), 3);
    // The tab order of the entry.
    QStringList order;
    // Controls that Tab does not reach are passed over. A control outside an array has a negative
    // index and is listed by its bare name.
    for (ControlBase *c : d.controlsInTabOrder())
        if (c->asWidget()->focusPolicy() & Qt::TabFocus)
            order << c->name() + (c->index() >= 0 ? QStringLiteral("(%1)").arg(c->index()) : QString());
    EXPECT_EQ(order.join(u' '),
              QStringLiteral("Text1(0) Text1(1) Text1(12) Text1(13) Text1(14) Text1(15) DTPicker1 MyNum1(0) List1 "
                             "MyNum1(1) MyNum1(2) MyNum1(3) CmdSave CmdCancel Command3 Command2 Command1"));
}

TEST_F(LedMasOnLineTest, TheCodeBox)
{
    MainConn.execute(QStringLiteral("insert into Master (AC_CODE, AC_NAME) values ('ABC', 'ABC NAME')"));
    const long long before = ledgers();
    LedMasOnLine &d = open();
    TextBox *code = d.Text1(0);

    // Empty: told each time, never reserved.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(d.codeBoxLeft(d.Text1(1)), code) << i;
    EXPECT_EQ(messages->prompts(), QStringList(2, QStringLiteral("Ledger Code can't Blank......Please Enter code.....")));
    EXPECT_EQ(ledgers(), before);
    // Towards Cancel nothing is tested.
    messages->clear();
    // The check depends on where the focus goes: a blank code may be left for Cancel, so the
    // operator is not trapped in the box.
    EXPECT_EQ(d.codeBoxLeft(d.CmdCancel), nullptr);
    EXPECT_TRUE(messages->prompts().isEmpty());

    // Held in other letters: refused, the box emptied.
    code->setText(QStringLiteral("abc"));
    // The code is compared without regard to letter case, so "abc" meets ABC. The returned widget
    // is the box itself, which holds the focus there.
    EXPECT_EQ(d.codeBoxLeft(d.Text1(1)), code);
    EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("Duplicate Code ....Please Enter Again.....")});
    EXPECT_EQ(code->text(), QString());
    EXPECT_FALSE(d.CodeReserved);

    // Free: reserved at once; again with the same code nothing is said; another free
    // code moves the same row.
    messages->clear();
    code->setText(QStringLiteral("NEW1"));
    EXPECT_EQ(d.codeBoxLeft(d.Text1(1)), nullptr);
    const long reserved = d.LedgerAuto;
    // The reserved row carries a single blank as its name. The brackets make that blank visible in
    // the comparison, and InEdit 1 marks the row as unfinished.
    EXPECT_EQ(row(reserved, "Ac_Code, concat('[', Ac_Name, ']'), InEdit"), QStringLiteral("NEW1|[ ]|1"));
    // Leaving again with the same code must not take the dialog's own reservation for a duplicate.
    EXPECT_EQ(d.codeBoxLeft(d.Text1(1)), nullptr);
    code->setText(QStringLiteral("NEW2"));
    EXPECT_EQ(d.codeBoxLeft(d.Text1(1)), nullptr);
    // Going from NEW1 to NEW2 renames the reserved row. Inserting a second one would leave NEW1
    // behind, and the count would be two higher instead of one.
    EXPECT_EQ(d.LedgerAuto, reserved);
    EXPECT_EQ(row(reserved, "Ac_Code"), QStringLiteral("NEW2"));
    EXPECT_EQ(ledgers(), before + 1);
    EXPECT_TRUE(messages->prompts().isEmpty());

    // A later code refused: the reservation it had goes too.
    code->setText(QStringLiteral("ABC"));
    EXPECT_EQ(d.codeBoxLeft(d.Text1(1)), code);
    // A refused code leaves the dialog without a valid one, so NEW2 must not stay reserved.
    // LedgerAuto returns to 0 and the table to its earlier count.
    EXPECT_EQ(row(reserved, "AutoTrNo"), QStringLiteral("<none>"));
    EXPECT_EQ(d.LedgerAuto, 0);
    EXPECT_EQ(ledgers(), before);
}

TEST_F(LedMasOnLineTest, TheOtherBoxesOnLeaving)
{
    Conn.execute(QStringLiteral("insert into Category (AutoTrNo, Ct_Code, Ct_Name) values (40, 'A', 'GROUP A')"));
    LedMasOnLine &d = open();
    TextBox *group = d.Text1(12);
    // Notes the text of the group box at the moment of each message, which tells whether it was
    // emptied before or after the operator was told.
    snoop->snoop = [&d] { return d.Text1(12)->text(); };

    struct Case {
        // leave does the step and returns the widget the dialog sends the focus to. expectedFocus
        // is what it should be, nullptr when the move is allowed, and an empty message means that
        // nothing may be said.
        const char *what;
        std::function<QWidget *()> leave;
        std::function<QWidget *()> expectedFocus;
        const char *message;
    };
    // The cases run in order on one dialog and build on each other: X1 typed without a group is
    // still there when group A has been accepted. Group codes are matched by exact letters, so "a"
    // is refused though A exists. An empty group holds the focus even towards Cancel; its lookup
    // button and F10 let it go. A group without sub groups sends the focus past both lower boxes
    // to the type.
    const Case cases[] = {
        {"empty name", [&] { d.Text1(1)->clear(); return d.nameBoxLeft(d.Text1(12)); }, [&] { return d.Text1(1); },
         "Ledger Name can't Blank......Please Enter Name....."},
        {"empty name to Cancel", [&] { return d.nameBoxLeft(d.CmdCancel); }, [] { return nullptr; }, ""},
        {"group a when only A exists", [&] { group->setText(QStringLiteral("a")); return d.groupBoxLeft(d.Text1(13)); },
         [&] { return group; }, "Invalid Category Code.......Press F10 For Help......."},
        {"empty group towards Cancel", [&] { group->clear(); return d.groupBoxLeft(d.CmdCancel); },
         [&] { return group; }, "Group Code Can't be Null..............."},
        {"empty group towards its lookup button", [&] { return d.groupBoxLeft(d.Command1); }, [] { return nullptr; }, ""},
        {"empty group after F10", [&] { d.F10Pressed = true; QWidget *w = d.groupBoxLeft(d.CmdCancel); d.F10Pressed = false; return w; },
         [] { return nullptr; }, ""},
        {"sub group without a group", [&] { d.Text1(13)->setText(QStringLiteral("X1")); return d.subGroupBoxLeft(d.Text1(14)); },
         [&] { return group; }, ""},
        {"group A", [&] { group->setText(QStringLiteral("A")); return d.groupBoxLeft(d.Text1(13)); }, [] { return nullptr; }, ""},
        {"sub group of a group without sub groups", [&] { return d.subGroupBoxLeft(d.Text1(14)); },
         [&] { return d.Text1(15); }, ""},
        {"sub-sub group", [&] { d.Text1(14)->setText(QStringLiteral("Y")); return d.subSubGroupBoxLeft(d.Text1(15)); },
         [] { return nullptr; }, ""},
        {"type b", [&] { d.Text1(15)->setText(QStringLiteral("b")); return d.typeBoxLeft(d.CmdCancel); },
         [&] { return d.Text1(15); }, ""},
        {"type B", [&] { d.Text1(15)->setText(QStringLiteral("B")); return d.typeBoxLeft(d.DTPicker1); }, [] { return nullptr; }, ""},
        {"type empty", [&] { d.Text1(15)->clear(); return d.typeBoxLeft(d.DTPicker1); }, [] { return nullptr; }, ""},
    };
    for (const Case &c : cases) {
        messages->clear();
        snoop->seen.clear();
        EXPECT_EQ(c.leave(), c.expectedFocus()) << c.what;
        EXPECT_EQ(messages->prompts(), *c.message ? QStringList{QString::fromLatin1(c.message)} : QStringList()) << c.what;
        // OK only, no icon and no title of the dialog's own.
        for (const ShownMessage &m : messages->shown()) {
            EXPECT_EQ(m.title, Msg::applicationTitle()) << c.what;
            EXPECT_EQ(m.style, Msg::OkOnly) << c.what;
        }
    }
    // The group box was emptied before its refusal was shown.
    messages->clear();
    snoop->seen.clear();
    group->setText(QStringLiteral("a"));
    d.groupBoxLeft(d.Text1(13));
    // One message was given and the box was already empty then, so the operator does not read the
    // refusal with the wrong code still on show.
    EXPECT_EQ(snoop->seen, QStringList{QString()});
    // The group accepted: its id and name, the lower boxes left as they were.
    group->setText(QStringLiteral("SD"));
    d.Text1(13)->setText(QStringLiteral("X1"));
    EXPECT_EQ(d.groupBoxLeft(d.Text1(13)), nullptr);
    // The typed SD resolves to the category's id, 4, and it is this id that the save and the sub
    // group lookup use.
    EXPECT_EQ(d.GroupAuto, 4);
    EXPECT_EQ(d.GrName->text(), QStringLiteral("SUNDRY DEBTORS"));
    // A typed group leaves the sub group alone, whereas one picked in the lookup empties it.
    EXPECT_EQ(d.Text1(13)->text(), QStringLiteral("X1"));
}

TEST_F(LedMasOnLineTest, ClosingBalanceAndWhatSaveStores)
{
    const struct {
        const char *amount;
        // The side decides the sign: 1500 with Cr is stored as -1500.00, with Dr as 1500.00. With
        // no side chosen it is taken as Dr. A new ledger has no movements, so its closing balance
        // equals its opening.
        int side;  // 0 Cr, 1 Dr, -1 none
        const char *shown;
        const char *stored;
    } cases[] = {{"1500", 0, "1500 Cr", "-1500.00|-1500.00"},
                 {"1500", 1, "1500 Dr", "1500.00|1500.00"},
                 {"1500", -1, "1500 Dr", "1500.00|1500.00"},
                 {"0", -1, "0 Dr", "0.00|0.00"}};
    int n = 0;
    for (const auto &c : cases) {
        LedMasOnLine &d = open();
        const QString code = QStringLiteral("P%1").arg(++n);
        fill(d, code);
        d.Text1(13)->setText(QStringLiteral("Z9"));  // SD has no sub groups: the code passes unchecked
        // The focus is sent on to the type box, past the sub-sub group, because there is nothing
        // under SD to choose from.
        EXPECT_EQ(d.subGroupBoxLeft(d.Text1(14)), d.Text1(15));
        d.MyNum1(0)->setText(QString::fromLatin1(c.amount));
        d.List1->setCurrentRow(c.side);
        d.Show_Closing_Balance();
        EXPECT_EQ(d.ClBal->text(), QString::fromLatin1(c.shown));
        const long reserved = d.LedgerAuto;
        messages->clear();
        d.saveClick();
        EXPECT_TRUE(messages->prompts().isEmpty()) << messages->prompts().join(u'/').toStdString();
        EXPECT_TRUE(d.saved());
        EXPECT_EQ(d.savedCode(), code);
        // Save completes the row reserved by the code box; a different id here would mean a second
        // row had been inserted.
        EXPECT_EQ(d.LedgerAuto, reserved);
        EXPECT_EQ(row(reserved, "Op_Bal, Cl_Bal"), QString::fromLatin1(c.stored));
        // Ct_Code holds the group's id 4 and not the text SD. Z9 names no sub group, so 0 is
        // stored for it without a message.
        EXPECT_EQ(row(reserved, "Ac_Name, Ct_Code, Sub_Gr, SubSub_Gr, InEdit"), QStringLiteral("New Party|4|0|0|0"));
    }
}

TEST_F(LedMasOnLineTest, SaveRefusesAWrongTypeAndKeepsTheEntry)
{
    LedMasOnLine &d = open();
    fill(d, QStringLiteral("T1"));
    d.Text1(15)->setText(QStringLiteral("b"));
    d.saveClick();
    // Save tests the type again and tells the operator, while leaving the box with "b" in it only
    // holds the focus without a word.
    EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("Enter Proper value...Or Keep It Blank.......")});
    EXPECT_FALSE(d.saved());
    // A refused save keeps the reservation, so the code stays taken while the operator corrects
    // the entry.
    EXPECT_EQ(row(d.LedgerAuto, "InEdit"), QStringLiteral("1"));
    messages->clear();
    // The group was accepted during fill, but Save looks at the box again and refuses it once it
    // is empty.
    d.Text1(12)->clear();
    d.saveClick();
    EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("Group Code Can't Blank.........Enter value.....")});
}

TEST_F(LedMasOnLineTest, APickedGroupEmptiesTheLowerBoxes)
{
    LedMasOnLine &d = open();
    d.Text1(12)->setText(QStringLiteral("CASH"));
    d.Text1(13)->setText(QStringLiteral("X1"));
    d.Text1(14)->setText(QStringLiteral("Y12"));
    // The trailing blank must be trimmed from the picked code, or the box would hold "SD " and the
    // exact match on the group could fail.
    pick = QStringLiteral("SD ");
    d.groupLookup();
    EXPECT_EQ(lookups.value(0), QStringLiteral("select ct_code as Code,ct_name as Name from category order by ct_code|Code|0|C"));
    EXPECT_EQ(d.Text1(12)->text(), QStringLiteral("SD"));
    // The sub group and sub-sub group belong to the group that was replaced, so a pick empties
    // both.
    EXPECT_EQ(d.Text1(13)->text(), QString());
    EXPECT_EQ(d.Text1(14)->text(), QString());
    // The sub group lookup over the group last accepted; no sub groups at all.
    d.GroupAuto = 4;
    // Makes the stub report an empty list, which the dialog must turn into a message telling the
    // operator to fill the sub group master first.
    noRows = true;
    d.Text1(13)->setText(QStringLiteral("X1"));
    d.subGroupLookup();
    // The query is built on GroupAuto and not on the text in the group box, hence the 4 in the
    // condition.
    EXPECT_EQ(lookups.value(1), QStringLiteral("select code,name from mast_sgr where ct_code= 4  order by code|Code|0|C"));
    EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("There is no Records in Sub Group Master First add in Master")});
    // The flag was on while the lookup was open, as the C in the log shows. It must be off
    // afterwards, or a later lookup would run on the wrong connection.
    EXPECT_FALSE(HelpGrid::isConn);
}

TEST_F(LedMasOnLineTest, CancelEscAndClosingLeaveNoRowAndNoCode)
{
    const long long before = ledgers();
    // Four ways to give up an entry. New_Entry keeps the dialog open and blank for another ledger;
    // the last case destroys the dialog itself, so after it the checks must go through the pointer
    // and not through d.
    const struct {
        const char *how;
        std::function<void(LedMasOnLine &)> end;
    } cases[] = {
        {"Cancel", [](LedMasOnLine &d) { d.cancelClick(); }},
        {"Esc in a numeric box", [](LedMasOnLine &d) { d.New_Entry(); }},
        {"the close box", [](LedMasOnLine &d) { d.reject(); }},
        {"the dialog destroyed", [this](LedMasOnLine &) { dialog.reset(); }},
    };
    for (const auto &c : cases) {
        LedMasOnLine &d = open();
        fill(d, QStringLiteral("GONE"));
        const long reserved = d.LedgerAuto;
        // Without a reservation the checks below would prove nothing, so the pass stops here if
        // none was made.
        ASSERT_NE(reserved, 0);
        // The dialog's own lookup picks a group code, which is no ledger's.
        pick = QStringLiteral("SD");
        // Leaves SD as the last lookup result. savedCode must come from a completed save; taken
        // from that result, it would hand the caller a group code as if it were a ledger.
        d.groupLookup();
        c.end(d);
        EXPECT_EQ(row(reserved, "AutoTrNo"), QStringLiteral("<none>")) << c.how;
        EXPECT_EQ(ledgers(), before) << c.how;
        if (dialog && dialog->result() == QDialog::Accepted)
            ADD_FAILURE() << c.how;
        // Esc in a numeric box is checked apart because the dialog goes on: the boxes are blank,
        // the reservation is gone and a new code can be entered.
        if (QString(c.how) != QLatin1String("Esc in a numeric box")) {
            if (dialog) {
                EXPECT_EQ(dialog->savedCode(), QString()) << c.how;
            }
        } else {
            EXPECT_EQ(dialog->Text1(0)->text(), QString());
            EXPECT_EQ(dialog->Text1(1)->text(), QString());
            EXPECT_EQ(dialog->MyNum1(0)->text(), QStringLiteral("0"));
            EXPECT_EQ(dialog->LedgerAuto, 0);
            EXPECT_FALSE(dialog->CodeReserved);
        }
    }
}

TEST_F(LedMasOnLineTest, AFailedSaveKeepsTheDialogAndHandsNothingBack)
{
    LedMasOnLine &d = open();
    // Shown so that isVisible can tell a dialog kept open by the failure from one closed by a good
    // save.
    d.show();
    fill(d, QStringLiteral("FAIL"));
    d.MyNum1(1)->setText(QStringLiteral("9999999999999"));  // more credit days than the column holds
    pick = QStringLiteral("SD");
    d.groupLookup();
    messages->clear();
    d.saveClick();
    ASSERT_EQ(messages->shown().size(), 1u);
    EXPECT_EQ(messages->shown()[0].title, QStringLiteral("Velmor Technology"));
    EXPECT_FALSE(d.saved());
    EXPECT_TRUE(d.isVisible());
    // The lookup left SD as its result, and a failed save must hand back neither that nor the code
    // typed.
    EXPECT_EQ(d.savedCode(), QString());
    EXPECT_EQ(d.Text1(0)->text(), QStringLiteral("FAIL"));
    EXPECT_EQ(d.Text1(1)->text(), QStringLiteral("New Party"));
    // The reserved row is as it was before the attempt, with a blank name and InEdit 1: nothing of
    // the entry was stored in part.
    EXPECT_EQ(row(d.LedgerAuto, "concat('[', Ac_Name, ']'), InEdit"), QStringLiteral("[ ]|1"));

    // Put right, the same entry saves.
    d.MyNum1(1)->setText(QStringLiteral("30"));
    messages->clear();
    d.saveClick();
    EXPECT_TRUE(messages->prompts().isEmpty());
    EXPECT_TRUE(d.saved());
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.savedCode(), QStringLiteral("FAIL"));
    // The second save completes the row reserved before the failure, so the operator need not
    // enter the code again.
    EXPECT_EQ(row(d.LedgerAuto, "Ac_Name, CDays, InEdit"), QStringLiteral("New Party|30|0"));
}

TEST_F(LedMasOnLineTest, DrivenByTheKeyboard)
{
    LedMasOnLine &d = open();
    d.show();
    d.activateWindow();
    // Focus moves are compared below, and they take effect only when the window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    d.Text1(0)->setFocus();
    QTest::keyClicks(d.Text1(0), QStringLiteral("KB1"));
    // Return leaves the box as Tab would, so the check and the reservation run from the real focus
    // change and not from a direct call.
    QTest::keyClick(d.Text1(0), Qt::Key_Return);
    // Left by Enter: the code is reserved.
    ASSERT_NE(d.LedgerAuto, 0);
    EXPECT_EQ(QApplication::focusWidget(), d.Text1(1));
    // The name is still empty, so the refusal must bring the focus back to the box it was leaving.
    QTest::keyClick(d.Text1(1), Qt::Key_Return);
    EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("Ledger Name can't Blank......Please Enter Name.....")});
    EXPECT_EQ(QApplication::focusWidget(), d.Text1(1));
    QTest::keyClicks(d.Text1(1), QStringLiteral("Keyed Party"));
    QTest::keyClick(d.Text1(1), Qt::Key_Return);
    QTest::keyClicks(d.Text1(12), QStringLiteral("SD"));
    QTest::keyClick(d.Text1(12), Qt::Key_Return);
    EXPECT_EQ(d.GrName->text(), QStringLiteral("SUNDRY DEBTORS"));
    // Esc in a text box goes to Cancel; Esc in a numeric box empties the entry.
    QTest::keyClick(d.Text1(13), Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), d.CmdCancel);
    // Read before the next Esc, because emptying the entry sets LedgerAuto to 0 and the id of the
    // deleted row would be lost.
    const long reserved = d.LedgerAuto;
    d.MyNum1(0)->setFocus();
    // Has the same effect as calling New_Entry: the boxes are emptied and the reserved row is
    // deleted, while the dialog stays open.
    QTest::keyClick(d.MyNum1(0), Qt::Key_Escape);
    EXPECT_EQ(d.Text1(0)->text(), QString());
    EXPECT_EQ(row(reserved, "AutoTrNo"), QStringLiteral("<none>"));
}
