/*
 * Copies database tables to text files, one per table, and loads them back. On the way out, backup
 * takes each table's rows from exportTable, writes them to a file and records the row count,
 * SHA-256 and columns in a manifest per database. On the way back, loadsFromFolder pairs tables
 * with the files found, and restore loads a database only once fileRefusal and parseFile accept
 * every file listed for it. The manifest is the link between the two halves: a file it does not
 * list, or whose bytes differ from its digest, is turned away. Restore checks files first, then
 * takes the years' locks, then replaces rows.
 */
#include "TableBackup.h"

#include "common/DocumentSave.h"
#include "common/Gates.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Heartbeat.h"
#include "platform/db/SqlText.h"
#include "schema/SchemaInstaller.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <memory>
#include <optional>

namespace TableBackup {

namespace {

// The heartbeats' register is no data of the office's: it says which sessions
// live now, and when it was made. A copy of it from another time would vouch
// for nobody and date the register back, so Open Lock could end a live
// workstation's sessions right after a restore: it is never backed up, and a
// file of it (from a backup that held it) is never loaded.
bool isRegister(const QString &table)
{
    return table.compare(QLatin1String(Heartbeat::RegisterTable), Qt::CaseInsensitive) == 0;
}

// The heading includes its line feed, and readManifest wants exactly these bytes at the start. If
// the text changes, manifests written before read as empty and fileRefusal turns their files away
// as not listed.
const QByteArray ManifestHeading = QByteArrayLiteral("# Velmor table backup\n");

// The columns of a table in their order, and for each whether the export encloses
// its values in quotes: every type but the numbers (dates and times are enclosed
// too, as the server's export does).
struct Column {
    QString name;
    bool enclosed = true;
};

// Gives the columns in the server's order, which the file's values, the manifest's column list and
// the INSERT of loadTable all follow. The type text decides the quoting: "int(11) unsigned"
// matches at its start and is written bare, while "varchar(20)" and "datetime" do not match and
// are enclosed.
std::vector<Column> columnsOf(Connection &database, const QString &table)
{
    static const QRegularExpression bare(
        QStringLiteral("^(tinyint|smallint|mediumint|int|integer|bigint|decimal|numeric|float|double|real|bit|year|bool)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    std::vector<Column> columns;
    // SHOW COLUMNS answers Field, Type, Null, Key, Default and Extra in that order, so row[0] is
    // the name, row[1] the type and row[5] the text that marks a generated column.
    const ResultData shown = database.fetch(QStringLiteral("SHOW COLUMNS FROM ") + SqlText::identifier(table));
    for (const auto &row : shown.rows) {
        // A column the server computes (mast_tra's tr_no_plain) takes no value in
        // an insert: it is neither written to the file nor loaded from it.
        if (row.size() > 5 && row[5].toString().contains(QLatin1String("GENERATED"), Qt::CaseInsensitive))
            continue;
        columns.push_back({row[0].toString(), !bare.match(row[1].toString()).hasMatch()});
    }
    return columns;
}

QStringList namesOf(const std::vector<Column> &columns)
{
    QStringList names;
    for (const Column &c : columns)
        names << c.name;
    return names;
}

// Appends one value as the export writes it: in an enclosed value the escape
// character, the quote, the line feed and NUL are escaped with a backslash.
void appendValue(QByteArray &out, const CellBytes &cell, bool enclosed)
{
    // NULL is the two bare characters \N, never enclosed. A text that really consists of a
    // backslash and N goes out in quotes with its backslash doubled, so parseFile can tell the two
    // apart.
    if (cell.null) {
        out += "\\N";
        return;
    }
    // Bare values are copied unescaped, which relies on the server's text of a number holding no
    // comma or line feed: parseFile ends a bare value at either.
    if (!enclosed) {
        out.append(cell.data, cell.size);
        return;
    }
    out += '"';
    for (qsizetype i = 0; i < cell.size; ++i) {
        const char c = cell.data[i];
        // A line feed keeps its own byte after the backslash, and only NUL is replaced, by the
        // digit 0. The text a"b is written as "a\"b" and parseFile takes the backslash off again.
        if (c == '\\' || c == '"' || c == '\n' || c == '\0') {
            out += '\\';
            out += c == '\0' ? '0' : c;
        } else {
            out += c;
        }
    }
    out += '"';
}

// Builds a table's file in memory as the rows arrive, so exportTable need not hold a second,
// parsed copy of the result. It keeps a reference to the column list, which must outlive the
// writer.
class FileWriter : public RowReceiver {
public:
    explicit FileWriter(const std::vector<Column> &columns) : columns_(columns) {}
    // Only the content and the row count start afresh here; the column names are filled in by
    // exportTable after the fetch.
    void begin(const std::vector<FieldInfo> &, size_t) override
    {
        file.content.clear();
        file.rows = 0;
    }
    // The cells are matched to the columns by position, so the query must select exactly one
    // expression per column in the same order. Each row ends in a line feed, the last one too, and
    // parseFile refuses a file whose last line lacks it.
    void row(const CellBytes *cells) override
    {
        for (size_t i = 0; i < columns_.size(); ++i) {
            if (i > 0)
                file.content += ',';
            appendValue(file.content, cells[i], columns_[i].enclosed);
        }
        file.content += '\n';
        ++file.rows;
    }
    TableFile file;

private:
    const std::vector<Column> &columns_;
};

QString sha256(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// One line of the manifest, its five fields parted by tabs in this order. The digest is the
// SHA-256 of the file's bytes in hex, and the columns are joined with commas.
struct ManifestEntry {
    QString table;
    QString file;
    long long rows = 0;
    QString digest;
    QStringList columns;
};

// The files hold a year's books: readable by their owner only, as the dumps are,
// from before the first byte is written.
bool ownerOnly(QSaveFile &file)
{
    return file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// The manifest's entries by table (lower case); empty when there is none or it
// is not one of ours.
QHash<QString, ManifestEntry> readManifest(const QString &path)
{
    QHash<QString, ManifestEntry> entries;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return entries;
    const QByteArray text = file.readAll();
    if (!text.startsWith(ManifestHeading))
        return entries;
    for (const QByteArray &line : text.mid(ManifestHeading.size()).split('\n')) {
        const QStringList parts = QString::fromUtf8(line).split(u'\t');
        // The empty piece after the last line feed has one part only and is dropped here, as is
        // any line that does not have five fields.
        if (parts.size() != 5)
            continue;
        ManifestEntry e{parts[0], parts[1], parts[2].toLongLong(), parts[3], parts[4].split(u',')};
        entries.insert(e.table.toLower(), e);
    }
    return entries;
}

bool writeManifest(const QString &path, const QHash<QString, ManifestEntry> &entries, QString *why)
{
    QStringList tables = entries.keys();
    // A hash has no fixed order, so the keys are sorted to give the same entries the same file
    // each time.
    tables.sort();
    QByteArray text = ManifestHeading;
    for (const QString &key : tables) {
        const ManifestEntry &e = entries[key];
        text += QStringList{e.table, e.file, QString::number(e.rows), e.digest, e.columns.join(u',')}.join(u'\t').toUtf8()
                + '\n';
    }
    // QSaveFile writes to a temporary file and puts it in place only on commit. When any step of
    // the condition fails, the manifest of an earlier backup stays as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !ownerOnly(file) || file.write(text) != text.size() || !file.commit()) {
        *why = file.errorString();
        return false;
    }
    return true;
}

bool writeFile(const QString &path, const QByteArray &content, QString *why)
{
    // As with the manifest, a failed write leaves the table's earlier file in place. Since backup
    // then also keeps the earlier manifest entry, the old file and its digest still agree.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !ownerOnly(file) || file.write(content) != content.size() || !file.commit()) {
        *why = file.errorString();
        return false;
    }
    return true;
}

// A folder that already ends in a slash, such as a drive's root "C:/", does not get a second one.
QString joined(const QString &folder, const QString &name)
{
    return folder.endsWith(u'/') ? QString(folder + name) : QString(folder + u'/' + name);
}

// A year database is "d", exactly seven digits and the installation's suffix, in any case. With
// the suffix "ab", "d1234567ab" and "D1234567AB" match, but "d123456ab" and "d1234567abc" do not.
// The suffix is escaped so that its characters are never read as a pattern.
bool isYearDatabase(const QString &database, const QString &suffix)
{
    const QRegularExpression year(QStringLiteral("^d\\d{7}") + QRegularExpression::escape(suffix) + u'$',
                                  QRegularExpression::CaseInsensitiveOption);
    return year.match(database).hasMatch();
}

// Numbers are quoted as well and left to the server to convert. Only a missing value becomes NULL;
// an empty one stays an empty string.
QString quotedRow(const std::vector<std::optional<QByteArray>> &row)
{
    QStringList values;
    for (const auto &v : row)
        values << (v ? SqlText::quote(QString::fromUtf8(*v)) : QStringLiteral("NULL"));
    return u'(' + values.join(u',') + u')';
}

// Loads the rows into the table, emptied first, inside the caller's transaction.
void loadTable(Connection &database, const QString &table, const QStringList &columns,
               const std::vector<std::vector<std::optional<QByteArray>>> &rows)
{
    // DELETE rather than TRUNCATE, because TRUNCATE commits implicitly in MySQL and MariaDB and
    // would end the caller's transaction with the table empty.
    database.execute(QStringLiteral("DELETE FROM ") + SqlText::identifier(table));
    QStringList names;
    for (const QString &c : columns)
        names << SqlText::identifier(c);
    const QString head = QStringLiteral("INSERT INTO ") + SqlText::identifier(table) + QStringLiteral(" (")
                         + names.join(u',') + QStringLiteral(") VALUES ");
    // Rows go in 200 to a statement, which bounds the statement's length: 450 rows make statements
    // of 200, 200 and 50. With no rows no INSERT is sent and the table is left empty.
    constexpr size_t Batch = 200;
    for (size_t from = 0; from < rows.size(); from += Batch) {
        QStringList values;
        for (size_t i = from; i < std::min(rows.size(), from + Batch); ++i)
            values << quotedRow(rows[i]);
        database.execute(head + values.join(u','));
    }
}

}  // namespace

// With the database "d1234567ab" and the table "Master" this gives "d1234567ab_Master.txt".
// fileRefusal builds the same name and compares it with case, so both sides must spell the two
// names alike.
QString fileName(const QString &database, const QString &table)
{
    return database + u'_' + table + QStringLiteral(".txt");
}

QString manifestName(const QString &database)
{
    return database + QStringLiteral(".manifest");
}

// For a picked folder "/backup" and 5 March 2024 this gives "/backup/ASOn05032024". Nothing is
// created here; backup makes the folder.
QString proposedFolder(const QString &picked, const QDate &day)
{
    return joined(picked, QStringLiteral("ASOn") + day.toString(QStringLiteral("ddMMyyyy")));
}

QStringList databaseList(Connection &server, const QString &masterDb, const QString &suffix)
{
    QStringList list;
    // A suffix that is not a plain name gives an empty list, without even the master database, and
    // the server is not asked.
    if (!SqlText::isPlainName(suffix))
        return list;
    // The LIKE pattern only narrows the list. It also lets through names with other text between
    // the "d" and the suffix, which isYearDatabase then drops.
    for (const auto &row : server.fetch(QStringLiteral("SHOW DATABASES LIKE ") + SqlText::like(u"d%", suffix)).rows)
        if (isYearDatabase(row[0].toString(), suffix))
            list << row[0].toString();
    list << masterDb;
    for (const auto &row : server.fetch(QStringLiteral("SHOW DATABASES LIKE '%QUENTRAVIS%'")).rows)
        if (!list.contains(row[0].toString(), Qt::CaseInsensitive))
            list << row[0].toString();
    return list;
}

TableFile exportTable(Connection &database, const QString &table)
{
    // One column list serves the SELECT, the writer's quoting and the names recorded in the
    // result, which keeps the three in step.
    const std::vector<Column> columns = columnsOf(database, table);
    QStringList selected;
    // Every value as the server's text of it (dates, decimals and doubles as the
    // export spells them), not as the driver would convert it.
    for (const Column &c : columns)
        selected << QStringLiteral("CAST(%1 AS CHAR)").arg(SqlText::identifier(c.name));
    FileWriter writer(columns);
    database.fetchInto(QStringLiteral("SELECT ") + selected.join(u',') + QStringLiteral(" FROM ")
                           + SqlText::identifier(table),
                       writer);
    writer.file.columns = namesOf(columns);
    return writer.file;
}

std::optional<std::vector<std::vector<std::optional<QByteArray>>>> parseFile(const QByteArray &content, int columns)
{
    std::vector<std::vector<std::optional<QByteArray>>> rows;
    const qsizetype n = content.size();
    qsizetype pos = 0;
    // Answers the character an escape stands for. The default covers the backslash, the quote and
    // the real line feed that appendValue puts after a backslash; the letters n, t, r, b and Z are
    // accepted too, though appendValue does not write them.
    auto unescaped = [](char c) -> char {
        switch (c) {
        case '0': return '\0';
        case 'n': return '\n';
        case 't': return '\t';
        case 'r': return '\r';
        case 'b': return '\b';
        case 'Z': return '\x1a';
        default: return c;
        }
    };
    while (pos < n) {
        std::vector<std::optional<QByteArray>> row;
        for (;;) {
            QByteArray value;
            bool null = false;
            // Inside quotes a comma or line feed belongs to the value, so only an unescaped quote
            // ends it. The backslash is looked at first, or an escaped quote would close the value
            // early.
            if (content[pos] == '"') {
                ++pos;
                bool closed = false;
                while (pos < n) {
                    const char c = content[pos];
                    if (c == '\\' && pos + 1 < n) {
                        value += unescaped(content[pos + 1]);
                        pos += 2;
                    } else if (c == '"') {
                        ++pos;
                        closed = true;
                        break;
                    } else {
                        value += c;
                        ++pos;
                    }
                }
                if (!closed)
                    return std::nullopt;
            } else {
                const qsizetype start = pos;
                while (pos < n && content[pos] != ',' && content[pos] != '\n')
                    ++pos;
                value = content.mid(start, pos - start);
                // Tested for bare values only. An enclosed value has already lost its escapes and
                // is always taken as text.
                null = value == "\\N";
            }
            row.push_back(null ? std::nullopt : std::optional<QByteArray>(value));
            if (pos < n && content[pos] == ',') {
                ++pos;
                continue;
            }
            if (pos < n && content[pos] == '\n') {
                ++pos;
                break;
            }
            return std::nullopt;  // a value runs on past its end, or the last line is cut
        }
        if (int(row.size()) != columns)
            return std::nullopt;
        rows.push_back(std::move(row));
    }
    return rows;
}

// Each database is done on its own: a database error ends that one with a line in the failures,
// and the next still runs. An empty `tables` means every table the database has.
Outcome backup(const Connecting &connecting, const QStringList &databases, const QStringList &tables,
               const QString &folder)
{
    Outcome outcome;
    // Only the last level of the path is made; the parent must exist already. Without the folder
    // the whole backup ends here, before any database is opened.
    const QFileInfo info(folder);
    // A folder the backup makes is its owner's alone; one the operator chose is
    // left as it is.
    if (!info.isDir()
        && !(QFileInfo(info.absolutePath()).isDir() && QDir().mkdir(folder)
             && QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))) {
        outcome.failures << QStringLiteral("The folder ") + folder + QStringLiteral(" cannot be made.");
        return outcome;
    }
    for (const QString &database : databases) {
        if (!SqlText::isPlainName(database)) {
            outcome.failures << QStringLiteral("\"") + database + QStringLiteral("\" is not a database name of this system.");
            continue;
        }
        try {
            Connection connection;
            connection.open(connecting(database));
            // The tables of a database are all read inside this one transaction, so that they
            // agree with each other although they are exported one after another.
            Transaction snapshot(connection, Transaction::Reads::Snapshot);
            const QStringList chosen = tables.isEmpty() ? SchemaInstaller::tablesOf(connection, database) : tables;
            const QString manifestPath = joined(folder, manifestName(database));
            // Starts from the manifest already in the folder, so backing up one table again
            // replaces that table's entry and keeps the others listed.
            QHash<QString, ManifestEntry> manifest = readManifest(manifestPath);
            for (const QString &table : chosen) {
                if (isRegister(table))
                    continue;
                if (!SqlText::isPlainName(table)) {
                    outcome.failures << database + QStringLiteral(": \"") + table
                                            + QStringLiteral("\" is not a table name of this system.");
                    continue;
                }
                const TableFile file = exportTable(connection, table);
                const QString name = fileName(database, table);
                QString why;
                if (!writeFile(joined(folder, name), file.content, &why)) {
                    outcome.failures << name + QStringLiteral(": ") + why;
                    continue;
                }
                // The digest is taken from the same bytes that were handed to writeFile, and the
                // entry is made only after the write succeeded. The lower-case key makes a table
                // spelled in another case replace its entry instead of adding a second one.
                manifest.insert(table.toLower(), {table, name, file.rows, sha256(file.content), file.columns});
                outcome.done << name;
            }
            snapshot.commit();
            QString why;
            // Written after the files it describes. If a run breaks off earlier, the old manifest
            // stays, and a file replaced meanwhile with other content no longer matches its digest
            // and is refused on restore.
            if (!writeManifest(manifestPath, manifest, &why))
                outcome.failures << manifestName(database) + QStringLiteral(": ") + why;
        } catch (const DbError &e) {
            outcome.failures << database + QStringLiteral(": ") + failureWords(e, Doing::Running);
        }
    }
    return outcome;
}

std::vector<Load> loadsFromFolder(Connection &server, const QStringList &databases, const QString &table,
                                  const QString &folder)
{
    std::vector<Load> loads;
    for (const QString &database : databases) {
        Load load{database, {}, {}};
        const QStringList tables = table.isEmpty() ? SchemaInstaller::tablesOf(server, database) : QStringList{table};
        for (const QString &t : tables) {
            if (isRegister(t))
                continue;
            const QString path = joined(folder, fileName(database, t));
            // A table without a file in the folder is left out quietly and will not be touched by
            // the restore. `tables` and `files` grow together, so the same index in both means one
            // table.
            if (QFileInfo(path).isFile()) {
                load.tables << t;
                load.files << path;
            }
        }
        if (!load.tables.isEmpty())
            loads.push_back(load);
    }
    return loads;
}

// Answers an empty string when the file may be loaded, otherwise the reason. The manifest is
// looked for in the file's own folder, so a file moved away without it is refused.
QString fileRefusal(const QString &file, const QString &database, const QString &table, const QStringList &columns)
{
    const QFileInfo info(file);
    if (info.fileName() != fileName(database, table))
        return info.fileName() + QStringLiteral(" is not the backup of ") + database + u'.' + table + u'.';
    const QHash<QString, ManifestEntry> manifest = readManifest(info.dir().filePath(manifestName(database)));
    const auto entry = manifest.constFind(table.toLower());
    if (entry == manifest.constEnd() || entry->file != info.fileName())
        return info.fileName() + QStringLiteral(" is not listed in ") + manifestName(database)
               + QStringLiteral(": it was not written by this system's backup.");
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return info.fileName() + QStringLiteral(" cannot be read: ") + f.errorString();
    if (sha256(f.readAll()) != entry->digest)
        return info.fileName() + QStringLiteral(" has changed since the backup wrote it.");
    // The names must match in order as well as in spelling, since the file holds values by
    // position only. A column added, dropped, renamed or moved since the backup refuses the file.
    if (entry->columns != columns)
        return info.fileName() + QStringLiteral(" holds other columns than the table ") + table + QStringLiteral(" has now.");
    return QString();
}

namespace {

// The year databases whose live entries keep a restore of `database` out: itself,
// or for the master database every year of the installation.
QStringList gatedYears(Connection &server, const QString &database, const Restorer &restorer)
{
    if (isYearDatabase(database, restorer.suffix))
        return {database};
    // A database that is neither a year nor the master has no years to wait for, and its restore
    // takes no lock.
    if (database.compare(restorer.masterDb, Qt::CaseInsensitive) != 0)
        return {};
    QStringList years;
    for (const auto &row : server.fetch(QStringLiteral("SHOW DATABASES LIKE ") + SqlText::like(u"d%", restorer.suffix)).rows)
        if (isYearDatabase(row[0].toString(), restorer.suffix))
            years << row[0].toString();
    return years;
}

}  // namespace

// Each load is carried through alone, so one refused or failed database does not stop those after
// it. `server` is used only to list the year databases; the work on each database goes over
// connections opened here.
Outcome restore(const Connecting &connecting, Connection &server, const std::vector<Load> &loads,
                const Restorer &restorer)
{
    Outcome outcome;
    for (const Load &load : loads) {
        if (!SqlText::isPlainName(load.database)) {
            outcome.failures << QStringLiteral("\"") + load.database + QStringLiteral("\" is not a database name of this system.");
            continue;
        }
        // Every year the restore waits for holds its "Restore" lock until the end.
        std::vector<std::unique_ptr<Connection>> locked;
        // Runs on the refusal path and again after the try block, which is why `locked` is
        // declared outside it: locks taken before a database error are still given back.
        auto releaseLocks = [&] {
            for (auto &c : locked)
                releaseNamedLock(*c, QStringLiteral("Restore"), restorer.user);
        };
        try {
            Connection connection;
            connection.open(connecting(load.database));
            // The files first: nothing is touched unless every one may be loaded.
            QString refused;
            // Columns and rows of each file, parsed before any lock is taken. Once nothing was
            // refused it has one entry per table, at the same index as `load.tables`.
            std::vector<std::pair<QStringList, std::vector<std::vector<std::optional<QByteArray>>>>> contents;
            for (int i = 0; i < load.tables.size() && refused.isEmpty(); ++i) {
                const QStringList columns = namesOf(columnsOf(connection, load.tables[i]));
                refused = fileRefusal(load.files[i], load.database, load.tables[i], columns);
                if (!refused.isEmpty())
                    break;
                QFile f(load.files[i]);
                f.open(QIODevice::ReadOnly);
                auto rows = parseFile(f.readAll(), int(columns.size()));
                if (!rows)
                    refused = QFileInfo(load.files[i]).fileName() + QStringLiteral(" is not in the backup's file form.");
                else
                    contents.emplace_back(columns, std::move(*rows));
            }
            if (!refused.isEmpty()) {
                outcome.failures << load.database + QStringLiteral(": ") + refused;
                continue;
            }
            for (const QString &year : gatedYears(server, load.database, restorer)) {
                auto yearConn = std::make_unique<Connection>();
                yearConn->open(connecting(year));
                // The caller's `heldYear` is passed over when locks are taken, and since it is not
                // put in `locked` it is not released here either.
                const bool held = year.compare(restorer.heldYear, Qt::CaseInsensitive) == 0;
                if (!held) {
                    if (!takeNamedLock(*yearConn, QStringLiteral("Restore"), restorer.user)) {
                        refused = year + QStringLiteral(": Data Post/Year-End /Ledger Merge /Backup /Restore In "
                                                        "Process....Please, Wait");
                        break;
                    }
                    // Stored before the check for other long runs, so that a refusal by that check
                    // releases this lock as well.
                    locked.push_back(std::move(yearConn));
                }
                Connection &gate = held ? *yearConn : *locked.back();
                if (const QString why = longRunRefusal(gate, QStringLiteral("Restore")); !why.isEmpty()) {
                    refused = year + QStringLiteral(": ") + why;
                    break;
                }
            }
            if (!refused.isEmpty()) {
                // The `continue` below skips the release at the end of the loop, so the locks
                // taken so far are given back here.
                releaseLocks();
                outcome.failures << load.database + QStringLiteral(": ") + refused;
                continue;
            }
            const bool year = isYearDatabase(load.database, restorer.suffix);
            // A year's rows are replaced in the year's save turn, as a save takes it:
            // saves that come meanwhile wait for the commit.
            std::optional<DocumentSave> save;
            // Exactly one of the two is filled, and it spans every table of the load: the new rows
            // are committed together after the last table. Both are declared after `connection`,
            // so they are destroyed before it.
            std::optional<Transaction> t;
            if (year)
                save.emplace(connection);
            else
                t.emplace(connection);
            for (int i = 0; i < load.tables.size(); ++i) {
                const bool locks = load.tables[i].compare(QStringLiteral("locktable"), Qt::CaseInsensitive) == 0;
                // Filled only for the locktable, and read before loadTable empties it; for other
                // tables it has no rows and the loop below does nothing. The UPDATE's four values
                // go in through one arg call, which fills all places at once, so a "%1" inside a
                // stored value is not taken for a place.
                ResultData running;
                if (locks)
                    running = connection.fetch(QStringLiteral(
                        "SELECT FormName, fd_lock, Muser, Ldate FROM locktable WHERE FormName IN ('Backup','Restore')"));
                loadTable(connection, load.tables[i], contents[size_t(i)].first, contents[size_t(i)].second);
                // The process locks stay as they are now: the backup was written
                // under its own "Backup" lock, and this restore holds "Restore".
                for (const auto &row : running.rows)
                    connection.execute(QStringLiteral("UPDATE locktable SET fd_lock = %1, Muser = %2, Ldate = %3 "
                                                      "WHERE FormName = %4")
                                           .arg(row[1].isNull() ? QStringLiteral("NULL") : SqlText::quote(row[1].toString()),
                                                row[2].isNull() ? QStringLiteral("NULL") : SqlText::quote(row[2].toString()),
                                                row[3].isNull() ? QStringLiteral("NULL") : SqlText::quote(row[3].toString()),
                                                SqlText::quote(row[0].toString())));
            }
            if (save)
                save->commit();
            else
                t->commit();
            // Reported only after the commit, so a table named in `done` has its restored rows in
            // the database.
            for (const QString &table : load.tables)
                outcome.done << load.database + u'.' + table;
        } catch (const DbError &e) {
            // The save turn not had and a lost connection in their own words.
            outcome.failures << load.database + QStringLiteral(": ") + failureWords(e, Doing::Running);
        }
        releaseLocks();
    }
    return outcome;
}

}  // namespace TableBackup
