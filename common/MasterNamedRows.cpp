#include "MasterNamedRows.h"

#include "common/DocumentSave.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlText.h"

#include <QMap>
#include <QStringList>

#include <set>
#include <utility>

namespace MasterNamedRows {

namespace {

// A row of the master database is named "<database>.<table>": no plain name, so
// NamedRows::statement leaves it to this file's own part.
bool inOtherDb(const NamedRow &row)
{
    return row.table.count(u'.') == 1 && SqlText::isPlainName(row.table.section(u'.', 0, 0))
           && SqlText::isPlainName(row.table.section(u'.', 1)) && SqlText::isPlainName(row.keyColumn);
}

}  // namespace

NamedRow inMasterDb(const QString &masterDb, const QString &table, long long id, const QString &box)
{
    return NamedRow{masterDb + u'.' + table, id, box};
}

QString statement(const std::vector<NamedRow> &rows)
{
    QStringList parts;
    const QString own = NamedRows::statement(rows);
    if (!own.isEmpty())
        parts << own;
    // Each part in brackets with its own FOR UPDATE, as NamedRows' parts: a
    // locking clause after a union locks the rows of its last part only.
    QMap<std::pair<QString, QString>, std::set<long long>> byTable;
    for (const NamedRow &row : rows)
        if (row.id > 0 && inOtherDb(row))
            byTable[{row.table, row.keyColumn}].insert(row.id);
    for (auto t = byTable.cbegin(); t != byTable.cend(); ++t) {
        QStringList ids;
        for (long long id : t.value())
            ids << QString::number(id);
        const QString &name = t.key().first;
        const QString &key = t.key().second;
        parts << QStringLiteral("(select %1, %2 from %3.%4 where %2 in (%5) order by %2 for update)")
                     .arg(SqlText::quote(name), key, SqlText::identifier(name.section(u'.', 0, 0)),
                          name.section(u'.', 1), ids.join(u','));
    }
    return parts.join(QStringLiteral(" union all "));
}

std::optional<NamedRow> takeAll(Connection &connection, const std::vector<NamedRow> &rows)
{
    const QString sql = statement(rows);
    if (sql.isEmpty())
        return std::nullopt;
    std::vector<std::pair<QString, long long>> stored;
    for (const auto &row : connection.fetch(sql).rows)
        stored.emplace_back(row[0].toString(), row[1].toLongLong());
    return NamedRows::firstMissing(rows, stored);
}

void take(Connection &connection, const std::vector<NamedRow> &rows)
{
    if (const std::optional<NamedRow> missing = takeAll(connection, rows))
        throw DocumentRefused(NamedRows::notStoredWords(missing->box));
}

}  // namespace MasterNamedRows
