// The advance transfer window, worked as the operator works it.
#include "common/Globals.h"
#include "maintenance/FrmParaTrans.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/Label.h"
#include "platform/controls/LineGrid.h"
#include "platform/controls/TextBox.h"
#include "platform/db/Connection.h"
#include "tests/support/LayoutCheck.h"
#include "tests/support/Workstation.h"

#include <QTest>
#include <gtest/gtest.h>

// Works the advance transfer window with mouse clicks and key presses, then checks what it shows
// and what it leaves in the database. SetUp inserts one party and one unpaid bill of 1000, and
// inputs() has to name that same party and bill. The tests add their advances with advance()
// before they build the window, tick them with tick(), and read the result from adjustments() and
// the bill's rec_amt.
class FrmParaTransTest : public WorkstationTest {
protected:
    void SetUp() override
    {
        WorkstationTest::SetUp();
        MainConn.execute(QStringLiteral(
            "INSERT INTO Master (AutoTrNo, AC_CODE, AC_NAME, OP_BAL, CL_BAL) VALUES (7, 'P7', 'PARTY SEVEN', 0, 0);"
            "INSERT INTO A_Mast (autotrno, bill_no, party, bill_amt, rec_amt, op_flag) VALUES ('24S0000009', 'A9', 7, 1000, 0, 0)"));
    }
    // The line key is the ten-character voucher number plus a three-digit line, so LEFT cuts
    // 24B0000002001 to 24B0000002. The amount goes in twice, quoted as tr_no and bare as advamt,
    // so it has to be a plain number.
    void advance(const char *line, const char *date, const char *amount)
    {
        MainConn.execute(QStringLiteral("INSERT INTO mast_trm (mauto, autotrno, code, typetra, tr_date, tr_no, advamt, AGBILL) "
                                        "VALUES ('%1', LEFT('%1', 10), 7, 'BR', '%2', '%3', %3, 0)")
                             .arg(QLatin1String(line), QLatin1String(date), QLatin1String(amount)));
    }
    AdvanceTransfer::Inputs inputs()
    {
        return {7, QStringLiteral("A9"), Decimal::fromText(QStringLiteral("1000")), QStringLiteral("S"), QStringLiteral("24S0000009")};
    }
    void tick(FrmParaTrans &w, int row)
    {
        LineGrid *g = w.TDBGrid1;
        // The view takes its mouse events through the viewport, and visualRect answers in viewport
        // coordinates. Each click flips the tick, so a second one on the same row takes it off.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(row, 0)).center());
    }
    QStringList adjustments()
    {
        QStringList out;
        for (const auto &r : MainConn.fetch(QStringLiteral("SELECT CONCAT(trsubtrno, '=', rec_amt, EntryType) FROM B_Mast ORDER BY id")).rows)
            out << r.front().toString();
        return out;
    }
};

TEST_F(FrmParaTransTest, TickingAdvancesAndTransferCoverTheBill)
{
    // The later advance goes in first, so finding 01/05/2024 in row 0 shows that the grid does not
    // simply follow the order of insertion.
    advance("24B0000002001", "2024-05-02", "700");
    advance("24B0000001001", "2024-05-01", "600");
    FrmParaTrans w(MainConn, inputs());
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Transfer Amount Entry"));
    EXPECT_EQ(w.Label1->text(), QStringLiteral("For Party : P7"));
    EXPECT_EQ(w.Label2->text(), QStringLiteral("Bill No : A9"));
    EXPECT_EQ(w.Label3->text(), QStringLiteral("For Amount : 1000.00"));
    EXPECT_EQ(w.txtTotal->text(), QStringLiteral("0.00"));
    ASSERT_EQ(w.TDBGrid1->shownRowCount(), 2);
    EXPECT_EQ(w.TDBGrid1->cellText(0, 1), QStringLiteral("01/05/2024"));
    EXPECT_EQ(w.TDBGrid1->cellText(0, 3), QStringLiteral("600.00"));
    EXPECT_TRUE(LayoutCheck::faults(&w).isEmpty()) << LayoutCheck::faults(&w).join(u'\n').toStdString();

    // The Total follows the ticks, on and off again.
    tick(w, 0);
    EXPECT_EQ(w.txtTotal->text(), QStringLiteral("600.00"));
    tick(w, 1);
    EXPECT_EQ(w.txtTotal->text(), QStringLiteral("1300.00"));
    tick(w, 1);
    EXPECT_EQ(w.txtTotal->text(), QStringLiteral("600.00"));
    tick(w, 1);
    // Enter goes from tick to tick, round from the last to the first.
    w.TDBGrid1->setFocus();
    // The last click left row 1 current, so this first Enter has to wrap round to row 0.
    QTest::keyClick(w.TDBGrid1, Qt::Key_Return);
    EXPECT_EQ(w.TDBGrid1->currentRow(), 0);
    EXPECT_EQ(w.TDBGrid1->currentColumn(), 0);
    QTest::keyClick(w.TDBGrid1, Qt::Key_Return);
    EXPECT_EQ(w.TDBGrid1->currentRow(), 1);

    QTest::mouseClick(w.Command1, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    // The ticks add up to 1300 against a bill of 1000: the older advance gives its full 600 and
    // the other only the 400 still open, not its 700.
    EXPECT_EQ(adjustments(), (QStringList{"24B0000001001=600.00C", "24B0000002001=400.00C"}));
    EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT rec_amt FROM A_Mast WHERE autotrno = '24S0000009'")).toString(),
              QStringLiteral("1000.00"));
}

TEST_F(FrmParaTransTest, WithoutAdvancesTransferOnlyClosesAndCancelWritesNothing)
{
    {
        FrmParaTrans w(MainConn, inputs());
        w.show();
        EXPECT_EQ(w.TDBGrid1->shownRowCount(), 0);
        QTest::mouseClick(w.Command1, Qt::LeftButton);
        EXPECT_FALSE(w.isVisible());
    }
    advance("24B0000001001", "2024-05-01", "600");
    FrmParaTrans w(MainConn, inputs());
    w.show();
    tick(w, 0);
    QTest::mouseClick(w.Command2, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    // The tick made before the cancel leaves no adjustment behind, and the bill's rec_amt stays at
    // 0.00.
    EXPECT_TRUE(adjustments().isEmpty());
    EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT rec_amt FROM A_Mast WHERE autotrno = '24S0000009'")).toString(),
              QStringLiteral("0.00"));
}

TEST_F(FrmParaTransTest, InputsThatAreNoNumbersAreRefused)
{
    // The party starts with a digit but is not a number as a whole. The refusal has to come back
    // by itself, as nothing here would close a modal window.
    FrmParaTrans::showModal(MainConn, QStringLiteral("7 OR 1=1"), QStringLiteral("A9"), QStringLiteral("1000"), QStringLiteral("S"),
                            QStringLiteral("24S0000009"));
    EXPECT_EQ(messages->prompts(),
              QStringList{QStringLiteral("The party or the bill amount is not a number: nothing can be transferred.")});
}
