// The trading report dialog's EXCEL of the sale register over a generated year of
// 100,000 documents, with "All": every ledger marked, the register's query read,
// the workbook made and its file written and closed (the save dialog answered at
// once, the offer to open it declined), beside one set-based pass of the same
// query reading the same rows.

#include "bench/BenchDb.h"
#include "common/Globals.h"
#include "exports/ExcelExportFrame.h"
#include "exports/RegisterWorkbook.h"
#include "platform/MessageLayer.h"
#include "reports/tradingreport/FrmReport.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

struct Books : BenchDb::ProgramBooks {
    std::shared_ptr<ScriptedMessages> operatorAnswers = std::make_shared<ScriptedMessages>();
    Books()
    {
        installMessageSink(operatorAnswers);
        CompGstin = QStringLiteral("24AAACB0001A1Z1");
        // A saved invoice carries its footer's other amount; the generated year
        // leaves it Null, which the register refuses as the window never writes it.
        MainConn.execute(QStringLiteral("UPDATE Inv_Mast SET OtherAmount = T1AMT + T2AMT"));
    }
};

Books &books()
{
    static Books b;
    return b;
}

void SaleRegisterWorkbookBesideQuery(benchmark::State &state)
{
    Books &b = books();
    ReportPurpose = QStringLiteral("PurchaseRegister");
    RepSub = 2;
    FrmReport dialog(Conn, MainConn);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Sale 31-03-2025.xlsx"));
    const QString query = RegisterWorkbook::query(2, SelectionMark, QDate(2024, 4, 1), QDate(2025, 3, 31));
    size_t rows = 0;
    qint64 bytes = 0;
    BenchDb::BesideFloor beside;
    for (auto _ : state) {
        b.operatorAnswers->clear();
        b.operatorAnswers->queueFile(path);
        b.operatorAnswers->queueAnswer(Msg::Ok);
        b.operatorAnswers->queueAnswer(Msg::No);
        bool written = false;
        beside.work([&] { written = dialog.cmdEXCEL_Click(); });
        if (!written) {
            state.SkipWithError(QString(QStringLiteral("EXCEL stopped: ") + b.operatorAnswers->prompts().join(u'|')).toStdString().c_str());
            break;
        }
        bytes = QFileInfo(path).size();
        beside.floor([&] { rows = MainConn.fetch(query).rows.size(); });
    }
    beside.report(state);
    state.counters["rows"] = double(rows);
    state.counters["file_kb"] = double(bytes) / 1024.0;
}
BENCHMARK(SaleRegisterWorkbookBesideQuery)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
