#pragma once

#include "common/RecordValues.h"
#include "common/YearContext.h"
#include "platform/Decimal.h"

#include <QString>
#include <QStringList>
#include <optional>

class Connection;
class DocumentSave;

// The rules of the ledger table (Master of the year database) that every window
// which writes or deletes ledgers keeps: one code per ledger, signed balances, the
// running closing balance, the row lock and the references that stop a delete.
// None of them needs a screen; the ledger master, the quick ledger dialog and the
// voucher windows' new-party frames all stand on them.
namespace LedgerRules {

// A signed balance as the windows show it: the plain amount followed by " Dr"
// for zero or more, or its absolute amount followed by " Cr" below zero
// (-500 gives "500 Cr", 300 gives "300 Dr", 12.5 "12.5 Dr").
QString balanceText(const Decimal &signedBalance);

// The signed opening balance from an unsigned amount and its side ("Dr"/"Cr").
Decimal signedBalance(const Decimal &amount, const QString &side);

// Takes the named lock on the year's ledger codes for the rest of the save. Every
// writer of a ledger code takes it before it checks the code again, so that two
// workstations adding the same code at the same moment cannot both pass.
void lockLedgerCodes(DocumentSave &save);

// The name of another ledger that holds the code (the server's collation decides:
// "a", "A" and "A " are one code), leaving out the ledger `exceptId` (0: none);
// nothing when the code is free.
std::optional<QString> codeHolder(Connection &year, const QString &code, long exceptId);

// "Code Already Given To Another Records ", a line break, the code, " - " and the
// holder's name.
QString duplicateCodeMessage(const QString &code, const QString &holderName);
// Whether a refusal's message is duplicateCodeMessage's.
bool isDuplicateCodeRefusal(const QString &message);
// Its title.
inline const QString DuplicateCodeTitle = QStringLiteral("Dublicate Code");

// Sets a ledger's opening balance to the signed amount and moves its closing
// balance by the change in one relative update, so that postings made meanwhile on
// other workstations stay in CL_BAL. A new row (balances 0) thus gets both
// balances equal to the opening balance.
void setOpeningBalance(Connection &year, long ledgerId, const Decimal &signedOpening);
// For a writer that writes OP_BAL itself (the ledger grid): the stored opening
// balance, its row locked for the rest of the save, read before the row is
// written; then the closing balance moved by what the write changed, relatively.
Decimal lockOpeningBalance(Connection &year, long ledgerId);
void followOpeningBalance(Connection &year, long ledgerId, const Decimal &before);

// A ledger as an entry window hands it over to be saved.
struct LedgerRecord {
    // The stored ledger the record is written over; 0 adds a new one.
    long id = 0;
    // Master's columns as the window holds them, the code (Ac_Code) among them.
    RecordValues columns;
    // The opening balance, signed (below zero on the credit side).
    Decimal signedOpening;
    // The operator named as the ledger's editor (and adder, when it is new), the
    // row written with its flag free; none writes the columns alone.
    std::optional<YearContext::User> editor;
    // A stored ledger another workstation removed meanwhile: added as a new row
    // (a reserved code's row), or the save fails (an edit).
    bool addWhenGone = false;
    // The master database, which holds the groups the columns name (Ct_Code,
    // Sub_Gr, SubSub_Gr): the save takes them there (NamedRows::inDatabase).
    QString masterDb;
};

// The message of a save that wrote nothing because its ledger has gone.
inline const QString SaveFailedMessage = QStringLiteral("Cannot Save Record !!! \n Some serious Error occured !!! ");

// A ledger's save as one unit of work on the year connection: the ledger-code
// lock, the code checked again (a code another ledger holds is refused with
// duplicateCodeMessage as a DocumentRefused), then each value checked (a text too
// long for its column, a figure that is no number: refused with its message),
// the group, sub group and sub sub group the columns name taken to the save's
// end in one statement (one no longer stored refused in NamedRows::notStoredWords
// of "Group", "Sub Group" or "Sub Sub Group"), the row written (SaveFailedMessage when an edited ledger has gone and is not to
// be added), the signed opening balance with its closing-balance move, and the
// empty account types normalised. Answers the ledger's id. Nothing is written
// unless all of it is.
long saveLedger(Connection &year, const LedgerRecord &ledger);

// The one query that finds whether anything refers to the ledger: every place the
// delete guard lists for MASTER (AUTONOSUB), each read for one row at most, and
// the company's row of the master database naming it as one of its special
// ledgers. Empty when there is nothing to ask.
QString referencesQuery(Connection &year, const QString &masterDb, int company, long ledgerId);
// Whether anything refers to the ledger.
bool ledgerInUse(Connection &year, const QString &masterDb, int company, long ledgerId);
// The message of a ledger or group that is in use.
inline const QString InUseMessage =
    QStringLiteral("Records Are Exits In Another Entry.... So You Cant Delete This Records...");

// Deletes the ledger unless something refers to it; the check runs again inside
// the transaction that deletes, under the ledger-code lock. False when it is in use.
bool deleteLedger(Connection &year, const QString &masterDb, int company, long ledgerId);

}  // namespace LedgerRules
