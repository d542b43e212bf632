/*
 * Holds a run's selected accounts and their totals before the period in vectors, with hashes that
 * lead from an account's id or key to its row. After start, addMarked and addOpening fill the
 * tables. Add_In_Ledger then looks up one account and leaves its rows in the public index members,
 * on which moveOpening and the methods it calls depend.
 */
#include "SelectedAccounts.h"

#include "platform/db/SqlText.h"

void SelectedAccounts::start(const QString &runCompCode)
{
    RunCompCode = runCompCode;
    RunCompNo = runCompCode.toInt();
    marked_.clear();
    openings_.clear();
    prior_.clear();
    markedRow_.clear();
    openingRow_.clear();
    priorRow_.clear();
    PriorCount = 0;
}

void SelectedAccounts::addMarked(const Account &account)
{
    // A repeated id is still appended, but lookups keep finding its first row.
    if (!markedRow_.contains(account.autotrno))
        markedRow_.insert(account.autotrno, int(marked_.size()));
    marked_.push_back(account);
}

void SelectedAccounts::addOpening(int autotrno, const Decimal &opBal)
{
    if (!openingRow_.contains(autotrno))
        openingRow_.insert(autotrno, int(openings_.size()));
    openings_.push_back({autotrno, opBal});
}

bool SelectedAccounts::Add_In_Ledger(int partyAutoTrno)
{
    // Answered from memory: a source line costs no query of its own.
    OpeningIndex = openingRow_.value(partyAutoTrno, -1);
    MarkedIndex = markedRow_.value(partyAutoTrno, -1);
    // The openings alone decide. A selected account needs its marked row too, or marked_.at in
    // Update_Opening_In_Temp_Mast throws.
    return OpeningIndex >= 0;
}

void SelectedAccounts::Update_Opening_In_Temp_Mast()
{
    const Account &a = marked_.at(size_t(MarkedIndex));
    const QString key = compParty(a.autotrno);
    PriorIndex = priorRow_.value(key, -1);
    if (PriorIndex >= 0)
        return;
    // Grows with the accounts: a year of any number of ledgers has its totals.
    prior_.push_back({key, a.autotrno, a.acCode, a.acName, a.ctCode, RunCompNo, Decimal()});
    // The old count is the new row's index: the first account gets 0 and leaves the count at 1.
    PriorIndex = PriorCount++;
    priorRow_.insert(key, PriorIndex);
}

Decimal &SelectedAccounts::priorTotal()
{
    // The reference holds only until prior_ grows, so don't keep it across another
    // Update_Opening_In_Temp_Mast.
    return prior_.at(size_t(PriorIndex)).total;
}

void SelectedAccounts::moveOpening(const Decimal &movement)
{
    Update_Opening_In_Temp_Mast();
    priorTotal() += movement;
}

bool SelectedAccounts::holdsMark(const DbValue &branchstr, const QString &mark)
{
    return !mark.isEmpty() && !branchstr.isNull() && branchstr.toString().contains(mark, Qt::CaseSensitive);
}

QString SelectedAccounts::markCondition(const QString &column, const QString &mark)
{
    // Compared byte for byte, whatever the column's collation; the mark is a
    // literal and never part of a pattern.
    if (mark.isEmpty())
        return QStringLiteral("0");
    // INSTR counts from 1 and gives 0 when the mark is absent; a Null column gives Null, which
    // selects nothing, just as in holdsMark.
    return QStringLiteral("INSTR(") + column + QStringLiteral(", BINARY ") + SqlText::quote(mark) + QStringLiteral(") > 0");
}

QString SelectedAccounts::selectionCondition(const QStringList &idColumns, const QStringList &branchColumns,
                                             const QString &mark) const
{
    QStringList any;
    if (marked_.size() <= 2000) {
        // A constant false condition, since an empty IN list is not valid SQL.
        if (marked_.empty())
            return QStringLiteral("0");
        QStringList ids;
        ids.reserve(int(marked_.size()));
        for (const Account &a : marked_)
            ids << QString::number(a.autotrno);
        const QString list = ids.join(u',');
        for (const QString &c : idColumns)
            any << c + QStringLiteral(" IN (") + list + u')';
    } else {
        for (const QString &c : branchColumns)
            any << markCondition(c, mark);
    }
    // The brackets keep the ORs together beside a caller's AND: ids 5 and 9 give (i.PartyAuto IN
    // (5,9) OR i.LedgerAuto IN (5,9)).
    return u'(' + any.join(QStringLiteral(" OR ")) + u')';
}
