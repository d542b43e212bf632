#include "common/BalanceCheck.h"
#include "common/Globals.h"
#include "common/YearContext.h"
#include "lookup/GridLookup.h"
#include "lookup/LookupHandover.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/Label.h"
#include "platform/controls/LineGrid.h"
#include "platform/controls/MaskedDateBox.h"
#include "platform/controls/TextBox.h"
#include "platform/db/DbError.h"
#include "tests/support/WidgetDriver.h"
#include "tests/support/Workstation.h"
#include "tests/trading/TradingEntryFixture.h"
#include "tests/trading/TradingWindowFixture.h"
#include "trading/SalesKinds.h"
#include "trading/TradingGridEvents.h"
#include "trading/TradingWindow.h"

#include <QApplication>
#include <QFileInfo>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

// Add in each window: the series' next number, today's date, the first types, the
// sales entry type's account and party, one line of Qty 1; the business mode and
// the place of supply as the window takes them.
TEST_F(TradingEntryTest, AddProposesTheNewInvoice)
{
    struct Case {
        const TradingKind *kind;
        const char *placeOfSupply;
    };
    const Case cases[] = {{&SalesKinds::invoiceGst(), ""},
                          {&SalesKinds::invoiceGstRev(), ""},
                          {&SalesKinds::invoiceGstRevCess(), "Maharashtra"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind->windowName.toStdString());
        TradingWindow &w = open(*c.kind);
        w.CmdAdd->click();
        EXPECT_TRUE(w.AddMode);
        EXPECT_EQ(w.CurAutotrno, 0);
        EXPECT_EQ(w.txt(0)->text(), QStringLiteral("A0045"));
        EXPECT_EQ(w.MSK(0)->text(), YearContext::current().entryDay(QDate::currentDate()).toString(QStringLiteral("dd/MM/yyyy")));
        EXPECT_EQ(w.combo(QStringLiteral("cbobilltype"))->currentText(), QStringLiteral("GST"));
        EXPECT_EQ(w.combo(QStringLiteral("cboTranType"))->currentText(), QStringLiteral("Cash"));
        EXPECT_EQ(w.combo(QStringLiteral("Combo1"))->currentText(), QStringLiteral("B2C"));
        EXPECT_EQ(w.label(QStringLiteral("lblAcAuto"))->text(), QStringLiteral("3"));
        EXPECT_EQ(w.txt(1)->text(), QStringLiteral("S"));
        EXPECT_EQ(w.label(QStringLiteral("lblAcName"))->text(), QStringLiteral("Sales"));
        EXPECT_EQ(w.label(QStringLiteral("lblPartyAuto"))->text(), QStringLiteral("10"));
        EXPECT_EQ(w.txt(2)->text(), QStringLiteral("P"));
        EXPECT_EQ(w.label(QStringLiteral("lblPartyName"))->text(), QStringLiteral("Party"));
        EXPECT_EQ(w.label(QStringLiteral("EntryMode"))->text(), QStringLiteral("1"));
        EXPECT_EQ(w.txt(5)->text(), QString::fromLatin1(c.placeOfSupply));
        ASSERT_EQ(w.LineArray.rowCount(), 1);
        EXPECT_EQ(cell(0, 5), QStringLiteral("1"));
        EXPECT_EQ(cell(0, 2), QString());
        EXPECT_EQ(enabledButtons(), QStringLiteral("CmdSave,CmdCancel"));
        EXPECT_EQ(w.MSK(0)->hasFocus(), true);
        EXPECT_EQ(MainConn.scalar(QStringLiteral("select LastNo from billsrno")).toInt(), 44) << "Add writes nothing";
    }
}

// The next number: four digits at least, never cut.
TEST_F(TradingEntryTest, TheProposedNumberOfASeries)
{
    const std::pair<const char *, const char *> cases[] = {{"null", "A0001"}, {"9999", "A10000"}, {"7", "A0008"}};
    for (const auto &[lastNo, expected] : cases) {
        SCOPED_TRACE(lastNo);
        MainConn.execute(QStringLiteral("update billsrno set LastNo = ") + QString::fromLatin1(lastNo));
        TradingWindow &w = open();
        w.CmdAdd->click();
        EXPECT_EQ(w.txt(0)->text(), QString::fromLatin1(expected));
    }
}

