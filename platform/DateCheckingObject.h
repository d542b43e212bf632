#pragma once

#include <QDate>
#include <QString>

// Checks the dates that operators type in the masked date boxes.
//
// Dates are day first, "dd/mm/yyyy" with a four-digit year as the boxes give them;
// one-digit days and months ("5/4/2024") and "-" or "." as separators are taken too.
class DateCheckingObject {
public:
    // The date a text stands for, or an invalid date.
    static QDate parse(const QString &text);
    // A date as the windows show it to the operator: "05/04/2024", day and month in
    // two digits; an invalid date is the empty text (each caller shows its own blank).
    static QString text(const QDate &date);
    // The pattern of that text, for the controls that take a display format.
    static QString pattern();

    // True when the text is a valid date.
    bool isValidDate(const QString &text) const { return parse(text).isValid(); }
    // True when the text is a valid date from `from` to `to`, both included. The mode
    // is the callers' fourth argument (2 from the voucher window); it asks for no
    // message and changes nothing here.
    bool isBetween(const QString &text, const QString &from, const QString &to, int mode = 2) const;
    // The number as text of `width` digits: zeros in front, or its last `width` digits
    // when it has more (the year after 2099 is "00").
    QString numberText(int number, int width) const;
};
