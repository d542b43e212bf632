// The trading report dialog over its key table: the frame, caption, buttons and
// period of every menu entry's key, the keys, the marking of parties and tax
// forms, and what View hands the registers' designers.

#include "common/Globals.h"
#include "lookup/LookupHandover.h"
#include "lookup/LookupKinds.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/DatePicker.h"
#include "platform/controls/Frame.h"
#include "platform/controls/Label.h"
#include "platform/controls/OptionButton.h"
#include "platform/db/SqlText.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportRegistry.h"
#include "reports/ProgramReports.h"
#include "reports/ReportKeys.h"
#include "reports/ReportOpener.h"
#include "reports/tradingreport/FrmReport.h"
#include "reports/tradingreport/FrmReportRules.h"
#include "tests/reports/OperatorPicks.h"
#include "tests/support/Workstation.h"
#include "tests/support/WidgetDriver.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Drives the trading report dialog against seeded tables and checks what it leaves behind: the
// marks in branchstr, the globals RepSub and ReportPurpose, and the formulas, captions and
// sections of the designers in the shared registry. The fixture puts its own functions in place of
// the viewer and the multi-select lookup, so a View runs from click to report key without either
// window. A test sets pick or cancelLookup before View, because the lookup is answered while View
// is still running. View then reaches the viewer hook, which records ReportName and, with
// bindReports on, binds the report's data as well.
ReportRegistry &registry() { return ProgramReports::registry(); }

// The frames compared for each key, so that the one expected is seen to be shown and the others
// hidden. A frame left out of this list would go unchecked.
const char *const Frames[] = {"FrameGST", "frmPurReg", "FramePurSale", "frameForm", "FrameItemStock", "FrameRojmel",
                              "FrameDepri"};

}  // namespace

class TradingReportDialogTest : public WorkstationTest {
protected:
    // The base set-up runs first because the statements below need its connections. The registry
    // is cleared because designers keep the formulas and captions written to them, and a test
    // could otherwise pass on texts an earlier one left.
    void SetUp() override
    {
        WorkstationTest::SetUp();
        registry().clear();
        // open() leaves RepSub alone when it is given 0, so it has to start from a known value
        // here.
        RepSub = 0;
        // showReport is shared by all dialogs, so the function found here is kept and put back in
        // TearDown.
        savedShow = FrmReport::showReport;
        FrmReport::showReport = [this](const ReportOpener &opener, QWidget *, WorkTableLock *) {
            keys << ReportName;
            // An override cursor still set at this moment means the busy pointer would stay over
            // the viewer. It has to be read here, inside the call, since a look after View returns
            // could not tell when it was taken off.
            cursorAtViewer = QApplication::overrideCursor() != nullptr;
            // Off by default, so that the texts a test reads from a designer are those View wrote
            // itself. Turned on, the key's binding runs too, as is needed before a report is
            // composed.
            if (bindReports)
                ReportKeys::bind(ReportName, registry(), opener);
        };
        // The multi-select lookup as the dialog works it: the mark taken off the
        // kind's table, the rows it lists offered, the chosen ones marked.
        setLookupOpener([this](const LookupRequest &r, QWidget *) {
            // The request is recorded before anything else, so a test can count the lookups and
            // check their kind, mode and query even when the answer is a cancel.
            requests.push_back(r);
            const LookupHandover h = LookupHandover::read();
            // The mark comes off before the answer is known, so a cancelled lookup leaves the
            // table without it as well. Ledger 2 starts as "BA" and reads "B" after any party
            // lookup, whether or not something was picked.
            MainConn.execute(LookupKinds::clearMarksStatement(r.kind, SelectionMark));
            // Only the latest lookup's rows are kept. The first column of its query is the row id,
            // which is also what pick holds.
            offered.clear();
            if (const auto q = LookupKinds::queryFor(h.query))
                for (const auto &row : MainConn.fetch(q->sql).rows)
                    offered << row[0].toString();
            answerMultiSelect(r, pick, cancelLookup);
        });
        // The tests name rows by fixed ids and compare whole columns, so rows left by another test
        // would upset both the inserts and the expected lists.
        for (const char *t : {"Master", "FormMast", "Inv_Mast", "Inv_Sub", "Pur_Mast", "Pur_Sub", "Db_Mast", "Db_Sub",
                              "Cr_Mast", "Cr_Sub", "PurMast"})
            MainConn.execute(QStringLiteral("delete from ") + QString::fromLatin1(t));
        // The marks cover the cases that matter for workstation "A": "B" is another workstation's
        // alone, "BA" holds both, and Null holds none.
        MainConn.execute(QStringLiteral(
            "insert into Master (AutoTrNo, AC_CODE, AC_NAME, branchstr) values (1, 'SAL', 'LOCAL SALE', 'B'), "
            "(2, 'PUR', 'LOCAL PURCHASE', 'BA'), (3, 'C1', 'Mehta Stores', NULL), (4, 'DN', 'PURCHASE RETURN', NULL), "
            "(5, 'DN2', 'RATE DIFFERENCE', NULL)"));
        MainConn.execute(QStringLiteral("insert into FormMast (AutoTrNo, Code, Name, branchstr) values "
                                        "(1, 'G18', 'GST 18%', NULL), (2, 'G5', 'GST 5%', 'B')"));
        // Three notes over two account ledgers, 4, 5 and 4 again, so that a lookup of the notes'
        // ledgers has a duplicate to fold into one row.
        MainConn.execute(QStringLiteral("insert into Db_Mast (Autotrno, BillNo, BillDate, PartyAuto, AcAuto) values "
                                        "(1, 'D1', '2024-05-01', 3, 4), (2, 'D2', '2024-05-02', 3, 5), (3, 'D3', '2024-05-03', 3, 4)"));
    }
    // Both hooks capture this fixture, so they are taken out before it goes. A dialog opened later
    // would otherwise call into a destroyed object.
    void TearDown() override
    {
        setLookupOpener({});
        FrmReport::showReport = savedShow;
        WorkstationTest::TearDown();
    }
    // Opens the dialog as a menu entry does: the key and variant go into the globals before the
    // constructor runs, since it is given only the connections. With repSub 0 the earlier RepSub
    // stays, so in a loop over keys a value from the previous round carries over.
    std::unique_ptr<FrmReport> open(const char *purpose, int repSub = 0)
    {
        ReportPurpose = QString::fromLatin1(purpose);
        if (repSub)
            RepSub = repSub;
        return std::make_unique<FrmReport>(Conn, MainConn);
    }
    // The marks of a table in row id order, so the first text belongs to row 1. Null is written as
    // "<null>" to keep it apart from an empty mark, which is a different state of the column.
    QStringList marks(const char *table) const
    {
        QStringList out;
        for (const auto &row : MainConn.fetch(QStringLiteral("select branchstr from %1 order by AutoTrNo").arg(QLatin1String(table))).rows)
            out << (row[0].isNull() ? QStringLiteral("<null>") : row[0].toString());
        return out;
    }

