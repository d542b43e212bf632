#include "platform/db/SqlText.h"
#include "schema/SchemaInstaller.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

class SchemaTest : public DbTest {};

TEST_F(SchemaTest, ScriptsLoadTwiceWithoutError)
{
    EXPECT_NO_THROW(SchemaInstaller::runScript(masterConn(), SchemaInstaller::masterScript()));
    EXPECT_NO_THROW(SchemaInstaller::runScript(yearConn(), SchemaInstaller::yearScript()));
}

TEST_F(SchemaTest, AYearDatabaseFromTheTemplateHasTheSameTablesAndColumns)
{
    Connection &srv = dbs().server();
    const QString target = dbs().scratchName(QStringLiteral("d0052024"));
    SchemaInstaller::copyStructure(srv, dbs().yearName(), target);
    EXPECT_EQ(SchemaInstaller::tablesOf(srv, target), SchemaInstaller::tablesOf(srv, dbs().yearName()));
    auto columns = [&](const QString &db) {
        QStringList out;
        const ResultData r = srv.fetch(
            QStringLiteral("SELECT CONCAT(TABLE_NAME, '.', COLUMN_NAME, ' ', COLUMN_TYPE, ' ', IS_NULLABLE, ' ', "
                           "IFNULL(COLUMN_DEFAULT, '-')) FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = ")
            + SqlText::quote(db) + QStringLiteral(" ORDER BY TABLE_NAME, ORDINAL_POSITION"));
        for (const auto &row : r.rows)
            out << row.front().toString();
        return out;
    };
    EXPECT_EQ(columns(target), columns(dbs().yearName()));
    EXPECT_FALSE(columns(target).isEmpty());
    // A second copy finds every table there and creates nothing.
    EXPECT_NO_THROW(SchemaInstaller::copyStructure(srv, dbs().yearName(), target));
}