// No series picked (Esc in the series list, or no series at all): the window is as
// it was before Add, the invoice it showed still shown, with the same buttons and
// the focus on Add; a second Add works and its Cancel goes back to that invoice;
// with no invoice before Add the empty window stays empty.
TEST_F(TradingEntryTest, AnAbandonedSeriesPick)
{
    MainConn.execute(QStringLiteral("INSERT INTO billsrno (id, Srno, LastNo) VALUES (2, 'B', 7)"));
    MainConn.execute(QStringLiteral("INSERT INTO Inv_Mast (Autotrno, BillNo, BillDate, BillType, AcAuto, PartyAuto, "
                                    "EntryMode, NetAmount, InEdit) VALUES (8, 'A0044', '2024-06-01', 1, 3, 10, 1, 0, 0)"));
    for (const TradingKind *kind : {&SalesKinds::invoiceGst(), &SalesKinds::invoiceGstRev()}) {
        SCOPED_TRACE(kind->windowName.toStdString());
        TradingWindow &w = open(*kind);
        const QString buttonsBefore = enabledButtons();
        ASSERT_TRUE(w.CmdExit->isEnabled());
        // The real list, left with Esc once it has the focus.
        QTimer escape;
        QObject::connect(&escape, &QTimer::timeout, [&escape] {
            QWidget *list = QApplication::activeModalWidget();
            QWidget *focus = QApplication::focusWidget();
            if (list && focus && focus->window() == list) {
                escape.stop();
                QTest::keyClick(focus, Qt::Key_Escape);
            }
        });
        escape.start(20);
        QTest::mouseClick(w.CmdAdd, Qt::LeftButton);
        escape.stop();
        QCoreApplication::processEvents();
        EXPECT_FALSE(w.AddMode);
        EXPECT_EQ(w.CurAutotrno, 8);
        EXPECT_EQ(w.txt(0)->text(), QStringLiteral("A0044"));
        EXPECT_EQ(w.label(QStringLiteral("lblAcAuto"))->text(), QStringLiteral("3"));
        EXPECT_EQ(enabledButtons(), buttonsBefore);
        EXPECT_FALSE(w.CmdSave->isEnabled());
        // The window's focus is on Add (it shows once the window is active again).
        EXPECT_EQ(w.focusWidget(), w.CmdAdd) << (w.focusWidget() ? w.focusWidget()->objectName().toStdString() : "none");
        EXPECT_EQ(MainConn.scalar(QStringLiteral("select count(*) from Inv_Mast")).toInt(), 1);
        // A second Add, the series picked this time.
        TradingWindow::seriesPick() = [](Connection &, QWidget *) { SelBillSr = QStringLiteral("B"); };
        w.CmdAdd->click();
        EXPECT_EQ(w.txt(0)->text(), QStringLiteral("B0008"));
        w.CmdCancel->click();
        EXPECT_FALSE(w.AddMode);
        EXPECT_EQ(w.CurAutotrno, 8);
        EXPECT_EQ(w.txt(0)->text(), QStringLiteral("A0044"));
        EXPECT_EQ(MainConn.scalar(QStringLiteral("select count(*) from Inv_Mast")).toInt(), 1);
        TradingWindow::seriesPick() = savedPick;
    }
    // No series at all: the list says so, and the window is as before.
    MainConn.execute(QStringLiteral("delete from billsrno"));
    {
        TradingWindow &w = open();
        const QString buttonsBefore = enabledButtons();
        messages->clear();
        QTest::mouseClick(w.CmdAdd, Qt::LeftButton);
        EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("Bill Series Not found...")});
        EXPECT_FALSE(w.AddMode);
        EXPECT_EQ(w.CurAutotrno, 8);
        EXPECT_EQ(w.txt(0)->text(), QStringLiteral("A0044"));
        EXPECT_EQ(enabledButtons(), buttonsBefore);
        EXPECT_TRUE(w.CmdExit->isEnabled());
    }
    // No invoice before Add: the empty window stays empty.
    MainConn.execute(QStringLiteral("delete from Inv_Mast"));
    TradingWindow &w = open();
    TradingWindow::seriesPick() = [](Connection &, QWidget *) { SelBillSr.clear(); };
    QTest::mouseClick(w.CmdAdd, Qt::LeftButton);
    EXPECT_FALSE(w.AddMode);
    EXPECT_EQ(w.CurAutotrno, 0);
    EXPECT_EQ(enabledButtons(), QStringLiteral("CmdAdd,CmdExit"));
}

// An entry type without an account: id 0, no code, no name.
// The server fails while Add proposes the number: the Add stays open, told so,
// and its document is still filed under the window's own entry mode.
TEST_F(TradingEntryTest, AnAddTheServerInterruptsKeepsItsEntryMode)
{
    TradingWindow &w = open();
    TradingWindow::seriesPick() = [](Connection &year, QWidget *) {
        SelBillSr = QStringLiteral("A");
        year.execute(QStringLiteral("RENAME TABLE billsrno TO billsrno_away"));
    };
    w.CmdAdd->click();
    MainConn.execute(QStringLiteral("RENAME TABLE billsrno_away TO billsrno"));
    ASSERT_TRUE(w.AddMode);
    EXPECT_EQ(messages->prompts().size(), 1);
    EXPECT_EQ(w.label(QStringLiteral("EntryMode"))->text(), QStringLiteral("1"));
    w.CmdCancel->click();
}

