#include "FinalStatementBuilder.h"

#include "common/DocumentSave.h"
#include "common/SqlLiterals.h"
#include "common/WorkTableLock.h"
#include "platform/MessageLayer.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlText.h"

#include <optional>

namespace {

// Rows per INSERT: a column of tens of thousands of lines goes in a few
// statements, each well under the server's packet size.
constexpr size_t RowsPerInsert = 1000;

QString number(const DbValue &value)
{
    return Sql_Value(value, 131);
}

}  // namespace

FinalStatementBuilder::FinalStatementBuilder(Connection &master, Connection &year) : master_(&master), year_(&year) {}

const QStringList &FinalStatementBuilder::workTables()
{
    static const QStringList tables{QStringLiteral("TempDebit"), QStringLiteral("TempCredit"), QStringLiteral("TempRec")};
    return tables;
}

void FinalStatementBuilder::emptyWorkTables(Connection &master)
{
    master.execute(QStringLiteral("Truncate TempCredit"));
    master.execute(QStringLiteral("Truncate TempDebit"));
    master.execute(QStringLiteral("Truncate TempRec"));
}

QString FinalStatementBuilder::ungroupedBalance(const QString &alias)
{
    return QStringLiteral("ROUND(IFNULL(%1.CL_BAL, 0) - IFNULL((SELECT SUM(CASE WHEN BINARY j.crdb = 'C' THEN -1 ELSE 1 END "
                          "* IFNULL(j.amount, 0)) FROM mast_trm j WHERE j.code = %1.AutoTrNo AND "
                          "SUBSTRING(j.autotrno, 3, 3) = 'P&L'), 0), 2)")
        .arg(alias);
}

void FinalStatementBuilder::Db_Load(const Setup &setup)
{
    setup_ = setup;
    in_ = FinalStatement::Inputs{};
    out_ = FinalStatement::Result{};
    loaded_ = false;
    if (!FinalStatement::kindOf(setup.reportPurpose, in_.kind))
        return;
    in_.isFirm = setup.isFirm;
    in_.check1 = setup.check1;
    in_.depreciation = setup.depreciation;
    in_.depriAuto = setup.depriAuto;
    in_.plAuto = setup.plAuto;
    in_.workSql2 = setup.workSql2;

    const ResultData para = year_->fetch(
        QStringLiteral("SELECT AUTONO, fd_Type, Name, Cap_per, Amount, Db_Acc FROM PARA ORDER BY fd_Type, AUTONO"));
    for (const auto &row : para.rows)
        in_.para.push_back({row[0].toLongLong(), row[1].toString(), row[2].toString(), row[3], row[4], row[5]});

    // The statement's groups decide which ledgers it lists; beside them only the
    // opening-stock ledger (the first parameter row's) and the depreciation ledger
    // are ever looked up, so the ledgers of other groups are not read at all.
    const auto [first, second] = FinalStatement::balFlags(in_.kind);
    QStringList named;
    if (in_.kind == FinalStatement::Kind::Trading && !in_.para.empty() && !in_.para.front().dbAcc.isNull())
        named << QString::number(in_.para.front().dbAcc.toLongLong());
    if (in_.kind == FinalStatement::Kind::ProfitAndLoss)
        named << QString::number(in_.depriAuto);
    const QString columns = QStringLiteral(
        "SELECT m.AutoTrNo, m.AC_CODE, m.AC_NAME, m.CT_CODE, m.sub_gr, m.SUBSUB_GR, m.FLGTYPE, m.OP_BAL, m.CL_BAL, c.BalFlag ");
    const QString from = QStringLiteral("FROM Master m LEFT JOIN ") + SqlText::identifier(setup.masterDbName)
                         + QStringLiteral(".Category c ON c.AutoTrNo = m.CT_CODE WHERE ");
    const QString inPair = QStringLiteral("c.BalFlag IN (%1, %2)").arg(first).arg(second);
    QString sql;
    if (in_.kind == FinalStatement::Kind::BalanceSheet) {
        // The balance sheet lists its parties only as two sums, creditors and
        // debtors: the server adds each side's balances and openings, and the
        // sums come as two ledgers of kind P (numbered 0, never listed) that fold
        // exactly as the parties would one by one.
        const QString party = QStringLiteral("BINARY m.FLGTYPE IN ('P', 'R', 'O')");
        // "PLA/C" stands alone whatever its group, never among the parties.
        const QString notPl = QStringLiteral(" AND m.AutoTrNo <> ") + QString::number(setup.plAuto);
        // The ledgers of no known group come too, with no BalFlag, at their
        // balance before the profit and loss journal (see ungroupedBalance).
        sql = columns + from + u'(' + inPair + QStringLiteral(" AND NOT COALESCE(") + party + QStringLiteral(", FALSE))")
              + notPl
              + QStringLiteral(" UNION ALL SELECT 0, '', '', MIN(m.CT_CODE), 0, 0, 'P', SUM(COALESCE(m.OP_BAL, 0)), "
                               "SUM(m.CL_BAL), MIN(c.BalFlag) ")
              + from + inPair + QStringLiteral(" AND ") + party + notPl
              + QStringLiteral(" AND m.CT_CODE <> 0 AND m.CL_BAL <> 0 GROUP BY m.CL_BAL < 0")
              + QStringLiteral(" UNION ALL SELECT m.AutoTrNo, m.AC_CODE, m.AC_NAME, m.CT_CODE, m.sub_gr, m.SUBSUB_GR, "
                               "m.FLGTYPE, m.OP_BAL, ")
              + ungroupedBalance(QStringLiteral("m")) + QStringLiteral(", NULL ") + from
              + QStringLiteral("(c.AutoTrNo IS NULL OR m.AutoTrNo = ") + QString::number(setup.plAuto)
              + QStringLiteral(") ORDER BY 1");
    } else {
        // Driven from the statement's groups, whose ledgers the group index finds,
        // and the named ledgers by key: a condition that joined the two with OR
        // would read every ledger of the year. A named ledger of the statement's
        // groups comes once, from the groups.
        sql = columns + QStringLiteral("FROM ") + SqlText::identifier(setup.masterDbName)
              + QStringLiteral(".Category c INNER JOIN Master m ON m.CT_CODE = c.AutoTrNo WHERE ") + inPair;
        if (!named.isEmpty())
            sql += QStringLiteral(" UNION ALL ") + columns + from + QStringLiteral("m.AutoTrNo IN (") + named.join(u',')
                   + QStringLiteral(") AND NOT COALESCE(") + inPair + QStringLiteral(", FALSE)");
        sql += QStringLiteral(" ORDER BY 1");
    }
    const ResultData ledgers = year_->fetch(sql);
    in_.ledgers.reserve(ledgers.rows.size());
    for (const auto &row : ledgers.rows) {
        FinalStatement::Ledger l;
        l.autotrno = row[0].toLongLong();
        l.acCode = row[1].toString();
        l.acName = row[2].toString();
        l.ctCode = row[3];
        l.subGr = row[4];
        l.subsubGr = row[5];
        l.flgType = row[6].toString();
        l.opBal = row[7];
        l.clBal = row[8];
        l.balFlag = row[9];
        in_.ledgers.push_back(std::move(l));
    }
    loaded_ = true;
}

