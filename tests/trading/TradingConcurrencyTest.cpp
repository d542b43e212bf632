#include "common/BalanceCheck.h"
#include "common/Globals.h"

#include "tests/support/Workstation.h"

#include <QCoreApplication>
#include <QProcess>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

class TradingConcurrencyTest : public WorkstationTest {
protected:
    // Sales S 3, CGST 5, SGST 6, cess 9, parties 10 to 19; slabs 2 G18 and 3 G12C,
    // tax forms 4 V4 and 5 V12; items IT1 to IT5; series A.
    void seed()
    {
        MainConn.execute(QStringLiteral(
            "INSERT INTO Master (AutoTrNo, AC_NAME, OP_BAL, CL_BAL) VALUES (3, 'Sales', 0, 0), (5, 'CGST', 0, 0), "
            "(6, 'SGST', 0, 0), (9, 'Cess', 0, 0)"));
        for (int party = 10; party < 20; ++party)
            MainConn.execute(
                QStringLiteral("INSERT INTO Master (AutoTrNo, AC_NAME, OP_BAL, CL_BAL) VALUES (%1, 'Party %1', 0, 0)")
                    .arg(party));
        MainConn.execute(QStringLiteral(
            "INSERT INTO FormMast (AutoTrNo, Code, TPer1, TPer2, TPer3, TPer4, Party_Autotrno, Party_Autotrno1, "
            "Party_Autotrno2, Party_Autotrno3) VALUES (2, 'G18', 9, 9, 18, 0, 5, 6, 0, 0), "
            "(3, 'G12C', 6, 6, 12, 1, 5, 6, 0, 9)"));
        // The VAT period's forms: 4 charges 4% and 25% on that tax, 5 charges 12.5% flat.
        MainConn.execute(QStringLiteral(
            "INSERT INTO FormMast (AutoTrNo, Code, Tot_Per, TFlag1, TPer1, TFlag2, TPer2, TFlag3, TPer3, Flat_CalcReq, "
            "Party_Autotrno, Party_Autotrno1, ExciseFlg) VALUES (4, 'V4', 5, 1, 4, 1, 25, 0, 0, 0, 5, 6, 1), "
            "(5, 'V12', 12.5, 1, 12.5, 0, 0, 0, 0, 1, 5, 0, 1)"));
        for (int item = 1; item <= 5; ++item)
            MainConn.execute(QStringLiteral("INSERT INTO ItemMaster (Autotrno, ItemCode, OpQty, OpValue, ClQty, ClValue, "
                                            "TaxRate4, TaxRate5, OpRate) VALUES (%1, 'IT%1', 50, 5000, 50, 5000, %2, 0.5, 40)")
                                 .arg(item)
                                 .arg(item % 2));
        MainConn.execute(QStringLiteral("INSERT INTO billsrno (id, Srno, LastNo) VALUES (1, 'A', 0)"));
    }

    void runWorkers(const char *program, int count, int operations, const QString &mode = QString())
    {
        const QString worker = QCoreApplication::applicationDirPath() + u'/' + QString::fromLatin1(program);
        std::vector<std::unique_ptr<QProcess>> workers;
        for (int w = 0; w < count; ++w) {
            auto p = std::make_unique<QProcess>();
            p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            QStringList arguments{dbs().yearName(), QString::number(operations), QString::number(2000 + w)};
            if (!mode.isEmpty())
                arguments << mode;
            p->start(worker, arguments);
            workers.push_back(std::move(p));
        }
        for (auto &p : workers) {
            ASSERT_TRUE(p->waitForFinished(300000));
            EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(p->exitCode(), 0);
        }
    }

