// The voucher window's bill page: a receipt line opened on it, bills picked,
// saved, refused and cancelled, and the window left while a line is open.

#include "common/BalanceCheck.h"
#include "common/FormState.h"
#include "common/Globals.h"
#include "lookup/LookupHandover.h"
#include "platform/MessageLayer.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/KeyCodes.h"
#include "platform/controls/Label.h"
#include "platform/controls/LineGrid.h"
#include "platform/controls/MaskedDateBox.h"
#include "platform/controls/NumericBox.h"
#include "platform/controls/TabControl.h"
#include "platform/controls/TextBox.h"
#include "tests/support/Workstation.h"
#include "tests/vouchers/BillPageSteps.h"
#include "tests/vouchers/VoucherRows.h"
#include "vouchers/FrmTransnew.h"
#include "platform/db/SqlText.h"
#include "vouchers/VoucherQueries.h"
#include "vouchers/VoucherStore.h"

#include <QCoreApplication>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

using namespace VoucherRows;
namespace Bills = BillAdjustments;

class FrmTransnewBillsTest : public WorkstationTest {
protected:
    void SetUp() override
    {
        WorkstationTest::SetUp();
        ledger(MainConn, 1, "HDFC", "HDFC BANK", "0");
        ledger(MainConn, 3, "A", "PARTY A", "0");
        ledger(MainConn, 4, "B", "PARTY B", "0");
        book(MainConn, "01", "HDFC", 1);
        MainConn.execute(QStringLiteral("INSERT INTO A_Mast (autotrno, bill_no, bill_date, party, bill_amt, rec_amt, purcflag) VALUES "
                                        "('24S0000001', 'S1', '2024-05-01', 3, 1500, 0, 0), "
                                        "('24S0000002', 'S2', '2024-05-02', 3, 600, 0, 0)"));
    }
    void TearDown() override
    {
        window.reset();
        setLookupOpener([](const LookupRequest &, QWidget *) {});
        WorkstationTest::TearDown();
    }
    QString received(const QString &key)
    {
        return MainConn.scalar(QStringLiteral("select rec_amt from a_mast where autotrno = '") + key + u'\'').toString();
    }
    // A bank receipt being added with one line: party A, 1000 credit; the line
    // opened on the bill page.
    FrmTransnew &receiptOnTheBillPage()
    {
        window = std::make_unique<FrmTransnew>(MainConn, Conn);
        FrmTransnew &w = *window;
        EXPECT_TRUE(keyReceiptOnTheBillPage(w));
        return w;
    }
    // F10 on the current bill row, the lookup picking a bill key.
    void pick(FrmTransnew &w, int row, const QString &key)
    {
        setLookupOpener([this, key](const LookupRequest &, QWidget *) {
            lookupQuery = HelpQuery;
            lookupTitle = HelpResult;
            HelpResult = key;
        });
        w.TDB2->setCurrentCell(row, Bills::BillNo);
        int k = KeyCode::F10;
        w.billGridKeyDown(k, 0);
        EXPECT_EQ(k, 0);
    }
    std::unique_ptr<FrmTransnew> window;
    QString lookupQuery;
    QString lookupTitle;
};

