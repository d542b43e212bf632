// The grid master window as an operator uses it: opening over a contract, the
// value lists, adding and deleting rows, finding text, typing a balance, leaving
// with unsaved rows, and the clean-ups on closing.

#include "common/Gates.h"
#include "common/Globals.h"
#include "lookup/LookupHandover.h"
#include "masters/ComMasBalance.h"
#include "masters/ComMasEditing.h"
#include "masters/ComMasOpeners.h"
#include "masters/FrmComMas.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/Label.h"
#include "platform/controls/LineGrid.h"
#include "tests/support/Printers.h"
#include "tests/support/WidgetDriver.h"
#include "tests/support/Workstation.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Fixture for grid windows that take their contract from globals: open() fills those, and setup
// and teardown clear what would otherwise pass from one test to the next. The tests press keys on
// the grid as an operator would, then compare both the cells in memory and the stored rows,
// because many changes reach the database only on a save.
class GridMaster : public WorkstationTest {
protected:
    void SetUp() override
    {
        WorkstationTest::SetUp();
        ComKey.clear();
        ComCheckCol = 0;
        ReportName.clear();
        // The search text and column are reached through the class, not a window, so they outlast
        // the window that set them. Without this reset a text from one test would still be there
        // for F4 in another.
        FrmComMas::FindText().clear();
        FrmComMas::SearchCol() = 0;
    }
    void TearDown() override
    {
        // An opener can hold references to the locals of a finished test, as the first one in
        // GroupLookupWritesTheChosenGroup does, so it must not stay registered.
        setLookupOpener({});
        WorkstationTest::TearDown();
    }

    // Fills the contract globals first, then builds, loads and shows the window, since the window
    // gets only the two connections as arguments. The caller owns the result, which comes back
    // with the focus on the grid so that keys can be sent at once. An empty title leaves the
    // heading to the window.
    std::unique_ptr<FrmComMas> open(const char *table, const char *conn, const QString &sql, int checkCol = 1,
                                    const char *title = "")
    {
        ComTable = QString::fromLatin1(table);
        ComConn = QString::fromLatin1(conn);
        ComKey = ComConn;
        GridSql = sql;
        ComCheckCol = checkCol;
        ReportName = QString::fromLatin1(title);
        auto w = std::make_unique<FrmComMas>(Conn, MainConn);
        w->load();
        w->show();
        w->activateWindow();
        // Qt reports a focus widget only while a window of the application is active, and several
        // tests send Enter to that widget. The check is an EXPECT because a fatal gtest assertion
        // cannot be used in a function that returns a value.
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        w->grid()->setFocus();
        return w;
    }
    static CommandButton *saveButton(FrmComMas &w) { return w.find<CommandButton>(QStringLiteral("CmdSave")); }
    QString scalar(Connection &c, const char *sql) { return c.scalar(QString::fromLatin1(sql)).toString(); }
};

// The select order fixes the cell indexes used in the tests: 0 is the key and 1 the name. Rows
// come sorted by name, not by key.
const QString StationSql = QStringLiteral("Select Autotrno,Name from station order by Name");
// Cell indexes follow this list: 0 key, 1 code, 2 name, 4 group, 7 opening balance. Moving a
// column here shifts the indexes in the ledger tests. A ledger whose ct_Code is 0 or null does not
// appear.
const QString LedgerSql = QStringLiteral(
    "Select Autotrno,Ac_Code,Ac_Name,F_City,Ct_Code,Vat_No,CstNo,Op_Bal from Master Where ct_Code > 0 order by Autotrno");

}  // namespace

