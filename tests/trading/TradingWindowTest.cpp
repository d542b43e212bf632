/*
 * Runs the trading window against the test year database and checks what an operator would see:
 * the document it opens on, the grid layout, paging, View, and what editing does to the row and
 * the close box. The window tests write their invoices with plain SQL before opening the window,
 * then call its click methods directly and compare CurAutotrno, the labels, the buttons and the
 * recorded messages. The lookup and message answers come from the fixture, so no dialog waits for
 * a person. The grid test stands apart: it uses no fixture and compares the kinds with the grid
 * definitions of LineGrids.
 */
#include "common/Globals.h"
#include "common/LineGrids.h"
#include "lookup/LookupHandover.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/GridColumn.h"
#include "platform/controls/Label.h"
#include "platform/controls/LineGrid.h"
#include "platform/controls/MaskedDateBox.h"
#include "platform/controls/TextBox.h"
#include "tests/trading/TradingWindowFixture.h"
#include "trading/SalesKinds.h"
#include "trading/TradingWindow.h"

#include <QApplication>
#include <QSet>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

class TradingWindowTest : public TradingWindowFixture {
protected:
    // Accounts 3 and 10 are the AcAuto and PartyAuto that invoice() puts into its rows, so they
    // have to be there before a test writes its first invoice.
    void SetUp() override
    {
        TradingWindowFixture::SetUp();
        MainConn.execute(QStringLiteral(
            "INSERT INTO Master (AutoTrNo, AC_CODE, AC_NAME, OP_BAL, CL_BAL) VALUES (3, 'S', 'Sales', 0, 0), "
            "(10, 'P', 'Party', 0, 0)"));
    }
    // Writes a header row without lines. entryMode decides which windows see it: 1 is a GST
    // invoice, 0 a VAT-era one that the GST windows leave out of their count and paging. InEdit
    // starts at 0, so nobody holds the row.
    void invoice(long id, int entryMode, const char *billNo, const char *date, const char *net = "100")
    {
        // The number and the date go through one arg() call, which fills %2 and %3 together; the
        // entry mode and the amount then take %4 and %5.
        MainConn.execute(QStringLiteral("INSERT INTO Inv_Mast (Autotrno, BillNo, BillDate, BillType, AcAuto, PartyAuto, "
                                        "EntryMode, NetAmount, InEdit) VALUES (%1, '%2', '%3', 1, 3, 10, %4, %5, 0)")
                             .arg(id)
                             .arg(QString::fromLatin1(billNo), QString::fromLatin1(date))
                             .arg(entryMode)
                             .arg(QString::fromLatin1(net)));
    }
    // The fixture keeps one window, so a second call destroys the first one and a reference taken
    // from the earlier call must not be used any more.
    TradingWindow &open(const TradingKind &kind = SalesKinds::invoiceGst()) { return openKind(kind); }
};

}  // namespace

// A year of VAT-era invoices only: the window opens empty on one blank line.
TEST_F(TradingWindowTest, AYearOfVatInvoicesOnlyOpensEmpty)
{
    invoice(1, 0, "V1", "2024-05-01");
    TradingWindow &w = open();
    // 0 stands for no document shown; the VAT row with key 1 exists in Inv_Mast but must not be
    // opened here.
    EXPECT_EQ(w.CurAutotrno, 0);
    EXPECT_EQ(enabledButtons(), QStringLiteral("CmdAdd,CmdExit"));
    EXPECT_EQ(w.LblREcNo->text(), QStringLiteral("Total Records: 0"));
    // An empty window still has one line, so the operator has a row to start on.
    EXPECT_EQ(w.LineArray.rowCount(), 1);
    EXPECT_EQ(w.label(QStringLiteral("LblNetAmount"))->text(), QStringLiteral("0.00"));
    EXPECT_EQ(w.label(QStringLiteral("Label53"))->text(), QStringLiteral("Sale Entry"));
}

