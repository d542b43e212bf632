#pragma once

#include "platform/db/DbValue.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class Connection;

// The kinds of the lookup dialog: what each lists, under which title, on which
// connection, and the statements by which the multi-select kinds clear and set the
// workstation's selection mark in their table's `branchstr`.
//
// The single pick ("HELPGRID") lists the caller's own query. The multi-select kinds
// build their own query; its first two columns are the row id and the constant 0
// that becomes the row's mark, the third and fourth the code and the name.
namespace LookupKinds {

inline const QString SinglePick = QStringLiteral("HELPGRID");

enum class Db { Master, Year };

// The master database's and the open year's connections, as the lookup call hands
// them to a dialog; the kind (or, for the single pick, the caller's connection
// word) chooses between them.
struct Connections {
    Connection &master;
    Connection &year;
    Connection &of(Db db) const { return db == Db::Master ? master : year; }
};

// What a lookup's query is built from: the hand-over inputs of the caller.
struct Inputs {
    QString kind;            // HelpKind
    QString query;           // HelpQuery
    QString title;           // HelpResult, the single pick's title
    QString helpConnection;  // HelpConnection
    QString reportPurpose;   // ReportPurpose
    int repSub = 0;          // RepSub
    bool allGroups = false;  // AllGroups
    QString masterDbName;    // MasterDbName
    QString mark;            // SelectionMark
};

struct Query {
    QString title;
    QString sql;
    Db db = Db::Year;
    // "B" or "C" when the ledger lookup lists bank or cash ledgers: the caller's
    // HelpAccountType becomes it.
    std::optional<QString> accountType;
};

bool isMultiSelect(const QString &kind);

// The title and query of a lookup, or nothing when the inputs name no query that
// can run: an unknown kind, a register variant the kind does not know, or a single
// pick whose HelpConnection names no connection.
std::optional<Query> queryFor(const Inputs &in);

// What the operator is told when the workstation has no mark to write: without one
// the statements would match every row and wipe the other workstations' marks.
QString noMarkMessage();

// Removes the workstation's mark from every row of the kind's table; the other
// workstations' characters stay. Empty for the single pick.
QString clearMarksStatement(const QString &kind, const QString &mark);
// Appends the workstation's mark to the `branchstr` of one row (a null column
// becomes the mark alone). Empty for the single pick.
QString markRowStatement(const QString &kind, const QString &mark, const DbValue &rowId);
// The same for many rows at once, a few statements for thousands of rows: the
// marks they leave are those of one markRowStatement per listed row.
QStringList markRowsStatements(const QString &kind, const QString &mark, const std::vector<DbValue> &rowIds);

}  // namespace LookupKinds
