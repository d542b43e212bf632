// The year end of a whole generated year, as a business closes one: its documents
// posted by the data post, the trading and profit and loss accounts run with
// their closing and depreciation journals, then every carrying step into the new
// year, for a company and for a partnership firm.
#include "bench/GeneratedYear.h"
#include "common/Globals.h"
#include "maintenance/DataPost.h"
#include "maintenance/YearEndRun.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlText.h"
#include "reports/final/FinalStatementBuilder.h"
#include "reports/final/ProfitLossRun.h"
#include "tests/maintenance/YearEndFixture.h"

#include <gtest/gtest.h>

namespace {

// The generated year's further ledgers: the partners' capitals, the kasar and TDS
// ledgers, depreciation and "PLA/C" as a year opening makes it (no group).
constexpr int CapitalX = 31, CapitalY = 32, Kasar = 33, Tds = 34, Depreciation = 35, ProfitAndLoss = 36;

}  // namespace

class YearEndGeneratedTest : public YearEndFixture {
protected:
    YearEndGeneratedTest() { closingYearNo = 2024; }

    YearContext closingContext()
    {
        YearContext c = YearContext::current();
        c.yearDb = closingDb;
        GeneratedYear::describeYear(c);
        c.plAuto = ProfitAndLoss;
        c.depriAuto = Depreciation;
        c.autoVouchers.kapatAuto = Kasar;
        c.autoVouchers.tdsAuto = Tds;
        c.autoVouchers.kapatStyle = QStringLiteral("B");
        c.autoVouchers.tdsStyle = QStringLiteral("M");
        c.autoVouchers.yearEndDate = c.yearEndDate;
        return c;
    }

    // The year made, posted and closed: its books balance, its results in PARA and
    // its closing journals posted.
    void closeTheYear(bool firm)
    {
        GeneratedYear::fill(closing);
        GeneratedYear::addKasarAndTds(closing);
        GeneratedYear::addFinalAccounts(closing, dbs().masterName());
        closing.execute(QStringLiteral("INSERT INTO Master (AutoTrNo, AC_CODE, AC_NAME, CT_CODE, OP_BAL, CL_BAL) VALUES "
                                       "(%1, 'CAPX', 'X CAPITAL', 905, 0, 0), (%2, 'CAPY', 'Y CAPITAL', 905, -300000, 0), "
                                       "(%3, 'KASAR A/C', 'KASAR ACCOUNT', 903, 0, 0), (%4, 'TDS A/C', 'TDS ACCOUNT', 906, 0, 0), "
                                       "(%5, 'DEPRECIATION A/C', 'DEPRECIATION ACCOUNT', 903, 0, 0), "
                                       "(%6, 'PLA/C', 'P&L ACCOUNT', NULL, 0, 0)")
                             .arg(CapitalX)
                             .arg(CapitalY)
                             .arg(Kasar)
                             .arg(Tds)
                             .arg(Depreciation)
                             .arg(ProfitAndLoss));
        // The opening stock on its ledger, as the last year end opened it.
        closing.execute(QStringLiteral("UPDATE Master SET OP_BAL = (SELECT Amount FROM PARA WHERE fd_Type = 'A') WHERE AutoTrNo = %1")
                            .arg(GeneratedYear::StockLedger));
        closing.execute(QStringLiteral("UPDATE PARA SET Amount = 0 WHERE fd_Type = 'A'"));
        // Every sale and purchase keeps its outstanding bill under its bill code.
        closing.execute(QStringLiteral("UPDATE Inv_Mast SET ACAutotrno = CONCAT('24S', LPAD(Autotrno, 8, '0'))"));
        closing.execute(QStringLiteral("UPDATE Pur_Mast SET ACAutotrno = CONCAT('24P', LPAD(Autotrno, 8, '0'))"));
        // Fixed assets among the parties of the asset side.
        closing.execute(QStringLiteral("UPDATE Master SET DeprecitionReq = 1, DeprecitionRate = 15, OP_BAL = ABS(OP_BAL) + 1000 "
                                       "WHERE AutoTrNo BETWEEN 2001 AND 2400 AND AutoTrNo % 2 = 1 AND AutoTrNo % 50 <> 0"));
        // The books open balanced: the first partner's capital (the company's
        // share capital) takes the difference.
        closing.execute(QStringLiteral("UPDATE Master m JOIN (SELECT SUM(IFNULL(OP_BAL, 0)) AS total FROM Master) t SET "
                                       "m.OP_BAL = -t.total WHERE m.AutoTrNo = %1")
                            .arg(CapitalX));
        if (firm) {
            closing.execute(QStringLiteral("UPDATE PARA SET Db_Acc = %1, Cap_per = 60 WHERE fd_Type = 'E'").arg(CapitalX));
            closing.execute(QStringLiteral("INSERT INTO PARA (fd_Type, Name, Amount, Db_Acc, Cap_per) VALUES "
                                           "('E', 'Y CAPITAL', 0, %1, 40)")
                                .arg(CapitalY));
        }

        DataPost::Settings post;
        post.context = closingContext();
        post.selection.from = QDate(2024, 4, 1);
        post.selection.to = QDate(2025, 3, 31);
        post.masterDb = dbs().masterName();
        post.companyNo = 7;
        post.today = QDate(2025, 4, 2);
        {
            Connection own;
            own.open(TestServer::get().connectionString(closingDb));
            const DataPost::Outcome o = DataPost::run(own, post);
            ASSERT_TRUE(o.done()) << o.message.toStdString();
        }
        ASSERT_EQ(one(closing, QStringLiteral("SELECT SUM(CL_BAL) FROM Master")), QStringLiteral("0.00"));

        FinalStatementBuilder builder(Conn, closing);
        FinalStatementBuilder::Setup setup;
        setup.masterDbName = dbs().masterName();
        setup.isFirm = firm;
        setup.reportPurpose = QStringLiteral("TradSim");
        builder.Db_Load(setup);
        ASSERT_TRUE(builder.Insert_Record());
        setup.reportPurpose = QStringLiteral("P&LSim");
        ASSERT_TRUE(ProfitLossRun::View(builder, closing, ProfitLossRun::forOpenYear(setup, closingContext())))
            << messages->prompts().join(u'\n').toStdString();
        ASSERT_GT(closing.scalar(QStringLiteral("SELECT COUNT(*) FROM mast_tra WHERE autotrno LIKE '24DEP%'")).toInt(), 10);
        ASSERT_EQ(one(closing, QStringLiteral("SELECT SUM(CL_BAL) FROM Master")), QStringLiteral("0.00"));
    }

