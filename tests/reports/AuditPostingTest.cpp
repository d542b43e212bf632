// The audit registers' posting: every purchase or sale bill of the period filed
// under its own account, its net amount against the party, the account amount on
// the other side, a row per tax ledger of each component and per other tax with a
// ledger; and two workstations' registers kept apart.
#include "tests/reports/LedgerPostingFixture.h"

#include "platform/MessageLayer.h"

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

namespace {

enum : int { Party = 40, Account = 41, Cgst = 50, Sgst = 51, Cess = 52, Cgst2 = 53, Freight = 44, Other = 45 };

}  // namespace

class AuditPostingTest : public LedgerPostingTest {
protected:
    void SetUp() override
    {
        LedgerPostingTest::SetUp();
        ledger(Party, QStringLiteral("S01"), QStringLiteral("North Traders"), QStringLiteral("0"), QString());
        ledger(Account, QStringLiteral("P01"), QStringLiteral("Purchase A/c"), QStringLiteral("0"), QString());
        ledger(Cgst, QStringLiteral("CG"), QStringLiteral("CGST A/c"));
        ledger(Sgst, QStringLiteral("SG"), QStringLiteral("SGST A/c"));
        ledger(Cess, QStringLiteral("CS"), QStringLiteral("Cess A/c"));
        ledger(Cgst2, QStringLiteral("CG2"), QStringLiteral("CGST Branch"));
        ledger(Freight, QStringLiteral("FRT"), QStringLiteral("Freight"));
        ledger(Other, QStringLiteral("OTH"), QStringLiteral("Other Tax"));
        // 1: CGST and SGST; 2: the same with the cess (component 4); 3: component 1
        // to another ledger; 4: component 1 only, component 2 without a ledger.
        MainConn.execute(QStringLiteral("INSERT INTO FormMast (AutoTrNo, Code, Party_Autotrno, Party_Autotrno1, Party_Autotrno2, "
                                        "Party_Autotrno3) VALUES (1, 'G18', %1, %2, 0, 0), (2, 'GC', %1, %2, 0, %3), "
                                        "(3, 'G18B', %4, %2, 0, 0), (4, 'G9', %1, 0, 0, 0)")
                             .arg(Cgst)
                             .arg(Sgst)
                             .arg(Cess)
                             .arg(Cgst2));
        // 1 freight on its ledger, 2 without a ledger (Null), 3 another tax.
        MainConn.execute(QStringLiteral("INSERT INTO INVTAX (Autotrno, TAXNAME, party_autotrno) VALUES (1, 'FREIGHT', %1), "
                                        "(2, 'PACKING', NULL), (3, 'OTHER', %2)")
                             .arg(Freight)
                             .arg(Other));
    }

    static QString header(bool purchase) { return purchase ? QStringLiteral("Pur_Mast") : QStringLiteral("Inv_Mast"); }
    static QString lines(bool purchase) { return purchase ? QStringLiteral("Pur_Sub") : QStringLiteral("Inv_Sub"); }
    bool audit(const QString &purpose, const QString &yearDb = QStringLiteral("D0012024tavrelon"))
    {
        PostingInputs in = inputs(PostingInputs::Mode::SecondReport, yearDb);
        in.reportPurpose = purpose;
        return engine.Audit_Posting(in);
    }
    bool audit(bool purchase) { return audit(purchase ? QStringLiteral("PurAuditReg") : QStringLiteral("SaleAuditReg")); }
    // The rows as the register shows them, in the order written.
    QStringList shown(const QString &where = QStringLiteral("1")) const
    {
        return rowTexts(Conn, QStringLiteral("SELECT party, autotrno, trno, typetra, fd_desc, debit, credit, cauto, agns_ac, "
                                             "agns_code, agns_name, LetterRec FROM Ledger WHERE ")
                                  + where + QStringLiteral(" ORDER BY ID"));
    }
    // Debit less credit over all rows: 0 when every bill's rows balance.
    QString imbalance() const
    {
        return Conn.scalar(QStringLiteral("SELECT SUM(IFNULL(debit, 0) - IFNULL(credit, 0)) FROM Ledger")).toString();
    }
};

