#include "bank/OpeningBill.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/Label.h"
#include "tests/bank/OpeningWindowTest.h"
#include "tests/support/LayoutCheck.h"

#include <QLineEdit>

#include <gtest/gtest.h>

class OpeningBillTest : public OpeningWindowTest<OpeningBill> {
protected:
    void SetUp() override
    {
        OpeningWindowTest::SetUp();
        MainConn.execute(QStringLiteral(
            "INSERT INTO Master (AutoTrNo, AC_CODE, AC_NAME, FLGTYPE, OP_BAL, CDAYS) VALUES "
            "(12, 'C001', 'Mehta Stores', 'R', 1500, 30), (13, 'S001', 'Shah Suppliers', 'P', 0, 45), "
            "(14, 'C002', 'Patel Traders', 'R', 0, 0), (4, 'SBI', 'State Bank', 'B', 0, 0)"));
    }
    QStringList bills(const QString &columns = QStringLiteral("autotrno, party, bill_date, Bill_No, Bill_Amt, PurcFlag, cdays, Editing"))
    {
        return rows(QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM A_Mast WHERE op_flag = 1 ORDER BY autotrno"));
    }
    // Takes the party and keys one bill into its first row.
    void firstBill(const QString &code, const QString &date, const QString &number, const QString &amount)
    {
        take(code);
        typeInCell(0, OpeningBill::ColDate, date);
        typeInCell(0, OpeningBill::ColBillNo, number);
        typeInCell(0, OpeningBill::ColAmount, amount);
    }
    void exit()
    {
        QTest::mouseClick(window->exitButton(), Qt::LeftButton);
    }
};

// A party without opening bills gets one new row at once, as a purchase bill for a
// payable ledger and with the ledger's credit days; left undated, Exit removes it
// and lets the party go.
TEST_F(OpeningBillTest, APartyWithoutBillsStartsWithOneRowThatExitRemovesWhenUndated)
{
    open();
    take(QStringLiteral("S001"));
    EXPECT_TRUE(window->grid()->isVisible());
    EXPECT_EQ(window->nameLabel()->text(), QStringLiteral("Shah Suppliers"));
    EXPECT_EQ(window->openingLabel()->text(), QStringLiteral("0 Cr"));
    EXPECT_EQ(bills(), QStringList{QStringLiteral("24OP000001|13|-|-|0.00|1|45|1")});
    exit();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(bills(), QStringList());
    EXPECT_EQ(prompts(), QStringList());
}

// Bills keyed into the grid are stored as each cell is accepted; Insert refuses a
// second undated row, then numbers the next from the greatest key of any party.
TEST_F(OpeningBillTest, BillsAreWrittenAsTheyAreKeyed)
{
    MainConn.execute(QStringLiteral("INSERT INTO A_Mast (autotrno, party, bill_date, bill_no, bill_amt, rec_amt, op_flag, "
                                    "purcflag) VALUES ('24OP000041', 14, '2024-02-01', 'X', 10, 0, 1, 0)"));
    open();
    firstBill(QStringLiteral("C001"), QStringLiteral("15/02/2024"), QStringLiteral("A/17"), QStringLiteral("1000"));
    EXPECT_EQ(bills(QStringLiteral("autotrno, bill_date, Bill_No, Bill_Amt, PurcFlag, cdays, Editing")).value(1),
              QStringLiteral("24OP000042|2024-02-15|A/17|1000.00|0|30|1"));
    EXPECT_EQ(window->totalLabel()->text(), QStringLiteral("1000 Dr"));

    pressInGrid(Qt::Key_Insert);
    EXPECT_EQ(bills().size(), 3);
    messages->clear();
    pressInGrid(Qt::Key_Insert);
    EXPECT_EQ(prompts(), QStringList{QStringLiteral("Can Not Keep Blank Rows.........First Fill in it......")});
    EXPECT_EQ(bills(QStringLiteral("autotrno")), (QStringList{QStringLiteral("24OP000041"), QStringLiteral("24OP000042"),
                                                             QStringLiteral("24OP000043")}));
    // A purchase bill turns the total.
    typeInCell(1, OpeningBill::ColDate, QStringLiteral("31/03/2024"));
    typeInCell(1, OpeningBill::ColBillNo, QStringLiteral("A/18"));
    typeInCell(1, OpeningBill::ColAmount, QStringLiteral("2500"));
    typeInCell(1, OpeningBill::ColPurchase, QStringLiteral("Y"));
    EXPECT_EQ(window->totalLabel()->text(), QStringLiteral("1500 Cr"));
    EXPECT_EQ(rows(QStringLiteral("SELECT bill_date, PurcFlag FROM A_Mast WHERE autotrno = '24OP000043'")),
              QStringList{QStringLiteral("2024-03-31|1")});
    // An invalid date is refused with its message and not written.
    messages->clear();
    typeInCell(1, OpeningBill::ColDate, QStringLiteral("31/02/2024"));
    EXPECT_EQ(prompts(), QStringList{QStringLiteral("Invalid Date.....Enter Again....")});
    EXPECT_EQ(rows(QStringLiteral("SELECT bill_date FROM A_Mast WHERE autotrno = '24OP000043'")),
              QStringList{QStringLiteral("2024-03-31")});
}

TEST_F(OpeningBillTest, ABillNumberRepeatsOnlyUnderAnotherParty)
{
    MainConn.execute(QStringLiteral("INSERT INTO A_Mast (autotrno, party, bill_date, bill_no, bill_amt, rec_amt, op_flag, "
                                    "purcflag) VALUES ('24OP000001', 12, '2024-02-01', 'O''Neil/5', 10, 0, 1, 0)"));
    open();
    take(QStringLiteral("C001"));
    pressInGrid(Qt::Key_Insert);
    typeInCell(1, OpeningBill::ColDate, QStringLiteral("01/03/2024"));
    typeInCell(1, OpeningBill::ColBillNo, QStringLiteral("O'Neil/5"));
    EXPECT_EQ(prompts(), QStringList{QStringLiteral("Duplicate Bill No. Not Allowed.....Enter Again")});
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM A_Mast WHERE bill_no = 'O''Neil/5'")), QStringList{QStringLiteral("1")});

    take(QStringLiteral("C002"));
    messages->clear();
    typeInCell(0, OpeningBill::ColDate, QStringLiteral("01/03/2024"));
    typeInCell(0, OpeningBill::ColBillNo, QStringLiteral("O'Neil/5"));
    EXPECT_EQ(prompts(), QStringList());
    EXPECT_EQ(rows(QStringLiteral("SELECT party FROM A_Mast WHERE bill_no = 'O''Neil/5' ORDER BY party")),
              (QStringList{QStringLiteral("12"), QStringLiteral("14")}));
}

// A bill already partly received: an amount below the received one is reset to
// 0.00, an equal one accepted; the bill cannot be deleted.
TEST_F(OpeningBillTest, AReceivedBillKeepsItsAmountAndCannotBeDeleted)
{
    MainConn.execute(QStringLiteral("INSERT INTO A_Mast (autotrno, party, bill_date, bill_no, bill_amt, rec_amt, op_flag, "
                                    "purcflag) VALUES ('24OP000001', 12, '2024-02-01', 'A1', 1500, 600, 1, 0), "
                                    "('24OP000002', 12, '2024-02-02', 'A2', 300, NULL, 1, 0)"));
    open();
    take(QStringLiteral("C001"));
    typeInCell(0, OpeningBill::ColAmount, QStringLiteral("500"));
    EXPECT_EQ(prompts(), QStringList{QStringLiteral("Bill Amount is Less than Received amount.....Enter again....")});
    EXPECT_EQ(bills(QStringLiteral("Bill_Amt")).value(0), QStringLiteral("0.00"));
    messages->clear();
    typeInCell(0, OpeningBill::ColAmount, QStringLiteral("600"));
    EXPECT_EQ(prompts(), QStringList());
    EXPECT_EQ(bills(QStringLiteral("Bill_Amt")).value(0), QStringLiteral("600.00"));

    window->grid()->setCurrentCell(0, OpeningBill::ColBillNo);
    messages->queueAnswer(Msg::Yes);
    pressInGrid(Qt::Key_Delete);
    EXPECT_EQ(prompts(), (QStringList{QStringLiteral("Are you Sure..."),
                                      QStringLiteral("Bill Already Received/Paid So,You can't Delete It........")}));
    EXPECT_EQ(bills().size(), 2);
    // A received amount stored as Null counts as nothing received.
    messages->clear();
    window->grid()->setCurrentCell(1, OpeningBill::ColBillNo);
    messages->queueAnswer(Msg::Yes);
    pressInGrid(Qt::Key_Delete);
    EXPECT_EQ(prompts(), QStringList{QStringLiteral("Are you Sure...")});
    EXPECT_EQ(bills(QStringLiteral("autotrno")), QStringList{QStringLiteral("24OP000001")});
    EXPECT_EQ(window->totalLabel()->text(), QStringLiteral("600 Dr"));
}

TEST_F(OpeningBillTest, ExitComparesTheBillsWithTheOpeningBalance)
{
    struct Case {
        const char *code;
        const char *purchase;  // the bill's purchase cell
        const char *amount;
        bool mismatch;
    };
    const Case cases[] = {{"C001", "N", "1500", false}, {"C001", "Y", "1500", true}, {"C002", "N", "700", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.purchase);
        MainConn.execute(QStringLiteral("DELETE FROM A_Mast"));
        messages->clear();
        open();
        firstBill(QString::fromLatin1(c.code), QStringLiteral("01/03/2024"), QStringLiteral("B1"), QString::fromLatin1(c.amount));
        typeInCell(0, OpeningBill::ColPurchase, QString::fromLatin1(c.purchase));
        exit();
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(prompts(), c.mismatch ? QStringList{QStringLiteral(
                                              "Opening Balance and Opening Bill Amount Mismatch............Retry.....")}
                                        : QStringList());
        EXPECT_EQ(bills(QStringLiteral("Editing")), QStringList{QStringLiteral("0")});
    }
    // A zero balance with a sale and a purchase bill of equal amounts passes.
    MainConn.execute(QStringLiteral("DELETE FROM A_Mast"));
    messages->clear();
    open();
    firstBill(QStringLiteral("C002"), QStringLiteral("01/03/2024"), QStringLiteral("S1"), QStringLiteral("700"));
    pressInGrid(Qt::Key_Insert);
    typeInCell(1, OpeningBill::ColDate, QStringLiteral("02/03/2024"));
    typeInCell(1, OpeningBill::ColBillNo, QStringLiteral("P1"));
    typeInCell(1, OpeningBill::ColAmount, QStringLiteral("700"));
    typeInCell(1, OpeningBill::ColPurchase, QStringLiteral("Y"));
    EXPECT_EQ(window->totalLabel()->text(), QStringLiteral("0.00"));
    exit();
    EXPECT_EQ(prompts(), QStringList());
}

// A party another workstation holds is refused, with or without rows; typing in
// the code box lets the party go and the grid takes no more keys.
TEST_F(OpeningBillTest, APartyHeldElsewhereIsRefused)
{
    OpeningRows::Hold elsewhere(other(), OpeningRows::bills());
    ASSERT_EQ(elsewhere.take(12), OpeningRows::Hold::Outcome::Taken);
    open();
    take(QStringLiteral("C001"));
    EXPECT_EQ(prompts(), QStringList{QStringLiteral(
                             "Sorry....Another User Exists On the Same Party....Wait....Record Has Locked.......")});
    EXPECT_FALSE(window->grid()->isVisible());
    EXPECT_EQ(window->codeBox()->text(), QString());
    EXPECT_EQ(bills(), QStringList());
    elsewhere.release();

    take(QStringLiteral("C001"));
    EXPECT_EQ(window->heldOwner(), 12);
    EXPECT_EQ(elsewhere.take(12), OpeningRows::Hold::Outcome::HeldElsewhere);
    QTest::keyClick(window->codeBox(), Qt::Key_Backspace);
    EXPECT_EQ(window->heldOwner(), 0);
    EXPECT_FALSE(window->grid()->isEnabled());
    EXPECT_EQ(window->openingLabel()->text(), QStringLiteral("0.00"));
    // The undated row went with the release; the other workstation may now take it.
    EXPECT_EQ(bills(), QStringList());
    EXPECT_EQ(elsewhere.take(12), OpeningRows::Hold::Outcome::Taken);
    elsewhere.release();
}

// Without the right to change cells, nothing typed reaches a bill.
TEST_F(OpeningBillTest, WithoutTheRightToChangeNoCellChanges)
{
    MainConn.execute(QStringLiteral("INSERT INTO A_Mast (autotrno, party, bill_date, bill_no, bill_amt, rec_amt, op_flag, "
                                    "purcflag) VALUES ('24OP000001', 12, '2024-02-01', 'A1', 1500, 0, 1, 0)"));
    clerkWithout({QStringLiteral("1.7.b")});
    open();
    take(QStringLiteral("C001"));
    EXPECT_EQ(prompts(), QStringList{QStringLiteral("Sorry.......You Have No Rights .........")});
    typeInCell(0, OpeningBill::ColAmount, QStringLiteral("99"));
    typeInCell(0, OpeningBill::ColBillNo, QStringLiteral("Z"));
    EXPECT_EQ(bills(QStringLiteral("bill_no, Bill_Amt")), QStringList{QStringLiteral("A1|1500.00")});
}

// A row another workstation changed since it was shown is told once and shown
// again as it now stands.
TEST_F(OpeningBillTest, ARowChangedElsewhereIsShownAgain)
{
    MainConn.execute(QStringLiteral("INSERT INTO A_Mast (autotrno, party, bill_date, bill_no, bill_amt, rec_amt, op_flag, "
                                    "purcflag) VALUES ('24OP000001', 12, '2024-02-01', 'A1', 1500, 0, 1, 0)"));
    open();
    take(QStringLiteral("C001"));
    other().execute(QStringLiteral("UPDATE A_Mast SET rec_amt = 200"));  // a receipt adjusted against it
    typeInCell(0, OpeningBill::ColAmount, QStringLiteral("1800"));
    ASSERT_EQ(messages->shown().size(), 1u);
    EXPECT_TRUE(prompts().value(0).startsWith(QLatin1String("This row was changed or removed at another workstation")));
    EXPECT_EQ(bills(QStringLiteral("Bill_Amt, rec_amt")), QStringList{QStringLiteral("1500.00|200.00")});
    EXPECT_EQ(window->cells().value(0, OpeningBill::ColAmount).toString(), QStringLiteral("1500.00"));
    typeInCell(0, OpeningBill::ColAmount, QStringLiteral("1800"));
    EXPECT_EQ(bills(QStringLiteral("Bill_Amt")), QStringList{QStringLiteral("1800.00")});
}

// By keys alone: the party code and Tab (or Enter) take the party and put the
// caret in the first row's date, typed over its pattern "  /  /    " as digits
// only; Enter takes it and goes on to the bill number, which F2 opens (F2 again
// while it is open changes nothing; Shift for the capitals is passed over) and Enter
// takes. The bill stands whole, and the two-line headings show whole.
TEST_F(OpeningBillTest, APartyAndItsBillByKeysAlone)
{
    open();
    for (Qt::Key takes : {Qt::Key_Tab, Qt::Key_Return}) {
        SCOPED_TRACE(takes);
        window->codeBox()->setFocus();
        ASSERT_TRUE(WidgetDriver::waitUntil([&] { return window->codeBox()->hasFocus(); }));
        window->codeBox()->selectAll();
        QTest::keyClicks(window->codeBox(), takes == Qt::Key_Tab ? QStringLiteral("C001") : QStringLiteral("C002"));
        QTest::keyClick(window->codeBox(), takes);
        LineGrid *grid = window->grid();
        ASSERT_TRUE(WidgetDriver::waitUntil([&] { return grid->editActive(); }))
            << "the focus is in " << QApplication::focusWidget()->objectName().toStdString();
        EXPECT_EQ(grid->currentColumn(), OpeningBill::ColDate);
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->displayText(), QStringLiteral("  /  /    "));
        QTest::keyClicks(editor, QStringLiteral("20032024"));
        EXPECT_EQ(editor->displayText(), QStringLiteral("20/03/2024"));
        QTest::keyClick(editor, Qt::Key_Return);
        EXPECT_FALSE(grid->editActive());
        EXPECT_EQ(grid->currentColumn(), OpeningBill::ColBillNo);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        ASSERT_TRUE(grid->editActive());
        QTest::keyClick(grid, Qt::Key_F2);  // the grid hands its keys to the open cell
        // Capitals come with Shift, a key the cell's editor does not take.
        QTest::keyPress(QApplication::focusWidget(), Qt::Key_Shift);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("OB"), Qt::ShiftModifier);
        QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Shift);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("2"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(grid->currentColumn(), OpeningBill::ColAmount);
        EXPECT_TRUE(LayoutCheck::faults(window.get()).isEmpty()) << LayoutCheck::faults(window.get()).join(u'\n').toStdString();
    }
    EXPECT_EQ(bills(QStringLiteral("party, bill_date, Bill_No, Editing")),
              (QStringList{QStringLiteral("12|2024-03-20|OB2|0"), QStringLiteral("14|2024-03-20|OB2|1")}));
    EXPECT_EQ(prompts(), QStringList());
}

