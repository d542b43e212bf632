#include "platform/db/Connection.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/DbError.h"
#include "platform/db/FieldTypes.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqlText.h"
#include "tests/support/PrivateServer.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

class ConnectionTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        yearConn().execute(QStringLiteral("DROP TABLE IF EXISTS probe"));
    }
};

TEST(ConnectionString, ReadsTheSystemsFormsAndKeepsBracedValues)
{
    const ConnectionString a = ConnectionString::parse(QStringLiteral(
        "DRIVER={MySQL ODBC 3.51 Driver};SERVER=db1;PORT=3306;DATABASE=D0052024tavrelon;USER=velmor;"
        "PASSWORD={pa;ss}}};OPTION=3;Persist Security Info=True"));
    EXPECT_EQ(a.server(), QStringLiteral("db1"));
    EXPECT_EQ(a.database(), QStringLiteral("D0052024tavrelon"));
    EXPECT_EQ(a.user(), QStringLiteral("velmor"));
    EXPECT_EQ(a.password(), QStringLiteral("pa;ss}"));
    const ConnectionString b = ConnectionString::parse(QStringLiteral(
        "DRIVER={MySQL ODBC 3.51 Driver};SERVER=h;DATABASE=x;UID=u;pwd=p;OPTION=1587;STMT=;PORT=3307;"));
    EXPECT_EQ(b.user(), QStringLiteral("u"));
    EXPECT_EQ(b.password(), QStringLiteral("p"));
    EXPECT_EQ(b.port(), QStringLiteral("3307"));
    const QString driver = a.driverString();
    EXPECT_TRUE(driver.contains(QStringLiteral("PWD={pa;ss}}}")));
    EXPECT_TRUE(driver.contains(QStringLiteral("OPTION=67108866")));
    EXPECT_FALSE(driver.contains(QStringLiteral("MySQL ODBC 3.51")));
}

TEST_F(ConnectionTest, MapsColumnTypesToFieldTypeNumbers)
{
    Connection &c = yearConn();
    c.execute(QStringLiteral(
        "CREATE TABLE probe (id INT NOT NULL AUTO_INCREMENT PRIMARY KEY, small SMALLINT, tiny TINYINT, flag BIT(1), "
        "big BIGINT, amt DECIMAL(15,2), rate DECIMAL(8,3), dbl DOUBLE, day DATE, stamp DATETIME, code VARCHAR(20), "
        "letter CHAR(1), memo TEXT)"));
    c.execute(QStringLiteral("INSERT INTO probe (small, tiny, flag, big, amt, rate, dbl, day, stamp, code, letter, memo) "
                             "VALUES (-7, 3, 1, 12345678901, 1234.50, 18.000, 0.5, '2024-04-05', '2024-04-05 14:05:09', "
                             "'A1', 'S', 'long text'), (NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)"));
    Recordset rs = c.openRecordset(QStringLiteral("SELECT * FROM probe ORDER BY id"));
    struct Expect {
        const char *name;
        int type;
        const char *value;
    } expects[] = {
        {"id", 3, "1"},           {"small", 2, "-7"},           {"tiny", 17, "3"},
        {"flag", 11, nullptr},    {"big", 20, "12345678901"},   {"amt", 131, "1234.50"},
        {"rate", 131, "18.000"},  {"dbl", 5, "0.5"},            {"day", 7, "2024-04-05"},
        {"stamp", 135, "2024-04-05 14:05:09"}, {"code", 200, "A1"}, {"letter", 129, "S"},
        {"memo", 201, "long text"},
    };
    for (const Expect &e : expects) {
        const Field f = rs.field(QString::fromLatin1(e.name));
        EXPECT_EQ(f.type(), e.type) << e.name;
        if (e.value) {
            EXPECT_EQ(f.value().toString(), QString::fromLatin1(e.value)) << e.name;
        }
    }
    EXPECT_TRUE(rs.value(QStringLiteral("flag")).toBool());
    EXPECT_EQ(rs.field(QStringLiteral("code")).definedSize(), 20);
    EXPECT_EQ(rs.field(QStringLiteral("amt")).numericScale(), 2);
    EXPECT_EQ(rs.field(QStringLiteral("AMT")).value().toDecimal().toString(2), QStringLiteral("1234.50"));
    rs.moveNext();
    for (int i = 1; i < rs.fieldCount(); ++i)
        EXPECT_TRUE(rs.value(i).isNull()) << rs.fieldInfo(i).name.toStdString();
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT NULL")).isNull(), true);
    EXPECT_EQ(c.scalar(QStringLiteral("select last_insert_id()")).toString(), QStringLiteral("1"));
}

