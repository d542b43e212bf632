#include "common/Globals.h"
#include "platform/db/SqlText.h"
#include "schema/SchemaInstaller.h"
#include "startup/MDIForm1.h"
#include "startup/MaintenanceCommands.h"
#include "tests/support/Workstation.h"

#include <QAction>
#include <QCoreApplication>

#include <gtest/gtest.h>

class MaintenanceCommandsTest : public WorkstationTest {};

TEST_F(MaintenanceCommandsTest, OpenLockFreesEveryLockAfterAQuestion)
{
    MainConn.execute(QStringLiteral("UPDATE locktable SET fd_lock = 1, Muser = 'ravi' WHERE FormName IN ('DataPost', 'Document')"));
    MainConn.execute(QStringLiteral("INSERT INTO Inv_Mast (Autotrno, InEdit) VALUES (1, 1)"));
    MainConn.execute(QStringLiteral("INSERT INTO A_Mast (autotrno, Editing) VALUES ('24S0000001', 1)"));
    Conn.execute(QStringLiteral("UPDATE Category SET InEdit = 1"));
    auto locksHeld = [] {
        return MainConn.scalar(QStringLiteral("SELECT (SELECT SUM(fd_lock) FROM locktable) + (SELECT SUM(InEdit) FROM Inv_Mast) "
                                              "+ (SELECT SUM(Editing) FROM A_Mast)")).toInt()
               + Conn.scalar(QStringLiteral("SELECT SUM(InEdit) FROM Category")).toInt();
    };
    const int before = locksHeld();
    ASSERT_GT(before, 3);

    IsAdmin = false;
    Open_Lock_Command(Conn, MainConn);
    EXPECT_EQ(locksHeld(), before);
    EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("Sorry.......You Have No Rights .........")});

    IsAdmin = true;
    messages->clear();
    messages->queueAnswer(Msg::No);
    Open_Lock_Command(Conn, MainConn);
    EXPECT_EQ(locksHeld(), before);

    messages->clear();
    messages->queueAnswer(Msg::Yes);
    Open_Lock_Command(Conn, MainConn);
    EXPECT_EQ(locksHeld(), 0);
    ASSERT_EQ(messages->shown().size(), 2u);
    EXPECT_EQ(messages->shown()[1].prompt, QStringLiteral("Completed..."));
    EXPECT_EQ(messages->shown()[1].title, QStringLiteral("Velmor Technology"));
}

TEST_F(MaintenanceCommandsTest, UpdateDatabaseTwiceIsHarmlessAndReportsWhatFailed)
{
    // A year database made before the template held the MRP columns, with
    // rows of its own, and one that lacks the credit-note lines altogether.
    // The command treats every database whose name ends in the suffix word: a
    // word of this test's own keeps it to these two.
    const QString suffix = QStringLiteral("tav%1").arg(QCoreApplication::applicationPid());
    Connection &srv = dbs().server();
    const QString older = dbs().scratchName(QStringLiteral("d0012023") + suffix);
    const QString broken = dbs().scratchName(QStringLiteral("d0022023") + suffix);
    SchemaInstaller::copyStructure(srv, dbs().yearName(), older);
    SchemaInstaller::copyStructure(srv, dbs().yearName(), broken);
    for (const char *table : {"ItemMaster", "Pur_Sub", "Inv_Sub", "Cr_Sub", "Db_Sub"}) {
        const QString column = QString::fromLatin1(table) == QLatin1String("ItemMaster") ? QStringLiteral("ItemMRP")
                                                                                       : QStringLiteral("MRP");
        srv.execute(QStringLiteral("ALTER TABLE `%1`.%2 DROP COLUMN %3").arg(older, QString::fromLatin1(table), column));
    }
    srv.execute(QStringLiteral("INSERT INTO `%1`.ItemMaster (ItemCode) VALUES ('OLD')").arg(older));
    srv.execute(QStringLiteral("DROP TABLE `%1`.Cr_Sub").arg(broken));
    DbSuffix = suffix;

    IsAdmin = true;
    Update_Database_Command(Conn);
    EXPECT_EQ(srv.scalar(QStringLiteral("SELECT ItemMRP FROM `%1`.ItemMaster").arg(older)).toString(), QStringLiteral("0.000"));
    EXPECT_EQ(srv.scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = ")
                         + SqlText::quote(older) + QStringLiteral(" AND COLUMN_NAME = 'MRP'")).toInt(),
              4);
    ASSERT_EQ(messages->shown().size(), 1u);
    EXPECT_TRUE(messages->shown()[0].prompt.startsWith(QStringLiteral("The database update could not finish:")));
    EXPECT_TRUE(messages->shown()[0].prompt.contains(broken + QStringLiteral(": ")));
    EXPECT_FALSE(messages->shown()[0].prompt.contains(older + QStringLiteral(": ")));

    srv.execute(QStringLiteral("DROP DATABASE `%1`").arg(broken));
    messages->clear();
    Update_Database_Command(Conn);
    EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("Completed ....")});
    DbSuffix = QStringLiteral("tavrelon");
}

// The master database, found among the databases by its name, takes the master's
// statements and none of a year's: a procedure an earlier master lacked comes in.
TEST_F(MaintenanceCommandsTest, UpdateDatabaseBringsTheMasterDatabaseItsProcedures)
{
    const QString suffix = QStringLiteral("tam%1").arg(QCoreApplication::applicationPid());
    Connection &srv = dbs().server();
    const QString master = dbs().scratchName(QStringLiteral("ac_comp_mast_") + suffix);
    SchemaInstaller::installDatabase(srv, TestServer::get().connectionString(), master, SchemaInstaller::masterScript());
    srv.execute(QStringLiteral("DELETE FROM `%1`.Rights WHERE ProcNo = '1.2.9.3'").arg(master));
    DbSuffix = suffix;
    MasterDbName = master;

    IsAdmin = true;
    Update_Database_Command(Conn);
    EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("Completed ....")});
    EXPECT_EQ(srv.scalar(QStringLiteral("SELECT CONCAT(ProcName, '/', ProcFlg) FROM `%1`.Rights WHERE ProcNo = '1.2.9.3'")
                             .arg(master))
                  .toString(),
              QStringLiteral("Form Master - Delete/1"));
    DbSuffix = QStringLiteral("tavrelon");
    MasterDbName = dbs().masterName();
}

TEST_F(MaintenanceCommandsTest, TheMainWindowsUtilityMenuReachesBoth)
{
    MDIForm1 main(Conn, MainConn);
    IsAdmin = false;
    for (const char *entry : {"mnuupdate", "MnuOpenLock"}) {
        auto *action = main.findChild<QAction *>(QString::fromLatin1(entry));
        ASSERT_NE(action, nullptr) << entry;
        action->trigger();
    }
    EXPECT_EQ(messages->prompts(), (QStringList{QStringLiteral("Sorry.......You Have No Rights ........."),
                                                QStringLiteral("Sorry.......You Have No Rights .........")}));
}
