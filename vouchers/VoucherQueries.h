#pragma once

#include <QString>
#include <optional>

class Connection;

// The statements the voucher window browses the year's vouchers with (mast_tra),
// and the reservation a new voucher holds while it is added.
namespace VoucherQueries {

// The header set of one voucher.
QString headerById(long long id);
// The header set of the voucher with that key (View's pick).
QString headerByKey(const QString &voucherKey);
// The header set when no voucher is left: every header row.
QString allHeaders();

// The smallest and the largest header id of the year; none when it has no voucher.
std::optional<long long> smallestId(Connection &year);
std::optional<long long> largestId(Connection &year);
// The nearest ordinary voucher above or below an id: a row with a key that is no
// kasar or TDS journal (key beginning K or T). Rows without a key are stepped over;
// none when there is no such voucher on that side.
std::optional<long long> nextOrdinaryId(Connection &year, long long after);
std::optional<long long> previousOrdinaryId(Connection &year, long long before);

// Find's header set for the locate dialog's type, document type and number: a
// condition for each one given, each value as a literal (the number compared as a
// number, as the counter writes it); the empty text when none is given.
QString findHeaders(const QString &tranType, const QString &docType, const QString &tranNo);
// The statement Find opens: findHeaders, and with a number its rows first found
// by the index (the ids they have, in their order), so that the number is not
// compared on every header of the year.
QString foundHeaders(Connection &year, const QString &tranType, const QString &docType, const QString &tranNo);

// View's list of every voucher line of the year, automatic journals included.
QString viewQuery(const QString &yearDb);

// "Total Records : n": the header rows that carry a key.
long long keyedVoucherCount(Connection &year);

// A header row reserved by Add holds a named server lock from the reservation
// until Save or Cancel; the server frees it when the workstation's connection
// ends. The lock's name, per year database and row.
QString reservationLockName(Connection &year, long long headerId);
// Takes that lock on this connection; false when another connection holds it.
// Taken, it is kept as a hold of the connection (Connection::keepHold): a session
// made again after a cut takes it back while the row is still a reservation
// (never saved, not cleared away by another workstation meanwhile), and a
// reservation lost so reads as lost (reservationLost).
bool takeReservationLock(Connection &year, long long headerId);
void releaseReservationLock(Connection &year, long long headerId);
// The statement that gives the lock back, for the call that commits the save of
// the voucher added; once that commit went through, forgetReservation.
QString reservationReleaseStatement(Connection &year, long long headerId);
// The lock is no longer kept as a hold (given back, or about to be).
void forgetReservation(Connection &year, long long headerId);
// A session made again could not take the reservation back: it is this
// workstation's no longer.
bool reservationLost(Connection &year, long long headerId);
// An SQL condition on a header row of mast_tra (named by its alias): a voucher
// window holds it, an Add by its reservation's server lock, an edit by InEdit on
// a voucher saved once. An Add whose workstation stopped holds it no more; an
// edit's does until the lock reset returns it.
QString voucherHeld(Connection &year, const QString &header);
// Removes the reservations that no save gave a type (keyed by the Add's type box
// or not) and whose Add has ended, their lock free, once no line or bill
// adjustment of theirs is left: run after takeBackAbandonedLines. Another
// workstation's running Add keeps its row. Answers the rows removed.
long long removeAbandonedReservations(Connection &year);

}  // namespace VoucherQueries
