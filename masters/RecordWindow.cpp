#include "RecordWindow.h"

#include "common/PressWords.h"
#include "common/DocumentSave.h"
#include "common/FormColors.h"
#include "common/FormState.h"
#include "common/Gates.h"
#include "common/Globals.h"
#include "common/ReadAgain.h"
#include "common/RecordForm.h"
#include "common/YearContext.h"
#include "lookup/Hourglass.h"
#include "lookup/LookupHandover.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/EditBox.h"
#include "platform/controls/KeyCodes.h"
#include "platform/controls/Label.h"
#include "platform/controls/LineGrid.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

#include <utility>

RecordWindow::RecordWindow(Connection &records, QWidget *parent) : Form(parent), records_(records), pending_(&records)
{
    setKeyPreview(true);
    setEscapeLeaves([this] { return buttons_.exit && buttons_.exit->isEnabled(); }, [this] { escape(); });
    // An Add or Edit that Exit may not end is not closed either: Save or Cancel
    // ends it, and gives back what it holds.
    setEntryUnderWay([this] { return entering() && !(buttons_.exit && buttons_.exit->isEnabled()); });
    // A save of the entry found gone in is found out before any box of it is
    // checked (a code box on the way to Save would find the record its own save
    // stored and refuse it as another's): the window goes on as after the save.
    setBeforeBoxCheck([this] {
        return !(entering() && PressWords::focusGoesToSave()
                 && pending_.foundFirst([this](long deleted) { goOnAsFound(deleted); }));
    });
    // Saved again over an Add never to be found out: the record it added, by
    // the key its unit noted, stored already (a reserved row is there either way).
    pending_.setStoredCheck([this](const QString &note) {
        const long id = note.toLong();
        if (state_ != State::Adding || shown_ != 0 || id == 0)
            return false;
        return records_
                   .scalar(QStringLiteral("select count(*) from ") + setup_.table + QStringLiteral(" where ")
                           + setup_.keyColumn + QStringLiteral(" = ") + QString::number(id))
                   .toLongLong()
               > 0;
    });
    // Any other close leaves as Exit does (the company master's shows the chooser
    // again, and ends an Add it may leave).
    setExit([this] {
        if (!buttons_.exit)
            reject();
        else if (buttons_.exit->isEnabled())
            exitClick();
    });
    connect(this, &Form::keyDown, this, [this](int &key, int) {
        if (key == KeyCode::PageDown && entering() && buttons_.save) {
            key = 0;
            buttons_.save->setFocus();
        }
    });
}

CommandButton *RecordWindow::namedButton(const char *name) const
{
    for (const char *prefix : {"Cmd", "Btn"})
        if (auto *b = find<CommandButton>(QString::fromLatin1(prefix) + QLatin1String(name)))
            return b;
    return nullptr;
}

void RecordWindow::start(Setup setup)
{
    setup_ = std::move(setup);
    CommandButton *print = namedButton("Print");
    buttons_ = {namedButton("Add"),    namedButton("Edit"),  namedButton("Save"), namedButton("Cancel"),
                namedButton("Delete"), namedButton("View"),  print ? print : namedButton("List"),
                namedButton("Exit"),   namedButton("First"), namedButton("Prev"), namedButton("Next"),
                namedButton("Last")};
    const Buttons &b = buttons_;
    const std::pair<CommandButton *, void (RecordWindow::*)()> wiring[] = {
        {b.add, &RecordWindow::addClick},        {b.edit, &RecordWindow::editClick},
        {b.save, &RecordWindow::saveClick},      {b.cancel, &RecordWindow::cancelClick},
        {b.remove, &RecordWindow::deleteClick},  {b.view, &RecordWindow::viewClick},
        {b.print, &RecordWindow::printClick},    {b.exit, &RecordWindow::exitClick},
        {b.first, &RecordWindow::firstClick},    {b.previous, &RecordWindow::previousClick},
        {b.next, &RecordWindow::nextClick},      {b.last, &RecordWindow::lastClick},
    };
    for (const auto &[pressed, command] : wiring)
        if (pressed)
            connect(pressed, &QPushButton::clicked, this, [this, command = command] { (this->*command)(); });
    // Cancel (and Exit, where it is on during an Add) leave the entry whatever the box
    // with the focus holds: that box's check is not asked for on the way to them.
    for (CommandButton *leaving : {b.cancel, b.exit})
        if (leaving)
            leaving->setCausesValidation(false);
    if (LineGrid *list = setup_.list)
        connect(list, &LineGrid::rowColChange, this, [this, list](int lastRow, int) {
            if (list->currentRow() != lastRow)
                listRowChanged();
        });

    Set_Form_Colors(this, true, false, false, nullptr, false);
    long first = 0;
    try {
        first = firstShown();
    } catch (const std::exception &e) {
        // A window that could not read its records for a lost connection is not
        // opened at all (its opener tells so), never shown empty.
        if (metLostConnection(e))
            throw;
        reportFailure(e);
    }
    showAt(first);
    showPlace(After::Load);
}

