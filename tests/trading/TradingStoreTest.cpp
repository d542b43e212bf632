#include "common/BalanceCheck.h"
#include "common/DocumentSave.h"
#include "common/Globals.h"
#include "common/ItemRules.h"
#include "common/LineGrids.h"
#include "common/RowEditLock.h"
#include "platform/db/DbError.h"
#include "trading/GridLineRules.h"
#include "trading/LineCells.h"
#include "trading/SalesKinds.h"
#include "trading/TradingStore.h"

#include "tests/support/FailingTable.h"
#include "tests/support/NamedRowDeletes.h"
#include "tests/support/ServerWaits.h"
#include "tests/support/Workstation.h"
#include "tests/trading/TestInvoices.h"
#include "tests/trading/TradingStoreFixture.h"
#include "common/StoreSteps.h"
#include "tests/trading/TradingTestSupport.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <optional>
#include <thread>

TEST_F(TradingStoreTest, SavesAndPostsTheFirstExample)
{
    MainConn.execute(QStringLiteral("ALTER TABLE Inv_Mast AUTO_INCREMENT = 45"));
    TradingStore store(SalesKinds::invoiceGst(), MainConn);
    EXPECT_EQ(store.proposeNumber(QStringLiteral("A")), QStringLiteral("A0045"));
    const TradingStore::Saved saved = saveInvoice(MainConn, context, firstExample());
    ASSERT_TRUE(saved.saved) << messages->prompts().join(u'\n').toStdString();
    EXPECT_EQ(saved.id, 45);
    EXPECT_TRUE(messages->shown().empty());

    EXPECT_EQ(balance(P), dec("1062.00"));
    EXPECT_EQ(balance(C), dec("-81.00"));
    EXPECT_EQ(balance(G), dec("-81.00"));
    EXPECT_EQ(balance(S), dec("-900.00"));
    EXPECT_EQ(value(QStringLiteral("select ClQty from ItemMaster where Autotrno = 1")), dec("40"));
    EXPECT_EQ(value(QStringLiteral("select ClValue from ItemMaster where Autotrno = 1")), dec("4000"));
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select ACAutotrno from Inv_Mast where Autotrno = 45")).toString(),
              QStringLiteral("24S0000045"));
    const ResultData bill = MainConn.fetch(QStringLiteral(
        "select bill_no, bill_amt, rec_amt, purcflag, party from A_Mast where autotrno = '24S0000045'"));
    ASSERT_EQ(bill.rows.size(), 1u);
    EXPECT_EQ(bill.rows[0][0].toString(), QStringLiteral("A0045"));
    EXPECT_EQ(bill.rows[0][1].toDecimal(), dec("1062.00"));
    EXPECT_EQ(bill.rows[0][2].toDecimal(), dec("0"));
    EXPECT_EQ(bill.rows[0][3].toInt(), 0);
    EXPECT_EQ(bill.rows[0][4].toInt(), P);
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select LastNo from billsrno")).toInt(), 45);
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select InEdit from Inv_Mast")).toInt(), 0);
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select TaxAmt1 from Inv_Sub")).toDecimal(), dec("81"));
}

TEST_F(TradingStoreTest, TheFirstKeyGivesTheFirstBillCode)
{
    const TradingStore::Saved saved = saveInvoice(MainConn, context, firstExample());
    ASSERT_TRUE(saved.saved);
    EXPECT_EQ(saved.id, 1);
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select ACAutotrno from Inv_Mast")).toString(), QStringLiteral("24S0000001"));
}