// Edit takes the invoice, then its fresh read fails: the invoice is not edited
// from what was shown before, and it is free again.
TEST_F(TradingEntryTest, AnEditWhoseFreshReadFailsIsNotStarted)
{
    MainConn.execute(QStringLiteral("INSERT INTO Inv_Mast (Autotrno, BillNo, BillDate, BillType, AcAuto, PartyAuto, "
                                    "EntryMode, NetAmount, InEdit) VALUES (8, 'A0044', '2024-06-01', 1, 3, 10, 1, 0, 0)"));
    TradingWindow &w = open();
    ASSERT_EQ(w.CurAutotrno, 8);
    bool taken = false;
    MainConn.setBeforeStatementHook([&](const QString &sql) {
        if (sql.contains(QLatin1String("InEdit = 1"), Qt::CaseInsensitive))
            taken = true;
        else if (taken && sql.startsWith(QLatin1String("select"), Qt::CaseInsensitive))
            throw DbError(DbError::CommandError, QStringLiteral("the server went away"));
    });
    w.CmdEdit->click();
    MainConn.setBeforeStatementHook({});
    ASSERT_TRUE(taken);
    EXPECT_FALSE(w.EditMode);
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select InEdit from Inv_Mast where Autotrno = 8")).toInt(), 0);
}

TEST_F(TradingEntryTest, AnEntryTypeWithoutAccount)
{
    MainConn.execute(QStringLiteral("update EntryType set AcAuto = null"));
    TradingWindow &w = open();
    w.CmdAdd->click();
    EXPECT_EQ(w.label(QStringLiteral("lblAcAuto"))->text(), QStringLiteral("0"));
    EXPECT_EQ(w.txt(1)->text(), QString());
    EXPECT_EQ(w.label(QStringLiteral("lblAcName"))->text(), QString());
    EXPECT_EQ(w.txt(2)->text(), QStringLiteral("P"));
}

// Outside Add and Edit the grid takes no typing and works nothing out.
TEST_F(TradingEntryTest, BrowsingChangesNoLine)
{
    MainConn.execute(QStringLiteral("INSERT INTO Inv_Mast (Autotrno, BillNo, BillDate, BillType, AcAuto, PartyAuto, "
                                    "EntryMode, NetAmount, InEdit) VALUES (8, 'A0044', '2024-06-01', 1, 3, 10, 1, 0, 0)"));
    MainConn.execute(QStringLiteral("INSERT INTO Inv_Sub (Autotrno, MainAuto, Qty, Rate, Amount, TaxableAmt, NetAmount) "
                                    "VALUES (20, 8, 2, 50, 100, 100, 100)"));
    TradingWindow &w = open();
    const QString net = w.label(QStringLiteral("LblNetAmount"))->text();
    enter(0, 5, QStringLiteral("7"));
    enter(0, 7, QStringLiteral("9"));
    EXPECT_EQ(number(0, 5), Decimal(2));
    EXPECT_EQ(number(0, 8), Decimal(100));
    w.GridEvents->cellUpdated(5);
    EXPECT_EQ(number(0, 8), Decimal(100));
    EXPECT_EQ(w.label(QStringLiteral("LblNetAmount"))->text(), net);
    at(0, 2);
    key(Qt::Key_Insert);
    key(Qt::Key_Delete);
    EXPECT_EQ(w.LineArray.rowCount(), 1);
    EXPECT_TRUE(messages->shown().empty());
}

// Leaving the quantity cell at 0 or empty is refused and the cell stays current;
// a negative quantity passes.
TEST_F(TradingEntryTest, TheQuantityCheck)
{
    struct Case {
        const char *typed;
        bool refused;
    };
    const Case cases[] = {{"0", true}, {"", true}, {"-1", false}, {"2", false}};
    TradingWindow &w = added();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        messages->clear();
        at(0, 5);
        if (*c.typed) {
            type(QString::fromLatin1(c.typed));

        } else {
            key(Qt::Key_F2);
            key(Qt::Key_Backspace);
        }
        key(Qt::Key_Return);
        QCoreApplication::processEvents();
        if (c.refused) {
            EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("Qty Cannot Be Empty...Please Enter")});
            EXPECT_EQ(grid()->currentColumn(), 5);
        } else {
            EXPECT_TRUE(messages->shown().empty());
            EXPECT_EQ(grid()->currentColumn(), 6);
            EXPECT_EQ(number(0, 5), Decimal::fromText(QString::fromLatin1(c.typed)));
        }
    }
    Q_UNUSED(w);
}

// frmInvoiceGST: 3 x 10 = 30.00; Disc% 10: 3.00 and 27 taxable; 3 x 1.111 = 3.33,
// and passing over the Amount works the rate back to 1.110.
TEST_F(TradingEntryTest, TheLineArithmetic)
{
    TradingWindow &w = added();
    enter(0, 5, QStringLiteral("3"));
    enter(0, 7, QStringLiteral("10"));
    EXPECT_EQ(cell(0, 8), QStringLiteral("30.00"));
    EXPECT_EQ(number(0, 11), Decimal(30));
    enter(0, 9, QStringLiteral("10"));
    EXPECT_EQ(cell(0, 10), QStringLiteral("3.00"));
    EXPECT_EQ(number(0, 11), Decimal(27));
    EXPECT_EQ(total("LblGrossTotal"), Decimal(27));
    // A discount typed by hand stands while Disc% is 0.
    enter(0, 9, QStringLiteral("0"));
    enter(0, 10, QStringLiteral("5"));
    EXPECT_EQ(number(0, 10), Decimal(5));
    EXPECT_EQ(number(0, 11), Decimal(25));

    enter(0, 7, QStringLiteral("1.111"));
    EXPECT_EQ(cell(0, 8), QStringLiteral("3.33"));
    at(0, 8);
    key(Qt::Key_Right);
    EXPECT_EQ(cell(0, 7), QStringLiteral("1.110"));
    // With Qty 0 the Amount cell keeps the rate.
    w.LineArray.setValue(0, 5, DbValue(QStringLiteral("0")));
    at(0, 8);
    key(Qt::Key_Right);
    EXPECT_EQ(cell(0, 7), QStringLiteral("1.110"));
}

