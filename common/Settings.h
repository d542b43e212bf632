#pragma once

#include <QString>

// The settings file and folder checks that windows share.

// The key's value, trimmed, at most 249 characters; the empty text when the key,
// its section or the whole file is missing.
QString Read_Ini(const QString &file, const QString &section, const QString &key);
// Writes the key, making the file, section or key when missing. A failed write is
// not reported.
void Write_Ini(const QString &file, const QString &section, const QString &key, const QString &value);

bool Folder_Exists(const QString &path);
// Always true: the platform's file services are part of the program.
bool Check_Temp_Folder(const QString &path);
