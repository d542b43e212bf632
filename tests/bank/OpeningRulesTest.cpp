/*
 * Checks the opening-entry rules in two layers. The plain tests call functions on values alone:
 * amounts become Dr or Cr labels, bills and uncleared bank items are totalled, and type codes and
 * clearing flags are judged. The fixture tests insert rows into A_Mast, R_Mast and Master through
 * MainConn, then ask the duplicate checks and ledger lookups about them. Totals are compared
 * through their label text, so a change in how amounts are formatted also shows up in the total
 * and mismatch cases.
 */
#include "bank/OpeningRules.h"
#include "common/Globals.h"
#include "tests/support/Workstation.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace OpeningRules;

TEST(OpeningLabels, BalancesShowTheirSideDebitPositive)
{
    struct Case {
        const char *amount;
        const char *side;     // sideText: the party's opening balance
        const char *balance;  // balanceText: the other labels
    };
    // The sign moves into the suffix and trailing zeros go, so -200.50 reads "200.5 Cr". The two
    // functions part only at zero, where sideText gives "0 Cr" and balanceText gives "0.00".
    const Case cases[] = {
        {"1500.00", "1500 Dr", "1500 Dr"}, {"-200.50", "200.5 Cr", "200.5 Cr"},
        {"0", "0 Cr", "0.00"},             {"0.05", "0.05 Dr", "0.05 Dr"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.amount);
        EXPECT_EQ(sideText(Decimal::fromText(QString::fromLatin1(c.amount))), QString::fromLatin1(c.side));
        EXPECT_EQ(balanceText(Decimal::fromText(QString::fromLatin1(c.amount))), QString::fromLatin1(c.balance));
    }
}

// Exit compares the opening balance with the bills' total exactly as the two
// labels show them.
TEST(OpeningLabels, ExitComparesTheBillsWithTheOpeningBalance)
{
    struct Case {
        const char *opening;
        std::vector<std::pair<Decimal, bool>> bills;  // amount, purchase
        const char *total;
        bool mismatch;
    };
    // A purchase bill counts on the credit side: 1500 flagged as purchase totals "1500 Cr" and
    // mismatches an opening of "1500 Dr". In the zero case the labels differ as text, "0 Cr"
    // against "0.00", yet must not count as a mismatch, so plain string inequality would fail
    // here.
    const Case cases[] = {
        {"1500", {{Decimal(1500), false}}, "1500 Dr", false},
        {"1500", {{Decimal(1500), true}}, "1500 Cr", true},
        {"0", {{Decimal(700), false}, {Decimal(700), true}}, "0.00", false},
        {"-250", {{Decimal(250), true}}, "250 Cr", false},
        {"1500", {{Decimal(1000), false}}, "1000 Dr", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.total);
        const QString opening = sideText(Decimal::fromText(QString::fromLatin1(c.opening)));
        const QString total = balanceText(billTotal(c.bills));
        EXPECT_EQ(total, QString::fromLatin1(c.total));
        EXPECT_EQ(openingMismatch(opening, total), c.mismatch);
    }
}

TEST(OpeningLabels, TheBankBalanceAllowsForTheUnclearedItems)
{
    // Uncleared receipts (BR) are taken off the balance and uncleared payments (BP) put back:
    // 10000 - 2000 + 500 = 8500.
    EXPECT_EQ(balanceText(bankBalance(Decimal(10000), {{Decimal(2000), QStringLiteral("BR")}, {Decimal(500), QStringLiteral("BP")}})),
              QStringLiteral("8500 Dr"));
    // A row without a type counts nothing; a receipt larger than the balance turns it.
    EXPECT_EQ(balanceText(bankBalance(Decimal(1000), {{Decimal(3000), QStringLiteral("BR")}, {Decimal(99), QString()}})),
              QStringLiteral("2000 Cr"));
    EXPECT_EQ(balanceText(bankBalance(Decimal(0), {})), QStringLiteral("0.00"));
}

