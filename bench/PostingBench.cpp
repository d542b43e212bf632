// What a document save costs, and how far posting a whole period is from the
// floor: one set-based query that works out the same balances.

#include "bench/BenchDb.h"
#include "common/BalanceCheck.h"
#include "common/DocumentSave.h"
#include "common/Globals.h"
#include "common/Posting.h"
#include "platform/MessageLayer.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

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

Year &year()
{
    static Year y;
    return y;
}

void saveInvoice(int lines)
{
    runDocumentSave(MainConn, [&](DocumentSave &) {
        MainConn.execute(QStringLiteral("INSERT INTO Inv_Mast (BillNo, BillDate, PartyAuto, AcAuto, NetAmount, EntryMode) "
                                        "VALUES ('A0001', '2024-06-01', 101, 3, %1, 1)")
                             .arg(lines * 118));
        const long long id = MainConn.lastInsertId();
        MainConn.execute(QStringLiteral("UPDATE Inv_Mast SET ACAutotrno = '24S%1' WHERE Autotrno = %2")
                             .arg(id, 7, 10, QChar(u'0'))
                             .arg(id));
        QStringList values;
        for (int i = 0; i < lines; ++i)
            values << QStringLiteral("(%1, %2, 2, 100, 2, 9, 9, 0, 0)").arg(id).arg(1 + i);
        MainConn.execute(QStringLiteral("INSERT INTO Inv_Sub (MainAuto, ItemAuto, Qty, Amount, TaxAuto, TaxAmt1, TaxAmt2, "
                                        "TaxAmt3, TaxAmt4) VALUES ")
                         + values.join(u','));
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
        MainConn.clearStatementLog();
        saveInvoice(20);
        statements = MainConn.statementLog().size();
    }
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
    if (have < 10000) {
        MainConn.execute(QStringLiteral(
            "INSERT INTO Inv_Mast (BillNo, BillDate, PartyAuto, AcAuto, NetAmount, EntryMode) "
            "SELECT CONCAT('B', seq), '2024-07-01' + INTERVAL (seq % 200) DAY, 101 + seq % 200, 3, 236, 1 FROM seq_1_to_%1")
                             .arg(10000 - have));
        MainConn.execute(QStringLiteral("INSERT INTO Inv_Sub (MainAuto, ItemAuto, Qty, Amount, TaxAuto, TaxAmt1, TaxAmt2) "
                                        "SELECT h.Autotrno, 1 + s.seq, 1, 100, 2, 9, 9 FROM Inv_Mast h JOIN seq_0_to_1 s "
                                        "WHERE h.BillNo LIKE 'B%' AND NOT EXISTS (SELECT 1 FROM Inv_Sub l WHERE l.MainAuto = h.Autotrno)"));
    }
    for (auto _ : state) {
        Update_Bill_Balance(QStringLiteral("Inv_Mast"), QStringLiteral("Inv_Sub"), MainConn, 0, QStringLiteral("PartyAuto"),
                            QStringLiteral("AcAuto"), QStringLiteral("MainAuto"), QStringLiteral("Autotrno"), 0,
                            PostingPeriod{QDate(2024, 4, 1), QDate(2025, 3, 31)});
    }
    state.counters["documents"] = double(MainConn.scalar(QStringLiteral("SELECT COUNT(*) FROM Inv_Mast")).toLongLong());
}
BENCHMARK(PostTenThousandDocuments)->Unit(benchmark::kMillisecond)->Iterations(1);

void SetBasedBalancesOfTheSameDocuments(benchmark::State &state)
{
    year();
    for (auto _ : state)
        benchmark::DoNotOptimize(ledgerBalanceDifferences(MainConn, YearContext::current()));
}
BENCHMARK(SetBasedBalancesOfTheSameDocuments)->Unit(benchmark::kMillisecond)->Iterations(3);

// The balance checks (ledgers, stock, bills) over a year of 100,000 invoices of
// two lines each and 20,000 cash vouchers, beside the floor: one query that only
// sums the same invoices' postings per ledger.
void BalanceChecksOfAYearOf100000Documents(benchmark::State &state)
{
    year();
    const long long have = MainConn.scalar(QStringLiteral("SELECT COUNT(*) FROM Inv_Mast")).toLongLong();
    if (have < 100000) {
        MainConn.execute(QStringLiteral(
            "INSERT INTO Inv_Mast (BillNo, BillDate, PartyAuto, AcAuto, NetAmount, EntryMode, ACAutotrno) "
            "SELECT CONCAT('Y', seq), '2024-07-01' + INTERVAL (seq % 200) DAY, 101 + seq % 200, 3, 236, 1, "
            "CONCAT('24Y', LPAD(seq, 7, '0')) FROM seq_1_to_%1")
                             .arg(100000 - have));
        MainConn.execute(QStringLiteral("INSERT INTO Inv_Sub (MainAuto, ItemAuto, Qty, Amount, TaxAuto, TaxAmt1, TaxAmt2) "
                                        "SELECT h.Autotrno, 1 + s.seq, 1, 100, 2, 9, 9 FROM Inv_Mast h JOIN seq_0_to_1 s "
                                        "WHERE h.BillNo LIKE 'Y%' AND NOT EXISTS (SELECT 1 FROM Inv_Sub l WHERE l.MainAuto = h.Autotrno)"));
        MainConn.execute(QStringLiteral("INSERT INTO TranEntry (EntryType, TrNo, TrDate, PartyAuto, LedgerAuto, Amount) "
                                        "SELECT 'CR', seq, '2024-08-01', 101 + seq % 200, 3, 50 FROM seq_1_to_20000"));
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(ledgerBalanceDifferences(MainConn, YearContext::current()));
        benchmark::DoNotOptimize(itemStockDifferences(MainConn));
        benchmark::DoNotOptimize(billDifferences(MainConn));
    }
    state.counters["documents"] = double(MainConn.scalar(QStringLiteral("SELECT COUNT(*) FROM Inv_Mast")).toLongLong());
}
BENCHMARK(BalanceChecksOfAYearOf100000Documents)->Unit(benchmark::kMillisecond)->Iterations(1);

void OneSetBasedPassOverTheSameYear(benchmark::State &state)
{
    year();
    for (auto _ : state)
        benchmark::DoNotOptimize(MainConn.fetch(QStringLiteral(
            "SELECT ledger, SUM(amount) FROM (SELECT PartyAuto AS ledger, NetAmount AS amount FROM Inv_Mast "
            "UNION ALL SELECT AcAuto, -NetAmount FROM Inv_Mast UNION ALL SELECT f.Party_Autotrno, -l.TaxAmt1 FROM Inv_Sub l "
            "JOIN FormMast f ON f.AutoTrNo = l.TaxAuto) p GROUP BY ledger")));
}
BENCHMARK(OneSetBasedPassOverTheSameYear)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
