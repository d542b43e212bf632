/*
 * Drives the bill allocation window FrmCrDbAgs against a real test database. Each test puts bills
 * in a_mast and allocations in b_mast, hands the side, party, key, amount and date over through
 * the window's static members, then builds the window, which reads them along with the stored
 * rows. Keys and clicks go straight to the window's handlers, and the results are read back from
 * the grid, the recorded prompts and the two tables. The rule behind most checks is that loading
 * lowers rec_amt by what the stored rows had added, so the window has to end in a save, a cancel
 * or a close to bring bills and rows into step again.
 */
#include "common/BalanceCheck.h"
#include "common/Globals.h"
#include "common/SqlLiterals.h"
#include "lookup/LookupHandover.h"
#include "platform/MessageLayer.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/FlexGrid.h"
#include "platform/controls/KeyCodes.h"
#include "platform/controls/Label.h"
#include "platform/controls/NumericBox.h"
#include "platform/controls/TextBox.h"
#include "platform/db/Connection.h"
#include "tests/support/Workstation.h"
#include "tests/vouchers/VoucherRows.h"
#include "vouchers/FrmCrDbAgs.h"

#include <gtest/gtest.h>

namespace {

constexpr int Party = 3;
constexpr int OtherParty = 4;
// The b_mast rows carry this as their Autotrno, so it ties the rows seeded by stored(), the key
// handed to the window and the rows read by storedRows() together.
const QString Key = QStringLiteral("24E0000001");

}  // namespace

// The window takes its input from static members, so a value left by one test would reach the
// next; SetUp therefore hands over a full set each time. A test that wants another side or amount
// calls handOver again before it builds its window.
class FrmCrDbAgsTest : public WorkstationTest {
protected:
    void SetUp() override
    {
        WorkstationTest::SetUp();
        VoucherRows::ledger(MainConn, Party, "A", "PARTY A");
        VoucherRows::ledger(MainConn, OtherParty, "B", "PARTY B");
        handOver("Credit", "1500");
    }
    void TearDown() override
    {
        // The opener set by the F10 test captures a local list by reference. Replacing it here
        // keeps a later lookup from calling a lambda whose list is gone.
        setLookupOpener([](const LookupRequest &, QWidget *) {});
        WorkstationTest::TearDown();
    }
    // Has to run before the window is constructed. The date goes in day first: 05/04/2024 is 5
    // April, which a saved row shows as tr_date 2024-04-05.
    static void handOver(const QString &side, const QString &amount)
    {
        FrmCrDbAgs::AgainstSide = side;
        FrmCrDbAgs::AgainstPartyId = QString::number(Party);
        FrmCrDbAgs::AgainstKey = Key;
        FrmCrDbAgs::AgainstAmount = Decimal::fromText(amount);
        FrmCrDbAgs::AgainstDate = QStringLiteral("05/04/2024");
    }
    // What a bill has outstanding is bill_amt less rec_amt, so amount 1000 with received 400
    // leaves 600. Both go into the statement as bare text and must be plain numbers. The opening
    // and purchase flags matter to the F10 list, which uses them to place opening bills on a side.
    void bill(const QString &key, const QString &number, const QString &amount, const QString &received = "0",
              int opening = 0, int purchase = 0, int party = Party)
    {
        MainConn.execute(QStringLiteral("insert into a_mast (autotrno, bill_no, bill_date, party, bill_amt, rec_amt, op_flag, purcflag) "
                                        "values (%1, %2, '2024-04-01', %3, %4, %5, %6, %7)")
                             .arg(Sql_Value(DbValue(key), 200), Sql_Value(DbValue(number), 200), QString::number(party),
                                  amount, received, QString::number(opening), QString::number(purchase)));
    }
    // Adds the allocation without touching the bill's rec_amt, so the caller must give bill() a
    // matching figure: P 100 with kasar 5 needs 105, L 50 needs -50. The bill has to be inserted
    // first, because the row's bill_no is looked up from a_mast.
    void stored(const QString &billKey, const QString &flag, const QString &amount, const QString &kasar = "0")
    {
        MainConn.execute(QStringLiteral("insert into b_mast (Autotrno, tr_date, party, bautotrno, bill_no, plflag, rec_amt, kapatamt, tdsamt) "
                                        "values (%1, '2024-04-05', %2, %3, (select bill_no from a_mast where autotrno = %3), %4, %5, %6, 0)")
                             .arg(Sql_Value(DbValue(Key), 200), QString::number(Party), Sql_Value(DbValue(billKey), 200),
                                  Sql_Value(DbValue(flag), 200), amount, kasar));
    }
    QString received(const QString &billKey)
    {
        return MainConn.scalar(QStringLiteral("select rec_amt from a_mast where autotrno = ") + Sql_Value(DbValue(billKey), 200))
            .toString();
    }
    QStringList storedRows()
    {
        // concat_ws leaves out null columns instead of writing an empty field, so a null would
        // shorten the text and fail the comparison. The order by bill_no makes the list
        // independent of the order of insertion.
        QStringList out;
        for (const auto &r : MainConn.fetch(QStringLiteral("select concat_ws('|', plflag, bill_no, bautotrno, rec_amt, kapatamt, tdsamt, "
                                                           "party, tr_date) from b_mast where autotrno = ")
                                            + Sql_Value(DbValue(Key), 200) + QStringLiteral(" order by bill_no"))
                                 .rows)
            out << r[0].toString();
        return out;
    }
    // Joins the seven columns, ending with the bill's key. Rows 0 and 1 hold the two-line heading,
    // so entries start at row 2.
    static QString gridRow(const FrmCrDbAgs &w, int row)
    {
        QStringList cells;
        for (int c = 0; c < 7; ++c)
            cells << w.Grid2->textMatrix(row, c);
        return cells.join(u'|');
    }
    // Types into a cell through its editor and closes it with Enter.
    static void type(FrmCrDbAgs &w, int row, int col, const QString &text)
    {
        w.Grid2->setCurrentCell(row, col);
        // The key press only opens the editor; setText then replaces whatever it put there, so the
        // first character is not doubled. The Enter goes to the editor's own handler, which
        // carries the value into the grid and runs the row checks.
        int key = text.isEmpty() ? '0' : text.at(0).unicode();
        w.gridKeyPress(key);
        int enter = KeyCode::Return;
        if (col <= 1) {
            w.Text4->setText(text);
            w.text4KeyPress(enter);
        } else {
            w.MyNum2->setText(text);
            w.myNum2KeyPress(enter);
        }
    }
};

