/*
 * Drives the account-group window by calling its click handlers directly and checks, after each
 * step, its state and enabled buttons, the fields shown and the stored Category row. The form
 * loads its list while it is being built, so each test prepares the table first and constructs the
 * form afterwards. From there the window moves between Empty, Browse and Editing, with the row's
 * InEdit column marking a group as taken while it is edited. Message answers are queued, and
 * lookup answers set, before the handler that needs them is called. Several tests rely on the
 * groups already in the table, whose keys run from 4 to 24.
 */
#include "common/AccountGroups.h"
#include "common/Globals.h"
#include "lookup/LookupHandover.h"
#include "masters/FrmGroupMaster.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/Label.h"
#include "platform/controls/LineGrid.h"
#include "platform/controls/TextBox.h"
#include "tests/masters/MasterWindowTest.h"

#include <gtest/gtest.h>

class GroupMasterTest : public MasterWindowTest {
protected:
    QString row(long id, const QString &columns) { return storedRow(Conn, QStringLiteral("Category"), id, columns); }
    // The names come out in the order of this list, and the expected strings in the tests depend
    // on it. Disabled buttons are left out.
    static QString enabledButtons(const FrmGroupMaster &f)
    {
        return MasterWindowTest::enabledButtons({f.CmdAdd, f.CmdEdit, f.CmdDelete, f.CmdView, f.CmdSave, f.CmdCancel,
                                                 f.CmdExit, f.CmdPrint, f.CmdFirst, f.CmdPrev, f.CmdNext, f.CmdLast});
    }
};

TEST_F(GroupMasterTest, TheListsQueriesAreTheSystemsOwn)
{
    FrmGroupMaster form(Conn);
    // The text is compared whole, spacing and letter case included. The queries differ on purpose
    // of the check: this one ends its list with ASSETS, the opening query with Assets, and the
    // view query has no Annex column.
    EXPECT_EQ(form.GroupQuery,
              QStringLiteral("select autotrno,Ct_Code,Ct_Name,(CASE WHEN BalFlag = 1 THEN 'Trading Debit (Purchase / "
                             "Op.Stock)' WHEN BalFlag = 2 THEN 'Trading Credit (Sales / Cl.Stock)'  WHEN BalFlag = 3 THEN "
                             "'Profit & Loss (Expenses) Debit'  WHEN BalFlag = 4 THEN 'Proft & Loss (Income) Credit' WHEN "
                             "BalFlag = 5 THEN 'Balance Sheet Liabilities' WHEN BalFlag = 6 THEN 'Balance Sheet ASSETS' END "
                             ") as GroupBelongs,Annex  From Category"));
    EXPECT_TRUE(AccountGroups::openingGroupQuery().endsWith(
        QStringLiteral("THEN 'Balance Sheet Assets' END ) as GroupBelongs,Annex  From Category Order By Ct_Code")));
    EXPECT_TRUE(AccountGroups::viewQuery().endsWith(QStringLiteral("END ) as GroupBelongs From Category")));
    // Opens on the group added last, its row current in the list.
    EXPECT_EQ(form.state(), FrmGroupMaster::State::Browse);
    EXPECT_EQ(form.shownId(), 24);
    EXPECT_EQ(form.txt(1)->text(), QStringLiteral("INDIRECT EXPENSES"));
    // The combo puts a two-digit number before the text, while the list shows the text alone. Both
    // stand for the same BalFlag, 3.
    EXPECT_EQ(form.cbogrpRelTo->currentText(), QStringLiteral("03 - Profit & Loss (Expenses) Debit"));
    EXPECT_EQ(form.listRows().value(form.TDB1->currentRow(), 3).toString(), QStringLiteral("Profit & Loss (Expenses) Debit"));
    EXPECT_EQ(enabledButtons(form), QStringLiteral("Add Edit Delete View Exit Print First Prev Next Last"));
    EXPECT_FALSE(form.txt(0)->isEnabled());
}