TEST_F(GridMaster, EmptyStationTableShowsABlankRowThatSavesAsANewStation)
{
    auto w = open("station", "Conn", StationSql, 1, "station Master");
    EXPECT_EQ(w->find<Label>(QStringLiteral("LblTitle"))->text(), QStringLiteral("Station Master"));
    EXPECT_FALSE(saveButton(*w)->isVisible());
    // The table is empty, yet the grid has one row: the blank one to type into, so no Insert is
    // needed before the first station.
    ASSERT_EQ(w->cells().rowCount(), 1);
    // The key column is hidden from the operator but stays in the cells, where the check after the
    // save finds the new key.
    EXPECT_FALSE(w->grid()->column(0)->isVisible());
    EXPECT_EQ(w->grid()->column(1)->caption(), QStringLiteral("Station"));
    EXPECT_EQ(w->grid()->column(1)->width(), 3800);

    w->grid()->setCurrentCell(0, 1);
    WidgetDriver::typeText(w->grid(), QStringLiteral("Vapi"));
    // Enter goes to whichever widget has the focus, since during typing that may be the cell's
    // editor and not the grid.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(saveButton(*w)->isVisible()) << "Enter shows Save";
    ASSERT_TRUE(w->CmdSave_Click());
    // The expected text joins the name and the adding user, 1. CONCAT gives null when a part is
    // null, so a missing user stamp fails here as well.
    EXPECT_EQ(scalar(Conn, "SELECT CONCAT(Name,':',adduser) FROM station"), QStringLiteral("Vapi:1"));
    EXPECT_FALSE(w->cells().value(0, 0).toString().isEmpty()) << "the grid shows the new key";
    EXPECT_TRUE(w->isVisible()) << "the window stays open after a save";
}

TEST_F(GridMaster, LedgerGridShowsGroupNamesAndAddsAndDeletesRows)
{
    // Groups are stored through Conn and ledgers through MainConn, so the name shown in the grid
    // has to be fetched from the other database. The link is the group's AutoTrNo, 900, not its
    // code SD.
    Conn.execute(QStringLiteral("INSERT INTO Category (AutoTrNo, Ct_Code, Ct_Name) VALUES (900, 'SD', 'Sundry Debtors')"));
    MainConn.execute(QStringLiteral("INSERT INTO Master (AutoTrNo, AC_CODE, AC_NAME, CT_CODE, OP_BAL) VALUES "
                                    "(41, 'D1', 'Debtor One', 900, 0), (42, 'D2', 'Debtor Two', 900, 0)"));
    auto w = open("Master", "MainConn", LedgerSql, 1, "Master");
    ASSERT_EQ(w->cells().rowCount(), 2);
    // The cell itself holds the group key; only the displayed text is the name.
    EXPECT_EQ(w->grid()->cellText(0, 4), QStringLiteral("Sundry Debtors"));
    EXPECT_TRUE(w->grid()->column(4)->isLocked());
    EXPECT_EQ(w->grid()->column(1)->maxLength(), 20);
    WidgetDriver::saveScreenshot(w.get(), QStringLiteral("FrmComMas-ledgers.png"));

    QTest::keyClick(w->grid(), Qt::Key_Insert);
    ASSERT_EQ(w->cells().rowCount(), 3);
    EXPECT_EQ(w->cells().value(2, 7), DbValue(0)) << "a new ledger starts with an opening balance of 0";
    EXPECT_TRUE(w->cells().value(2, 0).toString().isEmpty());

    // Delete of the new row: it leaves the grid and no key is kept.
    messages->queueAnswer(Msg::Yes);
    // Insert left the new row current, so Delete acts on it. Its key cell is empty, meaning
    // nothing is stored that a later save would have to remove.
    QTest::keyClick(w->grid(), Qt::Key_Delete);
    EXPECT_EQ(w->cells().rowCount(), 2);
    EXPECT_TRUE(w->deletedIds().empty());
    // No to the question leaves everything.
    w->grid()->setCurrentCell(1, 2);
    messages->queueAnswer(Msg::No);
    QTest::keyClick(w->grid(), Qt::Key_Delete);
    EXPECT_EQ(w->cells().rowCount(), 2);
    messages->queueAnswer(Msg::Yes);
    QTest::keyClick(w->grid(), Qt::Key_Delete);
    EXPECT_EQ(w->cells().rowCount(), 1);
    // LedgerSql sorts by key, so row 1 is ledger 42. Its key is remembered for the save, after
    // which only 41 is left in the table.
    EXPECT_EQ(w->deletedIds(), std::vector<long long>{42});
    EXPECT_TRUE(saveButton(*w)->isVisible());
    ASSERT_TRUE(w->CmdSave_Click());
    EXPECT_EQ(scalar(MainConn, "SELECT GROUP_CONCAT(AutoTrNo) FROM Master WHERE AutoTrNo IN (41, 42)"), QStringLiteral("41"));
}