// ---- The states ------------------------------------------------------------------------------

void RecordWindow::setState(State state)
{
    state_ = state;
    if (setup_.sharesFormMode)
        FormMode = state == State::Adding    ? QStringLiteral("ADD")
                   : state == State::Editing ? QStringLiteral("EDIT")
                                             : QString();
}

void RecordWindow::enterBrowse()
{
    emptyWhileAway_ = false;
    setState(State::Browse);
    setBoxes(false, false);
    applyCommands();
}

void RecordWindow::enterEmpty(bool clear, bool away)
{
    emptyWhileAway_ = away;
    setState(State::Empty);
    shown_ = 0;
    setBoxes(false, clear);
    applyCommands();
    if (clear)
        showEmpty();
}

void RecordWindow::showAt(long id)
{
    if (id == 0) {
        enterEmpty(true);
        return;
    }
    shown_ = id;
    enterBrowse();
    showRecord(shown_);
}

void RecordWindow::applyCommands()
{
    unsigned on = 0;
    switch (state_) {
    case State::Browse:
        on = ~unsigned(Save | Cancel);
        break;
    case State::Empty:
        on = setup_.emptyCommands;
        // Edit and Delete where none is stored say so (the company master's);
        // a window left showing nothing while the server was away has records
        // to move to, and none shown to edit or delete until it is moved.
        if (emptyWhileAway_)
            on = (on & ~unsigned(Edit | Delete)) | Paging;
        break;
    case State::Adding:
        on = Save | Cancel | (setup_.exitWhileAdding ? Exit : 0u);
        break;
    case State::Editing:
        on = Save | Cancel;
        break;
    }
    const Buttons &b = buttons_;
    const std::pair<CommandButton *, unsigned> buttons[] = {
        {b.add, Add},       {b.edit, Edit},     {b.save, Save},     {b.cancel, Cancel},
        {b.remove, Delete}, {b.view, View},     {b.print, Print},   {b.exit, Exit},
        {b.first, Paging},  {b.previous, Paging}, {b.next, Paging}, {b.last, Paging},
    };
    for (const auto &[button, command] : buttons)
        if (button)
            button->setEnabled(on & command);
    // The list is for showing and picking only, and not while a record is entered.
    if (setup_.list) {
        setup_.list->setAllowUpdate(false);
        setup_.list->setEnabled(!entering());
    }
}

void RecordWindow::showPaging(bool atFirst, bool atLast)
{
    const Buttons &b = buttons_;
    for (CommandButton *button : {b.first, b.previous})
        if (button)
            button->setEnabled(!atFirst);
    for (CommandButton *button : {b.next, b.last})
        if (button)
            button->setEnabled(!atLast);
}

bool RecordWindow::allowed(Command command)
{
    const QString right = setup_.rights.value(command);
    if (right.isEmpty() || Chk_Rights(*setup_.rightsDatabase, YearContext::current().user, right))
        return true;
    // The refused command's button keeps the focus.
    const Buttons &b = buttons_;
    const QHash<unsigned, CommandButton *> buttons{{Add, b.add},       {Edit, b.edit}, {Delete, b.remove},
                                                   {View, b.view},     {Print, b.print}};
    if (CommandButton *button = buttons.value(command))
        button->setFocus();
    return false;
}

