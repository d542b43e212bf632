#include "common/BalanceCheck.h"
#include "common/Globals.h"
#include "trading/SaveRetax.h"
#include "trading/TradingStore.h"
#include "trading/VatPurchaseKinds.h"
#include "trading/VatSalesKinds.h"

#include "tests/support/Workstation.h"
#include "tests/trading/TestInvoices.h"
#include "tests/trading/TradingStoreFixture.h"
#include "tests/trading/TradingTestSupport.h"

#include <gtest/gtest.h>

namespace {

// The store test's ledgers, with CGST's ledger C taking the form's first
// component and SGST's G its second, and the other tax X 7. Form 7 "V4": 5% in
// all, 4% and 25% on that tax. Other tax 1 to X. Item 1 (50 in stock worth
// 5000) on form V4. Series A at 41.
const long X = 7, Form = 7;

class VatStoreTest : public TradingStoreTest {
protected:
    void SetUp() override
    {
        TradingStoreTest::SetUp();
        MainConn.execute(QStringLiteral("INSERT INTO Master (AutoTrNo, AC_CODE, AC_NAME, OP_BAL, CL_BAL) VALUES "
                                        "(7, 'X', 'Other Tax', 0, 0)"));
        MainConn.execute(QStringLiteral(
            "INSERT INTO FormMast (AutoTrNo, Code, Tot_Per, TFlag1, TPer1, TFlag2, TPer2, TFlag3, TPer3, Flat_CalcReq, "
            "Party_Autotrno, Party_Autotrno1, ExciseFlg) VALUES (7, 'V4', 5, 1, 4, 1, 25, 0, 0, 0, 5, 6, 1)"));
        MainConn.execute(QStringLiteral("INSERT INTO INVTAX (Autotrno, TaxName, Party_Autotrno) VALUES (1, 'Other', 7)"));
        MainConn.execute(QStringLiteral("update ItemMaster set TaxAuto = 7 where Autotrno = 1"));
        MainConn.execute(QStringLiteral("update billsrno set LastNo = 41"));
    }

    TestInvoice vatInvoice(const TradingKind &kind, const char *qty, const char *rate,
                           const QString &billNo = QStringLiteral("A0042"))
    {
        TestInvoice inv = invoice(kind, {}, billNo);
        inv.gstType = QStringLiteral("Taxable");
        inv.document.billType = 2;
        inv.lines = {keyLine(MainConn, kind, Item, Form, qty, rate, "0", "0", inv.gstType)};
        return inv;
    }
    int lastNo() { return MainConn.scalar(QStringLiteral("select LastNo from billsrno")).toInt(); }
};

}  // namespace

// A sale before tax with a 2% other tax on its gross: the party owes the net,
// each component goes to its ledger, the other tax to its own, the sales account
// takes the rest; stock, the outstanding bill and the series follow.
TEST_F(VatStoreTest, SavesAndPostsAnInvoice)
{
    TradingStore store(VatSalesKinds::invoice(), MainConn);
    EXPECT_EQ(store.proposeNumber(QStringLiteral("A")), QStringLiteral("A0042"));
    TestInvoice inv = vatInvoice(VatSalesKinds::invoice(), "1", "1000");
    inv.otherTaxes = {dec("21")};
    inv.otherTaxIds = {1};
    const TradingStore::Saved saved = saveInvoice(MainConn, context, inv);
    ASSERT_TRUE(saved.saved) << messages->prompts().join(u'\n').toStdString();
    EXPECT_EQ(balance(P), dec("1071"));
    EXPECT_EQ(balance(C), dec("-40"));
    EXPECT_EQ(balance(G), dec("-10"));
    EXPECT_EQ(balance(X), dec("-21"));
    EXPECT_EQ(balance(S), dec("-1000"));
    EXPECT_EQ(value(QStringLiteral("select ClQty from ItemMaster where Autotrno = 1")), dec("49"));
    EXPECT_EQ(value(QStringLiteral("select ClValue from ItemMaster where Autotrno = 1")), dec("4000"));
    const ResultData bill = MainConn.fetch(QStringLiteral("select autotrno, bill_no, bill_amt, purcflag from A_Mast"));
    ASSERT_EQ(bill.rows.size(), 1u);
    EXPECT_EQ(bill.rows[0][0].toString(), QStringLiteral("24S%1").arg(saved.id, 7, 10, QLatin1Char('0')));
    EXPECT_EQ(bill.rows[0][1].toString(), QStringLiteral("A0042"));
    EXPECT_EQ(bill.rows[0][2].toDecimal(), dec("1071"));
    EXPECT_EQ(bill.rows[0][3].toInt(), 0);
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select EntryMode from Inv_Mast")).toInt(), 0);
    EXPECT_EQ(lastNo(), 42);
    EXPECT_EQ(documentTotalDifferences(MainConn), QStringList());
    EXPECT_EQ(ledgerBalanceDifferences(MainConn, context), QStringList());
    EXPECT_EQ(itemStockDifferences(MainConn), QStringList());
    EXPECT_EQ(billDifferences(MainConn), QStringList());
}

