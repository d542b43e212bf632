#pragma once

#include <QString>

class Connection;
class LedgerRowWriter;
class SelectedAccounts;
struct PostingInputs;

// The purchases and expenses of unregistered dealers under reverse charge
// (PurMast) in the ledger work table: the voucher's amount before tax credited to
// the dealer and debited to the purchase or expense ledger, each when selected.
// The ledger report's run only; the day book posts nothing from PurMast.
class RcmPosting {
public:
    RcmPosting(Connection &year, const PostingInputs &inputs, SelectedAccounts &accounts, LedgerRowWriter &rows);

    // drCrAmtFld names the side of the purchase or expense ledger ("DEBIT" in the run).
    void RCMPosting(const QString &drCrAmtFld = QStringLiteral("DEBIT"), const QString &typeTra = QStringLiteral("RCM"));

private:
    Connection *year_;
    const PostingInputs *in_;
    SelectedAccounts *accounts_;
    LedgerRowWriter *rows_;
};
