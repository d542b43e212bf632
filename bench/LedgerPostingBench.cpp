// The ledger report's posting run over a generated year of 100,000 documents and
// 50,000 ledgers: for one party and one bank over a quarter, and for every ledger
// over the whole year; the purchase audit register over the year beside one
// INSERT ... SELECT writing the same rows.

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

// Times the ledger posting engine's runs on one generated set of books, and set-based SQL writing
// to the same tables as a floor. The benchmarks share the books, so each sets the ledger marks its
// run needs, fills a PostingInputs and calls the engine. Runs and floors alike leave their rows in
// the Ledger table of the master connection. Where both are timed in one iteration, the run's rows
// must therefore be counted or copied before the floor goes over them.
struct Books : BenchDb::GeneratedBooks {
    Books() : GeneratedBooks() {}
};

// The books are built at the first call and kept until the program ends. Each benchmark calls this
// before its loop, so the building is not timed, but marks and work tables carry over from one
// benchmark to the next.
Books &books()
{
    static Books b;
    return b;
}

void postingRun(benchmark::State &state, const QString &marked, QDate from, QDate to)
{
    Books &b = books();
    // The marked text is an SQL condition on the ledgers: "AutoTrNo = 1500" picks one, "1" holds
    // for every row. The mark written here must be the one in.selectionMark names below, or the
    // run would look for other ledgers.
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
    // Both counts are read after the loop, so they are not timed and show what the last run left
    // in the work tables.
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
BENCHMARK(EveryLedgerOverTheYear)->Unit(benchmark::kMillisecond)->Apply(BenchDb::runs<2>);

// The floor: SetBasedPosting's pass, every ledger marked.
void SetBasedFloorEveryLedgerOverTheYear(benchmark::State &state)
{
    Books &b = books();
    GeneratedYear::mark(b.year, QStringLiteral("A"), QStringLiteral("1"));
    // The dates are those of EveryLedgerOverTheYear, so the two timings cover the same year and
    // the same marked ledgers.
    for (auto _ : state)
        SetBasedPosting::pass(b.master, b.year, b.masterName, QDate(2024, 4, 1), QDate(2025, 3, 31));
    state.counters["rows"] = double(b.master.scalar(QStringLiteral("SELECT COUNT(*) FROM Ledger")).toLongLong());
    state.counters["accounts"] = double(b.master.scalar(QStringLiteral("SELECT COUNT(*) FROM TempMast")).toLongLong());
}
BENCHMARK(SetBasedFloorEveryLedgerOverTheYear)->Unit(benchmark::kMillisecond)->Apply(BenchDb::runs<2>);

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
        // The count has to come between the two halves, because the floor writes the same Ledger
        // table. It stands outside both lambdas, so it belongs to neither the work nor the floor.
        rows = double(b.master.scalar(QStringLiteral("SELECT COUNT(*) FROM Ledger")).toLongLong());
        beside.floor([&] { SetBasedPosting::pass(b.master, b.year, b.masterName, in.fromDate, in.toDate); });
    }
    state.counters["rows"] = rows;
    beside.report(state);
}
BENCHMARK(DateWiseTrialBalanceEveryLedgerBesideFloor)->Unit(benchmark::kMillisecond)->Apply(BenchDb::runs<3>);

