/*
 * Holds the rules and the storage of the para grid: which cells a row type opens, the check that
 * the E rows' capital shares make 100, and loading and saving. A row is a list of values addressed
 * by column constants that follow the table's own column order, with the key at AutoNo. The A/C
 * Code cell is stored as a ledger's id, though a code may be typed there. Saving therefore turns
 * codes into ids first, then checks the cells, then holds the ledgers, and writes only after that,
 * all in one transaction.
 */
#include "ParaRules.h"

#include "common/NamedRows.h"
#include "common/SqlLiterals.h"
#include "common/StoreSteps.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlText.h"

#include <QRegularExpression>

namespace Para {

namespace {

// Indexed by the column constants, so the order here must follow theirs.
const char *const Captions[] = {"Type", "Name", "Capital (%)", "Amount", "A/C Code", "AUTOTRNO"};

bool isBlank(const DbValue &v)
{
    return v.isNull() || v.toString().trimmed().isEmpty();
}

}  // namespace

bool isFirm(const QString &compType)
{
    return compType == QLatin1String("Partnership Firm") || compType == QLatin1String("Propritorship Firm")
           || compType == QLatin1String("Personal A/c.");
}

// The firm flag matters for type D alone, where a firm's row has no A/C Code to fill. A blank or
// unlisted type opens Type and Name, so that a new row can be given its type.
QList<int> editableColumns(const QString &type, bool firm)
{
    const QString t = type.trimmed();
    if (t == QLatin1String("A") || t == QLatin1String("B"))
        return {Name, Amount, DbAcc};
    if (t == QLatin1String("C"))
        return {Name, Amount};
    if (t == QLatin1String("D"))
        return firm ? QList<int>{Name} : QList<int>{Name, DbAcc};
    if (t == QLatin1String("E"))
        return {Name, CapPer, DbAcc};
    return {Type, Name};
}

// Quotes give 0, which is no character; other keys come back in upper case, so 'e' (101) becomes
// 'E' (69).
int typeKey(int keyAscii)
{
    if (keyAscii == '\'' || keyAscii == '"')
        return 0;
    return QChar(keyAscii).toUpper().unicode();
}

// Adds the Capital (%) of the E rows only; a share that does not parse as a number counts as
// nothing.
Decimal capitalTotal(const Rows &rows)
{
    Decimal total;
    for (const Row &r : rows) {
        if (r.at(Type).toString().trimmed().toUpper() != QLatin1String("E"))
            continue;
        if (const auto share = Decimal::parse(Leading_Number(r.at(CapPer).toString())))
            total = total + *share;
    }
    return total;
}

// Without an E row there is nothing to share out and the check passes. With E rows of 60 and 40 it
// passes too; with 60 and 30 the total is 90 and it fails.
bool capitalCheckPasses(const Rows &rows)
{
    bool anyE = false;
    for (const Row &r : rows)
        anyE = anyE || r.at(Type).toString().trimmed().toUpper() == QLatin1String("E");
    return !anyE || capitalTotal(rows) == Decimal::fromText(QStringLiteral("100"));
}

QString capitalMessage()
{
    return QStringLiteral("Capital A/c.,Must be 100% ...Can not Close");
}

Rows loadRows(Connection &year)
{
    Rows rows;
    // Cells are taken by position, so the table needs at least ColumnCount columns; further ones
    // are dropped.
    for (const auto &r : year.fetch(QStringLiteral("select * from para order by fd_type,autono")).rows)
        rows.push_back(Row(r.begin(), r.begin() + ColumnCount));
    // An empty table still gives one blank row to type in; its blank key makes saveRows insert it.
    if (rows.empty())
        rows.push_back(Row(ColumnCount, DbValue(QString())));
    return rows;
}

QString codeDisplayQuery()
{
    return QStringLiteral("select m.autotrno,m.ac_code from Master m inner join para p on p.db_acc=m.autotrno");
}

QString ledgerLookupQuery(const QString &masterDbName)
{
    return QStringLiteral("select A.AC_code as AC_Code, A.AC_name as Name , A.autotrno, ct_name as Category from Master "
                          "as A,")
           + masterDbName + QStringLiteral(".category as c  where c.autotrno = A.ct_code order by AC_code");
}

// Reports the first bad cell, row by row, or a result with an empty message when all pass. The row
// index returned counts from 0, the one in the message from 1.
CellProblem cellProblem(const Rows &rows)
{
    for (size_t i = 0; i < rows.size(); ++i) {
        for (int c : {CapPer, Amount, DbAcc}) {
            const DbValue &v = rows[i].at(size_t(c));
            if (isBlank(v))
                continue;
            const QString text = v.toString().trimmed();
            // Ten digits at most keep the later toLongLong well within range.
            const bool ok = c == DbAcc ? QRegularExpression(QStringLiteral("^\\d{1,10}$")).match(text).hasMatch()
                                       : Decimal::parse(text).has_value();
            if (ok)
                continue;
            if (c == DbAcc)
                return {int(i), c,
                        QStringLiteral("Row %1: A/C Code \"%2\" is no ledger's code: pick the ledger with F10.")
                            .arg(i + 1)
                            .arg(text)};
            return {int(i), c, QStringLiteral("Row %1: %2 must be a number.").arg(i + 1).arg(QLatin1String(Captions[c]))};
        }
    }
    return {};
}

// Replaces typed ledger codes in the rows by ledger ids and returns each id with its code. An
// unknown code stays as typed, for cellProblem to refuse.
QList<QPair<long long, QString>> takeLedgerCodes(Connection &year, Rows &rows)
{
    QList<QPair<long long, QString>> taken;
    const QRegularExpression id(QStringLiteral("^\\d{1,10}$"));
    for (Row &r : rows) {
        DbValue &cell = r[DbAcc];
        if (isBlank(cell))
            continue;
        const QString code = cell.toString().trimmed();
        // Digits alone are taken as an id already: "1024" is never looked up as a code.
        if (id.match(code).hasMatch())
            continue;
        // If several ledgers share the code, the lowest id wins.
        const ResultData found = year.fetch(QStringLiteral("select AutoTrNo, AC_Code from Master where AC_Code = ")
                                            + SqlText::quote(code) + QStringLiteral(" order by AutoTrNo limit 1"));
        if (found.rows.empty())
            continue;
        cell = DbValue(found.rows.front().at(0).toLongLong());
        taken << qMakePair(found.rows.front().at(0).toLongLong(), found.rows.front().at(1).toString());
    }
    return taken;
}

CellProblem saveRows(Connection &year, Rows &rows, QList<int> &deleted)
{
    Transaction t(year);
    // The ledgers the A/C Code cells name, codes typed as the column shows them
    // taken as their ledgers', checked and held to the save's end before
    // anything is written: a ledger deleted on another workstation since it was
    // picked refuses the save, and a delete begun meanwhile waits for this save
    // and finds the row naming it.
    Rows asSaved = rows;
    takeLedgerCodes(year, asSaved);
    if (CellProblem problem = cellProblem(asSaved); !problem.message.isEmpty())
        return problem;
    std::vector<NamedRow> ledgers;
    // Blank cells go in as id 0 rather than being left out, so that ledgers[i] always belongs to
    // row i and the refusal below can name the row.
    for (const Row &r : asSaved)
        ledgers.push_back({QStringLiteral("Master"), isBlank(r.at(DbAcc)) ? 0 : r.at(DbAcc).toString().trimmed().toLongLong(),
                           QString::fromLatin1(Captions[DbAcc])});
    if (const std::optional<NamedRow> missing = NamedRows::takeAll(year, ledgers))
        for (size_t i = 0; i < ledgers.size(); ++i)
            if (ledgers[i].id == missing->id)
                return {int(i), DbAcc, QStringLiteral("Row %1: ").arg(i + 1) + NamedRows::notStoredWords(missing->box)};
    StoreSteps::reached(year, StoreStep::WriteHeader);
    // The caller's rows take the resolved ids only now; a refusal above leaves them as typed.
    rows = asSaved;
    // Fetches no rows, only the names and types of the columns, which the UPDATE below needs.
    const ResultData table = year.fetch(QStringLiteral("select * from para where 1 = 0"));
    for (const int key : std::as_const(deleted))
        if (key > 0)
            year.execute(QStringLiteral("delete from PARA where autono= ") + QString::number(key));
    std::vector<long long> keys;
    for (const Row &r : rows) {
        long long key = isBlank(r.at(AutoNo)) ? 0 : r.at(AutoNo).toLongLong();
        // A row without a stored key is first inserted empty, so that new and old rows share the
        // same UPDATE. The new id must be read before another insert on this connection replaces
        // it.
        if (key <= 0) {
            year.execute(QStringLiteral("Insert into PARA (AUTONO) values (NULL) "));
            key = year.lastInsertId();
        }
        QString sql = QStringLiteral("UPDATE PARA SET");
        // Stops short of AutoNo, so the key itself is never rewritten.
        for (int c = 0; c < AutoNo && size_t(c) < table.fields.size(); ++c) {
            const DbValue cell = isBlank(r.at(size_t(c))) ? DbValue() : r.at(size_t(c));
            sql += QStringLiteral(" `") + table.fields[size_t(c)].name + QStringLiteral("` = ")
                   + Sql_Value(cell, table.fields[size_t(c)].type) + QStringLiteral(" ,");
        }
        // Drops the comma after the last assignment.
        sql.chop(1);
        year.execute(sql + QStringLiteral(" where autono= ") + QString::number(key));
        keys.push_back(key);
    }
    t.commit();
    // Only a committed key is kept: after a failure the rows are inserted again.
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i][AutoNo] = DbValue(keys[i]);
    // Emptied only after the commit, so a failed save still has its deletions to repeat.
    deleted.clear();
    return {};
}

}  // namespace Para
