#pragma once

#include "platform/db/Connection.h"

#include <QString>

#include <algorithm>
#include <functional>
#include <vector>

#include <benchmark/benchmark.h>

// The database server a benchmark runs against: the folder in VELMOR_TEST_DB_DIR
// (start one with scripts/dbserver start DIR --throwaway), else var/db.
namespace BenchDb {

// The smoke run the test command makes of every benchmark program
// (VELMOR_BENCH_SMOKE set): each benchmark once, over its smallest data, so that
// one that no longer runs is seen; its times mean nothing.
bool smokeRun();
// How many documents the generated year holds: its 100,000, or a small year in
// a smoke run.
int generatedDocuments();
// A benchmark's count of iterations, and its least time in seconds, given as
// ->Apply(BenchDb::runs<5>) and ->Apply(BenchDb::seconds<5>): one iteration in
// a smoke run.
template <int N>
void runs(benchmark::internal::Benchmark *b)
{
    b->Iterations(smokeRun() ? 1 : N);
}
template <int S>
void seconds(benchmark::internal::Benchmark *b)
{
    if (smokeRun())
        b->Iterations(1);
    else
        b->MinTime(S);
}
// The sizes a benchmark runs at, given as ->Apply(BenchDb::sizes<10000, 100000>):
// the smallest alone in a smoke run.
template <int... N>
void sizes(benchmark::internal::Benchmark *b)
{
    if (smokeRun())
        b->Arg(std::min({N...}));
    else
        (b->Arg(N), ...);
}

// The server's port and the account the benchmarks work as.
struct Account {
    QString port;
    QString user;
    QString password;
};
Account serverAccount();
QString serverConnectionString(const QString &database = QString());
// A fresh database of the benchmark's own, made from the year schema, dropped by dropScratch().
QString makeScratchYear(Connection &server);
void dropScratch(Connection &server, const QString &name);

// A scratch year database and a master database beside it (yearName + "m"),
// both dropped when this goes. A benchmark's own connections to them are
// members of the derived fixture, so they close before the drop.
struct ScratchBooks {
    Connection server;
    QString yearName;
    QString masterName;
    ScratchBooks();
    ~ScratchBooks();
    ScratchBooks(const ScratchBooks &) = delete;
    ScratchBooks &operator=(const ScratchBooks &) = delete;
};

// The scratch books on connections of their own (master and year), the year
// filled with the generated documents and, when asked, the final accounts'
// groups; the messages answered as a test answers them.
struct GeneratedBooks : ScratchBooks {
    explicit GeneratedBooks(bool finalAccounts = false, int documents = generatedDocuments());
    ~GeneratedBooks();
    Connection master;
    Connection year;
};

// The scratch books as the program's own connections (Conn on the master, MainConn
// on the year), the workstation's context that of the generated year 2024-25 (mark
// "A", its cash and journal ledgers) and the year filled with its documents: for
// the benchmarks that run a window's own routines.
struct ProgramBooks : ScratchBooks {
    ProgramBooks();
    ~ProgramBooks();
};

// The generated year's GST columns as the entry windows fill them: each line's rate
// and taxable value, the bill's GST type and buyer kind, the items' HSN codes over
// three units. Run once a program, before the GST reports and returns.
void giveGstColumns(Connection &year);

// A piece of work and its floor taken in turn, one of each an iteration, so that
// a machine whose load drifts weighs on both alike. The counters: the medians
// of each (work_ms, floor_ms) and how many floors the work takes (times_floor).
class BesideFloor {
public:
    void work(const std::function<void()> &run) { work_.push_back(millisecondsOf(run)); }
    void floor(const std::function<void()> &run) { floor_.push_back(millisecondsOf(run)); }
    // The floor's counter and the ratio's may be named for what the floor is.
    void report(benchmark::State &state, const char *floorCounter = "floor_ms", const char *ratioCounter = "times_floor") const;

private:
    static double millisecondsOf(const std::function<void()> &run);
    std::vector<double> work_, floor_;
};

}  // namespace BenchDb
