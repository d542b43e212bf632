// The data post over the generated year (10,000 and 100,000 documents over 50,000
// ledgers): the whole run, from OK to its commit (the checks, the flags, the
// bills, the balances, the stock, the received amounts, the advances and the
// automatic kasar and TDS journals), taken in turn with
//   - the plain-text accounting tool `ledger` asked for its balance report of the
//     same postings, written once as a journal (one transaction a document, each
//     posting the run sums a line of it): DataPostBesideLedgerTool, whose
//     times_ledger is the run's time over the tool's (skipped, with a note, when
//     the tool is not installed);
//   - one set-based recomputation of the same figures, a statement a table, in
//     one transaction: DataPostBesideSetBasedFloor.

#include "bench/BenchDb.h"
#include "bench/GeneratedYear.h"
#include "common/BalanceCheck.h"
#include "common/Globals.h"
#include "common/MissingLedgers.h"
#include "maintenance/DataPost.h"
#include "platform/db/SqlText.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct Books : BenchDb::GeneratedBooks {
    DataPost::Settings settings;
    int documents;
    explicit Books(int size) : GeneratedBooks(false, size), documents(size)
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

// The books of the size asked for; the year of another size goes first (the
// scratch databases are named by the process).
Books &books(int documents)
{
    static std::unique_ptr<Books> b;
    if (!b || b->documents != documents) {
        b.reset();
        b = std::make_unique<Books>(documents);
    }
    return *b;
}

// The sizes the benchmarks run at: the smallest alone in a smoke run.
void sizes(benchmark::internal::Benchmark *b)
{
    if (BenchDb::smokeRun()) {
        b->Arg(BenchDb::generatedDocuments());
        return;
    }
    b->Arg(10000)->Arg(100000);
}

