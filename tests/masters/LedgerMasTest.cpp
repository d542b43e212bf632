/*
 * Drives the ledger window through its click methods and boxes, with no user present, and compares
 * what the screen shows with what the Master table then holds. Rows are inserted by SQL before the
 * window is built, since the window picks its first record as it opens. Messages and lookups are
 * answered by the base fixture, so an answer has to be set before the click that asks for it.
 * Balances are stored as one signed number, debit positive and credit negative, while the screen
 * splits them into an amount and a side. A second connection plays another workstation where
 * edits, postings and deletes meet.
 */
#include "common/Gates.h"
#include "common/Globals.h"
#include "lookup/LookupHandover.h"
#include "masters/FrmLedgerMas.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/KeyCodes.h"
#include "platform/controls/Label.h"
#include "platform/controls/MaskedDateBox.h"
#include "platform/controls/TextBox.h"
#include "platform/db/SqlText.h"
#include "tests/support/WidgetDriver.h"
#include "tests/masters/MasterWindowTest.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

class LedgerMasTest : public MasterWindowTest {
protected:
    // The base fixture sets up first and CompState is set afterwards, before a window is built: a
    // new ledger takes its state from it, which the credit opening test finds again in Text1(8)
    // and F_STATE.
    void SetUp() override
    {
        MasterWindowTest::SetUp();
        CompState = QStringLiteral("Gujarat");
    }
    // Stores a ledger of group 4 without going through the window and returns its id. The balances
    // are the opening and the closing as signed numbers, so "1000, 1500" is an opening of 1000 Dr
    // with 500 Dr posted since.
    long ledger(const QString &code, const QString &balances = QStringLiteral("0, 0"))
    {
        // The code and name are quoted, but the balances go into the statement as they are, so
        // they must be exactly two numbers with a comma between them to fill OP_BAL and CL_BAL.
        MainConn.execute(QStringLiteral("insert into Master (AC_CODE, AC_NAME, CT_CODE, OP_BAL, CL_BAL) values (")
                         + SqlText::quote(code) + u',' + SqlText::quote(code + QStringLiteral(" NAME")) + QStringLiteral(", 4, ")
                         + balances + u')');
        return long(MainConn.lastInsertId());
    }
    QString row(long id, const QString &columns) { return storedRow(MainConn, QStringLiteral("Master"), id, columns); }
    // Names the enabled buttons in the order of this list and not of the window, so an expected
    // text such as "Add Exit" depends on the order here.
    static QString enabledButtons(const FrmLedgerMas &f)
    {
        return MasterWindowTest::enabledButtons({f.CmdAdd, f.CmdEdit, f.CmdSave, f.CmdDelete, f.CmdView, f.CmdPrint,
                                                 f.CmdCancel, f.CmdExit, f.CmdFirst, f.CmdPrev, f.CmdNext, f.CmdLast});
    }
    // Brings the window into a filled but unsaved Add. The caller still has to call saveClick or
    // cancelClick.
    void fillNew(FrmLedgerMas &form, const QString &code, const QString &amount, const QString &side)
    {
        form.addClick();
        form.Text1(0)->setText(code);
        form.Text1(1)->setText(code + QStringLiteral(" PARTY"));
        form.Text1(19)->setText(QStringLiteral("sundry debtors"));
        // Turns the typed group name into the id the save stores. The name is typed in small
        // letters on purpose: the box must come back in capitals and the id label must read 4.
        form.groupEnter();
        form.Text1(33)->setText(amount);
        form.list1->setCurrentText(side);
    }
};

// With no row to show, the window still has to give usable defaults: side Cr, closing 0, and just
// Add and Exit to click.
TEST_F(LedgerMasTest, AnEmptyTableOpensEmpty)
{
    FrmLedgerMas form(Conn, MainConn);
    EXPECT_EQ(form.state(), FrmLedgerMas::State::Empty);
    EXPECT_EQ(form.LblREcNo->text(), QStringLiteral("Total Record: 0"));
    EXPECT_EQ(form.list1->currentText(), QStringLiteral("Cr"));
    EXPECT_EQ(form.ClBal->text(), QStringLiteral("0"));
    EXPECT_EQ(enabledButtons(form), QStringLiteral("Add Exit"));
}

