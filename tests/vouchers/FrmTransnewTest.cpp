/*
 * Drives the voucher window and checks the boxes, grid, buttons and messages an operator would
 * see. Each test seeds its rows through MainConn first and then calls open(), because the window
 * already shows a voucher when its constructor returns. The dialogs the window would raise are
 * replaced by hooks set in SetUp, which answer from the fixture's fields (criteria, pick) and
 * record what they were handed. Prompts are collected in the messages object, so a test queues an
 * answer before the call that asks for it.
 */
#include "common/FormState.h"
#include "common/Globals.h"
#include "lookup/LookupHandover.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/GridColumn.h"
#include "platform/controls/KeyCodes.h"
#include "platform/controls/Label.h"
#include "platform/controls/LineGrid.h"
#include "platform/controls/MaskedDateBox.h"
#include "platform/controls/NumericBox.h"
#include "platform/controls/PictureButton.h"
#include "platform/controls/TabControl.h"
#include "platform/controls/TextBox.h"
#include "platform/db/DbError.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportRegistry.h"
#include "reports/ProgramReports.h"
#include "tests/support/WidgetDriver.h"
#include "tests/support/Workstation.h"
#include "tests/vouchers/VoucherRows.h"
#include "vouchers/FrmTransnew.h"
#include "vouchers/VoucherQueries.h"

#include <QTest>
#include <deque>
#include <gtest/gtest.h>

using namespace VoucherRows;

class FrmTransnewTest : public WorkstationTest {
protected:
    void SetUp() override
    {
        WorkstationTest::SetUp();
        // The hooks capture this fixture, so they are installed again for each test and replace
        // those of the fixture before.
        FrmTransnew::showLocate = [this](Connection &, QWidget *) {
            ++locates;
            LocateChecks::Criteria c;
            // Each locate call takes the next queued criteria. With the queue empty it returns a
            // default Criteria, which the Find test uses as a cancelled dialog.
            if (!criteria.empty()) {
                c = criteria.front();
                criteria.pop_front();
            }
            return c;
        };
        // HelpResult carries the title in and the picked key out, so the title must be copied
        // before the last assignment overwrites it. An empty pick stands for a cancelled lookup.
        setLookupOpener([this](const LookupRequest &, QWidget *) {
            lookupQuery = HelpQuery;
            lookupTitle = HelpResult;
            lookupKey = HelpKeyColumn;
            lookupMode = HelpMode;
            HelpResult = pick;
        });
        // Flattens one report call into a single string, the report name and then four control
        // values split by bars, so that a test can compare the whole hand-over at once.
        FrmTransnew::showReport = [this](const ReportOpener &opener, QWidget *) {
            reports << ReportName + u'|' + opener.controlText(QStringLiteral("Text1(0)")) + u'|'
                           + opener.controlText(QStringLiteral("Text1(1)")) + u'|'
                           + opener.controlText(QStringLiteral("MyTrno")) + u'|'
                           + opener.controlText(QStringLiteral("Rep_AutoTrnNo"));
        };
    }
    void TearDown() override
    {
        // The window goes before the base class takes down what it set up, because it was built on
        // MainConn and Conn.
        window.reset();
        // The hook of the lost-step test refers to a local variable of that test's body, so
        // MainConn must not carry it into the next test.
        MainConn.setBeforeStatementHook({});
        WorkstationTest::TearDown();
    }
    FrmTransnew &open()
    {
        // Rows seeded after this call are not on screen until a later step or refresh reads them.
        window = std::make_unique<FrmTransnew>(MainConn, Conn);
        return *window;
    }
    // The year of the paging tests: automatic journals and a keyless row among them.
    void pagingYear()
    {
        // Ids 4, 5 and 9 are the ordinary vouchers that paging stops on, while 3, 6 and 12 are
        // automatic journals. Ids 8, 10 and 11 do not exist, so a step cannot be done by adding or
        // subtracting one.
        ledger(MainConn, 1, "HDFC", "HDFC BANK", "1000");
        header(MainConn, 3, "K0001", "MJ", "", 0, 0, "2024-04-02", "10", "1");
        header(MainConn, 4, "24A0000004", "BR", "", 1, 0, "2024-04-03", "100", "1");
        header(MainConn, 5, "24A0000005", "BR", "", 1, 0, "2024-04-04", "200", "2");
        header(MainConn, 6, "T0002", "MJ", "", 0, 0, "2024-04-05", "20", "2");
        header(MainConn, 7, "", "BR", "", 1, 0, "2024-04-06", "0", "");  // keyless, with a type
        header(MainConn, 9, "24B0000009", "BP", "", 0, 1, "2024-04-07", "-300", "1");
        header(MainConn, 12, "K0003", "MJ", "", 0, 0, "2024-04-08", "30", "3");
    }
    QStringList prompts() const { return messages->prompts(); }