// The typing filter: numbers only in the right-aligned columns, no quotes elsewhere.
TEST_F(TradingEntryTest, TheTypingFilter)
{
    added();
    enter(0, 5, QStringLiteral("-1a.5x"));
    EXPECT_EQ(cell(0, 5), QStringLiteral("-1.5"));
    enter(0, 4, QStringLiteral("it's \"x\" 5"));
    EXPECT_EQ(cell(0, 4), QStringLiteral("its x 5"));
}

// A figure typed into a line is held at the places the line keeps it, as the
// column shows it: a discount of 7.125 is 7.13 on screen, in the line's arithmetic
// and in the stored invoice, whose totals agree with its lines.
TEST_F(TradingEntryTest, ATypedFigureIsHeldAtItsColumnsPlaces)
{
    TradingWindow &w = added();
    item(0, "a001");
    enter(0, 10, QStringLiteral("7.125"));
    EXPECT_EQ(cell(0, 10), QStringLiteral("7.13"));
    EXPECT_EQ(number(0, 11), Decimal::fromText(QStringLiteral("92.87")));
    EXPECT_EQ(number(0, 23), Decimal::fromText(QStringLiteral("109.59")));
    w.CmdSave->click();
    ASSERT_FALSE(w.AddMode) << messages->prompts().join(u'|').toStdString();
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select concat_ws('|', Discount, TaxableAmt, TaxAmt, NetAmount) from Inv_Sub"))
                  .toString(),
              QStringLiteral("7.13|92.87|16.72|109.59"));
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select NetAmount from Inv_Mast")).toDecimal(),
              Decimal::fromText(QStringLiteral("109.59")));
    EXPECT_TRUE(documentTotalDifferences(MainConn).isEmpty()) << documentTotalDifferences(MainConn).join(u'\n').toStdString();
}

// Save by its key while a line's cell is still being typed into: the text in the
// cell's editor is what the line stores.
TEST_F(TradingEntryTest, SaveByItsKeyTakesTheCellBeingTyped)
{
    TradingWindow &w = added();
    item(0, "a001");
    at(0, 4);
    type(QStringLiteral("typed"));
    ASSERT_TRUE(grid()->editActive());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
    QCoreApplication::processEvents();
    ASSERT_FALSE(w.AddMode) << messages->prompts().join(u'|').toStdString();
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select Desc1 from Inv_Sub")).toString(), QStringLiteral("typed"));
}

// Enter on a typed item code, in any case: the item, its unit, its GST code and
// its rate by the window's rule.
TEST_F(TradingEntryTest, EnterOnTheItemCodeFillsTheLine)
{
    struct Case {
        const TradingKind *kind;
        bool rateKeptWithAmount;
    };
    const Case cases[] = {{&SalesKinds::invoiceGst(), false},
                          {&SalesKinds::invoiceGstRev(), true},
                          {&SalesKinds::invoiceGstRevCess(), false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind->windowName.toStdString());
        added(*c.kind);
        item(0, "r012");
        EXPECT_EQ(grid()->cellText(0, 2), QStringLiteral("R012"));
        EXPECT_EQ(grid()->cellText(0, 3), QStringLiteral("Rice"));
        EXPECT_EQ(grid()->cellText(0, 6), QStringLiteral("NOS"));
        EXPECT_EQ(grid()->cellText(0, 12), QStringLiteral("G12"));
        EXPECT_EQ(number(0, 7), Decimal(100));
        EXPECT_EQ(number(0, 8), Decimal(100));
        EXPECT_EQ(number(0, 13), Decimal(12));
        // A typed rate, then the item again from its description.
        enter(0, 7, QStringLiteral("80"));
        EXPECT_EQ(number(0, 8), Decimal(80));
        at(0, 3);
        key(Qt::Key_Return);
        EXPECT_EQ(number(0, 7), c.rateKeptWithAmount ? Decimal(80) : Decimal(100));
        EXPECT_EQ(dialogs, 0);
    }
}

