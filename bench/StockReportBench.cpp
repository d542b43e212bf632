// The stock detail and stock summary work tables over the generated year (5,000
// stock items, all marked; 32,000 sales and 18,000 purchase bills of two lines,
// 3,000 debit and 3,000 credit notes), for the period of June to September.
//
// ItemDetailBesideFloor, ItemSummaryBesideFloor: jItemDetail and jItemSummary at
// the average rate, each beside its floor: the same table written by one
// INSERT ... SELECT that carries the opening and works out the rate in the same
// pass. Before the runs, the per-item loops (one UPDATE per item for the carried
// opening and the rate, and for the summary per kind of document) are timed once
// and printed beside them.

#include "bench/BenchDb.h"
#include "bench/GeneratedYear.h"
#include "common/Globals.h"
#include "platform/MessageLayer.h"
#include "platform/db/SqlText.h"
#include "reports/tradingreport/StockWorkTables.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <cstdio>

using namespace StockWorkTables;

namespace {

const StockRun Run{QDate(2024, 6, 1), QDate(2024, 9, 30), QStringLiteral("A"), Valuation::Average};

const char *const Marked = "i.StkReq = 1 And i.branchstr Like '%A%'";

// Per item, what the documents before the from-date moved: a plain union of the
// four kinds of line, receipts in and issues out.
QString carriedBefore()
{
    QStringList parts;
    for (const char *k : {"+Pur", "-Inv", "+Cr", "-Db"}) {
        const QString sign = QString(QLatin1Char(k[0])).replace(u'+', QString());
        const QString kind = QString::fromLatin1(k + 1);
        parts << QStringLiteral("Select s.ItemAuto, %1IFNULL(s.Qty, 0) q, %1IFNULL(s.Amount, 0) a From %2_Sub s Join %2_Mast m "
                                "On m.Autotrno = s.MainAuto Join ItemMaster i On i.Autotrno = s.ItemAuto Where %3 And "
                                "m.BillDate < '2024-06-01'")
                     .arg(sign, kind, QLatin1String(Marked));
    }
    return QStringLiteral("Select ItemAuto, Sum(q) q, Sum(a) a From (") + parts.join(QStringLiteral(" Union All "))
           + QStringLiteral(") c Group By ItemAuto");
}

struct Books : BenchDb::ScratchBooks {
    Books()
    {
        installMessageSink(std::make_shared<ScriptedMessages>());
        MainConn.open(BenchDb::serverConnectionString(yearName));
        SelectionMark = QStringLiteral("A");
        QElapsedTimer t;
        t.start();
        GeneratedYear::fill(MainConn, BenchDb::generatedDocuments());
        // Openings of every sign, and every item this workstation's.
        MainConn.execute(QStringLiteral("UPDATE ItemMaster SET OpQty = (Autotrno % 41) - 5, OpRate = 10 + Autotrno % 90, "
                                        "OpValue = ((Autotrno % 41) - 5) * (10 + Autotrno % 90), StkReq = 1, branchstr = 'A'"));
        MainConn.execute(QStringLiteral("CREATE TABLE ItemDetailFloor LIKE ItemDetail"));
        MainConn.execute(QStringLiteral("CREATE TABLE ItemSummaryFloor LIKE ItemSummary"));
        std::fprintf(stderr, "Generated year in %.1f s\n", double(t.elapsed()) / 1000.0);
        if (!BenchDb::smokeRun())
            printLoops();
    }
    ~Books() { MainConn.close(); }