// Follows one credit of 500 both ways: typed as 500 and Cr, stored as -500.00, and shown again as
// 500 with side Cr. The apostrophe in the code also shows that the save quotes its text.
TEST_F(LedgerMasTest, ACreditOpeningIsStoredSignedAndShownWithItsSide)
{
    ledger(QStringLiteral("FIRST"));
    FrmLedgerMas form(Conn, MainConn);
    fillNew(form, QStringLiteral("o'neil"), QStringLiteral("500"), QStringLiteral("Cr"));
    // Defaults of a new ledger.
    EXPECT_EQ(form.Combo1->currentText(), QStringLiteral("Company"));
    EXPECT_EQ(form.Text1(8)->text(), QStringLiteral("Gujarat"));
    EXPECT_EQ(form.MSK0->text(), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_EQ(form.lblGroupAuto->text(), QStringLiteral("4"));
    EXPECT_EQ(form.Text1(19)->text(), QStringLiteral("SUNDRY DEBTORS"));
    form.saveClick();
    EXPECT_TRUE(messages->shown().empty()) << messages->prompts().join(u'/').toStdString();
    ASSERT_EQ(form.state(), FrmLedgerMas::State::Browse);
    // A new ledger has no postings, so its closing equals its opening. The empty place after the 4
    // is FLGTYPE, which was left blank, and the last 0 says the saved row is not marked as being
    // edited.
    EXPECT_EQ(row(form.shownId(), QStringLiteral("AC_CODE, OP_BAL, CL_BAL, CT_CODE, FLGTYPE, RegistrationType, "
                                                "DeprecitionReq, F_STATE, InEdit")),
              QStringLiteral("o'neil|-500.00|-500.00|4||0|0|Gujarat|0"));
    EXPECT_EQ(form.Text1(33)->text(), QStringLiteral("500"));
    EXPECT_EQ(form.list1->currentText(), QStringLiteral("Cr"));
    EXPECT_EQ(form.ClBal->text(), QStringLiteral("500 Cr"));
    EXPECT_EQ(form.Text1(19)->text(), QStringLiteral("SUNDRY DEBTORS"));
    // FIRST and the new ledger make two, so the count is renewed after the save.
    EXPECT_EQ(form.LblREcNo->text(), QStringLiteral("Total Record: 2"));
}

// The closing balance is the opening plus the postings of the year, so a change of the opening may
// move the closing by the difference only.
TEST_F(LedgerMasTest, ChangingTheOpeningKeepsTheYearsPostings)
{
    const long id = ledger(QStringLiteral("OLD"), QStringLiteral("1000, 1500"));
    FrmLedgerMas form(Conn, MainConn);
    EXPECT_EQ(form.ClBal->text(), QStringLiteral("1500 Dr"));
    form.editClick();
    form.Text1(33)->setText(QStringLiteral("200"));
    form.list1->setCurrentText(QStringLiteral("Cr"));
    // The ledger holds 1500 - 1000 = 500 of postings. With the opening now -200 the closing on
    // screen becomes -200 + 500 = 300 Dr.
    form.Calc_Ledger_ClBal();
    EXPECT_EQ(form.ClBal->text(), QStringLiteral("300 Dr"));
    // Another workstation posts 250 to the ledger while it is on screen.
    other().execute(QStringLiteral("update Master set cl_bal=ROUND(cl_bal +250,2) where autotrno =") + QString::number(id));
    form.saveClick();
    // The other workstation made the stored closing 1750, and the save moves that by the change of
    // the opening: 1750 + (-200 - 1000) = 550. Writing the 300 from the screen would lose the 250
    // posted meanwhile.
    EXPECT_EQ(row(id, QStringLiteral("OP_BAL, CL_BAL, InEdit")), QStringLiteral("-200.00|550.00|0"));
    EXPECT_EQ(form.ClBal->text(), QStringLiteral("550 Dr"));
}

// A code is compared without regard to case or trailing blanks, so "abc " meets the stored ABC.
// The ledger's own code must not count as taken when it is edited.
TEST_F(LedgerMasTest, ATakenCodeIsRefusedAndTheOwnCodeIsFree)
{
    ledger(QStringLiteral("ABC"));
    const long own = ledger(QStringLiteral("MINE"));
    FrmLedgerMas form(Conn, MainConn);
    form.addClick();
    form.Text1(0)->setText(QStringLiteral("abc "));
    EXPECT_FALSE(form.codeBoxLeft());
    ASSERT_EQ(messages->shown().size(), 1u);
    EXPECT_EQ(messages->shown()[0].prompt, QStringLiteral("Code Already Given To Another Records \nabc - ABC NAME"));
    EXPECT_EQ(messages->shown()[0].title, QStringLiteral("Dublicate Code"));
    // Saved anyway (a click on Save): refused the same way, nothing written.
    form.Text1(1)->setText(QStringLiteral("X"));
    form.Text1(19)->setText(QStringLiteral("SUNDRY DEBTORS"));
    form.saveClick();
    EXPECT_EQ(messages->shown().size(), 2u);
    // Still the two rows inserted above, so the refused save added none.
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select count(*) from Master")).toInt(), 2);
    form.cancelClick();
    // Cancel goes back to the ledger shown before Add, which was the last one inserted.
    EXPECT_EQ(form.shownId(), own);
    form.editClick();
    EXPECT_FALSE(form.Text1(0)->isEnabled());
    // The box is locked during an edit and still holds the ledger's own code, so leaving it must
    // pass without a third message.
    EXPECT_TRUE(form.codeBoxLeft());
    EXPECT_EQ(messages->shown().size(), 2u);
    form.cancelClick();
    EXPECT_EQ(row(own, QStringLiteral("InEdit")), QStringLiteral("0"));
}

// The key filter is checked first as a plain function, then through real key events. It answers
// the key to use in place of the one pressed, and 0 swallows the key.
TEST_F(LedgerMasTest, TheAccountTypeTakesFiveLettersInCapitals)
{
    const struct {
        int key;
        int result;
    } cases[] = {{'o', 'O'}, {'O', 'O'}, {'b', 'B'}, {'c', 'C'}, {'r', 'R'}, {'p', 'P'},
                 {'X', 0},   {'5', 0},   {8, 0},     {KeyCode::Return, KeyCode::Return}};
    for (const auto &c : cases)
        EXPECT_EQ(FrmLedgerMas::accountTypeKey(c.key), c.result) << c.key;
    ledger(QStringLiteral("FIRST"));
    FrmLedgerMas form(Conn, MainConn);
    form.show();
    form.activateWindow();
    // Focus can be given only in an active window, and the typed keys depend on it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    fillNew(form, QStringLiteral("T"), QStringLiteral("0"), QStringLiteral("Dr"));
    // This Tab is still in the event queue. Delivered after the setFocus below, it would move the
    // focus on from the account type box.
    QApplication::processEvents();  // the Tab the group's Enter sent
    form.Text1(22)->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), form.Text1(22));
    WidgetDriver::typeText(form.Text1(22), QStringLiteral("X9o"));
    // X and 9 are swallowed and o becomes O, so one letter is left of the three typed.
    EXPECT_EQ(form.Text1(22)->text(), QStringLiteral("O"));
    form.saveClick();
    EXPECT_EQ(row(form.shownId(), QStringLiteral("FLGTYPE")), QStringLiteral("O"));
}

