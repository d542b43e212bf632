/*
 * Holds the arithmetic and checks applied to a voucher's grid rows while it is keyed and before it
 * is saved. The functions keep no state: they read the rows passed in, and only Dtl_ClBal_Show and
 * fillLineNumbers write to them. Amounts go through cellAmount, so totals, balances and checks
 * read a cell alike. The database is used only to find a bank payment book's next cheque number.
 */
#include "VoucherEntry.h"

#include "common/SqlLiterals.h"
#include "platform/NumberFormat.h"
#include "platform/db/Connection.h"

namespace VoucherEntry {

using namespace VoucherLines;

namespace {

QString text(const std::vector<DbValue> &row, int column)
{
    // A row too short for the column reads as empty text, so callers need no width check for it.
    return size_t(column) < row.size() ? row[size_t(column)].toString() : QString();
}

QString twoPlaces(const Decimal &d)
{
    return formatNumber(d, QStringLiteral("0.00"));
}

bool isReceipt(const QString &type)
{
    return type == QLatin1String("BR") || type == QLatin1String("CR");
}

bool isPayment(const QString &type)
{
    return type == QLatin1String("BP") || type == QLatin1String("CP");
}

}  // namespace

Decimal cellAmount(const DbValue &cell)
{
    if (cell.isNull())
        return Decimal();
    return Decimal::fromText(Leading_Number(cell.toString()));
}

DbValue heldAmount(const DbValue &typed)
{
    if (typed.isNull() || typed.toString().trimmed().isEmpty())
        return typed;
    const Decimal amount = cellAmount(typed);
    // Returning the typed value when rounding changes nothing keeps the cell's own form; only an
    // amount with further places becomes a new number.
    const Decimal held = amount.rounded(2, RoundingFor::Display);
    // An amount the voucher keeps as it is stays as the operator typed it.
    return held == amount ? typed : DbValue(held);
}

// Both sums are built in one pass and the type picks one. Lines C 500 and D 50 give "450.00" on a
// BR voucher; a journal with C 500, D 300 and D 200 gives "500.00".
std::optional<QString> Calculate_total(const Rows &lines, const QString &type)
{
    Decimal net;
    Decimal credits;
    for (const auto &row : lines) {
        const Decimal a = cellAmount(size_t(Amount) < row.size() ? row[Amount] : DbValue());
        if (text(row, Side) == QLatin1String("C")) {
            credits += a;
            net += a;
        } else {
            net -= a;
        }
    }
    for (const char *kept : {"DN", "CN", "PB", "SB"})
        if (type == QLatin1String(kept))
            return std::nullopt;
    return twoPlaces(type == QLatin1String("MJ") ? credits : net);
}

QString Sub_total(const Rows &billRows)
{
    Decimal total;
    for (const auto &row : billRows)
        total += cellAmount(size_t(BillAdjustedColumn) < row.size() ? row[BillAdjustedColumn] : DbValue());
    return twoPlaces(total);
}

// Sums first and writes afterwards, so each line of the ledger shows the same balance. With
// 1000.00 stored and lines of 200 and 300, side D shows 1500.00 and another side 500.00. Rows must
// be wide enough to hold the Amount and ClosingBalance columns.
void Dtl_ClBal_Show(Rows &lines, const QString &ledgerCode, const QString &side, int applyFlag,
                    const Decimal &storedBalance)
{
    Decimal total;
    for (const auto &row : lines) {
        if (text(row, LedgerCode) != ledgerCode)
            continue;
        const Decimal a = cellAmount(row[Amount]);
        if (a > Decimal())
            total += a;
    }
    Decimal balance = storedBalance;
    if (applyFlag == 1)
        balance = side.toUpper() == QLatin1String("D") ? storedBalance + total : storedBalance - total;
    for (auto &row : lines)
        if (text(row, LedgerCode) == ledgerCode)
            row[ClosingBalance] = DbValue(twoPlaces(balance));
}

QString Get_Dtl_AutoNo(const Rows &lines)
{
    std::vector<bool> taken(1000, false);
    for (const auto &row : lines) {
        const QString key = text(row, LineKey);
        // The line number sits in the three characters after the first ten, so a shorter key
        // carries none and is skipped.
        if (key.size() < 11)
            continue;
        const long long n = Decimal::fromText(Leading_Number(key.mid(10, 3))).toLongLong();
        if (n >= 1 && n <= 999)
            taken[size_t(n)] = true;
    }
    // The lowest gap is used before the end: with 001 and 003 taken, the next line gets 002.
    for (int n = 1; n <= 999; ++n)
        if (!taken[size_t(n)])
            return Zero_Pad(n, 3);
    return QString();
}

QString newLineSide(const QString &type)
{
    for (const char *credit : {"MJ", "DN", "PB", "CR", "BR"})
        if (type == QLatin1String(credit))
            return QStringLiteral("C");
    return QStringLiteral("D");
}

std::optional<long long> nextChequeNumber(Connection &year, const QString &type, const QString &book)
{
    // Among digit-only numbers of equal length the largest text is also the largest number. MAX
    // over no rows gives Null, which becomes "nothing" below.
    const DbValue v = year.scalar(
        QStringLiteral("SELECT MAX(MM.TR_NO) AS TR_NO FROM MAST_TRM MM INNER JOIN MAST_TRA MA ON MA.AUTOTRNO=MM.AUTOTRNO "
                       "WHERE MM.TYPETRA=")
        + Sql_Value(DbValue(type), 200) + QStringLiteral(" AND MA.FD_TYPE=") + Sql_Value(DbValue(book), 200)
        + QStringLiteral(" and length(MM.TR_NO) = 6"));
    if (v.isNull() || v.toString().isEmpty())
        return std::nullopt;
    return Decimal::fromText(Leading_Number(v.toString())).toLongLong() + 1;
}

QString newLineNumber(Connection &year, const Rows &lines, int newRow, const QString &type, const QString &book,
                      const QString &voucherNumber)
{
    if (type != QLatin1String("BP"))
        return voucherNumber;
    // newRow is the new line's index, so the row before it must already be in lines. Above it,
    // "123456" leads to "123457", while "12" is too short for a cheque number and the voucher
    // number is used.
    if (newRow > 0) {
        const QString above = text(lines[size_t(newRow - 1)], Number);
        if (above.size() >= 6)
            return QString::number(Decimal::fromText(Leading_Number(above)).toLongLong() + 1);
        return voucherNumber;
    }
    const std::optional<long long> next = nextChequeNumber(year, type, book);
    return next ? QString::number(*next) : QString();
}

void fillLineNumbers(Connection &year, Rows &lines, int currentRow, const QString &type, const QString &book,
                     const QString &voucherNumber)
{
    if (type != QLatin1String("BP")) {
        // Only an empty cell is filled; a number already there, even "0", stays.
        for (auto &row : lines)
            if (text(row, Number).isEmpty())
                row[Number] = DbValue(voucherNumber);
        return;
    }
    if (lines.size() != 1 || currentRow < 0 || size_t(currentRow) >= lines.size())
        return;
    // For a bank payment a cell that reads as 0 also counts as having no number. If the book has
    // no cheque number yet, the cell is left alone.
    if (!cellAmount(lines[size_t(currentRow)][Number]).isZero())
        return;
    if (const std::optional<long long> next = nextChequeNumber(year, type, book))
        lines[size_t(currentRow)][Number] = DbValue(QString::number(*next));
}

std::optional<Refusal> checkSides(const Rows &lines)
{
    // Stops at the first line that fails, and its row index tells the grid where to go.
    for (size_t r = 0; r < lines.size(); ++r) {
        const QString side = text(lines[r], Side).toUpper();
        if (side != QLatin1String("D") && side != QLatin1String("C"))
            return Refusal{QStringLiteral("Must Enter Credit or Debit Entry..."), int(r), Side};
    }
    return std::nullopt;
}

// Debits count as plus here, the reverse of Calculate_total: a receipt with C 500 and D 50 nets
// -450 and passes. A net of 0 passes for receipts and payments too.
std::optional<Refusal> Check_For_Valid_Amt(const Rows &lines, const QString &type)
{
    Decimal net;
    for (const auto &row : lines) {
        const Decimal a = cellAmount(row[Amount]);
        // The running net is rounded, not just the end result: three debits of 0.004 leave 0.00,
        // where a single rounding at the end would give 0.01.
        net = (text(row, Side).toUpper() == QLatin1String("C") ? net - a : net + a).rounded(2, RoundingFor::Display);
    }
    if (type == QLatin1String("MJ") && !net.isZero())
        return Refusal{QStringLiteral("Debit & Credit Not Matching "), -1, Amount};
    if ((isReceipt(type) && net > Decimal()) || (isPayment(type) && net < Decimal()))
        return Refusal{QStringLiteral("Invalid Transaction !"), -1, Number};
    return std::nullopt;
}

bool typeDefined(const QString &type)
{
    // The match is exact, so two blanks pass but an empty type does not.
    for (const char *t : {"BR", "BP", "CR", "CP", "MJ", "  "})
        if (type == QLatin1String(t))
            return true;
    return false;
}

}  // namespace VoucherEntry
