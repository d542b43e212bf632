#include "reports/posting/BillPosting.h"
#include "reports/posting/LedgerRowWriter.h"
#include "reports/posting/SelectedAccounts.h"
#include "tests/reports/LedgerPostingFixture.h"

#include <gtest/gtest.h>

// Bills and notes with their line taxes, other taxes and reverse-charge purchases.
class LedgerPostingBillsTest : public LedgerPostingTest {
protected:
    void SetUp() override
    {
        LedgerPostingTest::SetUp();
        ledger(1, QStringLiteral("CASH A/C"), QStringLiteral("CASH ACCOUNT"));
        ledger(2, QStringLiteral("JV A/C"), QStringLiteral("JV ACCOUNT"));
        ledger(3, QStringLiteral("SAL"), QStringLiteral("Sales"));
        ledger(4, QStringLiteral("PUR"), QStringLiteral("Purchase"));
        ledger(5, QStringLiteral("CGST"), QStringLiteral("CGST A/C"));
        ledger(6, QStringLiteral("SGST"), QStringLiteral("SGST A/C"));
        ledger(8, QStringLiteral("FRT"), QStringLiteral("Freight"));
        ledger(10, QStringLiteral("P10"), QStringLiteral("Supplier"));
        MainConn.execute(QStringLiteral("INSERT INTO FormMast (AutoTrNo, Code, Party_Autotrno, Party_Autotrno1, Party_Autotrno2, "
                                        "Party_Autotrno3) VALUES (1, 'G18', 5, 6, 0, 0), (2, 'CESS', 0, NULL, 0, 8), "
                                        "(3, 'G18B', 8, 6, 0, 0), (4, 'NONE', 0, 0, NULL, 0)"));
        MainConn.execute(QStringLiteral("INSERT INTO INVTAX (Autotrno, TAXNAME, party_autotrno) VALUES (1, 'FREIGHT', 8), "
                                        "(2, 'NO LEDGER', 0), (3, 'UNSET', NULL)"));
    }

    // A bill header of the table; its lines are added with line().
    void bill(const QString &table, int id, const QString &date, int party, int account, const QString &net,
              const QString &slots = QString())
    {
        const bool purchase = table == QLatin1String("Pur_Mast");
        MainConn.execute(QStringLiteral("INSERT INTO %1 (Autotrno, BillNo, %2 BillDate, PartyAuto, AcAuto, NetAmount) "
                                        "VALUES (%3, '%4', %5 '%6', %7, %8, %9)")
                             .arg(table, purchase ? QStringLiteral("PartyBillNo,") : QString())
                             .arg(id)
                             .arg(QStringLiteral("B-%1").arg(id), purchase ? QStringLiteral("'INV/%1',").arg(id) : QString(), date)
                             .arg(party)
                             .arg(account)
                             .arg(net));
        if (!slots.isEmpty())
            MainConn.execute(QStringLiteral("UPDATE %1 SET %2 WHERE Autotrno = %3").arg(table, slots).arg(id));
    }
    void line(const QString &table, int bill, int form, const QString &t1, const QString &t2 = QStringLiteral("0"),
              const QString &t4 = QStringLiteral("0"))
    {
        MainConn.execute(QStringLiteral("INSERT INTO %1 (MainAuto, Amount, TaxAuto, TaxAmt1, TaxAmt2, TaxAmt3, TaxAmt4) "
                                        "VALUES (%2, 500, %3, %4, %5, 0, %6)")
                             .arg(table)
                             .arg(bill)
                             .arg(form)
                             .arg(t1, t2, t4));
    }
    Row only(int party)
    {
        const auto r = rowsOf(party);
        EXPECT_EQ(r.size(), 1u) << party;
        return r.empty() ? Row() : r[0];
    }
};

