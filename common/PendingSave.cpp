#include "common/PendingSave.h"

#include "platform/MessageLayer.h"
#include "platform/db/DbError.h"

void PendingSave::press(const std::function<void()> &steps, const GoOn &goOn, long deleting)
{
    if (connection_ && !unit_.isEmpty() && settled(connection_->findOutCutUnit(unit_), goOn)) {
        msgBox(savedWords(), Msg::Information);
        return;
    }
    const quint64 told = Connection::lossesTold();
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
    if (units.unknownAt > told) {
        // The press's own commit left not known, or the one kept still not.
        if (units.unknown != unit_) {
            unit_ = units.unknown;
            deleted_ = deleting;
        }
        return false;
    }
    // A unit of work of the press found the one kept not in, and ran; or a step
    // of it found the one kept gone in without a unit of work to refuse: the
    // window goes on, and the operator is yet to hear it.
    return connection_ && settled(connection_->cutUnitOutcome(unit_), goOn);
}

bool PendingSave::settled(Connection::CutOutcome outcome, const GoOn &goOn)
{
    if (unit_.isEmpty() || outcome == Connection::CutOutcome::NotKnown)
        return false;
    const long deleted = deleted_;
    clear();
    if (outcome == Connection::CutOutcome::NotIn)
        return false;
    goOn(deleted);
    return true;
}

QString PendingSave::savedWords()
{
    ConnectionLoss found;
    found.earlierUnitWentIn = true;
    return connectionLostMessage(found);
}