    // The viewer function found at set-up, owned here for the length of one test.
    std::function<void(const ReportOpener &, QWidget *, WorkTableLock *)> savedShow;
    // The report keys that reached the viewer, in order. The list outlives the dialogs, so a test
    // that opens several either clears it or compares the whole sequence.
    QStringList keys;
    // Starts as true so that a test expecting false fails if the viewer was never reached.
    bool cursorAtViewer = true;
    bool bindReports = false;
    std::vector<LookupRequest> requests;
    QStringList offered;
    // The row ids the next lookup marks, as texts. It stays set between Views, so a second View
    // with Selected picks the same rows unless the test changes it.
    QStringList pick;
    bool cancelLookup = false;

    // As the operator does it: a click on the control.
    // Items 1 to 3, and bills whose lines name them: purchases from Mehta Stores,
    // sales to the sale ledger's party.
    void itemsAndBills()
    {
        // SetUp does not empty ItemMaster, so it is done here before rows 1 to 3 go in. The bills
        // below use row id 1 and rely on SetUp having emptied their tables.
        MainConn.execute(QStringLiteral("delete from ItemMaster"));
        MainConn.execute(QStringLiteral("insert into ItemMaster (Autotrno, ItemCode, ItemDesc, branchstr) values "
                                        "(1, 'I1', 'Rice', NULL), (2, 'I2', 'Wheat', 'B'), (3, 'I3', 'Salt', 'A')"));
        MainConn.execute(QStringLiteral("insert into Pur_Mast (Autotrno, BillNo, BillDate, PartyAuto, AcAuto) values "
                                        "(1, 'P1', '2024-05-01', 3, 2)"));
        MainConn.execute(QStringLiteral("insert into Pur_Sub (MainAuto, ItemAuto) values (1, 1)"));
        // The sale names party 5 and the purchase party 3. A lookup meant for purchase parties
        // that read sales too would offer 5 as well, and so be noticed.
        MainConn.execute(QStringLiteral("insert into Inv_Mast (Autotrno, BillNo, BillDate, PartyAuto, AcAuto) values "
                                        "(1, 'S1', '2024-05-01', 5, 1)"));
        MainConn.execute(QStringLiteral("insert into Inv_Sub (MainAuto, ItemAuto) values (1, 2)"));
    }
};