// Every posting the run sums, a row each keyed by its document (doc, ledger,
// amount): a trading document's party, account, tax slots and its lines' taxes,
// an unregistered dealer's bill, a single-line voucher, a multi-line voucher's
// header and lines, an adjustment's kasar and TDS off its party. Ordered by
// document, as a journal writes them.
QString postingsByDocument()
{
    QStringList parts;
    auto posting = [&parts](const QString &doc, const QString &ledger, const QString &amount, const QString &from) {
        parts << QStringLiteral("SELECT %1 AS doc, %2 AS ledger, %3 AS amount").arg(doc, ledger, amount) + from;
    };
    const struct {
        const char *header, *lines, *letter;
        int sign;  // +1: the party is debited
    } tables[] = {{"Inv_Mast", "Inv_Sub", "S", 1}, {"Db_Mast", "Db_Sub", "D", 1}, {"Pur_Mast", "Pur_Sub", "P", -1},
                  {"Cr_Mast", "Cr_Sub", "C", -1}};
    for (const auto &t : tables) {
        const QString h = QString::fromLatin1(t.header), l = QString::fromLatin1(t.lines);
        const QString doc = QStringLiteral("CONCAT('%1', h.Autotrno)").arg(QLatin1String(t.letter));
        const QString s = QString::number(t.sign), minusS = QString::number(-t.sign);
        posting(doc, QStringLiteral("h.PartyAuto"), s + QStringLiteral(" * h.NetAmount"), QStringLiteral(" FROM ") + h + QStringLiteral(" h"));
        posting(doc, QStringLiteral("h.AcAuto"), minusS + QStringLiteral(" * h.NetAmount"), QStringLiteral(" FROM ") + h + QStringLiteral(" h"));
        for (int slot = 1; slot <= 6; ++slot) {
            const QString from = QStringLiteral(" FROM %1 h JOIN INVTAX t ON t.Autotrno = h.T%2Auto AND t.party_autotrno > 0").arg(h).arg(slot);
            posting(doc, QStringLiteral("t.party_autotrno"), minusS + QStringLiteral(" * h.T%1AMT").arg(slot), from);
            posting(doc, QStringLiteral("h.AcAuto"), s + QStringLiteral(" * h.T%1AMT").arg(slot), from);
        }
        const char *rateLedgers[] = {"Party_Autotrno", "Party_Autotrno1", "Party_Autotrno2", "Party_Autotrno3"};
        for (int k = 0; k < 4; ++k) {
            const QString from = QStringLiteral(" FROM %1 l JOIN %2 h ON h.Autotrno = l.MainAuto JOIN FormMast f ON "
                                                "f.AutoTrNo = l.TaxAuto WHERE f.%3 > 0")
                                     .arg(l, h, QLatin1String(rateLedgers[k]));
            const QString amount = QStringLiteral(" * IFNULL(l.TaxAmt%1, 0)").arg(k + 1);
            posting(doc, QStringLiteral("f.") + QLatin1String(rateLedgers[k]), minusS + amount, from);
            posting(doc, QStringLiteral("h.AcAuto"), s + amount, from);
        }
    }
    posting(QStringLiteral("CONCAT('U', Autotrno)"), QStringLiteral("PartyAuto"), QStringLiteral("-AMOUNT"), QStringLiteral(" FROM PurMast"));
    posting(QStringLiteral("CONCAT('U', Autotrno)"), QStringLiteral("AcAuto"), QStringLiteral("AMOUNT"), QStringLiteral(" FROM PurMast"));
    const QString payment = QStringLiteral("CASE WHEN EntryType IN ('CP','BP','JP') THEN 1 ELSE -1 END * IFNULL(Amount, 0)");
    posting(QStringLiteral("CONCAT('E', Autotrno)"), QStringLiteral("PartyAuto"), payment, QStringLiteral(" FROM TranEntry"));
    posting(QStringLiteral("CONCAT('E', Autotrno)"), QStringLiteral("LedgerAuto"), QStringLiteral("-") + payment,
            QStringLiteral(" FROM TranEntry"));
    posting(QStringLiteral("CONCAT('A', id)"), QStringLiteral("party"),
            QStringLiteral("-CASE EntryType WHEN 'C' THEN 1 ELSE -1 END * (IFNULL(kapatamt, 0) + IFNULL(tdsamt, 0))"),
            QStringLiteral(" FROM B_Mast WHERE EntryType IN ('C','D') AND NOT (BINARY SUBSTRING(IFNULL(Autotrno, ''), 3, 2) = 'AD')"));
    posting(QStringLiteral("CONCAT('V', autotrno)"), QStringLiteral("IF(BINARY typetra IN ('BP','CP'), cr_acc, db_acc)"),
            QStringLiteral("IF(BINARY typetra IN ('CR','BR','DN','SB'), 1, -1) * ABS(amount)"),
            QStringLiteral(" FROM mast_tra WHERE NOT (BINARY IFNULL(typetra, '') = 'MJ') AND LEFT(autotrno, 1) NOT IN ('K','T')"));
    posting(QStringLiteral("CONCAT('V', autotrno)"), QStringLiteral("code"), QStringLiteral("IF(BINARY crdb = 'C', -1, 1) * ABS(amount)"),
            QStringLiteral(" FROM mast_trm WHERE LEFT(autotrno, 1) NOT IN ('K','T')"));
    return QStringLiteral("SELECT doc, ledger, amount FROM (") + parts.join(QStringLiteral(" UNION ALL "))
           + QStringLiteral(") p WHERE ledger IS NOT NULL AND amount IS NOT NULL ORDER BY doc");
}

// The journal of the same postings in `path`: a transaction a document, each
// posting to its ledger's account, the rest (an adjustment's kasar and TDS, which
// post to the party alone) to Equity. Answers how many postings it holds.
qint64 writeJournal(Connection &year, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return 0;
    QTextStream out(&file);
    const ResultData rows = year.fetch(postingsByDocument());
    QString document;
    for (const auto &row : rows.rows) {
        const QString doc = row[0].toString();
        if (doc != document) {
            if (!document.isEmpty())
                out << "    Equity\n\n";
            out << "2024/04/01 " << doc << '\n';
            document = doc;
        }
        out << "    L" << row[1].toString() << "    " << row[2].toString() << '\n';
    }
    if (!document.isEmpty())
        out << "    Equity\n";
    return qint64(rows.rows.size());
}

