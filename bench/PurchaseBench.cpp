// The Save of an edited 20-line GST purchase, its first line's quantity changed
// after its tax was worked out, three ways:
//   SaveEditedPurchaseOf20LinesThroughTheWindow: the purchase window's whole Save
//     (saveClick): the controls read, the store's save, then the saved bill shown
//     again (header, names, lines, footer, record count);
//   SaveEditedPurchaseOf20LinesInTheStore: the trading store's save alone, as the
//     window calls it, with the same document and lines but no window: the stored
//     posting taken off, the header and lines written, the stale line taxed again,
//     the header's totals written from the lines, the edited posting and the
//     outstanding bill applied, the row freed;
//   SameRowChangesSetBased: the floor, the rows that edit changes sent set-based
//     in one transaction;
//   LeastSaveThatReadsTheStoredBill: the floor's changes in one call after the
//     save's turn and a read of the stored bill, the least a save sends that
//     takes the stored posting off from what it reads.
// Counters: the statements sent and the calls to the server that carried them.
// With VELMOR_BENCH_STATEMENTS set, each save bench prints its last iteration's
// calls to stderr.

#include "bench/BenchDb.h"
#include "bench/TradingFloors.h"
#include "common/Globals.h"
#include "common/GridRoutines.h"
#include "common/LineGrids.h"
#include "common/Posting.h"
#include "platform/MessageLayer.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/LineGrid.h"
#include "platform/controls/MaskedDateBox.h"
#include "platform/controls/TextBox.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlText.h"
#include "trading/NoteKinds.h"
#include "trading/PurchaseKinds.h"
#include "trading/TradingStore.h"
#include "trading/TradingWindow.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