TEST_F(LedgerPostingBillsTest, APurchaseBillPostsItsPartyItsAccountAndItsTaxes)
{
    bill(QStringLiteral("Pur_Mast"), 57, QStringLiteral("2024-06-10"), 10, 4, QStringLiteral("1180"));
    line(QStringLiteral("Pur_Sub"), 57, 1, QStringLiteral("45"), QStringLiteral("45"));
    line(QStringLiteral("Pur_Sub"), 57, 1, QStringLiteral("45"), QStringLiteral("45"));
    ASSERT_TRUE(run());

    const Row party = only(10);
    EXPECT_EQ(party.value(QStringLiteral("credit")), QStringLiteral("1180.00"));
    EXPECT_EQ(party.value(QStringLiteral("debit")), QStringLiteral("<null>"));
    EXPECT_EQ(party.value(QStringLiteral("amount")), QStringLiteral("-1180.00"));
    EXPECT_EQ(party.value(QStringLiteral("trno")), QStringLiteral("INV/57"));
    EXPECT_EQ(party.value(QStringLiteral("fd_desc")), QStringLiteral("[PUR]  Purchase"));
    EXPECT_EQ(party.value(QStringLiteral("cauto")), QStringLiteral("57001"));
    EXPECT_EQ(party.value(QStringLiteral("typetra")), QStringLiteral("PB"));
    const Row account = only(4);
    EXPECT_EQ(account.value(QStringLiteral("debit")), QStringLiteral("1000.00"));  // less the taxes of their own ledgers
    EXPECT_EQ(account.value(QStringLiteral("amount")), QStringLiteral("-1000.00"));
    EXPECT_EQ(account.value(QStringLiteral("fd_desc")), QStringLiteral("[P10]  Supplier"));
    EXPECT_EQ(account.value(QStringLiteral("agns_ac")), QStringLiteral("10"));
    // Two lines of one form: one summed row per component.
    for (int tax : {5, 6}) {
        const Row t = only(tax);
        EXPECT_EQ(t.value(QStringLiteral("debit")), QStringLiteral("90.00"));
        EXPECT_EQ(t.value(QStringLiteral("comp_auto")), QStringLiteral("1"));
        EXPECT_EQ(t.value(QStringLiteral("cauto")), QStringLiteral("157"));
        EXPECT_EQ(t.value(QStringLiteral("fd_desc")), QStringLiteral(" [ P10 ]  - Supplier"));
        EXPECT_EQ(t.value(QStringLiteral("trno")), QStringLiteral("INV/57"));
        EXPECT_EQ(t.value(QStringLiteral("agns_ac")), QStringLiteral("10"));
        EXPECT_EQ(t.value(QStringLiteral("amount")), QStringLiteral("<null>"));
    }
}

TEST_F(LedgerPostingBillsTest, TheDayBookPutsABillOnTheCashLedger)
{
    bill(QStringLiteral("Pur_Mast"), 57, QStringLiteral("2024-06-10"), 10, 4, QStringLiteral("1180"));
    line(QStringLiteral("Pur_Sub"), 57, 1, QStringLiteral("90"), QStringLiteral("90"));
    bill(QStringLiteral("Inv_Mast"), 58, QStringLiteral("2024-06-11"), 1, 3, QStringLiteral("300"));  // a cash sale
    ASSERT_TRUE(runDayBook());
    QStringList got;
    for (const Row &r : rows())
        got << r.value(QStringLiteral("party")) + u':' + r.value(QStringLiteral("trno")) + u':'
                   + r.value(QStringLiteral("fd_desc")) + u':' + r.value(QStringLiteral("debit")) + u'/'
                   + r.value(QStringLiteral("credit")) + u':' + r.value(QStringLiteral("amount"));
    EXPECT_EQ(got, QStringList({QStringLiteral("1:B-57:Supplier\r\n Bill NO :B-57:1180.00/<null>:<null>"),
                                QStringLiteral("1:B-57:Purchase\r\n Bill NO :B-57:<null>/1000.00:<null>"),
                                QStringLiteral("1:B-57:CGST A/C\r\n Bill No :B-57:<null>/90.00:<null>"),
                                QStringLiteral("1:B-57:SGST A/C\r\n Bill No :B-57:<null>/90.00:<null>"),
                                QStringLiteral("1:B-58:Sales\r\n Bill NO :B-58:300.00/<null>:<null>")}));
}

