// The statement builder against the test databases: the rows of TempDebit,
// TempCredit and TempRec, the results in PARA, the work tables' lock, a failed
// step, and the sums of statements over generated ledgers.

#include "common/Globals.h"
#include "common/WorkTableLock.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlText.h"
#include "reports/final/FinalStatementBuilder.h"
#include "tests/support/Workstation.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// The result is spliced into SQL unquoted, so a non-null value must already be a valid literal
// such as a number. Null becomes NULL, but an empty non-null string passes through as nothing and
// would leave a gap in the VALUES list.
QString sqlOrNull(const QString &v)
{
    return v.isNull() ? QStringLiteral("NULL") : v;
}

// The helpers split the data over two connections: Category and the three work tables go through
// Conn, Master and PARA through MainConn. A row sent through the wrong one would miss the tables
// the builder is tested against.
class FinalStatementDbTest : public WorkstationTest {
protected:
    void SetUp() override
    {
        WorkstationTest::SetUp();
        WorkTableLock::setWaitSeconds(20);
        // The exact row lists and counts below assume empty work tables, so lines left from an
        // earlier run would make them fail.
        Conn.execute(QStringLiteral("Truncate TempDebit; Truncate TempCredit; Truncate TempRec"));
    }

    // One arg(id) fills all three %1 places, so group 40000 gets the code G40000 and the name
    // GROUP 40000. The tests use balFlag 1 and 2 for trading, 3 for the profit and loss debit
    // side, 5 and 6 for the balance sheet.
    void group(int id, int balFlag)
    {
        Conn.execute(QStringLiteral("INSERT INTO Category (AutoTrNo, Ct_Code, Ct_Name, BalFlag) VALUES (%1, 'G%1', 'GROUP %1', %2)")
                         .arg(id)
                         .arg(balFlag));
    }

    // Balances are signed: a positive closing is a debit and a negative one a credit, so
    // "-1000.50" comes out as 1000.50 in TempCredit. Both balances are spliced as bare numbers. A
    // null flgType or subGr is stored as NULL, while an omitted subGr is stored as 0.
    void ledger(int id, const QString &code, const QString &name, int group, const QString &closing,
                const QString &opening = QStringLiteral("0"), const QString &flgType = QString(),
                const QString &subGr = QStringLiteral("0"))
    {
        MainConn.execute(QStringLiteral("INSERT INTO Master (AutoTrNo, AC_CODE, AC_NAME, CT_CODE, sub_gr, SUBSUB_GR, FLGTYPE, OP_BAL, "
                                        "CL_BAL) VALUES (%1, %2, %3, %4, %5, 0, %6, %7, %8)")
                             .arg(id)
                             .arg(SqlText::quote(code), SqlText::quote(name))
                             .arg(group)
                             .arg(sqlOrNull(subGr), flgType.isNull() ? QStringLiteral("NULL") : SqlText::quote(flgType),
                                  opening, closing));
    }

    // Returns the new row's AUTONO, which paraAmount() takes later. It has to be read straight
    // after the insert, on the same connection, because the next insert replaces it. An omitted
    // dbAcc stores 0, whereas an explicit QString() stores NULL.
    long long para(const QString &type, const QString &name, const QString &amount, const QString &dbAcc = QStringLiteral("0"),
                   const QString &capPer = QString())
    {
        MainConn.execute(QStringLiteral("INSERT INTO PARA (fd_Type, Name, Amount, Db_Acc, Cap_per) VALUES (%1, %2, %3, %4, %5)")
                             .arg(SqlText::quote(type), SqlText::quote(name), amount, sqlOrNull(dbAcc), sqlOrNull(capPer)));
        return MainConn.lastInsertId();
    }

    // The text carries the column's two decimals, so a row inserted with "55" is expected back as
    // "55.00".
    QString paraAmount(long long autono)
    {
        return MainConn.scalar(QStringLiteral("SELECT Amount FROM PARA WHERE AUTONO = ") + QString::number(autono)).toString();
    }

