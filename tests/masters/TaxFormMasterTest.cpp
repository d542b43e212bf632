/*
 * Runs the GST rate window and the VAT form window against the test databases. Both keep their
 * records in FormMast and tell them apart by ExciseFlg, 0 for a slab and 1 for a VAT form, so many
 * tests mix the two kinds and check that a window passes over the other's rows. A window loads as
 * it is constructed, so rows and statement hooks have to be in place before that. The tests then
 * call the click handlers directly or send keys and mouse clicks, and compare the boxes, the list,
 * the recorded prompts and the stored row. Messages, lookups and reports are answered by the
 * fixture instead of being shown.
 */
#include "common/Gates.h"
#include "common/Globals.h"
#include "lookup/LookupHandover.h"
#include "masters/frmFormMaster.h"
#include "masters/frmFormMasterNew.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/Label.h"
#include "platform/controls/LineGrid.h"
#include "platform/controls/TextBox.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "tests/masters/MasterWindowTest.h"
#include "tests/support/WidgetDriver.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>
#include <memory>

namespace {

// A message sink that also acts while a given question is on screen, as another
// workstation would meanwhile.
class ActingMessages : public ScriptedMessages {
public:
    // Left empty by the tests that need no second party; messageBox() then behaves just as the
    // scripted sink does.
    std::function<void(const QString &)> whileAsked;
    int messageBox(const QString &prompt, int style, const QString &title) override
    {
        // Runs before the scripted answer is handed back, so what it changes in the database lands
        // after the window raised the question and before the window can act on the reply.
        if (whileAsked)
            whileAsked(prompt);
        return ScriptedMessages::messageBox(prompt, style, title);
    }
};

// Gives the enabled buttons in the order of the list below, whatever their place on the window, so
// an expected list has to follow the same order. The twelve names must be controls of the window
// passed in.
QStringList buttonsOn(const Form &w)
{
    QStringList on;
    for (const char *b : {"CmdAdd", "CmdEdit", "CmdSave", "CmdCancel", "CmdDelete", "CmdView", "CmdPrint", "CmdExit",
                          "CmdFirst", "CmdPrev", "CmdNext", "CmdLast"})
        if (w.control(QString::fromLatin1(b))->asWidget()->isEnabled())
            on << QString::fromLatin1(b);
    return on;
}

// What an empty master offers: no record to edit, delete, print or page through, so just Add and
// Exit. Written in the order buttonsOn() answers.
const QStringList EmptyButtons{QStringLiteral("CmdAdd"), QStringLiteral("CmdExit")};

// Adds to the master window fixture a message sink that can act in the middle of a question and a
// report opener that only notes the report's name.
class TaxFormMasterTest : public MasterWindowTest {
protected:
    // The base sets up first, then its message sink is replaced. The new sink goes both into
    // messages and into the installed sink: queued answers and prompts() work on the former, the
    // windows talk to the latter, and the two must be one object. showReport is a static of the
    // window class, so its old value is kept for TearDown().
    void SetUp() override
    {
        MasterWindowTest::SetUp();
        acting = std::make_shared<ActingMessages>();
        messages = acting;
        installMessageSink(acting);
        savedReport = frmFormMaster::showReport;
        frmFormMaster::showReport = [this](const ReportOpener &, QWidget *) { reports << ReportName; };
    }
    // Puts the static report opener back before the base is torn down; the one installed here
    // captures this fixture and must not outlast it.
    void TearDown() override
    {
        frmFormMaster::showReport = savedReport;
        MasterWindowTest::TearDown();
    }
    // Slabs (kind 0) and forms (kind 1) by id, each tax with its ledger.
    void rows(std::initializer_list<std::pair<int, int>> idKind)
    {
        // The ledger they name: a save refuses a ledger no longer stored.
        MainConn.execute(QStringLiteral("INSERT IGNORE INTO Master (AutoTrNo, AC_CODE, AC_NAME, CT_CODE) "
                                        "VALUES (31, 'GST', 'GST A/c', 18)"));
        // The first arg() fills every %1, so the pair {2, 0} becomes id 2 with code C2 and name
        // Row 2, a slab at 9 + 9 = 18 percent. The fourth tax and its ledger are not set here.
        for (const auto &[id, kind] : idKind)
            MainConn.execute(QStringLiteral("INSERT INTO FormMast (AutoTrNo, Code, Name, TPer1, TPer2, TPer3, ExciseFlg, "
                                            "Party_Autotrno, Party_Autotrno1, Party_Autotrno2) "
                                            "VALUES (%1, 'C%1', 'Row %1', 9, 9, 18, %2, 31, 31, 31)")
                                 .arg(id)
                                 .arg(kind));
    }
    // A select that finds no row reads as empty text, which the ledger test below uses to show
    // that a refused save stored nothing.
    QString value(const QString &sql) { return MainConn.scalar(sql).toString(); }

    // The same object as messages, kept under its own type so that a test can set whileAsked.
    std::shared_ptr<ActingMessages> acting;
    // The opener found in SetUp(), given back in TearDown().
    std::function<void(const ReportOpener &, QWidget *)> savedReport;
    // ReportName as it stood at each opening, in order.
    QStringList reports;
};

}  // namespace

// ---- The GST rate master -------------------------------------------------------