TEST_F(FrmTransnewBillsTest, ALineSpreadOverTwoBillsAndSaved)
{
    FrmTransnew &w = receiptOnTheBillPage();
    ASSERT_TRUE(w.billLineOpen());
    EXPECT_EQ(w.SSTab1->tab(), 1);
    EXPECT_FALSE(w.TDB1->isEnabled());
    EXPECT_TRUE(w.TDB2->isEnabled());
    EXPECT_FALSE(w.BtnSave->isEnabled());
    EXPECT_FALSE(w.Text1(0)->isEnabled());
    EXPECT_EQ(w.Label1->text(), QStringLiteral("PARTY :   PARTY A    CREDIT AMOUNT :   1000"));
    EXPECT_EQ(w.BillArray.rowCount(), 1);
    EXPECT_EQ(w.BillArray.value(0, Bills::Mark).toString(), QStringLiteral("P"));
    EXPECT_EQ(w.BillTotal->text(), QStringLiteral("0.00"));

    pick(w, 0, QStringLiteral("24S0000001"));
    EXPECT_EQ(lookupTitle, QStringLiteral("Select Bill Against Bill Amount Rs. 0.00"));
    EXPECT_EQ(lookupQuery, Bills::billLookupQuery(QStringLiteral("P"), QStringLiteral("BR"), 3));
    EXPECT_EQ(w.BillArray.value(0, Bills::BillNo).toString(), QStringLiteral("S1"));
    EXPECT_EQ(w.BillArray.value(0, Bills::Amount).toString(), QStringLiteral("1000.00"));
    EXPECT_EQ(w.BillArray.value(0, Bills::Balance).toString(), QStringLiteral("500.00"));
    EXPECT_EQ(w.BillTotal->text(), QStringLiteral("1000.00"));
    // Lowered to 700 and a second bill for the rest.
    w.BillArray.setValue(0, Bills::Amount, DbValue(QStringLiteral("700")));
    int k = KeyCode::Insert;
    w.billGridKeyDown(k, 0);
    ASSERT_EQ(w.BillArray.rowCount(), 2);
    EXPECT_EQ(w.BillArray.value(1, Bills::Mark).toString(), QStringLiteral("P"));
    pick(w, 1, QStringLiteral("24S0000002"));
    EXPECT_EQ(lookupTitle, QStringLiteral("Select Bill Against Bill Amount Rs. 700.00"));
    EXPECT_EQ(w.BillArray.value(1, Bills::Amount).toString(), QStringLiteral("300.00"));
    // The same bill picked again on the second row is refused.
    pick(w, 1, QStringLiteral("24S0000001"));
    EXPECT_EQ(messages->prompts(), QStringList{"Duplicate Bill Not Allowed..."});
    EXPECT_TRUE(w.BillArray.value(1, Bills::BillNo).toString().isEmpty());
    messages->clear();
    pick(w, 1, QStringLiteral("24S0000002"));

    w.Command1->click();
    EXPECT_TRUE(messages->prompts().isEmpty()) << messages->prompts().join('|').toStdString();
    EXPECT_FALSE(w.billLineOpen());
    EXPECT_EQ(w.SSTab1->tab(), 0);
    EXPECT_TRUE(w.TDB1->isEnabled());
    EXPECT_TRUE(w.BtnSave->isEnabled());
    EXPECT_EQ(received(QStringLiteral("24S0000001")), QStringLiteral("700.00"));
    EXPECT_EQ(received(QStringLiteral("24S0000002")), QStringLiteral("300.00"));
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select group_concat(concat(bill_no, EntryType) order by bill_no) from b_mast "
                                             "where trsubtrno = '")
                              + w.LineArray.value(0, VoucherLines::LineKey).toString() + u'\'')
                  .toString(),
              QStringLiteral("S1C,S2C"));

    // The voucher saved: the bills keep their adjustments.
    w.saveClick();
    EXPECT_TRUE(messages->prompts().isEmpty()) << messages->prompts().join('|').toStdString();
    EXPECT_TRUE(billDifferences(MainConn).isEmpty()) << billDifferences(MainConn).join('\n').toStdString();
}