TEST_F(FrmCrDbAgsTest, AKeyWithoutRowsOpensOnOneFreshRow)
{
    bill("24S0000001", "S1", "1000", "200");
    FrmCrDbAgs w(MainConn);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Against Bill Entry"));
    EXPECT_EQ(w.Label1->text(), QStringLiteral("Credit Bill Amount : 1500.00"));
    EXPECT_EQ(w.BillAmt->text(), QStringLiteral("1500.00"));
    EXPECT_EQ(w.Billdt->text(), QStringLiteral("05/04/2024"));
    EXPECT_EQ(w.Grid2->rows(), 3);
    EXPECT_EQ(gridRow(w, 0), QStringLiteral("Add(P)/|Bill No|AMOUNT| KASAR|T.D.S.|Balance|Bill_Id"));
    EXPECT_EQ(gridRow(w, 1), QStringLiteral("Less(L)||||||"));
    // With nothing stored the window still offers one row, flagged P. Its balance reads 0.00 here,
    // while a row appended later by Enter has an empty balance.
    EXPECT_EQ(gridRow(w, 2), QStringLiteral("P||0.00|0.00|0.00|0.00|"));
    EXPECT_EQ(w.Label3->text(), QStringLiteral("0.00"));
    // No allocation is stored under the key, so the load has nothing to take out and the 200
    // received stays.
    EXPECT_EQ(received("24S0000001"), QStringLiteral("200.00"));
    w.cancelClick();
}

