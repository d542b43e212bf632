// Each workstation's reconciliation list and balances as the server builds them,
// and the bank's lock between two workstations.

#include "tests/bank/BankRecFixture.h"

#include "common/RowEditLock.h"

#include <QThread>
#include <atomic>

#include <gtest/gtest.h>
#include <memory>

using namespace BankRecList;

namespace {

// The From date is left null: an uncleared item counts however old it is, and the carried-in
// entries of 2023 are expected in the lists built with this period.
const Period UpTo31March{QDate(), QDate(2024, 3, 31)};

// Both days belong to the period: from 10 to 10 still takes what was cleared on the 10th.
Period clearedBetween(int fromDay, int toDay) { return {QDate(2024, 3, fromDay), QDate(2024, 3, toDay)}; }

}  // namespace

class BankRecListTest : public BankRecFixture {
protected:
    // The order of the connections matters: bank_rec is reached through the first, the vouchers
    // and Master through the second. Lists made with the same token share one key in bank_rec, so
    // a later build replaces the rows of an earlier one.
    Reconciliation list(Mode mode, const char *token = "X") { return Reconciliation(Conn, MainConn, mode, workstation(token)); }
};

// The order checked is by source and not by date: the carried-in rows of 2023 come after the
// vouchers of 2024. Adding the entries in reverse keeps a list in insertion order from passing by
// chance.
TEST_F(BankRecListTest, TheUnclearedListTakesEachSourceInItsOrder)
{
    // One of each source into HDFC, added in the reverse of the list's order.
    carried(QStringLiteral("RT1"), QStringLiteral("BP"), Sbi, Hdfc, QStringLiteral("60"), QStringLiteral("2023-03-05"),
            QStringLiteral("1"), QStringLiteral("2023-03-06"), QStringLiteral("-1"));
    carried(QStringLiteral("RP1"), QStringLiteral("BP"), Hdfc, Kapoor, QStringLiteral("50"), QStringLiteral("2023-03-04"),
            QStringLiteral("0"), QString());
    // Covers two things at once: the NULL flag still counts as uncleared, and the amount of -40
    // must appear as a deposit of 40.00.
    carried(QStringLiteral("RR1"), QStringLiteral("BR"), Hdfc, Mehta, QStringLiteral("-40"), QStringLiteral("2023-03-03"),
            QString(), QString());
    // SBI, the paying bank, has cleared this on 4 March, but the receiving side keeps its default
    // of -1. HDFC must therefore still list it, with no bank date instead of SBI's.
    payment(QStringLiteral("T1001"), Sbi, Hdfc, QStringLiteral("300"), QStringLiteral("2024-03-03"), QStringLiteral("1"),
            QStringLiteral("2024-03-04"));
    payment(QStringLiteral("P1001"), Hdfc, Kapoor, QStringLiteral("200"), QStringLiteral("2024-03-02"), QStringLiteral("0"), QString());
    // The spaces around the narration are there to be trimmed: the list shows "recd".
    receipt(QStringLiteral("R1"), Hdfc, QStringLiteral("7"), QStringLiteral("2024-03-01"), QStringLiteral(" recd "),
            {{Mehta, "100", "CH-7", "0", ""}});

    Reconciliation x = list(Mode::Uncleared);
    // The return value is the number of rows built: three vouchers and three carried-in items.
    ASSERT_EQ(x.Make_Bank_Rec(Hdfc, UpTo31March), 6);
    const QStringList expected = {
        // receipt: the voucher's date, number and narration, the line's cheque, key and party
        "2024-03-01|CH-7|7|BR|100.00|-|-|7|R1001|0|-|recd|31|[P31] - MEHTA STORES",
        // payment: the line's cheque, numbers and the party's name
        "2024-03-02|CHP1001|VP1|BP|-|200.00|-|LP1001|P1001|0|-|KAPOOR TRADERS|30|[P30] - KAPOOR TRADERS",
        // transfer in from SBI: a deposit, the receiving side's date, the bank's own name
        "2024-03-03|-|VT1|BP|300.00|-|-|LT1001|T1001|0|-1|HDFC BANK|-|-",
        // carried in: receipt (a negative amount as a positive deposit), payment, transfer in
        "2023-03-03|-|NRR1|BR|40.00|-|-|NRR1|RR1|1|-|carried RR1|-|-",
        "2023-03-04|-|NRP1|BP|-|50.00|-|NRP1|RP1|1|-|carried RP1|-|-",
        "2023-03-05|-|NRT1|BP|60.00|-|-|NRT1|RT1|1|-1|carried RT1|-|-",
    };
    EXPECT_EQ(listOf(x.workstation()), expected);
}

