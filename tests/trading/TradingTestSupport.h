#pragma once

#include "platform/Decimal.h"
#include "trading/NoteKinds.h"
#include "trading/PurchaseKinds.h"
#include "trading/SalesKinds.h"
#include "trading/TradingKind.h"
#include "trading/TradingLine.h"
#include "trading/UrdKinds.h"
#include "trading/VatPurchaseKinds.h"
#include "trading/VatSalesKinds.h"

#include <QList>

#include <ostream>

inline void PrintTo(const Decimal &d, std::ostream *os)
{
    *os << d.toString().toStdString();
}

inline Decimal dec(const char *text)
{
    return Decimal::fromText(QString::fromLatin1(text));
}

// A tax form: its total rate, the three components' rates and switches, and
// Flat_CalcReq (0: each component on the tax before it).
inline TaxRates form(const char *tot, const char *p1, int f1, const char *p2 = "0", int f2 = 0, const char *p3 = "0", int f3 = 0,
                     int flat = 0)
{
    TaxRates r;
    r.totPer = dec(tot);
    r.tper1 = dec(p1);
    r.tper2 = dec(p2);
    r.tper3 = dec(p3);
    r.tflag1 = f1;
    r.tflag2 = f2;
    r.tflag3 = f3;
    r.flatCalcReq = flat;
    return r;
}

inline TaxRates slab(const char *t1, const char *t2, const char *t3, const char *t4 = "0", const char *r4 = "0",
                     const char *r5 = "0")
{
    TaxRates r;
    r.tper1 = dec(t1);
    r.tper2 = dec(t2);
    r.tper3 = dec(t3);
    r.tper4 = dec(t4);
    r.taxRate4 = dec(r4);
    r.taxRate5 = dec(r5);
    return r;
}

// Every kind of trading document: the three sales windows, the two purchase
// windows and the two notes.
inline QList<const TradingKind *> everyKind()
{
    return {&SalesKinds::invoiceGst(),   &SalesKinds::invoiceGstRev(),      &SalesKinds::invoiceGstRevCess(),
            &PurchaseKinds::purchaseGst(), &PurchaseKinds::purchaseGstCess(), &NoteKinds::debitGst(),
            &NoteKinds::creditGst()};
}

// Every kind a trading window of the menus opens: the GST kinds above, the
// unregistered dealer's purchase and the VAT sales, purchases and notes.
inline QList<const TradingKind *> everyWindowKind()
{
    return everyKind() << &UrdKinds::purchase() << &VatSalesKinds::invoice() << &VatSalesKinds::invoiceWithTax()
                       << &VatPurchaseKinds::purchase() << &VatPurchaseKinds::credit() << &VatPurchaseKinds::debit();
}
