#include "common/BalanceCheck.h"
#include "common/FormState.h"
#include "common/Gates.h"
#include "common/Globals.h"
#include "common/LedgerRules.h"
#include "lookup/LookupHandover.h"
#include "platform/MessageLayer.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/Frame.h"
#include "platform/controls/KeyCodes.h"
#include "platform/controls/Label.h"
#include "platform/controls/LineGrid.h"
#include "platform/controls/MaskedDateBox.h"
#include "platform/controls/NumericBox.h"
#include "platform/controls/TextBox.h"
#include "tests/support/WidgetDriver.h"
#include "tests/support/Workstation.h"
#include "tests/vouchers/VoucherRows.h"
#include "vouchers/FrmTransnew.h"

#include <QApplication>
#include <QCoreApplication>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

using namespace VoucherRows;
using namespace VoucherLines;

class FrmTransnewEntryTest : public WorkstationTest {
protected:
    void SetUp() override
    {
        WorkstationTest::SetUp();
        ledger(MainConn, 1, "HDFC", "HDFC BANK", "5000");
        ledger(MainConn, 2, "CASH", "CASH ACCOUNT", "100");
        ledger(MainConn, 3, "A", "PARTY A", "0");
        ledger(MainConn, 4, "B", "PARTY B", "0");
        book(MainConn, "01", "HDFC", 1);
        book(MainConn, "02", "CASH", 2);
    }
    void TearDown() override
    {
        window.reset();
        setLookupOpener([](const LookupRequest &, QWidget *) {});
        FrmTransnew::showQuickLedger = quickLedger_;
        WorkstationTest::TearDown();
    }
    FrmTransnew &open()
    {
        window = std::make_unique<FrmTransnew>(MainConn, Conn);
        return *window;
    }
    QString balance(int ledgerId)
    {
        return Decimal::fromText(
                   MainConn.scalar(QStringLiteral("select cl_bal from master where autotrno = ") + QString::number(ledgerId))
                       .toString())
            .fixed(2);
    }
    // Add, type, book and date, as the operator keys them.
    void startVoucher(FrmTransnew &w, const QString &type, const QString &book)
    {
        w.addClick();
        w.Text1(0)->setText(type);
        w.typeBoxLeft(w.Text1(1));
        w.Text1(1)->setText(book);
        w.bookBoxLeft(w.MaskEdBox1(0));
        w.MaskEdBox1(0)->setText(QStringLiteral("06/04/2024"));
        ASSERT_TRUE(w.dateBoxValidate(w.MyTrno));
        w.dateBoxLeft(w.MyTrno);
    }
    // A line typed into row r: its ledger, amount and side, each cell committed.
    void keyLine(FrmTransnew &w, int r, const QString &code, const QString &amount, const QString &side)
    {
        while (w.LineArray.rowCount() <= r) {
            w.TDB1->setCurrentCell(w.LineArray.rowCount() - 1, LedgerCode);
            int key = KeyCode::Insert;
            w.gridKeyDown(key, 0);
        }
        w.TDB1->setCurrentCell(r, LedgerCode);
        w.LineArray.setValue(r, LedgerCode, DbValue(code));
        w.gridAfterColUpdate(LedgerCode);
        w.TDB1->setCurrentCell(r, Amount);
        int typed = '1';
        w.gridKeyPress(typed);  // the first character typed gives the line its key
        w.LineArray.setValue(r, Amount, DbValue(amount));
        w.gridAfterColUpdate(Amount);
        w.TDB1->setCurrentCell(r, Side);
        w.LineArray.setValue(r, Side, DbValue(side));
        w.gridAfterColUpdate(Side);
    }
    // A cash receipt being added: a code typed into its first line, Enter there,
    // and Yes to the question whether to make a ledger of it.
    void newPartyFromTheGrid(FrmTransnew &w, const QString &code)
    {
        startVoucher(w, QStringLiteral("CR"), QStringLiteral("02"));
        w.TDB1->setCurrentCell(0, LedgerCode);
        w.LineArray.setValue(0, LedgerCode, DbValue(code));
        messages->queueAnswer(Msg::Yes);
        int key = KeyCode::Return;
        w.gridKeyDown(key, 0);
    }
    std::unique_ptr<FrmTransnew> window;
    const std::function<QString(Connection &, Connection &, QWidget *)> quickLedger_ = FrmTransnew::showQuickLedger;
};

