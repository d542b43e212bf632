#pragma once

#include <QString>
#include <optional>

class Connection;

// The document types (voucher books) of a year: DocuMast, keyed by its code, each
// tied to a ledger by the ledger's id (AutoTrNo). The rules every writer of a book
// keeps, without a screen.
namespace DocumentTypes {

// Brings every book's Ac_Code up to date from its ledger (a ledger's code may have
// been changed in the ledger master since).
void updateLedgerCodes(Connection &year);

// The id of the ledger with the code, as the year holds it now; none when no ledger has it.
std::optional<long> ledgerIdOf(Connection &year, const QString &ledgerCode);

// The ledger id of the book that holds the code already, leaving out the book
// `exceptCode` (empty: none); none when the code is free.
std::optional<QString> bookWithCode(Connection &year, const QString &code, const QString &exceptCode = QString());
// The ledger id of a book that has the ledger (by its code); none when no book has it.
std::optional<QString> bookWithLedger(Connection &year, const QString &ledgerCode);

// Whether a voucher carries the book's code.
bool hasVouchers(Connection &year, const QString &code);

// The refusals of a save or delete, as the operator reads them.
inline const QString LedgerNotFound = QStringLiteral("A/c. Not Found in Master ");
inline const QString CannotDelete = QStringLiteral("Transaction Done for This Code ......Can't Delete!!!");
inline const QString CannotChange = QStringLiteral("Transaction Done for This Code ......Can't Change!!!");

// One book as the window saves it.
struct Book {
    QString code;
    QString name;
    QString ledgerCode;
};

// Adds the book (oldCode empty) or rewrites the book stored under oldCode, as one
// unit that takes the year's save turn, so that no voucher is saved in between:
// the ledger's id is read from the year now and its row held to the save's end
// (a code no ledger has now refused in NamedRows::notStoredWords of "Account
// Code"); a book whose vouchers carry its code keeps that code. Answers the refusal's message (nothing written), or an empty
// text when saved. Audit times are written as "YYYY/MM/DD HH:MM:SS".
QString saveBook(Connection &year, const Book &book, const QString &oldCode, long userId);

// Deletes the book unless a voucher carries its code (checked in the same unit
// of work); answers the refusal's message, or an empty text when deleted.
QString deleteBook(Connection &year, const QString &code);

}  // namespace DocumentTypes
