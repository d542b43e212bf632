#pragma once

#include "platform/db/DbError.h"

#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

class Connection;
class DbValue;
struct ResultData;

// A document's save, edit, cancel or delete as one unit of work.
//
// Holds one transaction on the year connection for the whole of it: the header,
// the lines, the ledger postings, the stock and the outstanding bill are all
// applied or none of them is. The shared routines the save calls join this
// transaction. A number taken for the document (a bill, register or voucher
// number) is taken under a named lock that is held until the transaction ends, so
// that two workstations saving at the same moment never take the same number.
//
//   DocumentSave save(year);
//   long id = Save_Record(...);
//   ... lines, Update_Bill_Balance(...), Update_Item_Stock(...) ...
//   save.commit();
//
// Leaving the scope without commit() (an error, an early return) rolls back.
class DocumentSave {
public:
    // When the save takes the year's turn: before its body, or with the body's
    // first read, which asks for turnExpression() among its first columns, runs
    // through fetchTakingTurn() and hands the answer to turnTaken() before
    // anything else. The read runs once the turn is held.
    enum class Turn { AtStart, WithFirstRead };
    explicit DocumentSave(Connection &connection, Turn turn = Turn::AtStart);
    ~DocumentSave();
    DocumentSave(const DocumentSave &) = delete;
    DocumentSave &operator=(const DocumentSave &) = delete;

    // Serialises numbering of one sequence (a table, a bill series) among all
    // workstations until this save ends. Waits for another workstation's save.
    void lockNumbering(const QString &sequence);
    // The expression that waits for the year's turn and answers 1 once it is held
    // ("1" when this save runs inside another, which holds it already).
    QString turnExpression() const;
    // Runs the read that takes the turn (it holds turnExpression()), once the
    // turn is held: waits in the queue for the turn as long as a save may, puts
    // up "waiting for another workstation" while it waits, and refuses the save
    // when the wait runs out.
    ResultData fetchTakingTurn(const QString &sql);
    // Takes the answer of turnExpression(): the refusal when the turn was not had.
    void turnTaken(const DbValue &answer);
    void commit();
    // Runs once the whole save has committed (after the outermost save's commit);
    // dropped when it rolls back, so a save that is tried again finds the caller's
    // state as it was.
    void afterCommit(std::function<void()> action);
    // A statement sent in the call that commits, once the whole save has gone
    // through (a session lock the caller held for the document, given back with
    // its save); dropped when the save rolls back.
    void withCommit(const QString &statement);
    Connection &connection() { return *connection_; }

    // The save that is running on a connection, or nullptr (numbering routines ask).
    static DocumentSave *current(Connection &connection);
    // How long a save waits for the year's turn while other workstations save
    // before it is refused with a message (two minutes: the saves before it in
    // the queue are served in the order they asked). Answers the seconds it
    // replaces.
    static int setTurnWaitSeconds(int seconds);

private:
    void leave();
    void takeTurn();
    void takeTurnByNameOnly();
    void releaseLocks();
    void refuseWithoutTurn(bool turn);
    bool turnPending_ = false;
    Connection *connection_;
    DocumentSave *outer_ = nullptr;
    bool committed_ = false;
    bool left_ = false;
    QStringList locks_;
    std::vector<std::function<void()>> afterCommit_;
    QStringList withCommit_;
};

