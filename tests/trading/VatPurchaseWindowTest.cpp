#include "common/BalanceCheck.h"
#include "common/Globals.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/TextBox.h"
#include "tests/trading/TradingEntryFixture.h"
#include "tests/trading/TradingTestSupport.h"
#include "trading/VatPurchaseKinds.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

// The entry test's ledgers and units with a VAT form 8 V18 (18% to CGST's
// ledger), item 4 V001 (unit NOS, form V18), and a GST document at EntryMode 1 in
// each of the three tables, which these windows never show.
class VatPurchaseWindowTest : public TradingEntryTest {
protected:
    void SetUp() override
    {
        TradingEntryTest::SetUp();
        MainConn.execute(QStringLiteral(
            "INSERT INTO FormMast (AutoTrNo, Code, Name, Tot_Per, TFlag1, TPer1, TFlag2, TPer2, TFlag3, TPer3, "
            "Flat_CalcReq, Party_Autotrno, ExciseFlg) VALUES (8, 'V18', 'Vat 18', 18, 1, 18, 0, 0, 0, 0, 0, 5, 1)"));
        MainConn.execute(QStringLiteral(
            "INSERT INTO ItemMaster (Autotrno, ItemCode, ItemDesc, UnitAuto, TaxAuto, OpRate, OpQty, OpValue, ClQty, "
            "ClValue) VALUES (4, 'V001', 'Vat Widget', 3, 8, 100, 50, 5000, 50, 5000)"));
        MainConn.execute(QStringLiteral("INSERT INTO EntryType (Srno, Name, AcAuto, PartyAuto) VALUES "
                                        "('1', 'Purchase', 3, 10), ('3', 'Debit', 3, 10), ('4', 'Credit', 3, 10)"));
        MainConn.execute(QStringLiteral("INSERT INTO Pur_Mast (Autotrno, BillNo, BillDate, BillType, AcAuto, PartyAuto, "
                                        "EntryMode, NetAmount, InEdit) VALUES (8, 'PUR0041', '2024-06-01', 1, 3, 10, 1, 0, 0)"));
        for (const char *table : {"Cr_Mast", "Db_Mast"})
            MainConn.execute(QStringLiteral("INSERT INTO %1 (Autotrno, BillNo, BillDate, BillType, AcAuto, PartyAuto, "
                                            "EntryMode, NetAmount, InEdit) VALUES (8, 'DB0008', '2024-06-01', 1, 3, 10, "
                                            "1, 0, 0)")
                                 .arg(QString::fromLatin1(table)));
    }
    // A line of V001 keyed as Qty and Rate.
    void keyLine(const char *qty, const char *rate)
    {
        item(0, "v001");
        enter(0, 5, QString::fromLatin1(qty));
        enter(0, 7, QString::fromLatin1(rate));
    }
};

QList<const TradingKind *> kinds()
{
    return {&VatPurchaseKinds::purchase(), &VatPurchaseKinds::credit(), &VatPurchaseKinds::debit()};
}

}  // namespace

// Beside GST documents only, each window opens empty; the notes' other tax reads
// as the plain number and their Print never works.
TEST_F(VatPurchaseWindowTest, OpensEmptyBesideGstDocuments)
{
    for (const TradingKind *kind : kinds()) {
        SCOPED_TRACE(kind->windowName.toStdString());
        EXPECT_EQ(TradingWindow::kindOf(kind->windowName), kind);
        TradingWindow &w = open(*kind);
        EXPECT_EQ(w.CurAutotrno, 0);
        EXPECT_EQ(enabledButtons(), QStringLiteral("CmdAdd,CmdExit"));
        EXPECT_EQ(w.LblREcNo->text(), QStringLiteral("Total Records: 0"));
        const bool bill = kind == &VatPurchaseKinds::purchase();
        EXPECT_EQ(w.label(QStringLiteral("LblOtherTax"))->text(), bill ? QStringLiteral("0.00") : QStringLiteral("0"));
        key(Qt::Key_Escape);
        EXPECT_FALSE(w.isVisible());
    }
}

