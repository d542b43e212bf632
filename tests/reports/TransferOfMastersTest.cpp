// The transfer of masters into a second database on the same server: the seven
// tables copied whole with their ids, the transfer database's work tables emptied,
// the master database only read, and every refusal made before anything is written.
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlText.h"
#include "reports/posting/TransferOfMasters.h"
#include "tests/support/TestDb.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

// The seven tables the transfer copies whole, and the nine the transfer database
// holds (the seven and the work tables "Ledger" and "TempMast").
const QStringList Copied = {QStringLiteral("Master"),   QStringLiteral("Category"),   QStringLiteral("CompGrp"),
                            QStringLiteral("Mast_ssg"), QStringLiteral("Mast_sgr"),   QStringLiteral("CompGrpSub"),
                            QStringLiteral("MyYear")};
const QStringList TransferTables = QStringList{QStringLiteral("Ledger"), QStringLiteral("TempMast")} + Copied;

// The tables the master database of this installation does not have: the test
// makes them, as the tables of those names that the master connection reaches.
const QStringList AddedToMaster = {QStringLiteral("master"), QStringLiteral("compgrp"), QStringLiteral("compgrpsub")};

class TransferOfMastersTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // The name is the eight characters of "TempDir" after "C:\": a name of the
        // tests' own, "t" and the program's id in seven digits.
        target = QStringLiteral("t%1").arg(QCoreApplication::applicationPid(), 7, 10, QLatin1Char('0'));
        ASSERT_EQ(target.size(), 8);
        tempDir = QStringLiteral("C:\\") + target + QStringLiteral("\\");
        Connection &server = dbs().server();
        server.execute(QStringLiteral("DROP DATABASE IF EXISTS ") + q(target));
        server.execute(QStringLiteral("CREATE DATABASE ") + q(target));

        const QString master = q(dbs().masterName());
        server.execute(QStringLiteral("CREATE TABLE ") + master + QStringLiteral(".master LIKE ") + q(dbs().yearName())
                       + QStringLiteral(".master"));
        for (const QString &t : {QStringLiteral("compgrp"), QStringLiteral("compgrpsub")})
            server.execute(QStringLiteral("CREATE TABLE ") + master + u'.' + t
                           + QStringLiteral(" (AutoTrNo INT NOT NULL AUTO_INCREMENT PRIMARY KEY, Code VARCHAR(20) NULL, "
                                            "Name VARCHAR(100) NULL)"));
        for (const QString &t : TransferTables)
            server.execute(QStringLiteral("CREATE TABLE ") + q(target) + u'.' + t.toLower() + QStringLiteral(" LIKE ")
                           + master + u'.' + t.toLower());
        transfer.open(TestServer::get().connectionString(target));

        // The masters to copy, with ids that are not the counters' next ones.
        Connection &m = masterConn();
        m.execute(QStringLiteral("INSERT INTO Category (AutoTrNo, Ct_Code, Ct_Name, BalFlag) VALUES (70, 'BANK', 'BANK ACCOUNTS', 6)"));
        m.execute(QStringLiteral("INSERT INTO Mast_Sgr (AutoTrNo, ct_code, code, name) VALUES (5, 70, 'SB', 'Savings'), "
                                 "(9, 70, 'CU', 'Current')"));
        m.execute(QStringLiteral("INSERT INTO Mast_SSg (AutoTrNo, sg_code, code, name) VALUES (12, 9, 'OD', 'Overdraft')"));
        m.execute(QStringLiteral("INSERT INTO myyear (autotrno, cauto, myear, post_dt) VALUES (3, 1, 2023, '2024-03-31'), "
                                 "(8, 1, 2024, NULL)"));
        m.execute(QStringLiteral("INSERT INTO Master (AutoTrNo, AC_CODE, AC_NAME, CT_CODE, OP_BAL, CL_BAL, branchstr) VALUES "
                                 "(4, 'SBI', 'State Bank', 70, 1500.25, -20.10, 'AB'), (41, 'C001', 'Mehta Stores', 4, 0, 0, NULL)"));
        m.execute(QStringLiteral("INSERT INTO CompGrp (AutoTrNo, Code, Name) VALUES (2, 'G', 'Group')"));
        // CompGrpSub stays empty. The master database's own work tables hold a run's rows.
        m.execute(QStringLiteral("INSERT INTO Ledger (ID, party, debit) VALUES (1, 4, 10.00), (2, 41, 5.00)"));
        m.execute(QStringLiteral("INSERT INTO TempMast (party, ac_code, balance) VALUES (4, 'SBI', 1500.25)"));

        // What an earlier transfer and a report left in the transfer database.
        transfer.execute(QStringLiteral("INSERT INTO Ledger (ID, party) VALUES (7, 1)"));
        transfer.execute(QStringLiteral("INSERT INTO TempMast (party) VALUES (1)"));
        transfer.execute(QStringLiteral("INSERT INTO Master (AutoTrNo, AC_CODE) VALUES (4, 'OLD'), (99, 'GONE')"));
        transfer.execute(QStringLiteral("INSERT INTO CompGrpSub (AutoTrNo, Code) VALUES (1, 'OLD')"));
        transfer.execute(QStringLiteral("INSERT INTO myyear (autotrno, cauto, myear) VALUES (3, 9, 1999)"));
    }
    void TearDown() override
    {
        transfer.close();
        Connection &server = dbs().server();
        server.execute(QStringLiteral("DROP DATABASE IF EXISTS ") + q(target));
        for (const QString &t : AddedToMaster)
            server.execute(QStringLiteral("DROP TABLE IF EXISTS ") + q(dbs().masterName()) + u'.' + t);
    }

    static QString q(const QString &name) { return SqlText::identifier(name); }
    // Every row of a table, every column, in id order.
    QStringList rows(Connection &c, const QString &database, const QString &table)
    {
        try {
            return rowTexts(c, QStringLiteral("SELECT * FROM ") + q(database) + u'.' + table + QStringLiteral(" ORDER BY 1"));
        } catch (const DbError &) {
            return {QStringLiteral("(no table)")};
        }
    }
    // The transfer database's tables and the master database's, as they stand.
    QStringList everything()
    {
        QStringList out;
        for (const QString &t : TransferTables)
            out << t + QStringLiteral(" there: ") + rows(masterConn(), target, t).join(u';');
        for (const QString &t : TransferTables)
            out << t + QStringLiteral(" here: ") + rows(masterConn(), dbs().masterName(), t).join(u';');
        return out;
    }

    Connection transfer;
    QString target;
    QString tempDir;
};

}  // namespace

