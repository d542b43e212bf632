#pragma once

#include "platform/Decimal.h"
#include "platform/db/DbValue.h"
#include "vouchers/VoucherCallPoints.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

class Connection;
struct AutoVoucherSettings;

// Keeping the bill-wise adjustments of voucher lines in step with their voucher:
// taking a line's or a voucher's adjustments back, the checks the line grid asks
// when a line's amount or party changes, and the outstanding bills that journal
// lines marked "Y" raise under their own line key.
//
// Every routine writes on the connection it is given and joins the caller's unit
// of work (runDocumentSave): a take-back is whole or not at all. Bills change by
// relative updates by their key, never by a received amount read and written
// back, so adjustments made meanwhile at other workstations all count.

// The bill's received amount moves by delta: "rec_amt = ROUND(rec_amt + delta, 2)"
// on the bill's key. A key no bill has changes nothing; answers the rows changed.
long long adjustBillReceived(Connection &year, const QString &billKey, const Decimal &delta);

// Remove_BMaster_Rec: every adjustment of the line goes back out of its bill (a
// "P" row lowers the bill by amount + kasar + TDS, any other raises it), the
// kasar and TDS postings are taken back (a receipt's with "MINUS", a payment's
// with "PLUS"; a journal's carry none), then the line's B_Mast rows and the bill
// the line raised (A_Mast keyed by the line key) are deleted. A bill that no
// longer exists is skipped. Refused with DocumentRefused, nothing changed, when
// the bill the line raised is still adjusted by other entries.
void Remove_BMaster_Rec(const QString &voucherType, const QString &lineKey, const AutoVoucherSettings &settings,
                        Connection &year);

// Bmaster_deletion: the same for every stored line of the voucher being deleted.
// Adjustments between lines of the voucher itself do not hold up its bills; those
// of other entries do (DocumentRefused, nothing changed).
void Bmaster_deletion(const QString &voucherType, const QString &voucherKey, const AutoVoucherSettings &settings,
                      Connection &year);

// The message of a take-back refused because the line's bill is adjusted elsewhere.
QString raisedBillInUseMessage(const QString &billNo);

// Amount_Change_Bmaster: true when the stored adjustments of the line for the
// party of the code add up (amounts only, kasar and TDS not counted) to more
// than the line's new amount; adjTotal receives that total whenever the line has
// such rows. A code that names no ledger answers false.
bool Amount_Change_Bmaster(const QString &partyCode, const QString &lineKey, const Decimal &amount, Decimal &adjTotal,
                           Connection &year);

// Party_Change_Bmaster: true when the line has stored adjustments and none of
// them is for the party of the code; adjParty receives the party id of the first
// of them (by bill number) whenever the line has rows.
bool Party_Change_Bmaster(const QString &partyCode, const QString &lineKey, QString &adjParty, Connection &year);

// Get_Party_Code: the code of the ledger with that id; empty when none.
QString Get_Party_Code(long long ledgerId, Connection &year);

// Add_Line_Bill: the outstanding bill of a journal line, keyed by the line key
// (line column 11), numbered by the line's reference ("Tr. No"), dated by the
// voucher, of the line's party, at the line's amount. A journal's credit line
// raises a purchase-type bill (purcflag 1), its debit line a sale-type bill
// (purcflag 0); a purchase bill's lines ("PB") are purchase type, a sale bill's
// ("SB") sale type; other vouchers raise none. A bill already under the line key
// is updated in place (number, date, party and amount; its received amount and
// kind stay).
void Add_Line_Bill(const QString &voucherType, const QString &side, long long partyId,
                   const std::vector<DbValue> &line, const QDate &voucherDate, Connection &year);

// The journal lines' call, once with every line of a save: Add_Line_Bill for a
// line marked "Y" (either case), and for a line that raised a bill before and is
// no longer marked, so that the bill stays in step with its line until the line
// goes. The bills the unmarked lines raised before are looked up once for all.
void followLineBills(const QString &voucherType, const std::vector<VoucherCallPoints::JournalLine> &lines, const QDate &voucherDate,
                     Connection &year);

// An SQL condition, true when the line whose key is the SQL expression given has
// adjustment rows or raised a bill: Remove_BMaster_Rec changes nothing for a
// line without either.
QString lineBillRowsCondition(const QString &lineKeySql);

// Add_SubMaster: the ledger's balance row read afresh (its closing balance); none
// when no ledger has the id. Every ledger of Master is its own balance row, so
// nothing is ever added.
std::optional<Decimal> Add_SubMaster(long long ledgerId, Connection &year);

// Get_Party_Type: the ledger's FlgType (B bank, C cash, R receivable, P payable,
// O common); empty for none or for no such ledger.
QString Get_Party_Type(long long ledgerId, Connection &year);

// Chk_Different_Party: in an edit only, true when the stored line of that key
// names another ledger than the code now in the line (a code of no ledger
// differs). A line added during the edit answers false.
bool Chk_Different_Party(bool editing, const QString &partyCode, const QString &lineKey, Connection &year);
