#pragma once

#include "platform/db/DbValue.h"

#include <QString>
#include <vector>

class Connection;
class LedgerRowWriter;
class SelectedAccounts;
class VoucherPosting;
struct PostingInputs;

// The single-line cash, bank and journal vouchers (TranEntry) in the ledger work
// table: the party and the cash, bank or journal account (LedgerAuto) each get a
// row when selected, or a move of their total before the period.
class SingleLineVoucherPosting {
public:
    // One kind of voucher as the run posts it: its entry type, the side word of its
    // LedgerAuto account and the type code of its rows.
    struct Kind {
        QString entryType;   // "CR"
        QString drCrAmtFld;  // "DEBIT": LedgerAuto debited, the party credited
        QString typeTra;     // "CRec"
    };
    // The run's six kinds in the order it posts them.
    static const std::vector<Kind> &kinds();

    SingleLineVoucherPosting(Connection &year, const PostingInputs &inputs, SelectedAccounts &accounts,
                             LedgerRowWriter &rows);

    // Ledger-report copy: every kind from one read of the vouchers up to the to-date.
    void TranEntryPosting();
    // The day book: the same vouchers onto the cash ledger, by the voucher posting's
    // day-book rule.
    void postDayBook(VoucherPosting &vouchers);
    // One voucher row of the query.
    void postVoucher(const Kind &kind, const std::vector<DbValue> &row);

private:
    std::vector<std::vector<DbValue>> read() const;
    // One voucher row as the second report dialog's run posts it.
    void postSecondReport(const Kind &kind, const std::vector<DbValue> &row);

    Connection *year_;
    const PostingInputs *in_;
    SelectedAccounts *accounts_;
    LedgerRowWriter *rows_;
};