void RecordWindow::focusEntry()
{
    for (QWidget *box : std::as_const(setup_.entryBoxes))
        if (box->isEnabled()) {
            box->setFocus();
            return;
        }
}

int RecordWindow::tell(const Message &message) const
{
    if (message.text.isEmpty())
        return 0;
    return msgBox(message.text, message.style, message.title);
}

void RecordWindow::reportFailure(const std::exception &e) const
{
    Message m = setup_.messages.failure;
    if (const auto *db = dynamic_cast<const DbError *>(&e))
        m.text = db->description();
    else
        m.text = QString::fromUtf8(e.what());
    msgBox(m.text, m.style, m.title);
}

// ---- The commands ----------------------------------------------------------------------------

void RecordWindow::addClick()
{
    if (allowed(Add))
        pending_.press([this] { beginAdd(); }, [this](long deleted) { goOnAsFound(deleted); });
}

void RecordWindow::editClick()
{
    if (allowed(Edit))
        pending_.press([this] { beginEdit(); }, [this](long deleted) { goOnAsFound(deleted); });
}

void RecordWindow::saveClick()
{
    if (entering())
        pending_.press([this] { saveEntry(); }, [this](long deleted) { goOnAsFound(deleted); });
}

void RecordWindow::cancelClick()
{
    if (entering() && mayCancel())
        pending_.pressCancel([this] { cancelEntry(); }, [this](long deleted) { goOnAsFound(deleted); });
}

void RecordWindow::deleteClick()
{
    if (state_ == State::Browse && allowed(Delete))
        pending_.press([this] { deleteShown(); }, [this](long deleted) { goOnAsFound(deleted); }, shown_);
}

void RecordWindow::goOnAsFound(long deleted)
{
    if (deleted != 0) {
        // The delete went in. An entry begun since is left as it is: the press
        // did nothing, and the next saves it.
        if (entering())
            return;
        showNextAfterDelete(deleted, true);
        return;
    }
    if (!entering())
        return;
    // The save went in: what its commit lets go (the record's hold, taken back
    // with the session made again) is let go, and the record shown as stored.
    const bool editing = state_ == State::Editing;
    long id = shown_;
    try {
        if (editing || shown_ != 0)
            releaseLock(shown_);
        id = foundSavedRecord(!editing);
    } catch (const std::exception &e) {
        reportFailure(e);
    }
    showAt(id);
    showPlace(After::Save);
    if (buttons_.add)
        buttons_.add->setFocus();
}

long RecordWindow::foundSavedRecord(bool adding)
{
    if (!adding || shown_ != 0)
        return shown_;
    // The record the Add's unit left with its mark; the newest only where it
    // left none (a database whose marks take no note yet).
    const long noted = pending_.foundNote().toLong();
    return noted != 0 ? noted : highestId();
}

void RecordWindow::beginAdd()
{
    long id = 0;
    try {
        id = newRecordId();
    } catch (const std::exception &e) {
        reportFailure(e);
        return;
    }
    previous_ = setup_.cancelledAddShowsNothing ? 0 : shown_;
    shown_ = id;
    setState(State::Adding);
    setBoxes(true, true);
    applyCommands();
    proposeNew();
    focusEntry();
}

void RecordWindow::beginEdit()
{
    // The take's unit of work found gone in at once, as the session was made
    // again, is the record taken: the edit goes on, and there is nothing to tell.
    const FoundAtOnce takenAtOnce;
    RowEditLock::Outcome lock;
    try {
        Hourglass hourglass;
        lock = takeLock(shown_);
    } catch (const std::exception &e) {
        reportFailure(e);
        return;
    }
    if (lock == RowEditLock::Outcome::HeldElsewhere) {
        tell(setup_.messages.held);
        return;
    }
    if (lock == RowEditLock::Outcome::Gone) {
        tell(setup_.messages.gone);
        return;
    }
    previous_ = shown_;
    // The record as it is stored now: another workstation may have saved it since it
    // was shown, and the edit must not write the older values back over that.
    showRecord(shown_);
    setState(State::Editing);
    setBoxes(true, false);
    applyCommands();
    editBegun();
    focusEntry();
}