TEST_F(ConnectionTest, KeepsDecimalsAndUnicodeTextsExact)
{
    Connection &c = yearConn();
    c.execute(QStringLiteral("CREATE TABLE probe (id INT AUTO_INCREMENT PRIMARY KEY, amt DECIMAL(17,2), name VARCHAR(100))"));
    const QString name = QStringLiteral("₹ नमस्ते Müller ✓ 😀 O'Brien \\ \"q\"");
    c.execute(QStringLiteral("INSERT INTO probe (amt, name) VALUES (999999999999999.99, ") + SqlText::quote(name) + u')');
    c.execute(QStringLiteral("INSERT INTO probe (amt, name) VALUES (0.10, 'x'), (0.20, 'y')"));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT amt FROM probe WHERE id = 1")).toString(), QStringLiteral("999999999999999.99"));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT name FROM probe WHERE id = 1")).toString(), name);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT SUM(amt) FROM probe WHERE id > 1")).toString(), QStringLiteral("0.30"));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT ROUND(1.005, 2)")).toString(), QStringLiteral("1.01"));
    // A value longer than one read of the driver comes back whole.
    const QString longText = QString(5000, u'ह') + QStringLiteral("end");
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT ") + SqlText::quote(longText)).toString(), longText);
    // Strict mode: an amount too large for its column is refused, not cut.
    EXPECT_THROW(c.execute(QStringLiteral("INSERT INTO probe (amt) VALUES (12345678901234567.9)")), DbError);
}

TEST_F(ConnectionTest, RunsSeveralStatementsAndCountsMatchedRows)
{
    Connection &c = yearConn();
    c.execute(QStringLiteral("CREATE TABLE probe (id INT PRIMARY KEY, v INT)"));
    EXPECT_EQ(c.execute(QStringLiteral("INSERT INTO probe VALUES (1, 5); INSERT INTO probe VALUES (2, 5), (3, 6)")), 3);
    // An UPDATE that writes the same value still reports the row it matched.
    EXPECT_EQ(c.execute(QStringLiteral("UPDATE probe SET v = 5 WHERE v = 5")), 2);
    EXPECT_EQ(c.execute(QStringLiteral("UPDATE probe SET v = 1 WHERE id = 99")), 0);
    c.setStatementLogging(true);
    c.execute(QStringLiteral("DELETE FROM probe WHERE id = 3"));
    c.scalar(QStringLiteral("SELECT COUNT(*) FROM probe"));
    EXPECT_EQ(c.statementLog(), (QStringList{QStringLiteral("DELETE FROM probe WHERE id = 3"),
                                             QStringLiteral("SELECT COUNT(*) FROM probe")}));
    try {
        c.execute(QStringLiteral("INSERT INTO probe VALUES (1, 1)"));
        FAIL() << "a duplicate key must fail";
    } catch (const DbError &e) {
        EXPECT_EQ(e.nativeCode(), 1062);
        EXPECT_EQ(e.number(), DbError::IntegrityViolation);
        EXPECT_TRUE(e.description().contains(QStringLiteral("Duplicate")));
    }
    try {
        c.execute(QStringLiteral("SELEC nonsense"));
        FAIL() << "a bad statement must fail";
    } catch (const DbError &e) {
        EXPECT_EQ(e.number(), DbError::CommandError);
        EXPECT_EQ(e.nativeCode(), 1064);
    }
}