TEST_F(BankRecListTest, TheUnclearedListTakesWhatTheBankHasNotClearedUpToTheDay)
{
    struct Case {
        const char *what, *date, *flag;
        bool listed;
    };
    // The payments differ only in date and flag, so each result rests on one condition. The UpTo
    // day itself is included, and only a flag of 1 takes an entry off the list; 0, NULL and -1 all
    // leave it on.
    const Case cases[] = {
        {"on the UpTo date", "2024-03-31", "0", true},
        {"the day after", "2024-04-01", "0", false},
        {"cleared", "2024-03-10", "1", false},
        {"a Null flag", "2024-03-10", "", true},
        {"the receiving side's -1", "2024-03-10", "-1", true},
    };
    int n = 0;
    for (const Case &c : cases) {
        // The count goes before the line number, giving P1001, P2001 and so on, because payment
        // cuts the last three characters off to get the voucher key.
        const QString key = QStringLiteral("P") + QString::number(++n) + QStringLiteral("001");
        payment(key, Hdfc, Kapoor, QStringLiteral("10"), QString::fromLatin1(c.date), QString::fromLatin1(c.flag), QString());
    }
    Reconciliation x = list(Mode::Uncleared);
    x.Make_Bank_Rec(Hdfc, UpTo31March);
    const QStringList rows = listOf(x.workstation());
    // The count starts again so that the second pass arrives at the same keys for the same cases.
    n = 0;
    for (const Case &c : cases) {
        // The bars tie the match to the autotrno column; LP1001 in tr_no does not count as a find.
        const QString key = QStringLiteral("|P") + QString::number(++n) + QStringLiteral("001|");
        EXPECT_EQ(rows.filter(key).size(), c.listed ? 1 : 0) << c.what;
    }
}

TEST_F(BankRecListTest, AReceiptOfThreeLinesGivesThreeRowsOfOneVoucher)
{
    // All three lines share one mast_tra header, so number and narration must repeat on each row
    // while key and amount stay the line's own. The third line is negative and is still expected
    // as a deposit, 300.00.
    receipt(QStringLiteral("R1"), Hdfc, QStringLiteral("12"), QStringLiteral("2024-03-05"), QStringLiteral("three parties"),
            {{Kapoor, "100", "A", "0", ""}, {Mehta, "200", "B", "0", ""}, {Kapoor, "-300", "C", "0", ""}});
    Reconciliation x = list(Mode::Uncleared);
    ASSERT_EQ(x.Make_Bank_Rec(Hdfc, UpTo31March), 3);
    EXPECT_EQ(rowTexts(Conn, QStringLiteral("select mtr_no, tr_no, autotrno, debitamt, Remark from bank_rec order by row_no")),
              (QStringList{"12|12|R1001|100.00|three parties", "12|12|R1002|200.00|three parties",
                           "12|12|R1003|300.00|three parties"}));
}

TEST_F(BankRecListTest, EachSideOfATransferIsListedUntilThatBankClearsIt)
{
    // One mast_trm row serves both banks: bank_flg is the paying side's clearing and bankto_flg
    // the receiving side's, here still -1.
    payment(QStringLiteral("T1001"), Hdfc, Sbi, QStringLiteral("500"), QStringLiteral("2024-03-05"), QStringLiteral("0"), QString());
    // Reads bank_rec without a workstation filter, so it also shows that a new build removes the
    // rows of the one before, even when the new list is empty.
    auto listed = [&](long bank) {
        Reconciliation x = list(Mode::Uncleared);
        x.Make_Bank_Rec(bank, UpTo31March);
        return rowTexts(Conn, QStringLiteral("select typetra, debitamt, creditamt from bank_rec"));
    };
    // The same 500 is a withdrawal for the bank that pays and a deposit for the bank that
    // receives.
    EXPECT_EQ(listed(Hdfc), QStringList{"BP|-|500.00"});
    EXPECT_EQ(listed(Sbi), QStringList{"BP|500.00|-"});
    // HDFC, the paying bank, clears it: SBI still waits for it.
    MainConn.execute(QStringLiteral("update mast_trm set bank_flg = 1, bank_date = '2024-03-07'"));
    EXPECT_EQ(listed(Hdfc), QStringList{});
    EXPECT_EQ(listed(Sbi), QStringList{"BP|500.00|-"});
    // And the other way round.
    MainConn.execute(QStringLiteral("update mast_trm set bank_flg = 0, bank_date = NULL, bankto_flg = 1, bankto_date = '2024-03-08'"));
    // With the flags swapped, the row comes back for HDFC and goes for SBI, so neither side reads
    // the other's flag.
    EXPECT_EQ(listed(Hdfc), QStringList{"BP|-|500.00"});
    EXPECT_EQ(listed(Sbi), QStringList{});
}

