// The profit and loss run against the test databases: the closing journal of a
// profit and of a loss, runs repeated, partners without a share or a ledger, the
// depreciation journals and their numbers, a run that fails half-way, and the
// chain of the final accounts over a year of saved documents, run again while
// another workstation saves.

#include "common/BalanceCheck.h"
#include "common/Globals.h"
#include "common/WorkTableLock.h"
#include "common/YearContext.h"
#include "platform/DateCheckingObject.h"
#include "platform/NumberFormat.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlText.h"
#include "reports/final/ProfitLossRun.h"
#include "tests/reports/ClosingChain.h"
#include "tests/support/Workstation.h"
#include "trading/NoteKinds.h"
#include "trading/PurchaseKinds.h"
#include "trading/SalesKinds.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// Ledgers of the small firm: the journals' own three, income and expenses, the
// partners' capitals and the assets.
enum : int {
    Jv = 901,
    Pl = 902,
    Dep = 903,
    Income = 911,
    Expense = 912,
    X = 921,
    Y = 922,
    Z = 923,
    Bank = 931,
    AssetA = 941,
    AssetB = 942,
    AssetC = 943,
    AssetSold = 944,
};

class ProfitLossRunTest : public WorkstationTest {
protected:
    // The test workstation's year with the journal, profit and loss and
    // depreciation ledgers below.
    YearContext context;

    void SetUp() override
    {
        WorkstationTest::SetUp();
        WorkTableLock::setWaitSeconds(20);
        Conn.execute(QStringLiteral("Truncate TempDebit; Truncate TempCredit; Truncate TempRec"));
        group(950, 3);  // expenses
        group(951, 4);  // income
        group(952, 5);  // capital and liabilities
        group(953, 6);  // assets
        context = YearContext::current();
        context.jvAuto = Jv;
        context.plAuto = Pl;
        context.depriAuto = Dep;
        CompType = QStringLiteral("Partnership Firm");
        ledger(Jv, QStringLiteral("JV A/C"), 952, QStringLiteral("0"));
        ledger(Pl, QStringLiteral("PLA/C"), 950, QStringLiteral("0"));
        ledger(Dep, QStringLiteral("DEPRECIATION A/C"), 950, QStringLiteral("0"));
    }

    void group(int id, int balFlag)
    {
        Conn.execute(QStringLiteral("INSERT INTO Category (AutoTrNo, Ct_Code, Ct_Name, BalFlag) VALUES (%1, 'G%1', 'GROUP %1', %2)")
                         .arg(id)
                         .arg(balFlag));
    }
    // A ledger whose balance is its opening balance (the year's checks then see
    // every later change as a posting).
    void ledger(int id, const QString &name, int group, const QString &balance, const QString &rate = QString())
    {
        MainConn.execute(QStringLiteral("INSERT INTO Master (AutoTrNo, AC_CODE, AC_NAME, CT_CODE, OP_BAL, CL_BAL, DeprecitionReq, "
                                        "DeprecitionRate) VALUES (%1, %2, %3, %4, %5, %5, %6, %7)")
                             .arg(id)
                             .arg(SqlText::quote(QStringLiteral("L%1").arg(id)), SqlText::quote(name))
                             .arg(group)
                             .arg(balance, rate.isNull() ? QStringLiteral("0") : QStringLiteral("1"),
                                  rate.isNull() ? QStringLiteral("NULL") : rate));
    }
    void para(const QString &type, const QString &name, const QString &dbAcc = QStringLiteral("0"),
              const QString &capPer = QStringLiteral("NULL"))
    {
        MainConn.execute(QStringLiteral("INSERT INTO PARA (fd_Type, Name, Amount, Db_Acc, Cap_per) VALUES (%1, %2, 0, %3, %4)")
                             .arg(SqlText::quote(type), SqlText::quote(name), dbAcc, capPer));
    }
    // The five kinds with two partners' shares (X 60 %, Y 40 % unless told).
    void firm(const QString &xShare = QStringLiteral("60"), const QString &yShare = QStringLiteral("40"),
              const QString &yLedger = QString::number(Y))
    {
        ledger(X, QStringLiteral("X Capital"), 952, QStringLiteral("-50000"));
        ledger(Y, QStringLiteral("Y Capital"), 952, QStringLiteral("-30000"));
        para(QStringLiteral("A"), QStringLiteral("OPENING STOCK"));
        para(QStringLiteral("B"), QStringLiteral("CLOSING STOCK"));
        para(QStringLiteral("C"), QStringLiteral("Trading Profit"));
        para(QStringLiteral("D"), QStringLiteral("P & L"), QString::number(Pl));
        para(QStringLiteral("E"), QStringLiteral("X"), QString::number(X), xShare);
        para(QStringLiteral("E"), QStringLiteral("Y"), yLedger, yShare);
    }
    void result(const QString &income, const QString &expense)
    {
        ledger(Income, QStringLiteral("Commission"), 951, income);
        ledger(Expense, QStringLiteral("Rent"), 950, expense);
    }

    bool run() { return ClosingChain::profitAndLoss(Conn, MainConn, context, true); }

