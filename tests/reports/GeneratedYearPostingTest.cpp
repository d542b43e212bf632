// The ledger posting engine over a whole generated year.
#include "common/BalanceCheck.h"
#include "tests/reports/GeneratedYearBooks.h"
#include "tests/reports/LedgerPostingFixture.h"

#include <gtest/gtest.h>

// Every ledger of a year of 100,000 documents marked: the ledger report of the
// whole year ends at each ledger's closing balance as the documents' saves leave
// it, the bank and cash vouchers with a line on their header's own side (bank
// charges on a receipt into the bank) among them.
TEST_F(LedgerPostingTest, AWholeGeneratedYearEndsAtEveryClosingBalance)
{
    Connection year;
    const QString yearDb = openGeneratedYear(year);
    from = QDate(2024, 4, 1);
    to = QDate(2025, 3, 31);
    ASSERT_TRUE(postGeneratedYear(Conn, year, inputs())) << messages->prompts().join(u'\n').toStdString();

    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TempMast")),
              year.scalar(QStringLiteral("SELECT COUNT(*) FROM Master")).toInt());
    // A ledger's ending: its balance at the start and its rows.
    EXPECT_EQ(offTheirClosing(yearDb), QStringList{});
}

namespace {

// The documents' postings as the balance check summed them before it read each
// table once: one sum per ledger and source, a source being one posting of one
// table. The sums per ledger, and the sums of their sizes that find the ledgers
// Master lacks, must come out alike.
QString postingsPerSource(int kasarLedger, int tdsLedger)
{
    auto summed = [](const QString &ledger, const QString &amount, const QString &from) {
        return QStringLiteral("SELECT %1 AS ledger, SUM(%2) AS amount%3 GROUP BY %1").arg(ledger, amount, from);
    };
    QStringList parts;
    const struct {
        const char *header, *lines;
        int sign;
    } tables[] = {{"Inv_Mast", "Inv_Sub", 1}, {"Db_Mast", "Db_Sub", 1}, {"Pur_Mast", "Pur_Sub", -1}, {"Cr_Mast", "Cr_Sub", -1}};
    for (const auto &t : tables) {
        const QString h = QString::fromLatin1(t.header), l = QString::fromLatin1(t.lines), s = QString::number(t.sign),
                      minusS = QString::number(-t.sign);
        parts << summed(QStringLiteral("PartyAuto"), s + QStringLiteral(" * NetAmount"), QStringLiteral(" FROM ") + h);
        parts << summed(QStringLiteral("AcAuto"), minusS + QStringLiteral(" * NetAmount"), QStringLiteral(" FROM ") + h);
        for (const char *rate : {"Party_Autotrno", "Party_Autotrno1", "Party_Autotrno2", "Party_Autotrno3"}) {
            const QString from = QStringLiteral(" FROM %1 l JOIN %2 h ON h.Autotrno = l.MainAuto JOIN FormMast f ON "
                                                "f.AutoTrNo = l.TaxAuto WHERE f.%3 > 0")
                                     .arg(l, h, QString::fromLatin1(rate));
            const QString amount = QStringLiteral("IFNULL(l.TaxAmt%1, 0)").arg(QString::fromLatin1(rate).mid(14).toInt() + 1);
            parts << summed(QStringLiteral("f.") + QString::fromLatin1(rate), minusS + QStringLiteral(" * ") + amount, from);
            parts << summed(QStringLiteral("h.AcAuto"), s + QStringLiteral(" * ") + amount, from);
        }
        for (int slot = 1; slot <= 6; ++slot) {
            const QString from = QStringLiteral(" FROM %1 h JOIN INVTAX t ON t.Autotrno = h.T%2Auto WHERE t.party_autotrno > 0")
                                     .arg(h)
                                     .arg(slot);
            const QString amount = QStringLiteral("h.T%1AMT").arg(slot);
            parts << summed(QStringLiteral("t.party_autotrno"), minusS + QStringLiteral(" * ") + amount, from);
            parts << summed(QStringLiteral("h.AcAuto"), s + QStringLiteral(" * ") + amount, from);
        }
    }
    parts << summed(QStringLiteral("PartyAuto"), QStringLiteral("-AMOUNT"), QStringLiteral(" FROM PurMast"));
    parts << summed(QStringLiteral("AcAuto"), QStringLiteral("AMOUNT"), QStringLiteral(" FROM PurMast"));
    const QString payment = QStringLiteral("CASE WHEN EntryType IN ('CP','BP','JP') THEN 1 ELSE -1 END");
    parts << summed(QStringLiteral("PartyAuto"), payment + QStringLiteral(" * IFNULL(Amount, 0)"), QStringLiteral(" FROM TranEntry"));
    parts << summed(QStringLiteral("LedgerAuto"), QStringLiteral("-") + payment + QStringLiteral(" * IFNULL(Amount, 0)"),
                    QStringLiteral(" FROM TranEntry"));
    const QString side = QStringLiteral("CASE EntryType WHEN 'C' THEN 1 WHEN 'D' THEN -1 ELSE 0 END");
    const QString adjustments = QStringLiteral(" FROM B_Mast WHERE EntryType IN ('C','D')");
    parts << summed(QStringLiteral("CAST(%1 AS SIGNED)").arg(kasarLedger), side + QStringLiteral(" * IFNULL(kapatamt, 0)"), adjustments);
    parts << summed(QStringLiteral("CAST(%1 AS SIGNED)").arg(tdsLedger), side + QStringLiteral(" * IFNULL(tdsamt, 0)"), adjustments);
    parts << summed(QStringLiteral("party"), QStringLiteral("-") + side + QStringLiteral(" * (IFNULL(kapatamt, 0) + IFNULL(tdsamt, 0))"),
                    adjustments);
    parts << summed(QStringLiteral("IFNULL(cr_acc, db_acc)"),
                    QStringLiteral("CASE WHEN typetra IN ('BR','CR') THEN 1 ELSE -1 END * ABS(IFNULL(amount, 0))"),
                    QStringLiteral(" FROM mast_tra WHERE typetra IS NOT NULL AND CHAR_LENGTH(typetra) > 0 AND typetra <> 'MJ'"));
    parts << summed(QStringLiteral("code"), QStringLiteral("CASE WHEN BINARY crdb = 'C' THEN -1 ELSE 1 END * IFNULL(amount, 0)"),
                    QStringLiteral(" FROM mast_trm WHERE autotrno IS NULL OR LEFT(autotrno, 1) NOT IN ('K', 'T')"));
    return parts.join(QStringLiteral(" UNION ALL "));
}

}  // namespace

