#pragma once

#include <QString>

class Connection;

// Numbers and keys of documents and vouchers, each read and taken on the
// connection of the document's year database that the caller passes.
//
// The Get_/Gen_ routines propose a number from what is stored at the moment (a
// new document shows it from its Add). At save, inside the document's
// DocumentSave, Take_Auto_No and Take_Max_No confirm it: under a lock that every
// workstation's save of the same sequence waits for, the proposed number is kept
// when no document holds it yet, and otherwise the next free number is taken.

// The next invoice number of a bill series: the series and (lastno + 1) filled to
// four digits ("A" with lastno 41 gives A0042); the empty text when the series is
// not in billsrno.
QString Get_Next_Bill_No(const QString &series, Connection &connection);

// The next number of a prefixed, zero-filled sequence (PUR0009 and PUR0012 give
// PUR0013). On failure (a number too long for the width) it shows "Cannot Generate
// No (...)" and answers the empty text.
QString Gen_Auto_No(const QString &table, const QString &columnExpression, const QString &prefix, bool prefixFirst,
                    const QString &condition, int width, Connection &connection);

// The greatest number of the column plus one ("1" when there is none); the empty
// text, after the same message, on failure.
QString Get_Max_No(const QString &table, const QString &column, const QString &condition, Connection &connection);

// The next text key of the final accounts' journals ("23DEP000001" for the first).
QString Get_Next_Code(const QString &table, const QString &prefix, int width, Connection &connection);

// Writes the document's bill code: the year's short form ("24"), the series letter
// and the id filled to seven digits (24P0004321).
void Set_Bill_No_Field(const QString &yearShort, const QString &seriesLetter, const QString &table,
                       const QString &column, long documentId, Connection &connection);
// The statement Set_Bill_No_Field sends, for a caller that sends it with others.
QString billNoFieldStatement(const QString &yearShort, const QString &seriesLetter, const QString &table,
                             const QString &column, long documentId);
// The bill code that statement writes: "24P0000012".
QString billCodeOf(const QString &yearShort, const QString &seriesLetter, long documentId);

// True when no row of the table holds the value in the column.
bool Chk_Not_Exists(const QString &table, const QString &column, const QString &value, const QString &condition,
                    Connection &connection);

// At save: the number to store for a document of a Gen_Auto_No sequence. Keeps
// `proposed` when no row's numberColumn holds it yet, else takes the next number.
QString Take_Auto_No(const QString &table, const QString &columnExpression, const QString &prefix,
                     const QString &condition, int width, const QString &numberColumn, const QString &proposed,
                     Connection &connection);

// At save: the number to store for a Get_Max_No sequence (single-line vouchers).
QString Take_Max_No(const QString &table, const QString &column, const QString &condition, const QString &proposed,
                    Connection &connection);

// At save: the invoice number of a bill series. Keeps `proposed` when no invoice
// of `table` holds it, else takes the series' next number. The sales form then
// sets the series' last number from it, still under the series' lock.
QString Take_Bill_No(const QString &series, const QString &table, const QString &numberColumn, const QString &proposed,
                     Connection &connection);