TEST_F(ConnectionTest, ARolledBackTransactionLeavesNothing)
{
    Connection &c = yearConn();
    c.execute(QStringLiteral("CREATE TABLE probe (id INT PRIMARY KEY, v INT)"));
    {
        Transaction outer(c);
        c.execute(QStringLiteral("INSERT INTO probe VALUES (1, 1)"));
        {
            Transaction inner(c);  // a shared routine joining the document's save
            c.execute(QStringLiteral("INSERT INTO probe VALUES (2, 2)"));
            inner.commit();
        }
        EXPECT_EQ(c.transactionDepth(), 1);
        // left without commit: an exception in the save
    }
    EXPECT_EQ(c.transactionDepth(), 0);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM probe")).toInt(), 0);

    // An inner step that fails makes the outer commit roll back and say so.
    {
        Transaction outer(c);
        c.execute(QStringLiteral("INSERT INTO probe VALUES (3, 3)"));
        { Transaction inner(c); }
        EXPECT_THROW(outer.commit(), DbError);
    }
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM probe")).toInt(), 0);

    {
        Transaction t(c);
        c.execute(QStringLiteral("INSERT INTO probe VALUES (4, 4)"));
        t.commit();
    }
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM probe")).toInt(), 1);
}

// The transaction reaches the server with its first write or locking read; a
// commit carries the statements to run after it, and the session is back in
// autocommit afterwards.
TEST_F(ConnectionTest, ATransactionHoldsFromItsFirstWriteOrLockingReadToItsEnd)
{
    Connection &c = yearConn();
    c.execute(QStringLiteral("CREATE TABLE probe (id INT PRIMARY KEY, v INT)"));
    c.execute(QStringLiteral("INSERT INTO probe VALUES (1, 1), (2, 2)"));
    Connection other;
    other.open(dbs().yearConnectionString());
    other.execute(QStringLiteral("SET SESSION innodb_lock_wait_timeout = 1"));
    const QString lockName = QStringLiteral("velmor.test.") + c.databaseName();
    const QString lockFree = QStringLiteral("SELECT IS_FREE_LOCK(") + SqlText::quote(lockName) + u')';
    const QString release = QStringLiteral("DO RELEASE_LOCK(") + SqlText::quote(lockName) + u')';

    {
        // Reads before the first write, then a write whose counts leave out the
        // statement that opened the transaction.
        Transaction t(c);
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT v FROM probe WHERE id = 1")).toInt(), 1);
        EXPECT_EQ(c.executeEach(QStringLiteral("UPDATE probe SET v = 10 WHERE id = 1; UPDATE probe SET v = 20 WHERE id > 0")),
                  (std::vector<long long>{1, 2}));
        EXPECT_EQ(other.scalar(QStringLiteral("SELECT v FROM probe WHERE id = 1")).toInt(), 1);
        // left without commit
    }
    EXPECT_EQ(other.scalar(QStringLiteral("SELECT SUM(v) FROM probe")).toInt(), 3);

    // A locking read holds its rows until the commit, which releases the named
    // lock in the same call.
    c.beginTrans();
    c.fetch(QStringLiteral("SELECT v FROM probe WHERE id = 2 FOR UPDATE"));
    EXPECT_THROW(other.execute(QStringLiteral("UPDATE probe SET v = 7 WHERE id = 2")), DbError);
    ASSERT_EQ(c.scalar(QStringLiteral("SELECT GET_LOCK(") + SqlText::quote(lockName) + QStringLiteral(", 0)")).toInt(), 1);
    c.commitTrans(release);
    EXPECT_EQ(other.execute(QStringLiteral("UPDATE probe SET v = 7 WHERE id = 2")), 1);
    EXPECT_EQ(other.scalar(lockFree).toInt(), 1);

    // What follows a commit is not run when the commit rolls back instead.
    ASSERT_EQ(c.scalar(QStringLiteral("SELECT GET_LOCK(") + SqlText::quote(lockName) + QStringLiteral(", 0)")).toInt(), 1);
    c.beginTrans();
    c.execute(QStringLiteral("UPDATE probe SET v = 8 WHERE id = 1"));
    c.beginTrans();
    c.rollbackTrans();
    EXPECT_THROW(c.commitTrans(release), DbError);
    EXPECT_EQ(other.scalar(lockFree).toInt(), 0);
    EXPECT_EQ(other.scalar(QStringLiteral("SELECT v FROM probe WHERE id = 1")).toInt(), 1);
    c.execute(release);

    // Back in autocommit: a lone write is seen by the other session at once.
    c.execute(QStringLiteral("UPDATE probe SET v = 9 WHERE id = 1"));
    EXPECT_EQ(other.scalar(QStringLiteral("SELECT v FROM probe WHERE id = 1")).toInt(), 9);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT @@autocommit")).toInt(), 1);
}

