#pragma once

#include "common/YearContext.h"

#include <QString>
#include <functional>
#include <vector>

class Connection;

// The ledger and item merge: every record of the open year that refers to the old
// ledger (or item) is made to refer to the new one, the old one's balances (or
// stock) are added to the new one's, and the old row may then be deleted.
//
// The merge is one unit of work: all of it or none. Other workstations are held
// off by the year's process lock "Merge", which the entry log's gate also tests:
// no menu entry opens while a merge runs, and a merge is refused while another
// workstation has an entry open.
namespace CodeMerge {

enum class Kind { Ledger, Item };

// One column that holds a ledger's (or item's) id.
struct Column {
    const char *table;
    const char *column;
    // DocuMast: the book's ledger code goes with its id.
    bool withLedgerCode = false;
};

// The columns rewritten, in the order they are rewritten.
const std::vector<Column> &columnsOf(Kind kind);

// The year's process lock of a merge (a row of locktable).
QString lockName();

struct Request {
    Kind kind = Kind::Ledger;
    long oldId = 0;
    long newId = 0;
    bool deleteOld = false;
    YearContext::User user;
    int companyNo = 0;     // whose special ledgers may not be merged away
    long ownEntryId = 0;   // the merge's own entry in the entry log, not another's
};

struct Outcome {
    bool done = false;
    // Why it was refused or failed, for the operator; empty when a gate told him.
    QString message;
};

// Runs before each statement of the unit of work with the column it rewrites
// (table and column empty for the balances, the stock and the delete).
using StatementHook = std::function<void(const Column &column, const QString &sql)>;

// Refuses, with nothing changed: an operator who is no administrator; an id that
// names no row, or the same row twice; an old ledger the company posts to itself
// (cash, journal, kasar, TDS, profit and loss, depreciation, GST); another merge
// or a long run holding the lock; an entry open on another workstation. A failed
// statement rolls the whole merge back.
Outcome merge(Connection &master, Connection &year, const Request &request, const StatementHook &beforeEach = {});

}  // namespace CodeMerge
