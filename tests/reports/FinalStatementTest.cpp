// The final statements worked out without the database: one table of cases, each
// the least ledgers and parameter rows that show one rule, with the two columns,
// the totals, the results stored in PARA and the narration expected.

#include "reports/final/FinalStatement.h"
#include "tests/support/Printers.h"

#include <gtest/gtest.h>

namespace {

using Kind = FinalStatement::Kind;

// A ledger of a group of the given BalFlag (0: no group; -1: a group missing from
// the group list).
FinalStatement::Ledger ledger(long long id, const char *code, int balFlag, const char *closing,
                              const char *opening = "0", const char *flgType = "")
{
    // The amounts come in as text, so a figure such as 10.125 is never first turned into a binary
    // double, which matters to the cases that turn on a half paisa.
    FinalStatement::Ledger l;
    l.autotrno = id;
    l.acCode = QString::fromUtf8(code);
    l.acName = QString::fromUtf8(code) + QStringLiteral(" A/C");
    // The group code is 100 plus the flag without its sign: flag 6 gives group 106, and -1 gives
    // 101 with no BalFlag beside it. That null flag is what marks a group missing from the list,
    // while flag 0 gives group code 0.
    l.ctCode = balFlag == 0 ? DbValue(0) : DbValue(100 + std::abs(balFlag));
    l.subGr = DbValue(0);
    l.subsubGr = DbValue(0);
    l.flgType = QString::fromUtf8(flgType);
    l.opBal = DbValue(QString::fromUtf8(opening));
    l.clBal = DbValue(QString::fromUtf8(closing));
    l.balFlag = balFlag > 0 ? DbValue(balFlag) : DbValue();
    return l;
}

FinalStatement::ParaRow para(long long autono, const char *type, const char *name, const char *amount,
                             DbValue dbAcc = DbValue(), DbValue capPer = DbValue())
{
    // The braces fill the row by position, and there capPer comes before the amount, while the
    // parameters above take dbAcc and capPer last. All three are DbValues, so two of them swapped
    // would still compile.
    return {autono, QString::fromUtf8(type), QString::fromUtf8(name), capPer, DbValue(QString::fromUtf8(amount)), dbAcc};
}

// The parameter rows of a year as opened: one of each kind, nothing in them.
std::vector<FinalStatement::ParaRow> openedYear()
{
    // The numbers 1 to 5 are the keys seen in the expected PARA writes: a trading account stores
    // under 3, a profit and loss under 4 and under the capital rows. The single capital row holds
    // 100 per cent, so by default it receives the whole result.
    return {para(1, "A", "OPENING STOCK", "0", DbValue(0)), para(2, "B", "CLOSING STOCK", "0"),
            para(3, "C", "Trading Profit", "0"), para(4, "D", "P & L", "0"),
            para(5, "E", "CAPITAL A/C", "0", DbValue(0), DbValue(100))};
}

// "rec code|name|amount", then " op=" the opening and " led" on ledger lines.
QStringList render(const std::vector<FinalStatement::Line> &lines)
{
    QStringList out;
    for (const auto &l : lines) {
        // A null amount is shown as "-", which keeps it apart from a line whose amount is 0.
        QString s = QString::number(l.recNo) + u' ' + l.acCode + u'|' + l.acName + u'|'
                    + (l.amount.isNull() ? QStringLiteral("-") : l.amount.toDecimal().toString());
        // A null opening leaves the mark out altogether, so "op=0" and no "op=" are different
        // expectations.
        if (!l.opening.isNull())
            s += QStringLiteral(" op=") + l.opening.toDecimal().toString();
        if (l.isLed.toInt() == 1)
            s += QStringLiteral(" led");
        out << s;
    }
    return out;
}

QString render(const std::vector<FinalStatement::ParaWrite> &writes)
{
    // No writes give an empty text, while a stored zero gives "3=0"; the cases rely on this to
    // tell "nothing stored" from "0 stored". The order of the writes is compared too.
    QStringList out;
    for (const auto &w : writes)
        out << QString::number(w.autono) + u'=' + w.amount.toString();
    return out.join(u' ');
}

struct Case {
    // Becomes part of the gtest name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char *name;
    FinalStatement::Inputs in;
    QStringList debit;
    QStringList credit;
    // The totals keep the unrounded figures, such as 10.125 where the line shows 10.12. In the
    // balance sheet cases only the sundry lines enter them; ledgers listed by themselves and
    // closing stock leave them at 0.
    const char *dbAmt;
    const char *crAmt;
    // Expected without sign; whether it is a profit or a loss shows in the sign of the PARA write.
    // The balance sheet cases expect 0 even where the totals differ.
    const char *diff;
    const char *paraWrites;
    const char *narration;
    // In every case of the table this is the length of the longer column, balancing line included;
    // it is not the highest line number.
    long long recCount;
};

FinalStatement::Inputs inputs(Kind kind, std::vector<FinalStatement::Ledger> ledgers,
                              std::vector<FinalStatement::ParaRow> rows = openedYear())
{
    // Fields not set here keep their defaults, and a case that needs another value sets it on the
    // returned copy. Passing {} as rows means no parameter rows at all, not the default opened
    // year.
    FinalStatement::Inputs in;
    in.kind = kind;
    in.ledgers = std::move(ledgers);
    in.para = std::move(rows);
    // A preset text, so that a statement that leaves the narration alone can be told from one that
    // writes its own.
    in.workSql2 = QStringLiteral("earlier narration");
    return in;
}

std::vector<Case> cases()
{
    std::vector<Case> c;
    // 0.004 is 0 at two decimals, and such a ledger stays out of the total as well as out of the
    // column.
    c.push_back({"ABalanceOf0004GivesNoLine", inputs(Kind::Trading, {ledger(11, "PUR", 1, "0.004")}), {}, {}, "0", "0",
                 "0", "3=0", "earlier narration", 0});
    // 10.125 lies midway between 10.12 and 10.13 and goes to the even digit. The total stays
    // whole, and the difference 0 - 10.125 is rounded in the same way before it is stored as
    // -10.12.
    c.push_back({"ABalanceOf10125GivesALineOf1012AndTheTotalTheWhole",
                 inputs(Kind::Trading, {ledger(11, "PUR", 1, "10.125")}), {"1 PUR|PUR A/C|10.12 op=0 led"},
                 {"1 P&L|Gross Loss C/f. To P&L |10.12"}, "10.125", "0", "10.12", "3=-10.12", "earlier narration", 1});
    // 6000.125 - 5000 = 1000.125, which becomes 1000.12. A profit is balanced on the debit side,
    // so that column has two lines and sets the record count.
    c.push_back({"AGrossProfitOfHalfAPaisaGoesToTheEvenDigit",
                 inputs(Kind::Trading, {ledger(11, "PUR", 1, "5000.00"), ledger(12, "SAL", 2, "-6000.125")}),
                 {"1 PUR|PUR A/C|5000 op=0 led", "2 P&L|Gross Profit C/f. To P&L|1000.12"},
                 {"1 SAL|SAL A/C|6000.12 op=0 led"}, "5000", "6000.125", "1000.12", "3=1000.12", "earlier narration", 2});
    // The totals are compared before rounding: 5000 and 5000.004 differ, so a balancing line is
    // written although its amount rounds to 0.
    c.push_back({"TotalsThatDifferBy0004GiveABalancingLineOf0",
                 inputs(Kind::Trading, {ledger(11, "PUR", 1, "5000.00"), ledger(12, "SAL", 2, "-5000.004")}),
                 {"1 PUR|PUR A/C|5000 op=0 led", "2 P&L|Gross Profit C/f. To P&L|0"}, {"1 SAL|SAL A/C|5000 op=0 led"},
                 "5000", "5000.004", "0", "3=0", "earlier narration", 2});
    c.push_back({"EqualColumnsGiveNoBalancingLineYetTheResultIsStored",
                 inputs(Kind::Trading, {ledger(11, "PUR", 1, "700"), ledger(12, "SAL", 2, "-700")}),
                 {"1 PUR|PUR A/C|700 op=0 led"}, {"1 SAL|SAL A/C|700 op=0 led"}, "700", "700", "0", "3=0",
                 "earlier narration", 1});
    {
        // Two opening stock rows both numbered 1, beside the stock ledger's own line,
        // which the ledger walk then passes over.
        auto rows = openedYear();
        // The account 20 ties this row to the ledger numbered 20 below.
        rows[0] = para(1, "A", "Opening stock", "1000", DbValue(20));
        rows.insert(rows.begin() + 1, para(6, "A", "second godown", "300"));
        // The total is 2000 + 1000 + 300 + 100 = 3400, so the stock ledger and both rows are all
        // counted. Three lines share number 1 and the purchases follow as 2, yet the record count
        // is 4. Names from PARA are expected in capitals.
        c.push_back({"OpeningStockLinesAllCarryTheNumber1",
                     inputs(Kind::Trading, {ledger(11, "PUR", 1, "100"), ledger(20, "STOCK", 1, "2000")}, rows),
                     {"1 STOCK|STOCK A/C|2000 led", "1 Opening|OPENING STOCK|1000 op=0", "1 Opening|SECOND GODOWN|300 op=0",
                      "2 PUR|PUR A/C|100 op=0 led"},
                     {"1 P&L|Gross Loss C/f. To P&L |3400"}, "3400", "0", "3400", "3=-3400", "earlier narration", 4});
    }
    {
        auto rows = openedYear();
        // Both the stock ledger and the row stand at 0, so neither adds a line, but the result of
        // 0 is still stored.
        rows[0] = para(1, "A", "OPENING STOCK", "0", DbValue(20));
        c.push_back({"AStockLedgerWithoutBalanceAddsNoOpeningLine",
                     inputs(Kind::Trading, {ledger(20, "STOCK", 1, "0")}, rows), {}, {}, "0", "0", "0", "3=0",
                     "earlier narration", 0});
    }
    {
        auto rows = openedYear();
        // The sign is dropped here: 500 on the credit side against an empty debit side gives a
        // profit of 500.
        rows[1] = para(2, "B", "Closing stock", "-500");
        c.push_back({"ANegativeClosingStockStandsInTheTradingAccountByItsAbsoluteValue", inputs(Kind::Trading, {}, rows),
                     {"1 P&L|Gross Profit C/f. To P&L|500"}, {"1 Closing|CLOSING STOCK|500 op=0"}, "0", "500", "500",
                     "3=500", "earlier narration", 1});
        c.push_back({"ANegativeClosingStockGivesNoBalanceSheetLine", inputs(Kind::BalanceSheet, {}, rows), {}, {}, "0", "0",
                     "0", "", "earlier narration", 0});
        // The cases already pushed hold their own copies of the rows, so this change does not
        // reach them.
        rows[1] = para(2, "B", "Closing stock", "800");
        c.push_back({"APositiveClosingStockStandsAmongTheAssets", inputs(Kind::BalanceSheet, {}, rows),
                     {"1 Closing|CLOSING STOCK|800 op=0"}, {}, "0", "0", "0", "", "earlier narration", 1});
    }
    // The purchases ledger would give a line in an opened year; with no rows even that is missing
    // and nothing is stored. The next case has one row, though not the result row, and the
    // statement is built.
    c.push_back({"WithoutParameterRowsATradingAccountHasNothingAtAll",
                 inputs(Kind::Trading, {ledger(11, "PUR", 1, "100")}, {}), {}, {}, "0", "0", "0", "", "earlier narration", 0});
    c.push_back({"AYearWithoutItsResultRowBuildsTheStatementAndStoresNothing",
                 inputs(Kind::Trading, {ledger(11, "PUR", 1, "100")}, {para(1, "A", "OPENING STOCK", "0")}),
                 {"1 PUR|PUR A/C|100 op=0 led"}, {"1 P&L|Gross Loss C/f. To P&L |100"}, "100", "0", "100", "",
                 "earlier narration", 1});
    // One ledger for each way of falling outside: an expense group, no group, a group missing from
    // the list and a balance sheet group.
    c.push_back({"LedgersOutsideTheStatementsGroupsGiveNoLine",
                 inputs(Kind::Trading, {ledger(11, "EXP", 3, "100"), ledger(12, "NOGRP", 0, "100"),
                                        ledger(13, "GONE", -1, "100"), ledger(14, "BANK", 5, "100")}),
                 {}, {}, "0", "0", "0", "3=0", "earlier narration", 0});

    // Sundry folding of the balance sheet.
    c.push_back({"PartiesFoldIntoTheSundryLinesBySignOfBalance",
                 inputs(Kind::BalanceSheet, {ledger(31, "P1", 5, "-300", "0", "P"), ledger(32, "P2", 6, "-200", "0", "R"),
                                             ledger(33, "P3", 5, "50", "0", "O")}),
                 {"1 SunDbs|SUNDRY DEBTORS|50 op=0"}, {"1 SunCrd|SUNDRY CREDITORS|500 op=0"}, "50", "500", "0", "",
                 "earlier narration", 1});
    // P1 closes at 0, so its opening of 700 is ignored; had it counted, the opening would be 660
    // instead of -40. The amount loses its sign but the opening keeps it.
    c.push_back({"APartyAt0AddsNoOpeningToTheSundryLines",
                 inputs(Kind::BalanceSheet, {ledger(31, "P1", 5, "0", "700", "P"), ledger(32, "P2", 5, "-100", "-40", "P")}),
                 {}, {"1 SunCrd|SUNDRY CREDITORS|100 op=-40"}, "0", "100", "0", "", "earlier narration", 1});
    // P2 has a balance and a party kind, but its group belongs to the trading account, so it is
    // not folded into the creditors.
    c.push_back({"NoPartyBalancesGiveNoSundryLines",
                 inputs(Kind::BalanceSheet, {ledger(31, "P1", 5, "0", "0", "P"), ledger(32, "P2", 1, "-100", "0", "P")}),
                 {}, {}, "0", "0", "0", "", "earlier narration", 0});
    // No group and a missing group are treated alike: -800 goes to the credit side and 300 to the
    // debit side, both as positive amounts. A zero balance gives no line, and the expense group
    // stays out because its group is known.
    c.push_back({"ALedgerOfNoKnownGroupStandsInTheBalanceSheetOnTheSideOfItsBalance",
                 inputs(Kind::BalanceSheet, {ledger(51, "PLA/C", 0, "-800"), ledger(52, "GONE", -1, "300"),
                                             ledger(53, "NIL", 0, "0"), ledger(54, "EXP", 3, "70")}),
                 {"1 GONE|GONE A/C|300 op=0 led"}, {"1 PLA/C|PLA/C A/C|800 op=0 led"}, "0", "0", "0", "",
                 "earlier narration", 1});
    {
        // "PLA/C" given a group in the ledger window: whatever the group, it is no
        // income or expense and no party, and stands alone in the balance sheet.
        auto inGroup = [](Kind kind, int balFlag, const char *flgType) {
            // The same four ledgers serve all the cases below; only the statement and the group
            // and kind of PLA/C change.
            auto in = inputs(kind, {ledger(51, "PLA/C", balFlag, "-800", "-800", flgType), ledger(52, "RENT", 3, "200"),
                                    ledger(53, "PUR", 1, "100"), ledger(54, "P1", 5, "-50", "0", "P")});
            // 51 is the autotrno of the PLA/C ledger above; the two must be changed together.
            in.plAuto = 51;
            return in;
        };
        c.push_back({"PLACInATradingGroupIsLeftOutOfTheTradingAccount", inGroup(Kind::Trading, 1, ""),
                     {"1 PUR|PUR A/C|100 op=0 led"}, {"1 P&L|Gross Loss C/f. To P&L |100"}, "100", "0", "100", "3=-100",
                     "earlier narration", 1});
        // Only the rent of 200 counts. The 800 of PLA/C would alter the result if it were let in.
        c.push_back({"PLACInAnExpenseGroupIsLeftOutOfTheProfitAndLoss", inGroup(Kind::ProfitAndLoss, 3, ""),
                     {"1 RENT|RENT A/C|200 op=0 led"}, {"1 BaL|Net Loss C/f. To Balance Sheet|200"}, "200", "0", "200",
                     "4=-200 5=-200", "NET LOSS B/F. FROM PROFIT & LOSS A/C", 1});
        // std::tuple turns the string literals into const char pointers, so both entries have one
        // type and can share the braced list; names of different lengths would otherwise not
        // match.
        for (const auto &[name, balFlag, flgType] :
             {std::tuple{"PLACInAnExpenseGroupStandsAloneInTheBalanceSheet", 3, ""},
              std::tuple{"PLACAsAPartyOfABalanceSheetGroupStandsAloneInTheBalanceSheet", 5, "O"}})
            c.push_back({name, inGroup(Kind::BalanceSheet, balFlag, flgType), {},
                         {"1 PLA/C|PLA/C A/C|800 op=-800 led", "2 SunCrd|SUNDRY CREDITORS|50 op=0"}, "0", "50", "0", "",
                         "earlier narration", 2});
    }
    // Numbers run separately in each column: L3 is the third ledger but the second debit line, and
    // L2 starts the credits at 1.
    c.push_back({"BlankBAndCKindsAreListedByThemselves",
                 inputs(Kind::BalanceSheet, {ledger(41, "L1", 5, "100", "0", ""), ledger(42, "L2", 6, "-200", "0", "B"),
                                             ledger(43, "L3", 5, "300", "0", "C")}),
                 {"1 L1|L1 A/C|100 op=0 led", "2 L3|L3 A/C|300 op=0 led"}, {"1 L2|L2 A/C|200 op=0 led"}, "0", "0", "0",
                 "", "earlier narration", 2});
    {
        // The blanks around the code are deliberate. Code and name are expected trimmed at the
        // ends, but the blank inside the name stays: " BANK " plus " A/C" leaves two blanks before
        // "A/C".
        auto ticked = inputs(Kind::BalanceSheet, {ledger(41, " BANK ", 5, "0", "1500.00", "B"),
                                                  ledger(42, "LOAN", 6, "0", "-1500.00", "")});
        // With a closing balance of 0 the amount is left null, and the sign of the opening chooses
        // the column.
        ticked.check1 = true;
        c.push_back({"WithThePreviousYearAZeroBalanceIsListedByItsOpening", ticked, {"1 BANK|BANK  A/C|- op=1500 led"},
                     {"1 LOAN|LOAN A/C|- op=-1500 led"}, "0", "0", "0", "", "earlier narration", 1});
        auto unticked = ticked;
        unticked.check1 = false;
        c.push_back({"WithoutThePreviousYearAZeroBalanceGivesNoLine", unticked, {}, {}, "0", "0", "0", "",
                     "earlier narration", 0});
    }
    {
        // The company's result without a capital ledger: a profit is owed to the
        // owners (credit), a loss stands among the assets (debit).
        auto rows = openedYear();
        // A null account here and the 0 of the next row both mean that there is no capital ledger;
        // the row tied to account 55 gives no line, so its 999 appears nowhere.
        rows[4] = para(5, "E", "CAPITAL A/C", "800", DbValue(), DbValue(100));
        rows.push_back(para(7, "E", "PARTNER", "-300", DbValue(0), DbValue(0)));
        rows.push_back(para(8, "E", "PARTNER WITH LEDGER", "999", DbValue(55), DbValue(0)));
        c.push_back({"AsPerPAndLStandsAmongTheCreditsForAProfitAndTheDebitsForALoss", inputs(Kind::BalanceSheet, {}, rows),
                     {"1 Closing|As Per P&L|300"}, {"1 Closing|As Per P&L|800"}, "0", "0", "0", "", "earlier narration", 1});
        auto firm = inputs(Kind::BalanceSheet, {}, rows);
        firm.isFirm = true;
        c.push_back({"AFirmWritesNoAsPerPAndL", firm, {}, {}, "0", "0", "0", "", "earlier narration", 0});
    }

    // Profit and loss.
    {
        auto rows = openedYear();
        // This is the row the trading account stores its signed result in, so a minus here is a
        // gross loss carried into this statement.
        rows[2] = para(3, "C", "Trading Profit", "-700");
        c.push_back({"AGrossLossIsBroughtForwardOnTheDebitSide", inputs(Kind::ProfitAndLoss, {}, rows),
                     {"1 TradLos|Gross Loss B/f. From Trading A/c.|700"}, {"1 BaL|Net Loss C/f. To Balance Sheet|700"},
                     "700", "0", "700", "4=-700 5=-700", "NET LOSS B/F. FROM PROFIT & LOSS A/C", 1});
        // 700 brought forward less the rent of 200 leaves 500, stored both as the result and as
        // the share of the 100 per cent capital row.
        rows[2] = para(3, "C", "Trading Profit", "700");
        c.push_back({"AGrossProfitIsBroughtForwardOnTheCreditSide",
                     inputs(Kind::ProfitAndLoss, {ledger(51, "RENT", 3, "200")}, rows),
                     {"1 RENT|RENT A/C|200 op=0 led", "2 Bal|Net Profit C/f. To Balance Sheet|500"},
                     {"1 TradPrf|Gross Profit B/f From Trading A/c.|700"}, "200", "700", "500", "4=500 5=500",
                     "NET PROFIT B/F. FROM PROFIT & LOSS A/C", 2});
    }
    {
        // The ledger itself closes at 0, so the amount of the line comes from the depreciation
        // total and only the opening of 25 comes from the ledger.
        auto dep = inputs(Kind::ProfitAndLoss, {ledger(17, "DEP", 3, "0", "25")});
        dep.depriAuto = 17;
        dep.depreciation = Decimal(12345);
        c.push_back({"TheDepreciationTotalIsADebitLineOfTheDepreciationLedger", dep, {"1 DEP|DEP A/C|12345 op=25 led"},
                     {"1 BaL|Net Loss C/f. To Balance Sheet|12345"}, "12345", "0", "12345", "4=-12345 5=-12345",
                     "NET LOSS B/F. FROM PROFIT & LOSS A/C", 1});
        // The totals are equal at 0, so neither a profit nor a loss narration is written, though
        // the results of 0 are stored.
        dep.depreciation = Decimal();
        c.push_back({"NoDepreciationNoLineAndEqualTotalsKeepTheNarration", dep, {}, {}, "0", "0", "0", "4=0 5=0",
                     "earlier narration", 0});
    }
    {
        auto rows = openedYear();
        // Half of 1000.25 is 500.125, which goes to the even 500.12 for both partners. The shares
        // are rounded one by one, so together they make 1000.24 beside the 1000.25 stored in row
        // 4.
        rows[4] = para(5, "E", "CAPITAL A", "0", DbValue(61), DbValue(QStringLiteral("50")));
        rows.push_back(para(8, "E", "CAPITAL B", "0", DbValue(62), DbValue(QStringLiteral("50"))));
        // A partner without a percentage still has a result written, of 0.
        rows.push_back(para(9, "E", "SLEEPING", "0", DbValue(63), DbValue()));
        c.push_back({"EachPartnersShareIsRoundedHalfToEven",
                     inputs(Kind::ProfitAndLoss, {ledger(51, "INT", 4, "-1000.25")}, rows),
                     {"1 Bal|Net Profit C/f. To Balance Sheet|1000.25"}, {"1 INT|INT A/C|1000.25 op=0 led"}, "0",
                     "1000.25", "1000.25", "4=1000.25 5=500.12 8=500.12 9=0", "NET PROFIT B/F. FROM PROFIT & LOSS A/C", 1});
    }
    return c;
}

class FinalStatementCases : public ::testing::TestWithParam<Case> {};

}  // namespace