TEST_F(ConnectionTest, RefusedLoginAndMissingDatabaseAreReported)
{
    const TestServer &ts = TestServer::get();
    Connection c;
    QString s = ts.connectionString();
    s.replace(QStringLiteral("PASSWORD=") + ts.password, QStringLiteral("PASSWORD=wrong"));
    try {
        c.open(s);
        FAIL() << "a wrong password must be refused";
    } catch (const DbError &e) {
        EXPECT_EQ(e.nativeCode(), 1045);
        EXPECT_FALSE(e.description().contains(QStringLiteral("wrong")));  // the password is not repeated back
    }
    EXPECT_FALSE(c.isOpen());
    EXPECT_THROW(c.open(ts.connectionString(QStringLiteral("no_such_db_here"))), DbError);
    EXPECT_THROW(c.execute(QStringLiteral("SELECT 1")), DbError);
    EXPECT_THROW(c.open(QStringLiteral("DRIVER={MySQL ODBC 3.51 Driver};SERVER=;PORT=;USER=;PASSWORD=")), DbError);
}

// A server stopped while the program runs: each call fails with a clear error,
// never a crash or a hang. Runs a server of its own, so as not to stop the others'.
TEST(ConnectionLoss, AStoppedServerGivesAnErrorNotAHang)
{
    PrivateServer server;
    ASSERT_TRUE(server.running());
    Connection c;
    c.open(server.connectionString());
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT 1")).toInt(), 1);
    ASSERT_TRUE(server.stop());
    try {
        c.scalar(QStringLiteral("SELECT 1"));
        FAIL() << "a query on a stopped server must fail";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.isConnectionLost()) << e.description().toStdString() << " " << e.nativeCode();
    }
    EXPECT_THROW(c.execute(QStringLiteral("SELECT 1")), DbError);
}