// The totals check reads the GST sales as it reads purchases and notes: a header
// total, a component or a line out of step with the rest is found, the cess
// window's second cess total too; a VAT-era invoice that agrees with itself (its
// net its other tax, no lines) disturbs none of it.
TEST_F(TradingStoreTest, TheTotalsCheckFindsSalesThatDisagree)
{
    ASSERT_TRUE(saveInvoice(MainConn, context, firstExample()).saved);
    ASSERT_TRUE(saveInvoice(MainConn, context,
                            invoice(SalesKinds::invoiceGstRevCess(),
                                    {keyLine(MainConn, SalesKinds::invoiceGstRevCess(), CessItem, G18Cess, "10", "119", "0",
                                             "50")},
                                    QStringLiteral("A0046")))
                    .saved);
    ASSERT_TRUE(documentTotalDifferences(MainConn).isEmpty()) << documentTotalDifferences(MainConn).join(u'\n').toStdString();
    MainConn.execute(QStringLiteral(
        "insert into Inv_Mast (BillNo, EntryMode, NetAmount, OtherAmount, T1AMT) values ('V1', 0, 5, 5, 5)"));
    const struct {
        const char *name;
        const char *breaks;
        const char *mends;
    } cases[] = {
        {"net", "update Inv_Mast set NetAmount = NetAmount + 1 where BillNo = 'A0045'",
         "update Inv_Mast set NetAmount = NetAmount - 1 where BillNo = 'A0045'"},
        {"CGST total", "update Inv_Mast set TAXAMT1 = TAXAMT1 + 1 where BillNo = 'A0045'",
         "update Inv_Mast set TAXAMT1 = TAXAMT1 - 1 where BillNo = 'A0045'"},
        {"second cess total", "update Inv_Mast set TAXAMT5 = 0 where BillNo = 'A0046'",
         "update Inv_Mast set TAXAMT5 = 5 where BillNo = 'A0046'"},
        {"a line", "update Inv_Sub set TaxAmt2 = TaxAmt2 + 1", "update Inv_Sub set TaxAmt2 = TaxAmt2 - 1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MainConn.execute(QString::fromLatin1(c.breaks));
        EXPECT_FALSE(documentTotalDifferences(MainConn).isEmpty());
        MainConn.execute(QString::fromLatin1(c.mends));
        EXPECT_TRUE(documentTotalDifferences(MainConn).isEmpty())
            << documentTotalDifferences(MainConn).join(u'\n').toStdString();
    }
}

TEST_F(TradingStoreTest, PostsEachTaxToTheLedgerOfItsSlab)
{
    struct Case {
        const char *name;
        TestInvoice invoice;
        Decimal party, cgst, sgst, cess, sales;
    } cases[] = {
        {"cess window", invoice(SalesKinds::invoiceGstRevCess(),
                                {keyLine(MainConn, SalesKinds::invoiceGstRevCess(), CessItem, G18Cess, "10", "119", "0", "50")}),
         dec("1190"), dec("-90"), dec("-90"), dec("-5"), dec("-1005")},
        {"no SGST ledger", invoice(SalesKinds::invoiceGst(),
                                   {keyLine(MainConn, SalesKinds::invoiceGst(), Item, G18NoSgst, "10", "100", "10")}),
         dec("1062"), dec("-81"), dec("0"), dec("0"), dec("-981")},
        {"tax included", invoice(SalesKinds::invoiceGstRev(),
                                 {keyLine(MainConn, SalesKinds::invoiceGstRev(), Item, G12, "1", "100")}),
         dec("100"), dec("-5.36"), dec("-5.36"), dec("0"), dec("-89.28")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestDatabases::instance().reset();
        SetUp();
        ASSERT_TRUE(saveInvoice(MainConn, context, c.invoice).saved);
        EXPECT_EQ(balance(P), c.party);
        EXPECT_EQ(balance(C), c.cgst);
        EXPECT_EQ(balance(G), c.sgst);
        EXPECT_EQ(balance(Cess), c.cess);
        EXPECT_EQ(balance(S), c.sales);
    }
}

TEST_F(TradingStoreTest, AnEditKeepsWhatWasReceivedAndWhoAddedIt)
{
    const TradingStore::Saved saved = saveInvoice(MainConn, context, firstExample());
    ASSERT_TRUE(saved.saved);
    MainConn.execute(QStringLiteral("update A_Mast set rec_amt = 500"));
    TradingStore store(SalesKinds::invoiceGst(), MainConn);
    ASSERT_EQ(store.takeForEdit(saved.id), TradingStore::Take::Taken);
    // Taking the row posts nothing: the stored invoice stays in the balances.
    EXPECT_EQ(balance(P), dec("1062"));
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select InEdit from Inv_Mast")).toInt(), 1);

    context.user.id = 2;
    TestInvoice edited = firstExample();
    edited.document.id = saved.id;
    edited.lines = {keyLine(MainConn, SalesKinds::invoiceGst(), Item, G18, "5", "100", "10")};
    for (const auto &row : MainConn.fetch(QStringLiteral("select Autotrno from Inv_Sub")).rows)
        edited.document.removedLineIds << long(row[0].toLongLong());
    const TradingStore::Saved again = saveInvoice(MainConn, context, edited);
    ASSERT_TRUE(again.saved) << messages->prompts().join(u'\n').toStdString();
    EXPECT_EQ(again.id, saved.id);

    EXPECT_EQ(balance(P), dec("531"));
    EXPECT_EQ(balance(C), dec("-40.50"));
    EXPECT_EQ(balance(S), dec("-450"));
    EXPECT_EQ(value(QStringLiteral("select ClQty from ItemMaster where Autotrno = 1")), dec("45"));
    EXPECT_EQ(count(QStringLiteral("Inv_Sub")), 1);
    EXPECT_EQ(value(QStringLiteral("select rec_amt from A_Mast")), dec("500"));
    EXPECT_EQ(value(QStringLiteral("select bill_amt from A_Mast")), dec("531"));
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select AddUser from Inv_Mast")).toInt(), 1);
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select EditUser from Inv_Mast")).toInt(), 2);
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select InEdit from Inv_Mast")).toInt(), 0);
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select LastNo from billsrno")).toInt(), 45);
}

// An edit writes the lines the grid changed and deletes those removed; a line the
// grid holds as it is stored is not written again.
TEST_F(TradingStoreTest, AnEditWritesOnlyTheLinesThatChanged)
{
    const TradingKind &kind = SalesKinds::invoiceGst();
    const TradingStore::Saved saved = saveInvoice(
        MainConn, context,
        invoice(kind, {keyLine(MainConn, kind, Item, G18, "10", "100", "10"), keyLine(MainConn, kind, Item, G18, "2", "50"),
                       keyLine(MainConn, kind, Item, G12, "1", "300")}));
    ASSERT_TRUE(saved.saved);
    std::vector<long long> ids;
    for (const auto &row :
         MainConn.fetch(QStringLiteral("select Autotrno from Inv_Sub order by Autotrno")).rows)
        ids.push_back(row[0].toLongLong());
    ASSERT_EQ(ids.size(), 3u);

    TradingStore store(kind, MainConn);
    ASSERT_EQ(store.takeForEdit(saved.id), TradingStore::Take::Taken);
    TestInvoice edited = firstExample();
    edited.document.id = saved.id;
    edited.document.billNo = saved.billNo;
    TradingDocument d = documentOf(edited);
    // The grid as the edit leaves it: the first line's quantity changed, the
    // second as stored, the third removed.
    d.lines = storedLinesChanged(MainConn, kind, saved.id, QStringLiteral("Qty = Qty"));
    ASSERT_EQ(d.lines.size(), 3u);
    TradingLine worked = keyLine(MainConn, kind, Item, G18, "20", "100", "10").figures;
    for (LineRole role : {LineRole::Qty, LineRole::KeyedAmount, LineRole::Discount, LineRole::Taxable, LineRole::Net,
                          LineRole::TaxAmt, LineRole::TaxAmt1, LineRole::TaxAmt2, LineRole::TaxAmt3})
        if (const Decimal *figure = worked.figure(kind, role); figure && kind.column(role) >= 0)
            d.lines[0][size_t(kind.column(role))] = DbValue(figure->toString());
    d.lines.pop_back();
    d.removedLineIds = {long(ids[2])};
    MainConn.setStatementLogging(true);
    MainConn.clearStatementLog();
    const TradingStore::Saved again = store.save(context, d);
    const QStringList log = MainConn.statementLog();
    MainConn.setStatementLogging(false);
    ASSERT_TRUE(again.saved) << messages->prompts().join(u'\n').toStdString();

    // The lines each statement to Inv_Sub names.
    auto named = [&](const QString &verb, long long id) {
        const QRegularExpression re(verb + QStringLiteral("\\s+(from\\s+)?Inv_Sub\\b[^;]*\\bautotrno\\s*=\\s*")
                                        + QString::number(id) + QStringLiteral("\\b"),
                                    QRegularExpression::CaseInsensitiveOption);
        for (const QString &sql : log)
            if (re.match(sql).hasMatch())
                return true;
        return false;
    };
    EXPECT_TRUE(named(QStringLiteral("update"), ids[0]));
    EXPECT_FALSE(named(QStringLiteral("update"), ids[1])) << log.join(u'\n').toStdString();
    EXPECT_TRUE(named(QStringLiteral("delete"), ids[2]));
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select Qty from Inv_Sub where Autotrno = %1").arg(ids[0])).toDecimal(),
              dec("20"));
    EXPECT_EQ(count(QStringLiteral("Inv_Sub")), 2);
    // The first line taxed again at its new quantity, the header's totals the lines'.
    EXPECT_EQ(value(QStringLiteral("select NetAmount from Inv_Mast")), value(QStringLiteral("select sum(NetAmount) from Inv_Sub")));
    EXPECT_EQ(value(QStringLiteral("select TaxableAmt from Inv_Sub where Autotrno = %1").arg(ids[0])), dec("1800"));
    EXPECT_EQ(ledgerBalanceDifferences(MainConn, context), QStringList());
    EXPECT_EQ(itemStockDifferences(MainConn), QStringList());
    EXPECT_EQ(documentTotalDifferences(MainConn), QStringList());
}

TEST_F(TradingStoreTest, EditThenCancelLeavesEveryFigure)
{
    const TradingStore::Saved saved = saveInvoice(MainConn, context, firstExample());
    ASSERT_TRUE(saved.saved);
    const QString before = figures();
    TradingStore store(SalesKinds::invoiceGst(), MainConn);
    ASSERT_EQ(store.takeForEdit(saved.id), TradingStore::Take::Taken);
    store.releaseEdit(saved.id);
    EXPECT_EQ(figures(), before);
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select InEdit from Inv_Mast")).toInt(), 0);
}

TEST_F(TradingStoreTest, AnEditedRowIsHeldAndADeletedOneGone)
{
    const TradingStore::Saved saved = saveInvoice(MainConn, context, firstExample());
    ASSERT_TRUE(saved.saved);
    TradingStore store(SalesKinds::invoiceGst(), MainConn);
    MainConn.execute(QStringLiteral("update Inv_Mast set InEdit = null"));
    ASSERT_EQ(store.takeForEdit(saved.id), TradingStore::Take::Taken);
    EXPECT_EQ(store.takeForEdit(saved.id), TradingStore::Take::Held);

    // Delete is refused while the invoice is edited elsewhere (the window tells it).
    const QString before = figures();
    EXPECT_EQ(store.remove(context.lock, saved.id), TradingStore::Removal::Held);
    EXPECT_EQ(figures(), before);
    EXPECT_TRUE(messages->prompts().isEmpty());

    store.releaseEdit(saved.id);
    ASSERT_EQ(store.remove(context.lock, saved.id), TradingStore::Removal::Deleted);
    EXPECT_EQ(store.takeForEdit(saved.id), TradingStore::Take::Gone);
    EXPECT_EQ(store.remove(context.lock, saved.id), TradingStore::Removal::Gone);
}

// An edit's hold lives as long as the session of the workstation that took it: a
// live holder refuses an edit and a delete, one that stopped in the middle of its
// edit holds nothing, and a saved edit lets go of the document at once.
TEST_F(TradingStoreTest, AHoldEndsWithTheWorkstationThatTookIt)
{
    const TradingKind &kind = SalesKinds::invoiceGst();
    const TradingStore::Saved saved = saveInvoice(MainConn, context, firstExample());
    ASSERT_TRUE(saved.saved);
    const auto flag = [] { return MainConn.scalar(QStringLiteral("select InEdit from Inv_Mast")).toInt(); };
    TradingStore here(kind, MainConn);
    {
        OtherWorkstation other;
        ASSERT_EQ(TradingStore(kind, other.connection()).takeForEdit(saved.id), TradingStore::Take::Taken);
        const QString before = figures();
        EXPECT_EQ(here.takeForEdit(saved.id), TradingStore::Take::Held);
        EXPECT_EQ(here.remove(context.lock, saved.id), TradingStore::Removal::Held);
        EXPECT_EQ(figures(), before);
        other.stop();
        // Its flag stays, and holds nothing: taken over here at once.
        EXPECT_EQ(flag(), 1);
        ASSERT_EQ(here.takeForEdit(saved.id), TradingStore::Take::Taken);
        EXPECT_EQ(flag(), 1);
    }
    {
        // This workstation's edit refuses the next one until it is saved.
        OtherWorkstation next;
        TradingStore there(kind, next.connection());
        EXPECT_EQ(there.takeForEdit(saved.id), TradingStore::Take::Held);
        TestInvoice edited = firstExample();
        edited.document.id = saved.id;
        for (const auto &row : MainConn.fetch(QStringLiteral("select Autotrno from Inv_Sub")).rows)
            edited.document.removedLineIds << long(row[0].toLongLong());
        ASSERT_TRUE(saveInvoice(MainConn, context, edited).saved) << messages->prompts().join(u'\n').toStdString();
        EXPECT_EQ(flag(), 0);
        ASSERT_EQ(there.takeForEdit(saved.id), TradingStore::Take::Taken);
        EXPECT_EQ(flag(), 1);
        next.stop();
    }
    // A document held by a workstation that stopped is deleted.
    EXPECT_EQ(flag(), 1);
    EXPECT_EQ(here.remove(context.lock, saved.id), TradingStore::Removal::Deleted);
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select count(*) from Inv_Mast")).toInt(), 0);
}

// This workstation's session cut in the middle of its edit: another workstation
// takes the document over, saves it and lets go. This one's save is refused as
// taken at once (the lost connection made again with the hold lost), never first
// told to save again; its Cancel leaves the other's save as it is.
TEST_F(TradingStoreTest, AnEditWhoseSessionWasCutNeverWritesOverAnotherWorkstations)
{
    const TradingKind &kind = SalesKinds::invoiceGst();
    const TradingStore::Saved saved = saveInvoice(MainConn, context, firstExample());
    ASSERT_TRUE(saved.saved);
    TestInvoice theirs = invoice(kind, {keyLine(MainConn, kind, Item, G18, "3", "100"), keyLine(MainConn, kind, Item, G12, "1", "300")});
    theirs.document.id = saved.id;
    for (const auto &row : MainConn.fetch(QStringLiteral("select Autotrno from Inv_Sub")).rows)
        theirs.document.removedLineIds << long(row[0].toLongLong());
    TestInvoice mine = invoice(kind, {keyLine(MainConn, kind, Item, G18, "5", "100"), keyLine(MainConn, kind, Item, G18, "6", "100")});
    mine.document.id = saved.id;
    TradingStore here(kind, MainConn);
    ASSERT_EQ(here.takeForEdit(saved.id), TradingStore::Take::Taken);

    cutSession(MainConn);
    OtherWorkstation other;
    ASSERT_EQ(TradingStore(kind, other.connection()).takeForEdit(saved.id), TradingStore::Take::Taken);
    ASSERT_TRUE(saveInvoice(other.connection(), context, theirs).saved);
    const QString afterTheirs = figures(other.connection());

    messages->clear();
    EXPECT_FALSE(saveInvoice(MainConn, context, mine).saved);
    EXPECT_FALSE(saveInvoice(MainConn, context, mine).saved);
    EXPECT_EQ(messages->prompts(), (QStringList{RowEditLock::lostMessage(), RowEditLock::lostMessage()}));
    here.releaseEdit(saved.id);
    EXPECT_EQ(figures(), afterTheirs);
    EXPECT_EQ(count(QStringLiteral("Inv_Sub")), 2);
}

TEST_F(TradingStoreTest, SeriesNumbers)
{
    TradingStore store(SalesKinds::invoiceGst(), MainConn);
    MainConn.execute(QStringLiteral("update billsrno set LastNo = null"));
    EXPECT_EQ(store.proposeNumber(QStringLiteral("A")), QStringLiteral("A0001"));
    MainConn.execute(QStringLiteral("update billsrno set LastNo = 9999"));
    EXPECT_EQ(store.proposeNumber(QStringLiteral("A")), QStringLiteral("A10000"));

    struct Case {
        const char *billNo;
        int lastNo;
    } cases[] = {{"A0012", 12}, {"A10000", 10000}, {"X0001", 10000}};
    for (const Case &c : cases) {
        ASSERT_TRUE(saveInvoice(MainConn, context, firstExample(QString::fromLatin1(c.billNo))).saved) << c.billNo;
        EXPECT_EQ(MainConn.scalar(QStringLiteral("select LastNo from billsrno")).toInt(), c.lastNo) << c.billNo;
    }
}

// The series counts up to the largest number its counter holds: a bill numbered
// past it, typed or taken after the last, is refused by name and nothing is written.
TEST_F(TradingStoreTest, ANumberPastTheSeriesCounterIsRefusedByName)
{
    struct Case {
        const char *billNo;
        const char *lastNo;  // the series' last number before the save
        const char *refused;  // the number told; none: saved
    } cases[] = {
        {"A2147483647", "0", nullptr},
        {"A2147483648", "0", "A2147483648"},
        {"A99999999999999999999999", "0", "A99999999999999999999999"},
        {"A000002147483647", "0", nullptr},
        {"A0001", "2147483647", "A2147483648"},  // taken after the last: A0001 is held
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.billNo);
        MainConn.execute(QStringLiteral("delete from Inv_Mast"));
        MainConn.execute(QStringLiteral("delete from Inv_Sub"));
        MainConn.execute(QStringLiteral("delete from A_Mast"));
        if (QLatin1String(c.billNo) == QLatin1String("A0001")) {
            ASSERT_TRUE(saveInvoice(MainConn, context, firstExample(QStringLiteral("A0001"))).saved);
        }
        MainConn.execute(QStringLiteral("update billsrno set LastNo = %1").arg(QString::fromLatin1(c.lastNo)));
        const QString before = figures();
        const long long rows = MainConn.scalar(QStringLiteral("select count(*) from Inv_Mast")).toLongLong();
        messages->clear();
        const TradingStore::Saved saved = saveInvoice(MainConn, context, firstExample(QString::fromLatin1(c.billNo)));
        if (!c.refused) {
            EXPECT_TRUE(saved.saved) << messages->prompts().join(u'\n').toStdString();
            EXPECT_EQ(MainConn.scalar(QStringLiteral("select LastNo from billsrno")).toLongLong(), 2147483647LL);
            continue;
        }
        EXPECT_FALSE(saved.saved);
        EXPECT_EQ(messages->prompts(),
                  QStringList{QStringLiteral("Bill No %1 cannot be saved: its number after the series A is past "
                                             "2147483647, the largest number a bill series counts to. Give the bill a "
                                             "smaller number.")
                                  .arg(QString::fromLatin1(c.refused))});
        EXPECT_EQ(figures(), before);
        EXPECT_EQ(MainConn.scalar(QStringLiteral("select count(*) from Inv_Mast")).toLongLong(), rows);
        EXPECT_EQ(MainConn.scalar(QStringLiteral("select LastNo from billsrno")).toString(), QString::fromLatin1(c.lastNo));
    }
}

