/*
 * Reads ledgers into a cell array, applies typed opening balances to it and builds the SQL that
 * stores them. fillCells copies the opening balance into two extra columns: applyOpening measures
 * grid changes from PreviousOpening, while updateStatement compares with SavedOpening to decide
 * whether a row needs writing. After a successful update the caller runs markSaved, which makes
 * the row count as unchanged again.
 */
#include "ComMasBalance.h"

#include "common/SqlLiterals.h"
#include "platform/controls/CellArray.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlText.h"

namespace ComMasBalance {

// The condition on c.branchstr also drops ledgers without a matching category, despite the outer
// join, because LIKE on NULL is not true.
QString gridSql(const QString &masterDbName, const QString &selectionMark)
{
    return QStringLiteral("SELECT a.autotrno,c.Ct_Code ,c.Ct_Name,a.Ac_Code, a.Ac_Name,IF(a.op_bal <0,'Cr','Dr'),a.op_bal ,"
                          "cl_bal,a.ADDUSER,a.EDITUSER,a.ADDDATETIME,a.EDITDATETIME  FROM Master AS a left outer join ")
           + SqlText::identifier(masterDbName)
           + QStringLiteral(".Category AS c on a.ct_code=c.autotrno  WHERE a.hide_change=0 AND c.branchstr like ")
           + SqlText::like(u"%", selectionMark, u"%") + QStringLiteral("  ORDER BY Ac_Code");
}

void fillCells(CellArray &cells, const ResultData &rows)
{
    cells.clear();
    if (rows.rows.empty()) {
        // The placeholder row has an empty Id, so updateStatement yields nothing for it.
        cells.resize(1, ArrayColumns);
        for (int c = 0; c < ArrayColumns; ++c)
            cells.setValue(0, c, QString());
        return;
    }
    cells.resize(int(rows.rows.size()), ArrayColumns);
    for (int r = 0; r < int(rows.rows.size()); ++r) {
        const auto &row = rows.rows[size_t(r)];
        // Bounded by the row's own width too, so a shorter result row leaves its remaining cells
        // untouched.
        for (int c = 0; c < QueryColumns && c < int(row.size()); ++c) {
            const DbValue &v = row[size_t(c)];
            cells.setValue(r, c, v.isNull() ? DbValue() : DbValue(v.toString().trimmed()));
        }
        cells.setValue(r, PreviousOpening, cells.value(r, Opening));
        cells.setValue(r, SavedOpening, cells.value(r, Opening));
    }
}

std::optional<Decimal> typedOpening(const QString &typed, const QString &crDr)
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return Decimal();
    std::optional<Decimal> amount = Decimal::parse(text);
    // On a Cr row 500 becomes -500, and -500 stays as typed; on other rows the sign is kept.
    // Unreadable text gives nullopt, whereas blank text gives a default Decimal.
    if (!amount)
        return std::nullopt;
    // Credit balances are typed as positive amounts and kept negative.
    if (crDr.trimmed() == QLatin1String("Cr") && amount->sign() > 0)
        return -*amount;
    return amount;
}

void applyOpening(CellArray &cells, int row, const Decimal &opening)
{
    // Both old figures are read before any cell changes. With previous 100 and closing 250, a new
    // opening of 130 gives closing 280; a further change to 120 starts from 130 and gives 270.
    const Decimal previous = cells.value(row, PreviousOpening).toDecimal();
    const Decimal closing = cells.value(row, Closing).toDecimal();
    cells.setValue(row, Opening, DbValue(opening));
    cells.setValue(row, Closing, DbValue(closing - previous + opening));
    cells.setValue(row, PreviousOpening, DbValue(opening));
}

QString updateStatement(const CellArray &cells, int row)
{
    const Decimal opening = cells.value(row, Opening).toDecimal();
    const Decimal saved = cells.value(row, SavedOpening).toDecimal();
    const DbValue &id = cells.value(row, Id);
    // A null saved opening never counts as unchanged, so such a row gets a statement even when
    // both figures compare equal.
    if (id.toString().trimmed().isEmpty() || (opening == saved && !cells.value(row, SavedOpening).isNull()))
        return QString();
    // The closing balance moves by the change against the opening stored now (the
    // ledger window may have changed it since the grid was read), before op_bal
    // takes the new figure: the server assigns left to right.
    const QString typed = Sql_Value(DbValue(opening), 131);
    // With 110 and 260 stored by now and 130 typed, cl_bal becomes 260 + (130 - 110) = 280,
    // whatever closing figure the grid shows.
    return QStringLiteral("Update master Set  cl_bal=ROUND(ifnull(cl_bal,0) + (") + typed
           + QStringLiteral(" - ifnull(op_bal,0)),2) ,    op_bal=") + typed + QStringLiteral("  where autotrno = ")
           + Sql_Value(DbValue(id.toString().trimmed()), 3);
}

void markSaved(CellArray &cells, int row)
{
    // Call this only once the update has succeeded; done earlier, it would make updateStatement
    // return nothing and the change would stay unwritten.
    cells.setValue(row, SavedOpening, DbValue(cells.value(row, Opening).toDecimal()));
}

}  // namespace ComMasBalance
