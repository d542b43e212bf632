#include "common/Globals.h"
#include "common/YearContext.h"
#include "lookup/GridLookup.h"
#include "lookup/LookupHandover.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/GridColumn.h"
#include "platform/controls/KeyCodes.h"
#include "platform/controls/Label.h"
#include "platform/controls/LineGrid.h"
#include "platform/controls/MaskedDateBox.h"
#include "platform/controls/TextBox.h"
#include "platform/db/DbError.h"
#include "tests/support/WidgetDriver.h"
#include "tests/trading/TradingWindowFixture.h"
#include "tests/trading/GridCodeLookup.h"
#include "trading/GridLineRules.h"
#include "trading/PurchaseKinds.h"
#include "trading/TradingGridEvents.h"
#include "trading/TradingWindow.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

const TradingKind &plainKind()
{
    return PurchaseKinds::purchaseGst();
}

const TradingKind &cessKind()
{
    return PurchaseKinds::purchaseGstCess();
}

class PurchaseWindowTest : public TradingWindowFixture {
protected:
    void SetUp() override
    {
        TradingWindowFixture::SetUp();
        MainConn.execute(QStringLiteral(
            "INSERT INTO Master (AutoTrNo, AC_CODE, AC_NAME, OP_BAL, CL_BAL) VALUES (3, 'PA', 'Purchases', 0, 0), "
            "(10, 'SUP', 'Supplier', 0, 0)"));
        MainConn.execute(QStringLiteral("INSERT INTO UnitMast (Autotrno, Code, Name) VALUES (4, 'KG', 'Kilogram')"));
        MainConn.execute(QStringLiteral(
            "INSERT INTO FormMast (AutoTrNo, Code, Name, TPer1, TPer2, TPer3, TPer4) VALUES (9, 'G18', 'GST 18', 9, 9, 18, 0), "
            "(11, 'G18C', 'GST 18 cess', 9, 9, 18, 1)"));
        MainConn.execute(QStringLiteral(
            "INSERT INTO ItemMaster (Autotrno, ItemCode, ItemDesc, UnitAuto, GSTAuto, ItemMRP, TaxRate4, TaxRate5) VALUES "
            "(15, 'SUGAR', 'Sugar', 4, 9, 25, 5, 0.5), (7, 'BARE', 'No unit or code', NULL, NULL, 0, NULL, NULL)"));
    }
    void bill(long id, int entryMode, const char *date, const char *net = "100")
    {
        MainConn.execute(QStringLiteral("INSERT INTO Pur_Mast (Autotrno, BillNo, PartyBillNo, BillDate, BillType, AcAuto, "
                                        "PartyAuto, EntryMode, NetAmount, InEdit) VALUES (%1, 'PUR%1', 'S-%1', '%2', 1, 3, "
                                        "10, %3, %4, 0)")
                             .arg(id)
                             .arg(QString::fromLatin1(date))
                             .arg(entryMode)
                             .arg(QString::fromLatin1(net)));
    }
    void line(long bill, const char *qty = "1", const char *rate = "100", const char *mrp = "0", const char *cess2 = "0")
    {
        MainConn.execute(QStringLiteral("INSERT INTO Pur_Sub (MainAuto, ItemAuto, Qty, UnitAuto, MRP, Rate, Amount, "
                                        "TaxableAmt, TaxAuto, TaxAmt5, NetAmount) VALUES (%1, 15, %2, 4, %4, %3, %2 * %3, "
                                        "%2 * %3, 9, %5, %2 * %3)")
                             .arg(bill)
                             .arg(QString::fromLatin1(qty), QString::fromLatin1(rate), QString::fromLatin1(mrp),
                                  QString::fromLatin1(cess2)));
    }
    TradingWindow &open(const TradingKind &kind = plainKind()) { return openKind(kind); }
    // Edit of the bill on screen, the cursor on the first line.
    TradingWindow &editing(const TradingKind &kind = plainKind())
    {
        TradingWindow &w = open(kind);
        w.editClick();
        EXPECT_TRUE(w.EditMode);
        w.TDB1->setCurrentCell(0, 5);
        return w;
    }
    QString cell(int column, int row = 0) { return window->LineArray.value(row, column).toString(); }
    Decimal figure(int column, int row = 0) { return GridLineRules::leadingNumber(cell(column, row)); }
    void key(int code)
    {
        int k = code;
        window->GridEvents->keyDown(k);
    }
};

}  // namespace

