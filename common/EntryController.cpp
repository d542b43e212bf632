#include "common/EntryController.h"

#include "common/DocumentSave.h"
#include "common/Gates.h"
#include "common/ReadAgain.h"
#include "common/YearContext.h"
#include "platform/db/DbError.h"

long EntryController::Document::shownAfterCancel(long previous, bool)
{
    if (previous != 0 && !stored(previous))
        return newest();
    return previous;
}

long EntryController::Document::foundSaved(long id, bool adding)
{
    if (adding)
        return id != 0 ? id : newest();
    putBack(id);
    return id;
}

void EntryController::Document::failed(const std::exception &failure, Doing doing)
{
    if (const std::optional<QString> told = toldFailure(failure, doing)) {
        msgBox(*told, Msg::Information);
        return;
    }
    const auto *db = dynamic_cast<const DbError *>(&failure);
    msgBox(db ? db->description() : QString::fromUtf8(failure.what()), Msg::Critical);
}

EntryController::EntryController(Document &document, Setup setup, Connection *units)
    : document_(document), setup_(std::move(setup)), pending_(units)
{
    // Saved again over an Add never to be found out: the document it added, by
    // the key its unit noted, stored already.
    pending_.setStoredCheck([this](const QString &note) {
        const long id = note.toLong();
        return state_ == State::Adding && id != 0 && document_.stored(id);
    });
}

int EntryController::tell(const Message &message)
{
    if (message.text.isEmpty())
        return 0;
    return msgBox(message.text, message.style, message.title);
}

void EntryController::setState(State state)
{
    state_ = state;
    document_.stateShown(state);
}

bool EntryController::yearLocked(const QDate &date) const
{
    // Chk_Data_Lock tells the operator.
    return date.isValid() && !Chk_Data_Lock(YearContext::current().lock, date);
}

bool EntryController::attempt(const std::function<void()> &step, Doing doing)
{
    try {
        step();
        return true;
    } catch (const std::exception &e) {
        document_.failed(e, doing);
        return false;
    }
}

void EntryController::shownMoved(long id)
{
    shown_ = id;
    if (state_ == State::Empty && id != 0)
        setState(State::Browse);
}

void EntryController::showAt(long id)
{
    try {
        showRead(id);
    } catch (const std::exception &e) {
        document_.failed(e, Doing::Working);
        shownUnread(id);
    }
}

void EntryController::showRead(long id)
{
    long shown = id;
    if (!document_.showStored(shown))
        shown = id;
    shown_ = shown;
    setState(shown_ == 0 ? State::Empty : State::Browse);
}

void EntryController::shownUnread(long id)
{
    // Unread: the window shows what it showed; the id stays in hand.
    shown_ = id;
    setState(shown_ == 0 ? State::Empty : State::Browse);
}

// ---- The commands ------------------------------------------------------------------------------

void EntryController::add()
{
    if (!entering())
        pending_.press([this] { beginAdd(); }, [this](long deleted) { goOnAsFound(deleted); });
}

void EntryController::edit()
{
    if (state_ == State::Browse)
        pending_.press([this] { beginEdit(); }, [this](long deleted) { goOnAsFound(deleted); });
}

void EntryController::save()
{
    if (entering())
        pending_.press([this] { saveEntry(); }, [this](long deleted) { goOnAsFound(deleted); });
}

void EntryController::cancel()
{
    if (!entering())
        return;
    pending_.pressCancel(
        [this] {
            // The entry ends: a save of it still not known is no longer this
            // window's to go on from, and the next unit of work finds it out.
            if (pending_.deleted() == 0)
                pending_.clear();
            giveBack(state_ == State::Editing);
        },
        [this](long deleted) { goOnAsFound(deleted); });
}

void EntryController::remove()
{
    if (state_ == State::Browse)
        pending_.press([this] { deleteShown(); }, [this](long deleted) { goOnAsFound(deleted); }, shown_);
}

bool EntryController::foundBeforeCheck()
{
    return entering() && pending_.foundFirst([this](long deleted) { goOnAsFound(deleted); });
}