TEST_F(TaxFormMasterTest, GstMasterOpensEmptyBesideVatFormsAndCancelOfAddReturnsThere)
{
    // Both rows are VAT forms, so the table is not empty but the slab list is.
    rows({{1, 1}, {2, 1}});
    frmFormMasterNew w(MainConn);
    EXPECT_EQ(w.state(), TaxFormWindow::State::Empty);
    EXPECT_EQ(buttonsOn(w), EmptyButtons);
    // With nothing to list at opening, the grid still holds one row whose id is null. A row count
    // of 1 therefore does not prove that a slab is listed; the id has to be looked at too.
    EXPECT_EQ(w.listRows().rowCount(), 1) << "one blank row";
    EXPECT_TRUE(w.listRows().value(0, 0).isNull());
    EXPECT_FALSE(w.txt(0)->isEnabled());
    w.addClick();
    EXPECT_EQ(w.state(), TaxFormWindow::State::Adding);
    EXPECT_EQ(buttonsOn(w), (QStringList{QStringLiteral("CmdSave"), QStringLiteral("CmdCancel")}));
    EXPECT_FALSE(w.TDB1->isEnabled());
    w.cancelClick();
    EXPECT_EQ(w.state(), TaxFormWindow::State::Empty);
    EXPECT_EQ(buttonsOn(w), EmptyButtons);
    // The two VAT forms are still the only rows: an Add that is cancelled leaves nothing behind in
    // the table.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM FormMast")), QStringLiteral("2"));
}

TEST_F(TaxFormMasterTest, GstPagingPassesOverVatFormsAndTheListFollows)
{
    // Slabs 2, 4 and 6 lie between VAT forms at both ends. A window that took the table's lowest
    // or highest id without the kind would stop at 1 or 7 instead of 2 or 6.
    rows({{1, 1}, {2, 0}, {3, 1}, {4, 0}, {5, 1}, {6, 0}, {7, 1}});
    frmFormMasterNew w(MainConn);
    EXPECT_EQ(w.shownId(), 6) << "opens on the highest slab";
    EXPECT_EQ(w.txt(0)->text(), QStringLiteral("C6"));
    ASSERT_EQ(w.listRows().rowCount(), 3);
    // Each step is a click, the id it must land on and the list row that must follow it. Next is
    // pressed once more at 6 and Previous once more at 2, to show that paging stays at the ends
    // and does not wrap or go blank.
    struct Step {
        void (TaxFormWindow::*click)();
        long shown;
        int listRow;
    } steps[] = {
        {&TaxFormWindow::firstClick, 2, 0},    {&TaxFormWindow::nextClick, 4, 1},     {&TaxFormWindow::nextClick, 6, 2},
        {&TaxFormWindow::nextClick, 6, 2},     {&TaxFormWindow::previousClick, 4, 1}, {&TaxFormWindow::previousClick, 2, 0},
        {&TaxFormWindow::previousClick, 2, 0}, {&TaxFormWindow::lastClick, 6, 2},
    };
    for (const Step &s : steps) {
        (w.*s.click)();
        EXPECT_EQ(w.shownId(), s.shown);
        EXPECT_EQ(w.txt(0)->text(), QStringLiteral("C%1").arg(s.shown));
        EXPECT_EQ(w.TDB1->currentRow(), s.listRow);
    }
    EXPECT_FALSE(w.CmdNext->isEnabled());
    EXPECT_FALSE(w.CmdLast->isEnabled());
}

TEST_F(TaxFormMasterTest, GstListCaptionsAndTheRecordCounter)
{
    rows({{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}});
    frmFormMasterNew w(MainConn);
    QStringList captions;
    for (int c = 0; c < w.TDB1->columnCount(); ++c)
        captions << w.TDB1->column(c)->caption();
    // Column 0 carries the row's id and is hidden, so the captions are compared from column 1 on.
    EXPECT_EQ(captions.mid(1), (QStringList{"Code", "Name", "CGST %", "SGST %", "IGST %", "Cess %", "CGST A/C", "SGST A/C",
                                            "IGST A/C", "Cess A/C", "Display Name1", "Display Name2", "Display Name3",
                                            "Display Name4"}));
    EXPECT_FALSE(w.TDB1->column(0)->isVisible());
    EXPECT_EQ(w.TDB1->column(2)->width(), 2800);
    // The grid's rows count from 0 and the counter from 1: row 1 of five reads 2 / 5 and brings up
    // id 2. The handler is called here by hand after the row is set.
    w.TDB1->setCurrentRow(1);
    w.listRowChanged();
    EXPECT_EQ(w.LblREcNo->text(), QStringLiteral(" Records : - 2 / 5"));
    EXPECT_EQ(w.shownId(), 2);
    EXPECT_EQ(w.txt(1)->text(), QStringLiteral("Row 2"));
    EXPECT_EQ(w.txt(2)->text(), QStringLiteral("9.00"));
}

// The ledgers' columns show a ledger's name whole: "SGST ACCOUNT", not "SGST ...".
TEST_F(TaxFormMasterTest, GstListShowsTheLedgerNamesWhole)
{
    // Has to come before rows(), whose INSERT IGNORE for ledger 31 then keeps this longer name
    // instead of storing GST A/c.
    MainConn.execute(QStringLiteral("INSERT INTO Master (AutoTrNo, AC_CODE, AC_NAME, CT_CODE) VALUES (31, 'SG', 'SGST ACCOUNT', 18)"));
    rows({{1, 0}});
    frmFormMasterNew w(MainConn);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // The CGST, SGST and IGST ledger columns, all filled with ledger 31 by rows(). The cess
    // ledger's column is left out because rows() gives it no ledger.
    for (int c = 7; c <= 9; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(w.TDB1->cellText(0, c), QStringLiteral("SGST ACCOUNT"));
        // sizeHintForColumn() is public in QAbstractItemView but protected in Qt's table view,
        // hence the cast. The hint is the width the contents ask for, so a column at least that
        // wide does not cut the name.
        EXPECT_LE(static_cast<QAbstractItemView *>(w.TDB1)->sizeHintForColumn(c), w.TDB1->columnWidth(c));
    }
}