TEST_F(TradingStoreTest, ATakenNumberIsSaidAndTheNextTaken)
{
    ASSERT_TRUE(saveInvoice(MainConn, context, firstExample()).saved);
    const TradingStore::Saved second = saveInvoice(MainConn, context, firstExample());
    ASSERT_TRUE(second.saved);
    EXPECT_EQ(second.billNo, QStringLiteral("A0046"));
    EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("Bill No A0045 Already Exists... Saved As A0046")});
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select LastNo from billsrno")).toInt(), 46);
}

TEST_F(TradingStoreTest, DeleteStepsBackOnlyTheSeriesThatCarriesTheNumber)
{
    MainConn.execute(QStringLiteral("INSERT INTO billsrno (id, Srno, LastNo) VALUES (2, 'AB', 4)"));
    struct Case {
        const char *billNo;
        int lastA, lastAB;  // after the delete; the saves leave A at 12 and AB at 5
    } cases[] = {{"A0012", 11, 5}, {"A0005", 12, 5}, {"AB0005", 12, 4}};
    TradingStore store(SalesKinds::invoiceGst(), MainConn);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.billNo);
        MainConn.execute(QStringLiteral("delete from Inv_Mast"));
        MainConn.execute(QStringLiteral("delete from Inv_Sub"));
        TestInvoice ab = firstExample(QStringLiteral("AB0005"));
        ab.document.series = QStringLiteral("AB");
        for (const TestInvoice &inv : {firstExample(QStringLiteral("A0005")), firstExample(QStringLiteral("A0012")), ab})
            ASSERT_TRUE(saveInvoice(MainConn, context, inv).saved);
        MainConn.execute(QStringLiteral("update billsrno set LastNo = 12 where Srno = 'A'"));
        const long id = long(MainConn.scalar(QStringLiteral("select Autotrno from Inv_Mast where BillNo = '%1'")
                                                 .arg(QString::fromLatin1(c.billNo)))
                                 .toLongLong());
        ASSERT_EQ(store.remove(context.lock, id), TradingStore::Removal::Deleted);
        EXPECT_EQ(MainConn.scalar(QStringLiteral("select LastNo from billsrno where Srno = 'A'")).toInt(), c.lastA);
        EXPECT_EQ(MainConn.scalar(QStringLiteral("select LastNo from billsrno where Srno = 'AB'")).toInt(), c.lastAB);
    }
}

