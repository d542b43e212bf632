#include "common/BalanceCheck.h"
#include "common/Globals.h"
#include "common/YearContext.h"
#include "platform/MessageLayer.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/TextBox.h"
#include "tests/trading/TradingEntryFixture.h"
#include "tests/trading/TradingTestSupport.h"
#include "trading/InvoicePrintRules.h"
#include "trading/InvoicePrinter.h"
#include "trading/TradingStore.h"
#include "trading/UrdKinds.h"

#include <functional>

#include <gtest/gtest.h>

namespace {

// The entry test's ledgers (account S 3, dealer P 10, the tax ledgers 5 to 7),
// its GST rate 2 G18 (9, 9, 18) named "GST 18%" and item 1 A001 (opening rate
// 100, 50 in stock); series AB at 41 and Z at 9999 beside the fixture's A.
class UrdWindowTest : public TradingEntryTest {
protected:
    void SetUp() override
    {
        TradingEntryTest::SetUp();
        MainConn.execute(QStringLiteral("update FormMast set Name = 'GST 18%' where AutoTrNo = 2"));
        MainConn.execute(QStringLiteral("INSERT INTO billsrno (id, Srno, LastNo) VALUES (2, 'AB', 41), (3, 'Z', 9999)"));
        series(QStringLiteral("AB"));
    }
    void series(const QString &srno)
    {
        TradingWindow::seriesPick() = [srno](Connection &, QWidget *) { SelBillSr = srno; };
    }
    // Add, the date, the account and dealer keyed by code, the GST rate as the
    // footer's lookup leaves it.
    TradingWindow &addVoucher()
    {
        TradingWindow &w = added(UrdKinds::purchase());
        ledger(1, "S");
        ledger(2, "P");
        rate(2, "GST 18%");
        return w;
    }
    void ledger(int box, const char *code)
    {
        TextBox *b = window->txt(box);
        b->setFocus();
        b->setText(QString::fromLatin1(code));
        key(Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    void rate(long id, const char *name)
    {
        window->label(QStringLiteral("lblTaxAuto"))->setText(QString::number(id));
        window->txt(5)->setText(QString::fromLatin1(name));
    }
    // A line of A001 (its opening rate 100 proposed) at the quantity.
    void keyLine(int row, const char *qty)
    {
        item(row, "a001");
        enter(row, 5, QString::fromLatin1(qty));
    }
    QString text(const char *name) { return window->label(QString::fromLatin1(name))->text(); }
    DbValue stored(const char *column)
    {
        return MainConn.scalar(QStringLiteral("select %1 from PurMast order by Autotrno desc limit 1").arg(QLatin1String(column)));
    }
    QStringList checks()
    {
        return ledgerBalanceDifferences(MainConn, YearContext::current()) + itemStockDifferences(MainConn)
               + billDifferences(MainConn) + documentTotalDifferences(MainConn);
    }
};

}  // namespace

// Opening on an empty year, then Add from series AB at 41: AB0042, "GST", the
// two hidden modes, no quantity proposed. Save is refused without the GST rate
// and for a line without its quantity; a GST type changed shows its split at
// once. Saved: the voucher's rows as its tables keep them, the dealer credited
// and the account debited by the amount before tax, the payable bill of the net
// amount, no stock and no tax ledger moved, the series at 42 and the next Add at
// AB0043; Print words the amount before tax.
TEST_F(UrdWindowTest, AddsSavesAndPostsAVoucher)
{
    {
        TradingWindow &w = open(UrdKinds::purchase());
        EXPECT_EQ(TradingWindow::kindOf(QStringLiteral("frmPurchaseGST2")), &UrdKinds::purchase());
        EXPECT_EQ(enabledButtons(), QStringLiteral("CmdAdd,CmdExit"));
        EXPECT_EQ(w.LblREcNo->text(), QStringLiteral("Total Records: 0"));
    }
    TradingWindow &w = added(UrdKinds::purchase());
    EXPECT_EQ(w.txt(0)->text(), QStringLiteral("AB0042"));
    EXPECT_EQ(w.combo(QStringLiteral("cbobilltype"))->currentText(), QStringLiteral("GST"));
    EXPECT_EQ(text("EntryMode"), QStringLiteral("2"));
    EXPECT_EQ(text("BillMode"), QStringLiteral("3"));
    EXPECT_TRUE(cell(0, 5).isEmpty());
    ledger(1, "S");
    ledger(2, "P");

    messages->clear();
    w.CmdSave->click();
    EXPECT_TRUE(w.AddMode);
    EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("Please Select GST Code...")});
    rate(2, "GST 18%");
    messages->clear();
    w.CmdSave->click();
    EXPECT_TRUE(w.AddMode);
    EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("Please Insert Qty. . .")});
    EXPECT_EQ(grid()->currentColumn(), 5);

    keyLine(0, "10");
    EXPECT_EQ(number(0, 7), dec("100"));
    EXPECT_EQ(number(0, 9), dec("1000"));
    EXPECT_EQ(text("lblAmount"), QStringLiteral("1000.00"));
    EXPECT_EQ(text("lblTaxAmt"), QStringLiteral("180.00"));
    EXPECT_EQ(text("lblTAXAMT1"), QStringLiteral("90.00"));
    EXPECT_EQ(w.txt(6)->text(), QStringLiteral("18.00"));
    // The type changed alone splits the tax again at once.
    w.combo(QStringLiteral("cbobilltype"))->setCurrentIndex(1);
    EXPECT_EQ(text("lblTAXAMT1"), QStringLiteral("0.00"));
    EXPECT_EQ(text("lblTAXAMT3"), QStringLiteral("180.00"));
    EXPECT_EQ(text("lblNetAmount"), QStringLiteral("1180.00"));
    w.combo(QStringLiteral("cbobilltype"))->setCurrentIndex(0);
    w.txt(10)->setText(QStringLiteral("Gujarat"));

    w.CmdSave->click();
    ASSERT_FALSE(w.AddMode) << messages->prompts().join(u'|').toStdString();
    EXPECT_EQ(stored("Autotrno").toLongLong(), 5000001);
    EXPECT_EQ(stored("ACAutotrno").toString(), QStringLiteral("24P5000001"));
    EXPECT_EQ(stored("EntryMode").toInt(), 2);
    EXPECT_EQ(stored("BillMode").toInt(), 3);
    EXPECT_EQ(stored("BillType").toInt(), 1);
    EXPECT_EQ(stored("AddUser").toString(), stored("EditUser").toString());
    EXPECT_EQ(stored("InEdit").toInt(), 0);
    EXPECT_EQ(stored("ToStation").toString(), QStringLiteral("Gujarat"));
    EXPECT_EQ(stored("TaxAmt1").toDecimal(), dec("90"));
    EXPECT_EQ(stored("NetAmount").toDecimal(), dec("1180"));
    EXPECT_EQ(balance(10), dec("-1000"));
    EXPECT_EQ(balance(3), dec("1000"));
    EXPECT_EQ(balance(5), Decimal());
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select ClQty from ItemMaster where Autotrno = 1")).toDecimal(), dec("50"));
    const ResultData bill = MainConn.fetch(QStringLiteral("select bill_no, bill_amt, rec_amt, purcflag from A_Mast"));
    ASSERT_EQ(bill.rows.size(), 1u);
    EXPECT_EQ(bill.rows[0][0].toString(), QStringLiteral("AB0042"));
    EXPECT_EQ(bill.rows[0][1].toDecimal(), dec("1180"));
    EXPECT_EQ(bill.rows[0][2].toDecimal(), Decimal());
    EXPECT_EQ(bill.rows[0][3].toInt(), 1);
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select LastNo from billsrno where Srno = 'AB'")).toInt(), 42);
    EXPECT_EQ(w.LblREcNo->text(), QStringLiteral("Total Records: 1"));
    EXPECT_EQ(checks(), QStringList());

    // Print: the words of the amount before tax.
    const auto savedShow = InvoicePrinter::showReport();
    QString shownKey, words;
    InvoicePrinter::showReport() = [&](const InvoicePrintRules::PrintSetup &setup, Connection &, Connection &, QWidget *) {
        shownKey = ReportName;
        words = setup.wordsFormula;
    };
    w.CmdPrint->click();
    InvoicePrinter::showReport() = savedShow;
    EXPECT_EQ(shownKey, QStringLiteral("PurchasePrint"));
    EXPECT_EQ(words, InvoicePrintRules::wordsFormula(QStringLiteral("1000.00")));

    w.CmdAdd->click();
    EXPECT_EQ(w.txt(0)->text(), QStringLiteral("AB0043"));
    w.CmdCancel->click();
    EXPECT_EQ(w.CurAutotrno, 5000001);
}