// The newest by Autotrno, not by date or number; one count for the three windows.
TEST_F(TradingWindowTest, OpensOnTheHighestAutotrnoWithTheSharedCount)
{
    // The keys run against the other orders on purpose: 3 has the earlier date and the lower
    // number, so sorting by date or by BillNo would open on 2 and fail the test. The VAT row makes
    // three rows in the table, of which two count.
    invoice(3, 1, "A0003", "2024-04-10", "300");
    invoice(2, 1, "A0009", "2024-12-31", "200");
    invoice(1, 0, "V1", "2024-05-01");
    // Two lines for invoice 3, 2 x 50 = 100 and 1 x 200 = 200, which add up to the 300 in its
    // header.
    MainConn.execute(QStringLiteral("INSERT INTO Inv_Sub (MainAuto, Qty, Rate, Amount, TaxableAmt, NetAmount) "
                                    "VALUES (3, 2, 50, 100, 100, 100), (3, 1, 200, 200, 200, 200)"));
    for (const TradingKind *k : {&SalesKinds::invoiceGst(), &SalesKinds::invoiceGstRev(), &SalesKinds::invoiceGstRevCess()}) {
        SCOPED_TRACE(k->windowName.toStdString());
        TradingWindow &w = open(*k);
        EXPECT_EQ(w.objectName(), k->windowName);
        EXPECT_EQ(w.CurAutotrno, 3);
        EXPECT_EQ(w.txt(0)->text(), QStringLiteral("A0003"));
        EXPECT_EQ(w.MSK(0)->text(), QStringLiteral("10/04/2024"));
        EXPECT_EQ(w.combo(QStringLiteral("cbobilltype"))->currentText(), QStringLiteral("GST"));
        EXPECT_EQ(w.LblREcNo->text(), QStringLiteral("Total Records: 2"));
        EXPECT_EQ(w.LineArray.rowCount(), 2);
        EXPECT_EQ(w.CmdPrint1->isEnabled(), true);
    }
}

// The three grid layouts from their kinds; the cess window shows its cess totals.
TEST_F(TradingWindowTest, TheThreeLayouts)
{
    // amountColumn is the column that must be locked against typing; cessShown says whether the
    // cess totals belong to the window.
    struct Case {
        const TradingKind *kind;
        int columns;
        int amountColumn;
        bool cessShown;
    };
    const Case cases[] = {{&SalesKinds::invoiceGst(), 26, 8, false},
                          {&SalesKinds::invoiceGstRev(), 26, 8, false},
                          {&SalesKinds::invoiceGstRevCess(), 28, 8, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind->windowName.toStdString());
        TradingWindow &w = open(*c.kind);
        // An ASSERT, since a wrong count would make the loop below read columns that do not exist.
        ASSERT_EQ(w.TDB1->columnCount(), c.columns);
        for (int i = 0; i < c.columns; ++i) {
            const ItemColumn &d = c.kind->columns[i];
            EXPECT_EQ(w.TDB1->column(i)->caption(), d.caption) << i;
            EXPECT_EQ(w.TDB1->column(i)->isVisible(), !d.hidden) << i;
        }
        EXPECT_TRUE(w.TDB1->column(c.amountColumn)->isLocked());
        EXPECT_FALSE(w.TDB1->allowAddNew());
        EXPECT_FALSE(w.TDB1->wrapCellPointer());
        // The two cess labels differ: TAXAMT5 exists on the cess window alone, while TAXAMT4
        // exists on all three and is hidden on the other two. The window is never shown here, so
        // isVisible() would be false everywhere; isVisibleTo(&w) tells whether the label would
        // appear once the window does.
        EXPECT_EQ(w.label(QStringLiteral("TAXAMT5")) != nullptr, c.cessShown);
        EXPECT_EQ(w.label(QStringLiteral("TAXAMT4"))->isVisibleTo(&w), c.cessShown);
        EXPECT_EQ(w.txt(0)->maxLength(), 30);
        EXPECT_EQ(w.txt(8)->maxLength(), 100);
    }
}

