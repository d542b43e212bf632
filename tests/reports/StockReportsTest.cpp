// The stock detail and stock summary work tables against the test databases:
// the opening carried to the from-date, the rows of each kind of document, the
// valuation rates, the items a run takes; then the dialog's View of the stock
// reports, Form 201 C and the depreciation report, two workstations at once, and
// a stock summary with value printed.

#include "common/Globals.h"
#include "common/WorkTableLock.h"
#include "lookup/LookupHandover.h"
#include "lookup/LookupKinds.h"
#include "platform/controls/DatePicker.h"
#include "platform/controls/Label.h"
#include "platform/controls/OptionButton.h"
#include "platform/db/SqlText.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportRegistry.h"
#include "reports/ProgramReports.h"
#include "reports/ReportKeys.h"
#include "reports/ReportOpener.h"
#include "reports/tradingreport/FrmReport.h"
#include "reports/tradingreport/StockWorkTables.h"
#include "tests/support/LongRunWait.h"
#include "tests/support/ReportPrintout.h"
#include "tests/support/ServerWaits.h"
#include "tests/support/Workstation.h"

#include <QApplication>

#include <gtest/gtest.h>
#include <chrono>
#include <thread>

using namespace StockWorkTables;

namespace {

ReportRegistry &registry() { return ProgramReports::registry(); }

const QString DetailRows = QStringLiteral(
    "select ItemAuto, Transtype, PARTYNAME, IFNULL(BILLNO, ''), IFNULL(DATE_FORMAT(BILLDATE, '%Y-%m-%d'), ''), OpQty, "
    "OpVal, OpRate, RecQty, RecVal, ISSUEQTY, ISSUEVAL from ItemDetail ORDER BY ITEMAUTO,BILLDATE,TRANSTYPE,BILLNO");
const QString SummaryRows = QStringLiteral(
    "select Autotrno, ItemCode, OpQty, OpValue, OpRate, PurQty, PurValue, SaleQty, saleValue, crQty, crValue, DbQty, "
    "DbValue from ItemSummary order by Autotrno");

}  // namespace

class StockTablesTest : public WorkstationTest {
protected:
    void SetUp() override
    {
        WorkstationTest::SetUp();
        WorkTableLock::setWaitSeconds(20);
        for (const char *t : {"Master", "ItemMaster", "Inv_Mast", "Inv_Sub", "Pur_Mast", "Pur_Sub", "Db_Mast", "Db_Sub",
                              "Cr_Mast", "Cr_Sub", "ItemDetail", "ItemSummary", "Depreciation", "mast_trm"})
            MainConn.execute(QStringLiteral("delete from ") + QString::fromLatin1(t));
        MainConn.execute(QStringLiteral("insert into Master (AutoTrNo, AC_CODE, AC_NAME) values (3, 'C1', 'Mehta Stores'), "
                                        "(4, 'S1', 'Shah Traders')"));
    }
    // An item: its opening, whether it is kept in stock, and whose marks it carries.
    void item(int id, const QString &opQty, const QString &opValue, const QString &opRate, const char *marks = "A",
              int stock = 1)
    {
        MainConn.execute(QStringLiteral("insert into ItemMaster (Autotrno, ItemCode, ItemDesc, OpQty, OpValue, OpRate, "
                                        "StkReq, branchstr) values (%1, %2, %3, %4, %5, %6, %7, %8)")
                             .arg(id)
                             .arg(SqlText::quote(QStringLiteral("IT%1").arg(id)), SqlText::quote(QStringLiteral("ITEM %1").arg(id)),
                                  opQty, opValue, opRate)
                             .arg(stock)
                             .arg(SqlText::quote(QString::fromLatin1(marks))));
    }
    // A document of one line: "Pur", "Inv", "Cr" or "Db"; the header's id is returned.
    int document(const char *kind, const QString &billNo, const QString &date, int item, const QString &qty,
                 const QString &amount, int party = 3)
    {
        const int id = ++documents_;
        const QString k = QString::fromLatin1(kind);
        MainConn.execute(QStringLiteral("insert into %1_Mast (Autotrno, BillNo, BillDate, PartyAuto) values (%2, %3, %4, %5)")
                             .arg(k)
                             .arg(id)
                             .arg(SqlText::quote(billNo), SqlText::quote(date))
                             .arg(party));
        addLine(kind, id, item, qty, amount);
        return id;
    }
    void addLine(const char *kind, int document, int item, const QString &qty, const QString &amount)
    {
        MainConn.execute(QStringLiteral("insert into %1_Sub (MainAuto, ItemAuto, Qty, Amount) values (%2, %3, %4, %5)")
                             .arg(QString::fromLatin1(kind))
                             .arg(document)
                             .arg(item)
                             .arg(qty, amount));
    }
    StockRun run(Valuation v = Valuation::Average, QDate from = QDate(2024, 6, 1), QDate to = QDate(2024, 9, 30)) const
    {
        return {from, to, SelectionMark, v};
    }
    QStringList detail(const StockRun &r)
    {
        EXPECT_TRUE(jItemDetail(MainConn, r));
        return rowTexts(MainConn, DetailRows);
    }
    QStringList summary(const StockRun &r)
    {
        EXPECT_TRUE(jItemSummary(MainConn, r));
        return rowTexts(MainConn, SummaryRows);
    }
    int documents_ = 0;
};

