#pragma once

#include "platform/db/DbValue.h"

#include <QString>

// Turns a value into an SQL literal by its column's field-type number ("200" for a
// text box, "135" for a date, or the text of a recordset field's type):
//   - Null or the empty text: " Null "; for a date, the empty date mask
//     "  /  /    ": "Null";
//   - texts (129, 200, 201, 202, 203): between apostrophes, exactly as typed, with
//     apostrophes and backslashes escaped so that the text can never change the
//     statement;
//   - dates (7, 135): 'year-month-day', the year in four digits, the month and day
//     without leading zeros, with the time as " HH:MM:SS" when the value shows AM
//     or PM; a text that is no date gives Null, and so does a year outside 1000 to
//     9999 (a date column's range), so a slip such as "15/08/0047" is never stored
//     as another year;
//   - Booleans (11): 1 or 0;
//   - any other type is a number: the number as written (a number grouped by
//     commas, "1,000.50", without its commas), or Null when the text is no number;
//     "inf" and "nan" are no number, even for a double column.
QString Sql_Value(const DbValue &value, const QString &typeCode);
QString Sql_Value(const DbValue &value, int typeCode);

// The number's digits with zeros in front up to width characters; never cut.
QString Zero_Pad(long long number, int width);

// Reads a whole number at the start of a text as the system's forms do: blanks
// skipped, reading stops at the first character that cannot continue a number, no
// number gives 0. Written back without trailing zeros ("12.50" reads 12.5). A
// number grouped by commas reads whole ("1,000.50" reads 1000.5).
QString Leading_Number(const QString &text);
// False when the digits of the text run on past a comma that groups nothing
// ("1,5", "1,0000"): Leading_Number would read only part of what was meant, so
// such a text is refused, never stored as another amount.
bool Leading_Number_Is_Whole(const QString &text);
// True when a figure as typed stores the number it shows: blank (no figure), or a
// number at its start that Leading_Number reads whole. False for a text with no
// number at its start ("abc", "-") and for digits running on past a comma.
bool isReadableFigure(const QString &text);
// The refusal of a figure that is no number, as the entry windows word it.
QString unreadableFigureMessage(const QString &typed);