TEST_F(LedgerPostingBillsTest, ABillBeforeThePeriodMovesTheTotalsOnly)
{
    bill(QStringLiteral("Pur_Mast"), 57, QStringLiteral("2024-05-31"), 10, 4, QStringLiteral("1180"),
         QStringLiteral("T1Auto = 1, T1AMT = 20"));
    line(QStringLiteral("Pur_Sub"), 57, 1, QStringLiteral("80"), QStringLiteral("80"));
    bill(QStringLiteral("Pur_Mast"), 58, QStringLiteral("2024-06-01"), 10, 4, QStringLiteral("100"));
    ASSERT_TRUE(run());
    EXPECT_EQ(rows(QStringLiteral("autotrno = '57'")).size(), 0u);
    EXPECT_EQ(rows(QStringLiteral("autotrno = '58'")).size(), 2u);
    EXPECT_EQ(balanceOf(10), QStringLiteral("-1180.00"));
    EXPECT_EQ(balanceOf(4), QStringLiteral("1000.00"));  // 1180 - 160 - 20
    EXPECT_EQ(balanceOf(5), QStringLiteral("80.00"));
    EXPECT_EQ(balanceOf(8), QStringLiteral("20.00"));
}

// A negative document posts its absolute value on the other side and moves the
// totals by its signed value, so its ledger agrees with the balances.
TEST_F(LedgerPostingBillsTest, ANegativeBillPostsOnTheOtherSide)
{
    bill(QStringLiteral("Inv_Mast"), 60, QStringLiteral("2024-06-10"), 10, 3, QStringLiteral("-236"),
         QStringLiteral("T1Auto = 1, T1AMT = -20"));
    line(QStringLiteral("Inv_Sub"), 60, 1, QStringLiteral("-18"), QStringLiteral("-18"));
    bill(QStringLiteral("Inv_Mast"), 61, QStringLiteral("2024-05-10"), 10, 3, QStringLiteral("-100"));
    ASSERT_TRUE(run());
    const Row party = only(10);
    EXPECT_EQ(party.value(QStringLiteral("credit")), QStringLiteral("236.00"));
    EXPECT_EQ(party.value(QStringLiteral("amount")), QStringLiteral("236.00"));
    const Row sales = only(3);
    EXPECT_EQ(sales.value(QStringLiteral("debit")), QStringLiteral("180.00"));  // -236 + 36 + 20
    EXPECT_EQ(only(5).value(QStringLiteral("debit")), QStringLiteral("18.00"));
    EXPECT_EQ(only(8).value(QStringLiteral("debit")), QStringLiteral("20.00"));
    EXPECT_EQ(balanceOf(10), QStringLiteral("-100.00"));
    EXPECT_EQ(balanceOf(3), QStringLiteral("100.00"));
}

TEST_F(LedgerPostingBillsTest, TaxRowsGoOnlyToSelectedLedgersOnePerLedger)
{
    MainConn.execute(QStringLiteral("UPDATE Master SET branchstr = 'B' WHERE AutoTrNo = 6"));
    bill(QStringLiteral("Pur_Mast"), 57, QStringLiteral("2024-06-10"), 10, 4, QStringLiteral("1180"));
    line(QStringLiteral("Pur_Sub"), 57, 1, QStringLiteral("45"), QStringLiteral("45"));
    line(QStringLiteral("Pur_Sub"), 57, 3, QStringLiteral("30"), QStringLiteral("30"));  // CGST of this form goes to freight
    line(QStringLiteral("Pur_Sub"), 57, 2, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("7"));  // cess only
    ASSERT_TRUE(run());
    EXPECT_EQ(only(5).value(QStringLiteral("debit")), QStringLiteral("45.00"));
    const auto freight = rowsOf(8);
    ASSERT_EQ(freight.size(), 2u);  // component 1 of one form, component 4 of the other
    EXPECT_EQ(freight[0].value(QStringLiteral("debit")).toDouble() + freight[1].value(QStringLiteral("debit")).toDouble(), 37.0);
    EXPECT_TRUE(rowsOf(6).empty());  // not selected
    EXPECT_EQ(only(4).value(QStringLiteral("debit")), QStringLiteral("1023.00"));  // 1180 - 45 - 45 - 30 - 30 - 7
}

