/*
 * Connects to the test server described by small files in a folder, builds a master and a year
 * database for this process, and restores them between tests. The first call of
 * TestDatabases::instance() does the costly part: it installs both schemas, then snapshot()
 * records which tables hold rows, an INSERT that rewrites them, their checksums and their
 * auto-increment counters. reset() compares the present state with that record and rewrites only
 * the tables that differ. Comparing and restoring go through the bare-server connection, while
 * tests are handed separate connections to each database. dropAll() removes the databases when
 * GoogleTest tears down its environments.
 */
#include "TestDb.h"

#include "platform/db/DbError.h"
#include "platform/db/Heartbeat.h"
#include "platform/db/SqlText.h"
#include "schema/SchemaInstaller.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cstdio>
#include <cstdlib>

namespace {

QString readFile(const QString &path)
{
    // A file that cannot be opened and an empty one both give an empty string, which get() treats
    // as "not set". Trimming drops the line end, which would otherwise end up inside the
    // connection string.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll()).trimmed();
}

[[noreturn]] void noServer(const QString &why)
{
    std::fprintf(stderr,
                 "\nNo test database server: %s\n"
                 "Run the tests with scripts/test, or start a server with scripts/dbserver start.\n\n",
                 qPrintable(why));
    std::exit(1);
}

// Drops the program's databases when the test program ends normally.
class DropAtEnd : public ::testing::Environment {
public:
    void TearDown() override { TestDatabases::instance().dropAll(); }
};

}  // namespace

const TestServer &TestServer::get()
{
    // Runs once, on the first call; the files are not read again, so a server started later on
    // another port is not noticed by this process.
    static const TestServer server = [] {
        TestServer s;
        s.folder = qEnvironmentVariable("VELMOR_TEST_DB_DIR");
        if (s.folder.isEmpty())
            s.folder = QStringLiteral(VELMOR_SOURCE_DIR "/var/db");
        s.port = readFile(s.folder + QStringLiteral("/port"));
        s.appUser = readFile(s.folder + QStringLiteral("/app-user"));
        s.appPassword = readFile(s.folder + QStringLiteral("/app-password"));
        s.user = readFile(s.folder + QStringLiteral("/test-user"));
        s.password = readFile(s.folder + QStringLiteral("/test-password"));
        // Name and password are replaced together, so that one account's name is never sent with
        // the other's password.
        if (s.user.isEmpty()) {
            s.user = s.appUser;
            s.password = s.appPassword;
        }
        if (s.port.isEmpty() || s.user.isEmpty())
            noServer(QStringLiteral("no server folder at ") + s.folder);
        return s;
    }();
    return server;
}

namespace {

// An empty database name leaves DATABASE out altogether. The constructor of TestDatabases depends
// on this, as it must connect before its databases exist.
QString serverString(const TestServer &ts, const QString &database, const QString &user, const QString &password)
{
    QString s = QStringLiteral("DRIVER={MySQL ODBC 3.51 Driver};SERVER=") + ts.host + QStringLiteral(";PORT=") + ts.port;
    if (!database.isEmpty())
        s += QStringLiteral(";DATABASE=") + database;
    s += QStringLiteral(";USER=") + user + QStringLiteral(";PASSWORD=") + password
         + QStringLiteral(";OPTION=3;Persist Security Info=True");
    return s;
}

}  // namespace

QString TestServer::connectionString(const QString &database) const
{
    return serverString(*this, database, user, password);
}

QString TestServer::appConnectionString(const QString &database) const
{
    return serverString(*this, database, appUser, appPassword);
}

TestDatabases &TestDatabases::instance()
{
    // The object is never deleted; its databases go through DropAtEnd instead. The environment is
    // registered only after the constructor has finished, so its TearDown finds a complete object,
    // and GoogleTest owns and deletes it.
    static TestDatabases *dbs = [] {
        auto *d = new TestDatabases();
        ::testing::AddGlobalTestEnvironment(new DropAtEnd());
        return d;
    }();
    return *dbs;
}

