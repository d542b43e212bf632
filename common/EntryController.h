#pragma once

#include "common/DocumentSave.h"
#include "common/PendingSave.h"
#include "platform/MessageLayer.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

// The entry cycle of a document window (a trading document, a multi-line voucher,
// a single-line voucher), as masters/RecordWindow is the masters' record cycle.
//
// A document is shown (Browse) or there is none (Empty); Add opens the boxes on
// a new one (Adding), Edit on the one shown (Editing), until Save writes it or
// Cancel leaves it. The rules every workstation lives by are written here once:
//   - Edit and Delete refuse a document dated within the year lock;
//   - Edit takes the document's edit hold from its store (another workstation's
//     hold refuses it, a document deleted meanwhile is told and the newest shown)
//     and then starts from the document as stored after the hold was taken, never
//     from what was on screen before; a read that fails, or a date that now lies
//     within the lock, gives the hold back and starts nothing;
//   - Cancel gives an Edit's hold back (and what an Add wrote, where the
//     document's Add writes) and shows the document shown before, or the newest
//     when that one is gone meanwhile;
//   - a save or delete refused in its own words (a lost connection, the year's
//     turn not had, a text too long, any check of the store) tells those words and
//     keeps the entry as typed; any other failure shows the window's serious-error
//     text; the window's checks before the save are part of it (a lost connection
//     they meet is told in a save's words);
//   - a Cancel that met a lost connection says what became of the edit: still
//     open where the put-back is one unit of work (Cancel again), but left where
//     the server cannot be reached (the document put back later, as a stopped
//     workstation's), else left with the document free; a Cancel of an Add
//     always leaves the Add, says nothing when all it reserved was put back on
//     the session made again, and else tells it once in a Cancel's words: an Add
//     or Edit that saves nothing can always be left;
//   - a Delete that met a lost connection, at any of its steps, is told in a
//     delete's words: nothing was deleted (or, at its commit, it is not known);
//   - a save or delete whose commit a lost connection left not known is kept
//     until it is found out (PendingSave): found gone in at a later press, the
//     window goes on as after it (the entry ends on the document as stored, what
//     the save's commit lets go let go), so that no press stores it twice.
// The controller needs no screen: a window (or a test) implements Document, which
// shows states and documents and hands its store what the operator keyed.
class EntryController {
public:
    enum class State { Empty, Browse, Adding, Editing };
    // What taking a document for edit met: another workstation's hold, a document
    // no longer stored, or a refusal the document has told (an automatic journal).
    enum class Take { Taken, Held, Gone, Refused };
    enum class Removal { Deleted, Held, Gone, Refused };

    struct Message {
        QString text;
        int style = Msg::Information;
        QString title;
    };
    struct Setup {
        Message held;  // Edit or Delete of a document another workstation holds
        Message gone;  // Edit or Delete of a document deleted meanwhile
        Message deleteQuestion;
        Message deleted;       // after a delete (no text: nothing is told)
        QString seriousSave;   // a save that failed for a reason nobody foresaw
        QString seriousDelete;
        // A save that failed for a reason nobody foresaw gives the edit's hold back
        // and shows the document shown before (else the entry stays as typed, to be
        // saved again). A refusal in its own words keeps the entry either way.
        bool failedSaveLeavesEntry = false;
    };

    // What a document window does for the cycle: its screen, and its store's writes.
    class Document {
    public:
        virtual ~Document() = default;

        // ---- The screen ----------------------------------------------------------------
        // The buttons and boxes of a state; called at every change of state.
        virtual void stateShown(State state) = 0;
        // Shows the document as stored, read afresh (0: none, the boxes emptied);
        // id becomes 0 when it is no longer stored. False when it could not be
        // read (the operator was told; the window as it was).
        virtual bool showStored(long &id) = 0;
        // The boxes and lines emptied without a read: the server cannot be reached
        // after a Cancel, and the window shows no document until it is opened or
        // moved again.
        virtual void showNothing() {}
        // The date of the document on screen (invalid: none), for the year lock.
        virtual QDate dateShown() const = 0;
        // The document to show when the one in hand is gone (0: none).
        virtual long newest() = 0;
        // Whether a document is still stored.
        virtual bool stored(long id) = 0;
        // Add: the new document's boxes as its kind proposes them; false when the
        // Add cannot go on (the operator was told, or picked nothing).
        virtual bool proposeNew() = 0;
        // Once Edit holds the document, freshly shown: the boxes an edit opens.
        virtual void editBegun() {}
        // The window's checks before a save; false after the operator was told.
        virtual bool entryAccepted() = 0;
        // An edit's save, its checks included, that met a lost connection after
        // which the document's hold came back lost (another workstation took it,
        // or deleted it, meanwhile): the refusal's words, told at the first Save
        // since saving again could only meet it. Default: none.
        virtual std::optional<QString> holdRefusal(const std::exception &) { return std::nullopt; }
        // The document shown after an Edit or Add was cancelled: the one shown
        // before, the newest when that is gone.
        virtual long shownAfterCancel(long previous, bool edited);
        // The delete question was answered No.
        virtual void deleteDeclined() {}
        // Whether Delete may start at all (the operator's right; told when not),
        // asked before the year lock.
        virtual bool mayDelete() { return true; }
        // What Delete would meet, asked before its question: Deleted when it may go
        // on (Refused: the document has told why).
        virtual Removal deleteCheck(long) { return Removal::Deleted; }
        // The document shown after a delete (default: the newest).
        virtual long shownAfterDelete(long) { return newest(); }
        // A save went through (the document saved shown by save()).
        virtual void saved(long, bool) {}
        // A delete went through (or found the document gone).
        virtual void removed() {}
        // A command's failure, told in the window's way: a refusal or a lost
        // connection in the words of what was being done, any other failure as
        // the server described it (default: a critical message).
        virtual void failed(const std::exception &failure, Doing doing);

