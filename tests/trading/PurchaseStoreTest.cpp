#include "common/BalanceCheck.h"
#include "common/Globals.h"
#include "trading/PurchaseKinds.h"
#include "trading/TradingStore.h"

#include "tests/support/Workstation.h"
#include "tests/trading/TestInvoices.h"
#include "tests/trading/TradingTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Ledgers: supplier 10, CGST 5, SGST 6, purchases 3, cess 9, freight (an other tax) 12.
const long Supplier = 10, Cgst = 5, Sgst = 6, Purchases = 3, CessLedger = 9, Freight = 12;
const long G18 = 2;
const long Item = 1, CessItem = 2;

class PurchaseStoreTest : public WorkstationTest {
protected:
    // The test workstation's year 2024-25 and its operator.
    YearContext context;

    void SetUp() override
    {
        WorkstationTest::SetUp();
        context = YearContext::current();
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
        inv.document.billDate = QStringLiteral("01/06/2024");
        inv.document.billType = 1;
        inv.document.partyAuto = Supplier;
        inv.document.acAuto = Purchases;
        inv.partyBillNo = QStringLiteral("S/778");
        inv.lines = std::move(lines);
        return inv;
    }
    // The edit of `stored` (saved as `first`) as the window hands it after the grid
    // changed its stored lines by `assignments`: its header with its totals as the
    // labels showed them, the bill type as given.
    TradingDocument editedWithLines(const TestInvoice &stored, const TradingStore::Saved &first, const QString &assignments,
                                    int billType = 1)
    {
        TestInvoice shown = stored;
        shown.document.id = first.id;
        shown.document.billNo = first.billNo;
        shown.document.billType = billType;
        TradingDocument d = documentOf(shown);
        d.lines = storedLinesChanged(MainConn, *stored.kind, first.id, assignments);
        return d;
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
    const TradingStore::Saved saved = saveInvoice(MainConn, context, inv);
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
    ASSERT_TRUE(saveInvoice(MainConn, context, edited).saved);
    EXPECT_EQ(balance(Supplier), dec("-619.50"));
    EXPECT_EQ(value("select ClQty from ItemMaster where Autotrno = 1"), dec("5"));
    EXPECT_EQ(value("select rec_amt from A_Mast"), dec("500"));
    EXPECT_EQ(value("select InEdit from Pur_Mast"), dec("0"));
    messages->clear();
    EXPECT_NE(store.remove(context.lock, 12), TradingStore::Removal::Deleted);
    EXPECT_EQ(messages->prompts(),
              QStringList{QStringLiteral("You Can Not Delete This Record . This Record Have Further Entry ")});
    MainConn.execute(QStringLiteral("update A_Mast set rec_amt = 0"));
    EXPECT_EQ(store.remove(context.lock, 12), TradingStore::Removal::Deleted);
    EXPECT_EQ(figures(), before);
}

// The cess example: the item's two cess beside the GST, Cess 1 to the slab's cess
// ledger, Cess 2 in the account's share.
TEST_F(PurchaseStoreTest, PostsTheCessPurchase)
{
    const TradingKind &kind = PurchaseKinds::purchaseGstCess();
    const TradingStore::Saved saved =
        saveInvoice(MainConn, context, bill(kind, {keyLine(MainConn, kind, CessItem, G18, "10", "20", "0", "25")}));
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
    ASSERT_TRUE(saveInvoice(MainConn, context, bill(kind, {keyLine(MainConn, kind, Item, G18, "10", "100")})).saved);
    const QString saved = figures();
    TradingStore store(kind, MainConn);
    ASSERT_EQ(store.takeForEdit(1), TradingStore::Take::Taken);
    messages->clear();
    // Held: neither edited nor deleted; the entry cycle tells it in its words.
    EXPECT_EQ(store.takeForEdit(1), TradingStore::Take::Held);
    EXPECT_EQ(store.remove(context.lock, 1), TradingStore::Removal::Held);
    EXPECT_TRUE(messages->prompts().isEmpty());
    store.releaseEdit(1);
    EXPECT_EQ(figures(), saved);
}

// Save refuses before anything is written, with a message, a bill without its
// supplier, account or number, or with a party bill date that does not exist; a
// blank party bill date or one of another year passes.
TEST_F(PurchaseStoreTest, SaveRefusesAnIncompleteBillBeforeWriting)
{
    const TradingKind &kind = PurchaseKinds::purchaseGst();
    struct Case {
        const char *name;
        std::function<void(TestHeader &)> change;
        const char *message;  // empty: saved
    };
    const Case cases[] = {
        {"no supplier", [](TestHeader &d) { d.partyAuto = 0; }, "Please Select Party"},
        {"no account", [](TestHeader &d) { d.acAuto = 0; }, "Please Select Account"},
        {"no number", [](TestHeader &d) { d.billNo = QStringLiteral("  "); }, "Please fill Invoice No"},
        {"31 April", [](TestHeader &d) { d.partyBillDate = QStringLiteral("31/04/2018"); }, "is not valid"},
        {"month 13", [](TestHeader &d) { d.partyBillDate = QStringLiteral("01/13/2018"); }, "is not valid"},
        {"blank party bill date", [](TestHeader &d) { d.partyBillDate = QStringLiteral("__/__/____"); }, ""},
        {"another year", [](TestHeader &d) { d.partyBillDate = QStringLiteral("29/02/2016"); }, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MainConn.execute(QStringLiteral("delete from Pur_Mast"));
        MainConn.execute(QStringLiteral("delete from Pur_Sub"));
        MainConn.execute(QStringLiteral("delete from A_Mast"));
        MainConn.execute(QStringLiteral("update Master set cl_bal = 0"));
        TestInvoice inv = bill(kind, {keyLine(MainConn, kind, Item, G18, "10", "100")});
        c.change(inv.document);
        messages->clear();
        const bool saved = saveInvoice(MainConn, context, inv).saved;
        if (*c.message == 0) {
            EXPECT_TRUE(saved) << messages->prompts().join(u'\n').toStdString();
            continue;
        }
        EXPECT_FALSE(saved);
        ASSERT_EQ(messages->prompts().size(), 1);
        EXPECT_TRUE(messages->prompts()[0].contains(QString::fromLatin1(c.message)))
            << messages->prompts()[0].toStdString();
        EXPECT_EQ(value("select count(*) from Pur_Mast"), dec("0"));
        EXPECT_EQ(value("select count(*) from A_Mast"), dec("0"));
        EXPECT_EQ(balance(Supplier), dec("0"));
    }
}

// Save taxes a line again when its taxable value, its GST code or the bill's GST
// type changed after its tax was worked out, and writes the header from the
// lines; a rate changed in the GST master alone re-taxes nothing.
TEST_F(PurchaseStoreTest, SaveTaxesStaleLinesAgainAndWritesTheHeaderFromTheLines)
{
    MainConn.execute(QStringLiteral(
        "INSERT INTO FormMast (AutoTrNo, Code, TPer1, TPer2, TPer3, TPer4, Party_Autotrno, Party_Autotrno1, "
        "Party_Autotrno2, Party_Autotrno3) VALUES (3, 'G12', 6, 6, 12, 0, 5, 6, 0, 0)"));
    const TradingKind &kind = PurchaseKinds::purchaseGst();
    TradingStore store(kind, MainConn);
    struct Case {
        const char *name;
        int billType;             // at the edit's save
        const char *assignments;  // the grid's change of the stored line
        const char *masterChange;  // a statement run before the edit, or empty
        const char *tax1, *tax2, *tax3, *net;
    };
    // Stored first: 10 x 100 at G18, CGST 90 + SGST 90, net 1180.
    const Case cases[] = {
        {"nothing changed", 1, "Qty = Qty", "", "90.00", "90.00", "0.00", "1180.00"},
        {"master rate changed alone", 1, "Qty = Qty", "update FormMast set TPer1 = 14, TPer2 = 14, TPer3 = 28 where AutoTrNo = 2",
         "90.00", "90.00", "0.00", "1180.00"},
        {"quantity changed after the tax", 1, "Qty = 20, Amount = 2000, TaxableAmt = 2000", "", "180.00", "180.00", "0.00",
         "2360.00"},
        {"GST code changed", 1, "TaxAuto = 3", "", "60.00", "60.00", "0.00", "1120.00"},
        // Worked out to more places than the columns keep: posted as stored.
        {"quantity with places changed", 1, "Qty = 3.333, Amount = 333.30, TaxableAmt = 333.30", "", "30.00", "30.00",
         "0.00", "393.30"},
        {"bill turned IGST", 2, "Qty = Qty", "", "0.00", "0.00", "180.00", "1180.00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MainConn.execute(QStringLiteral("update FormMast set TPer1 = 9, TPer2 = 9, TPer3 = 18 where AutoTrNo = 2"));
        for (const char *table : {"Pur_Mast", "Pur_Sub", "A_Mast"})
            MainConn.execute(QStringLiteral("delete from ") + QString::fromLatin1(table));
        MainConn.execute(QStringLiteral("update Master set cl_bal = 0"));
        MainConn.execute(QStringLiteral("update ItemMaster set ClQty = 0, ClValue = 0"));
        const TradingStore::Saved first =
            saveInvoice(MainConn, context, bill(kind, {keyLine(MainConn, kind, Item, G18, "10", "100")}));
        ASSERT_TRUE(first.saved);
        if (*c.masterChange)
            MainConn.execute(QString::fromLatin1(c.masterChange));
        ASSERT_EQ(store.takeForEdit(first.id), TradingStore::Take::Taken);
        const TradingDocument d = editedWithLines(bill(kind, {keyLine(MainConn, kind, Item, G18, "10", "100")}), first,
                                                  QString::fromLatin1(c.assignments), c.billType);
        ASSERT_TRUE(store.save(context, d).saved) << messages->prompts().join(u'\n').toStdString();
        const ResultData line = MainConn.fetch(QStringLiteral("select TaxAmt1, TaxAmt2, TaxAmt3, NetAmount from Pur_Sub"));
        ASSERT_EQ(line.rows.size(), 1u);
        EXPECT_EQ(line.rows[0][0].toDecimal(), dec(c.tax1));
        EXPECT_EQ(line.rows[0][1].toDecimal(), dec(c.tax2));
        EXPECT_EQ(line.rows[0][2].toDecimal(), dec(c.tax3));
        EXPECT_EQ(line.rows[0][3].toDecimal(), dec(c.net));
        EXPECT_EQ(value("select NetAmount from Pur_Mast"), dec(c.net));
        EXPECT_EQ(value("select TAXAMT1 + TAXAMT2 + TAXAMT3 from Pur_Mast"),
                  dec(c.tax1) + dec(c.tax2) + dec(c.tax3));
        // Posted from the worked-out bill, and every check agrees.
        EXPECT_EQ(balance(Supplier), -dec(c.net));
        EXPECT_TRUE(documentTotalDifferences(MainConn).isEmpty()) << documentTotalDifferences(MainConn).join(u'\n').toStdString();
        EXPECT_TRUE(ledgerBalanceDifferences(MainConn, context).isEmpty())
            << ledgerBalanceDifferences(MainConn, context).join(u'\n').toStdString();
        EXPECT_TRUE(billDifferences(MainConn).isEmpty()) << billDifferences(MainConn).join(u'\n').toStdString();
    }
}

// A cess bill's stale line is taxed again at its slab's GST and its item's two
// cess: 20 at 20.00, MRP 25, cess 5% of the MRP value and 0.50 a piece.
TEST_F(PurchaseStoreTest, SaveTaxesAStaleCessLineAtTheSlabAndTheItemsRates)
{
    const TradingKind &kind = PurchaseKinds::purchaseGstCess();
    const TestInvoice stored = bill(kind, {keyLine(MainConn, kind, CessItem, G18, "10", "20", "0", "25")});
    const TradingStore::Saved first = saveInvoice(MainConn, context, stored);
    ASSERT_TRUE(first.saved) << messages->prompts().join(u'\n').toStdString();
    TradingStore store(kind, MainConn);
    ASSERT_EQ(store.takeForEdit(first.id), TradingStore::Take::Taken);
    const TradingDocument d = editedWithLines(stored, first, QStringLiteral("Qty = 20, Amount = 400, TaxableAmt = 400"));
    ASSERT_TRUE(store.save(context, d).saved) << messages->prompts().join(u'\n').toStdString();
    const ResultData line =
        MainConn.fetch(QStringLiteral("select TaxAmt1, TaxAmt2, TaxAmt4, TaxAmt5, NetAmount from Pur_Sub"));
    ASSERT_EQ(line.rows.size(), 1u);
    EXPECT_EQ(line.rows[0][0].toDecimal(), dec("36.00"));
    EXPECT_EQ(line.rows[0][1].toDecimal(), dec("36.00"));
    EXPECT_EQ(line.rows[0][2].toDecimal(), dec("25.00"));
    EXPECT_EQ(line.rows[0][3].toDecimal(), dec("10.00"));
    EXPECT_EQ(line.rows[0][4].toDecimal(), dec("507.00"));
    EXPECT_EQ(balance(Supplier), dec("-507.00"));
    EXPECT_EQ(balance(CessLedger), dec("25.00"));
    EXPECT_TRUE(documentTotalDifferences(MainConn).isEmpty()) << documentTotalDifferences(MainConn).join(u'\n').toStdString();
    EXPECT_TRUE(ledgerBalanceDifferences(MainConn, context).isEmpty())
        << ledgerBalanceDifferences(MainConn, context).join(u'\n').toStdString();
}

// However many lines of a cess bill went stale, the save reads their items'
// cess once and writes them back at once: it sends what it sends for one stale
// line, and each line is taxed at its own item's cess.
TEST_F(PurchaseStoreTest, StaleLinesCostTheSaveNoMoreThanOne)
{
    MainConn.execute(QStringLiteral("INSERT INTO ItemMaster (Autotrno, ItemCode, ClQty, ClValue, ItemMRP, TaxRate4, TaxRate5) "
                                    "VALUES (3, 'IT3', 0, 0, 40, 10, 1)"));
    const TradingKind &kind = PurchaseKinds::purchaseGstCess();
    // The statements of the edit's Save that makes every line stale (20 at 20.00),
    // and the cess each line then carries.
    struct Sent {
        qsizetype statements = 0;
        QStringList cess;
    };
    auto staleSave = [&](QList<TestLine> lines, const char *number) {
        Sent sent;
        TestInvoice stored = bill(kind, std::move(lines));
        stored.document.billNo = QString::fromLatin1(number);
        stored.partyBillNo = QString::fromLatin1(number);
        const TradingStore::Saved first = saveInvoice(MainConn, context, stored);
        EXPECT_TRUE(first.saved) << messages->prompts().join(u'\n').toStdString();
        TradingStore store(kind, MainConn);
        EXPECT_EQ(store.takeForEdit(first.id), TradingStore::Take::Taken);
        const TradingDocument d =
            editedWithLines(stored, first, QStringLiteral("Qty = 20, Amount = 400, TaxableAmt = 400"));
        MainConn.clearStatementLog();
        MainConn.setStatementLogging(true);
        EXPECT_TRUE(store.save(context, d).saved);
        MainConn.setStatementLogging(false);
        for (const QString &call : MainConn.statementLog())
            sent.statements += call.count(QStringLiteral(";\n")) + 1;
        for (const auto &row : MainConn.fetch(QStringLiteral("select concat(ItemAuto, ':', TaxAmt4, '/', TaxAmt5) from Pur_Sub "
                                                             "where MainAuto = %1 order by Autotrno")
                                                  .arg(first.id))
                                   .rows)
            sent.cess << row[0].toString();
        return sent;
    };
    const Sent one = staleSave({keyLine(MainConn, kind, CessItem, G18, "10", "20", "0", "25")}, "S/1");
    const Sent three = staleSave({keyLine(MainConn, kind, CessItem, G18, "10", "20", "0", "25"),
                                  keyLine(MainConn, kind, 3, G18, "10", "20", "0", "40"),
                                  keyLine(MainConn, kind, Item, G18, "10", "20")},
                                 "S/2");
    EXPECT_EQ(one.cess, QStringList{QStringLiteral("2:25.00/10.00")});
    // 5% of 20 at MRP 25 and 0.50 a piece; 10% of 20 at MRP 40 and 1 a piece; none.
    EXPECT_EQ(three.cess, (QStringList{QStringLiteral("2:25.00/10.00"), QStringLiteral("3:80.00/20.00"),
                                       QStringLiteral("1:0.00/0.00")}));
    // The grid's three changed lines are three updates where one line's is one;
    // the re-tax sends no more for three stale lines than for one.
    EXPECT_EQ(three.statements, one.statements + 2);
    EXPECT_TRUE(documentTotalDifferences(MainConn).isEmpty()) << documentTotalDifferences(MainConn).join(u'\n').toStdString();
    EXPECT_TRUE(ledgerBalanceDifferences(MainConn, context).isEmpty())
        << ledgerBalanceDifferences(MainConn, context).join(u'\n').toStdString();
}

// Delete is refused while a voucher's bill page holds adjustments against the
// bill, even when they net to nothing, and while another workstation edits it.
TEST_F(PurchaseStoreTest, DeleteIsRefusedWhileTheBillIsAdjustedOrEdited)
{
    const TradingKind &kind = PurchaseKinds::purchaseGst();
    const TradingStore::Saved saved =
        saveInvoice(MainConn, context, bill(kind, {keyLine(MainConn, kind, Item, G18, "10", "100")}));
    ASSERT_TRUE(saved.saved);
    const QString code = MainConn.scalar(QStringLiteral("select ACAutotrno from Pur_Mast")).toString();
    MainConn.execute(QStringLiteral("insert into B_Mast (Autotrno, party, bautotrno, bill_no, plflag, rec_amt) values "
                                    "('V1', %1, '%2', 'S/778', 'P', 0)")
                         .arg(Supplier)
                         .arg(code));
    const QString before = figures();
    TradingStore store(kind, MainConn);
    messages->clear();
    EXPECT_EQ(store.remove(context.lock, saved.id), TradingStore::Removal::Refused);
    EXPECT_EQ(messages->prompts(),
              QStringList{QStringLiteral("You Can Not Delete This Record . This Record Have Further Entry ")});
    EXPECT_EQ(figures(), before);
    MainConn.execute(QStringLiteral("delete from B_Mast"));

    // Another workstation's edit holds it (the window tells it), nothing deleted.
    OtherWorkstation other;
    other.hold(QStringLiteral("Pur_Mast"), saved.id);
    messages->clear();
    EXPECT_EQ(store.remove(context.lock, saved.id), TradingStore::Removal::Held);
    EXPECT_EQ(figures().section(u'|', 0, 4), before.section(u'|', 0, 4));
    EXPECT_EQ(value("select InEdit from Pur_Mast"), dec("1"));
}

// The checks find a purchase's outstanding bill that says something else than
// the bill, a purchase bill code no purchase holds, a code two hold, and header
// totals that disagree with the lines.
TEST_F(PurchaseStoreTest, TheChecksFindPurchaseBillsAndTotalsThatDisagree)
{
    const TradingKind &kind = PurchaseKinds::purchaseGst();
    TestInvoice inv = bill(kind, {keyLine(MainConn, kind, Item, G18, "10", "100")});
    inv.otherTaxes = {dec("59.00")};
    inv.otherTaxIds = {1};
    ASSERT_TRUE(saveInvoice(MainConn, context, inv).saved);
    ASSERT_TRUE(billDifferences(MainConn).isEmpty()) << billDifferences(MainConn).join(u'\n').toStdString();
    ASSERT_TRUE(documentTotalDifferences(MainConn).isEmpty());
    const QString code = MainConn.scalar(QStringLiteral("select ACAutotrno from Pur_Mast")).toString();

    struct Case {
        const char *name;
        const char *breaks;
        const char *mends;
        bool bills;  // found by billDifferences, else by documentTotalDifferences
    };
    const Case cases[] = {
        {"party", "update A_Mast set party = 3", "update A_Mast set party = 10", true},
        {"bill number", "update A_Mast set bill_no = 'S/779'", "update A_Mast set bill_no = 'S/778'", true},
        {"bill date", "update A_Mast set bill_date = '2024-06-02'", "update A_Mast set bill_date = '2024-06-01'", true},
        {"side", "update A_Mast set purcflag = 0", "update A_Mast set purcflag = 1", true},
        {"bill of no purchase", "insert into A_Mast (autotrno, party, bill_amt, rec_amt, op_flag) values ('24P0000077', 10, 5, 0, 0)",
         "delete from A_Mast where autotrno = '24P0000077'", true},
        {"code held twice", "insert into Pur_Mast (BillNo, EntryMode, ACAutotrno, NetAmount) select 'PUR0077', 0, ACAutotrno, NetAmount from Pur_Mast",
         "delete from Pur_Mast where BillNo = 'PUR0077'", true},
        {"net", "update Pur_Mast set NetAmount = NetAmount + 1", "update Pur_Mast set NetAmount = NetAmount - 1", false},
        {"CGST total", "update Pur_Mast set TAXAMT1 = 0", "update Pur_Mast set TAXAMT1 = 90", false},
        {"other taxes", "update Pur_Mast set OtherAmount = 0", "update Pur_Mast set OtherAmount = 59", false},
        {"a line", "update Pur_Sub set TaxAmt2 = 91", "update Pur_Sub set TaxAmt2 = 90", false},
    };
    // An opening bill of the purchase form is no purchase's.
    MainConn.execute(QStringLiteral(
        "insert into A_Mast (autotrno, party, bill_amt, rec_amt, op_flag, purcflag) values ('24P0000088', 10, 5, 0, 1, 1)"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MainConn.execute(QString::fromLatin1(c.breaks));
        const QStringList found = c.bills ? billDifferences(MainConn) : documentTotalDifferences(MainConn);
        EXPECT_FALSE(found.isEmpty());
        if (c.bills && QByteArray(c.name) != "bill of no purchase") {
            EXPECT_TRUE(found.join(u'\n').contains(code)) << found.join(u'\n').toStdString();
        }
        MainConn.execute(QString::fromLatin1(c.mends));
        EXPECT_TRUE(billDifferences(MainConn).isEmpty()) << billDifferences(MainConn).join(u'\n').toStdString();
        EXPECT_TRUE(documentTotalDifferences(MainConn).isEmpty())
            << documentTotalDifferences(MainConn).join(u'\n').toStdString();
    }
}

// An edit that moves the bill to another supplier and account, a line to another
// item, and drops a line, with two lines on one item before and after: the first
// supplier, account and item end at nothing, the others hold the edited bill,
// and the checks find nothing.
TEST_F(PurchaseStoreTest, AnEditMovingLinesAndLedgersLeavesEveryFigureAsTheBillsSay)
{
    MainConn.execute(QStringLiteral("INSERT INTO Master (AutoTrNo, AC_CODE, AC_NAME, OP_BAL, CL_BAL) VALUES "
                                    "(20, 'S2', 'Supplier 2', 0, 0), (21, 'P2', 'Purchases 2', 0, 0)"));
    MainConn.execute(QStringLiteral("INSERT INTO ItemMaster (Autotrno, ItemCode, ClQty, ClValue) VALUES (3, 'IT3', 0, 0)"));
    const TradingKind &kind = PurchaseKinds::purchaseGst();
    TestInvoice inv = bill(kind, {keyLine(MainConn, kind, Item, G18, "10", "100"),
                                  keyLine(MainConn, kind, Item, G18, "2", "50"),
                                  keyLine(MainConn, kind, 3, G18, "4", "25")});
    inv.otherTaxes = {dec("10.00")};
    inv.otherTaxIds = {1};
    const TradingStore::Saved saved = saveInvoice(MainConn, context, inv);
    ASSERT_TRUE(saved.saved) << messages->prompts().join(u'\n').toStdString();
    EXPECT_EQ(balance(Supplier), dec("-1426.00"));

    TradingStore store(kind, MainConn);
    ASSERT_EQ(store.takeForEdit(saved.id), TradingStore::Take::Taken);
    TestInvoice edited = inv;
    edited.document.id = saved.id;
    edited.document.partyAuto = 20;
    edited.document.acAuto = 21;
    // Item 3's line now item 1's; item 1's second line dropped; a new line of item 2.
    edited.lines = {keyLine(MainConn, kind, Item, G18, "10", "100"), keyLine(MainConn, kind, Item, G18, "4", "25"),
                    keyLine(MainConn, kind, CessItem, G18, "1", "40")};
    for (const auto &row : MainConn.fetch(QStringLiteral("select Autotrno from Pur_Sub")).rows)
        edited.document.removedLineIds << long(row[0].toLongLong());
    ASSERT_TRUE(saveInvoice(MainConn, context, edited).saved) << messages->prompts().join(u'\n').toStdString();

    EXPECT_EQ(balance(Supplier), dec("0"));
    EXPECT_EQ(balance(Purchases), dec("0"));
    // 1000 + 100 + 40 = 1140 at 18%: 102.60 + 102.60, freight 10.
    EXPECT_EQ(balance(20), dec("-1355.20"));
    EXPECT_EQ(balance(21), dec("1140.00"));
    EXPECT_EQ(balance(Cgst), dec("102.60"));
    EXPECT_EQ(balance(Freight), dec("10.00"));
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select concat(ClQty, '/', ClValue) from ItemMaster where Autotrno = 1"))
                  .toString(),
              QStringLiteral("14.000/1100.00"));
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select concat(ClQty, '/', ClValue) from ItemMaster where Autotrno = 2"))
                  .toString(),
              QStringLiteral("1.000/40.00"));
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select concat(ClQty, '/', ClValue) from ItemMaster where Autotrno = 3"))
                  .toString(),
              QStringLiteral("0.000/0.00"));
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select concat(party, '/', bill_amt) from A_Mast")).toString(),
              QStringLiteral("20/1355.20"));
    EXPECT_TRUE(ledgerBalanceDifferences(MainConn, context).isEmpty())
        << ledgerBalanceDifferences(MainConn, context).join(u'\n').toStdString();
    EXPECT_TRUE(itemStockDifferences(MainConn).isEmpty()) << itemStockDifferences(MainConn).join(u'\n').toStdString();
    EXPECT_TRUE(billDifferences(MainConn).isEmpty()) << billDifferences(MainConn).join(u'\n').toStdString();
    EXPECT_TRUE(documentTotalDifferences(MainConn).isEmpty())
        << documentTotalDifferences(MainConn).join(u'\n').toStdString();
}