    // Every balance, stock figure and bill agrees with the stored invoices, no
    // number was given twice, the series' last number follows the newest invoice,
    // no row is left marked as edited.
    void expectEveryFigureExact()
    {
        EXPECT_GT(MainConn.scalar(QStringLiteral("SELECT COUNT(*) FROM Inv_Mast")).toInt(), 0);
        const QStringList ledgers = ledgerBalanceDifferences(MainConn, YearContext::current());
        const QStringList items = itemStockDifferences(MainConn);
        const QStringList bills = billDifferences(MainConn);
        EXPECT_TRUE(ledgers.isEmpty()) << ledgers.join(u'\n').toStdString();
        EXPECT_TRUE(items.isEmpty()) << items.join(u'\n').toStdString();
        EXPECT_TRUE(bills.isEmpty()) << bills.join(u'\n').toStdString();
        EXPECT_TRUE(
            MainConn.fetch(QStringLiteral("SELECT BillNo FROM Inv_Mast GROUP BY BillNo HAVING COUNT(*) > 1")).rows.empty());
        // The series' last number is the number of the newest invoice saved, while
        // that invoice stands: a delete steps it back only when it removes the
        // invoice that carries it. (It may lie below the highest number: a freed
        // number saved again sets it to that number.) Asked when the newest row
        // written is still there.
        const ResultData newest =
            MainConn.fetch(QStringLiteral("SELECT Autotrno, BillNo FROM Inv_Mast ORDER BY Autotrno DESC LIMIT 1"));
        const long long next = MainConn
                                   .scalar(QStringLiteral("SELECT AUTO_INCREMENT FROM information_schema.TABLES WHERE "
                                                          "TABLE_SCHEMA = DATABASE() AND LOWER(TABLE_NAME) = 'inv_mast'"))
                                   .toLongLong();
        if (!newest.rows.empty() && newest.rows[0][0].toLongLong() == next - 1) {
            EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT LastNo FROM billsrno WHERE Srno = 'A'")).toInt(),
                      newest.rows[0][1].toString().mid(1).toInt())
                << newest.rows[0][1].toString().toStdString();
        }
        EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT COUNT(*) FROM Inv_Mast WHERE InEdit <> 0")).toInt(), 0);
        // Every line belongs to a stored invoice.
        EXPECT_EQ(MainConn
                      .scalar(QStringLiteral(
                          "SELECT COUNT(*) FROM Inv_Sub WHERE MainAuto NOT IN (SELECT Autotrno FROM Inv_Mast)"))
                      .toInt(),
                  0);
    }
};

// Workstations save, edit and save, edit and cancel, and delete sales invoices
// through the store at once, several on one invoice at a time.
TEST_F(TradingConcurrencyTest, WorkstationsOnSharedInvoicesKeepEveryFigureExact)
{
    seed();
    runWorkers("tst_trading_worker", 4, 50);
    expectEveryFigureExact();
}

// The same through the sales window with tax included, keyed offscreen: Add,
// lines, Save; Edit, Save; Edit, Cancel; Delete.
TEST_F(TradingConcurrencyTest, WorkstationsKeyingInTheWindowKeepEveryFigureExact)
{
    seed();
    runWorkers("tst_trading_window_worker", 4, 25);
    expectEveryFigureExact();
    EXPECT_GT(MainConn.scalar(QStringLiteral("SELECT COUNT(*) FROM Inv_Sub WHERE ItemAuto > 0")).toInt(), 0);
}

// Sales invoices of the VAT period among GST ones, through the store and through
// both VAT windows keyed offscreen: every check empty, the header totals too.
TEST_F(TradingConcurrencyTest, WorkstationsOnVatInvoicesKeepEveryFigureExact)
{
    seed();
    runWorkers("tst_trading_worker", 3, 40, QStringLiteral("vat"));
    runWorkers("tst_trading_window_worker", 2, 15, QStringLiteral("vat"));
    expectEveryFigureExact();
    EXPECT_GT(MainConn.scalar(QStringLiteral("SELECT COUNT(*) FROM Inv_Mast WHERE EntryMode = 0")).toInt(), 0);
    const QStringList totals = documentTotalDifferences(MainConn);
    EXPECT_TRUE(totals.isEmpty()) << totals.join(u'\n').toStdString();
}

// Sales invoices and GST debit and credit notes at once on the same parties, items
// and tax ledgers: every check empty, no note number given twice, no note left
// marked as edited, no line without its note.
TEST_F(TradingConcurrencyTest, WorkstationsWithNotesKeepEveryFigureExact)
{
    seed();
    runWorkers("tst_trading_worker", 4, 60, QStringLiteral("notes"));
    expectEveryFigureExact();
    for (const char *table : {"Db_Mast", "Cr_Mast"}) {
        SCOPED_TRACE(table);
        const QString t = QString::fromLatin1(table);
        const QString lines = QString(t).replace(QStringLiteral("_Mast"), QStringLiteral("_Sub"));
        EXPECT_GT(MainConn.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + t).toInt(), 0);
        EXPECT_TRUE(
            MainConn.fetch(QStringLiteral("SELECT BillNo FROM ") + t + QStringLiteral(" GROUP BY BillNo HAVING COUNT(*) > 1"))
                .rows.empty());
        EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + t + QStringLiteral(" WHERE InEdit <> 0")).toInt(), 0);
        EXPECT_EQ(MainConn
                      .scalar(QStringLiteral("SELECT COUNT(*) FROM ") + lines
                              + QStringLiteral(" WHERE MainAuto NOT IN (SELECT Autotrno FROM ") + t + u')')
                      .toInt(),
                  0);
    }
    const QStringList totals = documentTotalDifferences(MainConn);
    EXPECT_TRUE(totals.isEmpty()) << totals.join(u'\n').toStdString();
}

