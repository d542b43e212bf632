#pragma once

#include <QString>
#include <vector>

// The six kinds of single-line voucher (one row of TranEntry each): cash payment
// and receipt, journal payment and receipt, bank receipt and payment. One window
// serves them all; everything in which they differ is in this table, and nothing
// else of the window looks at which kind it is.
struct SingleLineKind {
    // A ledger box's lookup: its query, the dialog's title, the column whose value
    // comes back as the name, and the account type handed over (empty: not set).
    struct Lookup {
        QString query;
        QString title;
        QString nameColumn;
        QString accountType;
    };
    // Where a box stands in the data frame: its row, and whether it sits beside
    // the box before it (a voucher date beside its number, a cheque date beside
    // its number).
    enum class Box { EntryType, Ledger, Number, Date, Party, Amount, Narration, BankBranch, ChequeNo, ChequeDate };

    QString window;        // "frmCPEntry"
    QString menuCaption;   // "Cash Payment Entry"
    QString title;         // LblTitle
    QString entryType;     // "CP"
    bool payment = false;  // payments post the party's debit (direction 0), receipts the reverse
    bool cash = false;     // a cash window: its own ledger is a cash ledger, proposed by Add
    QString ledgerCaption;  // Label21
    QString numberCaption;  // Label9
    QString dateCaption;    // Label1
    QString amountCaption;  // Label4
    Lookup ledgerLookup;    // txt(1)
    Lookup partyLookup;     // txt(3)
    QString viewTitle;
    QString viewQuery;
    bool hasBankBranch = false;   // txt(6)
    bool hasCheque = false;       // txt(7), MSK(1)
    bool chequeIsNumber = false;  // txt(7) takes only the keys of a number box
    bool proposesCheque = false;  // a chosen bank proposes its next cheque number while adding
    bool showsDayName = false;    // Label6 beside the voucher date
    QString emptyAmountMessage;
    // The data boxes in tab order, and those that sit beside the box before them.
    std::vector<Box> tabOrder;
    std::vector<Box> besidePrevious;

    // " Where EntryType='CP'": the filter of every query and record routine.
    QString filter() const;
    // The direction of Update_Voucher_Balance that applies the voucher, and the one
    // that takes it off (PartyAuto first, LedgerAuto second).
    int applyDirection() const { return payment ? 0 : 1; }
    int reverseDirection() const { return payment ? 1 : 0; }
    // The newest voucher's id, the number of vouchers of the kind.
    QString maxIdQuery() const;
    QString countQuery() const;
};

namespace SingleLineKinds {

// The six kinds, in the order of the "&Account Entry" menu.
const std::vector<SingleLineKind> &all();
// The kind a window name stands for ("frmBR"); null when none does.
const SingleLineKind *byWindow(const QString &window);

}  // namespace SingleLineKinds
