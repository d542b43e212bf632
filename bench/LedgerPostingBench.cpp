// The ledger report's posting run over a generated year of 100,000 documents and
// 50,000 ledgers: for one party and one bank over a quarter, and for every ledger
// over the whole year.

#include "bench/BenchDb.h"
#include "bench/GeneratedYear.h"
#include "bench/SetBasedPosting.h"
#include "platform/MessageLayer.h"
#include "reports/posting/LedgerPostingEngine.h"
#include "schema/SchemaInstaller.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

struct Books : BenchDb::GeneratedBooks {
    Books() : GeneratedBooks() {}
};

Books &books()
{
    static Books b;
    return b;
}

void postingRun(benchmark::State &state, const QString &marked, QDate from, QDate to)
{
    Books &b = books();
    GeneratedYear::mark(b.year, QStringLiteral("A"), marked);
    LedgerPostingEngine engine(b.master, b.year);
    PostingInputs in;
    in.masterDbName = b.masterName;
    in.yearDb = QStringLiteral("D0012024tavrelon");
    in.selectionMark = QStringLiteral("A");
    in.fromDate = from;
    in.toDate = to;
    in.cashAuto = GeneratedYear::Cash;
    in.jvAuto = GeneratedYear::Journal;
    for (auto _ : state) {
        if (!engine.Ledger_Posting(in))
            state.SkipWithError("the run failed");
    }
    state.counters["rows"] = double(b.master.scalar(QStringLiteral("SELECT COUNT(*) FROM Ledger")).toLongLong());
    state.counters["accounts"] = double(b.master.scalar(QStringLiteral("SELECT COUNT(*) FROM TempMast")).toLongLong());
}

void OnePartyOverAQuarter(benchmark::State &state)
{
    postingRun(state, QStringLiteral("AutoTrNo = 1500"), QDate(2024, 10, 1), QDate(2024, 12, 31));
}
BENCHMARK(OnePartyOverAQuarter)->Unit(benchmark::kMillisecond);

void OneBankOverAQuarter(benchmark::State &state)
{
    postingRun(state, QStringLiteral("AutoTrNo = 11"), QDate(2024, 10, 1), QDate(2024, 12, 31));
}
BENCHMARK(OneBankOverAQuarter)->Unit(benchmark::kMillisecond);

void EveryLedgerOverTheYear(benchmark::State &state)
{
    postingRun(state, QStringLiteral("1"), QDate(2024, 4, 1), QDate(2025, 3, 31));
}
BENCHMARK(EveryLedgerOverTheYear)->Unit(benchmark::kMillisecond)->Iterations(2);

// The floor: SetBasedPosting's pass, every ledger marked.
void SetBasedFloorEveryLedgerOverTheYear(benchmark::State &state)
{
    Books &b = books();
    GeneratedYear::mark(b.year, QStringLiteral("A"), QStringLiteral("1"));
    for (auto _ : state)
        SetBasedPosting::pass(b.master, b.year, b.masterName, QDate(2024, 4, 1), QDate(2025, 3, 31));
    state.counters["rows"] = double(b.master.scalar(QStringLiteral("SELECT COUNT(*) FROM Ledger")).toLongLong());
    state.counters["accounts"] = double(b.master.scalar(QStringLiteral("SELECT COUNT(*) FROM TempMast")).toLongLong());
}
BENCHMARK(SetBasedFloorEveryLedgerOverTheYear)->Unit(benchmark::kMillisecond)->Iterations(2);

// The datewise trial balance's run (the second report dialog's mode) with every
// ledger marked over the year, each iteration beside the floor: the work is the
// run's data work, the floor SetBasedPosting's pass.
void DateWiseTrialBalanceEveryLedgerBesideFloor(benchmark::State &state)
{
    Books &b = books();
    GeneratedYear::mark(b.year, QStringLiteral("A"), QStringLiteral("1"));
    LedgerPostingEngine engine(b.master, b.year);
    PostingInputs in;
    in.mode = PostingInputs::Mode::SecondReport;
    in.masterDbName = b.masterName;
    in.yearDb = QStringLiteral("D0012024tavrelon");
    in.selectionMark = QStringLiteral("A");
    in.fromDate = QDate(2024, 4, 1);
    in.toDate = QDate(2025, 3, 31);
    in.cashAuto = GeneratedYear::Cash;
    in.jvAuto = GeneratedYear::Journal;
    BenchDb::BesideFloor beside;
    double rows = 0;
    for (auto _ : state) {
        beside.work([&] {
            if (!engine.Ledger_Posting(in))
                state.SkipWithError("the run failed");
        });
        rows = double(b.master.scalar(QStringLiteral("SELECT COUNT(*) FROM Ledger")).toLongLong());
        beside.floor([&] { SetBasedPosting::pass(b.master, b.year, b.masterName, in.fromDate, in.toDate); });
    }
    state.counters["rows"] = rows;
    beside.report(state);
}
BENCHMARK(DateWiseTrialBalanceEveryLedgerBesideFloor)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
