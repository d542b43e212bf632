// The sales window over a year of 100,000 invoices: opening on the newest, one
// paging step, the View list; the Save of a 20-line invoice through the
// window, new and edited, with the statements it sends (its floor is
// SaveGstInvoiceOf20Lines of bench_posting, the same rows written raw); and the
// print of a 20-line invoice as far as the viewer's first page.

#include "bench/BenchDb.h"
#include "bench/TradingFloors.h"
#include "common/Globals.h"
#include "lookup/LookupHandover.h"
#include "lookup/SelectedHelpFilter.h"
#include "platform/MessageLayer.h"
#include "platform/controls/Label.h"
#include "platform/controls/LineGrid.h"
#include "platform/controls/MaskedDateBox.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportRegistry.h"
#include "platform/report/ReportRenderer.h"
#include "reports/DocumentPrintBindings.h"
#include "reports/ProgramReports.h"
#include "reports/ReportKeys.h"
#include "reports/ReportOpener.h"
#include "trading/InvoicePrinter.h"
#include "trading/SalesKinds.h"
#include "trading/TradingGridEvents.h"
#include "trading/TradingWindow.h"

#include <QApplication>

#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int Invoices = 100000;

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
        MainConn.execute(QStringLiteral("INSERT INTO Master (AutoTrNo, AC_CODE, AC_NAME) VALUES (3, 'S', 'Sales'), "
                                        "(5, 'C', 'CGST'), (6, 'G', 'SGST')"));
        MainConn.execute(QStringLiteral(
            "INSERT INTO Master (AutoTrNo, AC_CODE, AC_NAME) SELECT 100 + seq, CONCAT('P', seq), CONCAT('Party ', seq) "
            "FROM seq_1_to_200"));
        MainConn.execute(QStringLiteral("INSERT INTO FormMast (AutoTrNo, Code, TPer1, TPer2, TPer3, Party_Autotrno, "
                                        "Party_Autotrno1) VALUES (2, 'G18', 9, 9, 18, 5, 6)"));
        MainConn.execute(QStringLiteral("INSERT INTO UnitMast (Autotrno, Code, Name) VALUES (3, 'NOS', 'Numbers')"));
        MainConn.execute(QStringLiteral(
            "INSERT INTO ItemMaster (Autotrno, ItemCode, ItemDesc, UnitAuto, GSTAuto, OpRate) SELECT seq, "
            "CONCAT('IT', seq), CONCAT('Item ', seq), 3, 2, 100 FROM seq_1_to_500"));
        MainConn.execute(QStringLiteral("INSERT INTO billsrno (id, Srno, LastNo) VALUES (1, 'A', %1)").arg(Invoices));
        MainConn.execute(QStringLiteral("INSERT INTO EntryType (Srno, Name, AcAuto, PartyAuto) VALUES ('2', 'Sales', 3, 101)"));
        MainConn.execute(QStringLiteral(
            "INSERT INTO Inv_Mast (BillNo, BillDate, BillType, PartyAuto, AcAuto, NetAmount, EntryMode, ACAutotrno) "
            "SELECT CONCAT('A', LPAD(seq, 6, '0')), '2024-04-01' + INTERVAL (seq % 360) DAY, 1, 101 + seq % 200, 3, "
            "236, 1, CONCAT('24S', LPAD(seq, 7, '0')) FROM seq_1_to_%1")
                             .arg(Invoices));
        MainConn.execute(QStringLiteral(
            "INSERT INTO Inv_Sub (MainAuto, ItemAuto, UnitAuto, Qty, Rate, Amount, TaxableAmt, TaxAuto, TaxPer, TaxAmt, "
            "TaxPer1, TaxAmt1, TaxPer2, TaxAmt2, NetAmount) SELECT h.Autotrno, 1 + s.seq, 3, 1, 100, 100, 100, 2, 18, "
            "18, 9, 9, 9, 9, 118 FROM Inv_Mast h JOIN seq_0_to_1 s"));
        TradingWindow::seriesPick() = [](Connection &, QWidget *) { SelBillSr = QStringLiteral("A"); };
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

void OpenSalesWindowOnTheNewestInvoice(benchmark::State &state)
{
    fixture();
    for (auto _ : state) {
        TradingWindow w(SalesKinds::invoiceGst(), MainConn, Conn);
        benchmark::DoNotOptimize(w.CurAutotrno);
    }
}
BENCHMARK(OpenSalesWindowOnTheNewestInvoice)->Unit(benchmark::kMillisecond);