    std::unique_ptr<FrmTransnew> window;
    std::deque<LocateChecks::Criteria> criteria;
    int locates = 0;
    QString pick, lookupQuery, lookupTitle, lookupKey;
    // Starts at -1, which differs from the mode the View test expects, so a lookup that never ran
    // cannot pass for one that did.
    int lookupMode = -1;
    QStringList reports;
};

TEST_F(FrmTransnewTest, OpensOnTheLastVoucherAddedWithItsLines)
{
    // The two balances differ in sign and size from each other and from the voucher's 400, so a
    // value shown in the wrong box is noticed.
    ledger(MainConn, 1, "HDFC", "HDFC BANK", "1500");
    ledger(MainConn, 2, "KAPOOR", "KAPOOR TRADERS", "-250");
    header(MainConn, 5, "24A0000005", "BR", "", 1, 0, "2024-04-05", "400", "3", "Receipts");
    line(MainConn, "24A0000005", "24A0000005001", 2, "C", "400.00", "3");
    header(MainConn, 8, "", "", "", 0, 0);  // an Add that never saved

    FrmTransnew &w = open();
    ASSERT_TRUE(w.loaded());
    // Id 8 is the larger, but it has neither key nor type. Opening deletes it, as the count below
    // shows, and lands on 5.
    EXPECT_EQ(w.CurrentId, 5);
    EXPECT_EQ(w.CurrentKey, QStringLiteral("24A0000005"));
    EXPECT_EQ(w.ShownId, 5);
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select count(*) from mast_tra where id = 8")).toLongLong(), 0);
    EXPECT_EQ(w.Text1(0)->text(), QStringLiteral("BR"));
    EXPECT_EQ(w.Text1(2)->text(), QStringLiteral("HDFC"));
    EXPECT_EQ(w.lblLedgerName->text(), QStringLiteral("HDFC BANK"));
    // This is the balance of the voucher's own ledger, 1500, and not the voucher amount, which
    // MyNumAmt shows.
    EXPECT_EQ(w.Label9->text(), QStringLiteral("1500.00"));
    EXPECT_EQ(w.MaskEdBox1(0)->text(), QStringLiteral("05/04/2024"));
    EXPECT_EQ(w.MyNumAmt->text(), QStringLiteral("400.00"));
    EXPECT_EQ(w.MyTrno->text(), QStringLiteral("3"));
    EXPECT_EQ(w.Text1(4)->text(), QStringLiteral("Receipts"));
    EXPECT_EQ(w.Label4->text(), QStringLiteral("Total Records : 1"));
    EXPECT_EQ(w.Label20->text(), QStringLiteral("Bank Receipt Entry"));
    EXPECT_EQ(w.Label7->text(), QStringLiteral("Debit Code "));
    ASSERT_EQ(w.LineArray.rowCount(), 1);
    ASSERT_EQ(w.LineArray.columnCount(), 17);
    EXPECT_EQ(w.LineArray.value(0, 1).toString(), QStringLiteral("KAPOOR"));
    // Column 5 holds the balance of the line's ledger, here -250 for KAPOOR, formatted to two
    // decimals.
    EXPECT_EQ(w.LineArray.value(0, 5).toString(), QStringLiteral("-250.00"));
    ASSERT_EQ(w.TDB1->columnCount(), 17);
    EXPECT_EQ(w.TDB1->column(0)->caption(), QStringLiteral("Tr.no"));
    EXPECT_TRUE(w.TDB1->column(8)->isVisible());  // bank columns for a bank receipt
    EXPECT_EQ(w.TDB1->column(8)->width(), 2000);
    EXPECT_TRUE(w.TDB1->column(5)->isLocked());
    // These columns are hidden but still count towards the 17, so column numbers in the grid and
    // in LineArray stay the same.
    for (int hidden : {7, 11, 12, 13, 14, 15, 16})
        EXPECT_FALSE(w.TDB1->column(hidden)->isVisible()) << hidden;
    // Browsing: header closed, Save and Cancel off, the bill page shut.
    for (int i : {0, 1, 2, 4})
        EXPECT_FALSE(w.Text1(i)->isEnabled()) << i;
    EXPECT_FALSE(w.MaskEdBox1(0)->isEnabled());
    EXPECT_TRUE(w.MyNumAmt->isReadOnly());
    EXPECT_FALSE(w.SSTab1->isEnabled());
    EXPECT_FALSE(w.SSTab1->isTabEnabled(1));
    EXPECT_TRUE(w.BtnAdd->isEnabled());
    EXPECT_FALSE(w.BtnSave->isEnabled());
    EXPECT_FALSE(w.BtnCancel->isEnabled());
    // First and Last are on right after opening, even with a single voucher. The paging test shows
    // them being switched off once a step lands on either end.
    for (QWidget *b : std::initializer_list<QWidget *>{w.BtnEdit, w.BtnDelete, w.btnView, w.BtnList, w.BtnFirst, w.BtnLast})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_TRUE(prompts().isEmpty());

    w.show();
    // Runs the event loop briefly so that the window can be painted before its picture is taken.
    QTest::qWait(50);
    const QString picture = WidgetDriver::saveScreenshot(&w, QStringLiteral("FrmTransnew-bank-receipt.png"));
    EXPECT_TRUE(QFile::exists(picture));
}