TEST_F(TradingStoreTest, DeleteTakesTheInvoiceOutOfEveryFigure)
{
    const QString empty = figures();
    const TradingStore::Saved saved = saveInvoice(MainConn, context, firstExample());
    ASSERT_TRUE(saved.saved);
    TradingStore store(SalesKinds::invoiceGst(), MainConn);
    ASSERT_EQ(store.remove(context.lock, saved.id), TradingStore::Removal::Deleted);
    // Balances, stock, the bill gone, and the series stepped back from 45 to 44.
    EXPECT_EQ(figures(), empty);
}

// A delete whose unit of work met the cut, after the bill and the postings were
// taken off: nothing of it went in, and the operator is told so in the words of a
// delete (not that a save was not saved). Deleted again, it goes.
TEST_F(TradingStoreTest, ADeleteThatMetTheCutIsToldInTheWordsOfADelete)
{
    const QString empty = figures();
    const TradingStore::Saved saved = saveInvoice(MainConn, context, firstExample());
    ASSERT_TRUE(saved.saved);
    const QString before = figures();
    TradingStore store(SalesKinds::invoiceGst(), MainConn);
    bool cut = false;
    StoreSteps::setHook(MainConn, [&](StoreStep step) {
        if (step == StoreStep::DeleteDocument && !cut) {
            cut = true;
            cutSession(MainConn);
        }
    });
    messages->clear();
    EXPECT_EQ(store.remove(context.lock, saved.id), TradingStore::Removal::Refused);
    StoreSteps::setHook(MainConn, {});
    ASSERT_TRUE(cut);
    EXPECT_EQ(messages->prompts(),
              QStringList{QStringLiteral("The connection to the database server was lost, so nothing was deleted. It can be "
                                         "deleted again.")});
    EXPECT_EQ(figures(), before);
    EXPECT_EQ(store.remove(context.lock, saved.id), TradingStore::Removal::Deleted);
    EXPECT_EQ(figures(), empty);
}

TEST_F(TradingStoreTest, DeleteOfABillWithAReceiptIsRefused)
{
    const TradingStore::Saved saved = saveInvoice(MainConn, context, firstExample());
    ASSERT_TRUE(saved.saved);
    MainConn.execute(QStringLiteral("update A_Mast set rec_amt = 100"));
    const QString before = figures();
    TradingStore store(SalesKinds::invoiceGst(), MainConn);
    EXPECT_NE(store.remove(context.lock, saved.id), TradingStore::Removal::Deleted);
    EXPECT_EQ(figures(), before);
    ASSERT_EQ(messages->shown().size(), 1u);
    EXPECT_EQ(messages->prompts().first(),
              QStringLiteral("You Can Not Delete This Record . This Record Have Further Entry "));
    EXPECT_EQ(messages->shown()[0].title, QStringLiteral("No Delete "));
}

TEST_F(TradingStoreTest, RemovedLinesOfAnotherInvoiceStay)
{
    const TradingStore::Saved first = saveInvoice(MainConn, context, firstExample());
    ASSERT_TRUE(first.saved);
    const long foreignLine = long(MainConn.scalar(QStringLiteral("select max(Autotrno) from Inv_Sub")).toLongLong());
    TestInvoice second = firstExample(QStringLiteral("A0046"));
    second.document.removedLineIds = {foreignLine};
    ASSERT_TRUE(saveInvoice(MainConn, context, second).saved);
    EXPECT_EQ(count(QStringLiteral("Inv_Sub")), 2);
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select MainAuto from Inv_Sub where Autotrno = %1").arg(foreignLine)).toLongLong(),
              first.id);
}

TEST_F(TradingStoreTest, RefusedBeforeAnythingIsWritten)
{
    struct Case {
        const char *name;
        std::function<void(TestHeader &)> change;
        const char *message;
    } cases[] = {
        {"no GST type", [](TestHeader &d) { d.billType.reset(); }, "Please Select Bill Type"},
        {"no number", [](TestHeader &d) { d.billNo = QStringLiteral("  "); }, "Please fill Invoice No"},
        {"no date", [](TestHeader &d) { d.billDate = QString(); },
         "Insert The Date !!! \n Blank Date Not Allow ! ! !"},
        {"no party", [](TestHeader &d) { d.partyAuto = 0; }, "Please Select Party"},
        {"no account", [](TestHeader &d) { d.acAuto = 0; }, "Please Select Account"},
        {"a locked date", [](TestHeader &d) { d.billDate = QStringLiteral("30/06/2024"); },
         "Sorry....Data Has Already Locked !!!!"},
    };
    context.lock = {true, QStringLiteral("30/06/2024")};
    const QString before = figures();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        messages->clear();
        TestInvoice inv = firstExample();
        inv.document.billDate = QStringLiteral("01/07/2024");
        c.change(inv.document);
        EXPECT_FALSE(saveInvoice(MainConn, context, inv).saved);
        EXPECT_EQ(messages->prompts(), QStringList{QString::fromLatin1(c.message)});
        EXPECT_EQ(figures(), before);
    }

    // A stored invoice of a locked day can be neither moved nor deleted (the
    // window's Edit refuses it before taking it: the entry cycle's rule).
    context.lock.locked = false;
    TestInvoice old = firstExample();
    old.document.billDate = QStringLiteral("01/06/2024");
    const TradingStore::Saved saved = saveInvoice(MainConn, context, old);
    ASSERT_TRUE(saved.saved);
    context.lock.locked = true;
    const QString stored = figures();
    TradingStore store(SalesKinds::invoiceGst(), MainConn);
    messages->clear();
    EXPECT_EQ(store.remove(context.lock, saved.id), TradingStore::Removal::Refused);
    EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("Sorry....Data Has Already Locked !!!!")});
    old.document.id = saved.id;
    old.document.billDate = QStringLiteral("02/07/2024");
    EXPECT_FALSE(saveInvoice(MainConn, context, old).saved);
    EXPECT_EQ(figures(), stored);
}

