#pragma once

#include "platform/db/DbError.h"

#include <optional>

class Connection;

// A failure that is a lost connection to the database server.
bool metLostConnection(const std::exception &failure);

// A lost connection whose session could not be made again: the server cannot be
// reached yet (stopped, restarting, the office network down).
bool serverNotReached(const std::exception &failure);

// A unit of work refused because this workstation's earlier one, whose commit a
// lost connection cut, was found gone in: its words (found saved, nothing done
// this time) stand alone, with none of a failed press before them.
bool earlierUnitFoundIn(const std::exception &failure);

// A unit of work refused before it ran because this workstation's earlier one on
// the same connection, whose commit a lost connection cut, is still not known
// (the server not reached yet): nothing of this one was tried. Its loss names
// the earlier unit (ConnectionLoss::unit) and, unlike a unit whose own commit was
// cut, does not say that the cut met its commit (ConnectionLoss::atCommit).
bool earlierUnitNotKnown(const std::exception &failure);

// A lost connection that cut one statement outside a unit of work, its session
// made again: a read (or a step that is the same however often it runs) may
// simply be asked again on the new session.
bool mayReadAgain(const DbError &failure);

// Runs the step; where it met such a lost connection, runs it once more. What it
// meets the second time goes on as it came.
template <class Step>
auto readAgainAfterCut(Step &&step) -> decltype(step())
{
    try {
        return step();
    } catch (const DbError &e) {
        if (!mayReadAgain(e))
            throw;
    }
    return step();
}

// Finds out, before a step that nothing of the operator's rides on, whether the
// connection's session went meanwhile (a server restart): a lost one is made
// again here, quietly, so that the step runs whole on the new session. A
// connection not open, or a server not reached yet, is left to the step.
void wakeSession(Connection &connection);
// The same, answering the failure that says the server cannot be reached yet
// (none where the connection has a session, or is not open).
std::optional<DbError> unreachable(Connection &connection);
