// The final statements over the generated year of 100,000 documents and 50,000
// ledgers: the trading account and the balance sheet from Db_Load to TempRec
// filled, beside the floor of one set-based pass that writes the same lines.

#include "bench/BenchDb.h"
#include "bench/GeneratedYear.h"
#include "platform/MessageLayer.h"
#include "platform/db/SqlText.h"
#include "reports/final/FinalStatementBuilder.h"
#include "schema/SchemaInstaller.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

struct Books : BenchDb::GeneratedBooks {
    Books() : GeneratedBooks(true) {}
};

// Built on the first call and shared by the benchmarks that follow, so the cost of making the
// books is paid once. Each benchmark calls this before its timing loop, which keeps that cost out
// of the figures.
Books &books()
{
    static Books b;
    return b;
}

FinalStatementBuilder::Setup setupOf(const Books &b, const QString &purpose)
{
    FinalStatementBuilder::Setup setup;
    setup.masterDbName = b.masterName;
    setup.reportPurpose = purpose;
    return setup;
}

// Runs the builder over one purpose, Db_Load and then Insert_Record in each iteration. The builder
// and its setup are made outside the loop, so only the two calls are timed.
void statement(benchmark::State &state, const QString &purpose)
{
    Books &b = books();
    FinalStatementBuilder builder(b.master, b.year);
    const FinalStatementBuilder::Setup setup = setupOf(b, purpose);
    for (auto _ : state) {
        builder.Db_Load(setup);
        if (!builder.Insert_Record())
            state.SkipWithError("the run failed");
    }
    // Both counts are read after the loop, outside the timing, and show the lines the last
    // iteration left in the two work tables.
    state.counters["debit"] = double(b.master.scalar(QStringLiteral("SELECT COUNT(*) FROM TempDebit")).toLongLong());
    state.counters["credit"] = double(b.master.scalar(QStringLiteral("SELECT COUNT(*) FROM TempCredit")).toLongLong());
}

void TradingAccount(benchmark::State &state)
{
    statement(state, QStringLiteral("TradSim"));
}
BENCHMARK(TradingAccount)->Unit(benchmark::kMillisecond);

void BalanceSheet(benchmark::State &state)
{
    statement(state, QStringLiteral("BalSim"));
}
BENCHMARK(BalanceSheet)->Unit(benchmark::kMillisecond);

