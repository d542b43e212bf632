#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class Connection;

// The account groups (Category of the master database, one list for every
// company and year): what a group's BalFlag and Annex offer, the list's query, and
// the check that keeps a group in use from being deleted. No screen needed.
namespace AccountGroups {

// The six items of "Group Related To ?" in BalFlag order ("01 - Trading Debit
// (Purchase / Op.Stock)" is BalFlag 1), and the "Annexeture" items (No 0, Yes 1).
const QStringList &balFlagItems();
const QStringList &annexItems();
// Whether a stored value is one the lists offer.
bool isBalFlag(int value);
bool isAnnex(int value);

// The list's query: the groups with the text of their BalFlag. The opening's
// variant writes 'Balance Sheet Assets' and orders by code.
QString groupQuery();
QString openingGroupQuery();
// The View lookup's query: the list's without the Annex column.
QString viewQuery();

// The group numbers the system uses by number (the year opening's special
// ledgers, the Excel import, the party-wise report and the tax-form lookup).
const QList<int> &groupsUsedByNumber();
// The group the balance sheet finds by name.
inline const QString InventoryGroupName = QStringLiteral("INVENTORY");

// A group found by its code (CT_CODE, as the server's collation compares it): its
// row id and name. None when no group has the code.
struct Group {
    long id = 0;
    QString name;
};
std::optional<Group> groupOfCode(Connection &master, const QString &code);
// Whether the group master holds a group with this row id (none below 1).
bool isGroup(Connection &master, long groupId);

// The year databases beside the master: every database of this installation
// (named with the suffix) that holds a ledger table, and the open year's.
QStringList yearDatabases(Connection &master, const QString &suffix, const QString &openYear);

// Whether the group must stay: the system uses it by number or name, a sub group
// names it, or a ledger of any of the year databases belongs to it.
bool groupInUse(Connection &master, const QStringList &yearDatabases, long groupId);

// Deletes the group unless it is in use, checked again inside the transaction
// that deletes. False when it is in use.
bool deleteGroup(Connection &master, const QStringList &yearDatabases, long groupId);

}  // namespace AccountGroups