// Every menu entry's key: its frame alone, its caption, its buttons and options,
// the period at the open year and the options at their defaults.
TEST_F(TradingReportDialogTest, EveryKeyOpensOnItsFrame)
{
    struct Case {
        const char *key;
        int repSub;
        const char *frame, *caption;
        bool excel;
        // With -1 the state of Frame2 is not checked at all.
        int frame2;  // -1 none, 0 hidden, 1 shown
        // Null stands for the default caption "Party".
        const char *partyCaption;
        // The names of the period's two pickers. Both are null for the depreciation report, whose
        // dates are then not checked.
        const char *from, *to;
    };
    const Case cases[] = {
        {"GSTReports", 0, "FrameGST", "GST Reports", true, -1, nullptr, "DTPicker51", "DTPicker52"},
        {"PurchaseRegister", 1, "frmPurReg", "Purchase Register", true, -1, nullptr, "DTPicker1", "DTPicker2"},
        {"PurchaseRegister", 2, "frmPurReg", "Sale Register", true, -1, nullptr, "DTPicker1", "DTPicker2"},
        {"PurchaseRegister", 7, "frmPurReg", "RCM Register", true, -1, nullptr, "DTPicker1", "DTPicker2"},
        {"PurchaseRegister", 3, "frmPurReg", "Debit Note Register", false, -1, nullptr, "DTPicker1", "DTPicker2"},
        {"PurchaseRegister", 4, "frmPurReg", "Credit Note Register", false, -1, nullptr, "DTPicker1", "DTPicker2"},
        {"PartywiseMonthlyReport", 5, "frmPurReg", "Partywise Purchase Monthly Report", false, -1, nullptr, "DTPicker1", "DTPicker2"},
        {"PartywiseMonthlyReport", 6, "frmPurReg", "Partywise Sale Monthly Report", false, -1, nullptr, "DTPicker1", "DTPicker2"},
        {"Sale201ARegister", 0, "frameForm", "FORM 201 A SALE", true, -1, nullptr, "DTPicker3", "DTPicker4"},
        {"Purchase201ARegister", 0, "frameForm", "FORM 201 B PURCHASE", true, -1, nullptr, "DTPicker3", "DTPicker4"},
        {"CreditNoteDetail", 0, "frameForm", "Credit Note Detail", false, -1, nullptr, "DTPicker3", "DTPicker4"},
        {"FORM201C", 0, "FrameItemStock", "Form 201 C ", true, 1, nullptr, "DTPicker5", "DTPicker6"},
        {"PurPartyDet", 0, "FramePurSale", "Partywise Purchase Detail", false, -1, "Party wise", "DTPicker9", "DTPicker10"},
        {"PurPartySumm", 0, "FramePurSale", "Partywise Purchase Summary", false, -1, "Party wise", "DTPicker9", "DTPicker10"},
        {"PurItemDet", 0, "FramePurSale", "Itemwise Purchase Detail", false, -1, "Item wise", "DTPicker9", "DTPicker10"},
        {"PurItemSumm", 0, "FramePurSale", "Itemwise Purchase Summary", false, -1, "Item wise", "DTPicker9", "DTPicker10"},
        {"SalePartyDet", 0, "FramePurSale", "Partywise Sale Detail", false, -1, "Party wise", "DTPicker9", "DTPicker10"},
        {"SalePartySumm", 0, "FramePurSale", "Partywise Sale Summary", false, -1, "Party wise", "DTPicker9", "DTPicker10"},
        {"SaleItemDet", 0, "FramePurSale", "Itemwise Sale Detail", false, -1, "Item wise", "DTPicker9", "DTPicker10"},
        {"SaleItemSumm", 0, "FramePurSale", "Itemwise Sale Summary", false, -1, "Item wise", "DTPicker9", "DTPicker10"},
        {"ItemStkDetail", 0, "FrameItemStock", "Item Stock Detail", false, 0, nullptr, "DTPicker5", "DTPicker6"},
        {"ItemStkDetailVal", 0, "FrameItemStock", "Item Stock Detail With Value", false, 1, nullptr, "DTPicker5", "DTPicker6"},
        {"ItemStkSumm", 0, "FrameItemStock", "Item Stock Summary", false, 0, nullptr, "DTPicker5", "DTPicker6"},
        {"ItemStkSummVal", 0, "FrameItemStock", "Item Stock Summary With Value", false, 1, nullptr, "DTPicker5", "DTPicker6"},
        {"Rojmel", 0, "FrameRojmel", "Daily Account Book", false, -1, nullptr, "DTPicker7", "DTPicker8"},
        {"rptDepreciation", 0, "FrameDepri", "Depreciation Report", false, -1, nullptr, nullptr, nullptr},
    };
    // An entry added to the key table fails here until it has a row above. The sizes alone are
    // compared, so the loop is what ties each row to its key.
    ASSERT_EQ(std::size(cases), FrmReportRules::keyTable().size());
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.repSub));
        auto w = open(c.key, c.repSub);
        // The dialog is never shown in this test, so isVisible would be false for every frame.
        // isHidden tells which ones were hidden on purpose.
        for (const char *f : Frames)
            EXPECT_EQ(!w->find<Frame>(QString::fromLatin1(f))->isHidden(), qstrcmp(f, c.frame) == 0) << f;
        // The caption is compared exactly, including the blank that ends "Form 201 C ".
        EXPECT_EQ(w->lblCaption->text(), QString::fromLatin1(c.caption));
        EXPECT_EQ(!w->cmdEXCEL->isHidden(), c.excel);
        if (c.frame2 >= 0) {
            EXPECT_EQ(!w->Frame2->isHidden(), c.frame2 == 1);
        }
        EXPECT_EQ(w->LblPartyCaption->text(), QString::fromLatin1(c.partyCaption ? c.partyCaption : "Party"));
        if (c.from) {
            // The pickers hold the first and last day of the open year as soon as the dialog is
            // built, before any input.
            EXPECT_EQ(w->find<DatePicker>(QString::fromLatin1(c.from))->value(), QDate(2024, 4, 1));
            EXPECT_EQ(w->find<DatePicker>(QString::fromLatin1(c.to))->value(), QDate(2025, 3, 31));
        }
        // One option of each group is on from the start, also in frames the key does not show, so
        // a View without any choice still has a defined meaning.
        for (OptionButton *o : {w->OptB2B, w->OptPartyAll, w->OptPurAll, w->OptAll, w->OptDetail, w->OptItemGrpAll, w->OptAverage})
            EXPECT_TRUE(o->value()) << o->objectName().toStdString();
    }
    // A key no entry sends, and a register variant the key does not know.
    auto unknown = open("NoSuchReport");
    for (const char *f : Frames)
        EXPECT_TRUE(unknown->find<Frame>(QString::fromLatin1(f))->isHidden()) << f;
    EXPECT_EQ(unknown->lblCaption->text(), QStringLiteral("VELMOR TECHNOLOGY"));
    // The frame follows from the key alone, while the caption needs the variant too. With RepSub 9
    // the register frame is therefore shown, but the caption stays at its default.
    auto variant = open("PurchaseRegister", 9);
    EXPECT_FALSE(variant->frmPurReg->isHidden());
    EXPECT_EQ(variant->lblCaption->text(), QStringLiteral("VELMOR TECHNOLOGY"));
}

// Enter in a date picker or an option moves to the next control of the frame's
// order; of an option group the focus visits the chosen option, then View.
TEST_F(TradingReportDialogTest, EnterMovesOnThroughTheFrame)
{
    auto w = open("PurchaseRegister", 2);
    w->show();
    w->activateWindow();
    // Qt reports no focus widget until the window is active, so the test waits for that before it
    // sets and reads the focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->DTPicker1->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == w->DTPicker1; }));
    // OptPartyAll stands for its whole group because it is the option chosen by default. Enter
    // passes over the unchosen OptPartySel and goes on to View.
    const QList<QWidget *> order = {w->DTPicker2, w->OptPartyAll, w->CmdView};
    for (QWidget *next : order) {
        // The key goes to whatever holds the focus now, not to a named control, so one wrong step
        // also shows in the steps after it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == next; }, 1000))
            << "expected " << next->objectName().toStdString() << ", at "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "nothing");
    }
    EXPECT_TRUE(keys.isEmpty()) << "Enter moved on without viewing";
    // Enter on View presses it.
    QTest::keyClick(w->CmdView, Qt::Key_Return);
    // The press may take effect only after events have been processed, so the test waits for a key
    // to reach the viewer instead of looking at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !keys.isEmpty(); }, 2000));
}

