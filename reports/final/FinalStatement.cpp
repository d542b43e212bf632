/*
 * Composes the debit and credit columns of the trading account, the profit and loss account or the
 * balance sheet from the ledgers and parameter rows handed in, with no database call of its own.
 * Insert_Record makes one object per statement and run() takes it through the steps. The steps
 * share out_: they append lines and add to dbAmt and crAmt, so later ones depend on earlier ones
 * for their line numbers and for the difference to be balanced. In the ledgers a positive balance
 * is a debit and a negative one a credit. Results meant for the parameter rows are only listed in
 * paraWrites.
 */
#include "FinalStatement.h"

#include "platform/NumberFormat.h"

#include <algorithm>

namespace {

// Where the books themselves round an amount, a half goes to the even digit.
Decimal round2(const Decimal &value)
{
    return value.rounded(2, RoundingFor::Posting);
}

// A ledger number, group number or db_acc that names nothing: Null or 0.
bool isEmptyId(const DbValue &value)
{
    return value.isNull() || value.toLongLong() == 0;
}

// On the balance sheet these ledgers are summed into the sundry lines. In_Category turns them away
// and Chk_CatAndFlg takes them, so both must go by this one test or a party would be counted twice
// or not at all.
bool isParty(const QString &flgType)
{
    return flgType == QLatin1String("P") || flgType == QLatin1String("R") || flgType == QLatin1String("O");
}

}  // namespace

// On false, kind is left as the caller had it, so the return value must be checked before kind is
// used.
bool FinalStatement::kindOf(const QString &reportPurpose, Kind &kind)
{
    if (reportPurpose == QLatin1String("TradSim"))
        kind = Kind::Trading;
    else if (reportPurpose == QLatin1String("P&LSim"))
        kind = Kind::ProfitAndLoss;
    else if (reportPurpose == QLatin1String("BalSim"))
        kind = Kind::BalanceSheet;
    else
        return false;
    return true;
}

std::pair<int, int> FinalStatement::balFlags(Kind kind)
{
    switch (kind) {
    case Kind::Trading:
        return {1, 2};
    case Kind::ProfitAndLoss:
        return {3, 4};
    case Kind::BalanceSheet:
        break;
    }
    return {5, 6};
}

FinalStatement::FinalStatement(const Inputs &inputs) : in_(inputs)
{
    // The narration is carried through, because only a profit and loss account with a difference
    // sets a new one; every other run hands back the one it was given.
    out_.workSql2 = inputs.workSql2;
}

FinalStatement::Result FinalStatement::Insert_Record(const Inputs &inputs)
{
    FinalStatement statement(inputs);
    statement.run();
    // A problem discards the half-built columns, totals and paraWrites; the caller gets the
    // message and the narration it passed in, nothing else.
    if (!statement.out_.problem.isEmpty()) {
        Result failed;
        failed.problem = statement.out_.problem;
        failed.workSql2 = inputs.workSql2;
        return failed;
    }
    return statement.out_;
}

void FinalStatement::run()
{
    const Kind kind = in_.kind;
    // Runs first so that the line brought forward stands at the head of its column with number 1.
    Insert_Bal_From_Para();
    if (kind == Kind::Trading) {
        // A year without parameter rows has no trading account at all: no line, no
        // result stored.
        if (in_.para.empty()) {
            out_ = Result{};
            out_.workSql2 = in_.workSql2;
            return;
        }
        openingStock();
    }
    ledgerLines();
    if (kind != Kind::ProfitAndLoss)
        stockLines();
    if (kind == Kind::ProfitAndLoss) {
        // Depreciation is an expense and must be in dbAmt before balancingLine works out the net
        // result. If its ledger is missing, the run ends before any result is listed for storing.
        depreciationLine();
        if (!out_.problem.isEmpty())
            return;
    }
    // The balance sheet gets no balancing line and lists no paraWrites; its party sums are
    // appended after the ledger and stock lines.
    if (kind == Kind::BalanceSheet)
        SubMaster_Calculation();
    else
        balancingLine();
    Record_Table_Append();
}

// The pointer leads into in_.ledgers and must not outlive them. It is null when no ledger has the
// number, which callers have to test.
const FinalStatement::Ledger *FinalStatement::Move_On_Master(long long autotrno) const
{
    for (const Ledger &l : in_.ledgers) {
        if (l.autotrno == autotrno)
            return &l;
    }
    return nullptr;
}