// Each refusal is told in its own words, once, with nothing written: the year's
// turn another workstation holds, a number longer than its column, a day that does
// not exist, a date of another year, a lost connection, a line's figure that is no
// number. A delete without the turn is told the same way.
TEST_F(TradingStoreTest, EachRefusalIsToldInItsOwnWords)
{
    const QString turn =
        QStringLiteral("Another workstation is saving a document of this year. Please try again in a moment.");
    struct Case {
        const char *name;
        std::function<void(TestInvoice &)> change;
        QString message;
        std::optional<QString> qty;  // the line as the grid holds it, when the case types one
        bool turnHeld = false;
        bool connectionLost = false;  // the server goes away as the lines are written
    } cases[] = {
        {"the year's turn", [](TestInvoice &) {}, turn, std::nullopt, true},
        {"a number too long", [](TestInvoice &inv) { inv.document.billNo = QString(31, u'7'); },
         QStringLiteral("The bill number holds at most 30 characters; the text given has 31. Nothing was saved."), std::nullopt},
        {"no such day", [](TestInvoice &inv) { inv.document.billDate = QStringLiteral("31/02/2024"); },
         QStringLiteral("Date you have enterd is not valid\r\nPlease Insert The Valid Date . . ."), std::nullopt},
        {"another year", [](TestInvoice &inv) { inv.document.billDate = QStringLiteral("01/04/2025"); },
         QStringLiteral("Please Enter Date In Between\r\n01/04/2024 and 31/03/2025. . ."), std::nullopt},
        {"a lost connection", [](TestInvoice &) {},
         QStringLiteral("Lost connection to server during query"), std::nullopt, false, true},
        {"a quantity that is no number", [](TestInvoice &) {},
         QStringLiteral("Line 1: The amount \"1,0000\" cannot be read: write it without commas, or grouped as "
                        "1,000.50 or 1,00,000.50."),
         QStringLiteral("1,0000")},
    };
    Connection other;
    other.open(dbs().yearConnectionString());
    DocumentSave::setTurnWaitSeconds(1);
    const QString before = figures();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        messages->clear();
        TestInvoice inv = firstExample();
        c.change(inv);
        TradingStore store(SalesKinds::invoiceGst(), MainConn);
        std::optional<DocumentSave> holding;
        if (c.turnHeld)
            holding.emplace(other);
        TradingDocument d = documentOf(inv);
        // The line as the grid holds it, its quantity as typed.
        if (c.qty)
            d.lines[0][size_t(inv.kind->column(LineRole::Qty))] = DbValue(*c.qty);
        if (c.connectionLost)
            StoreSteps::setHook(MainConn, [](StoreStep step) {
                if (step == StoreStep::WriteLines)
                    throw DbError(DbError::GeneralFailure, QStringLiteral("Lost connection to server during query"),
                                  QStringLiteral("HY000"), 2013);
            });
        const TradingStore::Saved saved = store.save(context, d);
        StoreSteps::setHook(MainConn, {});
        holding.reset();
        EXPECT_FALSE(saved.saved);
        EXPECT_EQ(messages->prompts(), QStringList{c.message});
        EXPECT_EQ(figures(), before);
    }
    DocumentSave::setTurnWaitSeconds(5);

    const TradingStore::Saved saved = saveInvoice(MainConn, context, firstExample());
    ASSERT_TRUE(saved.saved);
    const QString stored = figures();
    messages->clear();
    DocumentSave::setTurnWaitSeconds(1);
    {
        DocumentSave holding(other);
        EXPECT_NE(TradingStore(SalesKinds::invoiceGst(), MainConn).remove(context.lock, saved.id), TradingStore::Removal::Deleted);
    }
    DocumentSave::setTurnWaitSeconds(5);
    EXPECT_EQ(messages->prompts(), QStringList{turn});
    EXPECT_EQ(figures(), stored);

    // The connection lost while the checks before anything is written read the
    // year (an edit's stored date under a lock, a delete's first read): told in its
    // own words too, never as a serious error; the delete's in a delete's words.
    YearContext locked = context;
    locked.lock = {true, QStringLiteral("31/03/2024")};
    TestInvoice edited = firstExample();
    edited.document.id = saved.id;
    StoreSteps::setHook(MainConn, [](StoreStep step) {
        if (step == StoreStep::ReadStored)
            throw DbError(DbError::GeneralFailure, QStringLiteral("Lost connection to server during query"),
                          QStringLiteral("HY000"), 2013);
    });
    messages->clear();
    EXPECT_FALSE(TradingStore(SalesKinds::invoiceGst(), MainConn).save(locked, documentOf(edited)).saved);
    EXPECT_EQ(TradingStore(SalesKinds::invoiceGst(), MainConn).remove(locked.lock, saved.id),
              TradingStore::Removal::Refused);
    StoreSteps::setHook(MainConn, {});
    EXPECT_EQ(messages->prompts(),
              (QStringList{QStringLiteral("Lost connection to server during query"),
                           QStringLiteral("The connection to the database server was lost, so nothing was deleted. It "
                                          "can be deleted again.")}));
    EXPECT_EQ(figures(), stored);
}