TEST_F(FrmTransnewBillsTest, RefusedSavesKeepTheLineOpen)
{
    FrmTransnew &w = receiptOnTheBillPage();
    pick(w, 0, QStringLiteral("24S0000001"));
    // Above the line: refused, nothing written.
    w.BillArray.setValue(0, Bills::Amount, DbValue(QStringLiteral("1100")));
    w.Command1->click();
    ASSERT_EQ(messages->shown().size(), 1u);
    EXPECT_EQ(messages->shown()[0].prompt, QStringLiteral("Amount Mismatch"));
    EXPECT_EQ(messages->shown()[0].title, QStringLiteral("VELMOR Infotech"));
    EXPECT_TRUE(w.billLineOpen());
    EXPECT_EQ(w.TDB2->currentColumn(), int(Bills::Amount));
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select count(*) from b_mast")).toInt(), 0);
    // An amount without a bill number: only "Check Total in Entry....".
    messages->clear();
    w.BillArray.setValue(0, Bills::Amount, DbValue(QStringLiteral("600")));
    int k = KeyCode::Insert;
    w.billGridKeyDown(k, 0);
    w.BillArray.setValue(1, Bills::Amount, DbValue(QStringLiteral("500")));
    w.Command1->click();
    EXPECT_EQ(messages->prompts(), QStringList{"Check Total in Entry...."});
    EXPECT_EQ(w.TDB2->currentColumn(), int(Bills::Mark));
    EXPECT_TRUE(w.billLineOpen());
    // Delete takes the row out; below the line: told, then saved.
    messages->clear();
    w.TDB2->setCurrentCell(1, Bills::Amount);
    k = KeyCode::Delete;
    w.billGridKeyDown(k, 0);
    EXPECT_EQ(w.BillArray.rowCount(), 1);
    w.Command1->click();
    EXPECT_EQ(messages->prompts(), QStringList{"Amount Mismatch"});
    EXPECT_FALSE(w.billLineOpen());
    EXPECT_EQ(received(QStringLiteral("24S0000001")), QStringLiteral("600.00"));
}

TEST_F(FrmTransnewBillsTest, CancelAndLeavingTheWindowPutTheBillsBack)
{
    FrmTransnew &w = receiptOnTheBillPage();
    pick(w, 0, QStringLiteral("24S0000001"));
    w.BillArray.setValue(0, Bills::Amount, DbValue(QStringLiteral("400")));
    w.Command1->click();
    ASSERT_EQ(received(QStringLiteral("24S0000001")), QStringLiteral("400.00"));
    // Opened again: out of the bill; Cancel: back, the rows as stored.
    w.SSTab1->setTab(1);
    ASSERT_TRUE(w.billLineOpen());
    EXPECT_EQ(received(QStringLiteral("24S0000001")), QStringLiteral("0.00"));
    EXPECT_EQ(w.BillTotal->text(), QStringLiteral("400.00"));
    w.BillArray.setValue(0, Bills::Amount, DbValue(QStringLiteral("900")));
    w.Command2->click();
    EXPECT_FALSE(w.billLineOpen());
    EXPECT_EQ(w.SSTab1->tab(), 0);
    EXPECT_EQ(received(QStringLiteral("24S0000001")), QStringLiteral("400.00"));
    // The window closed while the line is open: the line is cancelled first.
    w.SSTab1->setTab(1);
    EXPECT_EQ(received(QStringLiteral("24S0000001")), QStringLiteral("0.00"));
    window.reset();
    EXPECT_EQ(received(QStringLiteral("24S0000001")), QStringLiteral("400.00"));
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select count(*) from B_MastOpen")).toInt(), 0);
}

// A line whose bills the page saved, then taken off the grid: Cancel of the Add
// gives the bill back and leaves no adjustment row, though no grid row names the
// line any more.
TEST_F(FrmTransnewBillsTest, CancelOfAnAddPutsBackTheBillsOfALineTakenOffTheGrid)
{
    FrmTransnew &w = receiptOnTheBillPage();
    pick(w, 0, QStringLiteral("24S0000001"));
    w.BillArray.setValue(0, Bills::Amount, DbValue(QStringLiteral("1000")));
    w.Command1->click();
    ASSERT_FALSE(w.billLineOpen());
    ASSERT_EQ(received(QStringLiteral("24S0000001")), QStringLiteral("1000.00"));
    w.TDB1->setCurrentCell(0, VoucherLines::LedgerCode);
    int k = KeyCode::Delete;
    w.gridKeyDown(k, 0);
    w.BtnCancel->click();
    EXPECT_TRUE(FormMode.isEmpty());
    EXPECT_EQ(received(QStringLiteral("24S0000001")), QStringLiteral("0.00"));
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select count(*) from b_mast")).toInt(), 0);
    const QStringList left = BillAdjustments::adjustmentsWithoutLine(MainConn) + billDifferences(MainConn);
    EXPECT_TRUE(left.isEmpty()) << left.join(u'\n').toStdString();
}