// Only VAT-era purchases: empty fields, one blank line, a count of 0, Add and Exit.
TEST_F(PurchaseWindowTest, AYearWithoutGstPurchasesOpensEmpty)
{
    bill(1, 0, "2024-05-01");
    for (const TradingKind *k : {&plainKind(), &cessKind()}) {
        TradingWindow &w = open(*k);
        EXPECT_EQ(w.objectName(), k->windowName);
        EXPECT_EQ(w.CurAutotrno, 0);
        EXPECT_EQ(enabledButtons(), QStringLiteral("CmdAdd,CmdExit"));
        EXPECT_EQ(w.LblREcNo->text(), QStringLiteral("Total Records: 0"));
        EXPECT_EQ(w.LineArray.rowCount(), 1);
        EXPECT_EQ(shown("LblNetAmount"), QStringLiteral("0.00"));
        EXPECT_EQ(shown("Label53"), QStringLiteral("Purchase Entry"));
        EXPECT_EQ(w.TDB1->Tag(), QStringLiteral("pur_Sub"));
        EXPECT_EQ(w.CmdPrint->text(), QStringLiteral("P&rint"));
        EXPECT_FALSE(w.CmdPrint1->isVisibleTo(&w));
        EXPECT_FALSE(w.cmdPrint2->isVisibleTo(&w));
    }
}

// The highest id of either window, not the latest date; the plain window shows a
// cess bill without its MRP and second cess; VAT bills are not counted.
TEST_F(PurchaseWindowTest, OpensOnTheHighestIdOfEitherWindow)
{
    bill(3, 1, "2024-04-10", "253.50");
    bill(2, 1, "2024-12-31");
    bill(8, 0, "2024-05-01");
    line(3, "10", "20", "25", "5");
    for (const TradingKind *k : {&plainKind(), &cessKind()}) {
        SCOPED_TRACE(k->windowName.toStdString());
        TradingWindow &w = open(*k);
        EXPECT_EQ(w.CurAutotrno, 3);
        EXPECT_EQ(w.txt(0)->text(), QStringLiteral("PUR3"));
        EXPECT_EQ(w.txt(3)->text(), QStringLiteral("S-3"));
        EXPECT_EQ(w.MSK(0)->text(), QStringLiteral("10/04/2024"));
        EXPECT_EQ(w.label(QStringLiteral("lblPartyName"))->text(), QStringLiteral("Supplier"));
        EXPECT_EQ(w.LblREcNo->text(), QStringLiteral("Total Records: 2"));
        EXPECT_EQ(w.TDB1->cellText(0, 2), QStringLiteral("SUGAR"));
        EXPECT_EQ(w.TDB1->cellText(0, 3), QStringLiteral("Sugar"));
        EXPECT_EQ(w.TDB1->cellText(0, 6), QStringLiteral("KG"));
        EXPECT_EQ(enabledButtons(), QStringLiteral("CmdAdd,CmdEdit,CmdDelete,CmdView,CmdPrint,CmdExit,CmdFirst,CmdPrev,"
                                                   "CmdNext,CmdLast"));
        EXPECT_EQ(w.txt(9) != nullptr, k == &plainKind());
        EXPECT_EQ(w.label(QStringLiteral("TAXAMT4")) != nullptr, k == &cessKind());
    }
    window.reset();
    TradingWindow &cess = open(cessKind());
    EXPECT_EQ(cess.TDB1->cellText(0, 4), QStringLiteral("25.000"));
    EXPECT_EQ(figure(23), Decimal(5));
    TradingWindow &plain = open(plainKind());
    EXPECT_EQ(plain.TDB1->columnCount(), 26);
    EXPECT_EQ(figure(23), Decimal(200));  // the plain window's 23 is the net
}

// Paging by id over the GST bills; past either end the same bill is read again.
TEST_F(PurchaseWindowTest, Paging)
{
    for (long id : {1, 2, 3, 4})
        bill(id, 0, "2024-06-01");
    for (long id : {5, 9, 12})
        bill(id, 1, "2024-06-01");
    TradingWindow &w = open();
    EXPECT_EQ(w.CurAutotrno, 12);
    struct Step {
        void (TradingWindow::*click)();
        long expected;
        const char *paging;  // First, Previous, Next, Last on (1) or off (0)
    } steps[] = {
        {&TradingWindow::firstClick, 5, "0011"},    {&TradingWindow::nextClick, 9, "1111"},
        {&TradingWindow::nextClick, 12, "1100"},    {&TradingWindow::nextClick, 12, "1100"},
        {&TradingWindow::previousClick, 9, "1111"}, {&TradingWindow::previousClick, 5, "1111"},
        {&TradingWindow::previousClick, 5, "0011"}, {&TradingWindow::lastClick, 12, "1100"},
    };
    for (const Step &s : steps) {
        (w.*s.click)();
        EXPECT_EQ(w.CurAutotrno, s.expected);
        EXPECT_EQ(w.txt(0)->text(), QStringLiteral("PUR%1").arg(s.expected));
        const QString paging = QStringLiteral("%1%2%3%4")
                                   .arg(int(w.CmdFirst->isEnabled()))
                                   .arg(int(w.CmdPrev->isEnabled()))
                                   .arg(int(w.CmdNext->isEnabled()))
                                   .arg(int(w.CmdLast->isEnabled()));
        EXPECT_EQ(paging, QString::fromLatin1(s.paging)) << s.expected;
    }
}

