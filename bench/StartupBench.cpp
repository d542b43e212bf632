// The program's start as whole processes, for a timer of processes to run
// (quote the medians of several runs):
//
//   bench_startup prepare DIR   a master database with the administrator "Admin"
//                               and a settings file in DIR that points at it
//   bench_startup login DIR     the start until the login window shows; then the
//                               process ends at once
//   bench_startup main DIR      the start, the administrator's login, until the
//                               main window shows and is painted; then the
//                               process ends at once
//   bench_startup clean DIR     the master database dropped
//
// Start to login is the "login" run; login to main window is the "main" run less
// the "login" run. The server is the benchmarks' (VELMOR_TEST_DB_DIR).

#include "bench/BenchDb.h"
#include "common/Globals.h"
#include "common/Passwords.h"
#include "platform/Application.h"
#include "platform/MessageLayer.h"
#include "platform/ProfileFile.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/TextBox.h"
#include "platform/db/SqlText.h"
#include "schema/SchemaInstaller.h"
#include "startup/ScrambledText.h"
#include "startup/StartupRoutines.h"
#include "startup/StartupSequence.h"
#include "startup/frmLogin.h"

#include <QDir>
#include <QMainWindow>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

const QString MasterDb = QStringLiteral("Ac_Comp_Mast_TAVRELON");
const QString Password = QStringLiteral("Bench-1");

int prepare(const QString &dir)
{
    Connection server;
    server.open(BenchDb::serverConnectionString());
    server.execute(QStringLiteral("DROP DATABASE IF EXISTS ") + SqlText::identifier(MasterDb));
    SchemaInstaller::installDatabase(server, BenchDb::serverConnectionString(), MasterDb, SchemaInstaller::masterScript());
    Connection master;
    master.open(BenchDb::serverConnectionString(MasterDb));
    master.execute(QStringLiteral("INSERT INTO UserPass (mUser, mPassword, Administrator) VALUES ('Admin', ")
                   + SqlText::quote(Passwords::hash(Password)) + QStringLiteral(", 1)"));
    const BenchDb::Account a = BenchDb::serverAccount();
    const QString ini = QDir(dir).filePath(QStringLiteral("VELMOR.ini"));
    const QString section = QStringLiteral("tavrelon");
    bool written = ProfileFile::write(ini, section, QStringLiteral("MySqlSer"), QStringLiteral("127.0.0.1"));
    written = written && ProfileFile::write(ini, section, QStringLiteral("PORT"), a.port);
    written = written && ProfileFile::write(ini, section, QStringLiteral("MySqluser"), a.user);
    written = written && ProfileFile::write(ini, section, QStringLiteral("MySqlPass"), Scramble_Text(a.password, 1));
    written = written && ProfileFile::write(ini, section, QStringLiteral("StartIni"), QStringLiteral("0"));
    written = written && ProfileFile::write(ini, section, QStringLiteral("BranchStr"), QStringLiteral("A"));
    return written ? 0 : 1;
}

int clean()
{
    Connection server;
    server.open(BenchDb::serverConnectionString());
    server.execute(QStringLiteral("DROP DATABASE IF EXISTS ") + SqlText::identifier(MasterDb));
    return 0;
}

// The operator at the login window: nothing more once it shows (the run is
// over), or the administrator's password and OK.
int start(const QString &dir, bool logIn)
{
    useSettingsFile(QDir(dir).filePath(QStringLiteral("VELMOR.ini")));
    qputenv("ODBCINI", QDir(dir).filePath(QStringLiteral("odbc.ini")).toLocal8Bit());
    QTimer atLogin;
    atLogin.setInterval(0);
    QObject::connect(&atLogin, &QTimer::timeout, [&] {
        auto *login = qobject_cast<frmLogin *>(QApplication::activeModalWidget());
        if (!login || !login->isVisible())
            return;
        atLogin.stop();
        if (!logIn) {
            std::fflush(nullptr);
            std::_Exit(0);
        }
        login->txtPassword->setText(Password);
        login->CmdOk->click();
    });
    atLogin.start();
    QMainWindow *main = Main();
    if (!main)
        return 1;
    // Shown and painted once, then the program ends at once, before the main
    // window's own start opens the company and year selection (a modal dialog
    // that waits for the operator, which no event loop of this run could end).
    main->repaint();
    std::fflush(nullptr);
    std::_Exit(0);
}

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmor"));
    Msg::setApplicationTitle(QStringLiteral("Velmor"));
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: bench_startup prepare|login|main|clean DIR\n");
        return 2;
    }
    const QString what = args[1], dir = args[2];
    if (what == QLatin1String("prepare"))
        return prepare(dir);
    if (what == QLatin1String("clean"))
        return clean();
    if (what == QLatin1String("login") || what == QLatin1String("main"))
        return start(dir, what == QLatin1String("main"));
    std::fprintf(stderr, "usage: bench_startup prepare|login|main|clean DIR\n");
    return 2;
}