// The exact sum of the components at two places: the net 105.11 against 4.00 and
// 1.00 posted, so the sales account takes 100.11.
TEST_F(VatStoreTest, TheAccountTakesWhatTheComponentsLeave)
{
    for (const TradingKind *kind : {&VatSalesKinds::invoice(), &VatSalesKinds::invoiceWithTax()}) {
        SCOPED_TRACE(kind->windowName.toStdString());
        TestDatabases::instance().reset();
        SetUp();
        const TestInvoice inv = vatInvoice(*kind, "1", kind->inclusive() ? "105.11" : "100.10");
        ASSERT_TRUE(saveInvoice(MainConn, context, inv).saved) << messages->prompts().join(u'\n').toStdString();
        EXPECT_EQ(balance(P), dec("105.11"));
        EXPECT_EQ(balance(C), dec("-4"));
        EXPECT_EQ(balance(G), dec("-1"));
        EXPECT_EQ(balance(S), dec("-100.11"));
        EXPECT_EQ(documentTotalDifferences(MainConn), QStringList());
    }
}

// A line stored with a quantity changed after its tax was worked out is taxed
// again by the save, and the header's totals follow the lines.
TEST_F(VatStoreTest, TheSaveTaxesAStaleLineAgain)
{
    TestInvoice inv = vatInvoice(VatSalesKinds::invoice(), "1", "1000");
    TradingLine &f = inv.lines[0].figures;
    f.qty = dec("2");
    workLine(VatSalesKinds::invoice(), f, LineRole::Qty);
    ASSERT_EQ(f.taxAmt, dec("50"));
    ASSERT_TRUE(saveInvoice(MainConn, context, inv).saved);
    EXPECT_EQ(value(QStringLiteral("select TaxAmt from Inv_Sub")), dec("100"));
    EXPECT_EQ(value(QStringLiteral("select NetAmount from Inv_Sub")), dec("2100"));
    EXPECT_EQ(value(QStringLiteral("select NetAmount from Inv_Mast")), dec("2100"));
    EXPECT_EQ(value(QStringLiteral("select TAXAMT1 from Inv_Mast")), dec("80"));
    EXPECT_EQ(balance(P), dec("2100"));
    EXPECT_EQ(balance(S), dec("-2000"));
    EXPECT_EQ(documentTotalDifferences(MainConn), QStringList());
}

// Edit then Save unchanged leaves every figure; deleting the newest invoice gives
// its number back, an older one leaves the series.
TEST_F(VatStoreTest, EditSaveAndDelete)
{
    const TradingStore::Saved first = saveInvoice(MainConn, context, vatInvoice(VatSalesKinds::invoice(), "1", "1000"));
    ASSERT_TRUE(first.saved);
    const TradingStore::Saved second =
        saveInvoice(MainConn, context, vatInvoice(VatSalesKinds::invoice(), "2", "100", QStringLiteral("A0043")));
    ASSERT_TRUE(second.saved);
    EXPECT_EQ(lastNo(), 43);
    const QString before = figures();

    TradingStore store(VatSalesKinds::invoice(), MainConn);
    ASSERT_EQ(store.takeForEdit(first.id), TradingStore::Take::Taken);
    TestInvoice same = vatInvoice(VatSalesKinds::invoice(), "1", "1000");
    same.document.id = first.id;
    same.document.removedLineIds << long(
        MainConn.scalar(QStringLiteral("select Autotrno from Inv_Sub where MainAuto = ") + QString::number(first.id))
            .toLongLong());
    ASSERT_TRUE(saveInvoice(MainConn, context, same).saved);
    EXPECT_EQ(figures(), before);

    ASSERT_EQ(store.remove(context.lock, first.id), TradingStore::Removal::Deleted);
    EXPECT_EQ(lastNo(), 43) << "an older invoice leaves the series";
    ASSERT_EQ(store.remove(context.lock, second.id), TradingStore::Removal::Deleted);
    EXPECT_EQ(lastNo(), 42) << "the newest gives its number back";
    for (long ledger : {P, C, G, S})
        EXPECT_EQ(balance(ledger), Decimal()) << ledger;
    EXPECT_EQ(value(QStringLiteral("select ClQty from ItemMaster where Autotrno = 1")), dec("50"));
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select count(*) from A_Mast")).toInt(), 0);
}