// The worked example: the opening carried over the documents before the
// from-date, the period's receipts and issues, and the average of the receipts
// on every row of the item.
TEST_F(StockTablesTest, TheOpeningIsCarriedAndTheAverageIsThePeriodsReceipts)
{
    item(1, "10", "1000", "100");
    document("Pur", "P1", "2024-05-01", 1, "5", "500");
    document("Inv", "S1", "2024-05-10", 1, "3", "450");
    document("Pur", "P2", "2024-06-10", 1, "10", "1000");
    document("Inv", "S2", "2024-06-20", 1, "4", "600");
    document("Cr", "C1", "2024-07-01", 1, "2", "250");
    document("Db", "D1", "2024-07-01", 1, "1", "100");
    // Issues alone in the period: the rate is 0, on the opening row too.
    item(2, "5", "50", "10");
    document("Inv", "S3", "2024-06-15", 2, "1", "12");

    EXPECT_EQ(detail(run()), QStringList({
        "1|OP|OPENING STOCK|||12.000|1050.00|104.170|0.000|0.00|0.000|0.00",
        "1|PB|Mehta Stores|P2|2024-06-10|0.000|0.00|104.170|10.000|1000.00|0.000|0.00",
        "1|SB|Mehta Stores|S2|2024-06-20|0.000|0.00|104.170|0.000|0.00|4.000|600.00",
        "1|PR|Mehta Stores|D1|2024-07-01|0.000|0.00|104.170|0.000|0.00|1.000|100.00",
        "1|SR|Mehta Stores|C1|2024-07-01|0.000|0.00|104.170|2.000|250.00|0.000|0.00",
        "2|OP|OPENING STOCK|||5.000|50.00|0.000|0.000|0.00|0.000|0.00",
        "2|SB|Mehta Stores|S3|2024-06-15|0.000|0.00|0.000|0.000|0.00|1.000|12.00",
    }));
    // The summary of the same choice: its movements, the carried opening, the same average.
    EXPECT_EQ(summary(run()), QStringList({
        "1|IT1|12.000|1050.00|104.170|10.000|1000.00|4.000|600.00|2.000|250.00|1.000|100.00",
        "2|IT2|5.000|50.00|0.000|0.000|0.00|1.000|12.00|0.000|0.00|0.000|0.00",
    }));
}

// Which items get an opening row, and what an item that opened short keeps.
TEST_F(StockTablesTest, WhichItemsOpenAndWhatANegativeOpeningKeeps)
{
    item(1, "0", "0", "10");  // no opening, no line: no row at all
    item(2, "0", "0", "20");  // no opening, a line after the period: an opening row
    document("Inv", "S9", "2025-02-01", 2, "1", "25");
    item(3, "-4", "-40", "10");  // short: no opening row, its earlier sale carried nowhere
    document("Inv", "S1", "2024-05-01", 3, "2", "30");
    document("Pur", "P1", "2024-06-05", 3, "6", "66");
    item(4, "7", "70", "10", "B");     // another workstation's choice
    item(5, "7", "70", "10", "A", 0);  // no stock kept
    document("Pur", "P2", "2024-06-05", 5, "1", "10");

    EXPECT_EQ(detail(run(Valuation::OpRate)), QStringList({
        "2|OP|OPENING STOCK|||0.000|0.00|20.000|0.000|0.00|0.000|0.00",
        "3|PB|Mehta Stores|P1|2024-06-05|0.000|0.00|10.000|6.000|66.00|0.000|0.00",
    }));
    // The summary keeps a row for every marked stock item and carries the short opening.
    EXPECT_EQ(summary(run(Valuation::OpRate)), QStringList({
        "1|IT1|0.000|0.00|10.000|0.000|0.00|0.000|0.00|0.000|0.00|0.000|0.00",
        "2|IT2|0.000|0.00|20.000|0.000|0.00|0.000|0.00|0.000|0.00|0.000|0.00",
        "3|IT3|-6.000|-70.00|10.000|6.000|66.00|0.000|0.00|0.000|0.00|0.000|0.00",
    }));
}

