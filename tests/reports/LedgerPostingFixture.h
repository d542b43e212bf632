/*
 * Sets up books in the year's database, runs a posting engine over them and reads back the work
 * tables it fills. The insert helpers write ledgers, vouchers and bills through MainConn, run()
 * hands the engine a set of inputs, and rows(), balanceOf() and count() read Ledger and TempMast
 * through Conn. A test therefore inserts first, runs next and checks last. The period in from and
 * to is read when inputs() is called, so a change to it counts for the runs that follow.
 */
#pragma once

#include "common/Globals.h"
#include "common/WorkTableLock.h"
#include "platform/db/SqlText.h"
#include "reports/posting/LedgerPostingEngine.h"
#include "tests/support/Workstation.h"

#include <QHash>

#include <vector>

using Row = QHash<QString, QString>;

// Gives null a text of its own, so an expectation can tell a null column from an empty string or
// from 0.00.
inline QString text(const DbValue &v)
{
    return v.isNull() ? QStringLiteral("<null>") : v.toString();
}

// A workstation with a year's ledgers, a period, and the engine of one dialog.
class LedgerPostingTest : public WorkstationTest {
protected:
    // The wait is a static setting that outlives a test. Setting it here again keeps a test that
    // shortens it from passing its short wait on to the next one.
    void SetUp() override
    {
        WorkstationTest::SetUp();
        WorkTableLock::setWaitSeconds(20);
    }

    // A ledger of the year; branchstr Null when marks is a null text.
    void ledger(int id, const QString &code, const QString &name, const QString &opBal = QStringLiteral("0"),
                const QString &marks = QStringLiteral("A"))
    {
        // opBal goes in unquoted, so it can be a number or the word NULL. The texts are filled in
        // by one arg() call, which does not search inserted text for place markers; chained calls
        // would misread a name holding something like %5.
        MainConn.execute(
            QStringLiteral("INSERT INTO Master (AutoTrNo, AC_CODE, AC_NAME, OP_BAL, CT_CODE, branchstr) VALUES (%1, %2, %3, %4, 7, %5)")
                .arg(id)
                .arg(SqlText::quote(code), SqlText::quote(name), opBal,
                     marks.isNull() ? QStringLiteral("NULL") : SqlText::quote(marks)));
    }

    // A single-line voucher.
    void tranEntry(int id, const QString &type, const QString &date, int ledgerAuto, int partyAuto, const QString &amount,
                   const QString &narration = QStringLiteral("narr"), const QString &cheque = QString())
    {
        // %1 stands twice, so the voucher number TrNo equals the id. The amount is put in as a
        // bare number, and a null cheque text is stored as Null.
        MainConn.execute(QStringLiteral("INSERT INTO TranEntry (Autotrno, EntryType, TrNo, TrDate, LedgerAuto, PartyAuto, Amount, "
                                        "Narration, ChequeNo) VALUES (%1, '%2', %1, '%3', %4, %5, %6, %7, %8)")
                             .arg(id)
                             .arg(type, date)
                             .arg(ledgerAuto)
                             .arg(partyAuto)
                             .arg(amount, SqlText::quote(narration),
                                  cheque.isNull() ? QStringLiteral("NULL") : SqlText::quote(cheque)));
    }

    // A line of a multi-line voucher; dbAcc/crAcc 0 for Null.
    void voucherLine(const QString &mauto, const QString &voucher, const QString &type, const QString &date, int code,
                     int dbAcc, int crAcc, const QString &crdb, const QString &amount,
                     const QString &narration = QStringLiteral("narr"))
    {
        // Only 0 becomes Null; another number, -1 included, is written as it is. A stored 0
        // therefore needs an UPDATE afterwards.
        auto acc = [](int v) { return v == 0 ? QStringLiteral("NULL") : QString::number(v); };
        // mauto identifies the line and voucher is shared by the lines of one voucher. tr_no and
        // mtr_no are fixed at CH1 and 7, which the tests expect again as cheque number and voucher
        // number of the posted rows.
        MainConn.execute(QStringLiteral("INSERT INTO mast_trm (mauto, autotrno, code, db_acc, cr_acc, crdb, amount, tr_no, mtr_no, "
                                        "typetra, tr_date, tr_des) VALUES ('%1', '%2', %3, %4, %5, '%6', %7, 'CH1', '7', '%8', "
                                        "'%9', %10)")
                             .arg(mauto, voucher)
                             .arg(code)
                             .arg(acc(dbAcc), acc(crAcc), crdb, amount, type, date, SqlText::quote(narration)));
    }

