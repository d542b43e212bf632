#pragma once

#include <QDate>
#include <QString>

class Connection;

// The routines that keep ledger balances (Master.cl_bal), item stock
// (ItemMaster.ClQty, ClValue) and bill outstanding (A_Mast) current at every save.
//
// Every change is one relative update run by the server ("cl_bal = ROUND(cl_bal +
// x, 2)"), never a balance read and written back, so that the postings of several
// workstations all take effect. Each routine runs inside a transaction: its own,
// or the document save's it joins, so a document is posted whole or not at all.
// A document that cannot be posted (no party, no amount) is refused with
// DocumentRefused before any statement is sent.
//
// Directions: 0 debits the party and credits the tax ledgers and the account
// (a sale, a purchase return, a payment); 1 the other way round. For stock, 0
// takes out and 1 puts in. A form applies a document with the direction of its
// kind and takes it off with the other.

// The period of the data post: document id 0 (any id below 1) posts every
// document whose date lies in it.
struct PostingPeriod {
    QDate from;
    QDate to;
};

void Update_Bill_Balance(const QString &headerTable, const QString &linesTable, Connection &connection, int direction,
                         const QString &partyColumn, const QString &accountColumn, const QString &linkColumn,
                         const QString &keyColumn, long documentId, const PostingPeriod &period = {});

void Update_Urd_Balance(const QString &headerTable, int direction, const QString &partyColumn,
                        const QString &accountColumn, const QString &keyColumn, long documentId, Connection &connection,
                        const PostingPeriod &period = {});

void Update_Voucher_Balance(const QString &table, int direction, const QString &firstLedgerColumn,
                            const QString &secondLedgerColumn, const QString &condition, const QString &keyColumn,
                            long documentId, Connection &connection, const PostingPeriod &period = {});

void Update_Item_Stock(const QString &linesTable, const QString &linkColumn, long documentId, int direction,
                       Connection &connection);

// Creates or refreshes the outstanding bill (A_Mast) of trading documents, keyed
// by their bill code; the received amount of an existing bill is left as it is.
// Document id 0 writes the bills of every header of the table.
void Update_Bill_Outstanding(const QString &headerTable, long documentId, int purchaseFlag,
                             const QString &billNoColumn, const QString &billDateColumn, const QString &partyColumn,
                             const QString &amountColumn, Connection &connection);