TEST_F(FrmCrDbAgsTest, TheLoadTakesTheStoredRowsOutAndCancelOrTheCloseBoxPutsThemBack)
{
    bill("24S0000001", "S1", "1000", "105");
    bill("24S0000002", "S2", "1000", "-50");
    bill("24S0000003", "S3", "1000", "300");
    stored("24S0000001", "P", "100", "5");
    stored("24S0000002", "L", "50");
    stored("24S0000003", "P", "300");
    const QStringList before = storedRows();
    // The second pass loads what the first one put back, so an incomplete restore by Cancel would
    // also show up in the close box pass.
    for (const bool closeBox : {false, true}) {
        FrmCrDbAgs w(MainConn);
        w.show();
        EXPECT_EQ(w.Grid2->rows(), 5);
        // The balance is worked out after the stored amount was taken out of the bill: 1000 - 0
        // received - 100 - 5 kasar = 895. The L row below goes the other way: 1000 + 50 = 1050.
        EXPECT_EQ(gridRow(w, 2), QStringLiteral("P|S1|100.00|5.00|0.00|895.00|24S0000001"));
        EXPECT_EQ(gridRow(w, 3), QStringLiteral("L|S2|50.00|0.00|0.00|1050.00|24S0000002"));
        EXPECT_EQ(received("24S0000001"), QStringLiteral("0.00"));  // P 100 + kasar 5 lowered by 105
        EXPECT_EQ(received("24S0000002"), QStringLiteral("0.00"));
        EXPECT_EQ(received("24S0000003"), QStringLiteral("0.00"));
        // 100 + 5 kasar + 50 + 300: kasar counts towards the total, and the L row is added to it,
        // not subtracted.
        EXPECT_EQ(w.Label3->text(), QStringLiteral("455.00"));
        if (closeBox)
            w.close();
        else
            w.Command2->click();
        EXPECT_EQ(storedRows(), before) << closeBox;
        EXPECT_EQ(received("24S0000001"), QStringLiteral("105.00")) << closeBox;
        EXPECT_EQ(received("24S0000002"), QStringLiteral("-50.00")) << closeBox;
        EXPECT_EQ(received("24S0000003"), QStringLiteral("300.00")) << closeBox;
    }
    const QStringList bills = billDifferences(MainConn);
    EXPECT_TRUE(bills.isEmpty()) << bills.join(u'\n').toStdString();
}

TEST_F(FrmCrDbAgsTest, F10OffersTheSidesOutstandingBillsAndFillsTheRow)
{
    // 24S0000001 and 24P0000001 have the same zero flags, so their side has to come from the key
    // or number. The two opening bills are told apart by purcflag: 0 is listed for Credit, 1 for
    // Debit. S2 drops out with 1000 - 1000 = 0, and S9 because it belongs to the other party.
    bill("24S0000001", "S1", "1000", "400");
    bill("24S0000002", "S2", "1000", "1000");           // nothing outstanding
    bill("24P0000001", "P1", "700");
    bill("OP-SALE", "OS", "300", "0", 1, 0);
    bill("OP-PURCHASE", "OPU", "200", "0", 1, 1);
    bill("24S0000009", "S9", "900", "0", 0, 0, OtherParty);
    QStringList listed;
    // Stands in for the lookup window: runs the query the form prepared and answers with the first
    // key through HelpResult. The order by is appended so that the first key is predictable; the
    // sixth column of the query must be autotrno.
    setLookupOpener([&](const LookupRequest &, QWidget *) {
        listed.clear();
        EXPECT_EQ(HelpKind, QStringLiteral("HELPGRID"));
        EXPECT_EQ(HelpKeyColumn, QStringLiteral("autotrno"));
        EXPECT_EQ(HelpConnection, QStringLiteral("MainConn"));
        EXPECT_EQ(HelpMode, 0);
        const ResultData r = MainConn.fetch(HelpQuery + QStringLiteral(" order by autotrno"));
        for (const auto &row : r.rows)
            listed << row[5].toString();
        HelpResult = listed.isEmpty() ? QString() : listed.front();
    });
    for (const char *side : {"Credit", "Debit"}) {
        handOver(QString::fromLatin1(side), "1500");
        FrmCrDbAgs w(MainConn);
        w.Grid2->setCurrentCell(2, 1);
        int key = KeyCode::F10;
        w.gridKeyDown(key, 0);
        // A handled key comes back as 0, which tells the caller not to process it further.
        EXPECT_EQ(key, 0);
        if (QLatin1String(side) == QLatin1String("Credit")) {
            EXPECT_EQ(listed.join(u','), QStringLiteral("24S0000001,OP-SALE"));
            // The proposed amount is the whole outstanding, 1000 - 400 = 600, which leaves a
            // balance of 0.00.
            EXPECT_EQ(gridRow(w, 2), QStringLiteral("P|S1|600.00|0.00|0.00|0.00|24S0000001"));
            EXPECT_EQ(w.Label3->text(), QStringLiteral("600.00"));
        } else {
            EXPECT_EQ(listed.join(u','), QStringLiteral("24P0000001,OP-PURCHASE"));
            EXPECT_EQ(gridRow(w, 2), QStringLiteral("P|P1|700.00|0.00|0.00|0.00|24P0000001"));
        }
        w.cancelClick();
    }
}