TEST_F(BankRecListTest, TheClearedListTakesWhatTheBankClearedInThePeriod)
{
    // Dated in February, cleared in the period: listed. Dated in the period and
    // cleared after it: not.
    receipt(QStringLiteral("R1"), Hdfc, QStringLiteral("1"), QStringLiteral("2024-02-20"), QStringLiteral("old cheque"),
            {{Kapoor, "100", "A", "1", "2024-03-10"}});
    // The voucher date of 10 March lies in the period, the clearing date of 25 March does not. A
    // list that went by the voucher date would wrongly take it.
    payment(QStringLiteral("P1001"), Hdfc, Kapoor, QStringLiteral("70"), QStringLiteral("2024-03-10"), QStringLiteral("1"),
            QStringLiteral("2024-03-25"));
    // A transfer in from SBI, cleared by HDFC on the 12th (SBI's own date lies outside).
    payment(QStringLiteral("T1001"), Sbi, Hdfc, QStringLiteral("300"), QStringLiteral("2024-03-01"), QStringLiteral("1"),
            QStringLiteral("2024-02-28"), QStringLiteral("1"), QStringLiteral("2024-03-12"));
    carried(QStringLiteral("RR1"), QStringLiteral("BR"), Hdfc, Mehta, QStringLiteral("40"), QStringLiteral("2023-03-03"),
            QStringLiteral("1"), QStringLiteral("2024-03-11"));
    // SBI has not cleared this transfer, but HDFC did on 13 March, and only the receiving side's
    // flag and date count for HDFC's list.
    carried(QStringLiteral("RT1"), QStringLiteral("BP"), Sbi, Hdfc, QStringLiteral("60"), QStringLiteral("2023-03-05"),
            QStringLiteral("0"), QString(), QStringLiteral("1"), QStringLiteral("2024-03-13"));

    Reconciliation x = list(Mode::Cleared);
    // Four of the five entries: P1001, cleared on the 25th, stays out.
    ASSERT_EQ(x.Make_Bank_Rec(Hdfc, clearedBetween(10, 20)), 4);
    // T1001 shows 12 March, HDFC's own clearing date, and not SBI's 28 February. Carried-in rows
    // have op_flg -1 here, where the uncleared list gives them 1.
    EXPECT_EQ(rowTexts(Conn, QStringLiteral("select tr_date, typetra, debitamt, creditamt, bank_date, autotrno, op_flg, bank_bank, "
                                            "party from bank_rec order by row_no")),
              (QStringList{"2024-02-20|BR|100.00|-|2024-03-10|R1001|0|-|[P30] - KAPOOR TRADERS",
                           "2024-03-01|BP|300.00|-|2024-03-12|T1001|0|-1|[HDFC] - HDFC BANK",
                           "2023-03-03|BR|40.00|-|2024-03-11|RR1|-1|-|-",
                           "2023-03-05|BP|60.00|-|2024-03-13|RT1|-1|-1|-"}));

    struct Case {
        int from, to;
        long long rows;
    };
    // On the 10th only the receipt was cleared, on the 25th only the payment. A period whose end
    // lies before its start gives an empty list and no error.
    for (const Case &c : {Case{10, 10, 1}, Case{25, 25, 1}, Case{20, 10, 0}})
        EXPECT_EQ(x.Make_Bank_Rec(Hdfc, clearedBetween(c.from, c.to)), c.rows) << c.from << " to " << c.to;
}