    // A bill header of the table; its lines are added with line().
    void bill(const QString &table, int id, const QString &date, int party, int account, const QString &net,
              const QString &slots = QString())
    {
        // Pur_Mast takes one more column than the other tables. For it %2 and %5 become a column
        // name and a value, each with its own comma, such as 'INV/5', for bill 5; otherwise both
        // become empty and the statement stays well formed.
        const bool purchase = table == QLatin1String("Pur_Mast");
        MainConn.execute(QStringLiteral("INSERT INTO %1 (Autotrno, BillNo, %2 BillDate, PartyAuto, AcAuto, NetAmount) "
                                        "VALUES (%3, '%4', %5 '%6', %7, %8, %9)")
                             .arg(table, purchase ? QStringLiteral("PartyBillNo,") : QString())
                             .arg(id)
                             .arg(QStringLiteral("B-%1").arg(id), purchase ? QStringLiteral("'INV/%1',").arg(id) : QString(), date)
                             .arg(party)
                             .arg(account)
                             .arg(net));
        // slots is a ready SET list, for example a column, an equals sign and a value, and is run
        // as SQL without quoting.
        if (!slots.isEmpty())
            MainConn.execute(QStringLiteral("UPDATE %1 SET %2 WHERE Autotrno = %3").arg(table, slots).arg(id));
    }
    // Amount is 500 and TaxAmt3 is 0 on each line added here; bill must be the id given to bill(),
    // since MainAuto ties the line to its header.
    void line(const QString &table, int bill, int form, const QString &t1, const QString &t2 = QStringLiteral("0"),
              const QString &t4 = QStringLiteral("0"))
    {
        MainConn.execute(QStringLiteral("INSERT INTO %1 (MainAuto, Amount, TaxAuto, TaxAmt1, TaxAmt2, TaxAmt3, TaxAmt4) "
                                        "VALUES (%2, 500, %3, %4, %5, 0, %6)")
                             .arg(table)
                             .arg(bill)
                             .arg(form)
                             .arg(t1, t2, t4));
    }
    // The ledgers (at most 20) whose balance at the start and rows do not end at
    // their closing balance.
    QStringList offTheirClosing(const QString &yearDb) const
    {
        // Needs a finished run, since it compares what the work tables hold. With a start of 100
        // and rows coming to -30, a closing balance of 70 is not listed and 80 is. The LEFT JOIN
        // keeps ledgers without rows, which count as moved by 0; a ledger without a TempMast row,
        // or with a Null CL_BAL, is not listed.
        const ResultData off = Conn.fetch(
            QStringLiteral("SELECT m.AutoTrNo, m.CL_BAL, t.balance + IFNULL(l.moved, 0) FROM %1.Master m "
                           "JOIN TempMast t ON t.party = m.AutoTrNo LEFT JOIN (SELECT party, SUM(IFNULL(debit, 0) - "
                           "IFNULL(credit, 0)) AS moved FROM Ledger GROUP BY party) l ON l.party = m.AutoTrNo "
                           "WHERE m.CL_BAL <> t.balance + IFNULL(l.moved, 0) ORDER BY m.AutoTrNo LIMIT 20")
                .arg(SqlText::identifier(yearDb)));
        QStringList listed;
        for (const auto &row : off.rows)
            listed << QStringLiteral("ledger %1: closing %2, the report ends at %3")
                          .arg(row[0].toString(), row[1].toString(), row[2].toString());
        return listed;
    }

    // yearDb supplies the company key, here 001, while the tests' books stay those behind
    // MainConn. Ledger 1 is the cash ledger and ledger 2 the journal ledger, so a test that needs
    // either must create it under that number.
    PostingInputs inputs(PostingInputs::Mode mode = PostingInputs::Mode::LedgerReport,
                         const QString &yearDb = QStringLiteral("D0012024tavrelon")) const
    {
        PostingInputs in;
        in.mode = mode;
        in.masterDbName = MasterDbName;
        in.yearDb = yearDb;
        in.selectionMark = QStringLiteral("A");
        in.fromDate = from;
        in.toDate = to;
        in.cashAuto = 1;
        in.jvAuto = 2;
        in.yearStart = QDate(2024, 4, 1);
        return in;
    }
    bool run(const PostingInputs &in) { return engine.Ledger_Posting(in); }
    bool run() { return run(inputs()); }
    bool runDayBook() { return run(inputs(PostingInputs::Mode::DayBook)); }

    // where is raw SQL, and ordering by ID gives the rows in the order they were posted. Column
    // names become lower case, so lookups must use lower case too: a misspelt column yields an
    // empty string, whereas a Null yields <null>.
    std::vector<Row> rows(const QString &where = QStringLiteral("1")) const
    {
        const ResultData r = Conn.fetch(QStringLiteral("SELECT * FROM Ledger WHERE ") + where + QStringLiteral(" ORDER BY ID"));
        std::vector<Row> out;
        for (const auto &row : r.rows) {
            Row m;
            for (size_t i = 0; i < r.fields.size(); ++i)
                m.insert(r.fields[i].name.toLower(), text(row[i]));
            out.push_back(m);
        }
        return out;
    }
    std::vector<Row> rowsOf(int party) const { return rows(QStringLiteral("party = ") + QString::number(party)); }
    // An account without a TempMast row also reads as <null>, which is how the tests show that it
    // was not selected.
    QString balanceOf(int party) const
    {
        return text(Conn.scalar(QStringLiteral("SELECT balance FROM TempMast WHERE party = ") + QString::number(party)));
    }
    int count(const QString &sql) const { return Conn.scalar(sql).toInt(); }

    QDate from{2024, 6, 1};
    QDate to{2024, 6, 30};
    // The first connection reaches the work tables and the second the year's books. One engine
    // serves all runs of a test, so state left by a run, such as its company and mark, is there
    // for the next call.
    LedgerPostingEngine engine{Conn, MainConn};
};

