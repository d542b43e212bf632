// The ledger posting engine in the second report dialog's mode (datewise trial
// balance, negative cash and bank register): the rows it writes for bills, their
// taxes, single-line and multi-line vouchers, the balances at the start of the
// period, and a whole generated year ending at every ledger's closing balance.
#include "tests/reports/GeneratedYearBooks.h"
#include "tests/reports/LedgerPostingFixture.h"

#include <gtest/gtest.h>

namespace {

enum : int { Cash = 1, Journal = 2, Bank = 11, S = 40, P = 41, Sales = 42, V = 43, W = 44, Other = 45, L57 = 57 };

}  // namespace

class SecondReportPostingTest : public LedgerPostingTest {
protected:
    void SetUp() override
    {
        LedgerPostingTest::SetUp();
        ledger(Cash, QStringLiteral("CASH A/C"), QStringLiteral("CASH ACCOUNT"));
        ledger(Journal, QStringLiteral("JV A/C"), QStringLiteral("JV ACCOUNT"));
        ledger(Bank, QStringLiteral("SBI"), QStringLiteral("State Bank"));
        ledger(S, QStringLiteral("S01"), QStringLiteral("North Traders"));
        ledger(P, QStringLiteral("P01"), QStringLiteral("Purchase A/c"));
        ledger(Sales, QStringLiteral("SAL"), QStringLiteral("Sales A/c"));
        ledger(V, QStringLiteral("VAT"), QStringLiteral("Tax A/c"));
        ledger(W, QStringLiteral("FRT"), QStringLiteral("Freight"));
        ledger(Other, QStringLiteral("OTH"), QStringLiteral("Other Tax"));
        // Form 1: component 1 on V, the others without a ledger of their own.
        MainConn.execute(QStringLiteral("INSERT INTO FormMast (AutoTrNo, Code, Party_Autotrno, Party_Autotrno1, Party_Autotrno2, "
                                        "Party_Autotrno3) VALUES (1, 'F', %1, 0, 0, 0)")
                             .arg(V));
        MainConn.execute(QStringLiteral("INSERT INTO INVTAX (Autotrno, TAXNAME, party_autotrno) VALUES (1, 'FREIGHT', %1), "
                                        "(2, 'OTHER', %2)")
                             .arg(W)
                             .arg(Other));
    }

    bool runSecond(const QString &yearDb = QStringLiteral("D0012024tavrelon"))
    {
        return run(inputs(PostingInputs::Mode::SecondReport, yearDb));
    }
    void markOnly(const QString &ids)
    {
        MainConn.execute(QStringLiteral("UPDATE Master SET branchstr = IF(AutoTrNo IN (%1), 'A', NULL)").arg(ids));
    }
    Row only(int party)
    {
        const auto r = rowsOf(party);
        EXPECT_EQ(r.size(), 1u) << party;
        return r.empty() ? Row() : r[0];
    }
    // A ledger's balance at the end of the period as the report reads it.
    QString ending(int party) const
    {
        return text(Conn.scalar(QStringLiteral("SELECT t.balance + IFNULL((SELECT SUM(IFNULL(debit, 0) - IFNULL(credit, 0)) "
                                               "FROM Ledger l WHERE l.party = t.party), 0) FROM TempMast t WHERE t.party = %1")
                                    .arg(party)));
    }
};

TEST_F(SecondReportPostingTest, TheWorkTablesCarryTheCompanyKeysThePeriodAndTheOpenings)
{
    ledger(L57, QStringLiteral("L57"), QStringLiteral("Ledger 57"), QStringLiteral("100"));
    voucherLine(QStringLiteral("24A0000012001001"), QStringLiteral("24A0000012001"), QStringLiteral("BR"),
                QStringLiteral("2024-06-01"), L57, Bank, 0, QStringLiteral("C"), QStringLiteral("10"));
    // The day before the period, twice: one opening, no row.
    tranEntry(1, QStringLiteral("CR"), QStringLiteral("2024-05-31"), Cash, L57, QStringLiteral("30"));
    tranEntry(2, QStringLiteral("CP"), QStringLiteral("2024-05-31"), Cash, L57, QStringLiteral("5"));
    ASSERT_TRUE(runSecond());

    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TempMast WHERE party = 57 AND comp_party = '00157' AND comp_auto = 1")), 1);
    const Row r = only(L57);
    EXPECT_EQ(r.value(QStringLiteral("cauto")), QStringLiteral("24A0000012001001"));
    EXPECT_EQ(r.value(QStringLiteral("fd_date")).left(10), QStringLiteral("2024-06-01"));
    EXPECT_EQ(r.value(QStringLiteral("comp_auto")), QStringLiteral("1"));
    EXPECT_EQ(balanceOf(L57), QStringLiteral("75.00"));  // 100 - 30 + 5
    // A marked ledger without postings keeps its opening balance; the cash and the
    // bank have theirs from the entries and the line.
    EXPECT_EQ(balanceOf(Other), QStringLiteral("0.00"));
    EXPECT_EQ(balanceOf(Cash), QStringLiteral("25.00"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TempMast")), 10);

    // No ledger marked: both tables empty.
    markOnly(QStringLiteral("0"));
    ASSERT_TRUE(runSecond());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Ledger")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TempMast")), 0);
}