// Workstations save (plain and cess, 1 to 20 lines, other taxes in the slots),
// edit and save (lines added and removed), edit and cancel, and delete GST
// purchases at once, several on one bill, while payments adjust amounts against
// the bills (whose Delete is then refused). Afterwards every check is empty, no
// PUR number was given twice and no bill is left marked as edited.
TEST_F(TradingConcurrencyTest, WorkstationsOnSharedPurchasesKeepEveryFigureExact)
{
    seed();
    MainConn.execute(QStringLiteral("INSERT INTO Master (AutoTrNo, AC_NAME, OP_BAL, CL_BAL) VALUES (21, 'Freight', 0, 0), "
                                    "(22, 'Packing', 0, 0)"));
    MainConn.execute(
        QStringLiteral("INSERT INTO INVTAX (Autotrno, TAXNAME, party_autotrno) VALUES (1, 'Freight', 21), (2, 'Packing', 22)"));
    runWorkers("tst_trading_worker", 4, 40, QStringLiteral("purchase"));
    EXPECT_GT(MainConn.scalar(QStringLiteral("SELECT COUNT(*) FROM Pur_Mast")).toInt(), 0);
    const QStringList checks = ledgerBalanceDifferences(MainConn, YearContext::current()) + itemStockDifferences(MainConn)
                               + billDifferences(MainConn) + documentTotalDifferences(MainConn);
    EXPECT_TRUE(checks.isEmpty()) << checks.join(u'\n').toStdString();
    EXPECT_TRUE(
        MainConn.fetch(QStringLiteral("SELECT BillNo FROM Pur_Mast GROUP BY BillNo HAVING COUNT(*) > 1")).rows.empty());
    EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT COUNT(*) FROM Pur_Mast WHERE InEdit <> 0")).toInt(), 0);
    EXPECT_EQ(MainConn
                  .scalar(QStringLiteral("SELECT COUNT(*) FROM Pur_Sub WHERE MainAuto NOT IN (SELECT Autotrno FROM Pur_Mast)"))
                  .toInt(),
              0);
    // Some bills carry adjustments, and those are all still there.
    EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT COUNT(*) FROM B_Mast WHERE bautotrno NOT IN (SELECT autotrno FROM "
                                             "A_Mast)"))
                  .toInt(),
              0);
}

// Unregistered dealers' vouchers saved, edited, cancelled and deleted at once on
// one series: every check empty, no number given twice, no voucher left marked
// as edited, no line without its voucher, no stock moved.
TEST_F(TradingConcurrencyTest, WorkstationsOnUrdVouchersKeepEveryFigureExact)
{
    seed();
    runWorkers("tst_trading_worker", 4, 40, QStringLiteral("urd"));
    EXPECT_GT(MainConn.scalar(QStringLiteral("SELECT COUNT(*) FROM PurMast")).toInt(), 0);
    const QStringList checks = ledgerBalanceDifferences(MainConn, YearContext::current()) + itemStockDifferences(MainConn)
                               + billDifferences(MainConn) + documentTotalDifferences(MainConn);
    EXPECT_TRUE(checks.isEmpty()) << checks.join(u'\n').toStdString();
    EXPECT_TRUE(MainConn.fetch(QStringLiteral("SELECT BillNo FROM PurMast GROUP BY BillNo HAVING COUNT(*) > 1")).rows.empty());
    EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT COUNT(*) FROM PurMast WHERE InEdit <> 0")).toInt(), 0);
    EXPECT_EQ(MainConn
                  .scalar(QStringLiteral("SELECT COUNT(*) FROM PurSub WHERE MainAuto NOT IN (SELECT Autotrno FROM PurMast)"))
                  .toInt(),
              0);
    EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT SUM(ClQty) FROM ItemMaster")).toDecimal(), Decimal(250));
}
