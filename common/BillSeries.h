#pragma once

#include <QString>
#include <optional>

class Connection;

// The bill series of the open year (billsrno): the prefix of the sales invoice
// numbers and the number of the last invoice issued in it (LastNo, the number
// written after the series: A0042 leaves 42). The sales forms set LastNo under the
// series' numbering lock; the bill-series window writes it only when the operator
// changed it, under the same lock, so a sale saved meanwhile is never undone.
namespace BillSeries {

// The fixed series that can be neither deleted nor renamed.
inline const QString FixedSeries = QStringLiteral("XXXXXX");

// The messages of the window.
inline const QString DuplicateMessage = QStringLiteral("Duplicate Bill Series Not Allowed ");
inline const QString NotDeletableMessage = QStringLiteral("This Series Not allowed to Delete... ");

// Removes the rows an Add left reserved when its workstation stopped (an empty
// series, InEdit 1, its row's server lock free); the window's form lock makes it
// the only adder, and a reservation whose workstation still works on it stays.
// Answers how many went.
int removeAbandonedReservations(Connection &year);

// Reserves the row of a new series: the highest id plus one, or `startId` (the
// settings' StartIni) on an empty table; never 0, the id of no series. The row is
// held as an edit holds its row until the Add is saved or cancelled. Answers the
// id.
long reserve(Connection &year, long startId, long userId);
// Gives back the row an Add reserved: deleted while this workstation still holds
// it (a reservation lost with its session is left to whoever took it). Not reached
// for a lost connection, the row is let go all the same, for the next opening's
// clean-up (removeAbandonedReservations).
void cancelAdd(Connection &year, long id);

// Whether another row than `exceptId` holds the series.
bool heldElsewhere(Connection &year, const QString &series, long exceptId);

// Whether a sales invoice number begins with the series (the fixed series always
// counts as used).
bool inUse(Connection &year, const QString &series);

// A ledger's id from its code, 0 when no ledger has it (or the code is empty).
long ledgerId(Connection &year, const QString &code);
// A ledger's code from its id, empty when there is none.
QString ledgerCode(Connection &year, long id);

// What the window saves.
struct Entry {
    long id = 0;
    QString series;
    QString accountCode;
    QString partyCode;
    std::optional<long long> lastNo;  // set only when the operator changed the box
    bool adding = false;
    long userId = 0;
};
// Writes the series in one unit of work: the series checked against the other
// rows under the series-name lock (DuplicateMessage as a DocumentRefused), the
// ledger codes resolved now and their ledgers held to the save's end (a code of
// no ledger refused in NamedRows::notStoredWords of "A/c. Code" or "Party Code"), the last number under the series' numbering lock,
// InEdit 0. A new series whose reserved row this workstation no longer holds
// (removed or taken by another workstation while the connection was lost), or a
// row gone meanwhile, is refused (HoldLost), nothing written.
void save(Connection &year, const Entry &entry);
// The refusal of a new series whose reserved row went with a lost connection.
QString addLostMessage();

// Deletes the series unless it is the fixed one or an invoice carries it (then
// false and nothing is deleted), as stored now.
bool remove(Connection &year, long id);

// The series' numbering lock, as the sales forms take it.
QString numberingLockName(const QString &series);

// The largest last number a series can hold (LastNo is a whole number of 32 bits):
// a bill whose number counts past it cannot be counted, and is refused before
// anything of it is written.
inline constexpr long long LargestLastNo = 2147483647;
// The refusal of a new bill of the series whose digits after the series count
// past LargestLastNo ("A2147483648"); none when the series can count to it.
std::optional<QString> numberRefusal(const QString &series, const QString &billNo);
// The refusal of a last number past LargestLastNo typed in the series' window.
std::optional<QString> lastNoRefusal(long long lastNo);

}  // namespace BillSeries
