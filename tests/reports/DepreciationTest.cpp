// The depreciation schedule against the test databases: the worked example of
// the year, the half-year dates, what counts as an addition or a deletion, the
// rounding to whole rupees and a fill repeated.

#include "common/Globals.h"
#include "platform/db/SqlText.h"
#include "reports/final/Depreciation.h"
#include "tests/support/Workstation.h"

#include <gtest/gtest.h>

namespace {

class DepreciationTest : public WorkstationTest {
protected:
    void asset(int id, const QString &name, const QString &opening, const QString &rate, int required = 1)
    {
        MainConn.execute(QStringLiteral("INSERT INTO Master (AutoTrNo, AC_CODE, AC_NAME, CT_CODE, OP_BAL, CL_BAL, "
                                        "DeprecitionReq, DeprecitionRate) VALUES (%1, %2, %3, 22, %4, %4, %5, %6)")
                             .arg(id)
                             .arg(SqlText::quote(QStringLiteral("A%1").arg(id)), SqlText::quote(name), opening)
                             .arg(required)
                             .arg(rate));
    }
    void line(int ledger, const QString &type, const QString &side, const QString &amount, const QString &date)
    {
        const QString key = QStringLiteral("V%1").arg(++lines_);
        MainConn.execute(QStringLiteral("INSERT INTO mast_trm (mauto, autotrno, code, crdb, amount, typetra, tr_date) "
                                        "VALUES (%1, %2, %3, %4, %5, %6, %7)")
                             .arg(SqlText::quote(key + QStringLiteral("001")), SqlText::quote(key))
                             .arg(ledger)
                             .arg(SqlText::quote(side), amount, SqlText::quote(type), SqlText::quote(date)));
    }
    bool fill()
    {
        return Calc_Depreciation(MainConn, QDate(2024, 4, 1), QDate(2025, 3, 31));
    }
    // "name|op|above|below|deletion|total|depreciation|closing", by ledger.
    QStringList table()
    {
        return rowTexts(MainConn, QStringLiteral("SELECT LedgerName, OpBal, above180, Below180, Deletion, Total, "
                                                 "DepreciationAmt, ClBal FROM Depreciation ORDER BY LedgerAuto"));
    }
    int lines_ = 0;
};

}  // namespace

TEST_F(DepreciationTest, TheYearOfOneAssetWithAdditionsInBothHalvesAndADeletion)
{
    asset(501, QStringLiteral("Plant"), QStringLiteral("100000"), QStringLiteral("15"));
    line(501, QStringLiteral("BP"), QStringLiteral("D"), QStringLiteral("20000"), QStringLiteral("2024-06-15"));
    line(501, QStringLiteral("MJ"), QStringLiteral("D"), QStringLiteral("10000"), QStringLiteral("2024-12-10"));
    line(501, QStringLiteral("CR"), QStringLiteral("C"), QStringLiteral("5000"), QStringLiteral("2025-02-01"));
    // A journal credit on the asset counts neither way.
    line(501, QStringLiteral("MJ"), QStringLiteral("C"), QStringLiteral("7000"), QStringLiteral("2024-07-01"));
    // A ledger that is not depreciable gets no row, and its lines are ignored.
    asset(502, QStringLiteral("Furniture"), QStringLiteral("5000"), QStringLiteral("10"), 0);
    line(502, QStringLiteral("BP"), QStringLiteral("D"), QStringLiteral("900"), QStringLiteral("2024-06-15"));

    ASSERT_TRUE(fill());
    const QStringList expected{"Plant|100000.00|20000.00|10000.00|5000.00|125000.00|18000.00|107000.00"};
    EXPECT_EQ(table(), expected);
    // Filled again: the same table, not the movements twice.
    ASSERT_TRUE(fill());
    EXPECT_EQ(table(), expected);
}

