#pragma once

#include <QString>

// The settings file and folder checks that windows share.

// The longest value a setting holds: Read_Ini reads no more, and Write_Ini refuses
// a longer one rather than write what would read back cut.
constexpr int IniValueLimit = 249;

// The key's value with the blanks around it removed (a value written between quotes
// keeps what is inside them), at most IniValueLimit characters; the empty text
// when the key, its section or the whole file is missing.
QString Read_Ini(const QString &file, const QString &section, const QString &key);

// Writes the key, making the file, section or key when missing, so that Read_Ini
// gives the value back exactly. A value longer than IniValueLimit, one holding a
// line break, or a key that holds "=" is refused and nothing is written; so is a
// failed write. Answers false then, with the reason for the operator in *why.
bool writeSetting(const QString &file, const QString &section, const QString &key, const QString &value,
                  QString *why = nullptr);
// As writeSetting, for windows: a refusal is shown to the operator.
bool Write_Ini(const QString &file, const QString &section, const QString &key, const QString &value);

bool Folder_Exists(const QString &path);
// Always true: the platform's file services are part of the program.
bool Check_Temp_Folder(const QString &path);
