// The year-end window, worked as the operator works it.
#include "common/Gates.h"
#include "maintenance/YearEnd.h"
#include "platform/controls/CheckBox.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/Label.h"
#include "platform/controls/ProgressBar.h"
#include "schema/SchemaInstaller.h"
#include "tests/maintenance/YearEndFixture.h"
#include "tests/support/LayoutCheck.h"

#include <QTest>
#include <gtest/gtest.h>

// Adds two ledgers to the base fixture whose figures, -500 and 500, cancel out, so a complete
// carry into the new year has to sum to zero.
class YearEndTest : public YearEndFixture {
protected:
    void SetUp() override
    {
        YearEndFixture::SetUp();
        // The installation's template under this program's suffix word.
        const QString templateDb = QStringLiteral("DYEAR") + DbSuffix;
        // Put on the fixture's list before the copy is tried, so a copy that fails halfway still
        // leaves its name there.
        made << templateDb;
        SchemaInstaller::copyStructure(SrvConn, dbs().yearName(), templateDb);
        CompNo = 7;
        ledger(closing, 1, QStringLiteral("CAPITAL"), g(capital), "0", "-500");
        ledger(closing, 2, QStringLiteral("SBI"), g(bank), "0", "500");
    }
    // Sends a real left press and release to the middle of the widget, so the window's own event
    // handling is tested and no handler is called directly.
    static void click(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton); }
};

TEST_F(YearEndTest, ACaptionTogglesItsOptionAndTheLabelsFollow)
{
    YearEnd w(Conn, SrvConn, closing);
    w.show();
    // The clicks below need a window that is on screen; if it never becomes active, the test stops
    // here instead of reporting every later line.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Year End Procedure "));
    EXPECT_TRUE(LayoutCheck::faults(&w).isEmpty()) << LayoutCheck::faults(&w).join(u'\n').toStdString();
    for (CheckBox *box : {w.BalChk, w.BillChk, w.ItemChk, w.ParaChk, w.UnBankChk, w.ChkMaster})
        EXPECT_EQ(box->value(), 0);
    for (Label *l : {w.Label2, w.Label3, w.Label5, w.Label7, w.Label9, w.Label14})
        EXPECT_EQ(l->text(), QStringLiteral("No"));
    // Label1 is the caption of BalChk. One click takes the box from 0 to 1 and both texts to Yes;
    // the second click brings 1 back to 0.
    click(w.Label1);
    EXPECT_EQ(w.BalChk->value(), 1);
    EXPECT_EQ(w.Label2->text(), QStringLiteral("Yes"));
    EXPECT_EQ(w.BalChk->text(), QStringLiteral("Yes"));
    click(w.Label1);
    EXPECT_EQ(w.BalChk->value(), 0);
    EXPECT_EQ(w.Label2->text(), QStringLiteral("No"));
    // This click lands on the box itself, not on a caption, and its label has to follow in the
    // same way.
    click(w.BillChk);
    EXPECT_EQ(w.Label3->text(), QStringLiteral("Yes"));
    click(w.Label13);
    EXPECT_EQ(w.ChkMaster->value(), 1);
    EXPECT_EQ(w.Label14->text(), QStringLiteral("Yes"));
    click(w.Label13);
    EXPECT_EQ(w.ChkMaster->value(), 0);
    EXPECT_EQ(w.Label14->text(), QStringLiteral("No"));
    // Ticking ChkMaster and clearing it again must not leave the other options locked.
    for (CheckBox *box : {w.ItemChk, w.ParaChk, w.UnBankChk, w.ChkMaster})
        EXPECT_TRUE(box->isEnabled());
}

