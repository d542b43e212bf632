#include "common/BalanceCheck.h"
#include "common/Globals.h"
#include "common/YearContext.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/TextBox.h"
#include "tests/trading/TradingEntryFixture.h"
#include "tests/trading/TradingTestSupport.h"
#include "trading/VatSalesKinds.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

// The entry test's ledgers, units and series, with the VAT period's forms: 8 V4
// (5% in all, 4% to CGST's ledger and 25% of that to SGST's) and 9 V12 (12% to
// CGST's); items 4 V001 (unit NOS, form V4) and 5 V002 (no unit, form V12).
class VatWindowTest : public TradingEntryTest {
protected:
    void SetUp() override
    {
        TradingEntryTest::SetUp();
        MainConn.execute(QStringLiteral(
            "INSERT INTO FormMast (AutoTrNo, Code, Name, Tot_Per, TFlag1, TPer1, TFlag2, TPer2, TFlag3, TPer3, "
            "Flat_CalcReq, Party_Autotrno, Party_Autotrno1, ExciseFlg) VALUES (8, 'V4', 'Vat 4', 5, 1, 4, 1, 25, 0, 0, "
            "0, 5, 6, 1), (9, 'V12', 'Vat 12', 12, 1, 12, 0, 0, 0, 0, 0, 5, 0, 1)"));
        MainConn.execute(QStringLiteral(
            "INSERT INTO ItemMaster (Autotrno, ItemCode, ItemDesc, UnitAuto, TaxAuto, OpRate, OpQty, OpValue, ClQty, "
            "ClValue) VALUES (4, 'V001', 'Vat Widget', 3, 8, 100, 50, 5000, 50, 5000), (5, 'V002', 'Vat Rice', null, 9, "
            "100, 50, 5000, 50, 5000)"));
        // A GST invoice of the same table, which the VAT windows never show.
        MainConn.execute(QStringLiteral("INSERT INTO Inv_Mast (Autotrno, BillNo, BillDate, BillType, AcAuto, PartyAuto, "
                                        "EntryMode, NetAmount, InEdit) VALUES (8, 'A0044', '2024-06-01', 1, 3, 10, 1, 0, 0)"));
    }
    QString figures()
    {
        QStringList all;
        for (const char *sql : {"select group_concat(AutoTrNo, ':', cl_bal order by AutoTrNo) from Master",
                                "select group_concat(Autotrno, ':', ClQty, '/', ClValue order by Autotrno) from ItemMaster",
                                "select group_concat(autotrno, ':', bill_amt order by autotrno) from A_Mast",
                                "select group_concat(Srno, ':', LastNo) from billsrno",
                                "select group_concat(Autotrno, ':', AMOUNT, '/', TAXAMT, '/', NetAmount) from Inv_Mast",
                                "select group_concat(Amount, '/', TaxAmt, '/', NetAmount) from Inv_Sub",
                                "select ifnull(sum(InEdit), 0) from Inv_Mast"})
            all << MainConn.scalar(QString::fromLatin1(sql)).toString();
        return all.join(u'|');
    }
};

const TradingKind &plain()
{
    return VatSalesKinds::invoice();
}
const TradingKind &withTax()
{
    return VatSalesKinds::invoiceWithTax();
}

}  // namespace

// With only GST invoices stored both windows open empty: one blank line, Add and
// Exit, no record counted; Esc leaves.
TEST_F(VatWindowTest, OpensEmptyBesideGstInvoices)
{
    for (const TradingKind *kind : {&plain(), &withTax()}) {
        SCOPED_TRACE(kind->windowName.toStdString());
        TradingWindow &w = open(*kind);
        EXPECT_EQ(w.CurAutotrno, 0);
        EXPECT_EQ(enabledButtons(), QStringLiteral("CmdAdd,CmdExit"));
        EXPECT_EQ(w.LblREcNo->text(), QStringLiteral("Total Records: 0"));
        EXPECT_EQ(w.LineArray.rowCount(), 1);
        EXPECT_EQ(w.label(QStringLiteral("Label53"))->text(), kind->heading);
        EXPECT_EQ(w.label(QStringLiteral("LblOtherTax"))->text(),
                  kind->inclusive() ? QStringLiteral("0") : QStringLiteral("0.00"));
        EXPECT_EQ(w.label(QStringLiteral("LblNetAmount"))->text(), QStringLiteral("0.00"));
        key(Qt::Key_Escape);
        EXPECT_FALSE(w.isVisible());
    }
    EXPECT_EQ(TradingWindow::kindOf(QStringLiteral("frmInvoice")), &plain());
    EXPECT_EQ(TradingWindow::kindOf(QStringLiteral("frmRevInvoiceEntry")), &withTax());
}