// A document that cannot be posted as it stands (no party, no amount): refused
// before anything is sent, with a message for the operator.
class DocumentRefused : public std::runtime_error {
public:
    explicit DocumentRefused(const QString &message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString &message() const { return message_; }

private:
    QString message_;
};

// The year's turn, or a series' lock, was not had in time: another workstation is
// saving. Nothing was written; the operator may simply try again.
class TurnRefused : public DbError {
public:
    using DbError::DbError;
};

// What was being done when a failure came, for the words that tell a lost
// connection. Each says what became of what the operator did, and what to do:
//   Working        any step of a window (an Edit's take, a read, a move): the
//                  connection's own words (a unit of work's are a save's);
//   Saving         a save or edit, from its checks to its commit: nothing of it
//                  went in (unless the commit itself was cut), and saving again
//                  is safe where this workstation's records came back;
//   Deleting       a delete, from its question to its commit: nothing deleted
//                  (unless the commit itself was cut), to be deleted again;
//   Opening        a window's opening (its entry logged): not opened;
//   Cancelling     a Cancel done as one unit of work (the edit put back): not
//                  done, the edit still open, Cancel to be pressed again;
//   LettingGo      a Cancel that gives the record up as it writes its flag: the
//                  edit is left all the same, and the record is free for the next
//                  Edit, or taken by another workstation meanwhile (the hold's
//                  check, ConnectionLoss::holdTaken), or not known while the
//                  server cannot be reached;
//   CancellingAdd  a Cancel of an Add: the entry is left all the same, and
//                  nothing of it was saved (what the Add reserved was put back,
//                  or it reserved nothing);
//   CancellingAddReserved  the same, where what the Add reserved (a voucher
//                  row) could not be put back: it is cleared away by the next
//                  opening of the window;
//   CancellingTakenOut  a Cancel of an edit that took its document out of its
//                  ledgers, the server not reached: the edit is left all the
//                  same, nothing of it saved, and the document goes back into
//                  its ledgers when the window is next opened;
//   Leaving        an Exit done as one unit of work: the window not left;
//   LettingRowsGo  the rows of one code given up as another code is typed: kept
//                  until another code is taken or the window is left;
//   LeavingBox     what a box does as it is left (Enter, Tab, a click on
//                  another box) or on its Enter: not done, the focus in the box,
//                  to be done again from there;
//   ShowingReport  the reading of a report: not shown, to be shown again;
//   Running        a long run (a data post, a year end, a backup ...): stopped
//                  where it was, to be run again.
enum class Doing {
    Working,
    Saving,
    Deleting,
    Opening,
    Cancelling,
    LettingGo,
    CancellingAdd,
    CancellingAddReserved,
    CancellingTakenOut,
    Leaving,
    LettingRowsGo,
    LeavingBox,
    ShowingReport,
    Running
};
// The words of a lost connection met while doing that.
QString lostConnectionWords(Doing doing, const DbError &lost);

// A flag of one thread's press, on for the length of a scope (and of the scopes
// within it: nested, it stays on once on).
template <typename Tag>
class PressFlag {
public:
    explicit PressFlag(bool on) : was_(std::exchange(value(), on || value())) {}
    ~PressFlag() { value() = was_; }
    PressFlag(const PressFlag &) = delete;
    PressFlag &operator=(const PressFlag &) = delete;
    static bool on() { return value(); }

private:
    static bool &value()
    {
        thread_local bool flag = false;
        return flag;
    }
    bool was_;
};

// For the length of a Cancel of an entry whose save a lost connection left not
// known (the server not reached to find it out): the Cancel's words for a lost
// connection say that the save may have gone in and is found out, and told, once
// the server is back, never that nothing of the entry was saved.
using CancelOfSaveNotKnown = PressFlag<struct CancelOfSaveNotKnownTag>;

// For the length of a save pressed again, on the operator's Yes, over a save
// whose outcome could never be found out (a year not brought up to date): a key
// the save finds stored already (its number, reserved by this entry) means that
// the save before went in, and is told so (storedAlreadyWords), never in the
// server's words.
using SaveAgainOverUnknown = PressFlag<struct SaveAgainOverUnknownTag>;
// "What you were saving is stored already: ..."
QString storedAlreadyWords();

// What the operator is told when a step (or what `doing` names) did not go
// through: a refusal's own message, the year's turn not had, or the lost
// connection in the words of what was being done. None for a failure nobody
// expected: the window then shows its serious-error text.
std::optional<QString> toldFailure(const std::exception &failure, Doing doing = Doing::Working);
// The same for a report or a run that tells any other failure as the server or
// the driver described it.
QString failureWords(const std::exception &failure, Doing doing);
// Shows the operator those words, or, for a failure nobody expected, the window's
// serious-error text.
void tellFailure(const std::exception &failure, const QString &seriousError, Doing doing = Doing::Working);
// A unit of work whose commit a lost connection cut and which the session made
// again found gone in returns as a commit does, and the operator hears of it in
// a save's words (the teller PressWords installs). A press that is no save (a
// delete) holds a FoundAtOnce while it runs: such a unit of its own (the delete,
// or the take of the record before it) is not told then, and the press, once
// done, tells it once, in its own words, in place of what it says when done; a
// press refused or declined says only that (what went in was no more than a
// hold, taken and let go).
class FoundAtOnce {
public:
    FoundAtOnce();
    ~FoundAtOnce();
    FoundAtOnce(const FoundAtOnce &) = delete;
    FoundAtOnce &operator=(const FoundAtOnce &) = delete;
    // A delete done: where a unit of the press was found gone in so, tells
    // deletedWords and answers true; else says nothing, for the delete's own
    // words.
    bool toldDeleted() const;
    // "The connection to the database server was lost as the delete was being
    // saved. It has been made again, and it was deleted."
    static QString deletedWords();
    // Notes a unit found gone in so for the press that holds a FoundAtOnce: false
    // where none does (the teller then tells it in a save's words).
    static bool note();

private:
    FoundAtOnce *outer_;
    bool found_ = false;
};

// What a unit of work that did not go through says of itself ahead of (or after)
// the failure's words: `notDone` where nothing of it went in; `unknown` where the
// connection was lost as its commit went out, so that it may have gone in whole.
// `unknown` may be empty where the failure's own words say so (a save's). Nothing
// where the unit was refused for an earlier one found gone in; `notDone` where it
// was refused, before it ran, for an earlier one still not known.
QString unitOutcomeWords(const std::exception &failure, const QString &notDone, const QString &unknown);

// A locking read of a row that saves hold for their length (a number counter):
// asked first without waiting; when the row is taken, the operator is told
// "waiting for another workstation" and the read waits in the server's queue,
// which grants the row in the order it was asked for, as long as a save waits for
// the year's turn. Refused (TurnRefused, with `refusal`) when that runs out.
ResultData fetchWaitingInLine(Connection &connection, const QString &lockingRead, const QString &refusal);

// Runs a whole save as one unit, committed when the body returns, and runs it
// again when the server chose it as the victim of a deadlock with another
// workstation's save (up to three times).
void runDocumentSave(Connection &connection, const std::function<void(DocumentSave &)> &body,
                     DocumentSave::Turn turn = DocumentSave::Turn::AtStart);