struct Fixture {
    Connection server;
    QString name;
    Fixture()
    {
        installMessageSink(std::make_shared<ScriptedMessages>());
        server.open(BenchDb::serverConnectionString());
        name = BenchDb::makeScratchYear(server);
        MainConn.open(BenchDb::serverConnectionString(name));
        YearShort = QStringLiteral("24");
        MainConn.execute(QStringLiteral("INSERT INTO Master (AutoTrNo, AC_CODE, AC_NAME, CL_BAL) VALUES (3, 'PU', "
                                        "'Purchases', 0), (5, 'C', 'CGST', 0), (6, 'G', 'SGST', 0), (10, 'SU', 'Supplier', 0)"));
        // The rest of a year's ledgers: what the posting does across the ledgers
        // costs as it would in the books.
        MainConn.execute(QStringLiteral("INSERT INTO Master (AutoTrNo, AC_CODE, AC_NAME, CL_BAL) SELECT 100 + seq, "
                                        "CONCAT('L', seq), CONCAT('LEDGER ', seq), 0 FROM seq_1_to_50000"));
        MainConn.execute(QStringLiteral("INSERT INTO FormMast (AutoTrNo, Code, TPer1, TPer2, TPer3, Party_Autotrno, "
                                        "Party_Autotrno1) VALUES (2, 'G18', 9, 9, 18, 5, 6)"));
        MainConn.execute(QStringLiteral("INSERT INTO UnitMast (Autotrno, Code, Name) VALUES (3, 'NOS', 'Numbers')"));
        MainConn.execute(QStringLiteral(
            "INSERT INTO ItemMaster (Autotrno, ItemCode, ItemDesc, UnitAuto, GSTAuto, ClQty, ClValue) SELECT seq, "
            "CONCAT('IT', seq), CONCAT('Item ', seq), 3, 2, 0, 0 FROM seq_1_to_50"));
        MainConn.execute(QStringLiteral("INSERT INTO EntryType (Srno, Name, AcAuto, PartyAuto) VALUES ('1', 'Purchase', 3, 10)"));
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

// One line of 2 at 100.00, 9% + 9%, as the grid leaves a worked-out line.
void setLine(TradingWindow &w, int row, int qty)
{
    const TradingKind &k = w.kind();
    auto set = [&](LineRole role, const DbValue &v) { w.LineArray.setValue(row, k.column(role), v); };
    set(LineRole::Item, DbValue(1 + row));
    set(LineRole::ItemDesc, DbValue(1 + row));
    set(LineRole::Qty, DbValue(qty));
    set(LineRole::KeyedRate, DbValue(100));
    set(LineRole::KeyedAmount, DbValue(qty * 100));
    set(LineRole::Taxable, DbValue(qty * 100));
    set(LineRole::TaxCode, DbValue(2));
    set(LineRole::TaxPer, DbValue(18));
    set(LineRole::TaxAmt, DbValue(36));
    set(LineRole::TaxPer1, DbValue(9));
    set(LineRole::TaxAmt1, DbValue(18));
    set(LineRole::TaxPer2, DbValue(9));
    set(LineRole::TaxAmt2, DbValue(18));
    set(LineRole::Net, DbValue(236));
}

long savedPurchase(TradingWindow &w)
{
    w.addClick();
    w.MSK(0)->setText(QStringLiteral("01/06/2024"));
    w.txt(3)->setText(QStringLiteral("S/1"));
    w.LineArray.resize(20, int(w.kind().columns.size()));
    for (int row = 0; row < 20; ++row)
        setLine(w, row, 2);
    w.TDB1->reBind();
    w.saveClick();
    return w.CurAutotrno;
}

// The calls of the last save and the statements they carried (a call may carry
// several, one a line). The log notes a BEGIN that goes with the transaction's
// first write, and a lock's release that goes with the COMMIT before it: neither
// is a call of its own.
void countSent(long long &statements, long long &calls)
{
    const QStringList &log = MainConn.statementLog();
    calls = 0;
    statements = 0;
    for (qsizetype i = 0; i < log.size(); ++i) {
        const QString &sent = log[i];
        statements += sent.count(QStringLiteral(";\n")) + 1;
        const bool ridesAlong = sent == QLatin1String("BEGIN")
                                || (i > 0 && log[i - 1] == QLatin1String("COMMIT")
                                    && sent.startsWith(QLatin1String("DO RELEASE_LOCK")));
        if (!ridesAlong)
            ++calls;
    }
}

// Ends a counted run: the counters, and the last iteration's calls printed when
// VELMOR_BENCH_STATEMENTS is set.
void reportSent(benchmark::State &state, const char *bench, long long statements, long long calls)
{
    if (!qEnvironmentVariableIsEmpty("VELMOR_BENCH_STATEMENTS")) {
        std::fprintf(stderr, "-- %s\n", bench);
        for (const QString &sent : MainConn.statementLog())
            std::fprintf(stderr, "%s\n;;\n", qPrintable(sent));
    }
    MainConn.setStatementLogging(false);
    state.counters["statements"] = double(statements);
    state.counters["calls"] = double(calls);
}

// The purchase's ledgers: the supplier 10 credited, the purchases account 3.
const TradingFloors::Ledgers PurchaseLedgers{10, 3, 5, 6, 1};

// The least save that reads the stored bill, taken as the floor beside an edit's
// Save: the same row changes, up or down as the edit's quantity went.
bool leastSaveBeside(BenchDb::BesideFloor &beside, bool whole, int qty)
{
    static const TradingFloors::EditedRows rows(PurchaseKinds::purchaseGst(), PurchaseLedgers);
    bool read = true;
    beside.floor([&] { read = TradingFloors::leastSaveThatReadsTheStoredBill(rows, whole, qty == 3 ? 1 : -1); });
    return read;
}

// The edit's Save through the window: the first line's quantity changed after its
// tax was worked out, so the Save taxes it again.
// With `beside`, each Save is taken in turn with the least save that reads the
// stored bill (whole: the whole bill read, as the store reads it).
void editedPurchaseThroughTheWindow(benchmark::State &state, BenchDb::BesideFloor *beside, bool whole)
{
    fixture();
    TradingWindow w(PurchaseKinds::purchaseGst(), MainConn, Conn);
    if (savedPurchase(w) <= 0) {
        state.SkipWithError("the purchase was not saved");
        return;
    }
    MainConn.setStatementLogging(true);
    long long statements = 0, calls = 0;
    int qty = 2;
    for (auto _ : state) {
        state.PauseTiming();
        w.editClick();
        qty = qty == 2 ? 3 : 2;
        const TradingKind &k = w.kind();
        w.LineArray.setValue(0, k.column(LineRole::Qty), DbValue(qty));
        w.LineArray.setValue(0, k.column(LineRole::KeyedAmount), DbValue(qty * 100));
        w.LineArray.setValue(0, k.column(LineRole::Taxable), DbValue(qty * 100));
        MainConn.clearStatementLog();
        state.ResumeTiming();
        if (beside)
            beside->work([&] { w.saveClick(); });
        else
            w.saveClick();
        countSent(statements, calls);
        if (w.EditMode) {
            state.SkipWithError("the edit was not saved");
            break;
        }
        if (beside && !leastSaveBeside(*beside, whole, qty)) {
            state.SkipWithError("the bill read has not 20 lines");
            break;
        }
    }
    if (beside)
        beside->report(state);
    reportSent(state, "window", statements, calls);
}

void SaveEditedPurchaseOf20LinesThroughTheWindow(benchmark::State &state)
{
    editedPurchaseThroughTheWindow(state, nullptr, false);
}
BENCHMARK(SaveEditedPurchaseOf20LinesThroughTheWindow)->Unit(benchmark::kMillisecond);

// The window's Save beside the least save that reads the stored bill (Arg 1: the
// whole bill read, as the store reads it; Arg 0: only what its posting needs).
void EditedPurchaseOf20LinesThroughTheWindowBesideFloor(benchmark::State &state)
{
    BenchDb::BesideFloor beside;
    editedPurchaseThroughTheWindow(state, &beside, state.range(0) == 1);
}
BENCHMARK(EditedPurchaseOf20LinesThroughTheWindowBesideFloor)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Apply(BenchDb::runs<50>);

// The same edit's Save in the trading store, as the window calls it: the document
// value (header and lines) as the window hands it over. No control is read and
// nothing is shown afterwards.
void editedPurchaseInTheStore(benchmark::State &state, BenchDb::BesideFloor *beside, bool whole)
{
    fixture();
    const TradingKind &k = PurchaseKinds::purchaseGst();
    TradingDocument d;
    {
        TradingWindow w(k, MainConn, Conn);
        if (savedPurchase(w) <= 0) {
            state.SkipWithError("the purchase was not saved");
            return;
        }
        // The document as the window hands it to the store.
        d = w.keyedDocument(false);
    }
    if (d.lines.size() != 20) {
        state.SkipWithError("the saved purchase has not 20 lines");
        return;
    }
    const TradingStore store(k, MainConn);
    // The year the window saved the purchase in.
    const YearContext context = YearContext::current();
    MainConn.setStatementLogging(true);
    long long statements = 0, calls = 0;
    int qty = 2;
    for (auto _ : state) {
        state.PauseTiming();
        if (store.takeForEdit(d.id) != TradingStore::Take::Taken) {
            state.SkipWithError("the purchase could not be taken for edit");
            break;
        }
        // The new quantity beside the tax the stored line carries (as the window
        // shows it after the last save): stale, so taxed again.
        const int taxedQty = qty;
        qty = qty == 2 ? 3 : 2;
        std::vector<DbValue> &first = d.lines.front();
        auto set = [&](LineRole role, int value) { first[size_t(k.column(role))] = DbValue(value); };
        set(LineRole::Qty, qty);
        set(LineRole::KeyedAmount, qty * 100);
        set(LineRole::Taxable, qty * 100);
        set(LineRole::TaxAmt, taxedQty * 18);
        set(LineRole::TaxAmt1, taxedQty * 9);
        set(LineRole::TaxAmt2, taxedQty * 9);
        set(LineRole::Net, taxedQty * 118);
        MainConn.clearStatementLog();
        state.ResumeTiming();
        TradingStore::Saved saved;
        if (beside)
            beside->work([&] { saved = store.save(context, d); });
        else
            saved = store.save(context, d);
        countSent(statements, calls);
        if (!saved.saved) {
            state.SkipWithError("the edit was not saved");
            break;
        }
        if (beside && !leastSaveBeside(*beside, whole, qty)) {
            state.SkipWithError("the bill read has not 20 lines");
            break;
        }
    }
    if (beside)
        beside->report(state);
    reportSent(state, "store", statements, calls);
}

void SaveEditedPurchaseOf20LinesInTheStore(benchmark::State &state)
{
    editedPurchaseInTheStore(state, nullptr, false);
}
BENCHMARK(SaveEditedPurchaseOf20LinesInTheStore)->Unit(benchmark::kMillisecond);

// The store's save beside the least save that reads the stored bill (Args as above).
void EditedPurchaseOf20LinesInTheStoreBesideFloor(benchmark::State &state)
{
    BenchDb::BesideFloor beside;
    editedPurchaseInTheStore(state, &beside, state.range(0) == 1);
}
BENCHMARK(EditedPurchaseOf20LinesInTheStoreBesideFloor)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Apply(BenchDb::runs<50>);

// The floor: the rows that edit changes, each changed once, set-based, in one
// transaction.
void SameRowChangesSetBased(benchmark::State &state)
{
    fixture();
    const TradingFloors::EditedRows rows(PurchaseKinds::purchaseGst(), PurchaseLedgers);
    int sign = 1;
    MainConn.setStatementLogging(true);
    long long statements = 0, calls = 0;
    for (auto _ : state) {
        state.PauseTiming();
        MainConn.clearStatementLog();
        state.ResumeTiming();
        sign = -sign;
        TradingFloors::sameRowChanges(rows, sign);
        countSent(statements, calls);
    }
    reportSent(state, "floor", statements, calls);
}
BENCHMARK(SameRowChangesSetBased)->Unit(benchmark::kMillisecond);

// What any save that takes the stored bill's posting off from a read of it
// sends at the least, beside the floor: the save's turn, the stored bill read, the
// floor's row changes in one call, the commit with the turn's release. Read 0:
// only what the bill's posting needs (its party, account, net amount and tax
// slots, each line's item, figures and tax ledgers); read 1: the whole bill, as
// the store reads it. Where this alone is past twice the floor, a save that reads
// the stored bill cannot come within it.
void LeastSaveThatReadsTheStoredBill(benchmark::State &state)
{
    fixture();
    const TradingFloors::EditedRows rows(PurchaseKinds::purchaseGst(), PurchaseLedgers);
    const bool whole = state.range(0) == 1;
    int sign = 1;
    for (auto _ : state) {
        sign = -sign;
        if (!TradingFloors::leastSaveThatReadsTheStoredBill(rows, whole, sign)) {
            state.SkipWithError("the bill read has not 20 lines");
            break;
        }
    }
}
BENCHMARK(LeastSaveThatReadsTheStoredBill)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// ---- New documents beside their floor ---------------------------------------------
// The window's Save of a new 20-line document (a GST purchase, a GST debit note),
// its header keyed and its lines worked out beforehand, taken in turn with the
// floor: the rows that save changes, written raw in one transaction (the header,
// the 20 lines in one statement, the four ledgers' balances in one CASE, the 20
// items' stock in one CASE and, for a purchase, its outstanding bill).

void newDocumentBesideFloor(benchmark::State &state, const TradingKind &kind, int direction, bool outstanding)
{
    fixture();
    TradingWindow w(kind, MainConn, Conn);
    BenchDb::BesideFloor beside;
    long long statements = 0, calls = 0;
    int number = 0;
    for (auto _ : state) {
        w.addClick();
        w.MSK(0)->setText(QStringLiteral("01/06/2024"));
        // The lines are worked out at CGST and SGST: the document's type is GST
        // (a debit note opens at IGST, which would leave every line to be taxed again).
        if (ComboBox *type = w.combo(QStringLiteral("cbobilltype")))
            type->setCurrentText(QStringLiteral("GST"));
        if (TextBox *supplierBill = w.txt(3))
            supplierBill->setText(QStringLiteral("N/%1").arg(++number));
        w.LineArray.resize(20, int(kind.columns.size()));
        for (int row = 0; row < 20; ++row)
            setLine(w, row, 2);
        w.TDB1->reBind();
        MainConn.clearStatementLog();
        MainConn.setStatementLogging(true);
        beside.work([&] { w.saveClick(); });
        MainConn.setStatementLogging(false);
        countSent(statements, calls);
        if (w.AddMode) {
            state.SkipWithError("the document was not saved");
            break;
        }
        beside.floor([&] { TradingFloors::newDocument(kind, {10, 3, 5, 6, direction}, outstanding); });
    }
    beside.report(state);
    reportSent(state, "new", statements, calls);
}

void NewPurchaseOf20LinesBesideFloor(benchmark::State &state)
{
    newDocumentBesideFloor(state, PurchaseKinds::purchaseGst(), 1, true);
}
BENCHMARK(NewPurchaseOf20LinesBesideFloor)->Unit(benchmark::kMillisecond)->Apply(BenchDb::runs<50>);

void NewDebitNoteOf20LinesBesideFloor(benchmark::State &state)
{
    newDocumentBesideFloor(state, NoteKinds::debitGst(), -1, false);
}
BENCHMARK(NewDebitNoteOf20LinesBesideFloor)->Unit(benchmark::kMillisecond)->Apply(BenchDb::runs<50>);

}  // namespace
