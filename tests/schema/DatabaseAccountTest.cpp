/*
 * Checks what the program's own database account may and may not do, by running statements as that
 * account and by reading its grants. The fixture holds a second connection under the program's
 * login beside the tests' own, and a helper turns a refused statement into an error number so that
 * a table of cases can be run in one loop. The two tests complement each other: the first tries
 * names against the grants, the second lists the grants themselves.
 */
#include "platform/db/DbError.h"
#include "platform/db/SqlText.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

namespace {

// The program's own account on the test server, beside the tests' account.
class DatabaseAccountTest : public DbTest {
protected:
    void SetUp() override
    {
        // The base class comes first because the tests also need the names of its databases. If
        // both accounts were the same, the refusals below would test the wrong rights; the failed
        // assertion ends the set-up and keeps the test body from running.
        DbTest::SetUp();
        const TestServer &ts = TestServer::get();
        ASSERT_NE(ts.appUser, ts.user) << "the test server has no tests' account: start it with --throwaway";
        app.open(ts.appConnectionString());
    }
    // Runs a statement as the program; answers the server's error number, 0 when it ran.
    int run(const QString &sql)
    {
        try {
            app.execute(sql);
            return 0;
        } catch (const DbError &e) {
            return e.nativeCode();
        }
    }
    Connection app;
};

}  // namespace

// The first four statements build on one another and must stay in this order, ending with the drop
// that cleans up. D9982099tavrelon fits the year pattern of a D, seven characters and the suffix.
// The refused names miss by little: one more letter at the end, or an X where the master's name
// has an underscore, which would pass if that underscore were a wildcard in the grant.
TEST_F(DatabaseAccountTest, TheProgramMakesAndDropsItsYearDatabasesOnly)
{
    struct Case {
        QString statement;
        bool allowed;
    } cases[] = {
        {QStringLiteral("CREATE DATABASE D9982099tavrelon"), true},
        {QStringLiteral("CREATE TABLE D9982099tavrelon.probe (a INT)"), true},
        {QStringLiteral("INSERT INTO D9982099tavrelon.probe VALUES (1)"), true},
        {QStringLiteral("DROP DATABASE D9982099tavrelon"), true},
        {QStringLiteral("CREATE DATABASE velmor_other"), false},
        {QStringLiteral("CREATE DATABASE D9982099tavrelonx"), false},
        {QStringLiteral("CREATE DATABASE AcXComp_Mast_TAVRELON"), false},
        {QStringLiteral("CREATE DATABASE DYEARtavrelon2"), false},
        {QStringLiteral("SELECT COUNT(*) FROM ") + SqlText::identifier(dbs().masterName()) + QStringLiteral(".UserPass"), false},
        {QStringLiteral("DROP DATABASE ") + SqlText::identifier(dbs().yearName()), false},
        {QStringLiteral("SELECT COUNT(*) FROM mysql.user"), false},
        {QStringLiteral("CREATE USER 'intruder'@'localhost'"), false},
    };
    // The loop goes on after a mismatch, so the drop is still tried when an earlier statement went
    // wrong.
    for (const Case &c : cases) {
        const int error = run(c.statement);
        EXPECT_EQ(error == 0, c.allowed) << c.statement.toStdString() << " -> " << error;
    }
    // The tests' databases are not even listed to it.
    EXPECT_TRUE(app.fetch(QStringLiteral("SHOW DATABASES LIKE ") + SqlText::quote(dbs().masterName())).rows.empty());
}

TEST_F(DatabaseAccountTest, TheProgramMayCreateAndDropItsMasterAndTemplate)
{
    // The query has no order, so the list is sorted before it is compared. In a grant, \_ is a
    // literal underscore and a bare _ stands for any one character, hence seven of them for a
    // year's digits.
    QStringList rights;
    const ResultData r = app.fetch(QStringLiteral(
        "SELECT CONCAT(TABLE_SCHEMA, ' ', PRIVILEGE_TYPE) FROM information_schema.SCHEMA_PRIVILEGES "
        "WHERE PRIVILEGE_TYPE IN ('CREATE', 'DROP')"));
    for (const auto &row : r.rows)
        rights << row.front().toString();
    rights.sort();
    EXPECT_EQ(rights, (QStringList{QStringLiteral("ac\\_comp\\_mast\\_tavrelon CREATE"),
                                   QStringLiteral("ac\\_comp\\_mast\\_tavrelon DROP"),
                                   QStringLiteral("d_______tavrelon CREATE"), QStringLiteral("d_______tavrelon DROP"),
                                   QStringLiteral("dyeartavrelon CREATE"), QStringLiteral("dyeartavrelon DROP")}));
}
