/*
 * Saves purchase and sale bills, debit and credit notes, reverse-charge purchases and vouchers
 * through MainConn, runs the ledger report or the day book over them, and checks the rows and
 * balances that come out. The rows land in the Ledger table and the brought-forward balances in
 * TempMast, both read through Conn. Each test fills its tables first, then calls run() or
 * runDayBook(), then compares. The last two tests go further: they hold the report against the
 * closing balances in Master, once for mixed documents on both sides of the period start and once
 * while another connection keeps saving.
 */
#include "common/BalanceCheck.h"
#include "common/Posting.h"
#include "platform/db/DbError.h"
#include "reports/posting/BillPosting.h"
#include "reports/posting/LedgerRowWriter.h"
#include "reports/posting/SelectedAccounts.h"
#include "tests/reports/LedgerPostingFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

// Bills and notes with their line taxes, other taxes and reverse-charge purchases.
class LedgerPostingBillsTest : public LedgerPostingTest {
protected:
    // The tests rely on these ids: 1 cash, 2 the journal account, 3 sales, 4 purchase, 5 and 6 the
    // two GST ledgers, 8 freight, 10 the party. Changing one breaks the expected rows as well as
    // the form and tax records below.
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
        // The four forms differ in where their components go. Form 1 sends the first to ledger 5
        // and the second to 6; form 2 has a ledger for the fourth component alone, freight; form 3
        // sends the first to freight and the second to 6; form 4 has none. Missing ledgers are
        // written both as 0 and as NULL, so that both spellings are met.
        MainConn.execute(QStringLiteral("INSERT INTO FormMast (AutoTrNo, Code, Party_Autotrno, Party_Autotrno1, Party_Autotrno2, "
                                        "Party_Autotrno3) VALUES (1, 'G18', 5, 6, 0, 0), (2, 'CESS', 0, NULL, 0, 8), "
                                        "(3, 'G18B', 8, 6, 0, 0), (4, 'NONE', 0, 0, NULL, 0)"));
        // Of the other taxes only number 1 has a ledger. Numbers 2 and 3 lack one in the two
        // possible ways, 0 and NULL, and their amounts are expected to stay in the bill's account.
        MainConn.execute(QStringLiteral("INSERT INTO INVTAX (Autotrno, TAXNAME, party_autotrno) VALUES (1, 'FREIGHT', 8), "
                                        "(2, 'NO LEDGER', 0), (3, 'UNSET', NULL)"));
    }

    // Returns a value, so it cannot use ASSERT, which needs a void function. With no row it
    // records the failure and hands back an empty Row, and the caller's comparisons fail instead
    // of reading past the end; with several rows it returns the first.
    Row only(int party)
    {
        const auto r = rowsOf(party);
        EXPECT_EQ(r.size(), 1u) << party;
        return r.empty() ? Row() : r[0];
    }
};

// One purchase of 1180 with two equal lines of form 1. The lines carry 4 x 45 = 180 of tax, so the
// party is credited 1180, the account is debited 1000 and ledgers 5 and 6 get 90 each: the debits
// and the credit balance.
TEST_F(LedgerPostingBillsTest, APurchaseBillPostsItsPartyItsAccountAndItsTaxes)
{
    bill(QStringLiteral("Pur_Mast"), 57, QStringLiteral("2024-06-10"), 10, 4, QStringLiteral("1180"));
    line(QStringLiteral("Pur_Sub"), 57, 1, QStringLiteral("45"), QStringLiteral("45"));
    line(QStringLiteral("Pur_Sub"), 57, 1, QStringLiteral("45"), QStringLiteral("45"));
    ASSERT_TRUE(run());

    const Row party = only(10);
    EXPECT_EQ(party.value(QStringLiteral("credit")), QStringLiteral("1180.00"));
    EXPECT_EQ(party.value(QStringLiteral("debit")), QStringLiteral("<null>"));
    // The amount column does not follow the debit or credit column: both the credited party and
    // the debited purchase account carry a negative amount here.
    EXPECT_EQ(party.value(QStringLiteral("amount")), QStringLiteral("-1180.00"));
    EXPECT_EQ(party.value(QStringLiteral("trno")), QStringLiteral("INV/57"));
    EXPECT_EQ(party.value(QStringLiteral("fd_desc")), QStringLiteral("[PUR]  Purchase"));
    // The row key is the bill's id followed by 001, here 57 and 001.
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
        // The value is 1 for both tax ledgers, so it does not tell the two components apart; the
        // ledger of the row does.
        EXPECT_EQ(t.value(QStringLiteral("comp_auto")), QStringLiteral("1"));
        EXPECT_EQ(t.value(QStringLiteral("cauto")), QStringLiteral("157"));
        EXPECT_EQ(t.value(QStringLiteral("fd_desc")), QStringLiteral(" [ P10 ]  - Supplier"));
        EXPECT_EQ(t.value(QStringLiteral("trno")), QStringLiteral("INV/57"));
        EXPECT_EQ(t.value(QStringLiteral("agns_ac")), QStringLiteral("10"));
        // Tax rows leave amount NULL, unlike the party and account rows, so a sum over that column
        // does not include the taxes.
        EXPECT_EQ(t.value(QStringLiteral("amount")), QStringLiteral("<null>"));
    }
}