void OnePagingStep(benchmark::State &state)
{
    fixture();
    TradingWindow w(SalesKinds::invoiceGst(), MainConn, Conn);
    bool back = true;
    for (auto _ : state) {
        if (back)
            w.previousClick();
        else
            w.nextClick();
        back = !back;
    }
}
BENCHMARK(OnePagingStep)->Unit(benchmark::kMillisecond);

// The View list loaded and shown, ready for the operator.
void ViewListShown(benchmark::State &state)
{
    fixture();
    // The View's request, as the window makes it; the dialog shown without waiting for the operator.
    LookupRequest request;
    request.query = SalesKinds::invoiceGst().viewQuery;
    request.connection = QStringLiteral("MainConn");
    request.keyColumn = QStringLiteral("Autotrno");
    request.title = SalesKinds::invoiceGst().viewHeading;
    request.mode = 1;
    bool loaded = true;
    const LookupOpener previous = setLookupOpener([&loaded](const LookupRequest &, QWidget *) {
        SelectedHelpFilter dialog(LookupKinds::Connections{Conn, MainConn});
        loaded = dialog.loadRows();
        if (!loaded)
            return;
        dialog.show();
        dialog.activate();
        QApplication::processEvents();
    });
    for (auto _ : state) {
        openLookup(request);
        if (!loaded) {
            state.SkipWithError("the list did not load");
            break;
        }
    }
    setLookupOpener(previous);
    state.counters["rows"] = Invoices;
}
BENCHMARK(ViewListShown)->Unit(benchmark::kMillisecond)->Apply(BenchDb::runs<3>);

// Twenty lines keyed into the grid's cells and worked out as the cell events do.
void keyTwentyLines(TradingWindow &w)
{
    const TradingKind &k = w.kind();
    w.LineArray.resize(20, int(k.columns.size()));
    for (int row = 0; row < 20; ++row) {
        w.LineArray.setValue(row, k.column(LineRole::Item), DbValue(1 + row));
        w.LineArray.setValue(row, k.column(LineRole::ItemDesc), DbValue(1 + row));
        w.LineArray.setValue(row, k.column(LineRole::Qty), DbValue(2));
        w.LineArray.setValue(row, k.column(LineRole::KeyedRate), DbValue(100));
        w.LineArray.setValue(row, k.column(LineRole::KeyedAmount), DbValue(200));
        w.LineArray.setValue(row, k.column(LineRole::TaxCode), DbValue(2));
    }
    w.TDB1->reBind();
    w.GridEvents->retaxAll();
}

void SaveNewInvoiceOf20LinesThroughTheWindow(benchmark::State &state)
{
    fixture();
    TradingWindow w(SalesKinds::invoiceGst(), MainConn, Conn);
    MainConn.setStatementLogging(true);
    long long statements = 0;
    for (auto _ : state) {
        state.PauseTiming();
        w.addClick();
        w.MSK(0)->setText(QStringLiteral("01/06/2024"));
        keyTwentyLines(w);
        MainConn.clearStatementLog();
        state.ResumeTiming();
        w.saveClick();
        statements = MainConn.statementLog().size();
        if (w.AddMode) {
            state.SkipWithError("the invoice was not saved");
            break;
        }
    }
    MainConn.setStatementLogging(false);
    state.counters["statements"] = double(statements);
}
BENCHMARK(SaveNewInvoiceOf20LinesThroughTheWindow)->Unit(benchmark::kMillisecond);

// The edit's Save: the stored posting taken off and the edited one applied.
// A new 20-line invoice saved through the window.
void saveTwentyLines(TradingWindow &w)
{
    w.addClick();
    w.MSK(0)->setText(QStringLiteral("01/06/2024"));
    keyTwentyLines(w);
    w.saveClick();
}

void SaveEditedInvoiceOf20LinesThroughTheWindow(benchmark::State &state)
{
    fixture();
    TradingWindow w(SalesKinds::invoiceGst(), MainConn, Conn);
    saveTwentyLines(w);
    MainConn.setStatementLogging(true);
    long long statements = 0;
    int qty = 2;
    for (auto _ : state) {
        state.PauseTiming();
        w.editClick();
        qty = qty == 2 ? 3 : 2;
        w.LineArray.setValue(0, w.kind().column(LineRole::Qty), DbValue(qty));
        w.LineArray.setValue(0, w.kind().column(LineRole::KeyedAmount), DbValue(qty * 100));
        w.GridEvents->retaxAll();
        MainConn.clearStatementLog();
        state.ResumeTiming();
        w.saveClick();
        statements = MainConn.statementLog().size();
        if (w.EditMode) {
            state.SkipWithError("the edit was not saved");
            break;
        }
    }
    MainConn.setStatementLogging(false);
    state.counters["statements"] = double(statements);
}
BENCHMARK(SaveEditedInvoiceOf20LinesThroughTheWindow)->Unit(benchmark::kMillisecond);