// View: the purchase list by date under its title; a pick shows the bill, Cancel nothing.
TEST_F(PurchaseWindowTest, View)
{
    bill(3, 1, "2024-06-01");
    bill(5, 1, "2024-06-02");
    line(3, "2", "50");
    TradingWindow &w = open(cessKind());
    pick = QStringLiteral("3");
    w.viewClick();
    EXPECT_EQ(viewQuery, QStringLiteral("select pUR_mAST.Autotrno,BillNo,PartyBillNo,BillDate, MASTER.Ac_Name,NetAmount "
                                        "from Pur_Mast inner join MASTER ON Pur_Mast.PartyAuto = MASTER.Autotrno  Where "
                                        "EntryMode=1 order by Billdate"));
    EXPECT_EQ(viewTitle, QStringLiteral("Purchase Entry"));
    EXPECT_EQ(w.CurAutotrno, 3);
    EXPECT_EQ(shown("LblGrossTotal"), QStringLiteral("100.00"));
    pick.clear();
    w.viewClick();
    EXPECT_EQ(w.CurAutotrno, 3);
    EXPECT_EQ(lookups, 2);
}

// Esc closes the window while browsing or empty, never while a bill is edited.
TEST_F(PurchaseWindowTest, EscByState)
{
    auto esc = [](TradingWindow &w) {
        QApplication::setActiveWindow(&w);
        QTest::keyClick(w.focusWidget() ? w.focusWidget() : &w, Qt::Key_Escape);
    };
    TradingWindow &empty = open();
    empty.show();
    esc(empty);
    EXPECT_FALSE(empty.isVisible());
    bill(3, 1, "2024-06-01");
    TradingWindow &w = open();
    w.show();
    w.editClick();
    esc(w);
    EXPECT_TRUE(w.isVisible());
    w.cancelClick();
    esc(w);
    EXPECT_FALSE(w.isVisible());
}

// The grid's arithmetic through the window: amount, rate back, discount, and the
// tax only once a cell of the tax part is left; the footer follows every step.
TEST_F(PurchaseWindowTest, KeyingALine)
{
    bill(3, 1, "2024-06-01");
    line(3, "1", "1000");
    TradingWindow &w = editing();
    type(12, "9");  // leaving the GST code (the cell holds the slab's id)
    EXPECT_EQ(figure(14), Decimal(180));
    EXPECT_EQ(figure(16), Decimal(90));
    EXPECT_EQ(figure(23), Decimal(1180));
    EXPECT_EQ(shown("LblNetAmount"), QStringLiteral("1180.00"));
    type(5, "2");
    EXPECT_EQ(figure(8), Decimal(2000));
    EXPECT_EQ(figure(11), Decimal(2000));
    EXPECT_EQ(figure(14), Decimal(180)) << "the tax waits for the tax part";
    EXPECT_EQ(shown("lbltaxableAmt"), QStringLiteral("2000.00"));
    EXPECT_EQ(shown("lblnontaxableAmt"), QStringLiteral("180.00"));
    type(13, "0");
    EXPECT_EQ(figure(14), Decimal(360));
    EXPECT_EQ(shown("LblNetAmount"), QStringLiteral("2360.00"));
    // An IGST bill moves the line to IGST when it is worked out again.
    w.combo(QStringLiteral("cbobilltype"))->setCurrentIndex(1);
    type(14, "1");
    EXPECT_EQ(figure(16), Decimal());
    EXPECT_EQ(figure(20), Decimal(360));
    EXPECT_EQ(shown("TAXAMT3"), QStringLiteral("360.00"));

    type(5, "3");
    type(7, "10.556");
    EXPECT_EQ(cell(8), QStringLiteral("31.67"));
    type(8, "31.67");
    EXPECT_EQ(cell(7), QStringLiteral("10.557"));
    type(5, "2.5");
    type(7, "10");
    type(9, "10");
    EXPECT_EQ(figure(10), Decimal::fromText(QStringLiteral("2.5")));
    EXPECT_EQ(figure(11), Decimal::fromText(QStringLiteral("22.5")));
    type(9, "0");
    EXPECT_EQ(figure(10), Decimal::fromText(QStringLiteral("2.5")));
    type(10, "2.555");
    EXPECT_EQ(cell(10), QStringLiteral("2.56"));
    EXPECT_EQ(figure(11), Decimal::fromText(QStringLiteral("22.44")));
    // Typed into the grid itself: "12a" leaves 12.
    w.show();
    w.TDB1->setFocus();
    w.TDB1->setCurrentCell(0, 5);
    QTest::keyClicks(w.TDB1->focusWidget() ? w.TDB1->focusWidget() : w.TDB1, QStringLiteral("12a"));
    w.TDB1->commitPendingEdit();
    EXPECT_EQ(cell(5), QStringLiteral("12"));
    EXPECT_EQ(figure(8), Decimal(120));
    w.cancelClick();
}

