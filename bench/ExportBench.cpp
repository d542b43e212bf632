// The trading report dialog's EXCEL of the sale register over a generated year of
// 100,000 documents, with "All": every ledger marked, the register's query read,
// the workbook made and its file written and closed (the save dialog answered at
// once, the offer to open it declined), beside one set-based pass of the same
// query reading the same rows. The GSTR-1, GSTR-2 and HSN sale workbooks likewise,
// from the click to the file closed, beside one pass of their sheets' queries
// (GSTR-2: its b2b and hsn queries alone; GSTR-4: its 4A&B and 4C queries; the
// GSTR-4 annual summary: its one query).

#include "bench/BenchDb.h"
#include "common/Globals.h"
#include "exports/ExcelExportFrame.h"
#include "exports/Gstr1Workbook.h"
#include "exports/Gstr2Workbook.h"
#include "exports/Gstr4Workbook.h"
#include "exports/HsnSaleWorkbook.h"
#include "exports/RegisterWorkbook.h"
#include "platform/controls/OptionButton.h"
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

// EXCEL pressed on the dialog until the file is closed, beside one pass of the
// queries given, which read the rows the workbook holds.
void workbookBesideQueries(benchmark::State &state, FrmReport &dialog, const QString &file, const QStringList &queries)
{
    Books &b = books();
    QTemporaryDir dir;
    const QString path = dir.filePath(file);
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
        beside.floor([&] {
            rows = 0;
            for (const QString &q : queries)
                rows += MainConn.fetch(q).rows.size();
        });
    }
    beside.report(state);
    state.counters["rows"] = double(rows);
    state.counters["file_kb"] = double(bytes) / 1024.0;
}

void SaleRegisterWorkbookBesideQuery(benchmark::State &state)
{
    books();
    ReportPurpose = QStringLiteral("PurchaseRegister");
    RepSub = 2;
    FrmReport dialog(Conn, MainConn);
    workbookBesideQueries(state, dialog, QStringLiteral("Sale 31-03-2025.xlsx"),
                          {RegisterWorkbook::query(2, SelectionMark, QDate(2024, 4, 1), QDate(2025, 3, 31))});
}
BENCHMARK(SaleRegisterWorkbookBesideQuery)->Unit(benchmark::kMillisecond)->Apply(BenchDb::runs<5>);

// The GST returns' data: the lines' rates, HSN codes and units, and the parties'
// registration types, which put the credit notes on cdnr and cdnur.
void gstBooks()
{
    books();
    BenchDb::giveGstColumns(MainConn);
    CompState = QStringLiteral("24-GUJARAT");
    MainConn.execute(QStringLiteral("UPDATE Master SET RegistrationType = AutoTrNo % 4, F_State = "
                                    "IF(AutoTrNo % 5 = 0, '27-MAHARASHTRA', '24-GUJARAT')"));
    MainConn.execute(QStringLiteral("UPDATE Inv_Mast SET DeliveryAt = IF(Autotrno % 5 = 0, '27-MAHARASHTRA', '24-GUJARAT')"));
}

QStringList sheetQueries(const WorkbookLayout &layout)
{
    QStringList queries;
    for (const SheetLayout &s : layout.sheets)
        queries << s.query;
    return queries;
}

void Gstr1WorkbookBesideQueries(benchmark::State &state)
{
    gstBooks();
    ReportPurpose = QStringLiteral("GSTReports");
    FrmReport dialog(Conn, MainConn);
    dialog.findChild<OptionButton *>(QStringLiteral("OptB2B"))->setValue(true);
    const QDate from(2024, 4, 1), to(2025, 3, 31);
    workbookBesideQueries(state, dialog, QStringLiteral("GSTR1.xlsx"),
                          sheetQueries(Gstr1Workbook::layout(CompName, CompGstin, CompState, from, to,
                                                             Gstr1Workbook::b2bQuery(from, to))));
}
BENCHMARK(Gstr1WorkbookBesideQueries)->Unit(benchmark::kMillisecond)->Apply(BenchDb::runs<5>);