TEST_F(BankRecListTest, TheBalancesAsPerTheBooksAndAsPerTheBank)
{
    // One voucher with one cleared and one uncleared line, so clearing has to be judged line by
    // line.
    receipt(QStringLiteral("R1"), Hdfc, QStringLiteral("1"), QStringLiteral("2024-03-01"), QStringLiteral("two lines"),
            {{Kapoor, "5000", "A", "1", "2024-03-02"}, {Mehta, "2000", "B", "0", ""}});
    payment(QStringLiteral("P1001"), Hdfc, Kapoor, QStringLiteral("3000"), QStringLiteral("2024-03-03"), QStringLiteral("0"), QString());
    // HDFC has cleared its side while SBI has not. As HDFC's balance is asked for, the 1000 counts
    // in the books and at the bank.
    payment(QStringLiteral("T1001"), Sbi, Hdfc, QStringLiteral("1000"), QStringLiteral("2024-03-04"), QStringLiteral("0"), QString(),
            QStringLiteral("1"), QStringLiteral("2024-03-05"));
    // Carried-in items are not added to the books again, so this 500 changes only the bank's
    // figure, and only because it is uncleared.
    carried(QStringLiteral("RR1"), QStringLiteral("BR"), Hdfc, Mehta, QStringLiteral("500"), QStringLiteral("2023-03-03"),
            QStringLiteral("0"), QString());
    // Already cleared, so these 700 change neither balance.
    carried(QStringLiteral("RP1"), QStringLiteral("BP"), Hdfc, Kapoor, QStringLiteral("700"), QStringLiteral("2023-03-04"),
            QStringLiteral("1"), QStringLiteral("2024-03-06"));
    // After the UpTo date: in neither balance.
    payment(QStringLiteral("P2001"), Hdfc, Kapoor, QStringLiteral("999"), QStringLiteral("2024-04-01"), QStringLiteral("1"),
            QStringLiteral("2024-04-01"));

    Reconciliation x = list(Mode::Uncleared);
    // No list is built first: the balances come from the entries themselves and not from rows in
    // bank_rec.
    const Balances b = x.Calculate_Balance(Hdfc, UpTo31March);
    EXPECT_EQ(b.opening.fixed(2), QStringLiteral("10000.00"));
    // 10000 + 5000 + 2000 - 3000 + 1000 = 15000, whether cleared or not.
    EXPECT_EQ(b.ours.fixed(2), QStringLiteral("15000.00"));
    // From the books' 15000, take off the deposits the bank has not cleared and add back the
    // payment it has not: 15000 - 2000 - 500 + 3000 = 15500.
    EXPECT_EQ(b.bank.fixed(2), QStringLiteral("15500.00"));
}

TEST_F(BankRecListTest, TheClearedWindowsOpeningCountsWhatTheBankClearedBeforeTheFromDate)
{
    struct Case {
        const char *what;
        int clearedOn;
        const char *opening;
    };
    // From 10/03: cleared on the From date is the list's, the day before the opening's.
    for (const Case &c : {Case{"on the From date", 10, "9800.00"}, Case{"the day before", 9, "10800.00"}}) {
        // Each pass writes the same keys again, so the entries of the pass before must go first or
        // they would be counted too.
        MainConn.execute(QStringLiteral("delete from mast_trm"));
        MainConn.execute(QStringLiteral("delete from mast_tra"));
        // The day is padded to two digits, 9 giving 2024-03-09. ReceiptLine keeps only a pointer
        // to this text, which lives until the call ends, so the line can't be built in an earlier
        // statement.
        receipt(QStringLiteral("R1"), Hdfc, QStringLiteral("1"), QStringLiteral("2024-03-01"), QStringLiteral("x"),
                {{Kapoor, "1000", "A", "1", qPrintable(QStringLiteral("2024-03-%1").arg(c.clearedOn, 2, 10, QChar(u'0')))}});
        // A transfer in cleared by this bank before: raises the opening too.
        payment(QStringLiteral("T1001"), Sbi, Hdfc, QStringLiteral("300"), QStringLiteral("2024-03-01"), QStringLiteral("0"),
                QString(), QStringLiteral("1"), QStringLiteral("2024-03-02"));
        payment(QStringLiteral("P1001"), Hdfc, Kapoor, QStringLiteral("500"), QStringLiteral("2024-03-01"), QStringLiteral("1"),
                QStringLiteral("2024-03-03"));
        Reconciliation x = list(Mode::Cleared);
        const Period p = clearedBetween(10, 31);
        x.Make_Bank_Rec(Hdfc, p);
        const Balances b = x.Calculate_Balance(Hdfc, p);
        EXPECT_EQ(b.openingBalance.fixed(2), QString::fromLatin1(c.opening)) << c.what;
        // The list's deposit after it: closing = opening + deposits - withdrawals.
        const Decimal listed = c.clearedOn == 10 ? Decimal::fromText(QStringLiteral("1000")) : Decimal();
        // Both cases close at 10800: 9800 plus the listed 1000, or 10800 with nothing listed.
        // Moving the clearing by a day shifts the money between opening and list without changing
        // the closing.
        EXPECT_EQ(b.closingBalance, b.openingBalance + listed) << c.what;
    }
}