TEST_F(SecondReportPostingTest, APurchaseBillPostsItsPartyItsAccountAndItsTaxLedger)
{
    bill(QStringLiteral("Pur_Mast"), 123, QStringLiteral("2024-06-10"), S, P, QStringLiteral("1180"));
    line(QStringLiteral("Pur_Sub"), 123, 1, QStringLiteral("180"));
    ASSERT_TRUE(runSecond());

    const Row s = only(S);
    EXPECT_EQ(s.value(QStringLiteral("credit")), QStringLiteral("1180.00"));
    EXPECT_EQ(s.value(QStringLiteral("debit")), QStringLiteral("<null>"));
    EXPECT_EQ(s.value(QStringLiteral("amount")), QStringLiteral("<null>"));
    EXPECT_EQ(s.value(QStringLiteral("fd_desc")), QStringLiteral("[P01]  Purchase A/c"));
    EXPECT_EQ(s.value(QStringLiteral("agns_ac")), QString::number(P));
    EXPECT_EQ(s.value(QStringLiteral("trno")), QStringLiteral("B-123"));  // the voucher's number, not the supplier's
    EXPECT_EQ(s.value(QStringLiteral("cauto")), QStringLiteral("123001"));
    EXPECT_EQ(s.value(QStringLiteral("typetra")), QStringLiteral("PB"));
    const Row p = only(P);
    EXPECT_EQ(p.value(QStringLiteral("debit")), QStringLiteral("1000.00"));
    EXPECT_EQ(p.value(QStringLiteral("amount")), QStringLiteral("<null>"));
    EXPECT_EQ(p.value(QStringLiteral("fd_desc")), QStringLiteral("[S01]  North Traders"));
    EXPECT_EQ(p.value(QStringLiteral("cauto")), QStringLiteral("123001"));
    const Row v = only(V);
    EXPECT_EQ(v.value(QStringLiteral("debit")), QStringLiteral("180.00"));
    EXPECT_EQ(v.value(QStringLiteral("cauto")), QStringLiteral("1123"));
    EXPECT_EQ(v.value(QStringLiteral("trno")), QStringLiteral("B-123"));

    // Only the supplier marked: its row alone.
    markOnly(QString::number(S));
    ASSERT_TRUE(runSecond());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Ledger")), 1);
    EXPECT_EQ(only(S).value(QStringLiteral("credit")), QStringLiteral("1180.00"));

    // The same bill the day before the period: openings only.
    markOnly(QStringLiteral("%1, %2, %3").arg(S).arg(P).arg(V));
    MainConn.execute(QStringLiteral("UPDATE Pur_Mast SET BillDate = '2024-05-31'"));
    ASSERT_TRUE(runSecond());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Ledger")), 0);
    EXPECT_EQ(balanceOf(S), QStringLiteral("-1180.00"));
    EXPECT_EQ(balanceOf(P), QStringLiteral("1000.00"));
    EXPECT_EQ(balanceOf(V), QStringLiteral("180.00"));
}

TEST_F(SecondReportPostingTest, ASaleTakesItsTaxesApartOnTheirOwnLedgers)
{
    bill(QStringLiteral("Inv_Mast"), 123, QStringLiteral("2024-06-10"), S, Sales, QStringLiteral("1200"),
         QStringLiteral("T1Auto = 1, T1AMT = 50"));
    line(QStringLiteral("Inv_Sub"), 123, 1, QStringLiteral("100"));
    line(QStringLiteral("Inv_Sub"), 123, 1, QStringLiteral("50"));
    ASSERT_TRUE(runSecond());

    const Row v = only(V);
    EXPECT_EQ(v.value(QStringLiteral("credit")), QStringLiteral("150.00"));
    EXPECT_EQ(v.value(QStringLiteral("fd_desc")), QStringLiteral(" [ S01 ]  - North Traders"));
    EXPECT_EQ(v.value(QStringLiteral("agns_ac")), QString::number(S));
    EXPECT_EQ(v.value(QStringLiteral("cauto")), QStringLiteral("1123"));
    const Row w = only(W);
    EXPECT_EQ(w.value(QStringLiteral("credit")), QStringLiteral("50.00"));
    EXPECT_EQ(w.value(QStringLiteral("fd_desc")), QStringLiteral("[S01]  North Traders"));
    EXPECT_EQ(w.value(QStringLiteral("agns_code")), QStringLiteral("FRT"));
    EXPECT_EQ(w.value(QStringLiteral("cauto")), QStringLiteral("123001"));
    EXPECT_EQ(only(Sales).value(QStringLiteral("credit")), QStringLiteral("1000.00"));  // 1200 - 150 - 50
    EXPECT_EQ(only(S).value(QStringLiteral("debit")), QStringLiteral("1200.00"));
    EXPECT_EQ(text(Conn.scalar(QStringLiteral("SELECT SUM(IFNULL(debit, 0)) - SUM(IFNULL(credit, 0)) FROM Ledger"))),
              QStringLiteral("0.00"));

    // A tax ledger that is not selected gets no row.
    markOnly(QStringLiteral("%1, %2").arg(S).arg(Sales));
    ASSERT_TRUE(runSecond());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Ledger WHERE party IN (%1, %2)").arg(V).arg(W)), 0);
}

