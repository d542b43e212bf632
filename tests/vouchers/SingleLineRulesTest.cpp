#include "common/Globals.h"
#include "platform/db/Connection.h"
#include "tests/support/Workstation.h"
#include "vouchers/SingleLineKinds.h"
#include "vouchers/SingleLineRules.h"

#include <gtest/gtest.h>

using namespace SingleLineRules;

TEST(SingleLineRules, BalanceCaptions)
{
    struct Case {
        std::optional<Decimal> balance;
        const char *caption;
    };
    const Case cases[] = {
        {Decimal::fromText(QStringLiteral("150.00")), "150 Dr "},
        {Decimal::fromText(QStringLiteral("-250.50")), "250.5 Cr"},
        {Decimal::fromText(QStringLiteral("0.00")), "0 Cr"},
        {Decimal::fromText(QStringLiteral("1000")), "1000 Dr "},
        {std::nullopt, "0"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(balanceCaption(c.balance), QString::fromLatin1(c.caption));
}

TEST(SingleLineRules, DayNames)
{
    EXPECT_EQ(dayName(QDate(2024, 4, 1)), QStringLiteral("Monday"));
    EXPECT_EQ(dayName(QDate(2023, 4, 2)), QStringLiteral("Sunday"));
    EXPECT_EQ(dayName(QDate(2024, 4, 6)), QStringLiteral("Saturday"));
    EXPECT_EQ(dayName(QDate()), QString());
}

TEST(SingleLineRules, TheKeysOfANumberBox)
{
    QString kept;
    for (QChar c : QStringLiteral("12a.5-x 'B"))
        if (numberKeyPasses(c.unicode()))
            kept += c;
    EXPECT_EQ(kept, QStringLiteral("12.5-"));
    EXPECT_TRUE(numberKeyPasses(8));
    EXPECT_TRUE(numberKeyPasses(27));
    EXPECT_FALSE(numberKeyPasses(13));
    EXPECT_FALSE(numberKeyPasses(9));
}

TEST(SingleLineRules, ChequeNumberSteps)
{
    const std::pair<const char *, const char *> cases[] = {
        {"45", "46"}, {"104567", "104568"}, {"000123", "000124"}, {"999", "1000"}, {"0999", "1000"}, {"0", "1"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(chequeNumberAfter(QString::fromLatin1(c.first)), QString::fromLatin1(c.second)) << c.first;
}

TEST(SingleLineRules, CaptionIdsAreReadLeniently)
{
    EXPECT_EQ(captionId(QStringLiteral("42")), 42);
    EXPECT_EQ(captionId(QStringLiteral(" 42abc")), 42);
    EXPECT_EQ(captionId(QString()), 0);
    EXPECT_EQ(captionId(QStringLiteral("x")), 0);
}

class SingleLineRulesDb : public WorkstationTest {
protected:
    void cheques(const QString &type, long bank, std::initializer_list<const char *> numbers)
    {
        for (const char *n : numbers)
            MainConn.execute(QStringLiteral("insert into TranEntry (EntryType, LedgerAuto, ChequeNo) values ('%1', %2, %3)")
                                 .arg(type)
                                 .arg(bank)
                                 .arg(n ? QStringLiteral("'%1'").arg(QString::fromLatin1(n)) : QStringLiteral("NULL")));
    }
};

TEST_F(SingleLineRulesDb, TheNextChequeOfABankAndKind)
{
    cheques(QStringLiteral("JP"), 7, {"45", "9", nullptr});
    EXPECT_EQ(nextChequeNumber(QStringLiteral("JP"), 7, MainConn), QStringLiteral("46"));
    // Another bank, another kind: none of their own, so 1.
    EXPECT_EQ(nextChequeNumber(QStringLiteral("JP"), 8, MainConn), QStringLiteral("1"));
    EXPECT_EQ(nextChequeNumber(QStringLiteral("BP"), 7, MainConn), QStringLiteral("1"));
    cheques(QStringLiteral("BP"), 7, {"104567", "99999"});
    EXPECT_EQ(nextChequeNumber(QStringLiteral("BP"), 7, MainConn), QStringLiteral("104568"));
    // Read as numbers, not text: 1000 is above 999; letters do not count.
    cheques(QStringLiteral("BP"), 9, {"999", "1000", "ABC", "12A"});
    EXPECT_EQ(nextChequeNumber(QStringLiteral("BP"), 9, MainConn), QStringLiteral("1001"));
    cheques(QStringLiteral("BP"), 10, {"000123", "000045"});
    EXPECT_EQ(nextChequeNumber(QStringLiteral("BP"), 10, MainConn), QStringLiteral("000124"));
    cheques(QStringLiteral("BP"), 11, {"ABC"});
    EXPECT_EQ(nextChequeNumber(QStringLiteral("BP"), 11, MainConn), QStringLiteral("1"));
}

TEST_F(SingleLineRulesDb, LedgersByNameAndBalances)
{
    MainConn.execute(QStringLiteral("insert into Master (AutoTrNo, AC_NAME, CL_BAL) values (31, 'O''Brien & Sons', 150),"
                                    " (32, 'Cash', -250.50), (33, 'Zero', 0)"));
    EXPECT_EQ(ledgerIdByName(QStringLiteral("o'brien & sons"), MainConn), 31);
    EXPECT_EQ(ledgerIdByName(QStringLiteral("x' or '1'='1"), MainConn), 0);
    EXPECT_EQ(ledgerIdByName(QString(), MainConn), 0);
    EXPECT_EQ(ledgerName(32, MainConn), QStringLiteral("Cash"));
    EXPECT_EQ(ledgerBalanceCaption(31, MainConn), QStringLiteral("150 Dr "));
    EXPECT_EQ(ledgerBalanceCaption(32, MainConn), QStringLiteral("250.5 Cr"));
    EXPECT_EQ(ledgerBalanceCaption(33, MainConn), QStringLiteral("0 Cr"));
    EXPECT_EQ(ledgerBalanceCaption(0, MainConn), QStringLiteral("0"));
}

TEST(SingleLineKinds, SixKindsEachWithItsOwnFilterAndDirections)
{
    ASSERT_EQ(SingleLineKinds::all().size(), 6u);
    QStringList types;
    for (const SingleLineKind &k : SingleLineKinds::all()) {
        types << k.entryType;
        EXPECT_EQ(k.filter(), QStringLiteral(" Where EntryType='") + k.entryType + u'\'');
        EXPECT_EQ(k.applyDirection(), k.payment ? 0 : 1);
        EXPECT_EQ(k.reverseDirection(), 1 - k.applyDirection());
        EXPECT_EQ(SingleLineKinds::byWindow(k.window), &k);
    }
    EXPECT_EQ(types.join(u','), QStringLiteral("CR,CP,BR,BP,JP,JR"));
    EXPECT_EQ(SingleLineKinds::byWindow(QStringLiteral("FrmTransnew")), nullptr);
}