        // ---- The store -----------------------------------------------------------------
        // A save of the entry that a lost connection left not known was found, at
        // a later press, to have gone in: what its commit lets go (an edit's hold,
        // taken back with the session made again; an Add's reservation) is let go
        // without writing anything the save wrote, and the document to show is
        // answered (the one saved where the window knows it, else the newest).
        // `id`: the document edited, or for an Add the one its unit left with its
        // mark (Connection::noteUnit; 0 where it left none). Default: the edit's
        // hold given back by putBack (which finds the document saved, its flag
        // free), and for an Add that document, else the newest.
        virtual long foundSaved(long id, bool adding);

        // Takes the document's edit hold (and whatever an edit takes with it).
        virtual Take takeForEdit(long id) = 0;
        // Gives back what Edit took: the hold, and what it took out.
        virtual void putBack(long id) = 0;
        // Whether putBack is one unit of work, which a lost connection leaves
        // undone as a whole (the document still held and as Edit left it): the
        // edit then stays open, for Cancel to be pressed again. Otherwise putBack
        // gives the hold up before it writes, and a lost connection leaves the
        // document free for the next Edit: the edit is left all the same.
        virtual bool putBackIsOneUnit() const { return false; }
        // Such a put-back that could not reach the server: the edit is left and
        // its hold given up without the put-back, never taken back by a session
        // made later; the document stays out of its ledgers until the next
        // workstation that edits it or opens the window puts it back.
        virtual void leaveTakenOut(long) {}
        // Cancel of an Add: whatever the Add wrote while it was keyed (a reserved
        // row, a number drawn) taken back. Default: an Add writes nothing. Where
        // a lost connection met the put-back, it is done again on the session made
        // again when that is safe (only what this window still holds); the loss is
        // thrown only when something is left reserved, for the window's next
        // opening to clear away.
        virtual void abandonAdd() {}
        // The document as keyed, handed to the store, and shown as stored from what
        // the store answers; answers its id, 0 when the store refused it (told).
        // Throws when the save failed.
        virtual long save(long id, bool adding) = 0;
        virtual Removal remove(long id) = 0;
    };

    // `units`: the connection the document's saves run on (none: a save left not
    // known is found out by the next press's own unit of work only).
    EntryController(Document &document, Setup setup, Connection *units = nullptr);

    State state() const { return state_; }
    bool entering() const { return state_ == State::Adding || state_ == State::Editing; }
    // The document in hand: shown or edited (0 while adding).
    long shown() const { return shown_; }
    // The window moved to another document (paging, View, Find).
    void shownMoved(long id);

    // Shows a document as browsing shows it (0: none).
    void showAt(long id);

    void add();
    void edit();
    void save();
    void cancel();
    void remove();
    // Before a box of the window is checked on the way to a press (the window's
    // Form::setBeforeBoxCheck): a save kept, found gone in now, is gone on from
    // and told (true), so that no box's check refuses what it stored.
    bool foundBeforeCheck();

    const Setup &setup() const { return setup_; }
    // Tells a message (none for no text); answers the button pressed.
    static int tell(const Message &message);

private:
    // The commands' own steps, each run as a press that writes (PendingSave).
    void beginAdd();
    void beginEdit();
    void saveEntry();
    void deleteShown();
    // This window's earlier save or delete was found gone in at a press: the
    // window goes on as after it.
    void goOnAsFound(long deleted);
    void setState(State state);
    bool yearLocked(const QDate &date) const;
    // Cancel: the entry ends (but for a put-back cut as one unit), and a lost
    // connection met on the way is told at most once, in a Cancel's words.
    void giveBack(bool edited);
    // Shows a document as showAt does; a failure of the read is thrown.
    void showRead(long id);
    // The state of a document left unread (the window shows what it showed).
    void shownUnread(long id);
    // Runs a step of the window or its store; a failure is told as the window
    // tells one (a lost connection in the words of `doing`) and answers false.
    bool attempt(const std::function<void()> &step, Doing doing = Doing::Working);

    Document &document_;
    Setup setup_;
    State state_ = State::Empty;
    long shown_ = 0;
    long previous_ = 0;
    PendingSave pending_;
};