TEST_F(FrmTransnewTest, AnEmptyYear)
{
    FrmTransnew &w = open();
    ASSERT_TRUE(w.loaded());
    EXPECT_EQ(w.CurrentId, 0);
    for (QWidget *b : std::initializer_list<QWidget *>{w.BtnEdit, w.BtnDelete, w.btnView, w.BtnList, w.BtnFirst,
                                                      w.BtnPrev, w.BtnNext, w.BtnLast})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    // An empty year still leaves one blank row in the grid. QString compares null and empty as
    // equal, so the loop accepts either in a cell.
    ASSERT_EQ(w.LineArray.rowCount(), 1);
    for (int c = 0; c < 17; ++c)
        EXPECT_EQ(w.LineArray.value(0, c).toString(), QString());
    // Both clicks are refused with a message before they reach their dialog, which is why the
    // hooks below have counted nothing.
    w.printClick();
    w.findClick();
    EXPECT_EQ(prompts(), (QStringList{"No Voucher for Printing...", "No Records..."}));
    EXPECT_EQ(messages->shown()[0].title, QStringLiteral("Velmor Technology"));
    EXPECT_EQ(locates, 0);
    EXPECT_TRUE(reports.isEmpty());
}

TEST_F(FrmTransnewTest, PagingByIdStepsOverAutomaticJournalsAndKeylessRows)
{
    pagingYear();
    FrmTransnew &w = open();
    EXPECT_EQ(w.CurrentId, 12);  // the largest id, automatic or not

    // One click and the state expected after it. The flag firstPrevious covers the First and Prev
    // buttons together, and nextLast covers Next and Last.
    struct Step {
        void (FrmTransnew::*click)();
        int id;
        const char *message;  // "" for none
        bool firstPrevious, nextLast;
    };
    // The rows form one walk that begins at id 12, each starting where the one before ended, so
    // adding or moving a row changes what the later ones must expect.
    const Step steps[] = {
        {&FrmTransnew::firstClick, 3, "", false, true},
        {&FrmTransnew::firstClick, 3, "First Secord ..", false, true},
        {&FrmTransnew::nextClick, 4, "", true, true},
        {&FrmTransnew::nextClick, 5, "", true, true},
        {&FrmTransnew::nextClick, 9, "", true, true},   // over the TDS journal and the keyless row
        {&FrmTransnew::nextClick, 12, "", true, false}, // none ordinary after 9: the last voucher
        {&FrmTransnew::nextClick, 12, "Last record ..", true, false},
        {&FrmTransnew::previousClick, 9, "", true, true},
        {&FrmTransnew::previousClick, 5, "", true, true},
        {&FrmTransnew::previousClick, 4, "", true, true},
        {&FrmTransnew::previousClick, 3, "", false, true},  // just above the smallest: shown though automatic
        {&FrmTransnew::lastClick, 12, "", true, false},
    };
    int i = 0;
    for (const Step &s : steps) {
        // Drops the prompts of the step before, so that the comparison below sees only this
        // click's message. An empty list joins to an empty string and so matches "".
        messages->clear();
        (w.*s.click)();
        SCOPED_TRACE(i++);
        EXPECT_EQ(w.CurrentId, s.id);
        // After every step HeaderRs holds just the shown voucher, and CurrentId and CurrentKey
        // must agree with it.
        EXPECT_EQ(w.HeaderRs.recordCount(), 1);
        EXPECT_EQ(w.HeaderRs.value(QStringLiteral("id")).toLongLong(), s.id);
        EXPECT_EQ(w.CurrentKey, w.HeaderRs.value(QStringLiteral("autotrno")).toString());
        EXPECT_EQ(prompts().join(u'|'), QString::fromLatin1(s.message));
        EXPECT_EQ(w.BtnFirst->isEnabled(), s.firstPrevious);
        EXPECT_EQ(w.BtnPrev->isEnabled(), s.firstPrevious);
        EXPECT_EQ(w.BtnNext->isEnabled(), s.nextLast);
        EXPECT_EQ(w.BtnLast->isEnabled(), s.nextLast);
        EXPECT_FALSE(w.Text1(2)->isEnabled());
    }
    // The shown voucher follows: the bank payment's ledger and heading.
    w.firstClick();
    // Three steps lead from 3 over 4 and 5 to 9, the bank payment, passing 6 and 7.
    w.nextClick();
    w.nextClick();
    w.nextClick();
    EXPECT_EQ(w.CurrentId, 9);
    EXPECT_EQ(w.Text1(0)->text(), QStringLiteral("BP"));
    EXPECT_EQ(w.Label7->text(), QStringLiteral("Credit Code "));
    EXPECT_EQ(w.TDB1->column(0)->caption(), QStringLiteral("Cheque No."));
    EXPECT_FALSE(w.TDB1->column(8)->isVisible());
}