// Each column is numbered on its own, from the highest number in it and not from its size: after
// opening stock lines numbered 1, 1 and 1 the next line is 2. An empty column starts at 1.
long long FinalStatement::Get_RecNo(const std::vector<Line> &column) const
{
    long long last = 0;
    for (const Line &l : column)
        last = std::max(last, l.recNo);
    return last + 1;
}

bool FinalStatement::isProfitAndLossLedger(const Ledger &ledger) const
{
    // A plAuto of 0 means there is no such ledger; without this test a ledger numbered 0 would
    // match it.
    return in_.plAuto != 0 && ledger.autotrno == in_.plAuto;
}

// Decides whether a ledger gets a line of its own, by the pair of flags balFlags gives for the
// statement. The profit and loss account, for example, takes flags 3 and 4 and no others.
bool FinalStatement::In_Category(const Ledger &ledger) const
{
    if (isProfitAndLossLedger(ledger))
        return false;  // never an income or expense; the balance sheet lists it alone
    const auto [first, second] = balFlags(in_.kind);
    if (ledger.balFlag.isNull())
        return false;
    const int balFlag = ledger.balFlag.toInt();
    if (balFlag != first && balFlag != second)
        return false;
    switch (in_.kind) {
    case Kind::Trading:
        // The ledger of the first parameter row (the opening stock's) has its own
        // line from Insert_Bal_From_Para.
        if (!in_.para.empty() && !in_.para.front().dbAcc.isNull()
            && in_.para.front().dbAcc.toLongLong() == ledger.autotrno)
            return false;
        return true;
    case Kind::BalanceSheet:
        // Parties stand in the sundry lines instead.
        return !isParty(ledger.flgType);
    case Kind::ProfitAndLoss:
        break;
    }
    return true;
}

// The counterpart of In_Category for the sundry sums: the same flags, but parties alone. The
// profit and loss ledger is refused in both, since withoutGroup brings it in.
bool FinalStatement::Chk_CatAndFlg(const Ledger &ledger) const
{
    if (isProfitAndLossLedger(ledger))
        return false;
    const auto [first, second] = balFlags(in_.kind);
    if (ledger.balFlag.isNull())
        return false;
    const int balFlag = ledger.balFlag.toInt();
    return (balFlag == first || balFlag == second) && isParty(ledger.flgType);
}

// Takes the amount as given, without rounding or dropping its sign, so callers pass it absolute.
// The line number serves as the annexure number too.
FinalStatement::Line FinalStatement::ledgerLine(const Ledger &ledger, long long recNo, const Decimal &amount,
                                                const Decimal &opening) const
{
    Line l;
    l.recNo = recNo;
    l.autotrno = DbValue(ledger.autotrno);
    l.acCode = ledger.acCode;
    l.acName = ledger.acName;
    l.amount = DbValue(amount);
    l.isLed = DbValue(1);
    l.grp = ledger.ctCode;
    l.subgrp = ledger.subGr;
    l.subsubgrp = ledger.subsubGr;
    l.annexure = DbValue(recNo);
    l.opening = DbValue(opening);
    return l;
}

// Makes a line that stands for no ledger, so autotrno and the groups stay unset and isLed is 0.
// Unlike ledgerLine it rounds the amount itself, and it takes the line number last. The opening is
// left unset for the caller to fill.
FinalStatement::Line FinalStatement::fixedLine(const QString &code, const QString &name, const Decimal &amount,
                                               long long recNo) const
{
    Line l;
    l.recNo = recNo;
    l.acCode = code;
    l.acName = name;
    l.amount = DbValue(round2(amount));
    l.isLed = DbValue(0);
    return l;
}