// A known name is resolved without a lookup, so the lookup counter stays at 0. Any other name must
// open it exactly once.
TEST_F(LedgerMasTest, TheGroupByItsNameOrTheLookup)
{
    FrmLedgerMas form(Conn, MainConn);
    form.addClick();
    form.Text1(19)->setText(QStringLiteral("DUTIES & TAXES"));
    form.groupEnter();
    EXPECT_EQ(form.lblGroupAuto->text(), QStringLiteral("18"));
    EXPECT_EQ(lookups, 0);
    // A name no group has opens the lookup; a cancelled lookup keeps the box's text.
    form.Text1(19)->setText(QStringLiteral("NO SUCH GROUP"));
    form.groupEnter();
    EXPECT_EQ(lookups, 1);
    EXPECT_EQ(lookupTitle, QStringLiteral("  Group Master Help "));
    EXPECT_EQ(form.Text1(19)->text(), QStringLiteral("NO SUCH GROUP"));
    // The answered lookup gives two values: the id for the hidden label and the name for the box.
    lookupAnswer = QStringLiteral("5");
    lookupSecond = QStringLiteral("CASH IN HAND");
    form.groupLookup();
    EXPECT_EQ(form.lblGroupAuto->text(), QStringLiteral("5"));
    EXPECT_EQ(form.Text1(19)->text(), QStringLiteral("CASH IN HAND"));
}