// In the day book every row of these bills sits on ledger 1 and the description names the other
// ledger. The purchase puts 1180 in debit and 1000 + 90 + 90 in credit, so a bill on account
// leaves cash unchanged. The cash sale has a single row of 300 in debit, which is what raises the
// cash.
TEST_F(LedgerPostingBillsTest, TheDayBookPutsABillOnTheCashLedger)
{
    bill(QStringLiteral("Pur_Mast"), 57, QStringLiteral("2024-06-10"), 10, 4, QStringLiteral("1180"));
    line(QStringLiteral("Pur_Sub"), 57, 1, QStringLiteral("90"), QStringLiteral("90"));
    // Ledger 1 is the party itself, so no party row is expected for this bill, only the one for
    // its sales account.
    bill(QStringLiteral("Inv_Mast"), 58, QStringLiteral("2024-06-11"), 1, 3, QStringLiteral("300"));  // a cash sale
    ASSERT_TRUE(runDayBook());
    QStringList got;
    for (const Row &r : rows())
        got << r.value(QStringLiteral("party")) + u':' + r.value(QStringLiteral("trno")) + u':'
                   + r.value(QStringLiteral("fd_desc")) + u':' + r.value(QStringLiteral("debit")) + u'/'
                   + r.value(QStringLiteral("credit")) + u':' + r.value(QStringLiteral("amount"));
    // The comparison covers the order of the rows too: party, account, then taxes, bill by bill.
    // The texts must match to the letter, including the line break and the spelling "NO" for the
    // bill's own rows against "No" for its taxes.
    EXPECT_EQ(got, QStringList({QStringLiteral("1:B-57:Supplier\r\n Bill NO :B-57:1180.00/<null>:<null>"),
                                QStringLiteral("1:B-57:Purchase\r\n Bill NO :B-57:<null>/1000.00:<null>"),
                                QStringLiteral("1:B-57:CGST A/C\r\n Bill No :B-57:<null>/90.00:<null>"),
                                QStringLiteral("1:B-57:SGST A/C\r\n Bill No :B-57:<null>/90.00:<null>"),
                                QStringLiteral("1:B-58:Sales\r\n Bill NO :B-58:300.00/<null>:<null>")}));
}

// The two bills stand on either side of the period's start: 31 May is carried into the balances, 1
// June gives rows.
TEST_F(LedgerPostingBillsTest, ABillBeforeThePeriodMovesTheTotalsOnly)
{
    bill(QStringLiteral("Pur_Mast"), 57, QStringLiteral("2024-05-31"), 10, 4, QStringLiteral("1180"),
         QStringLiteral("T1Auto = 1, T1AMT = 20"));
    line(QStringLiteral("Pur_Sub"), 57, 1, QStringLiteral("80"), QStringLiteral("80"));
    // This bill has no tax lines, so it gives exactly two rows, party and account. Its 100 must
    // not show up in the balances checked below, which hold the earlier bill alone.
    bill(QStringLiteral("Pur_Mast"), 58, QStringLiteral("2024-06-01"), 10, 4, QStringLiteral("100"));
    ASSERT_TRUE(run());
    EXPECT_EQ(rows(QStringLiteral("autotrno = '57'")).size(), 0u);
    EXPECT_EQ(rows(QStringLiteral("autotrno = '58'")).size(), 2u);
    EXPECT_EQ(balanceOf(10), QStringLiteral("-1180.00"));
    EXPECT_EQ(balanceOf(4), QStringLiteral("1000.00"));  // 1180 - 160 - 20
    // Of the 160 of line tax, 80 is carried to each GST ledger, in the same split the rows would
    // have had.
    EXPECT_EQ(balanceOf(5), QStringLiteral("80.00"));
    EXPECT_EQ(balanceOf(8), QStringLiteral("20.00"));
}

