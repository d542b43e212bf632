/*
 * Reads SQL scripts built into the program as Qt resources, splits them into statements and runs
 * them, and compares or copies table structure between databases on one server. Three things can
 * happen to a database: a script fills it, an upgrade script is checked against its
 * information_schema, or tables missing from it are rebuilt from another database. Names passed in
 * for a database are checked before they enter SQL. Errors surface as DbError, and nothing here
 * opens a transaction, so statements that ran before an error stay applied.
 */
#include "SchemaInstaller.h"

#include "platform/db/Connection.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlText.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace {

// A script that can't be opened raises DbError, so a caller's handler for failing statements
// catches this case too. The bytes are read as UTF-8.
QString resourceText(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(DbError::GeneralFailure, QStringLiteral("The database script %1 is missing from the program.").arg(path));
    return QString::fromUtf8(f.readAll());
}

// Called before a name is used, because installDatabase() appends it bare to a connection string,
// where the quoting that SqlText::identifier() gives inside SQL has no effect.
void requirePlainName(const QString &name)
{
    if (!SqlText::isPlainName(name))
        throw DbError(DbError::CommandError, QStringLiteral("\"%1\" is not a valid database name.").arg(name));
}

}  // namespace

namespace SchemaInstaller {

QString masterScript()
{
    return resourceText(QStringLiteral(":/schema/master.sql"));
}

QString yearScript()
{
    return resourceText(QStringLiteral(":/schema/year.sql"));
}

QString masterUpgradeScript()
{
    return resourceText(QStringLiteral(":/schema/master-upgrade.sql"));
}

QString yearUpgradeScript()
{
    return resourceText(QStringLiteral(":/schema/year-upgrade.sql"));
}

namespace {

// What an update script adds: "Table" or "Table.Column", as the script names them.
QStringList addedBy(const QString &upgradeScript)
{
    // Both patterns are anchored at the start and expect single spaces, so the text must first
    // lose its leading comments and be folded to one line, as the loop below does.
    static const QRegularExpression createdTable(QStringLiteral("^CREATE TABLE IF NOT EXISTS `?(\\w+)`?"),
                                                 QRegularExpression::CaseInsensitiveOption);
    // A match yields one entry: "ALTER TABLE `B_Mast` ADD COLUMN IF NOT EXISTS `id` INT" becomes
    // "B_Mast.id", the column that directly follows the table.
    static const QRegularExpression addedColumn(
        QStringLiteral("^ALTER TABLE `?(\\w+)`? ADD COLUMN IF NOT EXISTS `?(\\w+)`?"), QRegularExpression::CaseInsensitiveOption);
    QStringList added;
    for (const QString &statement : SqlText::splitStatements(upgradeScript)) {
        QStringList lines;  // the statement without the comment lines ahead of it
        for (const QString &line : statement.split(u'\n'))
            if (!line.trimmed().startsWith(QLatin1String("--")))
                lines << line;
        // Folds line breaks and runs of spaces into single spaces, so a statement laid out over
        // several lines still matches. Statements that fit neither pattern add nothing to the
        // list.
        const QString text = lines.join(u' ').simplified();
        if (const QRegularExpressionMatch m = createdTable.match(text); m.hasMatch())
            added << m.captured(1);
        else if (const QRegularExpressionMatch c = addedColumn.match(text); c.hasMatch())
            added << c.captured(1) + u'.' + c.captured(2);
    }
    return added;
}

}  // namespace

// Compares what the script adds with the columns information_schema reports for the connection's
// current database, so the connection must have been opened on the database being checked.
QStringList missingUpdates(Connection &database, const QString &upgradeScript)
{
    // The scripts are the program's own: read once each, not at every opening.
    static QHash<QString, QStringList> addedByScript;
    // The cache is keyed by the whole script text, so a different script gets its own entry.
    auto known = addedByScript.find(upgradeScript);
    if (known == addedByScript.end())
        known = addedByScript.insert(upgradeScript, addedBy(upgradeScript));
    const QStringList &added = *known;
    // Also keeps the query below valid: with nothing to look up, the IN list would be empty, which
    // is a syntax error in SQL.
    if (added.isEmpty())
        return {};
    // Only the tables the script touches are looked up: a year's other tables
    // would cost the server their definitions for nothing.
    QStringList tables;
    // The part before the dot is the table: "B_Mast.id" gives 'b_mast', and a bare "HoldTake"
    // gives 'holdtake'. A table that several entries name goes into the list once.
    for (const QString &a : added)
        if (const QString table = SqlText::quote(a.section(u'.', 0, 0).toLower()); !tables.contains(table))
            tables << table;
    QSet<QString> present;
    const ResultData columns = database.fetch(
        QStringLiteral("SELECT LOWER(TABLE_NAME), LOWER(COLUMN_NAME) FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = "
                       "DATABASE() AND TABLE_NAME IN (")
        + tables.join(u',') + u')');
    // One set answers both kinds of entry: a row (b_mast, id) stores "b_mast" for a created table
    // and "b_mast.id" for an added column.
    for (const auto &row : columns.rows) {
        present.insert(row[0].toString());
        present.insert(row[0].toString() + u'.' + row[1].toString());
    }
    QStringList missing;
    // The lookup is in lower case, as the query returns it, because the case of stored table names
    // depends on the server's settings. The result keeps the script's own spelling.
    for (const QString &a : std::as_const(added))
        if (!present.contains(a.toLower()) && !missing.contains(a))
            missing << a;
    return missing;
}

bool databaseExists(Connection &server, const QString &name)
{
    requirePlainName(name);
    const ResultData r = server.fetch(QStringLiteral("show databases like ") + SqlText::like(u"", name));
    return !r.rows.empty();
}

// Statements run in script order, and an error stops the run with the later ones not executed.
void runScript(Connection &database, const QString &script)
{
    for (const QString &statement : SqlText::splitStatements(script))
        database.execute(statement);
}

void installDatabase(Connection &server, const QString &serverConnectionString, const QString &name,
                     const QString &script)
{
    requirePlainName(name);
    server.execute(QStringLiteral("Create Database IF NOT EXISTS ") + SqlText::identifier(name)
                   + QStringLiteral(" CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci"));
    // The script runs on a separate connection whose default database is the new one, which leaves
    // the current database of the caller's server connection unchanged.
    Connection db;
    db.open(serverConnectionString + QStringLiteral(";DATABASE=") + name);
    runScript(db, script);
}

QStringList tablesOf(Connection &server, const QString &database)
{
    requirePlainName(database);
    const ResultData r = server.fetch(QStringLiteral("Show Table Status From ") + SqlText::identifier(database));
    QStringList names;
    // The first column of SHOW TABLE STATUS is the name. The server lists views there as well as
    // tables.
    for (const auto &row : r.rows)
        names << row.front().toString();
    return names;
}

const QStringList &installationTables()
{
    // Kept in lower case, because callers lower a name before looking it up here.
    static const QStringList tables{QStringLiteral("locktable"), QStringLiteral("autonosub"), QStringLiteral("saveturn")};
    return tables;
}

QStringList installationRowStatements()
{
    // INSERT IGNORE is required by the pattern: it passes over rows whose key already exists, so
    // repeating such a statement raises no duplicate error. A plain INSERT in the scripts isn't
    // picked up.
    static const QRegularExpression seed(QStringLiteral("^INSERT\\s+IGNORE\\s+INTO\\s+(\\w+)"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression counter(QStringLiteral("^ALTER\\s+TABLE\\s+\\w+\\s+AUTO_INCREMENT\\s*="),
                                            QRegularExpression::CaseInsensitiveOption);
    QStringList statements;
    for (const QString &script : {yearScript(), yearUpgradeScript()}) {
        for (const QString &statement : SqlText::splitStatements(script)) {
            // The statement without the comment lines in front of it.
            QStringList lines = statement.split(u'\n');
            // Strips just the lines ahead of the statement. Line breaks inside it remain, which is
            // why the patterns above use \s+ where addedBy() can rely on single spaces.
            while (!lines.isEmpty() && (lines.front().trimmed().isEmpty() || lines.front().trimmed().startsWith(QStringLiteral("--"))))
                lines.removeFirst();
            const QString body = lines.join(u'\n').trimmed();
            const QRegularExpressionMatch m = seed.match(body);
            if ((m.hasMatch() && installationTables().contains(m.captured(1).toLower())) || counter.match(body).hasMatch())
                statements << body;
        }
    }
    return statements;
}

void copyStructure(Connection &server, const QString &source, const QString &target)
{
    requirePlainName(source);
    requirePlainName(target);
    server.execute(QStringLiteral("Create Database IF NOT EXISTS ") + SqlText::identifier(target)
                   + QStringLiteral(" CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci"));
    QSet<QString> present;
    for (const QString &t : tablesOf(server, target))
        present.insert(t.toLower());
    // Tables the target already has are passed over, neither altered nor filled, so a repeated
    // call goes on with those still lacking.
    for (const QString &table : tablesOf(server, source)) {
        if (present.contains(table.toLower()))
            continue;
        const ResultData r = server.fetch(QStringLiteral("Show Create Table ") + SqlText::identifier(source) + u'.'
                                          + SqlText::identifier(table));
        if (r.rows.empty() || r.rows.front().size() < 2)
            continue;
        QString statement = r.rows.front()[1].toString();
        // The statement names the table alone; make it name the target database.
        const QString head = QStringLiteral("CREATE TABLE ") + SqlText::identifier(table);
        // The text must begin exactly as expected, since the next step cuts by length. A view in
        // the source stops the copy here, because its statement doesn't begin with CREATE TABLE.
        if (!statement.startsWith(head, Qt::CaseInsensitive))
            throw DbError(DbError::CommandError, QStringLiteral("Unexpected creation statement for table %1.").arg(table));
        const QString created = SqlText::identifier(target) + u'.' + SqlText::identifier(table);
        // Replaces just the head: "CREATE TABLE `locktable` (" becomes "CREATE TABLE
        // `target`.`locktable` (". Columns, keys and table options follow unchanged, including an
        // AUTO_INCREMENT value if the source's statement carries one.
        statement = QStringLiteral("CREATE TABLE ") + created + statement.mid(head.size());
        server.execute(statement);
        // SELECT * depends on both tables having the same columns in the same order, which holds
        // because the target was created from the source's statement just above. Tables skipped
        // earlier don't reach this line, so their rows aren't doubled.
        if (installationTables().contains(table.toLower()))
            server.execute(QStringLiteral("INSERT INTO ") + created + QStringLiteral(" SELECT * FROM ")
                           + SqlText::identifier(source) + u'.' + SqlText::identifier(table));
    }
}

}  // namespace SchemaInstaller
