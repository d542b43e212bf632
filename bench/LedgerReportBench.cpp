// The ledger report dialog's View over a generated year of 100,000 documents: the
// posting run for the marked ledgers, the binding of the key and the report read
// and laid out, as far as the first page the viewer shows. The general ledger of
// one party, the bank book of one bank and the interest report of one party, each
// over the whole year.
//
// The ...BesideFloor benchmarks run the dialog itself, as the operator does: the
// period, "Selected" ledgers, View, the ledger lookup, and the report bound, laid
// out and its first page drawn. The lookup is answered as its View writes the
// operator's tick; its own opening (the workstation's marks cleared, the ledgers
// read; OpenLedgerPick of bench_lookup) comes before the operator picks, and is
// done here before each View, untimed. Their floor: SetBasedPosting's pass for
// that ledger and the same report's first page.
//
// SaleRegisterBesideQuery runs the trading report dialog's View of the sale
// register with "All" (every ledger marked, the register read, bound and its first
// page drawn) beside the register's query alone.

#include "bench/BenchDb.h"
#include "bench/GeneratedYear.h"
#include "bench/SetBasedPosting.h"
#include "common/Globals.h"
#include "lookup/LookupHandover.h"
#include "lookup/LookupMarks.h"
#include "platform/MessageLayer.h"
#include "platform/controls/DatePicker.h"
#include "platform/controls/OptionButton.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportRegistry.h"
#include "platform/report/ReportRenderer.h"
#include "reports/FormulaTexts.h"
#include "reports/ProgramReports.h"
#include "reports/ReportKeys.h"
#include "reports/ReportOpener.h"
#include "reports/ledger/FrmLedRep.h"
#include "reports/posting/LedgerPostingEngine.h"
#include "reports/TradingRegisterBindings.h"
#include "reports/tradingreport/FrmReport.h"
#include "reports/GstReportBindings.h"
#include "schema/SchemaInstaller.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

struct Books : BenchDb::ProgramBooks {
    Books()
    {
        // The designers read the work tables through the program's connections.
        installMessageSink(std::make_shared<ScriptedMessages>());
    }
};

Books &books()
{
    static Books b;
    return b;
}

// One View: marks, the run, the dialog's formula fields, the binding, the layout.
void view(benchmark::State &state, const QString &marked, const QString &purpose, const QString &key)
{
    Books &b = books();
    const QDate from(2024, 4, 1), to(2025, 3, 31);
    OpenerValues opener(Conn, MainConn);
    opener.setDate(QStringLiteral("DTPicker1"), from).setDate(QStringLiteral("DTPicker2"), to);
    opener.set(QStringLiteral("PrnClosing"), QStringLiteral("1"));
    LedgerPostingEngine engine(Conn, MainConn);
    PostingInputs in;
    in.masterDbName = b.masterName;
    in.yearDb = QStringLiteral("D0012024tavrelon");
    in.selectionMark = QStringLiteral("A");
    in.reportPurpose = purpose;
    in.fromDate = from;
    in.toDate = to;
    in.cashAuto = GeneratedYear::Cash;
    in.jvAuto = GeneratedYear::Journal;
    ReportRegistry &registry = ProgramReports::registry();
    int pages = 0;
    for (auto _ : state) {
        GeneratedYear::mark(MainConn, QStringLiteral("A"), marked);
        if (!engine.Ledger_Posting(in)) {
            state.SkipWithError("the run failed");
            break;
        }
        if (key == QLatin1String("Intcalc")) {
            ReportDesigner &d = registry.designer(key);
            d.formulaField(18).setText(FormulaTexts::date(from));
            d.formulaField(24).setText(FormulaTexts::date(to));
            d.formulaField(20).setText(QStringLiteral("9"));
            d.formulaField(21).setText(QStringLiteral("9"));
            d.formulaField(27).setText(QStringLiteral("360"));
        }
        ReportDesigner *d = ReportKeys::bind(key, registry, opener);
        pages = d->compose().pageCount();
    }
    state.counters["rows"] = double(Conn.scalar(QStringLiteral("SELECT COUNT(*) FROM Ledger")).toLongLong());
    state.counters["pages"] = pages;
}

void GeneralLedgerOfOneParty(benchmark::State &state)
{
    view(state, QStringLiteral("AutoTrNo = 1500"), QStringLiteral("General Ledger"), QStringLiteral("GLSimple"));
}
BENCHMARK(GeneralLedgerOfOneParty)->Unit(benchmark::kMillisecond);

void BankBookOfOneBank(benchmark::State &state)
{
    view(state, QStringLiteral("AutoTrNo = 11"), QStringLiteral("Bank Book"), QStringLiteral("BankBook"));
}
BENCHMARK(BankBookOfOneBank)->Unit(benchmark::kMillisecond);

void InterestOfOneParty(benchmark::State &state)
{
    view(state, QStringLiteral("AutoTrNo = 1500"), QStringLiteral("Intcalc"), QStringLiteral("Intcalc"));
}
BENCHMARK(InterestOfOneParty)->Unit(benchmark::kMillisecond);

// The report of the key read, laid out and its first page drawn, as the viewer opens it.
int firstPageDrawn(const QString &key, const ReportOpener &opener)
{
    ReportDesigner *d = ReportKeys::bind(key, ProgramReports::registry(), opener);
    const ReportDocument doc = d->compose();
    benchmark::DoNotOptimize(ReportRenderer::pageImage(doc, 0, 96.0 * 1.2));
    return doc.pageCount();
}

