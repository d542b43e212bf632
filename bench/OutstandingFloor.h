#pragma once

#include <QDate>
#include <QString>

class Connection;

// The outstanding bill register of the generated year, built another way: the
// benchmark's floor beside the register builder, and the test's oracle of the
// rows the builder writes.
namespace OutstandingFloor {

// Gives the generated year its outstanding bills: the parties' sides (P, R and
// O in turn, a tenth of them with credit days), the bills of its sales and
// purchases, an opening bill for every fifth party, the year's adjustments
// against sale bills (every ninth taking away, every eleventh with kasar) and
// the bills' received amounts; its voucher lines' pay mode as the voucher window
// writes it.
void addOutstandingBills(Connection &year);

// The register's rows of a plain run (no monthly rows, summary, ageing or
// pending test) of the parties marked `mark` on the side `partyKind` ("P" or
// "C" purchase bills, "O" both, another letter sale bills) as on `asOn`, for the
// company `company`: written into `table` (a copy of Ledger, named with its
// database) by one INSERT ... SELECT on the year's connection, the table emptied
// first. The rows are the builder's, nulls written as the builder leaves them.
void write(Connection &year, const QString &table, const QString &mark, const QString &partyKind, const QDate &asOn,
           int company);

// The columns of Ledger the register writes, comma-separated.
QString registerColumns();
// How many rows of one table of Ledger's shape the other lacks, counted both
// ways (rows alike in every column the register writes; a row twice in one and
// once in the other counts once).
long long rowsUnlike(Connection &connection, const QString &table, const QString &other);

}  // namespace OutstandingFloor
