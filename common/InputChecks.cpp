/*
 * Checks typed keys and dates and words the refusals. A typed date goes through checkTypedDate in
 * steps: blank test, month, completion of a short year, day, a parse of the whole text, and last
 * the financial year. The first step that fails decides the message. storedDateRefusal parses
 * first and falls back on those steps for its wording, and Month_End_Date works on its own from
 * the text's month and year.
 */
#include "InputChecks.h"

#include "common/YearContext.h"
#include "platform/DateCheckingObject.h"

#include <QDate>

namespace {

const QString BlankMask = QStringLiteral("__/__/____");

// The value of the leading digits of a text, 0 when there are none.
int leadingValue(const QString &text)
{
    int value = 0;
    // Stops at the first character that is no digit, so "1_" gives 1 and "_1" gives 0.
    for (const QChar c : text) {
        if (!c.isDigit())
            break;
        value = value * 10 + c.digitValue();
    }
    return value;
}

bool leapYear(int year)
{
    return year % 4 == 0;
}

TypedDate refused(const QString &message)
{
    TypedDate t;
    t.message = message;
    return t;
}

const QString MessageB = QStringLiteral("Date you have enterd is not valid\r\nPlease Insert The Valid Date . . .");
const QString MessageC = QStringLiteral("Please insert Valid Date");

}  // namespace

int checkKeyForKind(const QString &linkItem, int keyAscii)
{
    const QString kind = linkItem.left(3).toUpper();
    if (kind == QLatin1String("DEC") || kind == QLatin1String("NUM")) {
        const bool allowed = (keyAscii >= '0' && keyAscii <= '9') || keyAscii == 32 || keyAscii == 8 || keyAscii == 13
                             || keyAscii == '-' || keyAscii == '.';
        return allowed ? keyAscii : 0;
    }
    // Other keys pass unchanged, control keys such as backspace included.
    return keyAscii == '\'' || keyAscii == '"' ? 0 : keyAscii;
}

QString dateMessageTitle()
{
    return QStringLiteral("VELMOR Message");
}

bool isBlankDate(const QString &text)
{
    // The last form needs its own test, because its slashes survive trimming.
    return text == BlankMask || text.trimmed().isEmpty() || text == QLatin1String("  /  /    ");
}

TypedDate checkTypedDate(const QString &text, bool notBlank, const YearContext *inYear)
{
    // An accepted blank returns as typed, without the year check.
    if (isBlankDate(text)) {
        if (notBlank)
            return refused(QStringLiteral("Insert The Date !!! \r\n Blank Date Not Allow ! ! !"));
        TypedDate t;
        t.accepted = true;
        t.text = text;
        return t;
    }
    // Padding lets a short text take the same path as a masked one: "05/06/7" becomes
    // "05/06/7___". The parts are cut by position, whatever separators stand between them.
    const QString padded = text.leftJustified(10, u'_');
    const QString dayText = padded.mid(0, 2);
    const QString monthText = padded.mid(3, 2);
    QString year = padded.mid(6, 4);
    const int month = leadingValue(monthText);
    if (month < 1 || month > 12)
        return refused(MessageB);
    // Three underscores must be tested first, since such a year also ends with two. "7___" becomes
    // 2007, "50__" becomes 2050 and "51__" becomes 1951. An empty year turns into "200_", which
    // the underscore test further down refuses.
    if (year.endsWith(QLatin1String("___")))
        year = QStringLiteral("200") + year.left(1);
    else if (year.endsWith(QLatin1String("__")))
        year = (leadingValue(year.left(2)) <= 50 ? QStringLiteral("20") : QStringLiteral("19")) + year.left(2);
    bool dayIsNumber = dayText.size() == 2 && dayText[0].isDigit() && dayText[1].isDigit();
    if (!dayIsNumber)
        return refused(MessageC);
    const int day = dayText.toInt();
    const int yearValue = leadingValue(year);
    // Found by hand so that a day past the month's end, such as 31/04, gets MessageB before the
    // parse is tried.
    int lastDay = 31;
    if (month == 4 || month == 6 || month == 9 || month == 11)
        lastDay = 30;
    else if (month == 2)
        lastDay = leapYear(yearValue) ? 29 : 28;
    if (day < 1 || day > lastDay)
        return refused(MessageB);
    const QString completed = dayText + u'/' + monthText + u'/' + year;
    const QDate date = DateCheckingObject::parse(completed);
    // A half-typed month such as "1_" passed the range test as 1, and a year such as "202_" was
    // not completed; both stop here.
    if (!date.isValid() || monthText.contains(u'_') || year.contains(u'_'))
        return refused(MessageC);
    if (inYear) {
        if (const std::optional<QString> outside = outsideYearRefusal(date, *inYear))
            return refused(*outside);
    }
    TypedDate t;
    t.accepted = true;
    t.text = completed;
    return t;
}

std::optional<QString> outsideYearRefusal(const QDate &date, const YearContext &year)
{
    const QDate first = DateCheckingObject::parse(year.yearStartDate);
    const QDate last = DateCheckingObject::parse(year.yearEndDate);
    // Both end dates belong to the year. Each caller here passes a date it has already found
    // valid.
    if (!first.isValid() || !last.isValid() || (date >= first && date <= last))
        return std::nullopt;
    return QStringLiteral("Please Enter Date In Between\r\n") + DateCheckingObject::text(first) + QStringLiteral(" and ")
           + DateCheckingObject::text(last) + QStringLiteral(". . .");
}

std::optional<QString> storedDateRefusal(const QString &text, const YearContext *inYear)
{
    const QDate date = DateCheckingObject::parse(text);
    if (date.isValid())
        return inYear ? outsideYearRefusal(date, *inYear) : std::nullopt;
    // Reached when the parse failed; true makes a blank text a refusal as well.
    const TypedDate t = checkTypedDate(text, true, inYear);
    // A text the box would still complete ("05/06/7___") is no date as it stands.
    return t.accepted ? MessageC : t.message;
}

QString Month_End_Date(const QString &date)
{
    const int month = date.mid(3, 2).toInt();
    // Indexed by month - 1. February's null holds its place and is never read, because its prefix
    // is chosen by year below.
    static const char *prefixes[] = {"31/01/", nullptr, "31/03/", "30/04/", "31/05/", "30/06/",
                                     "31/07/", "31/08/", "30/09/", "31/10/", "30/11/", "31/12/"};
    if (month < 1 || month > 12)
        return QString();
    const QDate d = DateCheckingObject::parse(date);
    // The year is taken from the text when the date itself does not parse. With a valid date,
    // "10/02/2024" gives "29/02/2024".
    const int year = d.isValid() ? d.year() : date.mid(6, 4).toInt();
    const QString prefix = month == 2 ? (leapYear(year) ? QStringLiteral("29/02/") : QStringLiteral("28/02/"))
                                      : QString::fromLatin1(prefixes[month - 1]);
    return prefix + QString::number(year).rightJustified(4, u'0');
}
