// The bank reconciliation lists as the posting engine hands them to their
// builder: which items of the marked banks each list takes, their dates, sides
// and texts, and the balances brought forward.

#include "reports/ledger/BankReconciliation.h"
#include "tests/reports/LedgerPostingFixture.h"

#include <gtest/gtest.h>

namespace {

const char *Null = nullptr;

QString orNull(const char *v, bool quoted = true)
{
    if (!v)
        return QStringLiteral("NULL");
    return quoted ? SqlText::quote(QString::fromLatin1(v)) : QString::fromLatin1(v);
}

}  // namespace

class BankReconciliationTest : public LedgerPostingTest {
protected:
    void SetUp() override
    {
        LedgerPostingTest::SetUp();
        ledger(20, QStringLiteral("HDFC"), QStringLiteral("HDFC BANK"), QStringLiteral("1000"));
        ledger(21, QStringLiteral("SBI"), QStringLiteral("SBI BANK"), QStringLiteral("0"));
        ledger(30, QStringLiteral("P30"), QStringLiteral("KAPOOR TRADERS"), QStringLiteral("0"), QString());
    }

    // A bank receipt: its header on the bank, one line on the party.
    void receipt(const char *key, const char *date, int bank, int party, const char *amount, const char *flag,
                 const char *clearedOn)
    {
        MainConn.execute(QStringLiteral("INSERT INTO mast_tra (autotrno, db_acc, typetra, tr_no, tr_date, tr_des, amount) "
                                        "VALUES ('%1', %2, 'BR', '7', '%3', 'recd', %4)")
                             .arg(QLatin1String(key))
                             .arg(bank)
                             .arg(QLatin1String(date), QLatin1String(amount)));
        MainConn.execute(QStringLiteral("INSERT INTO mast_trm (mauto, autotrno, db_acc, code, crdb, amount, tr_no, typetra, "
                                        "tr_date, bank_flg, bank_date) VALUES (CONCAT('%1', '001'), '%1', %2, %3, 'C', %4, 'CH-7', "
                                        "'BR', '%5', %6, %7)")
                             .arg(QLatin1String(key))
                             .arg(bank)
                             .arg(party)
                             .arg(QLatin1String(amount), QLatin1String(date), orNull(flag, false), orNull(clearedOn)));
    }
    // A bank payment line from the paying bank to the account; a transfer when
    // the account is another bank.
    void payment(const char *mauto, const char *date, int bank, int account, const char *amount, const char *flag,
                 const char *clearedOn, int transfer = 0, const char *toFlag = "-1", const char *receivedOn = Null,
                 const char *crdb = "D")
    {
        MainConn.execute(QStringLiteral("INSERT INTO mast_trm (mauto, autotrno, cr_acc, code, crdb, amount, tr_no, typetra, tr_date, "
                                        "tr_des, cheque, chno, bank_flg, bank_date, bankto_bank, bankto_flg, bankto_date) VALUES "
                                        "('%1', 'V%1', %2, %3, '%4', %5, '9', 'BP', '%6', 'paid', 'CQ1', 'CN1', %7, %8, %9, %10, %11)")
                             .arg(QLatin1String(mauto))
                             .arg(bank)
                             .arg(account)
                             .arg(QLatin1String(crdb), QLatin1String(amount), QLatin1String(date), orNull(flag, false),
                                  orNull(clearedOn))
                             .arg(transfer)
                             .arg(orNull(toFlag, false), orNull(receivedOn)));
    }
    bool runList(const char *purpose)
    {
        PostingInputs in = inputs();
        in.reportPurpose = QString::fromLatin1(purpose);
        in.bankReconciliation = [](LedgerPostingEngine &e) { BankReconciliation(e).Bank_Consil(); };
        return run(in);
    }
    // "party date debit/credit amount" of every listed item, by party and date.
    QStringList listed() const
    {
        QStringList out;
        const ResultData r = Conn.fetch(QStringLiteral("SELECT party, DATE(fd_date), debit, credit, amount, typetra FROM Ledger "
                                                       "ORDER BY party, fd_date, ID"));
        for (const auto &row : r.rows)
            out << QStringLiteral("%1 %2 %3/%4 %5").arg(row[0].toString(), row[1].toString(), text(row[2]), text(row[3]),
                                                        row[4].toString());
        return out;
    }
};