bool FinalStatementBuilder::Insert_Record()
{
    if (!loaded_)
        return false;
    return withWorkTables([this] {
        const QString problem = prepare();
        if (!problem.isEmpty()) {
            emptyWorkTables(*master_);
            msgBox(problem, Msg::OkOnly | Msg::Exclamation);
            return false;
        }
        writeTables();
        storeResults();
        return true;
    });
}

QString FinalStatementBuilder::prepare()
{
    if (!loaded_)
        return QStringLiteral("The statement has nothing to be built from.");
    out_ = FinalStatement::Insert_Record(in_);
    return out_.problem;
}

bool FinalStatementBuilder::writeWorkTables()
{
    return withWorkTables([this] {
        writeTables();
        return true;
    });
}

bool FinalStatementBuilder::withWorkTables(const std::function<bool()> &body)
{
    std::optional<WorkTableLock> ownLock;
    try {
        bool held = true;
        for (const QString &table : workTables())
            held = held && WorkTableLock::heldBy(*master_, setup_.masterDbName, table);
        if (!held) {
            ownLock.emplace(*master_, setup_.masterDbName, workTables());
            if (!ownLock->held())
                return false;  // the operator was told
        }
        return body();
    } catch (const DbError &e) {
        // No half-built statement: the lines written so far go, and PARA, written
        // last, is as it was.
        try {
            emptyWorkTables(*master_);
        } catch (const DbError &) {
            // The master database is out of reach; the next run empties them.
        }
        msgBox(QStringLiteral("The statement could not be prepared: ") + failureWords(e, Doing::ShowingReport),
               Msg::OkOnly | Msg::Critical);
        return false;
    }
}

void FinalStatementBuilder::writeTables()
{
    emptyWorkTables(*master_);
    writeLines(QStringLiteral("TempDebit"), out_.debit, false);
    writeLines(QStringLiteral("TempCredit"), out_.credit, true);
    if (out_.recCount > 0)
        master_->execute(QStringLiteral("INSERT INTO TempRec (rec_no) SELECT seq FROM seq_1_to_")
                         + QString::number(out_.recCount));
}

void FinalStatementBuilder::storeResults()
{
    if (out_.paraWrites.empty())
        return;
    Transaction t(*year_);
    for (const FinalStatement::ParaWrite &w : out_.paraWrites)
        year_->execute(QStringLiteral("UPDATE PARA SET Amount = ") + w.amount.toString()
                       + QStringLiteral(" WHERE AUTONO = ") + QString::number(w.autono));
    t.commit();
}

void FinalStatementBuilder::writeLines(const QString &table, const std::vector<FinalStatement::Line> &lines, bool credit)
{
    const QString head = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (autotrno, rec_no, ac_code, ac_name, ")
                         + (credit ? QStringLiteral("credit, fd_desc, ") : QStringLiteral("Debit, "))
                         + QStringLiteral("IsLed, grp, subgrp, subsubgrp, Annexure, Opening) VALUES ");
    for (size_t start = 0; start < lines.size(); start += RowsPerInsert) {
        QString sql = head;
        const size_t end = std::min(lines.size(), start + RowsPerInsert);
        for (size_t i = start; i < end; ++i) {
            const FinalStatement::Line &l = lines[i];
            if (i > start)
                sql += u',';
            sql += u'(' + number(l.autotrno) + u',' + QString::number(l.recNo) + u',' + SqlText::quote(l.acCode) + u','
                   + SqlText::quote(l.acName) + u',' + number(l.amount) + u',';
            if (credit)
                sql += (l.fdDesc.isNull() ? QStringLiteral("NULL") : SqlText::quote(l.fdDesc.toString())) + u',';
            sql += number(l.isLed) + u',' + number(l.grp) + u',' + number(l.subgrp) + u',' + number(l.subsubgrp) + u','
                   + number(l.annexure) + u',' + number(l.opening) + u')';
        }
        master_->execute(sql);
    }
}
