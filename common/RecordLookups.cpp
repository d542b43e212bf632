#include "RecordLookups.h"

#include "platform/MessageLayer.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/db/RowCriteria.h"
#include "platform/db/SqlText.h"

namespace {

// A criterion for a recordset search. The value always goes between apostrophes
// (inner apostrophes doubled), also for a number column, which compares the quoted
// text as a number: a value such as "99 or AC_CODE = 'BANK'" is then one value
// that matches nothing, never a second condition.
QString criterion(const QString &column, const QString &kind, const QString &value)
{
    const QString k = kind.trimmed().toUpper();
    if (k == QLatin1String("S"))
        return RowCriteria::equals(column, value);
    if (k == QLatin1String("I"))
        return RowCriteria::equals(column, value.trimmed().isEmpty() ? QStringLiteral("0") : value.trimmed());
    return QString();  // "D" builds no criterion: nothing is found
}

// Searches from the first row; answers the absolute position found, 0 for none.
long searchFromFirst(Recordset &rs, const QString &crit)
{
    if (crit.isEmpty() || rs.recordCount() <= 0)
        return 0;
    rs.moveFirst();
    rs.find(crit);
    return rs.eof() ? 0 : rs.absolutePosition();
}

void restorePosition(Recordset &rs, long position)
{
    if (position >= 1 && position <= rs.recordCount())
        rs.setAbsolutePosition(position);
}

// Runs a search on the ledger recordset; when the recordset cannot be used (its
// row gone, or a state that refuses the step) it is opened again on the whole
// ledger table of its own connection and the search runs once more.
QString ledgerSearch(Recordset &ledgers, const QString &crit, const QString &answerColumn)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            if (!ledgers.isOpen() || ledgers.recordCount() <= 0)
                return QString();
            ledgers.moveFirst();
            ledgers.find(crit);
            if (ledgers.eof())
                return QString();
            return ledgers.value(answerColumn).toString();
        } catch (const DbError &e) {
            const bool recoverable = e.number() == DbError::RowCannotBeLocated || e.number() == DbError::OperationNotAllowed;
            if (!recoverable || attempt > 0)
                throw;
            // Reopened on the connection it was opened on: the ledgers of that year.
            Connection *connection = ledgers.activeConnection();
            if (!connection)
                throw;
            ledgers.open(QStringLiteral("Select * from MASTER"), *connection);
        }
    }
    return QString();
}

}  // namespace

QString Get_Field_Value(const QString &table, Connection &connection, const QString &keyColumn,
                        const QString &keyValue, const QString &wantedColumn)
{
    if (wantedColumn.isEmpty() || keyValue.isEmpty() || table.isEmpty() || keyColumn.isEmpty())
        return QString();
    const ResultData r = connection.fetch(QStringLiteral("Select ") + wantedColumn + QStringLiteral(" from ") + table
                                          + QStringLiteral(" WHERE ") + keyColumn + QStringLiteral(" = ")
                                          + SqlText::quote(keyValue));
    if (r.rows.empty() || r.rows.front().empty())
        return QString();
    return r.rows.front().front().toString();
}

bool Chk_Duplicate_Code(Connection &connection, const QString &table, const QString &codeColumn,
                        const QString &code, const QString &shownColumn, const QString &mode, long recordId,
                        const QString &idColumn)
{
    QString sql = QStringLiteral("select ") + shownColumn + QStringLiteral(" from ") + table + QStringLiteral(" Where ")
                  + codeColumn + QStringLiteral(" = ") + SqlText::quote(code);
    if (mode.toUpper() != QLatin1String("ADD"))
        sql += QStringLiteral(" And ") + idColumn + QStringLiteral(" <> ") + QString::number(recordId);
    const ResultData r = connection.fetch(sql);
    if (r.rows.size() >= 2)
        return true;
    if (r.rows.empty())
        return false;
    msgBox(QStringLiteral("Code Already Given To Another Records \r\n") + code + QStringLiteral(" - ")
               + r.rows.front().front().toString(),
           Msg::Critical, QStringLiteral("Dublicate Code"));
    return true;
}

bool Is_Max_Null(Connection &connection, const QString &table, const QString &column)
{
    return connection.scalar(QStringLiteral("select max(") + column + QStringLiteral(") from ") + table).isNull();
}

bool Is_Empty_Recordset(const Recordset &rs)
{
    return rs.recordCount() <= 0;
}

bool Find_Record(const QString &column, Recordset &rs, const QString &kind, const QString &value)
{
    const QString crit = criterion(column, kind, value);
    const long position = rs.recordCount() > 0 ? rs.absolutePosition() : 0;
    const bool found = searchFromFirst(rs, crit) > 0;
    restorePosition(rs, position);
    return found;
}

bool Find_Duplicate(const QString &column, Recordset &rs, const QString &kind, const QString &value, bool adding)
{
    const QString crit = criterion(column, kind, value);
    const long p = rs.absolutePosition();
    QString editedId;
    if (!adding && p >= 1)
        editedId = rs.value(QStringLiteral("Autotrno")).toString();
    if (p == Recordset::PositionUnknown || p < 1)
        return false;
    bool duplicate = false;
    const long q = searchFromFirst(rs, crit);
    if (q > 0) {
        const QString foundId = rs.value(QStringLiteral("autotrno")).toString();
        const bool otherRow = q != p || (rs.recordCount() > 1 && q == 1 && adding);
        duplicate = otherRow && (adding || foundId != editedId);
    }
    restorePosition(rs, p);
    return duplicate;
}

QString Get_Autotrno_By_Code(Recordset &ledgers, const QString &code)
{
    return ledgerSearch(ledgers, criterion(QStringLiteral("ac_code"), QStringLiteral("S"), code), QStringLiteral("autotrno"));
}

QString Get_Code_By_Autotrno(Recordset &ledgers, const QString &id)
{
    return ledgerSearch(ledgers, criterion(QStringLiteral("AUTOTRNO"), QStringLiteral("I"), id), QStringLiteral("AC_CODE"));
}

bool Chk_Record_Used(Recordset &, const QString &, const QString &, const QString &)
{
    return false;
}