TEST_F(StockTablesTest, ThePeriodsEdges)
{
    item(1, "10", "1000", "100");
    document("Pur", "P1", "2024-04-01", 1, "5", "500");
    document("Inv", "S1", "2024-05-10", 1, "3", "450");
    // From the first day of the year the opening is the item master's.
    EXPECT_EQ(detail(run(Valuation::OpRate, QDate(2024, 4, 1), QDate(2025, 3, 31))), QStringList({
        "1|OP|OPENING STOCK|||10.000|1000.00|100.000|0.000|0.00|0.000|0.00",
        "1|PB|Mehta Stores|P1|2024-04-01|0.000|0.00|100.000|5.000|500.00|0.000|0.00",
        "1|SB|Mehta Stores|S1|2024-05-10|0.000|0.00|100.000|0.000|0.00|3.000|450.00",
    }));
    // A from-date after the to-date: opening rows only.
    EXPECT_EQ(detail(run(Valuation::OpRate, QDate(2024, 5, 1), QDate(2024, 4, 1))),
              QStringList({"1|OP|OPENING STOCK|||15.000|1500.00|100.000|0.000|0.00|0.000|0.00"}));
}

// Documents of one number make one row, dated and named by the first keyed; a
// document whose party is no ledger makes none but still moves the opening.
TEST_F(StockTablesTest, OneRowPerBillNumberAndADocumentWithoutItsParty)
{
    item(1, "10", "100", "10");
    document("Pur", "P7", "2024-06-12", 1, "2", "20", 4);
    document("Pur", "P7", "2024-06-10", 1, "3", "30", 3);
    document("Inv", "S1", "2024-05-01", 1, "4", "60", 99);  // before the period, party gone
    document("Inv", "S2", "2024-06-15", 1, "1", "15", 99);  // in the period, party gone
    EXPECT_EQ(detail(run(Valuation::OpRate)), QStringList({
        "1|OP|OPENING STOCK|||6.000|40.00|10.000|0.000|0.00|0.000|0.00",
        "1|PB|Shah Traders|P7|2024-06-12|0.000|0.00|10.000|5.000|50.00|0.000|0.00",
    }));
    // The summary does not look at the party.
    EXPECT_EQ(summary(run(Valuation::OpRate)),
              QStringList({"1|IT1|6.000|40.00|10.000|5.000|50.00|1.000|15.00|0.000|0.00|0.000|0.00"}));
}

// "Last Pur Rate": the latest purchase line of the year, whatever the period.
TEST_F(StockTablesTest, TheLastPurchaseRate)
{
    item(1, "10", "100", "10");  // never bought: keeps its opening rate
    item(2, "10", "100", "10");  // bought after the period: that rate
    document("Pur", "P1", "2024-06-05", 2, "4", "40");
    document("Pur", "P2", "2025-01-05", 2, "3", "37");
    item(3, "10", "100", "10");  // the latest line has no quantity: 0
    document("Pur", "P3", "2024-06-05", 3, "4", "40");
    document("Pur", "P4", "2024-08-05", 3, "0", "9");
    item(4, "10", "100", "10");  // two lines of the latest date: the last keyed
    const int both = document("Pur", "P5", "2024-07-05", 4, "2", "30");
    addLine("Pur", both, 4, "3", "33");

    const StockRun r = run(Valuation::LastPurchase);
    QStringList rates;
    for (const QString &row : detail(r))
        rates << row.section(u'|', 0, 1) + u'|' + row.section(u'|', 7, 7);
    rates.removeDuplicates();
    EXPECT_EQ(rates, QStringList({"1|OP|10.000", "2|OP|12.330", "2|PB|12.330", "3|OP|0.000", "3|PB|0.000", "4|OP|11.000",
                                  "4|PB|11.000"}));
    QStringList summaryRates;
    for (const QString &row : summary(r))
        summaryRates << row.section(u'|', 0, 0) + u'|' + row.section(u'|', 4, 4);
    EXPECT_EQ(summaryRates, QStringList({"1|10.000", "2|12.330", "3|0.000", "4|11.000"}));
}