// Every trading window's kind shows the item grid common/ defines for its window:
// the grid's Tag, the columns its code lookup serves, each code column's binding
// and lookup key; no other column of the kind opens or lists a lookup.
TEST(TradingKindGrids, EveryKindShowsItsWindowsItemGrid)
{
    QStringList windows;
    for (const LineGrids::ItemGrid &grid : LineGrids::itemGrids()) {
        const TradingKind *kind = TradingWindow::kindOf(grid.form);
        if (!kind)
            continue;  // a window not built yet
        SCOPED_TRACE(grid.form.toStdString());
        windows << grid.form;
        EXPECT_EQ(kind->lineGridTag(), grid.tag);
        EXPECT_EQ(kind->pickColumns, grid.columnList);
        // Remembers which columns the grid definition names as code columns, so that the second
        // loop can check the remaining ones for the opposite.
        QSet<int> codeColumns;
        for (const LineGrids::ItemGrid::Column &c : grid.codeColumns) {
            codeColumns.insert(c.index);
            ASSERT_LT(c.index, kind->columns.size());
            EXPECT_EQ(kind->columns[c.index].binding, c.definition) << c.index;
            EXPECT_EQ(kind->columns[c.index].pick, c.button) << c.index;
        }
        for (int i = 0; i < kind->columns.size(); ++i) {
            if (codeColumns.contains(i))
                continue;
            EXPECT_FALSE(kind->columns[i].pick) << i;
            EXPECT_FALSE(LineGrids::isLookup(kind->columns[i].binding)) << i;
        }
    }
    // Guards the skip above: if kindOf() stopped finding a window, its checks would silently drop
    // out and the loop would still pass. The order is that of LineGrids::itemGrids().
    EXPECT_EQ(windows, (QStringList{QStringLiteral("frmInvoiceGST"), QStringLiteral("frmInvoiceGSTRev"),
                                    QStringLiteral("frmInvoiceGSTRevCess"), QStringLiteral("FrmPurchaseEntryGST"),
                                    QStringLiteral("FrmPurchaseEntryGSTCess"), QStringLiteral("frmDebitGST"),
                                    QStringLiteral("frmCreditGST"), QStringLiteral("frmInvoice"),
                                    QStringLiteral("frmRevInvoiceEntry"), QStringLiteral("FrmPurchaseEntry"),
                                    QStringLiteral("frmCredit"), QStringLiteral("frmDebit"),
                                    QStringLiteral("frmPurchaseGST2")}));
}

// Keys 3, 5, 9, 12: each button and where it leads; Next on the last reads it again.
TEST_F(TradingWindowTest, PagingOverTheInvoices)
{
    for (long id : {3, 5, 9, 12})
        invoice(id, 1, qPrintable(QStringLiteral("A%1").arg(id)), "2024-06-01");
    // A VAT invoice between 5 and 9: Previous from 9 must pass over it and land on 5.
    invoice(7, 0, "V7", "2024-06-01");
    TradingWindow &w = open();
    EXPECT_EQ(w.CurAutotrno, 12);
    struct Step {
        void (TradingWindow::*click)();
        long expected;
    };
    // Each step starts where the one before ended, so the order matters: from 12, Next stays on
    // 12, Previous goes to 9 and then 5, First to 3, Previous stays on 3, Next goes to 5 and Last
    // to 12.
    const Step steps[] = {{&TradingWindow::nextClick, 12}, {&TradingWindow::previousClick, 9},
                          {&TradingWindow::previousClick, 5}, {&TradingWindow::firstClick, 3},
                          {&TradingWindow::previousClick, 3}, {&TradingWindow::nextClick, 5},
                          {&TradingWindow::lastClick, 12}};
    for (const Step &s : steps) {
        (w.*s.click)();
        EXPECT_EQ(w.CurAutotrno, s.expected);
        EXPECT_EQ(w.txt(0)->text(), QStringLiteral("A%1").arg(s.expected));
    }
}