// A negative document posts its absolute value on the other side and moves the
// totals by its signed value, so its ledger agrees with the balances.
TEST_F(LedgerPostingBillsTest, ANegativeBillPostsOnTheOtherSide)
{
    // A sale would debit the party and credit sales; with -236 the sides swap. The line taxes of
    // -18 each and the other tax of -20 are taken off with their signs, which leaves -180 for
    // sales.
    bill(QStringLiteral("Inv_Mast"), 60, QStringLiteral("2024-06-10"), 10, 3, QStringLiteral("-236"),
         QStringLiteral("T1Auto = 1, T1AMT = -20"));
    line(QStringLiteral("Inv_Sub"), 60, 1, QStringLiteral("-18"), QStringLiteral("-18"));
    // Dated before the period, so it adds no row and only() still finds a single one per ledger.
    // It moves the balances by its signed value: -100 for the party and +100 for sales.
    bill(QStringLiteral("Inv_Mast"), 61, QStringLiteral("2024-05-10"), 10, 3, QStringLiteral("-100"));
    ASSERT_TRUE(run());
    const Row party = only(10);
    EXPECT_EQ(party.value(QStringLiteral("credit")), QStringLiteral("236.00"));
    // The amount is positive although the row is a credit; the bill of 1180 in the first purchase
    // test has a credit with a negative amount.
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
    // The other branch takes ledger 6 out of the selection. Its rows disappear, but its tax must
    // still come off the purchase account, otherwise the account would change with the choice of
    // ledgers.
    MainConn.execute(QStringLiteral("UPDATE Master SET branchstr = 'B' WHERE AutoTrNo = 6"));
    bill(QStringLiteral("Pur_Mast"), 57, QStringLiteral("2024-06-10"), 10, 4, QStringLiteral("1180"));
    line(QStringLiteral("Pur_Sub"), 57, 1, QStringLiteral("45"), QStringLiteral("45"));
    line(QStringLiteral("Pur_Sub"), 57, 3, QStringLiteral("30"), QStringLiteral("30"));  // CGST of this form goes to freight
    // The last argument is the fourth component. Form 2 sends it to freight, the ledger that also
    // receives the first component of form 3, so one ledger gets rows from two forms.
    line(QStringLiteral("Pur_Sub"), 57, 2, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("7"));  // cess only
    ASSERT_TRUE(run());
    EXPECT_EQ(only(5).value(QStringLiteral("debit")), QStringLiteral("45.00"));
    const auto freight = rowsOf(8);
    ASSERT_EQ(freight.size(), 2u);  // component 1 of one form, component 4 of the other
    // Adding the two rows, 30 + 7, keeps the check independent of which comes first.
    EXPECT_EQ(freight[0].value(QStringLiteral("debit")).toDouble() + freight[1].value(QStringLiteral("debit")).toDouble(), 37.0);
    EXPECT_TRUE(rowsOf(6).empty());  // not selected
    // Both taxes of ledger 6, 45 and 30, are taken off here even though it received no row.
    EXPECT_EQ(only(4).value(QStringLiteral("debit")), QStringLiteral("1023.00"));  // 1180 - 45 - 45 - 30 - 30 - 7
}