void RecordWindow::saveEntry()
{
    const bool editing = state_ == State::Editing;
    // What the save met is told in a save's words, from its checks to its commit.
    // An edit whose hold a lost connection took with it (the record taken or
    // deleted meanwhile) is told the refusal at once: pressing Save again could
    // only meet it.
    const auto toldSaveFailure = [&](const std::exception &e) -> std::optional<QString> {
        if (editing && setup_.rowHolds)
            if (std::optional<QString> refusal =
                    RowEditLock::refusalAfterLostConnection(records_, e, setup_.table, shown_, setup_.keyColumn))
                return refusal;
        return toldFailure(e, Doing::Saving);
    };
    bool accepted = false;
    try {
        accepted = entryAccepted();
    } catch (const std::exception &e) {
        // The checks read the database too: nothing was written, and the entry
        // stays as typed. A failure nobody expected goes on as it came.
        const std::optional<QString> told = toldSaveFailure(e);
        if (!told)
            throw;
        msgBox(*told, Msg::Information);
        return;
    }
    if (!accepted)
        return;
    Written written;
    try {
        // An edit is written only by units of work that find, on the server, that
        // this workstation still holds the record: one whose hold went with a lost
        // session never writes over the record another workstation took meanwhile,
        // whichever routine of the window writes it.
        std::optional<RowEditLock::ConfirmedInEachUnit> held;
        if (editing && setup_.rowHolds)
            held.emplace(records_, setup_.table, shown_, setup_.keyColumn);
        written = writeRecord(!editing);
    } catch (const std::exception &e) {
        // A lost connection, the year's turn or a refusal is told in its own words,
        // and the window stays in entry with what was typed: nothing was written.
        if (const std::optional<QString> told = toldSaveFailure(e)) {
            msgBox(*told, Msg::Information);
            return;
        }
        reportFailure(e);
        written = Written::failed();
    }
    if (written.outcome == Written::Outcome::Refused)
        return;
    if (written.outcome == Written::Outcome::Failed) {
        // Nothing of the record was written (another workstation may have deleted the
        // one edited): the edit's lock goes back and the record shown before is shown.
        tell(setup_.messages.saveFailed);
        if (editing) {
            try {
                releaseLock(shown_);
            } catch (const std::exception &e) {
                reportFailure(e);
            }
        }
        shown_ = previous_;
    } else {
        shown_ = written.id;
        // The save wrote the row's flag free; the edit's hold goes with it.
        if (editing) {
            try {
                releaseLock(shown_);
            } catch (const std::exception &e) {
                reportFailure(e);
            }
        }
    }
    showAt(shown_);
    showPlace(After::Save);
    if (buttons_.add)
        buttons_.add->setFocus();
}

void RecordWindow::cancelEntry()
{
    // The entry ends: a save of it still not known is no longer this window's to
    // go on from, and the next unit of work finds it out.
    if (pending_.deleted() == 0)
        pending_.clear();
    const bool edited = state_ == State::Editing;
    // A new entry stored nothing but what its Add set aside: a session that went
    // meanwhile is made again first, quietly, and the Cancel gives that back and
    // shows the record before the entry on the new session.
    if (!edited) {
        wakeSession(records_);
        if (setup_.rightsDatabase)
            wakeSession(*setup_.rightsDatabase);
    }
    // One message for the press: what the Cancel met first.
    bool told = false;
    const auto tellCut = [&](const std::exception &e, Doing doing) {
        if (std::exchange(told, true))
            return;
        if (metLostConnection(e))
            msgBox(*toldFailure(e, doing), Msg::Information);
        else
            reportFailure(e);
    };
    const Doing cancelling = edited ? Doing::LettingGo : Doing::CancellingAdd;
    try {
        // A lost connection under the flag's write leaves the edit all the same;
        // the words say whether the record is free or another workstation took it.
        // What a new entry set aside (a reserved row) is given back on the session
        // made again, as a Cancel without the cut gives it back; where the server
        // cannot be reached, the window holds it no more, and the clean-up of its
        // next opening clears it away.
        if (edited)
            releaseLock(shown_);
        else
            readAgainAfterCut([&] { addCancelled(shown_); });
    } catch (const std::exception &e) {
        tellCut(e, !edited && shown_ != 0 ? Doing::CancellingAddReserved : cancelling);
    }
    shown_ = previous_;
    // Where the server cannot be reached nothing is read: the window shows no
    // record, never the entry it left as if it were stored.
    if (const std::optional<DbError> away = unreachable(records_)) {
        tellCut(*away, cancelling);
        enterEmpty(true, true);
        if (buttons_.add)
            buttons_.add->setFocus();
        return;
    }
    try {
        // The record shown before the entry, read on the session made again where
        // the Cancel's first read met the cut.
        readAgainAfterCut([&] {
            if (shown_ == 0 && !setup_.cancelToEmptyClears)
                enterEmpty(false);
            else
                showAt(shown_);
            showPlace(After::Cancel);
        });
    } catch (const std::exception &e) {
        if (!metLostConnection(e))
            throw;
        tellCut(e, cancelling);
        if (state_ != State::Browse)
            enterEmpty(true);
    }
    if (buttons_.add)
        buttons_.add->setFocus();
}