// A sales group whose amounts are all empty is written as 0.
TEST_F(StockTablesTest, EmptySalesAmountsAreZero)
{
    item(1, "0", "0", "5");
    document("Inv", "S1", "2024-06-05", 1, "2", "NULL");
    EXPECT_EQ(summary(run(Valuation::OpRate)),
              QStringList({"1|IT1|0.000|0.00|5.000|0.000|0.00|2.000|0.00|0.000|0.00|0.000|0.00"}));
}

// The summary's average is the one a detail run of the same choice writes,
// whatever ItemDetail another workstation left: items the detail has no row for
// keep the item master's rate.
TEST_F(StockTablesTest, TheSummarysAverageIsTheDetailsOfTheSameChoice)
{
    item(1, "10", "1000", "100");
    document("Pur", "P1", "2024-06-10", 1, "10", "1000");
    document("Cr", "C1", "2024-07-01", 1, "2", "250");
    item(2, "5", "50", "10");  // issues only: 0
    document("Inv", "S1", "2024-06-15", 2, "1", "12");
    item(3, "0", "0", "7");  // no detail rows: its own rate
    item(4, "3", "30", "10");  // a receipt of no quantity: 0
    document("Pur", "P2", "2024-06-10", 4, "0", "5");

    auto rates = [this](const QString &sql) { return rowTexts(MainConn, sql); };
    EXPECT_TRUE(rates(QStringLiteral("select * from ItemDetail")).isEmpty());
    summary(run());
    const QStringList expected{"1|104.170", "2|0.000", "3|7.000", "4|0.000"};
    EXPECT_EQ(rates(QStringLiteral("select Autotrno, OpRate from ItemSummary order by Autotrno")), expected);

    // Another workstation's detail of another period and item changes nothing.
    MainConn.execute(QStringLiteral("update ItemMaster set branchstr = 'B' where Autotrno = 2"));
    ASSERT_TRUE(jItemDetail(MainConn, {QDate(2024, 4, 1), QDate(2024, 4, 30), QStringLiteral("B"), Valuation::Average}));
    MainConn.execute(QStringLiteral("update ItemMaster set branchstr = 'A'"));
    summary(run());
    EXPECT_EQ(rates(QStringLiteral("select Autotrno, OpRate from ItemSummary order by Autotrno")), expected);

    // And a detail of the same choice writes those rates on its items.
    detail(run());
    EXPECT_EQ(rates(QStringLiteral("select distinct ItemAuto, OpRate from ItemDetail order by ItemAuto")),
              QStringList({"1|104.170", "2|0.000", "4|0.000"}));
}

// A mark that is LIKE's own syntax chooses only the items that carry it.
TEST_F(StockTablesTest, AMarkOfPatternCharactersChoosesOnlyItsItems)
{
    item(1, "1", "1", "1", "%");
    item(2, "1", "1", "1", "B");
    item(3, "1", "1", "1", "'");
    ASSERT_TRUE(jItemSummary(MainConn, {QDate(2024, 4, 1), QDate(2025, 3, 31), QStringLiteral("%"), Valuation::OpRate}));
    EXPECT_EQ(rowTexts(MainConn, QStringLiteral("select Autotrno from ItemSummary")), QStringList{"1"});
    ASSERT_TRUE(jItemDetail(MainConn, {QDate(2024, 4, 1), QDate(2025, 3, 31), QStringLiteral("'"), Valuation::OpRate}));
    EXPECT_EQ(rowTexts(MainConn, QStringLiteral("select ItemAuto from ItemDetail")), QStringList{"3"});
}