// Both ways out hide the dialog but differ in the global they leave: after Esc ReportPurpose still
// names the report, after Exit it is empty. The inner block destroys the first dialog before the
// second is built, and open() sets the key again so that Exit has something to clear.
TEST_F(TradingReportDialogTest, EscKeepsTheKeyAndExitClearsIt)
{
    {
        auto w = open("PurchaseRegister", 2);
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w.get(), Qt::Key_Escape);
        EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(ReportPurpose, QStringLiteral("PurchaseRegister"));
    }
    auto w = open("PurchaseRegister", 2);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    QTest::mouseClick(w->CmdExit, Qt::LeftButton);
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(ReportPurpose.isEmpty());
}

// All: this workstation's mark once in every row, another's kept; Null becomes the mark.
TEST_F(TradingReportDialogTest, AllMarksEveryRowOnce)
{
    MainConn.execute(QStringLiteral("update Master set branchstr = 'B' where AutoTrNo = 1"));
    MainConn.execute(QStringLiteral("update Master set branchstr = 'BA' where AutoTrNo = 2"));
    FrmReportRules::markEveryRow(MainConn, QStringLiteral("Master"), QStringLiteral("A"));
    // Row 1 goes from "B" to "BA", row 2 already ends in the mark and stays, and the three Null
    // rows become "A". Null needs its own handling, since in SQL text joined to Null gives Null.
    EXPECT_EQ(marks("Master"), (QStringList{"BA", "BA", "A", "A", "A"}));
    // Once more: the same marks, never two, and no row written again.
    FrmReportRules::markEveryRow(MainConn, QStringLiteral("Master"), QStringLiteral("A"));
    EXPECT_EQ(marks("Master"), (QStringList{"BA", "BA", "A", "A", "A"}));
    // The count of rows is compared, because equal marks alone would not tell an untouched row
    // from one rewritten with the same text.
    EXPECT_EQ(MainConn.execute(FrmReportRules::markEveryRowStatement(QStringLiteral("Master"), QStringLiteral("A"))), 0);
    // A mark in another letter case, or one followed by a blank, is not this one at the end.
    MainConn.execute(QStringLiteral("update Master set branchstr = 'Ba' where AutoTrNo = 1"));
    MainConn.execute(QStringLiteral("update Master set branchstr = 'A ' where AutoTrNo = 3"));
    FrmReportRules::markEveryRow(MainConn, QStringLiteral("Master"), QStringLiteral("A"));
    // "Ba" does not hold "A" in this letter case, so it gains one and becomes "BaA". In "A " the
    // mark is there but not last: it is taken out and put at the end, which leaves the blank in
    // front, " A".
    EXPECT_EQ(marks("Master"), (QStringList{"BaA", "BA", " A", "A", "A"}));
}

// Marks the SQL or a LIKE pattern would read as syntax touch only their own rows.
TEST_F(TradingReportDialogTest, MarksThatAreSyntaxTouchOnlyTheirRows)
{
    for (const char *m : {"'", "%", "_", "\\"}) {
        SCOPED_TRACE(m);
        const QString mark = QString::fromLatin1(m);
        // Every row is set anew for each mark, so nothing from the previous round is left. Four
        // rows hold no mark, and a "%" or "_" read as a wildcard would match them too.
        MainConn.execute(QStringLiteral("update Master set branchstr = 'BC'"));
        MainConn.execute(QStringLiteral("update Master set branchstr = ") + SqlText::quote(QStringLiteral("B") + mark)
                         + QStringLiteral(" where AutoTrNo = 2"));
        // The count of 1 shows that row 2 alone was touched. For the quote it also shows that the
        // statement is still valid SQL with that mark in it.
        EXPECT_EQ(MainConn.execute(FrmReportRules::removeMarkStatement(QStringLiteral("Master"), mark)), 1);
        EXPECT_EQ(marks("Master"), (QStringList{"BC", "B", "BC", "BC", "BC"}));
        FrmReportRules::markEveryRow(MainConn, QStringLiteral("Master"), mark);
        EXPECT_EQ(marks("Master"), (QStringList{"BC" + mark, "B" + mark, "BC" + mark, "BC" + mark, "BC" + mark}));
    }
}

