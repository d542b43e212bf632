// The profit and loss run over the generated year of 100,000 documents and 50,000
// ledgers with 200 depreciable assets: the whole run (the last journals taken
// back, the schedule, the statement, PARA, the closing and depreciation journals
// and their postings, then the work tables) beside the floor of one set-based
// pass that takes back and writes the same journals, moves the same balances and
// writes the statement's lines.

#include "bench/BenchDb.h"
#include "bench/GeneratedYear.h"
#include "common/Globals.h"
#include "common/YearContext.h"
#include "platform/MessageLayer.h"
#include "platform/db/SqlText.h"
#include "reports/final/ProfitLossRun.h"
#include "schema/SchemaInstaller.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// Ledgers of ids the generated year leaves free (its own run to 21, bank charges).
constexpr int CapitalX = 31;
constexpr int CapitalY = 32;
constexpr int Depreciation = 33;
constexpr int ProfitAndLoss = 34;
// The four ids ascend, so checking the lowest and the highest keeps all of them clear of the
// generated ledgers on both sides.
static_assert(CapitalX > GeneratedYear::BankCharges && ProfitAndLoss < GeneratedYear::FirstParty);

// The generated books made ready for a closing. The order in the constructor matters: ledgers
// first, then the PARA rows that point at them, then the globals and the context that name the
// same databases and ledgers.
struct Books : BenchDb::GeneratedBooks {
    YearContext context;  // the generated year 2024-25 with its special ledgers
    Books() : GeneratedBooks(true)
    {
        // Two partners, the depreciation and profit and loss ledgers, and 200
        // parties of the asset side made depreciable.
        year.execute(QStringLiteral("INSERT INTO Master (AutoTrNo, AC_CODE, AC_NAME, CT_CODE, OP_BAL, CL_BAL) VALUES "
                                    "(%1, 'CAPX', 'X CAPITAL', 906, -500000, -500000), (%2, 'CAPY', 'Y CAPITAL', 906, -300000, "
                                    "-300000), (%3, 'DEPR', 'DEPRECIATION A/C', 903, 0, 0), (%4, 'PLAC', 'PLA/C', 903, 0, 0)")
                         .arg(CapitalX)
                         .arg(CapitalY)
                         .arg(Depreciation)
                         .arg(ProfitAndLoss));
        // This touches every 'E' row there is, so it has to come before the insert of Y's row; run
        // after it, both rows would name CapitalX at 60.
        year.execute(QStringLiteral("UPDATE PARA SET Db_Acc = %1, Cap_per = 60 WHERE fd_Type = 'E'").arg(CapitalX));
        year.execute(QStringLiteral("INSERT INTO PARA (fd_Type, Name, Amount, Db_Acc, Cap_per) VALUES ('E', 'Y', 0, %1, 40)")
                         .arg(CapitalY));
        // Odd ids from 2001 to 2399 make the 200 ledgers. ABS gives each a positive opening value,
        // even where its closing balance is a credit, held as a negative.
        year.execute(QStringLiteral("UPDATE Master SET DeprecitionReq = 1, DeprecitionRate = 15, OP_BAL = ABS(CL_BAL) WHERE "
                                    "AutoTrNo BETWEEN 2001 AND 2400 AND AutoTrNo % 2 = 1"));
        MasterDbName = masterName;
        YearDb = yearName;
        GeneratedYear::describeYear(context);
        // Set after describeYear, so that nothing it puts into the context can replace these two
        // ledgers.
        context.plAuto = ProfitAndLoss;
        context.depriAuto = Depreciation;
    }
};

Books &books()
{
    // Built at the first call and kept until the program ends, so repeated runs share one set of
    // books, with the journals the last pass left in them.
    static Books b;
    return b;
}