TEST_F(GridMaster, GroupLookupWritesTheChosenGroup)
{
    Conn.execute(QStringLiteral("INSERT INTO Category (AutoTrNo, Ct_Code, Ct_Name) VALUES (900, 'SD', 'Sundry Debtors'), "
                                "(901, 'SC', 'Sundry Creditors')"));
    MainConn.execute(QStringLiteral("INSERT INTO Master (AutoTrNo, AC_CODE, AC_NAME, CT_CODE) VALUES (41, 'D1', 'Debtor One', 900)"));
    QString askedQuery, askedTitle;
    // HelpResult works in both directions: on entry it holds the lookup's title, on return the
    // picked key. The title must therefore be copied before it is overwritten. The blanks around
    // 901 check that the answer is trimmed before it goes into the cell.
    setLookupOpener([&](const LookupRequest &, QWidget *) {
        askedQuery = HelpQuery;
        askedTitle = HelpResult;
        HelpResult = QStringLiteral(" 901 ");
    });
    auto w = open("Master", "MainConn", LedgerSql, 1, "Master");
    w->grid()->setCurrentCell(0, 4);
    QTest::keyClick(w->grid(), Qt::Key_F10);
    EXPECT_EQ(askedQuery, QStringLiteral("Select autotrno,Ct_Code,Ct_Name From Category"));
    EXPECT_EQ(askedTitle, QStringLiteral("Group Help"));
    EXPECT_EQ(w->cells().value(0, 4), DbValue("901"));
    EXPECT_EQ(w->grid()->cellText(0, 4), QStringLiteral("Sundry Creditors"));
    // A cancelled lookup leaves the cell.
    setLookupOpener([](const LookupRequest &, QWidget *) { HelpResult.clear(); });
    // An empty HelpResult stands for a cancel, so the 901 from the first pick remains.
    QTest::keyClick(w->grid(), Qt::Key_F10);
    EXPECT_EQ(w->cells().value(0, 4), DbValue("901"));
}

TEST_F(GridMaster, FindAndFindNext)
{
    // The leading letters make the order by name match the keys, giving rows 0 to 3. The word
    // searched for stands in rows 0 and 2, inside the name and in another letter case than the one
    // typed.
    Conn.execute(QStringLiteral("INSERT INTO station (Autotrno, Name) VALUES (1, 'A Ring Road'), (2, 'B Market'), "
                                "(3, 'C Cross Road'), (4, 'D Station')"));
    auto w = open("station", "Conn", StationSql, 1, "station Master");
    w->grid()->setCurrentCell(2, 1);
    // The answer has to be queued before the key is sent, because keyClick returns only after the
    // window has handled the key, prompt included.
    messages->queueInput(QStringLiteral("road"));
    QTest::keyClick(w->grid(), Qt::Key_F3);
    EXPECT_EQ(messages->inputPrompts(), QStringList{QStringLiteral("Enter Value To Find Station")});
    EXPECT_EQ(w->grid()->currentRow(), 0) << "Find starts at the first row";
    QTest::keyClick(w->grid(), Qt::Key_F4);
    EXPECT_EQ(w->grid()->currentRow(), 2);
    // The scan goes on from row 2, finds nothing in row 3 and stops there.
    QTest::keyClick(w->grid(), Qt::Key_F4);
    EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("Not Found ......!")});
    EXPECT_EQ(w->grid()->currentRow(), 3) << "no wrap: the last row scanned stays current";

    // Cancel asks nothing further; Find Next then does nothing.
    messages->clear();
    // A null string plays the part of Cancel. It also wipes the earlier search text, which is why
    // the F4 below neither moves from row 0 nor reports anything. The messages were cleared first
    // so that the final check sees only this half.
    messages->queueInput(QString());
    QTest::keyClick(w->grid(), Qt::Key_F3);
    EXPECT_TRUE(FrmComMas::FindText().isEmpty());
    w->grid()->setCurrentCell(0, 1);
    QTest::keyClick(w->grid(), Qt::Key_F4);
    EXPECT_EQ(w->grid()->currentRow(), 0);
    EXPECT_TRUE(messages->prompts().isEmpty());
}