// View: the kind's list in mode 1; a pick shows it, Cancel changes nothing; none: the message.
TEST_F(TradingWindowTest, ViewPicksAnInvoice)
{
    TradingWindow &empty = open();
    empty.viewClick();
    // With no invoices the window must give its message without opening the list at all.
    EXPECT_EQ(lookups, 0);
    EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("There are no Records")});
    window.reset();
    invoice(3, 1, "A0003", "2024-06-01");
    invoice(5, 1, "A0005", "2024-06-02");
    TradingWindow &w = open();
    // The answer of the list is the key as text. 3 is not the newest invoice, so landing on it
    // proves that the pick was used, as the window opened on 5.
    pick = QStringLiteral("3");
    w.viewClick();
    EXPECT_EQ(viewQuery, SalesKinds::invoiceGst().viewQuery);
    EXPECT_EQ(viewTitle, QStringLiteral("Invoice Entry / Sales Entry"));
    EXPECT_EQ(viewMode, 1);
    EXPECT_EQ(w.CurAutotrno, 3);
    EXPECT_EQ(w.txt(0)->text(), QStringLiteral("A0003"));
    // An empty answer is how the list reports Cancel; the window has to stay on 3 and not fall
    // back to the newest.
    pick.clear();
    w.viewClick();
    EXPECT_EQ(w.CurAutotrno, 3);
}

// Edit then Cancel moves nothing and frees the row; Edit of a row another holds is refused.
TEST_F(TradingWindowTest, EditAndCancel)
{
    invoice(3, 1, "A0003", "2024-06-01");
    TradingWindow &w = open();
    // Edit marks the row in the database, not just in the window, since the mark is what other
    // workstations look at.
    w.editClick();
    EXPECT_TRUE(w.EditMode);
    EXPECT_EQ(enabledButtons(), QStringLiteral("CmdSave,CmdCancel"));
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select InEdit from Inv_Mast where Autotrno = 3")).toInt(), 1);
    w.cancelClick();
    EXPECT_FALSE(w.EditMode);
    EXPECT_EQ(w.CurAutotrno, 3);
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select InEdit from Inv_Mast where Autotrno = 3")).toInt(), 0);
    // A second workstation now holds invoice 3, so the same click that worked above must be
    // refused.
    OtherWorkstation other;
    other.hold(QStringLiteral("Inv_Mast"), 3);
    messages->clear();
    w.editClick();
    EXPECT_FALSE(w.EditMode);
    ASSERT_EQ(messages->shown().size(), 1u);
    EXPECT_EQ(messages->prompts(),
              QStringList{QStringLiteral("Another User Exists In Same Record... \r        Please Try After Some Time...")});
    // It stops in the middle of its edit: its flag holds nothing, the edit goes on.
    other.stop();
    messages->clear();
    w.editClick();
    EXPECT_TRUE(w.EditMode);
    EXPECT_TRUE(messages->shown().empty());
    w.cancelClick();
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select InEdit from Inv_Mast where Autotrno = 3")).toInt(), 0);
    // Deleted meanwhile: the message, then the newest invoice.
    invoice(5, 1, "A0005", "2024-06-02");
    // Invoice 3 is deleted behind the window, which still shows it; 5 was added first so that
    // there is a newest invoice to move to.
    MainConn.execute(QStringLiteral("delete from Inv_Mast where Autotrno = 3"));
    messages->clear();
    w.editClick();
    EXPECT_FALSE(w.EditMode);
    EXPECT_EQ(messages->prompts(),
              QStringList{QStringLiteral("Cannot Display Record !!! \n Some serious problem occured !!! ")});
    EXPECT_EQ(w.CurAutotrno, 5);
}

// Esc and the close box close the window while browsing only.
TEST_F(TradingWindowTest, TheCloseBoxIsRefusedWhileEditing)
{
    invoice(3, 1, "A0003", "2024-06-01");
    TradingWindow &w = open();
    // The window has to be shown, otherwise the isVisible() check below would fail even when
    // closing is refused.
    w.show();
    w.editClick();
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());
    // Leaves edit mode, after which the same close() must be accepted.
    w.cancelClick();
    EXPECT_TRUE(w.close());
}
