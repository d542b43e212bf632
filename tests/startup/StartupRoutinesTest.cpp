/*
 * Checks how the settings file is read, how single settings and the database password are written
 * to it, and how ODBC data sources are written for the user. Fixture tests work on VELMOR.ini in
 * their own temporary folder and read it through failure(), then look at globals such as SqlServer
 * and SqlPass. Those globals outlive a test, so they must be checked after a read in the same
 * test; the data source test sets them itself before calling Make_Dsn.
 */
#include "common/Globals.h"
#include "common/Settings.h"
#include "platform/MessageLayer.h"
#include "platform/ProfileFile.h"
#include "startup/ScrambledText.h"
#include "startup/StartupRoutines.h"
#include "tests/support/Printers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

class SettingsTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path() const { return dir.filePath(QStringLiteral("VELMOR.ini")); }
    void SetUp() override { useSettingsFile(path()); }
    void TearDown() override
    {
        // The temporary folder goes away with the fixture after this, so the program must stop
        // pointing at the file and the process must leave the folder, which a Drive setting may
        // have made current.
        useSettingsFile(QString());
        QDir::setCurrent(QDir::tempPath());
    }
    // WriteOnly truncates the file, so nothing of an earlier case stays in it.
    void write(const QByteArray &text)
    {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // Runs the read and turns a refusal into its text; an empty result means the settings were
    // accepted. An exception that is not a std::runtime_error passes through and fails the test.
    static std::string failure()
    {
        try {
            Read_Settings();
        } catch (const std::runtime_error &e) {
            return e.what();
        }
        return {};
    }
};

}  // namespace

TEST_F(SettingsTest, OnlyStartIniGivesEmptyTextsBlackTipsAndFalseFlags)
{
    // StartIni alone is enough for the read, while a file without it is refused further down. The
    // other globals must come out empty, 0 or false and not keep what an earlier read left.
    write("[tavrelon]\nStartIni=0\n");
    ASSERT_EQ(failure(), "");
    EXPECT_EQ(SqlServer, QString());
    EXPECT_EQ(SqlPass, QString());
    EXPECT_EQ(TipBackColor, 0);
    EXPECT_EQ(TipForeColor, 0);
    EXPECT_FALSE(AllDataFlag);
    EXPECT_FALSE(AllTabFlag);
    EXPECT_EQ(IniFile, path());
}

TEST_F(SettingsTest, ReadsEveryKeyWithItsConversion)
{
    QByteArray text = "[tavrelon]\nMySqlSer=   db.office   \nMySqluser=velmor\nPORT=3307\nStartIni=5\nBranchStr=B\n"
                      "tipbackred=300\ntipbackgreen=16abc\ntipbackblue=x\ntipforered=1\ntipforegreen=2\ntipforeblue=3\n";
    text += "MySqlPass=" + Scramble_Text(QStringLiteral("pa'ss"), 1).toUtf8() + "\n";
    text += "alldataflag=" + Scramble_Text(QStringLiteral("abcdeY"), 2).toUtf8() + "\n";
    text += "alltabflag=" + Scramble_Text(QStringLiteral("abcdY"), 3).toUtf8() + "\n";
    // 300 characters go in and 249 come out, the same limit that Write_Ini enforces below.
    text += "mdbAt=" + QByteArray(300, 'd') + "\n";
    write(text);
    ASSERT_EQ(failure(), "");
    EXPECT_EQ(SqlServer, QStringLiteral("db.office"));
    EXPECT_EQ(SqlPort, QStringLiteral("3307"));
    EXPECT_EQ(SqlPass, QStringLiteral("pa'ss"));
    EXPECT_EQ(StartIni, 5);
    EXPECT_EQ(SelectionMark, QStringLiteral("B"));
    // Red counts once, green 256 times and blue 65536 times. Here 300 is held to 255, 16abc gives
    // its leading 16 and x gives 0, so the sum is 255 + 4096 + 0 = 4351.
    EXPECT_EQ(TipBackColor, 255 + 256 * 16);
    EXPECT_EQ(TipForeColor, 1 + 256 * 2 + 65536 * 3);
    EXPECT_TRUE(AllDataFlag);
    EXPECT_FALSE(AllTabFlag);  // five characters: no sixth to be "Y"
    EXPECT_EQ(DataPath.size(), 249);
}

