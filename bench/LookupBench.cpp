// The lookup dialog over a large year: opening it on 50,000 ledgers or items, one
// keystroke of the type-ahead filter, the sorts, and writing the marks of a
// multi-select in which every row is ticked.

#include "bench/BenchDb.h"
#include "common/Globals.h"
#include "lookup/LookupHandover.h"
#include "lookup/SelectedHelpFilter.h"
#include "platform/MessageLayer.h"
#include "platform/controls/TextBox.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

constexpr int Rows = 50000;

struct Fixture {
    Connection server;
    QString name;
    Fixture()
    {
        installMessageSink(std::make_shared<ScriptedMessages>());
        server.open(BenchDb::serverConnectionString());
        name = BenchDb::makeScratchYear(server);
        MainConn.open(BenchDb::serverConnectionString(name));
        MainConn.execute(QStringLiteral(
            "INSERT INTO Master (AC_CODE, AC_NAME, CL_BAL, F_CITY, FLGTYPE) "
            "SELECT CONCAT('L', LPAD(seq, 5, '0')), CONCAT('Ledger ', seq), seq * 1.25, "
            "ELT(1 + seq % 4, 'Surat', 'Rajkot', 'Vadodara', 'Ahmedabad'), 'O' FROM seq_1_to_%1").arg(Rows));
        MainConn.execute(QStringLiteral(
            "INSERT INTO ItemMaster (ItemCode, ItemDesc) "
            "SELECT CONCAT('I', LPAD(seq, 5, '0')), CONCAT('Item number ', seq) FROM seq_1_to_%1").arg(Rows));
        SelectionMark = QStringLiteral("A");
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

LookupRequest ledgerPick()
{
    LookupRequest r;
    r.query = QStringLiteral("Select Autotrno, AC_CODE as 'Ac Code', AC_NAME as 'Ac Name', CL_BAL as 'Closing Bal', "
                             "F_CITY as City from Master order by Autotrno");
    r.connection = QStringLiteral("Year");
    r.title = QStringLiteral("Ledger Help");
    r.keyColumn = QStringLiteral("Ac Code");
    r.mode = 2;
    return r;
}

LookupRequest itemSelection()
{
    LookupRequest r;
    r.kind = QStringLiteral("ItemMaster");
    r.mode = 3;
    return r;
}

// Asked for as a window asks (openLookup), then loaded, shown and activated: the
// search box open, ready for the operator's typing. The dialog is left open,
// modeless, for the benchmark to work on.
std::unique_ptr<SelectedHelpFilter> openShown(const LookupRequest &request)
{
    std::unique_ptr<SelectedHelpFilter> shown;
    const LookupOpener previous = setLookupOpener([&shown](const LookupRequest &, QWidget *) {
        auto dialog = std::make_unique<SelectedHelpFilter>(LookupKinds::Connections{Conn, MainConn});
        if (!dialog->loadRows())
            return;
        dialog->show();
        dialog->activate();
        QApplication::processEvents();
        shown = std::move(dialog);
    });
    openLookup(request);
    setLookupOpener(previous);
    return shown;
}

void OpenLedgerPick(benchmark::State &state)
{
    fixture();
    for (auto _ : state) {
        auto dialog = openShown(ledgerPick());
        if (!dialog || dialog->list().GridArray().rowCount() != Rows) {
            state.SkipWithError("the ledgers did not load");
            break;
        }
    }
    state.counters["rows"] = Rows;
}
BENCHMARK(OpenLedgerPick)->Unit(benchmark::kMillisecond)->Apply(BenchDb::runs<5>);

void OpenItemSelection(benchmark::State &state)
{
    fixture();
    for (auto _ : state) {
        auto dialog = openShown(itemSelection());
        if (!dialog || dialog->list().GridArray().rowCount() != Rows) {
            state.SkipWithError("the items did not load");
            break;
        }
    }
}
BENCHMARK(OpenItemSelection)->Unit(benchmark::kMillisecond)->Apply(BenchDb::runs<5>);

// One character typed into the name column's box: the search from the first row and
// the filter of the whole list, as the operator types "Ledger 4567" and deletes it again.
void TypeAheadKeystroke(benchmark::State &state)
{
    fixture();
    auto dialog = openShown(ledgerPick());
    TextBox *box = dialog->find<TextBox>(QStringLiteral("Text1"));
    const QString word = QStringLiteral("ledger 4567");
    QStringList steps;
    for (int i = 1; i <= word.size(); ++i)
        steps << word.left(i);
    for (int i = word.size() - 1; i >= 0; --i)
        steps << word.left(i);
    int at = 0;
    for (auto _ : state) {
        box->setText(steps[at]);
        at = (at + 1) % int(steps.size());
    }
}
BENCHMARK(TypeAheadKeystroke)->Unit(benchmark::kMillisecond);

void SortLedgers(benchmark::State &state)
{
    fixture();
    LookupRequest request = ledgerPick();
    request.mode = int(state.range(0));
    auto dialog = openShown(request);
    bool up = false;
    for (auto _ : state) {
        dialog->sortEntry(up ? Qt::AscendingOrder : Qt::DescendingOrder);
        up = !up;
    }
}
BENCHMARK(SortLedgers)->Arg(2)->Arg(3)->ArgNames({"column"})->Unit(benchmark::kMillisecond);

// F5 and View: every item's mark written, in one transaction.
void MarkEveryItem(benchmark::State &state)
{
    fixture();
    for (auto _ : state) {
        state.PauseTiming();
        auto dialog = openShown(itemSelection());
        int f5 = 116;
        Q_EMIT dialog->keyDown(f5, 0);
        state.ResumeTiming();
        dialog->view();
    }
    const long long marked =
        MainConn.scalar(QStringLiteral("SELECT COUNT(*) FROM ItemMaster WHERE branchstr = 'A'")).toLongLong();
    state.counters["marked"] = double(marked);
}
BENCHMARK(MarkEveryItem)->Unit(benchmark::kMillisecond)->Apply(BenchDb::runs<2>);

// The same View beside its floor, taken in turn: one statement that writes the
// same 50,000 marks, in one transaction. Each is preceded, untimed, by the
// clearing of the marks that opening the lookup does.
void MarkEveryItemBesideFloor(benchmark::State &state)
{
    fixture();
    BenchDb::BesideFloor beside;
    for (auto _ : state) {
        auto dialog = openShown(itemSelection());
        int f5 = 116;
        Q_EMIT dialog->keyDown(f5, 0);
        beside.work([&] { dialog->view(); });
        MainConn.execute(LookupKinds::clearMarksStatement(QStringLiteral("ItemMaster"), SelectionMark));
        beside.floor([] {
            MainConn.beginTrans();
            MainConn.execute(QStringLiteral("UPDATE ItemMaster SET branchstr = IF(branchstr IS NOT NULL, "
                                            "RPAD(branchstr, LENGTH(branchstr) + 1, 'A'), 'A')"));
            MainConn.commitTrans();
        });
    }
    beside.report(state);
}
BENCHMARK(MarkEveryItemBesideFloor)->Unit(benchmark::kMillisecond)->Apply(BenchDb::runs<6>);

}  // namespace
