#pragma once

#include "platform/Decimal.h"

#include <QDate>
#include <QString>
#include <optional>

class Connection;

// The rules of the quick ledger dialog, the one that makes a new ledger while a
// voucher is keyed: the code reserved in Master the moment it is accepted (so that
// other workstations see it taken at once), the grouping resolved from the master
// database by exact code, and the save that completes the reserved row. The ledger
// table's own rules (the code lock, the balances) are LedgerRules'.
namespace QuickLedger {

// The dialog's messages.
inline const QString BlankCodeMessage = QStringLiteral("Ledger Code can't Blank......Please Enter code.....");
inline const QString BlankNameMessage = QStringLiteral("Ledger Name can't Blank......Please Enter Name.....");
inline const QString DuplicateCodeMessage = QStringLiteral("Duplicate Code ....Please Enter Again.....");
inline const QString DuplicateAtSaveMessage = QStringLiteral("Duplicate Ledger Code ......");
inline const QString NoGroupsMessage = QStringLiteral("No Records in Group Master.....");
inline const QString InvalidGroupMessage = QStringLiteral("Invalid Category Code.......Press F10 For Help.......");
inline const QString NullGroupMessage = QStringLiteral("Group Code Can't be Null...............");
inline const QString InvalidSubGroupMessage =
    QStringLiteral("Invalid Sub Group Code........Enter Again Otherwise Select From Help...");
inline const QString InvalidSubSubGroupMessage =
    QStringLiteral("Invalid Sub Sub Group Code........Enter Again Otherwise Select From Help...");
inline const QString BlankGroupAtSaveMessage = QStringLiteral("Group Code Can't Blank.........Enter value.....");
inline const QString BadTypeMessage = QStringLiteral("Enter Proper value...Or Keep It Blank.......");

// The closing balance caption of a freshly opened dialog.
inline const QString OpeningCaption = QStringLiteral("0.00   ");

// An account type the type box takes: "B", "C", "R", "P", "O" in capitals, or nothing.
bool isAccountType(const QString &text);

// The closing balance of a new ledger (its opening balance) as the dialog shows
// it: "1500 Cr" for 1500 on the credit side, "1500 Dr" for the debit side or no
// side chosen, "0 Dr" for nothing.
QString closingBalanceText(const Decimal &amount, const QString &side);

// A group, sub group or sub-sub group found by its code: the row's id and name.
struct Level {
    long id = 0;
    QString name;
};

// Whether the master database holds any group, any sub group of a group, any
// sub-sub group of a sub group.
bool hasGroups(Connection &master);
bool hasSubGroups(Connection &master, long groupId);
bool hasSubSubGroups(Connection &master, long subGroupId);

// The level whose code is the typed code in its exact letters ("a" does not find
// "A"; the server's collation alone would). Nothing when there is none.
std::optional<Level> findGroup(Connection &master, const QString &code);
std::optional<Level> findSubGroup(Connection &master, long groupId, const QString &code);
std::optional<Level> findSubSubGroup(Connection &master, long subGroupId, const QString &code);

// The code box's reservation: checked against every row of Master (hidden ones
// too) under the ledger-code lock, and written under it, so that two workstations
// can never reserve one code. `reservedId` is the row this dialog reserved before
// (0: none): it does not count against the code, and takes the new code rather than
// a second row being added. A code another ledger holds is refused; the row this
// dialog had reserved is then removed while it is still a bare reservation. The
// reserved row is held for this workstation's session (a row edit hold) until
// dropReservation or save lets it go. A reservation this workstation lost with
// its session (another workstation has taken the row over) is refused (HoldLost).
struct Reservation {
    bool refused = false;  // another ledger holds the code
    long id = 0;           // the reserved row; 0 when refused
};
Reservation reserveCode(Connection &year, const QString &code, long reservedId, const QString &masterDb,
                        int company);

// Removes the row the dialog reserved while it is still a bare reservation (the
// name one blank, InEdit 1, nothing referring to it); a row that has become a
// ledger stays, and so does one this workstation lost with its session. True when
// it was removed.
bool dropReservation(Connection &year, long reservedId, const QString &masterDb, int company);

// What the operator filled in.
struct Entry {
    QString code;
    QString name;
    QString group;
    QString subGroup;
    QString subSubGroup;
    QString type;
    QDate openingDate;
    Decimal amount;
    QString side;  // "Cr", "Dr" or nothing (Dr)
    Decimal creditDays;
    Decimal advance;
    Decimal interest;
};

// Why Save refuses the entry as it stands: the message and the box the focus goes to.
struct Refusal {
    enum class Box { Code, Name, Group, Type };
    QString message;
    Box box;
};
std::optional<Refusal> saveRefusal(const Entry &entry);

// Completes the reserved row (`reservedId`; a new row when there is none or it
// has gone) as one unit of work: the grouping resolved by code in the master
// database (a group code no group has now refused in NamedRows::notStoredWords,
// the group taken to the save's end by LedgerRules::saveLedger), the code
// checked again under the lock, the columns written, the signed
// opening balance with the closing balance equal to it, InEdit 0. Answers the
// row's id and its code as stored. A code another ledger holds is refused with a
// DocumentRefused, a reservation lost with the session with HoldLost; nothing is
// written unless all of it is.
struct Saved {
    long id = 0;
    QString code;
};
Saved save(Connection &year, Connection &master, const Entry &entry, long reservedId);

}  // namespace QuickLedger
