#pragma once

#include "maintenance/DataPost.h"
#include "tests/support/Workstation.h"

class Connection;

// The data post's small year: the fewest ledgers, items, documents and
// adjustments that show each rule of the run, and the run's settings over it.
namespace DataPostFixture {

constexpr int Cash = 1, Journal = 2, Sales = 3, Purchase = 4, Cgst = 5, Sgst = 6, Kasar = 8, Tds = 9, Bank = 11;
constexpr int PartyA = 21, PartyB = 22, PartyC = 23, PartyD = 24, NullOpening = 25;

void fill(Connection &year);
// The whole year, every box ticked, the workstation's administrator, the
// fixture's kasar and TDS ledgers, kasar journals per bill and TDS per month.
DataPost::Settings settings();

}  // namespace DataPostFixture