// Follows one credit amount from the keyboard to the stored row, with a second ledger beside it
// that is visited but must stay as it was.
TEST_F(GridMaster, BalanceGridTakesCreditAmountsAndNeverChangesARowByMovingOntoIt)
{
    Conn.execute(QStringLiteral("INSERT INTO Category (AutoTrNo, Ct_Code, Ct_Name, branchstr) VALUES (900, 'SD', 'Debtors', 'A')"));
    MainConn.execute(QStringLiteral("INSERT INTO Master (AutoTrNo, AC_CODE, AC_NAME, CT_CODE, OP_BAL, CL_BAL, Hide_Change) VALUES "
                                    "(41, 'D1', 'Debtor One', 900, 0, 1200, 0), (42, 'D2', 'Debtor Two', 900, -200, 1000, 0)"));
    auto w = open("master", "MainConn", ComMasBalance::gridSql(MasterDbName, SelectionMark), 0);
    ASSERT_FALSE(w->nothingToShow());
    EXPECT_EQ(w->grid()->currentColumn(), 5);
    EXPECT_EQ(w->grid()->cellText(1, 7), QStringLiteral("1000.000"));
    WidgetDriver::saveScreenshot(w.get(), QStringLiteral("FrmComMas-balances.png"));
    // Ledger 41 is entered and left again without typing. Its stored balances are compared at the
    // end, which shows that the visit wrote nothing either.
    w->grid()->setCurrentCell(0, 6);
    EXPECT_EQ(w->cells().value(0, 6).toDecimal(), Decimal(0)) << "moving onto a row leaves its balance";

    w->grid()->setCurrentCell(1, 6);
    WidgetDriver::typeText(w->grid(), QStringLiteral("500"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // An amount typed without a sign is taken as a credit and kept negative, so 500 becomes -500.
    EXPECT_EQ(w->cells().value(1, 6).toDecimal(), Decimal(-500));
    // The closing balance moves by the change in the opening one: from -200 to -500 is -300, and
    // 1000 - 300 = 700.
    EXPECT_EQ(w->cells().value(1, 7).toDecimal(), Decimal(700));
    EXPECT_EQ(w->cells().value(1, 9), DbValue(1)) << "the editing user is stamped";
    QTest::keyClick(w->grid(), Qt::Key_Insert);
    EXPECT_EQ(w->cells().rowCount(), 2) << "no rows are added in the balance grid";
    ASSERT_TRUE(w->CmdSave_Click());
    EXPECT_EQ(scalar(MainConn, "SELECT CONCAT(OP_BAL+0,':',CL_BAL+0) FROM Master WHERE AutoTrNo = 42"), QStringLiteral("-500.00:700.00"));
    EXPECT_EQ(scalar(MainConn, "SELECT CONCAT(OP_BAL+0,':',CL_BAL+0) FROM Master WHERE AutoTrNo = 41"), QStringLiteral("0.00:1200.00"));
}

TEST_F(GridMaster, BalanceGridWithNoLedgerHasNothingToShow)
{
    // No ledger has been inserted, so the balance query brings no row. The station grid offers a
    // blank row to fill in that case; here the window reports that it has nothing to show.
    auto w = open("master", "MainConn", ComMasBalance::gridSql(MasterDbName, SelectionMark), 0);
    EXPECT_TRUE(w->nothingToShow());
}

TEST_F(GridMaster, LeavingWithUnsavedRowsAsksAndAStoppedSaveKeepsTheWindow)
{
    auto w = open("station", "Conn", StationSql, 1, "station Master");
    w->grid()->setCurrentCell(0, 1);
    WidgetDriver::typeText(w->grid(), QStringLiteral("Vapi"));
    // Moves the typed text from the editor into the cell, since the next key is sent straight to
    // the grid.
    w->grid()->commitPendingEdit();
    QTest::keyClick(w->grid(), Qt::Key_Insert);  // a second, empty station
    // Esc, No: nothing happens.
    messages->queueAnswer(Msg::No);
    QTest::keyClick(w->grid(), Qt::Key_Escape);
    EXPECT_TRUE(w->isVisible());
    // Esc, Yes, then Yes to saving: the empty station stops the save and the window stays.
    messages->clear();
    // Two answers for two questions, leaving and then saving. The third prompt is only a notice,
    // so nothing is queued for it.
    messages->queueAnswer(Msg::Yes);
    messages->queueAnswer(Msg::Yes);
    QTest::keyClick(w->grid(), Qt::Key_Escape);
    EXPECT_EQ(messages->prompts(), (QStringList{QStringLiteral("Do You want to exit ?"), QStringLiteral(" Do You Want To Save Record "),
                                                QStringLiteral("You Can not Leave Station Empty")}));
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->grid()->currentRow(), 1);
    // The filled first row is not stored either: one refused row stops the whole save.
    EXPECT_EQ(scalar(Conn, "SELECT COUNT(*) FROM station"), QStringLiteral("0"));
    // Exit, No to saving: the window closes, the contract is handed back.
    messages->clear();
    // One answer is enough, because CmdCancel_Click goes straight to the save question without
    // asking about the exit as Esc does. Had it asked, this No would have kept the window open.
    messages->queueAnswer(Msg::No);
    w->CmdCancel_Click();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(ComCheckCol, 0);
    EXPECT_TRUE(ComKey.isEmpty());
    EXPECT_TRUE(ComConn.isEmpty());
    // Closing clears the connection, key and check column but leaves the table name in place.
    EXPECT_EQ(ComTable, QStringLiteral("station"));
}

TEST_F(GridMaster, ClosingTheUnitsRemovesUnitsWithoutACode)
{
    // A code of '0' counts as no code, so that unit is one the clean-up has to take away.
    MainConn.execute(QStringLiteral("INSERT INTO UnitMast (Autotrno, Code, Name) VALUES (1, 'KG', 'Kilogram'), (2, '0', 'Zero'), (3, NULL, 'None')"));
    auto w = open("unitmast", "MainConn", QStringLiteral("Select * from unitmast order by Autotrno"), 1, "Unit Master");
    EXPECT_EQ(w->grid()->column(1)->caption(), QStringLiteral("Unit Code"));
    EXPECT_FALSE(w->grid()->column(3)->isVisible());
    // A code typed equal to another row's is refused and the old code comes back.
    w->grid()->setCurrentCell(1, 1);
    // The duplicate test ignores letter case: kg clashes with the KG of row 0. The refused cell
    // returns to 0, so this unit still has no code when the window closes.
    WidgetDriver::typeText(w->grid(), QStringLiteral("kg"));
    w->grid()->commitPendingEdit();
    EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("Unit Code Is Being Duplicated")});
    EXPECT_EQ(w->cells().value(1, 1), DbValue("0"));
    // The clean-up does not depend on a save: it works on the stored rows even when the operator
    // declines to save.
    messages->queueAnswer(Msg::No);  // no save on leaving
    w->CmdCancel_Click();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(scalar(MainConn, "SELECT GROUP_CONCAT(Code) FROM UnitMast"), QStringLiteral("KG"));
}