// A line its window would refuse, in every kind, is refused by the store in the
// window's words before anything is written, whoever hands the document: a code
// typed into a code cell and never taken (digits are a code like any other text,
// never a row's id), a line that has lost its item but kept its figures, and a
// line without its quantity or rate where the kind needs both. A row's id held as
// digits is the line's row.
TEST_F(TradingStoreTest, ALineItsWindowRefusesIsRefusedInItsWords)
{
    const QString itemNotTaken =
        QStringLiteral("Line 1: the item is not taken. Pick it with F10, or type its code and press Enter.");
    const auto codeNotTaken = [](const TradingKind &kind, LineRole role, const char *code) {
        return QStringLiteral("Line 1: the %1 \"%2\" is not taken. Pick it with F10, or type its code and press Enter.")
            .arg(kind.columns[kind.column(role)].caption.trimmed(), QString::fromLatin1(code));
    };
    struct Case {
        const char *name;
        LineRole role;  // the cell given
        DbValue given;
        bool itemToo = false;         // the description cell given it as well
        const char *words = nullptr;  // where not a code's or an item's words
    } cases[] = {
        {"a GST code of a row's id typed", LineRole::TaxCode, LineCells::typedCode(QStringLiteral("5"))},
        {"a GST code of digits of no row typed", LineRole::TaxCode, LineCells::typedCode(QStringLiteral("987"))},
        {"a unit of a row's id typed", LineRole::Unit, LineCells::typedCode(QStringLiteral("2"))},
        {"an item of a row's id typed", LineRole::Item, LineCells::typedCode(QStringLiteral("2"))},
        {"an item's code and description of digits typed", LineRole::Item, LineCells::typedCode(QStringLiteral("2")), true},
        {"a line without its item", LineRole::Item, DbValue(), true},
        {"a line without its quantity", LineRole::Qty, DbValue(), false, "Please Insert Qty. . ."},
        {"a line without its rate", LineRole::KeyedRate, DbValue(), false, "Please Insert Rate. . ."},
    };
    for (const TradingKind *kind : everyWindowKind()) {
        SCOPED_TRACE(kind->windowName.toStdString());
        const QString tables = QStringLiteral("select (select count(*) from %1) + (select count(*) from %2)")
                                   .arg(kind->headerTable, kind->linesTable);
        const QString before = figures() + u'|' + MainConn.scalar(tables).toString();
        for (const Case &c : cases) {
            // An empty quantity or rate is refused only where the kind needs both.
            if (kind->column(c.role) < 0 || (c.words && !kind->linesNeedQtyAndRate))
                continue;
            SCOPED_TRACE(c.name);
            messages->clear();
            TestInvoice inv = invoice(*kind, {keyLine(MainConn, *kind, Item, G18, "1", "1000")});
            inv.document.voucherRate = G18;
            TradingDocument d = documentOf(inv);
            d.lines[0][size_t(kind->column(c.role))] = c.given;
            if (c.itemToo)
                d.lines[0][size_t(kind->column(LineRole::ItemDesc))] = c.given;
            EXPECT_FALSE(TradingStore(*kind, MainConn).save(context, d).saved);
            const QString words = c.words                    ? QString::fromLatin1(c.words)
                                  : c.role == LineRole::Item ? itemNotTaken
                                      : codeNotTaken(*kind, c.role, qPrintable(*LineCells::typedCodeOf(c.given)));
            EXPECT_EQ(messages->prompts(), QStringList{words});
            EXPECT_EQ(figures() + u'|' + MainConn.scalar(tables).toString(), before);
        }
    }

    // The ids a line holds, digits as the grid holds a row picked, are its rows.
    TestInvoice inv = firstExample();
    TradingDocument d = documentOf(inv);
    d.lines[0][size_t(inv.kind->column(LineRole::TaxCode))] = DbValue(QStringLiteral("5"));
    const TradingStore::Saved saved = TradingStore(*inv.kind, MainConn).save(context, d);
    ASSERT_TRUE(saved.saved) << messages->prompts().join(u'\n').toStdString();
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select concat_ws('|', ItemAuto, TaxAuto) from Inv_Sub")).toString(),
              QStringLiteral("1|5"));
}

// A line naming a row that is not stored (its item, unit, GST or tax code), in
// every kind, is refused inside the save in words naming its line and cell, with
// nothing written: an id of no row, whoever hands the document, and an item
// another workstation deleted between the line's pick and the Save, its delete
// committed before the save, or still open as the save begins (the save waits
// for it). A delete that begins while the save is open waits for the save and
// then finds the item in use.
TEST_F(TradingStoreTest, ALineNamingARowNotStoredIsRefusedInItsWords)
{
    const auto words = [](const TradingKind &kind, LineRole role, int line) {
        const bool item = role == LineRole::Item;
        const QString cell = item ? QStringLiteral("item") : kind.columns[kind.column(role)].caption.trimmed();
        return QStringLiteral("Line %1: the %2 it names is no longer stored; another workstation may have deleted "
                              "it. Pick the %2 again with F10. Nothing was saved.")
            .arg(line)
            .arg(cell);
    };
    // What a save writes, the items aside (the cases add and delete their own).
    const auto written = [](const TradingKind &kind) {
        QStringList all;
        for (const QString &sql : QStringList{
                 QStringLiteral("select group_concat(AutoTrNo, ':', cl_bal order by AutoTrNo) from Master"),
              QStringLiteral("select group_concat(autotrno, ':', bill_amt order by autotrno) from A_Mast"),
              QStringLiteral("select group_concat(Srno, ':', ifnull(LastNo, 'null')) from billsrno"),
              QStringLiteral("select count(*) from ") + kind.headerTable,
              QStringLiteral("select count(*) from ") + kind.linesTable})
            all << MainConn.scalar(sql).toString();
        return all.join(u'|');
    };
    // The code of no row in a line's cell, as the grid holds a row picked.
    const struct {
        const char *name;
        LineRole role;
    } noRow[] = {{"an item id of no row", LineRole::Item},
                 {"a unit id of no row", LineRole::Unit},
                 {"a GST or tax code id of no row", LineRole::TaxCode}};

    // An item of this test's own, picked into a line and then deleted.
    enum class Order { DeletedBefore, DeleteOpenAsSaveBegins, RowTakenOutsideTheTurn, SaveOpenAsDeleteBegins };
    const struct {
        const char *name;
        Order order;
    } deleted[] = {
        {"the item's delete committed before the Save", Order::DeletedBefore},
        {"the item's delete still open as the Save begins", Order::DeleteOpenAsSaveBegins},
        // A writer outside the year's turn that has taken the item's row to
        // delete it: the row's lock alone orders the two.
        {"the item's row taken for its delete outside the year's turn", Order::RowTakenOutsideTheTurn},
        {"the Save still open as the item's delete begins", Order::SaveOpenAsDeleteBegins},
    };
    Connection other, observer;
    other.open(dbs().yearConnectionString());
    observer.open(dbs().yearConnectionString());
    int made = 0;
    for (const TradingKind *kind : everyWindowKind()) {
        SCOPED_TRACE(kind->windowName.toStdString());
        for (const auto &c : noRow) {
            const int column = kind->column(c.role);
            if (column < 0 || !GridLineRules::holdsCode(*kind, column))
                continue;
            SCOPED_TRACE(c.name);
            messages->clear();
            const QString before = written(*kind);
            TestInvoice inv = invoice(*kind, {keyLine(MainConn, *kind, Item, G18, "1", "1000"),
                                              keyLine(MainConn, *kind, Item, G18, "2", "500")});
            inv.document.voucherRate = G18;
            TradingDocument d = documentOf(inv);
            d.lines[1][size_t(column)] = DbValue(QStringLiteral("987"));
            if (c.role == LineRole::Item)
                d.lines[1][size_t(kind->column(LineRole::ItemDesc))] = DbValue(QStringLiteral("987"));
            EXPECT_FALSE(TradingStore(*kind, MainConn).save(context, d).saved);
            EXPECT_EQ(messages->prompts(), QStringList{words(*kind, c.role, 2)});
            EXPECT_EQ(written(*kind), before);
        }

        for (const auto &c : deleted) {
            SCOPED_TRACE(c.name);
            messages->clear();
            MainConn.execute(QStringLiteral("INSERT INTO ItemMaster (ItemCode, ItemDesc, OpQty, OpValue, ClQty, ClValue, "
                                            "TaxRate4, TaxRate5) VALUES ('DL%1', 'Deleted %1', 0, 0, 0, 0, 0, 0)")
                                 .arg(++made));
            const long item = long(MainConn.lastInsertId());
            const bool series = kind->numbering.kind == TradingNumbering::Kind::Series;
            TestInvoice inv = invoice(*kind, {keyLine(MainConn, *kind, item, G18, "2", "123")},
                                      TradingStore(*kind, MainConn).proposeNumber(series ? QStringLiteral("A") : QString()));
            inv.document.voucherRate = G18;
            const TradingDocument d = documentOf(inv);
            const QString before = written(*kind);
            TradingStore::Saved saved;
            std::optional<QString> inUse;
            const auto save = [&] { saved = TradingStore(*kind, MainConn).save(context, d); };
            switch (c.order) {
            case Order::DeletedBefore:
                ASSERT_EQ(ItemRules::deleteItem(other, item), std::nullopt);
                save();
                break;
            case Order::DeleteOpenAsSaveBegins: {
                std::optional<DocumentSave> deleting(std::in_place, other);
                ASSERT_EQ(ItemRules::deleteItem(other, item), std::nullopt);
                std::thread saver(save);
                EXPECT_TRUE(ServerWaits::awaitLockWaiters(observer));
                deleting->commit();
                deleting.reset();
                saver.join();
                break;
            }
            case Order::RowTakenOutsideTheTurn: {
                other.beginTrans();
                other.execute(QStringLiteral("DELETE FROM ItemMaster WHERE Autotrno = %1").arg(item));
                std::thread saver(save);
                EXPECT_TRUE(ServerWaits::awaitLockWaiters(observer));
                other.commitTrans();
                saver.join();
                break;
            }
            case Order::SaveOpenAsDeleteBegins: {
                // The save stands between its lines and its posting while the
                // other workstation's delete starts, and waits until that waits.
                std::thread deleter;
                StoreSteps::setHook(MainConn, [&](StoreStep step) {
                    if (step != StoreStep::WriteLines || deleter.joinable())
                        return;
                    deleter = std::thread([&] { inUse = ItemRules::deleteItem(other, item); });
                    EXPECT_TRUE(ServerWaits::awaitLockWaiters(observer));
                });
                save();
                StoreSteps::setHook(MainConn, {});
                ASSERT_TRUE(deleter.joinable());
                deleter.join();
                break;
            }
            }
            const bool itemStored =
                MainConn.scalar(QStringLiteral("select count(*) from ItemMaster where Autotrno = %1").arg(item)).toInt() == 1;
            if (c.order == Order::SaveOpenAsDeleteBegins) {
                EXPECT_TRUE(saved.saved) << messages->prompts().join(u'|').toStdString();
                EXPECT_TRUE(inUse.has_value()) << "the item was deleted under the line that names it";
                EXPECT_TRUE(itemStored);
                continue;
            }
            EXPECT_FALSE(saved.saved);
            EXPECT_FALSE(itemStored);
            EXPECT_EQ(messages->prompts(), QStringList{words(*kind, LineRole::Item, 1)});
            EXPECT_EQ(written(*kind), before);
        }
    }
}