TEST_F(LedgerPostingBillsTest, TheAmountLessTaxes)
{
    bill(QStringLiteral("Inv_Mast"), 57, QStringLiteral("2024-06-10"), 10, 3, QStringLiteral("1000"),
         QStringLiteral("T1Auto = 1, T1AMT = 30, T2Auto = 2, T2AMT = 40, T3Auto = 3, T3AMT = 50"));
    line(QStringLiteral("Inv_Sub"), 57, 4, QStringLiteral("9"), QStringLiteral("9"));  // a form without ledgers
    line(QStringLiteral("Inv_Sub"), 57, 0, QStringLiteral("5"), QStringLiteral("5"));
    line(QStringLiteral("Inv_Sub"), 57, 2, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("11"));
    SelectedAccounts accounts;
    accounts.start(QStringLiteral("001"));
    LedgerRowWriter writer(Conn);
    const PostingInputs in = inputs();
    BillPosting posting(MainConn, in, accounts, writer);
    const QString main = QStringLiteral("INV_MAST"), sub = QStringLiteral("INV_SUB"), link = QStringLiteral("MainAuto"),
                  key = QStringLiteral("Autotrno");
    EXPECT_EQ(posting.Get_Amount_Less_Taxes(main, sub, link, key, 0, QStringLiteral("1000")), Decimal(0));
    EXPECT_EQ(posting.Get_Amount_Less_Taxes(main, sub, link, key, 99, QStringLiteral("1000")), Decimal(0));
    // Less the cess of its own ledger and the freight; the rest stays.
    EXPECT_EQ(posting.Get_Amount_Less_Taxes(main, sub, link, key, 57, QStringLiteral("1000")), Decimal(959));
    EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT COUNT(*) FROM INVTAX WHERE Party_Autotrno IS NULL")).toInt(), 0);
    bill(QStringLiteral("Inv_Mast"), 58, QStringLiteral("2024-06-10"), 10, 3, QStringLiteral("700"));
    BillPosting fresh(MainConn, in, accounts, writer);
    EXPECT_EQ(fresh.Get_Amount_Less_Taxes(main, sub, link, key, 58, QStringLiteral("700.50")),
              Decimal::fromText(QStringLiteral("700.50")));

    // The party name, as each dialog writes it.
    EXPECT_EQ(fresh.Get_Party_Name(QString()), QString());
    EXPECT_EQ(fresh.Get_Party_Name(QStringLiteral("999")), QString());
    EXPECT_EQ(fresh.Get_Party_Name(QStringLiteral("10")), QStringLiteral("[P10]  Supplier"));
    const PostingInputs day = inputs(PostingInputs::Mode::DayBook);
    BillPosting dayBook(MainConn, day, accounts, writer);
    EXPECT_EQ(dayBook.Get_Party_Name(QStringLiteral("10")), QStringLiteral("Supplier"));
}