// Edit then Cancel leaves the balances and frees the row; an edit of the
// quantity moves the balances by the difference once and keeps what was
// received against the bill and the series; a removed saved line's row goes,
// the other keeps its key; Delete is refused while amounts are adjusted against
// the bill and while another workstation edits it, then removes the voucher,
// its lines, its bill and its posting and steps the series back.
TEST_F(UrdWindowTest, EditsAndDeletesAVoucher)
{
    TradingWindow &w = addVoucher();
    keyLine(0, "10");
    key(Qt::Key_Insert);
    keyLine(1, "2");
    w.CmdSave->click();
    ASSERT_FALSE(w.AddMode) << messages->prompts().join(u'|').toStdString();
    EXPECT_EQ(balance(10), dec("-1200"));
    const QString lines = MainConn.scalar(QStringLiteral("select group_concat(Autotrno order by Autotrno) from PurSub")).toString();

    w.CmdEdit->click();
    ASSERT_TRUE(w.EditMode);
    w.CmdCancel->click();
    EXPECT_EQ(balance(10), dec("-1200"));
    EXPECT_EQ(balance(3), dec("1200"));
    EXPECT_EQ(stored("InEdit").toInt(), 0);

    MainConn.execute(QStringLiteral("update A_Mast set rec_amt = 7"));
    w.CmdEdit->click();
    ASSERT_TRUE(w.EditMode);
    at(0, 2);
    messages->queueAnswer(Msg::Yes);
    key(Qt::Key_Delete);
    enter(0, 5, QStringLiteral("3"));
    w.CmdSave->click();
    ASSERT_FALSE(w.EditMode) << messages->prompts().join(u'|').toStdString();
    EXPECT_EQ(balance(10), dec("-300"));
    EXPECT_EQ(balance(3), dec("300"));
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select group_concat(Autotrno) from PurSub")).toString(), lines.section(u',', 1));
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select rec_amt from A_Mast")).toDecimal(), dec("7"));
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select bill_amt from A_Mast")).toDecimal(), dec("354"));
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select LastNo from billsrno where Srno = 'AB'")).toInt(), 42);
    // (The received 7.00 stands without a voucher's adjustment: the bill check would name it.)
    EXPECT_EQ(ledgerBalanceDifferences(MainConn, YearContext::current()) + documentTotalDifferences(MainConn),
              QStringList());

    messages->clear();
    messages->queueAnswer(Msg::Yes);
    w.CmdDelete->click();
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select count(*) from PurMast")).toInt(), 1);
    MainConn.execute(QStringLiteral("update A_Mast set rec_amt = 0"));
    {
        // Held by a live workstation: refused; once it stopped, its flag holds nothing.
        OtherWorkstation other;
        other.hold(QStringLiteral("PurMast"), long(MainConn.scalar(QStringLiteral("select Autotrno from PurMast")).toLongLong()));
        messages->queueAnswer(Msg::Yes);
        w.CmdDelete->click();
        EXPECT_EQ(MainConn.scalar(QStringLiteral("select count(*) from PurMast")).toInt(), 1);
        other.stop();
    }
    messages->queueAnswer(Msg::Yes);
    w.CmdDelete->click();
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select count(*) from PurMast")).toInt(), 0);
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select count(*) from PurSub")).toInt(), 0);
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select count(*) from A_Mast")).toInt(), 0);
    EXPECT_EQ(balance(10), Decimal());
    EXPECT_EQ(balance(3), Decimal());
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select LastNo from billsrno where Srno = 'AB'")).toInt(), 41);
    EXPECT_EQ(enabledButtons(), QStringLiteral("CmdAdd,CmdExit"));
}

