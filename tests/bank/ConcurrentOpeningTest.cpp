#include "common/BalanceCheck.h"
#include "common/Globals.h"
#include "tests/support/Workstation.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QProcess>
#include <QSet>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

class ConcurrentOpeningTest : public WorkstationTest {};

// Workstations take parties and banks at the same moment, two of them racing for
// one party and two for one bank, neither with rows yet, while others add,
// change and delete the opening rows of their own parties and banks. One wins
// each race, no key is given twice, nobody's Exit removes another's undated rows,
// and every bill still agrees with its adjustments.
TEST_F(ConcurrentOpeningTest, WorkstationsWorkingOnOpeningsAtOnce)
{
    MainConn.execute(QStringLiteral(
        "INSERT INTO Master (AutoTrNo, AC_CODE, AC_NAME, FLGTYPE, OP_BAL) VALUES (4, 'SBI', 'State Bank', 'B', 0), "
        "(5, 'HDFC', 'HDFC Bank', 'B', 0), (10, 'C010', 'Party 10', 'R', 0), (11, 'C011', 'Party 11', 'R', 0), "
        "(12, 'C012', 'Party 12', 'P', 0)"));
    struct Worker {
        const char *kind;
        int owner;
        int race;  // workers of one race share the number; 0 none
    };
    const Worker plan[] = {{"bill", 10, 1}, {"bill", 10, 1}, {"bank", 4, 2}, {"bank", 4, 2},
                           {"bill", 11, 0}, {"bill", 12, 0}, {"bank", 5, 0}};
    // One of each race wins, and each of the others its own.
    constexpr int Winners = 5;
    const QString start = QString::number(QDateTime::currentMSecsSinceEpoch() + 4000);
    // Where the winners say that their rows are written.
    MainConn.execute(QStringLiteral("CREATE TABLE OpeningWorkersDone (worker INT PRIMARY KEY)"));
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/tst_opening_worker");
    std::vector<std::unique_ptr<QProcess>> workers;
    for (size_t i = 0; i < std::size(plan); ++i) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(program, {dbs().yearName(), QString::fromLatin1(plan[i].kind), QString::number(plan[i].owner), start,
                           QStringLiteral("12"), QString::number(500 + i), QString::number(Winners)});
        workers.push_back(std::move(p));
    }
    QHash<int, int> winners;
    QStringList given;
    QSet<QString> deleted;
    int counted = 0;
    for (size_t i = 0; i < workers.size(); ++i) {
        QProcess &p = *workers[i];
        ASSERT_TRUE(p.waitForFinished(300000));
        EXPECT_EQ(p.exitCode(), 0);
        const QStringList said = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        if (said.contains(QStringLiteral("won")))
            ++winners[plan[i].race];
        for (const QString &line : said) {
            if (line.startsWith(QLatin1String("key ")))
                given << line.mid(4);
            if (line.startsWith(QLatin1String("deleted ")))
                deleted.insert(line.mid(8));
            if (line.startsWith(QLatin1String("blank "))) {
                ++counted;
                const QStringList counts = line.mid(6).split(QStringLiteral(" of "));
                EXPECT_EQ(counts.value(0), counts.value(1)) << "another workstation removed undated rows of "
                                                            << plan[i].kind << ' ' << plan[i].owner;
            }
            EXPECT_FALSE(line.startsWith(QLatin1String("changed elsewhere"))) << line.toStdString();
            EXPECT_FALSE(line.startsWith(QLatin1String("gave up"))) << line.toStdString();
        }
    }
    EXPECT_EQ(counted, Winners);
    MainConn.execute(QStringLiteral("DROP TABLE OpeningWorkersDone"));
    EXPECT_EQ(winners.value(1), 1);
    EXPECT_EQ(winners.value(2), 1);
    EXPECT_EQ(winners.value(0), 3);
    // A key is given again only after its row was deleted.
    EXPECT_EQ(given.size(), 5 * 12);
    QSet<QString> once;
    for (const QString &key : std::as_const(given)) {
        if (once.contains(key)) {
            EXPECT_TRUE(deleted.contains(key)) << "given twice: " << key.toStdString();
        }
        once.insert(key);
    }
    for (const char *check : {"SELECT autotrno FROM A_Mast WHERE bill_date IS NULL OR Editing <> 0",
                              "SELECT autotrno FROM R_Mast WHERE tr_date IS NULL OR Editing <> 0"})
        EXPECT_EQ(rowTexts(MainConn, QString::fromLatin1(check)), QStringList()) << check;
    const QStringList bills = billDifferences(MainConn);
    EXPECT_TRUE(bills.isEmpty()) << bills.join(u'\n').toStdString();
}
