#include "common/PendingSave.h"

#include "platform/MessageLayer.h"
#include "common/DocumentSave.h"
#include "platform/db/DbError.h"

#include <QScopeGuard>

#include <utility>

namespace {

std::function<QString()> &windowNamer()
{
    static std::function<QString()> namer;
    return namer;
}

}  // namespace

void PendingSave::setWindowNamer(std::function<QString()> namer)
{
    windowNamer() = std::move(namer);
}

PendingSave::~PendingSave()
{
    // Left with a save or delete still not known (never to be known, it was
    // asked of already): the workstation finds it out and tells it once,
    // naming this window, and no other window's step is refused for it.
    if (!unit_.isEmpty() && !unsure_)
        Connection::letGoCutUnit(unit_, what_, deleted_ != 0);
}

void PendingSave::press(const std::function<void()> &steps, const GoOn &goOn, long deleting)
{
    run(steps, goOn, deleting, false);
}

void PendingSave::pressCancel(const std::function<void()> &steps, const GoOn &goOn)
{
    run(steps, goOn, 0, true);
}

void PendingSave::run(const std::function<void()> &steps, const GoOn &goOn, long deleting, bool cancelling)
{
    if (findOut(goOn))
        return;
    long again = 0;
    bool savedAgain = false;
    if (!unit_.isEmpty() && unsure_) {
        // Never to be found out: a save asks before it may store the entry a
        // second time, the entry staying as typed unless the operator says Yes
        // (asked already where the boxes were checked on the way to this press).
        // A delete done again deletes nothing twice, and a Cancel ends the entry.
        if (!cancelling && deleted_ == 0 && !std::exchange(yesGiven_, false)
            && msgBox(saveAgainQuestion(), Msg::YesNo + Msg::Question + Msg::DefaultButton2) != Msg::Yes)
            return;
        if (deleting != 0 && deleting == deleted_)
            again = deleting;
        savedAgain = !cancelling && deleted_ == 0;
        if (savedAgain && storedBefore(goOn))
            return;
        clear();
    }
    // Saved again on the operator's Yes: a key stored already is the save before.
    const SaveAgainOverUnknown savingAgain(savedAgain);
    const long outerAgain = std::exchange(deletingAgain_, again);
    const auto restoreAgain = qScopeGuard([&] { deletingAgain_ = outerAgain; });
    // A Cancel ends the entry the save kept was made in (a delete kept is no
    // part of it): the connection finds it out and tells it on its own, and the
    // Cancel's words say that it may have gone in.
    bool notKnown = false;
    if (cancelling && !unit_.isEmpty() && deleted_ == 0) {
        notKnown = true;
        Connection::letGoCutUnit(unit_, !what_.isEmpty() ? what_ : windowNamer() ? windowNamer()() : QString());
        clear();
    }
    const CancelOfSaveNotKnown cancelWords(notKnown);
    const quint64 told = Connection::lossesTold();
    // A unit of work of the press refused for another window's save found gone
    // in is told as this window's entry not saved.
    const Connection::PressScope pressing(unit_);
    try {
        steps();
    } catch (const DbError &e) {
        pressed(told, goOn, deleting);
        // Saved again on the operator's Yes, a key its entry reserved met stored
        // already: the save before went in. Told so to whoever tells the failure
        // by its words, never in the server's.
        if (savedAgain && e.isDuplicateKey())
            throw DbError(DbError::IntegrityViolation, storedAlreadyWords(), e.sqlState(), 0,
                          e.statement());
        throw;
    } catch (...) {
        // A failure the press leaves to whoever tells it (the application, in
        // the press's words) is looked at all the same.
        pressed(told, goOn, deleting);
        throw;
    }
    if (pressed(told, goOn, deleting))
        msgBox(savedWords(), Msg::Information);
}

bool PendingSave::foundFirst(const GoOn &goOn)
{
    if (findOut(goOn))
        return true;
    // Never to be found out: the question of saving again comes before the
    // boxes are checked, which would find the record its save may have stored
    // and refuse it as another's. No: nothing runs, the entry stays as typed.
    if (unit_.isEmpty() || !unsure_ || deleted_ != 0)
        return false;
    if (msgBox(saveAgainQuestion(), Msg::YesNo + Msg::Question + Msg::DefaultButton2) != Msg::Yes)
        return true;
    yesGiven_ = true;
    return storedBefore(goOn);
}

bool PendingSave::storedBefore(const GoOn &goOn)
{
    // The record the save before added (its key, the note it gave its unit)
    // found stored: that save went in. Said so, once, and the window goes on
    // as after it, storing nothing twice.
    const QString note = connection_ ? connection_->cutUnitNote(unit_) : QString();
    bool stored = false;
    if (!note.isEmpty() && storedCheck_) {
        try {
            stored = storedCheck_(note);
        } catch (const DbError &) {
            // Not read: the save's own steps meet what stopped it, and say so.
        }
    }
    if (!stored)
        return false;
    clear();
    yesGiven_ = false;
    msgBox(foundStoredWords(), Msg::Information);
    foundNote_ = note;
    const auto forget = qScopeGuard([this] { foundNote_.clear(); });
    goOn(0);
    return true;
}

