#pragma once

#include "common/YearContext.h"

#include <QStringList>

class Connection;
struct ResultData;

// Checks that the running figures agree with the stored documents: every
// ledger's closing balance, every item's stock and every bill's outstanding row
// are worked out afresh from the documents and compared with what is stored.
// Each answers one readable line per row that differs; none when all agree.
//
// The documents counted are the trading documents (sales, purchases, debit and
// credit notes, unregistered-dealer bills), the single-line vouchers and the
// multi-line vouchers, and the kasar and TDS of the bill adjustments of
// receipts and payments.

// The company's kasar and TDS ledgers (0: none), which the bill adjustments'
// kasar and TDS post to.
struct AdjustmentLedgers {
    int kapatAuto = 0;
    int tdsAuto = 0;
};

// Every posting the stored documents make, as (ledger, amount) rows: the
// balances worked out afresh are each ledger's opening plus the sum of its rows.
QString documentPostingsQuery(const AdjustmentLedgers &special);

// Also lists the postings to a ledger missing from Master. The form with a
// company-year context takes the kasar and TDS ledgers of its automatic journals.
QStringList ledgerBalanceDifferences(Connection &year, const YearContext &context);
QStringList ledgerBalanceDifferences(Connection &year, const AdjustmentLedgers &special);
QStringList itemStockDifferences(Connection &year);
// Bill amounts of the trading documents' outstanding rows (and a purchase's bill
// number, party, date and side), a document bill code no document holds or two
// hold, every bill's received amount against its adjustments, every bill raised
// by a voucher line against that line (reference number, party, amount; none
// without its line), and every adjustment's bill present.
QStringList billDifferences(Connection &year);
// The header totals of the GST trading documents, sales, purchases and notes,
// and of the VAT-period sales (AMOUNT, TAXAMT, TAXAMT1 and on, GrossAmount,
// OtherAmount, NetAmount), against their lines and other-tax slots.
QStringList documentTotalDifferences(Connection &year);

// The rows of a check's query as its readable lines, "column=value, ..." each,
// Null as "Null".
QStringList differenceLines(const ResultData &rows);
