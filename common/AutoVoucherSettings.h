#pragma once

#include <QString>

// What the kasar and TDS routines and their automatic journals take of the open
// company year: the company's grouping styles, its kasar and TDS ledgers, the
// year's end (the date of a journal per year) and the operator who writes them.
struct AutoVoucherSettings {
    QString kapatStyle;   // "B" per bill, "Y" per year, "M" per month; anything else: no journal
    QString tdsStyle;
    int kapatAuto = 0;    // the kasar ledger (0: none)
    int tdsAuto = 0;      // the TDS ledger (0: none); a party's own TDS ledger takes no part
    QString yearEndDate;  // "31/03/2025"
    long userId = 0;
};