TEST_F(FrmTransnewEntryTest, AReceiptKeyedSavedEditedCancelledAndDeleted)
{
    FrmTransnew &w = open();
    startVoucher(w, QStringLiteral("BR"), QStringLiteral("01"));
    const long long id = w.CurrentId;
    keyLine(w, 0, QStringLiteral("A"), QStringLiteral("1000"), QStringLiteral("C"));
    keyLine(w, 1, QStringLiteral("B"), QStringLiteral("250.50"), QStringLiteral("C"));
    EXPECT_EQ(w.MyNumAmt->text(), QStringLiteral("1250.50"));
    EXPECT_EQ(w.LineArray.value(0, ClosingBalance).toString(), QStringLiteral("-1000.00"));
    EXPECT_EQ(w.LineArray.value(1, LineKey).toString(), w.CurrentKey + QStringLiteral("002"));
    EXPECT_EQ(balance(1), QStringLiteral("5000.00"));

    w.saveClick();
    EXPECT_TRUE(messages->prompts().isEmpty()) << messages->prompts().join('|').toStdString();
    EXPECT_TRUE(FormMode.isEmpty());
    EXPECT_EQ(balance(1), QStringLiteral("6250.50"));
    EXPECT_EQ(balance(3), QStringLiteral("-1000.00"));
    EXPECT_EQ(w.Label9->text(), QStringLiteral("6250.50"));
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select count(*) from mast_trm where autotrno = '") + w.CurrentKey + u'\'')
                  .toLongLong(),
              2);
    EXPECT_TRUE(w.BtnAdd->isEnabled());
    EXPECT_FALSE(w.BtnSave->isEnabled());

    // Edit takes it out of the ledgers; Cancel puts it back.
    w.editClick();
    EXPECT_EQ(FormMode, QStringLiteral("EDIT"));
    EXPECT_EQ(balance(1), QStringLiteral("5000.00"));
    EXPECT_EQ(w.Label9->text(), QStringLiteral("5000.00"));
    EXPECT_FALSE(w.Text1(0)->isEnabled());
    EXPECT_FALSE(w.Text1(2)->isEnabled());
    keyLine(w, 0, QStringLiteral("A"), QStringLiteral("1200"), QStringLiteral("C"));
    w.cancelClick();
    EXPECT_TRUE(FormMode.isEmpty());
    EXPECT_EQ(balance(1), QStringLiteral("6250.50"));
    EXPECT_EQ(balance(3), QStringLiteral("-1000.00"));

    // Edit and save at 1200 on the first line.
    w.CurrentId = id;
    w.Reload_Current_Voucher();
    w.editClick();
    keyLine(w, 0, QStringLiteral("A"), QStringLiteral("1200"), QStringLiteral("C"));
    EXPECT_EQ(w.MyNumAmt->text(), QStringLiteral("1450.50"));
    w.saveClick();
    EXPECT_EQ(balance(1), QStringLiteral("6450.50"));
    EXPECT_EQ(balance(3), QStringLiteral("-1200.00"));

    // Delete, answered Yes: the only voucher goes, the window is empty.
    messages->queueAnswer(Msg::Yes);
    w.deleteClick();
    EXPECT_EQ(balance(1), QStringLiteral("5000.00"));
    EXPECT_EQ(balance(3), QStringLiteral("0.00"));
    EXPECT_EQ(w.Label4->text(), QStringLiteral("New Record"));
    EXPECT_FALSE(w.BtnEdit->isEnabled());
}

// After Save the window shows the voucher from what the store answered: nothing
// is read after the save's commit (the reservation's lock goes back in the
// commit's own call), each balance shown is its ledger's as stored, and the
// screen is what reading the voucher back shows. A new receipt, its edit, and a
// journal.
TEST_F(FrmTransnewEntryTest, SaveShowsTheStoredVoucherWithoutReadingItBack)
{
    ledger(MainConn, 6, "JV A/C", "JOURNAL", "0");
    FrmTransnew &w = open();
    auto screen = [&w] {
        QStringList s{w.Text1(0)->text(), w.Text1(1)->text(), w.Text1(2)->text(), w.Text1(4)->text(),
                      w.lblLedgerName->text(), w.Label7->text(), w.Label9->text(), w.Label20->text(), w.Label4->text(),
                      w.MaskEdBox1(0)->text(), w.MyNumAmt->text(), w.MyTrno->text(), w.CurrentKey,
                      QString::number(w.CurrentId)};
        for (int r = 0; r < w.LineArray.rowCount(); ++r)
            for (int c = 0; c < ColumnCount; ++c)
                s << w.LineArray.value(r, c).toString();
        return s;
    };
    const QHash<QString, int> ledgers{{"HDFC", 1}, {"A", 3}, {"B", 4}, {"JV A/C", 6}};
    auto savedWithoutReadingBack = [&](const char *what) {
        SCOPED_TRACE(what);
        QStringList sent;
        MainConn.setBeforeStatementHook([&sent](const QString &sql) { sent << sql; });
        w.saveClick();
        MainConn.setBeforeStatementHook({});
        ASSERT_TRUE(messages->prompts().isEmpty()) << messages->prompts().join('|').toStdString();
        ASSERT_TRUE(FormMode.isEmpty());
        const qsizetype commit = sent.lastIndexOf(QStringLiteral("COMMIT"));
        ASSERT_GE(commit, 0);
        for (qsizetype i = commit + 1; i < sent.size(); ++i)
            EXPECT_TRUE(sent[i].startsWith(QStringLiteral("DO RELEASE_LOCK"))) << sent[i].toStdString();
        if (w.Text1(0)->text() != QLatin1String("MJ"))
            EXPECT_EQ(w.Label9->text(), balance(ledgers.value(w.Text1(2)->text())));
        for (int r = 0; r < w.LineArray.rowCount(); ++r)
            EXPECT_EQ(w.LineArray.value(r, ClosingBalance).toString(),
                      balance(ledgers.value(w.LineArray.value(r, LedgerCode).toString())));
        const QStringList shown = screen();
        w.Fill_Entry();
        EXPECT_EQ(screen(), shown);
    };

    startVoucher(w, QStringLiteral("BR"), QStringLiteral("01"));
    const long long id = w.CurrentId;
    keyLine(w, 0, QStringLiteral("A"), QStringLiteral("1000"), QStringLiteral("C"));
    keyLine(w, 1, QStringLiteral("B"), QStringLiteral("250.50"), QStringLiteral("C"));
    w.Text1(4)->setText(QStringLiteral("RENT"));
    savedWithoutReadingBack("a new receipt");
    EXPECT_EQ(w.Label9->text(), QStringLiteral("6250.50"));

    w.CurrentId = id;
    w.Reload_Current_Voucher();
    w.editClick();
    keyLine(w, 0, QStringLiteral("A"), QStringLiteral("1200"), QStringLiteral("C"));
    savedWithoutReadingBack("the receipt edited");
    EXPECT_EQ(w.LineArray.value(0, ClosingBalance).toString(), QStringLiteral("-1200.00"));

    w.addClick();
    w.Text1(0)->setText(QStringLiteral("MJ"));
    w.typeBoxLeft(w.Text1(1));
    w.MaskEdBox1(0)->setText(QStringLiteral("07/04/2024"));
    ASSERT_TRUE(w.dateBoxValidate(w.MyTrno));
    w.dateBoxLeft(w.MyTrno);
    keyLine(w, 0, QStringLiteral("A"), QStringLiteral("100"), QStringLiteral("D"));
    keyLine(w, 1, QStringLiteral("B"), QStringLiteral("100"), QStringLiteral("C"));
    savedWithoutReadingBack("a journal");
    EXPECT_EQ(balance(3), QStringLiteral("-1100.00"));
}