TEST_F(FrmCrDbAgsTest, TheFlagColumnTakesOnlyPOrL)
{
    FrmCrDbAgs w(MainConn);
    // Qt reports a child widget as not visible while its window is hidden, so the visibility
    // checks below need the window shown.
    w.show();
    w.Grid2->setCurrentCell(2, 0);
    int key = 'x';
    w.gridKeyPress(key);
    EXPECT_EQ(key, 0);
    EXPECT_FALSE(w.Text4->isVisible());
    key = 'l';
    w.gridKeyPress(key);
    EXPECT_TRUE(w.Text4->isVisible());
    EXPECT_EQ(w.Text4->text(), QStringLiteral("L"));
    EXPECT_EQ(w.Text4->maxLength(), 1);
    // What is typed in the text editor comes in capitals; quotes never.
    for (const auto &[typed, taken] : {std::pair{int('a'), int('A')}, std::pair{int('\''), 0}, std::pair{int('"'), 0}}) {
        int k = typed;
        w.text4KeyPress(k);
        EXPECT_EQ(k, taken) << typed;
    }
    const QRect cell = w.Grid2->cellRect(2, 0);
    // cellRect is relative to the grid, while the editor is placed in the grid's parent, hence the
    // shift by the grid's position.
    EXPECT_EQ(w.Text4->geometry(), QRect(w.Grid2->pos() + cell.topLeft(), cell.size()));
    EXPECT_FALSE(w.MyNum2->isVisible());
    // Typing in the amount column opens the numeric editor instead.
    w.Text4->hide();
    w.Grid2->setCurrentCell(2, 2);
    key = '5';
    w.gridKeyPress(key);
    EXPECT_TRUE(w.MyNum2->isVisible());
    EXPECT_FALSE(w.Text4->isVisible());
    w.cancelClick();
}

TEST_F(FrmCrDbAgsTest, EnterFindsTheBillProposesItsOutstandingAndAppendsARow)
{
    bill("24S0000001", "S1", "1000", "400");
    FrmCrDbAgs w(MainConn);
    w.show();
    // The bill is found by its number alone; key and outstanding amount are filled in from a_mast
    // and the cursor moves on to the amount.
    type(w, 2, 1, "S1");
    EXPECT_EQ(gridRow(w, 2), QStringLiteral("P|S1|600.00|0.00|0.00|0.00|24S0000001"));
    EXPECT_EQ(w.Grid2->currentColumn(), 2);
    type(w, 2, 2, "250");
    // The balance follows the typed amount: 600 outstanding - 250 = 350. Once the row passes, a
    // fresh one is appended and the cursor goes to its flag column.
    EXPECT_EQ(gridRow(w, 2), QStringLiteral("P|S1|250.00|0.00|0.00|350.00|24S0000001"));
    EXPECT_EQ(w.Grid2->rows(), 4);
    EXPECT_EQ(gridRow(w, 3), QStringLiteral("P||0.00|0.00|0.00||"));
    EXPECT_EQ(w.Grid2->currentRow(), 3);
    EXPECT_EQ(w.Grid2->currentColumn(), 0);
    EXPECT_EQ(w.Label3->text(), QStringLiteral("250.00"));
    EXPECT_TRUE(messages->prompts().isEmpty()) << messages->prompts().join(u'|').toStdString();
    w.cancelClick();
}