// The worked bill both ways: net 1180 with CGST and SGST of 90 each.
TEST_F(AuditPostingTest, APurchaseCreditsItsNetAndDebitsItsAccountAndTaxesASaleTheReverse)
{
    for (bool purchase : {true, false}) {
        SCOPED_TRACE(purchase);
        bill(header(purchase), 57, QStringLiteral("2024-06-10"), Party, Account, QStringLiteral("1180"));
        line(lines(purchase), 57, 1, QStringLiteral("90"), QStringLiteral("90"));
        ASSERT_TRUE(audit(purchase));
        const QString type = purchase ? QStringLiteral("PB") : QStringLiteral("SB");
        auto sides = [&](const char *debitSide, const char *creditSide, bool ownSide) -> QString {
            // The purchase's own side is the debit, the sale's the credit.
            return ownSide == purchase ? QString::fromLatin1(debitSide) + QStringLiteral("|-")
                                       : QStringLiteral("-|") + QString::fromLatin1(creditSide);
        };
        const QString bill = QStringLiteral("41|57|B-57|") + type + u'|';
        EXPECT_EQ(shown(), (QStringList{
                               bill + QStringLiteral("[P01]  Purchase A/c|") + sides("1180.00", "1180.00", false)
                                   + QStringLiteral("|57001|40|S01|North Traders|-"),
                               bill + QStringLiteral("[S01]  North Traders|") + sides("1000.00", "1000.00", true)
                                   + QStringLiteral("|57001|41|P01|Purchase A/c|-"),
                               bill + QStringLiteral(" [ S01 ]  - North Traders|") + sides("90.00", "90.00", true)
                                   + QStringLiteral("|157|50|CG|CGST A/c|3"),
                               bill + QStringLiteral(" [ S01 ]  - North Traders|") + sides("90.00", "90.00", true)
                                   + QStringLiteral("|157|51|SG|SGST A/c|3"),
                           }));
        EXPECT_EQ(imbalance(), QStringLiteral("0.00"));
    }
}

// Both days of the period are in it, a bill late on the last day too; the days
// around it are not. A bill without taxes is two rows of its net amount.
TEST_F(AuditPostingTest, ThePeriodBothDaysIncludedAndABillWithoutTaxesIsTwoRows)
{
    bill(QStringLiteral("Pur_Mast"), 1, QStringLiteral("2024-05-31"), Party, Account, QStringLiteral("10"));
    bill(QStringLiteral("Pur_Mast"), 2, QStringLiteral("2024-06-01"), Party, Account, QStringLiteral("20"));
    bill(QStringLiteral("Pur_Mast"), 3, QStringLiteral("2024-06-30 18:30:00"), Party, Account, QStringLiteral("30"));
    bill(QStringLiteral("Pur_Mast"), 4, QStringLiteral("2024-07-01"), Party, Account, QStringLiteral("40"));
    ASSERT_TRUE(audit(true));
    EXPECT_EQ(shown(QStringLiteral("autotrno = '2'")).size(), 2);
    EXPECT_EQ(rowTexts(Conn, QStringLiteral("SELECT autotrno, COUNT(*), SUM(debit), SUM(credit) FROM Ledger GROUP BY autotrno "
                                            "ORDER BY autotrno")),
              (QStringList{"2|2|20.00|20.00", "3|2|30.00|30.00"}));

    // The summary of the same side writes the same rows; a period without bills none.
    const QStringList detail = shown();
    ASSERT_TRUE(audit(QStringLiteral("PurAuditRegSumm")));
    EXPECT_EQ(shown(), detail);
    from = QDate(2024, 6, 2);
    to = QDate(2024, 6, 20);
    ASSERT_TRUE(audit(true));
    EXPECT_TRUE(shown().isEmpty());
    // A report of another dialog leaves the work table empty.
    ASSERT_TRUE(audit(QStringLiteral("GroupwiseBal")));
    EXPECT_TRUE(shown().isEmpty());
}