TEST_F(TaxFormMasterTest, GstEnterProposesSgstAndIgst)
{
    frmFormMasterNew w(MainConn);
    // Return only reaches the CGST box as it would from an operator when the window is active and
    // the box can take the focus.
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.addClick();
    // SGST is proposed equal to CGST, and IGST as the sum of the two: 9 gives 9 and 18, 2.5 gives
    // 2.5 and 5. In the last case SGST keeps its 7, so IGST is 0 + 7 = 7.
    struct Case {
        const char *cgst, *sgstBefore;
        const char *sgst, *igst;  // after Enter in CGST, then in SGST
    } cases[] = {
        {"9", "", "9", "18"},
        {"2.5", "", "2.5", "5"},
        {"0", "7", "7", "7"},  // CGST 0 leaves SGST as it was
    };
    for (const Case &c : cases) {
        w.txt(3)->setText(QString::fromLatin1(c.sgstBefore));
        // Emptied so that the IGST read at the end was worked out in this case and not left by the
        // one before.
        w.txt(4)->clear();
        w.txt(2)->setText(QString::fromLatin1(c.cgst));
        w.txt(2)->setFocus();
        QTest::keyClick(w.txt(2), Qt::Key_Return);
        EXPECT_EQ(w.txt(3)->text(), QString::fromLatin1(c.sgst)) << c.cgst;
        w.sgstEnter();
        EXPECT_EQ(w.txt(4)->text(), QString::fromLatin1(c.igst)) << c.cgst;
    }
}

TEST_F(TaxFormMasterTest, GstSlabWithoutLedgersIsSavedWithFourZeroIds)
{
    frmFormMasterNew w(MainConn);
    w.addClick();
    w.txt(0)->setText(QStringLiteral("G'18"));  // a pasted apostrophe is kept
    w.txt(1)->setText(QStringLiteral("GST 18%"));
    // The percents are still empty, and an empty CGST is refused where a typed 0 is accepted
    // below.
    w.saveClick();
    EXPECT_EQ(prompts(), QStringList{QStringLiteral("Please Fill CGST Value . . . ")});
    EXPECT_EQ(w.state(), TaxFormWindow::State::Adding);
    // A nil-rated slab: no tax, so no ledger.
    for (int box : {2, 3, 4, 11})
        w.txt(box)->setText(QStringLiteral("0"));
    w.saveClick();
    EXPECT_EQ(w.state(), TaxFormWindow::State::Browse);
    // The four ledger ids are stored as 0, not null: CONCAT_WS skips nulls, so a null would drop
    // out and shorten the string. The two last figures are the kind, a slab, and the edit flag,
    // not set.
    EXPECT_EQ(value(QStringLiteral("SELECT CONCAT_WS('|', Code, Party_Autotrno, Party_Autotrno1, Party_Autotrno2, "
                                   "Party_Autotrno3, TPer4, ExciseFlg, InEdit) FROM FormMast")),
              QStringLiteral("G'18|0|0|0|0|0.000|0|0"));
    EXPECT_EQ(w.listRows().rowCount(), 1);
    EXPECT_EQ(w.listRows().value(0, 1).toString(), QStringLiteral("G'18"));
}

TEST_F(TaxFormMasterTest, GstLedgerComesFromF10AndEnterClearsIt)
{
    MainConn.execute(QStringLiteral("INSERT INTO Master (AutoTrNo, AC_CODE, AC_NAME, CT_CODE) VALUES (31, 'CG', 'CGST A/C', 18)"));
    frmFormMasterNew w(MainConn);
    w.addClick();
    lookupAnswer = QStringLiteral("31");
    lookupSecond = QStringLiteral("CG");
    lookupThird = QStringLiteral("CGST A/C");
    w.accountLookup(0);
    EXPECT_EQ(lookupQueries.value(0), QStringLiteral("Select autotrno,AC_CODE,AC_NAME From Master Where Ct_Code=18"));
    // The lookup hands back id, code and name. In this window the id goes to AC_Auto, the code to
    // ACName and the name to the box the operator sees; the VAT window shows them the other way
    // round.
    EXPECT_EQ(w.AC_Auto(0)->text(), QStringLiteral("31"));
    EXPECT_EQ(w.ACName(0)->text(), QStringLiteral("CG"));
    EXPECT_EQ(w.txt(8)->text(), QStringLiteral("CGST A/C"));
    // Typed text is not looked up; a cancelled lookup changes nothing.
    w.txt(8)->setText(QStringLiteral("XYZ"));
    w.accountEnter(0);
    // An empty result is how a cancelled lookup comes back, and the window must take it as no
    // choice, not as ledger nothing.
    lookupAnswer.clear();
    w.accountLookup(0);
    EXPECT_EQ(w.AC_Auto(0)->text(), QStringLiteral("31"));
    // A typed 0 on Enter drops the ledger: the id goes back to 0 and both texts are emptied. Other
    // text, such as XYZ above, leaves the id alone.
    w.txt(8)->setText(QStringLiteral("0"));
    w.accountEnter(0);
    EXPECT_EQ(w.AC_Auto(0)->text(), QStringLiteral("0"));
    EXPECT_TRUE(w.txt(8)->text().isEmpty());
    EXPECT_TRUE(w.ACName(0)->text().isEmpty());
}

