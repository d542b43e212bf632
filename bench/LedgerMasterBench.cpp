// The ledger master over a large year: 50,000 ledgers and 100,000 documents
// (50,000 sales bills and 50,000 voucher lines). The window's opening, one Next,
// and the in-use check of a ledger nothing refers to, beside the floor: one
// UNION ALL query over the same references, one row at most from each; and a
// ledger's save.

#include "bench/BenchDb.h"
#include "common/Globals.h"
#include "common/LedgerRules.h"
#include "masters/FrmLedgerMas.h"
#include "platform/MessageLayer.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

constexpr int Ledgers = 50000;
constexpr int Bills = 50000;
constexpr int VoucherLines = 50000;

struct Fixture {
    Connection server;
    QString name;
    long unused = 0;
    Fixture()
    {
        installMessageSink(std::make_shared<ScriptedMessages>());
        server.open(BenchDb::serverConnectionString());
        name = BenchDb::makeScratchYear(server);
        MainConn.open(BenchDb::serverConnectionString(name));
        // The master database's two tables the window reads, beside the year's own.
        MainConn.execute(QStringLiteral("CREATE TABLE Category (AutoTrNo INT PRIMARY KEY, Ct_Code VARCHAR(20), Ct_Name VARCHAR(100))"));
        MainConn.execute(QStringLiteral("INSERT INTO Category VALUES (4, 'SD', 'SUNDRY DEBTORS')"));
        MainConn.execute(QStringLiteral(
            "CREATE TABLE mycomp (AutoTrNo INT PRIMARY KEY, tdsauto INT, kapatauto INT, jvauto INT, plauto INT, CashAuto INT, "
            "DepriAuto INT, CGSTAuto INT, SGSTAuto INT, IGSTAuto INT, CessAuto INT)"));
        MainConn.execute(QStringLiteral("INSERT INTO mycomp VALUES (1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10)"));
        MasterDbName = name;
        CompNo = 1;
        MainConn.execute(QStringLiteral(
            "INSERT INTO Master (AC_CODE, AC_NAME, CT_CODE, OP_BAL, CL_BAL, F_CITY, FLGTYPE) "
            "SELECT CONCAT('L', LPAD(seq, 5, '0')), CONCAT('Ledger ', seq), 4, seq, seq * 1.25, 'Surat', 'O' "
            "FROM seq_1_to_%1").arg(Ledgers));
        MainConn.execute(QStringLiteral(
            "INSERT INTO Inv_Mast (BillNo, BillDate, PartyAuto, AcAuto, NetAmount, EntryMode) "
            "SELECT seq, '2024-05-01', 1 + seq % 40000, 40001, 100, 1 FROM seq_1_to_%1").arg(Bills));
        MainConn.execute(QStringLiteral(
            "INSERT INTO mast_trm (mauto, autotrno, code, db_acc, cr_acc, amount, typetra) "
            "SELECT CONCAT('M', seq), CONCAT('24A', LPAD(seq, 7, '0')), 1 + seq % 40000, 40002, NULL, 100, 'BR' FROM seq_1_to_%1")
                             .arg(VoucherLines));
        unused = Ledgers - 1;  // no bill or voucher names it
    }
    ~Fixture()
    {
        MainConn.close();
        BenchDb::dropScratch(server, name);
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

void OpenLedgerWindow(benchmark::State &state)
{
    fixture();
    for (auto _ : state) {
        FrmLedgerMas form(Conn, MainConn);
        if (form.shownId() != Ledgers) {
            state.SkipWithError("the window did not open on the last ledger");
            break;
        }
    }
}
BENCHMARK(OpenLedgerWindow)->Unit(benchmark::kMillisecond)->Apply(BenchDb::runs<10>);

void NextLedger(benchmark::State &state)
{
    fixture();
    FrmLedgerMas form(Conn, MainConn);
    form.firstClick();
    for (auto _ : state) {
        form.nextClick();
        if (form.shownId() >= Ledgers)
            form.firstClick();
    }
}
BENCHMARK(NextLedger)->Unit(benchmark::kMillisecond)->Apply(BenchDb::runs<50>);

void InUseCheckOfAnUnusedLedger(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        if (LedgerRules::ledgerInUse(MainConn, MasterDbName, CompNo, f.unused)) {
            state.SkipWithError("an unused ledger was found in use");
            break;
        }
    }
}
BENCHMARK(InUseCheckOfAnUnusedLedger)->Unit(benchmark::kMillisecond)->Apply(BenchDb::runs<50>);

// The floor: the bills' and vouchers' references as one fixed query, each branch
// read for one row at most.
void UnionAllFloor(benchmark::State &state)
{
    Fixture &f = fixture();
    const QString id = QString::number(f.unused);
    QStringList parts;
    for (const char *place : {"PUR_MAST WHERE PARTYAUTO", "PUR_MAST WHERE ACAUTO", "INV_MAST WHERE PARTYAUTO",
                              "INV_MAST WHERE ACAUTO", "CR_MAST WHERE PARTYAUTO", "CR_MAST WHERE ACAUTO",
                              "DB_MAST WHERE PARTYAUTO", "DB_MAST WHERE ACAUTO", "MAST_TRM WHERE DB_aCC",
                              "MAST_TRM WHERE CR_aCC", "MAST_TRM WHERE CODE"})
        parts << QStringLiteral("(SELECT 1 FROM ") + QString::fromLatin1(place) + QStringLiteral("=") + id + QStringLiteral(" LIMIT 1)");
    const QString sql = parts.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(" LIMIT 1");
    for (auto _ : state)
        benchmark::DoNotOptimize(MainConn.fetch(sql));
}
BENCHMARK(UnionAllFloor)->Unit(benchmark::kMillisecond)->Apply(BenchDb::runs<50>);

// A ledger's save as the ledger window hands it over (an edit of its name, under
// its group): the year's turn, the code lock, the checks, the group taken and
// held, the row written with its balances. Counters: the statements and calls
// of the last save (a BEGIN going with the first write and a release going with
// the COMMIT are no calls).
void EditedLedgerSave(benchmark::State &state)
{
    Fixture &f = fixture();
    LedgerRules::LedgerRecord ledger;
    ledger.id = f.unused;
    ledger.masterDb = MasterDbName;
    ledger.editor = YearContext::User{1, QStringLiteral("bench"), true};
    ledger.columns.set(QStringLiteral("AC_CODE"), FieldValue::Kind::Text, QStringLiteral("L%1").arg(f.unused, 5, 10, QChar(u'0')));
    ledger.columns.set(QStringLiteral("CT_CODE"), FieldValue::Kind::Whole, QStringLiteral("4"));
    ledger.signedOpening = Decimal::fromText(QString::number(f.unused));
    int n = 0;
    for (auto _ : state) {
        ledger.columns.set(QStringLiteral("AC_NAME"), FieldValue::Kind::Text, QStringLiteral("Ledger %1").arg(++n % 2));
        MainConn.clearStatementLog();
        MainConn.setStatementLogging(true);
        LedgerRules::saveLedger(MainConn, ledger);
        MainConn.setStatementLogging(false);
    }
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
    state.counters["statements"] = double(statements);
    state.counters["calls"] = double(calls);
}
BENCHMARK(EditedLedgerSave)->Unit(benchmark::kMillisecond)->Apply(BenchDb::runs<50>);

}  // namespace