// The trading account starts with the closing balance of the ledger named by the first parameter
// row, the profit and loss account with the gross result in the "C" row. Para_Update lists that
// "C" amount when a trading account is run, so the trading result has to be stored before the
// profit and loss inputs are read. The balance sheet takes nothing here.
void FinalStatement::Insert_Bal_From_Para()
{
    if (in_.kind == Kind::Trading) {
        if (in_.para.empty() || in_.para.front().dbAcc.isNull())
            return;
        const Ledger *stock = Move_On_Master(in_.para.front().dbAcc.toLongLong());
        if (!stock)
            return;  // db_acc 0 as the year opening leaves it
        const Decimal cl = stock->clBal.toDecimal();
        if (cl.isZero())
            return;
        Line l;
        l.autotrno = DbValue(stock->autotrno);
        l.acCode = stock->acCode.trimmed();
        l.acName = stock->acName.trimmed();
        l.grp = stock->ctCode;
        l.subgrp = stock->subGr;
        l.subsubgrp = stock->subsubGr;
        l.amount = DbValue(round2(cl.abs()));
        l.isLed = DbValue(1);
        // The sign picks the side and the line shows the absolute value: -1250.50 adds 1250.50 to
        // crAmt and is listed on the credit side.
        if (cl.sign() > 0) {
            out_.dbAmt += cl.abs();
            l.recNo = Get_RecNo(out_.debit);
            out_.debit.push_back(l);
        } else {
            out_.crAmt += cl.abs();
            l.recNo = Get_RecNo(out_.credit);
            out_.credit.push_back(l);
        }
        return;
    }
    if (in_.kind == Kind::ProfitAndLoss) {
        for (const ParaRow &p : in_.para) {
            if (p.fdType != QLatin1String("C"))
                continue;
            const Decimal amount = p.amount.toDecimal();
            // The sign is the one Para_Update gave the result: 500 is a gross profit and is
            // credited, -500 is a gross loss and is debited.
            if (amount.sign() > 0) {
                out_.crAmt += amount.abs();
                out_.credit.push_back(fixedLine(QStringLiteral("TradPrf"), QStringLiteral("Gross Profit B/f From Trading A/c."),
                                                amount.abs(), Get_RecNo(out_.credit)));
            } else if (amount.sign() < 0) {
                out_.dbAmt += amount.abs();
                out_.debit.push_back(fixedLine(QStringLiteral("TradLos"), QStringLiteral("Gross Loss B/f. From Trading A/c."),
                                               amount.abs(), Get_RecNo(out_.debit)));
            }
        }
    }
}

void FinalStatement::openingStock()
{
    // Every opening stock line carries the number 1, also beside the stock
    // ledger's own line.
    for (const ParaRow &p : in_.para) {
        if (p.fdType != QLatin1String("A"))
            continue;
        const Decimal amount = p.amount.toDecimal();
        if (amount.isZero())
            continue;
        out_.dbAmt += amount.abs();
        Line l = fixedLine(QStringLiteral("Opening"), p.name.toUpper(), amount.abs(), 1);
        // fixedLine leaves the opening unset; here it is an explicit zero.
        l.opening = DbValue(Decimal());
        out_.debit.push_back(l);
    }
}

// True for balance sheet ledgers that In_Category would turn away: those without a balFlag and the
// profit and loss ledger. ledgerLines asks this first and then skips both the group and the
// category test for them.
bool FinalStatement::withoutGroup(const Ledger &ledger) const
{
    // The party sums of the balance sheet are numbered 0 and always carry a group.
    return in_.kind == Kind::BalanceSheet && ledger.autotrno != 0
           && (ledger.balFlag.isNull() || isProfitAndLossLedger(ledger));
}

void FinalStatement::ledgerLines()
{
    for (const Ledger &ledger : in_.ledgers) {
        // A ledger of no known group ("PLA/C" as a year opening makes it, and
        // "PLA/C" in any group) is one of the balance sheet's: left out, the
        // sheet would be out by it.
        if (!withoutGroup(ledger) && (isEmptyId(ledger.ctCode) || !In_Category(ledger)))
            continue;
        // The opening goes into the line with its sign, while the closing amount is shown absolute
        // and its side tells the sign.
        const Decimal opening = ledger.opBal.toDecimal();
        const Decimal balance = ledger.clBal.toDecimal();
        // The side is chosen after rounding, so a balance of 0.004 counts as zero and adds nothing
        // to a total, while -0.006 becomes -0.01 and is credited.
        const Decimal closing = round2(balance);
        if (closing.sign() > 0) {
            // The total takes the balance unrounded, the line the rounded amount.
            out_.dbAmt += balance.abs();
            out_.debit.push_back(ledgerLine(ledger, Get_RecNo(out_.debit), closing.abs(), opening));
        } else if (closing.sign() < 0) {
            out_.crAmt += balance.abs();
            Line l = ledgerLine(ledger, Get_RecNo(out_.credit), closing.abs(), opening);
            l.fdDesc = DbValue(QStringLiteral(" "));
            out_.credit.push_back(l);
        } else if (in_.check1 && !opening.isZero()) {
            // Listed for its previous year's balance alone: no amount, no total.
            std::vector<Line> &column = opening.sign() > 0 ? out_.debit : out_.credit;
            // With no closing balance to go by, the sign of the opening picks the column: an
            // opening of -800 is listed on the credit side.
            Line l;
            l.recNo = Get_RecNo(column);
            l.autotrno = DbValue(ledger.autotrno);
            l.acCode = ledger.acCode.trimmed();
            l.acName = ledger.acName.trimmed();
            l.isLed = DbValue(1);
            l.grp = ledger.ctCode;
            l.subgrp = ledger.subGr;
            l.subsubgrp = ledger.subsubGr;
            l.opening = DbValue(opening);
            column.push_back(l);
        }
    }
}