// An item naming a unit and a GST code no longer stored brings neither into the
// line: the line's own cells stay, and the bill saves with no row of nothing.
TEST_F(TradingEntryTest, AnItemNamingRowsNoLongerStoredBringsNone)
{
    MainConn.execute(QStringLiteral("INSERT INTO ItemMaster (Autotrno, ItemCode, ItemDesc, UnitAuto, GSTAuto, OpRate, "
                                    "OpQty, OpValue, ClQty, ClValue) VALUES (9, 'Z009', 'Orphan', 77, 88, 100, 0, 0, 0, 0)"));
    TradingWindow &w = added();
    item(0, "z009");
    EXPECT_EQ(grid()->cellText(0, 3), QStringLiteral("Orphan"));
    EXPECT_EQ(grid()->cellText(0, 6), QString());
    EXPECT_EQ(grid()->cellText(0, 12), QString());
    w.CmdSave->click();
    ASSERT_FALSE(w.AddMode) << messages->prompts().join(u'|').toStdString();
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select concat_ws('|', ItemAuto, ifnull(UnitAuto, 0), ifnull(TaxAuto, 0)) "
                                             "from Inv_Sub"))
                  .toString(),
              QStringLiteral("9|0|0"));
}

// F10 then Cancel changes nothing; F10 with a pick fills as Enter does.
TEST_F(TradingEntryTest, F10OnTheItemCode)
{
    added();
    item(0, "a001");
    at(0, 2);
    pick = {QString(), QString()};
    key(Qt::Key_F10);
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(grid()->cellText(0, 2), QStringLiteral("A001"));
    EXPECT_EQ(grid()->cellText(0, 3), QStringLiteral("Widget"));
    pick = {QStringLiteral("3"), QStringLiteral("R012")};
    at(0, 2);
    key(Qt::Key_F10);
    EXPECT_EQ(grid()->cellText(0, 2), QStringLiteral("R012"));
    EXPECT_EQ(grid()->cellText(0, 3), QStringLiteral("Rice"));
    EXPECT_EQ(grid()->cellText(0, 12), QStringLiteral("G12"));
    EXPECT_FALSE(window->GridEvents->GridHelpActive);
}

// Insert appends at the end, Qty 1 and the invoice's key, the cursor on the item code.
TEST_F(TradingEntryTest, InsertAppendsALine)
{
    TradingWindow &w = added();
    item(0, "a001");
    at(0, 5);
    key(Qt::Key_Insert);
    ASSERT_EQ(w.LineArray.rowCount(), 2);
    EXPECT_EQ(cell(1, 5), QStringLiteral("1"));
    EXPECT_EQ(cell(1, 1), QStringLiteral("0"));
    EXPECT_EQ(cell(1, 2), QString());
    EXPECT_EQ(grid()->currentRow(), 1);
    EXPECT_EQ(grid()->currentColumn(), 2);
    at(0, 2);
    key(Qt::Key_Insert);
    EXPECT_EQ(w.LineArray.rowCount(), 3);
    EXPECT_EQ(grid()->currentRow(), 2);
}

// Delete: No keeps the line; a stored line goes at Save, and stays after Cancel;
// the footer follows at once and the only line removed leaves 0.00 with the other
// taxes kept.
TEST_F(TradingEntryTest, DeleteRemovesALine)
{
    MainConn.execute(QStringLiteral("INSERT INTO Inv_Mast (Autotrno, BillNo, BillDate, BillType, AcAuto, PartyAuto, "
                                    "EntryMode, NetAmount, InEdit, T1AMT, OtherAmount) VALUES "
                                    "(8, 'A0044', '2024-06-01', 1, 3, 10, 1, 20, 0, 20, 20)"));
    MainConn.execute(QStringLiteral("INSERT INTO Inv_Sub (Autotrno, MainAuto, ItemAuto, Qty, Rate, Amount, TaxableAmt, "
                                    "NetAmount) VALUES (20, 8, 1, 2, 50, 100, 100, 100), (21, 8, 1, 1, 30, 30, 30, 30)"));
    TradingWindow &w = open();
    w.CmdEdit->click();
    ASSERT_TRUE(w.EditMode);
    at(0, 5);
    messages->queueAnswer(Msg::No);
    key(Qt::Key_Delete);
    EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("Are You sure to Delete this Record.. ? ")});
    EXPECT_EQ(w.LineArray.rowCount(), 2);
    messages->queueAnswer(Msg::Yes);
    key(Qt::Key_Delete);
    ASSERT_EQ(w.LineArray.rowCount(), 1);
    EXPECT_EQ(w.DeletedLineIds, LineGrids::RemovedLines{20});
    EXPECT_EQ(total("LblGrossTotal"), Decimal(30));
    // Cancel: the line is still stored.
    w.CmdCancel->click();
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select count(*) from Inv_Sub where MainAuto = 8")).toInt(), 2);
    EXPECT_TRUE(w.DeletedLineIds.isEmpty());
    // Again, and saved: gone.
    w.CmdEdit->click();
    at(0, 5);
    messages->queueAnswer(Msg::Yes);
    key(Qt::Key_Delete);
    w.CmdSave->click();
    EXPECT_FALSE(w.EditMode) << messages->prompts().join(u'|').toStdString();
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select group_concat(Autotrno) from Inv_Sub")).toString(),
              QStringLiteral("21"));
    // The only line left, removed: the totals go to 0.00, the other tax stays.
    w.CmdEdit->click();
    at(0, 5);
    messages->queueAnswer(Msg::Yes);
    key(Qt::Key_Delete);
    EXPECT_EQ(w.LineArray.rowCount(), 0);
    EXPECT_EQ(w.label(QStringLiteral("LblGrossTotal"))->text(), QStringLiteral("0.00"));
    EXPECT_EQ(w.label(QStringLiteral("lbltaxableAmt"))->text(), QStringLiteral("0.00"));
    EXPECT_EQ(w.label(QStringLiteral("lblnontaxableAmt"))->text(), QStringLiteral("0.00"));
    EXPECT_EQ(w.label(QStringLiteral("LblOtherTax"))->text(), QStringLiteral("20.00"));
    EXPECT_EQ(w.label(QStringLiteral("LblNetAmount"))->text(), QStringLiteral("20.00"));
    w.CmdCancel->click();
}