TEST_F(LedgerPostingBillsTest, OtherTaxesTakeTheirSideByTheirSign)
{
    struct Case {
        const char *table;
        const char *amount;
        const char *debit;
        const char *credit;
    };
    const Case cases[] = {
        {"Pur_Mast", "-150.00", "<null>", "150.00"},  // purchase: "DEBIT"
        {"Inv_Mast", "-150.00", "150.00", "<null>"},  // sale: "CREDIT"
        {"Pur_Mast", "0.00", "0.00", "<null>"},
        {"Pur_Mast", "NULL", "<null>", "<null>"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.table) + " " + c.amount);
        MainConn.execute(QStringLiteral("DELETE FROM Pur_Mast"));
        MainConn.execute(QStringLiteral("DELETE FROM Inv_Mast"));
        bill(QString::fromLatin1(c.table), 70, QStringLiteral("2024-06-10"), 10, 4, QStringLiteral("100"),
             QStringLiteral("T1Auto = 1, T1AMT = %1, T2Auto = 2, T2AMT = 5, T4Auto = 1, T4AMT = 3").arg(QString::fromLatin1(c.amount)));
        ASSERT_TRUE(run());
        const auto freight = rowsOf(8);
        ASSERT_EQ(freight.size(), 2u);  // two slots of one tax: two rows; the tax without a ledger none
        EXPECT_EQ(freight[0].value(QStringLiteral("debit")), QString::fromLatin1(c.debit));
        EXPECT_EQ(freight[0].value(QStringLiteral("credit")), QString::fromLatin1(c.credit));
        EXPECT_EQ(freight[0].value(QStringLiteral("trno")), QStringLiteral("B-70"));  // the bill's own number
        EXPECT_EQ(freight[0].value(QStringLiteral("fd_desc")), QStringLiteral("[P10]  Supplier"));
        EXPECT_EQ(freight[0].value(QStringLiteral("agns_code")), QStringLiteral("FRT"));
        EXPECT_EQ(freight[0].value(QStringLiteral("amount")), QStringLiteral("<null>"));
        EXPECT_EQ(freight[0].value(QStringLiteral("cauto")), QStringLiteral("70001"));
    }
}

TEST_F(LedgerPostingBillsTest, AReverseChargePurchaseCreditsTheDealer)
{
    MainConn.execute(QStringLiteral("INSERT INTO PurMast (Autotrno, BillNo, BillDate, PartyAuto, AcAuto, Amount, Consignee) VALUES "
                                    "(7, 'U-7', '2024-06-10', 10, 4, 250.75, 'Site 4'), (8, 'U-8', '2024-06-11', 10, 4, 10, ''), "
                                    "(9, 'U-9', '2024-05-11', 10, 4, 40, NULL), (11, 'U-11', '2024-06-12', 10, 4, -5, 'Back')"));
    ASSERT_TRUE(run());
    const auto dealer = rowsOf(10);
    const auto purchase = rowsOf(4);
    ASSERT_EQ(dealer.size(), 3u);
    ASSERT_EQ(purchase.size(), 3u);
    EXPECT_EQ(dealer[0].value(QStringLiteral("credit")), QStringLiteral("250.75"));
    EXPECT_EQ(dealer[0].value(QStringLiteral("amount")), QStringLiteral("-250.75"));
    EXPECT_EQ(dealer[0].value(QStringLiteral("typetra")), QStringLiteral("RCM"));
    EXPECT_EQ(dealer[0].value(QStringLiteral("fd_desc")), QStringLiteral("Purchase   Site 4]"));
    EXPECT_EQ(dealer[0].value(QStringLiteral("cauto")), QStringLiteral("7001"));
    EXPECT_EQ(purchase[0].value(QStringLiteral("debit")), QStringLiteral("250.75"));
    EXPECT_EQ(purchase[0].value(QStringLiteral("amount")), QStringLiteral("-250.75"));
    EXPECT_EQ(purchase[0].value(QStringLiteral("fd_desc")), QStringLiteral("Supplier   Site 4"));
    EXPECT_EQ(dealer[1].value(QStringLiteral("fd_desc")), QStringLiteral("Purchase   ]"));
    // A negative voucher: the other column.
    EXPECT_EQ(dealer[2].value(QStringLiteral("debit")), QStringLiteral("5.00"));
    EXPECT_EQ(purchase[2].value(QStringLiteral("credit")), QStringLiteral("5.00"));
    EXPECT_EQ(balanceOf(10), QStringLiteral("-40.00"));
    EXPECT_EQ(balanceOf(4), QStringLiteral("40.00"));
}
