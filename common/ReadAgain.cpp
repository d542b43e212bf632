#include "ReadAgain.h"

#include "platform/db/Connection.h"

bool metLostConnection(const std::exception &failure)
{
    const auto *db = dynamic_cast<const DbError *>(&failure);
    return db && db->isConnectionLost();
}

bool mayReadAgain(const DbError &failure)
{
    const ConnectionLoss *loss = failure.loss();
    return failure.isConnectionLost() && loss && loss->cut == ConnectionLoss::Cut::Step && loss->reopenFailure.isNull();
}

void wakeSession(Connection &connection)
{
    if (!connection.isOpen() || connection.transactionDepth() > 0)
        return;
    try {
        connection.scalar(QStringLiteral("SELECT 1"));
    } catch (const DbError &e) {
        // Found lost, the session has been made again (or the step meets the
        // server's absence itself, in its own words).
        if (!e.isConnectionLost())
            throw;
    }
}