// A cancel has to undo the whole View: it returns false, no report is shown and the busy cursor is
// gone. The lookup must have been asked exactly once, for parties and over the main connection.
TEST_F(TradingReportDialogTest, SelectedThenCancelShowsNothingAndMarksNothing)
{
    auto w = open("PurchaseRegister", 2);
    w->OptPartySel->setValue(true);
    cancelLookup = true;
    EXPECT_FALSE(w->CmdView_Click());
    EXPECT_TRUE(keys.isEmpty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // This holds although ledger 2 started as "BA", because the lookup takes the mark off before
    // the operator answers.
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select count(*) from Master where branchstr like '%A%'")).toInt(), 0);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].kind, QStringLiteral("PartyHelp"));
    EXPECT_EQ(requests[0].mode, 3);
    EXPECT_EQ(requests[0].connection, QStringLiteral("MainConn"));
}

// Sale Register, All: every ledger marked, the period in fields 4 and 5, the
// register's key with RepSub 2; a second View hands the second period.
TEST_F(TradingReportDialogTest, TheSaleRegisterWithAll)
{
    auto w = open("PurchaseRegister", 2);
    // The click handler is called directly for its result, true when the report was shown. On
    // failure the prompts raised are printed, as they usually say why.
    ASSERT_TRUE(w->CmdView_Click()) << messages->prompts().join(u'|').toStdString();
    EXPECT_EQ(keys, QStringList{QStringLiteral("PurchaseRegister")});
    EXPECT_EQ(RepSub, 2);
    EXPECT_FALSE(cursorAtViewer) << "the arrow is back when the viewer shows";
    EXPECT_EQ(marks("Master"), (QStringList{"BA", "BA", "A", "A", "A"}));
    // The reference stays good for the second View below, because the registry hands out the same
    // designer for a name until it is cleared.
    ReportDesigner &d = registry().designer(QStringLiteral("PurchaseRegister"));
    EXPECT_EQ(d.formulaField(4).text(), QStringLiteral("Date(2024,4,1)"));
    EXPECT_EQ(d.formulaField(5).text(), QStringLiteral("Date(2025,3,31)"));
    // With All there is nothing to choose, so no lookup may open.
    EXPECT_TRUE(requests.empty());

    // Both ends are moved, so a View that kept the old period or wrote only one field would be
    // caught.
    w->DTPicker1->setValue(QDate(2024, 7, 1));
    w->DTPicker2->setValue(QDate(2024, 9, 30));
    ASSERT_TRUE(w->CmdView_Click());
    EXPECT_EQ(d.formulaField(4).text(), QStringLiteral("Date(2024,7,1)"));
    EXPECT_EQ(d.formulaField(5).text(), QStringLiteral("Date(2024,9,30)"));
    EXPECT_EQ(keys.size(), 2);
}

// Debit Note Register, Selected: the lookup offers the debit notes' account ledgers.
TEST_F(TradingReportDialogTest, TheDebitNoteRegisterOffersItsAccountLedgers)
{
    auto w = open("PurchaseRegister", 3);
    w->OptPartySel->setValue(true);
    // Ledger 5 belongs to one note only, so the marks can show that it was picked and ledger 4,
    // though offered, was not.
    pick = {QStringLiteral("5")};
    ASSERT_TRUE(w->CmdView_Click());
    // The order in which the lookup lists its rows is not part of what is checked.
    offered.sort();
    EXPECT_EQ(offered, (QStringList{"4", "5"}));
    // Ledger 2 has lost the "A" of its "BA" through the clearing, and ledger 5 has gained it. The
    // "B" of the other workstation is kept in both of the first rows.
    EXPECT_EQ(marks("Master"), (QStringList{"B", "B", "<null>", "<null>", "A"}));
    EXPECT_EQ(keys, QStringList{QStringLiteral("PurchaseRegister")});
}

// The form-wise registers: the designer and sub-report of the key and layout, the
// period in their fields, one selection formula for both.
TEST_F(TradingReportDialogTest, TheFormWiseRegisters)
{
    struct Case {
        const char *key;
        bool summary, retail;
        const char *designer, *subreport;
        // Positions of the period's formula fields, which differ between layouts and between a
        // report and its sub-report. The sale summary takes them in 9 and 10 with 6 and 7 in the
        // sub-report, the purchase detail in 3 and 4 with 8 and 9.
        int from, to, subFrom, subTo;
        const char *formula;
    };
    const Case cases[] = {
        {"Sale201ARegister", true, true, "SaleSummary", "Credit Summary", 9, 10, 6, 7,
         "({command.BillDate} >= {@DATE1} and {command.BillDate} <= {@DATE2}) and 'A' in {Command.Branchstr} and "
         "{Command.billtype}=1"},
        {"Purchase201ARegister", false, false, "PurchaseDetail", "Debit Note", 3, 4, 8, 9,
         "({command.BillDate} >= {@DATE1} and {command.BillDate} <= {@DATE2}) and 'A' in {Command.Branchstr}"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        // The fixture's lists outlive the dialog of the round before, and the checks below expect
        // exactly one request and one key.
        keys.clear();
        requests.clear();
        auto w = open(c.key);
        w->OptSummary->setValue(c.summary);
        w->OptDetail->setValue(!c.summary);
        w->OptRetail->setValue(c.retail);
        // Only the start is moved. The start fields must then read 1 May 2024 while the end fields
        // still show the year's last day, which tells the two apart.
        w->DTPicker3->setValue(QDate(2024, 5, 1));
        pick = {QStringLiteral("1")};
        ASSERT_TRUE(w->CmdView_Click()) << messages->prompts().join(u'|').toStdString();
        EXPECT_EQ(keys, QStringList{QString::fromLatin1(c.designer)});
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].kind, QStringLiteral("VatHelp"));
        // The query has no join to bills, so the lookup lists every tax form, used in the period
        // or not.
        EXPECT_EQ(requests[0].query, QStringLiteral("select Distinct(f.Autotrno),0,code,name from formmast f"));
        // In the second round form 1 already carries the mark from the first. It is cleared and
        // set again, so it reads "A" and not "AA".
        EXPECT_EQ(marks("FormMast"), (QStringList{"A", "B"}));
        ReportDesigner &d = registry().designer(QString::fromLatin1(c.designer));
        ReportDesigner &sub = d.openSubreport(QString::fromLatin1(c.subreport));
        EXPECT_EQ(d.formulaField(c.from).text(), QStringLiteral("Date(2024,5,1)"));
        EXPECT_EQ(d.formulaField(c.to).text(), QStringLiteral("Date(2025,3,31)"));
        EXPECT_EQ(sub.formulaField(c.subFrom).text(), QStringLiteral("Date(2024,5,1)"));
        EXPECT_EQ(sub.formulaField(c.subTo).text(), QStringLiteral("Date(2025,3,31)"));
        EXPECT_EQ(d.recordSelectionFormula(), QString::fromLatin1(c.formula));
        // The sub-report has to select by the same formula as the main report, or its notes would
        // cover other forms or bill types than the bills above them.
        EXPECT_EQ(sub.recordSelectionFormula(), QString::fromLatin1(c.formula));
    }
}

