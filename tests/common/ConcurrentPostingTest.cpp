#include "common/BalanceCheck.h"
#include "common/Globals.h"
#include "platform/db/SqlText.h"
#include "schema/SchemaInstaller.h"
#include "tests/support/PrivateServer.h"
#include "tests/support/Workstation.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

class ConcurrentPostingTest : public WorkstationTest {};

namespace {

// The books the workers save on: the sales, tax, cash and purchase ledgers, ten
// parties, five items with their opening stock and the sales series.
void seedBooks(Connection &year)
{
    year.execute(QStringLiteral(
        "INSERT INTO Master (AutoTrNo, AC_NAME, OP_BAL, CL_BAL) VALUES (3, 'Sales', 0, 0), (5, 'CGST', 0, 0), "
        "(6, 'SGST', 0, 0), (7, 'Cash', 5000, 5000), (8, 'Purchase', 0, 0)"));
    for (int party = 10; party < 20; ++party)
        year.execute(QStringLiteral("INSERT INTO Master (AutoTrNo, AC_NAME, OP_BAL, CL_BAL) VALUES (%1, 'Party %1', 0, 0)")
                         .arg(party));
    year.execute(QStringLiteral("INSERT INTO FormMast (AutoTrNo, Code, Party_Autotrno, Party_Autotrno1, Party_Autotrno2, "
                                "Party_Autotrno3) VALUES (2, 'G18', 5, 6, 0, 0)"));
    for (int item = 1; item <= 5; ++item)
        year.execute(QStringLiteral("INSERT INTO ItemMaster (Autotrno, ItemCode, OpQty, OpValue, ClQty, ClValue) "
                                    "VALUES (%1, 'IT%1', 50, 5000, 50, 5000)")
                         .arg(item));
    year.execute(QStringLiteral("INSERT INTO billsrno (id, Srno, LastNo) VALUES (1, 'A', 0)"));
}

// Every balance, stock figure and bill agrees with the stored documents, and no
// number was given twice.
void expectBooksAgree(Connection &year)
{
    const QStringList ledgers = ledgerBalanceDifferences(year, YearContext::current());
    const QStringList items = itemStockDifferences(year);
    const QStringList bills = billDifferences(year);
    EXPECT_TRUE(ledgers.isEmpty()) << ledgers.join(u'\n').toStdString();
    EXPECT_TRUE(items.isEmpty()) << items.join(u'\n').toStdString();
    EXPECT_TRUE(bills.isEmpty()) << bills.join(u'\n').toStdString();
    for (const char *repeated : {"SELECT BillNo FROM Pur_Mast GROUP BY BillNo HAVING COUNT(*) > 1",
                                 "SELECT BillNo FROM Inv_Mast GROUP BY BillNo HAVING COUNT(*) > 1",
                                 "SELECT TrNo FROM TranEntry GROUP BY EntryType, TrNo HAVING COUNT(*) > 1"})
        EXPECT_TRUE(year.fetch(QString::fromLatin1(repeated)).rows.empty()) << repeated;
    // The series' last number is the last invoice's.
    EXPECT_EQ(year.scalar(QStringLiteral("SELECT LastNo FROM billsrno WHERE Srno = 'A'")).toInt(),
              year.scalar(QStringLiteral("SELECT MAX(CAST(RIGHT(BillNo, 4) AS UNSIGNED)) FROM Inv_Mast")).toInt());
}

}  // namespace

// Several workstations save, edit and delete documents on the same ledgers,
// items and number series at once. Afterwards every balance, stock figure and
// bill agrees with the stored documents, and no number was given twice.
TEST_F(ConcurrentPostingTest, WorkstationsSavingAtOnceKeepEveryFigureExact)
{
    seedBooks(MainConn);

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
    expectBooksAgree(MainConn);
}

// The database server is killed under a running workstation and started again.
// While it is away every step the workstation takes is refused as a lost
// connection; once it is back the workstation's next saves go through on a
// session made again, on its year database. Every sale and payment it was told
// were saved is stored, and every figure agrees with the documents.
TEST(WorkstationReconnection, AWorkstationGoesOnAfterTheServerRestarts)
{
    PrivateServer server;
    ASSERT_TRUE(server.running());
    const QString yearDb = QStringLiteral("trestart");
    {
        Connection bare;
        bare.open(server.connectionString());
        SchemaInstaller::installDatabase(bare, server.connectionString(), yearDb, SchemaInstaller::yearScript());
        Connection year;
        year.open(server.connectionString(yearDb));
        seedBooks(year);
    }

    QProcess worker;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VELMOR_TEST_DB_DIR"), server.folder());
    worker.setProcessEnvironment(environment);
    worker.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    worker.start(QCoreApplication::applicationDirPath() + QStringLiteral("/tst_workstation_worker"),
                 {yearDb, QStringLiteral("400"), QStringLiteral("77")});
    QStringList said;
    auto count = [&](const QString &start) {
        return int(std::count_if(said.begin(), said.end(), [&](const QString &l) { return l.startsWith(start); }));
    };
    auto readUntil = [&](const std::function<bool()> &done) {
        QElapsedTimer waited;
        waited.start();
        while (!done() && waited.elapsed() < 120000 && worker.state() != QProcess::NotRunning) {
            worker.waitForReadyRead(100);
            while (worker.canReadLine())
                said << QString::fromUtf8(worker.readLine()).trimmed();
        }
        return done();
    };
    ASSERT_TRUE(readUntil([&] { return count(QStringLiteral("saved")) >= 10; }));
    ASSERT_TRUE(server.kill());
    ASSERT_TRUE(readUntil([&] { return count(QStringLiteral("lost:")) >= 3; }));
    ASSERT_TRUE(server.start());
    ASSERT_TRUE(worker.waitForFinished(300000));
    said << QString::fromUtf8(worker.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    EXPECT_EQ(worker.exitCode(), 0);

    qsizetype lastLost = -1;
    for (qsizetype i = 0; i < said.size(); ++i) {
        if (!said[i].startsWith(QLatin1String("lost:")))
            continue;
        lastLost = i;
        EXPECT_TRUE(said[i].startsWith(QLatin1String("lost: The connection to the database server was lost")))
            << said[i].toStdString();
    }
    const qsizetype savedAfter = std::count_if(said.begin() + lastLost + 1, said.end(),
                                               [](const QString &l) { return l.startsWith(QLatin1String("saved")); });
    EXPECT_GT(savedAfter, 10) << "the workstation saves again once the server is back";

    Connection year;
    year.open(server.connectionString(yearDb));
    for (const QString &line : said) {
        const QStringList words = line.split(u' ');
        if (words.size() != 3 || words[0] != QLatin1String("saved"))
            continue;
        const QString stored = words[1] == QLatin1String("sale")
                                   ? QStringLiteral("SELECT COUNT(*) FROM Inv_Mast WHERE BillNo = ") + SqlText::quote(words[2])
                                   : QStringLiteral("SELECT COUNT(*) FROM TranEntry WHERE EntryType = 'CP' AND TrNo = ")
                                         + SqlText::quote(words[2]);
        EXPECT_EQ(year.scalar(stored).toInt(), 1) << line.toStdString();
    }
    expectBooksAgree(year);
}