// The cess window's line: MRP and the item's two cess beside the GST.
TEST_F(PurchaseWindowTest, KeyingACessLine)
{
    bill(3, 1, "2024-06-01");
    line(3, "10", "20", "25");
    TradingWindow &w = editing(cessKind());
    type(27, "carton");  // the last description is in the tax part
    EXPECT_EQ(figure(14), Decimal(36));
    EXPECT_EQ(figure(22), Decimal::fromText(QStringLiteral("12.5")));
    EXPECT_EQ(figure(23), Decimal(5));
    EXPECT_EQ(figure(24), Decimal::fromText(QStringLiteral("253.5")));
    EXPECT_EQ(figure(25), Decimal::fromText(QStringLiteral("25.35")));
    EXPECT_EQ(shown("TAXAMT4"), QStringLiteral("12.50"));
    EXPECT_EQ(shown("TAXAMT5"), QStringLiteral("5.00"));
    EXPECT_EQ(shown("LblNetAmount"), QStringLiteral("253.50"));
    w.cancelClick();
}

// Quantity 0 is refused on leaving it; -1 passes.
TEST_F(PurchaseWindowTest, ZeroQuantityIsRefused)
{
    bill(3, 1, "2024-06-01");
    line(3, "1", "100");
    TradingWindow &w = editing();
    w.LineArray.setValue(0, 5, DbValue(QStringLiteral("0")));
    bool cancel = false;
    w.GridEvents->cellLeave(cancel);
    EXPECT_TRUE(cancel);
    EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("Qty Cannot Be Empty...Please Enter")});
    w.LineArray.setValue(0, 5, DbValue(QStringLiteral("-1")));
    cancel = false;
    w.GridEvents->cellLeave(cancel);
    EXPECT_FALSE(cancel);
    EXPECT_EQ(figure(8), Decimal(-100));
    w.cancelClick();
}

// Insert appends a line of Qty 1 at the end; Delete removes one after the
// question, a saved one into the removed list, and the footer follows at once.
TEST_F(PurchaseWindowTest, InsertAndDeleteLines)
{
    bill(3, 1, "2024-06-01");
    for (int i = 0; i < 5; ++i)
        line(3, "1", "100");
    TradingWindow &w = editing();
    w.TDB1->setCurrentCell(0, 5);
    key(KeyCode::Insert);
    ASSERT_EQ(w.LineArray.rowCount(), 6);
    EXPECT_EQ(cell(5, 5), QStringLiteral("1"));
    EXPECT_EQ(cell(1, 5), QStringLiteral("3"));
    EXPECT_EQ(w.TDB1->currentRow(), 5);
    EXPECT_EQ(w.TDB1->currentColumn(), 2);
    // The new line goes without the guard or a removed id.
    messages->queueAnswer(Msg::Yes);
    key(KeyCode::Delete);
    EXPECT_EQ(w.LineArray.rowCount(), 5);
    EXPECT_TRUE(w.DeletedLineIds.isEmpty());
    // No keeps the line.
    w.TDB1->setCurrentCell(0, 5);
    messages->queueAnswer(Msg::No);
    key(KeyCode::Delete);
    EXPECT_EQ(w.LineArray.rowCount(), 5);
    const int firstId = cell(0, 0).toInt();
    messages->queueAnswer(Msg::Yes);
    key(KeyCode::Delete);
    EXPECT_EQ(w.LineArray.rowCount(), 4);
    EXPECT_EQ(w.DeletedLineIds, QList<int>{firstId});
    EXPECT_EQ(shown("LblGrossTotal"), QStringLiteral("400.00"));
    // Cancel: the removed list goes with the bill it belonged to.
    w.cancelClick();
    EXPECT_TRUE(w.DeletedLineIds.isEmpty());
    EXPECT_EQ(w.LineArray.rowCount(), 5);
    // While browsing the keys do nothing.
    key(KeyCode::Insert);
    EXPECT_EQ(w.LineArray.rowCount(), 5);
}

// The delete guard is asked about the lines table.
TEST_F(PurchaseWindowTest, ASavedLineTheGuardHoldsStays)
{
    bill(3, 1, "2024-06-01");
    line(3, "1", "100");
    const QString lineId = MainConn.scalar(QStringLiteral("select max(Autotrno) from Pur_Sub")).toString();
    // A place that names the purchase line (a sales line's description stands in for one).
    MainConn.execute(QStringLiteral("INSERT INTO Inv_Sub (MainAuto, Desc1) VALUES (99, '%1')").arg(lineId));
    MainConn.execute(QStringLiteral(
        "INSERT INTO AUTONOSUB (MAINTABLE, TABLENAME, AUTOFIELD) VALUES ('PUR_SUB', 'Inv_Sub', 'Desc1')"));
    TradingWindow &w = editing();
    messages->queueAnswer(Msg::Yes);
    key(KeyCode::Delete);
    EXPECT_EQ(w.LineArray.rowCount(), 1);
    EXPECT_TRUE(w.DeletedLineIds.isEmpty());
    EXPECT_EQ(messages->prompts().last(),
              QStringLiteral("You Can Not Delete This Record . This Record Have Further Entry "));
    w.cancelClick();
}