// The floor: an INSERT ... SELECT per column, numbered by the server, the two
// sundry sums of the balance sheet, and TempRec from a sequence.
void setBasedPass(Books &b, int first, int second, bool sheet)
{
    const QString master = SqlText::identifier(b.masterName);
    // Emptying the tables first lets iterations repeat without piling up rows, and makes the
    // MAX(rec_no) numbering below start from this pass's own lines.
    b.master.execute(QStringLiteral("Truncate TempCredit; Truncate TempDebit; Truncate TempRec"));
    // The arg calls bind to the second literal only, so the database name is never scanned for
    // place markers. For the trading account this gives BalFlag IN (1, 2) without ledger 10; for
    // the balance sheet IN (5, 6) and <> 0, which drops no generated ledger.
    const QString from = QStringLiteral(" FROM Master m JOIN ") + master
                         + QStringLiteral(".Category c ON c.AutoTrNo = m.CT_CODE WHERE c.BalFlag IN (%1, %2) AND m.AutoTrNo <> %3")
                               .arg(first)
                               .arg(second)
                               .arg(sheet ? 0 : GeneratedYear::StockLedger);
    // COALESCE matters here: a NULL FLGTYPE tested with NOT IN gives NULL, and ledgers without a
    // kind, such as the taxes, would drop out of the balance sheet.
    const QString notParty = sheet ? QStringLiteral(" AND COALESCE(m.FLGTYPE, '') NOT IN ('P', 'R', 'O')") : QString();
    // The sign of CL_BAL picks the column: 250 goes to TempDebit as 250, -250 to TempCredit as
    // 250, and a zero balance to neither. Opening keeps the ledger's own sign in both.
    for (const bool debit : {true, false}) {
        const QString amount = debit ? QStringLiteral("m.CL_BAL") : QStringLiteral("-m.CL_BAL");
        // Runs on the year's connection, where Master is, and reaches the work table through its
        // database name, so both databases must be on one server. ROW_NUMBER counts after the
        // WHERE, so rec_no has no gaps.
        b.year.execute(QStringLiteral("INSERT INTO ") + master + (debit ? QStringLiteral(".TempDebit") : QStringLiteral(".TempCredit"))
                       + QStringLiteral(" (autotrno, rec_no, ac_code, ac_name, ") + (debit ? QStringLiteral("Debit") : QStringLiteral("credit"))
                       + QStringLiteral(", IsLed, grp, subgrp, subsubgrp, Annexure, Opening) SELECT m.AutoTrNo, ROW_NUMBER() OVER "
                                        "(ORDER BY m.AutoTrNo), m.AC_CODE, m.AC_NAME, ")
                       + amount
                       + QStringLiteral(", 1, m.CT_CODE, m.sub_gr, m.SUBSUB_GR, ROW_NUMBER() OVER (ORDER BY m.AutoTrNo), "
                                        "COALESCE(m.OP_BAL, 0)")
                       + from + notParty + QStringLiteral(" AND ") + amount + QStringLiteral(" > 0"));
    }
    // The parties left out above come back as one line a side. One read gives all four sums, with
    // each party's opening going to the side of its closing balance.
    if (sheet) {
        const ResultData sums = b.year.fetch(
            QStringLiteral("SELECT SUM(IF(m.CL_BAL < 0, -m.CL_BAL, 0)), SUM(IF(m.CL_BAL < 0, COALESCE(m.OP_BAL, 0), 0)), "
                           "SUM(IF(m.CL_BAL > 0, m.CL_BAL, 0)), SUM(IF(m.CL_BAL > 0, COALESCE(m.OP_BAL, 0), 0))")
            + from + QStringLiteral(" AND m.FLGTYPE IN ('P', 'R', 'O')"));
        const auto &s = sums.rows.at(0);
        // MAX without GROUP BY returns a row even from an empty table, so the sundry line takes
        // the number after the last ledger line, or 1 when there is none.
        b.master.execute(QStringLiteral("INSERT INTO TempCredit (rec_no, ac_code, ac_name, credit, Opening) SELECT COALESCE(MAX(rec_no), "
                                        "0) + 1, 'SunCrd', 'SUNDRY CREDITORS', %1, %2 FROM TempCredit")
                             .arg(s[0].toString(), s[1].toString()));
        b.master.execute(QStringLiteral("INSERT INTO TempDebit (rec_no, ac_code, ac_name, Debit, Opening) SELECT COALESCE(MAX(rec_no), "
                                        "0) + 1, 'SunDbs', 'SUNDRY DEBTORS', %1, %2 FROM TempDebit")
                             .arg(s[2].toString(), s[3].toString()));
    }
    // TempRec needs a row for each line of the longer column: 120 debits beside 95 credits give
    // rec_no 1 to 120.
    const long long n = b.master.scalar(QStringLiteral("SELECT GREATEST((SELECT COUNT(*) FROM TempDebit), (SELECT COUNT(*) FROM "
                                                       "TempCredit))"))
                            .toLongLong();
    // Sequence tables also count downwards, so seq_1_to_0 would add two rows where none are
    // wanted.
    if (n > 0)
        b.master.execute(QStringLiteral("INSERT INTO TempRec (rec_no) SELECT seq FROM seq_1_to_") + QString::number(n));
}

void SetBasedFloorTradingAccount(benchmark::State &state)
{
    Books &b = books();
    for (auto _ : state)
        setBasedPass(b, 1, 2, false);
}
BENCHMARK(SetBasedFloorTradingAccount)->Unit(benchmark::kMillisecond);

// Flags 5 and 6 are those of groups 905 and 906, where addFinalAccounts puts the cash, bank and
// tax ledgers and most parties.
void SetBasedFloorBalanceSheet(benchmark::State &state)
{
    Books &b = books();
    for (auto _ : state)
        setBasedPass(b, 5, 6, true);
}
BENCHMARK(SetBasedFloorBalanceSheet)->Unit(benchmark::kMillisecond);

// The trading account and its floor taken in turn: times_floor is the figure to read.
void TradingAccountBesideFloor(benchmark::State &state)
{
    Books &b = books();
    FinalStatementBuilder builder(b.master, b.year);
    const FinalStatementBuilder::Setup setup = setupOf(b, QStringLiteral("TradSim"));
    BenchDb::BesideFloor beside;
    for (auto _ : state) {
        bool built = false;
        // The result leaves the lambda through a captured flag, so the failure check stays outside
        // the measured work.
        beside.work([&] {
            builder.Db_Load(setup);
            built = builder.Insert_Record();
        });
        if (!built) {
            state.SkipWithError("the run failed");
            break;
        }
        // The floor refills the same three work tables the builder has just used. It empties them
        // itself, so neither turn depends on the rows of the other.
        beside.floor([&] { setBasedPass(b, 1, 2, false); });
    }
    beside.report(state);
}
BENCHMARK(TradingAccountBesideFloor)->Unit(benchmark::kMillisecond)->Apply(BenchDb::runs<20>);

}  // namespace