// The sales invoice's ledgers: the party 101 debited, the sales account 3.
const TradingFloors::Ledgers SalesLedgers{101, 3, 5, 6, -1};

// The window's Save of a new 20-line invoice taken in turn with its floor, the
// same rows written raw in one transaction.
void NewSalesInvoiceOf20LinesBesideFloor(benchmark::State &state)
{
    fixture();
    const TradingKind &kind = SalesKinds::invoiceGst();
    TradingWindow w(kind, MainConn, Conn);
    BenchDb::BesideFloor beside;
    for (auto _ : state) {
        w.addClick();
        w.MSK(0)->setText(QStringLiteral("01/06/2024"));
        keyTwentyLines(w);
        beside.work([&] { w.saveClick(); });
        if (w.AddMode) {
            state.SkipWithError("the invoice was not saved");
            break;
        }
        beside.floor([&] { TradingFloors::newDocument(kind, SalesLedgers, kind.outstanding.kept); });
    }
    beside.report(state);
}
BENCHMARK(NewSalesInvoiceOf20LinesBesideFloor)->Unit(benchmark::kMillisecond)->Apply(BenchDb::runs<50>);

// The window's Save of an edited 20-line invoice (its first line's quantity
// changed) taken in turn with the least save that reads the stored invoice (Arg
// 1: the whole invoice read, as the store reads it; Arg 0: only what its posting
// needs).
void EditedSalesInvoiceOf20LinesBesideFloor(benchmark::State &state)
{
    fixture();
    const TradingKind &kind = SalesKinds::invoiceGst();
    TradingWindow w(kind, MainConn, Conn);
    saveTwentyLines(w);
    const TradingFloors::EditedRows rows(kind, SalesLedgers);
    const bool whole = state.range(0) == 1;
    BenchDb::BesideFloor beside;
    int qty = 2;
    for (auto _ : state) {
        w.editClick();
        qty = qty == 2 ? 3 : 2;
        w.LineArray.setValue(0, kind.column(LineRole::Qty), DbValue(qty));
        w.LineArray.setValue(0, kind.column(LineRole::KeyedAmount), DbValue(qty * 100));
        w.GridEvents->retaxAll();
        beside.work([&] { w.saveClick(); });
        if (w.EditMode) {
            state.SkipWithError("the edit was not saved");
            break;
        }
        bool read = true;
        beside.floor([&] { read = TradingFloors::leastSaveThatReadsTheStoredBill(rows, whole, qty == 3 ? 1 : -1); });
        if (!read) {
            state.SkipWithError("the invoice read has not 20 lines");
            break;
        }
    }
    beside.report(state);
}
BENCHMARK(EditedSalesInvoiceOf20LinesBesideFloor)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Apply(BenchDb::runs<50>);

// The print button of a saved 20-line invoice: the layout set up, the key bound,
// the invoice read and laid out, and its first page drawn as the viewer shows it.
void PrintInvoiceOf20Lines(benchmark::State &state)
{
    fixture();
    TradingWindow w(SalesKinds::invoiceGst(), MainConn, Conn);
    saveTwentyLines(w);
    int pages = 0;
    const auto viewer = InvoicePrinter::showReport();
    InvoicePrinter::showReport() = [&pages](const InvoicePrintRules::PrintSetup &setup, Connection &master,
                                            Connection &year, QWidget *) {
        DocumentPrintBindings::setUpLayout(ProgramReports::registry(), setup);
        const OpenerValues opener(master, year);
        ReportDesigner *d = ReportKeys::bind(ReportName, ProgramReports::registry(), opener);
        const ReportDocument doc = d->compose();
        benchmark::DoNotOptimize(ReportRenderer::pageImage(doc, 0, 96.0 * 1.2));
        pages = doc.pageCount();
    };
    for (auto _ : state) {
        pages = 0;
        InvoicePrinter::print(w, QStringLiteral("CmdPrint"));
        if (pages == 0) {
            state.SkipWithError("nothing was printed");
            break;
        }
    }
    InvoicePrinter::showReport() = viewer;
    state.counters["pages"] = pages;
}
BENCHMARK(PrintInvoiceOf20Lines)->Unit(benchmark::kMillisecond);

}  // namespace
