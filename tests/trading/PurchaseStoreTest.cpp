#include "common/Globals.h"
#include "trading/PurchaseKinds.h"
#include "trading/TradingStore.h"

#include "tests/support/Workstation.h"
#include "tests/trading/TestInvoices.h"
#include "tests/trading/TradingTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Ledgers: supplier 10, CGST 5, SGST 6, purchases 3, cess 9, freight (an other tax) 12.
const long Supplier = 10, Cgst = 5, Sgst = 6, Purchases = 3, CessLedger = 9, Freight = 12;
const long G18 = 2;
const long Item = 1, CessItem = 2;

class PurchaseStoreTest : public WorkstationTest {
protected:
    void SetUp() override
    {
        WorkstationTest::SetUp();
        MainConn.execute(QStringLiteral(
            "INSERT INTO Master (AutoTrNo, AC_CODE, AC_NAME, OP_BAL, CL_BAL) VALUES (3, 'PU', 'Purchases', 0, 0), "
            "(5, 'C', 'CGST', 0, 0), (6, 'G', 'SGST', 0, 0), (9, 'CS', 'Cess', 0, 0), (10, 'SU', 'Supplier', 0, 0), "
            "(12, 'FR', 'Freight', 0, 0)"));
        MainConn.execute(QStringLiteral(
            "INSERT INTO FormMast (AutoTrNo, Code, TPer1, TPer2, TPer3, TPer4, Party_Autotrno, Party_Autotrno1, "
            "Party_Autotrno2, Party_Autotrno3) VALUES (2, 'G18', 9, 9, 18, 0, 5, 6, 0, 9)"));
        MainConn.execute(QStringLiteral(
            "INSERT INTO ItemMaster (Autotrno, ItemCode, ClQty, ClValue, ItemMRP, TaxRate4, TaxRate5) VALUES "
            "(1, 'IT1', 0, 0, 0, 0, 0), (2, 'IT2', 0, 0, 25, 5, 0.5)"));
        MainConn.execute(QStringLiteral("INSERT INTO INVTAX (Autotrno, TAXNAME, party_autotrno) VALUES (1, 'Freight', 12)"));
    }

    TestInvoice bill(const TradingKind &kind, QList<TestLine> lines)
    {
        TestInvoice inv;
        inv.kind = &kind;
        inv.document.billNo = QStringLiteral("PUR0001");
        inv.document.billDate = QDate(2024, 6, 1);
        inv.document.billType = 1;
        inv.document.partyAuto = Supplier;
        inv.document.acAuto = Purchases;
        inv.partyBillNo = QStringLiteral("S/778");
        inv.lines = std::move(lines);
        return inv;
    }
    Decimal balance(long ledger)
    {
        return MainConn.scalar(QStringLiteral("select cl_bal from Master where AutoTrNo = ") + QString::number(ledger))
            .toDecimal();
    }
    Decimal value(const char *sql) { return MainConn.scalar(QString::fromLatin1(sql)).toDecimal(); }
    QString figures()
    {
        QStringList all;
        for (const char *sql : {"select group_concat(AutoTrNo, ':', cl_bal order by AutoTrNo) from Master",
                                "select group_concat(Autotrno, ':', ClQty, '/', ClValue order by Autotrno) from ItemMaster",
                                "select group_concat(autotrno, ':', bill_amt, '/', rec_amt order by autotrno) from A_Mast",
                                "select count(*) from Pur_Mast", "select count(*) from Pur_Sub",
                                "select ifnull(sum(InEdit), 0) from Pur_Mast"})
            all << MainConn.scalar(QString::fromLatin1(sql)).toString();
        return all.join(u'|');
    }
};

}  // namespace

// PUR and four digits over every purchase of the table, the VAT window's too.
TEST_F(PurchaseStoreTest, Numbers)
{
    TradingStore store(PurchaseKinds::purchaseGst(), MainConn);
    EXPECT_EQ(store.proposeNumber(QString()), QStringLiteral("PUR0001"));
    MainConn.execute(QStringLiteral("INSERT INTO Pur_Mast (BillNo, EntryMode) VALUES ('PUR0012', 0), ('PUR0003', 1)"));
    EXPECT_EQ(store.proposeNumber(QString()), QStringLiteral("PUR0013"));
    EXPECT_EQ(TradingStore(PurchaseKinds::purchaseGstCess(), MainConn).proposeNumber(QString()),
              QStringLiteral("PUR0013"));
    MainConn.execute(QStringLiteral("INSERT INTO Pur_Mast (BillNo, EntryMode) VALUES ('ABC19', 1)"));
    EXPECT_EQ(store.proposeNumber(QString()), QStringLiteral("PUR0020"));
    MainConn.execute(QStringLiteral("INSERT INTO Pur_Mast (BillNo, EntryMode) VALUES ('PUR9999', 1)"));
    EXPECT_EQ(store.proposeNumber(QString()), QString());
    ASSERT_FALSE(messages->prompts().isEmpty());
    EXPECT_TRUE(messages->prompts().last().startsWith(QStringLiteral("Cannot Generate No (")));
}