// The window opens on the last ledger, so Next has nowhere to go at the start and Previous has
// nowhere to go after First. Both must stay on their row.
TEST_F(LedgerMasTest, PagingCancelDateAndView)
{
    const long a = ledger(QStringLiteral("A"));
    ledger(QStringLiteral("B"));
    const long c = ledger(QStringLiteral("C"));
    FrmLedgerMas form(Conn, MainConn);
    EXPECT_EQ(form.shownId(), c);
    form.nextClick();
    EXPECT_EQ(form.shownId(), c);
    EXPECT_FALSE(form.CmdNext->isEnabled());
    EXPECT_FALSE(form.CmdLast->isEnabled());
    form.firstClick();
    form.previousClick();
    EXPECT_EQ(form.shownId(), a);
    EXPECT_FALSE(form.CmdFirst->isEnabled());
    EXPECT_EQ(form.Text1(0)->text(), QStringLiteral("A"));
    // Cancel after Add: nothing written, the ledger shown before.
    form.addClick();
    form.Text1(0)->setText(QStringLiteral("NEW"));
    // A blank opening date is refused, one outside the year is taken.
    form.MSK0->clear();
    EXPECT_FALSE(form.dateBoxLeft());
    EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("Insert The Date !!! \r\n Blank Date Not Allow ! ! !")});
    form.MSK0->setText(QStringLiteral("01/01/1999"));
    EXPECT_TRUE(form.dateBoxLeft());
    form.cancelClick();
    EXPECT_EQ(form.shownId(), a);
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select count(*) from Master")).toInt(), 3);
    // View: a pick shows that ledger; a cancelled lookup the same one again.
    lookupAnswer = QString::number(c);
    form.viewClick();
    EXPECT_EQ(form.shownId(), c);
    EXPECT_EQ(lookupTitle, QStringLiteral(" L E D G E R   M A S T E R  "));
    // An empty answer stands for a cancelled lookup.
    lookupAnswer.clear();
    form.viewClick();
    EXPECT_EQ(form.shownId(), c);
}

