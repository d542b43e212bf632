#pragma once

#include "common/DocumentSave.h"

#include <QString>
#include <exception>
#include <functional>
#include <optional>

class Connection;

// A row's edit hold: its InEdit flag (the company table's Editing) and a server
// lock named by the database, the table and the row.
//
// The server lock belongs to the workstation session that took it, and the
// server frees it when that session ends, so a hold never outlives its
// workstation: a flag of 1 whose server lock is free was left by a workstation
// that stopped (killed, its machine off) and holds nothing; the next taker takes
// it over. The flag is still written, for the readers and the stored data other
// workstations go by, and the lock reset clears it unless it is held. A row counts as held
// only while its flag is 1 and its server lock is in use (heldCondition).
//
// A hold is kept on the connection (keepTakenHold) with what another
// workstation's take, save or delete of the row changes, read once taken: the
// count of the row's takes (every take adds one), the row's flag, its EditUser
// and EditDateTime (every table a hold is taken on carries them), and the row's
// being there. Postings move other columns of a held row all day (a ledger's
// closing balance, an item's stock, a series' last number, a voucher's bank
// clearing); they are no take. When the workstation's session ends in the middle
// of an edit (the server restarted, the network dropped, an edit left open
// overnight), the new session takes the lock back only when it is free and those
// still read so. A flag cleared meanwhile with no take counted is no take: the
// lock reset and a data post clear the flags whose lock is free, this
// workstation's among them while its session was away, and the new session
// writes the flag again and keeps the hold. Otherwise another workstation took
// the row meanwhile (and may have saved it and let go, or lost its own session in
// turn with the row still in Edit), or, with no take counted, the row changed
// otherwise while it was free. A hold so lost stays lost until the window that
// had it lets go: no take of the row on this connection (another window of this
// workstation) goes through meanwhile.
//
// Whether this workstation still holds the row is asked of the server inside the
// unit of work that writes it (confirm), after the session was made again: a
// session cannot be made again in the middle of a unit of work, so the answer
// holds until the commit. A save or delete of a row this workstation no longer
// holds is refused, and its Cancel touches nothing of the row (release).
namespace RowEditLock {

enum class Outcome { Taken, HeldElsewhere, Gone };

// Takes the row's server lock without waiting, and only then its flag, so that two
// workstations can never both take it; a Null flag counts as free. A row another
// session holds, or another window of this one (its flag 1 under this session's
// own lock, or its hold lost with an earlier session and not yet let go), is
// HeldElsewhere. The row is found by its key column (autotrno unless
// named). Run it outside a unit of work: the server lock is no part of any
// transaction.
Outcome take(Connection &connection, const QString &table, long id, const QString &keyColumn = QStringLiteral("autotrno"),
             const QString &flagColumn = QStringLiteral("InEdit"));
// "Update <table>  set InEdit = 0 where autotrno =<id>", written only while this
// session holds the row's server lock (a hold lost with its session leaves the row
// as the workstation that took it wrote it), then the server lock is freed; inside
// a unit of work, once it has committed (a rolled-back release keeps the hold, its
// flag still 1). Outside one, a lost connection under the write leaves the edit
// all the same (the lock let go, a flag left 1 read as a stopped workstation's)
// and is thrown on, marked holdTaken where the session made again found the
// hold lost to another workstation's take.
void release(Connection &connection, const QString &table, long id, const QString &keyColumn = QStringLiteral("autotrno"),
             const QString &flagColumn = QStringLiteral("InEdit"));
// Frees the row's server lock only, for a save that wrote the flag 0 itself (or a
// row deleted): at once, or once the unit of work running on the connection has
// committed. A lost connection is no failure here (the server frees the lock).
void letGo(Connection &connection, const QString &table, long id);
// Takes the server lock of a row this session has just written with its flag 1 (a
// reserved new row), so that other workstations count it held; true when taken or
// already this session's.
bool holdNew(Connection &connection, const QString &table, long id, const QString &keyColumn = QStringLiteral("autotrno"));

// The row's server lock alone, without waiting, for a store that writes the flag
// in a unit of work of its own: Taken here now, AlreadyHere (this session's), or
// HeldElsewhere (a live workstation's, or a hold of it lost here and not yet let
// go).
enum class ServerLock { Taken, AlreadyHere, HeldElsewhere };
ServerLock lockRow(Connection &connection, const QString &table, long id);
// Keeps the hold of a row this session has locked and flagged as take keeps it.
// A flag a reset cleared while the session was away (the lock reset, a data
// post: no take) is written again as the session made again takes the hold
// back, as take's is (MarkAgain::Flag); with Never, where the reset changes more
// of the record than its flag, the hold is lost so (freedMeanwhile).
enum class MarkAgain { Flag, Never };
void keep(Connection &connection, const QString &table, long id, const QString &keyColumn,
          const QString &flagColumn = QStringLiteral("InEdit"), MarkAgain markAgain = MarkAgain::Flag);
// True when this workstation's hold on the row was lost with its session though
// nobody took the row: it was freed as a stopped workstation's (its flag cleared)
// and changed otherwise meanwhile, or it was kept with MarkAgain::Never.
bool freedMeanwhile(Connection &connection, const QString &table, long id);
// True when this workstation kept a hold on the row and no longer has it: lost
// with an earlier session, or its server lock, asked of the server, not this
// session's. Asked inside the unit of work whose writes depend on it (a
// logic_error elsewhere).
bool lost(Connection &connection, const QString &table, long id);
// The same for a hold kept under a server lock of its own (given as SQL).
bool lockLost(Connection &connection, const QString &lockSql);
// An SQL condition: the row's server lock is in use by a live session (by a session
// other than the one asking, with otherSession).
QString lockUsedCondition(const QString &table, const QString &keySql, bool otherSession = false);
// An SQL condition: the row's server lock is the asking session's.
QString heldHereCondition(const QString &table, const QString &keySql);

// Refuses (HoldLost) the save or delete of a row this workstation held and no
// longer holds on the server: its hold went with a lost session and another
// workstation took the row, or deleted it (told so). A row never held here
// passes. Called inside the unit of work that writes the row (a logic_error
// elsewhere), after the session was made again.
void confirm(Connection &connection, const QString &table, long id, const QString &keyColumn = QStringLiteral("autotrno"));
// The same for a hold kept under a server lock of its own (given as SQL).
void confirmHold(Connection &connection, const QString &lockSql);

// A save or delete of a row this workstation held that failed as its connection
// was lost: where the session was made again and the hold did not come back with
// it (another workstation took the row meanwhile, or deleted it), the refusal the
// next press would only meet, told now in the lost connection's place
// (lostMessage, freedMessage or deletedMessage). None for any other failure, for a hold that
// came back, while the server cannot be reached yet, and for a cut commit (the
// save may have gone in, and its own write of the row reads as a take). Asked
// once the failed unit of work has ended.
std::optional<QString> refusalAfterLostConnection(Connection &connection, const std::exception &failure,
                                                  const QString &table, long id,
                                                  const QString &keyColumn = QStringLiteral("autotrno"));
// The same for a hold kept under a server lock of its own (given as SQL): told as
// lostMessage, or freedMessage where no take was counted.
std::optional<QString> refusalAfterLostConnection(Connection &connection, const std::exception &failure,
                                                  const QString &lockSql);

// Runs the save or delete of a row this workstation holds (its units of work in
// `write`): a lost connection that took the hold with it is thrown as the hold's
// refusal (HoldLost, refusalAfterLostConnection) in its place.
void writeHeld(Connection &connection, const QString &table, long id, const QString &keyColumn,
               const std::function<void()> &write);
// The same for a hold kept under a server lock of its own (given as SQL).
void writeHeld(Connection &connection, const QString &lockSql, const std::function<void()> &write);

// For an edit whose save (or delete) runs through routines that open units of work
// of their own (a master window's, through its table's rules): while it lives,
// every outermost unit of work on the connection confirms the hold first, so none
// of them writes a record this workstation no longer holds.
class ConfirmedInEachUnit {
public:
    ConfirmedInEachUnit(Connection &connection, const QString &table, long id,
                        const QString &keyColumn = QStringLiteral("autotrno"));
    ~ConfirmedInEachUnit();
    ConfirmedInEachUnit(const ConfirmedInEachUnit &) = delete;
    ConfirmedInEachUnit &operator=(const ConfirmedInEachUnit &) = delete;

private:
    Connection &connection_;
};
// Confirms every hold a ConfirmedInEachUnit asks for on the connection: the
// outermost unit of work calls it as it begins.
void confirmExpected(Connection &connection);

// An SQL condition on a row of the table: it is held by a live workstation (its
// flag 1 and its server lock in use). `keySql` and `flagSql` are the row's key and
// flag as the query names them ("h.Autotrno", "h.InEdit").
QString heldCondition(const QString &table, const QString &keySql, const QString &flagSql = QStringLiteral("InEdit"));

// "Another User Exists In Same Record... ", a carriage return and "        Please
// Try After Some Time..."
QString heldMessage();

// "Another workstation took this record for Edit after your connection to the
// database server was lost; your changes were not saved. ..."
QString lostMessage();
// "This record was freed while your connection to the database server was lost,
// as the record of a workstation that had stopped ..., and it was changed while it
// was free; ...": a hold lost though no take was counted.
QString freedMessage();
// "This record was deleted on another workstation while you had it open for Edit;
// your changes were not saved. ..."
QString deletedMessage();

}  // namespace RowEditLock

// A save or delete refused because the workstation lost its hold on the record
// with its session (the record taken by another workstation, or deleted): nothing
// was written, and the operator keeps what was typed.
class HoldLost : public DocumentRefused {
public:
    explicit HoldLost(const QString &message = RowEditLock::lostMessage()) : DocumentRefused(message) {}
};
