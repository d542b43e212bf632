// The voucher window over a full year: 100,000 vouchers (300,000 lines, kasar
// and TDS journals among them) and 50,000 ledgers. Opening, a paging step, Find,
// and View's list, against the floor: indexed reads of the same header, lines,
// ledger names and balance. The save and edit of a 20-line voucher against three
// set-based statements.

#include "bench/BenchDb.h"
#include "common/Globals.h"
#include "lookup/LookupHandover.h"
#include "lookup/SelectedHelpFilter.h"
#include "platform/MessageLayer.h"
#include "platform/controls/MaskedDateBox.h"
#include "platform/controls/NumericBox.h"
#include "platform/controls/TextBox.h"
#include "vouchers/FrmTransnew.h"
#include "vouchers/VoucherQueries.h"
#include "vouchers/VoucherStore.h"
#include "vouchers/VoucherTypes.h"

#include <QApplication>
#include <QDateTime>
#include <functional>

#include <benchmark/benchmark.h>

namespace {

struct Year {
    Connection server;
    QString name;
    YearContext context;  // the year 2024-25 and its administrator, user 1
    Year()
    {
        installMessageSink(std::make_shared<ScriptedMessages>());
        server.open(BenchDb::serverConnectionString());
        name = BenchDb::makeScratchYear(server);
        MainConn.open(BenchDb::serverConnectionString(name));
        Conn.open(BenchDb::serverConnectionString(name));
        YearDb = name;
        context.yearShort = QStringLiteral("24");
        context.user = {1, QStringLiteral("Admin"), true};
        MainConn.execute(QStringLiteral(
            "INSERT INTO Master (AutoTrNo, AC_CODE, AC_NAME, CL_BAL, FLGTYPE) SELECT seq, CONCAT('L', seq), "
            "CONCAT('LEDGER ', seq), CAST(seq AS SIGNED) - 25000, IF(seq <= 10, 'B', 'O') FROM seq_1_to_50000"));
        MainConn.execute(QStringLiteral("INSERT INTO DocuMast (CODE, Name, Ac_Code, AutoTrNo) VALUES "
                                        "('01', 'HDFC', 'L1', 1), ('02', 'CASH', 'L2', 2)"));
        // Every twentieth voucher a kasar journal, every twentieth a TDS journal.
        MainConn.execute(QStringLiteral(
            "INSERT INTO mast_tra (id, autotrno, typetra, fd_type, db_acc, cr_acc, tr_no, tr_date, amount, entry_code, "
            "InEdit) SELECT seq, CASE WHEN seq % 20 = 7 THEN CONCAT('K', seq) WHEN seq % 20 = 13 THEN CONCAT('T', seq) "
            "ELSE CONCAT('24', ELT(1 + seq % 5, 'A', 'B', 'C', 'D', 'I'), LPAD(seq, 7, '0')) END, "
            "ELT(1 + seq % 5, 'BR', 'BP', 'CR', 'CP', 'MJ'), ELT(1 + seq % 5, '01', '01', '02', '02', ''), "
            "IF(seq % 5 IN (0, 2, 4), 1 + seq % 2, NULL), IF(seq % 5 IN (1, 3), 1 + seq % 2, NULL), "
            "CAST(seq DIV 5 + 1 AS CHAR), DATE_ADD('2024-04-01', INTERVAL seq % 365 DAY), 1000 + seq % 977, "
            "ELT(1 + seq % 5, 'A', 'B', 'C', 'D', 'I'), 0 FROM seq_1_to_100000"));
        MainConn.execute(QStringLiteral(
            "INSERT INTO mast_trm (autotrno, mauto, code, crdb, amount, tr_no, mtr_no, typetra, tr_date) "
            "SELECT h.autotrno, CONCAT(h.autotrno, LPAD(n.seq, 3, '0')), 1 + (h.id * 7 + n.seq * 131) % 50000, "
            "IF(n.seq = 1, 'D', 'C'), 100 + n.seq, h.tr_no, h.tr_no, h.typetra, h.tr_date "
            "FROM mast_tra h JOIN seq_1_to_3 n"));
        MainConn.execute(QStringLiteral("ANALYZE TABLE mast_tra, mast_trm, Master"));
    }
    ~Year() { BenchDb::dropScratch(server, name); }
};

Year &year()
{
    static Year y;
    return y;
}

void OpenWindow(benchmark::State &state)
{
    year();
    for (auto _ : state) {
        FrmTransnew w(MainConn, Conn);
        benchmark::DoNotOptimize(w.CurrentId);
    }
}
BENCHMARK(OpenWindow)->Unit(benchmark::kMillisecond);

void NextStep(benchmark::State &state)
{
    year();
    FrmTransnew w(MainConn, Conn);
    w.firstClick();
    for (auto _ : state) {
        w.nextClick();
        if (w.CurrentId >= 99990) {
            state.PauseTiming();
            w.firstClick();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(NextStep)->Unit(benchmark::kMillisecond);

void PreviousStep(benchmark::State &state)
{
    year();
    FrmTransnew w(MainConn, Conn);
    for (auto _ : state) {
        w.previousClick();
        if (w.CurrentId <= 10) {
            state.PauseTiming();
            w.lastClick();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(PreviousStep)->Unit(benchmark::kMillisecond);

// The locate dialog answered with a bank receipt of book 01, a number further on each time.
void locateBankReceipts(int &number)
{
    FrmTransnew::showLocate = [&number](Connection &, QWidget *) {
        number = number % 19000 + 37;
        return LocateChecks::Criteria{QStringLiteral("BR"), QStringLiteral("01"), QString::number(number)};
    };
}

void FindVoucher(benchmark::State &state)
{
    year();
    FrmTransnew w(MainConn, Conn);
    int number = 1;
    locateBankReceipts(number);
    for (auto _ : state)
        w.findClick();
}
BENCHMARK(FindVoucher)->Unit(benchmark::kMillisecond);

// The floor of a show: the header by id, its lines by key, their ledgers' names
// and balances by id, the header ledger's balance by id. Each a voucher further on.
void floorOfAShow(long long &id)
{
    id = id % 99000 + 101;
    const ResultData h = MainConn.fetch(QStringLiteral("select * from mast_tra where id = ") + QString::number(id));
    const QString key = h.rows[0][1].toString();
    const ResultData l = MainConn.fetch(QStringLiteral("select * from mast_trm where autotrno = '") + key + QStringLiteral("'"));
    QStringList codes;
    for (const auto &r : l.rows)
        codes << r[4].toString();
    MainConn.fetch(QStringLiteral("select ac_code, ac_name, cl_bal from master where autotrno in (") + codes.join(u',') + u')');
    MainConn.fetch(QStringLiteral("select cl_bal from master where autotrno = 1"));
}

void FloorOfAShow(benchmark::State &state)
{
    year();
    long long id = 1;
    for (auto _ : state)
        floorOfAShow(id);
}
BENCHMARK(FloorOfAShow)->Unit(benchmark::kMillisecond);

// Next and Find beside the floor of a show, taken in turn: times_floor is the
// figure to read.
void NextStepBesideFloor(benchmark::State &state)
{
    year();
    FrmTransnew w(MainConn, Conn);
    w.firstClick();
    BenchDb::BesideFloor beside;
    long long id = 1;
    for (auto _ : state) {
        if (w.CurrentId >= 99990)
            w.firstClick();
        beside.work([&] { w.nextClick(); });
        beside.floor([&] { floorOfAShow(id); });
    }
    beside.report(state);
}
BENCHMARK(NextStepBesideFloor)->Unit(benchmark::kMillisecond)->Apply(BenchDb::runs<300>);

void FindBesideFloor(benchmark::State &state)
{
    year();
    FrmTransnew w(MainConn, Conn);
    int number = 1;
    locateBankReceipts(number);
    BenchDb::BesideFloor beside;
    long long id = 1;
    for (auto _ : state) {
        beside.work([&] { w.findClick(); });
        beside.floor([&] { floorOfAShow(id); });
    }
    beside.report(state);
}
BENCHMARK(FindBesideFloor)->Unit(benchmark::kMillisecond)->Apply(BenchDb::runs<300>);

// The count a show puts under the paging buttons, alone.
void KeyedVoucherCount(benchmark::State &state)
{
    year();
    for (auto _ : state)
        benchmark::DoNotOptimize(VoucherQueries::keyedVoucherCount(MainConn));
}
BENCHMARK(KeyedVoucherCount)->Unit(benchmark::kMillisecond);

// One round trip of the smallest statement: what every further query of a step costs.
void OneRoundTrip(benchmark::State &state)
{
    year();
    for (auto _ : state)
        benchmark::DoNotOptimize(MainConn.scalar(QStringLiteral("select 1")));
}
BENCHMARK(OneRoundTrip)->Unit(benchmark::kMillisecond);

void ViewList(benchmark::State &state)
{
    year();
    for (auto _ : state) {
        const ResultData d = MainConn.fetch(VoucherQueries::viewQuery(YearDb));
        state.counters["rows"] = double(d.rows.size());
    }
}
BENCHMARK(ViewList)->Unit(benchmark::kMillisecond)->Apply(BenchDb::runs<2>);

// The window's View: the list of every voucher line read into the lookup dialog,
// laid out and shown, ready for the operator (who picks nothing here).
void ViewListShown(benchmark::State &state)
{
    year();
    FrmTransnew w(MainConn, Conn);
    int rows = 0;
    const LookupOpener previous = setLookupOpener([&rows](const LookupRequest &, QWidget *) {
        SelectedHelpFilter dialog(LookupKinds::Connections{Conn, MainConn});
        if (!dialog.loadRows())
            return;
        dialog.show();
        dialog.activate();
        QApplication::processEvents();
        rows = dialog.list().GridArray().rowCount();
    });
    for (auto _ : state) {
        rows = 0;
        w.viewClick();
        if (rows == 0) {
            state.SkipWithError("the list did not load");
            break;
        }
    }
    setLookupOpener(previous);
    state.counters["rows"] = rows;
}
BENCHMARK(ViewListShown)->Unit(benchmark::kMillisecond)->Apply(BenchDb::runs<2>);

}  // namespace

// ---- Save and edit of a 20-line voucher ---------------------------------------------
// A new bank payment of 20 lines saved, and a stored one edited (taken out at Edit,
// saved again), beside the floor: the same row changes as three set-based
// statements in one transaction (the header row, the lines, the balances), and
// for the edited voucher's save a fourth that deletes its stored lines.

namespace {

VoucherLines::Rows twentyLines(long long id)
{
    VoucherLines::Rows rows;
    for (int n = 1; n <= 20; ++n) {
        std::vector<DbValue> row(VoucherLines::ColumnCount, DbValue(QString()));
        row[VoucherLines::Number] = DbValue(QStringLiteral("1"));
        row[VoucherLines::LedgerCode] = DbValue(QStringLiteral("L%1").arg(100 + n * 37));
        row[VoucherLines::Amount] = DbValue(QStringLiteral("%1.25").arg(100 + n));
        row[VoucherLines::Side] = DbValue(QStringLiteral("D"));
        row[VoucherLines::LineKey] = DbValue(voucherKey(QStringLiteral("24"), QStringLiteral("B"), id)
                                             + QStringLiteral("%1").arg(n, 3, 10, QChar(u'0')));
        rows.push_back(row);
    }
    return rows;
}

VoucherStore::Header paymentHeader(long long id, bool adding)
{
    VoucherStore::Header h;
    h.id = id;
    h.adding = adding;
    h.type = QStringLiteral("BP");
    h.book = QStringLiteral("01");
    h.ledgerCode = QStringLiteral("L1");
    h.date = QStringLiteral("15/06/2024");
    h.number = QStringLiteral("7");
    h.amount = Decimal::fromText(QStringLiteral("-2230"));
    h.entryLetter = QStringLiteral("B");
    h.debitHeader = false;
    return h;
}

long long reserveRow()
{
    MainConn.execute(QStringLiteral("Insert into mast_tra (id,InEdit) values(null,1)"));
    return MainConn.lastInsertId();
}

void countStatements(benchmark::State &state, const std::function<void()> &unit)
{
    MainConn.clearStatementLog();
    MainConn.setStatementLogging(true);
    unit();
    MainConn.setStatementLogging(false);
    state.counters["statements"] = double(MainConn.statementLog().size());
}

}  // namespace

void SaveNewVoucher(benchmark::State &state)
{
    year();
    for (auto _ : state) {
        state.PauseTiming();
        const long long id = reserveRow();
        const VoucherLines::Rows lines = twentyLines(id);
        state.ResumeTiming();
        countStatements(state, [&] { VoucherStore::save(MainConn, year().context, paymentHeader(id, true), lines); });
    }
}
BENCHMARK(SaveNewVoucher)->Unit(benchmark::kMillisecond);

// The edit of the voucher in two parts, as the window runs them: the take-out at
// Edit (its own unit of work: the row held, the voucher out of its ledgers) and
// the Save of the edited voucher (the old lines deleted, the header and lines
// written again, the ledgers posted). Each is timed alone, the other part run
// outside the timed region.
void TakeOutAtEdit(benchmark::State &state)
{
    year();
    const long long id = reserveRow();
    VoucherStore::save(MainConn, year().context, paymentHeader(id, true), twentyLines(id));
    const VoucherLines::Rows lines = twentyLines(id);
    for (auto _ : state) {
        countStatements(state, [&] { VoucherStore::takeForEdit(MainConn, year().context, id); });
        state.PauseTiming();
        VoucherStore::save(MainConn, year().context, paymentHeader(id, false), lines);
        state.ResumeTiming();
    }
}
BENCHMARK(TakeOutAtEdit)->Unit(benchmark::kMillisecond);

void SaveEditedVoucher(benchmark::State &state)
{
    year();
    const long long id = reserveRow();
    VoucherStore::save(MainConn, year().context, paymentHeader(id, true), twentyLines(id));
    const VoucherLines::Rows lines = twentyLines(id);
    for (auto _ : state) {
        state.PauseTiming();
        VoucherStore::takeForEdit(MainConn, year().context, id);
        state.ResumeTiming();
        countStatements(state, [&] { VoucherStore::save(MainConn, year().context, paymentHeader(id, false), lines); });
    }
}
BENCHMARK(SaveEditedVoucher)->Unit(benchmark::kMillisecond);

namespace {

// The row changes of the save above written as plain set-based statements: the
// header row with every column the save sets, the 20 lines with every column the
// save writes, and the 21 balances by one CASE.
QString floorHeader(const QString &key, long long id, bool adding)
{
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
    return QStringLiteral("update mast_tra set ") + (adding ? QStringLiteral("autotrno = '") + key + QStringLiteral("', ") : QString())
           + QStringLiteral("cr_acc = 1, db_acc = null, typetra = 'BP', tr_date = '2024-06-15', entry_code = 'B', "
                            "tr_no = '7', tr_des = '', amount = -2230.00, fd_type = '01', trmnthc = '06', trmnth = 6, "
                            "InEdit = 0, ")
           + (adding ? QStringLiteral("AddUser = 1, AddDateTime = '") : QStringLiteral("EditUser = 1, EditDateTime = '")) + now
           + QStringLiteral("' where id = ") + QString::number(id);
}

QString floorLines(const QString &key)
{
    QStringList values;
    for (int n = 1; n <= 20; ++n)
        values << QStringLiteral("(1, %1.25, '1', 'BP', 'B', '%2', %3, '2024-06-15', 6, '06', '7', 'D', '', '', '', '', "
                                 "'', '%2%4', 1, NULL, 0, NULL, -1, 0)")
                      .arg(100 + n)
                      .arg(key)
                      .arg(100 + n * 37)
                      .arg(n, 3, 10, QChar(u'0'));
    return QStringLiteral("insert into mast_trm (cr_acc, amount, tr_no, typetra, entry_code, autotrno, code, tr_date, "
                          "trmnth, trmnthc, mtr_no, crdb, tr_des, modepay, bankname, branch, cheque, mauto, bankto_bank, "
                          "bank_date, bank_flg, bankto_date, bankto_flg, srno) values ")
           + values.join(u',');
}

QString floorBalances()
{
    QString cases;
    QStringList ids{QStringLiteral("1")};
    for (int n = 1; n <= 20; ++n) {
        cases += QStringLiteral(" WHEN %1 THEN %2.25").arg(100 + n * 37).arg(100 + n);
        ids << QString::number(100 + n * 37);
    }
    return QStringLiteral("update Master set cl_bal = ROUND(IFNULL(cl_bal,0) + CASE autotrno") + cases
           + QStringLiteral(" WHEN 1 THEN -2230.00 END, 2) where autotrno in (") + ids.join(u',') + u')';
}

}  // namespace

namespace {

// The floor of a new voucher's save: the header row, the 20 lines and the 21
// balances as three set-based statements in one transaction.
void floorOfASave(long long id)
{
    const QString key = voucherKey(QStringLiteral("24"), QStringLiteral("B"), id);
    Transaction t(MainConn);
    MainConn.execute(floorHeader(key, id, true));
    MainConn.execute(floorLines(key));
    MainConn.execute(floorBalances());
    t.commit();
}

// The floor of an edited voucher's save: the same three statements after the one
// that deletes the stored lines, since an edit writes its lines again.
void floorOfAnEditedSave(long long id)
{
    const QString key = voucherKey(QStringLiteral("24"), QStringLiteral("B"), id);
    Transaction t(MainConn);
    MainConn.execute(QStringLiteral("delete from mast_trm where autotrno = '") + key + u'\'');
    MainConn.execute(floorHeader(key, id, false));
    MainConn.execute(floorLines(key));
    MainConn.execute(floorBalances());
    t.commit();
}

}  // namespace

void FloorOfASave(benchmark::State &state)
{
    year();
    for (auto _ : state) {
        state.PauseTiming();
        const long long id = reserveRow();
        state.ResumeTiming();
        countStatements(state, [&] { floorOfASave(id); });
    }
}
BENCHMARK(FloorOfASave)->Unit(benchmark::kMillisecond);

void FloorOfAnEditedSave(benchmark::State &state)
{
    year();
    const long long id = reserveRow();
    VoucherStore::save(MainConn, year().context, paymentHeader(id, true), twentyLines(id));
    for (auto _ : state)
        countStatements(state, [&] { floorOfAnEditedSave(id); });
}
BENCHMARK(FloorOfAnEditedSave)->Unit(benchmark::kMillisecond);

// The saves and their floors taken in turn, so that a machine whose load drifts
// weighs on both alike: times_floor is the figure to read.
void NewSaveBesideFloor(benchmark::State &state)
{
    year();
    BenchDb::BesideFloor beside;
    for (auto _ : state) {
        const long long saved = reserveRow(), floored = reserveRow();
        const VoucherLines::Rows lines = twentyLines(saved);
        const VoucherStore::Header header = paymentHeader(saved, true);
        beside.work([&] { VoucherStore::save(MainConn, year().context, header, lines); });
        beside.floor([&] { floorOfASave(floored); });
    }
    beside.report(state);
}
BENCHMARK(NewSaveBesideFloor)->Unit(benchmark::kMillisecond)->Apply(BenchDb::runs<400>);

void EditedSaveBesideFloor(benchmark::State &state)
{
    year();
    const long long saved = reserveRow(), floored = reserveRow();
    VoucherStore::save(MainConn, year().context, paymentHeader(saved, true), twentyLines(saved));
    VoucherStore::save(MainConn, year().context, paymentHeader(floored, true), twentyLines(floored));
    const VoucherLines::Rows lines = twentyLines(saved);
    const VoucherStore::Header header = paymentHeader(saved, false);
    BenchDb::BesideFloor beside;
    for (auto _ : state) {
        VoucherStore::takeForEdit(MainConn, year().context, saved);
        beside.work([&] { VoucherStore::save(MainConn, year().context, header, lines); });
        beside.floor([&] { floorOfAnEditedSave(floored); });
    }
    beside.report(state);
}
BENCHMARK(EditedSaveBesideFloor)->Unit(benchmark::kMillisecond)->Apply(BenchDb::runs<400>);

// ---- The window's Save beside the store's ---------------------------------------------
// A 20-line bank payment keyed in the window (Add, the type, the book, the date
// drawing its number, the lines put on its grid) and saved by its Save, taken in
// turn with the store's save of the same voucher: times_store is what the window
// adds to the store's work (its checks, the voucher shown as stored, the buttons).
// /1 the same for the Save of an edit (taken at Edit, outside the timed region).

namespace {

bool keyPayment(FrmTransnew &w)
{
    w.addClick();
    w.Text1(0)->setText(QStringLiteral("BP"));
    w.typeBoxLeft(w.Text1(1));
    w.Text1(1)->setText(QStringLiteral("01"));
    w.bookBoxLeft(w.MaskEdBox1(0));
    w.MaskEdBox1(0)->setText(QStringLiteral("15/06/2024"));
    // The date's leave check would open the book's voucher of the day: the
    // generated year has one on every day.
    if (!w.dateBoxValidate(w.MyTrno))
        return false;
    w.setGridRows(twentyLines(w.CurrentId));
    w.Calculate_total();
    return true;
}

}  // namespace

void WindowSaveBesideStoreSave(benchmark::State &state)
{
    year();
    // The workstation's open year, as the window's date checks read it.
    YearStartDate = QStringLiteral("01/04/2024");
    YearEndDate = QStringLiteral("31/03/2025");
    YearShort = QStringLiteral("24");
    UserId = 1;
    IsAdmin = true;
    const bool edited = state.range(0) == 1;
    FrmTransnew w(MainConn, Conn);
    const long long stored = reserveRow();
    VoucherStore::save(MainConn, year().context, paymentHeader(stored, true), twentyLines(stored));
    const VoucherLines::Rows storedLines = twentyLines(stored);
    if (edited && (!keyPayment(w) || (w.saveClick(), !FormMode.isEmpty()))) {
        state.SkipWithError("the voucher was not saved");
        return;
    }
    BenchDb::BesideFloor beside;
    for (auto _ : state) {
        state.PauseTiming();
        bool keyed = true;
        if (edited) {
            w.editClick();
            keyed = FormMode == QLatin1String("EDIT");
        } else {
            keyed = keyPayment(w);
        }
        const long long id = edited ? stored : reserveRow();
        if (edited)
            VoucherStore::takeForEdit(MainConn, year().context, stored);
        const VoucherLines::Rows lines = edited ? storedLines : twentyLines(id);
        state.ResumeTiming();
        if (!keyed) {
            state.SkipWithError("the voucher was not keyed");
            break;
        }
        beside.work([&] { w.saveClick(); });
        if (!FormMode.isEmpty()) {
            state.SkipWithError("the window did not save");
            break;
        }
        beside.floor([&] { VoucherStore::save(MainConn, year().context, paymentHeader(id, !edited), lines); });
    }
    beside.report(state, "store_ms", "times_store");
}
BENCHMARK(WindowSaveBesideStoreSave)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Apply(BenchDb::runs<100>);