// The dialog's View of the stock reports, Form 201 C and the depreciation report.
class StockViewTest : public StockTablesTest {
protected:
    void SetUp() override
    {
        StockTablesTest::SetUp();
        registry().clear();
        CompGstNo = QStringLiteral("24AAACS1234F1Z5");
        CompPhone = QStringLiteral("0261-2345678");
        savedShow = FrmReport::showReport;
        FrmReport::showReport = [this](const ReportOpener &opener, QWidget *, WorkTableLock *lock) {
            keys << ReportName;
            lockHeld = lock && lock->held();
            ReportDesigner *d = ReportKeys::bind(ReportName, registry(), opener);
            ASSERT_NE(d, nullptr) << ReportName.toStdString();
            doc = d->compose();
        };
        setLookupOpener([this](const LookupRequest &r, QWidget *) {
            requests.push_back(r);
            MainConn.execute(LookupKinds::clearMarksStatement(r.kind, SelectionMark));
            if (cancelLookup) {
                FormMode = QStringLiteral("Cancel");
                return;
            }
            FormMode.clear();
            for (int id : pick)
                MainConn.execute(LookupKinds::markRowStatement(r.kind, SelectionMark, DbValue(id)));
        });
    }
    void TearDown() override
    {
        setLookupOpener({});
        FrmReport::showReport = savedShow;
        StockTablesTest::TearDown();
    }
    std::unique_ptr<FrmReport> open(const char *purpose)
    {
        ReportPurpose = QString::fromLatin1(purpose);
        return std::make_unique<FrmReport>(Conn, MainConn);
    }
    // Opening 10 at 100; 10 bought and 2 returned by a customer, 4 sold and 1
    // returned to the supplier: 17 in stock.
    void itemThatMovedEachWay()
    {
        item(1, "10", "1000", "100");
        document("Pur", "P1", "2024-06-10", 1, "10", "1000");
        document("Cr", "C1", "2024-07-01", 1, "2", "250");
        document("Inv", "S1", "2024-08-01", 1, "4", "600");
        document("Db", "D1", "2024-08-02", 1, "1", "100");
    }
    QString printed() const
    {
        QStringList all;
        for (int p = 0; p < doc.pageCount(); ++p)
            all << doc.pageTexts(p);
        return all.join(u'|');
    }

    std::function<void(const ReportOpener &, QWidget *, WorkTableLock *)> savedShow;
    QStringList keys;
    bool lockHeld = false;
    ReportDocument doc;
    std::vector<LookupRequest> requests;
    std::vector<int> pick;
    bool cancelLookup = false;
};

