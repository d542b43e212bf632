/*
 * Sorts a caught failure by the loss details its DbError carries, and probes a connection with a
 * trivial query. The predicates answer false for other exception types; the probe uses them to
 * tell a remade session from an unreached server.
 */
#include "ReadAgain.h"

#include "platform/db/Connection.h"

bool metLostConnection(const std::exception &failure)
{
    const auto *db = dynamic_cast<const DbError *>(&failure);
    return db && db->isConnectionLost();
}

bool serverNotReached(const std::exception &failure)
{
    const auto *db = dynamic_cast<const DbError *>(&failure);
    const ConnectionLoss *loss = db && db->isConnectionLost() ? db->loss() : nullptr;
    // Null, not empty, is the test: a reopening that failed with empty words still counts.
    return loss && !loss->reopenFailure.isNull();
}

bool earlierUnitFoundIn(const std::exception &failure)
{
    const auto *db = dynamic_cast<const DbError *>(&failure);
    return db && db->isConnectionLost() && db->loss() && db->loss()->earlierUnitWentIn;
}

bool earlierUnitNotKnown(const std::exception &failure)
{
    const auto *db = dynamic_cast<const DbError *>(&failure);
    const ConnectionLoss *loss = db && db->isConnectionLost() ? db->loss() : nullptr;
    // Cut::Commit alone fits both units; atCommit being false rules out the one whose own commit
    // was cut.
    return loss && loss->cut == ConnectionLoss::Cut::Commit && !loss->atCommit && !loss->unit.isEmpty();
}

bool mayReadAgain(const DbError &failure)
{
    const ConnectionLoss *loss = failure.loss();
    return failure.isConnectionLost() && loss && loss->cut == ConnectionLoss::Cut::Step && loss->reopenFailure.isNull();
}

void wakeSession(Connection &connection)
{
    unreachable(connection);
}

std::optional<DbError> unreachable(Connection &connection)
{
    // Nothing is probed inside a transaction, so nullopt here does not prove the session alive.
    if (!connection.isOpen() || connection.transactionDepth() > 0)
        return std::nullopt;
    try {
        connection.scalar(QStringLiteral("SELECT 1"));
    } catch (const DbError &e) {
        // Found lost, the session has been made again (or the server cannot be
        // reached yet, which the caller tells in its own words).
        if (!e.isConnectionLost())
            throw;
        if (serverNotReached(e))
            return e;
    }
    return std::nullopt;
}