TEST_F(FrmTransnewTest, PreviousWithNoOrdinaryVoucherBelowShowsTheSmallest)
{
    header(MainConn, 3, "K0001", "MJ", "", 0, 0);
    header(MainConn, 4, "T0001", "MJ", "", 0, 0);
    header(MainConn, 6, "24A0000006", "BR", "", 0, 0);
    FrmTransnew &w = open();
    EXPECT_EQ(w.CurrentId, 6);
    w.previousClick();
    // From 6 the step goes to 3 and not to the nearer 4: with no ordinary voucher below, the
    // smallest id is taken.
    EXPECT_EQ(w.CurrentId, 3);
    EXPECT_EQ(w.HeaderRs.value(QStringLiteral("id")).toLongLong(), 3);
    EXPECT_EQ(w.Text1(0)->text(), QStringLiteral("MJ"));
    EXPECT_FALSE(w.BtnPrev->isEnabled());
    EXPECT_TRUE(prompts().isEmpty());
}

TEST_F(FrmTransnewTest, FindHitMissAndAnEmptyNumber)
{
    pagingYear();
    book(MainConn, "01", "HDFC", 1);
    // Puts voucher 5 into book 01, so that type BR, book 01 and number 2 together find it.
    MainConn.execute(QStringLiteral("UPDATE mast_tra SET fd_type = '01' WHERE id = 5"));
    FrmTransnew &w = open();

    criteria = {{"BR", "01", "2"}};
    w.findClick();
    EXPECT_EQ(w.CurrentId, 5);
    EXPECT_EQ(w.ShownId, 5);
    EXPECT_EQ(w.TranType, QStringLiteral("BR"));
    EXPECT_EQ(w.MyTrno->text(), QStringLiteral("2"));
    EXPECT_TRUE(prompts().isEmpty());

    // No such voucher: said so, and the voucher shown before stays with its header set.
    criteria = {{"BR", "01", "77"}};
    w.findClick();
    EXPECT_EQ(prompts(), QStringList{"No Record Found"});
    EXPECT_EQ(messages->shown().back().title, QStringLiteral("Velmor Technology"));
    // A failed search must not leave HeaderRs empty, since the window still shows voucher 5 and
    // its later steps work from that row.
    EXPECT_EQ(w.CurrentId, 5);
    ASSERT_EQ(w.HeaderRs.recordCount(), 1);
    EXPECT_EQ(w.HeaderRs.value(QStringLiteral("id")).toLongLong(), 5);

    // An empty number asks by type and book alone.
    messages->clear();
    criteria = {{"BP", "", ""}};
    w.findClick();
    EXPECT_TRUE(prompts().isEmpty());
    // Id 9 is the only BP voucher of the paging year, so type alone is enough to find it.
    EXPECT_EQ(w.CurrentId, 9);
    EXPECT_EQ(w.Text1(0)->text(), QStringLiteral("BP"));

    // Cancelled: nothing searched, the header stays closed.
    criteria = {{}};
    w.findClick();
    EXPECT_EQ(w.CurrentId, 9);
    EXPECT_TRUE(prompts().isEmpty());
    EXPECT_FALSE(w.Text1(0)->isEnabled());
    // All four searches reached the dialog, the cancelled one included.
    EXPECT_EQ(locates, 4);
}