// A purchase bill of Pur_Mast keeps its own outstanding bill "24P0000001": the
// voucher saved in the same year builds "24P5000001", and deleting the voucher
// leaves the purchase's bill. A series past 9999 numbers on: Z10000, then 10000.
TEST_F(UrdWindowTest, ItsBillCodesNeverMeetAPurchaseBills)
{
    MainConn.execute(QStringLiteral("INSERT INTO Pur_Mast (Autotrno, ACAutotrno, BillNo, BillDate, BillType, AcAuto, "
                                    "PartyAuto, EntryMode, NetAmount) VALUES (1, '24P0000001', 'PUR0001', '2024-06-01', "
                                    "1, 3, 10, 1, 500)"));
    MainConn.execute(QStringLiteral("INSERT INTO A_Mast (AUTOTRNO, BILL_NO, BILL_date, party, BILL_Amt, REC_AMT, "
                                    "PURCFLAG) VALUES ('24P0000001', 'S/1', '2024-06-01', 10, 500, 0, 1)"));
    series(QStringLiteral("Z"));
    TradingWindow &w = addVoucher();
    EXPECT_EQ(w.txt(0)->text(), QStringLiteral("Z10000"));
    keyLine(0, "1");
    w.CmdSave->click();
    ASSERT_FALSE(w.AddMode) << messages->prompts().join(u'|').toStdString();
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select LastNo from billsrno where Srno = 'Z'")).toInt(), 10000);
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select group_concat(AUTOTRNO order by AUTOTRNO) from A_Mast")).toString(),
              QStringLiteral("24P0000001,24P5000001"));
    messages->queueAnswer(Msg::Yes);
    w.CmdDelete->click();
    const ResultData left = MainConn.fetch(QStringLiteral("select AUTOTRNO, BILL_Amt from A_Mast"));
    ASSERT_EQ(left.rows.size(), 1u);
    EXPECT_EQ(left.rows[0][0].toString(), QStringLiteral("24P0000001"));
    EXPECT_EQ(left.rows[0][1].toDecimal(), dec("500"));
}