TEST_F(GroupMasterTest, TheRecordLabelCountsTheListsRows)
{
    // Removing one of the ten groups leaves nine, and the form opens on the last of them.
    Conn.execute(QStringLiteral("delete from Category where AutoTrNo = 24"));
    FrmGroupMaster form(Conn);
    EXPECT_EQ(form.LblREcNo->text(), QStringLiteral(" Records : - 9 / 9"));
    // Rows count from 0 and the label from 1, so row 1 reads 2 / 9. Making a row current also
    // loads its group into the fields.
    form.TDB1->setCurrentRow(1);
    EXPECT_EQ(form.LblREcNo->text(), QStringLiteral(" Records : - 2 / 9"));
    EXPECT_EQ(form.shownId(), 5);
    EXPECT_EQ(form.txt(1)->text(), QStringLiteral("CASH IN HAND"));
}

TEST_F(GroupMasterTest, EmptyTableAddSaveAndCancel)
{
    Conn.execute(QStringLiteral("delete from Category"));
    FrmGroupMaster form(Conn);
    EXPECT_EQ(form.state(), FrmGroupMaster::State::Empty);
    // The list keeps one blank row when there is no group, so the label cannot simply repeat the
    // row count: it says 0 / 0.
    EXPECT_EQ(form.listRows().rowCount(), 1);
    EXPECT_EQ(enabledButtons(form), QStringLiteral("Add Exit"));
    EXPECT_EQ(form.LblREcNo->text(), QStringLiteral(" Records : - 0 / 0"));
    // Add and Cancel: nothing written, back to empty.
    form.addClick();
    EXPECT_EQ(enabledButtons(form), QStringLiteral("Save Cancel"));
    form.txt(0)->setText(QStringLiteral("X"));
    form.cancelClick();
    EXPECT_EQ(form.state(), FrmGroupMaster::State::Empty);
    EXPECT_EQ(Conn.scalar(QStringLiteral("select count(*) from Category")).toInt(), 0);
    // Add and Save: the combos' first choices, both audit pairs, the new group shown.
    form.addClick();
    EXPECT_EQ(form.cbogrpRelTo->currentText(), QStringLiteral("01 - Trading Debit (Purchase / Op.Stock)"));
    EXPECT_EQ(form.cboAnnex->currentText(), QStringLiteral("No"));
    form.txt(0)->setText(QStringLiteral(" FA "));
    // Quotes of both kinds and a backslash would break or alter a statement that did not escape
    // them; the stored name must match character for character.
    form.txt(1)->setText(QStringLiteral("O'Brien \"Fixed\" \\ Assets"));  // pasted quotes
    form.saveClick();
    EXPECT_EQ(form.state(), FrmGroupMaster::State::Browse);
    ASSERT_NE(form.shownId(), 0);
    // The first combo entries are stored as BalFlag 1 and Annex 0, and the code has lost its
    // blanks. InEdit is 0, so the new group is free to edit. A new row already carries the editing
    // user and time along with the adding ones.
    EXPECT_EQ(row(form.shownId(), QStringLiteral("Ct_Code, Ct_Name, BalFlag, Annex, InEdit, AddUser, AddDateTime is not null, "
                                               "EditUser, EditDateTime is not null")),
              QStringLiteral("FA|O'Brien \"Fixed\" \\ Assets|1|0|0|1|1|1|1"));
    EXPECT_EQ(form.txt(0)->text(), QStringLiteral("FA"));
    EXPECT_EQ(form.LblREcNo->text(), QStringLiteral(" Records : - 1 / 1"));
    // Add and Cancel with a group shown: that group again.
    const long shown = form.shownId();
    form.addClick();
    form.cancelClick();
    EXPECT_EQ(form.shownId(), shown);
    EXPECT_EQ(form.txt(0)->text(), QStringLiteral("FA"));
    EXPECT_TRUE(messages->shown().empty());
}