// What goes to no ledger stays in the account amount: a component without a
// ledger, an other tax whose ledger is empty (written 0 for good). A negative
// other tax of a purchase is a credit of its size, of a sale a negative credit.
TEST_F(AuditPostingTest, TaxesWithoutLedgersStayInTheAccountAndOtherTaxesTakeTheirSides)
{
    for (bool purchase : {true, false}) {
        SCOPED_TRACE(purchase);
        Conn.execute(QStringLiteral("TRUNCATE TABLE Ledger"));
        MainConn.execute(QStringLiteral("DELETE FROM ") + header(purchase));
        MainConn.execute(QStringLiteral("UPDATE INVTAX SET party_autotrno = NULL WHERE Autotrno = 2"));
        // Component 2 has no ledger; packing 15 has none; a discount of 20 on freight.
        bill(header(purchase), 8, QStringLiteral("2024-06-10"), Party, Account, QStringLiteral("1085"),
             QStringLiteral("T1Auto = 2, T1AMT = 15, T2Auto = 1, T2AMT = -20"));
        line(lines(purchase), 8, 4, QStringLiteral("45"), QStringLiteral("45"));
        ASSERT_TRUE(audit(purchase));
        const QStringList freight = shown(QStringLiteral("agns_ac = 44"));
        EXPECT_EQ(freight, QStringList{QStringLiteral("41|8|B-8|") + (purchase ? QStringLiteral("PB") : QStringLiteral("SB"))
                                       + QStringLiteral("|[P01]  Purchase A/c|-|")
                                       + (purchase ? QStringLiteral("20.00") : QStringLiteral("-20.00"))
                                       + QStringLiteral("|8001|44|FRT|Freight|-")});
        // 1085 - 45 (component 1) + 20 (the discount): component 2 and packing stay in.
        EXPECT_EQ(rowTexts(Conn, QStringLiteral("SELECT IFNULL(debit, credit) FROM Ledger WHERE agns_ac = 41")),
                  QStringList{"1060.00"});
        EXPECT_EQ(shown(QStringLiteral("LetterRec = 3")).size(), 1);
        EXPECT_EQ(shown(QStringLiteral("agns_ac NOT IN (40, 41, 44, 50)")), QStringList());
        EXPECT_EQ(rowTexts(MainConn, QStringLiteral("SELECT party_autotrno FROM INVTAX WHERE Autotrno = 2")), QStringList{"0"});
        EXPECT_EQ(imbalance(), QStringLiteral("0.00"));
    }
}

// A bill whose party is no ledger keeps only its other-tax rows; one whose account
// is no ledger keeps its tax rows and its other-tax rows, the latter undescribed.
TEST_F(AuditPostingTest, ABillOfAMissingPartyOrAccountKeepsWhatItCan)
{
    bill(QStringLiteral("Pur_Mast"), 1, QStringLiteral("2024-06-10"), 999, Account, QStringLiteral("1190"),
         QStringLiteral("T1Auto = 3, T1AMT = 10"));
    line(QStringLiteral("Pur_Sub"), 1, 1, QStringLiteral("90"), QStringLiteral("90"));
    bill(QStringLiteral("Pur_Mast"), 2, QStringLiteral("2024-06-11"), Party, 998, QStringLiteral("1190"),
         QStringLiteral("T1Auto = 3, T1AMT = 10"));
    line(QStringLiteral("Pur_Sub"), 2, 1, QStringLiteral("90"), QStringLiteral("90"));
    ASSERT_TRUE(audit(true));
    EXPECT_EQ(rowTexts(Conn, QStringLiteral("SELECT agns_ac, fd_desc, debit FROM Ledger WHERE autotrno = '1' ORDER BY ID")),
              QStringList{"45|[P01]  Purchase A/c|10.00"});
    EXPECT_EQ(rowTexts(Conn, QStringLiteral("SELECT party, agns_ac, fd_desc, debit, LetterRec FROM Ledger "
                                            "WHERE autotrno = '2' ORDER BY ID")),
              (QStringList{"998|50| [ S01 ]  - North Traders|90.00|3", "998|51| [ S01 ]  - North Traders|90.00|3",
                           "998|45||10.00|-"}));
}