    FinalStatementBuilder::Setup setup(const QString &purpose)
    {
        FinalStatementBuilder::Setup s;
        s.masterDbName = MasterDbName;
        s.reportPurpose = purpose;
        // A marker value: the profit and loss test can tell that the builder replaced it in its
        // result.
        s.workSql2 = QStringLiteral("before");
        return s;
    }

    // Db_Load() has to come first, since it hands over the setup that Insert_Record() works from.
    // Several tests call this repeatedly on the same builder, so a run must not depend on what the
    // previous one left behind. False means the statement was not built; the reason is then in
    // shownText().
    bool run(const FinalStatementBuilder::Setup &s)
    {
        builder.Db_Load(s);
        return builder.Insert_Record();
    }
    bool run(const QString &purpose) { return run(setup(purpose)); }

    // "rec|autotrno|code|name|amount|IsLed|grp|subgrp|subsubgrp|Annexure|Opening" in rec_no order.
    QStringList rows(const QString &table)
    {
        // The two tables name their amount column differently. The comparison is exact, so any
        // spelling other than "TempCredit" selects Debit.
        const QString amount = table == QLatin1String("TempCredit") ? QStringLiteral("credit") : QStringLiteral("Debit");
        // Two lines can share a rec_no, as the opening stock and its ledger do at number 1. The
        // second sort key, ac_code, keeps their order fixed, so whole lists can be compared.
        return rowTexts(Conn, QStringLiteral("SELECT rec_no, autotrno, ac_code, ac_name, ") + amount
                                  + QStringLiteral(", IsLed, grp, subgrp, subsubgrp, Annexure, Opening FROM ") + table
                                  + QStringLiteral(" ORDER BY rec_no, ac_code"));
    }
    // An empty table yields an empty string, which compares equal to the null QString() used in
    // the failed-step test, because Qt's == does not tell null from empty.
    QString recs()
    {
        const ResultData r = Conn.fetch(QStringLiteral("SELECT rec_no FROM TempRec ORDER BY rec_no"));
        QStringList out;
        for (const auto &row : r.rows)
            out << row[0].toString();
        return out.join(u',');
    }
    // Prompts are joined by line breaks, so comparing the result with a single message also proves
    // that no second one was shown.
    QString shownText() const
    {
        QStringList out;
        for (const auto &m : messages->shown())
            out << m.prompt;
        return out.join(u'\n');
    }

    FinalStatementBuilder builder{Conn, MainConn};
};

}  // namespace

