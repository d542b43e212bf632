#pragma once

#include "platform/Decimal.h"
#include "platform/db/DbValue.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

// The accounts a posting run reports on and their totals before the period: the
// engine state that every posting procedure asks before it writes a row.
//
// An account is selected when its Master.branchstr holds the workstation's mark,
// letter case counting, in memory and in SQL alike (markCondition), so the work
// table's account rows and the posting lines always name the same accounts, and
// the marks "a" and "A" of two workstations stay apart.
class SelectedAccounts {
public:
    struct Account {  // a row of MarkedAccounts
        int autotrno = 0;
        QString acCode;
        QString acName;
        DbValue ctCode;
        DbValue subGr;
        DbValue subSubGr;
    };
    struct Opening {  // a row of MarkedOpenings
        int autotrno = 0;
        Decimal opening;  // op_bal, a Null as 0
    };
    struct Prior {  // a row of PriorTotals
        QString compParty;
        int autotrno = 0;
        QString acCode;
        QString acName;
        DbValue ctCode;
        int compNo = 0;
        Decimal total;  // debit positive
    };

    // Starts a run of the company: every table empty, PriorCount 0.
    void start(const QString &runCompCode);

    void addMarked(const Account &account);
    void addOpening(int autotrno, const Decimal &opBal);

    // True when the party is a selected account; sets OpeningIndex and MarkedIndex
    // (the account's first rows, -1 when absent).
    bool Add_In_Ledger(int partyAutoTrno);
    // Finds or makes the PriorTotals row of the party of the last Add_In_Ledger
    // that answered true, and leaves its row in PriorIndex.
    void Update_Opening_In_Temp_Mast();
    // The total at PriorIndex.
    Decimal &priorTotal();
    // Add_In_Ledger's account's total moved by a line dated before the period.
    void moveOpening(const Decimal &movement);

    // The account key: the company code followed by the account's id (001 and 123
    // give 001123).
    QString compParty(int autotrno) const { return RunCompCode + QString::number(autotrno); }
    const std::vector<Account> &markedAccounts() const { return marked_; }
    const std::vector<Opening> &markedOpenings() const { return openings_; }
    const std::vector<Prior> &priorTotals() const { return prior_; }

    // The one selection test, in memory and as an SQL condition on a column.
    static bool holdsMark(const DbValue &branchstr, const QString &mark);
    static QString markCondition(const QString &column, const QString &mark);
    // The selection as a condition on account columns: the marked accounts' ids
    // when they are few (the year's indexes find their lines), else the mark test
    // on each column's Master row (branchColumns, in the same order).
    QString selectionCondition(const QStringList &idColumns, const QStringList &branchColumns, const QString &mark) const;

    QString RunCompCode;
    int RunCompNo = 0;
    int PriorCount = 0;
    int MarkedIndex = -1;
    int OpeningIndex = -1;
    int PriorIndex = -1;

private:
    std::vector<Account> marked_;
    std::vector<Opening> openings_;
    std::vector<Prior> prior_;
    QHash<int, int> markedRow_;   // autotrno -> first row of marked_
    QHash<int, int> openingRow_;  // autotrno -> first row of openings_
    QHash<QString, int> priorRow_;
};
