#pragma once

#include <QString>
#include <QStringList>

struct TradingKind;

// The floors of a trading document's save, shared by the sales and purchase
// benchmarks: the row changes a save makes, written raw.
namespace TradingFloors {

// The ledgers a document of the benchmark posts to: its party, its account and
// the CGST and SGST ledgers of its lines' rate; direction 1 credits the party (a
// purchase), -1 debits it (a sale, a debit note).
struct Ledgers {
    long party = 0;
    long account = 0;
    long cgst = 5;
    long sgst = 6;
    int direction = 1;
};

// The floor of a new 20-line document of the kind: the header, the 20 lines in
// one statement, the four ledgers' balances in one CASE, the 20 items' stock in
// one CASE and, with an outstanding bill, that bill, in one transaction. Its rows
// are numbered downwards from far above the window's own documents, which the
// server numbers upwards, with bill numbers that no number generator counts.
void newDocument(const TradingKind &kind, const Ledgers &ledgers, bool outstanding);

// The newest stored document of the kind and the rows an edit of its first line
// changes: the header, the line, the four ledgers, the item and the bill, moved
// up or down by one unit.
struct EditedRows {
    EditedRows(const TradingKind &kind, const Ledgers &ledgers);
    QStringList changes(int sign) const;
    long id = 0;
    long line = 0;
    QString code;
    QString header, lines;
    Ledgers ledgers;
};

// The floor of an edited document's save: its row changes in one transaction.
void sameRowChanges(const EditedRows &rows, int sign);

// What any save that takes the stored document's posting off from a read of it
// sends at the least: the save's turn, the stored document read (whole: as the
// store reads it; otherwise only what the posting needs), the row changes in one
// call, the commit with the turn's release. False when the read did not find 20 lines.
bool leastSaveThatReadsTheStoredBill(const EditedRows &rows, bool whole, int sign);

}  // namespace TradingFloors