// Calls the methods directly, without a run, so that each reason for leaving a tax in the account
// can be seen in a single figure.
TEST_F(LedgerPostingBillsTest, TheAmountLessTaxes)
{
    // Only the first slot has a tax with a ledger. The 40 and the 50 belong to the taxes with 0
    // and NULL, so they stay in the amount.
    bill(QStringLiteral("Inv_Mast"), 57, QStringLiteral("2024-06-10"), 10, 3, QStringLiteral("1000"),
         QStringLiteral("T1Auto = 1, T1AMT = 30, T2Auto = 2, T2AMT = 40, T3Auto = 3, T3AMT = 50"));
    line(QStringLiteral("Inv_Sub"), 57, 4, QStringLiteral("9"), QStringLiteral("9"));  // a form without ledgers
    // Form 0 matches no record in FormMast, so these 10 have no ledger to go to and stay as well.
    line(QStringLiteral("Inv_Sub"), 57, 0, QStringLiteral("5"), QStringLiteral("5"));
    line(QStringLiteral("Inv_Sub"), 57, 2, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("11"));
    SelectedAccounts accounts;
    accounts.start(QStringLiteral("001"));
    LedgerRowWriter writer(Conn);
    const PostingInputs in = inputs();
    // Built by hand from the same parts a run needs: the inputs, the selected accounts and the row
    // writer.
    BillPosting posting(MainConn, in, accounts, writer);
    const QString main = QStringLiteral("INV_MAST"), sub = QStringLiteral("INV_SUB"), link = QStringLiteral("MainAuto"),
                  key = QStringLiteral("Autotrno");
    // With id 0, or an id no bill has, the result is zero and not the amount passed in.
    EXPECT_EQ(posting.Get_Amount_Less_Taxes(main, sub, link, key, 0, QStringLiteral("1000")), Decimal(0));
    EXPECT_EQ(posting.Get_Amount_Less_Taxes(main, sub, link, key, 99, QStringLiteral("1000")), Decimal(0));
    // Less the cess of its own ledger and the freight; the rest stays.
    EXPECT_EQ(posting.Get_Amount_Less_Taxes(main, sub, link, key, 57, QStringLiteral("1000")), Decimal(959));
    // SetUp stored NULL for the third tax, yet none is left here. The calls above therefore change
    // INVTAX in the books and do more than read it.
    EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT COUNT(*) FROM INVTAX WHERE Party_Autotrno IS NULL")).toInt(), 0);
    bill(QStringLiteral("Inv_Mast"), 58, QStringLiteral("2024-06-10"), 10, 3, QStringLiteral("700"));
    BillPosting fresh(MainConn, in, accounts, writer);
    // The bill is stored with 700 but 700.50 is passed, and 700.50 comes back. The calculation
    // starts from the argument; the stored bill supplies only the taxes to take off, here none.
    EXPECT_EQ(fresh.Get_Amount_Less_Taxes(main, sub, link, key, 58, QStringLiteral("700.50")),
              Decimal::fromText(QStringLiteral("700.50")));

    // The party name, as each dialog writes it.
    EXPECT_EQ(fresh.Get_Party_Name(QString()), QString());
    // An empty id and an unknown one both give an empty name, not an error and not empty brackets.
    EXPECT_EQ(fresh.Get_Party_Name(QStringLiteral("999")), QString());
    EXPECT_EQ(fresh.Get_Party_Name(QStringLiteral("10")), QStringLiteral("[P10]  Supplier"));
    const PostingInputs day = inputs(PostingInputs::Mode::DayBook);
    BillPosting dayBook(MainConn, day, accounts, writer);
    // The day book leaves out the code and its brackets, which is why its rows above read
    // "Supplier" and not "[P10]  Supplier".
    EXPECT_EQ(dayBook.Get_Party_Name(QStringLiteral("10")), QStringLiteral("Supplier"));
}

// Covers the sign of an other tax on a purchase and on a sale, and the difference between zero and
// NULL: zero is written as a debit of 0.00, while NULL still gives a row but leaves both columns
// NULL.
TEST_F(LedgerPostingBillsTest, OtherTaxesTakeTheirSideByTheirSign)
{
    // The expected columns are text, with <null> standing for an SQL NULL as the fixture's rows
    // show it.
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
        // Both tables are emptied because every case reuses bill 70; a bill left from the previous
        // case would add freight rows and break the count of two.
        MainConn.execute(QStringLiteral("DELETE FROM Pur_Mast"));
        MainConn.execute(QStringLiteral("DELETE FROM Inv_Mast"));
        // Slot 1 carries the amount under test and slot 4 a fixed 3 of the same tax. The two must
        // stay separate rows, and the first slot's row comes first.
        bill(QString::fromLatin1(c.table), 70, QStringLiteral("2024-06-10"), 10, 4, QStringLiteral("100"),
             QStringLiteral("T1Auto = 1, T1AMT = %1, T2Auto = 2, T2AMT = 5, T4Auto = 1, T4AMT = 3").arg(QString::fromLatin1(c.amount)));
        ASSERT_TRUE(run());
        const auto freight = rowsOf(8);
        ASSERT_EQ(freight.size(), 2u);  // two slots of one tax: two rows; the tax without a ledger none
        EXPECT_EQ(freight[0].value(QStringLiteral("debit")), QString::fromLatin1(c.debit));
        EXPECT_EQ(freight[0].value(QStringLiteral("credit")), QString::fromLatin1(c.credit));
        EXPECT_EQ(freight[0].value(QStringLiteral("trno")), QStringLiteral("B-70"));  // the bill's own number
        EXPECT_EQ(freight[0].value(QStringLiteral("fd_desc")), QStringLiteral("[P10]  Supplier"));
        // This is the freight ledger's own code, not the party's; the party appears in the
        // description.
        EXPECT_EQ(freight[0].value(QStringLiteral("agns_code")), QStringLiteral("FRT"));
        EXPECT_EQ(freight[0].value(QStringLiteral("amount")), QStringLiteral("<null>"));
        EXPECT_EQ(freight[0].value(QStringLiteral("cauto")), QStringLiteral("70001"));
    }
}

