// The Save of a single-line voucher (a cash payment) through its window, new and
// edited, over a year of 100,000 such vouchers and 50,000 ledgers, each taken in
// turn with its floor: the same row changes written raw in one transaction (the
// voucher's row in one statement, both ledgers' balances in one CASE).
//   NewSingleLineSaveBesideFloor: Add, the voucher keyed, Save (timed);
//   EditedSingleLineSaveBesideFloor: Edit, the amount changed, Save (timed).
// Arg 0 times the window's Save, Arg 1 the store's save alone as the window calls it.
// Counters: the statements and calls of the last timed Save; with
// VELMOR_BENCH_STATEMENTS set, its calls are printed to stderr.

#include "bench/BenchDb.h"
#include "common/Globals.h"
#include "platform/MessageLayer.h"
#include "platform/controls/Label.h"
#include "platform/controls/MaskedDateBox.h"
#include "platform/controls/TextBox.h"
#include "common/RecordForm.h"
#include "common/YearContext.h"
#include "vouchers/SingleLineKinds.h"
#include "vouchers/SingleLineStore.h"
#include "vouchers/SingleLineVoucher.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int Vouchers = 100000;
constexpr long Cash = 7, Party = 1000;

struct Fixture : BenchDb::ScratchBooks {
    Fixture()
    {
        installMessageSink(std::make_shared<ScriptedMessages>());
        MainConn.open(BenchDb::serverConnectionString(yearName));
        YearDb = yearName;
        YearShort = QStringLiteral("24");
        YearStartDate = QStringLiteral("01/04/2024");
        YearEndDate = QStringLiteral("31/03/2025");
        UserId = 1;
        CashAuto = Cash;
        LockFlag = false;
        MainConn.execute(QStringLiteral(
            "INSERT INTO Master (AutoTrNo, AC_CODE, AC_NAME, CL_BAL, OP_BAL, FLGTYPE) SELECT seq, CONCAT('L', seq), "
            "CONCAT('LEDGER ', seq), 0, 0, IF(seq = 7, 'C', 'O') FROM seq_1_to_50000"));
        MainConn.execute(QStringLiteral(
            "INSERT INTO TranEntry (EntryType, TrNo, TrDate, LedgerAuto, PartyAuto, Amount, InEdit) SELECT 'CP', seq, "
            "'2024-04-01' + INTERVAL (seq % 360) DAY, 7, 100 + seq % 40000, 100 + seq % 977, 0 FROM seq_1_to_%1")
                             .arg(Vouchers));
        MainConn.execute(QStringLiteral("ANALYZE TABLE TranEntry, Master"));
    }
    ~Fixture() { MainConn.close(); }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

const SingleLineKind &cashPayment()
{
    return *SingleLineKinds::byWindow(QStringLiteral("frmCPEntry"));
}

void keyVoucher(SingleLineVoucher &w, const QString &amount)
{
    w.MSK(0)->setText(QStringLiteral("15/06/2024"));
    w.lblLedgerAuto->setText(QString::number(Cash));
    w.txt(1)->setText(QStringLiteral("LEDGER %1").arg(Cash));
    w.lblAcAuto->setText(QString::number(Party));
    w.txt(3)->setText(QStringLiteral("LEDGER %1").arg(Party));
    w.txt(4)->setText(amount);
}

// The floor's row changes: the voucher's row (a new one inserted, or the stored
// one updated) and both balances moved by one CASE, in one transaction.
void floorOfASave(long edited, const QString &amount, const QString &moved)
{
    MainConn.beginTrans();
    if (edited < 1)
        MainConn.execute(QStringLiteral("INSERT INTO TranEntry (EntryType, TrNo, TrDate, LedgerAuto, PartyAuto, Amount, "
                                        "AddUser, AddDateTime, EditUser, EditDateTime, InEdit) VALUES ('CP', 900000, "
                                        "'2024-06-15', %1, %2, %3, 1, NOW(), 1, NOW(), 0)")
                             .arg(Cash)
                             .arg(Party)
                             .arg(amount));
    else
        MainConn.execute(QStringLiteral("UPDATE TranEntry SET TrDate = '2024-06-15', LedgerAuto = %1, PartyAuto = %2, "
                                        "Amount = %3, EditUser = 1, EditDateTime = NOW(), InEdit = 0 WHERE AutotrNo = %4")
                             .arg(Cash)
                             .arg(Party)
                             .arg(amount)
                             .arg(edited));
    MainConn.execute(QStringLiteral("UPDATE Master SET cl_bal = ROUND(cl_bal + CASE AutoTrNo WHEN %1 THEN %3 ELSE -(%3) "
                                    "END, 2) WHERE AutoTrNo IN (%1, %2)")
                         .arg(Party)
                         .arg(Cash)
                         .arg(moved));
    MainConn.commitTrans();
}

// The calls of the last save and the statements they carried; a BEGIN going
// with the first write and a release going with the COMMIT are no calls.
void reportSent(benchmark::State &state)
{
    const QStringList &log = MainConn.statementLog();
    long long statements = 0, calls = 0;
    for (qsizetype i = 0; i < log.size(); ++i) {
        statements += log[i].count(QStringLiteral(";\n")) + 1;
        const bool ridesAlong = log[i] == QLatin1String("BEGIN")
                                || (i > 0 && log[i - 1] == QLatin1String("COMMIT")
                                    && log[i].startsWith(QLatin1String("DO RELEASE_LOCK")));
        if (!ridesAlong)
            ++calls;
    }
    if (!qEnvironmentVariableIsEmpty("VELMOR_BENCH_STATEMENTS"))
        for (const QString &sent : log)
            std::fprintf(stderr, "%s\n;;\n", qPrintable(sent));
    MainConn.setStatementLogging(false);
    state.counters["statements"] = double(statements);
    state.counters["calls"] = double(calls);
}

// The Save as timed: the window's (saveClick: the voucher checked, saved, shown
// again) or, with `store`, the store's save alone as the window calls it (the
// voucher as the window hands it over, taken from its boxes before the clock).
// False when nothing was saved.
bool timedSave(SingleLineVoucher &w, bool store, BenchDb::BesideFloor &beside)
{
    MainConn.clearStatementLog();
    MainConn.setStatementLogging(true);
    bool saved = true;
    if (!store) {
        beside.work([&] { w.saveClick(); });
        saved = !w.AddMode && !w.EditMode;
    } else {
        // The voucher as the window hands it over, taken from its boxes before the clock.
        SingleLineStore::Voucher v;
        v.key = w.AddMode ? 0 : w.CurAutotrno;
        v.proposedNumber = SingleLineStore::voucherNumber(w.txt(2)->text());
        v.date = w.MSK(0)->text();
        v.columns = recordValuesOf(&w);
        const YearContext context = YearContext::current();
        beside.work([&] { saved = SingleLineStore::save(w.kind(), context, v, MainConn).key > 0; });
        w.cancelClick();
    }
    MainConn.setStatementLogging(false);
    return saved;
}

// Arg 0: the window's Save; Arg 1: the store's save alone.
void NewSingleLineSaveBesideFloor(benchmark::State &state)
{
    fixture();
    SingleLineVoucher w(cashPayment(), MainConn);
    BenchDb::BesideFloor beside;
    for (auto _ : state) {
        w.addClick();
        keyVoucher(w, QStringLiteral("250.50"));
        if (!timedSave(w, state.range(0) == 1, beside)) {
            state.SkipWithError("the voucher was not saved");
            break;
        }
        beside.floor([&] { floorOfASave(0, QStringLiteral("250.50"), QStringLiteral("250.50")); });
    }
    beside.report(state);
    reportSent(state);
}
BENCHMARK(NewSingleLineSaveBesideFloor)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Apply(BenchDb::runs<200>);

void EditedSingleLineSaveBesideFloor(benchmark::State &state)
{
    fixture();
    SingleLineVoucher w(cashPayment(), MainConn);
    w.addClick();
    keyVoucher(w, QStringLiteral("100"));
    w.saveClick();
    const long edited = w.CurAutotrno;
    const long floored = long(MainConn.scalar(QStringLiteral("SELECT MIN(AutotrNo) FROM TranEntry")).toLongLong());
    BenchDb::BesideFloor beside;
    bool up = true;
    for (auto _ : state) {
        w.editClick();
        if (!w.EditMode || w.CurAutotrno != edited) {
            state.SkipWithError("the voucher could not be taken for edit");
            break;
        }
        up = !up;
        w.txt(4)->setText(up ? QStringLiteral("100") : QStringLiteral("150"));
        if (!timedSave(w, state.range(0) == 1, beside)) {
            state.SkipWithError("the edit was not saved");
            break;
        }
        beside.floor([&] {
            floorOfASave(floored, up ? QStringLiteral("100") : QStringLiteral("150"),
                         up ? QStringLiteral("-50") : QStringLiteral("50"));
        });
    }
    beside.report(state);
    reportSent(state);
}
BENCHMARK(EditedSingleLineSaveBesideFloor)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Apply(BenchDb::runs<200>);

}  // namespace