TEST(TransferDatabaseNameTest, TheEightCharactersFromTheFourth)
{
    const std::pair<const char *, const char *> cases[] = {
        {"C:\\VELTRANS\\", "VELTRANS"}, {"D:\\TRANSFERDATA", "TRANSFER"}, {"C:\\TR", "TR"}, {"C:\\", ""}, {"", ""},
    };
    for (const auto &[tempDir, name] : cases)
        EXPECT_EQ(TransferOfMasters::transferDatabaseName(QString::fromLatin1(tempDir)), QString::fromLatin1(name)) << tempDir;
}

// The seven tables arrive whole, ids included; what the transfer database held is
// gone, its work tables are empty, and a second run gives the same.
TEST_F(TransferOfMastersTest, TheMastersArriveWholeAndTheWorkTablesEmpty)
{
    const QStringList before = everything();
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        const TransferOfMasters::Outcome o = Delete_Transfer_Temp(transfer, masterConn(), tempDir);
        ASSERT_TRUE(o.done) << o.message.toStdString();
        EXPECT_TRUE(o.message.isEmpty());
        for (const QString &t : Copied)
            EXPECT_EQ(rows(masterConn(), target, t), rows(masterConn(), dbs().masterName(), t)) << t.toStdString();
        // Each with the fixture's rows under their own ids (the categories beside
        // those every master database starts with).
        const std::pair<const char *, QStringList> ids[] = {
            {"Master", {"4", "41"}}, {"Category", {"70"}}, {"Mast_Sgr", {"5", "9"}}, {"Mast_SSg", {"12"}},
            {"CompGrp", {"2"}},      {"MyYear", {"3", "8"}},
        };
        for (const auto &[table, expected] : ids) {
            QStringList got;
            for (const QString &row : rows(masterConn(), target, QString::fromLatin1(table)))
                got << row.section(u'|', 0, 0);
            for (const QString &id : expected)
                EXPECT_TRUE(got.contains(id)) << table << " " << id.toStdString();
        }
        EXPECT_EQ(rows(masterConn(), target, QStringLiteral("Master")).value(0).section(u'|', 0, 2),
                  QStringLiteral("4|SBI|State Bank"));
        EXPECT_EQ(rows(masterConn(), target, QStringLiteral("MyYear")).size(), 2);
        EXPECT_TRUE(rows(masterConn(), target, QStringLiteral("CompGrpSub")).isEmpty());
        EXPECT_TRUE(rows(masterConn(), target, QStringLiteral("Ledger")).isEmpty());
        EXPECT_TRUE(rows(masterConn(), target, QStringLiteral("TempMast")).isEmpty());
        // The master database's side, work tables included, is as it was.
        EXPECT_EQ(everything().mid(TransferTables.size()), before.mid(TransferTables.size()));
    }
}

