#pragma once

#include "common/NamedRows.h"

#include <optional>
#include <vector>

class Connection;

// The rows a master record names, taken inside its save as NamedRows takes a
// document's: the year's own rows (a ledger, a unit, a GST rate) and, from a
// year's save, rows of the master database (a ledger's group, sub group and sub
// sub group), all in one statement, each part locking its own rows to the
// save's end.
namespace MasterNamedRows {

// A row of a table of the master database `masterDb` (Category, Mast_Sgr,
// Mast_SSg) named from a save on a year's connection. Nothing is asked for an
// id below 1, nor for a database or table that is no plain name.
NamedRow inMasterDb(const QString &masterDb, const QString &table, long long id, const QString &box);

// The one statement that takes them all: NamedRows::statement for the year's
// rows, then a part for each table of the master database. Empty when nothing
// is named.
QString statement(const std::vector<NamedRow> &rows);

// Runs it: the first row not stored (in the order given), or none.
std::optional<NamedRow> takeAll(Connection &connection, const std::vector<NamedRow> &rows);

// takeAll(), refusing the save (DocumentRefused) in NamedRows::notStoredWords of
// the first box whose row is gone.
void take(Connection &connection, const std::vector<NamedRow> &rows);

}  // namespace MasterNamedRows
