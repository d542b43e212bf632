/*
 * Runs Main() from the settings file to the main window and checks where a start ends when
 * something it needs is lacking. The fixture keeps settings and data sources in a temporary
 * folder, collects the messages and closes the shared connections Conn, MainConn and SrvConn
 * around each test. Databases are created and dropped through a separate connection, server(),
 * which the start does not touch. Main() blocks while the login window is modal, so timers play
 * the operator there and at the exit.
 */
#include "common/Globals.h"
#include "common/Passwords.h"
#include "platform/ProfileFile.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/TextBox.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlText.h"
#include "schema/SchemaInstaller.h"
#include "startup/ScrambledText.h"
#include "startup/StartupRoutines.h"
#include "startup/StartupSequence.h"
#include "startup/frmLogin.h"
#include "tests/support/Workstation.h"

#include <QApplication>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The start runs against the master database's real name; a test server of its
// own holds it for these tests only.
class StartupSequenceTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::shared_ptr<ScriptedMessages> messages = std::make_shared<ScriptedMessages>();

    void SetUp() override
    {
        installMessageSink(messages);
        // These connections are global and may be open from an earlier test; a check such as
        // Conn.isOpen() must speak of this start alone.
        for (Connection *c : {&Conn, &MainConn, &SrvConn})
            c->close();
        OldDateFormat.clear();
        useSettingsFile(dir.filePath(QStringLiteral("VELMOR.ini")));
        qputenv("ODBCINI", dir.filePath(QStringLiteral("odbc.ini")).toLocal8Bit());
    }
    void TearDown() override
    {
        // The start's connections go first, since a transaction left open on one could make the
        // DROP wait for its lock. This also runs after a failed test, so the next begins without a
        // master database.
        for (Connection *c : {&Conn, &MainConn, &SrvConn})
            c->close();
        dropMaster();
        useSettingsFile(QString());
        qunsetenv("ODBCINI");
        installMessageSink(nullptr);
    }
    // The port is the one part a test varies, which lets it aim at a server that is not there. The
    // password goes in scrambled with 1, the form the settings read turns back into SqlPass, and
    // StartIni must be a number or the settings are refused.
    void writeSettings(const QString &port)
    {
        const TestServer &ts = TestServer::get();
        const QString ini = dir.filePath(QStringLiteral("VELMOR.ini"));
        ProfileFile::write(ini, QStringLiteral("tavrelon"), QStringLiteral("MySqlSer"), ts.host);
        ProfileFile::write(ini, QStringLiteral("tavrelon"), QStringLiteral("PORT"), port);
        ProfileFile::write(ini, QStringLiteral("tavrelon"), QStringLiteral("MySqluser"), ts.user);
        ProfileFile::write(ini, QStringLiteral("tavrelon"), QStringLiteral("MySqlPass"), Scramble_Text(ts.password, 1));
        ProfileFile::write(ini, QStringLiteral("tavrelon"), QStringLiteral("StartIni"), QStringLiteral("0"));
        ProfileFile::write(ini, QStringLiteral("tavrelon"), QStringLiteral("BranchStr"), QStringLiteral("A"));
    }
    // Opened at first use and kept for later tests. It names no database, so it works while the
    // master database does not exist.
    static Connection &server()
    {
        static Connection c;
        if (!c.isOpen())
            c.open(TestServer::get().connectionString());
        return c;
    }
    static void dropMaster() { server().execute(QStringLiteral("DROP DATABASE IF EXISTS Ac_Comp_Mast_TAVRELON")); }
    // Fails the test unless exactly one message was shown. With none shown, the static none gives
    // the returned reference something valid to refer to, so the checks that follow can still run.
    const ShownMessage &onlyMessage() const
    {
        static ShownMessage none;
        EXPECT_EQ(messages->shown().size(), 1u);
        return messages->shown().empty() ? none : messages->shown().front();
    }
};

}  // namespace