TEST_F(FinalStatementDbTest, ATradingAccountFillsTheThreeTablesAndStoresTheGrossResult)
{
    // Ledger and group numbers past 32,767, a code and a name with apostrophes, an
    // empty sub group.
    group(40000, 1);
    group(40001, 2);
    // The last argument is a null sub group, stored as NULL; it appears as "-" in the subgrp place
    // of the expected row.
    ledger(40002, QStringLiteral("O'B"), QStringLiteral("O'Brien"), 40000, QStringLiteral("150"), QStringLiteral("20"),
           QString(), QString());
    ledger(40003, QStringLiteral("SAL"), QStringLiteral("Sales"), 40001, QStringLiteral("-1000.50"));
    ledger(40004, QStringLiteral("STK"), QStringLiteral("Stock"), 40000, QStringLiteral("200"));
    // Db_Acc names ledger 40004, so Stock is listed at number 1 beside the opening stock line and
    // not among the group's numbered ledgers.
    para(QStringLiteral("A"), QStringLiteral("Opening Stock"), QStringLiteral("300"), QStringLiteral("40004"));
    para(QStringLiteral("B"), QStringLiteral("Closing Stock"), QStringLiteral("400"));
    const long long c = para(QStringLiteral("C"), QStringLiteral("Trading Profit"), QStringLiteral("0"));
    const long long d = para(QStringLiteral("D"), QStringLiteral("P & L"), QStringLiteral("55"));

    ASSERT_TRUE(run(QStringLiteral("TradSim"))) << shownText().toStdString();
    // The debit side is 300 + 200 + 150 = 650 and the credit side 1000.50 + 400 = 1400.50, so a
    // gross profit line of 750.50 closes the debit column. That column has four lines although its
    // numbers stop at 3, and the line count is what TempRec must match.
    EXPECT_EQ(rows(QStringLiteral("TempDebit")),
              QStringList({"1|-|Opening|OPENING STOCK|300.00|0|-|-|-|-|0.00", "1|40004|STK|Stock|200.00|1|40000|0|0|-|-",
                           "2|40002|O'B|O'Brien|150.00|1|40000|-|0|2|20.00",
                           "3|-|P&L|Gross Profit C/f. To P&L|750.50|0|-|-|-|-|-"}));
    EXPECT_EQ(rows(QStringLiteral("TempCredit")),
              QStringList({"1|40003|SAL|Sales|1000.50|1|40001|0|0|1|0.00", "2|-|Closing|CLOSING STOCK|400.00|0|-|-|-|-|0.00"}));
    // The brackets make the single space visible and rule out NULL, since CONCAT with a NULL
    // argument gives NULL.
    EXPECT_EQ(Conn.scalar(QStringLiteral("SELECT CONCAT('[', fd_desc, ']') FROM TempCredit WHERE rec_no = 1")).toString(),
              QStringLiteral("[ ]"));
    EXPECT_TRUE(Conn.scalar(QStringLiteral("SELECT fd_desc FROM TempCredit WHERE rec_no = 2")).isNull());
    // One number for each line of the longer column.
    EXPECT_EQ(recs(), QStringLiteral("1,2,3,4"));
    EXPECT_EQ(paraAmount(c), QStringLiteral("750.50"));
    // The trading run writes its result to the C row; the D row belongs to the profit and loss run
    // and must keep its 55.
    EXPECT_EQ(paraAmount(d), QStringLiteral("55.00"));
    // The totals are taken before the balancing line: 650, not 1400.50. Decimal's toString() drops
    // trailing zeros, unlike the text read from PARA.
    EXPECT_EQ(builder.result().dbAmt.toString(), QStringLiteral("650"));
    EXPECT_EQ(builder.result().crAmt.toString(), QStringLiteral("1400.5"));
}

TEST_F(FinalStatementDbTest, AProfitAndLossAccountStoresTheNetResultAndEachPartnersShare)
{
    group(40010, 3);
    ledger(40011, QStringLiteral("EXP"), QStringLiteral("Expenses"), 40010, QStringLiteral("100"));
    // The closing balance is 0 on purpose. The 250.00 expected for this ledger can then come only
    // from the setup's depreciation, while its opening of 5 still comes from Master.
    ledger(40012, QStringLiteral("DEP"), QStringLiteral("DEPRECIATION A/C"), 40010, QStringLiteral("0"), QStringLiteral("5"));
    const long long c = para(QStringLiteral("C"), QStringLiteral("Trading Profit"), QStringLiteral("1000.50"));
    const long long d = para(QStringLiteral("D"), QStringLiteral("P & L"), QStringLiteral("0"), QStringLiteral("9"));
    const long long e1 = para(QStringLiteral("E"), QStringLiteral("A"), QStringLiteral("0"), QStringLiteral("7"), QStringLiteral("60"));
    const long long e2 = para(QStringLiteral("E"), QStringLiteral("B"), QStringLiteral("0"), QStringLiteral("8"), QStringLiteral("40"));

    auto s = setup(QStringLiteral("P&LSim"));
    s.depreciation = Decimal(250);
    s.depriAuto = 40012;
    ASSERT_TRUE(run(s)) << shownText().toStdString();
    // The gross profit of 1000.50 is read from the C row. Less expenses of 100 and depreciation of
    // 250 it leaves 650.50, the line that closes the debit column.
    EXPECT_EQ(rows(QStringLiteral("TempDebit")),
              QStringList({"1|40011|EXP|Expenses|100.00|1|40010|0|0|1|0.00", "2|40012|DEP|DEPRECIATION A/C|250.00|1|40010|0|0|2|5.00",
                           "3|-|Bal|Net Profit C/f. To Balance Sheet|650.50|0|-|-|-|-|-"}));
    EXPECT_EQ(rows(QStringLiteral("TempCredit")), QStringList({"1|-|TradPrf|Gross Profit B/f From Trading A/c.|1000.50|0|-|-|-|-|-"}));
    EXPECT_EQ(recs(), QStringLiteral("1,2,3"));
    EXPECT_EQ(paraAmount(c), QStringLiteral("1000.50"));
    EXPECT_EQ(paraAmount(d), QStringLiteral("650.50"));
    // Cap_per is a percentage of the net result: 60% of 650.50 is 390.30 and 40% is 260.20, which
    // together give the whole amount.
    EXPECT_EQ(paraAmount(e1), QStringLiteral("390.30"));
    EXPECT_EQ(paraAmount(e2), QStringLiteral("260.20"));
    EXPECT_EQ(builder.result().workSql2, QStringLiteral("NET PROFIT B/F. FROM PROFIT & LOSS A/C"));
    EXPECT_EQ(builder.result().netPlAmt.toString(), QStringLiteral("650.5"));
}