TEST_F(GridMaster, OtherTaxChangeStampsTheStoredRowAtOnce)
{
    MainConn.execute(QStringLiteral("INSERT INTO Master (AutoTrNo, AC_CODE, AC_NAME) VALUES (41, 'TX', 'Octroi Payable')"));
    MainConn.execute(QStringLiteral("INSERT INTO INVTAX (Autotrno, TAXNAME, party_autotrno) VALUES (1, 'Octroi', 41), (2, 'Cess', 0)"));
    // No title is passed, so the heading checked next is the window's own for this table.
    auto w = open("INVTAX", "MainConn", QStringLiteral("SELECT Autotrno,TAXNAME ,party_autotrno FROM INVTAX"));
    EXPECT_EQ(w->find<Label>(QStringLiteral("LblTitle"))->text(), QStringLiteral("Other Tax Master"));
    EXPECT_TRUE(w->find<Label>(QStringLiteral("LblHelpKey"))->isVisible());
    // The cell holds ledger key 41 and the text shows that ledger's code, TX. A key of 0 means no
    // ledger.
    EXPECT_EQ(w->grid()->cellText(0, 2), QStringLiteral("TX"));
    EXPECT_EQ(w->grid()->cellText(1, 2), QString()) << "no ledger shows empty";

    w->grid()->setCurrentCell(1, 1);
    WidgetDriver::typeText(w->grid(), QStringLiteral("Cess 1%"));
    ASSERT_TRUE(w->grid()->commitPendingEdit());
    // IFNULL turns an unset user into a dash, as a null part would make the whole text null.
    // Expected are the old name, user 1, and 1 for a time that is set.
    EXPECT_EQ(scalar(MainConn, "SELECT CONCAT(TAXNAME,':',IFNULL(edituser,'-'),':',editdatetime IS NOT NULL) FROM INVTAX WHERE Autotrno = 2"),
              QStringLiteral("Cess:1:1")) << "stamped at once, the name itself waits for the save";
}

