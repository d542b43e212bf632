/*
 * Builds the SQL that reads mast_trm lines and turns its result into the rows that callers index
 * by Column. load joins shownColumns, shownFrom and the caller's condition into one statement and
 * passes each fetched row through shownLine, so the select order and the Column values must change
 * together.
 */
#include "VoucherLines.h"

#include "common/SqlLiterals.h"
#include "platform/NumberFormat.h"
#include "platform/db/Connection.h"

namespace VoucherLines {

// Field 1 here is the stored code, the ledger's id, and the name and balance fields are a constant
// 0; load takes those three from master.
QString linesSql(const QString &voucherKey)
{
    return QStringLiteral("select tr_no,code,0,Amount,Crdb,0,tr_des,modepay,bankname,branch,cheque,mauto,bank_date,"
                          "bank_flg,bankto_date,bankto_flg,srno from mast_trm where autotrno = ")
        + Sql_Value(DbValue(voucherKey), 200) + QStringLiteral(" ORDER BY MAUTO");
}

QString ofVoucher(const QString &voucherKey)
{
    return QStringLiteral("t.autotrno = ") + Sql_Value(DbValue(voucherKey), 200);
}

Rows emptyRows()
{
    return Rows(1, std::vector<DbValue>(ColumnCount, DbValue(QString())));
}

QString shownColumns()
{
    // The ledger's code, name and balance come with the line by its id, as the
    // window's ledger lists would give them, without reading every ledger.
    return QStringLiteral("t.tr_no, m.ac_code, m.ac_name, t.Amount, t.Crdb, m.cl_bal, t.tr_des, t.modepay, t.bankname, "
                          "t.branch, t.cheque, t.mauto, t.bank_date, t.bank_flg, t.bankto_date, t.bankto_flg, t.srno");
}

QString shownFrom()
{
    return QStringLiteral(" from mast_trm t left join master m on m.autotrno = t.code");
}

std::vector<DbValue> shownLine(const std::vector<DbValue> &r)
{
    // The row needs at least ColumnCount cells; a reader's further columns are dropped.
    std::vector<DbValue> line(r.begin(), r.begin() + ColumnCount);
    // A ledger that is gone leaves code and name empty.
    line[LedgerCode] = DbValue(r[LedgerCode].toString());
    line[LedgerName] = DbValue(r[LedgerName].toString());
    line[ClosingBalance] = DbValue(line[LedgerCode].toString().isEmpty()
                                       ? QStringLiteral("0.00")
                                       : formatNumber(r[ClosingBalance].toDecimal(), QStringLiteral("0.00")));
    return line;
}

// The condition goes in as written and must name mast_trm by its alias t, as ofVoucher does;
// NoLines matches nothing and so yields emptyRows.
Rows load(Connection &year, const QString &condition)
{
    const ResultData data = year.fetch(QStringLiteral("select ") + shownColumns() + shownFrom() + QStringLiteral(" where ")
                                       + condition + QStringLiteral(" ORDER BY t.MAUTO"));
    if (data.rows.empty())
        return emptyRows();
    Rows rows;
    rows.reserve(data.rows.size());
    for (const std::vector<DbValue> &r : data.rows)
        rows.push_back(shownLine(r));
    return rows;
}

}  // namespace VoucherLines