TEST_F(FinalStatementDbTest, ABalanceSheetFoldsThePartiesAndLeavesTheirTotalsForTheViewer)
{
    group(40020, 5);
    group(40021, 6);
    ledger(40022, QStringLiteral("BANK"), QStringLiteral("Bank"), 40020, QStringLiteral("900"), QStringLiteral("10"), QStringLiteral("B"));
    ledger(40023, QStringLiteral("P1"), QStringLiteral("Party One"), 40021, QStringLiteral("-300"), QStringLiteral("-5"),
           QStringLiteral("P"));
    ledger(40024, QStringLiteral("P2"), QStringLiteral("Party Two"), 40020, QStringLiteral("50"), QStringLiteral("7"),
           QStringLiteral("R"));
    ledger(40025, QStringLiteral("CAP"), QStringLiteral("Capital"), 40021, QStringLiteral("0"), QStringLiteral("-1500"));
    para(QStringLiteral("B"), QStringLiteral("CLOSING STOCK"), QStringLiteral("250"));
    // Db_Acc is NULL, so no ledger takes this amount and it is expected as a line of its own, "As
    // Per P&L", on the credit side.
    const long long e = para(QStringLiteral("E"), QStringLiteral("CAPITAL A/C"), QStringLiteral("120"), QString(),
                             QStringLiteral("100"));

    auto s = setup(QStringLiteral("BalSim"));
    s.check1 = true;
    ASSERT_TRUE(run(s)) << shownText().toStdString();
    // Party Two's 50 and opening 7 move into the SunDbs line, and Party One's 300 and opening -5
    // into SunCrd; neither name may appear. Bank keeps its own line. The columns need not agree
    // here: the debit side comes to 1200 and the credit side to 420.
    EXPECT_EQ(rows(QStringLiteral("TempDebit")),
              QStringList({"1|40022|BANK|Bank|900.00|1|40020|0|0|1|10.00", "2|-|Closing|CLOSING STOCK|250.00|0|-|-|-|-|0.00",
                           "3|-|SunDbs|SUNDRY DEBTORS|50.00|-|-|-|-|-|7.00"}));
    // Capital has a zero closing balance but an opening of -1500, and is still listed, with an
    // empty amount.
    EXPECT_EQ(rows(QStringLiteral("TempCredit")),
              QStringList({"1|40025|CAP|Capital|-|1|40021|0|0|-|-1500.00", "2|-|Closing|As Per P&L|120.00|0|-|-|-|-|-",
                           "3|-|SunCrd|SUNDRY CREDITORS|300.00|-|-|-|-|-|-5.00"}));
    EXPECT_EQ(recs(), QStringLiteral("1,2,3"));
    // For this purpose the two totals hold the sundry creditors and debtors, not the column sums
    // as in the trading account.
    EXPECT_EQ(builder.result().crAmt.toString(), QStringLiteral("300"));
    EXPECT_EQ(builder.result().dbAmt.toString(), QStringLiteral("50"));
    EXPECT_EQ(paraAmount(e), QStringLiteral("120.00"));
}

