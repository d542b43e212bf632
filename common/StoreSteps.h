#pragma once

#include <QString>
#include <functional>

class Connection;

// The named steps of a store's write: a document's save or delete. A store says
// which step it has reached just before that step's statements go to the server
// (or join the call that carries them), so a test can make the write fail at a
// step by its name, as a server that fails there would, without knowing the
// statements the step sends.
enum class StoreStep {
    ReadStored,       // "read stored": the document as stored read before anything is written
    TakeNumber,       // "take number": the document's number taken under its series' or table's lock
    WriteHeader,      // "write header": the header row
    WriteLines,       // "write lines": the lines written, and those the operator removed deleted
    Retax,            // "retax": stale lines taxed again, the header's totals from the lines
    PostLedger,       // "post ledger": the ledgers' closing balances
    PostStock,        // "post stock": the items' closing stock
    OutstandingBill,  // "outstanding bill": the document's outstanding bill
    DeleteDocument,   // "delete document": the header and its lines deleted
    // The multi-line vouchers' own steps.
    AdjustBills,        // "adjust bills": a line's bill-wise adjustments given back, a journal line's bills raised
    AutomaticJournals,  // "automatic journals": the kasar and TDS journals raised or lowered
};

// "post ledger" for StoreStep::PostLedger.
QString storeStepName(StoreStep step);

namespace StoreSteps {

// Called with each step a store's write on the connection reaches; throwing from
// it stands for the server failing at that step (the store's unit of work then
// rolls back). One hook a connection; an empty one removes it.
using Hook = std::function<void(StoreStep)>;
void setHook(Connection &connection, Hook hook);

// The store has reached the step on the connection.
void reached(Connection &connection, StoreStep step);

}  // namespace StoreSteps