// A tax form whose component 1 names a ledger no longer in Master: the account
// amount has the tax taken off all the same, so the tax keeps its row (no code or
// name, as an other tax of a missing ledger) and the bill balances, both ways.
TEST_F(AuditPostingTest, ATaxLedgerGoneFromMasterStillHasItsRowAndTheBillBalances)
{
    MainConn.execute(QStringLiteral("INSERT INTO FormMast (AutoTrNo, Code, Party_Autotrno, Party_Autotrno1, Party_Autotrno2, "
                                    "Party_Autotrno3) VALUES (5, 'GX', 997, %1, 0, 0)")
                         .arg(Sgst));
    for (bool purchase : {true, false}) {
        SCOPED_TRACE(purchase);
        MainConn.execute(QStringLiteral("DELETE FROM ") + header(purchase));
        bill(header(purchase), 6, QStringLiteral("2024-06-10"), Party, Account, QStringLiteral("1180"));
        line(lines(purchase), 6, 5, QStringLiteral("90"), QStringLiteral("90"));
        ASSERT_TRUE(audit(purchase));
        EXPECT_EQ(rowTexts(Conn, QStringLiteral("SELECT agns_ac, IFNULL(debit, credit) FROM Ledger WHERE LetterRec = 3 "
                                                "ORDER BY ID")),
                  (QStringList{"997|90.00", "51|90.00"}));
        EXPECT_EQ(rowTexts(Conn, QStringLiteral("SELECT IFNULL(debit, credit) FROM Ledger WHERE agns_ac = 41")),
                  QStringList{"1000.00"});
        EXPECT_EQ(shown(QStringLiteral("agns_ac = 997")).size(), 1);
        EXPECT_EQ(rowTexts(Conn, QStringLiteral("SELECT CONCAT(IFNULL(agns_code, '-'), '/', IFNULL(agns_name, '-')) FROM Ledger "
                                                "WHERE agns_ac = 997")),
                  QStringList{"-/-"});
        EXPECT_EQ(imbalance(), QStringLiteral("0.00"));
    }
}

// The cess has its row like the other components, so a cess bill balances; two
// forms that send component 1 to two ledgers give each its own row; a negative
// net amount or account amount goes to the other side, as its absolute value.
TEST_F(AuditPostingTest, EveryBillBalancesTheCessAndTwoLedgersOfOneComponentIncluded)
{
    bill(QStringLiteral("Pur_Mast"), 1, QStringLiteral("2024-06-10"), Party, Account, QStringLiteral("1192"));
    line(QStringLiteral("Pur_Sub"), 1, 2, QStringLiteral("90"), QStringLiteral("90"), QStringLiteral("12"));
    bill(QStringLiteral("Pur_Mast"), 2, QStringLiteral("2024-06-10"), Party, Account, QStringLiteral("2360"));
    line(QStringLiteral("Pur_Sub"), 2, 1, QStringLiteral("90"), QStringLiteral("90"));
    line(QStringLiteral("Pur_Sub"), 2, 3, QStringLiteral("90"), QStringLiteral("90"));
    bill(QStringLiteral("Pur_Mast"), 3, QStringLiteral("2024-06-10"), Party, Account, QStringLiteral("-118"));
    line(QStringLiteral("Pur_Sub"), 3, 1, QStringLiteral("-9"), QStringLiteral("-9"));
    ASSERT_TRUE(audit(true));
    EXPECT_EQ(rowTexts(Conn, QStringLiteral("SELECT agns_ac, debit FROM Ledger WHERE autotrno = '1' AND LetterRec = 3 ORDER BY ID")),
              (QStringList{"50|90.00", "51|90.00", "52|12.00"}));
    EXPECT_EQ(rowTexts(Conn, QStringLiteral("SELECT agns_ac, debit FROM Ledger WHERE autotrno = '2' AND LetterRec = 3 ORDER BY ID")),
              (QStringList{"50|90.00", "53|90.00", "51|180.00"}));
    EXPECT_EQ(rowTexts(Conn, QStringLiteral("SELECT agns_ac, IFNULL(debit, '-'), IFNULL(credit, '-') FROM Ledger "
                                            "WHERE autotrno = '3' ORDER BY ID")),
              (QStringList{"40|118.00|-", "41|-|100.00", "50|-|9.00", "51|-|9.00"}));
    EXPECT_EQ(rowTexts(Conn, QStringLiteral("SELECT autotrno, SUM(IFNULL(debit, 0) - IFNULL(credit, 0)) FROM Ledger "
                                            "GROUP BY autotrno ORDER BY autotrno")),
              (QStringList{"1|0.00", "2|0.00", "3|0.00"}));
}

