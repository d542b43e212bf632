#pragma once

#include "trading/TradingKind.h"
#include "trading/TradingLine.h"
#include "trading/TradingStore.h"

#include <QList>

class Connection;

// Trading documents as the tests key them: lines worked out by the engine from
// what an operator types, and the writers a window would hand the store (its
// header save and its line save), writing those figures.
struct TestLine {
    long item = 0;
    long slab = 0;
    TradingLine figures;
};

struct TestInvoice {
    const TradingKind *kind = nullptr;
    TradingDocument document;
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

// Save_Record's part: a new row for id 0 (with AddUser), then every header
// column, EditUser and the number given; the operator given is the user.
TradingHeaderWriter headerWriterFor(const TestInvoice &invoice, const YearContext::User &user);
// Save_Sub_Rows' part: each line a new row of the kind's lines table, its columns
// named by the kind's grid bindings.
TradingLinesWriter linesWriterFor(const TestInvoice &invoice);

// The invoice saved through the store for the company year of the context.
TradingStore::Saved saveInvoice(Connection &year, const YearContext &context, const TestInvoice &invoice);