// 1000.00 at 9/9/18 with a 5% other tax: posted as a purchase, the outstanding
// bill under the supplier's bill number, stock in; Delete takes it all back out.
TEST_F(PurchaseStoreTest, SavesPostsAndDeletesAPurchase)
{
    MainConn.execute(QStringLiteral("ALTER TABLE Pur_Mast AUTO_INCREMENT = 12"));
    const TradingKind &kind = PurchaseKinds::purchaseGst();
    const QString before = figures();
    TestInvoice inv = bill(kind, {keyLine(MainConn, kind, Item, G18, "10", "100")});
    inv.otherTaxes = {dec("59.00")};
    inv.otherTaxIds = {1};
    const TradingStore::Saved saved = saveInvoice(MainConn, inv);
    ASSERT_TRUE(saved.saved) << messages->prompts().join(u'\n').toStdString();
    EXPECT_EQ(saved.id, 12);
    EXPECT_EQ(balance(Supplier), dec("-1239.00"));
    EXPECT_EQ(balance(Cgst), dec("90.00"));
    EXPECT_EQ(balance(Sgst), dec("90.00"));
    EXPECT_EQ(balance(Freight), dec("59.00"));
    EXPECT_EQ(balance(Purchases), dec("1000.00"));
    EXPECT_EQ(value("select ClQty from ItemMaster where Autotrno = 1"), dec("10"));
    EXPECT_EQ(value("select ClValue from ItemMaster where Autotrno = 1"), dec("1000"));
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select ACAutotrno from Pur_Mast")).toString(), QStringLiteral("24P0000012"));
    const ResultData a = MainConn.fetch(QStringLiteral(
        "select bill_no, bill_date, bill_amt, rec_amt, purcflag, party from A_Mast where autotrno = '24P0000012'"));
    ASSERT_EQ(a.rows.size(), 1u);
    EXPECT_EQ(a.rows[0][0].toString(), QStringLiteral("S/778"));
    EXPECT_EQ(a.rows[0][1].toDate(), QDate(2024, 6, 1));
    EXPECT_EQ(a.rows[0][2].toDecimal(), dec("1239.00"));
    EXPECT_EQ(a.rows[0][4].toInt(), 1);
    EXPECT_EQ(a.rows[0][5].toInt(), Supplier);

    // An amount adjusted meanwhile stays through an edit's save; Delete is refused while it stands.
    MainConn.execute(QStringLiteral("update A_Mast set rec_amt = 500"));
    TradingStore store(kind, MainConn);
    ASSERT_EQ(store.takeForEdit(12), TradingStore::Take::Taken);
    TestInvoice edited = inv;
    edited.document.id = 12;
    edited.lines = {keyLine(MainConn, kind, Item, G18, "5", "100")};
    edited.document.removedLineIds = {long(MainConn.scalar(QStringLiteral("select Autotrno from Pur_Sub")).toLongLong())};
    edited.otherTaxes = {dec("29.50")};
    ASSERT_TRUE(saveInvoice(MainConn, edited).saved);
    EXPECT_EQ(balance(Supplier), dec("-619.50"));
    EXPECT_EQ(value("select ClQty from ItemMaster where Autotrno = 1"), dec("5"));
    EXPECT_EQ(value("select rec_amt from A_Mast"), dec("500"));
    EXPECT_EQ(value("select InEdit from Pur_Mast"), dec("0"));
    messages->clear();
    EXPECT_FALSE(store.remove(12));
    EXPECT_EQ(messages->prompts(),
              QStringList{QStringLiteral("You Can Not Delete This Record . This Record Have Further Entry ")});
    MainConn.execute(QStringLiteral("update A_Mast set rec_amt = 0"));
    EXPECT_TRUE(store.remove(12));
    EXPECT_EQ(figures(), before);
}

// The cess example: the item's two cess beside the GST, Cess 1 to the slab's cess
// ledger, Cess 2 in the account's share.
TEST_F(PurchaseStoreTest, PostsTheCessPurchase)
{
    const TradingKind &kind = PurchaseKinds::purchaseGstCess();
    const TradingStore::Saved saved =
        saveInvoice(MainConn, bill(kind, {keyLine(MainConn, kind, CessItem, G18, "10", "20", "0", "25")}));
    ASSERT_TRUE(saved.saved) << messages->prompts().join(u'\n').toStdString();
    EXPECT_EQ(value("select NetAmount from Pur_Mast"), dec("253.50"));
    EXPECT_EQ(value("select TAXAMT4 from Pur_Mast"), dec("12.50"));
    EXPECT_EQ(value("select TAXAMT5 from Pur_Mast"), dec("5.00"));
    EXPECT_EQ(balance(Supplier), dec("-253.50"));
    EXPECT_EQ(balance(Cgst), dec("18.00"));
    EXPECT_EQ(balance(Sgst), dec("18.00"));
    EXPECT_EQ(balance(CessLedger), dec("12.50"));
    EXPECT_EQ(balance(Purchases), dec("205.00"));
}

// Edit then Cancel moves nothing and frees the row; a second Edit is refused meanwhile.
TEST_F(PurchaseStoreTest, EditThenCancel)
{
    const TradingKind &kind = PurchaseKinds::purchaseGst();
    ASSERT_TRUE(saveInvoice(MainConn, bill(kind, {keyLine(MainConn, kind, Item, G18, "10", "100")})).saved);
    const QString saved = figures();
    TradingStore store(kind, MainConn);
    ASSERT_EQ(store.takeForEdit(1), TradingStore::Take::Taken);
    messages->clear();
    EXPECT_EQ(store.takeForEdit(1), TradingStore::Take::Held);
    EXPECT_EQ(messages->prompts().size(), 1);
    EXPECT_FALSE(store.remove(1));
    store.releaseEdit(1);
    EXPECT_EQ(figures(), saved);
}
