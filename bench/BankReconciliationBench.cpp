// The reconciliation windows' opening of the busiest bank of a generated year of
// 100,000 documents: the lock, the list built, the balances and the rows read for
// the grid, and the bank freed again. The year has its ten banks' receipts and
// payments, 2,000 transfers between them, a third of every bank's entries cleared,
// and 2,000 items carried in from the year before.
//
// The ...BesideFloor benchmarks take the opening beside its floor: one INSERT ...
// SELECT of the same rows into bank_rec and one aggregate of the bank's balances.
//
// SaveOfMarkedRows times Save of a list of 5,000 marked entries (4,000 voucher
// lines and 1,000 carried items): each round marks every row, or takes every
// mark back, and saves; the target is under a second.

#include "bank/BankClearing.h"
#include "bank/BankRecList.h"
#include "bench/BenchDb.h"
#include "bench/GeneratedYear.h"
#include "platform/MessageLayer.h"
#include "platform/db/SqlText.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr long Busiest = GeneratedYear::FirstBank;

struct Books : BenchDb::GeneratedBooks {
    Books() : GeneratedBooks()
    {
        QElapsedTimer t;
        t.start();
        // Transfers between the banks, each from one bank to the next.
        year.execute(QStringLiteral(
            "INSERT INTO mast_trm (mauto, autotrno, cr_acc, code, crdb, amount, tr_no, mtr_no, cheque, typetra, tr_date, "
            "bank_flg, bankto_bank, bankto_flg) SELECT CONCAT('24T', LPAD(seq, 7, '0'), '001'), CONCAT('24T', LPAD(seq, 7, '0')), "
            "%1 + seq % 10, %1 + (seq + 1) % 10, 'D', 1000 + seq, CONCAT('T', seq), seq, CONCAT('TR', seq), 'BP', "
            "DATE_ADD('2024-04-01', INTERVAL seq % 365 DAY), 0, 1, -1 FROM seq_1_to_2000")
                         .arg(GeneratedYear::FirstBank));
        // A third of the entries cleared, on each side, five days after their date.
        year.execute(QStringLiteral("UPDATE mast_trm SET bank_flg = 1, bank_date = DATE_ADD(tr_date, INTERVAL 5 DAY) "
                                    "WHERE typetra IN ('BR', 'BP') AND CRC32(mauto) % 3 = 0"));
        year.execute(QStringLiteral("UPDATE mast_trm SET bankto_flg = 1, bankto_date = DATE_ADD(tr_date, INTERVAL 6 DAY) "
                                    "WHERE typetra = 'BP' AND bankto_bank = 1 AND CRC32(mauto) % 3 = 1"));
        // The items carried in from the year before, uncleared but for every fourth.
        year.execute(QStringLiteral(
            "INSERT INTO R_Mast (autotrno, code, ac_code, typetra, tr_no, tr_date, amount, remark, bank_flg, bank_date, "
            "bankto_bank, bankto_flg) SELECT CONCAT('RM', seq), %1 + seq % 10, IF(seq % 5 = 0, %1 + (seq + 3) % 10, %2 + seq), "
            "IF(seq % 2 = 0, 'BR', 'BP'), CONCAT('OLD', seq), DATE_ADD('2023-04-01', INTERVAL seq % 365 DAY), 100 + seq, "
            "CONCAT('Carried ', seq), IF(seq % 4 = 0, 1, 0), IF(seq % 4 = 0, '2024-04-10', NULL), IF(seq % 5 = 0, 1, 0), "
            "IF(seq % 5 = 0, -1, 0) FROM seq_1_to_2000")
                         .arg(GeneratedYear::FirstBank)
                         .arg(GeneratedYear::FirstParty));
        year.execute(QStringLiteral("UPDATE Master SET InEdit = 0"));
        std::fprintf(stderr, "Generated year with transfers and carried items in %.1f s\n", double(t.elapsed()) / 1000.0);
    }
};

Books &books()
{
    static Books b;
    return b;
}

// The opening as the window runs it, to the rows its grid shows; then freed.
long long openAndShow(BankRecList::Reconciliation &list, const BankRecList::Period &period)
{
    BankRecList::Balances balances;
    if (list.open(Busiest, period, balances) != BankRecList::Opening::Opened)
        return -1;
    const long long shown = (long long)list.rows().rows.size();
    benchmark::DoNotOptimize(balances);
    return shown;
}