// The type changed after the bill page saved a line's bills: the voucher's key
// changes with its letter, and the adjustments go with it, where the save's
// journals and the clean-ups look for them.
TEST_F(FrmTransnewBillsTest, AnAddsAdjustmentsFollowItsKeyWhenTheTypeChanges)
{
    FrmTransnew &w = receiptOnTheBillPage();
    pick(w, 0, QStringLiteral("24S0000001"));
    w.BillArray.setValue(0, Bills::Amount, DbValue(QStringLiteral("1000")));
    w.Command1->click();
    ASSERT_FALSE(w.billLineOpen());
    const QString before = w.CurrentKey;
    ASSERT_EQ(MainConn.scalar(QStringLiteral("select group_concat(distinct Autotrno) from b_mast")).toString(), before);
    w.Text1(0)->setText(QStringLiteral("CR"));
    w.typeBoxLeft(w.Text1(1));
    ASSERT_NE(w.CurrentKey, before);
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select group_concat(distinct Autotrno) from b_mast")).toString(), w.CurrentKey);
    w.BtnCancel->click();
    EXPECT_EQ(received(QStringLiteral("24S0000001")), QStringLiteral("0.00"));
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select count(*) from b_mast")).toInt(), 0);
}

// A workstation killed in an Add after its type gave the voucher a key and its bill
// page saved a line's bills: the next opening of the window, or the lock reset,
// gives the bill back what the line took and removes the keyed row, which no save
// will ever give a type or lines.
TEST_F(FrmTransnewBillsTest, AnAddKilledAfterItsBillsLeavesNothingBehind)
{
    const QString worker = QCoreApplication::applicationDirPath() + QStringLiteral("/tst_multiline_worker");
    const QString keyedRows = QStringLiteral("select count(*) from mast_tra where autotrno is not null and autotrno <> ''");
    for (const bool lockReset : {false, true}) {
        SCOPED_TRACE(lockReset ? "the lock reset" : "the window's opening");
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(worker, {dbs().yearName(), dbs().masterName(), QStringLiteral("abandon"), QStringLiteral("24S0000001")});
        QByteArray said;
        while (!said.contains('\n') && p.waitForReadyRead(60000))
            said += p.readAllStandardOutput();
        ASSERT_TRUE(said.startsWith("ready 24")) << said.toStdString();
        const long long id = MainConn.scalar(QStringLiteral("select id from mast_tra where autotrno = '")
                                             + QString::fromLatin1(said.mid(6).trimmed()) + u'\'')
                                 .toLongLong();
        ASSERT_GT(id, 0);
        EXPECT_EQ(received(QStringLiteral("24S0000001")), QStringLiteral("1000.00"));
        EXPECT_EQ(MainConn.scalar(QStringLiteral("select ifnull(typetra, '-') from mast_tra where id = ") + QString::number(id))
                      .toString(),
                  QStringLiteral("-"));
        // Killed: while its connection lasts on the server, the Add still holds its row.
        p.kill();
        ASSERT_TRUE(p.waitForFinished(10000));
        const QString lock = QStringLiteral("select is_free_lock(") + SqlText::quote(VoucherQueries::reservationLockName(MainConn, id))
                             + u')';
        for (int i = 0; i < 500 && MainConn.scalar(lock).toInt() != 1; ++i)
            QThread::msleep(10);
        ASSERT_EQ(MainConn.scalar(lock).toInt(), 1);
        if (lockReset) {
            VoucherStore::putBackAbandonedEdits(MainConn, YearContext::current());
        } else {
            window = std::make_unique<FrmTransnew>(MainConn, Conn);  // its opening cleans up
            window.reset();
        }
        EXPECT_EQ(received(QStringLiteral("24S0000001")), QStringLiteral("0.00"));
        EXPECT_EQ(MainConn.scalar(QStringLiteral("select count(*) from b_mast")).toInt(), 0);
        EXPECT_EQ(MainConn.scalar(keyedRows).toInt(), 0);
        EXPECT_EQ(MainConn.scalar(QStringLiteral("select count(*) from mast_tra")).toInt(), 0);
        const QStringList left = BillAdjustments::adjustmentsWithoutLine(MainConn) + billDifferences(MainConn);
        EXPECT_TRUE(left.isEmpty()) << left.join(u'\n').toStdString();
    }
}

