#include "ReadAgain.h"

bool mayReadAgain(const DbError &failure)
{
    const ConnectionLoss *loss = failure.loss();
    return failure.isConnectionLost() && loss && loss->cut == ConnectionLoss::Cut::Step && loss->reopenFailure.isNull();
}