    QString balance(int ledger)
    {
        return MainConn.scalar(QStringLiteral("SELECT CL_BAL FROM Master WHERE AutoTrNo = %1").arg(ledger)).toString();
    }
    QString amounts(const QString &type)
    {
        const ResultData r = MainConn.fetch(QStringLiteral("SELECT Amount FROM PARA WHERE fd_Type = %1 ORDER BY AUTONO")
                                                .arg(SqlText::quote(type)));
        QStringList out;
        for (const auto &row : r.rows)
            out << row[0].toString();
        return out.join(u',');
    }
    // "key|db_acc|amount|type|entry|tr_no|date|narration"
    QStringList headers(const QString &prefix)
    {
        return rows(QStringLiteral("SELECT autotrno, db_acc, amount, typetra, entry_code, tr_no, tr_date, tr_des FROM mast_tra "
                                   "WHERE autotrno LIKE %1 ORDER BY autotrno")
                        .arg(SqlText::quote(prefix + u'%')));
    }
    // "mauto|code|crdb|amount|tr_no|mtr_no|narration"
    QStringList lines(const QString &prefix)
    {
        return rows(QStringLiteral("SELECT mauto, code, crdb, amount, tr_no, mtr_no, tr_des FROM mast_trm "
                                   "WHERE autotrno LIKE %1 ORDER BY mauto")
                        .arg(SqlText::quote(prefix + u'%')));
    }
    QStringList rows(const QString &sql) { return rowTexts(MainConn, sql); }
    // Every journal of the year balances.
    QStringList unbalancedJournals() { return ClosingChain::unbalancedJournals(MainConn); }
    long counter() { return MainConn.scalar(QStringLiteral("SELECT trno FROM NoMast WHERE typetra = 'MJ' ORDER BY autotrno LIMIT 1")).toString().toLong(); }
    QString shownText() const
    {
        QStringList out;
        for (const auto &m : messages->shown())
            out << m.prompt;
        return out.join(u'\n');
    }
    // Everything a run may change.
    QStringList state()
    {
        QStringList s;
        s << rows(QStringLiteral("SELECT autotrno, db_acc, amount, tr_no, tr_des FROM mast_tra ORDER BY autotrno"));
        s << rows(QStringLiteral("SELECT mauto, code, crdb, amount, tr_no FROM mast_trm ORDER BY mauto"));
        s << rows(QStringLiteral("SELECT AutoTrNo, CL_BAL FROM Master ORDER BY AutoTrNo"));
        s << rows(QStringLiteral("SELECT AUTONO, Amount FROM PARA ORDER BY AUTONO"));
        s << rows(QStringLiteral("SELECT autotrno, trno FROM NoMast ORDER BY autotrno"));
        return s;
    }
};

}  // namespace