// Each step supplies what the one before lacked: the file, a reachable server, the database.
// Messages are cleared between steps because each failed start must show exactly one.
TEST_F(StartupSequenceTest, AFailedStartShowsWhyAndEnds)
{
    // No settings file.
    EXPECT_EQ(Main(), nullptr);
    EXPECT_TRUE(onlyMessage().prompt.contains(QStringLiteral("VELMOR.ini is missing")));
    EXPECT_EQ(onlyMessage().title, QStringLiteral("Velmor Technology"));
    EXPECT_EQ(onlyMessage().icon(), int(Msg::Critical));
    EXPECT_TRUE(OldDateFormat.isEmpty());  // ended before the date format was touched

    // A server that is not running.
    messages->clear();
    writeSettings(QStringLiteral("1"));
    EXPECT_EQ(Main(), nullptr);
    EXPECT_TRUE(onlyMessage().prompt.contains(QStringLiteral("connect"), Qt::CaseInsensitive));
    EXPECT_FALSE(Conn.isOpen());

    // A server without the master database.
    messages->clear();
    writeSettings(TestServer::get().port);
    EXPECT_EQ(Main(), nullptr);
    EXPECT_TRUE(onlyMessage().prompt.contains(QStringLiteral("Unknown database"), Qt::CaseInsensitive));

    // A master database without its colour-scheme tables: the data sources are
    // written and the date format set before the start ends.
    messages->clear();
    server().execute(QStringLiteral("CREATE DATABASE Ac_Comp_Mast_TAVRELON"));
    EXPECT_EQ(Main(), nullptr);
    EXPECT_TRUE(onlyMessage().prompt.contains(QStringLiteral("setcolormain"), Qt::CaseInsensitive));
    EXPECT_EQ(ProfileFile::read(dir.filePath(QStringLiteral("odbc.ini")), QStringLiteral("AC_Comp_Mast"),
                                QStringLiteral("Database")),
              QStringLiteral("Ac_Comp_Mast_TAVRELON"));
    EXPECT_FALSE(ProfileFile::read(dir.filePath(QStringLiteral("odbc.ini")), QStringLiteral("VelmorCommon"),
                                   QStringLiteral("Server")).isEmpty());
    EXPECT_EQ(currentShortDateFormat(), QStringLiteral("dd/MM/yyyy"));
}

TEST_F(StartupSequenceTest, ACorrectLoginOpensTheMainWindow)
{
    writeSettings(TestServer::get().port);
    SchemaInstaller::installDatabase(server(), TestServer::get().connectionString(), QStringLiteral("Ac_Comp_Mast_TAVRELON"),
                                     SchemaInstaller::masterScript());
    Connection master;
    master.open(TestServer::get().connectionString(QStringLiteral("Ac_Comp_Mast_TAVRELON")));
    // Passwords are stored hashed, so the row holds the hash of the Secret1 typed at the login,
    // and Administrator 1 must come out as IsAdmin.
    master.execute(QStringLiteral("INSERT INTO UserPass (mUser, mPassword, Administrator) VALUES ('Admin', ")
                   + SqlText::quote(Passwords::hash(QStringLiteral("Secret1"))) + QStringLiteral(", 1)"));
    // The operator at the login window.
    QTimer operatorAtLogin;
    operatorAtLogin.setInterval(20);
    // The timer fires inside the login window's own event loop while Main() is still waiting;
    // ticks before the window appears find no frmLogin and do nothing. It stops before the click,
    // which may lead on to further windows. Just the password is typed, so the user Admin has to
    // come from the window itself.
    QObject::connect(&operatorAtLogin, &QTimer::timeout, [&] {
        if (auto *login = qobject_cast<frmLogin *>(QApplication::activeModalWidget())) {
            operatorAtLogin.stop();
            login->txtPassword->setText(QStringLiteral("Secret1"));
            login->CmdOk->click();
        }
    });
    operatorAtLogin.start();
    QMainWindow *main = Main();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->objectName(), QStringLiteral("MDIForm1"));
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(UserName, QStringLiteral("Admin"));
    EXPECT_TRUE(IsAdmin);
    EXPECT_TRUE(Conn.isOpen() && SrvConn.isOpen());
    EXPECT_EQ(MasterDbName, QStringLiteral("Ac_Comp_Mast_TAVRELON"));
    EXPECT_TRUE(messages->shown().empty());
    // Closing the main window offers the exit backup; the operator leaves every
    // window that comes up (the company choice at start among them) with its close box.
    QStringList leftWindows;
    QTimer operatorAtExit;
    operatorAtExit.setInterval(20);
    QObject::connect(&operatorAtExit, &QTimer::timeout, [&] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            // The name is noted before closing, since that may destroy the window.
            leftWindows << modal->objectName();
            modal->close();
        }
    });
    // Has to run before main->close(), which can wait on the modal windows it raises; each tick
    // closes the one active at that moment.
    operatorAtExit.start();
    main->close();
    operatorAtExit.stop();
    EXPECT_TRUE(leftWindows.contains(QStringLiteral("frmExit"))) << leftWindows.join(u',').toStdString();
}