    YearEndRun::Outcome yearEnd()
    {
        YearEndRun::Options o;
        o.closingBalance = o.pendingBill = o.parameters = o.unclearedBank = o.masters = o.items = true;
        return yearEnd(o);
    }
    YearEndRun::Outcome yearEnd(const YearEndRun::Options &o)
    {
        YearEndRun::Settings s = settingsWith(o);
        s.context = closingContext();
        return YearEndRun::run(Conn, SrvConn, closing, newYear, s);
    }

    // Every table of the new year, each as its checksum; the counts of the takes
    // of its locks aside (every run takes the new year's lock once more).
    QStringList newYearTables()
    {
        QStringList out;
        const ResultData tables = SrvConn.fetch(QStringLiteral("SELECT table_name FROM information_schema.tables WHERE "
                                                               "table_schema = %1 AND table_name NOT IN ('HoldTake', "
                                                               "'UnitMark') "
                                                               "ORDER BY table_name")
                                                    .arg(SqlText::quote(newDb)));
        for (const auto &row : tables.rows) {
            const QString name = SqlText::identifier(newDb) + u'.' + SqlText::identifier(row[0].toString());
            out << row[0].toString() + u' '
                       + SrvConn.fetch(QStringLiteral("CHECKSUM TABLE ") + name).rows.front()[1].toString();
        }
        return out;
    }

