/*
 * Reads and writes single settings through ProfileFile under one length limit; writeSetting hands
 * back the reason for a refusal, and Write_Ini shows it to the operator.
 */
#include "Settings.h"

#include "platform/MessageLayer.h"
#include "platform/ProfileFile.h"

#include <QFileInfo>

QString Read_Ini(const QString &file, const QString &section, const QString &key)
{
    return ProfileFile::read(file, section, key, QString(), IniValueLimit);
}

bool writeSetting(const QString &file, const QString &section, const QString &key, const QString &value, QString *why)
{
    // Checked before the file is touched: 249 pass and 250 are refused, counted in UTF-16 units,
    // so an emoji counts as two.
    if (value.size() > IniValueLimit) {
        if (why)
            *why = QStringLiteral("The value of the setting \"%1\" is %2 characters long; a setting holds at most %3. "
                                  "Nothing was written.")
                       .arg(key.trimmed())
                       .arg(value.size())
                       .arg(IniValueLimit);
        return false;
    }
    return ProfileFile::write(file, section, key, value, why);
}

bool Write_Ini(const QString &file, const QString &section, const QString &key, const QString &value)
{
    QString why;
    if (writeSetting(file, section, key, value, &why))
        return true;
    msgBox(why, Msg::Critical);
    return false;
}

bool Folder_Exists(const QString &path)
{
    // The empty path is ruled out first; a path that names a plain file, or nothing, gives false
    // too.
    return !path.isEmpty() && QFileInfo(path).isDir();
}

bool Check_Temp_Folder(const QString &)
{
    return true;
}