// A cancelled tax-form lookup leaves every designer as it was; the credit note
// register has no summary and asks for nothing.
TEST_F(TradingReportDialogTest, ACancelledFormLookupAndTheCreditNoteSummary)
{
    // The designer is read before the dialog exists, so the later comparison shows that View
    // writes nothing to it until the lookup has been accepted.
    ReportDesigner &d = registry().designer(QStringLiteral("SaleDetail"));
    const QString before = d.formulaField(3).text();
    const QString formula = d.recordSelectionFormula();
    auto w = open("Sale201ARegister");
    w->DTPicker3->setValue(QDate(2024, 6, 1));
    cancelLookup = true;
    EXPECT_FALSE(w->CmdView_Click());
    EXPECT_EQ(d.formulaField(3).text(), before);
    EXPECT_EQ(d.recordSelectionFormula(), formula);
    EXPECT_TRUE(keys.isEmpty());

    requests.clear();
    auto notes = open("CreditNoteDetail");
    notes->OptSummary->setValue(true);
    // The refusal comes before the lookup and before any mark is touched, so the operator is not
    // asked to choose forms for a report that will not appear.
    EXPECT_FALSE(notes->CmdView_Click());
    // The count covers the whole test, so it also shows that the cancelled lookup above raised no
    // message.
    ASSERT_EQ(messages->shown().size(), 1u);
    EXPECT_EQ(messages->shown()[0].prompt, QStringLiteral("Only Detail Report Generamed....."));
    EXPECT_EQ(messages->shown()[0].icon(), int(Msg::Information));
    EXPECT_TRUE(requests.empty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The credit note register's detail names its own designer, laid out like the purchase detail.
TEST_F(TradingReportDialogTest, TheCreditNoteRegisterHasADesigner)
{
    auto w = open("CreditNoteDetail");
    w->OptTaxable->setValue(true);
    pick = {QStringLiteral("2")};
    ASSERT_TRUE(w->CmdView_Click());
    EXPECT_EQ(keys, QStringList{QStringLiteral("CreditNoteDetail")});
    EXPECT_EQ(ReportKeys::printerSetupDesigner(QStringLiteral("CreditNoteDetail")), QStringLiteral("CreditNoteDetail"));
    ReportDesigner &d = registry().designer(QStringLiteral("CreditNoteDetail"));
    EXPECT_EQ(d.formulaField(3).text(), QStringLiteral("Date(2024,4,1)"));
    EXPECT_EQ(d.formulaField(4).text(), QStringLiteral("Date(2025,3,31)"));
    // Taxable adds bill type 2 at the end of the formula, where retail adds 1 and the default
    // choice adds no such clause.
    EXPECT_TRUE(d.recordSelectionFormula().endsWith(QStringLiteral(" and {Command.billtype}=2")));
    EXPECT_EQ(d.formulaFieldCount(), 12);
}

// The monthly analysis: All marks every ledger and sets the bare period; Selected adds the mark clause.
TEST_F(TradingReportDialogTest, TheMonthlyAnalysis)
{
    auto w = open("PartywiseMonthlyReport", 6);
    ASSERT_TRUE(w->CmdView_Click());
    ReportDesigner &d = registry().designer(QStringLiteral("PartywiseMonthlyReport"));
    // All needs no mark clause in the formula, since every ledger has just been given the mark.
    EXPECT_EQ(d.recordSelectionFormula(), QStringLiteral("({command.BillDate} >= {@DATE1} and {command.BillDate} <= {@DATE2})"));
    EXPECT_EQ(d.formulaField(4).text(), QStringLiteral("Date(2024,4,1)"));
    // The same dialog is used again, so the formula set for All has to be replaced by one that
    // ends in the mark clause.
    w->OptPartySel->setValue(true);
    pick = {QStringLiteral("3")};
    ASSERT_TRUE(w->CmdView_Click());
    EXPECT_TRUE(d.recordSelectionFormula().endsWith(QStringLiteral(" and 'A' in {Command.Branchstr}")));
    EXPECT_EQ(keys, (QStringList{"PartywiseMonthlyReport", "PartywiseMonthlyReport"}));
}

// A marking statement that fails: the operator is told, the arrow is back, and the
// dialog views again once the table is there.
TEST_F(TradingReportDialogTest, AFailingViewLeavesTheDialogUsable)
{
    auto w = open("PurchaseRegister", 2);
    w->show();
    // With the table renamed the marking statement fails inside View, after the dialog was built
    // without trouble.
    MainConn.execute(QStringLiteral("rename table Master to Master_away"));
    EXPECT_FALSE(w->CmdView_Click());
    // The name is put back before the ASSERT below, which leaves the test when it fails and would
    // leave the tables without Master.
    MainConn.execute(QStringLiteral("rename table Master_away to Master"));
    ASSERT_EQ(messages->shown().size(), 1u);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(keys.isEmpty());
    EXPECT_TRUE(w->isVisible());
    // The second View runs on the same dialog, so it shows that the failure left no state behind
    // that blocks it.
    EXPECT_TRUE(w->CmdView_Click());
    EXPECT_EQ(keys, QStringList{QStringLiteral("PurchaseRegister")});
}

// Item-wise with All: every item marked, the period in fields 6 and 7, the designer
// grouped on the item and captioned for it, the bare period formula.
TEST_F(TradingReportDialogTest, AnItemWiseDetailWithAll)
{
    itemsAndBills();
    auto w = open("SaleItemDet");
    w->show();
    // A click on the control itself, so the path from the button to the handler is covered as
    // well. The window is shown first so that it can take the click.
    WidgetDriver::clickBox(w->CmdView);
    EXPECT_EQ(keys, QStringList{QStringLiteral("SaleItemDet")});
    EXPECT_TRUE(requests.empty());
    // Item 1 goes from Null to "A", item 2 from "B" to "BA", and item 3 already has the mark and
    // is not given a second.
    EXPECT_EQ(marks("ItemMaster"), (QStringList{"A", "BA", "A"}));
    // The key sent to the viewer and the designer's name differ: several keys share ItemDetail,
    // and View shapes it for each through the group, captions and title.
    ReportDesigner &d = registry().designer(QStringLiteral("ItemDetail"));
    EXPECT_EQ(d.formulaField(6).text(), QStringLiteral("Date(2024,4,1)"));
    EXPECT_EQ(d.formulaField(7).text(), QStringLiteral("Date(2025,3,31)"));
    EXPECT_EQ(d.groupCondition(1), QStringLiteral("{Command.itemauto}"));
    EXPECT_EQ(d.objectText(QStringLiteral("GroupCaption")), QStringLiteral("Item :"));
    EXPECT_EQ(d.objectText(QStringLiteral("ColumnCaption")), QStringLiteral("Party Name"));
    EXPECT_EQ(d.objectText(QStringLiteral("Title")),
              QStringLiteral("Itemwise Sales Detail Report : From Date 01/04/2024 To Date : 31/03/2025"));
    EXPECT_EQ(d.recordSelectionFormula(), QStringLiteral("({command.BillDate} >= {@Date1} and {command.BillDate} <= {@Date2})"));
}

// Party-wise with Selected: the lookup lists the parties of purchase bills under
// RepSub 5, and the formula keeps the marked parties.
TEST_F(TradingReportDialogTest, APartyWiseSummaryWithSelected)
{
    itemsAndBills();
    auto w = open("PurPartySumm");
    w->show();
    WidgetDriver::clickBox(w->OptPurSel);
    ASSERT_TRUE(w->OptPurSel->value());
    pick = {QStringLiteral("3")};
    WidgetDriver::clickBox(w->CmdView);
    // The menu entry sends no variant, so RepSub was 0 and this 5 was set by View. The party
    // lookup depends on it to list parties of purchase bills.
    EXPECT_EQ(RepSub, 5);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].kind, QStringLiteral("PartyHelp"));
    // Party 5 has only a sale and is not offered, while party 3 comes from the one purchase bill.
    EXPECT_EQ(offered, QStringList{QStringLiteral("3")});
    EXPECT_EQ(marks("Master"), (QStringList{"B", "B", "A", "<null>", "<null>"}));
    ReportDesigner &d = registry().designer(QStringLiteral("ItemSummary"));
    EXPECT_TRUE(d.recordSelectionFormula().endsWith(QStringLiteral(" and 'A' in {Command.Partybranchstr}")))
        << d.recordSelectionFormula().toStdString();
    EXPECT_EQ(d.groupCondition(1), QStringLiteral("{Command.PartyAuto}"));
    EXPECT_EQ(d.objectText(QStringLiteral("GroupCaption")), QStringLiteral("Party :"));
    EXPECT_EQ(keys, QStringList{QStringLiteral("PurPartySumm")});

    // A workstation's mark that is a quote reaches the formula as a quoted text, and
    // the report composes over the bills of the party it marked.
    SelectionMark = QStringLiteral("'");
    bindReports = true;
    WidgetDriver::clickBox(w->CmdView);
    EXPECT_TRUE(d.recordSelectionFormula().endsWith(QStringLiteral(" and '''' in {Command.Partybranchstr}")))
        << d.recordSelectionFormula().toStdString();
    // Composing needs rows, which is why binding is on for this View. The party's name on the page
    // shows that the marking and the formula agree on the quote.
    const QString text = d.compose().pageTexts(0).join(u'|');
    EXPECT_TRUE(text.contains(QStringLiteral("Mehta Stores"))) << text.toStdString();
}