// F10 in the item code: the pick, its description, unit and GST code, and the
// cursor on position 4; F10 in Item Desc refills the line without a dialog.
// A code typed over a line's item and left without Enter is not taken: the save
// says so, instead of storing the item the description still names; F10 then
// picks the item for both cells and the save stores it.
TEST_F(PurchaseWindowTest, AnItemCodeLeftUntakenIsRefusedAtSave)
{
    bill(3, 1, "2024-06-01");
    line(3, "1", "100");
    MainConn.execute(QStringLiteral("update Pur_Sub set ItemAuto = 7"));
    TradingWindow &w = editing(cessKind());
    w.LineArray.setValue(0, 2, DbValue(QStringLiteral("SUGAR")));
    w.saveClick();
    EXPECT_TRUE(w.EditMode);
    EXPECT_EQ(messages->prompts(),
              QStringList{QStringLiteral("Line 1: the item is not taken. Pick it with F10, or type its code and press Enter.")});
    EXPECT_EQ(w.TDB1->currentColumn(), 2);
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select ItemAuto from Pur_Sub")).toInt(), 7);

    messages->clear();
    gridPick = {QStringLiteral("15"), QStringLiteral("SUGAR")};
    key(KeyCode::F10);
    w.saveClick();
    EXPECT_FALSE(w.EditMode) << messages->prompts().join(u'\n').toStdString();
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select ItemAuto from Pur_Sub")).toInt(), 15);
}