// The floor of the purchase audit register: one INSERT ... SELECT writing the same
// rows (the bill-total and account rows, a row per bill, component and tax ledger,
// a row per other tax with a ledger) from the year's tables into Ledger.
void auditFloor(Connection &master, Connection &year, const QString &masterName, QDate from, QDate to)
{
    // Leaves only the floor's rows in the table. The engine's rows are lost here, so the caller
    // copies them first.
    master.execute(QStringLiteral("TRUNCATE TABLE Ledger"));
    // The end is the day after the last one, exclusive: to = 2025-03-31 gives BillDate <
    // '2025-04-01', which keeps bills of the last day even if their date carries a time.
    const QString period = QStringLiteral("p.BillDate >= '%1' AND p.BillDate < '%2'")
                               .arg(from.toString(Qt::ISODate), to.addDays(1).toString(Qt::ISODate));
    // UNION ALL matches columns by position, so each SELECT below must give these fourteen values
    // in this order.
    const QString cols = QStringLiteral("comp_auto, party, autotrno, fd_date, trno, typetra, fd_desc, debit, credit, cauto, "
                                        "agns_ac, agns_code, agns_name, LetterRec");
    QStringList parts;
    // Bill totals and account amounts.
    const QString own = QStringLiteral(
        "LEFT JOIN (SELECT s.MainAuto, SUM(IF(f.Party_Autotrno > 0, IFNULL(s.TaxAmt1, 0), 0) + IF(f.Party_Autotrno1 > 0, "
        "IFNULL(s.TaxAmt2, 0), 0) + IF(f.Party_Autotrno2 > 0, IFNULL(s.TaxAmt3, 0), 0) + IF(f.Party_Autotrno3 > 0, "
        "IFNULL(s.TaxAmt4, 0), 0)) AS t FROM Pur_Sub s JOIN FormMast f ON f.AutoTrNo = s.TaxAuto GROUP BY s.MainAuto) o "
        "ON o.MainAuto = p.Autotrno ");
    QString others;
    for (int n = 1; n <= 6; ++n) {
        // Takes off a tax slot's amount only if its INVTAX row has a ledger, as that amount gets a
        // row of its own below. An empty slot joins as NULL, the IF then takes its last value, and
        // 0 is subtracted.
        others += QStringLiteral(" - IF(x%1.party_autotrno > 0, IFNULL(p.T%1AMT, 0), 0)").arg(n);
    }
    QString slots;
    // The aliases x1 to x6 are the ones the subtraction above refers to. The LEFT JOIN keeps bills
    // that leave some slots empty.
    for (int n = 1; n <= 6; ++n)
        slots += QStringLiteral("LEFT JOIN INVTAX x%1 ON x%1.Autotrno = p.T%1Auto ").arg(n);
    // The bill total against the party: 1180 goes to credit as it is, while -1180 goes to debit as
    // 1180.
    parts << QStringLiteral("SELECT 1, p.AcAuto, p.Autotrno, p.BillDate, p.BillNo, 'PB', CONCAT('[', m1.AC_CODE, ']  ', m1.AC_NAME), "
                            "IF(p.NetAmount < 0, -p.NetAmount, NULL), IF(p.NetAmount < 0, NULL, p.NetAmount), "
                            "CONCAT(p.Autotrno, '001'), p.PartyAuto, m.AC_CODE, m.AC_NAME, NULL FROM Pur_Mast p "
                            "JOIN Master m ON m.AutoTrNo = p.PartyAuto JOIN Master m1 ON m1.AutoTrNo = p.AcAuto WHERE ")
                 + period;
    // What remains for the purchase account once the taxes with their own ledgers are taken off. A
    // bill of 1180 with two components of 90 has o.t = 180 and leaves 1000, which goes to debit;
    // with the two tax rows it balances the party's 1180.
    const QString amount = QStringLiteral("(p.NetAmount - IFNULL(o.t, 0)") + others + u')';
    parts << QStringLiteral("SELECT 1, p.AcAuto, p.Autotrno, p.BillDate, p.BillNo, 'PB', CONCAT('[', m.AC_CODE, ']  ', m.AC_NAME), "
                            "IF(%1 < 0, NULL, %1), IF(%1 < 0, -%1, NULL), CONCAT(p.Autotrno, '001'), p.AcAuto, m1.AC_CODE, "
                            "m1.AC_NAME, NULL FROM Pur_Mast p JOIN Master m ON m.AutoTrNo = p.PartyAuto JOIN Master m1 ON "
                            "m1.AutoTrNo = p.AcAuto ")
                     .arg(amount)
                 + own + slots + QStringLiteral("WHERE ") + period;
    for (int k = 1; k <= 4; ++k) {
        // The first ledger column has no number and the others run one behind the amounts: k = 1
        // pairs TaxAmt1 with Party_Autotrno, k = 4 pairs TaxAmt4 with Party_Autotrno3.
        const QString column = k == 1 ? QStringLiteral("Party_Autotrno") : QStringLiteral("Party_Autotrno%1").arg(k - 1);
        // Bill lines taxed to the same ledger are summed into one row, so 90 and 30 give a debit
        // of 120. These rows carry LetterRec 3 and put the 1 in front in cauto: bill 25 gets 125
        // here and 25001 in the other branches.
        parts << QStringLiteral("SELECT 1, p.AcAuto, p.Autotrno, p.BillDate, p.BillNo, 'PB', CONCAT(' [ ', m.AC_CODE, ' ] ', ' - ', "
                                "m.AC_NAME), IF(SUM(ps.TaxAmt%1) < 0, NULL, SUM(ps.TaxAmt%1)), IF(SUM(ps.TaxAmt%1) < 0, -SUM(ps.TaxAmt%1), NULL), "
                                "CONCAT(1, p.Autotrno), m1.AutoTrNo, m1.AC_CODE, "
                                "m1.AC_NAME, 3 FROM Pur_Mast p JOIN Pur_Sub ps ON p.Autotrno = ps.MainAuto JOIN FormMast i ON "
                                "i.AutoTrNo = ps.TaxAuto JOIN Master m1 ON m1.AutoTrNo = i.%2 JOIN Master m ON m.AutoTrNo = "
                                "p.PartyAuto WHERE i.%2 > 0 AND ps.TaxAuto > 0 AND ")
                         .arg(k)
                         .arg(column)
                     + period + QStringLiteral(" GROUP BY p.Autotrno, m1.AutoTrNo");
    }
    // A slot with a ledger gives a row even when its amount is NULL or zero, with a debit of 0.
    // The LEFT JOINs to Master keep the row when an account is not found.
    for (int n = 1; n <= 6; ++n)
        parts << QStringLiteral("SELECT 1, p.AcAuto, p.Autotrno, p.BillDate, TRIM(p.BillNo), 'PB', CONCAT('[', a.AC_CODE, ']  ', "
                                "a.AC_NAME), IF(IFNULL(p.T%1AMT, 0) < 0, NULL, IFNULL(p.T%1AMT, 0)), IF(p.T%1AMT < 0, -p.T%1AMT, NULL), "
                                "CONCAT(p.Autotrno, '001'), x.party_autotrno, l.AC_CODE, l.AC_NAME, NULL FROM Pur_Mast p "
                                "JOIN INVTAX x ON x.Autotrno = p.T%1Auto LEFT JOIN Master a ON a.AutoTrNo = p.AcAuto "
                                "LEFT JOIN Master l ON l.AutoTrNo = x.party_autotrno WHERE x.party_autotrno > 0 AND ")
                         .arg(n)
                     + period;
    // UNION ALL keeps rows that happen to be equal, where UNION would merge them. The statement
    // runs on the year's connection, so Ledger is named with its database.
    year.execute(QStringLiteral("INSERT INTO ") + masterName + QStringLiteral(".Ledger (") + cols + QStringLiteral(") ")
                 + parts.join(QStringLiteral(" UNION ALL ")));
}