// The opening-stock ledger of the trading account and the depreciation ledger of
// the profit and loss account are read whatever their group: in the statement's
// own, in the other statement's, in a balance-sheet group or in none.
TEST_F(FinalStatementDbTest, TheNamedLedgersAreReadWhateverTheirGroup)
{
    group(40030, 1);  // trading debit
    group(40031, 3);  // profit and loss debit
    group(40032, 5);  // balance sheet
    ledger(40033, QStringLiteral("EXP"), QStringLiteral("Expenses"), 40031, QStringLiteral("100"));
    // The row names ledger 40034 before Master has it; the loop below inserts that ledger anew for
    // each trading case.
    para(QStringLiteral("A"), QStringLiteral("Opening Stock"), QStringLiteral("300"), QStringLiteral("40034"));
    para(QStringLiteral("C"), QStringLiteral("Trading Profit"), QStringLiteral("0"));
    para(QStringLiteral("D"), QStringLiteral("P & L"), QStringLiteral("0"));
    struct Case {
        const char *purpose;
        int ledger;       // the named ledger
        const char *code;
        int group;
        // The text is matched as a substring. The trading entries stop after the amount, while the
        // profit and loss ones run on to the group, so the latter also check that the ledger keeps
        // its own group number.
        const char *line;  // its line in TempDebit, from its id on
    } cases[] = {
        {"TradSim", 40034, "STK", 40030, "40034|STK|NAMED|200.00|"},
        {"TradSim", 40034, "STK", 40032, "40034|STK|NAMED|200.00|"},
        {"TradSim", 40034, "STK", 0, "40034|STK|NAMED|200.00|"},
        {"P&LSim", 40035, "DEP", 40031, "40035|DEP|NAMED|250.00|1|40031|"},
        {"P&LSim", 40035, "DEP", 40030, "40035|DEP|NAMED|250.00|1|40030|"},
        {"P&LSim", 40035, "DEP", 0, "40035|DEP|NAMED|250.00|1|0|"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.purpose) + " " + std::to_string(c.group));
        // Both ids are removed because the cases reuse them, and a ledger left from the case
        // before would add a line or clash with the new insert.
        MainConn.execute(QStringLiteral("DELETE FROM Master WHERE AutoTrNo IN (40034, 40035)"));
        // The closing balance of 200 differs from the depreciation of 250, so the expected lines
        // show the source of the amount: Master for the stock ledger, the setup for the
        // depreciation ledger.
        ledger(c.ledger, QString::fromLatin1(c.code), QStringLiteral("NAMED"), c.group, QStringLiteral("200"));
        auto s = setup(QString::fromLatin1(c.purpose));
        s.depreciation = Decimal(250);
        s.depriAuto = 40035;
        ASSERT_TRUE(run(s)) << shownText().toStdString();
        const QStringList debit = rows(QStringLiteral("TempDebit"));
        // Exactly one match is required. None would mean the ledger was missed because of its
        // group; two would mean it was listed both as the named ledger and through its group.
        EXPECT_EQ(debit.filter(QString::fromLatin1(c.line)).size(), 1) << debit.join(u'\n').toStdString();
    }
}

