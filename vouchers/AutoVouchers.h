#pragma once

#include "common/AutoVoucherSettings.h"
#include "platform/Decimal.h"

#include <QString>
#include <QStringList>
#include <vector>

class Connection;

// The kasar and TDS of bill adjustments, and the automatic journals (entry letters
// K and T) that collect them.
//
// A receipt or payment line adjusted against a party's bills may carry, per bill,
// a kasar amount (kapatamt) and a TDS amount (tdsamt). Kapat_Post and TDS_Post
// move them between the party and the company's kasar ledger (KapatAuto) or TDS
// ledger (TdsAuto) when the adjustments are written or removed. The automatic
// journals record the same amounts as vouchers, one journal per group of the
// company's grouping style, and post no balance themselves: the voucher save
// raises them, its edit and delete lower them again.
//
// Every routine writes on the connection it is given and joins the caller's
// transaction: a row's two sides, a journal's header and lines, all or none.
// Amounts change by statements relative to what is stored ("cl_bal =
// ROUND(cl_bal + x, 2)", "amount = amount - x"), never read and written back, so
// the saves of several workstations into one journal all count. A journal is
// found or made inside the year's save turn (DocumentSave), so one key never gets
// two headers.

// One adjustment row of B_Mast, as these routines read it.
struct BillAdjustment {
    QString billNo;      // as stored, blanks kept
    QString date;        // the voucher's date, "dd/mm/yyyy"
    long party = 0;      // the party's ledger (Master.AutoTrNo)
    Decimal kapatAmt;
    Decimal tdsAmt;
    QString entryType;   // "C" a receipt's line, "D" a payment's; others post nothing
};

// The adjustment rows of one voucher line (B_Mast.trsubtrno), as the bill page
// holds them.
std::vector<BillAdjustment> lineAdjustments(Connection &year, const QString &lineKey);

// Moves the kasar of the rows between KapatAuto and each row's party: exactly
// "MINUS" takes it back (ledger less, party more), any other text posts it
// (ledger more, party less). A receipt posts with "PLUS" and takes back with
// "MINUS", a payment the other way round. Rows of neither "C" nor "D" (a journal
// line's) and rows without kasar change nothing; a ledger of 0 loses its side.
void Kapat_Post(const std::vector<BillAdjustment> &rows, const QString &act, const AutoVoucherSettings &settings,
                Connection &year);
// The same for the TDS, on TdsAuto.
void TDS_Post(const std::vector<BillAdjustment> &rows, const QString &act, const AutoVoucherSettings &settings,
              Connection &year);

// The key and date of a row's automatic journal: per bill "K", the bill number and
// the party (K12537, the adjustment's date); per year "K", the calendar year of
// the adjustment date and the party (K202437, the year's end); per month "K", the
// month and the party (K0637, the month's last day). Another style gives the
// empty key and leaves autoVoucherDate as it was. The parts are joined without a
// separator, as the stored journals were keyed: bill 12 of party 537 and bill 125
// of party 37 share K12537.
QString Kapat_AutoNo(const QString &billNo, const QString &date, long party, const AutoVoucherSettings &settings,
                     QString &autoVoucherDate);
QString TDS_AutoNo(const QString &billNo, const QString &date, long party, const AutoVoucherSettings &settings,
                   QString &autoVoucherDate);

// The automatic journal's header as its lines copy it.
struct AutoVoucherHeader {
    QString key;
    QString dbAcc;  // empty: Null
    QString crAcc;
    QString trNo;
};

// After a voucher's save (new or edited) and after the cancel of an edit: for
// every adjustment row of the voucher with kasar (TDS) above 0, of a receipt or a
// payment, in the order the rows were saved, the journal of its group is made
// (numbered by Get_Trno, debit account the "JV A/C" ledger) or raised by the
// row's amount, and so are its lines.
void Kapat_Entry_Save(const QString &voucherKey, const AutoVoucherSettings &settings, Connection &year);
void TDS_Entry_Save(const QString &voucherKey, const AutoVoucherSettings &settings, Connection &year);

// The lines of the row's journal: inserted with the header's accounts and number
// when the journal has none, else raised by the row's amount. Line 001 is the
// first party's (credit for a receipt, debit for a payment), line 002 the kasar
// (TDS) ledger's on the other side; a TDS journal has no line 002 while TdsAuto is
// 0. Another party whose key is the same (K12537 of bill 125 of party 37 and of
// bill 12 of party 537) gets a line of its own, numbered after the last.
void Kapat_Dtl_save(const AutoVoucherHeader &header, const BillAdjustment &row, const QString &autoVoucherDate,
                    const AutoVoucherSettings &settings, Connection &year);
void TDS_Dtl_save(const AutoVoucherHeader &header, const BillAdjustment &row, const QString &autoVoucherDate,
                  const AutoVoucherSettings &settings, Connection &year);

// At the edit and the delete of a voucher: the same rows lower their journals'
// headers, their party's line and the ledger line again. A journal brought to 0
// is kept.
void Kapat_Entry_Update(const QString &voucherKey, const AutoVoucherSettings &settings, Connection &year);
void Tds_Entry_Update(const QString &voucherKey, const AutoVoucherSettings &settings, Connection &year);
void Kapat_Dtl_Update(const QString &key, const BillAdjustment &row, const AutoVoucherSettings &settings, Connection &year);
void TDS_Dtl_Update(const QString &key, const BillAdjustment &row, const AutoVoucherSettings &settings, Connection &year);

// The data post's last step: every K and T journal deleted and made again from
// the adjustments, in the caller's transaction. B_Mast is read once; its rows of
// a receipt or payment ("C" or "D" in any case) with kasar (TDS) above 0 are
// grouped by Kapat_AutoNo (TDS_AutoNo), a style other than B, Y, M keying none.
// A journal's header and its kasar (TDS) ledger's line 002 carry the group's sum,
// the header dated as its last row's journal date, line 002 as its first's and
// on the side opposite to it; each party has a line of its own (the first 001,
// others 003 on) with its sum, dated and sided by its first row, as the saves
// leave them. Numbered by one draw on the journal counter in the order the keys
// first occur (each row's kasar before its TDS), written a few statements in
// all. Answers the number of journals raised.
int raiseAutoVouchersAgain(Connection &year, const AutoVoucherSettings &settings);

// An SQL condition, true when the voucher whose key is the SQL expression given
// has a row that Kapat_Entry_Save or TDS_Entry_Save would post (and the
// Entry_Update routines take out): kasar (TDS) above 0 of a receipt or a payment,
// under a style that keys journals. Empty when neither style keys journals: then
// no voucher has such a row.
QString automaticJournalRowsCondition(const QString &voucherKeySql, const AutoVoucherSettings &settings);

// The automatic journals against the adjustments: one line per K or T key with
// two headers, or whose header, party lines and line 002 differ from each other
// or from the kasar (TDS) of its receipt and payment adjustments summed by the
// key rule; and one per party of a journal without exactly one line carrying that
// party's adjustments. None when all agree.
QStringList autoVoucherDifferences(Connection &year, const AutoVoucherSettings &settings);
