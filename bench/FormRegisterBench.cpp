// The trading report dialog's EXCEL of the Form 201 registers over the generated
// year of 100,000 documents.
//
// Form201bWorkbookBesideQuery: Form 201 B with "Detail" and every tax form ticked
// (the lookup answered at once), from the click to the file closed (the save
// dialog answered, the offer to open the file declined), beside one grouped query
// of the same rows (the bill query grouped by form and bill, no form picked).
//
// Form201cWorkbookBesideQuery: the Form 201 C register of every item (5,000 stock
// items) written from the stock summary that jItemSummary left, from the rows read
// to the file closed, beside one read of ItemSummary.

#include "bench/BenchDb.h"
#include "common/Globals.h"
#include "exports/ExcelExportFrame.h"
#include "exports/Form201cWorkbook.h"
#include "exports/FormwiseRegisterWorkbook.h"
#include "lookup/LookupHandover.h"
#include "lookup/LookupKinds.h"
#include "platform/MessageLayer.h"
#include "platform/controls/DatePicker.h"
#include "platform/controls/OptionButton.h"
#include "reports/tradingreport/FrmReport.h"
#include "reports/tradingreport/StockWorkTables.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

const QDate From(2024, 4, 1), To(2025, 3, 31);

struct Books : BenchDb::ProgramBooks {
    std::shared_ptr<ScriptedMessages> operatorAnswers = std::make_shared<ScriptedMessages>();
    Books() { installMessageSink(operatorAnswers); }
};

Books &books()
{
    static Books b;
    return b;
}

// The save dialog answered with the path, OK to the message, No to opening it.
void answerOnce(const QString &path)
{
    Books &b = books();
    b.operatorAnswers->clear();
    b.operatorAnswers->queueFile(path);
    b.operatorAnswers->queueAnswer(Msg::Ok);
    b.operatorAnswers->queueAnswer(Msg::No);
}

void Form201bWorkbookBesideQuery(benchmark::State &state)
{
    books();
    // The operator ticks every tax form.
    setLookupOpener([](const LookupRequest &r, QWidget *) {
        MainConn.execute(LookupKinds::clearMarksStatement(r.kind, SelectionMark));
        for (const std::vector<DbValue> &row : MainConn.fetch(QStringLiteral("select Autotrno from FormMast")).rows)
            MainConn.execute(LookupKinds::markRowStatement(r.kind, SelectionMark, row[0]));
        FormMode.clear();
    });
    ReportPurpose = QStringLiteral("Purchase201ARegister");
    FrmReport dialog(Conn, MainConn);
    dialog.OptDetail->setValue(true);
    dialog.OptAll->setValue(true);
    dialog.DTPicker3->setValue(From);
    dialog.DTPicker4->setValue(To);
    const FormwiseRegisterWorkbook::Query q =
        FormwiseRegisterWorkbook::query(true, FormwiseRegisterWorkbook::BillKind::All, From, To);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("FormWise01-04-24.xlsx"));
    BenchDb::BesideFloor beside;
    size_t rows = 0;
    for (auto _ : state) {
        answerOnce(path);
        bool written = false;
        beside.work([&] { written = dialog.cmdEXCEL_Click(); });
        if (!written) {
            state.SkipWithError(books().operatorAnswers->prompts().join(u'|').toStdString().c_str());
            break;
        }
        beside.floor([&] { rows = MainConn.fetch(q.workSql + q.workSql2).rows.size(); });
    }
    setLookupOpener({});
    beside.report(state);
    state.counters["rows"] = double(rows);
    state.counters["file_kb"] = double(QFileInfo(path).size()) / 1024.0;
}
BENCHMARK(Form201bWorkbookBesideQuery)->Unit(benchmark::kMillisecond)->Apply(BenchDb::runs<5>);

void Form201cWorkbookBesideQuery(benchmark::State &state)
{
    books();
    // Every item a stock item with an opening of either sign, and this workstation's.
    MainConn.execute(QStringLiteral("UPDATE ItemMaster SET OpQty = (Autotrno % 41) - 5, OpRate = 10 + Autotrno % 90, "
                                    "StkReq = 1, branchstr = 'A'"));
    StockWorkTables::jItemSummary(MainConn, {QDate(2024, 6, 1), QDate(2024, 9, 30), SelectionMark,
                                             StockWorkTables::Valuation::OpRate});
    const WorkbookLayout layout = Form201cWorkbook::layout(CompName, QDate(2024, 6, 1), QDate(2024, 9, 30));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("FORM 201C .xlsx"));
    BenchDb::BesideFloor beside;
    size_t rows = 0;
    for (auto _ : state) {
        answerOnce(path);
        bool written = false;
        beside.work([&] { written = Excel_Export_Frame(MainConn, layout, ExportSite{dir.path(), {}, {}}); });
        if (!written) {
            state.SkipWithError(books().operatorAnswers->prompts().join(u'|').toStdString().c_str());
            break;
        }
        beside.floor([&] { rows = MainConn.fetch(Form201cWorkbook::query()).rows.size(); });
    }
    beside.report(state);
    state.counters["rows"] = double(rows);
}
BENCHMARK(Form201cWorkbookBesideQuery)->Unit(benchmark::kMillisecond)->Apply(BenchDb::runs<5>);

}  // namespace
