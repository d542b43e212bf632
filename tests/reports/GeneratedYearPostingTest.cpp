// The ledger posting engine over a whole generated year.
#include "bench/GeneratedYear.h"
#include "tests/reports/LedgerPostingFixture.h"

#include <gtest/gtest.h>

// Every ledger of a year of 100,000 documents marked: the ledger report of the
// whole year ends at each ledger's closing balance as the documents' saves leave
// it, the bank and cash vouchers with a line on their header's own side (bank
// charges on a receipt into the bank) among them.
TEST_F(LedgerPostingTest, AWholeGeneratedYearEndsAtEveryClosingBalance)
{
    const QString yearDb = dbs().freshYear(QStringLiteral("d0082024"));
    Connection year;
    year.open(TestServer::get().connectionString(yearDb));
    GeneratedYear::fill(year);
    GeneratedYear::closeBalances(year);
    GeneratedYear::mark(year, QStringLiteral("A"), QStringLiteral("1"));
    LedgerPostingEngine wholeYear(Conn, year);
    from = QDate(2024, 4, 1);
    to = QDate(2025, 3, 31);
    PostingInputs in = inputs();
    in.cashAuto = GeneratedYear::Cash;
    in.jvAuto = GeneratedYear::Journal;
    ASSERT_TRUE(wholeYear.Ledger_Posting(in)) << messages->prompts().join(u'\n').toStdString();

    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TempMast")),
              year.scalar(QStringLiteral("SELECT COUNT(*) FROM Master")).toInt());
    // A ledger's ending: its balance at the start and its rows.
    const ResultData off = Conn.fetch(
        QStringLiteral("SELECT m.AutoTrNo, m.CL_BAL, t.balance + IFNULL(l.moved, 0) FROM %1.Master m "
                       "JOIN TempMast t ON t.party = m.AutoTrNo LEFT JOIN (SELECT party, SUM(IFNULL(debit, 0) - "
                       "IFNULL(credit, 0)) AS moved FROM Ledger GROUP BY party) l ON l.party = m.AutoTrNo "
                       "WHERE m.CL_BAL <> t.balance + IFNULL(l.moved, 0) ORDER BY m.AutoTrNo LIMIT 20")
            .arg(SqlText::identifier(yearDb)));
    QStringList listed;
    for (const auto &row : off.rows)
        listed << QStringLiteral("ledger %1: closing %2, the report ends at %3")
                      .arg(row[0].toString(), row[1].toString(), row[2].toString());
    EXPECT_TRUE(off.rows.empty()) << listed.join(u'\n').toStdString();
}
