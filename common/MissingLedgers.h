#pragma once

#include <QString>

#include <optional>

class Connection;

// The documents of a year that name a ledger no row of Master holds: a year kept
// from before the stores checked every row a save names may hold a bill whose
// party another workstation deleted while it was open. What such a document
// posts goes to no ledger, and the books no longer balance. The runs that post
// or sum the ledgers (the data post, the final accounts, the year end) ask here
// first and stop before they write anything, naming the document for the
// operator to mend.
//
// An id left empty (0 or Null) names nothing and is never a finding, whatever
// the kind of the document.
namespace MissingLedgers {

// What a run asks about, as a set of these.
enum Scope : unsigned {
    // What posts to the ledgers' balances: the trading documents' party, account
    // and other-tax ledgers (through the other taxes they take), the GST rates'
    // ledgers their lines take, the unregistered dealers' bills, the single-line
    // vouchers, the multi-line vouchers' headers and lines (the program's own
    // journals apart: the kasar and TDS ones come from the adjustments, the
    // closing ones from Para Entry), the adjustments' parties and the company's
    // kasar and TDS ledgers where an adjustment takes kasar or TDS.
    Postings = 1,
    OpeningBills = 2,  // the opening bills (op_flag 1 or -1)
    OtherBills = 4,    // every other outstanding bill
    Parameters = 8,    // Para Entry's ledgers
    BankItems = 16,    // the opening uncleared bank items
    // Para Entry's partners' capital ledgers (type E), which the profit and loss
    // journal posts to; the other rows' ledgers are only read.
    PartnersCapitals = 32,
};

// The company's kasar and TDS ledgers (0: none), which the adjustments' kasar and
// TDS post to.
struct Special {
    long long kasar = 0;
    long long tds = 0;
};

struct Finding {
    QString named;  // "Cash Receipt 12 dated 05/01/2026 names a Party ledger that is no longer stored (id 57)"
    QString mend;   // "Open it, pick the ledger again with F10 and save it"
    long long id = 0;
    // "<named>: <stopped>. <mend>, then <again>."
    QString words(const QString &stopped, const QString &again) const;
};

// The one statement over the year that answers the ledger ids named and not
// stored (every column's ids taken once and looked up in Master together), or
// no row; empty for an empty scope. An id it answers may be named only where it
// does not count (the program's own journals): first() then finds nothing.
QString statement(unsigned scope, const Special &special);

// The first finding in a fixed order (documents, then bills, parameters and
// bank items), or none. One statement while the year has none; when it has,
// a statement per place until the first that names one, and one to name the
// document.
std::optional<Finding> first(Connection &year, unsigned scope, const Special &special);

// first(), refusing (DocumentRefused) in its words() when there is one.
void refuse(Connection &year, unsigned scope, const Special &special, const QString &stopped, const QString &again);

}  // namespace MissingLedgers
