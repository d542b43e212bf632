#pragma once

#include "platform/db/Connection.h"

#include <QString>
#include <functional>

// A save of a window (or a delete, or whatever unit of work a press of it ran)
// whose commit a lost connection left not known, kept by the window until it is
// found out.
//
// The connection finds it out on the session made again, before any other unit
// of work runs on it: not in, the next unit runs, and the press that runs it
// saves the entry once; gone in, the next unit of work is refused for it
// (ConnectionLoss::earlierUnitWentIn), in words that say it was found saved. The
// window whose save it was then goes on as after that save: it shows what is
// stored (an Add ends on the record it added, which the unit left with its
// mark, an Edit on the record as saved, rows are read again with their keys)
// and lets go what the save's commit would have let go, so that no later press
// stores it a second time. A refusal for a unit another window left is no save
// of this one's: it is told as this window's entry not saved, the window stays
// as it was, and its next press runs; the window whose save it was goes on at
// its next press without hearing again that it was found saved.
//
// A Cancel while the save kept is still not known (the server not reached)
// ends the entry it was made in: the save is no longer the window's to go on
// from, and the connection is told to let it go (Connection::letGoCutUnit). It
// is found out all the same once the server is back, and told once then, in
// words naming the window it was saved from (cancelledFoundWords), while the
// workstation's next press or opening, in whatever window, goes on unrefused.
// The Cancel's own words say the save may have gone in (CancelOfSaveNotKnown).
// A window left while it still keeps a save or a delete not known (its window
// closed) lets it go the same way, so that the next window's step is never
// refused for it: it is told once found, in the words of a save or a delete.
//
// A save whose unit left no mark that can be read (a year "Update Database" has
// not brought up to date) is never found out: the window's next press that
// would save again asks first (No unless the operator says Yes), and a Cancel
// lets it go.
//
// Every press of the window that writes runs through press(): first the save
// kept is found out where the server can be reached (found, the press does
// nothing but go on, and the operator hears it once); then the press runs,
// telling its failures as ever (whoever catches them: a refusal for the save kept
// is told in the found words); and as it ends, what it met is looked at
// (Connection::unitsTold): a refusal for the save kept, or a commit of its own
// left not known, which is kept.
class PendingSave {
public:
    // `connection`: the one the window's saves run on, asked to find the save
    // kept out before a press (none: the next unit of work of a press finds it).
    explicit PendingSave(Connection *connection) : connection_(connection) {}
    // The connection the window's saves run on, where the window knows it only
    // once it has read what it works on (before its first press).
    void setConnection(Connection *connection) { connection_ = connection; }
    // The window goes: what it still keeps not known is let go, to be told once found.
    ~PendingSave();
    PendingSave(const PendingSave &) = delete;
    PendingSave &operator=(const PendingSave &) = delete;

    // What the window does once its save kept was found gone in: goes on as
    // after it; `deleted` is the record it was deleting where it was a delete
    // (0: a save).
    using GoOn = std::function<void(long deleted)>;
    // Runs a press of the window that writes (a failure its steps throw goes on
    // to whoever tells it). `deleting`: the record the press deletes, where it is
    // a delete.
    void press(const std::function<void()> &steps, const GoOn &goOn, long deleting = 0);
    // A Cancel's press: as press, but a save kept that can never be found out is
    // let go first, without a question (the entry it was made in ends).
    void pressCancel(const std::function<void()> &steps, const GoOn &goOn);
    // The first step of a press, run on its own where a window checks its boxes
    // before the press itself runs (a code box left on the way to Save): the save
    // kept is found out where the server can be reached, and found gone in, the
    // window goes on as after it and the operator hears it once (true), so that
    // no check refuses what that save stored. A save never to be found out asks
    // there whether to save it again (true on No: nothing runs), and on Yes, the
    // record its Add added found stored, says so and goes on as after it (true).
    // False: nothing was found, and the check and the press run.
    bool foundFirst(const GoOn &goOn);
    // While a press runs: the record a delete kept, never to be found out (no
    // mark to read), was deleting, where this press deletes it again (0: none).
    // Found gone, the window says that the first delete may have deleted it
    // (mayHaveDeletedWords) and goes on as after a delete.
    long deletingAgain() const { return deletingAgain_; }
    // "This record is no longer stored: the delete pressed before, whose outcome
    // could not be found out ..., may well have deleted it."
    static QString mayHaveDeletedWords();
    // The entry the save kept was made in ended without it (Cancel): nothing kept.
    void clear()
    {
        unit_.clear();
        what_.clear();
        deleted_ = 0;
        unsure_ = false;
        yesGiven_ = false;
    }
    bool pending() const { return !unit_.isEmpty(); }
    // The record the unit kept was deleting; 0 for a save (or nothing kept).
    long deleted() const { return deleted_; }
    // While GoOn runs: the note the unit found gone in left with its mark (the
    // key of the record its Add added), empty where it left none.
    const QString &foundNote() const { return foundNote_; }

    // "The changes that were being saved when the connection to the database
    // server was lost have been found saved now that it is back, so nothing was
    // done this time: look at them before you go on."
    static QString savedWords();
    // "What you were saving is stored already: the save before, whose outcome
    // could not be found out, went in. Nothing was saved again: it is shown as
    // stored." The words of a Yes to saving again that found the record the
    // save before added, the window going on as after that save.
    static QString foundStoredWords();
    // The question before a save that could store a second time what a save
    // never to be found out may have stored.
    static QString saveAgainQuestion();
    // What became of a save whose entry was cancelled (or a delete whose window
    // was left) before it was known, once it is: `what` names the window it was
    // saved from.
    static QString cancelledFoundWords(const QString &what, Connection::CutOutcome outcome, bool deleting = false);
    // While a press saves again on the operator's Yes over a save never to be
    // found out: whether the record that save's Add added (the note it gave its
    // unit, the record's key) is stored, so that the first save went in. Set by
    // the window (none: not looked for).
    using StoredCheck = std::function<bool(const QString &note)>;
    void setStoredCheck(StoredCheck check) { storedCheck_ = std::move(check); }
    // Names the window a press is made in (its title), for the words of a save
    // let go by a Cancel; installed by the program's windows (none: unnamed).
    static void setWindowNamer(std::function<QString()> namer);

private:
    // The save kept found out where the server can be reached; found gone in,
    // the window goes on as after it, told once (true).
    bool findOut(const GoOn &goOn);
    // Saving again over a save never to be found out, on the operator's Yes:
    // the record that save's Add added (its unit's note) found stored by the
    // window's check, the save before went in: told so, and the window goes
    // on as after it (true).
    bool storedBefore(const GoOn &goOn);
    // A press, or a Cancel's (`cancelling`).
    void run(const std::function<void()> &steps, const GoOn &goOn, long deleting, bool cancelling);
    // What the press that began with `told` losses told met; true when the save
    // kept was found gone in without a word of it to the operator.
    bool pressed(quint64 told, const GoOn &goOn, long deleting);
    // Forgets the unit kept once it is known; when it went in, the window goes
    // on as after it (true).
    bool settled(Connection::CutOutcome outcome, const GoOn &goOn);

    Connection *connection_;
    QString unit_;
    // The window the unit kept was saved from, named as the press ran.
    QString what_;
    StoredCheck storedCheck_;
    // The operator's Yes to saving again, given before the boxes were checked,
    // for the press that follows.
    bool yesGiven_ = false;
    long deleted_ = 0;
    // The unit kept can never be found out: no mark of it can be read.
    bool unsure_ = false;
    long deletingAgain_ = 0;
    QString foundNote_;
};
