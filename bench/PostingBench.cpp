// What a document save costs, and how far posting a whole period is from the
// floor: one set-based query that works out the same balances.

#include "bench/BenchDb.h"
#include "common/BalanceCheck.h"
#include "common/DocumentSave.h"
#include "common/Globals.h"
#include "common/Posting.h"
#include "platform/MessageLayer.h"

#include <QCoreApplication>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

namespace {

// The scratch year shared by the benchmarks here. The constructor creates the database before it
// points MainConn at it, then adds the rows the documents refer to by fixed number: ledgers 3, 5
// and 6, parties 101 to 300, items 1 to 500, and tax code 2, which leads to ledgers 5 and 6.
// Changing one of these numbers means changing the inserts and queries below too.
struct Year {
    Connection server;
    QString name;
    Year()
    {
        installMessageSink(std::make_shared<ScriptedMessages>());
        server.open(BenchDb::serverConnectionString());
        name = BenchDb::makeScratchYear(server);
        MainConn.open(BenchDb::serverConnectionString(name));
        YearShort = QStringLiteral("24");
        MainConn.execute(QStringLiteral("INSERT INTO Master (AutoTrNo, AC_NAME) VALUES (3, 'Sales'), (5, 'CGST'), (6, 'SGST')"));
        MainConn.execute(QStringLiteral("INSERT INTO Master (AutoTrNo, AC_NAME) SELECT 100 + seq, CONCAT('Party ', seq) FROM seq_1_to_200"));
        MainConn.execute(QStringLiteral("INSERT INTO FormMast (AutoTrNo, Code, Party_Autotrno, Party_Autotrno1) VALUES (2, 'G18', 5, 6)"));
        MainConn.execute(QStringLiteral("INSERT INTO ItemMaster (Autotrno, ItemCode) SELECT seq, CONCAT('IT', seq) FROM seq_1_to_500"));
    }
    ~Year() { BenchDb::dropScratch(server, name); }
};

// Built on the first call and kept until the program ends, so documents added by one benchmark are
// still there for the next. Benchmarks call it before their loop to keep the set-up out of the
// timing.
Year &year()
{
    static Year y;
    return y;
}

// A count of the year's documents: a hundredth of it in a smoke run.
int sized(int full)
{
    // Whole-number division: 10,000 becomes 100 and 100,000 becomes 1,000.
    return BenchDb::smokeRun() ? full / 100 : full;
}

// Each line is 100 plus two taxes of 9, so the header's net amount is 118 a line: 2,360 for 20
// lines. The two must stay in step, or the party's amount would no longer equal the sales and tax
// amounts posted against it.
void saveInvoice(int lines)
{
    runDocumentSave(MainConn, [&](DocumentSave &) {
        MainConn.execute(QStringLiteral("INSERT INTO Inv_Mast (BillNo, BillDate, PartyAuto, AcAuto, NetAmount, EntryMode) "
                                        "VALUES ('A0001', '2024-06-01', 101, 3, %1, 1)")
                             .arg(lines * 118));
        // Read before the next insert on this connection, which would replace it.
        const long long id = MainConn.lastInsertId();
        // The id is padded to seven digits, so invoice 12 gets 24S0000012. It needs a second
        // statement because the id is known only after the insert.
        MainConn.execute(QStringLiteral("UPDATE Inv_Mast SET ACAutotrno = '24S%1' WHERE Autotrno = %2")
                             .arg(id, 7, 10, QChar(u'0'))
                             .arg(id));
        // The lines are gathered into one INSERT, so the number of statements does not grow with
        // the number of lines here. Items run from 1, which needs lines to stay within the 500
        // items of the year.
        QStringList values;
        for (int i = 0; i < lines; ++i)
            values << QStringLiteral("(%1, %2, 2, 100, 2, 9, 9, 0, 0)").arg(id).arg(1 + i);
        MainConn.execute(QStringLiteral("INSERT INTO Inv_Sub (MainAuto, ItemAuto, Qty, Amount, TaxAuto, TaxAmt1, TaxAmt2, "
                                        "TaxAmt3, TaxAmt4) VALUES ")
                         + values.join(u','));
        // Balances, stock and outstanding are updated after the header and its lines are written,
        // since they are given only the table names and the id and must find the rows there. All
        // of it stays inside the one document save.
        Update_Bill_Balance(QStringLiteral("Inv_Mast"), QStringLiteral("Inv_Sub"), MainConn, 0, QStringLiteral("PartyAuto"),
                            QStringLiteral("AcAuto"), QStringLiteral("MainAuto"), QStringLiteral("Autotrno"), long(id));
        Update_Item_Stock(QStringLiteral("INV_SUB"), QStringLiteral("MAINAUTO"), long(id), 0, MainConn);
        Update_Bill_Outstanding(QStringLiteral("Inv_Mast"), long(id), 0, QStringLiteral("BillNo"), QStringLiteral("BillDate"),
                                QStringLiteral("PartyAuto"), QStringLiteral("NetAmount"), MainConn);
    });
}

// One GST invoice of 20 lines, saved and posted as the sales window does it.
void SaveGstInvoiceOf20Lines(benchmark::State &state)
{
    year();
    MainConn.setStatementLogging(true);
    long long statements = 0;
    for (auto _ : state) {
        // Cleared for each save, so the counter shows the statements of the last save alone and
        // not a running total.
        MainConn.clearStatementLog();
        saveInvoice(20);
        statements = MainConn.statementLog().size();
    }
    // Switched off again so that the later benchmarks on MainConn do not carry the cost of
    // logging.
    MainConn.setStatementLogging(false);
    state.counters["statements"] = double(statements);
}
BENCHMARK(SaveGstInvoiceOf20Lines)->Unit(benchmark::kMillisecond);

// A period of 10,000 invoices posted again as the data post does it, beside the
// one query that works out the same balances.
void PostTenThousandDocuments(benchmark::State &state)
{
    year();
    const long long have = MainConn.scalar(QStringLiteral("SELECT COUNT(*) FROM Inv_Mast")).toLongLong();
    // Only the shortfall is added: if earlier benchmarks left 40 invoices, 9,960 are inserted. The
    // dates run from 1 July 2024 over 200 days, to 16 January 2025, and so lie inside the period
    // posted below.
    if (have < sized(10000)) {
        MainConn.execute(QStringLiteral(
            "INSERT INTO Inv_Mast (BillNo, BillDate, PartyAuto, AcAuto, NetAmount, EntryMode) "
            "SELECT CONCAT('B', seq), '2024-07-01' + INTERVAL (seq % 200) DAY, 101 + seq % 200, 3, 236, 1 FROM seq_1_to_%1")
                             .arg(sized(10000) - have));
        // Two lines for each invoice, 2 x 118 = 236, to match the header. NOT EXISTS keeps an
        // invoice that already has lines from getting them twice.
        MainConn.execute(QStringLiteral("INSERT INTO Inv_Sub (MainAuto, ItemAuto, Qty, Amount, TaxAuto, TaxAmt1, TaxAmt2) "
                                        "SELECT h.Autotrno, 1 + s.seq, 1, 100, 2, 9, 9 FROM Inv_Mast h JOIN seq_0_to_1 s "
                                        "WHERE h.BillNo LIKE 'B%' AND NOT EXISTS (SELECT 1 FROM Inv_Sub l WHERE l.MainAuto = h.Autotrno)"));
    }
    for (auto _ : state) {
        // The id is 0 here and the period is given instead, where a single save passes its own id
        // and no period.
        Update_Bill_Balance(QStringLiteral("Inv_Mast"), QStringLiteral("Inv_Sub"), MainConn, 0, QStringLiteral("PartyAuto"),
                            QStringLiteral("AcAuto"), QStringLiteral("MainAuto"), QStringLiteral("Autotrno"), 0,
                            PostingPeriod{QDate(2024, 4, 1), QDate(2025, 3, 31)});
    }
    state.counters["documents"] = double(MainConn.scalar(QStringLiteral("SELECT COUNT(*) FROM Inv_Mast")).toLongLong());
}
BENCHMARK(PostTenThousandDocuments)->Unit(benchmark::kMillisecond)->Apply(BenchDb::runs<1>);

// Adds no documents itself: it measures the year as the benchmarks run before it left it, so the
// figure belongs beside the posting above only when both run in the same process.
void SetBasedBalancesOfTheSameDocuments(benchmark::State &state)
{
    year();
    for (auto _ : state)
        benchmark::DoNotOptimize(ledgerBalanceDifferences(MainConn, YearContext::current()));
}
BENCHMARK(SetBasedBalancesOfTheSameDocuments)->Unit(benchmark::kMillisecond)->Apply(BenchDb::runs<3>);

// A year of 100,000 invoices of two lines each (CGST and SGST) and 20,000 cash
// receipts over 200 parties, added to the year once.
void yearOf100000Documents()
{
    year();
    const long long have = MainConn.scalar(QStringLiteral("SELECT COUNT(*) FROM Inv_Mast")).toLongLong();
    // The count also guards the receipts: once the invoices are up to the number, neither part is
    // added again, so several benchmarks can call this. The rows go straight into the tables
    // without posting, so the stored closing balances in Master do not take them in.
    if (have < sized(100000)) {
        MainConn.execute(QStringLiteral(
            "INSERT INTO Inv_Mast (BillNo, BillDate, PartyAuto, AcAuto, NetAmount, EntryMode, ACAutotrno) "
            "SELECT CONCAT('Y', seq), '2024-07-01' + INTERVAL (seq % 200) DAY, 101 + seq % 200, 3, 236, 1, "
            "CONCAT('24Y', LPAD(seq, 7, '0')) FROM seq_1_to_%1")
                             .arg(sized(100000) - have));
        MainConn.execute(QStringLiteral("INSERT INTO Inv_Sub (MainAuto, ItemAuto, Qty, Amount, TaxAuto, TaxAmt1, TaxAmt2) "
                                        "SELECT h.Autotrno, 1 + s.seq, 1, 100, 2, 9, 9 FROM Inv_Mast h JOIN seq_0_to_1 s "
                                        "WHERE h.BillNo LIKE 'Y%' AND NOT EXISTS (SELECT 1 FROM Inv_Sub l WHERE l.MainAuto = h.Autotrno)"));
        // Parties 101 to 300 in turn, each receipt being 50 against ledger 3.
        MainConn.execute(QStringLiteral("INSERT INTO TranEntry (EntryType, TrNo, TrDate, PartyAuto, LedgerAuto, Amount) "
                                        "SELECT 'CR', seq, '2024-08-01', 101 + seq % 200, 3, 50 FROM seq_1_to_%1")
                             .arg(sized(20000)));
    }
}

// The balance checks (ledgers, stock, bills) over the year of 100,000 documents.
void BalanceChecksOfAYearOf100000Documents(benchmark::State &state)
{
    yearOf100000Documents();
    for (auto _ : state) {
        // DoNotOptimize keeps the compiler from dropping results that nothing else reads. The
        // three checks are timed together as one figure.
        benchmark::DoNotOptimize(ledgerBalanceDifferences(MainConn, YearContext::current()));
        benchmark::DoNotOptimize(itemStockDifferences(MainConn));
        benchmark::DoNotOptimize(billDifferences(MainConn));
    }
    state.counters["documents"] = double(MainConn.scalar(QStringLiteral("SELECT COUNT(*) FROM Inv_Mast")).toLongLong());
}
BENCHMARK(BalanceChecksOfAYearOf100000Documents)->Unit(benchmark::kMillisecond)->Apply(BenchDb::runs<1>);

// A yardstick for reading and grouping the same tables, over whatever documents the year already
// holds. It sums the net amounts and the first tax only, so its totals are not full ledger
// balances.
void OneSetBasedPassOverTheSameYear(benchmark::State &state)
{
    year();
    for (auto _ : state)
        benchmark::DoNotOptimize(MainConn.fetch(QStringLiteral(
            "SELECT ledger, SUM(amount) FROM (SELECT PartyAuto AS ledger, NetAmount AS amount FROM Inv_Mast "
            "UNION ALL SELECT AcAuto, -NetAmount FROM Inv_Mast UNION ALL SELECT f.Party_Autotrno, -l.TaxAmt1 FROM Inv_Sub l "
            "JOIN FormMast f ON f.AutoTrNo = l.TaxAuto) p GROUP BY ledger")));
}
BENCHMARK(OneSetBasedPassOverTheSameYear)->Unit(benchmark::kMillisecond)->Apply(BenchDb::runs<1>);

// The ledger balance check beside its floor, taken in turn over the same year:
// one set-based pass that reads each table holding the year's documents once
// (the invoices, their lines with their rate, the cash receipts), sums the
// postings per ledger and compares them with Master. times_floor is the figure
// to read.
void LedgerBalanceCheckBesideFloor(benchmark::State &state)
{
    yearOf100000Documents();
    // Joining to k repeats each row once per ledger it touches, so a table is not read again for
    // the other side. An invoice of 236 with two lines gives its party 236, ledgers 5 and 6 -18
    // each, and ledger 3 -236 + 36 = -200, which add up to 0. UNION ALL is needed because UNION
    // would merge equal subtotals of the same ledger. The last condition keeps only ledgers whose
    // stored balance is null or differs.
    const QString onePass = QStringLiteral(
        "SELECT m.AutoTrNo AS ledger, m.CL_BAL AS stored, IFNULL(m.OP_BAL, 0) + IFNULL(p.total, 0) AS expected FROM Master m "
        "LEFT JOIN (SELECT ledger, SUM(amount) AS total FROM ("
        "SELECT IF(k.n = 0, h.PartyAuto, h.AcAuto) AS ledger, SUM(IF(k.n = 0, h.NetAmount, -h.NetAmount)) AS amount "
        "FROM Inv_Mast h JOIN (SELECT 0 AS n UNION ALL SELECT 1) k GROUP BY ledger "
        "UNION ALL SELECT CASE k.n WHEN 0 THEN f.Party_Autotrno WHEN 1 THEN f.Party_Autotrno1 ELSE h.AcAuto END, "
        "SUM(CASE k.n WHEN 0 THEN -l.TaxAmt1 WHEN 1 THEN -l.TaxAmt2 ELSE l.TaxAmt1 + l.TaxAmt2 END) FROM Inv_Sub l "
        "JOIN Inv_Mast h ON h.Autotrno = l.MainAuto JOIN FormMast f ON f.AutoTrNo = l.TaxAuto "
        "JOIN (SELECT 0 AS n UNION ALL SELECT 1 UNION ALL SELECT 2) k GROUP BY 1 "
        "UNION ALL SELECT IF(k.n = 0, PartyAuto, LedgerAuto), SUM(IF(k.n = 0, -Amount, Amount)) FROM TranEntry "
        "JOIN (SELECT 0 AS n UNION ALL SELECT 1) k GROUP BY 1) AS postings GROUP BY ledger) AS p ON p.ledger = m.AutoTrNo "
        "WHERE m.CL_BAL IS NULL OR m.CL_BAL <> IFNULL(m.OP_BAL, 0) + IFNULL(p.total, 0)");
    // Taken once before the loop, so that reading it is not part of the check's time.
    const YearContext context = YearContext::current();
    BenchDb::BesideFloor f;
    for (auto _ : state) {
        f.work([&] { benchmark::DoNotOptimize(ledgerBalanceDifferences(MainConn, context)); });
        f.floor([&] { benchmark::DoNotOptimize(MainConn.fetch(onePass)); });
    }
    f.report(state);
    state.counters["documents"] = double(MainConn.scalar(QStringLiteral("SELECT COUNT(*) FROM Inv_Mast")).toLongLong());
}
BENCHMARK(LedgerBalanceCheckBesideFloor)->Unit(benchmark::kMillisecond)->Apply(BenchDb::runs<5>);

// Sixteen workstations saving at full speed, each a document of 20 lines that
// posts to two shared ledgers and its party: every save waits for the year's
// turn. The counters: how long a save took from its start to its commit, wait
// included (p50, p90, p99, max, in milliseconds), and how many were refused.
void SixteenWorkstationsSaving(benchmark::State &state)
{
    year();
    constexpr int Workstations = 16;
    const int saves = int(state.range(0));
    std::vector<double> took;
    std::atomic<int> refused = 0;
    for (auto _ : state) {
        // Each thread writes only to its own inner vector, so the timings need no lock; they are
        // read after the threads are joined.
        std::vector<std::vector<double>> times(Workstations);
        std::vector<std::thread> workstations;
        // A starting gate: the threads open their connections first and then wait until all
        // sixteen are ready, so that the saves compete from the beginning and connecting is not in
        // their times.
        std::atomic<int> ready = 0;
        for (int w = 0; w < Workstations; ++w) {
            workstations.emplace_back([&, w] {
                // Each workstation has a connection of its own, as separate machines would, and so
                // a transaction of its own.
                Connection c;
                c.open(BenchDb::serverConnectionString(year().name));
                ++ready;
                while (ready < Workstations)
                    std::this_thread::yield();
                for (int i = 0; i < saves; ++i) {
                    const auto start = std::chrono::steady_clock::now();
                    try {
                        runDocumentSave(c, [&](DocumentSave &) {
                            // The lines hang on 900000 + w, one number for each workstation and
                            // well away from the invoices' own ids. No header is written for them.
                            QStringList lines;
                            for (int l = 1; l <= 20; ++l)
                                lines << QStringLiteral("(%1, %2, 2, 100, 2, 9, 9)").arg(900000 + w).arg(l);
                            c.execute(QStringLiteral("INSERT INTO Inv_Sub (MainAuto, ItemAuto, Qty, Amount, TaxAuto, TaxAmt1, "
                                                     "TaxAmt2) VALUES ")
                                      + lines.join(u','));
                            // Twenty lines with 9 of each tax make 180 for ledger 5 and 180 for
                            // ledger 6, and the party takes the 360 against them, so the sum stays
                            // 0. Ledgers 5 and 6 are the shared rows; parties 101 to 116 belong to
                            // one workstation each.
                            c.execute(QStringLiteral("UPDATE master SET cl_bal = cl_bal + CASE autotrno WHEN 5 THEN -180 WHEN 6 "
                                                     "THEN -180 ELSE 360 END WHERE autotrno IN (5, 6, %1)")
                                          .arg(101 + w));
                        });
                    } catch (const TurnRefused &) {
                        // A refused turn is counted and the workstation goes on to its next save.
                        ++refused;
                    }
                    // Outside the try, so the time of a refused save is recorded too; the saves
                    // counter and the percentiles therefore include the refused ones.
                    times[size_t(w)].push_back(
                        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
                }
            });
        }
        // Every thread must have ended before its times are read and before the vectors it refers
        // to go out of scope.
        for (auto &t : workstations)
            t.join();
        for (const auto &t : times)
            took.insert(took.end(), t.begin(), t.end());
    }
    std::sort(took.begin(), took.end());
    // Needs the sorted list. With 3,200 saves, p90 reads index 2,880 counted from 0; the upper
    // bound keeps the index inside the list and an empty list gives 0.
    auto percentile = [&](double p) { return took.empty() ? 0.0 : took[std::min(took.size() - 1, size_t(p * double(took.size())))]; };
    state.counters["p50_ms"] = percentile(0.50);
    state.counters["p90_ms"] = percentile(0.90);
    state.counters["p99_ms"] = percentile(0.99);
    state.counters["max_ms"] = took.empty() ? 0.0 : took.back();
    state.counters["saves"] = double(took.size());
    state.counters["refused"] = double(refused);
}
// 200 saves each; 5 in a smoke run.
void savesEach(benchmark::internal::Benchmark *b)
{
    // Sixteen workstations make 3,200 saves in a full run and 80 in a smoke run.
    b->Arg(BenchDb::smokeRun() ? 5 : 200);
}
// Real time is used because the work is done in other threads, and the processor time of the
// benchmark's own thread would show little more than its waiting.
BENCHMARK(SixteenWorkstationsSaving)->Apply(savesEach)->Unit(benchmark::kMillisecond)->Apply(BenchDb::runs<1>)->UseRealTime();

}  // namespace