TEST_F(GroupMasterTest, SaveRefusesWhatIsMissing)
{
    // Neither 9 nor 7 is in the combos' lists, which leaves both without a choice and gives the
    // first two refusals something to refuse.
    Conn.execute(QStringLiteral("insert into Category (AutoTrNo, Ct_Code, Ct_Name, BalFlag, Annex) values (30, 'ODD', 'ODD', 9, 7)"));
    FrmGroupMaster form(Conn);
    EXPECT_EQ(form.shownId(), 30);
    // A BalFlag or Annex outside the lists shows no choice, not the group shown before.
    EXPECT_EQ(form.cbogrpRelTo->currentIndex(), -1);
    EXPECT_EQ(form.cboAnnex->currentIndex(), -1);
    form.editClick();
    // Each save stops at the first thing missing, and each step below fills one gap to reach the
    // next check. The order is relation, annexure, code, name.
    form.saveClick();
    form.cbogrpRelTo->setCurrentIndex(4);
    form.saveClick();
    form.cboAnnex->setCurrentIndex(1);
    // Blanks alone count as empty, for the code here and for the name below.
    form.txt(0)->setText(QStringLiteral("   "));
    form.saveClick();
    form.txt(0)->setText(QStringLiteral("ODD"));
    form.txt(1)->setText(QStringLiteral("  "));
    form.saveClick();
    EXPECT_EQ(messages->prompts(), (QStringList{"Please Select Group Related To . . . ", "Please Select Annexeture . . . ",
                                                "Please Fill Group Code . . . ", "Please Fill Group Name . . . "}));
    EXPECT_EQ(form.state(), FrmGroupMaster::State::Editing);
    form.txt(1)->setText(QStringLiteral("EVEN"));
    form.saveClick();
    // The relation's index counts from 0 and BalFlag from 1, so index 4 is stored as 5; the
    // annexure's index 1 is stored as 1. A successful save also releases the row.
    EXPECT_EQ(row(30, QStringLiteral("Ct_Name, BalFlag, Annex, InEdit")), QStringLiteral("EVEN|5|1|0"));
}

TEST_F(GroupMasterTest, EditOfALockedGroupAndTwoEditsAtOnce)
{
    OtherWorkstation other(dbs().masterConnectionString());
    // The group is taken before the form is built. Browsing it is still possible; only Edit is
    // refused.
    other.hold(QStringLiteral("Category"), 24, QStringLiteral("AutoTrNo"));
    FrmGroupMaster form(Conn);
    form.editClick();
    EXPECT_EQ(messages->prompts(),
              QStringList{QStringLiteral("Another User Exists In Same Record... \r        Please Try After Some Time...")});
    EXPECT_EQ(messages->shown().back().title, QStringLiteral("VELMOR Message"));
    EXPECT_EQ(form.state(), FrmGroupMaster::State::Browse);
    // The refused edit must leave the other workstation's mark alone, or a third user could get
    // in.
    EXPECT_EQ(row(24, QStringLiteral("InEdit")), QStringLiteral("1"));
    // Free again; another workstation renamed it meanwhile: Edit shows it as stored now.
    Conn.execute(QStringLiteral("update Category set InEdit = 0, Ct_Name = 'RENAMED' where AutoTrNo = 24"));
    other.stop();
    // Edit reads the row again before opening the fields. Working on from the old copy, a save
    // would put the former name back over the rename.
    form.editClick();
    EXPECT_EQ(form.state(), FrmGroupMaster::State::Editing);
    EXPECT_EQ(form.txt(1)->text(), QStringLiteral("RENAMED"));
    // The mark is now this window's own, and Cancel has to release it although nothing was
    // changed.
    EXPECT_EQ(row(24, QStringLiteral("InEdit")), QStringLiteral("1"));
    form.cancelClick();
    EXPECT_EQ(row(24, QStringLiteral("InEdit")), QStringLiteral("0"));
}

