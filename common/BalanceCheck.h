#pragma once

#include "common/YearContext.h"

#include <QDate>
#include <QStringList>
#include <optional>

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

// Every posting the stored documents make, as (ledger, amount) rows, one per
// ledger and source (one posting of one table: a header's party, its account, a
// tax slot's ledger, a line's CGST ...): the balances worked out afresh are each
// ledger's opening plus the sum of its rows. Each table is read once or twice
// whatever the postings of its rows (the postings that follow from a few columns,
// the account and the tax codes, are worked out from the rows summed per those
// columns), so the query reads about the rows the year holds.
QString documentPostingsQuery(const AdjustmentLedgers &special);

// Which trading documents and single-line vouchers a posting query takes: by
// default every one of the year, as the checks count them; the data post takes
// those of its dates and ticked kinds.
struct DocumentSelection {
    QDate from, to;  // both null: every date
    QStringList tradingHeaders{QStringLiteral("Inv_Mast"), QStringLiteral("Db_Mast"), QStringLiteral("Pur_Mast"),
                               QStringLiteral("Cr_Mast")};
    std::optional<QStringList> singleLineKinds;  // none: every EntryType
    bool everyDate() const { return from.isNull() && to.isNull(); }
    // "h.BillDate >= '2024-04-01' AND h.BillDate <= '2025-03-31'"; empty for every date.
    QString periodCondition(const QString &dateColumn) const;
};
// The (ledger, amount) rows of the selected trading documents with their taxes,
// of the unregistered-dealer bills (always, within the dates) and of the
// single-line vouchers.
QString tradingPostingsQuery(const DocumentSelection &selection);
// The (ledger, amount) rows of the kasar and TDS of every bill adjustment of a
// receipt ("C") or payment ("D"); an advance's ("AD" in its entry key) settles
// its bill alone and posts none.
QString adjustmentPostingsQuery(const AdjustmentLedgers &special);

// Also lists the postings to a ledger missing from Master. The form with a
// company-year context takes the kasar and TDS ledgers of its automatic journals.
QStringList ledgerBalanceDifferences(Connection &year, const YearContext &context);
QStringList ledgerBalanceDifferences(Connection &year, const AdjustmentLedgers &special);
// The stock the trading lines move, one row per item (item, qty, value):
// purchases and credit notes in, sales and debit notes out; a line of no
// document (MainAuto 0) moves none. With `database`, the lines of that year
// database are read by name (another year's, from this year's connection).
QString stockMovesQuery(const QString &database = QString());
QStringList itemStockDifferences(Connection &year);
// What the bill adjustments settle, summed by `keyColumn` (bautotrno: per bill,
// trsubtrno: per voucher line) as `received`: a "P" adjustment adds its amount,
// kasar and TDS, any other mark takes them off. `condition` (with its WHERE)
// narrows the adjustments summed.
QString settledQuery(const QString &keyColumn, const QString &condition = QString());
// Bill amounts of the trading documents' outstanding rows (and a purchase's bill
// number, party, date and side), a document bill code no document holds or two
// hold, every bill's received amount against its adjustments, every bill raised
// by a voucher line against that line (reference number, party, amount; none
// without its line), and every adjustment's bill present.
QStringList billDifferences(Connection &year);
// The header totals of the GST trading documents, sales, purchases and notes,
// and of the VAT-period sales (AMOUNT, TAXAMT, TAXAMT1 and on, GrossAmount,
// OtherAmount, NetAmount), against their lines and other-tax slots; and of the
// unregistered dealers' vouchers (Amount, TaxAmt, NetAmount, TotQty) against
// their lines and their GST's components.
QStringList documentTotalDifferences(Connection &year);

// The rows of a check's query as its readable lines, "column=value, ..." each,
// Null as "Null".
QStringList differenceLines(const ResultData &rows);