// The floor: the same journals and balance changes and the statement's lines, in
// as few statements as the server allows, in one transaction.
void setBasedPass(Books &b)
{
    Connection &y = b.year;
    const QString master = SqlText::identifier(b.masterName);
    // Net movement by ledger, debits positive and credits negative: 500 debited and 200 credited
    // give 300. This is only SQL text, read afresh by each statement that holds it, so the same
    // string serves to take the old journals off and, at the end, to put the new ones on.
    const QString lines = QStringLiteral("(SELECT code, SUM(IF(BINARY crdb = 'C', -amount, amount)) AS amount FROM mast_trm "
                                         "WHERE mid(autotrno,1,5) IN ('24P&L', '24DEP') GROUP BY code) p");
    y.beginTrans();
    // Has to run before the deletes, since the amounts to take off are summed from the very lines
    // they remove.
    y.execute(QStringLiteral("UPDATE Master m JOIN ") + lines + QStringLiteral(" ON p.code = m.AutoTrNo SET m.CL_BAL = m.CL_BAL - p.amount"));
    y.execute(QStringLiteral("DELETE FROM mast_tra WHERE mid(autotrno,1,5) IN ('24P&L', '24DEP')"));
    y.execute(QStringLiteral("DELETE FROM mast_trm WHERE mid(autotrno,1,5) IN ('24P&L', '24DEP')"));
    y.execute(QStringLiteral("DELETE FROM Depreciation"));
    // The LEFT JOIN keeps an asset without movements, with zeros. Additions up to 30 September go
    // to above180 and those from 1 October to Below180; bank and cash receipts go to Deletion. A
    // credit journal line counts in none of the three.
    y.execute(QStringLiteral(
        "INSERT INTO Depreciation (LedgerAuto, LedgerName, OpBal, DepreciationRate, above180, Below180, Deletion) "
        "SELECT m.AutoTrNo, m.AC_NAME, m.OP_BAL, m.DeprecitionRate, "
        "IFNULL(SUM(IF((t.typetra IN ('BP', 'CP') OR (t.typetra = 'MJ' AND t.crdb = 'D')) AND t.tr_date <= '2024-09-30', t.amount, 0)), 0), "
        "IFNULL(SUM(IF((t.typetra IN ('BP', 'CP') OR (t.typetra = 'MJ' AND t.crdb = 'D')) AND t.tr_date >= '2024-10-01', t.amount, 0)), 0), "
        "IFNULL(SUM(IF(t.typetra IN ('BR', 'CR'), t.amount, 0)), 0) "
        "FROM Master m LEFT JOIN mast_trm t ON t.code = m.AutoTrNo AND t.tr_date BETWEEN '2024-04-01' AND '2025-03-31' "
        "WHERE m.DeprecitionReq = 1 GROUP BY m.AutoTrNo"));
    // The server assigns from left to right, so ClBal reads the Total and DepreciationAmt just
    // set; moved forward, it would use stale values. Below180 bears half the rate: opening 10000,
    // above180 2000, Below180 1000, Deletion 500 at 15% give Total 12500, depreciation 1725 + 75 =
    // 1800 and ClBal 10700.
    y.execute(QStringLiteral("UPDATE Depreciation SET Total = OpBal + above180 + Below180 - Deletion, DepreciationAmt = "
                             "ROUND(((OpBal + above180 - Deletion) * (DepreciationRate / 100)) + (Below180 * DepreciationRate / 200), 0), "
                             "ClBal = Total - DepreciationAmt"));
    // The statement's lines and the result.
    b.master.execute(QStringLiteral("Truncate TempCredit; Truncate TempDebit; Truncate TempRec"));
    const QString from = QStringLiteral(" FROM Master m JOIN ") + master
                         + QStringLiteral(".Category c ON c.AutoTrNo = m.CT_CODE WHERE c.BalFlag IN (3, 4)");
    for (const bool debit : {true, false}) {
        // The sign is turned for the credit side, so both tables hold positive figures: a balance
        // of -700 goes to TempCredit as 700. A zero balance passes neither test and gets no line.
        const QString amount = debit ? QStringLiteral("m.CL_BAL") : QStringLiteral("-m.CL_BAL");
        y.execute(QStringLiteral("INSERT INTO ") + master + (debit ? QStringLiteral(".TempDebit") : QStringLiteral(".TempCredit"))
                  + QStringLiteral(" (autotrno, rec_no, ac_code, ac_name, ") + (debit ? QStringLiteral("Debit") : QStringLiteral("credit"))
                  + QStringLiteral(", IsLed, grp, Opening) SELECT m.AutoTrNo, ROW_NUMBER() OVER (ORDER BY m.AutoTrNo), m.AC_CODE, "
                                   "m.AC_NAME, ")
                  + amount + QStringLiteral(", 1, m.CT_CODE, COALESCE(m.OP_BAL, 0)") + from + QStringLiteral(" AND ") + amount
                  + QStringLiteral(" > 0"));
    }
    // Credit balances are negative, so the negated sum is positive for a profit. Depreciation is
    // subtracted separately because its journals have been taken back and are not yet posted
    // again. Balances summing to -900, an Amount of 50 and depreciation of 150 give 800.
    const QString result = y.scalar(QStringLiteral("SELECT -SUM(m.CL_BAL) + (SELECT Amount FROM PARA WHERE fd_Type = 'C' LIMIT 1) - "
                                                   "(SELECT IFNULL(SUM(DepreciationAmt), 0) FROM Depreciation)")
                                    + from)
                               .toString();
    // A result of 800 puts 800 in the 'D' row, 480 in X's row at 60 and 320 in Y's at 40.
    y.execute(QStringLiteral("UPDATE PARA SET Amount = IF(fd_Type = 'D', %1, ROUND(%1 * Cap_per / 100, 2)) WHERE fd_Type IN ('D', 'E')")
                  .arg(result));
    // The journals: numbers drawn in one step, keys and lines by the server.
    const long long n = y.scalar(QStringLiteral("SELECT COUNT(*) FROM Depreciation WHERE DepreciationAmt > 0")).toLongLong();
    // FOR UPDATE holds the counter's row until the commit, so no other session can draw the same
    // numbers in between.
    const long long first = y.scalar(QStringLiteral("SELECT trno FROM NoMast WHERE typetra = 'MJ' ORDER BY autotrno LIMIT 1 FOR UPDATE"))
                                .toLongLong() + 1;
    // One number for the closing journal and n for depreciation. With 40 stored and n = 200, the
    // closing takes 41, depreciation 42 to 241, and 241 is stored. The ORDER BY and LIMIT pick the
    // same row that was locked.
    y.execute(QStringLiteral("UPDATE NoMast SET trno = trno + %1 WHERE typetra = 'MJ' ORDER BY autotrno LIMIT 1").arg(n + 1));
    y.execute(QStringLiteral("INSERT INTO mast_tra (autotrno, db_acc, amount, entry_code, typetra, tr_no, tr_date, tr_des) VALUES "
                             "('24P&L000001', %1, ABS(%2), 'I', 'MJ', %3, '2025-03-31', 'NET PROFIT B/F. FROM PROFIT & LOSS A/C')")
                  .arg(GeneratedYear::Journal)
                  .arg(result)
                  .arg(first));
    y.execute(QStringLiteral("INSERT INTO mast_trm (autotrno, mauto, db_acc, code, crdb, amount, entry_code, typetra, tr_date, tr_des) "
                             "SELECT '24P&L000001', CONCAT('24P&L000001', LPAD(ROW_NUMBER() OVER (ORDER BY AUTONO), 3, '0')), %1, Db_Acc, "
                             "IF(Amount >= 0, 'C', 'D'), ABS(Amount), 'I', 'MJ', '2025-03-31', 'NET PROFIT' FROM PARA WHERE fd_Type = 'E' "
                             "AND Db_Acc <> 0 UNION ALL SELECT '24P&L000001', '24P&L000001999', %1, %2, IF(%3 >= 0, 'D', 'C'), "
                             "(SELECT SUM(ABS(Amount)) FROM PARA WHERE fd_Type = 'E' AND Db_Acc <> 0), 'I', 'MJ', '2025-03-31', 'NET PROFIT'")
                  .arg(GeneratedYear::Journal)
                  .arg(ProfitAndLoss)
                  .arg(result));
    // The filter applies before the numbering, so n runs from 1 without gaps up to the count drawn
    // above. Headers and lines both take their keys from it, and the fixed order gives an asset
    // the same n in both.
    const QString rows = QStringLiteral("(SELECT LedgerAuto, LedgerName, DepreciationAmt, ROW_NUMBER() OVER (ORDER BY LedgerAuto) AS n "
                                        "FROM Depreciation WHERE DepreciationAmt > 0) d");
    y.execute(QStringLiteral("INSERT INTO mast_tra (autotrno, db_acc, amount, entry_code, typetra, tr_no, tr_date, tr_des) SELECT "
                             "CONCAT('24DEP', LPAD(d.n, 6, '0')), %1, 0, 'I', 'MJ', %2 + d.n, '2025-03-31', CONCAT('Depreciation On ', "
                             "d.LedgerName) FROM ")
                  .arg(GeneratedYear::Journal)
                  .arg(first)
              + rows);
    y.execute(QStringLiteral("INSERT INTO mast_trm (autotrno, mauto, db_acc, code, crdb, amount, entry_code, typetra, tr_no, mtr_no, "
                             "tr_date, tr_des) SELECT CONCAT('24DEP', LPAD(d.n, 6, '0')), CONCAT('24DEP', LPAD(d.n, 6, '0'), s.line), "
                             "%1, IF(s.line = '001', %2, d.LedgerAuto), IF(s.line = '001', 'D', 'C'), d.DepreciationAmt, 'I', 'MJ', "
                             "%3 + d.n, %3 + d.n, '2025-03-31', CONCAT('Depreciation On ', d.LedgerName) FROM ")
                  .arg(GeneratedYear::Journal)
                  .arg(Depreciation)
                  .arg(first)
              + rows + QStringLiteral(" JOIN (SELECT '001' AS line UNION ALL SELECT '002') s"));
    // The mirror of the first update, now reading the new lines. It must follow both inserts into
    // mast_trm, or the balances would miss some of the journals.
    y.execute(QStringLiteral("UPDATE Master m JOIN ") + lines + QStringLiteral(" ON p.code = m.AutoTrNo SET m.CL_BAL = m.CL_BAL + p.amount"));
    y.commitTrans();
    // Left until after the commit because the counts are read over the other connection, which
    // would not see uncommitted rows. TempRec gets as many rows as the longer side, 12 for 12
    // debits and 9 credits, and at least 1, as seq_1_to_0 would count downwards instead of being
    // empty.
    b.master.execute(QStringLiteral("INSERT INTO TempRec (rec_no) SELECT seq FROM seq_1_to_")
                     + QString::number(std::max<long long>(
                         1, b.master.scalar(QStringLiteral("SELECT GREATEST((SELECT COUNT(*) FROM TempDebit), (SELECT COUNT(*) FROM "
                                                           "TempCredit))"))
                                .toLongLong())));
}