// The purchase audit register (the second report dialog's run) over the year
// beside its floor; the rows each wrote are printed beside.
void PurchaseAuditRegisterBesideFloor(benchmark::State &state)
{
    Books &b = books();
    LedgerPostingEngine engine(b.master, b.year);
    PostingInputs in;
    in.mode = PostingInputs::Mode::SecondReport;
    in.masterDbName = b.masterName;
    in.yearDb = QStringLiteral("D0012024tavrelon");
    in.reportPurpose = QStringLiteral("PurAuditReg");
    in.fromDate = QDate(2024, 4, 1);
    in.toDate = QDate(2025, 3, 31);
    BenchDb::BesideFloor beside;
    double rows = 0, floorRows = 0, unlike = 0;
    for (auto _ : state) {
        beside.work([&] {
            if (!engine.Audit_Posting(in))
                state.SkipWithError("the run failed");
        });
        rows = double(b.master.scalar(QStringLiteral("SELECT COUNT(*) FROM Ledger")).toLongLong());
        // The copy from the iteration before is still there, since a temporary table lives as long
        // as its connection. Dropping, creating and comparing must all use b.master.
        b.master.execute(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS audit_work"));
        // Saves the engine's rows before the floor truncates Ledger, with just the columns that
        // are compared.
        b.master.execute(QStringLiteral("CREATE TEMPORARY TABLE audit_work AS SELECT party, autotrno, debit, credit, agns_ac, "
                                        "LetterRec FROM Ledger"));
        beside.floor([&] { auditFloor(b.master, b.year, b.masterName, in.fromDate, in.toDate); });
        floorRows = double(b.master.scalar(QStringLiteral("SELECT COUNT(*) FROM Ledger")).toLongLong());
        // The rows one wrote and the other did not, counted once for each (0 when alike).
        unlike = double(b.master.scalar(QStringLiteral(
            "SELECT COUNT(*) FROM (SELECT SUM(side) AS s FROM (SELECT party, autotrno, debit, credit, agns_ac, LetterRec, 1 AS side "
            "FROM audit_work UNION ALL SELECT party, autotrno, debit, credit, agns_ac, LetterRec, -1 FROM Ledger) u "
            "GROUP BY party, autotrno, debit, credit, agns_ac, LetterRec HAVING s <> 0) d")).toLongLong());
    }
    state.counters["rows"] = rows;
    state.counters["floor_rows"] = floorRows;
    // Equal rows meet as 1 and -1 and their group sums to 0; GROUP BY puts NULLs together, so
    // empty debits match too. A row written three times by one side and once by the other sums to
    // 2 but adds only one to this count.
    state.counters["rows_unlike_floor"] = unlike;
    beside.report(state);
}
BENCHMARK(PurchaseAuditRegisterBesideFloor)->Unit(benchmark::kMillisecond)->Apply(BenchDb::runs<3>);

}  // namespace
