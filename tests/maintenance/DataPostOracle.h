#pragma once

#include "maintenance/DataPost.h"

class Connection;

// The data post as the posting window ran it before it became set-based: one
// statement a posting, a bill, an adjustment or an item, over the landed posting
// routines (a whole period with document id 0), with the run's mends: the K and
// T journals not posted, always deleted and raised again from the adjustments one
// at a time, whatever the dates, a header without either account taken
// with its lines, bills written as each save writes them (none without a code),
// a line's advance as what its adjustments settle. The run's rows must equal
// these.
namespace DataPostOracle {

void run(Connection &year, const DataPost::Settings &settings);

}  // namespace DataPostOracle