void floorOf(Connection &master, Connection &year, BankRecList::Mode mode)
{
    const QString y = SqlText::identifier(year.databaseName()) + u'.';
    const QString b = QString::number(Busiest);
    const bool uncleared = mode == BankRecList::Mode::Uncleared;
    const QString lineTest = uncleared ? QStringLiteral("IFNULL(l.bank_flg,0) <> 1 AND l.tr_date <= '2025-03-31'")
                                       : QStringLiteral("l.bank_flg = 1 AND l.bank_date BETWEEN '2024-04-01' AND '2025-03-31'");
    const QString toTest = uncleared ? QStringLiteral("IFNULL(l.bankto_flg,0) <> 1 AND l.tr_date <= '2025-03-31'")
                                     : QStringLiteral("l.bankto_flg = 1 AND l.bankto_date BETWEEN '2024-04-01' AND '2025-03-31'");
    master.execute(QStringLiteral("INSERT INTO bank_rec (tr_date, typetra, debitamt, creditamt, bank_date, autotrno, workstation) "
                                  "SELECT l.tr_date, l.typetra, IF(l.typetra = 'BR' OR l.code = ") + b
                   + QStringLiteral(", l.amount, NULL), IF(l.typetra = 'BP' AND l.cr_acc = ") + b
                   + QStringLiteral(", l.amount, NULL), l.bank_date, l.mauto, 'floor' FROM ") + y
                   + QStringLiteral("mast_trm l WHERE l.typetra IN ('BR','BP') AND ((l.db_acc = ") + b + QStringLiteral(" OR l.cr_acc = ")
                   + b + QStringLiteral(") AND ") + lineTest + QStringLiteral(" OR l.code = ") + b + QStringLiteral(" AND ") + toTest
                   + QStringLiteral(") UNION ALL SELECT r.tr_date, r.typetra, r.amount, NULL, r.bank_date, r.autotrno, 'floor' FROM ")
                   + y + QStringLiteral("R_Mast r WHERE r.code = ") + b + QStringLiteral(" OR r.ac_code = ") + b);
    benchmark::DoNotOptimize(year.fetch(
        QStringLiteral("SELECT SUM(IF(l.bank_flg = 1, l.amount, 0)), SUM(l.amount) FROM mast_trm l WHERE l.typetra IN ('BR','BP') "
                       "AND (l.db_acc = ") + b + QStringLiteral(" OR l.cr_acc = ") + b + QStringLiteral(" OR l.code = ") + b
        + QStringLiteral(")")));
    master.execute(QStringLiteral("DELETE FROM bank_rec WHERE workstation = 'floor'"));
}

void openingBesideFloor(benchmark::State &state, BankRecList::Mode mode)
{
    Books &b = books();
    BankRecList::Reconciliation list(b.master, b.year, mode, {QStringLiteral("bench"), QString()});
    const BankRecList::Period period{QDate(2024, 4, 1), QDate(2025, 3, 31)};
    BenchDb::BesideFloor beside;
    long long rows = 0;
    for (auto _ : state) {
        beside.work([&] { rows = openAndShow(list, period); });
        list.releaseBank(Busiest);
        beside.floor([&] { floorOf(b.master, b.year, mode); });
    }
    if (rows < 0)
        state.SkipWithError("the bank did not open");
    list.removeRows();
    state.counters["rows"] = double(rows);
    beside.report(state);
}

void UnclearedOpeningBesideFloor(benchmark::State &state) { openingBesideFloor(state, BankRecList::Mode::Uncleared); }
BENCHMARK(UnclearedOpeningBesideFloor)->Unit(benchmark::kMillisecond)->Apply(BenchDb::runs<10>);

void ClearedOpeningBesideFloor(benchmark::State &state) { openingBesideFloor(state, BankRecList::Mode::Cleared); }
BENCHMARK(ClearedOpeningBesideFloor)->Unit(benchmark::kMillisecond)->Apply(BenchDb::runs<10>);

void SaveOfMarkedRows(benchmark::State &state)
{
    Books &b = books();
    const QString key = QStringLiteral("benchsave");
    const QString y = SqlText::identifier(b.year.databaseName()) + u'.';
    b.master.execute(QStringLiteral("DELETE FROM bank_rec WHERE workstation = 'benchsave'"));
    b.master.execute(QStringLiteral("INSERT INTO bank_rec (tr_date, typetra, debitamt, creditamt, autotrno, op_flg, workstation) "
                                    "SELECT l.tr_date, l.typetra, l.amount, NULL, l.mauto, 0, 'benchsave' FROM ")
                     + y + QStringLiteral("mast_trm l WHERE l.typetra IN ('BR','BP') ORDER BY l.mauto LIMIT 4000"));
    b.master.execute(QStringLiteral("INSERT INTO bank_rec (tr_date, typetra, debitamt, creditamt, autotrno, op_flg, workstation) "
                                    "SELECT r.tr_date, r.typetra, r.amount, NULL, r.autotrno, 1, 'benchsave' FROM ")
                     + y + QStringLiteral("R_Mast r ORDER BY r.autotrno LIMIT 1000"));
    bool marked = false;
    long long rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        marked = !marked;
        rows = b.master.execute(QStringLiteral("UPDATE bank_rec SET bank_date = ")
                                + (marked ? QStringLiteral("DATE_ADD(tr_date, INTERVAL 2 DAY)") : QStringLiteral("NULL"))
                                + QStringLiteral(" WHERE workstation = 'benchsave'"));
        state.ResumeTiming();
        BankClearing::saveAndFree(b.master, b.year, BankRecList::Workstation{key, QString()}, Busiest);
    }
    b.master.execute(QStringLiteral("DELETE FROM bank_rec WHERE workstation = 'benchsave'"));
    state.counters["rows"] = double(rows);
}
BENCHMARK(SaveOfMarkedRows)->Unit(benchmark::kMillisecond)->Apply(BenchDb::runs<10>);

}  // namespace
