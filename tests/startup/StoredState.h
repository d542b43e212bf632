#pragma once

// What the program's tables hold as a test looks at them beside the
// workstation's own sessions (on the test server's connection): the rows of every
// table, the rows marked in Edit, the rows a session holds, and every table's
// content by its checksum.

#include "platform/db/SqlText.h"
#include "tests/support/TestDb.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>

namespace StoredState {

// The rows (schema|table[|column]) a query of information_schema answers for the two
// databases; %1 and %2 stand for their names.
inline QStringList schemaRows(const QString &query)
{
    TestDatabases &dbs = TestDatabases::instance();
    return rowTexts(dbs.server(), query.arg(SqlText::quote(dbs.yearName()), SqlText::quote(dbs.masterName())));
}

// Counts, per table of the two databases, of the rows the statement picks: one
// round trip for them all.
inline std::map<QString, long long> countsOf(const QStringList &tables, const std::function<QString(const QStringList &)> &count)
{
    std::map<QString, long long> counts;
    if (tables.isEmpty())
        return counts;
    QStringList parts;
    for (const QString &table : tables)
        parts << count(table.split(u'|'));
    for (const QString &row : rowTexts(TestDatabases::instance().server(), parts.join(QStringLiteral(" UNION ALL "))))
        counts[row.section(u'|', 0, 0)] = row.section(u'|', 1).toLongLong();
    return counts;
}

inline QString label(const QStringList &table)
{
    return (table[0] == TestDatabases::instance().yearName() ? QStringLiteral("year's ") : QStringLiteral("master's "))
           + table[1];
}

// The rows marked in Edit, per table: every edit flag of the two databases (the
// columns the lock reset clears, InEdit and Editing).
inline std::map<QString, long long> editMarks()
{
    static const QStringList flagged = schemaRows(QStringLiteral(
        "SELECT TABLE_SCHEMA, TABLE_NAME, COLUMN_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA IN (%1, %2) "
        "AND COLUMN_NAME IN ('inedit', 'editing') ORDER BY 1, 2"));
    return countsOf(flagged, [](const QStringList &t) {
        return QStringLiteral("SELECT %1, COUNT(*) FROM %2.%3 WHERE IFNULL(%4, 0) <> 0")
            .arg(SqlText::quote(label(t) + u'.' + t[2]), SqlText::identifier(t[0]), SqlText::identifier(t[1]),
                 SqlText::identifier(t[2]));
    });
}

// The rows of every table of the two databases.
inline std::map<QString, long long> storedRows()
{
    static const QStringList tables = schemaRows(QStringLiteral(
        "SELECT TABLE_SCHEMA, TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA IN (%1, %2) "
        "AND TABLE_TYPE = 'BASE TABLE' ORDER BY 1, 2"));
    return countsOf(tables, [](const QStringList &t) {
        return QStringLiteral("SELECT %1, COUNT(*) FROM %2.%3")
            .arg(SqlText::quote(label(t)), SqlText::identifier(t[0]), SqlText::identifier(t[1]));
    });
}

// What rose from the first counts to the second: "table (n more)".
inline QStringList risen(const std::map<QString, long long> &before, const std::map<QString, long long> &after)
{
    QStringList more;
    for (const auto &[table, n] : after) {
        const auto it = before.find(table);
        const long long was = it == before.end() ? 0 : it->second;
        if (n > was)
            more << QStringLiteral("%1 (%2 more)").arg(table).arg(n - was);
    }
    return more;
}

// ---- What an entry left behind: rows held, tables changed ----

// The rows held by one of these sessions, per table: the row's server lock (the
// one an Edit or an Add's reservation takes, named by its database, table and
// key) in use by the session, whatever its flag says.
inline QStringList rowsHeldBy(const QList<long long> &sessions)
{
    static const QStringList keyed = schemaRows(QStringLiteral(
        "SELECT k.TABLE_SCHEMA, k.TABLE_NAME, k.COLUMN_NAME FROM information_schema.KEY_COLUMN_USAGE k "
        "JOIN information_schema.COLUMNS c ON c.TABLE_SCHEMA = k.TABLE_SCHEMA AND c.TABLE_NAME = k.TABLE_NAME "
        "AND c.COLUMN_NAME IN ('inedit', 'editing') WHERE k.TABLE_SCHEMA IN (%1, %2) AND k.CONSTRAINT_NAME = 'PRIMARY' "
        "AND (SELECT COUNT(*) FROM information_schema.KEY_COLUMN_USAGE p WHERE p.TABLE_SCHEMA = k.TABLE_SCHEMA "
        "AND p.TABLE_NAME = k.TABLE_NAME AND p.CONSTRAINT_NAME = 'PRIMARY') = 1 ORDER BY 1, 2"));
    QStringList ids;
    for (long long s : sessions)
        ids << QString::number(s);
    QStringList held;
    for (const auto &[table, n] : countsOf(keyed, [&ids](const QStringList &t) {
             // The lock's name as the program makes it (Gates, RowEditLock).
             const QString lock = QStringLiteral("CONCAT('velmor.lock.', SHA1(CONCAT(LOWER(%1), '/', LOWER(CONCAT('row/', "
                                                 "%2, '/', %3)))))")
                                      .arg(SqlText::quote(t[0]), SqlText::quote(t[1].toLower()), SqlText::identifier(t[2]));
             return QStringLiteral("SELECT %1, COUNT(*) FROM %2.%3 WHERE IS_USED_LOCK(%4) IN (%5)")
                 .arg(SqlText::quote(label(t)), SqlText::identifier(t[0]), SqlText::identifier(t[1]), lock, ids.join(u','));
         }))
        if (n > 0)
            held << QStringLiteral("%1 (%2)").arg(table).arg(n);
    return held;
}

// Every table of the two databases by its content, but for those an entry's own
// bookkeeping changes whatever it does: the entry log and the form locks of an
// opening, the count of a row's takes, the mark of a connection's last unit.
inline std::map<QString, QString> tableSums()
{
    static const QStringList tables = schemaRows(QStringLiteral(
        "SELECT TABLE_SCHEMA, TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA IN (%1, %2) "
        "AND TABLE_TYPE = 'BASE TABLE' AND LOWER(TABLE_NAME) NOT IN ('entrytable', 'locktable', 'holdtake', 'unitmark') ORDER BY 1, 2"));
    QStringList names;
    for (const QString &t : tables)
        names << SqlText::identifier(t.section(u'|', 0, 0)) + u'.' + SqlText::identifier(t.section(u'|', 1));
    std::map<QString, QString> sums;
    for (const QString &row : rowTexts(TestDatabases::instance().server(), QStringLiteral("CHECKSUM TABLE ") + names.join(u',')))
        sums[row.section(u'|', 0, 0)] = row.section(u'|', 1);
    return sums;
}

// The tables whose content differs.
inline QStringList changed(const std::map<QString, QString> &before, const std::map<QString, QString> &after)
{
    QStringList tables;
    for (const auto &[table, sum] : after)
        if (before.count(table) == 0 || before.at(table) != sum)
            tables << table.section(u'.', 1);
    return tables;
}

}  // namespace StoredState
