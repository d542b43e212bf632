#pragma once

#include <QString>

// The character shift that keeps the database password and the two backup flags
// unreadable at a glance in the settings file. It is a scramble, not encryption:
// the file itself is what protects them (readable by its owner only).
//
// Unscramble_Text adds mode × 5 − 11 to each character's code; the preparation of a
// settings file applies the inverse. Both keep the text's length.
QString Unscramble_Text(const QString &stored, int mode);
QString Scramble_Text(const QString &plain, int mode);
