// The final-account reports over the generated year of 100,000 documents and
// 50,000 ledgers: the trial balance's data pass (the marks, the trial query, the
// group selection and totals as the designer reads them) beside one grouped query
// that gives the same lines and totals, and the trial balance and balance sheet
// from View to the first page.

#include "bench/BenchDb.h"
#include "bench/GeneratedYear.h"
#include "common/Globals.h"
#include "platform/MessageLayer.h"
#include "platform/db/SqlText.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportRegistry.h"
#include "reports/ProgramReports.h"
#include "reports/ReportKeys.h"
#include "reports/ReportOpener.h"
#include "reports/final/FinalRepRules.h"
#include "reports/final/FinalStatementBuilder.h"
#include "schema/SchemaInstaller.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace {

struct Books : BenchDb::ScratchBooks {
    Books()
    {
        installMessageSink(std::make_shared<ScriptedMessages>());
        // The reports read the workstation's own connections.
        Conn.open(BenchDb::serverConnectionString(masterName));
        MainConn.open(BenchDb::serverConnectionString(yearName));
        MasterDbName = masterName;
        YearDb = yearName;
        SelectionMark = QStringLiteral("A");
        YearStartDate = QStringLiteral("01/04/2024");
        CompName = QStringLiteral("Bench Traders");
        GeneratedYear::fill(MainConn, BenchDb::generatedDocuments());
        GeneratedYear::addFinalAccounts(MainConn, masterName);
    }
    ~Books()
    {
        Conn.close();
        MainConn.close();
    }
};

Books &books()
{
    static Books b;
    return b;
}

// The trial balance as View makes it: the marks, the binding's query, and the
// designer reading the rows, selecting the marked groups and totalling them.
int trialDataPass()
{
    const OpenerValues opener(Conn, MainConn);
    FinalRepRules::markAllGroups(Conn, SelectionMark);
    ReportDesigner *d = ReportKeys::bind(QStringLiteral("Trial"), ProgramReports::registry(), opener);
    return d->compose().pageCount();
}

// The floor: the marks, then the lines with each group's and the grand totals in
// one grouped query.
qsizetype setBasedFloor(const Books &b)
{
    FinalRepRules::markAllGroups(Conn, SelectionMark);
    return qsizetype(MainConn
                         .fetch(QStringLiteral("SELECT c.ct_name, m.ac_code, SUM(IF(m.op_bal > 0, m.op_bal, 0)), "
                                               "SUM(IF(m.op_bal < 0, -m.op_bal, 0)) FROM Master m JOIN ")
                                + SqlText::identifier(b.masterName)
                                + QStringLiteral(".Category c ON c.AutoTrNo = m.ct_code WHERE INSTR(c.branchstr, 'A') > 0 "
                                                 "AND m.op_bal <> 0 GROUP BY c.ct_name, m.ac_code WITH ROLLUP"))
                         .rows.size());
}

void TrialDataPass(benchmark::State &state)
{
    books();
    int pages = 0;
    for (auto _ : state)
        pages = trialDataPass();
    state.counters["pages"] = pages;
}
BENCHMARK(TrialDataPass)->Unit(benchmark::kMillisecond)->Apply(BenchDb::runs<3>);

void SetBasedFloorTrial(benchmark::State &state)
{
    Books &b = books();
    long long rows = 0;
    for (auto _ : state)
        rows = setBasedFloor(b);
    state.counters["rows"] = double(rows);
}
BENCHMARK(SetBasedFloorTrial)->Unit(benchmark::kMillisecond)->Apply(BenchDb::runs<3>);

// The data pass and the floor taken in turns, so both meet the same load on the
// machine: the medians of each and the pass's time as a multiple of the floor's.
void TrialDataPassBesideFloor(benchmark::State &state)
{
    Books &b = books();
    BenchDb::BesideFloor beside;
    for (auto _ : state) {
        beside.work([] { benchmark::DoNotOptimize(trialDataPass()); });
        beside.floor([&] { benchmark::DoNotOptimize(setBasedFloor(b)); });
    }
    beside.report(state);
}
BENCHMARK(TrialDataPassBesideFloor)->Unit(benchmark::kMillisecond)->Apply(BenchDb::runs<7>);

void BalanceSheetToFirstPage(benchmark::State &state)
{
    Books &b = books();
    FinalStatementBuilder builder(Conn, MainConn);
    FinalStatementBuilder::Setup setup;
    setup.masterDbName = b.masterName;
    setup.reportPurpose = QStringLiteral("BalSim");
    for (auto _ : state) {
        builder.Db_Load(setup);
        builder.Insert_Record();
        const OpenerValues opener(Conn, MainConn, {{QStringLiteral("Cr_Amt"), builder.result().crAmt.toString()},
                                  {QStringLiteral("Db_Amt"), builder.result().dbAmt.toString()}});
        ReportDesigner *d = ReportKeys::bind(QStringLiteral("BalSim"), ProgramReports::registry(), opener);
        benchmark::DoNotOptimize(d->compose().pageCount());
    }
}
BENCHMARK(BalanceSheetToFirstPage)->Unit(benchmark::kMillisecond)->Apply(BenchDb::runs<3>);

}  // namespace