// Every id a document's header writes (the party, the account, a consignee
// ledger, a voucher's GST rate, the other-tax slots), in every kind, naming a
// row that is not stored: an id of no row, whoever hands the document, and a
// row another workstation deleted between the pick and the Save, in each order
// the two meet. The save is refused in words naming the box, with nothing
// written (no header, no lines, no posting, no number taken); a delete that
// begins while the save is open waits for it and then finds the row in use.
TEST_F(TradingStoreTest, AHeaderNamingARowNotStoredIsRefusedInWordsNamingItsBox)
{
    const auto words = [](const QString &box) {
        return QStringLiteral("This entry cannot be saved: the %1 it names is no longer stored; another workstation "
                              "may have deleted it. Pick it again with F10. Nothing was saved.")
            .arg(box);
    };
    const auto written = [](const TradingKind &kind) {
        QStringList all;
        for (const QString &sql : QStringList{
                 QStringLiteral("select group_concat(AutoTrNo, ':', ifnull(cl_bal, 'null') order by AutoTrNo) from Master "
                                "where AC_CODE not like 'DL%'"),
                 QStringLiteral("select group_concat(autotrno, ':', bill_amt order by autotrno) from A_Mast"),
                 QStringLiteral("select group_concat(Srno, ':', ifnull(LastNo, 'null')) from billsrno"),
                 QStringLiteral("select count(*) from ") + kind.headerTable,
                 QStringLiteral("select count(*) from ") + kind.linesTable})
            all << MainConn.scalar(sql).toString();
        return all.join(u'|');
    };
    // Each box: the column it writes, the table of its row, and a new row of it.
    struct Box {
        QString column;
        QString box;
        QString table;
        QString newRow;  // %1: a name of this case's own
    };
    const QString ledger = QStringLiteral("INSERT INTO Master (AC_CODE, AC_NAME, OP_BAL, CL_BAL) VALUES ('%1', '%1', 0, 0)");
    const auto boxesOf = [&](const TradingKind &kind) {
        QList<Box> boxes{{QStringLiteral("PartyAuto"), QStringLiteral("Party Code"), QStringLiteral("Master"), ledger},
                         {QStringLiteral("AcAuto"), QStringLiteral("Ac Code"), QStringLiteral("Master"), ledger}};
        if (!kind.headerColumn(QStringLiteral("lblConsigneeAuto")).isEmpty())
            boxes << Box{QStringLiteral("ConsigneeAuto"), QStringLiteral("Consignee"), QStringLiteral("Master"), ledger};
        if (kind.voucherTax()) {
            boxes << Box{QStringLiteral("TaxAuto"), QStringLiteral("GST Rate"), QStringLiteral("FormMast"),
                         QStringLiteral("INSERT INTO FormMast (Code, Name, TPer1, TPer2, TPer3, TPer4, Party_Autotrno, "
                                        "Party_Autotrno1, Party_Autotrno2, Party_Autotrno3, ExciseFlg) VALUES ('%1', '%1', "
                                        "9, 9, 18, 0, 5, 6, 0, 0, 0)")};
        } else {
            for (int slot = 1; slot <= 6; ++slot)
                boxes << Box{QStringLiteral("T%1Auto").arg(slot), QStringLiteral("Other Tax %1").arg(slot),
                             QStringLiteral("INVTAX"),
                             QStringLiteral("INSERT INTO INVTAX (TAXNAME, party_autotrno) VALUES ('%1', 0)")};
        }
        return boxes;
    };
    const auto documentNaming = [&](const TradingKind &kind, const Box &box, long long id) {
        const bool series = kind.numbering.kind == TradingNumbering::Kind::Series;
        TestInvoice inv = invoice(kind, {keyLine(MainConn, kind, Item, G18, "2", "123")},
                                  TradingStore(kind, MainConn).proposeNumber(series ? QStringLiteral("A") : QString()));
        inv.document.voucherRate = G18;
        TradingDocument d = documentOf(inv);
        d.header.set(box.column, FieldValue::Kind::Figure, QString::number(id));
        return d;
    };

    Connection other, observer;
    other.open(dbs().yearConnectionString());
    observer.open(dbs().yearConnectionString());
    int made = 0;
    for (const TradingKind *kind : everyWindowKind()) {
        SCOPED_TRACE(kind->windowName.toStdString());
        for (const Box &box : boxesOf(*kind)) {
            SCOPED_TRACE(box.box.toStdString());
            {
                SCOPED_TRACE("an id of no row");
                messages->clear();
                const QString before = written(*kind);
                EXPECT_FALSE(TradingStore(*kind, MainConn).save(context, documentNaming(*kind, box, 987)).saved);
                EXPECT_EQ(messages->prompts(), QStringList{words(box.box)});
                EXPECT_EQ(written(*kind), before);
            }
            for (const NamedRowDeletes::Order order : NamedRowDeletes::EveryOrder) {
                SCOPED_TRACE(NamedRowDeletes::nameOf(order));
                messages->clear();
                MainConn.execute(box.newRow.arg(QStringLiteral("DL%1").arg(++made)));
                const long long id = MainConn.lastInsertId();
                const TradingDocument d = documentNaming(*kind, box, id);
                const QString before = written(*kind);
                TradingStore::Saved saved;
                const std::optional<bool> deleted =
                    NamedRowDeletes::run(order, MainConn, other, observer, box.table, id,
                                         [&] { saved = TradingStore(*kind, MainConn).save(context, d); });
                const bool rowStored =
                    MainConn.scalar(QStringLiteral("select count(*) from %1 where Autotrno = %2").arg(box.table).arg(id)).toInt()
                    == 1;
                if (order == NamedRowDeletes::Order::SaveOpenAsDeleteBegins) {
                    EXPECT_TRUE(saved.saved);
                    EXPECT_EQ(deleted, std::optional<bool>(false)) << "the row was deleted under the document naming it";
                    EXPECT_TRUE(rowStored);
                    continue;
                }
                EXPECT_FALSE(saved.saved);
                EXPECT_FALSE(rowStored);
                EXPECT_EQ(messages->prompts(), QStringList{words(box.box)});
                EXPECT_EQ(written(*kind), before);
            }
        }
    }
}

