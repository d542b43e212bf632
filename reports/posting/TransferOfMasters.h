#pragma once

#include <QString>
#include <QStringList>

class Connection;

// The transfer of masters: the chart of accounts (ledgers, account groups, their
// sub groups and sub-sub groups, the two company group tables) and the company
// years, as the master connection reaches them, copied whole, ids and all, into a
// second database on the same server, the transfer database, whose tables of those
// names and whose report work tables Ledger and TempMast are emptied first.
//
// Nothing in the program opens a connection to the transfer database or calls the
// transfer: a caller opens one on the database that the setting "TempDir" names
// and hands it over with the master connection.
namespace TransferOfMasters {

// The transfer database's name: the eight characters of the setting "TempDir"
// that begin at its fourth, as they stand ("C:\VELTRANS\" gives "VELTRANS").
// Empty for a setting of three characters or fewer.
QString transferDatabaseName(const QString &tempDir);

// The tables emptied in the transfer database, in order: the two work tables, then
// the copied ones.
const QStringList &emptiedTables();
// The tables copied from the master connection's database, in order.
const QStringList &copiedTables();

struct Outcome {
    bool done = false;
    // Why it was refused or failed, for the operator; empty when done.
    QString message;
};

}  // namespace TransferOfMasters

// Empties the transfer database's tables on `transfer` (its work tables and the
// seven copied tables) in one transaction, then copies the seven tables from the
// database of `master` into the transfer database on `master`, row for row with
// their ids, in another; the master database's own tables, its work tables among
// them, are only read. `tempDir` is the setting "TempDir" as start-up read it.
//
// Refused before anything is written, with the reason: a setting that names no
// database; a transfer connection that is not open on the database it names, or
// one open on the master database itself; a table missing on either side or whose
// columns (names and types, in order) differ between the two, since the copies
// take whole rows. A copy that fails all the same (the server lost) takes the
// copies back: the transfer database is left with its tables emptied and none
// half copied, and the message says so.
TransferOfMasters::Outcome Delete_Transfer_Temp(Connection &transfer, Connection &master, const QString &tempDir);