// An amount typed with more places than the voucher keeps is held at two as it is
// entered: the line, the total shown and the save all have 100.13.
TEST_F(FrmTransnewEntryTest, ATypedAmountIsHeldAtTwoPlaces)
{
    FrmTransnew &w = open();
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    startVoucher(w, QStringLiteral("BR"), QStringLiteral("01"));
    keyLine(w, 0, QStringLiteral("A"), QString(), QStringLiteral("C"));
    w.TDB1->setFocus();
    w.TDB1->setCurrentCell(0, Amount);
    QTest::keyClicks(w.TDB1, QStringLiteral("100.125"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(w.LineArray.value(0, Amount).toString(), QStringLiteral("100.13"));
    EXPECT_EQ(w.MyNumAmt->text(), QStringLiteral("100.13"));
    w.saveClick();
    EXPECT_TRUE(messages->prompts().isEmpty()) << messages->prompts().join('|').toStdString();
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select amount from mast_trm where autotrno = '") + w.CurrentKey + u'\'')
                  .toString(),
              QStringLiteral("100.13"));
    EXPECT_EQ(balance(3), QStringLiteral("-100.13"));
}

TEST_F(FrmTransnewEntryTest, SaveRefusalsKeepTheVoucherOnScreen)
{
    FrmTransnew &w = open();
    startVoucher(w, QStringLiteral("BR"), QStringLiteral("01"));
    keyLine(w, 0, QStringLiteral("A"), QStringLiteral("500"), QStringLiteral("D"));
    w.saveClick();
    EXPECT_EQ(messages->prompts(), QStringList{"Invalid Transaction !"});
    EXPECT_EQ(FormMode, QStringLiteral("ADD"));
    messages->clear();
    keyLine(w, 0, QStringLiteral("A"), QStringLiteral("500"), QStringLiteral("C"));
    keyLine(w, 1, QStringLiteral("B"), QStringLiteral("10"), QStringLiteral("C"));
    w.LineArray.setValue(1, Side, DbValue(QString()));
    w.saveClick();
    EXPECT_EQ(messages->prompts(), QStringList{"Must Enter Credit or Debit Entry..."});
    messages->clear();
    w.LineArray.setValue(1, Side, DbValue(QStringLiteral("C")));
    w.LineArray.setValue(1, LedgerCode, DbValue(QStringLiteral("NOSUCH")));
    w.saveClick();
    EXPECT_EQ(messages->prompts(), QStringList{"Code not found ... NOSUCH (line 2)"});
    EXPECT_EQ(FormMode, QStringLiteral("ADD"));
    EXPECT_EQ(balance(1), QStringLiteral("5000.00"));
    messages->clear();
    w.Text1(2)->setText(QString());
    w.saveClick();
    EXPECT_EQ(messages->prompts(), QStringList{"Blank Party Not Allowed...."});
    w.cancelClick();
    EXPECT_TRUE(FormMode.isEmpty());
}

// The server ends the window's session (a restart, a dropped network) while a
// receipt is being added. Save tells the operator the connection was lost and
// the receipt not saved, and the window keeps it as keyed; the next Save, on the
// session made again, stores it once.
TEST_F(FrmTransnewEntryTest, ASaveCutByALostConnectionIsToldAndTheVoucherKept)
{
    MainConn.execute(QStringLiteral("update master set op_bal = cl_bal"));
    FrmTransnew &w = open();
    startVoucher(w, QStringLiteral("BR"), QStringLiteral("01"));
    keyLine(w, 0, QStringLiteral("A"), QStringLiteral("1000"), QStringLiteral("C"));
    const QString key = w.CurrentKey;
    SrvConn.execute(QStringLiteral("KILL CONNECTION ") + MainConn.scalar(QStringLiteral("SELECT CONNECTION_ID()")).toString());

    QTest::mouseClick(w.BtnSave, Qt::LeftButton);
    ASSERT_EQ(messages->prompts().size(), 1);
    EXPECT_TRUE(messages->prompts().front().startsWith(QLatin1String("The connection to the database server was lost")))
        << messages->prompts().front().toStdString();
    EXPECT_EQ(FormMode, QStringLiteral("ADD"));
    EXPECT_EQ(w.CurrentKey, key);
    EXPECT_EQ(w.LineArray.value(0, LedgerCode).toString(), QStringLiteral("A"));
    EXPECT_EQ(w.MyNumAmt->text(), QStringLiteral("1000.00"));
    EXPECT_EQ(balance(1), QStringLiteral("5000.00"));
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select count(*) from mast_trm")).toInt(), 0);

    messages->clear();
    QTest::mouseClick(w.BtnSave, Qt::LeftButton);
    EXPECT_TRUE(messages->prompts().isEmpty()) << messages->prompts().join('|').toStdString();
    EXPECT_TRUE(FormMode.isEmpty());
    EXPECT_EQ(balance(1), QStringLiteral("6000.00"));
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select count(*) from mast_trm where autotrno = '") + key + u'\'').toInt(), 1);
    const QStringList differences = ledgerBalanceDifferences(MainConn, YearContext::current());
    EXPECT_TRUE(differences.isEmpty()) << differences.join(u'\n').toStdString();
}

