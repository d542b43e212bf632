#include "Settings.h"

#include "platform/ProfileFile.h"

#include <QFileInfo>

QString Read_Ini(const QString &file, const QString &section, const QString &key)
{
    return ProfileFile::read(file, section, key, QString(), 249).trimmed();
}

void Write_Ini(const QString &file, const QString &section, const QString &key, const QString &value)
{
    ProfileFile::write(file, section, key, value);
}

bool Folder_Exists(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

bool Check_Temp_Folder(const QString &)
{
    return true;
}