void RecordWindow::deleteShown()
{
    const long deleted = shown_;
    // A unit of the delete found gone in as a lost connection cut its commit is
    // told once, as the delete's outcome.
    const FoundAtOnce found;
    try {
        if (!mayDelete(deleted))
            return;
        // Held as Edit holds it, from the question to the delete: never deleted
        // while another live workstation (or another window of this one) has it in
        // Edit, and taken over from one that stopped. The delete's units of work
        // confirm the hold on the server as a save's do.
        switch (takeLock(deleted)) {
        case RowEditLock::Outcome::Taken:
            break;
        case RowEditLock::Outcome::HeldElsewhere:
            tell(setup_.messages.held);
            return;
        case RowEditLock::Outcome::Gone:
            // Deleted again after a delete whose outcome could never be found
            // out (a year not brought up to date): that first press may well
            // have deleted it, and the window goes on as after a delete.
            if (pending_.deletingAgain() == deleted) {
                msgBox(PendingSave::mayHaveDeletedWords(), Msg::Information);
                showNextAfterDelete(deleted, true);
                return;
            }
            tell(setup_.messages.gone);
            return;
        }
        bool removed = false;
        try {
            if (tell(setup_.messages.deleteQuestion) == Msg::Yes) {
                std::optional<RowEditLock::ConfirmedInEachUnit> held;
                if (setup_.rowHolds)
                    held.emplace(records_, setup_.table, deleted, setup_.keyColumn);
                removed = removeRecord(deleted);
            }
        } catch (...) {
            try {
                releaseLock(deleted);
            } catch (const std::exception &) {
                // The server frees the lock with the session; the flag is then a stale mark.
            }
            throw;
        }
        // A deleted row's flag went with it; its server lock goes now.
        releaseLock(deleted);
        if (!removed)
            return;
    } catch (const std::exception &e) {
        if (const std::optional<QString> told = toldFailure(e, Doing::Deleting))
            msgBox(*told, Msg::Information);
        else
            reportFailure(e);
        return;
    }
    // Told once: found deleted at once after a lost connection, or in the
    // window's own words of a delete.
    const bool foundDeleted = found.toldDeleted();
    if (!foundDeleted)
        tell(setup_.messages.deleted);
    showNextAfterDelete(deleted, foundDeleted || !setup_.messages.deleted.text.isEmpty());
}

void RecordWindow::showNextAfterDelete(long deleted, bool pressTold)
{
    long next = 0;
    bool read = false;
    try {
        next = shownAfterDelete(deleted);
        read = true;
    } catch (const std::exception &e) {
        reportFailure(e);
    }
    if (read && next == 0 && !pressTold)
        noneLeftAfterDelete();
    showAt(next);
    showPlace(After::Delete);
}

void RecordWindow::viewClick()
{
    if (!allowed(View))
        return;
    const std::optional<long> picked = pickToView();
    if (!picked)
        return;
    shown_ = *picked;
    showRecord(shown_);
    if (setup_.list && !entering())
        setup_.list->setFocus();
    showPlace(After::View);
}