// The ledger boxes as the operator works them, in Add and in Edit: F10 opens the
// list of the tax ledgers and the pick fills the row; Return in an emptied box lets
// the ledger go; Save refuses a tax the slab charges without its ledger and names
// the box, so that no invoice at the rate posts its tax into the sales account.
TEST_F(TaxFormMasterTest, GstLedgerBoxesByTheirKeysAndSaveWantsTheLedgerOfEachTaxCharged)
{
    MainConn.execute(QStringLiteral("INSERT INTO Master (AutoTrNo, AC_CODE, AC_NAME, CT_CODE) VALUES (31, 'CG', 'CGST A/C', 18)"));
    frmFormMasterNew w(MainConn);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // Replaces a box's text by keys. Backspace removes the selected text, so passing an empty
    // string just empties the box, which is used for the SGST ledger further down.
    auto typeInto = [](TextBox *box, const QString &text) {
        box->setFocus();  // the box selects its text as it is entered
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, text);
    };
    auto f10 = [&](int box) {
        w.txt(box)->setFocus();
        QTest::keyClick(w.txt(box), Qt::Key_F10);
    };
    // The four stored ledger ids of the slab being typed, or empty text as long as no save has
    // gone through.
    auto saved = [&] {
        return value(QStringLiteral("SELECT CONCAT_WS('|', Party_Autotrno, Party_Autotrno1, Party_Autotrno2, Party_Autotrno3) "
                                    "FROM FormMast WHERE Code = 'G18'"));
    };
    lookupAnswer = QStringLiteral("31");
    lookupSecond = QStringLiteral("CG");
    lookupThird = QStringLiteral("CGST A/C");

    QTest::mouseClick(w.CmdAdd, Qt::LeftButton);
    typeInto(w.txt(0), QStringLiteral("G18"));
    typeInto(w.txt(1), QStringLiteral("GST 18"));
    // Only whether a percent is above zero matters to this test, so IGST gets 9 as well instead of
    // the sum.
    for (int box : {2, 3, 4})
        typeInto(w.txt(box), QStringLiteral("9"));
    // CGST, SGST and IGST all lack a ledger; Save names the first of them and moves the focus to
    // its box, so the operator can press F10 at once.
    QTest::mouseClick(w.CmdSave, Qt::LeftButton);
    EXPECT_EQ(prompts().value(0), QStringLiteral("Please Select CGST Ledger . . . "));
    EXPECT_EQ(QApplication::focusWidget(), w.txt(8));
    EXPECT_EQ(w.state(), TaxFormWindow::State::Adding);
    EXPECT_EQ(saved(), QString());

    // F10 in the CGST, SGST and IGST boxes.
    const int ledgerBoxes[] = {8, 9, 10};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        // Counting from the value before the key shows that one F10 opens one lookup, not two and
        // not none.
        const int before = lookups;
        f10(ledgerBoxes[k]);
        EXPECT_EQ(lookups, before + 1);
        EXPECT_EQ(lookupQuery, QStringLiteral("Select autotrno,AC_CODE,AC_NAME From Master Where Ct_Code=18"));
        EXPECT_EQ(w.txt(ledgerBoxes[k])->text(), QStringLiteral("CGST A/C"));
        EXPECT_EQ(w.AC_Auto(k)->text(), QStringLiteral("31"));
        EXPECT_EQ(w.ACName(k)->text(), QStringLiteral("CG"));
    }
    QTest::mouseClick(w.CmdSave, Qt::LeftButton);
    ASSERT_EQ(w.state(), TaxFormWindow::State::Browse);
    EXPECT_EQ(saved(), QStringLiteral("31|31|31|0")) << "a cess of nothing needs no ledger";

    // Editing: the cess charged wants its ledger; Return in the emptied SGST box
    // lets its ledger go, and Save names that box.
    QTest::mouseClick(w.CmdEdit, Qt::LeftButton);
    ASSERT_EQ(w.state(), TaxFormWindow::State::Editing);
    // The other three taxes have their ledgers by now, so the refusal below can only come from the
    // cess.
    typeInto(w.txt(11), QStringLiteral("1"));
    messages->clear();
    QTest::mouseClick(w.CmdSave, Qt::LeftButton);
    EXPECT_EQ(prompts(), QStringList{QStringLiteral("Please Select Cess Ledger . . . ")});
    // The cess ledger's box is 13, not 11, which is the cess percent: boxes 8, 9, 10 and 13 go
    // with ledger indexes 0 to 3.
    f10(13);
    EXPECT_EQ(w.AC_Auto(3)->text(), QStringLiteral("31"));
    typeInto(w.txt(9), QString());
    // Return is what acts on the emptied box. The id goes back to 0, and as SGST is still charged
    // at 9 percent the next Save is refused again.
    QTest::keyClick(w.txt(9), Qt::Key_Return);
    EXPECT_EQ(w.AC_Auto(1)->text(), QStringLiteral("0"));
    EXPECT_TRUE(w.ACName(1)->text().isEmpty());
    messages->clear();
    QTest::mouseClick(w.CmdSave, Qt::LeftButton);
    EXPECT_EQ(prompts(), QStringList{QStringLiteral("Please Select SGST Ledger . . . ")});
    EXPECT_EQ(w.state(), TaxFormWindow::State::Editing);
    f10(9);
    QTest::mouseClick(w.CmdSave, Qt::LeftButton);
    EXPECT_EQ(w.state(), TaxFormWindow::State::Browse);
    EXPECT_EQ(saved(), QStringLiteral("31|31|31|31"));
}

