/*
 * Supplies the choices, list queries and checks for the account groups kept in Category. The three
 * list queries share one base text, which two of them alter by exact replacement. Deleting a group
 * ties the rest together: the caller passes in the year databases, which yearDatabases can
 * collect, and deleteGroup locks the group's row, asks groupInUse whether anything refers to it,
 * and deletes only when nothing does.
 */
#include "AccountGroups.h"

#include "common/DocumentSave.h"
#include "common/RecordLookups.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlText.h"

namespace AccountGroups {

const QStringList &balFlagItems()
{
    static const QStringList items = {
        QStringLiteral("01 - Trading Debit (Purchase / Op.Stock)"),
        QStringLiteral("02 - Trading Credit (Sales / Cl.Stock)"),
        QStringLiteral("03 - Profit & Loss (Expenses) Debit"),
        QStringLiteral("04 - Profit & Loss (Income) Credit"),
        QStringLiteral("05 - Balance Sheet Liabilities"),
        QStringLiteral("06 - Balance Sheet Assets"),
    };
    return items;
}

const QStringList &annexItems()
{
    static const QStringList items = {QStringLiteral("No"), QStringLiteral("Yes")};
    return items;
}

// The bounds match the 01 to 06 prefixes in balFlagItems and the CASE branches in groupQuery, so a
// new flag has to be added in all three.
bool isBalFlag(int value)
{
    return value >= 1 && value <= 6;
}

bool isAnnex(int value)
{
    return value == 0 || value == 1;
}

// A BalFlag outside 1 to 6 meets no CASE branch, so GroupBelongs comes back NULL for that row.
QString groupQuery()
{
    return QStringLiteral(
        "select autotrno,Ct_Code,Ct_Name,(CASE WHEN BalFlag = 1 THEN 'Trading Debit (Purchase / Op.Stock)' WHEN BalFlag "
        "= 2 THEN 'Trading Credit (Sales / Cl.Stock)'  WHEN BalFlag = 3 THEN 'Profit & Loss (Expenses) Debit'  WHEN "
        "BalFlag = 4 THEN 'Proft & Loss (Income) Credit' WHEN BalFlag = 5 THEN 'Balance Sheet Liabilities' WHEN "
        "BalFlag = 6 THEN 'Balance Sheet ASSETS' END ) as GroupBelongs,Annex  From Category");
}

QString openingGroupQuery()
{
    QString q = groupQuery();
    // The replacement matches the literal exactly, capitals included; if the wording in groupQuery
    // changes, it silently does nothing.
    q.replace(QStringLiteral("'Balance Sheet ASSETS'"), QStringLiteral("'Balance Sheet Assets'"));
    return q + QStringLiteral(" Order By Ct_Code");
}

QString viewQuery()
{
    QString q = groupQuery();
    // The two spaces before From are part of the match. Without it the Annex column would stay in
    // the list.
    q.replace(QStringLiteral(" as GroupBelongs,Annex  From Category"), QStringLiteral(" as GroupBelongs From Category"));
    return q;
}

const QList<int> &groupsUsedByNumber()
{
    static const QList<int> numbers = {4, 5, 11, 14, 15, 17, 18, 22};
    return numbers;
}

// Takes two lookups, code to id and then id to name. An empty id from the first means no group,
// and the second is not run.
std::optional<Group> groupOfCode(Connection &master, const QString &code)
{
    const QString id = Get_Field_Value(QStringLiteral("CATEGORY"), master, QStringLiteral("CT_CODE"), code,
                                       QStringLiteral("Autotrno"));
    if (id.isEmpty())
        return std::nullopt;
    return Group{id.toLong(),
                 Get_Field_Value(QStringLiteral("CATEGORY"), master, QStringLiteral("Autotrno"), id, QStringLiteral("CT_Name"))};
}

bool isGroup(Connection &master, long groupId)
{
    // A zero or negative id is refused before any query is sent.
    return groupId > 0
           && !master.fetch(QStringLiteral("select 1 from category where AutoTrNo = ") + QString::number(groupId)).rows.empty();
}

QStringList yearDatabases(Connection &master, const QString &suffix, const QString &openYear)
{
    QStringList names;
    if (!openYear.isEmpty())
        names << openYear;
    if (suffix.isEmpty())
        return names;
    const ResultData found = master.fetch(
        QStringLiteral("select distinct TABLE_SCHEMA from information_schema.TABLES where TABLE_NAME = 'master' and "
                       "TABLE_SCHEMA like ")
        + SqlText::like(u"d%", suffix.toLower()) + QStringLiteral(" order by 1"));
    for (const auto &row : found.rows) {
        const QString name = row[0].toString();
        // The open year is already first in the list, so it is skipped here whatever its letter
        // case, which keeps it from being searched twice.
        if (name.compare(openYear, Qt::CaseInsensitive) != 0 && SqlText::isPlainName(name))
            names << name;
    }
    return names;
}

bool groupInUse(Connection &master, const QStringList &yearDatabases, long groupId)
{
    // These numbers count as used without a query: group 14, for example, is refused even if no
    // ledger names it.
    if (groupsUsedByNumber().contains(int(groupId)))
        return true;
    const QString id = QString::number(groupId);
    QStringList parts;
    parts << QStringLiteral("(SELECT 1 FROM Category WHERE AutoTrNo = ") + id + QStringLiteral(" AND Ct_Name = ")
                 + SqlText::quote(InventoryGroupName) + QStringLiteral(" LIMIT 1)");
    parts << QStringLiteral("(SELECT 1 FROM Mast_Sgr WHERE ct_code = ") + id + QStringLiteral(" LIMIT 1)");
    for (const QString &db : yearDatabases)
        if (SqlText::isPlainName(db))
            parts << QStringLiteral("(SELECT 1 FROM ") + SqlText::identifier(db) + QStringLiteral(".Master WHERE CT_CODE = ")
                         + id + QStringLiteral(" LIMIT 1)");
    // One round trip answers for all the tables. With two plainly named year databases the
    // statement joins four SELECTs, and a single row from any of them means the group is in use.
    return !master.fetch(parts.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(" LIMIT 1")).rows.empty();
}

bool deleteGroup(Connection &master, const QStringList &yearDatabases, long groupId)
{
    bool deleted = false;
    runDocumentSave(master, [&](DocumentSave &) {
        // The group's row first: a ledger's save in any year holds the group it
        // names to its end, and the ledgers are read once that save is in.
        master.fetch(QStringLiteral("select AutoTrNo from Category where AutoTrNo = ") + QString::number(groupId)
                     + QStringLiteral(" for update"));
        // This return leaves only the lambda, so deleted stays false and the caller learns that
        // the group was kept.
        if (groupInUse(master, yearDatabases, groupId))
            return;
        master.execute(QStringLiteral("Delete from Category  where autotrno = ") + QString::number(groupId));
        deleted = true;
    });
    return deleted;
}

}  // namespace AccountGroups
