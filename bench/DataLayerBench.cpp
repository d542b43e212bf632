// The data layer's own costs, as a baseline for everything built on it: a
// one-row round trip, a connection's opening, inserts with and without a
// transaction, a unit of work of one write with and without its mark (the row
// by which a commit cut by a lost connection is found out), and fetching a
// large result into a recordset. The round trip and the unit of work are timed
// both ways: as the program's main thread makes them (`handed`: each call handed
// to the thread of the main thread's calls, so that the windows turn while it
// waits), and made where called, the wait's screen side taken out; with the
// processor time of the whole process, both threads.

#include "bench/BenchDb.h"
#include "platform/ServerWait.h"
#include "platform/db/Recordset.h"
#include "schema/SchemaInstaller.h"


#include <benchmark/benchmark.h>

namespace {

struct Fixture {
    Connection server;
    Connection db;
    // A year without the mark table, whose units commit unmarked.
    Connection unmarked;
    QString name;
    QString unmarkedName;
    Fixture()
    {
        server.open(BenchDb::serverConnectionString());
        name = BenchDb::makeScratchYear(server);
        unmarkedName = name + QStringLiteral("u");
        BenchDb::dropScratch(server, unmarkedName);
        SchemaInstaller::installDatabase(server, BenchDb::serverConnectionString(), unmarkedName,
                                         SchemaInstaller::yearScript());
        server.execute(QStringLiteral("DROP TABLE `%1`.UnitMark").arg(unmarkedName));
        for (const QString &year : {name, unmarkedName})
            server.execute(QStringLiteral("CREATE TABLE `%1`.bench_unit (id INT PRIMARY KEY, amount DECIMAL(15,2))").arg(year));
        unmarked.open(BenchDb::serverConnectionString(unmarkedName));
        db.open(BenchDb::serverConnectionString(name));
        db.execute(QStringLiteral("CREATE TABLE bench_rows (id INT AUTO_INCREMENT PRIMARY KEY, code VARCHAR(20), "
                                  "name VARCHAR(60), amount DECIMAL(15,2), day DATE, flag SMALLINT, note VARCHAR(100), "
                                  "qty DECIMAL(12,3), party INT, city VARCHAR(30))"));
        db.execute(QStringLiteral("CREATE TABLE bench_ins (id INT AUTO_INCREMENT PRIMARY KEY, v INT, amount DECIMAL(15,2))"));
    }
    ~Fixture()
    {
        BenchDb::dropScratch(server, name);
        BenchDb::dropScratch(server, unmarkedName);
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

// The main thread's calls made where called (`handed` false): the screen side of
// the wait the application object installed taken out meanwhile.
class MadeWhereCalled {
public:
    explicit MadeWhereCalled(bool handed)
    {
        if (!handed) {
            before_ = ServerWait::installTurner({});
            out_ = true;
        }
    }
    ~MadeWhereCalled()
    {
        if (out_)
            ServerWait::installTurner(before_);
    }

private:
    bool out_ = false;
    ServerWait::Turner before_;
};

void OneRowSelect(benchmark::State &state)
{
    Connection &c = fixture().db;
    const MadeWhereCalled where(state.range(0) != 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(c.scalar(QStringLiteral("SELECT 1")));
}
BENCHMARK(OneRowSelect)->Arg(0)->Arg(1)->ArgNames({"handed"})->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

// The hand-over alone: a call that does nothing.
void EmptyCall(benchmark::State &state)
{
    const MadeWhereCalled where(state.range(0) != 0);
    int calls = 0;
    for (auto _ : state)
        ServerWait::run([&calls] { ++calls; });
    benchmark::DoNotOptimize(calls);
}
BENCHMARK(EmptyCall)->Arg(0)->Arg(1)->ArgNames({"handed"})->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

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

// The smallest unit of work a save is: one write and its commit, the year's
// mark written in the same call as the commit or not at all. A save's floor
// (bench_trading, bench_vouchers) is some milliseconds of such round trips;
// the mark adds a row write to the one that commits.
void OneWriteUnit(benchmark::State &state)
{
    Connection &c = state.range(0) != 0 ? fixture().db : fixture().unmarked;
    const MadeWhereCalled where(state.range(1) != 0);
    long long id = 0;
    for (auto _ : state) {
        Transaction t(c);
        c.execute(QStringLiteral("REPLACE INTO bench_unit (id, amount) VALUES (%1, 12.50)").arg(++id % 1000));
        t.commit();
    }
}
BENCHMARK(OneWriteUnit)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({1, 1})
    ->ArgNames({"marked", "handed"})
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);

// A session made and ended on a year database: what a run's own connection, a
// window's and each session made again after a lost connection cost before
// their first statement.
void OpenConnection(benchmark::State &state)
{
    const QString year = BenchDb::serverConnectionString(fixture().name);
    for (auto _ : state) {
        Connection c;
        c.open(year);
    }
}
BENCHMARK(OpenConnection)->Unit(benchmark::kMicrosecond);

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
