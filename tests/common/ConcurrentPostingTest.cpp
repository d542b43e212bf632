#include "common/BalanceCheck.h"
#include "common/Globals.h"
#include "tests/support/Workstation.h"

#include <QCoreApplication>
#include <QProcess>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

class ConcurrentPostingTest : public WorkstationTest {};

// Several workstations save, edit and delete documents on the same ledgers,
// items and number series at once. Afterwards every balance, stock figure and
// bill agrees with the stored documents, and no number was given twice.
TEST_F(ConcurrentPostingTest, WorkstationsSavingAtOnceKeepEveryFigureExact)
{
    MainConn.execute(QStringLiteral(
        "INSERT INTO Master (AutoTrNo, AC_NAME, OP_BAL, CL_BAL) VALUES (3, 'Sales', 0, 0), (5, 'CGST', 0, 0), "
        "(6, 'SGST', 0, 0), (7, 'Cash', 5000, 5000), (8, 'Purchase', 0, 0)"));
    for (int party = 10; party < 20; ++party)
        MainConn.execute(QStringLiteral("INSERT INTO Master (AutoTrNo, AC_NAME, OP_BAL, CL_BAL) VALUES (%1, 'Party %1', 0, 0)")
                             .arg(party));
    MainConn.execute(QStringLiteral("INSERT INTO FormMast (AutoTrNo, Code, Party_Autotrno, Party_Autotrno1, Party_Autotrno2, "
                                    "Party_Autotrno3) VALUES (2, 'G18', 5, 6, 0, 0)"));
    for (int item = 1; item <= 5; ++item)
        MainConn.execute(QStringLiteral("INSERT INTO ItemMaster (Autotrno, ItemCode, OpQty, OpValue, ClQty, ClValue) "
                                        "VALUES (%1, 'IT%1', 50, 5000, 50, 5000)")
                             .arg(item));
    MainConn.execute(QStringLiteral("INSERT INTO billsrno (id, Srno, LastNo) VALUES (1, 'A', 0)"));

    const QString worker = QCoreApplication::applicationDirPath() + QStringLiteral("/tst_workstation_worker");
    std::vector<std::unique_ptr<QProcess>> workers;
    for (int w = 0; w < 4; ++w) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(worker, {dbs().yearName(), QStringLiteral("60"), QString::number(1000 + w)});
        workers.push_back(std::move(p));
    }
    for (auto &p : workers) {
        ASSERT_TRUE(p->waitForFinished(300000));
        EXPECT_EQ(p->exitCode(), 0);
    }

    EXPECT_GT(MainConn.scalar(QStringLiteral("SELECT COUNT(*) FROM Inv_Mast")).toInt(), 0);
    const QStringList ledgers = ledgerBalanceDifferences(MainConn, YearContext::current());
    const QStringList items = itemStockDifferences(MainConn);
    const QStringList bills = billDifferences(MainConn);
    EXPECT_TRUE(ledgers.isEmpty()) << ledgers.join(u'\n').toStdString();
    EXPECT_TRUE(items.isEmpty()) << items.join(u'\n').toStdString();
    EXPECT_TRUE(bills.isEmpty()) << bills.join(u'\n').toStdString();
    for (const char *repeated : {"SELECT BillNo FROM Pur_Mast GROUP BY BillNo HAVING COUNT(*) > 1",
                                 "SELECT BillNo FROM Inv_Mast GROUP BY BillNo HAVING COUNT(*) > 1",
                                 "SELECT TrNo FROM TranEntry GROUP BY EntryType, TrNo HAVING COUNT(*) > 1"})
        EXPECT_TRUE(MainConn.fetch(QString::fromLatin1(repeated)).rows.empty()) << repeated;
    // The series' last number is the last invoice's.
    EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT LastNo FROM billsrno WHERE Srno = 'A'")).toInt(),
              MainConn.scalar(QStringLiteral("SELECT MAX(CAST(RIGHT(BillNo, 4) AS UNSIGNED)) FROM Inv_Mast")).toInt());
}
