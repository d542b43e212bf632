// The year end's carrying steps over the generated year of 50,000 ledgers, its
// bills, its uncleared bank items, its 5,000 items with their lines, its
// parameters and small masters: a first run into an empty new year, and a later
// run into a new year that holds the carried rows and adjustments of its own,
// each beside the floor of the same rows moved by bare INSERT ... SELECT
// statements.

#include "bench/BenchDb.h"
#include "bench/GeneratedYear.h"
#include "common/BalanceCheck.h"
#include "maintenance/YearEndRun.h"
#include "platform/db/SqlText.h"
#include "schema/SchemaInstaller.h"

#include <benchmark/benchmark.h>

namespace {

struct Books : BenchDb::GeneratedBooks {
    QString newDb;
    Connection closing, newYear;
    YearEndRun::NewYearNames names;
    Books() : GeneratedBooks(true)
    {
        GeneratedYear::closeBalances(year);
        // The year's bills, a third settled, a third half paid, a third open.
        year.execute(QStringLiteral(
            "INSERT INTO A_Mast (autotrno, bill_no, bill_date, party, bill_amt, rec_amt, op_flag, purcflag) "
            "SELECT ACAutotrno, BillNo, DATE(BillDate), PartyAuto, NetAmount, ROUND(NetAmount * (Autotrno % 3) / 2, 2), "
            "0, 0 FROM Inv_Mast WHERE ACAutotrno <> '' UNION ALL SELECT ACAutotrno, PartyBillNo, DATE(BillDate), "
            "PartyAuto, NetAmount, ROUND(NetAmount * (Autotrno % 3) / 2, 2), 0, 1 FROM Pur_Mast WHERE ACAutotrno <> ''"));
        newDb = yearName + QStringLiteral("n");
        BenchDb::dropScratch(server, newDb);
        SchemaInstaller::installDatabase(server, BenchDb::serverConnectionString(), newDb, SchemaInstaller::yearScript());
        closing.open(BenchDb::serverConnectionString(yearName));
        newYear.open(BenchDb::serverConnectionString(newDb));
        names.newYear = 2025;
        names.newYearText = QStringLiteral("2025");
        names.newDb = newDb;
    }
    ~Books()
    {
        closing.close();
        newYear.close();
        BenchDb::dropScratch(server, newDb);
    }
    void emptyNewYear()
    {
        newYear.execute(QStringLiteral("DELETE FROM A_Mast; DELETE FROM B_Mast; DELETE FROM Master; DELETE FROM PARA; "
                                       "DELETE FROM R_Mast; DELETE FROM UnitMast; DELETE FROM FormMast; DELETE FROM INVTAX; "
                                       "DELETE FROM EntryType; DELETE FROM billsrno; DELETE FROM ItemMaster"));
    }
    void carry()
    {
        YearEndRun::Closing_Bal_Transfer(closing, newYear, masterName, names);
        YearEndRun::Bill_Transfer(closing, newYear, names, nullptr);
        YearEndRun::Para_Closing(closing, newYear, names);
        YearEndRun::UnClear_Bank_Transfer(closing, newYear, names);
        YearEndRun::MasterTransfer(closing, newYear, names);
        YearEndRun::Item_Master_Transfer(closing, newYear, names);
        YearEndRun::Item_Balance_Transfer(closing, newYear, names);
    }
    // The same rows moved bare: every ledger at its closing balance, every
    // pending bill at its outstanding, in one transaction.
    void floor()
    {
        const QString c = SqlText::identifier(yearName);
        newYear.beginTrans();
        newYear.execute(QStringLiteral("DELETE FROM A_Mast WHERE op_flag = 1 AND LEFT(autotrno, 2) <> '25'"));
        newYear.execute(QStringLiteral("DELETE FROM Master"));
        newYear.execute(QStringLiteral("INSERT INTO Master (AutoTrNo, RegistrationType, GSTNo, AaDharNo, StateCode, AC_Code, "
                                       "AC_NAME, F_ADD1, F_CITY, CT_CODE, FLGTYPE, OP_BAL, CL_BAL) SELECT AutoTrNo, "
                                       "RegistrationType, GSTNo, AaDharNo, StateCode, AC_Code, AC_NAME, F_ADD1, F_CITY, CT_CODE, "
                                       "FLGTYPE, CL_BAL, CL_BAL FROM ")
                        + c + QStringLiteral(".Master"));
        newYear.execute(QStringLiteral("INSERT INTO A_Mast (autotrno, bill_no, bill_date, party, cdays, purcflag, bill_amt, "
                                       "rec_amt, op_flag) SELECT autotrno, bill_no, bill_date, party, cdays, purcflag, "
                                       "bill_amt - rec_amt, 0, 1 FROM ")
                        + c + QStringLiteral(".A_Mast WHERE bill_amt - rec_amt <> 0"));
        newYear.execute(QStringLiteral("DELETE FROM PARA"));
        newYear.execute(QStringLiteral("INSERT INTO PARA (fd_Type, Name, Cap_per, Db_Acc, Amount) SELECT fd_Type, Name, "
                                       "Cap_per, Db_Acc, Amount FROM ")
                        + c + QStringLiteral(".PARA"));
        newYear.execute(QStringLiteral("DELETE FROM R_Mast WHERE LEFT(autotrno, 2) <> '25'"));
        newYear.execute(QStringLiteral("INSERT INTO R_Mast (autotrno, code, tr_date, tr_no, amount, typetra, remark, bank_flg, "
                                       "op_flag) SELECT autotrno, db_acc, tr_date, tr_no, ABS(amount), 'BR', tr_des, 0, -1 FROM ")
                        + c + QStringLiteral(".mast_tra WHERE bank_flg = 0 AND typetra = 'BR'"));
        newYear.execute(QStringLiteral("INSERT INTO R_Mast (autotrno, code, ac_code, tr_date, tr_no, amount, typetra, remark, "
                                       "bank_flg, op_flag, bankto_bank, bankto_flg) SELECT mauto, cr_acc, code, tr_date, tr_no, "
                                       "ABS(amount), 'BP', tr_des, bank_flg, -1, bankto_bank, bankto_flg FROM ")
                        + c + QStringLiteral(".mast_trm WHERE typetra = 'BP' AND (bank_flg = 0 OR IF(bankto_flg, bankto_flg <> 1, 0))"));
        for (const char *t : {"UnitMast", "FormMast", "INVTAX", "EntryType", "billsrno", "ItemMaster"}) {
            newYear.execute(QStringLiteral("DELETE FROM ") + QLatin1String(t));
            newYear.execute(QStringLiteral("INSERT INTO %1 SELECT * FROM %2.%1").arg(QLatin1String(t), c));
        }
        newYear.execute(QStringLiteral("UPDATE ItemMaster i LEFT JOIN (") + stockMovesQuery(yearName)
                        + QStringLiteral(") s ON s.item = i.Autotrno SET i.OpQty = IFNULL(i.OpQty, 0) + IFNULL(s.qty, 0), "
                                         "i.ClQty = i.OpQty, i.OpValue = IFNULL(i.OpValue, 0) + IFNULL(s.value, 0), "
                                         "i.ClValue = i.OpValue"));
        newYear.commitTrans();
    }
};

Books &books()
{
    static Books b;
    return b;
}

void FirstRunBesideFloor(benchmark::State &state)
{
    Books &b = books();
    BenchDb::BesideFloor f;
    for (auto _ : state) {
        b.emptyNewYear();
        f.work([&] { b.carry(); });
        b.emptyNewYear();
        f.floor([&] { b.floor(); });
    }
    f.report(state);
}
BENCHMARK(FirstRunBesideFloor)->Unit(benchmark::kMillisecond)->Apply(BenchDb::runs<5>);

// The new year has worked: the carried rows are there, with a receipt against
// every tenth carried bill.
void ReRunBesideFloor(benchmark::State &state)
{
    Books &b = books();
    b.emptyNewYear();
    b.carry();
    b.newYear.execute(QStringLiteral("INSERT INTO B_Mast (Autotrno, TR_DATE, PARTY, BAUTOTRNO, Bill_no, PLFLAG, REC_AMT) "
                                     "SELECT CONCAT('25A', LPAD(@n := @n + 1, 7, '0')), '2025-05-01', party, autotrno, "
                                     "bill_no, 'P', ROUND(bill_amt / 3, 2) FROM A_Mast, (SELECT @n := 0) z "
                                     "WHERE RIGHT(autotrno, 1) = '7'"));
    BenchDb::BesideFloor f;
    for (auto _ : state) {
        f.work([&] { b.carry(); });
        f.floor([&] { b.floor(); });
        // The floor left the ledgers bare: carried again, untimed, so each work
        // meets a new year that holds them.
        b.carry();
    }
    f.report(state);
}
BENCHMARK(ReRunBesideFloor)->Unit(benchmark::kMillisecond)->Apply(BenchDb::runs<5>);

}  // namespace