// Two entries one after the other on the shared designer: the party-wise view shows
// the party sections alone and groups on the party.
TEST_F(TradingReportDialogTest, AnItemWiseThenAPartyWiseDetail)
{
    itemsAndBills();
    const QStringList itemSections{"ItemGroupHeader", "ItemDetails"}, partySections{"PartyGroupHeader", "PartyDetails"};
    {
        auto w = open("PurItemDet");
        w->show();
        WidgetDriver::clickBox(w->CmdView);
    }
    // Both dialogs work on this one designer, and what the first View sets stays on it. Each View
    // therefore has to set the sections it hides and the ones it shows.
    ReportDesigner &d = registry().designer(QStringLiteral("ItemDetail"));
    for (const QString &s : itemSections)
        EXPECT_FALSE(d.sectionSuppressed(s)) << s.toStdString();
    {
        auto w = open("PurPartyDet");
        w->show();
        WidgetDriver::clickBox(w->CmdView);
    }
    // The item sections were seen unsuppressed after the first View, so this is a change made by
    // the second and not a starting state.
    for (const QString &s : itemSections)
        EXPECT_TRUE(d.sectionSuppressed(s)) << s.toStdString();
    for (const QString &s : partySections)
        EXPECT_FALSE(d.sectionSuppressed(s)) << s.toStdString();
    EXPECT_EQ(d.groupCondition(1), QStringLiteral("{Command.PartyAuto}"));
    EXPECT_EQ(d.objectText(QStringLiteral("ColumnCaption")), QStringLiteral("Item Desc"));
    EXPECT_EQ(keys, (QStringList{"PurItemDet", "PurPartyDet"}));

    auto w = open("SalePartyDet");
    // A period outside the open year is taken as entered, and both the title and the formula
    // fields follow the pickers rather than the year.
    w->DTPicker9->setValue(QDate(2017, 4, 1));
    w->DTPicker10->setValue(QDate(2018, 3, 31));
    w->show();
    WidgetDriver::clickBox(w->CmdView);
    EXPECT_EQ(d.objectText(QStringLiteral("Title")),
              QStringLiteral("Partywise Sales Detail Report : From Date 01/04/2017 To Date : 31/03/2018"));
    EXPECT_EQ(d.formulaField(6).text(), QStringLiteral("Date(2017,4,1)"));
}

// A cancelled item lookup: no report, the operator back at the dialog.
TEST_F(TradingReportDialogTest, ACancelledItemLookupShowsNoReport)
{
    itemsAndBills();
    auto w = open("SaleItemDet");
    w->show();
    WidgetDriver::clickBox(w->OptPurSel);
    cancelLookup = true;
    EXPECT_FALSE(w->CmdView_Click());
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].kind, QStringLiteral("ItemHelp"));
    // RepSub is set for the lookup's sake and stays set after the cancel, so it cannot be read as
    // a sign that a report was shown.
    EXPECT_EQ(RepSub, 2);
    EXPECT_TRUE(keys.isEmpty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(w->isVisible());
}