TEST_F(YearEndTest, OkMakesTheNextYearAndCarriesTheTickedSteps)
{
    YearEnd w(Conn, SrvConn, closing);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // With nothing ticked the run stops at one message and never reaches the question, so no
    // answer is queued.
    click(w.Command2);
    EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("No Selection ...Please Select Option...")});
    click(w.Label1);
    // No: nothing.
    messages->clear();
    // The answer has to be queued before the click, because the question is raised and answered
    // while the click is being handled.
    messages->queueAnswer(Msg::No);
    click(w.Command2);
    EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("Are you Sure To Run Year-End Procedure.???")});
    EXPECT_FALSE(SchemaInstaller::databaseExists(SrvConn, newDb));
    // Yes: made, registered, carried.
    messages->clear();
    messages->queueAnswer(Msg::Yes);
    click(w.Command2);
    EXPECT_EQ(messages->prompts(), (QStringList{QStringLiteral("Are you Sure To Run Year-End Procedure.???"),
                                                QStringLiteral("Company For Year 2024 is Crated"),
                                                QStringLiteral("Year-End Completed...")}));
    // With only the balance option ticked the bar ends at 75; further down, with the items ticked
    // as well and their balances carried, it ends at 100.
    EXPECT_EQ(w.ProgressBar2->value(), 75);
    EXPECT_TRUE(w.LblCap->text().startsWith(QStringLiteral("Transferring Last Year Closing as Opening to 2024...")));
    ASSERT_EQ(w.newYearConnection().databaseName(), newDb);
    // -500 and 500 make 0.00. Had neither ledger reached the new year, SUM over no rows would be
    // null and not 0.00.
    EXPECT_EQ(w.newYearConnection().scalar(QStringLiteral("SELECT SUM(OP_BAL) FROM Master WHERE AutoTrNo IN (1, 2)")).toString(),
              QStringLiteral("0.00"));
    // Again: no second registration, no creation message.
    messages->clear();
    messages->queueAnswer(Msg::Yes);
    click(w.Command2);
    EXPECT_EQ(messages->prompts(), (QStringList{QStringLiteral("Are you Sure To Run Year-End Procedure.???"),
                                                QStringLiteral("Year-End Completed...")}));
    // The items: the question between their merge and their balances; No keeps
    // the merge only.
    closing.execute(QStringLiteral("INSERT INTO ItemMaster (Autotrno, ItemCode, ItemDesc, OpQty, OpValue, ClQty, ClValue) "
                                   "VALUES (1, 'A1', 'One', 10, 100, 4, 40)"));
    // The movement of 6 for 60 explains the item's figures: 10 less 6 leaves 4, and 100 less 60
    // leaves 40.
    closing.execute(QStringLiteral("INSERT INTO Inv_Sub (MainAuto, ItemAuto, Qty, Amount) VALUES (1, 1, 6, 60)"));
    // The balance option is still ticked from the start of the test, so from here both steps run.
    click(w.Label6);
    EXPECT_EQ(w.Label5->text(), QStringLiteral("Yes"));
    // Joins opening and closing quantity in one text, so a single comparison shows whether the
    // opening was replaced.
    const QString item = QStringLiteral("SELECT CONCAT(OpQty, '/', ClQty) FROM ItemMaster WHERE ItemCode = 'A1'");
    messages->clear();
    // Answers are used in the order they are queued: Yes starts the run, No declines the item
    // balances.
    messages->queueAnswer(Msg::Yes);
    messages->queueAnswer(Msg::No);
    click(w.Command2);
    EXPECT_EQ(messages->prompts(), (QStringList{QStringLiteral("Are you Sure To Run Year-End Procedure.???"),
                                                QStringLiteral("Do you Want to Transfer Item Balance???"),
                                                QStringLiteral("Year-End Completed...")}));
    EXPECT_EQ(w.newYearConnection().scalar(item).toString(), QStringLiteral("10.000/4.000"));
    messages->clear();
    messages->queueAnswer(Msg::Yes);
    messages->queueAnswer(Msg::Yes);
    click(w.Command2);
    EXPECT_EQ(messages->prompts().size(), 3);
    // The old closing quantity 4 has replaced the opening 10, on an item row that the earlier run
    // had already merged.
    EXPECT_EQ(w.newYearConnection().scalar(item).toString(), QStringLiteral("4.000/4.000"));
    EXPECT_EQ(w.ProgressBar2->value(), 100);
    EXPECT_TRUE(w.LblCap->text().startsWith(QStringLiteral("Transferring Item Closing..."))) << w.LblCap->text().toStdString();
    // An entry open in the closing year: refused before the question.
    other.open(TestServer::get().connectionString(closingDb));
    // The entry is made over a second connection to the closing database, so it belongs to a
    // session other than the window's. It must be admitted, or the refusal below would prove
    // nothing.
    ASSERT_TRUE(Enter_Form(other, {2, QStringLiteral("CLERK"), false}, QStringLiteral("Ledger Master")).admitted());
    messages->clear();
    click(w.Command2);
    // Exactly one prompt shows that the run ended at the refusal; no answer is queued for a
    // question.
    ASSERT_EQ(messages->prompts().size(), 1);
    EXPECT_TRUE(messages->prompts().front().startsWith(QStringLiteral("Other Users Exists in Entry....Let them Finish !!!!")));
}