// The run beside its floor, taken in turn.
void ProfitAndLossBesideFloor(benchmark::State &state)
{
    // Fetched before the loop, so building the books falls outside the measured time.
    Books &b = books();
    FinalStatementBuilder builder(b.master, b.year);
    FinalStatementBuilder::Setup setup;
    setup.masterDbName = b.masterName;
    setup.reportPurpose = QStringLiteral("P&LSim");
    setup.isFirm = true;
    const ProfitLossRun::Settings settings = ProfitLossRun::forOpenYear(setup, b.context);
    BenchDb::BesideFloor beside;
    for (auto _ : state) {
        bool done = false;
        beside.work([&] { done = ProfitLossRun::View(builder, b.year, settings); });
        if (!done) {
            state.SkipWithError("the run failed");
            break;
        }
        beside.floor([&] { setBasedPass(b); });
    }
    beside.report(state);
    // Counted after the last floor pass: one closing journal and one for each asset with
    // depreciation above zero, so at most 201.
    state.counters["journals"] =
        double(b.year.scalar(QStringLiteral("SELECT COUNT(*) FROM mast_tra WHERE mid(autotrno,1,5) IN ('24P&L', '24DEP')")).toLongLong());
}
BENCHMARK(ProfitAndLossBesideFloor)->Unit(benchmark::kMillisecond)->Apply(BenchDb::runs<5>);

}  // namespace