// Four vouchers: one ordinary, one with an empty consignee, one before the period and one
// negative. The one of May gives no row, which leaves three on each ledger.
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
    // The text is the name of the opposite ledger, three spaces and the consignee. The dealer's
    // row names the purchase account and the purchase row names the dealer.
    EXPECT_EQ(dealer[0].value(QStringLiteral("fd_desc")), QStringLiteral("Purchase   Site 4"));
    EXPECT_EQ(dealer[0].value(QStringLiteral("cauto")), QStringLiteral("7001"));
    EXPECT_EQ(purchase[0].value(QStringLiteral("debit")), QStringLiteral("250.75"));
    EXPECT_EQ(purchase[0].value(QStringLiteral("amount")), QStringLiteral("-250.75"));
    EXPECT_EQ(purchase[0].value(QStringLiteral("fd_desc")), QStringLiteral("Supplier   Site 4"));
    // With an empty consignee the three spaces remain at the end, so the text must not be trimmed
    // when compared.
    EXPECT_EQ(dealer[1].value(QStringLiteral("fd_desc")), QStringLiteral("Purchase   "));
    // A negative voucher: the other column.
    EXPECT_EQ(dealer[2].value(QStringLiteral("debit")), QStringLiteral("5.00"));
    EXPECT_EQ(purchase[2].value(QStringLiteral("credit")), QStringLiteral("5.00"));
    // Only voucher 9 with its 40 is carried forward; the vouchers inside the period are left to
    // their rows.
    EXPECT_EQ(balanceOf(10), QStringLiteral("-40.00"));
    EXPECT_EQ(balanceOf(4), QStringLiteral("40.00"));
}

