// The bill-series pick list: the series newest first, the pick by Enter or a
// double-click, the answer without asking when the year has one series, and the
// message when it has none.

#include "common/Globals.h"
#include "lookup/BillSrHelp.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/LineGrid.h"
#include "platform/db/DbError.h"
#include "tests/support/WidgetDriver.h"
#include "tests/support/Workstation.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The picker answers through the global SelBillSr, so each test reads its result there. Some tests
// drive an open dialog with keys and clicks; the others call showModal for the cases that must end
// without a pick list.
class BillSeriesPick : public WorkstationTest {
protected:
    void SetUp() override
    {
        WorkstationTest::SetUp();
        // A leftover choice, so that a test can tell a cleared answer from one never touched.
        SelBillSr = QStringLiteral("old");
    }

    // Ids run from 1 in the order given. The codes go into the SQL text as they are, so they must
    // hold no quote.
    void addSeries(const QStringList &codes)
    {
        for (int i = 0; i < codes.size(); ++i)
            MainConn.execute(
                QStringLiteral("INSERT INTO Billsrno (id, Srno, LastNo) VALUES (%1, '%2', 7)").arg(i + 1).arg(codes[i]));
    }

    // Shows the dialog without a modal loop, so that the test itself can send the keys. Gives null
    // when the rows do not load or the window does not become active, which callers must check.
    std::unique_ptr<BillSrHelp> open()
    {
        auto dialog = std::make_unique<BillSrHelp>(MainConn);
        if (!dialog->loadRows())
            return nullptr;
        dialog->show();
        dialog->activateWindow();
        // Keys go to the focus widget, which exists once the window is active.
        if (!QTest::qWaitForWindowActive(dialog.get()))
            return nullptr;
        return dialog;
    }

    static LineGrid *grid(BillSrHelp &d) { return d.find<LineGrid>(QStringLiteral("TDBGrid1")); }
};

TEST_F(BillSeriesPick, SeriesAreListedNewestCodeFirst)
{
    // Added out of order, so that neither the ids nor their reverse, C, A, B, would pass for the
    // order by code.
    addSeries({QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("C")});
    auto dialog = open();
    ASSERT_TRUE(dialog);
    LineGrid *g = grid(*dialog);
    EXPECT_EQ(g->column(0)->caption(), QStringLiteral("Bill Sr"));
    EXPECT_FALSE(g->column(1)->isVisible());
    EXPECT_EQ(g->cellText(0, 0), QStringLiteral("C"));
    EXPECT_EQ(g->cellText(1, 0), QStringLiteral("B"));
    EXPECT_EQ(g->cellText(2, 0), QStringLiteral("A"));
    EXPECT_EQ(g->currentRow(), 0);
    EXPECT_EQ(g->selectedRows(), QSet<int>{0});
    ASSERT_EQ(QApplication::focusWidget(), g);
    WidgetDriver::saveScreenshot(dialog.get(), QStringLiteral("lookup-bill-series.png"));
    QTest::keyClick(g, Qt::Key_Down);
    EXPECT_EQ(g->selectedRows(), QSet<int>{1}) << "the highlight follows the current row";
    QTest::keyClick(g, Qt::Key_Up);
    QTest::keyClick(g, Qt::Key_Return);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(SelBillSr, QStringLiteral("C"));
    EXPECT_TRUE(messages->shown().empty());
}

TEST_F(BillSeriesPick, OneSeriesIsTakenWithoutAsking)
{
    addSeries({QStringLiteral("GS")});
    // Nothing here would answer a dialog, so one opened by mistake would hold up the test.
    BillSrHelp::showModal(MainConn);
    EXPECT_EQ(SelBillSr, QStringLiteral("GS"));
    EXPECT_TRUE(messages->shown().empty());
}

TEST_F(BillSeriesPick, NoSeriesIsToldAndNothingIsChosen)
{
    BillSrHelp::showModal(MainConn);
    ASSERT_EQ(messages->prompts(), QStringList{QStringLiteral("Bill Series Not found...")});
    EXPECT_EQ(messages->shown()[0].icon(), int(Msg::Information));
    EXPECT_EQ(messages->shown()[0].title, QStringLiteral("Velmor Technology"));
    EXPECT_TRUE(SelBillSr.isEmpty());
}

TEST_F(BillSeriesPick, AFailedReadIsToldAsSuchNotAsNoSeries)
{
    addSeries({QStringLiteral("A"), QStringLiteral("B")});
    // Two series are present, so neither the empty list nor the single series can account for the
    // outcome.
    MainConn.setBeforeStatementHook([](const QString &sql) {
        if (sql.contains(QStringLiteral("Billsrno")))
            throw DbError(DbError::GeneralFailure, QStringLiteral("connection lost"));
    });
    BillSrHelp::showModal(MainConn);
    // MainConn is shared, so the hook must not outlive this call.
    MainConn.setBeforeStatementHook({});
    ASSERT_EQ(messages->prompts(), QStringList{QStringLiteral("connection lost")});
    EXPECT_EQ(messages->shown()[0].icon(), int(Msg::Critical));
    EXPECT_TRUE(SelBillSr.isEmpty()) << "the caller abandons its Add";
}

TEST_F(BillSeriesPick, CancelEscapeDoubleClickAndAnEmptyCode)
{
    // Listed newest first these are B, A and the empty code, hence rows 1 and 2 below.
    addSeries({QStringLiteral("A"), QStringLiteral("B"), QString()});
    {
        auto dialog = open();
        ASSERT_TRUE(dialog);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_TRUE(SelBillSr.isEmpty());
    }
    {
        // Escape has just cleared it; without a new value the check below would pass even if the
        // button did nothing.
        SelBillSr = QStringLiteral("old");
        auto dialog = open();
        ASSERT_TRUE(dialog);
        dialog->find<CommandButton>(QStringLiteral("Command1"))->click();
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_TRUE(SelBillSr.isEmpty());
    }
    {
        auto dialog = open();
        ASSERT_TRUE(dialog);
        LineGrid *g = grid(*dialog);
        g->setCurrentRow(2);  // the series without a code, last in the list
        QTest::keyClick(g, Qt::Key_Return);
        EXPECT_TRUE(dialog->isVisible()) << "an empty code cannot be picked";
        g->setCurrentRow(1);
        // The rectangle is in the viewport's coordinates, so the double-click is sent to the
        // viewport, not the grid.
        const QRect cell = g->visualRect(g->model()->index(1, 0));
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, cell.center());
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(SelBillSr, QStringLiteral("A"));
    }
}

}  // namespace