// A negative other tax stays on its side's rule: a purchase's shows as a credit of
// its size, a sale's as a negative credit; either way the ledger ends where the
// document's save leaves it.
TEST_F(SecondReportPostingTest, ANegativeOtherTaxKeepsItsSideRule)
{
    bill(QStringLiteral("Pur_Mast"), 7, QStringLiteral("2024-06-10"), S, P, QStringLiteral("480"),
         QStringLiteral("T1Auto = 2, T1AMT = -20"));
    bill(QStringLiteral("Inv_Mast"), 8, QStringLiteral("2024-06-10"), S, Sales, QStringLiteral("480"),
         QStringLiteral("T1Auto = 2, T1AMT = -20"));
    ASSERT_TRUE(runSecond());
    const auto other = rowsOf(Other);
    ASSERT_EQ(other.size(), 2u);
    EXPECT_EQ(other[0].value(QStringLiteral("typetra")), QStringLiteral("PB"));
    EXPECT_EQ(other[0].value(QStringLiteral("credit")), QStringLiteral("20.00"));
    EXPECT_EQ(other[0].value(QStringLiteral("debit")), QStringLiteral("<null>"));
    EXPECT_EQ(other[1].value(QStringLiteral("typetra")), QStringLiteral("SB"));
    EXPECT_EQ(other[1].value(QStringLiteral("credit")), QStringLiteral("-20.00"));
    EXPECT_EQ(ending(Other), QStringLiteral("0.00"));   // -20 from the purchase, +20 from the sale
    EXPECT_EQ(ending(P), QStringLiteral("500.00"));     // 480 less a tax of -20
    EXPECT_EQ(ending(Sales), QStringLiteral("-500.00"));
}

TEST_F(SecondReportPostingTest, AVoucherLinePostsItsHeaderAndItsOwnAccount)
{
    voucherLine(QStringLiteral("R001"), QStringLiteral("R"), QStringLiteral("BR"), QStringLiteral("2024-06-05"), S, Bank, 0,
                QStringLiteral("C"), QStringLiteral("1000.00"), QStringLiteral("June bills"));
    MainConn.execute(QStringLiteral("INSERT INTO B_Mast (trsubtrno, bill_no, party) VALUES ('R001', 'S-9', %1)").arg(S));
    // A balanced journal whose header ledger is selected.
    voucherLine(QStringLiteral("J001"), QStringLiteral("J"), QStringLiteral("MJ"), QStringLiteral("2024-06-07"), P, Journal, 0,
                QStringLiteral("D"), QStringLiteral("500.00"), QStringLiteral("transfer"));
    voucherLine(QStringLiteral("J002"), QStringLiteral("J"), QStringLiteral("MJ"), QStringLiteral("2024-06-07"), Sales, Journal,
                0, QStringLiteral("C"), QStringLiteral("500.00"), QStringLiteral("transfer"));
    ASSERT_TRUE(runSecond());

    const Row bank = only(Bank);
    EXPECT_EQ(bank.value(QStringLiteral("debit")), QStringLiteral("1000.00"));
    EXPECT_EQ(bank.value(QStringLiteral("amount")), QStringLiteral("1000.00"));
    EXPECT_EQ(bank.value(QStringLiteral("fd_desc")), QStringLiteral("[S01]  North Traders    June bills"));
    EXPECT_EQ(bank.value(QStringLiteral("agns_ac")), QStringLiteral("<null>"));
    const Row party = only(S);
    EXPECT_EQ(party.value(QStringLiteral("credit")), QStringLiteral("1000.00"));
    EXPECT_EQ(party.value(QStringLiteral("amount")), QStringLiteral("-1000.00"));
    // The header account and the narration, no bill list.
    EXPECT_EQ(party.value(QStringLiteral("fd_desc")), QStringLiteral("[SBI]  State Bank   June bills"));
    EXPECT_EQ(party.value(QStringLiteral("agns_ac")), QStringLiteral("<null>"));
    // The journal's lines name the journal ledger's code alone.
    EXPECT_EQ(only(P).value(QStringLiteral("fd_desc")), QStringLiteral("[JV A/C]  transfer"));
    const auto journal = rowsOf(Journal);
    ASSERT_EQ(journal.size(), 2u);
    EXPECT_EQ(ending(Journal), QStringLiteral("0.00"));

    // The same lines before the period: openings of opposite signs, no rows.
    MainConn.execute(QStringLiteral("UPDATE mast_trm SET tr_date = '2024-05-31'"));
    ASSERT_TRUE(runSecond());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Ledger")), 0);
    EXPECT_EQ(balanceOf(Bank), QStringLiteral("1000.00"));
    EXPECT_EQ(balanceOf(S), QStringLiteral("-1000.00"));
    EXPECT_EQ(balanceOf(Journal), QStringLiteral("0.00"));
}

