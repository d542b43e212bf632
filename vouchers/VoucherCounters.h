#pragma once

#include <QString>

class Connection;

// The voucher numbers of the year: one counter in NoMast per voucher type and
// document type, holding the last number given.
namespace VoucherCounters {

// A number drawn for a voucher being added, and what its counter held before.
struct Draw {
    bool drawn = false;
    long long counterId = 0;  // NoMast.autotrno of the counter it came from
    long number = 0;
    long previous = 0;        // the counter before the draw (Null as 0)
};

// Get_Trno: the next number of the type and book. A blank book uses the type's
// first counter by key; a missing counter is made (with two blanks for no book).
// An empty or zero counter gives 1. Drawn in one short transaction with the
// counter row locked, so two workstations never share a number.
Draw Get_Trno(Connection &year, const QString &type, const QString &book);
// Gives a cancelled Add's number back: the counter returns to what it held,
// only while it still holds this number (no number drawn since). True when
// given back.
bool giveBack(Connection &year, const Draw &draw);

}  // namespace VoucherCounters