// Only the VAT-period invoices are checked against their lines' Amount; a GST
// invoice of the same table keeps its own check.
TEST_F(VatStoreTest, TheTotalsCheckFindsAnInvoiceThatDisagrees)
{
    ASSERT_TRUE(saveInvoice(MainConn, context, vatInvoice(VatSalesKinds::invoice(), "1", "1000")).saved);
    EXPECT_EQ(documentTotalDifferences(MainConn), QStringList());
    MainConn.execute(QStringLiteral("update Inv_Sub set Amount = 999"));
    const QStringList found = documentTotalDifferences(MainConn);
    ASSERT_EQ(found.size(), 1);
    EXPECT_TRUE(found[0].contains(QStringLiteral("AMOUNT"))) << found[0].toStdString();
}

namespace {

// A tax form of one component at 18%, to the CGST ledger.
void addForm18(Connection &year)
{
    year.execute(QStringLiteral(
        "INSERT INTO FormMast (AutoTrNo, Code, Tot_Per, TFlag1, TPer1, TFlag2, TPer2, TFlag3, TPer3, Flat_CalcReq, "
        "Party_Autotrno, ExciseFlg) VALUES (8, 'V18', 18, 1, 18, 0, 0, 0, 0, 0, 5, 1)"));
}

}  // namespace

// A VAT-period purchase bill: numbered "PUR" over every purchase, GST bills
// included; posted as a purchase; kept as a payable bill under its P code with the
// supplier's number; an edit moves balances and stock by the difference only and
// keeps what was paid against the bill.
TEST_F(VatStoreTest, SavesAndEditsAPurchaseBill)
{
    const TradingKind &kind = VatPurchaseKinds::purchase();
    TradingStore store(kind, MainConn);
    EXPECT_EQ(store.proposeNumber(QString()), QStringLiteral("PUR0001"));
    MainConn.execute(QStringLiteral("insert into Pur_Mast (BillNo, EntryMode) values ('PUR0041', 1)"));
    EXPECT_EQ(store.proposeNumber(QString()), QStringLiteral("PUR0042"));
    MainConn.execute(QStringLiteral("delete from Pur_Mast"));

    TestInvoice bill = vatInvoice(kind, "1", "1000", store.proposeNumber(QString()));
    bill.partyBillNo = QStringLiteral("SB/7");
    const TradingStore::Saved saved = saveInvoice(MainConn, context, bill);
    ASSERT_TRUE(saved.saved) << messages->prompts().join(u'\n').toStdString();
    EXPECT_EQ(saved.billNo, QStringLiteral("PUR0001"));
    EXPECT_EQ(value(QStringLiteral("select EntryMode from Pur_Mast")), dec("0"));
    EXPECT_EQ(balance(P), dec("-1050"));
    EXPECT_EQ(balance(C), dec("40"));
    EXPECT_EQ(balance(G), dec("10"));
    EXPECT_EQ(balance(S), dec("1000"));
    EXPECT_EQ(value(QStringLiteral("select ClQty from ItemMaster where Autotrno = 1")), dec("51"));
    EXPECT_EQ(value(QStringLiteral("select ClValue from ItemMaster where Autotrno = 1")), dec("6000"));
    const QString code = QStringLiteral("24P%1").arg(saved.id, 7, 10, QLatin1Char('0'));
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select ACAutotrno from Pur_Mast")).toString(), code);
    const ResultData kept =
        MainConn.fetch(QStringLiteral("select autotrno, bill_no, bill_amt, rec_amt, purcflag, party from A_Mast"));
    ASSERT_EQ(kept.rows.size(), 1u);
    EXPECT_EQ(kept.rows[0][0].toString(), code);
    EXPECT_EQ(kept.rows[0][1].toString(), QStringLiteral("SB/7"));
    EXPECT_EQ(kept.rows[0][2].toDecimal(), dec("1050"));
    EXPECT_EQ(kept.rows[0][3].toDecimal(), dec("0"));
    EXPECT_EQ(kept.rows[0][4].toInt(), 1);
    EXPECT_EQ(kept.rows[0][5].toLongLong(), P);
    EXPECT_EQ(documentTotalDifferences(MainConn), QStringList());

    // Something paid against the bill meanwhile; the edit doubles the quantity.
    MainConn.execute(QStringLiteral("update A_Mast set rec_amt = 100"));
    ASSERT_EQ(store.takeForEdit(saved.id), TradingStore::Take::Taken);
    TestInvoice edited = vatInvoice(kind, "2", "1000", saved.billNo);
    edited.partyBillNo = QStringLiteral("SB/7");
    edited.document.id = saved.id;
    edited.document.removedLineIds << long(
        MainConn.scalar(QStringLiteral("select Autotrno from Pur_Sub where MainAuto = ") + QString::number(saved.id))
            .toLongLong());
    ASSERT_TRUE(saveInvoice(MainConn, context, edited).saved) << messages->prompts().join(u'\n').toStdString();
    EXPECT_EQ(balance(P), dec("-2100"));
    EXPECT_EQ(balance(S), dec("2000"));
    EXPECT_EQ(value(QStringLiteral("select ClQty from ItemMaster where Autotrno = 1")), dec("52"));
    EXPECT_EQ(value(QStringLiteral("select bill_amt from A_Mast")), dec("2100"));
    EXPECT_EQ(value(QStringLiteral("select rec_amt from A_Mast")), dec("100"));
    EXPECT_EQ(documentTotalDifferences(MainConn), QStringList());
}

