#pragma once

#include <QString>
#include <QStringList>

class Recordset;

// The start-up's own routines: reading the settings, the workstation's date
// format, the ODBC data sources, and the list helper of the company selection.

// Fills the settings variables from the settings file beside the program. Throws
// std::runtime_error with a message for the operator when the file is missing or
// holds a value the program cannot work with.
void Read_Settings();
// The settings file's full path: the program's folder and "VELMOR.ini".
QString settingsFilePath();
// Points the program at another settings file (tests; the program itself never does).
void useSettingsFile(const QString &path);

// Writes the database password into the settings file, scrambled, and makes sure
// that Read_Settings will read it back exactly. A password the file cannot keep (a
// control character that would scramble into a line break, too long a password) is
// refused with the reason in *why and nothing is written.
bool writeDatabasePassword(const QString &file, const QString &password, QString *why);

// Every date this program reads or shows is day first ("dd/MM/yyyy") while it
// runs; the desktop's own settings are not touched, so there is nothing of the
// desktop's to change or put back. The format in force is kept here.
void Set_Date_Format();
void Restore_Date_Format();
QString currentShortDateFormat();

// Writes a user ODBC data source for the database (the password is not written:
// the program gives it when it connects). Failures are passed over.
void Make_Dsn(const QString &database, const QString &dataSourceName);

// The field's value of every row, first row first; the recordset's current row is
// the same afterwards.
QStringList Column_To_Collection(Recordset &rs, const QString &field);