// With the program's own message box: once the operator has closed Save's refusal
// with Enter, the window has the keyboard back and F10 in the ledger box named
// opens the ledger list, even where no window manager hands the keyboard back.
TEST_F(TaxFormMasterTest, AfterSavesRefusalIsClosedF10InTheLedgerBoxOpensTheList)
{
    // Without the scripted sink the real message box opens, so nothing is recorded in prompts();
    // the test goes by the focus and the lookup instead.
    installMessageSink(nullptr);
    frmFormMasterNew w(MainConn);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTest::mouseClick(w.CmdAdd, Qt::LeftButton);
    // Add leaves the focus in Code, and Tab carries it on to Name and CGST, so the three texts
    // land in the boxes without being addressed by number.
    for (const char *typed : {"G5", "GST 5", "2.5"}) {
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(typed));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    // SGST and IGST at 0 need no ledger, which leaves CGST at 2.5 as the one tax Save can refuse.
    for (int box : {3, 4})
        w.txt(box)->setText(QStringLiteral("0"));
    // Has to be arranged before the click: the message box is modal, so mouseClick() does not
    // return until the box is closed by this key.
    WidgetDriver::pressInNextModal(Qt::Key_Return);
    QTest::mouseClick(w.CmdSave, Qt::LeftButton);  // "Please Select CGST Ledger . . . "
    // The window may become active again only after some events have been handled, so the test
    // waits for it, for at most a second.
    WidgetDriver::waitUntil([&] { return QApplication::activeWindow() == &w; }, 1000);
    ASSERT_EQ(w.focusWidget(), w.txt(8));
    lookupAnswer = QStringLiteral("31");
    lookupThird = QStringLiteral("CGST A/C");
    QTest::keyClick(w.focusWidget(), Qt::Key_F10);
    EXPECT_EQ(lookups, 1);
    EXPECT_EQ(w.AC_Auto(0)->text(), QStringLiteral("31"));
    EXPECT_EQ(w.txt(8)->text(), QStringLiteral("CGST A/C"));
}

TEST_F(TaxFormMasterTest, ACodeHeldByAVatFormIsRefused)
{
    rows({{1, 1}});
    frmFormMasterNew w(MainConn);
    w.addClick();
    // The stored code is C1, so this also shows that the comparison ignores case. The row is a VAT
    // form, which this window does not list, yet its code is taken all the same.
    w.txt(0)->setText(QStringLiteral("c1"));
    EXPECT_FALSE(w.codeIsFree());
    EXPECT_EQ(prompts().last(), QStringLiteral("Duplicate Code..."));
    EXPECT_TRUE(prompts().first().startsWith(QLatin1String("Code Already Given To Another Records ")));
    // The rest is filled with values Save accepts, so that the code alone can be the ground of the
    // refusal.
    w.txt(1)->setText(QStringLiteral("5"));
    for (int box : {2, 3, 4})
        w.txt(box)->setText(QStringLiteral("0"));
    // Save makes the check itself and does not count on the one made when Code was left.
    w.saveClick();
    EXPECT_EQ(prompts().last(), QStringLiteral("Duplicate Code..."));
    EXPECT_EQ(w.state(), TaxFormWindow::State::Adding);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM FormMast")), QStringLiteral("1"));
}

TEST_F(TaxFormMasterTest, TwoWorkstationsAddingOneCodeGetOneRow)
{
    // A second session on the same database, standing for the other workstation.
    Connection other;
    other.open(dbs().yearConnectionString());
    frmFormMasterNew a(MainConn);
    frmFormMasterNew b(other);
    for (frmFormMasterNew *w : {&a, &b}) {
        w->addClick();
        w->txt(0)->setText(QStringLiteral("G5"));
        EXPECT_TRUE(w->codeIsFree());  // both pass the test on leaving Code
        w->txt(1)->setText(QStringLiteral("2.5"));
        for (int box : {2, 3, 4})
            w->txt(box)->setText(QStringLiteral("0"));
    }
    a.saveClick();
    // The first window's row is stored by now, so the answer the second got from codeIsFree() is
    // out of date. Its Save has to find the duplicate again, and leaves the operator in Add to
    // change the code.
    b.saveClick();
    EXPECT_EQ(prompts().last(), QStringLiteral("Duplicate Code..."));
    EXPECT_EQ(b.state(), TaxFormWindow::State::Adding);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM FormMast WHERE Code = 'G5'")), QStringLiteral("1"));
}