// An edit cancelled while the server cannot be reached (stopped, the office
// network down): the voucher cannot be put back into its ledgers, yet the edit is
// left, nothing of it saved, and the press is told once. The window holds the
// voucher no more: the session made once the server is back does not take it
// back, and the next opening of the window puts it back into its ledgers.
TEST_F(FrmTransnewEntryTest, AnEditCancelledWhileTheServerIsAwayIsLeftAndPutBackAtTheNextOpening)
{
    ServerDoor door;
    MainConn.execute(QStringLiteral("update master set op_bal = cl_bal"));
    FrmTransnew &w = open();
    startVoucher(w, QStringLiteral("BR"), QStringLiteral("01"));
    keyLine(w, 0, QStringLiteral("A"), QStringLiteral("1000"), QStringLiteral("C"));
    w.saveClick();
    const long long id = w.CurrentId;
    ASSERT_EQ(balance(1), QStringLiteral("6000.00"));
    w.editClick();
    ASSERT_EQ(FormMode, QStringLiteral("EDIT"));
    ASSERT_EQ(balance(1), QStringLiteral("5000.00"));
    // The voucher's row lock, held by this workstation while it edits.
    const QString held = QStringLiteral("select IS_USED_LOCK(") + namedLockServerNameSql(QStringLiteral("'row/mast_tra/")
                                                                                             + QString::number(id) + u'\'')
                         + u')';
    ASSERT_FALSE(MainConn.scalar(held).isNull());
    messages->clear();

    door.shut();
    cutSession(MainConn);
    cutSession(Conn);
    w.cancelClick();
    ASSERT_EQ(messages->prompts().size(), 1) << messages->prompts().join('|').toStdString();
    EXPECT_TRUE(messages->prompts().front().startsWith(
        QLatin1String("The connection to the database server was lost as the edit was cancelled: nothing of it was "
                      "saved, and it goes back into its ledgers when the window is next opened.")))
        << messages->prompts().front().toStdString();
    EXPECT_TRUE(FormMode.isEmpty());
    EXPECT_FALSE(w.BtnCancel->isEnabled());
    EXPECT_FALSE(w.BtnEdit->isEnabled());
    EXPECT_TRUE(w.BtnExit->isEnabled());

    door.open();
    EXPECT_EQ(balance(1), QStringLiteral("5000.00"));
    EXPECT_TRUE(MainConn.scalar(held).isNull()) << "the new session took the voucher back";
    window.reset();
    open();
    EXPECT_EQ(balance(1), QStringLiteral("6000.00"));
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select InEdit from mast_tra where id = ") + QString::number(id)).toInt(), 0);
    const QStringList differences = ledgerBalanceDifferences(MainConn, YearContext::current());
    EXPECT_TRUE(differences.isEmpty()) << differences.join(u'\n').toStdString();
}

TEST_F(FrmTransnewEntryTest, TheGridsKeys)
{
    FrmTransnew &w = open();
    startVoucher(w, QStringLiteral("CP"), QStringLiteral("02"));
    // Insert on a cash payment: a debit line with the voucher's number and the next key.
    int key = KeyCode::Insert;
    w.gridKeyDown(key, 0);
    ASSERT_EQ(w.LineArray.rowCount(), 2);
    EXPECT_EQ(w.LineArray.value(1, Side).toString(), QStringLiteral("D"));
    EXPECT_EQ(w.LineArray.value(1, Number).toString(), w.MyTrno->text());
    EXPECT_EQ(w.LineArray.value(1, LineKey).toString(), w.CurrentKey + QStringLiteral("001"));
    // The header ledger on a line: refused, the code emptied.
    w.TDB1->setCurrentCell(1, Narration);
    w.LineArray.setValue(1, LedgerCode, DbValue(QStringLiteral("CASH")));
    int ch = 'x';
    w.gridKeyPress(ch);
    EXPECT_EQ(ch, 0);
    EXPECT_EQ(messages->prompts(), QStringList{"Can Not Use Same A/c For Transaction...."});
    EXPECT_TRUE(w.LineArray.value(1, LedgerCode).toString().isEmpty());
    // The side column takes only C and D, in capitals; quotes never arrive.
    w.TDB1->setCurrentCell(1, Side);
    for (const auto &[typed, arrives] : std::vector<std::pair<int, int>>{{'c', 'C'}, {'d', 'D'}, {'x', 0}, {'\'', 0}, {'"', 0}}) {
        int k = typed;
        w.gridKeyPress(k);
        EXPECT_EQ(k, arrives) << char(typed);
    }
    // Delete takes the line out and totals again.
    keyLine(w, 0, QStringLiteral("A"), QStringLiteral("300"), QStringLiteral("D"));
    keyLine(w, 1, QStringLiteral("B"), QStringLiteral("200"), QStringLiteral("D"));
    EXPECT_EQ(w.MyNumAmt->text(), QStringLiteral("-500.00"));
    w.TDB1->setCurrentCell(1, Amount);
    key = KeyCode::Delete;
    w.gridKeyDown(key, 0);
    EXPECT_EQ(w.LineArray.rowCount(), 1);
    EXPECT_EQ(w.MyNumAmt->text(), QStringLiteral("-300.00"));
    // F5 on a cash payment's first line.
    messages->clear();
    key = KeyCode::F5;
    w.gridKeyDown(key, 0);
    EXPECT_EQ(messages->prompts(), QStringList{"Enter Detail...,then press <F5>"});
    w.cancelClick();
}

TEST_F(FrmTransnewEntryTest, AltNGivesAJournalDebitLineItsRegisterSerial)
{
    Conn.execute(QStringLiteral("insert into EXCISE (COMP_AUTOTRNO, COMP_YEAR, AC_RG23C, RG23C_SRNO) values (5, '2024/25', 4, 0)"));
    ledger(MainConn, 6, "JV A/C", "JOURNAL", "0");
    FrmTransnew &w = open();
    w.addClick();
    w.Text1(0)->setText(QStringLiteral("MJ"));
    w.typeBoxLeft(w.Text1(1));
    w.MaskEdBox1(0)->setText(QStringLiteral("06/04/2024"));
    ASSERT_TRUE(w.dateBoxValidate(w.MyTrno));
    w.dateBoxLeft(w.MyTrno);
    keyLine(w, 0, QStringLiteral("A"), QStringLiteral("100"), QStringLiteral("C"));
    keyLine(w, 1, QStringLiteral("B"), QStringLiteral("100"), QStringLiteral("D"));
    auto counter = [] { return Conn.scalar(QStringLiteral("select RG23C_SRNO from EXCISE")).toLongLong(); };
    // A credit line takes none.
    w.TDB1->setCurrentCell(0, Amount);
    int key = 'N';
    w.gridKeyDown(key, ShiftState::Alt);
    EXPECT_EQ(counter(), 0);
    // The debit line on the register's account: serial 0 and the counter at 1, then 1 and 2.
    w.TDB1->setCurrentCell(1, Amount);
    key = 'N';
    w.gridKeyDown(key, ShiftState::Alt);
    EXPECT_EQ(w.LineArray.value(1, SerialNo).toString(), QStringLiteral("0"));
    EXPECT_EQ(counter(), 1);
    key = 'N';
    w.gridKeyDown(key, ShiftState::Alt);
    EXPECT_EQ(w.LineArray.value(1, SerialNo).toString(), QStringLiteral("1"));
    EXPECT_EQ(counter(), 2);
    key = 'N';
    w.gridKeyDown(key, ShiftState::Alt);
    EXPECT_EQ(counter(), 2);
    w.saveClick();
    EXPECT_TRUE(messages->prompts().isEmpty()) << messages->prompts().join('|').toStdString();
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select srno from mast_trm where code = 4")).toLongLong(), 1);
    EXPECT_EQ(balance(4), QStringLiteral("100.00"));
    EXPECT_EQ(balance(3), QStringLiteral("-100.00"));
}