TEST_F(FrmCrDbAgsTest, EnterTellsWhatIsWrongWithARow)
{
    bill("24S0000001", "S1", "1000", "400");
    FrmCrDbAgs w(MainConn);
    w.show();
    // No bill number yet.
    w.Grid2->setCurrentCell(2, 2);
    w.enterProcessing();
    EXPECT_EQ(messages->prompts().join(u'|'), QStringLiteral("Must Enter Bill No....Press <F10>"));
    EXPECT_EQ(w.Grid2->currentColumn(), 1);
    messages->clear();
    // A number no bill of the party has.
    type(w, 2, 1, "S7");
    EXPECT_EQ(messages->prompts().join(u'|'), QStringLiteral("Bill No. not Found !!!! Press <F10> For Help"));
    EXPECT_EQ(gridRow(w, 2), QStringLiteral("P||0.00|0.00|0.00|0.00|"));
    messages->clear();
    // More than the bill has outstanding.
    type(w, 2, 1, "S1");
    // 700 against 600 outstanding is refused: the cursor stays on the amount and no row is
    // appended. Typing 100 afterwards passes and creates row 3, which the duplicate check below
    // needs.
    type(w, 2, 2, "700");
    EXPECT_EQ(messages->prompts().join(u'|'), QStringLiteral("Amount Total > Bill_amt "));
    EXPECT_EQ(w.Grid2->currentColumn(), 2);
    EXPECT_EQ(w.Grid2->rows(), 3);
    messages->clear();
    type(w, 2, 2, "100");
    // The same bill on the next row.
    type(w, 3, 1, "S1");
    EXPECT_EQ(messages->prompts().join(u'|'), QStringLiteral("Duplicate Bill Not Allowed..."));
    // The refused number is emptied out of the row, so the same bill cannot remain there twice.
    EXPECT_EQ(w.Grid2->textMatrix(3, 1), QString());
    EXPECT_EQ(w.Grid2->currentColumn(), 1);
    w.cancelClick();
}

TEST_F(FrmCrDbAgsTest, DeletingTheOnlyRowLeavesAFreshRowFlaggedWithABlank)
{
    bill("24S0000001", "S1", "1000");
    FrmCrDbAgs w(MainConn);
    w.show();
    type(w, 2, 1, "S1");
    w.Grid2->setCurrentCell(2, 1);
    // Answers are queued before the key that raises the question. The key is set again for the
    // second try, since the handler takes it by reference and may have changed it.
    messages->queueAnswer(Msg::No);
    int key = KeyCode::Delete;
    w.gridKeyDown(key, 0);
    EXPECT_EQ(w.Grid2->textMatrix(2, 1), QStringLiteral("S1"));
    messages->queueAnswer(Msg::Yes);
    key = KeyCode::Delete;
    w.gridKeyDown(key, 0);
    EXPECT_EQ(w.Grid2->rows(), 3);
    // The replacement row has a blank as its flag, unlike the P of a row made by the load or by
    // Enter.
    EXPECT_EQ(gridRow(w, 2), QStringLiteral(" ||0.00|0.00|0.00||"));
    EXPECT_EQ(w.Label3->text(), QStringLiteral("0.00"));
    EXPECT_EQ(messages->prompts().join(u'|'),
              QStringLiteral("Are You Sure To Delete Row ? |Are You Sure To Delete Row ? "));
    w.cancelClick();
}

TEST_F(FrmCrDbAgsTest, SaveRefusesATotalAboveTheAmount)
{
    handOver("Credit", "1000");
    // The bill is far larger than the amount handed over, so 1000.01 passes the check against the
    // bill and it is the total check in Save that refuses it, by 0.01.
    bill("24S0000001", "S1", "5000", "10");
    stored("24S0000001", "P", "10");
    {
        FrmCrDbAgs w(MainConn);
        w.show();
        type(w, 2, 2, "1000.01");
        w.Grid2->setCurrentCell(2, 2);
        w.saveClick();
        EXPECT_EQ(messages->prompts().join(u'|'), QStringLiteral("Total Does not telly....? Actual Amount is : 1000.00"));
        EXPECT_FALSE(w.isDone());
        EXPECT_EQ(w.Grid2->currentRow(), 2);
        EXPECT_EQ(w.Grid2->currentColumn(), 0);
        EXPECT_EQ(received("24S0000001"), QStringLiteral("0.00"));  // still as loaded
        // The load lowers rec_amt but leaves the b_mast rows in place, and a refused save must not
        // touch them either.
        EXPECT_EQ(storedRows().size(), 1);
        w.close();
        EXPECT_TRUE(w.isDone());
    }
    // The window closed by its close box: the stored row back in its bill.
    EXPECT_EQ(storedRows(), QStringList{QStringLiteral("P|S1|24S0000001|10.00|0.00|0.00|3|2024-04-05")});
    EXPECT_EQ(received("24S0000001"), QStringLiteral("10.00"));
}

