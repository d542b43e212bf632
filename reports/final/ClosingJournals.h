#pragma once

#include "platform/Decimal.h"

#include <QDate>
#include <QString>

class Connection;

// The closing journals of the final accounts: the profit and loss journal
// (key YearShort + "P&L" + six digits) that carries the net result to the
// partners' capital ledgers, and one depreciation journal per depreciating asset
// (YearShort + "DEP" + six digits), automatic journal vouchers (type "MJ", entry
// letter "I") dated the last day of the year. Every profit and loss run takes the
// previous ones back and writes them again, so the year holds one set and the
// ledger balances contain it once.
//
// Each routine takes a flag: "ADD" (exactly) writes or applies; any other text
// (the callers pass "Delete") deletes or takes back. They work on the year
// connection and join the caller's transaction.
struct ClosingJournalSettings {
    QString yearShort;  // "24"
    QDate yearEnd;      // the journals' date
    long long jvAuto = 0;     // "JV A/C": the journals' header account
    long long plAuto = 0;     // "PLA/C": the profit and loss journal's last line
    long long depriAuto = 0;  // "DEPRECIATION A/C": debited by each depreciation journal
};

namespace ClosingJournals {

QString plPrefix(const ClosingJournalSettings &settings);   // "24P&L"
QString depPrefix(const ClosingJournalSettings &settings);  // "24DEP"

}  // namespace ClosingJournals

// "ADD": the profit and loss journal from the E rows of PARA (the fifth row on in
// fd_type order, those naming a ledger), one capital line each for its share, and
// a last line on the profit and loss ledger for the sum of the capital lines, so
// the journal always balances; the header carries the whole result. Nothing is
// written while PARA holds fewer than five rows. Otherwise: deletes the journal.
// netPlAmt is the signed net result (a loss below 0), which decides the sides.
void JV_Entry_Update(const QString &FlgForEntry, const ClosingJournalSettings &settings, const Decimal &netPlAmt,
                     Connection &year);

// "ADD": one journal per row of Depreciation whose DepreciationAmt is above 0, in
// the table's order, each with its own journal number: the depreciation ledger
// debited and the asset credited. Refused (DocumentRefused) when there is a
// charge and the depreciation ledger is missing. Otherwise: deletes them.
void JV_Depreciation(const QString &FlgForEntry, const ClosingJournalSettings &settings, Connection &year);

// "ADD" applies the stored profit and loss journal's lines to the ledgers'
// closing balances (a debit raises cl_bal, a credit lowers it); any other flag
// takes them back. Lines on a ledger missing from Master are skipped.
void Account_Update_Jv(const QString &FlgforUpdate, const ClosingJournalSettings &settings, Connection &year);
// The same for the depreciation journals' lines.
void Account_Depreciation(const QString &FlgforUpdate, const ClosingJournalSettings &settings, Connection &year);