TEST_P(FinalStatementCases, GivesTheColumnsTotalsAndResults)
{
    const Case &c = GetParam();
    const FinalStatement::Result r = FinalStatement::Insert_Record(c.in);
    // EXPECT rather than ASSERT, so a case that reports a problem still shows how its columns and
    // totals differ.
    EXPECT_TRUE(r.problem.isEmpty()) << r.problem.toStdString();
    EXPECT_EQ(render(r.debit), c.debit);
    EXPECT_EQ(render(r.credit), c.credit);
    EXPECT_EQ(r.dbAmt.toString(), QString::fromUtf8(c.dbAmt));
    EXPECT_EQ(r.crAmt.toString(), QString::fromUtf8(c.crAmt));
    EXPECT_EQ(r.diffAmt.toString(), QString::fromUtf8(c.diff));
    EXPECT_EQ(render(r.paraWrites), QString::fromUtf8(c.paraWrites));
    EXPECT_EQ(r.workSql2, QString::fromUtf8(c.narration));
    EXPECT_EQ(r.recCount, c.recCount);
}

// A case added to the table runs without further registration. The lambda supplies the case name
// as the std::string that gtest asks for, instead of a bare index.
INSTANTIATE_TEST_SUITE_P(Statements, FinalStatementCases, ::testing::ValuesIn(cases()),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(FinalStatement, LedgerLinesCarryTheirGroupsAndTheirNumberAsAnnexure)
{
    // L2 is negative to send it to the credit side. L3, third in the input, thus becomes the
    // second debit line, and an annexure of 2 shows that the number within the column is used.
    auto in = inputs(Kind::BalanceSheet, {ledger(41, "L1", 5, "100"), ledger(42, "L2", 5, "-1"), ledger(43, "L3", 6, "3")});
    // 7 and null differ from the 0 that the helper puts in both fields, so a value dropped or
    // defaulted on the way would show.
    in.ledgers[2].subGr = DbValue(7);
    in.ledgers[2].subsubGr = DbValue();
    const auto r = FinalStatement::Insert_Record(in);
    // The lines below index the debit column directly, so the test must stop here if it is
    // shorter.
    ASSERT_EQ(r.debit.size(), 2u);
    const auto &l = r.debit[1];
    EXPECT_EQ(l.autotrno.toLongLong(), 43);
    // Flag 6 gives group 106 in the ledger helper.
    EXPECT_EQ(l.grp.toLongLong(), 106);
    EXPECT_EQ(l.subgrp.toLongLong(), 7);
    EXPECT_TRUE(l.subsubgrp.isNull());
    EXPECT_EQ(l.annexure.toLongLong(), 2);
    // A credit line carries a single blank here where a debit line carries null.
    EXPECT_EQ(r.credit.at(0).fdDesc.toString(), QStringLiteral(" "));
    EXPECT_TRUE(r.debit[0].fdDesc.isNull());
}

TEST(FinalStatement, ADepreciationWithoutItsLedgerIsRefusedWithNothingBuilt)
{
    // Rent alone would give a debit line and stored results, so the empty lists below show that
    // the refusal stops the whole statement. Ledger 17 is left out on purpose.
    auto in = inputs(Kind::ProfitAndLoss, {ledger(51, "RENT", 3, "200")});
    in.depriAuto = 17;
    in.depreciation = Decimal(100);
    const auto r = FinalStatement::Insert_Record(in);
    EXPECT_FALSE(r.problem.isEmpty());
    EXPECT_TRUE(r.debit.empty());
    EXPECT_TRUE(r.paraWrites.empty());
}

TEST(FinalStatement, ThePurposesNameTheStatements)
{
    // The return value tells whether the purpose is known, and k receives the kind. After the
    // unknown purpose only the return value is checked, so nothing is laid down about k in that
    // case.
    FinalStatement::Kind k{};
    EXPECT_TRUE(FinalStatement::kindOf(QStringLiteral("TradSim"), k));
    EXPECT_EQ(k, Kind::Trading);
    EXPECT_TRUE(FinalStatement::kindOf(QStringLiteral("P&LSim"), k));
    EXPECT_EQ(k, Kind::ProfitAndLoss);
    EXPECT_TRUE(FinalStatement::kindOf(QStringLiteral("BalSim"), k));
    EXPECT_EQ(k, Kind::BalanceSheet);
    EXPECT_FALSE(FinalStatement::kindOf(QStringLiteral("Trial"), k));
}
