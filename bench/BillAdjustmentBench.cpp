// The bill page of a voucher line over a year of 10,000 and of 100,000 bills: a
// line of 20 bill rows opened and saved (the stored rows out of their bills, the
// new rows written and applied, kasar and TDS posted), beside the floor: the
// same row changes written raw, in one transaction (the line's open mark and
// stored rows deleted, the 20 rows inserted by one statement, the 20 bills and
// the kasar ledger and party updated by one CASE each). The time must not grow
// with the bills: every bill is reached by its key.

#include "bench/BenchDb.h"
#include "common/Globals.h"
#include "platform/MessageLayer.h"
#include "vouchers/BillAdjustments.h"

#include <map>
#include <memory>

#include <benchmark/benchmark.h>

using namespace BillAdjustments;

namespace {

struct Year {
    Connection server;
    QString name;
    explicit Year(long long bills)
    {
        installMessageSink(std::make_shared<ScriptedMessages>());
        server.open(BenchDb::serverConnectionString());
        name = BenchDb::makeScratchYear(server);
        MainConn.open(BenchDb::serverConnectionString(name));
        MainConn.execute(QStringLiteral("INSERT INTO Master (AutoTrNo, AC_CODE, AC_NAME, CL_BAL, FLGTYPE) SELECT seq, "
                                        "CONCAT('L', seq), CONCAT('LEDGER ', seq), 0, 'O' FROM seq_1_to_1000"));
        MainConn.execute(QStringLiteral("INSERT INTO A_Mast (autotrno, bill_no, bill_date, party, bill_amt, rec_amt, purcflag) "
                                        "SELECT CONCAT('24S', LPAD(seq, 7, '0')), CONCAT('S', seq), "
                                        "DATE_ADD('2024-04-01', INTERVAL seq % 365 DAY), 3 + seq % 997, 100000, 0, seq % 2 "
                                        "FROM seq_1_to_%1")
                             .arg(bills));
        MainConn.execute(QStringLiteral("ANALYZE TABLE A_Mast, B_Mast, Master"));
    }
    ~Year() { BenchDb::dropScratch(server, name); }
};

void useYear(long long bills)
{
    static std::unique_ptr<Year> y;
    static long long shown = 0;
    if (shown != bills) {
        y.reset();
        y = std::make_unique<Year>(bills);
        shown = bills;
    }
}

// The 20 bills of the line: spread over the table, whatever its size.
QString billKey(long long bills, int n)
{
    return QStringLiteral("24S%1").arg(1 + (n * 4973) % bills, 7, 10, QChar(u'0'));
}

Rows twentyRows(long long bills)
{
    Rows rows;
    for (int n = 1; n <= 20; ++n) {
        Row row = emptyRow();
        row[BillKey] = DbValue(billKey(bills, n));
        row[BillNo] = DbValue(QStringLiteral("S%1").arg(n));
        row[Amount] = DbValue(QStringLiteral("%1.50").arg(100 + n));
        row[Kasar] = DbValue(QStringLiteral("1"));
        rows.push_back(row);
    }
    return rows;
}

void countStatements(benchmark::State &state, const std::function<void()> &unit)
{
    MainConn.clearStatementLog();
    MainConn.setStatementLogging(true);
    unit();
    MainConn.setStatementLogging(false);
    state.counters["statements"] = double(MainConn.statementLog().size());
}

// A receipt line of the year of that many bills, its 20 rows, and the kasar
// ledger they post to.
struct PageOfTwentyBills {
    Line line;
    AutoVoucherSettings settings;
    Rows rows;
    explicit PageOfTwentyBills(long long bills) : rows(twentyRows(bills))
    {
        useYear(bills);
        line.type = QStringLiteral("BR");
        line.voucherKey = QStringLiteral("24A0000001");
        line.lineKey = QStringLiteral("24A0000001001");
        line.date = QStringLiteral("10/06/2024");
        line.party = 3;
        line.amount = Decimal(5000);
        settings.kapatAuto = 1;
    }
};

}  // namespace