// Each key's period fields and company lines, its table rebuilt under its lock.
TEST_F(StockViewTest, EveryStockKeyViewsItsTable)
{
    item(1, "10", "1000", "100");
    item(2, "4", "40", "10", "B");
    struct Case {
        const char *key;
        int from, to;
        const char *fields[3];  // the viewer's fields 1 to 3 (null: none)
        const char *table;
    };
    const Case cases[] = {
        {"ItemStkDetail", 4, 5, {"'Shree Ganesh Traders'", "'12, Ring Road'", "'0261-2345678'"}, "ItemDetail"},
        {"ItemStkDetailVal", 4, 5, {"'Shree Ganesh Traders'", "'12, Ring Road'", "'0261-2345678'"}, "ItemDetail"},
        {"ItemStkSumm", 4, 5, {"'Shree Ganesh Traders'", "'12, Ring Road'", "'0261-2345678'"}, "ItemSummary"},
        {"ItemStkSummVal", 4, 5, {"'Shree Ganesh Traders'", "'12, Ring Road'", "'0261-2345678'"}, "ItemSummary"},
        {"FORM201C", 3, 4, {"'Shree Ganesh Traders'", "'24AAACS1234F1Z5'", nullptr}, "ItemSummary"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        keys.clear();
        MainConn.execute(QStringLiteral("update ItemMaster set branchstr = 'B'"));
        auto w = open(c.key);
        ASSERT_TRUE(w->CmdView_Click()) << messages->prompts().join(u'|').toStdString();
        EXPECT_EQ(keys, QStringList{QString::fromLatin1(c.key)});
        EXPECT_TRUE(lockHeld) << "the table is read under its lock";
        EXPECT_TRUE(WorkTableLock::heldBy(MainConn, MainConn.databaseName(), QString::fromLatin1(c.table)) == false)
            << "freed once the report is composed";
        ReportDesigner &d = registry().designer(QString::fromLatin1(c.key));
        EXPECT_EQ(d.formulaField(c.from).text(), QStringLiteral("Date(2024,4,1)"));
        EXPECT_EQ(d.formulaField(c.to).text(), QStringLiteral("Date(2025,3,31)"));
        for (int f = 0; f < 3; ++f) {
            if (c.fields[f]) {
                EXPECT_EQ(d.formulaField(f + 1).text(), QString::fromLatin1(c.fields[f])) << f + 1;
            }
        }
        // "All" marked every item: both are in the table, item 2 also keeps the other mark.
        const QString id = QString::fromLatin1(c.table) == QLatin1String("ItemDetail") ? QStringLiteral("ItemAuto")
                                                                                      : QStringLiteral("Autotrno");
        EXPECT_EQ(rowTexts(MainConn, QStringLiteral("select distinct %1 from %2 order by 1").arg(id, QLatin1String(c.table))),
                  QStringList({"1", "2"}));
        EXPECT_EQ(rowTexts(MainConn, QStringLiteral("select branchstr from ItemMaster order by Autotrno")),
                  QStringList({"BA", "BA"}));
    }
}

// The stock table's wait is told: the hourglass and the main window's status
// text while the table is rebuilt, the panel's own text and the arrow after.
TEST_F(StockViewTest, TheWaitIsShownWhileTheTableIsRebuilt)
{
    item(1, "10", "1000", "100");
    LongRunWait wait;
    auto w = open("ItemStkSumm");
    wait.watch(MainConn, QStringLiteral("INSERT INTO ItemSummary"));
    ASSERT_TRUE(w->CmdView_Click()) << messages->prompts().join(u'|').toStdString();
    ASSERT_TRUE(wait.seen());
    EXPECT_EQ(wait.status(), QStringLiteral("Preparing ") + w->lblCaption->text().trimmed() + QStringLiteral(", please wait ..."));
    EXPECT_TRUE(wait.hourglass());
    EXPECT_EQ(wait.panelText(), QStringLiteral("User : Admin"));
    EXPECT_FALSE(LongRunWait::hourglassNow());
}

// "Selected": the item lookup of the item master; a cancel shows nothing and
// leaves the tables as the last run left them.
TEST_F(StockViewTest, SelectedItemsAndACancelledLookup)
{
    item(1, "10", "1000", "100");
    item(2, "4", "40", "10");
    auto w = open("ItemStkDetail");
    w->OptItemGrpSel->setValue(true);
    pick = {2};
    ASSERT_TRUE(w->CmdView_Click());
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].kind, QStringLiteral("ItemMaster"));
    EXPECT_EQ(requests[0].mode, 3);
    EXPECT_EQ(requests[0].connection, QStringLiteral("MainConn"));
    const QStringList before = rowTexts(MainConn, DetailRows);
    EXPECT_EQ(before.size(), 1);
    EXPECT_TRUE(before[0].startsWith(QStringLiteral("2|OP|")));

    cancelLookup = true;
    pick = {1};
    EXPECT_FALSE(w->CmdView_Click());
    EXPECT_EQ(keys, QStringList{QStringLiteral("ItemStkDetail")});
    EXPECT_EQ(rowTexts(MainConn, DetailRows), before);
    auto s = open("ItemStkSumm");
    s->OptItemGrpSel->setValue(true);
    EXPECT_FALSE(s->CmdView_Click());
    EXPECT_TRUE(rowTexts(MainConn, SummaryRows).isEmpty());
}

// A statement that fails: the operator is told, no report, the lock is free and
// the table keeps the last run's rows.
TEST_F(StockViewTest, AFailingRebuildShowsNoReportAndFreesTheLock)
{
    item(1, "10", "1000", "100");
    auto w = open("ItemStkSummVal");
    ASSERT_TRUE(w->CmdView_Click());
    const QStringList before = rowTexts(MainConn, SummaryRows);
    keys.clear();
    MainConn.execute(QStringLiteral("rename table Cr_Sub to Cr_Sub_away"));
    EXPECT_FALSE(w->CmdView_Click());
    MainConn.execute(QStringLiteral("rename table Cr_Sub_away to Cr_Sub"));
    EXPECT_EQ(messages->shown().size(), 1u);
    EXPECT_TRUE(keys.isEmpty());
    EXPECT_EQ(rowTexts(MainConn, SummaryRows), before);
    EXPECT_EQ(MainConn.scalar(QStringLiteral("select IS_FREE_LOCK(%1)")
                                  .arg(SqlText::quote(WorkTableLock::lockName(MainConn.databaseName(),
                                                                              QStringLiteral("ItemSummary")))))
                  .toInt(),
              1);
}