// Documents of every kind saved and posted to the ledgers' closing balances by the
// system's posting routines; a run over every ledger then agrees with them: for
// each ledger its opening plus its rows gives its closing balance, and the day
// book's closing cash is the cash ledger's.
TEST_F(LedgerPostingBillsTest, EveryLedgerOfTheRunAgreesWithItsClosingBalance)
{
    // The opening balance is NULL on purpose, to check that the run counts it as nothing.
    ledger(12, QStringLiteral("P12"), QStringLiteral("Customer"), QStringLiteral("NULL"));
    ledger(20, QStringLiteral("BANK1"), QStringLiteral("Bank"), QStringLiteral("1000"));
    MainConn.execute(QStringLiteral("UPDATE Master SET OP_BAL = 5000 WHERE AutoTrNo = 1"));
    MainConn.execute(QStringLiteral("UPDATE Master SET OP_BAL = -200 WHERE AutoTrNo = 10"));
    // Must follow the opening balances set above and precede every posting. COALESCE matters for
    // ledger 12: in SQL, NULL plus an amount stays NULL, and its closing balance would never move.
    MainConn.execute(QStringLiteral("UPDATE Master SET CL_BAL = COALESCE(OP_BAL, 0)"));
    // The period starts in the middle of the year, so the documents below fall on both sides of
    // it, some into the balance brought forward and the rest into rows.
    from = QDate(2024, 10, 1);
    to = QDate(2025, 3, 31);

    // Direction is 1 for purchases and credit notes, which credit the party, and 0 for sales and
    // debit notes, which debit it. The t1 figure is used for both the first and the second tax
    // component.
    struct Doc {
        const char *table;
        const char *lines;
        int direction;
        int id;
        const char *date;
        int party;
        int account;
        const char *net;
        const char *slots;
        const char *t1;
    };
    // The first document shows the split: of 1200, the taxes of 45 + 45 and the freight of 20 go
    // to their ledgers, and 1200 - 90 - 20 = 1090 stays in the purchase account. Both notes and
    // negative bills are included, and two documents have cash as their party.
    const Doc docs[] = {
        {"Pur_Mast", "Pur_Sub", 1, 1, "2024-07-05", 10, 4, "1200", "T1Auto = 1, T1AMT = 20", "45"},
        {"Pur_Mast", "Pur_Sub", 1, 2, "2024-11-05", 10, 4, "590", "", "45"},
        {"Pur_Mast", "Pur_Sub", 1, 3, "2024-12-05", 10, 4, "-118", "T1Auto = 1, T1AMT = -8", "-9"},
        {"Inv_Mast", "Inv_Sub", 0, 4, "2024-07-06", 12, 3, "2360", "", "180"},
        {"Inv_Mast", "Inv_Sub", 0, 5, "2024-11-06", 1, 3, "1180", "T1Auto = 1, T1AMT = 30, T2Auto = 2, T2AMT = 9", "45"},
        {"Inv_Mast", "Inv_Sub", 0, 6, "2025-01-06", 12, 3, "-236", "", "-18"},
        {"Db_Mast", "Db_Sub", 0, 7, "2024-11-07", 10, 4, "118", "", "9"},
        {"Cr_Mast", "Cr_Sub", 1, 8, "2024-08-08", 12, 3, "236", "", "18"},
        {"Cr_Mast", "Cr_Sub", 1, 9, "2025-02-08", 1, 3, "59", "", "4.5"},
    };
    for (const Doc &d : docs) {
        const QString table = QString::fromLatin1(d.table), lines = QString::fromLatin1(d.lines);
        bill(table, d.id, QString::fromLatin1(d.date), d.party, d.account, QString::fromLatin1(d.net),
             QString::fromLatin1(d.slots));
        line(lines, d.id, 1, QString::fromLatin1(d.t1), QString::fromLatin1(d.t1));
        line(lines, d.id, 4, QStringLiteral("3"), QStringLiteral("3"));  // a form without ledgers: stays in the account
        // The bill and both lines must be stored before this call: it receives only table names,
        // column names and the id, and has to read the figures from the database.
        Update_Bill_Balance(table, lines, MainConn, d.direction, QStringLiteral("PartyAuto"), QStringLiteral("AcAuto"),
                            QStringLiteral("MainAuto"), QStringLiteral("Autotrno"), d.id);
    }
    MainConn.execute(QStringLiteral("INSERT INTO PurMast (Autotrno, BillNo, BillDate, PartyAuto, AcAuto, Amount) VALUES "
                                    "(1, 'U-1', '2024-06-10', 10, 4, 250.75), (2, 'U-2', '2024-12-10', 10, 4, -40)"));
    for (long id : {1L, 2L})
        Update_Urd_Balance(QStringLiteral("PurMast"), 1, QStringLiteral("PartyAuto"), QStringLiteral("AcAuto"),
                           QStringLiteral("Autotrno"), id, MainConn);
    struct Single {
        const char *type;
        int direction;
        const char *date;
        int ledger;
        int party;
        const char *amount;
    };
    int id = 0;
    // The dates include the edges of the period: 30 September is the last day before it, 1 October
    // its first and 31 March its last. In the last voucher cash is the party of a bank receipt, so
    // the day book has to find cash on that side too.
    for (const Single &v : {Single{"CR", 0, "2024-11-01", 1, 12, "700"}, Single{"CP", 1, "2024-05-01", 1, 10, "300"},
                            Single{"BR", 0, "2024-12-01", 20, 12, "900"}, Single{"BP", 1, "2024-09-30", 20, 10, "450"},
                            Single{"JR", 0, "2024-10-01", 3, 12, "25"}, Single{"JP", 1, "2025-03-31", 4, 10, "35"},
                            Single{"BR", 0, "2024-12-02", 20, 1, "1000"}}) {
        tranEntry(++id, QString::fromLatin1(v.type), QString::fromLatin1(v.date), v.ledger, v.party,
                  QString::fromLatin1(v.amount));
        Update_Voucher_Balance(QStringLiteral("TranEntry"), v.direction, QStringLiteral("LedgerAuto"),
                               QStringLiteral("PartyAuto"), QStringLiteral("where EntryType = '%1'").arg(QString::fromLatin1(v.type)),
                               QStringLiteral("Autotrno"), id, MainConn);
    }
    // Multi-line vouchers, with their balances as the voucher entry keeps them.
    auto posted = [&](int ledgerId, const QString &signedAmount) {
        MainConn.execute(QStringLiteral("UPDATE Master SET CL_BAL = CL_BAL + (%1) WHERE AutoTrNo = %2").arg(signedAmount).arg(ledgerId));
    };
    voucherLine(QStringLiteral("R001"), QStringLiteral("R"), QStringLiteral("BR"), QStringLiteral("2024-12-03"), 12, 20, 0,
                QStringLiteral("C"), QStringLiteral("500"));
    posted(20, QStringLiteral("500")), posted(12, QStringLiteral("-500"));
    // Dated before the period, so it reaches both bank and cash through the balance brought
    // forward.
    voucherLine(QStringLiteral("D001"), QStringLiteral("D"), QStringLiteral("BR"), QStringLiteral("2024-08-03"), 1, 20, 0,
                QStringLiteral("C"), QStringLiteral("300"));  // cash into the bank
    posted(20, QStringLiteral("300")), posted(1, QStringLiteral("-300"));
    // In a payment the opposite ledger, here cash, stands after the 0; in the receipts above it
    // stands before it.
    voucherLine(QStringLiteral("P001"), QStringLiteral("P"), QStringLiteral("CP"), QStringLiteral("2025-01-03"), 10, 0, 1,
                QStringLiteral("D"), QStringLiteral("120"));
    posted(1, QStringLiteral("-120")), posted(10, QStringLiteral("120"));
    // Three lines form one journal voucher: debits of 100 and 50 against a credit of 150. Each
    // names ledger 2 as its opposite, but the sides cancel out, so nothing is posted to ledger 2.
    voucherLine(QStringLiteral("J001"), QStringLiteral("J"), QStringLiteral("MJ"), QStringLiteral("2024-12-04"), 10, 2, 0,
                QStringLiteral("D"), QStringLiteral("100"));
    voucherLine(QStringLiteral("J002"), QStringLiteral("J"), QStringLiteral("MJ"), QStringLiteral("2024-12-04"), 12, 2, 0,
                QStringLiteral("D"), QStringLiteral("50"));
    voucherLine(QStringLiteral("J003"), QStringLiteral("J"), QStringLiteral("MJ"), QStringLiteral("2024-12-04"), 4, 2, 0,
                QStringLiteral("C"), QStringLiteral("150"));
    posted(10, QStringLiteral("100")), posted(12, QStringLiteral("50")), posted(4, QStringLiteral("-150"));

    ASSERT_TRUE(run());
    // Starts from the balance brought forward and adds debits less credits. The inner COALESCE
    // covers the empty column of a row, the outer one a ledger without rows. Ledger and TempMast
    // lie in another database than Master, hence the qualified names.
    const ResultData check = MainConn.fetch(
        QStringLiteral("SELECT m.AutoTrNo, m.CL_BAL, t.balance + COALESCE((SELECT SUM(COALESCE(l.debit, 0) - COALESCE(l.credit, 0)) "
                       "FROM %1.Ledger l WHERE l.party = m.AutoTrNo), 0) FROM Master m INNER JOIN %1.TempMast t ON t.party = m.AutoTrNo "
                       "ORDER BY m.AutoTrNo")
            .arg(SqlText::identifier(MasterDbName)));
    // Eight ledgers from SetUp and two added here. The inner join would silently drop a ledger
    // missing from TempMast, and this count reveals it.
    ASSERT_EQ(check.rows.size(), 10u);
    for (const auto &row : check.rows)
        EXPECT_EQ(row[2].toDecimal(), row[1].toDecimal()) << "ledger " << row[0].toString().toStdString();
    // Makes sure the balances brought forward really take part; with all of them zero, the
    // comparison above would test the rows alone.
    EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM TempMast WHERE balance <> 0")), 5);

    ASSERT_TRUE(runDayBook());
    // Runs after the check above because the day book fills the same tables anew. Ledger then
    // holds the cash rows alone, so the sum needs no condition on the party.
    const Decimal closingCash =
        Conn.scalar(QStringLiteral("SELECT t.balance + (SELECT SUM(COALESCE(debit, 0) - COALESCE(credit, 0)) FROM Ledger) "
                                   "FROM TempMast t WHERE t.party = 1"))
            .toDecimal();
    EXPECT_EQ(closingCash, MainConn.scalar(QStringLiteral("SELECT CL_BAL FROM Master WHERE AutoTrNo = 1")).toDecimal());
}