void EntryController::goOnAsFound(long deleted)
{
    if (deleted != 0) {
        // The delete went in. An entry begun since is left as it is: the press
        // did nothing, and the next saves it.
        if (entering())
            return;
        document_.removed();
        long next = 0;
        attempt([&] { next = document_.shownAfterDelete(deleted); });
        showAt(next);
        return;
    }
    if (!entering())
        return;
    const bool adding = state_ == State::Adding;
    // An Add's document as its unit left it with its mark (0: it left none).
    long id = adding ? pending_.foundNote().toLong() : shown_;
    attempt([&] { id = document_.foundSaved(id, adding); });
    showAt(id);
    if (shown_ != 0)
        document_.saved(shown_, adding);
}

void EntryController::beginAdd()
{
    previous_ = shown_;
    shown_ = 0;
    setState(State::Adding);
    bool proposed = false;
    // A failure here wrote nothing: the operator may go on or cancel.
    if (!attempt([&] { proposed = document_.proposeNew(); }))
        return;
    if (!proposed)
        giveBack(false);
}

void EntryController::beginEdit()
{
    // A document of the locked days stays as it is.
    if (yearLocked(document_.dateShown()))
        return;
    // The take's unit of work found gone in at once, as the session was made
    // again, is the document taken: the edit goes on, and there is nothing to tell.
    const FoundAtOnce takenAtOnce;
    const long id = shown_;
    Take taken = Take::Refused;
    if (!attempt([&] { taken = document_.takeForEdit(id); }))
        return;
    switch (taken) {
    case Take::Held:
        tell(setup_.held);
        return;
    case Take::Refused:
        return;
    case Take::Gone:
        tell(setup_.gone);
        attempt([&] { showAt(document_.newest()); });
        return;
    case Take::Taken:
        break;
    }
    // Another workstation may have saved the document since it was shown: the
    // edit starts from it as it is stored now that the hold is ours, so that its
    // save never writes the older figures back over that. Unread (the reason was
    // told), or moved into the locked days meanwhile, nothing is edited.
    long fresh = id;
    bool read = false;
    attempt([&] { read = document_.showStored(fresh); });
    if (!read || fresh == 0 || yearLocked(document_.dateShown())) {
        try {
            document_.putBack(id);
        } catch (const std::exception &) {
            // The hold of a connection lost goes with the lock reset.
        }
        if (read && fresh == 0)
            showAt(document_.newest());
        return;
    }
    previous_ = id;
    shown_ = id;
    setState(State::Editing);
    document_.editBegun();
}

void EntryController::saveEntry()
{
    const bool adding = state_ == State::Adding;
    long saved = 0;
    bool checking = true;
    try {
        // The window's checks read the database too: what they meet is told in
        // a save's words, as the save's own failures are, and nothing was written.
        if (!document_.entryAccepted())
            return;
        checking = false;
        saved = document_.save(shown_, adding);
    } catch (const std::exception &e) {
        // An edit whose hold a lost connection took with it is told the refusal
        // at once, also where the window's checks met the loss first.
        if (!adding)
            if (const std::optional<QString> refusal = document_.holdRefusal(e)) {
                msgBox(*refusal, Msg::Information);
                return;
            }
        // Nothing of it was written: the entry stays as typed, to be saved again,
        // unless the window leaves an entry whose save failed unforeseen.
        tellFailure(e, setup_.seriousSave, Doing::Saving);
        if (!checking && setup_.failedSaveLeavesEntry && !toldFailure(e))
            giveBack(!adding);
        return;
    }
    // Refused by the store after its message: the entry stays as typed.
    if (saved == 0)
        return;
    shown_ = saved;
    setState(State::Browse);
    document_.saved(saved, adding);
}

