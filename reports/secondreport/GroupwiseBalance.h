#pragma once

#include <QString>
#include <QStringList>

class Connection;

// The groupwise balance sheet's work table FinalRepo (master database): every
// balance-sheet ledger of the open year with a closing balance, liabilities then
// assets, by group and ledger name, then the ledgers of no known group under
// "WITHOUT GROUP" on the side of their balance ("PLA/C" among them whatever its group,
// as the balance sheet counts it), then the closing stock under the INVENTORY
// group, and on request the groups lettered as annexures A, B, C ...
namespace GroupwiseBalance {

struct Outcome {
    // No group named INVENTORY: the ledgers are listed, without the closing stock
    // and unlettered (the dialog tells the operator).
    bool inventoryMissing = false;
};

// Empties FinalRepo and fills it again. The caller holds FinalRepo's work-table
// lock. `plAuto` is the ledger "PLA/C" (0: none). A failed statement stops the fill
// with a DbError.
Outcome Fill_Groupwise_Balance(Connection &master, Connection &year, const QString &masterDbName, bool letterGroups,
                               long long plAuto = 0);

// The annexure letter of the n-th group (from 0): "A" to "Z", then "AA", "AB" ...
QString annexureLetter(int n);
// The letters of the rows, given each row's group code in row order: a new letter
// at each change of group, so a group whose rows are apart gets one per run.
QStringList annexureLetters(const QStringList &groupCodes);

inline QString inventoryMissingMessage() { return QStringLiteral("Please Insert INVENTORY Group In Group Master"); }

}  // namespace GroupwiseBalance
