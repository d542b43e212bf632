#include "common/DocumentSave.h"
#include "common/Globals.h"
#include "common/NamedRows.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

#include "tests/support/Workstation.h"

#include <gtest/gtest.h>

#include <optional>

class NamedRowsTest : public WorkstationTest {
protected:
    void SetUp() override
    {
        WorkstationTest::SetUp();
        MainConn.execute(QStringLiteral("INSERT INTO Master (AutoTrNo, AC_CODE, AC_NAME) VALUES (3, 'A', 'A'), (5, 'B', 'B')"));
        MainConn.execute(QStringLiteral("INSERT INTO UnitMast (Autotrno, Code, Name) VALUES (7, 'KG', 'Kilogram')"));
        other.open(dbs().yearConnectionString());
    }
    // Whether the other workstation can take the row at once, or finds it held.
    bool heldElsewhere(const QString &table, long long id)
    {
        try {
            other.fetch(QStringLiteral("SELECT Autotrno FROM %1 WHERE Autotrno = %2 FOR UPDATE NOWAIT").arg(table).arg(id));
            return false;
        } catch (const DbError &e) {
            lastError = QString::number(e.nativeCode()) + QStringLiteral(": ") + QString::fromUtf8(e.what()) + e.description();
            return true;
        }
    }
    Connection other;
    QString lastError;
};

// The first row not stored in the order given, by its box; nothing named (ids 0
// or less) asks nothing; an id of another table, or of the same table under
// another key column, is no stand-in for the row named.
TEST_F(NamedRowsTest, TheFirstRowNotStoredIsAnsweredByItsBox)
{
    const NamedRow party{QStringLiteral("Master"), 3, QStringLiteral("Party")};
    const NamedRow account{QStringLiteral("master"), 5, QStringLiteral("Account")};
    const NamedRow unit{QStringLiteral("UnitMast"), 7, QStringLiteral("Unit")};
    const struct {
        const char *name;
        std::vector<NamedRow> rows;
        std::optional<QString> missing;
    } cases[] = {
        {"every row stored, two spellings of one table", {party, account, unit}, std::nullopt},
        {"nothing named", {{QStringLiteral("Master"), 0, QStringLiteral("Party")}, {QStringLiteral("UnitMast"), -1, QStringLiteral("Unit")}}, std::nullopt},
        {"the id of a unit is no ledger", {party, {QStringLiteral("Master"), 7, QStringLiteral("Consignee")}, unit},
         QStringLiteral("Consignee")},
        {"the first missing in the order given",
         {party, {QStringLiteral("UnitMast"), 99, QStringLiteral("Unit")}, {QStringLiteral("Master"), 98, QStringLiteral("Ac Code")}},
         QStringLiteral("Unit")},
        {"the same table under another key column",
         {party, {QStringLiteral("Master"), 3, QStringLiteral("Group"), QStringLiteral("CT_CODE")}}, QStringLiteral("Group")},
        {"a table that is no plain name", {party, {QStringLiteral("Master;x"), 3, QStringLiteral("Odd")}}, QStringLiteral("Odd")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        runDocumentSave(MainConn, [&](DocumentSave &) {
            const std::optional<NamedRow> missing = NamedRows::takeAll(MainConn, c.rows);
            EXPECT_EQ(missing ? std::optional<QString>(missing->box) : std::nullopt, c.missing);
        });
    }
    // A row of another database (a ledger's group in the master database) is
    // asked there by that database's name, beside the connection's own rows.
    const QString db = MainConn.scalar(QStringLiteral("SELECT DATABASE()")).toString();
    runDocumentSave(MainConn, [&](DocumentSave &) {
        EXPECT_FALSE(NamedRows::takeAll(MainConn, {party, NamedRows::inDatabase(db, QStringLiteral("UnitMast"), 7,
                                                                                QStringLiteral("Unit"))})
                         .has_value());
        const std::optional<NamedRow> missing =
            NamedRows::takeAll(MainConn, {NamedRows::inDatabase(db, QStringLiteral("Master"), 3, QStringLiteral("Party")),
                                          NamedRows::inDatabase(db, QStringLiteral("Master"), 7, QStringLiteral("Group"))});
        EXPECT_EQ(missing ? std::optional<QString>(missing->box) : std::nullopt, std::optional<QString>(QStringLiteral("Group")));
    });
    EXPECT_EQ(NamedRows::statement({{QStringLiteral("Master"), 0, QStringLiteral("Party")}}), QString());
    try {
        runDocumentSave(MainConn, [&](DocumentSave &) {
            NamedRows::take(MainConn, {party, {QStringLiteral("Master"), 98, QStringLiteral("Party Code")}});
        });
        ADD_FAILURE() << "taken";
    } catch (const DocumentRefused &e) {
        EXPECT_EQ(e.message(), QStringLiteral("This entry cannot be saved: the Party Code it names is no longer stored; another "
                                              "workstation may have deleted it. Pick it again with F10. Nothing was saved."));
    }
}

// Every row taken is held to the end of the unit, of every table asked (not only
// the last part's), and only those: an id of no row holds nothing, so another
// workstation adds a row of that id at once.
TEST_F(NamedRowsTest, EveryRowTakenIsHeldToTheUnitsEndAndNoIdOfNoRow)
{
    DocumentSave unit(MainConn);
    const std::optional<NamedRow> missing = NamedRows::takeAll(MainConn, {{QStringLiteral("Master"), 3, QStringLiteral("Party")},
                                                                         {QStringLiteral("UnitMast"), 7, QStringLiteral("Unit")},
                                                                         {QStringLiteral("Master"), 40, QStringLiteral("Account")}});
    ASSERT_TRUE(missing.has_value());
    EXPECT_EQ(missing->box, QStringLiteral("Account"));
    EXPECT_TRUE(heldElsewhere(QStringLiteral("Master"), 3));
    EXPECT_TRUE(heldElsewhere(QStringLiteral("UnitMast"), 7));
    EXPECT_FALSE(heldElsewhere(QStringLiteral("Master"), 5)) << lastError.toStdString();
    // Neither the id of no row nor the gap about it is held.
    other.execute(QStringLiteral("SET STATEMENT innodb_lock_wait_timeout = 1 FOR INSERT INTO Master (AutoTrNo, AC_CODE, AC_NAME) "
                                 "VALUES (40, 'N', 'New')"));
    unit.commit();
    EXPECT_FALSE(heldElsewhere(QStringLiteral("Master"), 3));
}