TEST_F(GridMaster, ChangeWithoutTheRightKeepsTheCell)
{
    Conn.execute(QStringLiteral("INSERT INTO station (Autotrno, Name) VALUES (1, 'Surat')"));
    // The rights are set up before the window opens. Both rows carry a flag of 0, and an
    // administrator would not be held back by them.
    IsAdmin = false;
    // A single arg call fills both places, since QString::arg replaces every occurrence of the
    // lowest marker.
    Conn.execute(QStringLiteral("INSERT INTO ParaRights (UserId, ProcNo, ProcFlg) VALUES (%1, '1.8.2', 0), (%1, '1.8.1', 0)")
                     .arg(UserId));
    auto w = open("station", "Conn", StationSql, 1, "station Master");
    w->grid()->setCurrentCell(0, 1);
    WidgetDriver::typeText(w->grid(), QStringLiteral("Vapi"));
    w->grid()->commitPendingEdit();
    // Drops whatever the refused commit left in the editor, so that the Insert below starts with
    // no edit open.
    w->grid()->cancelPendingEdit();
    EXPECT_EQ(w->cells().value(0, 1), DbValue("Surat"));
    QTest::keyClick(w->grid(), Qt::Key_Insert);
    EXPECT_EQ(w->cells().rowCount(), 1) << "no row added without the right";
    // One refusal belongs to the edit and one to the Insert.
    EXPECT_EQ(messages->prompts(), (QStringList{QStringLiteral("Sorry.......You Have No Rights ........."),
                                                QStringLiteral("Sorry.......You Have No Rights .........")}));
    // Both are globals that outlast the test, so they are put back for the tests that follow. The
    // checks above are all EXPECTs, so a failed one does not skip these lines as an ASSERT would.
    AdRights.close();
    IsAdmin = true;
}

TEST_F(GridMaster, ItemOpeningsNeitherAddNorDeleteItems)
{
    MainConn.execute(QStringLiteral("INSERT INTO ItemMaster (Autotrno, ItemCode, ItemDesc, OpRate, OpQty) VALUES (1, 'I1', 'Bolt', 2.5, 10)"));
    auto w = open("ItemMaster", "MainConn",
                  QStringLiteral("Select Autotrno,ItemCode,ItemDesc,OpRate,OpQty,OpValue from ItemMaster order by Autotrno"), 1,
                  "ItemMaster");
    EXPECT_EQ(w->find<Label>(QStringLiteral("LblTitle"))->text(), QStringLiteral("Item Master"));
    EXPECT_EQ(w->grid()->cellText(0, 4), QStringLiteral("10.00"));
    EXPECT_TRUE(w->grid()->column(1)->isLocked());
    // Both keys are ignored before any question is put, so no answer is queued and the message
    // list must stay empty.
    QTest::keyClick(w->grid(), Qt::Key_Insert);
    QTest::keyClick(w->grid(), Qt::Key_Delete);
    EXPECT_EQ(w->cells().rowCount(), 1);
    EXPECT_TRUE(messages->shown().empty()) << "no question, no rights test";
    EXPECT_FALSE(w->grid()->allowAddNew());
}
