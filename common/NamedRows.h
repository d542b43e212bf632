#pragma once

#include <QString>

#include <optional>
#include <vector>

class Connection;

// The rows a record names outside itself: a bill's party and account, a voucher's
// ledgers, an item's unit and GST rate, a ledger's group. Another workstation may
// delete one of them between the operator's pick and the Save; the save takes them
// inside its unit of work, before it writes anything, and refuses when one is gone.
struct NamedRow {
    QString table;                           // a plain table name of the connection's database
    long long id = 0;                        // 0 or less: the box names nothing, nothing is asked
    QString box;                             // the box as the operator knows it: "Party", "Ac Code"
    QString keyColumn = QStringLiteral("Autotrno");
    QString database;                        // another database the table is in (a ledger's group
                                             // in the master database); empty: the connection's own
};

namespace NamedRows {

// A row of a table of another database (the master database's Category, Mast_Sgr,
// Mast_SSg) named from a save on a year's connection; nothing is asked when no
// database is given.
NamedRow inDatabase(const QString &database, const QString &table, long long id, const QString &box);

// The one statement that takes every named row (FOR UPDATE, a part a row found
// by its key, so that only the rows named are held) in one order by table and
// id, so that two saves never wait
// on each other crosswise. A delete of one of them then waits for the save and
// finds the record using it. Empty when nothing is named. Its rows are
// ("table.keycolumn" in small letters, id) of the rows stored. The sessions read
// committed: a row another workstation's delete committed is not found, and an
// id of no row takes no lock (no gap is held against other workstations' adds).
QString statement(const std::vector<NamedRow> &rows);

// The first named row its answer lacks (in the order given), or none. A row of a
// table or key column that is no plain name is never asked, and so lacking.
std::optional<NamedRow> firstMissing(const std::vector<NamedRow> &rows,
                                     const std::vector<std::pair<QString, long long>> &stored);

// Runs statement() and answers the first row not stored, or none.
std::optional<NamedRow> takeAll(Connection &connection, const std::vector<NamedRow> &rows);

// The refusal's words for a box whose row is gone.
QString notStoredWords(const QString &box);

// takeAll(), refusing the save (DocumentRefused) in notStoredWords() of the first
// box whose row is gone.
void take(Connection &connection, const std::vector<NamedRow> &rows);

}  // namespace NamedRows