// A save that fails at any of its steps, new or edited, leaves every table as it
// was and is told once as a serious error. The header, its bill code and the
// lines go in one call: the server fails it from inside, at the step's
// statements, after the header (new: its row, edited: its row written over) is on
// the server; the steps after that call fail once it has been made.
TEST_F(TradingStoreTest, AFailureAtAnyStepLeavesEveryTableAsItWas)
{
    const TradingStore::Saved first = saveInvoice(MainConn, context, firstExample());
    ASSERT_TRUE(first.saved);
    // The documents' rows whole, beside the figures they post.
    auto state = [&] {
        QStringList all{figures()};
        for (const auto &row : MainConn.fetch(QStringLiteral("CHECKSUM TABLE Inv_Mast, Inv_Sub")).rows)
            all << row[1].toString();
        return all.join(u'|');
    };
    const QString before = state();
    TestInvoice added = firstExample(QStringLiteral("A0046"));
    TestInvoice edited = firstExample();
    edited.document.id = first.id;
    edited.lines = {keyLine(MainConn, SalesKinds::invoiceGst(), Item, G18, "5", "100", "10")};
    for (const auto &row : MainConn.fetch(QStringLiteral("select Autotrno from Inv_Sub")).rows)
        edited.document.removedLineIds << long(row[0].toLongLong());
    const FailingTable headers(MainConn, QStringLiteral("Inv_Mast"));
    const FailingTable lines(MainConn, QStringLiteral("Inv_Sub"));
    struct Case {
        StoreStep step;
        const TestInvoice *inv;
        const FailingTable *failing;  // none: the step fails as it is reached, after the call
        int passing;                  // the table's rows written before the failing one
    };
    // The header step writes the header's row, then its bill code into it.
    const Case cases[] = {
        {StoreStep::WriteHeader, &added, &headers, 1},  {StoreStep::WriteHeader, &edited, &headers, 1},
        {StoreStep::WriteLines, &added, &lines, 0},     {StoreStep::WriteLines, &edited, &lines, 0},
        {StoreStep::Retax, &added, nullptr, 0},         {StoreStep::Retax, &edited, nullptr, 0},
        {StoreStep::PostLedger, &added, nullptr, 0},    {StoreStep::PostLedger, &edited, nullptr, 0},
        {StoreStep::PostStock, &added, nullptr, 0},     {StoreStep::PostStock, &edited, nullptr, 0},
        {StoreStep::OutstandingBill, &added, nullptr, 0}, {StoreStep::OutstandingBill, &edited, nullptr, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(storeStepName(c.step).toStdString() + (c.inv == &added ? ", new" : ", edited"));
        bool reached = false;
        StoreSteps::setHook(MainConn, [&, c](StoreStep step) {
            if (step != c.step)
                return;
            reached = true;
            if (!c.failing)
                throw DbError(DbError::GeneralFailure, QStringLiteral("the server failed"));
            c.failing->arm(MainConn, c.passing);
        });
        messages->clear();
        const TradingStore::Saved saved = saveInvoice(MainConn, context, *c.inv);
        StoreSteps::setHook(MainConn, {});
        ASSERT_TRUE(reached);
        if (c.failing) {
            EXPECT_TRUE(c.failing->failed(MainConn));
        }
        FailingTable::disarm(MainConn);
        EXPECT_FALSE(saved.saved);
        EXPECT_EQ(state(), before);
        EXPECT_EQ(messages->prompts(),
                  QStringList{QStringLiteral("Cannot Save Record !!! \n Some serious Error occured !!! ")});
    }
    // A failure before the first write (a new invoice's number, an edited one's
    // stored rows read under their lock) has nothing to undo, and is told the same.
    for (const auto &[step, inv] : {std::pair{StoreStep::TakeNumber, &added}, std::pair{StoreStep::ReadStored, &edited}}) {
        SCOPED_TRACE(storeStepName(step).toStdString() + (inv == &added ? ", new" : ", edited"));
        StoreSteps::setHook(MainConn, [step = step](StoreStep at) {
            if (at == step)
                throw DbError(DbError::GeneralFailure, QStringLiteral("the server failed"));
        });
        messages->clear();
        EXPECT_FALSE(saveInvoice(MainConn, context, *inv).saved);
        StoreSteps::setHook(MainConn, {});
        EXPECT_EQ(state(), before);
        EXPECT_EQ(messages->prompts(),
                  QStringList{QStringLiteral("Cannot Save Record !!! \n Some serious Error occured !!! ")});
    }
    // Unhindered, both go through.
    ASSERT_TRUE(saveInvoice(MainConn, context, added).saved);
    ASSERT_TRUE(saveInvoice(MainConn, context, edited).saved);
    EXPECT_NE(state(), before);
}

// Two windows on the years of two companies, each keyed on a context of its own:
// an invoice dated inside one year's lock is refused there and saved in the other,
// its bill code under that year's short year. The workstation's own open year is a
// third, locked through its end, and counts for neither.
TEST_F(TradingStoreTest, EachYearKeepsItsOwnLock)
{
    Connection secondYear;
    secondYear.open(TestServer::get().connectionString(dbs().freshYear(QStringLiteral("d0062024"))));
    seed(secondYear);
    YearContext first = context;
    first.lock = {true, QStringLiteral("30/06/2024")};
    YearContext second = context;
    second.lock = {true, QStringLiteral("31/05/2024")};
    LockFlag = true;
    LockDate = QStringLiteral("31/03/2025");
    YearShort = QStringLiteral("99");

    TestInvoice inv = firstExample();
    inv.document.billDate = QStringLiteral("15/06/2024");
    EXPECT_FALSE(saveInvoice(MainConn, first, inv).saved);
    EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("Sorry....Data Has Already Locked !!!!")});
    const TradingStore::Saved inSecond = saveInvoice(secondYear, second, inv);
    ASSERT_TRUE(inSecond.saved) << messages->prompts().join(u'\n').toStdString();
    inv.document.billDate = QStringLiteral("01/07/2024");
    const TradingStore::Saved inFirst = saveInvoice(MainConn, first, inv);
    ASSERT_TRUE(inFirst.saved) << messages->prompts().join(u'\n').toStdString();
    EXPECT_EQ(messages->prompts().size(), 1);

    const QString stored = QStringLiteral("select concat_ws('|', DATE(BillDate), ACAutotrno) from Inv_Mast");
    EXPECT_EQ(MainConn.scalar(stored).toString(), QStringLiteral("2024-07-01|24S%1").arg(inFirst.id, 7, 10, QChar(u'0')));
    EXPECT_EQ(secondYear.scalar(stored).toString(), QStringLiteral("2024-06-15|24S%1").arg(inSecond.id, 7, 10, QChar(u'0')));
    for (Connection *year : {&MainConn, &secondYear})
        EXPECT_EQ(year->scalar(QStringLiteral("select cl_bal from Master where AutoTrNo = 10")).toDecimal(), dec("1062"));
}