// The server killed under a workstation's connection and started again: every
// call meanwhile is told as a lost connection, whatever the driver answers (a lost
// session for the first, a connection not open or no message at all for the
// next); once the server is back the next call works, on a session opened as the
// first was.
TEST(ConnectionLoss, AfterTheServerRestartsTheNextStepWorks)
{
    PrivateServer server;
    ASSERT_TRUE(server.running());
    Connection admin;
    admin.open(server.connectionString());
    admin.execute(QStringLiteral("CREATE DATABASE tloss"));
    admin.close();
    Connection c;
    c.open(server.connectionString(QStringLiteral("tloss")));
    c.execute(QStringLiteral("CREATE TABLE probe (id INT PRIMARY KEY)"));
    // A setting changed after the opening is the session's own; the reopened session
    // starts as the opening statement makes every session.
    c.execute(QStringLiteral("SET SESSION sql_mode = ''"));

    ASSERT_TRUE(server.kill());
    for (int call = 0; call < 3; ++call) {
        try {
            c.scalar(QStringLiteral("SELECT COUNT(*) FROM probe"));
            FAIL() << "call " << call << " on a killed server must fail";
        } catch (const DbError &e) {
            EXPECT_TRUE(e.isConnectionLost()) << call << ": " << e.description().toStdString();
            EXPECT_TRUE(e.description().startsWith(QLatin1String("The connection to the database server was lost")))
                << e.description().toStdString();
        }
    }
    EXPECT_TRUE(c.isOpen());
    ASSERT_TRUE(server.start());
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM probe")).toInt(), 0);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT DATABASE()")).toString(), QStringLiteral("tloss"));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT @@session.sql_mode")).toString(),
              QString::fromLatin1(ConnectionString::sessionSqlMode()));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT @@session.tx_isolation")).toString(), QStringLiteral("READ-COMMITTED"));

    // A unit of work the loss cuts: none of it is written, not even what follows
    // on the new session, and its commit says so.
    c.beginTrans();
    c.execute(QStringLiteral("INSERT INTO probe VALUES (1)"));
    ASSERT_TRUE(server.kill());
    EXPECT_THROW(c.execute(QStringLiteral("INSERT INTO probe VALUES (2)")), DbError);
    ASSERT_TRUE(server.start());
    EXPECT_THROW(c.execute(QStringLiteral("INSERT INTO probe VALUES (3)")), DbError);
    try {
        c.commitTrans();
        FAIL() << "a commit of a unit of work the loss cut must fail";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.isConnectionLost());
        EXPECT_TRUE(e.description().contains(QLatin1String("was not saved"))) << e.description().toStdString();
    }
    EXPECT_EQ(c.transactionDepth(), 0);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM probe")).toInt(), 0);
    c.execute(QStringLiteral("INSERT INTO probe VALUES (4)"));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT GROUP_CONCAT(id) FROM probe")).toString(), QStringLiteral("4"));
}

TEST_F(ConnectionTest, SessionsRunStrictAndReadCommitted)
{
    EXPECT_EQ(yearConn().scalar(QStringLiteral("SELECT @@session.sql_mode")).toString(),
              QString::fromLatin1(ConnectionString::sessionSqlMode()));
    EXPECT_EQ(yearConn().scalar(QStringLiteral("SELECT @@session.tx_isolation")).toString(), QStringLiteral("READ-COMMITTED"));
}

// A value the server will not keep in its column is told by the column's name,
// whichever way the server's message quotes it: in quotes for a number out of
// range or a text too long, by its whole name in backquotes for a date or a
// number of the wrong kind. The server's own refusals, from a strict session.
TEST_F(ConnectionTest, ARefusedValueIsToldByItsColumnHoweverTheServerQuotesIt)
{
    Connection &c = yearConn();
    c.execute(QStringLiteral("DROP TABLE IF EXISTS refused_values; CREATE TABLE refused_values (id INT PRIMARY KEY, "
                             "Qty DECIMAL(5,2), BillDate DATE, Code VARCHAR(3), Pieces INT)"));
    const struct {
        const char *values;
        int code;
        const char *words;
    } cases[] = {
        {"(1, 12345.5, NULL, NULL, NULL)", 1264,
         "The number for Qty is larger than the database keeps there, so nothing was saved. Please enter a smaller number."},
        {"(1, NULL, NULL, 'ABCD', NULL)", 1406,
         "The text for Code is longer than the database keeps there, so nothing was saved. Please enter a shorter text."},
        {"(1, NULL, '2024-02-31', NULL, NULL)", 1292,
         "The value for BillDate is not one the database keeps there, so nothing was saved. Please enter it again."},
        {"(1, NULL, NULL, NULL, 'twelve')", 1366,
         "The value for Pieces is not one the database keeps there, so nothing was saved. Please enter it again."},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.values);
        try {
            c.execute(QStringLiteral("INSERT INTO refused_values VALUES ") + QString::fromLatin1(k.values));
            ADD_FAILURE() << "the server kept the value";
        } catch (const DbError &e) {
            EXPECT_EQ(e.nativeCode(), k.code) << e.description().toStdString();
            EXPECT_EQ(e.refusedValueWords().value_or(QString()), QString::fromLatin1(k.words)) << e.description().toStdString();
        }
    }
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM refused_values")).toInt(), 0);
    c.execute(QStringLiteral("DROP TABLE refused_values"));
}
