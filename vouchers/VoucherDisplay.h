#pragma once

#include "vouchers/VoucherLines.h"

#include <QString>
#include <QStringList>

class Connection;
class Recordset;

// What the voucher window shows of one voucher: the header boxes and labels, the
// type's settings and the lines. Worked out from the header row without a screen;
// the window copies it onto its controls.
struct VoucherShown {
    // The window's state that the show starts from and changes.
    QString voucherKey;
    long long id = 0;
    QString type;          // Text1(0)
    QString book;          // Text1(1)
    QString ledgerCode;    // Text1(2)
    QString ledgerName;    // lblLedgerName
    QString narration;     // Text1(4)
    QString date;          // MaskEdBox1(0): dd/mm/yyyy or "  /  /    "
    QString amount;        // MyNumAmt
    QString number;        // MyTrno
    QString balance;       // Label9
    QString ledgerCaption; // Label7
    QString title;         // Label20
    QString entryLetter;
    bool debitHeader = true;
    bool balanceShown = true;
    bool bankColumns = false;
    // The side the book or type gives a new line (only used while adding), and
    // whether it goes into the first row rather than the current one.
    QString lineSide;
    bool lineSideOnFirstRow = false;
    QString recordCount;   // Label4
    VoucherLines::Rows lines;
    // "Doc. Does not Exists..........." when the voucher's book is not in DocuMast.
    bool bookMissing = false;
};

// Fill_Entry: shows the current row of the header set over what was shown before.
// The books are the window's DocuMast rows. Header ledger: db_acc when set, else
// cr_acc; a ledger that is gone shows an empty code and keeps the name and the
// balance shown before; no ledger keeps code, name and balance. The balance is
// read fresh for the code shown. Then the type's settings and the book's ledger
// (Type_chk, Doc_Type), and the count of keyed vouchers the caller gives
// (VoucherQueries::keyedVoucherCount). With what a save answered of the voucher
// it stored, the lines and ledgers come from that and nothing is read.
VoucherShown Fill_Entry(Connection &year, const Recordset &header, Recordset &books, VoucherShown shown,
                        const QString &formMode, long long keyedCount,
                        const VoucherLines::StoredShown *stored = nullptr);
// Type_chk: heading, entry letter, side and the balance's visibility by the type.
void Type_chk(VoucherShown &shown);
// Doc_Type: the ledger caption, the bank columns, and the header ledger of the
// book; with an unknown book, bookMissing. The book's ledger is taken from
// `known` when it holds it, else read.
void Doc_Type(Connection &year, Recordset &books, VoucherShown &shown, const QString &formMode,
              const QHash<long long, VoucherLines::ShownLedger> *known = nullptr);
// Clear_Entry: the header boxes emptied for a new voucher or when none is left;
// the ledger name, its caption and the count stay.
void Clear_Entry(VoucherShown &shown);

// A date as the date box shows it: "dd/mm/yyyy", or "  /  /    " for none.
QString dateBoxText(const DbValue &date);
// A closing balance as the window shows it: signed, two places, no grouping.
QString balanceText(const DbValue &balance);