void Gstr2WorkbookBesideQueries(benchmark::State &state)
{
    gstBooks();
    // Two purchase bills in three from registered suppliers.
    MainConn.execute(QStringLiteral("UPDATE Pur_Mast SET TranMode = IF(Autotrno % 3 = 0, 0, 1)"));
    ReportPurpose = QStringLiteral("GSTReports");
    FrmReport dialog(Conn, MainConn);
    dialog.findChild<OptionButton *>(QStringLiteral("OptGSTR2"))->setValue(true);
    const QDate from(2024, 4, 1), to(2025, 3, 31);
    workbookBesideQueries(state, dialog, QStringLiteral("GSTR2.xlsx"),
                          {Gstr2Workbook::b2bQuery(from, to), Gstr2Workbook::hsnQuery(from, to)});
}
BENCHMARK(Gstr2WorkbookBesideQueries)->Unit(benchmark::kMillisecond)->Apply(BenchDb::runs<5>);

void Gstr4WorkbookBesideQueries(benchmark::State &state)
{
    gstBooks();
    // Two purchase bills in three from registered suppliers.
    MainConn.execute(QStringLiteral("UPDATE Pur_Mast SET TranMode = IF(Autotrno % 3 = 0, 0, 1)"));
    ReportPurpose = QStringLiteral("GSTReports");
    FrmReport dialog(Conn, MainConn);
    dialog.findChild<OptionButton *>(QStringLiteral("Opt4AB"))->setValue(true);
    const QDate from(2024, 4, 1), to(2025, 3, 31);
    workbookBesideQueries(state, dialog, QStringLiteral("GSTR4.xlsx"),
                          {Gstr4Workbook::b2bQuery(CompState, from, to), Gstr4Workbook::fourCQuery(CompState, from, to)});
}
BENCHMARK(Gstr4WorkbookBesideQueries)->Unit(benchmark::kMillisecond)->Apply(BenchDb::runs<5>);

void Gstr4SummaryWorkbookBesideQuery(benchmark::State &state)
{
    gstBooks();
    // Suppliers with a GSTIN of the home state or another, one in seven without.
    MainConn.execute(QStringLiteral("UPDATE Master SET GSTNo = IF(AutoTrNo % 7 = 0, '', CONCAT(IF(AutoTrNo % 5 = 0, "
                                    "'27', '24'), 'AAAC', LPAD(AutoTrNo, 9, '0')))"));
    ReportPurpose = QStringLiteral("GSTReports");
    FrmReport dialog(Conn, MainConn);
    dialog.findChild<OptionButton *>(QStringLiteral("Opt4Summ"))->setValue(true);
    workbookBesideQueries(state, dialog, QStringLiteral("GSTR4Summary.xlsx"),
                          {Gstr4Workbook::annualQuery(CompState, CompGstin, QDate(2024, 4, 1), QDate(2025, 3, 31))});
}
BENCHMARK(Gstr4SummaryWorkbookBesideQuery)->Unit(benchmark::kMillisecond)->Apply(BenchDb::runs<5>);

void HsnSaleWorkbookBesideQuery(benchmark::State &state)
{
    gstBooks();
    ReportPurpose = QStringLiteral("GSTReports");
    FrmReport dialog(Conn, MainConn);
    dialog.findChild<OptionButton *>(QStringLiteral("HSNSale"))->setValue(true);
    workbookBesideQueries(state, dialog, QStringLiteral("HSN31-03-2025.xlsx"),
                          {HsnSaleWorkbook::query(QDate(2024, 4, 1), QDate(2025, 3, 31))});
}
BENCHMARK(HsnSaleWorkbookBesideQuery)->Unit(benchmark::kMillisecond)->Apply(BenchDb::runs<5>);

}  // namespace
