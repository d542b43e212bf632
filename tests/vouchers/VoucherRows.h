#pragma once

#include <QString>
#include <functional>

class Connection;

// The least rows a voucher test needs, written straight into the year database.
namespace VoucherRows {

void ledger(Connection &year, int id, const QString &code, const QString &name, const QString &closingBalance = "0",
            const QString &kind = "B");
void book(Connection &year, const QString &code, const QString &ledgerCode, int ledgerId);
// A header row; an empty text writes Null (key, type, book, date, amount, number),
// a ledger id of 0 writes Null.
void header(Connection &year, int id, const QString &key, const QString &type, const QString &book, int dbAcc,
            int crAcc, const QString &date = "2024-04-05", const QString &amount = "1000.00",
            const QString &number = "1", const QString &narration = QString());
void line(Connection &year, const QString &key, const QString &lineKey, int ledgerId, const QString &side,
          const QString &amount, const QString &number = "1");

// The writer of a single-line voucher's row (SingleLineStore::RowWriter), as the
// window's record save writes it: a new row for key 0, then the kind, number, own
// ledger, party, amount and (when given, yyyy-MM-dd) date; answers the key, 0 when
// no row was written.
std::function<long(Connection &, long, const QString &)> singleLineRow(const QString &entryType, long ledger, long party,
                                                                       const QString &amount,
                                                                       const QString &date = QString());

}  // namespace VoucherRows