    void carryAndCheck(bool firm)
    {
        ASSERT_NO_FATAL_FAILURE(closeTheYear(firm));
        const YearEndRun::Outcome first = yearEnd();
        ASSERT_TRUE(first.done()) << first.message.toStdString();

        EXPECT_EQ(one(newYear, QStringLiteral("SELECT SUM(OP_BAL) FROM Master")), QStringLiteral("0.00"));
        // The balance-sheet ledgers at their closing balances, the journals' included.
        EXPECT_EQ(one(newYear, QStringLiteral("SELECT COUNT(*) FROM Master x JOIN %1.Master m ON m.AC_Code = x.AC_Code "
                                              "JOIN %2.Category c ON c.AutoTrNo = m.CT_CODE WHERE c.BalFlag IN (5, 6) AND "
                                              "x.OP_BAL <> m.CL_BAL")
                                   .arg(SqlText::identifier(closingDb), SqlText::identifier(dbs().masterName()))),
                  QStringLiteral("0"));
        EXPECT_EQ(one(newYear, QStringLiteral("SELECT CONCAT(OP_BAL, '/', CL_BAL) FROM Master WHERE AutoTrNo = %1")
                                   .arg(GeneratedYear::StockLedger)),
                  one(closing, QStringLiteral("SELECT CONCAT(Amount, '/', Amount) FROM PARA WHERE fd_Type = 'B'")));
        const QString result = one(closing, QStringLiteral("SELECT -Amount FROM PARA WHERE fd_Type = 'D'"));
        EXPECT_EQ(one(newYear, QStringLiteral("SELECT OP_BAL FROM Master WHERE AC_Code = 'PLA/C'")),
                  firm ? QStringLiteral("0.00") : result);
        // Every bill with something outstanding comes.
        const QString outstanding = one(closing, QStringLiteral("SELECT COUNT(*) FROM A_Mast WHERE ROUND(bill_amt - rec_amt, 2) <> 0"));
        EXPECT_GT(outstanding.toInt(), 40000);
        EXPECT_EQ(one(newYear, QStringLiteral("SELECT COUNT(*) FROM A_Mast")), outstanding);

        // A second run with no new-year work changes nothing.
        const QStringList before = newYearTables();
        const YearEndRun::Outcome second = yearEnd();
        ASSERT_TRUE(second.done()) << second.message.toStdString();
        EXPECT_EQ(newYearTables(), before);
    }
};

TEST_F(YearEndGeneratedTest, ACompanysNextYearOpensBalancedWithItsResultInPLAC)
{
    carryAndCheck(false);
}

TEST_F(YearEndGeneratedTest, AFirmsNextYearOpensBalancedWithItsResultInItsCapitals)
{
    carryAndCheck(true);
}

// Whatever set of "Closing Balance" and "Para Entry" a run ticks, on a new year or
// again over one (a late correction in the closing year), the new year's openings
// sum to zero and the stock ledger opens at the closing stock whenever the
// ledgers were carried. One closed year serves every sequence; the new year is
// made again before each.
TEST_F(YearEndGeneratedTest, EverySetOfClosingBalanceAndParaEntryLeavesTheOpeningsBalanced)
{
    ASSERT_NO_FATAL_FAILURE(closeTheYear(false));
    const QString closingStock = one(closing, QStringLiteral("SELECT Amount FROM PARA WHERE fd_Type = 'B'"));
    ASSERT_NE(closingStock, QStringLiteral("0.00"));
    struct Run {
        bool closingBalance, parameters;
    };
    const Run balances{true, false}, para{false, true}, both{true, true};
    struct Case {
        const char *name;
        std::vector<Run> runs;
    };
    const Case cases[] = {
        {"Closing Balance alone, twice", {balances, balances}},
        {"Para Entry alone, twice", {para, para}},
        {"both, twice", {both, both}},
        {"both, then Closing Balance again", {both, balances}},
        {"Closing Balance, then Para Entry", {balances, para}},
        {"Para Entry, then Closing Balance", {para, balances}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        newYear.close();
        SrvConn.execute(QStringLiteral("Drop Database IF EXISTS ") + SqlText::identifier(newDb));
        bool carried = false;
        for (size_t n = 0; n < c.runs.size(); ++n) {
            SCOPED_TRACE(n == 0 ? "first run" : "run again");
            YearEndRun::Options o;
            o.closingBalance = c.runs[n].closingBalance;
            o.parameters = c.runs[n].parameters;
            const YearEndRun::Outcome outcome = yearEnd(o);
            ASSERT_TRUE(outcome.done()) << outcome.message.toStdString();
            carried = carried || o.closingBalance;
            EXPECT_EQ(one(newYear, QStringLiteral("SELECT CAST(IFNULL(SUM(OP_BAL), 0) AS DECIMAL(15, 2)) FROM Master")),
                      QStringLiteral("0.00"));
            if (carried) {
                EXPECT_EQ(one(newYear, QStringLiteral("SELECT OP_BAL FROM Master WHERE AutoTrNo = %1").arg(GeneratedYear::StockLedger)),
                          closingStock);
            }
        }
    }
}