// The depreciation report: the open year in fields 4 and 5, the schedule the
// final accounts use, every column and the totals printed.
TEST_F(StockViewTest, TheDepreciationReport)
{
    MainConn.execute(QStringLiteral("insert into Master (AutoTrNo, AC_CODE, AC_NAME, OP_BAL, DeprecitionReq, DeprecitionRate) "
                                    "values (501, 'A1', 'Plant', 100000, 1, 15), (502, 'A2', 'Furniture', 5000, 0, 10)"));
    int n = 0;
    auto line = [&](const char *type, const char *side, const char *amount, const char *date) {
        ++n;
        MainConn.execute(QStringLiteral("insert into mast_trm (mauto, autotrno, code, crdb, amount, typetra, tr_date) "
                                        "values ('%1', 'V%6', 501, '%2', %3, '%4', '%5')")
                             .arg(QStringLiteral("V%1L").arg(n))
                             .arg(QLatin1String(side), QLatin1String(amount), QLatin1String(type), QLatin1String(date))
                             .arg(n));
    };
    line("BP", "D", "20000", "2024-09-30");
    line("MJ", "D", "10000", "2024-10-01");
    line("BR", "C", "5000", "2025-01-10");
    auto w = open("rptDepreciation");
    ASSERT_TRUE(w->CmdView_Click()) << messages->prompts().join(u'|').toStdString();
    EXPECT_EQ(keys, QStringList{QStringLiteral("rptDepreciation")});
    EXPECT_TRUE(lockHeld);
    ReportDesigner &d = registry().designer(QStringLiteral("rptDepreciation"));
    EXPECT_EQ(d.formulaField(4).text(), QStringLiteral("Date(2024,4,1)"));
    EXPECT_EQ(d.formulaField(5).text(), QStringLiteral("Date(2025,3,31)"));
    EXPECT_EQ(d.formulaField(1).text(), QStringLiteral("'Shree Ganesh Traders'"));
    EXPECT_EQ(d.formulaField(2).text(), QStringLiteral("'12, Ring Road'"));
    EXPECT_EQ(d.formulaField(3).text(), QStringLiteral("'0261-2345678'"));
    const QString text = printed();
    EXPECT_TRUE(text.contains(QStringLiteral("Plant|100,000.00|15.00|20,000.00|10,000.00|5,000.00|125,000.00|18,000.00|107,000.00")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Total|100,000.00|20,000.00|10,000.00|5,000.00|125,000.00|18,000.00|107,000.00")))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Furniture")));
    EXPECT_TRUE(text.contains(QStringLiteral("From Date : 01/04/2024  To Date : 31/03/2025"))) << text.toStdString();
}