// Other workstations save while the report runs: before each statement the run
// sends, another connection commits a document (a sale with its GST, a cash
// receipt, a bank receipt voucher) and its postings. The report is the books of
// one moment, the moment its reads began: every ledger's brought-forward balance
// and lines come to its closing balance then, the whole nets to zero, what was
// saved afterwards is left out, and no save waited for the run.
TEST_F(LedgerPostingBillsTest, AReportWhileOthersSaveShowsTheBooksOfOneMoment)
{
    ledger(20, QStringLiteral("BANK1"), QStringLiteral("Bank"));
    MainConn.execute(QStringLiteral("UPDATE Master SET CL_BAL = OP_BAL"));
    // The saves need a connection of their own: they commit independently of the run, and their
    // statements do not set off the hook placed on MainConn.
    Connection other;
    other.open(dbs().yearConnectionString());
    // A row the run held would fail the save here at once, not after the usual wait.
    other.execute(QStringLiteral("SET SESSION innodb_lock_wait_timeout = 2"));
    // Cycles through three kinds of document, numbered from 1000. The moves of each add up to
    // zero, for example 118 - 100 - 9 - 9. Sales, cash and bank each move in one direction only,
    // so no two moments have the same balances.
    auto save = [&](int n) {
        const QString id = QString::number(1000 + n);
        std::map<int, int> moves;
        // The document and its balance changes are committed together, so no reader can see one
        // without the other.
        Transaction t(other);
        switch (n % 3) {
        case 0:
            other.execute(QStringLiteral("INSERT INTO Inv_Mast (Autotrno, BillNo, BillDate, PartyAuto, AcAuto, NetAmount) "
                                         "VALUES (%1, 'S-%1', '2024-06-10', 10, 3, 118)")
                              .arg(id));
            other.execute(QStringLiteral("INSERT INTO Inv_Sub (MainAuto, Amount, TaxAuto, TaxAmt1, TaxAmt2, TaxAmt3, TaxAmt4) "
                                         "VALUES (%1, 100, 1, 9, 9, 0, 0)")
                              .arg(id));
            moves = {{10, 118}, {3, -100}, {5, -9}, {6, -9}};
            break;
        case 1:
            other.execute(QStringLiteral("INSERT INTO TranEntry (Autotrno, EntryType, TrNo, TrDate, LedgerAuto, PartyAuto, Amount) "
                                         "VALUES (%1, 'CR', %1, '2024-06-10', 1, 10, 50)")
                              .arg(id));
            moves = {{1, 50}, {10, -50}};
            break;
        default:
            other.execute(QStringLiteral("INSERT INTO mast_tra (autotrno, typetra, db_acc, amount, tr_date) "
                                         "VALUES ('V%1', 'BR', 20, 70, '2024-06-10')")
                              .arg(id));
            // MySQL joins the two adjacent literals, so the line's key is the voucher's key with
            // 001 added: V1002 gives V1002001.
            other.execute(QStringLiteral("INSERT INTO mast_trm (mauto, autotrno, code, db_acc, crdb, amount, tr_no, mtr_no, "
                                         "typetra, tr_date, tr_des) VALUES ('V%1' '001', 'V%1', 10, 20, 'C', 70, 'CH', '%1', "
                                         "'BR', '2024-06-10', 'receipt')")
                              .arg(id));
            moves = {{20, 70}, {10, -70}};
        }
        for (const auto &[ledgerId, amount] : moves)
            other.execute(QStringLiteral("UPDATE Master SET CL_BAL = CL_BAL + (%1) WHERE AutoTrNo = %2").arg(amount).arg(ledgerId));
        t.commit();
    };
    using Balances = std::map<QString, Decimal>;
    // Reads through the saving connection, outside any transaction, and so sees everything
    // committed so far.
    auto books = [&] {
        Balances b;
        for (const auto &row : other.fetch(QStringLiteral("SELECT AutoTrNo, CL_BAL FROM Master")).rows)
            b[row[0].toString()] = row[1].toDecimal();
        return b;
    };
    // Begins with the books before the first save; the hook then adds one entry per statement, so
    // the last entry contains every save.
    std::vector<Balances> moments{books()};
    QStringList refused;
    int saved = 0;
    // Errors are collected instead of thrown, since an exception from here would pass into the run
    // and hide the real cause. The counter rises even when a save fails, so an id is not used
    // twice.
    MainConn.setBeforeStatementHook([&](const QString &) {
        try {
            save(saved++);
        } catch (const DbError &e) {
            refused << e.description();
        }
        moments.push_back(books());
    });
    const bool ran = run();
    // The hook refers to local variables of this test and must be removed before any ASSERT can
    // leave the function. That is why the result of the run is kept and checked afterwards.
    MainConn.setBeforeStatementHook({});
    ASSERT_TRUE(ran);
    EXPECT_TRUE(refused.isEmpty()) << refused.join(u'\n').toStdString();
    // Guards against a run in which the hook hardly fired and nothing was put to the test.
    EXPECT_GT(saved, 10);

    Balances shown;
    Decimal total;
    for (const auto &row : Conn.fetch(QStringLiteral("SELECT t.party, t.balance + COALESCE((SELECT SUM(COALESCE(l.debit, 0) - "
                                                     "COALESCE(l.credit, 0)) FROM Ledger l WHERE l.party = t.party), 0) "
                                                     "FROM TempMast t"))
                           .rows) {
        shown[row[0].toString()] = row[1].toDecimal();
        total += row[1].toDecimal();
    }
    EXPECT_EQ(total, Decimal());
    // Compares just the ledgers the report shows. An empty report would match every moment, and
    // the check against the last moment below would then fail.
    auto matches = [&](const Balances &moment) {
        for (const auto &[ledgerId, balance] : shown)
            if (moment.at(ledgerId) != balance)
                return false;
        return true;
    };
    // Every ledger has to agree with the same entry. A report that read some tables before a save
    // and others after it would mix two moments and match none.
    const auto at = std::find_if(moments.begin(), moments.end(), matches);
    ASSERT_NE(at, moments.end()) << "the report shows the books of no moment";
    EXPECT_FALSE(matches(moments.back())) << "the saves made during the run are in the report";
    EXPECT_GT(shown.at(QStringLiteral("10")), Decimal());  // the report holds the documents saved before it
    // Checks the test's own saves: with the hook removed, the documents and the closing balances
    // kept by hand must still agree.
    EXPECT_TRUE(ledgerBalanceDifferences(MainConn, AdjustmentLedgers{}).isEmpty())
        << ledgerBalanceDifferences(MainConn, AdjustmentLedgers{}).join(u'\n').toStdString();
}
