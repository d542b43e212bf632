#pragma once

#include "platform/Decimal.h"
#include "platform/db/DbValue.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>

class LedgerPostingEngine;
class LedgerRowWriter;
struct LedgerRow;

// The bank reconciliation lists: for each bank ledger the posting engine has
// marked, the bank items of the period that the bank has cleared ("Bank ReconC")
// or not yet cleared ("Bank ReconU"), and the bank's balance brought forward from
// the items before the period.
//
// The engine has emptied the work tables and read the marked ledgers with their
// opening balances; Bank_Consil then writes one Ledger row per listed item and one
// TempMast row per marked bank. An item is cleared when its flag is exactly 1:
// 0, the -1 a new transfer's receiving side starts with, and Null are not cleared,
// as the clearing windows treat them.
class BankReconciliation {
public:
    enum class List { Cleared, Uncleared };

    explicit BankReconciliation(LedgerPostingEngine &engine);
    ~BankReconciliation();

    // The whole build, on the engine's connections: the items from the open
    // year's tables, the rows into the master database's work tables. A failing
    // statement throws DbError; the engine then empties the work tables and tells.
    void Bank_Consil();

    // True when the account is a marked bank and its flag suits the list; makes
    // the account the engine's current one whatever the answer.
    bool Valid_Add(int account, const DbValue &flag);
    // True when the item's date lies on or after the period's first day; False
    // for an empty date.
    bool Valid_Bank_Recon_Date(const DbValue &date) const;

    // The three item queries of the list; <to> is the period's last day.
    static QString receiptQuery(List list, const QDate &to);
    static QString paymentQuery(List list, const QDate &to);
    static QString openingQuery(List list, const QDate &to);
    static bool cleared(const DbValue &flag) { return !flag.isNull() && flag.toInt() == 1; }

    // "[" + code + "]  " + name of the ledger, or empty for an empty id or an
    // unknown ledger; its code and name are then Null in partyCode/partyName.
    QString Get_Party_Name(const DbValue &ledger);
    // "[B-1,B-2]": the bills the voucher line was adjusted against, or empty.
    QString Find_AgnBill(const QString &lineKey) const;

    static List listOf(const QString &reportPurpose);

private:
    struct Item {
        int bank = 0;
        DbValue flag;
        DbValue clearingDate;
        DbValue trDate;
        bool intoBank = true;
        Decimal amount;  // absolute
    };
    void take(const Item &item, LedgerRow row);
    LedgerRow counterRow(const DbValue &source, const DbValue &trno, const DbValue &typetra, const DbValue &counter,
                         const QString &description);
    void loadLedgerList();
    void loadBills();
    void receipts();
    void payments();
    void openingItems();
    void bankRows();

    LedgerPostingEngine *engine_;
    std::unique_ptr<LedgerRowWriter> rows_;
    List list_ = List::Cleared;
    QDate from_, to_;
    QHash<int, std::pair<QString, QString>> ledgers_;  // id -> code, name
    QHash<QString, QStringList> bills_;                // line key -> bill numbers
    DbValue partyCode_, partyName_;
};