TEST_F(FrmTransnewTest, RefreshSeesChangesAndAnotherWorkstationsDelete)
{
    pagingYear();
    FrmTransnew &w = open();
    w.firstClick();
    w.nextClick();
    ASSERT_EQ(w.CurrentId, 4);

    // A second connection to the same year database plays the other workstation. The window learns
    // of its changes only when it refreshes.
    Connection other;
    other.open(dbs().yearConnectionString());
    other.execute(QStringLiteral("UPDATE mast_tra SET tr_des = 'changed' WHERE id = 4"));
    messages->clear();
    w.refreshClick();
    EXPECT_EQ(prompts(), QStringList{"Refresh Data Completed !!!!!"});
    EXPECT_EQ(w.Text1(4)->text(), QStringLiteral("changed"));

    other.execute(QStringLiteral("DELETE FROM mast_tra WHERE id = 4"));
    messages->clear();
    w.refreshClick();
    ASSERT_EQ(prompts(), QStringList{"Data Deleted By Other User"});
    EXPECT_EQ(messages->shown()[0].title, QStringLiteral("Velmor Technology"));
    EXPECT_EQ(messages->shown()[0].icon(), int(Msg::Critical));
    // With the row gone the header is emptied and Edit and Delete go off, so that nobody can act
    // on a voucher that no longer exists. The date box keeps its bare mask, and the number boxes
    // show zeros instead of blanks.
    EXPECT_EQ(w.Text1(0)->text(), QString());
    EXPECT_EQ(w.Text1(2)->text(), QString());
    EXPECT_EQ(w.MaskEdBox1(0)->text(), QStringLiteral("  /  /    "));
    EXPECT_EQ(w.MyTrno->text(), QStringLiteral("0"));
    EXPECT_EQ(w.MyNumAmt->text(), QStringLiteral("0.00"));
    EXPECT_FALSE(w.BtnEdit->isEnabled());
    EXPECT_FALSE(w.BtnDelete->isEnabled());
}