// A unit or GST code typed over a line's and left without Enter or F10 (the cell
// then holds the text, not a row's id) is not taken either: the save says which
// cell, in its own words, and stores nothing; the line keeps its unit and rate.
TEST_F(PurchaseWindowTest, AUnitOrGstCodeLeftUntakenIsRefusedAtSave)
{
    bill(3, 1, "2024-06-01");
    line(3, "1", "100");
    const struct {
        int column;
        const char *typed, *message;
    } cases[] = {
        {6, "BOX", "Line 1: the Unit \"BOX\" is not taken. Pick it with F10, or type its code and press Enter."},
        {12, "G99", "Line 1: the GST Code \"G99\" is not taken. Pick it with F10, or type its code and press Enter."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        messages->clear();
        TradingWindow &w = editing();
        w.LineArray.setValue(0, c.column, DbValue(QString::fromLatin1(c.typed)));
        w.saveClick();
        EXPECT_TRUE(w.EditMode);
        EXPECT_EQ(messages->prompts(), QStringList{QString::fromLatin1(c.message)});
        EXPECT_EQ(w.TDB1->currentColumn(), c.column);
        EXPECT_EQ(rowTexts(MainConn, QStringLiteral("select concat_ws('|', UnitAuto, TaxAuto) from Pur_Sub")),
                  QStringList{QStringLiteral("4|9")});
        w.cancelClick();
    }
}

TEST_F(PurchaseWindowTest, AnItemFillsItsLine)
{
    bill(3, 1, "2024-06-01");
    line(3, "1", "100");
    MainConn.execute(QStringLiteral("update Pur_Sub set ItemAuto = 7, UnitAuto = NULL, TaxAuto = 11"));
    TradingWindow &w = editing(cessKind());
    w.show();
    w.TDB1->setFocus();
    w.TDB1->setCurrentCell(0, 2);
    gridPick = {QStringLiteral("15"), QStringLiteral("SUGAR")};
    key(KeyCode::F10);
    EXPECT_EQ(gridLookups, 1);
    EXPECT_EQ(w.TDB1->cellText(0, 2), QStringLiteral("SUGAR"));
    EXPECT_EQ(w.TDB1->cellText(0, 3), QStringLiteral("Sugar"));
    EXPECT_EQ(w.TDB1->cellText(0, 6), QStringLiteral("KG"));
    EXPECT_EQ(w.TDB1->cellText(0, 12), QStringLiteral("G18"));
    EXPECT_EQ(cell(12), QStringLiteral("9"));
    EXPECT_EQ(figure(4), Decimal(25));
    EXPECT_EQ(figure(21), Decimal(5));
    EXPECT_EQ(figure(23), Decimal::fromText(QStringLiteral("0.5")));
    // The cursor goes on by the keystroke the lookup queued.
    WidgetDriver::waitUntil([&] { return w.TDB1->currentColumn() == 4; }, 2000);
    EXPECT_EQ(w.TDB1->currentColumn(), 4);
    // The operator changes unit and code; F10 on the description brings the item's back.
    w.LineArray.setValue(0, 6, DbValue(QStringLiteral("0")));
    w.LineArray.setValue(0, 12, DbValue(QStringLiteral("11")));
    w.LineArray.setValue(0, 23, DbValue(QStringLiteral("0")));
    w.TDB1->setCurrentCell(0, 3);
    key(KeyCode::F10);
    EXPECT_EQ(gridLookups, 1) << "Item Desc opens no lookup";
    EXPECT_EQ(cell(6), QStringLiteral("4"));
    EXPECT_EQ(cell(12), QStringLiteral("9"));
    EXPECT_EQ(figure(23), Decimal::fromText(QStringLiteral("0.5")));
    EXPECT_TRUE(w.TDB1->column(3)->isLocked());
    // An item without unit or code empties those cells: the line keeps nothing of
    // the item before.
    gridPick = {QStringLiteral("7"), QStringLiteral("BARE")};
    w.TDB1->setCurrentCell(0, 2);
    key(KeyCode::F10);
    EXPECT_EQ(cell(6), QString());
    EXPECT_EQ(cell(12), QString());
    EXPECT_EQ(w.TDB1->cellText(0, 6), QString());
    EXPECT_EQ(w.TDB1->cellText(0, 12), QString());
    w.cancelClick();
}

// A failing rate query says so and leaves the line as it was.
TEST_F(PurchaseWindowTest, AFailedRateQueryLeavesTheLine)
{
    bill(3, 1, "2024-06-01");
    line(3, "1", "1000");
    TradingWindow &w = editing();
    MainConn.execute(QStringLiteral("ALTER TABLE FormMast RENAME COLUMN TPer4 TO TPer4Gone"));
    w.TDB1->setCurrentCell(0, 12);
    bool cancel = false;
    w.GridEvents->cellLeave(cancel);
    MainConn.execute(QStringLiteral("ALTER TABLE FormMast RENAME COLUMN TPer4Gone TO TPer4"));
    EXPECT_EQ(messages->shown().size(), 1u);
    EXPECT_EQ(figure(14), Decimal());
    EXPECT_EQ(figure(23), Decimal(1000));
    w.cancelClick();
}

// The character filter: numbers only in numeric columns, no quotes elsewhere.
TEST_F(PurchaseWindowTest, TheCharacterFilterRunsInTheGrid)
{
    bill(3, 1, "2024-06-01");
    TradingWindow &w = open();
    w.TDB1->setCurrentCell(0, 5);
    int typed = 'a';
    w.GridEvents->keyPress(typed);
    EXPECT_EQ(typed, 0);
    typed = '7';
    w.GridEvents->keyPress(typed);
    EXPECT_EQ(typed, '7');
    w.TDB1->setCurrentCell(0, 4);
    typed = '\'';
    w.GridEvents->keyPress(typed);
    EXPECT_EQ(typed, 0);
}

// Add proposes the next number, the date shown, the default account and supplier,
// one line of Qty 1; the plain window always GST, the cess window the type shown
// (IGST when none is). Save writes, posts and shows the bill; Cancel goes back.
TEST_F(PurchaseWindowTest, AddAndSave)
{
    MainConn.execute(QStringLiteral("INSERT INTO EntryType (Srno, Name, PartyAuto, AcAuto) VALUES ('1', 'Purchase', 10, 3)"));
    TradingWindow &cessEmpty = open(cessKind());
    cessEmpty.addClick();
    EXPECT_EQ(cessEmpty.combo(QStringLiteral("cbobilltype"))->currentText(), QStringLiteral("IGST"));
    EXPECT_EQ(cessEmpty.txt(0)->text(), QStringLiteral("PUR0001"));
    EXPECT_EQ(cessEmpty.MSK(0)->text(), YearContext::current().entryDay(QDate::currentDate()).toString(QStringLiteral("dd/MM/yyyy")));
    cessEmpty.cancelClick();
    EXPECT_EQ(enabledButtons(), QStringLiteral("CmdAdd,CmdExit"));

    bill(3, 1, "2024-06-01");
    MainConn.execute(QStringLiteral("update Pur_Mast set BillType = 3"));
    TradingWindow &cess = open(cessKind());
    cess.addClick();
    EXPECT_EQ(cess.combo(QStringLiteral("cbobilltype"))->currentText(), QStringLiteral("NIL GST"));
    cess.cancelClick();
    EXPECT_EQ(cess.CurAutotrno, 3);

    TradingWindow &w = open(plainKind());
    w.addClick();
    EXPECT_TRUE(w.AddMode);
    EXPECT_EQ(enabledButtons(), QStringLiteral("CmdSave,CmdCancel"));
    EXPECT_EQ(w.CurAutotrno, 0);
    EXPECT_EQ(w.txt(0)->text(), QStringLiteral("PUR0004"));
    EXPECT_EQ(w.MSK(0)->text(), QStringLiteral("01/06/2024"));
    EXPECT_EQ(w.combo(QStringLiteral("cbobilltype"))->currentText(), QStringLiteral("GST"));
    EXPECT_EQ(w.combo(QStringLiteral("Combo1"))->currentText(), QStringLiteral("B2C"));
    EXPECT_EQ(w.txt(2)->text(), QStringLiteral("SUP"));
    EXPECT_EQ(w.label(QStringLiteral("lblAcName"))->text(), QStringLiteral("Purchases"));
    ASSERT_EQ(w.LineArray.rowCount(), 1);
    EXPECT_EQ(cell(5), QStringLiteral("1"));
    EXPECT_EQ(cell(2), QString());

    w.txt(3)->setText(QStringLiteral("S-99"));
    w.LineArray.setValue(0, 2, DbValue(15));
    w.LineArray.setValue(0, 3, DbValue(15));
    w.LineArray.setValue(0, 12, DbValue(9));
    w.TDB1->setCurrentCell(0, 5);
    type(5, "10");
    type(7, "100");
    type(12, "9");
    EXPECT_EQ(shown("LblNetAmount"), QStringLiteral("1180.00"));
    w.saveClick();
    ASSERT_FALSE(w.AddMode) << messages->prompts().join(u'\n').toStdString();
    const long id = long(MainConn.scalar(QStringLiteral("select max(Autotrno) from Pur_Mast")).toLongLong());
    EXPECT_EQ(w.CurAutotrno, id);
    EXPECT_EQ(w.LblREcNo->text(), QStringLiteral("Total Records: 2"));
    const ResultData row = MainConn.fetch(
        QStringLiteral("select BillNo, EntryMode, NetAmount, TAXAMT1, PartyBillNo, ACAutotrno from Pur_Mast where Autotrno = ")
        + QString::number(id));
    ASSERT_EQ(row.rows.size(), 1u);
    EXPECT_EQ(row.rows[0][0].toString(), QStringLiteral("PUR0004"));
    EXPECT_EQ(row.rows[0][1].toInt(), 1);
    EXPECT_EQ(row.rows[0][2].toDecimal(), Decimal(1180));
    EXPECT_EQ(row.rows[0][3].toDecimal(), Decimal(90));
    EXPECT_EQ(row.rows[0][4].toString(), QStringLiteral("S-99"));
    EXPECT_EQ(row.rows[0][5].toString(), QStringLiteral("24P%1").arg(id, 7, 10, QLatin1Char('0')));
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select cl_bal from Master where AutoTrNo = 10")).toDecimal(), Decimal(-1180));
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select ClQty from ItemMaster where Autotrno = 15")).toDecimal(), Decimal(10));
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select bill_no from A_Mast")).toString(), QStringLiteral("S-99"));
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select count(*) from Pur_Sub where MainAuto = ") + QString::number(id))
                  .toInt(),
              1);
}