TEST_F(SecondReportPostingTest, ASingleLineVoucherNamesItsOtherSideAndClosesThePartysText)
{
    tranEntry(1, QStringLiteral("CR"), QStringLiteral("2024-06-05"), Cash, S, QStringLiteral("250"), QString(),
              QStringLiteral("CH9"));
    ASSERT_TRUE(runSecond());
    const Row party = only(S);
    EXPECT_EQ(party.value(QStringLiteral("credit")), QStringLiteral("250.00"));
    EXPECT_EQ(party.value(QStringLiteral("amount")), QStringLiteral("-250.00"));
    EXPECT_EQ(party.value(QStringLiteral("fd_desc")), QStringLiteral("CASH ACCOUNT   ]"));
    EXPECT_EQ(party.value(QStringLiteral("agns_ac")), QString::number(Cash));
    EXPECT_EQ(party.value(QStringLiteral("typetra")), QStringLiteral("CRec"));
    EXPECT_EQ(party.value(QStringLiteral("chequeno")), QStringLiteral("<null>"));
    const Row cash = only(Cash);
    EXPECT_EQ(cash.value(QStringLiteral("debit")), QStringLiteral("250.00"));
    EXPECT_EQ(cash.value(QStringLiteral("amount")), QStringLiteral("250.00"));
    EXPECT_EQ(cash.value(QStringLiteral("fd_desc")), QStringLiteral("North Traders   "));
    EXPECT_EQ(cash.value(QStringLiteral("cauto")), party.value(QStringLiteral("cauto")));

    // A negative payment moves both ledgers the other way, as its save does, and
    // shows its size in the other column.
    tranEntry(2, QStringLiteral("BP"), QStringLiteral("2024-06-06"), Bank, S, QStringLiteral("-40"));
    ASSERT_TRUE(runSecond());
    const auto refund = rows(QStringLiteral("typetra = 'BPay'"));
    ASSERT_EQ(refund.size(), 2u);
    EXPECT_EQ(refund[0].value(QStringLiteral("party")), QString::number(S));
    EXPECT_EQ(refund[0].value(QStringLiteral("credit")), QStringLiteral("40.00"));
    EXPECT_EQ(refund[0].value(QStringLiteral("amount")), QStringLiteral("-40.00"));
    EXPECT_EQ(refund[1].value(QStringLiteral("party")), QString::number(Bank));
    EXPECT_EQ(refund[1].value(QStringLiteral("debit")), QStringLiteral("40.00"));
    EXPECT_EQ(refund[1].value(QStringLiteral("amount")), QStringLiteral("40.00"));
    EXPECT_EQ(ending(S), QStringLiteral("-290.00"));
}

// Every ledger of a generated year marked (sales of both periods, purchases,
// notes, unregistered dealers' purchases, single-line and multi-line vouchers,
// negative documents among them), from the middle of the year to its end: each
// ledger's balance at the start and its rows end at its closing balance, and the
// rows' debits and credits agree.
TEST_F(SecondReportPostingTest, AGeneratedYearEndsAtEveryClosingBalanceAndBalances)
{
    Connection year;
    const QString yearDb = openGeneratedYear(year);
    from = QDate(2024, 10, 1);
    to = QDate(2025, 3, 31);
    ASSERT_TRUE(postGeneratedYear(Conn, year, inputs(PostingInputs::Mode::SecondReport))) << messages->prompts().join(u'\n').toStdString();

    EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM Ledger WHERE typetra = 'RCM'")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TempMast")), year.scalar(QStringLiteral("SELECT COUNT(*) FROM Master")).toInt());
    EXPECT_EQ(offTheirClosing(yearDb), QStringList{});
    EXPECT_EQ(text(Conn.scalar(QStringLiteral("SELECT SUM(IFNULL(debit, 0)) - SUM(IFNULL(credit, 0)) FROM Ledger"))),
              QStringLiteral("0.00"));
}