TEST_F(GroupMasterTest, PagingEndsAndView)
{
    FrmGroupMaster form(Conn);
    form.firstClick();
    EXPECT_EQ(form.shownId(), 4);
    // Calling the handler directly gets past the disabled button, so the handler itself has to
    // stay on the first group. The same goes for Next after Last.
    form.previousClick();
    EXPECT_EQ(form.shownId(), 4);
    EXPECT_FALSE(form.CmdFirst->isEnabled());
    EXPECT_FALSE(form.CmdPrev->isEnabled());
    EXPECT_TRUE(form.CmdNext->isEnabled());
    form.nextClick();
    EXPECT_EQ(form.shownId(), 5);
    form.lastClick();
    form.nextClick();
    EXPECT_EQ(form.shownId(), 24);
    EXPECT_FALSE(form.CmdNext->isEnabled());
    EXPECT_FALSE(form.CmdLast->isEnabled());
    // View cancelled: the same group again; picked: that group.
    lookupAnswer.clear();
    form.viewClick();
    EXPECT_EQ(form.shownId(), 24);
    EXPECT_TRUE(lookupQuery.endsWith(QStringLiteral(" as GroupBelongs From Category")));
    // The lookup hands back the key as text. The window shows that group and also moves the list
    // to its row, keeping fields and list together.
    lookupAnswer = QStringLiteral("18");
    form.viewClick();
    EXPECT_EQ(form.shownId(), 18);
    EXPECT_EQ(form.txt(1)->text(), QStringLiteral("DUTIES & TAXES"));
    EXPECT_EQ(form.listRows().value(form.TDB1->currentRow(), 0).toString(), QStringLiteral("18"));
    // The cancelled lookup counts too.
    EXPECT_EQ(lookups, 2);
}

TEST_F(GroupMasterTest, DeleteKeepsGroupsInUseAndEmptiesTheWindowAfterTheLast)
{
    // The ledger is in the other database but uses group 24, the one the form opens on. That is
    // enough to stop the delete even after a Yes.
    MainConn.execute(QStringLiteral("insert into Master (AC_CODE, CT_CODE) values ('KASAR', 24)"));
    FrmGroupMaster form(Conn);
    messages->queueAnswer(Msg::Yes);
    form.deleteClick();
    EXPECT_EQ(messages->prompts().back(),
              QStringLiteral("Records Are Exits In Another Entry.... So You Cant Delete This Records..."));
    EXPECT_EQ(row(24, QStringLiteral("Ct_Name")), QStringLiteral("INDIRECT EXPENSES"));
    // The only group, unused: deleted, the window empty.
    Conn.execute(QStringLiteral("delete from Category"));
    Conn.execute(QStringLiteral("insert into Category (AutoTrNo, Ct_Code, Ct_Name, BalFlag, Annex) values (40, 'X', 'X', 1, 0)"));
    // A second form is needed because the table was changed underneath the first, which still
    // shows group 24.
    FrmGroupMaster only(Conn);
    messages->clear();
    messages->queueAnswer(Msg::No);
    only.deleteClick();
    EXPECT_EQ(row(40, QStringLiteral("Ct_Name")), QStringLiteral("X"));
    messages->queueAnswer(Msg::Yes);
    only.deleteClick();
    // The No gives the question alone; the Yes gives the question and then the notice.
    EXPECT_EQ(messages->prompts(), (QStringList{"Are You sure to Delete this Record.. ? ", "Are You sure to Delete this Record.. ? ",
                                                " Record Deleted "}));
    EXPECT_EQ(row(40, QStringLiteral("Ct_Name")), QStringLiteral("<none>"));
    EXPECT_EQ(only.state(), FrmGroupMaster::State::Empty);
    // With its last group gone the window is back to how it opens on an empty table, blank list
    // row included.
    EXPECT_EQ(only.listRows().rowCount(), 1);
    EXPECT_EQ(only.txt(0)->text(), QString());
    EXPECT_EQ(enabledButtons(only), QStringLiteral("Add Exit"));
}