// Add on a purchase: "PUR0042" after the GST window's PUR0041, "Taxable", Qty 1.
// Save posts the bill as a purchase and keeps it as a payable bill; Print stays
// available on the bill shown.
TEST_F(VatPurchaseWindowTest, AddsAndSavesAPurchaseBill)
{
    TradingWindow &w = added(VatPurchaseKinds::purchase());
    EXPECT_EQ(w.txt(0)->text(), QStringLiteral("PUR0042"));
    EXPECT_EQ(w.combo(QStringLiteral("cbobilltype"))->currentText(), QStringLiteral("Taxable"));
    EXPECT_EQ(w.label(QStringLiteral("EntryMode"))->text(), QStringLiteral("0"));
    EXPECT_EQ(cell(0, 5), QStringLiteral("1"));
    w.txt(3)->setText(QStringLiteral("SB/7"));
    keyLine("2", "10.555");
    EXPECT_EQ(number(0, 9), dec("21.11"));
    enter(0, 9, QStringLiteral("21.11"));
    EXPECT_EQ(w.TDB1->cellText(0, 7), QStringLiteral("10.5550"));
    enter(0, 9, QStringLiteral("100"));
    EXPECT_EQ(number(0, 12), dec("18"));
    EXPECT_EQ(number(0, 19), dec("118"));
    w.CmdSave->click();
    ASSERT_FALSE(w.AddMode) << messages->prompts().join(u'\n').toStdString();
    EXPECT_EQ(balance(10), dec("-118"));
    EXPECT_EQ(balance(5), dec("18"));
    EXPECT_EQ(balance(3), dec("100"));
    const ResultData kept = MainConn.fetch(QStringLiteral("select purcflag, rec_amt, bill_no, bill_amt from A_Mast"));
    ASSERT_EQ(kept.rows.size(), 1u);
    EXPECT_EQ(kept.rows[0][0].toInt(), 1);
    EXPECT_EQ(kept.rows[0][1].toDecimal(), Decimal());
    EXPECT_EQ(kept.rows[0][2].toString(), QStringLiteral("SB/7"));
    EXPECT_EQ(kept.rows[0][3].toDecimal(), dec("118"));
    EXPECT_EQ(w.LblREcNo->text(), QStringLiteral("Total Records: 1"));
    EXPECT_TRUE(w.CmdPrint->isEnabled());
    EXPECT_EQ(documentTotalDifferences(MainConn), QStringList());
}

// A credit note keyed through the window: ten digits though a GST note holds
// "DB0008", "T", no quantity proposed; Save without a bill type refused; saved it
// posts as a purchase; Edit then Cancel leaves every figure; Print never works.
TEST_F(VatPurchaseWindowTest, AddsSavesEditsACreditNote)
{
    TradingWindow &w = added(VatPurchaseKinds::credit());
    EXPECT_EQ(w.txt(0)->text(), QStringLiteral("0000000001"));
    EXPECT_EQ(w.combo(QStringLiteral("cbobilltype"))->currentText(), QStringLiteral("T"));
    EXPECT_TRUE(cell(0, 5).isEmpty());
    EXPECT_FALSE(w.CmdPrint->isEnabled());
    keyLine("1", "100");
    EXPECT_EQ(number(0, 19), dec("118"));
    w.combo(QStringLiteral("cbobilltype"))->setCurrentIndex(-1);
    w.CmdSave->click();
    EXPECT_TRUE(w.AddMode);
    EXPECT_TRUE(messages->prompts().join(u'\n').contains(QStringLiteral("Please Select Bill Type")));
    w.combo(QStringLiteral("cbobilltype"))->setCurrentIndex(0);
    w.CmdSave->click();
    ASSERT_FALSE(w.AddMode) << messages->prompts().join(u'\n').toStdString();
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select BillType from Cr_Mast where EntryMode = 0")).toInt(), 1);
    EXPECT_EQ(balance(10), dec("-118"));
    EXPECT_EQ(balance(5), dec("18"));
    EXPECT_EQ(balance(3), dec("100"));
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select ClQty from ItemMaster where Autotrno = 4")).toDecimal(), dec("51"));
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select count(*) from A_Mast")).toInt(), 0);
    EXPECT_EQ(w.LblREcNo->text(), QStringLiteral("Total Records: 1"));
    EXPECT_FALSE(w.CmdPrint->isEnabled());

    const QString before = MainConn.scalar(QStringLiteral("select group_concat(AutoTrNo, ':', cl_bal) from Master")).toString();
    w.CmdEdit->click();
    ASSERT_TRUE(w.EditMode);
    w.CmdCancel->click();
    EXPECT_FALSE(w.EditMode);
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select group_concat(AutoTrNo, ':', cl_bal) from Master")).toString(), before);
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select sum(InEdit) from Cr_Mast")).toInt(), 0);
    // Paging never reaches the GST note.
    w.CmdFirst->click();
    EXPECT_NE(w.CurAutotrno, 8);
    w.CmdPrev->click();
    EXPECT_NE(w.CurAutotrno, 8);
    EXPECT_EQ(documentTotalDifferences(MainConn), QStringList());
}