void EntryController::giveBack(bool edited)
{
    // The entry ends here, one message for the press: what the Cancel met first.
    // Save was never pressed, so nothing of the entry was saved, whatever the
    // connection does. Only an edit whose put-back is one unit of work stays open
    // where that unit was cut and its session made again (Cancel again does it
    // whole); where the server cannot be reached, the edit is left all the same and
    // its hold given up, so that no session made later takes it back, and the
    // document is put back by the next workstation that edits it or opens the
    // window, as one that stopped in its edit.
    bool told = false;
    const auto tellOnce = [&](const std::exception &e, Doing doing) {
        if (!told)
            document_.failed(e, doing);
        told = true;
    };
    if (edited) {
        try {
            document_.putBack(shown_);
        } catch (const std::exception &e) {
            if (!metLostConnection(e)) {
                tellOnce(e, Doing::Working);
            } else if (!document_.putBackIsOneUnit()) {
                tellOnce(e, Doing::LettingGo);
            } else if (!serverNotReached(e)) {
                // Nothing of the put-back was written: the document is as Edit
                // left it, held here, and the edit stays for Cancel again.
                document_.failed(e, Doing::Cancelling);
                return;
            } else {
                document_.leaveTakenOut(shown_);
                tellOnce(e, Doing::CancellingTakenOut);
            }
        }
    } else {
        // The document puts back what its Add reserved, on the session made again
        // where the cut met that (abandonAdd throws the loss only when something
        // is left reserved).
        try {
            document_.abandonAdd();
        } catch (const std::exception &e) {
            tellOnce(e, metLostConnection(e) ? Doing::CancellingAddReserved : Doing::Working);
        }
    }
    // The document shown before, read on the new session where the cut met the read.
    // Where the server cannot be reached nothing is read: the window shows no
    // document, never the entry it left as if it were stored.
    const Doing reading = edited ? Doing::LettingGo : Doing::CancellingAdd;
    bool away = false;
    const auto readOnce = [&](const std::function<void()> &read) {
        for (int turn = 0;; ++turn) {
            try {
                read();
                return true;
            } catch (const std::exception &e) {
                if (!metLostConnection(e) || turn > 0) {
                    tellOnce(e, metLostConnection(e) ? reading : Doing::Working);
                    away = serverNotReached(e);
                    return false;
                }
            }
        }
    };
    long back = previous_;
    readOnce([&] { back = document_.shownAfterCancel(previous_, edited); });
    if (away) {
        document_.showNothing();
        shownUnread(0);
        return;
    }
    if (!readOnce([&] { showRead(back); }))
        shownUnread(back);
}

void EntryController::deleteShown()
{
    // Deleted again after a delete whose outcome could never be found out (a year
    // not brought up to date): a document no longer stored was maybe deleted by
    // that first press, and is told so, the window going on as after a delete.
    if (const long again = pending_.deletingAgain(); again != 0 && again == shown_) {
        bool there = true;
        if (!attempt([&] { there = document_.stored(again); }, Doing::Deleting))
            return;
        if (!there) {
            msgBox(PendingSave::mayHaveDeletedWords(), Msg::Information);
            document_.removed();
            long next = 0;
            attempt([&] { next = document_.shownAfterDelete(again); });
            showAt(next);
            return;
        }
    }
    if (!document_.mayDelete())
        return;
    if (yearLocked(document_.dateShown()))
        return;
    const long id = shown_;
    // A unit of the delete found gone in as a lost connection cut its commit is
    // told once, as the delete's outcome.
    const FoundAtOnce found;
    Removal check = Removal::Deleted;
    // Nothing is deleted before the question: a failure here is told in a
    // delete's words all the same.
    if (!attempt([&] { check = document_.deleteCheck(id); }, Doing::Deleting))
        return;
    if (check == Removal::Held || check == Removal::Gone)
        tell(check == Removal::Held ? setup_.held : setup_.gone);
    if (check != Removal::Deleted)
        return;
    if (tell(setup_.deleteQuestion) != Msg::Yes) {
        document_.deleteDeclined();
        return;
    }
    Removal outcome = Removal::Refused;
    try {
        outcome = document_.remove(id);
    } catch (const std::exception &e) {
        tellFailure(e, setup_.seriousDelete, Doing::Deleting);
        // Shown as it now stands: still there, or gone meanwhile.
        try {
            showAt(document_.stored(id) ? id : document_.newest());
        } catch (const std::exception &) {
        }
        return;
    }
    switch (outcome) {
    case Removal::Held:
        tell(setup_.held);
        return;
    case Removal::Refused:
        return;
    case Removal::Gone:
        tell(setup_.gone);
        break;
    case Removal::Deleted:
        if (!found.toldDeleted())
            tell(setup_.deleted);
        break;
    }
    document_.removed();
    long next = 0;
    attempt([&] { next = document_.shownAfterDelete(id); });
    showAt(next);
}
