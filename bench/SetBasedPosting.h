#pragma once

#include <QDate>
#include <QString>

class Connection;

// The floor of a ledger posting run: one set-based pass that writes the same
// Ledger rows and TempMast balances as the engine, with one INSERT ... SELECT per
// source and side and one grouped balance update. Rows before the period are
// written, summed into the balances and taken out again.
namespace SetBasedPosting {

// For the ledgers marked "A", found by their mark; every source's rows written,
// or with `ledgers` (the marked ledgers' ids, "1500,1501") only the rows that
// post to them, each statement reading only those.
void pass(Connection &master, Connection &year, const QString &masterDbName, const QDate &from, const QDate &to,
          const QString &ledgers = QString());

}  // namespace SetBasedPosting
