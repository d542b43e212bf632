#pragma once

#include "common/Globals.h"
#include "common/WorkTableLock.h"
#include "platform/db/SqlText.h"
#include "reports/posting/LedgerPostingEngine.h"
#include "tests/support/Workstation.h"

#include <QHash>

#include <vector>

using Row = QHash<QString, QString>;

inline QString text(const DbValue &v)
{
    return v.isNull() ? QStringLiteral("<null>") : v.toString();
}

// A workstation with a year's ledgers, a period, and the engine of one dialog.
class LedgerPostingTest : public WorkstationTest {
protected:
    void SetUp() override
    {
        WorkstationTest::SetUp();
        WorkTableLock::setWaitSeconds(20);
    }

    // A ledger of the year; branchstr Null when marks is a null text.
    void ledger(int id, const QString &code, const QString &name, const QString &opBal = QStringLiteral("0"),
                const QString &marks = QStringLiteral("A"))
    {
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
        auto acc = [](int v) { return v == 0 ? QStringLiteral("NULL") : QString::number(v); };
        MainConn.execute(QStringLiteral("INSERT INTO mast_trm (mauto, autotrno, code, db_acc, cr_acc, crdb, amount, tr_no, mtr_no, "
                                        "typetra, tr_date, tr_des) VALUES ('%1', '%2', %3, %4, %5, '%6', %7, 'CH1', '7', '%8', "
                                        "'%9', %10)")
                             .arg(mauto, voucher)
                             .arg(code)
                             .arg(acc(dbAcc), acc(crAcc), crdb, amount, type, date, SqlText::quote(narration)));
    }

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
    QString balanceOf(int party) const
    {
        return text(Conn.scalar(QStringLiteral("SELECT balance FROM TempMast WHERE party = ") + QString::number(party)));
    }
    int count(const QString &sql) const { return Conn.scalar(sql).toInt(); }

    QDate from{2024, 6, 1};
    QDate to{2024, 6, 30};
    LedgerPostingEngine engine{Conn, MainConn};
};

