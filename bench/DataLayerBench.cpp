// The data layer's own costs, as a baseline for everything built on it:
// a one-row round trip, inserts with and without a transaction, and fetching a
// large result into a recordset.

#include "bench/BenchDb.h"
#include "platform/db/Recordset.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

struct Fixture {
    Connection server;
    Connection db;
    QString name;
    Fixture()
    {
        server.open(BenchDb::serverConnectionString());
        name = BenchDb::makeScratchYear(server);
        db.open(BenchDb::serverConnectionString(name));
        db.execute(QStringLiteral("CREATE TABLE bench_rows (id INT AUTO_INCREMENT PRIMARY KEY, code VARCHAR(20), "
                                  "name VARCHAR(60), amount DECIMAL(15,2), day DATE, flag SMALLINT, note VARCHAR(100), "
                                  "qty DECIMAL(12,3), party INT, city VARCHAR(30))"));
        db.execute(QStringLiteral("CREATE TABLE bench_ins (id INT AUTO_INCREMENT PRIMARY KEY, v INT, amount DECIMAL(15,2))"));
    }
    ~Fixture() { BenchDb::dropScratch(server, name); }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

void OneRowSelect(benchmark::State &state)
{
    Connection &c = fixture().db;
    for (auto _ : state)
        benchmark::DoNotOptimize(c.scalar(QStringLiteral("SELECT 1")));
}
BENCHMARK(OneRowSelect)->Unit(benchmark::kMicrosecond);

void ThousandInserts(benchmark::State &state)
{
    Connection &c = fixture().db;
    const bool inTransaction = state.range(0) != 0;
    for (auto _ : state) {
        if (inTransaction)
            c.beginTrans();
        for (int i = 0; i < 1000; ++i)
            c.execute(QStringLiteral("INSERT INTO bench_ins (v, amount) VALUES (%1, 12.50)").arg(i));
        if (inTransaction)
            c.commitTrans();
    }
}
BENCHMARK(ThousandInserts)->Arg(0)->Arg(1)->ArgNames({"transaction"})->Unit(benchmark::kMillisecond);

void FetchRows(benchmark::State &state)
{
    Connection &c = fixture().db;
    const long long wanted = state.range(0);
    const long long have = c.scalar(QStringLiteral("SELECT COUNT(*) FROM bench_rows")).toLongLong();
    if (have < wanted)
        c.execute(QStringLiteral("INSERT INTO bench_rows (code, name, amount, day, flag, note, qty, party, city) "
                                 "SELECT CONCAT('C', seq), CONCAT('Party name ', seq), seq * 1.25, '2024-04-01' + INTERVAL (seq % 365) DAY, "
                                 "seq % 2, 'a note of some length', seq / 7, seq % 500, 'Surat' "
                                 "FROM seq_1_to_%1").arg(wanted - have));
    for (auto _ : state) {
        Recordset rs = c.openRecordset(QStringLiteral("SELECT * FROM bench_rows LIMIT %1").arg(wanted));
        benchmark::DoNotOptimize(rs.recordCount());
    }
    state.SetItemsProcessed(state.iterations() * wanted);
}
BENCHMARK(FetchRows)->Arg(50000)->Unit(benchmark::kMillisecond);

}  // namespace