TEST_F(FrmTransnewTest, ViewPicksFromEveryVoucherLine)
{
    pagingYear();
    line(MainConn, "K0001", "K0001001", 1, "D", "10.00");
    FrmTransnew &w = open();

    // The spaces around the key are deliberate: the picked value must be trimmed before the
    // voucher is looked up.
    pick = QStringLiteral(" K0001 ");
    w.viewClick();
    EXPECT_EQ(lookupQuery, VoucherQueries::viewQuery(YearDb));
    EXPECT_EQ(lookupTitle, QStringLiteral("Transaction Entry"));
    EXPECT_EQ(lookupKey, QStringLiteral("autotrno"));
    EXPECT_EQ(lookupMode, 2);
    // These globals are not copied by the hook. They can be read here because they still hold what
    // viewClick set for the lookup.
    EXPECT_EQ(HelpKind, QStringLiteral("HELPGRID"));
    EXPECT_EQ(HelpConnection, QStringLiteral("MainConn"));
    EXPECT_FALSE(HelpAllowAdd);
    EXPECT_EQ(w.CurrentId, 3);  // an automatic journal opens too
    EXPECT_EQ(w.CurrentKey, QStringLiteral("K0001"));
    EXPECT_EQ(w.LineArray.value(0, 1).toString(), QStringLiteral("HDFC"));
    EXPECT_FALSE(w.MyNumAmt->isEnabled());

    pick.clear();  // cancelled
    w.viewClick();
    EXPECT_EQ(w.CurrentId, 3);

    // This key belongs to no voucher, as happens when a listed one is deleted before it is opened.
    pick = QStringLiteral("24Z0000099");
    w.viewClick();
    EXPECT_EQ(prompts(), QStringList{"Either Record is Deleted From Main..."});
}

TEST_F(FrmTransnewTest, PrintHandsTheVoucherToTheViewer)
{
    pagingYear();
    FrmTransnew &w = open();
    ReportDesigner &bank = ProgramReports::registry().designer(QStringLiteral("BankTran"));
    // The designer comes from a shared registry and could still hold a formula from an earlier
    // print. Emptying it proves that the one checked below was set by this print.
    bank.setRecordSelectionFormula(QString());

    w.firstClick();
    w.nextClick();  // 4: a bank receipt
    w.printClick();
    ASSERT_EQ(reports.size(), 1);
    // Read in order: report Bank, type BR, an empty book, number 1 and the voucher key. The book
    // is empty because pagingYear sets none.
    EXPECT_EQ(reports[0], QStringLiteral("Bank|BR||1|24A0000004"));
    EXPECT_EQ(bank.recordSelectionFormula(),
              QStringLiteral("{MAST_TRA.TypeTra} = 'BR' AND {MAST_TRA.AutoTrno} = {@f3AUTONO}"));

    w.lastClick();
    w.previousClick();  // 9: a bank payment
    w.printClick();
    ASSERT_EQ(reports.size(), 2);
    // A payment goes to the Voucher report where the receipt went to Bank. Only the start of the
    // string is compared, so the key at its end is left unchecked.
    EXPECT_TRUE(reports[1].startsWith(QStringLiteral("Voucher|BP||1|"))) << reports[1].toStdString();
    EXPECT_TRUE(prompts().isEmpty());
}

