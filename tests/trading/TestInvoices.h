#pragma once

#include "trading/TradingKind.h"
#include "trading/TradingLine.h"
#include "trading/TradingStore.h"

#include <QList>
#include <optional>

class Connection;

// Trading documents as the tests key them: lines worked out by the engine from
// what an operator types, and the document value a window would hand the store
// (its header's columns and its lines, as data) holding those figures.
struct TestLine {
    long item = 0;
    long slab = 0;
    TradingLine figures;
};

// The header as the tests key it.
struct TestHeader {
    long id = 0;  // 0 for a new document
    QString billNo;
    QString billDate;              // "dd/mm/yyyy"
    std::optional<int> billType;   // none: no GST type chosen
    long partyAuto = 0;
    long acAuto = 0;
    QString series;
    QString partyBillDate;
    QList<long> removedLineIds;
    long voucherRate = 0;  // a voucher taxed as a whole
};

struct TestInvoice {
    const TradingKind *kind = nullptr;
    TestHeader document;
    QString gstType = QStringLiteral("GST");
    QList<TestLine> lines;
    QList<Decimal> otherTaxes;
    // Purchases: the supplier's bill number, and the INVTAX rows of the other-tax
    // slots T1.. that hold otherTaxes' amounts (0 where none is given).
    QString partyBillNo;
    QList<long> otherTaxIds;
};

// The slab's rates (FormMast) and the item's cess (ItemMaster), 0 where missing.
TaxRates ratesOf(Connection &year, long slab, long item);

// A line keyed as qty, rate, Disc% (and MRP), then worked and taxed.
TestLine keyLine(Connection &year, const TradingKind &kind, long item, long slab, const char *qty, const char *rate,
                 const char *discPer = "0", const char *mrp = "0", const QString &gstType = QStringLiteral("GST"));

// The document as the window would hand it to the store: the header's columns
// (the number, date, GST type, party and account, the entry mode, the totals from
// the lines, the other-tax slots) and each line a new row of the kind's grid
// columns (its item, tax code and figures).
TradingDocument documentOf(const TestInvoice &invoice);

// The stored lines of a document as its window's grid holds them after an edit:
// each stored line with the given columns changed ("Qty = 20, Amount = 2000";
// "Qty = Qty" changes nothing).
LineGrids::Rows storedLinesChanged(Connection &year, const TradingKind &kind, long id, const QString &assignments);

// The invoice saved through the store for the company year of the context.
TradingStore::Saved saveInvoice(Connection &year, const YearContext &context, const TestInvoice &invoice);