TestDatabases::TestDatabases()
{
    const TestServer &ts = TestServer::get();
    try {
        server_.open(ts.connectionString());
    } catch (const DbError &e) {
        noServer(QStringLiteral("cannot connect to the server on port ") + ts.port + QStringLiteral(": ") + e.description());
    }
    // With process id 4312 and random number 907 the master database is "t4312_907_master". The
    // process id keeps programs running side by side on one machine apart; the random part makes a
    // clash with databases left by an earlier process of the same id unlikely.
    prefix_ = QStringLiteral("t%1_%2_")
                  .arg(QCoreApplication::applicationPid())
                  .arg(QRandomGenerator::global()->bounded(100000));
    master_ = prefix_ + QStringLiteral("master");
    year_ = prefix_ + QStringLiteral("year");
    try {
        SchemaInstaller::installDatabase(server_, ts.connectionString(), master_, SchemaInstaller::masterScript());
        SchemaInstaller::installDatabase(server_, ts.connectionString(), year_, SchemaInstaller::yearScript());
    } catch (const DbError &e) {
        noServer(QStringLiteral("the account ") + ts.user + QStringLiteral(" cannot make the test databases (") + e.description()
                 + QStringLiteral("); a server for tests is started with scripts/dbserver start DIR --throwaway"));
    }
    // These two can only be opened now, since the databases they name were made just above.
    masterConn_.open(ts.connectionString(master_));
    yearConn_.open(ts.connectionString(year_));
    // An installation's register of live workstations has long been in place:
    // Open Lock may end a stopped workstation's sessions at once (the tests of a
    // register just made make their own).
    masterConn_.execute(QStringLiteral("UPDATE LiveSession SET HeardAt = NOW() - INTERVAL 1 HOUR WHERE Holder = ")
                        + SqlText::quote(QLatin1String(Heartbeat::MadeHolder)));
    // Must follow the UPDATE above: the aged HeardAt then counts as a shipped row, and reset()
    // brings it back instead of treating it as a change.
    snapshot(master_);
    snapshot(year_);
}

namespace {

QString qualified(const QString &database, const QString &table)
{
    // Both snapshot() and autoIncrementsOf() form their keys here. Lower-casing the table makes
    // the keys agree even if the two sources spell its name in different case.
    return SqlText::identifier(database) + u'.' + SqlText::identifier(table.toLower());
}

// The auto-increment counters of the tables of both databases, by "db.table".
QHash<QString, QString> autoIncrementsOf(Connection &server, const QString &master, const QString &year)
{
    QHash<QString, QString> counters;
    const ResultData r = server.fetch(
        QStringLiteral("SELECT TABLE_SCHEMA, TABLE_NAME, AUTO_INCREMENT FROM information_schema.TABLES "
                       "WHERE AUTO_INCREMENT IS NOT NULL AND TABLE_SCHEMA IN (")
        + SqlText::quote(master) + u',' + SqlText::quote(year) + u')');
    for (const auto &row : r.rows)
        counters.insert(qualified(row[0].toString(), row[1].toString()), row[2].toString());
    return counters;
}

// CHECKSUM TABLE of each table, in the order given.
QStringList checksumsOf(Connection &server, const QStringList &tables)
{
    // The sums carry no table names, so callers pair them with their own list by position. An
    // empty list returns early because CHECKSUM TABLE without a table is a syntax error.
    QStringList sums;
    if (tables.isEmpty())
        return sums;
    const ResultData r = server.fetch(QStringLiteral("CHECKSUM TABLE ") + tables.join(u','));
    for (const auto &row : r.rows)
        sums << row[1].toString();
    return sums;
}

}  // namespace

void TestDatabases::snapshot(const QString &database)
{
    for (const QString &table : SchemaInstaller::tablesOf(server_, database)) {
        const QString name = qualified(database, table);
        const ResultData r = server_.fetch(QStringLiteral("SELECT * FROM ") + name);
        // An empty table needs neither checksum nor INSERT: any row found in it later is a change,
        // and deleting restores it.
        if (r.rows.empty()) {
            emptyTables_ << name;
            continue;
        }
        seededTables_ << name;
        QStringList columns;
        for (const FieldInfo &f : r.fields)
            columns << SqlText::identifier(f.name);
        QStringList rows;
        for (const auto &row : r.rows) {
            QStringList values;
            // NULL has to stay unquoted, or it would come back as the text "NULL". Other values go
            // in as quoted text, which the server converts to the column's type: 1, Null, Cash
            // becomes ('1',NULL,'Cash').
            for (const DbValue &v : row)
                values << (v.isNull() ? QStringLiteral("NULL") : SqlText::quote(v.toString()));
            rows << u'(' + values.join(u',') + u')';
        }
        reseed_.insert(name, QStringLiteral("INSERT INTO ") + name + QStringLiteral(" (") + columns.join(u',')
                                 + QStringLiteral(") VALUES ") + rows.join(u','));
    }
    // The counters of both databases come back, so only those of the database in hand are kept.
    // The dot ends the match at the full database name.
    const QHash<QString, QString> counters = autoIncrementsOf(server_, master_, year_);
    for (auto it = counters.begin(); it != counters.end(); ++it)
        if (it.key().startsWith(SqlText::identifier(database) + u'.'))
            autoIncrements_.insert(it.key(), it.value());
    // seededTables_ grows over both snapshot() calls; the filter picks this database's tables. The
    // name is escaped because the dot, at least, has a meaning of its own in a pattern.
    const QStringList seeded = seededTables_.filter(QRegularExpression(
        QStringLiteral("^") + QRegularExpression::escape(SqlText::identifier(database) + u'.')));
    const QStringList sums = checksumsOf(server_, seeded);
    for (qsizetype i = 0; i < seeded.size() && i < sums.size(); ++i)
        checksums_.insert(seeded[i], sums[i]);
}