// Two workstations viewing stock details of different items at once: the second
// waits for the first's report to read its rows, and each sees only its own.
TEST_F(StockViewTest, TwoWorkstationsEachSeeTheirOwnItems)
{
    item(1, "10", "100", "10", "A");
    item(2, "20", "200", "10", "B");
    document("Pur", "P1", "2024-06-10", 1, "1", "10");
    document("Pur", "P2", "2024-06-10", 2, "2", "20");
    Connection other;
    other.open(TestDatabases::instance().yearConnectionString());
    const QString table = QStringLiteral("ItemDetail");

    QStringList seenHere, seenThere;
    std::thread second;
    FrmReport::showReport = [&](const ReportOpener &opener, QWidget *, WorkTableLock *lock) {
        keys << ReportName;
        lockHeld = lock && lock->held();
        // While this report reads, the other workstation starts its own run.
        second = std::thread([&] {
            WorkTableLock held(other, other.databaseName(), {table});
            if (!held.held())
                return;
            jItemDetail(other, {QDate(2024, 4, 1), QDate(2025, 3, 31), QStringLiteral("B"), Valuation::OpRate});
            seenThere = rowTexts(other, QStringLiteral("select distinct ItemAuto from ItemDetail"));
        });
        // The other stands waiting on the server for the work table's lock.
        EXPECT_TRUE(ServerWaits::awaitLockWaiters(MainConn));
        ReportDesigner *d = ReportKeys::bind(ReportName, registry(), opener);
        ASSERT_NE(d, nullptr);
        doc = d->compose();
        seenHere = rowTexts(MainConn, QStringLiteral("select distinct ItemAuto from ItemDetail"));
    };
    // This workstation chose item 1, the other item 2.
    auto w = open("ItemStkDetail");
    w->OptItemGrpSel->setValue(true);
    pick = {1};
    ASSERT_TRUE(w->CmdView_Click());
    second.join();
    EXPECT_TRUE(lockHeld);
    EXPECT_EQ(seenHere, QStringList{"1"});
    EXPECT_EQ(seenThere, QStringList{"2"});
    const QString text = printed();
    EXPECT_TRUE(text.contains(QStringLiteral("IT1"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("IT2"))) << text.toStdString();
}

// A stock summary with value, printed: each item's closing at its rate and the total.
TEST_F(StockViewTest, AStockSummaryWithValuePrinted)
{
    itemThatMovedEachWay();
    item(2, "5", "50", "10");
    auto w = open("ItemStkSummVal");
    w->optOpRate->setValue(true);
    ASSERT_TRUE(w->CmdView_Click()) << messages->prompts().join(u'|').toStdString();
    const QString text = printed();
    // Item 1: 10 + 10 + 2 - 4 - 1 = 17 at 100; item 2: 5 at 10.
    EXPECT_TRUE(text.contains(QStringLiteral("IT1|ITEM 1|10.000|10.000|4.000|2.000|1.000|17.000|100.00|1,700.00")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("IT2|ITEM 2|5.000|0.000|0.000|0.000|0.000|5.000|10.00|50.00")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Total|1,750.00"))) << text.toStdString();

    const QString pdfText = ReportPrintout::printed(doc, QStringLiteral("stock-summary-with-value"));
    for (const char *t : {"Shree Ganesh Traders", "Item Stock Summary With Value", "From Date : 01/04/2024 To Date : 31/03/2025",
                          "ITEM 1", "17.000", "1,700.00", "1,750.00"})
        EXPECT_TRUE(pdfText.contains(QString::fromLatin1(t))) << t << "\n" << pdfText.toStdString();
}

// Form 201 C counts the period's returns: its closing is the items' stock.
TEST_F(StockViewTest, FormTwoHundredOneCCountsTheReturns)
{
    itemThatMovedEachWay();
    auto w = open("FORM201C");
    w->optOpRate->setValue(true);
    ASSERT_TRUE(w->CmdView_Click()) << messages->prompts().join(u'|').toStdString();
    const QString text = printed();
    // In 10 + 2, out 4 + 1, closing 17 at 100.
    EXPECT_TRUE(text.contains(QStringLiteral("IT1|ITEM 1|10.000|12.000|5.000|17.000|100.00|1,700.00"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("GST No : 24AAACS1234F1Z5"))) << text.toStdString();
}

// The stock detail with value, printed: the opening first, the running balance
// after each bill, the closing stock and its value at the item's rate.
TEST_F(StockViewTest, TheDetailWithValueRunsTheBalance)
{
    item(1, "10", "1000", "100");
    document("Pur", "P1", "2024-06-10", 1, "10", "1000");
    document("Inv", "S1", "2024-08-01", 1, "4", "600");
    auto w = open("ItemStkDetailVal");
    w->optOpRate->setValue(true);
    ASSERT_TRUE(w->CmdView_Click()) << messages->prompts().join(u'|').toStdString();
    const QString text = printed();
    for (const char *t : {"IT1|ITEM 1|OP|OPENING STOCK|10.000|10.000|100.00",
                          "10/06/2024|PB|Mehta Stores|P1|10.000|20.000|1,000.00|100.00",
                          "01/08/2024|SB|Mehta Stores|S1|4.000|16.000|600.00|100.00",
                          "Closing Stock|10.000|4.000|16.000|1,000.00|600.00|Closing Value|1,600.00",
                          "Total Closing Value|1,600.00"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(t))) << t << "\n" << text.toStdString();
}
