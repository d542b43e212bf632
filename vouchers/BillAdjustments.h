#pragma once

#include "platform/Decimal.h"
#include "platform/db/DbValue.h"
#include "vouchers/AutoVouchers.h"
#include "vouchers/BillFollow.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class Connection;

// The bill page of a voucher line: the line spread over the party's bills, one
// B_Mast row per bill, with kasar and TDS per bill.
//
// A line's adjustments are either stored (their B_Mast rows exist and their
// effect is in the bills' rec_amt) or open (the bill page shows them; their rows
// still exist but their effect is out of the bills). Opening a line, saving it
// and cancelling it are each one unit of work. An open line is recorded in
// B_MastOpen, so that the lock reset can put back the lines of a workstation
// that stopped with its bill page open, and so that a save or cancel after such
// a reset does not count the line twice.
//
// Every routine works on the grid's rows (Rows) and the line's state (Line), not
// on widgets; the window copies its grid in and out.
namespace BillAdjustments {

// The line's stored rows (amount, kasar and TDS) moved into (+1) or out of (-1)
// their bills by relative updates; a row whose bill no longer exists moves nothing.
void moveStoredRows(Connection &year, const QString &lineKey, int direction);

// The bill grid's columns.
enum Column { Mark = 0, BillNo, Amount, Kasar, Tds, Balance, BillKey, TrDate, Party, ColumnCount };
using Row = std::vector<DbValue>;
using Rows = std::vector<Row>;

// The voucher line being adjusted, as the window holds it.
struct Line {
    QString type;        // the voucher type (Text1(0))
    QString voucherKey;  // the header's autotrno
    QString date;        // the voucher date, dd/mm/yyyy
    long long party = 0; // the line's ledger (Master.autotrno); 0 when its code names none
    QString lineKey;     // the line's mauto
    QString cheque;      // the line's cheque number
    Decimal amount;      // the line's amount
};

// "C" for the lines of receipts (BR, CR), "D" for those of payments (BP, CP),
// empty (Null) otherwise: a journal line's kasar and TDS are not posted.
QString entryTypeOf(const QString &type);
// What posts the kasar and TDS of a line's rows ("PLUS" for a receipt, "MINUS"
// for a payment), and what takes them back; empty for other types.
QString applyDirection(const QString &type);
QString takeBackDirection(const QString &type);

// A row of the grid with nothing but the mark "P": a line without stored rows
// opens with it, Insert adds it.
Row emptyRow();

// Initialize_Grid2 with Load_Bill_Grid: the line's stored rows, taken out of
// their bills and shown (one empty "P" row when there are none), in one unit of
// work. A row whose bill no longer exists is shown and moves nothing. The line
// is then open.
Rows openLine(Connection &year, const QString &voucherKey, const QString &lineKey);

// The page's total (Sub_total) is VoucherEntry::Sub_total over these rows.

// Chk_Valid_Bill_No: no row but the one being edited holds the bill number.
bool Chk_Valid_Bill_No(const Rows &rows, const QString &billNo, int editedRow);

// What a check refused: the message (none: refused silently), the row and the
// column to go to.
struct Refusal {
    QString message;
    int row = 0;
    int column = 0;
};
inline const char *const BillNotFoundForParty = "Bill No. Not found for this Party  !!!! Press <F10> For Help";
inline const char *const NotValidEntry = "Not a Valid Entry....";
// Chk_Bill_Grid over every row: a row with an amount and no bill number is
// refused silently; one with a number but no bill key, or whose bill no longer
// exists, with BillNotFoundForParty; one whose amount, kasar and TDS come to 0
// or less with NotValidEntry. None when every row passes.
std::optional<Refusal> Chk_Bill_Grid(Connection &year, const Rows &rows);

// The bill as the page reads it, by its key or by its number and party.
struct Bill {
    QString key;
    QString billNo;
    long long party = 0;
    Decimal billAmt;
    Decimal recAmt;
    Decimal remaining() const { return billAmt - recAmt; }
};
std::optional<Bill> billByKey(Connection &year, const QString &key);

// The F10 lookup's query of the party's bills for the row's mark (in capitals)
// and the voucher type; empty when the mark is neither P nor L.
QString billLookupQuery(const QString &mark, const QString &type, long long party);
// The lookup's title: "Select Bill Against Bill Amount Rs. " and the total.
QString billLookupTitle(const QString &total);

// A row's amount, kasar and TDS together, and the bill's balance after the row:
// remaining less that for a "P" row, plus it for an "L" row.
Decimal rowSum(const Row &row);
Decimal balanceAfter(const Row &row, const Decimal &remaining);

// A bill picked in the lookup for row r: its number and key, the amount the mark
// proposes (never below 0.00) and the balance. False, with the number and amount
// emptied, when another row holds the number ("Duplicate Bill Not Allowed...").
inline const char *const DuplicateBill = "Duplicate Bill Not Allowed...";
bool pickBill(Rows &rows, int r, const Bill &bill, const Decimal &lineAmount);

// The typed-bill search for row r: the bill found by number and party, its key
// and balance set, its remaining proposed when amount, kasar and TDS all read
// "0.00". Answers the refusal: no bill at all ("No Bill Exists...."), no bill of
// the number (emptied), or none of the party (kept), with "Bill No. not Found
// !!!! Press <F10> For Help".
std::optional<Refusal> typedBill(Connection &year, Rows &rows, int r, long long party);

// The kasar and TDS check after either is edited: the bill (by number and party)
// cannot take more than its amount. On refusal ("Amount Total > Bill_amt ") the
// row's kasar and TDS are emptied. A number no bill of the party has is not
// checked here (the save refuses it).
inline const char *const AmountAboveBill = "Amount Total > Bill_amt ";
std::optional<Refusal> checkKasarAndTds(Connection &year, Rows &rows, int r, long long party);

// The save's checks before anything is written: Chk_Bill_Grid's refusal (then
// "Check Total in Entry...."), or a total above the line amount ("Amount
// Mismatch", nothing written). A total below the line is told and saved.
inline const char *const CheckTotal = "Check Total in Entry....";
inline const char *const AmountMismatch = "Amount Mismatch";
inline const char *const MismatchTitle = "VELMOR Infotech";
enum class SaveCheck { Refused, Mismatch, Short, Equal };
SaveCheck totalCheck(const Rows &rows, const Decimal &lineAmount);

// The save of the line, one unit of work: the stored rows' kasar and TDS taken
// back, the stored rows deleted, every grid row with a bill number inserted and
// applied to its bill (an empty row is skipped), the new rows' kasar and TDS
// posted; the line is stored again. Refused with DocumentRefused (nothing
// written) when a row's bill no longer exists, in words naming its number; the
// bills are held to the save's end. Throws with nothing applied when
// anything fails.
void saveLine(Connection &year, const Line &line, const Rows &rows, const AutoVoucherSettings &settings);

// The cancel of the page, one unit of work: Amaster_PostBack when the line is
// still open; the line is stored again as it was.
void cancelLine(Connection &year, const QString &lineKey);

// Amaster_PostBack: the line's stored rows applied to their bills again (a bill
// that no longer exists is skipped). Joins the caller's unit of work.
void Amaster_PostBack(Connection &year, const QString &lineKey);

// The lock reset's part: every line still open of the voucher (of every voucher
// when the key is empty) is put back; joins the caller's unit of work. Answers
// the lines put back.
int putBackOpenLines(Connection &year, const QString &voucherKey);

// The page saves a line's adjustments before the voucher stores the line (an
// Add's lines, an edit's new ones). An SQL condition on an adjustment row (named
// by its alias of B_Mast): it belongs to a voucher line that no voucher stores.
QString lineNotStored(const QString &adjustment);
// The line's stored rows' kasar and TDS taken back by their own kind, a receipt's
// ("C") or a payment's ("D"), whatever the voucher's type is now (an Add may have
// changed it since the page saved them); a row of neither kind (a journal's) was
// never posted and moves nothing. Joins the caller's unit of work.
void takeBackKasarAndTds(Connection &year, const QString &lineKey, const AutoVoucherSettings &settings);
// The keys of the voucher's lines that have adjustments and are no stored line of it.
QStringList unsavedLines(Connection &year, const QString &voucherKey);
// Such a line's adjustments taken back whole, as if the page had never saved
// them: out of their bills (an open line has them out already), their kasar and
// TDS taken back by each row's own kind, the rows deleted. Joins the caller's
// unit of work.
void takeBackUnsavedLine(Connection &year, const QString &lineKey, const AutoVoucherSettings &settings);

// The balance checks' part for the bill page: the adjustment rows of a voucher
// line that is neither stored nor open on the page, of a voucher that no Add or
// edit holds. What a workstation that stopped in an Add or an edit leaves
// behind until the voucher window's clean-up or the lock reset takes it back
// (VoucherStore::takeBackAbandonedLines); one line per row, none when all agree.
QStringList adjustmentsWithoutLine(Connection &year);

}  // namespace BillAdjustments
