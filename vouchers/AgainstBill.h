#pragma once

#include "platform/Decimal.h"

#include <QString>
#include <vector>

class Connection;

// The rules of the against-bill entry window (FrmCrDbAgs): one entry (a receipt
// from a party or a payment to it) spread over the party's outstanding bills, one
// grid row per bill, stored as B_Mast rows under the entry's key alone.
//
// While the window is open the key's stored adjustments are out of their bills'
// received amounts (the load takes them out); Save writes the grid's rows and puts
// them into the bills, Cancel and the close box put the stored ones back. Bills
// change by relative updates by key (adjustBillReceived), and every write is one
// unit of work on the connection given.
namespace AgainstBill {

// What the caller hands over, as the window reads it at its load.
struct Entry {
    QString side;      // "Credit": a receipt, against sale bills; any other: a payment
    QString partyId;   // the party's ledger id (a number or its text)
    QString key;       // the entry's key: B_Mast.Autotrno of its rows
    Decimal amount;    // the ceiling of the adjustments
    QString date;      // dd/MM/yyyy
    long long party() const;
    bool credit() const { return side == QLatin1String("Credit"); }
};

// One grid row, as texts (grid columns 0 to 6).
struct Row {
    QString flag = QStringLiteral("P");  // "P" adds to the bill's received amount, any other flag takes from it
    QString billNo;
    QString amount = QStringLiteral("0.00");
    QString kasar = QStringLiteral("0.00");
    QString tds = QStringLiteral("0.00");
    QString balance;   // what stays outstanding on the bill after this row
    QString billKey;   // A_Mast.autotrno

    QString cell(int col) const;
    void setCell(int col, const QString &text);
    // amount + kasar + TDS, each cell read leniently
    Decimal weight() const;
    bool adds() const { return flag == QLatin1String("P"); }
};
using Rows = std::vector<Row>;

constexpr int Columns = 7;

// The grid's captions, its two heading rows.
QString caption(int row, int col);
// "Credit Bill Amount : 1500.00"
QString amountCaption(const Entry &entry);

// A cell read as the window's numbers are read: its leading number, nothing as 0.
Decimal cellNumber(const QString &text);
// Sub_total: amounts, kasar and TDS of every row.
Decimal total(const Rows &rows);
// Chk_Valid_Bill_No: no row but the given one holds the bill number.
bool Chk_Valid_Bill_No(const Rows &rows, const QString &billNo, int row);

// The load: the key's stored rows shown, and taken out of their bills at once
// (one unit of work). Rows for the balance show what the bill had outstanding
// before the window opened, less the row. A key without rows gives one "P" row.
Rows load(Connection &year, const Entry &entry);
// Cancel and the close box: the load's take-out put back; the stored rows stay.
void putBack(Connection &year, const Entry &entry);

enum class SaveOutcome { Saved, OverAmount, Cleared };
// Save: refused (OverAmount, nothing written) when the grid's total is above the
// entry's amount; else, in one unit of work, the key's stored rows are replaced
// by every grid row with a bill number, each put into its bill. When the party
// has no bill left at all: Cleared, and all stays as loaded.
SaveOutcome save(Connection &year, const Entry &entry, const Rows &rows);
QString overAmountMessage(const Entry &entry);
inline constexpr const char *ClearedMessage = "Already Cleared by Another User";

// The bill lookup of F10: the party's bills with something outstanding, sale
// bills (and opening bills that are no purchase bills) for "Credit", purchase
// bills (and opening purchase bills) for the other side.
QString billLookupQuery(const Entry &entry);
// The bill picked in the lookup goes into the row: key, number, its outstanding
// as the amount and the balance after the row. False when no bill has the key.
bool takePickedBill(Connection &year, const Entry &entry, Row &row, const QString &billKey);

// Enter on a cell (or an editor closing): the message to show (empty: none), where
// the cursor goes and whether a row was appended.
struct Step {
    QString message;
    int row = 0;  // data row
    int col = 0;
    bool appended = false;
};
Step enter(Connection &year, const Entry &entry, Rows &rows, int row, int col);

// Delete on a row: the only row becomes a fresh one flagged with a blank.
void deleteRow(Rows &rows, int row);

// The status bar's hint for a column.
QString hint(int col);

}  // namespace AgainstBill
