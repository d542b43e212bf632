#pragma once

#include "common/DocumentSave.h"
#include "platform/Decimal.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QString>

// One workstation's reconciliation of one bank ledger: the bank's lock, the list of
// its entries in the master database's bank_rec, and the balances beside it.
//
// The Uncleared list holds the bank's receipts, payments and transfers in (from the
// year's vouchers and from the register of items carried in, R_Mast) that the bank
// has not cleared, dated up to a day; the Cleared list the ones it cleared within a
// period. An entry is cleared when its flag is exactly 1; 0, the -1 a transfer's
// receiving side starts with, and Null are not. A transfer is cleared on each side
// on its own: the paying bank in bank_flg and bank_date, the receiving bank in
// bankto_flg and bankto_date.
//
// bank_rec is one table for every workstation, company and year: each row carries
// the workstation whose list it is, and every statement here touches only that
// workstation's rows. The bank itself is held as the ledger master holds a ledger
// it edits (RowEditLock), so two workstations never list the same bank.
namespace BankRecList {

enum class Mode { Uncleared, Cleared };

// Whose rows: the program's token, made once per running program, and the server
// lock of the menu entry that opened the window (empty when the window was not
// opened from one). The rows of a workstation whose entry lock is free belong to a
// program that stopped with a bank open, and any opening removes them. The entry
// lock is kept through a lost connection (see entryServerLockName): only when
// another workstation took the entry meanwhile is the list lost, and then it is
// told so (ListLost), never saved as if it were whole.
struct Workstation {
    QString token;
    QString entryLock;
    // The text kept in bank_rec.workstation.
    QString key() const;
};

// A token unique to this running program, made at its first use.
const QString &programToken();

// The period of a list: the Uncleared list's UpTo date is `to` (from unused), the
// Cleared list's clearing dates run from `from` to `to`, both included.
struct Period {
    QDate from;
    QDate to;
};

struct Balances {
    Decimal opening;  // the bank ledger's op_bal (Op_Bal)
    // Uncleared: as per the books (Our_Bal) and as per the bank (Bank_Bal).
    Decimal ours;
    Decimal bank;
    // Cleared: before the From date (Opening_Bal) and after the list (Closing_Bal).
    Decimal openingBalance;
    Decimal closingBalance;
};

enum class Opening {
    Opened,         // locked, listed, balances worked out
    NoLedger,       // "No Data Found in this Company"
    HeldElsewhere,  // "Sorry !! Another User Exists in Same Bank....."
    NoEntries,      // "No Cheques Pending....."; the lock is free again
    Failed,         // the server refused a statement; nothing is left locked or listed
    ListLost,       // "This window's entry was lost with its connection ...": no list would be kept
};

// "This workstation's reconciliation list was lost with its connection to the
// database server ..."
QString listLostMessage();
// The same words for a bank another workstation opened while this one's
// connection was away, which took the bank itself: "This workstation's
// reconciliation list was lost with its connection to the database server:
// another workstation opened this bank meanwhile. ..."
QString bankTakenMessage();

// A mark or a save refused because another workstation took this workstation's
// list for a stopped one's while its connection was lost (or its entry can no
// longer keep it): nothing was cleared, and the marks are gone with the list.
class ListLost : public DocumentRefused {
public:
    ListLost() : DocumentRefused(listLostMessage()) {}
};

// Inside a unit of work on the year connection: refuses (ListLost) unless the
// workstation's list is still in the master database `masterDb` and still kept by
// its entry. The rows stay locked for the unit, so no opening elsewhere can take
// them away before it ends.
void confirmListKept(Connection &year, const QString &masterDb, const Workstation &workstation);

// The message an opening that did not open shows ("Velmor Technology", information
// icon); empty for Opened.
QString openingMessage(Opening outcome);

// The banks the windows list: code, name and row id of every ledger of kind 'B'.
inline const QString BankListQuery =
    QStringLiteral("select ac_code as Ac_Code, ac_name as Ac_Name,autotrno from Master where flgtype = 'B'");

class Reconciliation {
public:
    // The master database (bank_rec) and the open year (everything else); both on
    // one server, since the list is built by statements that read the year's tables
    // into the master database's.
    Reconciliation(Connection &master, Connection &year, Mode mode, Workstation workstation);

    Mode mode() const { return mode_; }
    const Workstation &workstation() const { return workstation_; }

    // Opens the bank: removes the lists of stopped workstations, takes the bank's
    // lock, builds this workstation's list and works out the balances. Anything but
    // Opened leaves the bank unlocked by this workstation and no rows of its own;
    // Failed also tells `failure` what the server said.
    Opening open(long bank, const Period &period, Balances &balances, QString *failure = nullptr);

    // This workstation's list built afresh for the bank: the six sources in their
    // order (receipts, payments, transfers in, then the carried-in receipts,
    // payments and transfers in). Answers the number of rows.
    long long Make_Bank_Rec(long bank, const Period &period);
    Balances Calculate_Balance(long bank, const Period &period);

    // This workstation's rows in the list's order: the fourteen columns of the list,
    // then the row's number in bank_rec (RowNumberColumn).
    ResultData rows();
    static constexpr int RowNumberColumn = 14;
    // A mark of the grid written to the workstation's row at once (invalid: none),
    // so that Save finds the list as the operator left it. A row no longer there
    // is a list lost (ListLost).
    void setBankDate(long long rowNo, const QDate &date);
    // The bank's lock freed and this workstation's rows kept (Cancel: the list stays
    // shown until the next opening).
    void releaseBank(long bank);
    // This workstation's rows removed (the window closes).
    void removeRows();
    // The rows of workstations that stopped with a bank open.
    void removeStoppedWorkstations();

private:
    long long build(long bank, const Period &period);

    Connection &master_;
    Connection &year_;
    Mode mode_;
    Workstation workstation_;
};

}  // namespace BankRecList
