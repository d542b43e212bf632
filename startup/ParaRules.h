#pragma once

#include "platform/Decimal.h"
#include "platform/db/DbValue.h"

#include <QList>
#include <QPair>
#include <QString>
#include <vector>

class Connection;

// The final-account parameters (PARA of the year database) as the parameters
// window edits them: opening and closing stock, the trading and net results, and
// a firm's partners' capital ledgers with each partner's share.
namespace Para {

// The window's columns, in the table's column order.
enum Column { Type = 0, Name = 1, CapPer = 2, Amount = 3, DbAcc = 4, AutoNo = 5, ColumnCount = 6 };

using Row = std::vector<DbValue>;  // ColumnCount cells
using Rows = std::vector<Row>;

// Firms add rows for more partners and keep their P & L ledger fixed.
bool isFirm(const QString &compType);
// The columns the operator may change in a row of that Type ("A" ... "E"; any
// other Type, a new row's empty one included, opens the Type itself).
QList<int> editableColumns(const QString &type, bool firm);
// A key typed into the Type column: quotes refused (0), letters in capitals.
int typeKey(int keyAscii);

// The partners' shares: the sum of the Capital (%) of the E rows, exactly.
Decimal capitalTotal(const Rows &rows);
// Fails when there is an E row and the shares do not make 100.
bool capitalCheckPasses(const Rows &rows);
QString capitalMessage();

// The rows in the order fd_Type, AUTONO; a table without rows gives one row of
// empty cells.
Rows loadRows(Connection &year);
// The ledger codes the A/C Code column shows for the stored ledger ids.
QString codeDisplayQuery();
// The ledger lookup of the A/C Code column.
QString ledgerLookupQuery(const QString &masterDbName);

// The first cell the table cannot take as it stands (Capital (%) or Amount that
// is no number, an A/C Code that is neither a ledger id nor, see takeLedgerCodes,
// a ledger's code): where it stands and what the operator is told, naming its row.
struct CellProblem {
    int row = -1;
    int column = -1;
    QString message;  // empty when every cell can be stored
};
CellProblem cellProblem(const Rows &rows);

// The A/C Code cells typed as the column shows them, a ledger's code ("PLA/C"),
// take that ledger's id; answers each id taken beside its code, for the column's
// display. A text that is no ledger's code stays for numberProblem. Throws DbError.
QList<QPair<long long, QString>> takeLedgerCodes(Connection &year, Rows &rows);

// Writes the grid: the deleted rows, then every row (a row without a key is
// inserted and its key kept in the row, so a second save updates it). One
// transaction: all of it or, on a failure, nothing (the DbError is thrown). The
// deleted list is emptied once written. Inside it, before anything is written,
// the A/C Code cells are checked (a ledger's code taken as its id, cellProblem)
// and the ledgers they name held to its end: the first cell that cannot be
// stored, or that names a ledger no longer stored ("Row n: " and
// NamedRows::notStoredWords of "A/C Code"), is answered and nothing written.
CellProblem saveRows(Connection &year, Rows &rows, QList<int> &deleted);

}  // namespace Para