TEST_F(BankRecListTest, OpeningLocksTheBankAndAnEmptyListFreesIt)
{
    // The only entry belongs to HDFC, which leaves SBI with nothing to list for the NoEntries
    // case.
    payment(QStringLiteral("P1001"), Hdfc, Kapoor, QStringLiteral("10"), QStringLiteral("2024-03-02"), QStringLiteral("0"), QString());
    struct Case {
        const char *inEdit;
        long bank;
        Opening outcome;
        // InEdit once the opening has returned. A refused opening must leave the other user's 1
        // alone, and an empty list ends with 0 even where NULL stood before.
        const char *after;
    };
    const Case cases[] = {
        {"0", Hdfc, Opening::Opened, "1"},
        {"NULL", Hdfc, Opening::Opened, "1"},
        {"1", Hdfc, Opening::HeldElsewhere, "1"},
        {"NULL", Sbi, Opening::NoEntries, "0"},
    };
    for (const Case &c : cases) {
        // Sets the flag by hand, so that a case does not depend on what the one before it left
        // behind.
        MainConn.execute(QStringLiteral("update Master set InEdit = ") + QString::fromLatin1(c.inEdit)
                         + QStringLiteral(" where autotrno = ") + QString::number(c.bank));
        Reconciliation x = list(Mode::Uncleared);
        Balances b;
        EXPECT_EQ(x.open(c.bank, UpTo31March, b), c.outcome) << c.inEdit << " " << c.bank;
        EXPECT_EQ(inEdit(c.bank), QString::fromLatin1(c.after)) << c.inEdit << " " << c.bank;
    }
    Reconciliation x = list(Mode::Uncleared);
    Balances b;
    // No ledger has the number 99, which must be told apart from a bank that has no entries.
    EXPECT_EQ(x.open(99, UpTo31March, b), Opening::NoLedger);
    EXPECT_EQ(openingMessage(Opening::HeldElsewhere), QStringLiteral("Sorry !! Another User Exists in Same Bank....."));
    EXPECT_EQ(openingMessage(Opening::NoEntries), QStringLiteral("No Cheques Pending....."));
}

TEST_F(BankRecListTest, AFailedBuildLeavesNoRowsAndNoLock)
{
    payment(QStringLiteral("P1001"), Hdfc, Kapoor, QStringLiteral("10"), QStringLiteral("2024-03-02"), QStringLiteral("0"), QString());
    // A workstation name the column cannot hold: the first insert is refused.
    Reconciliation x(Conn, MainConn, Mode::Uncleared, {QString(200, u'w'), QString()});
    Balances b;
    QString failure;
    EXPECT_EQ(x.open(Hdfc, UpTo31March, b, &failure), Opening::Failed);
    EXPECT_FALSE(failure.isEmpty());
    // The bank must be free although the opening got as far as inserting rows; a flag left at 1
    // would shut everyone out of it.
    EXPECT_EQ(inEdit(Hdfc), QStringLiteral("0"));
    // Counts the rows of all workstations, so a row left under any key would show.
    EXPECT_EQ(rowTexts(Conn, QStringLiteral("select count(*) from bank_rec")), QStringList{"0"});
    // The bank opens at once for a sound workstation.
    Reconciliation y = list(Mode::Uncleared, "Y");
    EXPECT_EQ(y.open(Hdfc, UpTo31March, b), Opening::Opened);
}

