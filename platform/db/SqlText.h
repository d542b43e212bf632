#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

// The one place where text becomes part of an SQL statement.
namespace SqlText {

// A string literal that stores the text exactly as given: apostrophes, backslashes
// and NUL characters are escaped for the server's default (backslash-escaping) mode.
QString quote(const QString &text);
// The text that goes between the apostrophes of a literal (quote without the quotes).
QString escape(const QString &text);
// The text as a LIKE pattern that matches it literally: LIKE's escape character
// "\" and its wildcards "%" and "_" each escaped, nothing else (like() quotes it).
QString escapeLike(const QString &text);
// A whole LIKE literal, apostrophes included: the pattern `before`, the text matched
// character for character (its "%", "_", "\" and "'" stand for themselves), then the
// pattern `after`. like(u"%", mark, u"%") finds the texts holding the mark; like(u"D%",
// suffix) the names that begin with D and end in the suffix.
QString like(QStringView before, const QString &text, QStringView after = {});
// A day as the server reads it: '2024-04-05'. An invalid date (a day never set) gives
// the empty text '', which the server does not read as a day.
QString date(const QDate &day);
// The same, but an invalid date gives NULL: for the columns that hold no day until one is set.
QString dateOrNull(const QDate &day);
// A name in backquotes, any backquote inside doubled: `mast_tra`, `D0052024tavrelon`.
QString identifier(const QString &name);
// True for a database, table or column name made only of letters, digits, "_" and "$":
// the only names that the system ever builds into statements from its own data.
bool isPlainName(const QString &name);

// Splits a script into statements at the semicolons that end them, skipping
// semicolons inside quoted texts, backquoted names and comments. Comments are kept
// with the statement that follows them; empty statements are dropped.
QStringList splitStatements(const QString &script);

}  // namespace SqlText
