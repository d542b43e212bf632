#include "NamedRows.h"

#include "common/DocumentSave.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlText.h"

#include <QMap>
#include <QStringList>

#include <set>
#include <utility>

namespace NamedRows {

namespace {

using Asked = QMap<std::pair<QString, QString>, std::set<long long>>;

Asked asked(const std::vector<NamedRow> &rows)
{
    Asked byTable;
    for (const NamedRow &row : rows)
        if (row.id > 0 && SqlText::isPlainName(row.table) && SqlText::isPlainName(row.keyColumn))
            byTable[{row.table, row.keyColumn}].insert(row.id);
    return byTable;
}

}  // namespace

QString statement(const std::vector<NamedRow> &rows)
{
    // Each part in brackets with its own FOR UPDATE: a locking clause after a
    // union locks the rows of its last part only.
    QStringList parts;
    const Asked byTable = asked(rows);
    for (auto t = byTable.cbegin(); t != byTable.cend(); ++t) {
        QStringList ids;
        for (long long id : t.value())
            ids << QString::number(id);
        const QString &table = t.key().first;
        const QString &key = t.key().second;
        parts << QStringLiteral("(select '%1', %2 from %1 where %2 in (%3) order by %2 for update)")
                     .arg(table, key, ids.join(u','));
    }
    return parts.join(QStringLiteral(" union all "));
}

std::optional<NamedRow> firstMissing(const std::vector<NamedRow> &rows,
                                     const std::vector<std::pair<QString, long long>> &stored)
{
    std::set<std::pair<QString, long long>> present;
    for (const auto &[table, id] : stored)
        present.insert({table.toLower(), id});
    for (const NamedRow &row : rows)
        if (row.id > 0 && !present.count({row.table.toLower(), row.id}))
            return row;
    return std::nullopt;
}

std::optional<NamedRow> takeAll(Connection &connection, const std::vector<NamedRow> &rows)
{
    const QString sql = statement(rows);
    if (sql.isEmpty())
        return std::nullopt;
    std::vector<std::pair<QString, long long>> stored;
    for (const auto &row : connection.fetch(sql).rows)
        stored.emplace_back(row[0].toString(), row[1].toLongLong());
    return firstMissing(rows, stored);
}

QString notStoredWords(const QString &box)
{
    return QStringLiteral("This entry cannot be saved: the %1 it names is no longer stored; another workstation may "
                          "have deleted it. Pick it again with F10. Nothing was saved.")
        .arg(box);
}

void take(Connection &connection, const std::vector<NamedRow> &rows)
{
    if (const std::optional<NamedRow> missing = takeAll(connection, rows))
        throw DocumentRefused(notStoredWords(missing->box));
}

}  // namespace NamedRows