// The credit note posts as a purchase (the customer credited, the tax and the
// account debited, stock in), the debit note the mirror; neither keeps a bill.
// Notes are numbered in ten digits over the whole table: a GST note's lettered
// number counts as none.
TEST_F(VatStoreTest, SavesAndPostsNotesBothWays)
{
    addForm18(MainConn);
    struct Case {
        const TradingKind *kind;
        int sign;  // -1: the party credited
    } cases[] = {{&VatPurchaseKinds::credit(), -1}, {&VatPurchaseKinds::debit(), +1}};
    for (const Case &c : cases) {
        const TradingKind &kind = *c.kind;
        SCOPED_TRACE(kind.windowName.toStdString());
        MainConn.execute(QStringLiteral("insert into ") + kind.headerTable
                         + QStringLiteral(" (BillNo, EntryMode) values ('DB0008', 1)"));
        TradingStore store(kind, MainConn);
        EXPECT_EQ(store.proposeNumber(QString()), QStringLiteral("0000000001"));
        const QString before = figures();
        TestInvoice note = invoice(kind, {keyLine(MainConn, kind, Item, 8, "1", "100", "0", "0", QStringLiteral("T"))},
                                   store.proposeNumber(QString()));
        note.document.billType = 1;
        const TradingStore::Saved saved = saveInvoice(MainConn, context, note);
        ASSERT_TRUE(saved.saved) << messages->prompts().join(u'\n').toStdString();
        EXPECT_EQ(saved.billNo, QStringLiteral("0000000001"));
        const Decimal sign(c.sign);
        EXPECT_EQ(balance(P), sign * dec("118"));
        EXPECT_EQ(balance(C), sign * dec("-18"));
        EXPECT_EQ(balance(S), sign * dec("-100"));
        EXPECT_EQ(value(QStringLiteral("select ClQty from ItemMaster where Autotrno = 1")), dec("50") - sign);
        EXPECT_EQ(value(QStringLiteral("select ClValue from ItemMaster where Autotrno = 1")),
                  dec("5000") - sign * dec("100"));
        EXPECT_EQ(MainConn.scalar(QStringLiteral("select count(*) from A_Mast")).toInt(), 0);
        EXPECT_EQ(value(QStringLiteral("select EntryMode from ") + kind.headerTable
                        + QStringLiteral(" where Autotrno = ") + QString::number(saved.id)),
                  dec("0"));
        EXPECT_EQ(store.proposeNumber(QString()), QStringLiteral("0000000002"));
        EXPECT_EQ(documentTotalDifferences(MainConn), QStringList());

        // Delete takes every figure back.
        ASSERT_EQ(store.remove(context.lock, saved.id), TradingStore::Removal::Deleted);
        EXPECT_EQ(figures(), before);
    }
}