TEST_F(TaxFormMasterTest, TheRowLockBetweenTwoWorkstations)
{
    rows({{4, 0}});
    Connection other;
    other.open(dbs().yearConnectionString());
    frmFormMasterNew a(MainConn);
    frmFormMasterNew b(other);
    a.editClick();
    EXPECT_EQ(a.state(), TaxFormWindow::State::Editing);
    // The record is held by the first window, so the second is told so and stays in Browse, with
    // the lock untouched.
    b.editClick();
    EXPECT_EQ(b.state(), TaxFormWindow::State::Browse);
    ASSERT_FALSE(messages->shown().empty());
    EXPECT_EQ(messages->shown().back().prompt,
              QStringLiteral("Another User Exists In Same Record... \r        Please Try After Some Time..."));
    EXPECT_EQ(messages->shown().back().icon(), int(Msg::Information));
    a.txt(1)->setText(QStringLiteral("Changed"));
    a.saveClick();
    // Name and edit flag in one string: the new name, then 0, as a save gives the lock back.
    EXPECT_EQ(value(QStringLiteral("SELECT CONCAT(Name, InEdit) FROM FormMast")), QStringLiteral("Changed0"));
    // The second window loaded the slab before the change and still has Row 4 on screen, so Edit
    // must read the row again; otherwise its save could put the old name back.
    b.editClick();
    EXPECT_EQ(b.state(), TaxFormWindow::State::Editing);
    EXPECT_EQ(b.txt(1)->text(), QStringLiteral("Changed")) << "Edit starts from the row as saved meanwhile";
    EXPECT_EQ(value(QStringLiteral("SELECT InEdit FROM FormMast")), QStringLiteral("1"));
    b.cancelClick();
    EXPECT_EQ(value(QStringLiteral("SELECT InEdit FROM FormMast")), QStringLiteral("0"));
    EXPECT_EQ(b.state(), TaxFormWindow::State::Browse);
}

TEST_F(TaxFormMasterTest, GstDeleteRefusesASlabInUseAndLeavesEmptyAfterTheLast)
{
    rows({{1, 1}, {2, 0}, {3, 1}});
    MainConn.execute(QStringLiteral("INSERT INTO ItemMaster (ItemCode, GSTAuto) VALUES ('I1', 2)"));
    frmFormMasterNew w(MainConn);
    // The item refers to slab 2, so Delete refuses before asking: the refusal is the only prompt
    // and no answer is queued.
    w.deleteClick();
    EXPECT_EQ(prompts(), QStringList{QStringLiteral("Record exist in ITEMMASTER You Can't Delete Here.....")});
    MainConn.execute(QStringLiteral("DELETE FROM ItemMaster"));
    messages->clear();
    messages->queueAnswer(Msg::No);
    w.deleteClick();
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM FormMast")), QStringLiteral("3"));
    messages->queueAnswer(Msg::Yes);
    w.deleteClick();
    EXPECT_EQ(prompts().last(), QStringLiteral(" Record Deleted "));
    EXPECT_EQ(value(QStringLiteral("SELECT GROUP_CONCAT(AutoTrNo) FROM FormMast")), QStringLiteral("1,3"));
    // VAT forms 1 and 3 remain in the table, but with no slab left the window goes to its empty
    // state.
    EXPECT_EQ(w.state(), TaxFormWindow::State::Empty);
    EXPECT_EQ(buttonsOn(w), EmptyButtons);
    // Unlike an empty opening, which shows one blank row, the list has no rows after the last slab
    // is deleted.
    EXPECT_EQ(w.listRows().rowCount(), 0);
}

TEST_F(TaxFormMasterTest, ALineSavedWhileDeleteAsksKeepsItsSlab)
{
    rows({{2, 0}});
    Connection other;
    other.open(dbs().yearConnectionString());
    // The hook is called for each message, so it looks for the delete question by its opening
    // words. The purchase line thus goes in once, while the question is up, and not again during
    // the refusal that follows.
    acting->whileAsked = [&](const QString &prompt) {
        if (prompt.startsWith(QLatin1String("Are You sure")))
            other.execute(QStringLiteral("INSERT INTO Pur_Sub (TaxAuto) VALUES (2)"));
    };
    frmFormMasterNew w(MainConn);
    messages->queueAnswer(Msg::Yes);
    // No line used the slab when the question was put, or it would not have been asked. The use
    // has to be checked again after the Yes, or the purchase line would be left pointing to a
    // deleted slab.
    w.deleteClick();
    EXPECT_EQ(prompts().last(), QStringLiteral("Record exist in PURCHASE You Can't Delete Here....."));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM FormMast")), QStringLiteral("1"));
    EXPECT_EQ(w.state(), TaxFormWindow::State::Browse);
}

TEST_F(TaxFormMasterTest, GstViewPicksTheSlabAndItsListRow)
{
    rows({{1, 0}, {2, 0}, {3, 0}});
    frmFormMasterNew w(MainConn);
    // The window opens on slab 3, so showing 2 proves that the pick was followed; the spaces
    // around the id must not stop it from being read.
    lookupAnswer = QStringLiteral(" 2 ");
    w.viewClick();
    EXPECT_EQ(lookupQueries.value(0), QStringLiteral("Select Code,Name,TPer3, FormMast.Autotrno from FormMast Where ExciseFlg=0"));
    EXPECT_EQ(HelpKeyColumn, QStringLiteral("Autotrno"));
    EXPECT_EQ(w.shownId(), 2);
    EXPECT_EQ(w.txt(0)->text(), QStringLiteral("C2"));
    EXPECT_EQ(w.TDB1->currentRow(), 1);
    // An empty answer stands for a cancelled lookup: slab 2 stays on screen.
    lookupAnswer.clear();
    w.viewClick();
    EXPECT_EQ(w.shownId(), 2);
    EXPECT_EQ(w.txt(0)->text(), QStringLiteral("C2"));
}