TEST_F(SettingsTest, RefusesWhatTheProgramCannotWorkWith)
{
    // Each text is wrong in one way, and says is a piece of the message that must point to the
    // cause. A tipbackred of 70000 is refused although 300 above is merely capped, and a quote, %
    // or _ cannot serve as BranchStr.
    struct Case {
        QByteArray text;
        const char *says;
    } cases[] = {
        {"[other]\nStartIni=0\n", "StartIni"},
        {"[tavrelon]\nStartIni=abc\n", "StartIni"},
        {"[tavrelon]\nStartIni=0\ntipbackred=70000\n", "tipbackred"},
        {"[tavrelon]\nStartIni=0\nDrive=/no/such/folder\n", "does not exist"},
        {"[tavrelon]\nStartIni=0\nBranchStr='\n", "BranchStr"},
        {"[tavrelon]\nStartIni=0\nBranchStr=%\n", "BranchStr"},
        {"[tavrelon]\nStartIni=0\nBranchStr=_\n", "BranchStr"},
    };
    for (const Case &c : cases) {
        write(c.text);
        EXPECT_NE(failure().find(c.says), std::string::npos) << c.text.constData();
    }
    QFile::remove(path());
    EXPECT_NE(failure().find("missing"), std::string::npos);
}

TEST_F(SettingsTest, DriveBecomesTheCurrentFolder)
{
    write(("[tavrelon]\nStartIni=0\nDrive=" + dir.path() + "\n").toUtf8());
    ASSERT_EQ(failure(), "");
    EXPECT_EQ(QDir::currentPath(), QDir(dir.path()).canonicalPath());
}

TEST_F(SettingsTest, EveryDatabasePasswordReadsBackExactly)
{
    // These hold what an INI reader may take for syntax or trim away, such as quotes, =, ; and
    // outer blanks, besides non-Latin text, an empty password and one of exactly IniValueLimit
    // characters.
    const QStringList passwords = {
        QStringLiteral("!secret!"),  QStringLiteral("!"),          QStringLiteral("!!"),         QStringLiteral("pa'ss"),
        QStringLiteral("'quoted'"),  QStringLiteral("\"dq\""),     QStringLiteral("a=b"),        QStringLiteral("=;="),
        QStringLiteral(";starts"),   QStringLiteral(" blank "),    QStringLiteral("   "),        QStringLiteral("in side"),
        QStringLiteral("[x]"),       QStringLiteral("back\\slash"), QStringLiteral("श्री₹"),       QString(),
        QString(IniValueLimit, u'!'),
    };
    for (const QString &password : passwords) {
        // A fresh file for each password keeps an earlier one from being read back, and StartIni
        // has to be there or the read refuses the file.
        QFile::remove(path());
        ASSERT_TRUE(writeSetting(path(), QStringLiteral("tavrelon"), QStringLiteral("StartIni"), QStringLiteral("0")));
        QString why;
        ASSERT_TRUE(writeDatabasePassword(path(), password, &why)) << password.toStdString() << ": " << why.toStdString();
        ASSERT_EQ(failure(), "");
        EXPECT_EQ(SqlPass, password) << password.toStdString();
    }
}

TEST_F(SettingsTest, APasswordTheFileCannotKeepIsRefused)
{
    struct Case {
        QString password;
        const char *says;
    } cases[] = {
        {QStringLiteral("ab") + QChar(0x04) + QStringLiteral("cd"), "line break"},  // scrambles into a line feed
        {QString(IniValueLimit + 1, u'x'), "at most"},
        {QString(QChar(0xD7FA)), "cannot keep"},  // scrambles into half a surrogate pair
    };
    for (const Case &c : cases) {
        QFile::remove(path());
        QString why;
        EXPECT_FALSE(writeDatabasePassword(path(), c.password, &why));
        EXPECT_TRUE(why.contains(QString::fromLatin1(c.says))) << why.toStdString();
        // The file was removed beforehand, so a refused password must not have created it.
        EXPECT_FALSE(QFile::exists(path()));
    }
}