// Two separate guards: Edit respects a row held by a live workstation, and Delete respects a row
// that other records use.
TEST_F(LedgerMasTest, ALockedRowAndTheDeleteGuard)
{
    const long used = ledger(QStringLiteral("USED"));
    const long only = ledger(QStringLiteral("ONLY"));
    // This local name hides the fixture's other() for the rest of the test.
    OtherWorkstation other;
    other.hold(QStringLiteral("Master"), only);
    FrmLedgerMas form(Conn, MainConn);
    form.editClick();
    EXPECT_EQ(messages->prompts(),
              QStringList{QStringLiteral("Another User Exists In Same Record... \r        Please Try After Some Time...")});
    EXPECT_EQ(form.state(), FrmLedgerMas::State::Browse);
    // The refused Edit must leave the holder's mark in place.
    EXPECT_EQ(row(only, QStringLiteral("InEdit")), QStringLiteral("1"));
    // The holder stops in the middle of its edit: its flag holds nothing, and Edit
    // takes the ledger at once, as Cancel gives it back.
    other.stop();
    messages->clear();
    form.editClick();
    EXPECT_TRUE(messages->prompts().isEmpty()) << messages->prompts().join(u'|').toStdString();
    EXPECT_EQ(form.state(), FrmLedgerMas::State::Editing);
    EXPECT_EQ(row(only, QStringLiteral("InEdit")), QStringLiteral("1"));
    form.cancelClick();
    EXPECT_EQ(row(only, QStringLiteral("InEdit")), QStringLiteral("0"));
    // Delete does not read InEdit; a ledger a voucher line names stays.
    MainConn.execute(QStringLiteral("insert into mast_trm (mauto, autotrno, code) values ('M1', '24A0000001', ") + QString::number(used) + u')');
    messages->clear();
    // Delete asks for confirmation, so the Yes has to be queued before the click.
    messages->queueAnswer(Msg::Yes);
    form.deleteClick();
    EXPECT_EQ(row(only, QStringLiteral("AC_CODE")), QStringLiteral("<none>"));
    // After the delete the window moves to the ledger that is left.
    EXPECT_EQ(form.shownId(), used);
    messages->queueAnswer(Msg::Yes);
    form.deleteClick();
    // The confirmation comes first, so the refusal is the last prompt recorded.
    EXPECT_EQ(messages->prompts().back(),
              QStringLiteral("Records Are Exits In Another Entry.... So You Cant Delete This Records..."));
    EXPECT_EQ(row(used, QStringLiteral("AC_CODE")), QStringLiteral("USED"));
    // Unused: the last ledger goes, the window is empty.
    MainConn.execute(QStringLiteral("delete from mast_trm"));
    messages->queueAnswer(Msg::Yes);
    form.deleteClick();
    EXPECT_EQ(form.state(), FrmLedgerMas::State::Empty);
    // After the last delete the label reads differently from a window opened on an empty table,
    // which shows "Total Record: 0".
    EXPECT_EQ(form.LblREcNo->text(), QStringLiteral("No Record"));
    EXPECT_EQ(enabledButtons(form), QStringLiteral("Add Exit"));
}

// The entry function runs the window modally and returns after it closes. While it is open it
// keeps a row in ENTRYTABLE, and that row must be gone afterwards.
TEST_F(LedgerMasTest, TheEntryChecksTheRightAndTheProcessLocks)
{
    int shown = 0;
    // Set before the call because the call blocks: the timer fires inside the window's own event
    // loop, checks the row there and closes the window.
    QTimer::singleShot(0, [&] {
        if (auto *w = qobject_cast<FrmLedgerMas *>(QApplication::activeModalWidget())) {
            ++shown;
            EXPECT_EQ(MainConn.scalar(QStringLiteral("select count(*) from ENTRYTABLE where form = 'LedMain'")).toInt(), 1);
            w->exitClick();
        }
    });
    EXPECT_TRUE(showLedgerMasterEntry(Conn, MainConn));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select count(*) from ENTRYTABLE")).toInt(), 0);
    // With this lock held the entry must answer false and give the message without opening the
    // window.
    ASSERT_TRUE(takeNamedLock(MainConn, QStringLiteral("DataPost"), QStringLiteral("x")));
    EXPECT_FALSE(showLedgerMasterEntry(Conn, MainConn));
    EXPECT_EQ(messages->prompts(),
              QStringList{QStringLiteral("Data Post/Year-End /Ledger Merge /Backup /Restore In Process....Please, Wait")});
}