TEST_F(BankReconciliationTest, AMarkedBankWithoutItemsGetsItsRowAlone)
{
    ASSERT_TRUE(runList("Bank ReconC"));
    const ResultData r = Conn.fetch(QStringLiteral("SELECT comp_party, party, ac_code, ac_name, ct_code, comp_auto, balance "
                                                   "FROM TempMast ORDER BY party"));
    ASSERT_EQ(r.rows.size(), 2u);
    EXPECT_EQ(r.rows[0][0].toString(), QStringLiteral("00120"));  // the company first, then the bank
    EXPECT_EQ(r.rows[0][2].toString(), QStringLiteral("HDFC"));
    EXPECT_EQ(r.rows[0][3].toString(), QStringLiteral("HDFC BANK"));
    EXPECT_EQ(r.rows[0][4].toString(), QStringLiteral("7"));
    EXPECT_EQ(r.rows[0][5].toString(), QStringLiteral("1"));
    EXPECT_EQ(r.rows[0][6].toString(), QStringLiteral("1000.00"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Ledger")), 0);

    // No bank marked: both work tables stay empty.
    MainConn.execute(QStringLiteral("UPDATE Master SET branchstr = NULL"));
    receipt("R1", "2024-06-05", 20, 30, "100", "1", "2024-06-06");
    ASSERT_TRUE(runList("Bank ReconC"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TempMast")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Ledger")), 0);
}

TEST_F(BankReconciliationTest, TheClearedListDatesItemsByTheirClearing)
{
    // Received by the to-date, cleared after it: listed at its clearing.
    receipt("R1", "2024-06-20", 20, 30, "500", "1", "2024-07-05");
    // Not yet cleared: not in the cleared list.
    receipt("R2", "2024-06-21", 20, 30, "60", "0", Null);
    // Cleared before the period: brought forward, lowering the balance.
    payment("P1001", "2024-05-08", 20, 30, "-200", "1", "2024-05-10");
    // A transfer cleared by both banks: once on each, each on its own date.
    payment("T1001", "2024-06-08", 20, 21, "300", "1", "2024-06-10", 1, "1", "2024-06-12");
    // A transfer the receiving bank alone has cleared: listed there.
    payment("T2001", "2024-06-14", 20, 21, "40", "0", Null, 1, "1", "2024-06-15");
    ASSERT_TRUE(runList("Bank ReconC"));
    EXPECT_EQ(listed(), QStringList({"20 2024-06-10 <null>/300.00 -300.00", "20 2024-07-05 500.00/<null> 500.00",
                                     "21 2024-06-12 300.00/<null> 300.00", "21 2024-06-15 40.00/<null> 40.00"}));
    EXPECT_EQ(balanceOf(20), QStringLiteral("800.00"));
    EXPECT_EQ(balanceOf(21), QStringLiteral("0.00"));

    const std::vector<Row> receipt = rows(QStringLiteral("autotrno = 'R1'"));
    ASSERT_EQ(receipt.size(), 1u);
    EXPECT_EQ(receipt[0].value(QStringLiteral("fd_desc")), QStringLiteral("[P30]  KAPOOR TRADERS   recd"));
    EXPECT_EQ(receipt[0].value(QStringLiteral("chequeno")), QStringLiteral("CH-7"));
    EXPECT_EQ(receipt[0].value(QStringLiteral("trno")), QStringLiteral("7"));
    EXPECT_EQ(receipt[0].value(QStringLiteral("agns_ac")), QStringLiteral("30"));
    EXPECT_EQ(receipt[0].value(QStringLiteral("agns_code")), QStringLiteral("P30"));
    EXPECT_EQ(receipt[0].value(QStringLiteral("comp_auto")), QStringLiteral("1"));
    const std::vector<Row> paid = rows(QStringLiteral("autotrno = 'VT1001' AND party = 20"));
    ASSERT_EQ(paid.size(), 1u);
    EXPECT_EQ(paid[0].value(QStringLiteral("chequeno")), QStringLiteral("CQ1"));
    EXPECT_EQ(paid[0].value(QStringLiteral("fd_desc")), QStringLiteral("[SBI]  SBI BANK   paid"));
    const std::vector<Row> received = rows(QStringLiteral("autotrno = 'VT1001' AND party = 21"));
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].value(QStringLiteral("chequeno")), QStringLiteral("CN1"));
    EXPECT_EQ(received[0].value(QStringLiteral("agns_ac")), QStringLiteral("20"));
    EXPECT_EQ(received[0].value(QStringLiteral("fd_desc")), QStringLiteral("[HDFC]  HDFC BANK   paid"));
}

TEST_F(BankReconciliationTest, TheUnclearedListTakesEveryItemNotClearedByItsOwnFlag)
{
    receipt("R1", "2024-06-05", 20, 30, "100", "0", Null);          // by its voucher date
    receipt("R2", "2024-06-10", 20, 30, "70", "0", "2024-05-20");   // by its clearing date: before the period
    receipt("R3", "2024-06-11", 20, 30, "11", Null, Null);          // a Null flag is not cleared
    receipt("R4", "2024-06-12", 20, 30, "99", "1", "2024-06-13");   // cleared
    receipt("R5", "2024-06-13", 20, 30, "5", "-1", Null);           // only 1 is cleared
    receipt("R6", "2024-07-01", 20, 30, "8", "0", Null);            // after the to-date
    payment("P1001", "2024-06-15", 20, 30, "250", "0", Null);       // an ordinary payment
    // A new transfer: the paying bank has cleared it, the receiving one not (-1).
    payment("T1001", "2024-06-16", 20, 21, "300", "1", "2024-06-17", 1);
    ASSERT_TRUE(runList("Bank ReconU"));
    EXPECT_EQ(listed(), QStringList({"20 2024-06-05 100.00/<null> 100.00", "20 2024-06-11 11.00/<null> 11.00",
                                     "20 2024-06-13 5.00/<null> 5.00", "20 2024-06-15 <null>/250.00 -250.00",
                                     "21 2024-06-16 300.00/<null> 300.00"}));
    EXPECT_EQ(balanceOf(20), QStringLiteral("1070.00"));
}

