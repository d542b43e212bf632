/*
 * Shifts every UTF-16 unit by 11 - 5 * mode to scramble and by the opposite to unscramble: mode 1
 * adds 6, then takes 6 away.
 */
#include "ScrambledText.h"

namespace {
constexpr int Multiplier = 5;
constexpr int Offset = 11;

QString shifted(const QString &text, int by)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        out += QChar(char16_t(c.unicode() + by));
    return out;
}
}  // namespace

QString Unscramble_Text(const QString &stored, int mode)
{
    return shifted(stored, mode * Multiplier - Offset);
}

QString Scramble_Text(const QString &plain, int mode)
{
    return shifted(plain, Offset - mode * Multiplier);
}
