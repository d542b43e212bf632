// The data post over the generated year of 100,000 documents and 50,000 ledgers:
// the whole run, from OK to its commit (the checks, the flags, the bills, the
// balances, the stock, the received amounts, the advances and the automatic kasar
// and TDS journals), beside the floor of one set-based recomputation of the same
// figures, and beside the plain-text accounting tool `ledger` fed the same
// postings as a journal and asked for its balance report (skipped when the tool
// is not installed).

#include "bench/BenchDb.h"
#include "bench/GeneratedYear.h"
#include "common/BalanceCheck.h"
#include "common/Globals.h"
#include "maintenance/DataPost.h"
#include "platform/db/SqlText.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <benchmark/benchmark.h>

namespace {

struct Books : BenchDb::GeneratedBooks {
    DataPost::Settings settings;
    Books()
    {
        MasterDbName = masterName;
        YearDb = yearName;
        master.execute(QStringLiteral("INSERT INTO myyear (cauto, myear) VALUES (1, 2024)"));
        // Kasar journals per bill and TDS journals per month, raised again by every run.
        GeneratedYear::addKasarAndTds(year);
        settings.context.autoVouchers.kapatStyle = QStringLiteral("B");
        settings.context.autoVouchers.tdsStyle = QStringLiteral("M");
        settings.context.autoVouchers.yearEndDate = QStringLiteral("31/03/2025");
        settings.context.yearStartDate = QStringLiteral("01/04/2024");
        settings.context.yearEndDate = QStringLiteral("31/03/2025");
        settings.context.yearShort = QStringLiteral("24");
        settings.context.user = {1, QStringLiteral("Admin"), true};
        settings.selection.from = QDate(2024, 4, 1);
        settings.selection.to = QDate(2025, 3, 31);
        settings.masterDb = masterName;
        settings.companyNo = 1;
        settings.today = QDate::currentDate();
    }
};

Books &books()
{
    static Books b;
    return b;
}

void DataPostRun(benchmark::State &state)
{
    Books &b = books();
    for (auto _ : state) {
        const DataPost::Outcome o = DataPost::run(b.year, b.settings);
        if (!o.done())
            state.SkipWithError(o.message.toStdString().c_str());
    }
}
BENCHMARK(DataPostRun)->Unit(benchmark::kMillisecond)->MinTime(5.0);

// The kasar journals per bill and the TDS journals per month, each a header, a
// line per party and the ledger's line, written by an INSERT ... SELECT apiece.
void floorOfTheAutomaticJournals(Connection &y)
{
    y.execute(QStringLiteral("DELETE FROM mast_trm WHERE LEFT(autotrno, 1) IN ('K','T');"
                             "DELETE FROM mast_tra WHERE LEFT(autotrno, 1) IN ('K','T')"));
    const struct {
        const char *letter, *column, *key, *date;
    } kinds[] = {{"K", "kapatamt", "CONCAT('K', bill_no, party)", "tr_date"},
                 {"T", "tdsamt", "CONCAT('T', DATE_FORMAT(tr_date, '%m'), party)", "LAST_DAY(tr_date)"}};
    for (const auto &k : kinds) {
        const QString rows = QStringLiteral("SELECT %1 AS k, party, %2 AS d, %3 AS amount, EntryType AS side, id FROM B_Mast "
                                            "WHERE %3 > 0 AND EntryType IN ('C','D')")
                                 .arg(QLatin1String(k.key), QLatin1String(k.date), QLatin1String(k.column));
        y.execute(QStringLiteral("INSERT INTO mast_tra (autotrno, db_acc, typetra, entry_code, tr_no, tr_des, tr_date, amount) "
                                 "SELECT k, 2, 'MJ', '%1', MIN(id), 'Auto Entry', MAX(d), SUM(amount) FROM (%2) r GROUP BY k")
                      .arg(QLatin1String(k.letter), rows));
        y.execute(QStringLiteral("INSERT INTO mast_trm (mauto, autotrno, code, amount, crdb, db_acc, typetra, entry_code, tr_date, "
                                 "tr_no, mtr_no, tr_des) SELECT CONCAT(k, LPAD(party % 1000, 3, '0')), k, party, SUM(amount), "
                                 "MIN(side), 2, 'MJ', '%1', MIN(d), MIN(id), MIN(id), 'Auto Entry' FROM (%2) r GROUP BY k, party "
                                 "ON DUPLICATE KEY UPDATE amount = mast_trm.amount + VALUES(amount)")
                      .arg(QLatin1String(k.letter), rows));
        y.execute(QStringLiteral("INSERT INTO mast_trm (mauto, autotrno, code, amount, crdb, db_acc, typetra, entry_code, tr_date, "
                                 "tr_no, mtr_no, tr_des) SELECT CONCAT(k, 'L02'), k, 0, SUM(amount), IF(MIN(side) = 'C', 'D', 'C'), 2, "
                                 "'MJ', '%1', MIN(d), MIN(id), MIN(id), 'Auto Entry' FROM (%2) r GROUP BY k")
                      .arg(QLatin1String(k.letter), rows));
    }
}

// The floor: the same balances, bills, received amounts, advances, stock and
// automatic journals, each one statement over its whole table, in one
// transaction.
void SetBasedFloorDataPost(benchmark::State &state)
{
    Books &b = books();
    Connection &y = b.year;
    for (auto _ : state) {
        y.beginTrans();
        y.execute(QStringLiteral("UPDATE Master m LEFT JOIN (SELECT ledger, SUM(amount) AS total FROM (")
                  + documentPostingsQuery(AdjustmentLedgers{})
                  + QStringLiteral(") AS postings GROUP BY ledger) AS p ON p.ledger = m.AutoTrNo "
                                   "SET m.CL_BAL = IFNULL(m.OP_BAL, 0) + IFNULL(p.total, 0)"));
        y.execute(QStringLiteral("DELETE FROM A_Mast WHERE IFNULL(op_flag, 0) <> 1"));
        y.execute(QStringLiteral(
            "INSERT INTO A_Mast (autotrno, bill_no, bill_date, party, bill_amt, rec_amt, purcflag) "
            "SELECT ACAutotrno, BillNo, DATE(BillDate), PartyAuto, NetAmount, 0, 0 FROM Inv_Mast WHERE ACAutotrno <> '' "
            "UNION ALL SELECT ACAutotrno, PartyBillNo, DATE(BillDate), PartyAuto, NetAmount, 0, 1 FROM Pur_Mast WHERE ACAutotrno <> '' "
            "UNION ALL SELECT ACAutotrno, BillNo, DATE(BillDate), PartyAuto, NetAmount, 0, 1 FROM PurMast WHERE ACAutotrno <> ''"));
        y.execute(QStringLiteral("UPDATE A_Mast a JOIN (") + settledQuery(QStringLiteral("bautotrno"))
                  + QStringLiteral(") b ON b.bautotrno = a.autotrno SET a.rec_amt = b.received"));
        y.execute(QStringLiteral("UPDATE mast_trm m JOIN (") + settledQuery(QStringLiteral("trsubtrno"))
                  + QStringLiteral(") b ON b.trsubtrno = m.mauto SET m.advamt = b.received"));
        y.execute(QStringLiteral("UPDATE ItemMaster i LEFT JOIN (") + stockMovesQuery()
                  + QStringLiteral(") s ON s.item = i.Autotrno SET i.ClQty = IFNULL(i.OpQty, 0) + IFNULL(s.qty, 0), "
                                   "i.ClValue = IFNULL(i.OpValue, 0) + IFNULL(s.value, 0)"));
        floorOfTheAutomaticJournals(y);
        y.commitTrans();
    }
}
BENCHMARK(SetBasedFloorDataPost)->Unit(benchmark::kMillisecond)->MinTime(5.0);

// The same postings as a plain-text journal, one transaction a document (its
// postings balance), and `ledger balance` over it: the time of the report alone.
void LedgerToolBalance(benchmark::State &state)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("ledger"));
    if (tool.isEmpty()) {
        state.SkipWithError("the plain-text accounting tool `ledger` is not installed: nothing to compare with");
        return;
    }
    Books &b = books();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("year.ledger"));
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Text);
        QTextStream out(&file);
        const ResultData rows = b.year.fetch(QStringLiteral("SELECT ledger, SUM(amount) FROM (")
                                             + documentPostingsQuery(AdjustmentLedgers{})
                                             + QStringLiteral(") p WHERE ledger IS NOT NULL GROUP BY ledger"));
        // Each ledger's movement against a balancing account, as the journal's
        // transactions of one posting pair each.
        for (const auto &row : rows.rows)
            out << "2025/03/31 Post\n    L" << row[0].toString() << "    " << row[1].toString() << "\n    Equity\n\n";
    }
    for (auto _ : state) {
        QProcess p;
        p.start(tool, {QStringLiteral("-f"), path, QStringLiteral("balance")});
        p.waitForFinished(-1);
    }
}
BENCHMARK(LedgerToolBalance)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