// Add: the series' next number, "Taxable", the sales entry type's ledgers, one
// line of Qty 1, EntryMode 0; the date today, or (with tax) the date shown before.
// Esc does nothing while adding; Cancel writes nothing and goes back.
TEST_F(VatWindowTest, AddThenCancel)
{
    MainConn.execute(QStringLiteral("INSERT INTO Inv_Mast (Autotrno, BillNo, BillDate, BillType, AcAuto, PartyAuto, "
                                    "EntryMode, NetAmount, InEdit) VALUES (9, 'A0040', '2024-05-20', 2, 3, 10, 0, 0, 0)"));
    for (const TradingKind *kind : {&plain(), &withTax()}) {
        SCOPED_TRACE(kind->windowName.toStdString());
        TradingWindow &w = open(*kind);
        ASSERT_EQ(w.CurAutotrno, 9);
        EXPECT_EQ(w.LblREcNo->text(), QStringLiteral("Total Records: 1"));
        const QString before = figures();
        w.CmdAdd->click();
        EXPECT_TRUE(w.AddMode);
        EXPECT_EQ(w.txt(0)->text(), QStringLiteral("A0045"));
        EXPECT_EQ(w.combo(QStringLiteral("cbobilltype"))->currentText(), QStringLiteral("Taxable"));
        EXPECT_EQ(w.MSK(0)->text(), kind->inclusive() ? QStringLiteral("20/05/2024")
                                                      : YearContext::current().entryDay(QDate::currentDate()).toString(QStringLiteral("dd/MM/yyyy")));
        EXPECT_EQ(w.txt(1)->text(), QStringLiteral("S"));
        EXPECT_EQ(w.txt(2)->text(), QStringLiteral("P"));
        EXPECT_EQ(w.label(QStringLiteral("EntryMode"))->text(), QStringLiteral("0"));
        ASSERT_EQ(w.LineArray.rowCount(), 1);
        EXPECT_EQ(cell(0, 5), QStringLiteral("1"));
        key(Qt::Key_Escape);
        EXPECT_TRUE(w.isVisible());
        w.CmdCancel->click();
        EXPECT_FALSE(w.AddMode);
        EXPECT_EQ(w.CurAutotrno, 9);
        EXPECT_EQ(figures(), before);
    }
}

// A line keyed before tax: the item brings its unit and form, never a rate;
// 3 x 12.50 = 37.50 with RatePer 1, 4% and 25% on it; the amount typed works the
// rate back; Save posts it, its totals agree with its lines.
TEST_F(VatWindowTest, KeysAndSavesALineBeforeTax)
{
    TradingWindow &w = added(plain());
    item(0, "v001");
    EXPECT_EQ(grid()->cellText(0, 3), QStringLiteral("Vat Widget"));
    EXPECT_EQ(grid()->cellText(0, 6), QStringLiteral("NOS"));
    EXPECT_EQ(grid()->cellText(0, 10), QStringLiteral("V4"));
    EXPECT_EQ(number(0, 7), Decimal()) << "the item's rate is not taken";
    enter(0, 5, QStringLiteral("3"));
    enter(0, 7, QStringLiteral("12.50"));
    EXPECT_EQ(number(0, 9), Decimal::fromText(QStringLiteral("37.50")));
    EXPECT_EQ(number(0, 8), Decimal(1));
    // Taxed at once, not only when the tax columns are left.
    EXPECT_EQ(number(0, 12), Decimal::fromText(QStringLiteral("1.88")));
    EXPECT_EQ(number(0, 19), Decimal::fromText(QStringLiteral("39.38")));
    EXPECT_EQ(w.label(QStringLiteral("LblNetAmount"))->text(), QStringLiteral("39.38"));
    enter(0, 9, QStringLiteral("100"));
    EXPECT_EQ(cell(0, 7), QStringLiteral("33.333"));
    EXPECT_EQ(number(0, 12), Decimal(5));
    EXPECT_EQ(number(0, 19), Decimal(105));
    w.CmdSave->click();
    ASSERT_FALSE(w.AddMode) << messages->prompts().join(u'\n').toStdString();
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select EntryMode from Inv_Mast where BillNo = 'A0045'")).toInt(), 0);
    EXPECT_EQ(balance(10), Decimal(105));
    EXPECT_EQ(balance(5), Decimal(-4));
    EXPECT_EQ(balance(6), Decimal(-1));
    EXPECT_EQ(balance(3), Decimal(-100));
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select RatePer from Inv_Sub")).toDecimal(), Decimal(1));
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select LastNo from billsrno")).toInt(), 45);
    EXPECT_EQ(documentTotalDifferences(MainConn), QStringList());
    EXPECT_EQ(w.LblREcNo->text(), QStringLiteral("Total Records: 1"));
}

