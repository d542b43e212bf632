#pragma once

#include <QDate>
#include <QString>
#include <optional>

struct YearContext;

// Checks of what operators type: keys into text boxes and dates into masked
// date boxes. The routines that read and write the controls stand on these.

// The key to let through a box of a kind (its LinkItem: "DEC..." decimal, "NUM..."
// number, anything else text), or 0 to swallow it. Number boxes take digits, space,
// backspace, Enter, "-" and "."; text boxes refuse apostrophes and double quotes.
int checkKeyForKind(const QString &linkItem, int keyAscii);

// The outcome of checking a typed date.
struct TypedDate {
    bool accepted = false;
    QString text;     // the completed date when accepted (or the blank mask)
    QString message;  // the refusal's message when not accepted
};

// True for the text of a date box left empty (blanks, or the box's empty mask).
bool isBlankDate(const QString &text);
// Completes and checks the text of a masked date box ("05/06/7___" becomes
// "05/06/2007"); refuses a blank box when notBlank, and, when a year is given, a
// date outside that financial year (its start to its end date).
TypedDate checkTypedDate(const QString &text, bool notBlank, const YearContext *inYear);
// The refusal of a date outside the year (from its start to its end date), as the
// date boxes word it; none within the year, or when the year has no dates.
std::optional<QString> outsideYearRefusal(const QDate &date, const YearContext &year);
// A date as a store takes it before writing anything: none for a whole date
// ("dd/mm/yyyy") within the year, or of any year when none is given; otherwise
// the refusal the date box gives (blank, no date, outside the year).
std::optional<QString> storedDateRefusal(const QString &text, const YearContext *inYear);
// The title of the date messages.
QString dateMessageTitle();

// The last day of the date's month, "dd/mm/yyyy"; empty for a month not 1 to 12.
QString Month_End_Date(const QString &date);