TEST_F(FrmCrDbAgsTest, SaveWritesRowsTwoAndFourAroundAnEmptiedRow)
{
    handOver("Credit", "1000");
    bill("24S0000001", "S1", "5000", "10");
    bill("24S0000002", "S2", "5000");
    bill("24S0000003", "S3", "5000");
    stored("24S0000001", "P", "10");
    FrmCrDbAgs w(MainConn);
    w.show();
    // The three amounts come to 599 + 1 + 400 = 1000, exactly the amount handed over, so each
    // passes without a prompt.
    type(w, 2, 2, "599");  // row 2: the stored row's bill, now 599
    type(w, 3, 1, "S3");
    type(w, 3, 2, "1");
    type(w, 4, 1, "S2");
    type(w, 4, 2, "400");
    ASSERT_TRUE(messages->prompts().isEmpty()) << messages->prompts().join(u'|').toStdString();
    // Row 3's bill number emptied by Esc in its editor.
    w.Grid2->setCurrentCell(3, 1);
    int key = 'x';
    // The key press is there to open the editor, as Esc is handled by the editor and not by the
    // grid.
    w.gridKeyPress(key);
    key = KeyCode::Escape;
    w.text4KeyDown(key, 0);
    EXPECT_EQ(w.Grid2->textMatrix(3, 1), QString());
    EXPECT_FALSE(w.Text4->isVisible());
    w.saveClick();
    EXPECT_TRUE(messages->prompts().isEmpty()) << messages->prompts().join(u'|').toStdString();
    EXPECT_TRUE(w.isDone());
    EXPECT_EQ(storedRows(), (QStringList{QStringLiteral("P|S1|24S0000001|599.00|0.00|0.00|3|2024-04-05"),
                                         QStringLiteral("P|S2|24S0000002|400.00|0.00|0.00|3|2024-04-05")}));
    // 599 and not 609, because the load had already taken the stored 10 out of the bill. S3 stays
    // at 0.00: a row without a bill number is skipped, and the rows after it are still saved.
    EXPECT_EQ(received("24S0000001"), QStringLiteral("599.00"));
    EXPECT_EQ(received("24S0000002"), QStringLiteral("400.00"));
    EXPECT_EQ(received("24S0000003"), QStringLiteral("0.00"));
    const QStringList bills = billDifferences(MainConn);
    EXPECT_TRUE(bills.isEmpty()) << bills.join(u'\n').toStdString();
}

TEST_F(FrmCrDbAgsTest, NineHundredNinetyNineIsSavedAgainstAThousand)
{
    handOver("Debit", "1000");
    bill("24P0000001", "P1", "5000");
    FrmCrDbAgs w(MainConn);
    w.show();
    type(w, 2, 1, "P1");
    // A total below the amount is saved without a question; the refusal is for a total above it.
    type(w, 2, 2, "999");
    w.saveClick();
    EXPECT_TRUE(w.isDone());
    EXPECT_EQ(storedRows(), QStringList{QStringLiteral("P|P1|24P0000001|999.00|0.00|0.00|3|2024-04-05")});
    EXPECT_EQ(received("24P0000001"), QStringLiteral("999.00"));
}

TEST_F(FrmCrDbAgsTest, APartyClearedMeanwhileLeavesAllAsLoaded)
{
    bill("24S0000001", "S1", "1000", "100");
    stored("24S0000001", "P", "100");
    FrmCrDbAgs w(MainConn);
    w.show();
    // Runs after the load, so the window still holds rows for party 3 while no bill belongs to
    // that party any more. Save has to look at a_mast again to notice it.
    MainConn.execute("update a_mast set party = 99");  // another user cleared the party's bills
    w.saveClick();
    EXPECT_EQ(messages->prompts().join(u'|'), QStringLiteral("Already Cleared by Another User"));
    EXPECT_FALSE(w.isDone());
    EXPECT_EQ(storedRows().size(), 1);
    // The refused save neither writes nor puts back, so the bill stays lowered until the window is
    // cancelled.
    EXPECT_EQ(received("24S0000001"), QStringLiteral("0.00"));
    w.cancelClick();
    // Cancel restores the 100 although the bill now carries party 99, so putting back must not
    // depend on the party still matching.
    EXPECT_EQ(received("24S0000001"), QStringLiteral("100.00"));
}
