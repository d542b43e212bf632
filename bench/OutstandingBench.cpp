// The outstanding bill register over a generated year of 100,000 documents over
// 50,000 parties, with the year's outstanding bills (its sale and purchase bills
// and opening bills brought forward), the receipts and payments adjusted against
// them, and the lines left unadjusted (advances).
//
// AllDebtorsBesideFloor: the register builder for every debtor (the parties of
// kind R, about 16,000), beside its floor: the same rows written by one
// INSERT ... SELECT (OutstandingFloor), a UNION ALL of the three kinds of row
// (bills without adjustments, adjustments, advances), into a scratch copy of
// Ledger; rows_unlike_floor counts the rows of either that the other lacks.
//
// OnePartyToFirstPage: the dialog's View for one party picked in the lookup, as the
// operator presses it, to the register's first page drawn: the marks, the run
// under Ledger's lock, the binding, the layout. Target: under a second.

#include "bench/BenchDb.h"
#include "bench/GeneratedYear.h"
#include "bench/OutstandingFloor.h"
#include "common/Globals.h"
#include "lookup/LookupHandover.h"
#include "lookup/LookupKinds.h"
#include "lookup/LookupMarks.h"
#include "platform/MessageLayer.h"
#include "platform/db/SqlText.h"
#include "platform/controls/DatePicker.h"
#include "platform/controls/OptionButton.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportRegistry.h"
#include "platform/report/ReportRenderer.h"
#include "reports/ProgramReports.h"
#include "reports/ReportKeys.h"
#include "reports/outstanding/DtAskRepo.h"
#include "reports/outstanding/OutstandingRegister.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr const char *YearName = "D0012024tavrelon";

struct Books : BenchDb::ScratchBooks {
    Books()
    {
        installMessageSink(std::make_shared<ScriptedMessages>());
        Conn.open(BenchDb::serverConnectionString(masterName));
        MainConn.open(BenchDb::serverConnectionString(yearName));
        MasterDbName = masterName;
        CompName = QStringLiteral("Benchmark Traders");
        YearDb = QString::fromLatin1(YearName);
        YearStartDate = QStringLiteral("01/04/2024");
        YearEndDate = QStringLiteral("31/03/2025");
        SelectionMark = QStringLiteral("A");
        QElapsedTimer t;
        t.start();
        GeneratedYear::fill(MainConn, BenchDb::generatedDocuments());
        OutstandingFloor::addOutstandingBills(MainConn);
        std::fprintf(stderr, "Generated year with its outstanding bills in %.1f s\n", double(t.elapsed()) / 1000.0);
        Conn.execute(QStringLiteral("CREATE TABLE LedgerFloor LIKE Ledger"));
    }
    ~Books()
    {
        Conn.close();
        MainConn.close();
    }

};

Books &books()
{
    static Books b;
    return b;
}

OutstandingRegister::Inputs debtors(const Books &b)
{
    OutstandingRegister::Inputs in;
    in.masterDbName = b.masterName;
    in.yearDb = QString::fromLatin1(YearName);
    in.selectionMark = QStringLiteral("A");
    in.partyKind = QStringLiteral("R");
    in.asOn = QDate(2025, 3, 31);
    return in;
}

// The floor: the same rows in one statement into the scratch copy.
void floorPass(const Books &b, const OutstandingRegister::Inputs &in)
{
    OutstandingFloor::write(MainConn, SqlText::identifier(b.masterName) + QStringLiteral(".LedgerFloor"), in.selectionMark,
                            in.partyKind, in.asOn, OutstandingRegister::companyNumber(in.yearDb));
}

void AllDebtorsBesideFloor(benchmark::State &state)
{
    Books &b = books();
    GeneratedYear::mark(MainConn, QStringLiteral("A"), QStringLiteral("FLGTYPE = 'R'"));
    const OutstandingRegister::Inputs in = debtors(b);
    BenchDb::BesideFloor beside;
    for (auto _ : state) {
        beside.work([&] { OutstandingRegister::build(Conn, MainConn, in); });
        beside.floor([&] { floorPass(b, in); });
    }
    beside.report(state);
    state.counters["rows"] = double(Conn.scalar(QStringLiteral("SELECT COUNT(*) FROM Ledger")).toLongLong());
    state.counters["floor_rows"] = double(Conn.scalar(QStringLiteral("SELECT COUNT(*) FROM LedgerFloor")).toLongLong());
    state.counters["rows_unlike_floor"] =
        double(OutstandingFloor::rowsUnlike(Conn, QStringLiteral("Ledger"), QStringLiteral("LedgerFloor")));
}
BENCHMARK(AllDebtorsBesideFloor)->Unit(benchmark::kMillisecond)->Apply(BenchDb::runs<5>);

void OnePartyToFirstPage(benchmark::State &state)
{
    books();
    ReportPurpose = QStringLiteral("D");
    DtAskRepo dialog(Conn, MainConn);
    dialog.DTPicker3->setValue(QDate(2025, 3, 31));
    dialog.Option7->setValue(true);
    // The operator ticks one debtor in the lookup; its View writes the marks.
    const int party = GeneratedYear::FirstParty + 1;  // kind R
    const LookupOpener lookup = setLookupOpener([party](const LookupRequest &request, QWidget *) {
        FormMode.clear();
        LookupMarks::write(MainConn, LookupKinds::clearMarksStatement(request.kind, SelectionMark),
                           LookupKinds::markRowsStatements(request.kind, SelectionMark, {DbValue(party)}));
    });
    int pages = 0;
    const auto viewer = DtAskRepo::showReport;
    DtAskRepo::showReport = [&](const ReportOpener &opener, QWidget *, WorkTableLock *) {
        ReportDesigner *d = ReportKeys::bind(ReportName, ProgramReports::registry(), opener);
        const ReportDocument doc = d->compose();
        benchmark::DoNotOptimize(ReportRenderer::pageImage(doc, 0, 96.0 * 1.2));
        pages = doc.pageCount();
    };
    for (auto _ : state) {
        if (!dialog.CmdView_Click()) {
            state.SkipWithError("View stopped");
            break;
        }
    }
    DtAskRepo::showReport = viewer;
    setLookupOpener(lookup);
    state.counters["rows"] = double(Conn.scalar(QStringLiteral("SELECT COUNT(*) FROM Ledger")).toLongLong());
    state.counters["pages"] = pages;
}
BENCHMARK(OnePartyToFirstPage)->Unit(benchmark::kMillisecond)->Apply(BenchDb::runs<10>);

}  // namespace
