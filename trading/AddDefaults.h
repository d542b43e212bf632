#pragma once

#include "trading/TradingKind.h"

#include <QDate>
#include <QString>

class Connection;

// What Add proposes for a new document of a kind: nothing is written or reserved.
struct AddDefaults {
    QString billNo;      // the next number; empty when none can be formed (said)
    QString billDate;    // dd/MM/yyyy: the date shown before, else the year's day for a new entry
    int gstTypeIndex = -1;  // the GST type's list position
    long acAuto = 0;     // EntryType's default account and party, 0 for none
    QString acCode, acName;
    long partyAuto = 0;
    QString partyCode, partyName;
};

// shownDate: the date box's text ("__/__/____" or empty when blank); shownType:
// the GST type's list position shown, -1 for none. The kind decides the type:
// a fixed position, or the one shown (addGstTypeWhenNone when none is).
// entryDay: the day a new entry of the open year is proposed on
// (YearContext::entryDay).
AddDefaults addDefaults(const TradingKind &kind, Connection &year, const QString &shownDate, int shownType,
                        const QDate &entryDay);
