#pragma once

#include "platform/db/DbValue.h"

#include <QHash>
#include <QString>
#include <vector>

class Connection;

// The lines of a voucher as the line grid holds them (LineArray): one row per
// mast_trm line in the order of their line keys, seventeen columns.
namespace VoucherLines {

enum Column {
    Number = 0,       // tr_no: the voucher's number, or a bank payment's cheque number
    LedgerCode = 1,   // the line ledger's code (not its id)
    LedgerName = 2,
    Amount = 3,
    Side = 4,         // "C" credit, "D" debit
    ClosingBalance = 5,
    Narration = 6,
    PayMode = 7,
    BankName = 8,
    Branch = 9,
    Cheque = 10,
    LineKey = 11,     // mauto
    BankDate = 12,
    BankFlag = 13,
    BanktoDate = 14,
    BanktoFlag = 15,
    SerialNo = 16,
};
inline constexpr int ColumnCount = 17;

using Rows = std::vector<std::vector<DbValue>>;

// The lines query of a voucher as the window names it (seventeen fields in the
// grid's order).
QString linesSql(const QString &voucherKey);
// The condition of a voucher's lines, and the empty set of a voucher being added.
QString ofVoucher(const QString &voucherKey);
inline const char *const NoLines = "1=2";

// Reads the lines that meet the condition with their ledgers' codes, names and
// closing balances in one query. A line whose ledger is gone shows no code and
// name and "0.00"; a closing balance shows signed with two places ("-250.00").
// No line gives one row of seventeen empty cells, ready for entry.
Rows load(Connection &year, const QString &condition);
// One row of seventeen empty cells.
Rows emptyRows();

// The parts of load's query, for a reader that takes the lines with other rows
// in one statement: the seventeen columns (the line t, its ledger m) and the
// tables they come from; and one row of them as load shows it.
QString shownColumns();
QString shownFrom();
std::vector<DbValue> shownLine(const std::vector<DbValue> &row);

// A ledger as the voucher window shows it: its code, its name and the balance of
// the first ledger that carries the code.
struct ShownLedger {
    QString code;
    QString name;
    DbValue balance;
};

// What a save answers of the voucher it stored, read in its own unit of work,
// for the window to show without reading the voucher back: the lines as load
// gives them, and by id the ledgers the header and its book name.
struct StoredShown {
    Rows lines;
    QHash<long long, ShownLedger> ledgers;
};

}  // namespace VoucherLines