void SaveLineOfTwentyBills(benchmark::State &state)
{
    const long long bills = state.range(0);
    const PageOfTwentyBills page(bills);
    const Line &line = page.line;
    for (auto _ : state)
        countStatements(state, [&] {
            openLine(MainConn, line.voucherKey, line.lineKey);
            saveLine(MainConn, line, page.rows, page.settings);
        });
    state.counters["bills"] = double(bills);
}
BENCHMARK(SaveLineOfTwentyBills)->Apply(BenchDb::sizes<10000, 100000>)->Unit(benchmark::kMillisecond);

namespace {

// The same row changes as the page's Save after its opening, with every value
// in hand: what no way of saving the page can do with less.
void floorOfTheSave(long long bills)
{
    QString billCases, values;
    QStringList keys;
    for (int n = 1; n <= 20; ++n) {
        const QString key = billKey(bills, n);
        billCases += QStringLiteral(" WHEN '%1' THEN %2.50").arg(key).arg(101 + n);
        keys << u'\'' + key + u'\'';
        values += QStringLiteral("%1('24A0000001', '2024-06-10', 3, '%2', 'S%3', 'P', '24A0000001001', %4.50, 1.00, 0.00, 'C', '')")
                      .arg(n == 1 ? QString() : QStringLiteral(", "), key)
                      .arg(n)
                      .arg(100 + n);
    }
    Transaction t(MainConn);
    MainConn.executeEach(QStringLiteral("DELETE FROM B_MastOpen WHERE trsubtrno = '24A0000001001';\n"
                                        "DELETE FROM b_mast WHERE trsubtrno = '24A0000001001';\n"
                                        "INSERT INTO b_mast (Autotrno, tr_date, party, bautotrno, bill_no, plflag, trsubtrno, "
                                        "rec_amt, kapatamt, tdsamt, EntryType, cheque) VALUES ")
                         + values + QStringLiteral(";\nUPDATE A_Mast SET rec_amt = ROUND(rec_amt + CASE autotrno") + billCases
                         + QStringLiteral(" END, 2) WHERE autotrno IN (") + keys.join(u',')
                         + QStringLiteral(");\nUPDATE master SET cl_bal = ROUND(cl_bal + CASE autotrno WHEN 1 THEN 0 WHEN 3 "
                                          "THEN 0 END, 2) WHERE autotrno IN (1, 3)"));
    t.commit();
}

}  // namespace

// The floor alone, for the figures of earlier runs.
void FloorOneSetBasedUpdate(benchmark::State &state)
{
    const long long bills = state.range(0);
    const Line line = PageOfTwentyBills(bills).line;
    for (auto _ : state) {
        state.PauseTiming();
        openLine(MainConn, line.voucherKey, line.lineKey);
        state.ResumeTiming();
        countStatements(state, [&] { floorOfTheSave(bills); });
    }
    state.counters["bills"] = double(bills);
}
BENCHMARK(FloorOneSetBasedUpdate)->Apply(BenchDb::sizes<10000, 100000>)->Unit(benchmark::kMillisecond);

// The page's Save and its floor taken in turn, each after the line's opening:
// times_floor is the figure to read, at 10,000 bills and at 100,000.
void SaveLineBesideFloor(benchmark::State &state)
{
    const long long bills = state.range(0);
    const PageOfTwentyBills page(bills);
    const Line &line = page.line;
    BenchDb::BesideFloor f;
    for (auto _ : state) {
        openLine(MainConn, line.voucherKey, line.lineKey);
        f.work([&] { saveLine(MainConn, line, page.rows, page.settings); });
        openLine(MainConn, line.voucherKey, line.lineKey);
        f.floor([&] { floorOfTheSave(bills); });
    }
    f.report(state);
    state.counters["bills"] = double(bills);
}
BENCHMARK(SaveLineBesideFloor)->Apply(BenchDb::sizes<10000, 100000>)->Unit(benchmark::kMillisecond)->Apply(BenchDb::runs<200>);