// The GST frame viewed at once: B2B over the whole year, bound to the documents.
TEST_F(TradingReportDialogTest, TheGstReportsViewedAtOnce)
{
    // With binding on, a key that has no working binding would show up here and not only in the
    // viewer.
    bindReports = true;
    auto w = open("GSTReports");
    w->show();
    WidgetDriver::clickBox(w->CmdView);
    EXPECT_EQ(keys, QStringList{QStringLiteral("B2B")});
    ReportDesigner &d = registry().designer(QStringLiteral("B2B"));
    EXPECT_EQ(d.formulaField(4).text(), QStringLiteral("Date(2024,4,1)"));
    EXPECT_EQ(d.formulaField(5).text(), QStringLiteral("Date(2025,3,31)"));
    EXPECT_EQ(d.formulaField(3).text(), QStringLiteral("'GSTIN: ") + CompGstin + u'\'');
}

// GST2, Tax Purchase and Tax Sale: View binds each key's report, the two registers
// on one designer told apart by the heading View writes.
TEST_F(TradingReportDialogTest, TheGstr2AndSupplyRegistersViewed)
{
    bindReports = true;
    auto w = open("GSTReports");
    w->show();
    WidgetDriver::clickBox(w->OptGSTR2);
    WidgetDriver::clickBox(w->CmdView);
    ReportDesigner &gstr2 = registry().designer(QStringLiteral("GSTR2B2B"));
    EXPECT_EQ(gstr2.formulaField(4).text(), QStringLiteral("Date(2024,4,1)"));
    EXPECT_EQ(gstr2.formulaField(3).text(), QStringLiteral("'GSTIN: ") + CompGstin + u'\'');
    // The inward register comes first, so the second round also shows that its heading is replaced
    // on the shared designer.
    const struct {
        OptionButton *option;
        const char *key, *heading;
    } registers[] = {{w->OptPurchase1, "InwardPurchase", "Inward Supplies Details"},
                     {w->OptSale1, "OutwardSales", "Outward Supplies Details"}};
    for (const auto &r : registers) {
        WidgetDriver::clickBox(r.option);
        WidgetDriver::clickBox(w->CmdView);
        ReportDesigner &d = registry().designer(QStringLiteral("OtwrdTxSupply"));
        EXPECT_EQ(keys.last(), QString::fromLatin1(r.key));
        EXPECT_EQ(d.objectText(QStringLiteral("Heading")), QString::fromLatin1(r.heading));
        EXPECT_EQ(d.formulaField(5).text(), QStringLiteral("Date(2025,3,31)"));
        // The label before the number is "GSTNO : " here and "GSTIN: " on the GSTR-2 report, and
        // both are compared to the letter.
        EXPECT_EQ(d.formulaField(3).text(), QStringLiteral("'GSTNO : ") + CompGstin + u'\'');
    }
    // One key for each View, in the order viewed: choosing an option does not send a report by
    // itself.
    EXPECT_EQ(keys, (QStringList{"GSTR2B2B", "InwardPurchase", "OutwardSales"}));
}

// The choices that share a designer write its heading; the key tells the viewer which
// data to select: 4A&B and 4C both the GSTR-4 list, its heading saying which table.
TEST_F(TradingReportDialogTest, TheGstChoicesThatShareADesigner)
{
    auto w = open("GSTReports");
    w->show();
    WidgetDriver::clickBox(w->HSNPur);
    WidgetDriver::clickBox(w->CmdView);
    ReportDesigner &hsn = registry().designer(QStringLiteral("HSNSale1"));
    EXPECT_EQ(hsn.objectText(QStringLiteral("ReportKind")), QStringLiteral("Purchase"));
    WidgetDriver::clickBox(w->HSNSale);
    WidgetDriver::clickBox(w->CmdView);
    // The reference is the one taken before this View, so the text has changed on the same
    // designer.
    EXPECT_EQ(hsn.objectText(QStringLiteral("ReportKind")), QStringLiteral("Sales"));
    EXPECT_EQ(keys, (QStringList{"HSNPur", "HSNSale"}));

    // Both options send the key GSTR4AB, so the heading is the only thing checked here that tells
    // the two apart. 4C is viewed first and its heading must then give way to the other.
    const struct {
        OptionButton *option;
        const char *heading;
    } tables[] = {{w->Opt4C, "4. A & B. Inward Supplies Received From unRegister Suppliers"},
                  {w->Opt4AB, "4. A & B. Inward Supplies Received From Register Suppliers"}};
    for (const auto &t : tables) {
        WidgetDriver::clickBox(t.option);
        WidgetDriver::clickBox(w->CmdView);
        EXPECT_EQ(keys.last(), QStringLiteral("GSTR4AB"));
        ReportDesigner &gstr4 = registry().designer(QStringLiteral("GSTR4AB"));
        EXPECT_EQ(gstr4.objectText(QStringLiteral("Heading")), QString::fromLatin1(t.heading));
        EXPECT_EQ(gstr4.formulaField(4).text(), QStringLiteral("Date(2024,4,1)"));
        EXPECT_EQ(gstr4.formulaField(5).text(), QStringLiteral("Date(2025,3,31)"));
    }
    // Binding is off in this test, so only the presence of one for this key is asked. Its rows are
    // not read.
    EXPECT_TRUE(ReportKeys::hasBinding(QStringLiteral("GSTR4AB")));
    // The annual summary has no heading of its own.
    WidgetDriver::clickBox(w->Opt4Summ);
    WidgetDriver::clickBox(w->CmdView);
    EXPECT_EQ(keys.last(), QStringLiteral("GSTR4Summary"));
    // The period goes into field 4 here as well, although this choice writes no heading.
    EXPECT_EQ(registry().designer(QStringLiteral("GSTR4Summary")).formulaField(4).text(), QStringLiteral("Date(2024,4,1)"));
}