TEST(OpeningBankItems, TypesAndClearing)
{
    // Lower case is accepted, but the result is in capitals.
    EXPECT_EQ(transactionType(QStringLiteral("br")), QStringLiteral("BR"));
    EXPECT_EQ(transactionType(QStringLiteral("BP")), QStringLiteral("BP"));
    // Only the whole two-letter code counts: a prefix, a reversed pair or an extra letter gives no
    // type, and neither does empty text.
    for (const char *bad : {"", "B", "BX", "RB", "BRR"})
        EXPECT_FALSE(transactionType(QString::fromLatin1(bad))) << bad;

    struct Case {
        int bankFlg, banktoBank, banktoFlg;
        bool open;
    };
    // With banktoBank 0 the row is open until bankFlg is set, and banktoFlg is ignored. With
    // banktoBank 1 banktoFlg alone decides, so 1,1,0 is still open although bankFlg is set.
    const Case cases[] = {
        {0, 0, 0, true},  {1, 0, 0, false}, {0, 0, 1, true},
        {1, 1, 0, true},  {0, 1, 0, true},  {1, 1, 1, false}, {0, 1, 1, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(rowNotCleared(c.bankFlg, c.banktoBank, c.banktoFlg), c.open)
            << c.bankFlg << c.banktoBank << c.banktoFlg;
}

// Gives the tests below the workstation set-up they need for MainConn; the label and type tests
// above do without it.
class OpeningRulesTest : public WorkstationTest {};

// Numbers repeat only within one party (bills) or one bank and type (items);
// a number with an apostrophe is compared as it stands.
TEST_F(OpeningRulesTest, DuplicateNumbersAreFoundOnTheServer)
{
    // The doubled quote is SQL escaping, so the stored number is O'Neil 7 with one apostrophe. Key
    // 24OP000009 is not inserted and plays a new row, which has no stored row of its own to leave
    // out.
    MainConn.execute(QStringLiteral("INSERT INTO A_Mast (autotrno, party, bill_no, op_flag) VALUES "
                                    "('24OP000001', 12, 'A/1', 1), ('24OP000002', 12, 'O''Neil 7', 1), ('24OP000003', 13, 'B-9', 1)"));
    EXPECT_TRUE(ChkDuplicateBill(MainConn, 12, QStringLiteral("24OP000009"), QStringLiteral("A/1")));
    EXPECT_FALSE(ChkDuplicateBill(MainConn, 12, QStringLiteral("24OP000001"), QStringLiteral("A/1")));  // itself
    EXPECT_FALSE(ChkDuplicateBill(MainConn, 13, QStringLiteral("24OP000009"), QStringLiteral("A/1")));
    EXPECT_TRUE(ChkDuplicateBill(MainConn, 12, QStringLiteral("24OP000009"), QStringLiteral("O'Neil 7")));
    // Spliced unescaped into the query, this text would turn the condition true for stored rows;
    // false shows it is matched as a bill number.
    EXPECT_FALSE(ChkDuplicateBill(MainConn, 12, QStringLiteral("24OP000009"), QStringLiteral("x' OR '1'='1")));

    MainConn.execute(QStringLiteral("INSERT INTO R_Mast (autotrno, code, tr_no, typetra, op_flag) VALUES "
                                    "('24UB000001', 4, '556', 'BR', 1)"));
    // The two calls after this one change just the type or just the bank, and either change is
    // enough to make 556 free again.
    EXPECT_TRUE(ChkDuplicateTr(MainConn, 4, QStringLiteral("24UB000002"), QStringLiteral("BR"), QStringLiteral("556")));
    EXPECT_FALSE(ChkDuplicateTr(MainConn, 4, QStringLiteral("24UB000002"), QStringLiteral("BP"), QStringLiteral("556")));
    EXPECT_FALSE(ChkDuplicateTr(MainConn, 5, QStringLiteral("24UB000002"), QStringLiteral("BR"), QStringLiteral("556")));
}

// Ledgers are found in Master when their code is taken: hidden ones and those of
// another kind are not.
TEST_F(OpeningRulesTest, PartiesAndBanksAreFoundByCode)
{
    const long group = Conn.scalar(QStringLiteral("SELECT MIN(autotrno) FROM Category")).toInt();
    // S001 has NULL in both CDAYS and Hide_Change and must still be found below, so a NULL hide
    // flag counts as not hidden. Types R and P pass as parties, B as a bank, and C as neither.
    MainConn.execute(QStringLiteral(
        "INSERT INTO Master (AutoTrNo, AC_CODE, AC_NAME, FLGTYPE, OP_BAL, CDAYS, Hide_Change) VALUES "
        "(12, 'C001', 'Mehta Stores', 'R', 1500, 30, 0), (13, 'S001', 'Supplier', 'P', -250, NULL, NULL), "
        "(14, 'OLD', 'Hidden', 'R', 0, 0, 1), (4, 'SBI', 'State Bank', 'B', 10000, 0, 0), "
        "(5, 'HDFC', 'Hidden Bank', 'B', 0, 0, 1), (6, 'CASH', 'Cash', 'C', 0, 0, 0)"));
    MainConn.execute(QStringLiteral("UPDATE Master SET CT_CODE = ") + QString::number(group));
    const auto party = partyByCode(MainConn, QStringLiteral("C001"));
    ASSERT_TRUE(party);
    EXPECT_EQ(party->id, 12);
    EXPECT_EQ(party->openingBalance, Decimal(1500));
    EXPECT_EQ(party->creditDays, 30);
    EXPECT_TRUE(partyByCode(MainConn, QStringLiteral("S001")));
    // Each code fails for its own reason: hidden, a bank, type C, not stored, and quoted text that
    // must be compared literally.
    for (const char *refused : {"OLD", "SBI", "CASH", "NONE", "C001' OR '1'='1"})
        EXPECT_FALSE(partyByCode(MainConn, QString::fromLatin1(refused))) << refused;
    EXPECT_TRUE(bankByCode(MainConn, QStringLiteral("SBI")));
    for (const char *refused : {"HDFC", "C001", "CASH"})
        EXPECT_FALSE(bankByCode(MainConn, QString::fromLatin1(refused))) << refused;
    // The other party of a bank item: any ledger not hidden but the bank itself.
    EXPECT_FALSE(itemPartyById(MainConn, 4, 4));
    EXPECT_FALSE(itemPartyById(MainConn, 4, 14));
    EXPECT_EQ(itemPartyById(MainConn, 4, 6)->flgType, QStringLiteral("C"));
    const auto rows = MainConn.fetch(itemPartyLookupQuery(MasterDbName, 4)).rows;
    // Reads the ledger id from the fourth column of the lookup, so reordering that query's columns
    // breaks this check.
    auto offered = [&](int id) {
        return std::any_of(rows.begin(), rows.end(), [id](const auto &r) { return r[3].toInt() == id; });
    };
    EXPECT_FALSE(offered(4));
    EXPECT_TRUE(offered(14));  // offered, then refused by the party check
    EXPECT_TRUE(offered(5));
}