TEST_F(FinalStatementDbTest, AFailedStepLeavesNoLinesAndParaAsItWas)
{
    group(40010, 3);
    ledger(40011, QStringLiteral("EXP"), QStringLiteral("Expenses"), 40010, QStringLiteral("100"));
    para(QStringLiteral("C"), QStringLiteral("Trading Profit"), QStringLiteral("1000"));
    const long long d = para(QStringLiteral("D"), QStringLiteral("P & L"), QStringLiteral("11"));
    const long long e = para(QStringLiteral("E"), QStringLiteral("A"), QStringLiteral("22"), QStringLiteral("7"), QStringLiteral("100"));

    // The work tables' last step; the partner's share, after the net result was
    // written in the same transaction.
    struct Failure {
        Connection *connection;
        QString statement;
    };
    // The net result is 1000 - 100 = 900 and the sole partner takes 100%, so both PARA updates
    // write 900. The AUTONO at the end of the prefix is what singles out the partner's update from
    // that of the D row.
    for (const Failure &f : {Failure{&Conn, QStringLiteral("INSERT INTO TempRec")},
                             Failure{&MainConn, QStringLiteral("UPDATE PARA SET Amount = 900 WHERE AUTONO = ") + QString::number(e)}}) {
        SCOPED_TRACE(f.statement.toStdString());
        // Otherwise the second round could pass on the "refused here" shown in the first.
        messages->clear();
        // The hook runs before the statement is sent, so the throw imitates a refusal at exactly
        // that step while earlier statements have really been executed.
        f.connection->setBeforeStatementHook([&](const QString &sql) {
            if (sql.startsWith(f.statement))
                throw DbError(DbError::CommandError, QStringLiteral("refused here"));
        });
        EXPECT_FALSE(run(QStringLiteral("P&LSim")));
        // The hook refers to f, which belongs to this loop, and would also go on refusing the
        // statement in later runs, so it is taken off before the checks.
        f.connection->setBeforeStatementHook({});
        EXPECT_TRUE(shownText().contains(QStringLiteral("refused here"))) << shownText().toStdString();
        // In the second round the failure is on MainConn, yet the lines already written through
        // Conn must be gone too.
        EXPECT_TRUE(rows(QStringLiteral("TempDebit")).isEmpty());
        EXPECT_TRUE(rows(QStringLiteral("TempCredit")).isEmpty());
        EXPECT_EQ(recs(), QString());
        // In the second round the D row had already been set to 900 when the share failed; reading
        // 11.00 again shows that the transaction was rolled back.
        EXPECT_EQ(paraAmount(d), QStringLiteral("11.00"));
        EXPECT_EQ(paraAmount(e), QStringLiteral("22.00"));
    }
}

TEST_F(FinalStatementDbTest, AnotherWorkstationsStatementIsWaitedForThenTheOperatorIsTold)
{
    group(40000, 1);
    ledger(40002, QStringLiteral("PUR"), QStringLiteral("Purchase"), 40000, QStringLiteral("150"));
    const long long c = para(QStringLiteral("C"), QStringLiteral("Trading Profit"), QStringLiteral("5"));
    Conn.execute(QStringLiteral("INSERT INTO TempDebit (rec_no, ac_code) VALUES (1, 'THEIRS')"));

    // A separate session is needed, because a MySQL named lock belongs to the session that took it
    // and does not shut out that same session.
    Connection other;
    other.open(dbs().masterConnectionString());
    // Only the lock of TempRec is taken, which shows that one busy table out of the three is
    // enough to stop the run. The timeout of 0 makes the call return at once.
    other.scalar(QStringLiteral("SELECT GET_LOCK(") + SqlText::quote(WorkTableLock::lockName(MasterDbName, QStringLiteral("TempRec")))
                 + QStringLiteral(", 0)"));
    // Shortens the 20 seconds from SetUp() so that the refusal comes quickly; SetUp() restores
    // them for the next test.
    WorkTableLock::setWaitSeconds(1);
    EXPECT_FALSE(run(QStringLiteral("TradSim")));
    EXPECT_EQ(shownText(), WorkTableLock::busyMessage());
    // The other workstation's row must still be there: the tables may not be cleared before the
    // lock is obtained.
    EXPECT_EQ(rows(QStringLiteral("TempDebit")).size(), 1);
    EXPECT_EQ(paraAmount(c), QStringLiteral("5.00"));
    // Ending the session releases its lock; without this the lock taken next would time out.
    other.close();

    // A dialog that holds the tables' lock keeps it through the run.
    WorkTableLock held(Conn, MasterDbName, FinalStatementBuilder::workTables());
    ASSERT_TRUE(held.held());
    ASSERT_TRUE(run(QStringLiteral("TradSim")));
    // The run works on the same connection as the outer lock and must not release it when it
    // finishes.
    for (const QString &t : FinalStatementBuilder::workTables())
        EXPECT_TRUE(WorkTableLock::heldBy(Conn, MasterDbName, t)) << t.toStdString();
    // The remaining line is Purchase. The other workstation's row has been cleared, and a loss
    // puts no balancing line on the debit side: 0 - 150 gives the -150.00 stored below.
    EXPECT_EQ(rows(QStringLiteral("TempDebit")).size(), 1);
    EXPECT_EQ(paraAmount(c), QStringLiteral("-150.00"));
}