// The "B" rows hold the closing stock, which is credited in the trading account and debited as an
// asset in the balance sheet. run() does not come here for the profit and loss account.
void FinalStatement::stockLines()
{
    if (in_.kind == Kind::Trading) {
        for (const ParaRow &p : in_.para) {
            if (p.fdType != QLatin1String("B"))
                continue;
            const Decimal amount = p.amount.toDecimal();
            if (amount.isZero())
                continue;
            // A negative closing stock stands here by its absolute value.
            out_.crAmt += amount.abs();
            Line l = fixedLine(QStringLiteral("Closing"), p.name.toUpper(), amount.abs(), Get_RecNo(out_.credit));
            l.opening = DbValue(Decimal());
            out_.credit.push_back(l);
        }
        return;
    }
    for (const ParaRow &p : in_.para) {
        if (p.fdType != QLatin1String("B"))
            continue;
        const Decimal amount = p.amount.toDecimal();
        if (amount.sign() <= 0)
            continue;
        out_.dbAmt += amount.abs();
        Line l = fixedLine(QStringLiteral("Closing"), QStringLiteral("CLOSING STOCK"), amount.abs(), Get_RecNo(out_.debit));
        l.opening = DbValue(Decimal());
        out_.debit.push_back(l);
    }
    if (in_.isFirm)
        return;
    // A company's result that no capital ledger takes: a profit is owed to the
    // owners and stands among the liabilities, a loss among the assets.
    for (const ParaRow &p : in_.para) {
        // A row that names a ledger is passed over, because that ledger's own balance stands on
        // the sheet and the amount would be counted twice.
        if (p.fdType != QLatin1String("E") || !isEmptyId(p.dbAcc))
            continue;
        const Decimal amount = p.amount.toDecimal();
        if (amount.sign() > 0) {
            out_.crAmt += amount.abs();
            out_.credit.push_back(fixedLine(QStringLiteral("Closing"), QStringLiteral("As Per P&L"), amount.abs(),
                                            Get_RecNo(out_.credit)));
        } else if (amount.sign() < 0) {
            out_.dbAmt += amount.abs();
            out_.debit.push_back(fixedLine(QStringLiteral("Closing"), QStringLiteral("As Per P&L"), amount.abs(),
                                           Get_RecNo(out_.debit)));
        }
    }
}

void FinalStatement::depreciationLine()
{
    const Decimal total = in_.depreciation;
    out_.dbAmt += total;
    if (total.sign() <= 0)
        return;
    // Looked up only once there is an amount to show, so a year without depreciation does not need
    // the ledger.
    const Ledger *ledger = Move_On_Master(in_.depriAuto);
    if (!ledger) {
        out_.problem = QStringLiteral("The ledger DEPRECIATION A/C is missing from this year: the depreciation of ")
                       + total.toString(2) + QStringLiteral(" cannot be shown.");
        return;
    }
    out_.debit.push_back(ledgerLine(*ledger, Get_RecNo(out_.debit), total, ledger->opBal.toDecimal()));
}

// Puts the difference on the smaller side so that both columns come to the same sum: credits of
// 1500 against debits of 1200 give a gross or net profit line of 300 among the debits. dbAmt and
// crAmt themselves stay as they were, since Para_Update compares them again. With equal totals no
// line is added and the result passed on is zero.
void FinalStatement::balancingLine()
{
    const bool trading = in_.kind == Kind::Trading;
    out_.diffAmt = Decimal();
    if (out_.crAmt > out_.dbAmt) {
        out_.diffAmt = round2(out_.crAmt - out_.dbAmt);
        out_.debit.push_back(trading ? fixedLine(QStringLiteral("P&L"), QStringLiteral("Gross Profit C/f. To P&L"),
                                                 out_.diffAmt.abs(), Get_RecNo(out_.debit))
                                     : fixedLine(QStringLiteral("Bal"), QStringLiteral("Net Profit C/f. To Balance Sheet"),
                                                 out_.diffAmt.abs(), Get_RecNo(out_.debit)));
        // The narration belongs to the net result, so a trading account leaves it alone.
        if (!trading)
            out_.workSql2 = NetProfitNarration;
    } else if (out_.dbAmt > out_.crAmt) {
        out_.diffAmt = round2(out_.dbAmt - out_.crAmt);
        out_.credit.push_back(trading ? fixedLine(QStringLiteral("P&L"), QStringLiteral("Gross Loss C/f. To P&L "),
                                                  out_.diffAmt.abs(), Get_RecNo(out_.credit))
                                      : fixedLine(QStringLiteral("BaL"), QStringLiteral("Net Loss C/f. To Balance Sheet"),
                                                  out_.diffAmt.abs(), Get_RecNo(out_.credit)));
        if (!trading)
            out_.workSql2 = NetLossNarration;
    }
    Para_Update();
}