void RecordWindow::printClick()
{
    if (allowed(Print))
        print();
}

void RecordWindow::exitClick()
{
    accept();
}

void RecordWindow::escape()
{
    CommandButton *exit = buttons_.exit;
    if (!exit || !exit->isEnabled())
        return;
    if (!setup_.messages.exitQuestion.text.isEmpty() && tell(setup_.messages.exitQuestion) != Msg::Yes)
        return;
    accept();
}

void RecordWindow::firstClick()
{
    page(Move::First);
}

void RecordWindow::previousClick()
{
    page(Move::Previous);
}

void RecordWindow::nextClick()
{
    page(Move::Next);
}

void RecordWindow::lastClick()
{
    page(Move::Last);
}

void RecordWindow::page(Move move)
{
    if (const std::optional<long> to = moveTo(move))
        moveToRecord(*to);
}

void RecordWindow::moveToRecord(long id)
{
    // Records another workstation added show in a window that had none.
    if (state_ == State::Empty && id != 0)
        enterBrowse();
    shown_ = id;
    showRecord(shown_);
    showPlace(After::Move);
}

// ---- The defaults: a table keyed by Autotrno, bound through the controls' Tags ----------------

long RecordWindow::highestId()
{
    const DbValue highest = records_.scalar(QStringLiteral("select max(") + setup_.keyColumn + QStringLiteral(") from ")
                                            + setup_.table + setup_.filter);
    return highest.isNull() ? 0 : long(highest.toLongLong());
}

long RecordWindow::firstShown()
{
    return highestId();
}

void RecordWindow::showRecord(long &id)
{
    // A code stored outside a choice box's list shows no choice, never the one of the
    // record shown before.
    for (ControlBase *c : controls())
        if (auto *combo = qobject_cast<ComboBox *>(c->asWidget()); combo && c->WhatsThisHelpID() == 1 && isBoundControl(c))
            combo->setCurrentIndex(-1);
    Show_Record(this, setup_.table, id, records_);
}

RecordWindow::Written RecordWindow::writeRecord(bool adding)
{
    // A unit of work of its own (or the window's, when it runs inside one), so an
    // edit's hold is confirmed in it; a record not written leaves it rolled back.
    struct NotWritten {};
    long id = 0;
    try {
        runDocumentSave(records_, [&](DocumentSave &) {
            bool isNew = adding;
            id = Save_Record(this, setup_.table, adding ? 0 : shown_, records_, YearContext::current().user, isNew);
            if (id == 0)
                throw NotWritten();
            // Left with the unit's mark: an Add found saved after a lost
            // connection goes on from this record, whoever added others since.
            if (adding)
                records_.noteUnit(QString::number(id));
        });
    } catch (const NotWritten &) {
        return Written::failed();
    }
    return Written::saved(id);
}

void RecordWindow::setBoxes(bool enable, bool clear)
{
    Set_Form_Colors(this, false, clear, enable, nullptr, false);
}

std::optional<long> RecordWindow::moveTo(Move move)
{
    const long found = Move_Record(setup_.table, int(move), shown_, records_, this, setup_.filter);
    // Past either end the record shown stays; the first and the last of no rows are none.
    if (found == 0 && (move == Move::Previous || move == Move::Next))
        return shown_;
    return found;
}

RowEditLock::Outcome RecordWindow::takeLock(long id)
{
    return RowEditLock::take(records_, setup_.table, id, setup_.keyColumn);
}

void RecordWindow::releaseLock(long id)
{
    RowEditLock::release(records_, setup_.table, id, setup_.keyColumn);
}

bool RecordWindow::removeRecord(long id)
{
    runDocumentSave(records_, [&](DocumentSave &) {
        records_.execute(QStringLiteral("Delete from ") + setup_.table + QStringLiteral("  where ") + setup_.keyColumn
                         + QStringLiteral(" = ") + QString::number(id));
    });
    return true;
}

long RecordWindow::shownAfterDelete(long)
{
    return highestId();
}

