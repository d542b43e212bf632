#pragma once

#include "vouchers/SingleLineStore.h"

#include <QString>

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

// A single-line voucher as its window hands it to SingleLineStore: the kind, own
// ledger, party and amount as their boxes hold them, on the date given
// ("dd/mm/yyyy"), the number proposed; key 0 for a new voucher.
SingleLineStore::Voucher singleLineVoucher(const QString &entryType, long ledger, long party, const QString &amount,
                                           const QString &date = QStringLiteral("15/06/2024"), long key = 0,
                                           const QString &number = QStringLiteral("1"));

}  // namespace VoucherRows