bool PendingSave::findOut(const GoOn &goOn)
{
    if (!connection_ || unit_.isEmpty() || unsure_)
        return false;
    // Found gone in already by another window's press, which told the
    // operator: this window goes on from it without telling it again.
    const bool toldElsewhere = Connection::unitsTold().found == unit_;
    if (!settled(connection_->findOutCutUnit(unit_), goOn))
        return false;
    if (!toldElsewhere)
        msgBox(savedWords(), Msg::Information);
    return true;
}

bool PendingSave::pressed(quint64 told, const GoOn &goOn, long deleting)
{
    const Connection::UnitsTold units = Connection::unitsTold();
    if (units.foundAt > told && !unit_.isEmpty() && units.found == unit_) {
        // Refused for the save kept, and told so by whoever caught the refusal.
        settled(Connection::CutOutcome::WentIn, goOn);
        return false;
    }
    if (units.cutAt > told) {
        // The press's own commit left not known: kept.
        if (units.cut != unit_) {
            unit_ = units.cut;
            deleted_ = deleting;
            what_ = windowNamer() ? windowNamer()() : QString();
        }
        unsure_ = units.cutUnmarked;
        return false;
    }
    // A unit of the press refused before it ran, for a unit still not known
    // (this window's kept one, or another window's): nothing of the press was
    // done, and what this window keeps stays as it was. Another window's unit is
    // never taken for this one's: found gone in, this window's entry would be
    // dropped as saved.
    if (units.unknownAt > told)
        return false;
    // A unit of work of the press found the one kept not in, and ran; or a step
    // of it found the one kept gone in without a unit of work to refuse: the
    // window goes on, and the operator is yet to hear it.
    return connection_ && settled(connection_->cutUnitOutcome(unit_), goOn);
}

bool PendingSave::settled(Connection::CutOutcome outcome, const GoOn &goOn)
{
    if (unit_.isEmpty() || outcome == Connection::CutOutcome::NotKnown)
        return false;
    if (outcome == Connection::CutOutcome::CannotBeKnown) {
        unsure_ = true;
        return false;
    }
    const QString unit = unit_;
    const long deleted = deleted_;
    clear();
    if (outcome == Connection::CutOutcome::NotIn)
        return false;
    // The record the unit added, as it left it with its mark.
    foundNote_ = connection_ ? connection_->cutUnitNote(unit) : QString();
    const auto forget = qScopeGuard([this] { foundNote_.clear(); });
    goOn(deleted);
    return true;
}

QString PendingSave::savedWords()
{
    ConnectionLoss found;
    found.earlierUnitWentIn = true;
    return connectionLostMessage(found);
}

QString PendingSave::foundStoredWords()
{
    return QStringLiteral("What you were saving is stored already: the save before, whose outcome could not be found "
                          "out, went in. Nothing was saved again: it is shown as stored.");
}

QString PendingSave::mayHaveDeletedWords()
{
    return QStringLiteral("This record is no longer stored: the delete pressed before, whose outcome could not be "
                          "found out when the connection to the database server was lost, may well have deleted it "
                          "(or another workstation did meanwhile).");
}

QString PendingSave::saveAgainQuestion()
{
    return QStringLiteral("The changes being saved when the connection to the database server was lost may or may "
                          "not have gone in, and that cannot be found out. Look at what is stored before you save "
                          "them again: saved now, they may be stored twice.\n\nSave them again now?");
}

QString PendingSave::cancelledFoundWords(const QString &what, Connection::CutOutcome outcome, bool deleting)
{
    const QString where = what.trimmed().isEmpty() ? QStringLiteral("another window")
                                                   : QStringLiteral("the window ") + what.trimmed();
    if (deleting) {
        const QString pressed = QStringLiteral("The delete pressed in %1 when the connection to the database server "
                                               "was lost, whose outcome was not known when the window was left, ")
                                    .arg(where);
        switch (outcome) {
        case Connection::CutOutcome::WentIn:
            return pressed + QStringLiteral("has been found done now that the server is back: the record is no "
                                            "longer stored.");
        case Connection::CutOutcome::NotIn:
            return pressed + QStringLiteral("has been found not done now that the server is back: the record is "
                                            "still stored, and may be deleted again.");
        case Connection::CutOutcome::NotKnown:
        case Connection::CutOutcome::CannotBeKnown:
            break;
        }
        return pressed + QStringLiteral("cannot be found out: look whether the record is still stored.");
    }
    const QString saving = QStringLiteral("The changes being saved in %1 when the connection to the database server "
                                          "was lost, whose entry was cancelled or left before that could be found out, ")
                               .arg(where);
    switch (outcome) {
    case Connection::CutOutcome::WentIn:
        return saving + QStringLiteral("have been found saved now that the server is back: look at them there "
                                       "before you enter them again.");
    case Connection::CutOutcome::NotIn:
        return saving + QStringLiteral("have been found not saved now that the server is back: nothing of them is "
                                       "stored, and they may be entered again.");
    case Connection::CutOutcome::NotKnown:
    case Connection::CutOutcome::CannotBeKnown:
        break;
    }
    return saving + QStringLiteral("cannot be found out: they may or may not have gone in. Look at what is stored "
                                   "before you enter them again.");
}