TEST_F(DepreciationTest, TheHalfYearTurnsOnTheFirstOfOctoberAndTheYearEndsOnTheThirtyFirstOfMarch)
{
    struct Case {
        const char *date;
        const char *type;
        const char *row;  // the asset's row: 1,000 added at 10 %
    };
    const Case cases[] = {
        {"2024-04-01", "BP", "|0.00|1000.00|0.00|0.00|1000.00|100.00|900.00"},
        {"2024-09-30", "CP", "|0.00|1000.00|0.00|0.00|1000.00|100.00|900.00"},
        {"2024-10-01", "BP", "|0.00|0.00|1000.00|0.00|1000.00|50.00|950.00"},
        {"2025-03-31", "MJ", "|0.00|0.00|1000.00|0.00|1000.00|50.00|950.00"},
        {"2025-04-01", "BP", "|0.00|0.00|0.00|0.00|0.00|0.00|0.00"},
        {"2024-03-31", "CP", "|0.00|0.00|0.00|0.00|0.00|0.00|0.00"},
    };
    QStringList expected;
    int id = 600;
    for (const Case &c : cases) {
        const QString name = QStringLiteral("Asset ") + QString::fromLatin1(c.date);
        asset(++id, name, QStringLiteral("0"), QStringLiteral("10"));
        line(id, QString::fromLatin1(c.type), QStringLiteral("D"), QStringLiteral("1000"), QString::fromLatin1(c.date));
        expected << name + QString::fromLatin1(c.row);
    }
    ASSERT_TRUE(fill());
    EXPECT_EQ(table(), expected);
}

TEST_F(DepreciationTest, TheChargeIsInWholeRupeesAndAnAssetWithoutMovementsTakesTheFullRate)
{
    asset(701, QStringLiteral("Computer"), QStringLiteral("1003"), QStringLiteral("10"));
    asset(702, QStringLiteral("Car"), QStringLiteral("1005"), QStringLiteral("10"));
    ASSERT_TRUE(fill());
    // 100.30 and 100.50: a half goes up.
    EXPECT_EQ(table(), QStringList({"Computer|1003.00|0.00|0.00|0.00|1003.00|100.00|903.00",
                                    "Car|1005.00|0.00|0.00|0.00|1005.00|101.00|904.00"}));
}

TEST_F(DepreciationTest, AFillEmptiesWhatAnEarlierFillLeft)
{
    asset(801, QStringLiteral("Old"), QStringLiteral("100"), QStringLiteral("10"));
    ASSERT_TRUE(fill());
    MainConn.execute(QStringLiteral("UPDATE Master SET DeprecitionReq = 0 WHERE AutoTrNo = 801"));
    ASSERT_TRUE(fill());
    EXPECT_TRUE(table().isEmpty());
    EXPECT_TRUE(MainConn.scalar(QStringLiteral("Select Sum(DepreciationAmt) as Amount From Depreciation")).isNull());
}

// The side of a line does not matter: a bank payment credited to the asset still
// adds to it, a bank receipt debited to it still takes away; deletions beyond the
// opening and the first half's additions give a negative charge.
TEST_F(DepreciationTest, EitherSideCountsAndTheChargeCanBeNegative)
{
    asset(901, QStringLiteral("Crane"), QStringLiteral("0"), QStringLiteral("10"));
    line(901, QStringLiteral("BP"), QStringLiteral("C"), QStringLiteral("1000"), QStringLiteral("2024-05-01"));
    asset(902, QStringLiteral("Van"), QStringLiteral("1000"), QStringLiteral("10"));
    line(902, QStringLiteral("BR"), QStringLiteral("D"), QStringLiteral("3000"), QStringLiteral("2024-05-01"));
    line(902, QStringLiteral("CP"), QStringLiteral("D"), QStringLiteral("4000"), QStringLiteral("2024-11-01"));
    ASSERT_TRUE(fill());
    // Van: (1,000 - 3,000) x 10 % + 4,000 x 5 % = -200 + 200 = 0; Crane: 100.
    EXPECT_EQ(table(), QStringList({"Crane|0.00|1000.00|0.00|0.00|1000.00|100.00|900.00",
                                    "Van|1000.00|0.00|4000.00|3000.00|2000.00|0.00|2000.00"}));
    line(902, QStringLiteral("CR"), QStringLiteral("C"), QStringLiteral("2000"), QStringLiteral("2025-01-01"));
    ASSERT_TRUE(fill());
    EXPECT_EQ(table().value(1), QStringLiteral("Van|1000.00|0.00|4000.00|5000.00|0.00|-200.00|200.00"));
}
