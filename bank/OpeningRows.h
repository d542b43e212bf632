#pragma once

#include "platform/db/DbValue.h"

#include <QString>
#include <QStringList>
#include <vector>

class Connection;
class DocumentSave;

// The rows brought forward into a year that the opening windows keep, one party's
// or one bank's at a time: the opening bills of A_Mast and the opening uncleared
// bank items of R_Mast. Both are keyed by a text of the year's own series and
// written row by row as the operator works, without a Save.
namespace OpeningRows {

// One table of opening rows.
struct Kind {
    QString table;        // "A_Mast", "R_Mast"
    QString ownerColumn;  // the party's or bank's Master id: "party", "code"
    QString dateColumn;   // "bill_date", "tr_date"
    // The rows a workstation left unfinished: a row without a date, and a bill keyed
    // no further than its date (no number, no amount, nothing received).
    QString unfinished;
    QString series;       // after the short year in the keys: "OP", "UB"
    bool stamps = false;  // AddUser/AddDatetime and EditUser/EditDateTime are written
    QString heldMessage;  // told when another workstation has the party or bank
    QString ownerBox;     // the box that names the party or bank: "Party Code", "Bank Code"
};
const Kind &bills();
const Kind &bankItems();

// The key after the greatest number of the series (none: the first key), six digits
// at least: keyAfter("24", "OP", 41) is "24OP000042".
QString keyAfter(const QString &yearShort, const QString &series, long long greatest, bool any);
// The next key of the series, taken inside the save under the series' numbering
// lock, so that no other workstation takes the same one before this save ends. The
// greatest number of the keys that begin with the short year and the series counts,
// not the last key in text order (a seven-digit number sorts before a six-digit one).
QString takeKey(DocumentSave &save, const Kind &kind, const QString &yearShort);

// One row as a window read it: the columns named, the values in the same order.
struct Row {
    QStringList columns;
    std::vector<DbValue> values;
    DbValue value(const QString &column) const;
    void set(const QString &column, const DbValue &value);
};

// The opening rows of one party or bank (op_flag 1), in the order given.
std::vector<Row> rowsOf(Connection &year, const Kind &kind, long owner, const QStringList &columns, const QString &orderBy);

// A workstation's hold on one party's or bank's opening rows.
//
// Taking it is one step two workstations cannot both win, also when the party has
// no rows yet: a named server lock on the year database and the id, taken without
// waiting and held while the window shows the party. The server frees the named
// lock when the connection ends, so a workstation that stopped without leaving
// holds nothing: rows whose Editing still says 1 once the lock is won are its
// marks, and taking the party first does what its leaving would have done (its
// unfinished rows go, the marks are cleared). While held, the party's rows carry
// Editing 1, and rows added meanwhile carry it too.
class Hold {
public:
    enum class Outcome { Taken, HeldElsewhere };
    Hold(Connection &year, const Kind &kind);
    ~Hold();
    Hold(const Hold &) = delete;
    Hold &operator=(const Hold &) = delete;

    // Lets go of a party held before, then takes this one. HeldElsewhere also
    // while another window of this workstation keeps the party's hold lost with an
    // earlier session, until that window leaves.
    Outcome take(long owner);
    // Clears the party's Editing; with removeBlank its unfinished rows go too, in
    // the same transaction. Then the named lock is freed.
    void release(bool removeBlank = false);
    // Gives the hold up without the server, where it cannot be reached to release
    // it: no session made later takes the hold back, and the server frees its lock
    // with the session. The party's marks and unfinished rows are left for its next
    // take to clear, as a stopped workstation's are.
    void letGo();
    bool held() const { return owner_ != 0; }
    long owner() const { return owner_; }

    static QString lockName(Connection &year, const Kind &kind, long owner);
    // The same name worked out by the server, of the party's key as SQL (a
    // column), in the year database the statement runs on: for a statement that
    // asks of every party's rows whether a live workstation holds them.
    static QString lockNameSql(const Kind &kind, const QString &ownerSql);

private:
    void freeLock();
    Connection &year_;
    const Kind &kind_;
    long owner_ = 0;
};

// Removes the unfinished rows of every party or bank that no workstation holds
// now: those an earlier sitting left behind go, while the rows a workstation is
// keying under the party or bank it holds stay. Each is taken as a hold takes it,
// without waiting, for its one delete.
void removeUnfinishedOfFreeOwners(Connection &year, const Kind &kind);

enum class Write { Done, ChangedElsewhere };

// Adds a row of the party with a new key, Editing 1 and the columns given, in one
// transaction; answers the key. The party's (bank's) ledger is held to its end,
// before anything is written: one another workstation deleted since it was taken
// refuses the row (DocumentRefused, in words naming the owner's box).
QString addRow(Connection &year, const Kind &kind, const QString &yearShort, long owner, const Row &columns, long userId);
// Writes the changed columns of a row, with the change stamp where the table keeps
// one, when the row still stands as it was read; ChangedElsewhere when another
// workstation changed or removed it meanwhile (nothing is written).
Write updateRow(Connection &year, const Kind &kind, const Row &asRead, const Row &changes, long userId);
// Deletes the row when it still stands as it was read.
Write deleteRow(Connection &year, const Kind &kind, const Row &asRead);

}  // namespace OpeningRows
