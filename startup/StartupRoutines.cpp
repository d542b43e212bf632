/*
 * Loads the settings file into the program's global variables and holds the other start-up
 * helpers: storing the database password, keeping the date pattern, writing an ODBC data source
 * and listing a recordset's column. Read_Settings has to set IniFile and DbSuffix before anything
 * else, because the local readers look values up through them. Make_Dsn takes the server, user and
 * port from the globals that Read_Settings fills, so it belongs after it. A value that cannot be
 * used ends the reading with an exception, and the globals set up to then keep their new values.
 */
#include "StartupRoutines.h"

#include "common/DatabaseNames.h"
#include "common/Globals.h"
#include "common/Settings.h"
#include "platform/DateCheckingObject.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/Recordset.h"
#include "startup/ScrambledText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <odbcinst.h>

#include <stdexcept>

namespace {

QString shortDateFormat = DateCheckingObject::pattern();
QString settingsOverride;

QString setting(const char *key)
{
    return Read_Ini(IniFile, DbSuffix, QString::fromLatin1(key));
}

[[noreturn]] void refuse(const QString &message)
{
    throw std::runtime_error(message.toStdString());
}

// A colour component: the leading number of the text (0 when none), which must fit
// a 16-bit integer; above 255 counts as 255.
long colourComponent(const char *key)
{
    // Only the number at the start counts: "12 red" gives 12 and "red" gives 0. Further down,
    // "300" becomes 255 and "-3" becomes 0, while "40000" is refused.
    static const QRegularExpression leading(QStringLiteral(R"(^\s*([-+]?\d+))"));
    const QString text = setting(key);
    const QRegularExpressionMatch m = leading.match(text);
    if (!m.hasMatch())
        return 0;
    bool ok = false;
    const long long v = m.captured(1).toLongLong(&ok);
    if (!ok || v < -32768 || v > 32767)
        refuse(QStringLiteral("The colour setting \"%1\" in %2 is out of range: %3.")
                   .arg(QString::fromLatin1(key), IniFile, text));
    return v < 0 ? 0 : (v > 255 ? 255 : long(v));
}

// The flag is on only when the sixth character of the unscrambled text is a capital Y; a shorter
// text means off. The mode must be the one the setup tool scrambled with: in mode 2 the shift is 2
// × 5 − 11 = −1, so a stored "OOOOOO" reads as "NNNNNN", which is off.
bool scrambledFlag(const char *key, int mode)
{
    const QString plain = Unscramble_Text(setting(key), mode);
    return plain.size() >= 6 && plain.mid(5, 1).trimmed() == QLatin1String("Y");
}

}  // namespace

QString settingsFilePath()
{
    if (!settingsOverride.isEmpty())
        return settingsOverride;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/VELMOR.ini");
}

// Read_Settings copies the path into IniFile, so a call after it has no effect until the settings
// are read again. An empty path brings back the default.
void useSettingsFile(const QString &path)
{
    settingsOverride = path;
}

void Read_Settings()
{
    IniFile = settingsFilePath();
    DbSuffix = DatabaseNames::suffix();
    if (!QFileInfo::exists(IniFile))
        refuse(QStringLiteral("The settings file %1 is missing.").arg(IniFile));
    DataPath = setting("mdbAt");
    DataDrive = setting("Drive");
    SqlServer = setting("MySqlSer");
    SqlUser = setting("MySqluser");
    SqlPass = Unscramble_Text(setting("MySqlPass"), 1);
    SqlPort = setting("PORT");
    SqlSslCa = setting("SslCa");
    const long backRed = colourComponent("tipbackred");
    const long backBlue = colourComponent("tipbackblue");
    const long backGreen = colourComponent("tipbackgreen");
    const long foreRed = colourComponent("tipforered");
    const long foreBlue = colourComponent("tipforeblue");
    const long foreGreen = colourComponent("tipforegreen");
    // Red takes the lowest byte, then green, then blue: 255, 255, 225 gives 255 + 65280 + 14745600
    // = 14811135. The limit of 255 on each component keeps one from spilling into the next.
    TipBackColor = backRed + 256 * backGreen + 65536 * backBlue;
    TipForeColor = foreRed + 256 * foreGreen + 65536 * foreBlue;
    TempDir = setting("TempDir");
    BkupTemp = setting("BkupTemp");
    bool ok = false;
    const QString start = setting("StartIni");
    StartIni = start.toLong(&ok);
    if (!ok)
        refuse(QStringLiteral("The setting \"StartIni\" in %1 must be a whole number.").arg(IniFile));
    SelectionMark = setting("BranchStr");
    // The mark goes into LIKE patterns and quoted texts: it must be one plain character.
    static const QString refused = QStringLiteral("'\"%_\\");
    // An empty mark is accepted. The size test must stay before contains, since every text
    // contains the empty one and a blank mark would be refused.
    if (SelectionMark.size() > 1 || (SelectionMark.size() == 1 && refused.contains(SelectionMark)))
        refuse(QStringLiteral("The selection mark \"BranchStr\" in %1 must be one letter or digit, not \"%2\".")
                   .arg(IniFile, SelectionMark));
    AllDataFlag = scrambledFlag("alldataflag", 2);
    AllTabFlag = scrambledFlag("alltabflag", 3);
    Check_Temp_Folder(TempDir);
    if (!DataDrive.isEmpty()) {
        if (!Folder_Exists(DataDrive))
            refuse(QStringLiteral("The drive \"%1\" named in %2 does not exist.").arg(DataDrive, IniFile));
        // Changes the working folder of the whole process, so relative paths used later start from
        // this drive.
        QDir::setCurrent(DataDrive);
    }
}

