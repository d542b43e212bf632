#include "TypedEntry.h"

namespace TypedEntry {

std::optional<double> numberOf(const QString &text)
{
    int i = 0;
    const int n = int(text.size());
    if (i < n && text[i] == u'-')
        ++i;
    const int wholeStart = i;
    // isDigit() also holds for the digits of other scripts; the bound keeps to 0 to 9.
    while (i < n && text[i].isDigit() && text[i].unicode() < 128)
        ++i;
    const int wholeDigits = i - wholeStart;
    int fractionDigits = 0;
    if (i < n && text[i] == u'.') {
        ++i;
        const int fractionStart = i;
        while (i < n && text[i].isDigit() && text[i].unicode() < 128)
            ++i;
        fractionDigits = i - fractionStart;
        // "12." stays text, while ".5" is a number.
        if (fractionDigits == 0)
            return std::nullopt;
    }
    if (i != n || wholeDigits + fractionDigits == 0)
        return std::nullopt;
    // "0402" has four whole digits and stays text; "0.5" has one and passes.
    if (wholeDigits > 1 && text[wholeStart] == u'0')
        return std::nullopt;
    // A double keeps any fifteen decimal digits, but not every longer run.
    if (wholeDigits + fractionDigits > 15)
        return std::nullopt;
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

double leadingNumber(const QString &text)
{
    const QString t = text.trimmed();
    int i = 0;
    const int n = int(t.size());
    if (i < n && (t[i] == u'-' || t[i] == u'+'))
        ++i;
    bool digits = false;
    while (i < n && t[i].isDigit() && t[i].unicode() < 128) {
        ++i;
        digits = true;
    }
    if (i < n && t[i] == u'.') {
        ++i;
        while (i < n && t[i].isDigit() && t[i].unicode() < 128) {
            ++i;
            digits = true;
        }
    }
    if (!digits)
        return 0;
    bool ok = false;
    const double v = t.left(i).toDouble(&ok);
    return ok ? v : 0;
}

}  // namespace TypedEntry