// With tax included: Qty x Rate is the net, the tax split out of it at the form's
// total rate after the item and on Enter in the net or the tax code; an item
// without a unit empties the line's; F10 replaces unit and code.
TEST_F(VatWindowTest, SplitsTheTaxOutOfTheNet)
{
    TradingWindow &w = added(withTax());
    item(0, "v001");
    EXPECT_EQ(grid()->cellText(0, 6), QStringLiteral("NOS"));
    enter(0, 7, QStringLiteral("1050"));
    EXPECT_EQ(number(0, 9), Decimal(1050));
    EXPECT_EQ(number(0, 11), Decimal(5));
    EXPECT_EQ(number(0, 12), Decimal(50));
    EXPECT_EQ(number(0, 19), Decimal(1000));
    item(0, "v002");
    EXPECT_EQ(grid()->cellText(0, 6), QString());
    EXPECT_EQ(grid()->cellText(0, 10), QStringLiteral("V12"));
    enter(0, 9, QStringLiteral("1120"));
    EXPECT_EQ(number(0, 11), Decimal(12));
    EXPECT_EQ(number(0, 12), Decimal(120));
    EXPECT_EQ(number(0, 19), Decimal(1000));
    // The same after the figures are worked again and again.
    at(0, 10);
    key(Qt::Key_Return);
    at(0, 9);
    key(Qt::Key_Return);
    EXPECT_EQ(number(0, 12), Decimal(120));
    EXPECT_EQ(number(0, 19), Decimal(1000));
    // F10 on the item code: the item picked brings its unit and form back.
    pick = {QStringLiteral("4"), QStringLiteral("V001")};
    at(0, 2);
    key(Qt::Key_F10);
    EXPECT_EQ(grid()->cellText(0, 6), QStringLiteral("NOS"));
    EXPECT_EQ(grid()->cellText(0, 10), QStringLiteral("V4"));
    EXPECT_EQ(number(0, 12), Decimal::fromText(QStringLiteral("53.33")));
    EXPECT_EQ(number(0, 19), Decimal::fromText(QStringLiteral("1066.67")));
    w.CmdSave->click();
    ASSERT_FALSE(w.AddMode) << messages->prompts().join(u'\n').toStdString();
    // The components posted at two places each; the account takes what they leave.
    EXPECT_EQ(balance(10), Decimal(1120));
    EXPECT_EQ(balance(5), Decimal::fromText(QStringLiteral("-42.67")));
    EXPECT_EQ(balance(6), Decimal::fromText(QStringLiteral("-10.67")));
    EXPECT_EQ(balance(3), Decimal::fromText(QStringLiteral("-1066.66")));
    EXPECT_EQ(documentTotalDifferences(MainConn), QStringList());
}

// Insert: Qty 1 and RatePer 1; a removed line leaves the footer at once; a zero
// quantity cannot be left.
TEST_F(VatWindowTest, InsertRemoveAndTheQuantity)
{
    TradingWindow &w = added(plain());
    item(0, "v001");
    enter(0, 7, QStringLiteral("100"));
    at(0, 2);
    key(Qt::Key_Insert);
    ASSERT_EQ(w.LineArray.rowCount(), 2);
    EXPECT_EQ(number(1, 5), Decimal(1));
    EXPECT_EQ(number(1, 8), Decimal(1));
    EXPECT_EQ(grid()->currentColumn(), 2);
    item(1, "v002");
    enter(1, 7, QStringLiteral("100"));
    EXPECT_EQ(w.label(QStringLiteral("LblNetAmount"))->text(), QStringLiteral("217.00"));
    messages->queueAnswer(Msg::Yes);
    at(1, 2);
    key(Qt::Key_Delete);
    EXPECT_EQ(w.LineArray.rowCount(), 1);
    EXPECT_EQ(w.label(QStringLiteral("LblNetAmount"))->text(), QStringLiteral("105.00"));
    messages->clear();
    at(0, 5);
    type(QStringLiteral("0"));
    key(Qt::Key_Return);
    EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("Qty Cannot Be Empty...Please Enter")});
    EXPECT_EQ(grid()->currentColumn(), 5);
}

// Save without a bill type is refused; Edit then Save unchanged leaves every
// figure; Delete of the newest gives its number back.
TEST_F(VatWindowTest, EditSaveAndDelete)
{
    TradingWindow &w = added(plain());
    item(0, "v001");
    enter(0, 7, QStringLiteral("1000"));
    w.combo(QStringLiteral("cbobilltype"))->setCurrentIndex(-1);
    messages->clear();
    w.CmdSave->click();
    EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("Please Select Bill Type")});
    EXPECT_TRUE(w.AddMode);
    w.combo(QStringLiteral("cbobilltype"))->setCurrentIndex(1);
    w.CmdSave->click();
    ASSERT_FALSE(w.AddMode);
    EXPECT_EQ(balance(10), Decimal(1050));
    const QString saved = figures();

    w.CmdEdit->click();
    ASSERT_TRUE(w.EditMode);
    EXPECT_FALSE(w.txt(0)->isEnabled());
    key(Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());
    w.CmdSave->click();
    ASSERT_FALSE(w.EditMode);
    EXPECT_EQ(figures(), saved);

    messages->queueAnswer(Msg::Yes);
    w.CmdDelete->click();
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select count(*) from Inv_Mast where EntryMode = 0")).toInt(), 0);
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select LastNo from billsrno")).toInt(), 44);
    EXPECT_EQ(balance(10), Decimal());
    EXPECT_EQ(enabledButtons(), QStringLiteral("CmdAdd,CmdExit"));
}
