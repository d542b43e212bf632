#pragma once

#include <QString>
#include <optional>

// What each voucher type means to the voucher window and to the keys of its
// vouchers: heading, entry letter, the side of the header ledger, the direction
// of the header posting, and how the header and the line grid look.
struct VoucherType {
    QString code;           // "BR", "BP", "CR", "CP", "MJ"
    QString title;          // the window's heading (Label20)
    QString entryLetter;    // the key's third character and entry_code
    bool debitHeader;       // the header ledger is debited (receipts, journals)
    bool balanceShown;      // the header ledger's balance (Label9) is shown
    QString stage;          // the header posting's direction, Find_Stg
    QString newLineSide;    // the side a new line takes
    bool bankColumns;       // bank name, branch and cheque are shown in the grid
};

// The type of a code, none for any other text (the heading then reads
// "Transaction Entry" and the letter and side stay as they were).
std::optional<VoucherType> voucherType(const QString &code);
inline const char *const OtherTypeTitle = "Transaction Entry";
inline const char *const DesignTitle = "BANK / CASH / MJ TRANSACTION ENTRY";

// "ADD" for BR and CR (the header ledger is debited), "MINUS" for every other code.
QString Find_Stg(const QString &code);

// The key of an entered voucher: the year's two digits, the entry letter and the
// header row's id in seven digits (more when the id has more): 24A0000123.
QString voucherKey(const QString &yearShort, const QString &entryLetter, long long headerId);

// Vouchers no operator may change, told by their key alone.
enum class ProtectedVoucher {
    None,
    Automatic,       // kasar or TDS journal: the key begins with K or T
    ProfitAndLoss,   // closing journal: the year's digits and "P&L"
    Depreciation,    // depreciation journal: the year's digits and "DEP"
};
ProtectedVoucher protectedVoucher(const QString &key, const QString &yearShort);
// The kasar and TDS journals, which Next and Previous step over.
bool isAutomaticVoucherKey(const QString &key);
