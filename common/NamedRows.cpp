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

// A table and its key column as one name, as the statement's rows answer it: the
// server takes names without regard to case, so two spellings are one place.
QString placeOf(const NamedRow &row)
{
    const QString table = row.database.isEmpty() ? row.table : row.database + u'.' + row.table;
    return (table + u'.' + row.keyColumn).toLower();
}

bool plainNames(const NamedRow &row)
{
    return SqlText::isPlainName(row.table) && SqlText::isPlainName(row.keyColumn)
           && (row.database.isEmpty() || SqlText::isPlainName(row.database));
}

// The ids asked of each place, the places in the order of their names.
using Asked = QMap<QString, std::pair<NamedRow, std::set<long long>>>;

Asked asked(const std::vector<NamedRow> &rows)
{
    Asked byPlace;
    for (const NamedRow &row : rows)
        if (row.id > 0 && plainNames(row)) {
            auto &place = byPlace[placeOf(row)];
            place.first = row;
            place.second.insert(row.id);
        }
    return byPlace;
}

}  // namespace

NamedRow inDatabase(const QString &database, const QString &table, long long id, const QString &box)
{
    // A save that was given no master database to look in asks nothing there,
    // rather than asking the year's own database for a table it does not hold.
    NamedRow row{table, database.isEmpty() ? 0 : id, box};
    row.database = database;
    return row;
}

QString statement(const std::vector<NamedRow> &rows)
{
    // A part a row, each in brackets with its own FOR UPDATE: a locking clause
    // after a union locks the rows of its last part only. A row is found by its
    // key alone (a list of keys may be read by a scan of the table, which holds
    // every row it passes), and the parts go in the order of the tables and ids.
    QStringList parts;
    const Asked byPlace = asked(rows);
    for (auto p = byPlace.cbegin(); p != byPlace.cend(); ++p) {
        const NamedRow &row = p.value().first;
        const QString table =
            row.database.isEmpty() ? row.table : SqlText::identifier(row.database) + u'.' + row.table;
        for (long long id : p.value().second)
            parts << QStringLiteral("(select '%1', %2 from %3 where %2 = %4 for update)")
                         .arg(p.key(), row.keyColumn, table, QString::number(id));
    }
    return parts.join(QStringLiteral(" union all "));
}

std::optional<NamedRow> firstMissing(const std::vector<NamedRow> &rows,
                                     const std::vector<std::pair<QString, long long>> &stored)
{
    std::set<std::pair<QString, long long>> present;
    for (const auto &[place, id] : stored)
        present.insert({place.toLower(), id});
    for (const NamedRow &row : rows)
        if (row.id > 0 && !present.count({placeOf(row), row.id}))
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
