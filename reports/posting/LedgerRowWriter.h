#pragma once

#include "platform/db/DbValue.h"

#include <QString>
#include <vector>

class Connection;

// One posting line of the ledger work table as a posting procedure makes it. A
// column left Null keeps the table's default.
struct LedgerRow {
    DbValue compAuto;
    DbValue party;
    DbValue autotrno;
    DbValue fdDate;
    DbValue trno;
    DbValue typetra;
    DbValue fdDesc;
    DbValue debit;
    DbValue credit;
    DbValue amount;
    DbValue cauto;
    DbValue agnsAc;
    DbValue agnsCode;
    DbValue agnsName;
    DbValue chequeno;
    DbValue compParty;
    DbValue letterRec;  // the audit register's mark of a tax ledger's row
    // The account the line is named after, also where the row does not record it
    // (the day book): the day book leaves out the lines named after the journal ledger.
    int namedAfter = 0;
};

// Appends the rows of a run to the Ledger table of the master connection in
// batches of many rows per statement, in the order they were added.
class LedgerRowWriter {
public:
    explicit LedgerRowWriter(Connection &master, int batchRows = 1000) : master_(&master), batchRows_(batchRows) {}

    void add(LedgerRow row);
    // Writes what is still waiting.
    void flush();
    long long written() const { return written_; }
    // The day book drops every row named after this account (0: none).
    void setLeftOut(int account) { leftOut_ = account; }

    // A value the engine formed (ids, exact amounts, dates) or read from the
    // year's tables as the literal a work table's row takes: a text exactly as
    // read, a number exactly, Null as NULL.
    static QString text(const DbValue &v);
    static QString number(const DbValue &v);

private:
    Connection *master_;
    int batchRows_;
    int leftOut_ = 0;
    long long written_ = 0;
    std::vector<LedgerRow> pending_;
};