TEST_F(ProfitLossRunTest, TheNetResultGoesToThePartnersCapitalsThroughOneBalancedJournal)
{
    struct Case {
        const char *name;
        const char *income;
        const char *expense;
        const char *d;
        const char *e;
        const char *capitalSide;
        const char *ledgerSide;
        const char *x, *y, *pl;  // balances after the run
        const char *narration;
    };
    const Case cases[] = {
        {"profit", "-25000", "15000", "10000.00", "6000.00,4000.00", "C", "D", "-56000.00", "-34000.00", "10000.00",
         "NET PROFIT B/F. FROM PROFIT & LOSS A/C"},
        {"loss", "-5000", "15000", "-10000.00", "-6000.00,-4000.00", "D", "C", "-44000.00", "-26000.00", "-10000.00",
         "NET LOSS B/F. FROM PROFIT & LOSS A/C"},
        {"nil", "-15000", "15000", "0.00", "0.00,0.00", "C", "D", "-50000.00", "-30000.00", "0.00",
         "NET PROFIT B/F. FROM PROFIT & LOSS A/C"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestDatabases::instance().reset();
        SetUp();
        firm();
        result(QString::fromLatin1(c.income), QString::fromLatin1(c.expense));
        const long before = counter();
        ASSERT_TRUE(run()) << shownText().toStdString();
        EXPECT_EQ(amounts(QStringLiteral("D")), QString::fromLatin1(c.d));
        EXPECT_EQ(amounts(QStringLiteral("E")), QString::fromLatin1(c.e));
        const QString amount = QString::fromLatin1(c.d).remove(u'-');
        const QString share1 = QString::fromLatin1(c.e).section(u',', 0, 0).remove(u'-');
        const QString share2 = QString::fromLatin1(c.e).section(u',', 1, 1).remove(u'-');
        const QString n = QString::number(before + 1);
        const QString narration = QString::fromLatin1(c.narration);
        EXPECT_EQ(headers(QStringLiteral("24P&L")),
                  QStringList({QStringLiteral("24P&L000001|901|%1|MJ|I|%2|2025-03-31|%3").arg(amount, n, narration)}));
        EXPECT_EQ(lines(QStringLiteral("24P&L")),
                  QStringList({QStringLiteral("24P&L000001001|921|%1|%2|-|-|%3").arg(QString::fromLatin1(c.capitalSide), share1, narration),
                               QStringLiteral("24P&L000001002|922|%1|%2|-|-|%3").arg(QString::fromLatin1(c.capitalSide), share2, narration),
                               QStringLiteral("24P&L000001003|902|%1|%2|-|-|%3").arg(QString::fromLatin1(c.ledgerSide), amount, narration)}));
        EXPECT_EQ(balance(X), QString::fromLatin1(c.x));
        EXPECT_EQ(balance(Y), QString::fromLatin1(c.y));
        EXPECT_EQ(balance(Pl), QString::fromLatin1(c.pl));
        EXPECT_TRUE(unbalancedJournals().isEmpty());
        EXPECT_TRUE(ledgerBalanceDifferences(MainConn, context).isEmpty())
            << ledgerBalanceDifferences(MainConn, context).join(u'\n').toStdString();
        // The statement was written for the viewer once the journals were in.
        EXPECT_GT(Conn.scalar(QStringLiteral("SELECT COUNT(*) FROM TempDebit")).toInt(), 0);
    }
}

TEST_F(ProfitLossRunTest, RunningItAgainLeavesTheSameBalancesAndOneJournalUnderNewNumbers)
{
    firm();
    result(QStringLiteral("-25000"), QStringLiteral("15000"));
    ASSERT_TRUE(run()) << shownText().toStdString();
    const QStringList balances = rows(QStringLiteral("SELECT AutoTrNo, CL_BAL FROM Master ORDER BY AutoTrNo"));
    const QString first = headers(QStringLiteral("24P&L")).value(0).section(u'|', 5, 5);
    ASSERT_TRUE(run()) << shownText().toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT AutoTrNo, CL_BAL FROM Master ORDER BY AutoTrNo")), balances);
    const QStringList again = headers(QStringLiteral("24P&L"));
    ASSERT_EQ(again.size(), 1);
    EXPECT_TRUE(again[0].startsWith(QLatin1String("24P&L000001|")));
    EXPECT_EQ(again[0].section(u'|', 5, 5), QString::number(first.toLong() + 1));
    EXPECT_EQ(lines(QStringLiteral("24P&L")).size(), 3);
    EXPECT_TRUE(ledgerBalanceDifferences(MainConn, context).isEmpty());
}

TEST_F(ProfitLossRunTest, APartnerWithoutAShareGetsALineOfNilAndOneWithoutALedgerNone)
{
    struct Case {
        const char *name;
        const char *yShare;
        const char *yLedger;
        const char *e;
        QStringList lines;
        const char *pl;
    };
    const QString n = QStringLiteral("|-|-|NET PROFIT B/F. FROM PROFIT & LOSS A/C");
    const Case cases[] = {
        {"share Null", "NULL", "922", "6000.00,0.00",
         {"24P&L000001001|921|C|6000.00" + n, "24P&L000001002|922|C|0.00" + n, "24P&L000001003|902|D|6000.00" + n}, "6000.00"},
        {"share 0", "0", "922", "6000.00,0.00",
         {"24P&L000001001|921|C|6000.00" + n, "24P&L000001002|922|C|0.00" + n, "24P&L000001003|902|D|6000.00" + n}, "6000.00"},
        // The share stays in PARA; the journal carries only what reached a ledger.
        {"no ledger", "40", "0", "6000.00,4000.00",
         {"24P&L000001001|921|C|6000.00" + n, "24P&L000001002|902|D|6000.00" + n}, "6000.00"},
        {"ledger Null", "40", "NULL", "6000.00,4000.00",
         {"24P&L000001001|921|C|6000.00" + n, "24P&L000001002|902|D|6000.00" + n}, "6000.00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestDatabases::instance().reset();
        SetUp();
        firm(QStringLiteral("60"), QString::fromLatin1(c.yShare), QString::fromLatin1(c.yLedger));
        result(QStringLiteral("-25000"), QStringLiteral("15000"));
        ASSERT_TRUE(run()) << shownText().toStdString();
        EXPECT_EQ(amounts(QStringLiteral("E")), QString::fromLatin1(c.e));
        EXPECT_EQ(lines(QStringLiteral("24P&L")), c.lines);
        // The header keeps the whole result.
        EXPECT_EQ(headers(QStringLiteral("24P&L")).value(0).section(u'|', 2, 2), QStringLiteral("10000.00"));
        EXPECT_EQ(balance(Pl), QString::fromLatin1(c.pl));
        EXPECT_TRUE(unbalancedJournals().isEmpty());
        EXPECT_TRUE(ledgerBalanceDifferences(MainConn, context).isEmpty());
    }
}

TEST_F(ProfitLossRunTest, EachDepreciatingAssetGetsItsJournalAndTheNumbersFollowTheProfitAndLossJournal)
{
    firm();
    result(QStringLiteral("-100000"), QStringLiteral("15000"));
    ledger(AssetC, QStringLiteral("Van"), 953, QStringLiteral("20000"), QStringLiteral("10"));
    ledger(AssetA, QStringLiteral("O'Neil Lathe"), 953, QStringLiteral("100000"), QStringLiteral("15"));
    ledger(AssetB, QStringLiteral("Office \\ Furniture"), 953, QStringLiteral("1003"), QStringLiteral("10"));
    // Sold above its written-down value: the schedule's charge is below 0, so no
    // journal, and nothing off the result.
    ledger(AssetSold, QStringLiteral("Old Car"), 953, QStringLiteral("-5000"), QStringLiteral("10"));
    const long before = counter();
    ASSERT_TRUE(run()) << shownText().toStdString();

    const QString n1 = QString::number(before + 1), n2 = QString::number(before + 2), n3 = QString::number(before + 3),
                  n4 = QString::number(before + 4);
    EXPECT_EQ(headers(QStringLiteral("24P&L")).value(0).section(u'|', 5, 5), n1);
    EXPECT_EQ(headers(QStringLiteral("24DEP")),
              QStringList({"24DEP000001|901|0.00|MJ|I|" + n2 + "|2025-03-31|Depreciation On O'Neil Lathe",
                           "24DEP000002|901|0.00|MJ|I|" + n3 + "|2025-03-31|Depreciation On Office \\ Furniture",
                           "24DEP000003|901|0.00|MJ|I|" + n4 + "|2025-03-31|Depreciation On Van"}));
    EXPECT_EQ(lines(QStringLiteral("24DEP")),
              QStringList({"24DEP000001001|903|D|15000.00|" + n2 + u'|' + n2 + "|Depreciation On O'Neil Lathe",
                           "24DEP000001002|941|C|15000.00|" + n2 + u'|' + n2 + "|Depreciation On O'Neil Lathe",
                           "24DEP000002001|903|D|100.00|" + n3 + u'|' + n3 + "|Depreciation On Office \\ Furniture",
                           "24DEP000002002|942|C|100.00|" + n3 + u'|' + n3 + "|Depreciation On Office \\ Furniture",
                           "24DEP000003001|903|D|2000.00|" + n4 + u'|' + n4 + "|Depreciation On Van",
                           "24DEP000003002|943|C|2000.00|" + n4 + u'|' + n4 + "|Depreciation On Van"}));
    EXPECT_EQ(counter(), before + 4);
    // 100,000 − 15,000 − the charge of 17,100.
    EXPECT_EQ(amounts(QStringLiteral("D")), QStringLiteral("67900.00"));
    EXPECT_EQ(balance(AssetA), QStringLiteral("85000.00"));
    EXPECT_EQ(balance(AssetB), QStringLiteral("903.00"));
    EXPECT_EQ(balance(AssetC), QStringLiteral("18000.00"));
    EXPECT_EQ(balance(Dep), QStringLiteral("17100.00"));
    EXPECT_TRUE(unbalancedJournals().isEmpty());
    EXPECT_TRUE(ledgerBalanceDifferences(MainConn, context).isEmpty());

    // Again: the same charge, worked out on the balances without the last run's
    // journals, under new numbers.
    ASSERT_TRUE(run()) << shownText().toStdString();
    EXPECT_EQ(balance(AssetA), QStringLiteral("85000.00"));
    EXPECT_EQ(balance(Dep), QStringLiteral("17100.00"));
    EXPECT_EQ(headers(QStringLiteral("24DEP")).size(), 3);
    EXPECT_EQ(headers(QStringLiteral("24DEP")).value(0).section(u'|', 5, 5), QString::number(before + 6));

    // No charge any more: no depreciation journal, the old ones gone with their postings.
    MainConn.execute(QStringLiteral("UPDATE Master SET DeprecitionRate = 0"));
    ASSERT_TRUE(run()) << shownText().toStdString();
    EXPECT_TRUE(headers(QStringLiteral("24DEP")).isEmpty());
    EXPECT_TRUE(lines(QStringLiteral("24DEP")).isEmpty());
    EXPECT_EQ(balance(AssetA), QStringLiteral("100000.00"));
    EXPECT_EQ(balance(Dep), QStringLiteral("0.00"));
    EXPECT_EQ(amounts(QStringLiteral("D")), QStringLiteral("85000.00"));
    EXPECT_TRUE(ledgerBalanceDifferences(MainConn, context).isEmpty());
}

TEST_F(ProfitLossRunTest, AFailureAfterTheJournalsLeavesTheYearAsItWas)
{
    firm();
    result(QStringLiteral("-25000"), QStringLiteral("15000"));
    ledger(AssetA, QStringLiteral("Lathe"), 953, QStringLiteral("100000"), QStringLiteral("15"));
    ASSERT_TRUE(run()) << shownText().toStdString();
    const QStringList before = state();

    // More expense, then the last posting of the run fails.
    MainConn.execute(QStringLiteral("UPDATE Master SET OP_BAL = 20000, CL_BAL = 20000 WHERE AutoTrNo = %1").arg(Expense));
    const QStringList changed = state();
    MainConn.setBeforeStatementHook([](const QString &sql) {
        if (sql.contains(QLatin1String("'24DEP'")) && sql.contains(QLatin1String("+ p.amount")))
            throw DbError(DbError::GeneralFailure, QStringLiteral("the server went away"));
    });
    EXPECT_FALSE(run());
    MainConn.setBeforeStatementHook({});
    EXPECT_EQ(state(), changed);
    EXPECT_TRUE(shownText().contains(QLatin1String("nothing was changed"))) << shownText().toStdString();
    EXPECT_EQ(MainConn.transactionDepth(), 0);
    EXPECT_TRUE(ledgerBalanceDifferences(MainConn, context).isEmpty());
}

TEST_F(ProfitLossRunTest, AChargeWithoutTheDepreciationLedgerIsRefusedAndChangesNothing)
{
    firm();
    result(QStringLiteral("-25000"), QStringLiteral("15000"));
    ASSERT_TRUE(run()) << shownText().toStdString();
    ledger(AssetA, QStringLiteral("Lathe"), 953, QStringLiteral("100000"), QStringLiteral("15"));
    MainConn.execute(QStringLiteral("DELETE FROM Master WHERE AutoTrNo = %1").arg(Dep));
    const QStringList before = state();
    EXPECT_FALSE(run());
    EXPECT_EQ(state(), before);
    EXPECT_TRUE(shownText().contains(QLatin1String("DEPRECIATION A/C"))) << shownText().toStdString();
}

// A year kept from before the stores checked what a save names: a bank receipt
// naming a party deleted while it was open, its bank side posted and its party
// side posted nowhere; or a partner's capital ledger deleted under Para Entry,
// which the journal would post the partner's share to. The run neither takes the
// last journals back nor posts new ones, and says what to mend. The other rows
// of Para Entry are only read: a stock ledger of no row posts nothing.
TEST_F(ProfitLossRunTest, ALedgerNamedAndNoLongerStoredStopsTheRunBeforeAnythingIsPosted)
{
    const QString tail = QStringLiteral(": the books would not balance, so nothing was posted and the Profit & Loss is not "
                                        "shown. ");
    struct Case {
        const char *name;
        const char *named;  // written after ledger 57 was deleted
        QString words;      // empty: the run goes through
    };
    const Case cases[] = {
        {"a bank receipt's party",
         "INSERT INTO TranEntry (EntryType, TrNo, TrDate, LedgerAuto, PartyAuto, Amount) VALUES ('BR', 12, '2025-01-05', 931, "
         "57, 757); UPDATE Master SET CL_BAL = CL_BAL + 757 WHERE AutoTrNo = 931",
         QStringLiteral("Bank Receipt 12 dated 05/01/2025 names a Party ledger that is no longer stored (id 57)") + tail
             + QStringLiteral("Open it, pick the ledger again with F10 and save it, then view it again.")},
        {"a partner's capital", "UPDATE PARA SET Db_Acc = 57 WHERE fd_Type = 'E' AND Name = 'Y'",
         QStringLiteral("Para Entry's row \"Y\" names a ledger that is no longer stored (id 57)") + tail
             + QStringLiteral("Pick the row's ledger again in Para Entry, then view it again.")},
        {"the opening stock's ledger", "UPDATE PARA SET Db_Acc = 57 WHERE fd_Type = 'A'", QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestDatabases::instance().reset();
        SetUp();
        firm();
        result(QStringLiteral("-25000"), QStringLiteral("15000"));
        ledger(Bank, QStringLiteral("State Bank"), 953, QStringLiteral("0"));
        ASSERT_TRUE(run()) << shownText().toStdString();
        MainConn.execute(QStringLiteral("INSERT INTO Master (AutoTrNo, AC_CODE, AC_NAME) VALUES (57, 'GX4', 'GX4'); "
                                        "DELETE FROM Master WHERE AutoTrNo = 57"));
        MainConn.execute(QString::fromLatin1(c.named));
        // More expense since the last run: a run would post a new result.
        MainConn.execute(QStringLiteral("UPDATE Master SET OP_BAL = 20000, CL_BAL = 20000 WHERE AutoTrNo = %1").arg(Expense));
        const QStringList before = state();
        if (c.words.isEmpty()) {
            EXPECT_TRUE(run()) << shownText().toStdString();
            continue;
        }
        EXPECT_FALSE(run());
        EXPECT_EQ(state(), before);
        EXPECT_EQ(messages->shown().empty() ? QString() : messages->shown().back().prompt, c.words);
        EXPECT_EQ(MainConn.transactionDepth(), 0);
    }
}

namespace {

// A year of a small business run through the chain of the final accounts: the
// trading account, the profit and loss account with its journals, the balance
// sheet. Openings balance; the stock ledger (PARA A's) sits in a trading group;
// every document of the year is saved through the routines the windows save
// through, and every ledger with a balance (the kasar and TDS ledgers too) is in a
// group.
class ClosingChainTest : public ProfitLossRunTest {
protected:
    // The other workstation's worker saves on ledgers of these numbers: sales 3,
    // CGST 5, SGST 6, cash 7, purchases 8 and the parties 10 to 19, with tax slab 2
    // and items 1 to 5.
    enum : int {
        Tds = 1,
        Kasar = 2,
        Sales = 3,
        Cgst = 5,
        Sgst = 6,
        Cash = 7,
        Purchase = 8,
        Customer = 10,
        Supplier = 11,
        Stock = 963,
        Rent = 964,
        Commission = 965,
        Machine = 966,
        Capital = 967,
    };
    static constexpr long G18 = 2, Item = 1;

    // Groups, opening balances, PARA, the tax slab, the items, the sales series and
    // the kasar and TDS settings of the company.
    void masters(bool firm)
    {
        group(970, 1);
        group(971, 2);
        ledger(Bank, QStringLiteral("Bank"), 953, QStringLiteral("15000"));
        ledger(Cash, QStringLiteral("Cash"), 953, QStringLiteral("5000"));
        ledger(Machine, QStringLiteral("Machine"), 953, QStringLiteral("20000"), QStringLiteral("10"));
        ledger(Stock, QStringLiteral("Stock"), 970, QStringLiteral("10000"));
        ledger(Purchase, QStringLiteral("Purchase"), 970, QStringLiteral("0"));
        ledger(Sales, QStringLiteral("Sales"), 971, QStringLiteral("0"));
        ledger(Rent, QStringLiteral("Rent"), 950, QStringLiteral("0"));
        ledger(Commission, QStringLiteral("Commission"), 951, QStringLiteral("0"));
        ledger(Kasar, QStringLiteral("Kasar"), 950, QStringLiteral("0"));
        ledger(Tds, QStringLiteral("TDS Receivable"), 953, QStringLiteral("0"));
        ledger(Cgst, QStringLiteral("CGST"), 952, QStringLiteral("0"));
        ledger(Sgst, QStringLiteral("SGST"), 952, QStringLiteral("0"));
        ledger(Customer, QStringLiteral("Customer"), 953, QStringLiteral("0"));
        ledger(Supplier, QStringLiteral("Supplier"), 952, QStringLiteral("0"));
        for (int party = 12; party < 20; ++party)
            ledger(party, QStringLiteral("Party %1").arg(party), 953, QStringLiteral("0"));
        // Journals are keyed against the journal ledger by its code.
        MainConn.execute(QStringLiteral("UPDATE Master SET AC_CODE = 'JV A/C' WHERE AutoTrNo = %1").arg(Jv));
        MainConn.execute(QStringLiteral("INSERT INTO FormMast (AutoTrNo, Code, TPer1, TPer2, TPer3, TPer4, Party_Autotrno, "
                                        "Party_Autotrno1, Party_Autotrno2, Party_Autotrno3) VALUES (%1, 'G18', 9, 9, 18, 0, %2, %3, 0, 0)")
                             .arg(G18)
                             .arg(Cgst)
                             .arg(Sgst));
        for (int item = 1; item <= 5; ++item)
            MainConn.execute(QStringLiteral("INSERT INTO ItemMaster (Autotrno, ItemCode, OpQty, OpValue, ClQty, ClValue, TaxRate4, "
                                            "TaxRate5) VALUES (%1, 'IT%1', 50, 5000, 50, 5000, 0, 0)")
                                 .arg(item));
        MainConn.execute(QStringLiteral("INSERT INTO billsrno (id, Srno, LastNo) VALUES (1, 'A', 0)"));
        context.autoVouchers.kapatStyle = QStringLiteral("B");
        context.autoVouchers.tdsStyle = QStringLiteral("B");
        context.autoVouchers.kapatAuto = Kasar;
        context.autoVouchers.tdsAuto = Tds;

        para(QStringLiteral("A"), QStringLiteral("OPENING STOCK"), QString::number(Stock));
        para(QStringLiteral("B"), QStringLiteral("CLOSING STOCK"));
        MainConn.execute(QStringLiteral("UPDATE PARA SET Amount = 15000 WHERE fd_Type = 'B'"));
        para(QStringLiteral("C"), QStringLiteral("Trading Profit"));
        para(QStringLiteral("D"), QStringLiteral("P & L"), QString::number(Pl));
        if (firm) {
            CompType = QStringLiteral("Partnership Firm");
            ledger(X, QStringLiteral("X Capital"), 952, QStringLiteral("-30000"));
            ledger(Y, QStringLiteral("Y Capital"), 952, QStringLiteral("-20000"));
            para(QStringLiteral("E"), QStringLiteral("X"), QString::number(X), QStringLiteral("60"));
            para(QStringLiteral("E"), QStringLiteral("Y"), QString::number(Y), QStringLiteral("40"));
        } else {
            CompType = QStringLiteral("Private Limited");
            ledger(Capital, QStringLiteral("Share Capital"), 952, QStringLiteral("-50000"));
            para(QStringLiteral("E"), QStringLiteral("CAPITAL A/C"), QStringLiteral("0"), QStringLiteral("100"));
        }
    }

    TradingStore::Saved trade(const TradingKind &kind, int party, int account, const char *qty, QDate date,
                              const QString &series = QString(), const QString &partyBillNo = QString())
    {
        const TradingStore::Saved saved =
            ClosingChain::trade(MainConn, context, kind, Item, G18, party, account, qty, date, series, partyBillNo);
        EXPECT_TRUE(saved.saved) << shownText().toStdString();
        return saved;
    }
    using Line = ClosingChain::Line;
    void voucher(const char *typeCode, int headerLedger, const std::vector<Line> &lines, const char *date,
                 const ClosingChain::BillPage &billPage = {})
    {
        ClosingChain::voucher(MainConn, context, typeCode, headerLedger, lines, date, billPage);
    }
    ClosingChain::BillPage settle(long saleId, const char *kasar, const char *tds)
    {
        return ClosingChain::settle(MainConn, context, saleId, kasar, tds);
    }
    void singleLine(const char *window, int ledger, int party, const char *amount, const char *date)
    {
        ClosingChain::singleLine(MainConn, context, window, ledger, party, amount, date);
    }

    // The year: purchases of 31,000 less a debit note of 1,000 back to the
    // supplier, sales of 50,000 settled by a receipt of 58,000 with 500 of kasar and
    // 500 of TDS, a machine of 10,000 bought on credit in June, the rent as given
    // (by bank, cash voucher and single-line cash payment), commission of 2,000 in
    // cash; closing stock 15,000.
    void year(bool firm, const QString &rent)
    {
        masters(firm);
        trade(PurchaseKinds::purchaseGst(), Supplier, Purchase, "31", QDate(2024, 5, 10), QString(), QStringLiteral("S/101"));
        trade(NoteKinds::debitGst(), Supplier, Purchase, "1", QDate(2024, 5, 20));
        voucher("MJ", Jv, {{Machine, QStringLiteral("10000"), "D"}, {Supplier, QStringLiteral("10000"), "C"}}, "15/06/2024");
        const TradingStore::Saved sale = trade(SalesKinds::invoiceGst(), Customer, Sales, "50", QDate(2024, 8, 20), QStringLiteral("A"));
        voucher("BR", Bank, {{Customer, QStringLiteral("58000"), "C"}}, "10/09/2024", settle(sale.id, "500", "500"));
        voucher("BP", Bank,
                {{Supplier, QStringLiteral("35400"), "D"}, {Rent, (Decimal::fromText(rent) - Decimal(1000)).toString(2), "D"}},
                "30/11/2024");
        singleLine("frmBP", Bank, Supplier, "10000", "2024-12-05");
        voucher("CP", Cash, {{Rent, QStringLiteral("500"), "D"}}, "10/12/2024");
        singleLine("frmCPEntry", Cash, Rent, "500", "2024-12-20");
        voucher("CR", Cash, {{Commission, QStringLiteral("2000"), "C"}}, "15/01/2025");
    }

    bool statement(const QString &purpose, bool firm) { return ClosingChain::statement(Conn, MainConn, purpose, firm, Dep); }
    bool profitAndLoss(bool firm) { return ClosingChain::profitAndLoss(Conn, MainConn, context, firm); }
    Decimal sum(const QString &sql) { return MainConn.scalar(sql).toDecimal(); }
    Decimal groupsBalance(const QString &flags)
    {
        return sum(QStringLiteral("SELECT IFNULL(SUM(m.CL_BAL), 0) FROM Master m JOIN %1.Category c ON c.AutoTrNo = m.CT_CODE "
                                  "WHERE c.BalFlag IN (%2)")
                       .arg(SqlText::identifier(MasterDbName), flags));
    }
    Decimal paraAmount(const QString &type) { return sum(QStringLiteral("SELECT SUM(Amount) FROM PARA WHERE fd_Type = '%1'").arg(type)); }

    // The runs again while another workstation saves purchases, sales and cash
    // payments on the chain's ledgers. The profit and loss run holds the year's
    // turn until one of the worker's saves has been refused.
    void runsWhileAnotherWorkstationSaves(bool firm)
    {
        QProcess worker;
        worker.start(QCoreApplication::applicationDirPath() + QStringLiteral("/tst_workstation_worker"),
                     {dbs().yearName(), QStringLiteral("80"), QStringLiteral("7"), QStringLiteral("5")});
        ASSERT_TRUE(worker.waitForStarted());
        // Counted on a connection of its own, which sees every save committed so far.
        const auto documents = [this] {
            const QString db = SqlText::identifier(dbs().yearName());
            return SrvConn.scalar(QStringLiteral("SELECT (SELECT COUNT(*) FROM %1.Pur_Mast) + (SELECT COUNT(*) FROM %1.Inv_Mast) + "
                                                 "(SELECT COUNT(*) FROM %1.TranEntry)")
                                      .arg(db))
                .toInt();
        };
        const int before = documents();
        QElapsedTimer waited;
        waited.start();
        while (documents() == before && worker.state() == QProcess::Running && waited.elapsed() < 30000)
            QThread::msleep(20);
        ASSERT_GT(documents(), before) << "the worker saved nothing";

        messages->clear();
        const bool trading = statement(QStringLiteral("TradSim"), firm);
        EXPECT_TRUE(trading || shownText().contains(QLatin1String("Another workstation"))) << shownText().toStdString();

        QByteArray told;
        bool held = false;
        int atHold = 0, afterHold = 0;
        // Held from the run's first statement after the one that takes the turn.
        bool turnAsked = false;
        MainConn.setBeforeStatementHook([&](const QString &sql) {
            if (held || MainConn.transactionDepth() == 0)
                return;
            // The turn's statement may be sent twice (found taken, then waited for).
            if (sql.contains(QLatin1String("SaveTurn")))
                turnAsked = true;
            if (!turnAsked || sql.contains(QLatin1String("SaveTurn")))
                return;
            held = true;
            atHold = documents();
            QElapsedTimer t;
            t.start();
            while (!told.contains("Another workstation is saving") && worker.state() == QProcess::Running && t.elapsed() < 30000) {
                worker.waitForReadyRead(100);
                told += worker.readAllStandardError();
            }
            afterHold = documents();
        });
        messages->clear();
        const bool run = profitAndLoss(firm);
        MainConn.setBeforeStatementHook({});
        EXPECT_TRUE(held);
        // No save of the other workstation landed while the run held the year's turn.
        EXPECT_EQ(afterHold, atHold);
        EXPECT_TRUE(run || shownText().contains(QLatin1String("Another workstation"))) << shownText().toStdString();

        messages->clear();
        const bool sheet = statement(QStringLiteral("BalSim"), firm);
        EXPECT_TRUE(sheet || shownText().contains(QLatin1String("Another workstation"))) << shownText().toStdString();

        ASSERT_TRUE(worker.waitForFinished(300000));
        told += worker.readAllStandardError();
        EXPECT_EQ(worker.exitCode(), 0);
        // A save of the worker waited out the run's turn and was refused, whole.
        EXPECT_TRUE(told.contains("Another workstation is saving a document of this year")) << told.toStdString();
        EXPECT_TRUE(ledgerBalanceDifferences(MainConn, context).isEmpty())
            << ledgerBalanceDifferences(MainConn, context).join(u'\n').toStdString();
        EXPECT_TRUE(itemStockDifferences(MainConn).isEmpty()) << itemStockDifferences(MainConn).join(u'\n').toStdString();
        EXPECT_TRUE(unbalancedJournals().isEmpty()) << unbalancedJournals().join(u'\n').toStdString();
        EXPECT_EQ(sum(QStringLiteral("SELECT SUM(CL_BAL) FROM Master")).toString(), QStringLiteral("0"));
    }
};

}  // namespace

TEST_F(ClosingChainTest, TradingProfitAndLossAndBalanceSheetAgreeWithTheBooks)
{
    struct Case {
        const char *name;
        bool firm;
        const char *rent;
        // The net result: gross profit 25,000, commission 2,000, kasar 500,
        // depreciation 3,000, less the rent.
        const char *d;
    };
    const Case cases[] = {
        {"firm, profit", true, "5000", "18500.00"},
        {"firm, loss", true, "40000", "-16500.00"},
        {"company, profit", false, "5000", "18500.00"},
        {"company, loss", false, "40000", "-16500.00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestDatabases::instance().reset();
        SetUp();
        year(c.firm, QString::fromLatin1(c.rent));
        ASSERT_TRUE(ledgerBalanceDifferences(MainConn, context).isEmpty())
            << ledgerBalanceDifferences(MainConn, context).join(u'\n').toStdString();
        ASSERT_TRUE(billDifferences(MainConn).isEmpty()) << billDifferences(MainConn).join(u'\n').toStdString();
        ASSERT_TRUE(unbalancedJournals().isEmpty()) << unbalancedJournals().join(u'\n').toStdString();
        ASSERT_EQ(sum(QStringLiteral("SELECT SUM(CL_BAL) FROM Master")).toString(), QStringLiteral("0"));
        // Every ledger with a balance is in a group.
        EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT COUNT(*) FROM Master m LEFT JOIN %1.Category c ON c.AutoTrNo = m.CT_CODE "
                                                 "WHERE m.CL_BAL <> 0 AND c.AutoTrNo IS NULL")
                                      .arg(SqlText::identifier(MasterDbName)))
                      .toInt(),
                  0);
        // The receipt's kasar and TDS sit in their ledgers, each with its automatic journal.
        EXPECT_EQ(balance(Kasar), QStringLiteral("500.00"));
        EXPECT_EQ(balance(Tds), QStringLiteral("500.00"));
        EXPECT_EQ(balance(Customer), QStringLiteral("0.00"));
        EXPECT_EQ(balance(Supplier), QStringLiteral("0.00"));
        EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT COUNT(*) FROM mast_tra WHERE LEFT(autotrno, 1) IN ('K', 'T')")).toInt(), 2);

        ASSERT_TRUE(statement(QStringLiteral("TradSim"), c.firm)) << shownText().toStdString();
        // C = closing stock − opening stock − the trading groups' balances.
        EXPECT_EQ(paraAmount(QStringLiteral("C")), paraAmount(QStringLiteral("B")) - paraAmount(QStringLiteral("A")) - groupsBalance(QStringLiteral("1, 2")));
        EXPECT_EQ(paraAmount(QStringLiteral("C")).toString(), QStringLiteral("25000"));

        // Twice, as the operator may: the second run must find the first one's journals and take them back.
        for (int run = 0; run < 2; ++run) {
            const Decimal before = groupsBalance(QStringLiteral("3, 4"));
            ASSERT_TRUE(profitAndLoss(c.firm)) << shownText().toStdString();
            EXPECT_EQ(paraAmount(QStringLiteral("D")).toString(2), QString::fromLatin1(c.d));
            // D = C − the profit and loss groups' balances before the journals − the charge.
            const Decimal charge = sum(QStringLiteral("SELECT SUM(DepreciationAmt) FROM Depreciation"));
            EXPECT_EQ(charge.toString(), QStringLiteral("3000"));
            if (run == 0) {
                EXPECT_EQ(paraAmount(QStringLiteral("D")), paraAmount(QStringLiteral("C")) - before - charge);
            }
            EXPECT_TRUE(unbalancedJournals().isEmpty());
            EXPECT_EQ(sum(QStringLiteral("SELECT SUM(CL_BAL) FROM Master")).toString(), QStringLiteral("0"));
            EXPECT_TRUE(ledgerBalanceDifferences(MainConn, context).isEmpty())
                << ledgerBalanceDifferences(MainConn, context).join(u'\n').toStdString();
        }
        if (c.firm) {
            const Decimal d = paraAmount(QStringLiteral("D"));
            EXPECT_EQ(sum(QStringLiteral("SELECT CL_BAL FROM Master WHERE AutoTrNo = %1").arg(X)),
                      Decimal(-30000) - (d * Decimal(60)).dividedBy(Decimal(100), 2, RoundingFor::Posting));
            EXPECT_EQ(sum(QStringLiteral("SELECT CL_BAL FROM Master WHERE AutoTrNo = %1").arg(Y)),
                      Decimal(-20000) - (d * Decimal(40)).dividedBy(Decimal(100), 2, RoundingFor::Posting));
        }

        ASSERT_TRUE(statement(QStringLiteral("BalSim"), c.firm)) << shownText().toStdString();
        const Decimal debit = Conn.scalar(QStringLiteral("SELECT IFNULL(SUM(Debit), 0) FROM TempDebit")).toDecimal();
        const Decimal credit = Conn.scalar(QStringLiteral("SELECT IFNULL(SUM(credit), 0) FROM TempCredit")).toDecimal();
        EXPECT_FALSE(debit.isZero());
        EXPECT_EQ(debit, credit);
        EXPECT_EQ(Conn.scalar(QStringLiteral("SELECT COUNT(*) FROM TempDebit WHERE ac_name = 'CLOSING STOCK' AND Debit = 15000")).toInt(), 1);
        // A company's result stands in the sheet as "As Per P&L"; a firm's is in the capitals.
        EXPECT_EQ(Conn.scalar(QStringLiteral("SELECT COUNT(*) FROM TempDebit WHERE ac_name = 'As Per P&L'")).toInt()
                      + Conn.scalar(QStringLiteral("SELECT COUNT(*) FROM TempCredit WHERE ac_name = 'As Per P&L'")).toInt(),
                  c.firm ? 0 : 1);

        runsWhileAnotherWorkstationSaves(c.firm);
    }
}
