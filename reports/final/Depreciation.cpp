/*
 * Rebuilds the depreciation schedule from the ledgers and the year's voucher lines. The steps
 * build on one another: the table is emptied, given one row per marked ledger, its movement
 * columns are filled by addLines, and then total, charge and closing balance are worked out in
 * that order. The work is done by SQL on the server, inside one transaction and under the table's
 * lock.
 */
#include "Depreciation.h"

#include "common/WorkTableLock.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlText.h"

#include <optional>

namespace {

const QString Table = QStringLiteral("Depreciation");

// Adds the asset ledgers' voucher lines of a kind and period to one column, one
// statement for all ledgers (a ledger's lines summed first).
void addLines(Connection &year, const QString &column, const QString &kind, const QDate &from, const QDate &to)
{
    // The parentheses around kind are needed because it is a chain of Or terms; without them the
    // date limits would bind only to the last one. Ledgers with no matching lines are not touched.
    year.execute(QStringLiteral("Update Depreciation d Inner Join (Select t.Code, Sum(IFNULL(t.Amount, 0)) As Amount "
                                "From Mast_trm t Inner join Master on Master.Autotrno = t.Code Where DeprecitionReq = 1 "
                                "And (")
                 + kind + QStringLiteral(") And t.tr_date >= ") + SqlText::date(from) + QStringLiteral(" And t.tr_date <= ")
                 + SqlText::date(to)
                 + QStringLiteral(" Group By t.Code) s On s.Code = d.LedgerAuto Set d.") + column + QStringLiteral(" = d.")
                 + column + QStringLiteral(" + s.Amount"));
}

}  // namespace

bool Calc_Depreciation(Connection &year, const QDate &yearStart, const QDate &yearEnd)
{
    std::optional<WorkTableLock> lock;
    if (!WorkTableLock::takeUnlessHeld(lock, year, year.databaseName(), Table))
        return false;  // the operator was told
    // Calendar arithmetic on the year's first day: 30 September and 1 October for
    // a year from 1 April.
    const QDate secondHalf = yearStart.addMonths(6);
    const QDate cutOff = secondHalf.addDays(-1);
    const QString additions = QStringLiteral("t.Typetra = 'BP' Or t.TypeTra = 'CP' Or (t.TypeTra = 'MJ' And t.crdb = 'D')");
    const QString deletions = QStringLiteral("t.Typetra = 'BR' Or t.TypeTra = 'CR'");

    Transaction t(year);
    year.execute(QStringLiteral("Delete From Depreciation"));
    year.execute(QStringLiteral("Insert into Depreciation (LedgerAuto,LedgerName,OpBal,DepreciationRate) Select "
                                "Master.Autotrno,Master.Ac_Name,Master.Op_Bal,DeprecitionRate From Master where "
                                "DeprecitionReq=1"));
    // For a year from 1 April 2024 this column takes lines up to 30 September and the next one
    // those from 1 October, so no line counts in both.
    addLines(year, QStringLiteral("above180"), additions, yearStart, cutOff);
    addLines(year, QStringLiteral("Below180"), additions, secondHalf, yearEnd);
    addLines(year, QStringLiteral("Deletion"), deletions, yearStart, yearEnd);
    year.execute(QStringLiteral("Update Depreciation Set Total=OpBal + above180 + Below180 - Deletion "));
    // Dividing by 200 gives half the rate. With opening 10000, above180 2000, Below180 4000,
    // Deletion 1000 and rate 10, the charge is 1100 + 200 = 1300; Total is 15000 and ClBal 13700.
    year.execute(QStringLiteral("Update Depreciation Set DepreciationAmt= round((( OpBal + above180  - Deletion ) * "
                                "(DepreciationRate / 100)) + (Below180 * DepreciationRate / 200),0)"));
    year.execute(QStringLiteral("Update Depreciation Set ClBal =Total - DepreciationAmt "));
    t.commit();
    return true;
}
