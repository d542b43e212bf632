#include "TestDb.h"

#include "platform/db/DbError.h"
#include "platform/db/SqlText.h"
#include "schema/SchemaInstaller.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>

#include <cstdio>
#include <cstdlib>

namespace {

QString readFile(const QString &path)
{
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
    static const TestServer server = [] {
        TestServer s;
        s.folder = qEnvironmentVariable("VELMOR_TEST_DB_DIR");
        if (s.folder.isEmpty())
            s.folder = QStringLiteral(VELMOR_SOURCE_DIR "/var/db");
        s.port = readFile(s.folder + QStringLiteral("/port"));
        s.user = readFile(s.folder + QStringLiteral("/app-user"));
        s.password = readFile(s.folder + QStringLiteral("/app-password"));
        if (s.port.isEmpty() || s.user.isEmpty())
            noServer(QStringLiteral("no server folder at ") + s.folder);
        return s;
    }();
    return server;
}

QString TestServer::connectionString(const QString &database) const
{
    QString s = QStringLiteral("DRIVER={MySQL ODBC 3.51 Driver};SERVER=") + host + QStringLiteral(";PORT=") + port;
    if (!database.isEmpty())
        s += QStringLiteral(";DATABASE=") + database;
    s += QStringLiteral(";USER=") + user + QStringLiteral(";PASSWORD=") + password
         + QStringLiteral(";OPTION=3;Persist Security Info=True");
    return s;
}

TestDatabases &TestDatabases::instance()
{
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
    prefix_ = QStringLiteral("t%1_%2_")
                  .arg(QCoreApplication::applicationPid())
                  .arg(QRandomGenerator::global()->bounded(100000));
    master_ = prefix_ + QStringLiteral("master");
    year_ = prefix_ + QStringLiteral("year");
    SchemaInstaller::installDatabase(server_, ts.connectionString(), master_, SchemaInstaller::masterScript());
    SchemaInstaller::installDatabase(server_, ts.connectionString(), year_, SchemaInstaller::yearScript());
    masterConn_.open(ts.connectionString(master_));
    yearConn_.open(ts.connectionString(year_));
    snapshotShippedRows(master_);
    snapshotShippedRows(year_);
}

void TestDatabases::snapshotShippedRows(const QString &database)
{
    for (const QString &table : SchemaInstaller::tablesOf(server_, database)) {
        const QString qualified = SqlText::identifier(database) + u'.' + SqlText::identifier(table);
        tables_ << qualified;
        const ResultData r = server_.fetch(QStringLiteral("SELECT * FROM ") + qualified);
        if (r.rows.empty())
            continue;
        seededTables_ << qualified;
        QStringList columns;
        for (const FieldInfo &f : r.fields)
            columns << SqlText::identifier(f.name);
        QStringList rows;
        for (const auto &row : r.rows) {
            QStringList values;
            for (const DbValue &v : row)
                values << (v.isNull() ? QStringLiteral("NULL") : SqlText::quote(v.toString()));
            rows << u'(' + values.join(u',') + u')';
        }
        reseed_ << QStringLiteral("INSERT INTO ") + qualified + QStringLiteral(" (") + columns.join(u',')
                       + QStringLiteral(") VALUES ") + rows.join(u',');
    }
}

void TestDatabases::reset()
{
    for (Connection *c : {&masterConn_, &yearConn_, &server_}) {
        while (c->transactionDepth() > 0)
            c->rollbackTrans();
        c->setStatementLogging(false);
        c->clearStatementLog();
        c->setBeforeStatementHook({});
    }
    // Which tables hold rows now: one query over all of them.
    QStringList probes;
    for (const QString &t : tables_)
        probes << QStringLiteral("(SELECT ") + SqlText::quote(t) + QStringLiteral(" FROM ") + t + QStringLiteral(" LIMIT 1)");
    QStringList dirty;
    for (int i = 0; i < probes.size(); i += 200) {
        const ResultData r = server_.fetch(probes.mid(i, 200).join(QStringLiteral(" UNION ALL ")));
        for (const auto &row : r.rows)
            dirty << row.front().toString();
    }
    QStringList statements;
    for (const QString &t : dirty)
        statements << QStringLiteral("DELETE FROM ") + t;
    for (const QString &t : seededTables_)
        if (!dirty.contains(t))
            statements << QStringLiteral("DELETE FROM ") + t;
    statements << reseed_;
    for (const QString &t : dirty)
        statements << QStringLiteral("ALTER TABLE ") + t + QStringLiteral(" AUTO_INCREMENT = 1");
    if (!statements.isEmpty())
        server_.execute(statements.join(QStringLiteral(";\n")));
}

QString TestDatabases::scratchName(const QString &stem)
{
    const QString name = prefix_ + stem.toLower();
    scratch_ << name;
    return name;
}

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
