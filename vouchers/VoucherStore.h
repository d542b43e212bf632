#pragma once

#include "common/YearContext.h"
#include "platform/Decimal.h"
#include "platform/db/Connection.h"
#include "vouchers/VoucherLines.h"

#include <QString>
#include <QStringList>
#include <optional>

class Connection;

// Writing multi-line vouchers (bank and cash receipts and payments, journals):
// save, the take-out of an edit, the cancel of an edit, delete, and the return
// of an edit a workstation abandoned. Each is one unit of work (runDocumentSave):
// the header row, the lines, the ledger postings and the call points of the
// bill-wise adjustment and the automatic journals are applied together or not
// at all. Each takes the company-year context it writes for: the short year of
// new keys and of the program's own journals, the automatic journals' settings
// and the operator.
//
// Every ledger change is relative ("cl_bal = ROUND(cl_bal + x, 2)"), so other
// workstations' postings to the same ledger between our read and write stay.
//
// An edit takes the voucher out of its ledgers when it starts (the header row's
// InEdit is then 1); the save of the edit posts the voucher as edited, Cancel
// puts the stored voucher back. A voucher held so is out of the ledgers until
// its Save or Cancel. The hold is the workstation's session's (a server lock on
// the row, as RowEditLock holds other records): a workstation that stopped in its
// edit holds nothing, and the next one that opens the voucher, or the voucher
// window, or the lock reset, puts it back; a live workstation keeps it.
namespace VoucherStore {

// The header of the voucher being saved, as the window's boxes hold it.
struct Header {
    long long id = 0;          // CurrentId: the reserved or edited row
    bool adding = true;
    QString type;              // Text1(0)
    QString book;              // Text1(1)
    QString ledgerCode;        // Text1(2); a journal's is "JV A/C"
    QString narration;         // Text1(4)
    QString date;              // dd/mm/yyyy
    QString number;            // MyTrno
    Decimal amount;            // MyNumAmt
    QString entryLetter;
    bool debitHeader = true;
};

struct Saved {
    QString voucherKey;
    std::optional<Decimal> headerBalance;  // the header ledger's balance after; none for a journal
    // The voucher as stored, read at the end of the save's own unit of work, for
    // the window to show without reading it back: the header row (id, autotrno,
    // typetra, fd_type, db_acc, cr_acc, tr_des, tr_date, amount, tr_no), and the
    // lines with their ledgers' balances after the save and the ledgers of the
    // header and of its book.
    ResultData header;
    VoucherLines::StoredShown shown;
};

// Saves the voucher: the header row written (keyed when new), the stored lines
// rewritten from the grid (a line with an excise serial updated in place, a
// stored line no longer on the grid deleted with its adjustments), the header
// ledger and every line's ledger posted. Lines with neither ledger nor amount
// are left out. Refused with DocumentRefused, before anything is written, for a
// date that is no date or lies outside the context's year, an amount that is no
// number, a text longer than its column, a header or line code naming no ledger,
// a line with an amount and no ledger, and more than 999 lines. Throws with
// nothing applied when anything fails. A new voucher's reservation lock is given
// back in the call that commits.
Saved save(Connection &year, const YearContext &context, const Header &header, const VoucherLines::Rows &lines);

enum class EditOutcome {
    Taken,          // held by this workstation; the voucher is out of its ledgers
    Held,           // "Some One is using this Record.. So you can't Edit it.. !!!!"
    Automatic,      // kasar, TDS or depreciation journal
    ProfitAndLoss,  // the year's closing journal
    Reposting,      // a bank or cash header without a ledger
    Gone,
};
struct EditTaken {
    EditOutcome outcome = EditOutcome::Gone;
    std::optional<Decimal> headerBalance;
};
// The start of an edit: the row's server lock taken for this workstation's
// session (Held while a live workstation has it), then the row taken by one
// conditional update (InEdit 0 or Null to 1) and the stored voucher taken out of
// its ledgers and of the automatic journals, in one unit of work. A voucher left
// taken out by a workstation that stopped in its edit is put back first.
EditTaken takeForEdit(Connection &year, const YearContext &context, long long id);

// Cancel of an edit: the adjustments of lines never saved go first; then the
// stored voucher goes back into its ledgers and the automatic journals and the
// row is freed, in one unit of work. A row the lock reset freed meanwhile is
// already back. Answers the header ledger's balance (none for a journal).
std::optional<Decimal> cancelEdit(Connection &year, const YearContext &context, long long id,
                                  const QStringList &unsavedLineKeys);
// The refusal of an edit's save whose voucher a reset put back into its ledgers
// while the workstation's session was away (its hold lost, nobody having taken
// it): "This voucher was put back into its ledgers while your connection ...".
QString putBackWhileAwayMessage();

// An edit left without its Cancel's put-back (the server could not be reached):
// the hold given up, so that no session made later takes it back. The voucher
// stays out of its ledgers, its flag 1, until the next workstation that edits or
// deletes it or opens the voucher window puts it back, as a stopped
// workstation's edit.
void leaveEdit(Connection &year, long long id);

enum class DeleteOutcome {
    Deleted,
    Held,
    Protected,
    Gone,
    NotAllowed,  // the operator has not the voucher entry's delete right (after its message)
};
// What Delete would meet before it asks the operator: Deleted when it may go on.
DeleteOutcome deleteCheck(Connection &year, const YearContext &context, long long id);
struct Deleted {
    DeleteOutcome outcome = DeleteOutcome::Gone;
    std::optional<Decimal> headerBalance;
};
// Delete, for an operator with the voucher entry's delete right (read on the
// master database): the row taken by one conditional update, the header and line
// postings and the automatic journals reversed, every stored line's adjustments
// given back, then the lines and the row deleted; one unit of work.
Deleted remove(Connection &master, Connection &year, const YearContext &context, long long id);

// The lock reset's part for vouchers: every voucher held by an edit that no
// workstation finished goes back into its ledgers and automatic journals and is
// freed, each in one unit of work, without the adjustments of the lines the edit
// added and never saved; then the lines left open on the bill page are put back,
// the abandoned Adds' lines taken back (takeBackAbandonedLines) and their
// reserved rows removed. Answers how many vouchers were returned.
int putBackAbandonedEdits(Connection &year, const YearContext &context);
// Its first part alone: every voucher whose edit's workstation stopped (its InEdit
// 1, its server lock free) back into its ledgers and automatic journals and freed;
// a live workstation's edit is kept. Answers how many were returned.
int putBackStoppedEdits(Connection &year, const YearContext &context);

// The bill page saves a line's adjustments before the voucher stores the line.
// Those of an Add or an edit that ended without its save (the workstation
// stopped) are taken back, bills, kasar and TDS, once no Add or edit holds their
// voucher: each voucher's in one unit of work, a saved voucher's automatic
// journals built again without them. Vouchers whose edit's workstation stopped are
// put back first (putBackStoppedEdits). The voucher window runs it when it opens;
// the lock reset after it has returned the abandoned edits. Answers the lines
// taken back.
int takeBackAbandonedLines(Connection &year, const YearContext &context);

// Alt+N on a journal's debit line without a serial: the serial of the excise
// register whose account is the line's ledger, taken and advanced by one in one
// unit of work on the master database, and written onto the stored line. None
// when the company's year has no register row or no register has the ledger.
std::optional<long long> takeExciseSerial(Connection &master, Connection &year, int company, const QString &finYear,
                                          long long ledgerId, const QString &lineKey);

}  // namespace VoucherStore