void TestDatabases::reset()
{
    // Open transactions go first: the comparison runs on server_, which would not see another
    // connection's uncommitted rows, and its DELETE could wait on their locks. Logging and hooks
    // left by a test are cleared before the queries below, so that these neither fill a log nor
    // set off a hook.
    for (Connection *c : {&masterConn_, &yearConn_, &server_}) {
        while (c->transactionDepth() > 0)
            c->rollbackTrans();
        c->setStatementLogging(false);
        c->clearStatementLog();
        c->setBeforeStatementHook({});
    }
    // What the last test changed: rows in a table shipped empty, the contents of
    // a table shipped with rows, or an auto-increment counter that moved (a row
    // added and deleted again leaves the table empty but the counter on).
    QStringList changed;
    QStringList probes;
    // Each probe answers its table's name once if the table has any row, and nothing otherwise.
    // The brackets tie LIMIT 1 to the single SELECT rather than to the whole union.
    for (const QString &t : emptyTables_)
        probes << QStringLiteral("(SELECT ") + SqlText::quote(t) + QStringLiteral(" FROM ") + t + QStringLiteral(" LIMIT 1)");
    // Keeps one statement to 200 probes at most: 450 tables would go as 200, 200 and 50.
    for (qsizetype i = 0; i < probes.size(); i += 200) {
        const ResultData r = server_.fetch(probes.mid(i, 200).join(QStringLiteral(" UNION ALL ")));
        for (const auto &row : r.rows)
            changed << row.front().toString();
    }
    const QStringList sums = checksumsOf(server_, seededTables_);
    // A checksum missing from the answer counts as a change, so the table is rewritten rather than
    // assumed unchanged.
    for (qsizetype i = 0; i < seededTables_.size(); ++i)
        if (i >= sums.size() || sums[i] != checksums_.value(seededTables_[i]))
            changed << seededTables_[i];
    const QHash<QString, QString> counters = autoIncrementsOf(server_, master_, year_);
    // An added row often shows up above as well as here; the contains() test keeps the table from
    // being restored twice.
    for (auto it = autoIncrements_.begin(); it != autoIncrements_.end(); ++it)
        if (counters.value(it.key()) != it.value() && !changed.contains(it.key()))
            changed << it.key();
    if (changed.isEmpty())
        return;
    QStringList statements;
    // The order matters for each table. The old rows must go before the shipped ones return, or
    // keys would collide. The counter comes last, because DELETE does not turn it back and InnoDB
    // will not set it below the highest key still present. A table shipped empty with counter 1
    // that gained three rows is thus emptied, then set to 1 again.
    for (const QString &t : changed) {
        statements << QStringLiteral("DELETE FROM ") + t;
        if (reseed_.contains(t))
            statements << reseed_.value(t);
        if (autoIncrements_.contains(t))
            statements << QStringLiteral("ALTER TABLE ") + t + QStringLiteral(" AUTO_INCREMENT = ") + autoIncrements_.value(t);
    }
    server_.execute(statements.join(QStringLiteral(";\n")));
}

QString TestDatabases::scratchName(const QString &stem)
{
    // Recorded before any database exists, which does no harm as dropAll() uses IF EXISTS. The
    // stem must not be "master" or "year" in any case of letters: that gives the name of the
    // program's own database, which freshYear() would drop.
    const QString name = prefix_ + stem.toLower();
    scratch_ << name;
    return name;
}

QString TestDatabases::freshYear(const QString &stem)
{
    const QString name = scratchName(stem);
    // Lets a test use the same stem again: the earlier copy is removed before the new one is made.
    server_.execute(QStringLiteral("DROP DATABASE IF EXISTS ") + SqlText::identifier(name));
    SchemaInstaller::copyStructure(server_, year_, name);
    return name;
}

// Ends the use of master() and year(), whose connections are closed here, so it belongs after the
// last test. Each drop has its own try, so that one failure does not leave the remaining databases
// behind.
void TestDatabases::dropAll()
{
    masterConn_.close();
    yearConn_.close();
    for (const QString &db : QStringList{master_, year_} + scratch_) {
        try {
            server_.execute(QStringLiteral("DROP DATABASE IF EXISTS ") + SqlText::identifier(db));
        } catch (const DbError &) {
        }
    }
}

// A row of 1, Null, Cash reads "1|-|Cash". A text value "-" looks the same as Null here, so a test
// that must tell them apart needs another query.
QStringList rowTexts(Connection &connection, const QString &sql)
{
    const ResultData r = connection.fetch(sql);
    QStringList out;
    for (const auto &row : r.rows) {
        QStringList cells;
        for (const DbValue &v : row)
            cells << (v.isNull() ? QStringLiteral("-") : v.toString());
        out << cells.join(u'|');
    }
    return out;
}
