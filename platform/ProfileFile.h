#pragma once

#include <QString>

// Settings files of the usual ini form: "[section]" lines, then "key=value" lines.
//
// Reading follows the profile-string rules the system was written against:
// section and key names match without regard to letter case, the value is trimmed
// of blanks and of one pair of enclosing quotes, a missing file, section or key
// reads as the default, lines starting with ";" are comments, and a value is cut to
// the reader's buffer (maxChars characters). Writing keeps every other line of the
// file as it was and replaces the file in one step, so a failed write never leaves
// half a file.
//
// A value is written so that reading it gives it back exactly: one that reading
// would trim or unquote (blanks at either end, or a pair of enclosing quotes) is
// written between double quotes. What the one-line form cannot hold is refused
// before anything is written: a line break anywhere, a key holding "=" or starting
// as a comment or a section would, a section holding "]".
namespace ProfileFile {

QString read(const QString &path, const QString &section, const QString &key,
             const QString &defaultValue = QString(), int maxChars = 32767);
// Answers false when the entry was refused or the file cannot be written; *why
// then says which, in words for the operator.
bool write(const QString &path, const QString &section, const QString &key, const QString &value,
           QString *why = nullptr);
// Why the entry cannot be written, or the empty text when it can.
QString refusal(const QString &section, const QString &key, const QString &value);

}  // namespace ProfileFile