TEST_F(SettingsTest, OneLimitForReadingAndWritingASetting)
{
    auto messages = std::make_shared<ScriptedMessages>();
    const auto previous = installMessageSink(messages);
    write("[tavrelon]\nStartIni=0\nmdbAt=/data\n");
    const QString longest(IniValueLimit, u'd');
    EXPECT_TRUE(Write_Ini(path(), QStringLiteral("tavrelon"), QStringLiteral("mdbAt"), longest));
    EXPECT_EQ(Read_Ini(path(), QStringLiteral("tavrelon"), QStringLiteral("mdbAt")), longest);
    EXPECT_TRUE(messages->shown().empty());
    // Written out, the second value would add a MySqlSer line of its own, and the third key would
    // make a line starting MySqlSer=10.6.6.6. The empty SqlServer after the loop shows that
    // neither reached the file.
    struct Case {
        const char *key;
        QString value;
        const char *says;
    } cases[] = {
        {"mdbAt", longest + u'd', "at most 249"},
        {"mdbAt", QStringLiteral("/data\nMySqlSer=10.6.6.6"), "line break"},
        {"MySqlSer=10.6.6.6", QStringLiteral("x"), "\"=\""},
    };
    for (const Case &c : cases) {
        messages->clear();
        EXPECT_FALSE(Write_Ini(path(), QStringLiteral("tavrelon"), QString::fromLatin1(c.key), c.value));
        ASSERT_EQ(messages->shown().size(), 1u);
        EXPECT_TRUE(messages->shown()[0].prompt.contains(QString::fromLatin1(c.says))) << messages->shown()[0].prompt.toStdString();
    }
    ASSERT_EQ(failure(), "");
    EXPECT_EQ(DataPath, longest);
    EXPECT_EQ(SqlServer, QString());
    installMessageSink(previous);
}

TEST(DataSources, WrittenForTheUserWithoutThePassword)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("odbc.ini"));
    // ODBCINI makes this temporary file the user's data source file. It holds for the whole
    // process, so it is unset at the end.
    qputenv("ODBCINI", ini.toLocal8Bit());
    SqlServer = QStringLiteral("db.office");
    SqlUser = QStringLiteral("velmor");
    SqlPort = QStringLiteral("3307");
    SqlPass = QStringLiteral("TopSecret");
    Make_Dsn(QStringLiteral("Ac_Comp_Mast_TAVRELON"), QStringLiteral("AC_Comp_Mast"));
    Make_Dsn(QStringLiteral("Ac_Comp_Mast_TAVRELON"), QStringLiteral("VelmorCommon"));
    SqlServer = QStringLiteral("db2.office");
    // Writing AC_Comp_Mast again after the server changed must update that source and leave
    // VelmorCommon on db.office.
    Make_Dsn(QStringLiteral("Ac_Comp_Mast_TAVRELON"), QStringLiteral("AC_Comp_Mast"));
    for (const char *dsn : {"AC_Comp_Mast", "VelmorCommon"}) {
        const QString s = QString::fromLatin1(dsn);
        EXPECT_EQ(ProfileFile::read(ini, s, QStringLiteral("Database")), QStringLiteral("Ac_Comp_Mast_TAVRELON"));
        EXPECT_EQ(ProfileFile::read(ini, s, QStringLiteral("UID")), QStringLiteral("velmor"));
        EXPECT_EQ(ProfileFile::read(ini, s, QStringLiteral("Port")), QStringLiteral("3307"));
        EXPECT_EQ(ProfileFile::read(ini, s, QStringLiteral("Option")), QStringLiteral("3"));
        EXPECT_FALSE(ProfileFile::read(ini, s, QStringLiteral("Driver")).isEmpty());
        EXPECT_EQ(ProfileFile::read(ini, QStringLiteral("ODBC Data Sources"), s), QStringLiteral("MySQL ODBC 3.51 Driver"));
    }
    EXPECT_EQ(ProfileFile::read(ini, QStringLiteral("AC_Comp_Mast"), QStringLiteral("Server")), QStringLiteral("db2.office"));
    EXPECT_EQ(ProfileFile::read(ini, QStringLiteral("VelmorCommon"), QStringLiteral("Server")), QStringLiteral("db.office"));
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_FALSE(f.readAll().contains("TopSecret"));
    qunsetenv("ODBCINI");
}
