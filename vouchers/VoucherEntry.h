#pragma once

#include "platform/Decimal.h"
#include "vouchers/VoucherLines.h"

#include <QString>
#include <optional>

class Connection;

// The rules of a multi-line voucher's lines while it is keyed: the totals, the
// closing balances the grid shows, the line keys and numbers, and the checks a
// save passes before anything is written. Plain functions over the grid's rows
// (VoucherLines::Rows); the window copies its grid in and out.
namespace VoucherEntry {

// A cell read as the grid's numbers are read: its leading number, nothing as 0.
Decimal cellAmount(const DbValue &cell);
// A line amount as the grid holds it once typed: with more places than the two
// the voucher, its ledgers and its bill keep, its leading number rounded as a
// "0.00" format shows it (100.125 is 100.13), so the totals and the bill page
// work with what is saved; any other cell as typed.
DbValue heldAmount(const DbValue &typed);

// Calculate_total: the header amount the lines give, "0.00" form. The credit
// total ("C" exactly) for a journal; the net, credits less debits, for the other
// voucher types; nothing for DN, CN, PB and SB, whose header amount stays.
std::optional<QString> Calculate_total(const VoucherLines::Rows &lines, const QString &type);

// Sub_total: the total adjusted against the bills of a line (column 2 of each
// bill row, add and less rows alike), "0.00" form.
QString Sub_total(const VoucherLines::Rows &billRows);
inline constexpr int BillAdjustedColumn = 2;

// Dtl_ClBal_Show: every line of the ledger shows its stored balance with this
// voucher's amounts above 0 on that ledger applied on the side of the line being
// edited ("D" adds; any other side takes away); flag other than 1 shows the
// stored balance alone.
void Dtl_ClBal_Show(VoucherLines::Rows &lines, const QString &ledgerCode, const QString &side, int applyFlag,
                    const Decimal &storedBalance);

// Get_Dtl_AutoNo: the first line number 1 to 999 no line key uses, three digits;
// empty when all 999 are taken (the voucher can hold no more lines).
QString Get_Dtl_AutoNo(const VoucherLines::Rows &lines);
inline const char *const LinesFull = "A voucher holds at most 999 lines.";

// The side a new line takes: credit for MJ, DN, PB, CR and BR, debit otherwise.
QString newLineSide(const QString &type);

// The largest six-character cheque number written in a bank payment book, plus
// one; nothing when the book has none.
std::optional<long long> nextChequeNumber(Connection &year, const QString &type, const QString &book);
// The number of a line added at the end (Insert): a bank payment's line follows
// a six-character cheque number above it, else takes the voucher number; a bank
// payment's only line takes the book's next cheque number (empty when none).
QString newLineNumber(Connection &year, const VoucherLines::Rows &lines, int newRow, const QString &type,
                      const QString &book, const QString &voucherNumber);
// The numbers of lines that have none, when the grid gets the focus or a cell
// is committed: the voucher number, or for a bank payment's only line the
// book's next cheque number.
void fillLineNumbers(Connection &year, VoucherLines::Rows &lines, int currentRow, const QString &type,
                     const QString &book, const QString &voucherNumber);

// The checks before a save. Each failed check answers the message shown.
struct Refusal {
    QString message;
    int row = -1;      // the line the grid goes to, -1 none
    int column = -1;   // the grid's current column afterwards, -1 unchanged
};

// Check_Valid_Entry's line step: every line, the last too, marked C or D (either
// case): "Must Enter Credit or Debit Entry...".
std::optional<Refusal> checkSides(const VoucherLines::Rows &lines);
// Check_For_Valid_Amt: debits less credits, rounded to two places after each
// line ("C" either case is credit); a receipt's net must not be above 0, a
// payment's not below, a journal's must be 0.
std::optional<Refusal> Check_For_Valid_Amt(const VoucherLines::Rows &lines, const QString &type);
// Save takes only these types (two blanks too): "Type Not Defined...".
bool typeDefined(const QString &type);

}  // namespace VoucherEntry