TEST_F(TaxFormMasterTest, AFailedLoadIsReportedAndTheWindowStaysUsable)
{
    // Set before the window is constructed, as that is when the highest id is asked for. The match
    // is by the statement's exact opening, case included, so rewording that query in the window
    // would stop this test from failing the load.
    MainConn.setBeforeStatementHook([](const QString &sql) {
        if (sql.startsWith(QLatin1String("select max(Autotrno) from FormMast")))
            throw DbError(1146, QStringLiteral("Table 'FormMast' is not there"));
    });
    frmFormMasterNew w(MainConn);
    MainConn.setBeforeStatementHook({});
    // The error ends as one message and does not leave the constructor; the window then stands as
    // an empty master in which Add works.
    EXPECT_EQ(prompts(), QStringList{QStringLiteral("Table 'FormMast' is not there")});
    EXPECT_EQ(w.state(), TaxFormWindow::State::Empty);
    EXPECT_TRUE(w.CmdAdd->isEnabled());
}

// ---- The VAT tax form master ---------------------------------------------------

TEST_F(TaxFormMasterTest, VatAddProposesAndTotalFollowsThePercents)
{
    frmFormMaster w(Conn, MainConn);
    w.addClick();
    EXPECT_EQ(w.cbo(0)->currentText() + w.cbo(1)->currentText() + w.cbo(2)->currentText() + w.cbo(4)->currentText()
                  + w.cbo(5)->currentText(),
              QStringLiteral("YNNYY"));
    EXPECT_EQ(w.Tot_Per->text(), QStringLiteral("0"));
    EXPECT_TRUE(w.txt(2)->text().isEmpty());
    EXPECT_EQ(w.AC_Auto(0)->text(), QStringLiteral("0"));
    // Y/Y adds the percents: 12.5 + 2 + 1 = 15.5. Y/N takes the second and third as percents of
    // the first: 12.5 + 0.25 + 0.125 = 12.875, shown as 12.88. With excise N the third is taken on
    // the second's amount: 4 + 0.4 + 0.02 = 4.42.
    struct Case {
        const char *excise, *basic, *p1, *p2, *p3, *total;
    } cases[] = {
        {"Y", "Y", "12.5", "2", "1", "15.5"},
        {"Y", "N", "12.5", "2", "1", "12.88"},
        {"N", "Y", "4", "10", "5", "4.42"},
    };
    for (const Case &c : cases) {
        w.cbo(4)->setCurrentIndex(*c.excise == 'Y' ? 0 : 1);
        w.cbo(5)->setCurrentIndex(*c.basic == 'Y' ? 0 : 1);
        // Emptied first so that no percent of the case before can enter the total read below.
        for (int box : {2, 3, 4})
            w.txt(box)->clear();
        w.txt(2)->setText(QString::fromLatin1(c.p1));
        w.txt(3)->setText(QString::fromLatin1(c.p2));
        w.txt(4)->setText(QString::fromLatin1(c.p3));  // worked out as typed
        EXPECT_EQ(w.Tot_Per->text(), QString::fromLatin1(c.total)) << c.excise << c.basic;
    }
    // Leaving "Calculation on Basic" works it out by the excise switch's rule.
    w.cbo(4)->setCurrentIndex(0);
    // The boxes still hold 4, 10 and 5 from the last case, now with excise Y and basic N: 4 + 0.4
    // + 0.2 = 4.6.
    w.cbo(5)->setCurrentIndex(1);
    w.workOutTotal();
    EXPECT_EQ(w.Tot_Per->text(), QStringLiteral("4.6"));
    // STax N empties the percents and the total follows.
    w.cbo(0)->setCurrentIndex(1);
    // The handler is called by hand, since setting the combo's index is not the same as leaving
    // it. At N it also sets Surcharge and Other to N and closes what depends on them.
    w.staxLeft();
    EXPECT_TRUE(w.txt(2)->text().isEmpty() && w.txt(3)->text().isEmpty() && w.txt(4)->text().isEmpty());
    EXPECT_FALSE(w.txt(2)->isEnabled());
    EXPECT_EQ(w.cbo(1)->currentText() + w.cbo(2)->currentText(), QStringLiteral("NN"));
    EXPECT_FALSE(w.cbo(1)->isEnabled());
    EXPECT_EQ(w.Tot_Per->text(), QStringLiteral("0"));
    // Leaving STax at Y sets Surcharge to Y, and Surcharge N closes the rest.
    w.cbo(0)->setCurrentIndex(0);
    w.staxLeft();
    EXPECT_EQ(w.cbo(1)->currentText(), QStringLiteral("Y"));
    EXPECT_TRUE(w.txt(3)->isEnabled());
    w.cbo(1)->setCurrentIndex(1);
    w.surchargeLeft();
    EXPECT_FALSE(w.txt(3)->isEnabled());
    EXPECT_FALSE(w.txt(4)->isEnabled());
    EXPECT_EQ(w.cbo(2)->currentText(), QStringLiteral("N"));
}