TEST_F(FrmTransnewBillsTest, TheGridsKeys)
{
    FrmTransnew &w = receiptOnTheBillPage();
    // The mark takes P or L, in capitals; quotes never arrive.
    w.TDB2->setCurrentCell(0, Bills::Mark);
    for (const auto &[typed, arrives] : std::vector<std::pair<int, int>>{{'p', 'P'}, {'l', 'L'}, {'L', 'L'}, {'x', 0}, {'\'', 0}}) {
        int k = typed;
        w.billGridKeyPress(k);
        EXPECT_EQ(k, arrives) << char(typed);
    }
    // A typed number: the party's bill found and its remaining proposed on "0.00".
    w.TDB2->setCurrentCell(0, Bills::BillNo);
    for (int c : {Bills::Amount, Bills::Kasar, Bills::Tds})
        w.BillArray.setValue(0, c, DbValue(QStringLiteral("0.00")));
    w.BillArray.setValue(0, Bills::BillNo, DbValue(QStringLiteral("S2")));
    w.billGridAfterColUpdate(Bills::BillNo);
    EXPECT_TRUE(messages->prompts().isEmpty()) << messages->prompts().join('|').toStdString();
    EXPECT_EQ(w.BillArray.value(0, Bills::BillKey).toString(), QStringLiteral("24S0000002"));
    EXPECT_EQ(w.BillArray.value(0, Bills::Amount).toString(), QStringLiteral("600.00"));
    EXPECT_EQ(w.BillTotal->text(), QStringLiteral("600.00"));
    // Kasar past the bill: told, kasar and TDS emptied.
    w.TDB2->setCurrentCell(0, Bills::Kasar);
    w.BillArray.setValue(0, Bills::Kasar, DbValue(QStringLiteral("0.01")));
    w.billGridAfterColUpdate(Bills::Kasar);
    EXPECT_EQ(messages->prompts(), QStringList{"Amount Total > Bill_amt "});
    EXPECT_TRUE(w.BillArray.value(0, Bills::Kasar).toString().isEmpty());
    // Enter on an empty number.
    messages->clear();
    w.BillArray.setValue(0, Bills::BillNo, DbValue(QString()));
    w.TDB2->setCurrentCell(0, Bills::Amount);
    int k = KeyCode::Return;
    w.billGridKeyPress(k);
    EXPECT_EQ(messages->prompts(), QStringList{"Must Enter Bill No....Press <F10>"});
    EXPECT_EQ(w.TDB2->currentColumn(), int(Bills::BillNo));
    w.Command2->click();
}

TEST_F(FrmTransnewBillsTest, AJournalLineThatRaisesABillOpensNoPage)
{
    ledger(MainConn, 6, "JV A/C", "JOURNAL", "0");
    window = std::make_unique<FrmTransnew>(MainConn, Conn);
    FrmTransnew &w = *window;
    w.addClick();
    w.Text1(0)->setText(QStringLiteral("MJ"));
    w.typeBoxLeft(w.Text1(1));
    w.LineArray.setValue(0, VoucherLines::LedgerCode, DbValue(QStringLiteral("A")));
    w.LineArray.setValue(0, VoucherLines::Amount, DbValue(QStringLiteral("100")));
    w.LineArray.setValue(0, VoucherLines::LineKey, DbValue(w.CurrentKey + QStringLiteral("001")));
    w.LineArray.setValue(0, VoucherLines::PayMode, DbValue(QStringLiteral("y")));
    w.TDB1->setCurrentCell(0, VoucherLines::Amount);
    w.SSTab1->setTab(1);
    EXPECT_EQ(w.SSTab1->tab(), 0);
    EXPECT_FALSE(w.billLineOpen());
    // Without the mark the journal line opens.
    w.LineArray.setValue(0, VoucherLines::PayMode, DbValue(QString()));
    w.SSTab1->setTab(1);
    EXPECT_TRUE(w.billLineOpen());
    w.Command2->click();
    w.cancelClick();
}