// A bank opened right after a restart (both sessions ended on the server) opens
// at once. A session ended while the list is being built fails the opening in
// words that say so and ask for nothing but the opening again: no rows stay, the
// bank is free, and the next opening opens.
TEST_F(BankRecListTest, ABankOpensAfterARestartAndACutOpeningSaysToOpenItAgain)
{
    payment(QStringLiteral("P1001"), Hdfc, Kapoor, QStringLiteral("10"), QStringLiteral("2024-03-02"), QStringLiteral("0"), QString());
    Balances b;
    {
        cutSession(Conn);
        cutSession(MainConn);
        Reconciliation x = list(Mode::Uncleared);
        QString failure;
        EXPECT_EQ(x.open(Hdfc, UpTo31March, b, &failure), Opening::Opened) << failure.toStdString();
        EXPECT_EQ(inEdit(Hdfc), QStringLiteral("1"));
        // Clears away the first opening, so that the rows and the flag checked further down can
        // only come from the one that is cut.
        x.removeRows();
        x.releaseBank(Hdfc);
    }
    // Read before the hook is set, so that the hook already knows which session to end.
    const long long session = sessionOf(Conn);
    bool cut = false;
    // Ends the session just before the first insert into bank_rec, when the build is under way.
    // The cut flag makes this happen once, so later statements run undisturbed. The comparison is
    // case-sensitive and must match the start of the statement as the build sends it.
    Conn.setBeforeStatementHook([&](const QString &sql) {
        if (!cut && sql.startsWith(QLatin1String("INSERT INTO bank_rec"))) {
            cut = true;
            killSession(session);
        }
    });
    Reconciliation x = list(Mode::Uncleared);
    QString failure;
    EXPECT_EQ(x.open(Hdfc, UpTo31March, b, &failure), Opening::Failed);
    // The hook refers to local variables and must not outlive them.
    Conn.setBeforeStatementHook({});
    // Without this check a hook that never fired would leave the cause of the failure unproven.
    ASSERT_TRUE(cut);
    EXPECT_EQ(failure, QStringLiteral("The connection to the database server was lost while it was being opened: please "
                                      "open it again."));
    EXPECT_EQ(inEdit(Hdfc), QStringLiteral("0"));
    EXPECT_EQ(rowTexts(Conn, QStringLiteral("select count(*) from bank_rec")), QStringList{"0"});
    // The same object opens the bank again, so a lost session must not leave it unusable.
    EXPECT_EQ(x.open(Hdfc, UpTo31March, b), Opening::Opened);
}

TEST_F(BankRecListTest, TwoWorkstationsOpeningOneBankAtOnceOneGetsIt)
{
    payment(QStringLiteral("P1001"), Hdfc, Kapoor, QStringLiteral("10"), QStringLiteral("2024-03-02"), QStringLiteral("0"), QString());
    payment(QStringLiteral("P2001"), Sbi, Kapoor, QStringLiteral("20"), QStringLiteral("2024-03-02"), QStringLiteral("0"), QString());
    // The two workstations' sessions outlive each round: a bank's hold lasts as long
    // as the session of the workstation that has it.
    std::unique_ptr<Connection> masters[2], years[2];
    // Declared after the connections, so that at the end of the test the lists are destroyed
    // before the connections they were given.
    std::unique_ptr<Reconciliation> lists[2];
    Opening outcome[2];
    // The pointer is tested first because in the first round there are no lists yet and outcome
    // has no values.
    const auto letGoOfTheBank = [&] {
        for (int i = 0; i < 2; ++i)
            if (lists[i] && outcome[i] == Opening::Opened)
                lists[i]->releaseBank(Hdfc);
    };
    // The release stands at the start of a round and not at its end, so the winner of the last
    // round still has the bank for the check after the loop.
    for (int round = 0; round < 5; ++round) {
        letGoOfTheBank();
        Conn.execute(QStringLiteral("delete from bank_rec"));
        MainConn.execute(QStringLiteral("update Master set InEdit = 0"));
        // Each workstation gets its own pair of connections, because the two openings run at the
        // same time in separate threads and must meet only on the server.
        for (int i = 0; i < 2; ++i) {
            masters[i] = std::make_unique<Connection>();
            years[i] = std::make_unique<Connection>();
            masters[i]->open(dbs().masterConnectionString());
            years[i]->open(dbs().yearConnectionString());
            lists[i] = std::make_unique<Reconciliation>(*masters[i], *years[i], Mode::Uncleared,
                                                        workstation(i == 0 ? "X" : "Y"));
        }
        // Holds each thread back until both have arrived, so that the openings overlap instead of
        // running one after the other.
        std::atomic<int> ready{0};
        auto open = [&](int i) {
            ++ready;
            while (ready < 2) {
            }
            Balances b;
            // Each thread writes only its own element, and the results are read after both waits,
            // so no lock is needed.
            outcome[i] = lists[i]->open(Hdfc, UpTo31March, b);
        };
        QThread *a = QThread::create(open, 0);
        QThread *c = QThread::create(open, 1);
        a->start();
        c->start();
        // Both threads must have finished before they are deleted and before the variables they
        // refer to go out of scope.
        a->wait();
        c->wait();
        delete a;
        delete c;
        EXPECT_EQ(int(outcome[0] == Opening::Opened) + int(outcome[1] == Opening::Opened), 1) << "round " << round;
        // The loser must be told that the bank is held; a failure for some other reason would not
        // do.
        EXPECT_EQ(int(outcome[0] == Opening::HeldElsewhere) + int(outcome[1] == Opening::HeldElsewhere), 1) << "round " << round;
        // Only the one that has the bank has a list.
        EXPECT_EQ(rowTexts(Conn, QStringLiteral("select count(distinct workstation), count(*) from bank_rec")),
                  QStringList{"1|1"});
    }
    // Meanwhile the ledger master's edit of the bank is refused.
    EXPECT_EQ(RowEditLock::take(MainConn, QStringLiteral("Master"), Hdfc), RowEditLock::Outcome::HeldElsewhere);
    // Goes through the winner's own list and session, before the flags are reset for the next
    // part.
    letGoOfTheBank();

    // X and Y on two banks at once keep their own lists.
    MainConn.execute(QStringLiteral("update Master set InEdit = 0"));
    // Here both workstations share the fixture's connections, so only their keys keep the rows
    // apart.
    Reconciliation x = list(Mode::Uncleared, "X");
    Reconciliation y2 = list(Mode::Uncleared, "Y");
    Balances b;
    ASSERT_EQ(x.open(Hdfc, UpTo31March, b), Opening::Opened);
    ASSERT_EQ(y2.open(Sbi, UpTo31March, b), Opening::Opened);
    EXPECT_EQ(rowTexts(Conn, QStringLiteral("select workstation, autotrno from bank_rec order by workstation")),
              (QStringList{"X|P1001", "Y|P2001"}));
    // Removes the rows under X's key and must leave Y's alone.
    x.removeRows();
    EXPECT_EQ(rowTexts(Conn, QStringLiteral("select workstation, autotrno from bank_rec")), QStringList{"Y|P2001"});
}