// The store refuses what the window would: no GST rate, no number (an
// abandoned pick), a date outside the year or on the locked days.
TEST_F(UrdWindowTest, TheStoreRefusesAnIncompleteVoucher)
{
    const TradingKind &kind = UrdKinds::purchase();
    using Kind = FieldValue::Kind;
    TradingDocument d;
    d.header.set(QStringLiteral("BillNo"), Kind::Text, QStringLiteral("AB0042"));
    d.header.set(QStringLiteral("BillDate"), Kind::Date, QStringLiteral("01/06/2024"));
    d.header.set(QStringLiteral("BillType"), Kind::Whole, QStringLiteral("1"));
    d.header.set(QStringLiteral("PartyAuto"), Kind::Figure, QStringLiteral("10"));
    d.header.set(QStringLiteral("AcAuto"), Kind::Figure, QStringLiteral("3"));
    d.header.set(QStringLiteral("TaxAuto"), Kind::Figure, QStringLiteral("2"));
    d.series = QStringLiteral("AB");
    YearContext context = YearContext::current();
    context.lock.locked = true;
    context.lock.upTo = QStringLiteral("30/06/2024");
    struct Case {
        const char *name;
        const char *column;
        Kind kind;
        const char *value;
    };
    const Case cases[] = {
        {"no GST rate", "TaxAuto", Kind::Figure, "0"},
        {"no number", "BillNo", Kind::Text, ""},
        {"outside the year", "BillDate", Kind::Date, "01/06/2026"},
        {"on the locked days", "BillDate", Kind::Date, "30/06/2024"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TradingDocument x = d;
        x.header.set(QString::fromLatin1(c.column), c.kind, QString::fromLatin1(c.value));
        messages->clear();
        EXPECT_FALSE(TradingStore(kind, MainConn).save(context, x).saved);
        EXPECT_EQ(messages->prompts().size(), 1);
    }
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select count(*) from PurMast")).toInt(), 0);
}