// The ledgers whose balance after the run is not their opening plus the
// journal's postings to them: none, when the journal holds the run's postings.
long long unlikeTheJournal(Connection &year)
{
    return year
        .scalar(QStringLiteral("SELECT COUNT(*) FROM Master m LEFT JOIN (SELECT ledger, SUM(amount) AS total FROM (")
                + postingsByDocument()
                + QStringLiteral(") p GROUP BY ledger) j ON j.ledger = m.AutoTrNo "
                                 "WHERE ROUND(IFNULL(m.OP_BAL, 0) + IFNULL(j.total, 0), 2) <> m.CL_BAL"))
        .toLongLong();
}

void DataPostBesideLedgerTool(benchmark::State &state)
{
    Books &b = books(int(state.range(0)));
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("ledger"));
    QTemporaryDir dir;
    const QString journal = dir.filePath(QStringLiteral("year.ledger"));
    const qint64 postings = tool.isEmpty() ? 0 : writeJournal(b.year, journal);
    BenchDb::BesideFloor beside;
    for (auto _ : state) {
        DataPost::Outcome o;
        beside.work([&] { o = DataPost::run(b.year, b.settings); });
        if (!o.done()) {
            state.SkipWithError(o.message.toStdString().c_str());
            break;
        }
        if (tool.isEmpty())
            continue;
        beside.floor([&] {
            QProcess p;
            p.start(tool, {QStringLiteral("-f"), journal, QStringLiteral("balance")});
            p.waitForFinished(-1);
        });
    }
    if (const long long unlike = unlikeTheJournal(b.year)) {
        state.SkipWithError(QStringLiteral("%1 ledgers are not what the journal's postings make them").arg(unlike).toStdString().c_str());
        return;
    }
    beside.report(state, "ledger_ms", "times_ledger");
    state.counters["postings"] = double(postings);
    if (tool.isEmpty())
        state.SetLabel("the plain-text accounting tool `ledger` is not installed: nothing to compare with");
}
BENCHMARK(DataPostBesideLedgerTool)->Apply(sizes)->Unit(benchmark::kMillisecond)->Apply(BenchDb::runs<5>);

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
void setBasedFloor(Connection &y)
{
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

void DataPostBesideSetBasedFloor(benchmark::State &state)
{
    Books &b = books(BenchDb::generatedDocuments());
    BenchDb::BesideFloor beside;
    for (auto _ : state) {
        DataPost::Outcome o;
        beside.work([&] { o = DataPost::run(b.year, b.settings); });
        if (!o.done()) {
            state.SkipWithError(o.message.toStdString().c_str());
            break;
        }
        beside.floor([&] { setBasedFloor(b.year); });
    }
    beside.report(state);
}
BENCHMARK(DataPostBesideSetBasedFloor)->Unit(benchmark::kMillisecond)->Apply(BenchDb::runs<5>);

// The check of the ledgers the documents name, which the run asks before it
// writes anything (the final accounts and the year end ask it too), taken in
// turn with the whole run over the generated year: times_data_post is the
// check's time over the run's, statements what the check sent (one while the
// year names no missing ledger); every_place_ms the widest check once, the
// year end's with every box ticked.
void LedgerCheckBesideDataPost(benchmark::State &state)
{
    Books &b = books(BenchDb::generatedDocuments());
    const unsigned scope = MissingLedgers::Postings | MissingLedgers::OpeningBills;
    const MissingLedgers::Special special{b.settings.context.autoVouchers.kapatAuto, b.settings.context.autoVouchers.tdsAuto};
    BenchDb::BesideFloor beside;
    int statements = 0;
    for (auto _ : state) {
        std::optional<MissingLedgers::Finding> found;
        statements = 0;
        b.year.setBeforeStatementHook([&statements](const QString &) { ++statements; });
        beside.work([&] { found = MissingLedgers::first(b.year, scope, special); });
        b.year.setBeforeStatementHook({});
        if (found) {
            state.SkipWithError(found->named.toStdString().c_str());
            break;
        }
        DataPost::Outcome o;
        beside.floor([&] { o = DataPost::run(b.year, b.settings); });
        if (!o.done()) {
            state.SkipWithError(o.message.toStdString().c_str());
            break;
        }
    }
    beside.report(state, "data_post_ms", "times_data_post");
    state.counters["statements"] = statements;
    // The widest check, the year end's with every box ticked: the bills, Para
    // Entry and the bank items besides.
    QElapsedTimer widest;
    widest.start();
    MissingLedgers::first(b.year,
                          scope | MissingLedgers::OtherBills | MissingLedgers::Parameters | MissingLedgers::BankItems,
                          special);
    state.counters["every_place_ms"] = double(widest.nsecsElapsed()) / 1e6;
}
BENCHMARK(LedgerCheckBesideDataPost)->Unit(benchmark::kMillisecond)->Apply(BenchDb::runs<5>);

// The rows of the year the run posts from: every trading document's header and
// lines, the unregistered dealers' bills, the single-line vouchers, the bill
// adjustments and the multi-line vouchers' headers and lines.
long long rowsOfTheYear(Connection &year)
{
    return year
        .scalar(QStringLiteral("SELECT (SELECT COUNT(*) FROM Inv_Mast) + (SELECT COUNT(*) FROM Inv_Sub) + (SELECT COUNT(*) FROM "
                               "Pur_Mast) + (SELECT COUNT(*) FROM Pur_Sub) + (SELECT COUNT(*) FROM Db_Mast) + (SELECT COUNT(*) "
                               "FROM Db_Sub) + (SELECT COUNT(*) FROM Cr_Mast) + (SELECT COUNT(*) FROM Cr_Sub) + (SELECT "
                               "COUNT(*) FROM PurMast) + (SELECT COUNT(*) FROM TranEntry) + (SELECT COUNT(*) FROM B_Mast) + "
                               "(SELECT COUNT(*) FROM mast_tra) + (SELECT COUNT(*) FROM mast_trm)"))
        .toLongLong();
}

// What ANALYZE FORMAT=JSON tells of each table a statement read: its name, how it
// was read, how many times and how many rows each time; the rows of every read
// summed.
struct TableRead {
    QString table, access;
    double loops = 0, rows = 0;
};
void tableReads(const QJsonValue &v, std::vector<TableRead> &out)
{
    if (v.isArray()) {
        for (const QJsonValue &e : v.toArray())
            tableReads(e, out);
        return;
    }
    if (!v.isObject())
        return;
    const QJsonObject o = v.toObject();
    if (o.contains(QStringLiteral("table_name")) && o.contains(QStringLiteral("r_loops")))
        out.push_back({o.value(QStringLiteral("table_name")).toString(), o.value(QStringLiteral("access_type")).toString(),
                       o.value(QStringLiteral("r_loops")).toDouble(), o.value(QStringLiteral("r_rows")).toDouble()});
    for (auto it = o.begin(); it != o.end(); ++it)
        tableReads(it.value(), out);
}

// The run's balance statement on the whole year, executed under ANALYZE: the
// rows it read of every table (each read's loops times its rows), beside the
// rows of the year it posts from: times_year_rows is the tables' rows read (the
// ledgers it updates among them, the server's work tables apart) over the year's. The reads are written to the error stream, a
// line a table.
void BalanceStatementAnalyzed(benchmark::State &state)
{
    Books &b = books(BenchDb::generatedDocuments());
    const long long yearRows = rowsOfTheYear(b.year);
    double read = 0;
    std::vector<TableRead> reads;
    for (auto _ : state) {
        const ResultData r =
            b.year.fetch(QStringLiteral("ANALYZE FORMAT=JSON ") + DataPost::balanceStatement(b.settings));
        reads.clear();
        tableReads(QJsonDocument::fromJson(r.rows.at(0).at(0).toString().toUtf8()).object(), reads);
    }
    // The tables' own rows (the year's and the ledgers the statement updates),
    // apart from the rows of the server's work tables read back.
    double tableRows = 0;
    for (const TableRead &t : reads) {
        read += t.loops * t.rows;
        if (!t.table.startsWith(u'<'))
            tableRows += t.loops * t.rows;
        std::fprintf(stderr, "  %-24s %-8s loops %8.0f  rows %10.0f\n", qPrintable(t.table), qPrintable(t.access), t.loops,
                     t.rows);
    }
    state.counters["rows_read"] = read;
    state.counters["table_rows_read"] = tableRows;
    state.counters["year_rows"] = double(yearRows);
    state.counters["times_year_rows"] = yearRows > 0 ? tableRows / double(yearRows) : 0;
}
BENCHMARK(BalanceStatementAnalyzed)->Unit(benchmark::kMillisecond)->Apply(BenchDb::runs<1>);

}  // namespace