// Save refuses, with the date message, a party bill date that does not exist:
// the window stays in Add with all that was typed, and nothing is written. The
// same bill with a real date saves; its quantity changed after the tax was worked
// out is taxed again by the Save, and the window shows the bill as stored.
TEST_F(PurchaseWindowTest, SaveRefusesAnImpossiblePartyBillDateAndTaxesStaleLines)
{
    MainConn.execute(QStringLiteral("INSERT INTO EntryType (Srno, Name, PartyAuto, AcAuto) VALUES ('1', 'Purchase', 10, 3)"));
    TradingWindow &w = open(plainKind());
    w.addClick();
    w.MSK(0)->setText(QStringLiteral("01/06/2024"));
    w.txt(3)->setText(QStringLiteral("S-7"));
    w.MSK(1)->setText(QStringLiteral("31/04/2018"));
    w.LineArray.setValue(0, 2, DbValue(15));
    w.LineArray.setValue(0, 3, DbValue(15));
    w.LineArray.setValue(0, 12, DbValue(9));
    w.TDB1->setCurrentCell(0, 5);
    type(5, "10");
    type(7, "100");
    type(12, "9");
    // The quantity changed after the tax: the amount and taxable value move, the tax waits.
    type(5, "20");
    EXPECT_EQ(figure(14), Decimal(180));
    messages->clear();
    w.saveClick();
    EXPECT_TRUE(w.AddMode);
    ASSERT_EQ(messages->prompts().size(), 1);
    EXPECT_TRUE(messages->prompts()[0].startsWith(QStringLiteral("Date you have enterd is not valid")));
    EXPECT_EQ(w.MSK(1)->text(), QStringLiteral("31/04/2018"));
    EXPECT_EQ(w.txt(3)->text(), QStringLiteral("S-7"));
    EXPECT_EQ(cell(5), QStringLiteral("20"));
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select count(*) from Pur_Mast")).toInt(), 0);

    w.MSK(1)->setText(QStringLiteral("30/04/2018"));
    w.saveClick();
    ASSERT_FALSE(w.AddMode) << messages->prompts().join(u'\n').toStdString();
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select NetAmount from Pur_Mast")).toDecimal(), Decimal(2360));
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select TaxAmt from Pur_Sub")).toDecimal(), Decimal(360));
    EXPECT_EQ(shown("LblNetAmount"), QStringLiteral("2360.00"));
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select cl_bal from Master where AutoTrNo = 10")).toDecimal(), Decimal(-2360));
}

