#pragma once

#include "platform/Decimal.h"

#include <QString>
#include <optional>

class Connection;

// The rules of the opening windows that need no screen: which ledgers they take,
// how they show a balance, when a bill number or a transaction number repeats.
namespace OpeningRules {

// A ledger as the opening windows take it from Master.
struct Ledger {
    long id = 0;
    QString code;
    QString name;
    Decimal openingBalance;  // debit positive; Null as 0
    QString flgType;
    int creditDays = 0;
};

// A party of the opening bills: not hidden, of FlgType R, P, O, empty or none.
// Read from Master when the code is taken, so a ledger made since the window
// opened is found.
std::optional<Ledger> partyByCode(Connection &year, const QString &code);
// A bank of the year (FlgType B), not hidden.
std::optional<Ledger> bankByCode(Connection &year, const QString &code);
// The other party of a bank item: any ledger but the bank that is not hidden.
std::optional<Ledger> itemPartyById(Connection &year, long bank, long id);

// The lookups of the two windows.
QString partyLookupQuery(const QString &yearDb, const QString &masterDbName);
QString bankLookupQuery(const QString &yearDb, const QString &masterDbName);
// Every ledger but the bank, hidden ones too (the party check refuses those).
QString itemPartyLookupQuery(const QString &masterDbName, long bank);

// A figure in its plain form (no fixed decimals) with its side: above zero " Dr",
// else its size and " Cr" ("0 Cr").
QString sideText(const Decimal &amount);
// As sideText, but zero shows "0.00".
QString balanceText(const Decimal &amount);
// The figure a label shows, debit positive: "1500 Dr" 1500, "200 Cr" -200, "0.00" 0.
Decimal labelAmount(const QString &text);

// The bills' signed total: sales less purchases.
Decimal billTotal(const std::vector<std::pair<Decimal, bool>> &amountsAndPurchase);
// Whether the bills' total shown and the opening balance shown differ, compared
// exactly as displayed.
bool openingMismatch(const QString &openingText, const QString &billText);

// The bank's balance once its uncleared items are allowed for: receipts not yet
// credited by the bank come off, withdrawals not yet debited go back.
Decimal bankBalance(const Decimal &opening, const std::vector<std::pair<Decimal, QString>> &amountsAndTypes);

// "BR" or "BP" in capitals; none for any other type.
std::optional<QString> transactionType(const QString &typed);

// Whether a bank item may still be changed: an own item until the bank cleared it,
// a transfer until the receiving bank cleared it.
bool rowNotCleared(int bankFlg, int banktoBank, int banktoFlg);

// Another opening bill of the party (a different key) has the bill number.
bool ChkDuplicateBill(Connection &year, long party, const QString &key, const QString &billNo);
// Another opening item of the bank with the same type has the transaction number.
bool ChkDuplicateTr(Connection &year, long bank, const QString &key, const QString &type, const QString &trNo);

}  // namespace OpeningRules
