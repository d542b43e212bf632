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
    steps();
    if (Connection::lossesTold() != told) {
        const ConnectionLoss met = Connection::lastLoss();
        if (met.earlierUnitWentIn && !unit_.isEmpty() && met.unit == unit_) {
            // Refused for the save kept, and told so by whoever caught the refusal.
            settled(Connection::CutOutcome::WentIn, goOn);
            return;
        }
        if (met.cut == ConnectionLoss::Cut::Commit && !met.unit.isEmpty()) {
            // The press's own commit left not known, or the one kept still not.
            if (met.unit != unit_) {
                unit_ = met.unit;
                deleted_ = deleting;
            }
            return;
        }
    }
    // A unit of work of the press found the one kept not in, and ran; or a step
    // of it found the one kept gone in without a unit of work to refuse.
    if (connection_ && settled(connection_->cutUnitOutcome(unit_), goOn))
        msgBox(savedWords(), Msg::Information);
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