TEST_F(BankRecListTest, TheRowsOfAStoppedWorkstationGoAtAnyOpening)
{
    payment(QStringLiteral("P1001"), Hdfc, Kapoor, QStringLiteral("10"), QStringLiteral("2024-03-02"), QStringLiteral("0"), QString());
    // A running workstation holds its entry's server lock on a connection of its own.
    Connection running;
    running.open(dbs().yearConnectionString());
    const QString held = QStringLiteral("velmor.test.bankrec.running");
    // The timeout of 0 means no waiting: GET_LOCK returns 1 if the lock is obtained at once. It
    // belongs to this session, which is why a second connection plays the running workstation.
    ASSERT_EQ(running.scalar(QStringLiteral("SELECT GET_LOCK('") + held + QStringLiteral("', 0)")).toString(), QStringLiteral("1"));
    // Three leftovers to tell apart by the lock name after the @: nobody holds A's lock, the
    // second connection holds B's, and C names no lock at all.
    Conn.execute(QStringLiteral("insert into bank_rec (typetra, workstation) values ('BP', 'A@velmor.test.bankrec.stopped'), "
                                "('BP', 'B@") + held + QStringLiteral("'), ('BP', 'C')"));
    // This workstation's entry holds its own lock on the year connection.
    ASSERT_EQ(MainConn.scalar(QStringLiteral("SELECT GET_LOCK('velmor.test.bankrec.x', 0)")).toString(), QStringLiteral("1"));
    Reconciliation x(Conn, MainConn, Mode::Uncleared, {QStringLiteral("X"), QStringLiteral("velmor.test.bankrec.x")});
    Balances b;
    ASSERT_EQ(x.open(Hdfc, UpTo31March, b), Opening::Opened);
    // Only A's row goes. B stays because its lock is held, C because without a lock name nothing
    // shows that it has stopped, and X's own new row is there under its full key.
    EXPECT_EQ(rowTexts(Conn, QStringLiteral("select distinct workstation from bank_rec order by workstation")),
              (QStringList{QStringLiteral("B@") + held, "C", "X@velmor.test.bankrec.x"}));
    running.scalar(QStringLiteral("SELECT RELEASE_LOCK('") + held + QStringLiteral("')"));
}