// Takes the section from DatabaseNames and not from DbSuffix, so it works for a caller such as the
// setup tool that has not run Read_Settings.
bool writeDatabasePassword(const QString &file, const QString &password, QString *why)
{
    const QString scrambled = Scramble_Text(password, 1);
    // The file is UTF-8: a scrambled character that has no UTF-8 form (half of a
    // surrogate pair moved out of its range) would come back as another one.
    if (Unscramble_Text(QString::fromUtf8(scrambled.toUtf8()), 1) != password) {
        if (why)
            *why = QStringLiteral("The database password holds characters the settings file cannot keep.");
        return false;
    }
    if (!writeSetting(file, DatabaseNames::suffix(), QStringLiteral("MySqlPass"), scrambled, why))
        return false;
    // The first test ran in memory before the file was touched; this one goes through the file and
    // so also notices a change made by writing and reading it.
    if (Unscramble_Text(Read_Ini(file, DatabaseNames::suffix(), QStringLiteral("MySqlPass")), 1) != password) {
        if (why)
            *why = QStringLiteral("The database password written to %1 does not read back as it was given.").arg(file);
        return false;
    }
    return true;
}

void Set_Date_Format()
{
    OldDateFormat = shortDateFormat;
    shortDateFormat = DateCheckingObject::pattern();
}

void Restore_Date_Format()
{
    if (!OldDateFormat.isEmpty())
        shortDateFormat = OldDateFormat;
}

QString currentShortDateFormat()
{
    return shortDateFormat;
}

void Make_Dsn(const QString &database, const QString &dataSourceName)
{
    SQLSetConfigMode(ODBC_USER_DSN);
    const QByteArray dsn = dataSourceName.toUtf8();
    // The surrounding braces belong to connection strings; the data source entry gets the bare
    // driver name.
    QString driver = ConnectionString::installedDriver();
    if (driver.startsWith(u'{') && driver.endsWith(u'}'))
        driver = driver.mid(1, driver.size() - 2);
    const QList<QPair<const char *, QString>> values = {
        {"Database", database},
        {"Description", QStringLiteral("MySQL ODBC 3.51 Driver")},
        {"Driver", driver},
        {"UID", SqlUser},
        {"Server", SqlServer},
        {"Port", SqlPort},
        {"Option", QStringLiteral("3")},
        {"Stmt", QString()},
    };
    for (const auto &v : values)
        SQLWritePrivateProfileString(dsn.constData(), v.first, v.second.toUtf8().constData(), "odbc.ini");
    SQLWritePrivateProfileString("ODBC Data Sources", dsn.constData(), "MySQL ODBC 3.51 Driver", "odbc.ini");
    SQLSetConfigMode(ODBC_BOTH_DSN);
}

QStringList Column_To_Collection(Recordset &rs, const QString &field)
{
    QStringList values;
    if (rs.recordCount() == 0)
        return values;
    // A bookmark is taken only when there is a current row to return to; otherwise the 0 is a
    // filler that is not used.
    const bool onRow = !rs.bof() && !rs.eof();
    const Recordset::Bookmark mark = onRow ? rs.bookmark() : 0;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        values << rs.value(field).toString();
    if (onRow)
        rs.setBookmark(mark);
    return values;
}