TEST_F(FrmTransnewTest, JournalsHideTheLedgerAndEscAsksBeforeLeaving)
{
    header(MainConn, 2, "24I0000002", "MJ", "", 0, 0);
    FrmTransnew &w = open();
    // The window has not been shown yet, so isVisible would be false for each child. isVisibleTo
    // tells whether the control itself was hidden.
    EXPECT_FALSE(w.Text1(2)->isVisibleTo(&w));
    EXPECT_FALSE(w.lblLedgerName->isVisibleTo(&w));
    EXPECT_FALSE(w.Label7->isVisibleTo(&w));
    EXPECT_FALSE(w.Label9->isVisibleTo(&w));
    EXPECT_EQ(w.Label20->text(), QStringLiteral("Multiple J/V"));

    // After the header is emptied, the ledger box shows again while browsing.
    w.Clear_Entry();
    w.Entry_NotAllow();
    EXPECT_TRUE(w.Text1(2)->isVisibleTo(&w));
    EXPECT_TRUE(w.Label7->isVisibleTo(&w));

    // F9 anywhere brings up the calculator.
    int key = KeyCode::F9;
    Q_EMIT w.keyDown(key, 0);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(messages->calculatorCount(), 1);

    // Shown first, so that isVisible can tell whether Esc closed the window.
    w.show();
    messages->queueAnswer(Msg::No);
    w.escapePressed();
    ASSERT_EQ(prompts(), QStringList{"Do You want to exit ?"});
    EXPECT_EQ(messages->shown()[0].title, QStringLiteral("VELMOR Message"));
    // The second button is the default, so pressing Enter by habit answers No and keeps the window
    // open.
    EXPECT_EQ(messages->shown()[0].style, Msg::YesNo + Msg::Question + Msg::DefaultButton2);
    EXPECT_TRUE(w.isVisible());

    // While adding or editing Esc does nothing; the buttons allow only Save and Cancel.
    w.Entry_Buttons(QStringLiteral("ADD"));
    messages->clear();
    w.escapePressed();
    EXPECT_TRUE(prompts().isEmpty());
    for (QWidget *b : std::initializer_list<QWidget *>{w.BtnAdd, w.BtnEdit, w.BtnDelete, w.btnView, w.BtnList,
                                                      w.BtnPrint, w.BtnExit, w.BtnFirst, w.BtnPrev, w.BtnNext, w.BtnLast})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_TRUE(w.BtnSave->isEnabled());
    EXPECT_TRUE(w.BtnCancel->isEnabled());

    messages->queueAnswer(Msg::Yes);
    // Only Save is switched off, with Cancel still on, and that is enough for Esc to ask again and
    // close on Yes.
    w.BtnSave->setEnabled(false);
    w.escapePressed();
    EXPECT_FALSE(w.isVisible());
}

TEST_F(FrmTransnewTest, ALostStepIsRenewedOnceThenShownOnce)
{
    pagingYear();
    FrmTransnew &w = open();
    int failures = 1;
    // Fails the statement that looks up the smallest id, as long as failures is above zero, before
    // it reaches the server. With failures at 1 the first try throws and the renewed one passes,
    // so the operator sees nothing.
    MainConn.setBeforeStatementHook([&](const QString &sql) {
        if (failures > 0 && sql.contains(QStringLiteral("min(id) as a1"))) {
            --failures;
            throw DbError(DbError::RowCannotBeLocated, QStringLiteral("Row cannot be located for updating."));
        }
    });
    w.BtnFirst->click();
    EXPECT_EQ(w.CurrentId, 3);
    EXPECT_TRUE(prompts().isEmpty());

    failures = 100;
    // Moves from 3 to 12 first, so that the failing First can be seen to leave the window where it
    // was.
    w.BtnLast->click();
    w.BtnFirst->click();
    EXPECT_EQ(prompts(), QStringList{"Row cannot be located for updating."});
    // 100 less 98 is two tries, the first and one renewal, and just one message for both.
    EXPECT_EQ(failures, 98);
    EXPECT_EQ(w.CurrentId, 12);
}