void RecordWindow::showPlace(After after)
{
    if (setup_.list) {
        if (after != After::Move && after != After::View) {
            try {
                if (after == After::Delete && shown_ == 0 && setup_.listEmptiedWithoutRows) {
                    listRows_.resize(0, listRows_.columnCount());
                    setup_.list->reBind();
                } else {
                    // Read on the session made again where this read met the cut.
                    readAgainAfterCut([this] { reloadList(); });
                }
            } catch (const std::exception &e) {
                reportFailure(e);
            }
        }
        selectListRow(shown_);
        return;
    }
    if (!setup_.countLabel || after == After::Move || after == After::View || after == After::Cancel)
        return;
    if (after == After::Delete && shown_ == 0 && !setup_.emptiedCaption.isEmpty()) {
        setup_.countLabel->setText(setup_.emptiedCaption);
        return;
    }
    try {
        const QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + setup_.table;
        setup_.countLabel->setText(QStringLiteral("Total Record: ")
                                   + readAgainAfterCut([&] { return records_.scalar(sql); }).toString());
    } catch (const std::exception &e) {
        reportFailure(e);
    }
}

std::optional<long> RecordWindow::pickedId(const LookupRequest &request, QWidget *parent)
{
    const std::optional<LookupPick> pick = openLookup(request, parent);
    if (!pick || pick->result.trimmed().isEmpty())
        return std::nullopt;
    return pick->result.trimmed().toLong();
}

CommandButton *RecordWindow::addButton(const char *name, const char *caption, QWidget *frame, int left, int top, int width,
                                       int height)
{
    auto *b = add<CommandButton>(QString::fromLatin1(name), frame);
    b->setText(QString::fromUtf8(caption));
    b->setGeometryTwips(left, top, width, height);
    return b;
}

void RecordWindow::marksFocus(EditBox *box)
{
    static const QColor focusBack(217, 214, 254);
    connect(box, &EditBox::gotFocus, this, [box] {
        if (box->isEnabled())
            Select_Active_Text();
        box->setBackColor(focusBack);
    });
    connect(box, &EditBox::lostFocus, this, [box] {
        box->setBackColor(Qt::white);
        box->setCursorPosition(0);
    });
}

// ---- The list beside the record --------------------------------------------------------------

void RecordWindow::reloadList()
{
    const ResultData rows = records_.fetch(setup_.listQuery);
    const int columns = setup_.list->columnCount();
    listRows_.clear();
    // An empty list shows one blank row.
    listRows_.resize(rows.rows.empty() ? 1 : int(rows.rows.size()), columns);
    for (int r = 0; r < int(rows.rows.size()); ++r)
        for (int c = 0; c < columns && c < int(rows.rows[size_t(r)].size()); ++c)
            listRows_.setValue(r, c, rows.rows[size_t(r)][size_t(c)]);
    quietList_ = true;
    setup_.list->setArray(&listRows_);
    quietList_ = false;
}

void RecordWindow::selectListRow(long id)
{
    for (int r = 0; r < listRows_.rowCount(); ++r)
        if (!listRows_.value(r, 0).isNull() && listRows_.value(r, 0).toLongLong() == id) {
            quietList_ = true;
            setup_.list->setCurrentRow(r);
            quietList_ = false;
            break;
        }
    showListPlace();
}

void RecordWindow::showListPlace()
{
    if (!setup_.countLabel)
        return;
    const bool blank = listRows_.rowCount() == 0 || (listRows_.rowCount() == 1 && listRows_.value(0, 0).isNull());
    const int count = blank ? 0 : listRows_.rowCount();
    const int current = count == 0 || setup_.list->currentRow() < 0 ? 0 : setup_.list->currentRow() + 1;
    setup_.countLabel->setText(QStringLiteral(" Records : - ") + QString::number(current) + QStringLiteral(" / ")
                               + QString::number(count));
}

void RecordWindow::listRowChanged()
{
    if (quietList_ || entering() || !setup_.list)
        return;
    const DbValue id = listRows_.value(setup_.list->currentRow(), 0);
    if (id.isNull())
        return;  // the blank row of an empty list
    shown_ = long(id.toLongLong());
    showRecord(shown_);
    showListPlace();
}
