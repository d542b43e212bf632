// The report layer's costs on a large journal: a 10,000-line report read, laid
// out and its first page drawn as the viewer shows it (zoom 120); paging through
// a report already laid out (no query runs); and a 100-page report written as PDF.

#include "bench/BenchDb.h"
#include "common/Globals.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportRegistry.h"
#include "platform/report/ReportRenderer.h"
#include "reports/ProgramReports.h"
#include "reports/ReportOpener.h"
#include "reports/VoucherPrintBindings.h"

#include <QApplication>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Three timed runs share one scratch year, which is built on the first call of fixture() and
// dropped when the program ends. The fixture fills the database behind the global MainConn;
// bindJournal() then hands back a report designer bound to a span of days, and compose() turns
// that into a document to draw or write. Where a step stands decides what is measured, since work
// outside the state loop is not timed.
constexpr int Lines = 10000;

struct Fixture {
    Connection server;
    QString name;
    // The spaces in "seq % 250" matter: "%2" written together would be a place marker for arg(),
    // which must fill only "seq_1_to_%1". A seq of 3 gives voucher 24I0000002, mauto 24I0000002001
    // and a debit to ledger 4.
    Fixture()
    {
        server.open(BenchDb::serverConnectionString());
        name = BenchDb::makeScratchYear(server);
        MainConn.open(BenchDb::serverConnectionString(name));
        MainConn.execute(QStringLiteral("DELETE FROM master"));
        MainConn.execute(QStringLiteral("INSERT INTO master (autotrno, ac_code, ac_name) "
                                        "SELECT seq, CONCAT('L', seq), CONCAT('LEDGER ACCOUNT NUMBER ', seq) FROM seq_1_to_250"));
        // Two lines a voucher, 5,000 vouchers spread over the year.
        MainConn.execute(QStringLiteral(
            "INSERT INTO mast_trm (autotrno, mauto, code, crdb, amount, tr_no, mtr_no, typetra, tr_date, tr_des) "
            "SELECT CONCAT('24I', LPAD((seq + 1) DIV 2, 7, '0')), CONCAT('24I', LPAD((seq + 1) DIV 2, 7, '0'), LPAD(2 - seq % 2, 3, '0')), "
            "1 + seq % 250, IF(seq % 2 = 1, 'D', 'C'), 100 + (seq DIV 2) % 9000 + 0.25, (seq + 1) DIV 2, (seq + 1) DIV 2, 'MJ', "
            "'2024-04-01' + INTERVAL ((seq - 1) DIV 28) DAY, 'Journal entry narration text' FROM seq_1_to_%1").arg(Lines));
        CompName = QStringLiteral("Benchmark Traders");
        CompAddress1 = QStringLiteral("Ring Road, Surat");
        CompPhone = QStringLiteral("0261-2345678");
    }
    ~Fixture()
    {
        MainConn.close();
        BenchDb::dropScratch(server, name);
    }

    // The journal of the whole year, or of its first `days` days.
    ReportDesigner &bindJournal(int days)
    {
        OpenerValues opener(Conn, MainConn);
        opener.setDate(QStringLiteral("DTPicker3"), QDate(2024, 4, 1));
        // The end lies days - 1 after the start: 100 days run from 1 April to 9 July 2024.
        opener.setDate(QStringLiteral("DTPicker4"), QDate(2024, 4, 1).addDays(days - 1));
        return VoucherPrintBindings::bindJournal(ProgramReports::registry(), opener);
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

QImage firstPage(const ReportDocument &doc, int zoom)
{
    return ReportRenderer::pageImage(doc, 0, 96.0 * zoom / 100.0);
}

void TenThousandLinesFirstPage(benchmark::State &state)
{
    Fixture &f = fixture();
    int pages = 0;
    for (auto _ : state) {
        // Binding and composing stay inside the loop so that each pass pays for them again, not
        // just for the drawing.
        ReportDesigner &d = f.bindJournal(366);
        const ReportDocument doc = d.compose();
        benchmark::DoNotOptimize(firstPage(doc, 120));
        pages = doc.pageCount();
    }
    state.counters["pages"] = pages;
}
BENCHMARK(TenThousandLinesFirstPage)->Unit(benchmark::kMillisecond);

void PagingWithoutQueries(benchmark::State &state)
{
    Fixture &f = fixture();
    const ReportDocument doc = f.bindJournal(366).compose();
    // Logging starts after compose(), so the counter holds just what paging sends.
    MainConn.setStatementLogging(true);
    MainConn.clearStatementLog();
    int page = 0;
    QImage image(1000, 1400, QImage::Format_RGB32);
    for (auto _ : state) {
        // The painter ends with each pass and frees the image for the next. The scale is worked
        // out from left to right in floating point, giving 1.6; 96 / 72 in brackets would be the
        // integer 1.
        QPainter painter(&image);
        ReportRenderer::renderPage(painter, doc, page, 1.2 * 96 / 72);
        page = (page + 1) % doc.pageCount();
    }
    state.counters["statements"] = double(MainConn.statementLog().size());
    MainConn.setStatementLogging(false);
}
BENCHMARK(PagingWithoutQueries)->Unit(benchmark::kMicrosecond);

void HundredPagePdf(benchmark::State &state)
{
    Fixture &f = fixture();
    // 28 lines a day, 28 lines a page: 100 days make 100 pages.
    const ReportDocument doc = f.bindJournal(100).compose();
    // Outlives the loop, then removes itself together with the PDF.
    QTemporaryDir dir;
    for (auto _ : state)
        ReportRenderer::writePdf(doc, dir.filePath(QStringLiteral("journal.pdf")));
    state.counters["pages"] = doc.pageCount();
}
BENCHMARK(HundredPagePdf)->Unit(benchmark::kMillisecond);

}  // namespace