// The tax-inclusive windows: the tax is worked back from the net amount.
TEST_F(TradingEntryTest, TheTaxIsWorkedBackFromTheNetAmount)
{
    // frmInvoiceGSTRev: Net 118.00 at 18%: 18.00 and 100.00.
    added(SalesKinds::invoiceGstRev());
    item(0, "a001");
    enter(0, 7, QStringLiteral("118"));
    at(0, 11);
    key(Qt::Key_Return);
    EXPECT_EQ(number(0, 11), Decimal(118));
    EXPECT_EQ(cell(0, 14), QStringLiteral("18.00"));
    EXPECT_EQ(cell(0, 23), QStringLiteral("100.00"));

    // frmInvoiceGSTRevCess: MRP 50, Qty 10, Rate 119: Cess 2 5.00, taxable 1000.00.
    added(SalesKinds::invoiceGstRevCess());
    item(0, "c001");
    EXPECT_EQ(number(0, 4), Decimal(50));
    enter(0, 5, QStringLiteral("10"));
    EXPECT_EQ(cell(0, 8), QStringLiteral("1190.00"));
    at(0, 11);
    key(Qt::Key_Return);
    EXPECT_EQ(cell(0, 23), QStringLiteral("5.00"));
    EXPECT_EQ(cell(0, 22), QStringLiteral("5.00"));
    EXPECT_EQ(cell(0, 24), QStringLiteral("1000.00"));
    EXPECT_EQ(cell(0, 14), QStringLiteral("190.00"));
    EXPECT_EQ(total("TAXAMT5"), Decimal(5));

    // Rate 0: no GST is split out of the line, its item's cess stands all the
    // same, and the net of 0 less that cess is the taxable value.
    enter(0, 7, QStringLiteral("0"));
    at(0, 12);
    key(Qt::Key_Return);
    EXPECT_EQ(cell(0, 22), QStringLiteral("5.00"));
    EXPECT_EQ(cell(0, 23), QStringLiteral("5.00"));
    EXPECT_EQ(cell(0, 14), QStringLiteral("10.00"));
    EXPECT_EQ(number(0, 24), Decimal(-10));
}

// A change of the GST type taxes every line again.
TEST_F(TradingEntryTest, TheGstTypeRetaxesEveryLine)
{
    TradingWindow &w = added();
    item(0, "a001");
    at(0, 5);
    key(Qt::Key_Insert);
    item(1, "r012");
    EXPECT_EQ(number(0, 16), Decimal(9));
    EXPECT_EQ(number(1, 16), Decimal(6));
    w.combo(QStringLiteral("cbobilltype"))->setCurrentIndex(1);  // IGST
    for (int row : {0, 1}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(number(row, 15), Decimal(0));
        EXPECT_EQ(number(row, 16), Decimal(0));
        EXPECT_EQ(number(row, 18), Decimal(0));
        EXPECT_EQ(number(row, 19), number(row, 13));
        EXPECT_EQ(number(row, 20), number(row, 14));
    }
    EXPECT_EQ(number(0, 20), Decimal(18));
    EXPECT_EQ(number(1, 20), Decimal(12));
    EXPECT_EQ(total("LblNetAmount"), Decimal(230));
}