// A workstation that stopped with a party open holds nothing: its server lock went
// with its connection. The party is taken at once; the row it left keyed no further
// than its date goes, as the undated one does, and its whole bills stay.
TEST_F(OpeningBillTest, APartyLeftOpenByAStoppedWorkstationIsTakenAgain)
{
    MainConn.execute(QStringLiteral("INSERT INTO A_Mast (autotrno, party, bill_date, bill_no, bill_amt, rec_amt, op_flag, "
                                    "purcflag, Editing) VALUES ('24OP000001', 12, '2024-02-01', 'A1', 1500, 0, 1, 0, 1), "
                                    "('24OP000002', 12, '2024-03-20', NULL, 0, 0, 1, 0, 1), "
                                    "('24OP000003', 12, NULL, NULL, 0, 0, 1, 0, 1)"));
    open();
    take(QStringLiteral("C001"));
    EXPECT_EQ(prompts(), QStringList());
    EXPECT_EQ(window->heldOwner(), 12);
    EXPECT_EQ(bills(QStringLiteral("autotrno, Bill_No, Editing")), QStringList{QStringLiteral("24OP000001|A1|1")});
    exit();
    EXPECT_EQ(bills(QStringLiteral("autotrno, Editing")), QStringList{QStringLiteral("24OP000001|0")});
}

