// The bill page of a voucher line over a year of 10,000 and of 100,000 bills: a
// line of 20 bill rows opened and saved (the stored rows out of their bills, the
// new rows written and applied, kasar and TDS posted), beside the floor: one
// set-based update giving the 20 bills the same received amounts. The time must
// not grow with the bills: every bill is reached by its key.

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

}  // namespace

void SaveLineOfTwentyBills(benchmark::State &state)
{
    const long long bills = state.range(0);
    useYear(bills);
    Line line;
    line.type = QStringLiteral("BR");
    line.voucherKey = QStringLiteral("24A0000001");
    line.lineKey = QStringLiteral("24A0000001001");
    line.date = QStringLiteral("10/06/2024");
    line.party = 3;
    line.amount = Decimal(5000);
    AutoVoucherSettings s;
    s.kapatAuto = 1;
    const Rows rows = twentyRows(bills);
    for (auto _ : state)
        countStatements(state, [&] {
            openLine(MainConn, line.voucherKey, line.lineKey);
            saveLine(MainConn, line, rows, s);
        });
    state.counters["bills"] = double(bills);
}
BENCHMARK(SaveLineOfTwentyBills)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The floor: the same 20 bills' received amounts moved by one statement.
void FloorOneSetBasedUpdate(benchmark::State &state)
{
    const long long bills = state.range(0);
    useYear(bills);
    QString cases;
    QStringList keys;
    for (int n = 1; n <= 20; ++n) {
        cases += QStringLiteral(" WHEN '%1' THEN %2.50").arg(billKey(bills, n)).arg(101 + n);
        keys << u'\'' + billKey(bills, n) + u'\'';
    }
    for (auto _ : state)
        countStatements(state, [&] {
            MainConn.execute(QStringLiteral("UPDATE A_Mast SET rec_amt = ROUND(rec_amt + CASE autotrno") + cases
                             + QStringLiteral(" END, 2) WHERE autotrno IN (") + keys.join(u',') + u')');
        });
    state.counters["bills"] = double(bills);
}
BENCHMARK(FloorOneSetBasedUpdate)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