// Several workstations at once on shared ledgers and books: adds of every type,
// edits saved and cancelled, deletes. Afterwards every ledger agrees with the
// vouchers, every bill raised by a journal line matches its line, no number was
// given twice, and nothing stays held or reserved.
TEST_F(FrmTransnewEntryTest, SeveralWorkstationsOnSharedLedgers)
{
    ledger(MainConn, 6, "JV A/C", "JOURNAL", "0");
    for (int p = 10; p < 20; ++p)
        ledger(MainConn, p, QStringLiteral("P%1").arg(p), QStringLiteral("Party %1").arg(p), "0");
    MainConn.execute(QStringLiteral("update master set op_bal = cl_bal"));
    const QString worker = QCoreApplication::applicationDirPath() + QStringLiteral("/tst_multiline_worker");
    std::vector<std::unique_ptr<QProcess>> workers;
    for (int w = 0; w < 4; ++w) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(worker, {dbs().yearName(), dbs().masterName(), QStringLiteral("20"), QString::number(3000 + w)});
        workers.push_back(std::move(p));
    }
    for (auto &p : workers) {
        ASSERT_TRUE(p->waitForFinished(600000));
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p->exitCode(), 0);
    }
    const QStringList differences = ledgerBalanceDifferences(MainConn, YearContext::current());
    EXPECT_TRUE(differences.isEmpty()) << differences.join(u'\n').toStdString();
    // The bills raised by journal lines stay in step with their lines.
    const QStringList bills = billDifferences(MainConn);
    EXPECT_TRUE(bills.isEmpty()) << bills.join(u'\n').toStdString();
    EXPECT_GT(MainConn.scalar(QStringLiteral("select count(*) from mast_trm")).toInt(), 0);
    EXPECT_TRUE(MainConn.fetch(QStringLiteral("select typetra, fd_type, tr_no from mast_tra group by typetra, fd_type, tr_no "
                                              "having count(*) > 1"))
                    .rows.empty());
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select count(*) from mast_tra where InEdit <> 0 or autotrno is null")).toInt(), 0);
}

TEST_F(FrmTransnewEntryTest, ANewLedgerFromTheGrid)
{
    FrmTransnew &w = open();
    // Enter on a code no ledger has: asked; Yes opens the frame with the code.
    newPartyFromTheGrid(w, QStringLiteral("NEWP"));
    EXPECT_EQ(messages->prompts(), QStringList{"Do You Want Add New Ledger In Ledger Master... ? "});
    EXPECT_FALSE(w.frameTransaction->isHidden());
    EXPECT_EQ(w.Text1(13)->text(), QStringLiteral("NEWP"));
    messages->clear();
    w.partyOkClick();
    EXPECT_EQ(messages->prompts(), QStringList{"Please Enter Ledger Name..."});
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select count(*) from master where ac_code = 'NEWP'")).toLongLong(), 0);
    w.Text1(14)->setText(QStringLiteral("New Party's Name"));
    w.LblGrpAuto->setText(QStringLiteral("4"));
    w.partyOkClick();
    EXPECT_TRUE(w.frameTransaction->isHidden());
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select ac_name from master where ac_code = 'NEWP'")).toString(),
              QStringLiteral("New Party's Name"));
    EXPECT_EQ(w.LineArray.value(0, LedgerName).toString(), QStringLiteral("New Party's Name"));
    w.cancelClick();
}

// A voucher of the locked days is not taken for edit: nothing comes out of the
// ledgers, and the voucher is not held.
TEST_F(FrmTransnewEntryTest, AVoucherOfTheLockedDaysIsNotEdited)
{
    FrmTransnew &w = open();
    startVoucher(w, QStringLiteral("BR"), QStringLiteral("01"));
    keyLine(w, 0, QStringLiteral("A"), QStringLiteral("1000"), QStringLiteral("C"));
    w.saveClick();
    ASSERT_TRUE(FormMode.isEmpty()) << messages->prompts().join('|').toStdString();
    const QString before = balance(1);
    messages->clear();
    LockFlag = true;
    LockDate = QStringLiteral("30/04/2024");
    w.editClick();
    LockFlag = false;
    EXPECT_EQ(messages->prompts(), QStringList{"Sorry....Data Has Already Locked !!!!"});
    EXPECT_TRUE(FormMode.isEmpty());
    EXPECT_EQ(balance(1), before);
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select IFNULL(InEdit,0) from mast_tra where id = ") + QString::number(w.CurrentId))
                  .toLongLong(),
              0);
    // Unlocked, the same voucher is edited.
    w.editClick();
    EXPECT_EQ(FormMode, QStringLiteral("EDIT"));
    w.cancelClick();
}