// Each refusal is made before anything is written, on either side.
TEST_F(TransferOfMastersTest, ARefusalLeavesBothDatabasesAsTheyWere)
{
    // Which connections are handed over: as a caller should, the transfer one as
    // the master one too, or the master one as the transfer one.
    enum class Handed { AsMeant, TransferTwice, MasterTwice };
    struct Case {
        const char *name;
        std::function<void()> arrange;
        QString tempDir;  // null: the fixture's
        Handed handed;
        const char *says;
    };
    const QString db = q(target);
    const Case cases[] = {
        {"no name", [] {}, QStringLiteral("C:\\"), Handed::AsMeant, "names no transfer database"},
        {"a transfer database that is not there", [] {}, QStringLiteral("C:\\tnothere"), Handed::AsMeant,
         "The transfer database tnothere that \"TempDir\" names is not on the server."},
        {"the transfer connection on the master database", [] {}, QString(), Handed::MasterTwice,
         "is not open on the transfer database"},
        {"the master connection on the transfer database", [] {}, QString(), Handed::TransferTwice,
         "is the master database itself"},
        {"a work table missing there",
         [&] { dbs().server().execute(QStringLiteral("DROP TABLE ") + db + QStringLiteral(".tempmast")); }, QString(),
         Handed::AsMeant, "has no table TempMast."},
        {"a copied table missing there",
         [&] { dbs().server().execute(QStringLiteral("DROP TABLE ") + db + QStringLiteral(".compgrp")); }, QString(),
         Handed::AsMeant, "has no table CompGrp."},
        {"a table missing here",
         [&] { dbs().server().execute(QStringLiteral("DROP TABLE ") + q(dbs().masterName()) + QStringLiteral(".compgrpsub")); },
         QString(), Handed::AsMeant, "has no table CompGrpSub."},
        {"a column more there",
         [&] { dbs().server().execute(QStringLiteral("ALTER TABLE ") + db + QStringLiteral(".mast_ssg ADD extra INT NULL")); },
         QString(), Handed::AsMeant, "The columns of Mast_ssg"},
        {"a column of another type there",
         [&] { dbs().server().execute(QStringLiteral("ALTER TABLE ") + db + QStringLiteral(".myyear MODIFY myear INT NULL")); },
         QString(), Handed::AsMeant, "The columns of MyYear"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        c.arrange();
        const QStringList before = everything();
        const TransferOfMasters::Outcome o =
            Delete_Transfer_Temp(c.handed == Handed::MasterTwice ? masterConn() : transfer,
                                 c.handed == Handed::TransferTwice ? transfer : masterConn(),
                                 c.tempDir.isNull() ? tempDir : c.tempDir);
        EXPECT_FALSE(o.done);
        EXPECT_TRUE(o.message.contains(QString::fromLatin1(c.says))) << o.message.toStdString();
        EXPECT_TRUE(o.message.endsWith(QStringLiteral("Nothing was transferred."))) << o.message.toStdString();
        EXPECT_EQ(everything(), before);
    }
}

// A copy that fails all the same takes every copy back: the transfer database is
// left emptied, no table of it half copied.
TEST_F(TransferOfMastersTest, AFailedCopyLeavesNoTableHalfCopied)
{
    int copies = 0;
    masterConn().setBeforeStatementHook([&](const QString &sql) {
        if (sql.startsWith(QStringLiteral("INSERT INTO")) && ++copies == 4)
            throw DbError(DbError::GeneralFailure, QStringLiteral("Lost connection to the server"));
    });
    const TransferOfMasters::Outcome o = Delete_Transfer_Temp(transfer, masterConn(), tempDir);
    masterConn().setBeforeStatementHook({});
    EXPECT_FALSE(o.done);
    // A lost connection is told in a run's words: it stopped, and can be run again.
    EXPECT_TRUE(o.message.startsWith(QStringLiteral("The connection to the database server was lost, so the run stopped. It "
                                                    "can be run again.")))
        << o.message.toStdString();
    EXPECT_TRUE(o.message.contains(QStringLiteral("were emptied and nothing was copied"))) << o.message.toStdString();
    for (const QString &t : TransferTables)
        EXPECT_TRUE(rows(masterConn(), target, t).isEmpty()) << t.toStdString();
    EXPECT_FALSE(rows(masterConn(), dbs().masterName(), QStringLiteral("Ledger")).isEmpty());
}
