#include "common/PendingSave.h"

#include "platform/MessageLayer.h"
#include "platform/db/DbError.h"

#include <QScopeGuard>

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
    if (connection_ && !unit_.isEmpty() && !unsure_) {
        // Found gone in already by another window's press, which told the
        // operator: this window goes on from it without telling it again.
        const bool toldElsewhere = Connection::unitsTold().found == unit_;
        if (settled(connection_->findOutCutUnit(unit_), goOn)) {
            if (!toldElsewhere)
                msgBox(savedWords(), Msg::Information);
            return;
        }
    }
    if (!unit_.isEmpty() && unsure_) {
        // Never to be found out: a save asks before it may store the entry a
        // second time, the entry staying as typed unless the operator says Yes.
        // A delete done again deletes nothing twice, and a Cancel ends the entry.
        if (!cancelling && deleted_ == 0
            && msgBox(saveAgainQuestion(), Msg::YesNo + Msg::Question + Msg::DefaultButton2) != Msg::Yes)
            return;
        clear();
    }
    const quint64 told = Connection::lossesTold();
    // A unit of work of the press refused for another window's save found gone
    // in is told as this window's entry not saved.
    const Connection::PressScope pressing(unit_);
    try {
        steps();
    } catch (...) {
        // A failure the press leaves to whoever tells it (the application, in
        // the press's words) is looked at all the same.
        pressed(told, goOn, deleting);
        throw;
    }
    if (pressed(told, goOn, deleting))
        msgBox(savedWords(), Msg::Information);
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

QString PendingSave::saveAgainQuestion()
{
    return QStringLiteral("The changes being saved when the connection to the database server was lost may or may "
                          "not have gone in, and that cannot be found out. Look at what is stored before you save "
                          "them again: saved now, they may be stored twice.\n\nSave them again now?");
}