// Edit and Delete refused in the window's own words, the voucher left as it is
// and nothing taken out of its ledgers: another workstation's edit, the program's
// kasar and closing journals, a bank voucher without its ledger, and a voucher
// another workstation deleted (the newest shown after).
TEST_F(FrmTransnewEntryTest, EditAndDeleteRefusalsInTheirOwnWords)
{
    header(MainConn, 20, "24A0000020", "BR", "01", 1, 0, "2024-04-05", "100", "1");
    line(MainConn, "24A0000020", "24A0000020001", 3, "C", "100");
    header(MainConn, 21, "K24000001", "MJ", "", 2, 0);
    header(MainConn, 22, "24P&L00001", "MJ", "", 2, 0);
    header(MainConn, 23, "24A0000023", "BR", "01", 0, 0);
    header(MainConn, 24, "24A0000024", "BR", "01", 1, 0, "2024-04-06", "100", "2");
    header(MainConn, 25, "24A0000025", "BR", "01", 1, 0, "2024-04-07", "100", "3");
    // Voucher 20 is in another workstation's edit.
    OtherWorkstation other;
    other.hold(QStringLiteral("mast_tra"), 20, QStringLiteral("id"));
    struct Case {
        long long id;
        const char *atEdit;
        const char *atDelete;
        bool deletedMeanwhile = false;
    } cases[] = {
        {20, "Some One is using this Record.. So you can't Edit it.. !!!!", "Sorry !!, Another User Exists on the Same Entry"},
        {21, "Auto Generate Entry Not Allow to Update....", "Auto Generate Entry Not Allow to Delete...."},
        {22, "Auto Generate Entry Not Allow to Update....This is P&L Entry", "Auto Generate Entry Not Allow to Delete...."},
        {23, "Reposting Require...", nullptr},
        {24, "Data Deleted By Other User", "Data Deleted By Other User", true},
    };
    FrmTransnew &w = open();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        w.CurrentId = c.id;
        w.Reload_Current_Voucher();
        w.Fill_Entry();
        if (c.deletedMeanwhile)
            MainConn.execute(QStringLiteral("delete from mast_tra where id = ") + QString::number(c.id));
        const QString balances = MainConn.scalar(QStringLiteral("select group_concat(cl_bal order by autotrno) from master")).toString();
        messages->clear();
        w.editClick();
        EXPECT_EQ(messages->prompts(), QStringList{QString::fromUtf8(c.atEdit)});
        EXPECT_TRUE(FormMode.isEmpty());
        // Gone: the newest voucher is shown.
        EXPECT_EQ(w.CurrentId, c.deletedMeanwhile ? 25 : c.id);
        if (c.atDelete) {
            w.CurrentId = c.id;
            w.Reload_Current_Voucher();
            messages->clear();
            w.deleteClick();
            EXPECT_EQ(messages->prompts(), QStringList{QString::fromUtf8(c.atDelete)});
        }
        EXPECT_EQ(MainConn.scalar(QStringLiteral("select group_concat(cl_bal order by autotrno) from master")).toString(),
                  balances);
        EXPECT_EQ(MainConn.scalar(QStringLiteral("select count(*) from mast_tra")).toLongLong(),
                  c.deletedMeanwhile ? 5 : 6);
    }
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select group_concat(id order by id) from mast_tra where InEdit = 1")).toString(),
              QStringLiteral("20"));
}

// The new party is saved as every ledger writer saves it: a code another
// workstation took while the frame was open, or a text too long for its column,
// is told with the frame kept open and nothing written.
TEST_F(FrmTransnewEntryTest, ANewLedgerWhoseCodeIsTakenMeanwhileIsRefused)
{
    FrmTransnew &w = open();
    w.show();
    newPartyFromTheGrid(w, QStringLiteral("RACE"));
    ASSERT_FALSE(w.frameTransaction->isHidden());
    Connection other;
    other.open(dbs().yearConnectionString());
    other.execute(QStringLiteral("INSERT INTO Master (AC_CODE, AC_NAME) VALUES ('race', 'Taken Elsewhere')"));
    other.close();
    messages->clear();
    w.Text1(14)->setText(QStringLiteral("Mine"));
    w.LblGrpAuto->setText(QStringLiteral("4"));
    QTest::mouseClick(w.Cmd_OK, Qt::LeftButton);
    EXPECT_EQ(messages->prompts(), QStringList{LedgerRules::duplicateCodeMessage(QStringLiteral("RACE"), QStringLiteral("Taken Elsewhere"))});
    EXPECT_FALSE(w.frameTransaction->isHidden());
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select group_concat(ac_name) from master where ac_code = 'RACE'")).toString(),
              QStringLiteral("Taken Elsewhere"));

    messages->clear();
    w.Text1(13)->setText(QStringLiteral("RACE2"));
    w.Text1(14)->setText(QString(400, u'N'));
    QTest::mouseClick(w.Cmd_OK, Qt::LeftButton);
    ASSERT_EQ(messages->prompts().size(), 1);
    EXPECT_FALSE(w.frameTransaction->isHidden());
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select count(*) from master where ac_code = 'RACE2'")).toLongLong(), 0);

    // Saved with its texts trimmed, the line naming the ledger as stored.
    messages->clear();
    w.Text1(13)->setText(QStringLiteral("RACE2 "));
    w.Text1(14)->setText(QStringLiteral(" Mine "));
    QTest::mouseClick(w.Cmd_OK, Qt::LeftButton);
    EXPECT_TRUE(messages->prompts().isEmpty()) << messages->prompts().join(u'|').toStdString();
    EXPECT_TRUE(w.frameTransaction->isHidden());
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select concat('[', ac_code, '|', ac_name, ']') from master where ac_code = 'RACE2'"))
                  .toString(),
              QStringLiteral("[RACE2|Mine]"));
    EXPECT_EQ(w.LineArray.value(0, LedgerCode).toString(), QStringLiteral("RACE2"));
    EXPECT_EQ(w.LineArray.value(0, LedgerName).toString(), QStringLiteral("Mine"));
    w.cancelClick();
}

