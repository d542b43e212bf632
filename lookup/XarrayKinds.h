#pragma once

#include "lookup/LookupKinds.h"
#include "lookup/LookupLayout.h"
#include "platform/db/DbValue.h"

#include <QString>
#include <optional>
#include <vector>

// The kinds of the tick-list lookup SelectedHelpXarray: what each lists,
// on which connection, under which titles, the grid's columns, and the statements
// by which its View clears and sets the workstation's mark. The kinds are
// "CATEGORY", the account groups whose ledgers the multiple balance update edits,
// and "MASTER", the parties of an outstanding or ageing report.
//
// Unlike the kinds of SelectedHelpFilter, the query's first column is the mark
// (the constant 0), and the row's key comes last.
namespace XarrayKinds {

inline const QString Category = QStringLiteral("CATEGORY");
inline const QString Ledger = QStringLiteral("MASTER");

struct Query {
    QString firstTitle;  // set by Make_Query, replaced by the grid's layout before the window shows
    QString title;       // the title line the operator sees
    QString sql;
    LookupKinds::Db db = LookupKinds::Db::Master;
    int keyColumn = 4;   // the array column holding the row's key
};

// Nothing for a kind the dialog does not know. The ledgers listed are those of
// the report's side: payable ("P") for creditors ("C"), receivable ("R") for
// debtors ("D") and the ageing report ("Aging"), every ledger for "O"; nothing for
// another report.
std::optional<Query> queryFor(const QString &kind, const QString &reportPurpose = QString());

// The grid's columns: 0 the "Show" check box, 1 the code, 2 the name filling the
// rest of `gridWidth` (twips), then hidden and locked columns up to 7.
std::vector<LookupLayout::Column> columns(const QString &kind, int gridWidth);

// Removes the workstation's mark from every row of the kind's table.
QString clearStatement(const QString &kind, const QString &mark);
// Appends the mark to one row, found by its key.
QString markStatement(const QString &kind, const QString &mark, const DbValue &key);

}  // namespace XarrayKinds