// A step that fails ends the run with its message: no half-built register, and
// the work table's lock is free for the next report.
TEST_F(AuditPostingTest, AFailedRunLeavesNothingAndFreesTheLock)
{
    bill(QStringLiteral("Pur_Mast"), 1, QStringLiteral("2024-06-10"), Party, Account, QStringLiteral("100"));
    Conn.execute(QStringLiteral("INSERT INTO Ledger (trno) VALUES ('an earlier run')"));
    MainConn.execute(QStringLiteral("RENAME TABLE Pur_Sub TO Pur_Sub_away"));
    const bool ran = audit(true);
    MainConn.execute(QStringLiteral("RENAME TABLE Pur_Sub_away TO Pur_Sub"));
    EXPECT_FALSE(ran);
    ASSERT_EQ(messages->prompts().size(), 1);
    EXPECT_TRUE(messages->prompts()[0].startsWith(QStringLiteral("The report could not be prepared: ")));
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_FALSE(WorkTableLock::heldBy(Conn, MasterDbName, QStringLiteral("Ledger")));
    EXPECT_TRUE(audit(true));
    EXPECT_EQ(shown().size(), 2);
}

// Two workstations run their registers over and over at the same time, one the
// purchases and one the sales; each reads back, under its lock, only its own rows.
TEST_F(AuditPostingTest, TwoWorkstationsAtOnceEachSeeTheirOwnRegister)
{
    bill(QStringLiteral("Pur_Mast"), 1, QStringLiteral("2024-06-10"), Party, Account, QStringLiteral("1180"));
    line(QStringLiteral("Pur_Sub"), 1, 1, QStringLiteral("90"), QStringLiteral("90"));
    bill(QStringLiteral("Inv_Mast"), 2, QStringLiteral("2024-06-11"), Party, Account, QStringLiteral("590"));
    installMessageSink(nullptr);  // nothing is shown; the console sink is safe from two threads
    std::atomic<int> wrong{0};
    std::atomic<int> runs{0};
    auto workstation = [&](QString purpose, QString expected) {
        Connection master;
        Connection year;
        master.open(dbs().masterConnectionString());
        year.open(dbs().yearConnectionString());
        LedgerPostingEngine mine(master, year);
        PostingInputs in = inputs(PostingInputs::Mode::SecondReport);
        in.reportPurpose = purpose;
        for (int i = 0; i < 15; ++i) {
            WorkTableLock lock(master, MasterDbName, {QStringLiteral("Ledger")});
            if (!lock.held() || !mine.Audit_Posting(in)) {
                ++wrong;
                continue;
            }
            // What the viewer would read.
            const QString got = master.scalar(QStringLiteral("SELECT CONCAT(GROUP_CONCAT(DISTINCT typetra), '/', COUNT(*)) "
                                                             "FROM Ledger")).toString();
            if (got != expected)
                ++wrong;
            ++runs;
        }
    };
    std::thread a(workstation, QStringLiteral("PurAuditReg"), QStringLiteral("PB/4"));
    std::thread b(workstation, QStringLiteral("SaleAuditRegSumm"), QStringLiteral("SB/2"));
    a.join();
    b.join();
    EXPECT_EQ(runs.load(), 30);
    EXPECT_EQ(wrong.load(), 0);
}