// The balance check reads each table of a whole generated year once: every
// ledger's sum, and the sum of the sizes of its postings per source (which finds
// the ledgers Master lacks), come out as they did when each posting of each
// table was summed on its own; with kasar and TDS of bill adjustments, postings
// to ledgers Master lacks that cancel out, and Null amounts among them.
TEST_F(LedgerPostingTest, TheBalanceCheckSumsAWholeYearAsEachSourceOnItsOwnDid)
{
    const QString yearDb = dbs().freshYear(QStringLiteral("d0082024"));
    Connection year;
    year.open(TestServer::get().connectionString(yearDb));
    GeneratedYear::fill(year);
    constexpr int Kasar = 21, Tds = 8;
    year.execute(QStringLiteral(
        "INSERT INTO B_Mast (Autotrno, party, bautotrno, bill_no, plflag, trsubtrno, rec_amt, kapatamt, tdsamt, EntryType) "
        "VALUES ('24A1', 1001, 'X1', '1', 'P', '24A1001', 100, 5.25, 1.50, 'C'), "
        "('24A2', 1002, 'X2', '2', 'P', '24A2001', 100, 2, NULL, 'D'), ('24A3', 1003, 'X3', '3', 'L', '24A3001', 1, 9, 9, NULL), "
        "('24A4', 1004, 'X4', '4', 'P', '24A4001', 1, NULL, 3, 'c')"));
    // A ledger Master lacks, as the party of one sale and the account of another
    // of the same amount, and an amount that is Null.
    year.execute(QStringLiteral("INSERT INTO Inv_Mast (BillNo, PartyAuto, AcAuto, NetAmount, EntryMode) VALUES "
                                "('M1', 99999, 3, 50, 1), ('M2', 1005, 99999, 50, 1), ('M3', 99998, 3, NULL, 1)"));
    auto perLedger = [&](const QString &postings) {
        QStringList rows;
        for (const auto &r : year.fetch(QStringLiteral("SELECT ledger, SUM(amount), SUM(ABS(amount)) FROM (") + postings
                                        + QStringLiteral(") p WHERE ledger IS NOT NULL GROUP BY ledger ORDER BY ledger"))
                                 .rows)
            rows << r[0].toString() + u'|' + r[1].toString() + u'|' + (r[2].isNull() ? QStringLiteral("Null") : r[2].toString());
        return rows;
    };
    const QStringList before = perLedger(postingsPerSource(Kasar, Tds));
    EXPECT_GT(before.size(), 40000);  // most of the 50,000 ledgers have postings
    EXPECT_EQ(perLedger(documentPostingsQuery(AdjustmentLedgers{Kasar, Tds})), before);
    // The check itself: a ledger moved by postings that cancel out is listed as
    // missing, one whose only posting is Null is not.
    GeneratedYear::closeBalances(year);
    year.execute(QStringLiteral("UPDATE Master SET CL_BAL = CL_BAL + 1 WHERE AutoTrNo = 1001"));
    const QStringList differences = ledgerBalanceDifferences(year, AdjustmentLedgers{});
    ASSERT_EQ(differences.size(), 2);
    EXPECT_TRUE(differences[0].startsWith(QStringLiteral("ledger=1001, stored="))) << differences[0].toStdString();
    EXPECT_EQ(differences[1], QStringLiteral("missing_ledger=99999, posted=0.00"));
}