void dialogBesideFloor(benchmark::State &state, const QString &purpose, int ledger)
{
    Books &b = books();
    ReportPurpose = purpose;
    FrmLedRep dialog(Conn, MainConn);
    dialog.DTPicker1->setValue(QDate(2024, 4, 1));
    dialog.DTPicker2->setValue(QDate(2025, 3, 31));
    dialog.LedSel->setValue(true);
    dialog.LedSel_Click();
    const QString kind = QStringLiteral("MASTER");
    const LookupOpener lookup = setLookupOpener([ledger](const LookupRequest &request, QWidget *) {
        LookupMarks::write(MainConn, QString(), LookupKinds::markRowsStatements(request.kind, SelectionMark, {DbValue(ledger)}));
    });
    QString key;
    int pages = 0;
    const auto viewer = FrmLedRep::showReport;
    FrmLedRep::showReport = [&](const ReportOpener &opener, QWidget *, WorkTableLock *) {
        key = ReportName;
        pages = firstPageDrawn(key, opener);
    };
    BenchDb::BesideFloor beside;
    for (auto _ : state) {
        MainConn.execute(LookupKinds::clearMarksStatement(kind, SelectionMark));
        bool viewed = false;
        beside.work([&] { viewed = dialog.CmdView_Click(); });
        if (!viewed) {
            state.SkipWithError("View stopped");
            break;
        }
        beside.floor([&] {
            SetBasedPosting::pass(Conn, MainConn, b.masterName, QDate(2024, 4, 1), QDate(2025, 3, 31), QString::number(ledger));
            firstPageDrawn(key, dialog);
        });
    }
    FrmLedRep::showReport = viewer;
    setLookupOpener(lookup);
    beside.report(state);
    state.counters["rows"] = double(Conn.scalar(QStringLiteral("SELECT COUNT(*) FROM Ledger")).toLongLong());
    state.counters["pages"] = pages;
}

void GeneralLedgerOfOnePartyBesideFloor(benchmark::State &state)
{
    dialogBesideFloor(state, QStringLiteral("General Ledger"), 1500);
}
BENCHMARK(GeneralLedgerOfOnePartyBesideFloor)->Unit(benchmark::kMillisecond)->Apply(BenchDb::runs<10>);

void BankBookOfOneBankBesideFloor(benchmark::State &state)
{
    dialogBesideFloor(state, QStringLiteral("Bank Book"), 11);
}
BENCHMARK(BankBookOfOneBankBesideFloor)->Unit(benchmark::kMillisecond)->Apply(BenchDb::runs<10>);

// The trading report dialog's View, from the click to the report's first page
// drawn, beside the fetch of the rows of the report's query.
void viewBesideQuery(benchmark::State &state, FrmReport &dialog, const QString &query)
{
    int pages = 0;
    const auto viewer = FrmReport::showReport;
    FrmReport::showReport = [&](const ReportOpener &opener, QWidget *, WorkTableLock *) {
        pages = firstPageDrawn(ReportName, opener);
    };
    size_t rows = 0;
    BenchDb::BesideFloor beside;
    for (auto _ : state) {
        bool viewed = false;
        beside.work([&] { viewed = dialog.CmdView_Click(); });
        if (!viewed) {
            state.SkipWithError("View stopped");
            break;
        }
        beside.floor([&] { rows = MainConn.fetch(query).rows.size(); });
    }
    FrmReport::showReport = viewer;
    beside.report(state);
    state.counters["rows"] = double(rows);
    state.counters["pages"] = pages;
}

void SaleRegisterBesideQuery(benchmark::State &state)
{
    books();
    ReportPurpose = QStringLiteral("PurchaseRegister");
    RepSub = 2;
    FrmReport dialog(Conn, MainConn);
    viewBesideQuery(state, dialog,
                    TradingRegisterBindings::registerQuery(2, SelectionMark, QDate(2024, 4, 1), QDate(2025, 3, 31)).sql);
}
BENCHMARK(SaleRegisterBesideQuery)->Unit(benchmark::kMillisecond)->Apply(BenchDb::runs<5>);

// View of a GST report of the year, beside its query.
void gstReportBesideQuery(benchmark::State &state, const char *option, const QString &key)
{
    books();
    BenchDb::giveGstColumns(MainConn);
    ReportPurpose = QStringLiteral("GSTReports");
    FrmReport dialog(Conn, MainConn);
    dialog.findChild<OptionButton *>(QString::fromLatin1(option))->setValue(true);
    viewBesideQuery(state, dialog, GstReportBindings::query(key, QDate(2024, 4, 1), QDate(2025, 3, 31)));
}

void Gstr3b31BesideQuery(benchmark::State &state)
{
    gstReportBesideQuery(state, "OptGSTR3b3_1", QStringLiteral("GSTR3b3_1"));
}
BENCHMARK(Gstr3b31BesideQuery)->Unit(benchmark::kMillisecond)->Apply(BenchDb::runs<5>);

void RateSummaryBesideQuery(benchmark::State &state)
{
    gstReportBesideQuery(state, "OptGST1", QStringLiteral("GST1"));
}
BENCHMARK(RateSummaryBesideQuery)->Unit(benchmark::kMillisecond)->Apply(BenchDb::runs<5>);

void HsnSaleBesideQuery(benchmark::State &state)
{
    gstReportBesideQuery(state, "HSNSale", QStringLiteral("HSNSale"));
}
BENCHMARK(HsnSaleBesideQuery)->Unit(benchmark::kMillisecond)->Apply(BenchDb::runs<5>);

}  // namespace