void FinalStatement::Para_Update()
{
    // diffAmt holds no sign, so it is put back here: a loss of 200 becomes -200, a profit stays
    // positive.
    const Decimal value = out_.dbAmt > out_.crAmt ? -out_.diffAmt : out_.diffAmt;
    const QString kind = in_.kind == Kind::Trading ? QStringLiteral("C") : QStringLiteral("D");
    const auto row = std::find_if(in_.para.begin(), in_.para.end(), [&](const ParaRow &p) { return p.fdType == kind; });
    // Set before the row is looked for, so the caller learns the net result even when there is no
    // "D" row to store it in.
    if (in_.kind == Kind::ProfitAndLoss)
        out_.netPlAmt = value;
    if (row == in_.para.end())
        return;  // a year without its result row: the statement stands, nothing is stored
    // Listed even when the value is zero, so that a result from an earlier run does not stay in
    // the row.
    out_.paraWrites.push_back({row->autono, value});
    if (in_.kind == Kind::Trading)
        return;
    // Each partner's share keeps the sign of the result.
    for (const ParaRow &p : in_.para) {
        if (p.fdType != QLatin1String("E"))
            continue;
        const Decimal percent = p.capPer.toDecimal();
        // Multiplying first leaves a single rounding, at the division: 25 percent of a loss of
        // 1000 is -250.00, and 50 percent of 0.05 is 0.025, which goes to the even digit as 0.02.
        // A percentage of zero or less gives a zero share, which is still listed.
        const Decimal share = percent.sign() > 0
                                  ? (percent * value).dividedBy(Decimal(100), 2, RoundingFor::Posting)
                                  : Decimal();
        out_.paraWrites.push_back({p.autono, share});
    }
}

void FinalStatement::SubMaster_Calculation()
{
    // From here the totals hold the party sums alone; what the ledger and stock lines added is
    // dropped, and these sums are what a balance sheet returns.
    out_.crAmt = Decimal();
    out_.dbAmt = Decimal();
    Decimal creditorsOpening;
    Decimal debtorsOpening;
    for (const Ledger &ledger : in_.ledgers) {
        if (isEmptyId(ledger.ctCode) || !Chk_CatAndFlg(ledger))
            continue;
        const Decimal balance = ledger.clBal.toDecimal();
        // The closing balance decides the side for the opening as well: a party closing at -700
        // with an opening of 100 adds 700 to the creditors and 100 to their opening. A party
        // closing at zero adds to neither.
        if (balance.sign() < 0) {
            out_.crAmt += balance.abs();
            creditorsOpening += ledger.opBal.toDecimal();
        } else if (balance.sign() > 0) {
            out_.dbAmt += balance.abs();
            debtorsOpening += ledger.opBal.toDecimal();
        }
    }
    if (!out_.crAmt.isZero() || !creditorsOpening.isZero()) {
        Line l = fixedLine(QStringLiteral("SunCrd"), QStringLiteral("SUNDRY CREDITORS"), out_.crAmt, Get_RecNo(out_.credit));
        // Null sets the sundry lines apart from ledger lines, which have 1, and from the other
        // fixed lines, which have 0.
        l.isLed = DbValue();
        l.opening = DbValue(creditorsOpening);
        out_.credit.push_back(l);
    }
    if (!out_.dbAmt.isZero() || !debtorsOpening.isZero()) {
        Line l = fixedLine(QStringLiteral("SunDbs"), QStringLiteral("SUNDRY DEBTORS"), out_.dbAmt, Get_RecNo(out_.debit));
        l.isLed = DbValue();
        l.opening = DbValue(debtorsOpening);
        out_.debit.push_back(l);
    }
}

void FinalStatement::Record_Table_Append()
{
    // The longer column counts: 5 debit and 3 credit lines give 5. Sizes are used because line
    // numbers can repeat.
    out_.recCount = static_cast<long long>(std::max(out_.debit.size(), out_.credit.size()));
}
