// The outstanding bill register over a generated year of 100,000 documents over
// 50,000 parties, with the year's outstanding bills (its sale and purchase bills
// and opening bills brought forward), the receipts and payments adjusted against
// them, and the lines left unadjusted (advances).
//
// AllDebtorsBesideFloor: the register builder for every debtor (the parties of
// kind R, about 16,000), beside its floor: the same rows written by one
// INSERT ... SELECT, a UNION ALL of the four kinds of row (bills without
// adjustments, adjustments, monthly rows, advances), into a scratch copy of
// Ledger.
//
// OnePartyToFirstPage: the dialog's View for one party picked in the lookup, as the
// operator presses it, to the register's first page drawn: the marks, the run
// under Ledger's lock, the binding, the layout. Target: under a second.

#include "bench/BenchDb.h"
#include "bench/GeneratedYear.h"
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
        GeneratedYear::fill(MainConn);
        addOutstandingBills();
        std::fprintf(stderr, "Generated year with its outstanding bills in %.1f s\n", double(t.elapsed()) / 1000.0);
        Conn.execute(QStringLiteral("CREATE TABLE LedgerFloor LIKE Ledger"));
    }
    ~Books()
    {
        Conn.close();
        MainConn.close();
    }

    void addOutstandingBills()
    {
        // The parties' sides; a tenth of them with credit days.
        MainConn.execute(QStringLiteral("UPDATE Master SET FLGTYPE = ELT(1 + AutoTrNo % 3, 'P', 'R', 'O'), "
                                        "CDAYS = IF(AutoTrNo % 10 = 0, 30, NULL) WHERE AutoTrNo >= %1")
                             .arg(GeneratedYear::FirstParty));
        MainConn.execute(QStringLiteral("INSERT INTO A_Mast (autotrno, bill_no, bill_date, party, bill_amt, rec_amt, purcflag) "
                                        "SELECT CONCAT('24S', LPAD(Autotrno, 7, '0')), BillNo, BillDate, PartyAuto, NetAmount, 0, 0 "
                                        "FROM Inv_Mast"));
        MainConn.execute(QStringLiteral("INSERT INTO A_Mast (autotrno, bill_no, bill_date, party, bill_amt, rec_amt, purcflag) "
                                        "SELECT CONCAT('24P', LPAD(Autotrno, 7, '0')), BillNo, BillDate, PartyAuto, NetAmount, 0, 1 "
                                        "FROM Pur_Mast"));
        // Opening bills brought forward: one for every fifth party, some with their own credit days.
        MainConn.execute(QStringLiteral("INSERT INTO A_Mast (autotrno, bill_no, bill_date, party, bill_amt, rec_amt, cdays, op_flag, "
                                        "purcflag) SELECT CONCAT('24OP', LPAD(seq, 6, '0')), CONCAT('OP', seq), "
                                        "DATE_SUB('2024-04-01', INTERVAL seq % 200 DAY), %1 + (seq * 5) % %2, 500 + seq % 700, 0, "
                                        "IF(seq % 3 = 0, 45, NULL), 1, IF(((%1 + (seq * 5) % %2) % 3) = 0, 1, 0) FROM seq_1_to_10000")
                             .arg(GeneratedYear::FirstParty)
                             .arg(GeneratedYear::Parties));
        // The year's adjustments go against sale bills; the lines' pay mode as the voucher window writes it.
        MainConn.execute(QStringLiteral("UPDATE B_Mast SET bautotrno = CONCAT('24S', LPAD(1 + CAST(SUBSTRING(bill_no, 2) AS UNSIGNED) "
                                        "% 32000, 7, '0')), plflag = IF(id % 9 = 0, 'N', 'P'), tdsamt = 0, "
                                        "kapatamt = IF(id % 11 = 0, 5, 0)"));
        MainConn.execute(QStringLiteral("UPDATE mast_trm SET modepay = '' WHERE code >= %1").arg(GeneratedYear::FirstParty));
        MainConn.execute(QStringLiteral("UPDATE A_Mast a JOIN (SELECT bautotrno, SUM(IF(plflag = 'P', rec_amt, -rec_amt) + "
                                        "kapatamt) AS r FROM B_Mast GROUP BY bautotrno) b ON b.bautotrno = a.autotrno "
                                        "SET a.rec_amt = b.r"));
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

// The floor: the rows of the four kinds in one statement into the scratch copy.
void floorPass(const Books &b)
{
    const QString floor = SqlText::identifier(b.masterName) + QStringLiteral(".LedgerFloor");
    const QString asOn = QStringLiteral("'2025-03-31'");
    const QString days = QStringLiteral("IF(a.bill_date < %1, DATEDIFF(%1, a.bill_date), 0)").arg(asOn);
    const QString marked = QStringLiteral("INSTR(m.branchstr, BINARY 'A') > 0");
    Conn.execute(QStringLiteral("TRUNCATE TABLE LedgerFloor"));
    MainConn.execute(
        QStringLiteral("INSERT INTO ") + floor
        + QStringLiteral(" (advpay, comp_auto, party, autotrno, bill_no, bill_date, amount, fd_date, bautotrno, comp_party, trno, "
                         "typetra, rec_amt, tdsamt, kapatamt, cdays, letterRec, trsubtrno) "
                         "SELECT 0, 1, a.party, a.autotrno, a.bill_no, a.bill_date, a.bill_amt, NULL, a.autotrno, CONCAT('001', a.party), "
                         "NULL, NULL, 0, 0, 0, %1, 1, NULL FROM A_Mast a JOIN Master m ON a.party = m.AutoTrNo WHERE %2 "
                         "AND a.purcflag = 0 AND NOT EXISTS (SELECT 1 FROM B_Mast b WHERE b.bautotrno = a.autotrno) "
                         "UNION ALL SELECT 0, 1, a.party, a.autotrno, a.bill_no, a.bill_date, a.bill_amt, b.tr_date, b.Autotrno, "
                         "CONCAT('001', a.party), t.tr_no, t.typetra, b.rec_amt, b.tdsamt, b.kapatamt, %1, 1, NULL FROM A_Mast a "
                         "JOIN Master m ON a.party = m.AutoTrNo JOIN B_Mast b ON b.bautotrno = a.autotrno LEFT JOIN mast_trm t "
                         "ON t.mauto = b.trsubtrno WHERE %2 AND a.purcflag = 0 "
                         "UNION ALL SELECT 0, 1, a.party, a.autotrno, a.bill_no, a.bill_date, a.bill_amt, a.bill_date, '', "
                         "CONCAT('001', a.party), a.bill_no, NULL, a.bill_amt - a.rec_amt, 0, 0, %1, 1, NULL FROM A_Mast a "
                         "JOIN Master m ON a.party = m.AutoTrNo WHERE %2 AND a.purcflag = 0 "
                         "UNION ALL SELECT 1, 1, t.code, t.autotrno, NULL, NULL, t.amount, t.tr_date, NULL, CONCAT('001', t.code), "
                         "t.tr_no, t.typetra, 0, NULL, NULL, NULL, NULL, t.mauto FROM mast_trm t JOIN Master m ON t.code = m.AutoTrNo "
                         "WHERE %2 AND t.modepay = ''")
            .arg(days, marked));
}

void AllDebtorsBesideFloor(benchmark::State &state)
{
    Books &b = books();
    GeneratedYear::mark(MainConn, QStringLiteral("A"), QStringLiteral("FLGTYPE = 'R'"));
    const OutstandingRegister::Inputs in = debtors(b);
    BenchDb::BesideFloor beside;
    for (auto _ : state) {
        beside.work([&] { OutstandingRegister::build(Conn, MainConn, in); });
        beside.floor([&] { floorPass(b); });
    }
    beside.report(state);
    state.counters["rows"] = double(Conn.scalar(QStringLiteral("SELECT COUNT(*) FROM Ledger")).toLongLong());
    state.counters["floor_rows"] = double(Conn.scalar(QStringLiteral("SELECT COUNT(*) FROM LedgerFloor")).toLongLong());
}
BENCHMARK(AllDebtorsBesideFloor)->Unit(benchmark::kMillisecond)->Iterations(5);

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
BENCHMARK(OnePartyToFirstPage)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