// Over generated ledgers of every side and kind: the trading result is the closing
// stock less the opening stock and the trading groups' balances; the balance
// sheet's debit column less its credit column is the balance-sheet groups'
// balances, the closing stock, less the result that no capital ledger takes.
TEST_F(FinalStatementDbTest, TheStatementsAddUpOverGeneratedLedgers)
{
    for (int flag = 1; flag <= 6; ++flag)
        group(50000 + flag, flag);
    // The fixed seed makes runs repeatable with a given standard library. The distributions may
    // yield other numbers elsewhere, so the expected sums are computed from the database and not
    // written down.
    std::mt19937 random(4711);
    std::uniform_int_distribution<long long> cents(-10'000'000, 10'000'000);
    // One range serves both the group choice and the index into kinds, so kinds must keep eight
    // entries.
    std::uniform_int_distribution<int> pick(0, 7);
    // The first entry is null and is stored as NULL, the second is stored as an empty string, so
    // both forms of a missing kind occur. "P" is listed twice to make parties more frequent.
    const QStringList kinds{QString(), QStringLiteral(""), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("P"),
                            QStringLiteral("R"), QStringLiteral("O"), QStringLiteral("P")};
    QStringList values;
    for (int i = 0; i < 400; ++i) {
        const int groupPick = pick(random);  // 0 no group, 7 a group that is gone
        const int ct = groupPick == 0 ? 0 : (groupPick == 7 ? 59999 : 50000 + groupPick);
        // Every ninth ledger, starting with the first, gets a zero closing balance, so that empty
        // accounts occur as well.
        const long long closing = i % 9 == 0 ? 0 : cents(random);
        const QString kind = kinds[pick(random)];
        // The amounts are drawn in cents and scaled by two places: 123456 becomes 1234.56, and the
        // range is up to 100,000.00 either way.
        values << QStringLiteral("(%1, 'L%1', 'Ledger %1', %2, %3, %4, %5)")
                      .arg(60000 + i)
                      .arg(ct)
                      .arg(kind.isNull() ? QStringLiteral("NULL") : SqlText::quote(kind),
                           Decimal::fromScaled(cents(random), 2).toString(), Decimal::fromScaled(closing, 2).toString());
    }
    MainConn.execute(QStringLiteral("INSERT INTO Master (AutoTrNo, AC_CODE, AC_NAME, CT_CODE, FLGTYPE, OP_BAL, CL_BAL) VALUES ")
                     + values.join(u','));
    ledger(70000, QStringLiteral("STK"), QStringLiteral("Stock"), 50001, QStringLiteral("1234.56"));
    para(QStringLiteral("A"), QStringLiteral("OPENING STOCK"), QStringLiteral("5000"), QStringLiteral("70000"));
    para(QStringLiteral("A"), QStringLiteral("GODOWN"), QStringLiteral("700.25"));
    para(QStringLiteral("B"), QStringLiteral("CLOSING STOCK"), QStringLiteral("8000.75"));
    const long long c = para(QStringLiteral("C"), QStringLiteral("Trading Profit"), QStringLiteral("0"));
    para(QStringLiteral("E"), QStringLiteral("CAPITAL A/C"), QStringLiteral("-4321.10"), QString(), QStringLiteral("100"));

    const auto sum = [&](const QString &sql) { return MainConn.scalar(sql).toDecimal(); };
    // Master is on MainConn while Category lives in the master database, hence the qualified name.
    // The inner join drops ledgers whose group does not exist.
    const QString groups = QStringLiteral(" FROM Master m JOIN ") + SqlText::identifier(MasterDbName)
                           + QStringLiteral(".Category g ON g.AutoTrNo = m.CT_CODE WHERE ");

    ASSERT_TRUE(run(QStringLiteral("TradSim")));
    // Ledger 70000 lies in a trading group but is subtracted separately as opening stock below;
    // left in, it would count twice.
    const Decimal tradingBalances = sum(QStringLiteral("SELECT SUM(m.CL_BAL)") + groups
                                        + QStringLiteral("g.BalFlag IN (1, 2) AND m.AutoTrNo <> 70000"));
    // The two A rows give 5000 + 700.25 = 5700.25. Before the group balances the result is 8000.75
    // - 5700.25 - 1234.56 = 1065.94; subtracting signed balances lowers it for debits and raises
    // it for credits.
    const Decimal expected = Decimal::fromText(QStringLiteral("8000.75")) - Decimal::fromText(QStringLiteral("5700.25"))
                             - Decimal::fromText(QStringLiteral("1234.56")) - tradingBalances;
    EXPECT_EQ(Decimal::fromText(paraAmount(c)).toString(), expected.toString());
    // Guards against a nearly empty statement whose sums happen to agree.
    EXPECT_GT(Conn.scalar(QStringLiteral("SELECT COUNT(*) FROM TempDebit")).toInt(), 20);

    ASSERT_TRUE(run(QStringLiteral("BalSim")));
    // The balance-sheet groups' ledgers, and those of no group or of a group that
    // is gone.
    const Decimal sheetBalances =
        sum(QStringLiteral("SELECT SUM(m.CL_BAL)") + groups + QStringLiteral("g.BalFlag IN (5, 6)"))
        + sum(QStringLiteral("SELECT SUM(m.CL_BAL) FROM Master m LEFT JOIN ") + SqlText::identifier(MasterDbName)
              + QStringLiteral(".Category g ON g.AutoTrNo = m.CT_CODE WHERE g.AutoTrNo IS NULL"));
    // Makes sure the ledgers without a valid group carry balances, or the second sum above would
    // prove nothing. ABS keeps debits and credits from cancelling out to zero.
    ASSERT_FALSE(sum(QStringLiteral("SELECT SUM(ABS(m.CL_BAL)) FROM Master m WHERE m.CT_CODE IN (0, 59999)")).isZero());
    const Decimal debit = Conn.scalar(QStringLiteral("SELECT SUM(Debit) FROM TempDebit")).toDecimal();
    const Decimal credit = Conn.scalar(QStringLiteral("SELECT SUM(credit) FROM TempCredit")).toDecimal();
    // The E row holds a loss of -4321.10, and subtracting it adds 4321.10. With the closing stock
    // the fixed part is 12321.85 on top of the ledger balances.
    EXPECT_EQ((debit - credit).toString(),
              (sheetBalances + Decimal::fromText(QStringLiteral("8000.75")) + Decimal::fromText(QStringLiteral("4321.10"))).toString());
    // Parties stand only in the two sundry lines.
    EXPECT_EQ(Conn.scalar(QStringLiteral("SELECT COUNT(*) FROM TempDebit WHERE ac_code = 'SunDbs'")).toInt(), 1);
    EXPECT_EQ(Conn.scalar(QStringLiteral("SELECT COUNT(*) FROM TempCredit WHERE ac_code = 'SunCrd'")).toInt(), 1);
    EXPECT_EQ(Conn.scalar(QStringLiteral("SELECT SUM(credit) FROM TempCredit WHERE ac_code = 'SunCrd'")).toDecimal(),
              builder.result().crAmt);
}