// The first worked example keyed and saved: the posting of the store.
TEST_F(TradingEntryTest, AnInvoiceKeyedAndSaved)
{
    TradingWindow &w = added();
    item(0, "a001");
    enter(0, 5, QStringLiteral("10"));
    enter(0, 9, QStringLiteral("10"));
    EXPECT_EQ(cell(0, 14), QStringLiteral("162.00"));
    EXPECT_EQ(total("LblNetAmount"), Decimal(1062));
    w.CmdSave->click();
    ASSERT_FALSE(w.AddMode) << messages->prompts().join(u'|').toStdString();
    const long id = w.CurAutotrno;
    ASSERT_GT(id, 0);
    EXPECT_EQ(balance(10), Decimal(1062));
    EXPECT_EQ(balance(5), Decimal(-81));
    EXPECT_EQ(balance(6), Decimal(-81));
    EXPECT_EQ(balance(3), Decimal(-900));
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select ClQty from ItemMaster where Autotrno = 1")).toDecimal(), Decimal(40));
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select LastNo from billsrno")).toInt(), 45);
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select EntryMode from Inv_Mast")).toInt(), 1);
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select NetAmount from Inv_Mast")).toDecimal(), Decimal(1062));
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select BILL_Amt from A_Mast")).toDecimal(), Decimal(1062));
    EXPECT_EQ(w.txt(0)->text(), QStringLiteral("A0045"));
    EXPECT_EQ(w.LblREcNo->text(), QStringLiteral("Total Records: 1"));
    EXPECT_TRUE(w.CmdAdd->hasFocus());
    EXPECT_EQ(enabledButtons(), QStringLiteral("CmdAdd,CmdEdit,CmdDelete,CmdView,CmdPrint,CmdPrint1,cmdPrint2,CmdExit,"
                                               "CmdFirst,CmdPrev,CmdNext,CmdLast"));

    // Edit: a header text and the line's quantity (the discount typed as 10% stays
    // 100.00 until Disc% is keyed again); the balances move by the difference only.
    w.CmdEdit->click();
    w.txt(6)->setText(QStringLiteral("Road Lines"));
    enter(0, 5, QStringLiteral("5"));
    EXPECT_EQ(number(0, 11), Decimal(400));
    w.CmdSave->click();
    ASSERT_FALSE(w.EditMode) << messages->prompts().join(u'|').toStdString();
    EXPECT_EQ(balance(10), Decimal(472));
    EXPECT_EQ(balance(5), Decimal(-36));
    EXPECT_EQ(balance(3), Decimal(-400));
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select ClQty from ItemMaster where Autotrno = 1")).toDecimal(), Decimal(45));
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select TransportName from Inv_Mast")).toString(), QStringLiteral("Road Lines"));
    // Edit then Cancel moves nothing.
    w.CmdEdit->click();
    enter(0, 5, QStringLiteral("9"));
    w.CmdCancel->click();
    EXPECT_EQ(balance(10), Decimal(472));
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select Qty from Inv_Sub")).toDecimal(), Decimal(5));
}

// The second worked example keyed in frmInvoiceGSTRev: 10.72 and 89.28.
TEST_F(TradingEntryTest, TheTaxInclusiveExampleKeyed)
{
    TradingWindow &w = added(SalesKinds::invoiceGstRev());
    item(0, "r012");
    enter(0, 7, QStringLiteral("100"));
    at(0, 11);
    key(Qt::Key_Return);
    EXPECT_EQ(cell(0, 14), QStringLiteral("10.72"));
    EXPECT_EQ(cell(0, 23), QStringLiteral("89.28"));
    w.CmdSave->click();
    ASSERT_FALSE(w.AddMode) << messages->prompts().join(u'|').toStdString();
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select TaxableAmt from Inv_Sub")).toDecimal(),
              Decimal::fromText(QStringLiteral("89.28")));
    EXPECT_EQ(balance(10), Decimal(100));
    EXPECT_EQ(balance(3), Decimal::fromText(QStringLiteral("-89.28")));
}

// Delete through the window: the message and the newest invoice, also after No;
// the last one leaves the empty window with the prints off.
TEST_F(TradingEntryTest, DeleteThroughTheWindow)
{
    TradingWindow &w = added();
    item(0, "a001");
    w.CmdSave->click();
    const long first = w.CurAutotrno;
    w.CmdAdd->click();
    w.MSK(0)->setText(QStringLiteral("02/06/2024"));
    item(0, "r012");
    w.CmdSave->click();
    const long second = w.CurAutotrno;
    ASSERT_GT(second, first);
    w.firstClick();
    ASSERT_EQ(w.CurAutotrno, first);
    messages->clear();
    messages->queueAnswer(Msg::No);
    w.CmdDelete->click();
    EXPECT_EQ(w.CurAutotrno, second);
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select count(*) from Inv_Mast")).toInt(), 2);
    w.firstClick();
    messages->clear();
    w.CmdDelete->click();
    EXPECT_EQ(messages->prompts(),
              (QStringList{QStringLiteral("Are You sure to Delete this Record.. ? "), QStringLiteral(" Record Deleted ")}));
    EXPECT_EQ(w.CurAutotrno, second);
    EXPECT_EQ(w.LblREcNo->text(), QStringLiteral("Total Records: 1"));
    EXPECT_EQ(balance(10), Decimal(112));
    w.CmdDelete->click();
    EXPECT_EQ(w.CurAutotrno, 0);
    EXPECT_EQ(enabledButtons(), QStringLiteral("CmdAdd,CmdExit"));
    EXPECT_EQ(balance(10), Decimal(0));
    // The last number given (A0046) stepped back; A0045 was not the last.
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select LastNo from billsrno")).toInt(), 45);
}