// A new GST type changes no purchase line, nor the footer, until a cell of the
// line's tax part is worked out again; worked amounts show two places.
TEST_F(PurchaseWindowTest, ANewGstTypeWaitsForTheLine)
{
    bill(3, 1, "2024-06-01");
    line(3, "1", "1000");
    TradingWindow &w = editing();
    type(12, "9");
    EXPECT_EQ(cell(16), QStringLiteral("90.00"));
    EXPECT_EQ(cell(23), QStringLiteral("1180.00"));
    const auto taxCells = [&] { return QStringList{cell(14), cell(16), cell(18), cell(20), cell(23)}; };
    const QStringList before = taxCells();
    w.combo(QStringLiteral("cbobilltype"))->setCurrentIndex(1);  // IGST
    EXPECT_EQ(taxCells(), before);
    EXPECT_EQ(shown("TAXAMT1"), QStringLiteral("90.00"));
    EXPECT_EQ(shown("TAXAMT3"), QStringLiteral("0.00"));
    type(9, "10");
    EXPECT_EQ(cell(10), QStringLiteral("100.00"));
    EXPECT_EQ(cell(16), QStringLiteral("90.00"));
    type(13, "0");
    EXPECT_EQ(cell(16), QStringLiteral("0.00"));
    EXPECT_EQ(cell(20), QStringLiteral("162.00"));
    EXPECT_EQ(cell(23), QStringLiteral("1062.00"));
    EXPECT_EQ(shown("TAXAMT3"), QStringLiteral("162.00"));
    w.cancelClick();
}

// A removed line belongs to the bill it was removed from: after Cancel another
// bill's Save deletes none of its lines.
TEST_F(PurchaseWindowTest, ARemovedLineStaysWithItsBill)
{
    bill(3, 1, "2024-06-01");
    bill(5, 1, "2024-06-02");
    line(3, "1", "100");
    line(5, "2", "100");
    TradingWindow &w = open();
    w.firstClick();
    ASSERT_EQ(w.CurAutotrno, 3);
    w.editClick();
    w.TDB1->setCurrentCell(0, 5);
    messages->queueAnswer(Msg::Yes);
    key(KeyCode::Delete);
    ASSERT_EQ(w.DeletedLineIds.size(), 1);
    w.cancelClick();
    w.nextClick();
    ASSERT_EQ(w.CurAutotrno, 5);
    w.editClick();
    w.TDB1->setCurrentCell(0, 5);
    type(5, "3");
    w.saveClick();
    ASSERT_FALSE(w.EditMode) << messages->prompts().join(u'\n').toStdString();
    EXPECT_TRUE(w.DeletedLineIds.isEmpty());
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select count(*) from Pur_Sub where MainAuto = 3")).toInt(), 1);
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select Qty from Pur_Sub where MainAuto = 5")).toDecimal(), Decimal(3));
}

// F10 on the cess window's Item Desc brings back the item's MRP and cess
// percentage too; a failing item query says so and leaves the line.
TEST_F(PurchaseWindowTest, TheItemRefillAndAFailedItemQuery)
{
    bill(3, 1, "2024-06-01");
    line(3, "1", "100", "25");
    TradingWindow &w = editing(cessKind());
    w.LineArray.setValue(0, 4, DbValue(QStringLiteral("30")));
    w.LineArray.setValue(0, 21, DbValue(QStringLiteral("0")));
    w.TDB1->setCurrentCell(0, 3);
    key(KeyCode::F10);
    EXPECT_EQ(figure(4), Decimal(25));
    EXPECT_EQ(figure(21), Decimal(5));
    EXPECT_EQ(gridLookups, 0);

    w.LineArray.setValue(0, 4, DbValue(QStringLiteral("30")));
    w.LineArray.setValue(0, 6, DbValue(QStringLiteral("0")));
    MainConn.execute(QStringLiteral("ALTER TABLE ItemMaster RENAME COLUMN TaxRate5 TO TaxRate5Gone"));
    messages->clear();
    w.TDB1->setCurrentCell(0, 3);
    key(KeyCode::F10);
    MainConn.execute(QStringLiteral("ALTER TABLE ItemMaster RENAME COLUMN TaxRate5Gone TO TaxRate5"));
    EXPECT_EQ(messages->shown().size(), 1u);
    EXPECT_EQ(figure(4), Decimal(30));
    EXPECT_EQ(cell(6), QStringLiteral("0"));
    EXPECT_FALSE(w.GridEvents->GridHelpActive);
    w.cancelClick();
}

// Every trading kind runs the one set of grid events; only the kinds that tax
// after every change take a new GST type to every line at once.
TEST_F(PurchaseWindowTest, EveryKindRunsTheSameGridEvents)
{
    for (const QString &name : {QStringLiteral("frmInvoiceGST"), QStringLiteral("frmInvoiceGSTRev"),
                                QStringLiteral("frmInvoiceGSTRevCess"), QStringLiteral("FrmPurchaseEntryGST"),
                                QStringLiteral("FrmPurchaseEntryGSTCess")}) {
        SCOPED_TRACE(name.toStdString());
        const TradingKind *kind = TradingWindow::kindOf(name);
        ASSERT_NE(kind, nullptr);
        TradingWindow &w = open(*kind);
        ASSERT_NE(w.GridEvents, nullptr);
        EXPECT_EQ(w.findChildren<TradingGridEvents *>().size(), 1);
        EXPECT_EQ(kind->lineTaxing == LineTaxing::EveryChange, !name.startsWith(QLatin1String("FrmPurchase")));
    }
}
