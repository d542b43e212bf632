/*
 * Checks a text against its column's maximum length, as information_schema gives it, and words the
 * refusal when it is too long. refusal asks limitOf, which looks the column up in the limits
 * limitsOf keeps for each table. Those stay for the life of the process, so a column altered later
 * keeps its old limit here until a restart.
 */
#include "TextLimits.h"

#include "platform/db/Connection.h"
#include "platform/db/SqlText.h"

#include <QHash>
#include <QMutex>

namespace TextLimits {

namespace {

using Limits = QHash<QString, int>;  // by column, in lower case

Limits limitsOf(Connection &connection, const QString &table)
{
    static QMutex guard;
    static QHash<QString, Limits> known;
    const QString key = (connection.databaseName() + u'.' + table).toLower();
    {
        QMutexLocker lock(&guard);
        if (const auto found = known.constFind(key); found != known.constEnd())
            return *found;
    }
    // Queried with the guard free, so a slow server holds up no lookup of another table; two
    // threads may both read the same table, and the later insert replaces the earlier.
    Limits limits;
    const ResultData r = connection.fetch(
        QStringLiteral("SELECT COLUMN_NAME, CHARACTER_MAXIMUM_LENGTH FROM information_schema.COLUMNS WHERE "
                       "TABLE_SCHEMA = DATABASE() AND LOWER(TABLE_NAME) = LOWER(")
        + SqlText::quote(table) + QStringLiteral(") AND CHARACTER_MAXIMUM_LENGTH IS NOT NULL"));
    for (const auto &row : r.rows)
        limits.insert(row[0].toString().toLower(), int(row[1].toLongLong()));
    QMutexLocker lock(&guard);
    known.insert(key, limits);
    return limits;
}

}  // namespace

std::optional<int> limitOf(Connection &connection, const QString &table, const QString &column)
{
    const Limits limits = limitsOf(connection, table);
    const auto found = limits.constFind(column.toLower());
    // A numeric or date column, or a name the table lacks, has no entry, and refusal then lets the
    // text pass.
    if (found == limits.constEnd())
        return std::nullopt;
    return *found;
}

std::optional<QString> refusal(Connection &connection, const QString &table, const QString &column,
                               const QString &text, const QString &field)
{
    // The server counts characters, not the halves of a pair.
    const qsizetype length = text.toUcs4().size();
    if (length == 0)
        return std::nullopt;
    const std::optional<int> limit = limitOf(connection, table, column);
    if (!limit || length <= *limit)
        return std::nullopt;
    return QStringLiteral("%1 holds at most %2 characters; the text given has %3. Nothing was saved.")
        .arg(field.isEmpty() ? column : field)
        .arg(*limit)
        .arg(length);
}

}  // namespace TextLimits