TEST_F(TaxFormMasterTest, VatFormSavedAndShownAndExciseNMovesItToTheGstList)
{
    MainConn.execute(QStringLiteral("INSERT INTO Master (AutoTrNo, AC_CODE, AC_NAME) VALUES (40, 'VAT', 'Output VAT')"));
    frmFormMaster w(Conn, MainConn);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.addClick();
    w.txt(0)->setText(QStringLiteral("V12"));
    w.txt(1)->setText(QStringLiteral("VAT 12.5"));
    // The box must have the focus before it can lose it; the two-decimal form appears on leaving,
    // not while the text is set.
    w.txt(2)->setFocus();
    w.txt(2)->setText(QStringLiteral("12.5"));
    w.txt(5)->setFocus();  // leaving the box shows it in its format
    EXPECT_EQ(w.txt(2)->text(), QStringLiteral("12.50"));
    lookupAnswer = QStringLiteral("40");
    lookupSecond = QStringLiteral("VAT");
    lookupThird = QStringLiteral("Output VAT");
    w.accountLookup(0);
    // Unlike the GST window, which lists only ledgers with Ct_Code 18, this lookup offers the
    // whole of Master.
    EXPECT_EQ(lookupQueries.value(0), QStringLiteral("Select autotrno,AC_CODE,AC_NAME From Master"));
    // Here the visible box takes the ledger's code and ACName its name, the reverse of the GST
    // window.
    EXPECT_EQ(w.txt(8)->text(), QStringLiteral("VAT"));
    EXPECT_EQ(w.ACName(0)->text(), QStringLiteral("Output VAT"));
    w.saveClick();
    EXPECT_EQ(w.state(), TaxFormWindow::State::Browse);
    // The switches proposed by Add, Y N N for the three taxes and Y Y for excise and basic, are
    // stored as 1, 0, 0 and 1, 1. The total equals the single percent of 12.5.
    EXPECT_EQ(value(QStringLiteral("SELECT CONCAT_WS('|', Code, TFlag1, TFlag2, TFlag3, TPer1, Tot_Per, Party_Autotrno, "
                                   "ExciseFlg, Flat_CalcReq) FROM FormMast")),
              QStringLiteral("V12|1|0|0|12.500|12.500|40|1|1"));
    EXPECT_EQ(w.txt(2)->text(), QStringLiteral("12.50"));
    EXPECT_EQ(w.Tot_Per->text(), QStringLiteral("12.5"));
    EXPECT_EQ(w.listRows().rowCount(), 1);
    EXPECT_EQ(w.listRows().value(0, 9).toString(), QStringLiteral("VAT"));

    w.editClick();
    // Excise N is stored as ExciseFlg 0, the mark of a GST slab, so this save moves the record out
    // of this window's list.
    w.cbo(4)->setCurrentIndex(1);
    w.saveClick();
    EXPECT_EQ(value(QStringLiteral("SELECT ExciseFlg FROM FormMast")), QStringLiteral("0"));
    EXPECT_EQ(w.txt(0)->text(), QStringLiteral("V12")) << "still shown";
    EXPECT_TRUE(w.listRows().value(0, 0).isNull()) << "no longer listed";
    // Opened after the save so that it loads the changed row, and it opens on that same record.
    frmFormMasterNew gst(MainConn);
    EXPECT_EQ(gst.shownId(), w.shownId());
}

TEST_F(TaxFormMasterTest, VatListColumnsAndNextOnTheLastForm)
{
    rows({{1, 1}, {2, 0}, {3, 1}});
    frmFormMaster w(Conn, MainConn);
    ASSERT_EQ(w.TDB1->columnCount(), 18);
    QStringList captions;
    for (int c = 1; c < 18; ++c)
        captions << w.TDB1->column(c)->caption();
    EXPECT_EQ(captions, (QStringList{"Code", "Name", "Stax Y/N", "Stax %", "Surcharge Y/N", "Surcharge %", "Other Y/N",
                                     "Other %", "Stax A/C", "Surcharge A/C", "Other A/C", "Display Name1", "Display Name2",
                                     "Display Name3", "Total %", "Excise Y/N", "Calc On Basic Y/N"}));
    // The Y/N columns are drawn as check boxes; the percent and text columns between them are not
    // checked here.
    for (int c : {3, 5, 7, 16, 17})
        EXPECT_EQ(w.TDB1->column(c)->valueItems().presentation(), ValueItems::Presentation::CheckBox) << c;
    EXPECT_EQ(w.listRows().rowCount(), 2);
    EXPECT_EQ(w.shownId(), 3);
    // Form 3 is the last, so Next stays on it and leaves Next and Last disabled.
    w.nextClick();
    EXPECT_EQ(w.shownId(), 3);
    EXPECT_FALSE(w.CmdNext->isEnabled());
    EXPECT_FALSE(w.CmdLast->isEnabled());
    w.firstClick();
    EXPECT_EQ(w.shownId(), 1);
    // The fixture's opener stands in for the report window, so only the name of the report asked
    // for is seen.
    w.printClick();
    EXPECT_EQ(reports, QStringList{QStringLiteral("FormMas")});
}

TEST_F(TaxFormMasterTest, VatRightsGateAddEditDeleteAndPrint)
{
    rows({{1, 1}});
    IsAdmin = false;
    Conn.execute(QStringLiteral("DELETE FROM ParaRights"));
    Conn.execute(QStringLiteral("INSERT INTO ParaRights (UserId, ProcNo, ProcFlg) VALUES (%1, '1.2.9.1', 1), (%1, '1.2.9.3', 0)")
                     .arg(UserId));
    frmFormMaster w(Conn, MainConn);
    // Queued although no question is expected: if the right were not checked, the delete would be
    // confirmed and the row count below would show it.
    messages->queueAnswer(Msg::Yes);
    w.deleteClick();
    EXPECT_EQ(prompts(), QStringList{QStringLiteral("Sorry.......You Have No Rights .........")});
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM FormMast")), QStringLiteral("1"));
    w.editClick();  // no row for 1.2.9.2: allowed
    EXPECT_EQ(w.state(), TaxFormWindow::State::Editing);
    w.cancelClick();
    IsAdmin = true;
    // New users are given the Delete right.
    EXPECT_EQ(Conn.scalar(QStringLiteral("SELECT ProcFlg FROM Rights WHERE ProcNo = '1.2.9.3'")).toString(),
              QStringLiteral("1"));
}