// The new-party frame's group box, keyed as the operator keys it: F10 picks from
// the master database's groups (none brought back: told, the focus stays), Enter
// looks a typed code up and moves on; OK refuses a group the group master does
// not hold and makes the ledger under the group chosen.
TEST_F(FrmTransnewEntryTest, TheNewPartyFramesGroup)
{
    std::vector<LookupRequest> asked;
    QStringList answers;  // code|id|name
    setLookupOpener([&](const LookupRequest &request, QWidget *) {
        asked.push_back(request);
        const QString answer = answers.isEmpty() ? QString() : answers.takeFirst();
        HelpResult = answer.section(u'|', 0, 0);
        HelpSecondValue = answer.section(u'|', 1, 1);
        HelpThirdValue = answer.section(u'|', 2, 2);
    });
    FrmTransnew &w = open();
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    auto focused = [](QWidget *box) { return WidgetDriver::waitUntil([box] { return QApplication::focusWidget() == box; }, 1000); };
    auto enter = [](QWidget *box) { QTest::keyClick(box, Qt::Key_Return); };
    newPartyFromTheGrid(w, QStringLiteral("NEWP"));
    ASSERT_FALSE(w.frameTransaction->isHidden());

    // Name, city and type letter: Enter goes on to the group.
    ASSERT_TRUE(focused(w.Text1(14)));
    WidgetDriver::typeText(w.Text1(14), QStringLiteral("New Party"));
    enter(w.Text1(14));
    ASSERT_TRUE(focused(w.Text1(12)));
    WidgetDriver::typeText(w.Text1(12), QStringLiteral("Pune"));
    enter(w.Text1(12));
    ASSERT_TRUE(focused(w.Text1(15)));
    WidgetDriver::typeText(w.Text1(15), QStringLiteral("R"));
    enter(w.Text1(15));
    ASSERT_TRUE(focused(w.Text1(11)));

    // F10 over the groups; nothing brought back.
    messages->clear();
    QTest::keyClick(w.Text1(11), Qt::Key_F10);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].query, QStringLiteral("select ct_code as Code,ct_name as Name,AUTOTRNO from category order by ct_code"));
    EXPECT_EQ(asked[0].keyColumn, QStringLiteral("Code"));
    EXPECT_EQ(asked[0].secondColumn, QStringLiteral("AUTOTRNO"));
    EXPECT_EQ(asked[0].thirdColumn, QStringLiteral("Name"));
    EXPECT_EQ(asked[0].mode, 1);
    EXPECT_EQ(asked[0].connection, QStringLiteral("Conn"));
    EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("There is no Records in Group Master First add in Master")});
    EXPECT_EQ(w.LblGrpAuto->text(), QStringLiteral("0"));
    EXPECT_TRUE(focused(w.Text1(11)));
    // A group picked.
    answers << QStringLiteral("SALES|14| SALES ACCOUNTS ");
    QTest::keyClick(w.Text1(11), Qt::Key_F10);
    EXPECT_EQ(w.Text1(11)->text(), QStringLiteral("SALES"));
    EXPECT_EQ(w.LblGrpAuto->text(), QStringLiteral("14"));
    EXPECT_EQ(w.LblGrpDesc->text(), QStringLiteral("SALES ACCOUNTS"));

    // A typed code no group has: both labels emptied, on to OK; OK refuses.
    messages->clear();
    w.Text1(11)->selectAll();
    WidgetDriver::typeText(w.Text1(11), QStringLiteral("NOGROUP"));
    enter(w.Text1(11));
    EXPECT_EQ(w.LblGrpAuto->text(), QString());
    EXPECT_EQ(w.LblGrpDesc->text(), QString());
    EXPECT_TRUE(focused(w.Cmd_OK));
    QTest::mouseClick(w.Cmd_OK, Qt::LeftButton);
    EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("Please Select Group...")});
    EXPECT_FALSE(w.frameTransaction->isHidden());
    EXPECT_TRUE(focused(w.Text1(11)));
    // A group gone from the group master since the list was shown: refused as well.
    messages->clear();
    answers << QStringLiteral("GONE|999|GONE GROUP");
    QTest::keyClick(w.Text1(11), Qt::Key_F10);
    QTest::mouseClick(w.Cmd_OK, Qt::LeftButton);
    EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("Please Select Group...")});
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select count(*) from master where ac_code = 'NEWP'")).toLongLong(), 0);

    // A typed code, spaces round it: the group found, then OK makes the ledger under it.
    w.Text1(11)->selectAll();
    WidgetDriver::typeText(w.Text1(11), QStringLiteral(" sd "));
    enter(w.Text1(11));
    EXPECT_EQ(w.Text1(11)->text(), QStringLiteral("sd"));
    EXPECT_EQ(w.LblGrpAuto->text(), QStringLiteral("4"));
    EXPECT_EQ(w.LblGrpDesc->text(), QStringLiteral("SUNDRY DEBTORS"));
    messages->clear();
    QTest::mouseClick(w.Cmd_OK, Qt::LeftButton);
    EXPECT_TRUE(messages->prompts().isEmpty()) << messages->prompts().join(u'/').toStdString();
    EXPECT_TRUE(w.frameTransaction->isHidden());
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select concat_ws('|', ac_name, f_city, flgtype, ct_code) from master "
                                             "where ac_code = 'NEWP'"))
                  .toString(),
              QStringLiteral("New Party|Pune|R|4"));
    EXPECT_EQ(w.LineArray.value(0, LedgerName).toString(), QStringLiteral("New Party"));
    w.cancelClick();
}

