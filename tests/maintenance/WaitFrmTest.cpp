// The data post's window, worked as the operator works it.
#include "common/Globals.h"
#include "maintenance/WaitFrm.h"
#include "platform/controls/CheckBox.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/DatePicker.h"
#include "platform/controls/Label.h"
#include "platform/controls/ProgressBar.h"
#include "platform/db/Connection.h"
#include "tests/maintenance/DataPostFixture.h"
#include "tests/support/LayoutCheck.h"
#include "tests/support/WidgetDriver.h"

#include <QTest>
#include <gtest/gtest.h>

// Runs the data post from its window and checks the messages, labels and stored figures that
// follow. The global PostMode decides what the OK button does, so a test that wants another mode
// than the "All" of SetUp sets it before building the window. The checks lean on one bill, read by
// sale(), whose rec_amt starts at 1.00: the full post turns it into 800.00, and a 1.00 still there
// shows that the bill was not posted.
class WaitFrmTest : public WorkstationTest {
protected:
    void SetUp() override
    {
        WorkstationTest::SetUp();
        // The year row is stored under the current CompNo. With 2024 in it, the first test expects
        // the pickers to span 1 April 2024 to 31 March 2025.
        Conn.execute(QStringLiteral("INSERT INTO myyear (cauto, myear) VALUES (%1, 2024)").arg(CompNo));
        DataPostFixture::fill(MainConn);
        PostMode = QStringLiteral("All");
    }
    void TearDown() override
    {
        // PostMode is a global that outlives the fixture, so it is emptied here, or a later test
        // in the same process could inherit the mode.
        PostMode.clear();
        WorkstationTest::TearDown();
    }
    QString sale() { return MainConn.scalar(QStringLiteral("SELECT rec_amt FROM A_Mast WHERE autotrno = '24S0000001'")).toString(); }
    void ok(WaitFrm &w) { QTest::mouseClick(w.Command2, Qt::LeftButton); }
};

TEST_F(WaitFrmTest, TheWholeYearRunsAfterTheQuestion)
{
    WaitFrm w(MainConn);
    w.show();
    EXPECT_EQ(w.lblCaption->text(), QStringLiteral("VELMOR All Posting"));
    EXPECT_EQ(w.DTPicker5->value(), QDate(2024, 4, 1));
    EXPECT_EQ(w.DTPicker6->value(), QDate(2025, 3, 31));
    EXPECT_TRUE(LayoutCheck::faults(&w).isEmpty()) << LayoutCheck::faults(&w).join(u'\n').toStdString();
    // The answer is queued before the click because the question comes up while the click is still
    // being handled.
    messages->queueAnswer(Msg::Yes);
    ok(w);
    EXPECT_EQ(messages->prompts(), (QStringList{QStringLiteral("Please Be Sure All User is Outof Our Program ... Continue.."),
                                                QStringLiteral(" Posting Completed..")}));
    EXPECT_EQ(w.Label1->text(), QStringLiteral("Recreate Completed.."));
    EXPECT_EQ(w.ProgressBar1->value(), 100);
    EXPECT_EQ(w.stlable->text(), QStringLiteral("Bfile Updation Started "));
    EXPECT_EQ(sale(), QStringLiteral("800.00"));
}

TEST_F(WaitFrmTest, NoAtEitherQuestionChangesNothing)
{
    WaitFrm w(MainConn);
    w.show();
    // The run's own question.
    messages->queueAnswer(Msg::No);
    ok(w);
    EXPECT_EQ(sale(), QStringLiteral("1.00"));
    // A narrower run warns first; its default is No.
    messages->clear();
    // The prompts were cleared just before, so the count of one below belongs to this run alone.
    // No answer is queued this time: the default has to stop it.
    QTest::mouseClick(w.ChkSale, Qt::LeftButton);
    EXPECT_EQ(w.ChkSale->value(), 0);
    ok(w);
    ASSERT_EQ(messages->prompts().size(), 1);
    EXPECT_TRUE(messages->prompts().front().startsWith(QStringLiteral("Only the chosen dates and documents")));
    EXPECT_EQ(w.Label1->text(), QStringLiteral("Are you Sure for Recreate  ? "));
    EXPECT_EQ(sale(), QStringLiteral("1.00"));
}

TEST_F(WaitFrmTest, FromAfterToIsRefused)
{
    WaitFrm w(MainConn);
    w.show();
    w.DTPicker5->setFocus();
    w.DTPicker5->setValue(QDate(2024, 6, 2));
    w.DTPicker6->setValue(QDate(2024, 6, 1));
    ok(w);
    // The exact comparison also shows that neither question was asked before the dates were
    // refused.
    EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("The From Date is after the To Date: nothing was posted.")});
    EXPECT_EQ(sale(), QStringLiteral("1.00"));
}

// The hidden entry's mode only tidies the entry log.
TEST_F(WaitFrmTest, ModeErrorOnlyChecksTheEntryLog)
{
    PostMode = QStringLiteral("error");
    MainConn.execute(QStringLiteral("INSERT INTO ENTRYTABLE (MUSER, form) VALUES ('gone', 'Sales Entry')"));
    WaitFrm w(MainConn);
    w.show();
    ok(w);
    EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT COUNT(*) FROM ENTRYTABLE")).toInt(), 0);
    EXPECT_EQ(sale(), QStringLiteral("1.00"));
    // Unlike the full post, this mode starts without a question and ends without a message.
    EXPECT_TRUE(messages->prompts().isEmpty());
}

// The hidden cleanup mode: an adjustment whose voucher is gone leaves its bill,
// and the operator is told to post the bills again.
TEST_F(WaitFrmTest, ModeTranDelTakesOutTheAdjustmentsOfGoneVouchers)
{
    PostMode = QStringLiteral("TranDel");
    MainConn.execute(QStringLiteral("INSERT INTO B_Mast (Autotrno, party, bautotrno, plflag, trsubtrno, rec_amt, kapatamt, tdsamt, "
                                    "EntryType) VALUES ('24B0000099', 21, '24S0000001', 'P', '24B0000099001', 5, 1, 0, 'C')"));
    WaitFrm w(MainConn);
    w.show();
    ok(w);
    EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("PLEASE RUN BILL POSTING..")});
    EXPECT_EQ(w.stlable->text(), QStringLiteral("Completed..."));
    // 1.00 as the fixture stores it, less the 5 and its kasar of 1.
    EXPECT_EQ(sale(), QStringLiteral("-5.00"));
    // The adjustment taken out is kept as a row of b_mastdel, and the four rows counted in B_Mast
    // have to stay.
    EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT COUNT(*) FROM b_mastdel WHERE Autotrno = '24B0000099'")).toInt(), 1);
    EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT COUNT(*) FROM B_Mast")).toInt(), 4);
}