// The bill date is checked when it is left: completed, or refused with the focus kept.
TEST_F(TradingEntryTest, TheBillDateIsCheckedOnLeaving)
{
    const QString impossible = QStringLiteral("Date you have enterd is not valid\r\nPlease Insert The Valid Date . . .");
    struct Case {
        const char *typed;
        int yearFrom;
        const char *completed;  // empty: refused
        QString message;
    };
    const Case cases[] = {
        {"01/01/17__", 2016, "01/01/2017", {}},
        {"01/01/7___", 2006, "01/01/2007", {}},
        {"01/01/98__", 1997, "01/01/1998", {}},
        {"29/02/2016", 2015, "29/02/2016", {}},
        {"31/04/2017", 2016, "", impossible},
        {"29/02/2017", 2016, "", impossible},
        {"__/__/____", 2016, "", QStringLiteral("Insert The Date !!! \r\n Blank Date Not Allow ! ! !")},
        {"01/04/2018", 2016, "", QStringLiteral("Please Enter Date In Between\r\n01/04/2016 and 31/03/2017. . .")},
    };
    TradingWindow &w = added();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        YearStartDate = QStringLiteral("01/04/%1").arg(c.yearFrom);
        YearEndDate = QStringLiteral("31/03/%1").arg(c.yearFrom + 1);
        messages->clear();
        w.MSK(0)->setFocus();
        w.MSK(0)->setText(QString::fromLatin1(c.typed));
        key(Qt::Key_Return);
        QCoreApplication::processEvents();
        if (c.message.isEmpty()) {
            EXPECT_TRUE(messages->shown().empty()) << messages->prompts().join(u'|').toStdString();
            EXPECT_EQ(w.MSK(0)->text(), QString::fromLatin1(c.completed));
            EXPECT_FALSE(w.MSK(0)->hasFocus());
        } else {
            EXPECT_EQ(messages->prompts(), QStringList{c.message});
            EXPECT_TRUE(w.MSK(0)->hasFocus());
        }
    }
}

// A workstation that stops in the middle of an edit: every figure still agrees
// with the stored invoices (an edit posts nothing until its Save), and the row
// stays held until the locks are opened.
TEST_F(TradingEntryTest, AWorkstationStoppedInAnEdit)
{
    TradingWindow &first = added();
    item(0, "a001");
    first.CmdSave->click();
    const long id = first.CurAutotrno;
    first.CmdEdit->click();
    enter(0, 5, QStringLiteral("4"));
    ASSERT_TRUE(first.EditMode);
    window.reset();  // gone without Save or Cancel
    EXPECT_TRUE(ledgerBalanceDifferences(MainConn, YearContext::current()).isEmpty());
    EXPECT_TRUE(itemStockDifferences(MainConn).isEmpty());
    EXPECT_TRUE(billDifferences(MainConn).isEmpty());
    EXPECT_EQ(balance(10), Decimal(118));

    TradingWindow &second = open();
    ASSERT_EQ(second.CurAutotrno, id);
    messages->clear();
    second.CmdEdit->click();
    EXPECT_FALSE(second.EditMode);
    EXPECT_EQ(messages->shown().size(), 1u);
    // What "&Open Lock" does to every row marked as edited.
    MainConn.execute(QStringLiteral("Update Inv_Mast set InEdit=0"));
    second.CmdEdit->click();
    EXPECT_TRUE(second.EditMode);
    second.CmdCancel->click();
}

// A picture of the cess window on a saved cess invoice, for the reviewer.
TEST_F(TradingEntryTest, PictureOfTheCessWindow)
{
    TradingWindow &w = added(SalesKinds::invoiceGstRevCess());
    item(0, "c001");
    enter(0, 5, QStringLiteral("10"));
    at(0, 11);
    key(Qt::Key_Return);
    w.CmdSave->click();
    ASSERT_FALSE(w.AddMode) << messages->prompts().join(u'|').toStdString();
    EXPECT_EQ(w.label(QStringLiteral("TAXAMT4"))->text(), QStringLiteral("5.00"));
    EXPECT_EQ(w.label(QStringLiteral("TAXAMT5"))->text(), QStringLiteral("5.00"));
    const QString path = WidgetDriver::saveScreenshot(&w, QStringLiteral("frmInvoiceGSTRevCess.png"));
    EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
}

// The unit is optional: Enter in an empty unit cell moves on without its list (no
// "There are no Records" when no unit is kept); a unit code typed that names no unit
// keeps the cursor in the cell, as typed, for the operator to mend.
TEST_F(TradingEntryTest, EnterInTheUnitCell)
{
    MainConn.execute(QStringLiteral("UPDATE ItemMaster SET UnitAuto = 0 WHERE Autotrno = 1"));
    added();
    item(0, "a001");
    EXPECT_EQ(grid()->cellText(0, 6), QString());
    dialogs = 0;
    at(0, 6);
    key(Qt::Key_Return);
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(grid()->currentColumn(), 7);
    at(0, 6);
    type(QStringLiteral("ZZ"));
    key(Qt::Key_Return);
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(grid()->currentColumn(), 6);
    EXPECT_TRUE(grid()->editActive());
    EXPECT_EQ(grid()->currentCellText(6), QStringLiteral("ZZ"));
    // A unit that is kept: taken as typed.
    grid()->cancelPendingEdit();
    at(0, 6);
    type(QStringLiteral("nos"));
    key(Qt::Key_Return);
    EXPECT_EQ(grid()->cellText(0, 6), QStringLiteral("NOS"));
    EXPECT_TRUE(messages->prompts().isEmpty()) << messages->prompts().join(u'/').toStdString();
}