    // The per-item loops: one query, then one UPDATE per item of its result.
    static void eachRow(const QString &query, const std::function<QString(const std::vector<DbValue> &)> &update)
    {
        for (const std::vector<DbValue> &row : MainConn.fetch(query).rows)
            MainConn.execute(update(row));
    }
    static void detailLoop()
    {
        MainConn.execute(QStringLiteral("Delete From ItemDetail"));
        MainConn.execute(QStringLiteral("Insert Into ItemDetail (ItemAuto, ItemCode, ItemDesc, GroupName, Transtype, PARTYNAME, "
                                        "BILLNO, BILLDATE, OpQty, OpVal, OpRate, RecQty, RecVal, ISSUEQTY, ISSUEVAL) ")
                         + detailRowsQuery(Run));
        eachRow(carriedBefore(), [](const std::vector<DbValue> &r) {
            return QStringLiteral("Update ItemDetail Set OpQty = OpQty + %2, OpVal = OpVal + %3 Where ItemAuto = %1 And "
                                  "Transtype = 'OP'")
                .arg(r[0].toString(), r[1].toString(), r[2].toString());
        });
        eachRow(QStringLiteral("Select ItemAuto, Round(Sum(RecVal) / NULLIF(Sum(RecQty), 0), 2) From ItemDetail Group By ItemAuto"),
                [](const std::vector<DbValue> &r) {
                    return QStringLiteral("Update ItemDetail Set OpRate = %2 Where ItemAuto = %1")
                        .arg(r[0].toString(), r[1].isNull() ? QStringLiteral("0") : r[1].toString());
                });
    }
    static void summaryLoop()
    {
        MainConn.execute(QStringLiteral("Delete From ItemSummary"));
        MainConn.execute(QStringLiteral("Insert Into ItemSummary (Autotrno, ItemCode, ItemDesc, GroupName, OpQty, OpValue, OpRate) "
                                        "Select Autotrno, ItemCode, ItemDesc, '', OpQty, OpValue, OpRate From ItemMaster i Where ")
                         + QLatin1String(Marked));
        for (const char *k : {"Pur|PurQty|PurValue", "Inv|SaleQty|saleValue", "Cr|crQty|crValue", "Db|DbQty|DbValue"}) {
            const QStringList p = QString::fromLatin1(k).split(u'|');
            eachRow(QStringLiteral("Select s.ItemAuto, Sum(s.Qty), IFNULL(Sum(s.Amount), 0) From %1_Sub s Join %1_Mast m On "
                                   "m.Autotrno = s.MainAuto Join ItemMaster i On i.Autotrno = s.ItemAuto Where %2 And "
                                   "m.BillDate >= '2024-06-01' And m.BillDate <= '2024-09-30' Group By s.ItemAuto")
                        .arg(p[0], QLatin1String(Marked)),
                    [&p](const std::vector<DbValue> &r) {
                        return QStringLiteral("Update ItemSummary Set %1 = %3, %2 = %4 Where Autotrno = %5")
                            .arg(p[1], p[2], r[1].toString(), r[2].toString(), r[0].toString());
                    });
        }
        eachRow(carriedBefore(), [](const std::vector<DbValue> &r) {
            return QStringLiteral("Update ItemSummary Set OpQty = OpQty + %2, OpValue = OpValue + %3 Where Autotrno = %1")
                .arg(r[0].toString(), r[1].toString(), r[2].toString());
        });
        eachRow(QStringLiteral("Select ItemAuto, Round(Sum(RecVal) / NULLIF(Sum(RecQty), 0), 2) From ItemDetail Group By ItemAuto"),
                [](const std::vector<DbValue> &r) {
                    return QStringLiteral("Update ItemSummary Set OpRate = %2 Where Autotrno = %1")
                        .arg(r[0].toString(), r[1].isNull() ? QStringLiteral("0") : r[1].toString());
                });
    }
    static void printLoops()
    {
        QElapsedTimer t;
        t.start();
        detailLoop();
        const double detail = double(t.restart());
        summaryLoop();
        const double summary = double(t.elapsed());
        std::fprintf(stderr, "Per-item loops: jItemDetail %.0f ms, jItemSummary %.0f ms\n", detail, summary);
    }
};

Books &books()
{
    static Books b;
    return b;
}

// One statement: the detail rows with the opening carried and the average rate
// of each item's receipts, worked out in the same pass.
void detailFloor()
{
    MainConn.execute(QStringLiteral("Delete From ItemDetailFloor"));
    MainConn.execute(QStringLiteral("Insert Into ItemDetailFloor (ItemAuto, ItemCode, ItemDesc, GroupName, Transtype, "
                                    "PARTYNAME, BILLNO, BILLDATE, OpQty, OpVal, OpRate, RecQty, RecVal, ISSUEQTY, ISSUEVAL) "
                                    "Select d.ItemAuto, d.ItemCode, d.ItemDesc, d.GroupName, d.Transtype, d.PARTYNAME, "
                                    "d.BILLNO, d.BILLDATE, d.OpQty + If(d.Transtype = 'OP', IFNULL(c.q, 0), 0), "
                                    "d.OpVal + If(d.Transtype = 'OP', IFNULL(c.a, 0), 0), IFNULL(Round(Sum(d.RecVal) Over w "
                                    "/ NULLIF(Sum(d.RecQty) Over w, 0), 2), 0), d.RecQty, d.RecVal, d.ISSUEQTY, d.ISSUEVAL "
                                    "From (")
                     + detailRowsQuery(Run) + QStringLiteral(") d Left Join (") + carriedBefore()
                     + QStringLiteral(") c On c.ItemAuto = d.ItemAuto Window w As (Partition By d.ItemAuto)"));
}

// One statement: every marked item with its carried opening, each kind's sums and
// the average rate of the detail rows of the same choice.
void summaryFloor()
{
    QString kinds;
    for (const char *k : {"Pur", "Inv", "Cr", "Db"})
        kinds += QStringLiteral(" Left Join (Select s.ItemAuto, Sum(s.Qty) q, IFNULL(Sum(s.Amount), 0) a From %1_Sub s "
                                "Join %1_Mast m On m.Autotrno = s.MainAuto Where m.BillDate >= '2024-06-01' And "
                                "m.BillDate <= '2024-09-30' Group By s.ItemAuto) %1 On %1.ItemAuto = i.Autotrno")
                     .arg(QLatin1String(k));
    MainConn.execute(QStringLiteral("Delete From ItemSummaryFloor"));
    MainConn.execute(QStringLiteral("Insert Into ItemSummaryFloor (Autotrno, ItemCode, ItemDesc, GroupName, OpQty, OpValue, "
                                    "OpRate, PurQty, PurValue, SaleQty, saleValue, crQty, crValue, DbQty, DbValue) Select "
                                    "i.Autotrno, i.ItemCode, i.ItemDesc, '', i.OpQty + IFNULL(c.q, 0), i.OpValue + "
                                    "IFNULL(c.a, 0), IF(r.ItemAuto Is Null, i.OpRate, r.Rate), IFNULL(Pur.q, 0), "
                                    "IFNULL(Pur.a, 0), IFNULL(Inv.q, 0), IFNULL(Inv.a, 0), IFNULL(Cr.q, 0), IFNULL(Cr.a, 0), "
                                    "IFNULL(Db.q, 0), IFNULL(Db.a, 0) From ItemMaster i")
                     + kinds + QStringLiteral(" Left Join (") + carriedBefore()
                     + QStringLiteral(") c On c.ItemAuto = i.Autotrno Left Join (Select ItemAuto, IFNULL(Round(Sum(RecVal) / "
                                      "NULLIF(Sum(RecQty), 0), 2), 0) Rate From (")
                     + detailRowsQuery(Run) + QStringLiteral(") d Group By ItemAuto) r On r.ItemAuto = i.Autotrno Where ")
                     + QLatin1String(Marked));
}

// A builder beside its floor, then the rows of each and how many of the work's
// rows the floor did not write.
void besideFloor(benchmark::State &state, bool (*build)(Connection &, const StockRun &), void (*floor)(),
                 const QString &table)
{
    books();
    BenchDb::BesideFloor beside;
    for (auto _ : state) {
        beside.work([build] { build(MainConn, Run); });
        beside.floor(floor);
    }
    beside.report(state);
    auto count = [](const QString &sql) { return double(MainConn.scalar(sql).toLongLong()); };
    state.counters["rows"] = count(QStringLiteral("SELECT COUNT(*) FROM ") + table);
    state.counters["floor_rows"] = count(QStringLiteral("SELECT COUNT(*) FROM %1Floor").arg(table));
    state.counters["rows_unlike_floor"] =
        count(QStringLiteral("SELECT COUNT(*) FROM (SELECT * FROM %1 EXCEPT ALL SELECT * FROM %1Floor) x").arg(table));
}

void ItemDetailBesideFloor(benchmark::State &state)
{
    besideFloor(state, jItemDetail, detailFloor, QStringLiteral("ItemDetail"));
}
BENCHMARK(ItemDetailBesideFloor)->Unit(benchmark::kMillisecond)->Apply(BenchDb::runs<5>);

void ItemSummaryBesideFloor(benchmark::State &state)
{
    besideFloor(state, jItemSummary, summaryFloor, QStringLiteral("ItemSummary"));
}
BENCHMARK(ItemSummaryBesideFloor)->Unit(benchmark::kMillisecond)->Apply(BenchDb::runs<5>);

}  // namespace
