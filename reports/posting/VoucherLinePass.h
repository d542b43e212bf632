#pragma once

#include "platform/Decimal.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>

class Connection;
class LedgerRowWriter;

// A line-by-line way of bringing multi-line voucher lines into the work tables: every
// line in date order, its credited and debited ledgers each, when selected, a
// Ledger row inside the period or a move of the ledger's TempMast balance before
// it. No report runs it; the ledger report's engine keeps it beside its run.
class VoucherLinePass {
public:
    VoucherLinePass(Connection &master, Connection &year, const QString &selectionMark, int runCompNo,
                    LedgerRowWriter &rows);

    // The lines from the first to the last day of the period, both included;
    // earlier lines go into the balances, later ones are skipped.
    void Voucher_Line_Posting(const QDate &first, const QDate &last);
    // True when the ledger carries the mark (letter case counting) in the year's Master.
    bool Chk_Selected_Account(int ledger);
    // The key of a ledger's rows: the company in three digits and the ledger (7 and 5 give 0075).
    QString key(int ledger) const;

private:
    void loadSelected();
    void loadNames();
    void writeBalances();

    Connection *master_;
    Connection *year_;
    QString mark_;
    int runCompNo_;
    LedgerRowWriter *rows_;
    bool selectedRead_ = false;
    QSet<int> selected_;
    bool namesRead_ = false;
    QHash<int, QString> descriptions_;  // "[CODE] NAME" of each ledger, when both are there
    QHash<int, Decimal> balances_;      // the moves of the earlier lines, per ledger, in the order met
    QList<int> balanceOrder_;
};
