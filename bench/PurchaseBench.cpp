// The Save of an edited 20-line GST purchase through the purchase window (the
// stored posting taken off, the lines written, a stale line taxed again, the
// header written from the lines, the edited posting and outstanding bill
// applied, the saved bill shown again), beside its floor: the same row changes
// sent set-based in one transaction. Counters: the statements sent and the calls
// to the server that carried them.

#include "bench/BenchDb.h"
#include "common/Globals.h"
#include "platform/MessageLayer.h"
#include "platform/controls/LineGrid.h"
#include "platform/controls/MaskedDateBox.h"
#include "platform/controls/TextBox.h"
#include "platform/db/Connection.h"
#include "trading/PurchaseKinds.h"
#include "trading/TradingWindow.h"

#include <benchmark/benchmark.h>

namespace {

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
        MainConn.execute(QStringLiteral("INSERT INTO Master (AutoTrNo, AC_CODE, AC_NAME, CL_BAL) VALUES (3, 'PU', "
                                        "'Purchases', 0), (5, 'C', 'CGST', 0), (6, 'G', 'SGST', 0), (10, 'SU', 'Supplier', 0)"));
        MainConn.execute(QStringLiteral("INSERT INTO FormMast (AutoTrNo, Code, TPer1, TPer2, TPer3, Party_Autotrno, "
                                        "Party_Autotrno1) VALUES (2, 'G18', 9, 9, 18, 5, 6)"));
        MainConn.execute(QStringLiteral("INSERT INTO UnitMast (Autotrno, Code, Name) VALUES (3, 'NOS', 'Numbers')"));
        MainConn.execute(QStringLiteral(
            "INSERT INTO ItemMaster (Autotrno, ItemCode, ItemDesc, UnitAuto, GSTAuto, ClQty, ClValue) SELECT seq, "
            "CONCAT('IT', seq), CONCAT('Item ', seq), 3, 2, 0, 0 FROM seq_1_to_50"));
        MainConn.execute(QStringLiteral("INSERT INTO EntryType (Srno, Name, AcAuto, PartyAuto) VALUES ('1', 'Purchase', 3, 10)"));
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

// One line of 2 at 100.00, 9% + 9%, as the grid leaves a worked-out line.
void setLine(TradingWindow &w, int row, int qty)
{
    const TradingKind &k = w.kind();
    auto set = [&](LineRole role, const DbValue &v) { w.LineArray.setValue(row, k.column(role), v); };
    set(LineRole::Item, DbValue(1 + row));
    set(LineRole::ItemDesc, DbValue(1 + row));
    set(LineRole::Qty, DbValue(qty));
    set(LineRole::KeyedRate, DbValue(100));
    set(LineRole::KeyedAmount, DbValue(qty * 100));
    set(LineRole::Taxable, DbValue(qty * 100));
    set(LineRole::TaxCode, DbValue(2));
    set(LineRole::TaxPer, DbValue(18));
    set(LineRole::TaxAmt, DbValue(36));
    set(LineRole::TaxPer1, DbValue(9));
    set(LineRole::TaxAmt1, DbValue(18));
    set(LineRole::TaxPer2, DbValue(9));
    set(LineRole::TaxAmt2, DbValue(18));
    set(LineRole::Net, DbValue(236));
}

long savedPurchase(TradingWindow &w)
{
    w.addClick();
    w.MSK(0)->setText(QStringLiteral("01/06/2024"));
    w.txt(3)->setText(QStringLiteral("S/1"));
    w.LineArray.resize(20, int(w.kind().columns.size()));
    for (int row = 0; row < 20; ++row)
        setLine(w, row, 2);
    w.TDB1->reBind();
    w.saveClick();
    return w.CurAutotrno;
}

// The edit's Save through the window: the first line's quantity changed after its
// tax was worked out, so the Save taxes it again.
void SaveEditedPurchaseOf20LinesThroughTheWindow(benchmark::State &state)
{
    fixture();
    TradingWindow w(PurchaseKinds::purchaseGst());
    if (savedPurchase(w) <= 0) {
        state.SkipWithError("the purchase was not saved");
        return;
    }
    MainConn.setStatementLogging(true);
    long long statements = 0, calls = 0;
    int qty = 2;
    for (auto _ : state) {
        state.PauseTiming();
        w.editClick();
        qty = qty == 2 ? 3 : 2;
        const TradingKind &k = w.kind();
        w.LineArray.setValue(0, k.column(LineRole::Qty), DbValue(qty));
        w.LineArray.setValue(0, k.column(LineRole::KeyedAmount), DbValue(qty * 100));
        w.LineArray.setValue(0, k.column(LineRole::Taxable), DbValue(qty * 100));
        MainConn.clearStatementLog();
        state.ResumeTiming();
        w.saveClick();
        // A call may carry several statements, one a line.
        calls = MainConn.statementLog().size();
        statements = 0;
        for (const QString &sent : MainConn.statementLog())
            statements += sent.count(QStringLiteral(";\n")) + 1;
        if (w.EditMode) {
            state.SkipWithError("the edit was not saved");
            break;
        }
    }
    MainConn.setStatementLogging(false);
    state.counters["statements"] = double(statements);
    state.counters["calls"] = double(calls);
}
BENCHMARK(SaveEditedPurchaseOf20LinesThroughTheWindow)->Unit(benchmark::kMillisecond);

// The floor: the rows that edit changes, each changed once, set-based, in one
// transaction: the header, the line, the five ledgers, the item and the bill.
void SameRowChangesSetBased(benchmark::State &state)
{
    fixture();
    const long id = long(MainConn.scalar(QStringLiteral("select max(Autotrno) from Pur_Mast")).toLongLong());
    const long line = long(MainConn.scalar(QStringLiteral("select min(Autotrno) from Pur_Sub where MainAuto = %1").arg(id))
                               .toLongLong());
    const QString code = MainConn.scalar(QStringLiteral("select ACAutotrno from Pur_Mast where Autotrno = %1").arg(id)).toString();
    int sign = 1;
    for (auto _ : state) {
        sign = -sign;
        const QString d = QString::number(sign * 100), t = QString::number(sign * 9), n = QString::number(sign * 118);
        MainConn.beginTrans();
        MainConn.execute(QStringLiteral("UPDATE Pur_Mast SET AMOUNT = AMOUNT + %1, TAXAMT = TAXAMT + 2 * %2, TAXAMT1 = "
                                        "TAXAMT1 + %2, TAXAMT2 = TAXAMT2 + %2, GrossAmount = GrossAmount + %3, NetAmount = "
                                        "NetAmount + %3, EditDateTime = NOW(), InEdit = 0 WHERE Autotrno = %4")
                             .arg(d, t, n)
                             .arg(id));
        MainConn.execute(QStringLiteral("UPDATE Pur_Sub SET Qty = Qty + %1 / 100, Amount = Amount + %1, TaxableAmt = "
                                        "TaxableAmt + %1, TaxAmt = TaxAmt + 2 * %2, TaxAmt1 = TaxAmt1 + %2, TaxAmt2 = "
                                        "TaxAmt2 + %2, NetAmount = NetAmount + %3 WHERE Autotrno = %4")
                             .arg(d, t, n)
                             .arg(line));
        MainConn.execute(QStringLiteral("UPDATE Master SET cl_bal = ROUND(cl_bal + CASE AutoTrNo WHEN 10 THEN -%3 WHEN 3 "
                                        "THEN %1 ELSE %2 END, 2) WHERE AutoTrNo IN (3, 5, 6, 10)")
                             .arg(d, t, n));
        MainConn.execute(QStringLiteral("UPDATE ItemMaster SET ClQty = ClQty + %1 / 100, ClValue = ClValue + %1 WHERE "
                                        "Autotrno = 1")
                             .arg(d));
        MainConn.execute(QStringLiteral("UPDATE A_Mast SET bill_amt = bill_amt + %1 WHERE autotrno = '%2'").arg(n, code));
        MainConn.commitTrans();
    }
}
BENCHMARK(SameRowChangesSetBased)->Unit(benchmark::kMillisecond);

}  // namespace