TEST_F(BankReconciliationTest, OpeningItemsAreTakenOnBothSides)
{
    MainConn.execute(QStringLiteral(
        "INSERT INTO R_Mast (autotrno, code, tr_date, tr_no, amount, typetra, ac_code, remark, bank_flg, bank_date, bankto_flg, "
        "bankto_date) VALUES "
        "('O1', 20, '2024-03-20', 'Q1', 150, 'BR', 30, 'old', 1, '2024-06-02', 0, NULL),"
        "('O2', 20, '2024-03-21', 'Q2', 80, 'BP', 21, 'moved', 0, NULL, 1, '2024-06-03'),"
        // Not a bank item: the cleared list leaves it out whatever its dates.
        "('O3', 20, '2024-03-22', 'Q3', 999, 'JV', 30, 'other', 1, '2024-06-04', 0, NULL)"));
    ASSERT_TRUE(runList("Bank ReconC"));
    EXPECT_EQ(listed(), QStringList({"20 2024-06-02 150.00/<null> 150.00", "21 2024-06-03 80.00/<null> 80.00"}));
    EXPECT_EQ(rows(QStringLiteral("autotrno = 'O1'"))[0].value(QStringLiteral("fd_desc")),
              QStringLiteral("[P30]  KAPOOR TRADERS    old"));
    EXPECT_EQ(rows(QStringLiteral("autotrno = 'O2'"))[0].value(QStringLiteral("fd_desc")), QStringLiteral("[HDFC]  HDFC BANK   moved"));
    EXPECT_EQ(rows(QStringLiteral("autotrno = 'O2'"))[0].value(QStringLiteral("chequeno")), QStringLiteral("<null>"));

    ASSERT_TRUE(runList("Bank ReconU"));
    EXPECT_TRUE(listed().isEmpty()) << listed().join(u'|').toStdString();
    // Dated before the period, the uncleared payment moves the balance only.
    EXPECT_EQ(balanceOf(20), QStringLiteral("920.00"));
}

// The receiving bank of a transfer shows the bills its line was adjusted against.
TEST_F(BankReconciliationTest, TheReceivingSideShowsTheAdjustedBills)
{
    struct Case { const char *crdb; const char *description; const char *side; };
    const Case cases[] = {
        {"C", "[HDFC]  HDFC BANK   paid [B-1,B-2]", "credit"},
        {"D", "[HDFC]  HDFC BANK   paid[B-1,B-2]", "debit"},
    };
    MainConn.execute(QStringLiteral("INSERT INTO b_mast (trsubtrno, bill_no) VALUES ('T1001', 'B-2'), ('T1001', 'B-1'), "
                                    "('X1001', 'B-9')"));
    for (const Case &c : cases) {
        MainConn.execute(QStringLiteral("DELETE FROM mast_trm"));
        payment("T1001", "2024-06-08", 20, 21, "300", "1", "2024-06-10", 1, "1", "2024-06-12", c.crdb);
        ASSERT_TRUE(runList("Bank ReconC"));
        const std::vector<Row> received = rowsOf(21);
        ASSERT_EQ(received.size(), 1u) << c.crdb;
        EXPECT_EQ(received[0].value(QStringLiteral("fd_desc")), QString::fromLatin1(c.description)) << c.crdb;
        EXPECT_EQ(received[0].value(QString::fromLatin1(c.side)), QStringLiteral("300.00")) << c.crdb;
        // The paying side's text carries no bills.
        EXPECT_EQ(rowsOf(20)[0].value(QStringLiteral("fd_desc")), QStringLiteral("[SBI]  SBI BANK   paid")) << c.crdb;
    }
}

TEST(BankReconciliationRulesTest, OnlyAFlagOfOneIsCleared)
{
    EXPECT_TRUE(BankReconciliation::cleared(DbValue(1)));
    for (const DbValue &v : {DbValue(0), DbValue(-1), DbValue(2), DbValue()})
        EXPECT_FALSE(BankReconciliation::cleared(v)) << v.toString().toStdString();
    EXPECT_EQ(BankReconciliation::listOf(QStringLiteral("Bank ReconU")), BankReconciliation::List::Uncleared);
    EXPECT_EQ(BankReconciliation::listOf(QStringLiteral("Bank ReconC")), BankReconciliation::List::Cleared);
}