// A line whose stored adjustments no longer fit a new amount or party: No puts
// back what they were made for, Yes takes them back out of their bills.
TEST_F(FrmTransnewEntryTest, ChangingAnAdjustedLinesAmountOrPartyAsksFirst)
{
    FrmTransnew &w = open();
    startVoucher(w, QStringLiteral("BR"), QStringLiteral("01"));
    keyLine(w, 0, QStringLiteral("A"), QStringLiteral("1100"), QStringLiteral("C"));
    const QString line = w.LineArray.value(0, LineKey).toString();
    MainConn.execute("insert into a_mast (autotrno, bill_no, party, bill_amt, rec_amt) values "
                     "('24S0000001', 'S1', 3, 5000, 600), ('24S0000002', 'S2', 3, 5000, 500)");
    for (const char *b : {"24S0000001,600", "24S0000002,500"}) {
        const QStringList p = QString::fromLatin1(b).split(u',');
        MainConn.execute(QStringLiteral("insert into b_mast (Autotrno, party, bautotrno, plflag, trsubtrno, rec_amt, kapatamt, "
                                        "tdsamt, EntryType) values ('%1', 3, '%2', 'P', '%3', %4, 0, 0, 'C')")
                             .arg(w.CurrentKey, p[0], line, p[1]));
    }
    const QString asked = QStringLiteral("Against Bill Exits,Can't Change Amount") + QChar(13)
                          + QStringLiteral("Do you want to delete Against bill ???");
    w.TDB1->setCurrentCell(0, Amount);
    w.LineArray.setValue(0, Amount, DbValue(QStringLiteral("1000")));
    messages->queueAnswer(Msg::No);
    w.gridAfterColUpdate(Amount);
    EXPECT_EQ(messages->prompts(), QStringList{asked});
    EXPECT_EQ(w.LineArray.value(0, Amount).toString(), QStringLiteral("1100.00"));
    EXPECT_EQ(w.TDB1->currentColumn(), int(Amount));

    messages->clear();
    w.TDB1->setCurrentCell(0, LedgerCode);
    w.LineArray.setValue(0, LedgerCode, DbValue(QStringLiteral("B")));
    messages->queueAnswer(Msg::No);
    int key = 'B';
    w.gridKeyPress(key);
    EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("Against Bill Exits,Can't Change Party") + QChar(13)
                                               + QStringLiteral("Do you want to delete Against bill ???")});
    EXPECT_EQ(w.LineArray.value(0, LedgerCode).toString(), QStringLiteral("A"));

    messages->clear();
    w.TDB1->setCurrentCell(0, Amount);
    w.LineArray.setValue(0, Amount, DbValue(QStringLiteral("1000")));
    messages->queueAnswer(Msg::Yes);
    w.gridAfterColUpdate(Amount);
    EXPECT_EQ(messages->prompts(), QStringList{asked});
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select count(*) from b_mast")).toLongLong(), 0);
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select sum(rec_amt) from a_mast")).toString(), QStringLiteral("0.00"));
    // Nothing left to ask about.
    messages->clear();
    w.gridAfterColUpdate(Amount);
    EXPECT_TRUE(messages->prompts().isEmpty());
    w.cancelClick();
}

// Add in the line's ledger lookup opens the quick ledger dialog; its saved code
// comes onto the line, a dialog left without a save leaves the line as it was.
TEST_F(FrmTransnewEntryTest, AddInTheGridsLedgerLookupOpensTheQuickLedgerDialog)
{
    FrmTransnew &w = open();
    startVoucher(w, QStringLiteral("CR"), QStringLiteral("02"));
    bool addOffered = false;
    setLookupOpener([&](const LookupRequest &, QWidget *) {
        addOffered = HelpAllowAdd;
        HelpAddPressed = true;
        HelpResult.clear();
    });
    int dialogs = 0;
    QString saves;  // the code the dialog saves, none for a cancel
    FrmTransnew::showQuickLedger = [&](Connection &, Connection &, QWidget *) {
        ++dialogs;
        if (!saves.isEmpty())
            ledger(MainConn, 9, saves, QStringLiteral("Quick Party"), "0");
        return saves;
    };
    struct Case {
        QString saved;
        QString code;
        QString name;
        int column;
    };
    const std::vector<Case> cases = {
        {QString(), QString(), QString(), Amount},
        {QStringLiteral("QP"), QStringLiteral("QP"), QStringLiteral("Quick Party"), LedgerName},
    };
    for (const Case &c : cases) {
        saves = c.saved;
        w.TDB1->setCurrentCell(0, LedgerCode);
        int key = KeyCode::F10;
        w.gridKeyDown(key, 0);
        EXPECT_EQ(key, 0);
        EXPECT_TRUE(addOffered);
        EXPECT_EQ(w.LineArray.value(0, LedgerCode).toString(), c.code);
        EXPECT_EQ(w.LineArray.value(0, LedgerName).toString(), c.name);
        EXPECT_EQ(w.TDB1->currentColumn(), c.column);
    }
    EXPECT_EQ(dialogs, 2);
    EXPECT_FALSE(HelpAllowAdd);
    EXPECT_FALSE(HelpAddPressed);
    EXPECT_TRUE(HelpResult.isEmpty());
    w.cancelClick();
}

// A code typed on a line while the ledger table holds no ledger at all: the
// operator is asked; No ends the checks (the line gets no key), Yes goes on.
TEST_F(FrmTransnewEntryTest, ALineCodeWithNoLedgersAsksWhetherToAdd)
{
    FrmTransnew &w = open();
    startVoucher(w, QStringLiteral("CR"), QStringLiteral("02"));
    MainConn.execute(QStringLiteral("delete from master"));
    w.TDB1->setCurrentCell(0, Side);
    w.LineArray.setValue(0, LedgerCode, DbValue(QStringLiteral("A")));
    messages->queueAnswer(Msg::No);
    int ch = 'd';
    w.gridKeyPress(ch);
    ASSERT_EQ(messages->shown().size(), 1u);
    EXPECT_EQ(messages->shown()[0].prompt, QStringLiteral("Party Doesn't exits..Do you want to add (Y/N)?"));
    EXPECT_EQ(messages->shown()[0].title, QStringLiteral("Velmor Technology"));
    EXPECT_EQ(messages->shown()[0].buttons(), Msg::YesNo);
    EXPECT_TRUE(w.LineArray.value(0, LineKey).toString().isEmpty());
    messages->clear();
    messages->queueAnswer(Msg::Yes);
    ch = 'd';
    w.gridKeyPress(ch);
    EXPECT_EQ(messages->prompts(), QStringList{"Party Doesn't exits..Do you want to add (Y/N)?"});
    EXPECT_EQ(ch, 'D');
    EXPECT_EQ(w.LineArray.value(0, LineKey).toString(), w.CurrentKey + QStringLiteral("001"));
    EXPECT_EQ(w.LineArray.value(0, LedgerCode).toString(), QStringLiteral("A"));
    w.cancelClick();
}
