#pragma once

#include <QString>

class Connection;
class Recordset;

// Single-value lookups and searches that nearly every window uses.

// The wanted column of the first row whose key column equals the key value; the
// empty text when a name is empty, no row matches or the value is Null. The key
// value goes into the query as a literal, so any text is safe to look up.
QString Get_Field_Value(const QString &table, Connection &connection, const QString &keyColumn,
                        const QString &keyValue, const QString &wantedColumn);

// True when another record of the table already holds the code. Mode "ADD" (any
// case) means a new record; otherwise the record `recordId` is left out. With
// exactly one holder the message "Code Already Given To Another Records" names it.
bool Chk_Duplicate_Code(Connection &connection, const QString &table, const QString &codeColumn,
                        const QString &code, const QString &shownColumn, const QString &mode, long recordId,
                        const QString &idColumn);


// True when the column's largest value is Null: the table has no row with a value there.
bool Is_Max_Null(Connection &connection, const QString &table, const QString &column);
bool Is_Empty_Recordset(const Recordset &rs);

// Searches a recordset the caller holds, without a query. Kind "S": a text
// column; "I": a number column. The recordset's position is unchanged afterwards.
bool Find_Record(const QString &column, Recordset &rs, const QString &kind, const QString &value);
// As Find_Record, but a match counts only when it is not the record being added
// (adding) or edited (the recordset's current row).
bool Find_Duplicate(const QString &column, Recordset &rs, const QString &kind, const QString &value, bool adding);

// A ledger's id from its code, and its code from its id, in a recordset over the
// whole Master table that the caller keeps open; the empty text when there is none.
QString Get_Autotrno_By_Code(Recordset &ledgers, const QString &code);
QString Get_Code_By_Autotrno(Recordset &ledgers, const QString &id);

// Whether another user has the company record in use: never, the company master
// takes no row lock.
bool Chk_Record_Used(Recordset &rs, const QString &column, const QString &kind, const QString &value);
