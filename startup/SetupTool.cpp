// velmor-setup: prepares a database server and a settings file for Velmor.
//
//   velmor-setup --server HOST --port PORT --user USER [--password-file FILE]
//                [--ca FILE] --ini PATH [--data-folder DIR] [--init-code-file FILE]
//
// Connects to the server (over TLS, its certificate checked against the CA file,
// when --ca names one), creates the master database and the template year
// database from the schema scripts when they are missing, and writes the settings
// file (readable by its owner only): all of it when there is none, else only the
// connection's settings. Without --password-file it asks for the program's
// database password once. Run by scripts/run; safe to run again.
//
// --init-code-file sets the access code that the emptying of a year asks for: the
// file's first line, exactly as it stands, kept in the settings file as a salted
// hash only. Without it an installation has no code and no year can be emptied.

#include "common/ConnectionStrings.h"
#include "common/DatabaseNames.h"
#include "common/Settings.h"
#include "platform/db/Connection.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/DbError.h"
#include "schema/SchemaInstaller.h"
#include "startup/ScrambledText.h"
#include "startup/StartupRoutines.h"

#include "common/Passwords.h"
#include "platform/db/SqlText.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <iostream>
#include <string>

#include <termios.h>
#include <unistd.h>

namespace {

QString argument(const QStringList &args, const QString &name)
{
    const int i = args.indexOf(name);
    return i >= 0 && i + 1 < args.size() ? args[i + 1] : QString();
}

int fail(const QString &message)
{
    std::fprintf(stderr, "velmor-setup: %s\n", qPrintable(message));
    return 1;
}

// Reads a line from the terminal without showing it.
QString readHidden(const char *prompt)
{
    std::fprintf(stderr, "%s", prompt);
    std::fflush(stderr);
    termios old {};
    const bool terminal = tcgetattr(STDIN_FILENO, &old) == 0;
    if (terminal) {
        termios quiet = old;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    std::string line;
    std::getline(std::cin, line);
    if (terminal)
        tcsetattr(STDIN_FILENO, TCSANOW, &old);
    std::fprintf(stderr, "\n");
    return QString::fromStdString(line);
}

// The password of the first administrator: from VELMOR_ADMIN_PASSWORD for an
// unattended set-up, else asked twice at the terminal. Empty when none was given.
QString chooseAdminPassword()
{
    const QString fromEnvironment = qEnvironmentVariable("VELMOR_ADMIN_PASSWORD");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    if (!isatty(STDIN_FILENO))
        return QString();
    std::fprintf(stderr, "Velmor has no administrator yet. Choose the password of the user \"Admin\".\n");
    for (int attempt = 0; attempt < 3; ++attempt) {
        const QString first = readHidden("Password: ");
        if (first.size() < 6) {
            std::fprintf(stderr, "The password needs at least 6 characters.\n");
            continue;
        }
        if (readHidden("Password again: ") == first)
            return first;
        std::fprintf(stderr, "The two passwords differ.\n");
    }
    return QString();
}

// Makes the administrator "Admin" when no administrator can log in yet.
bool ensureAdministrator(const QString &serverString)
{
    Connection master;
    master.open(serverString + QStringLiteral(";DATABASE=") + DatabaseNames::master());
    const long long usable = master.scalar(QStringLiteral(
        "SELECT COUNT(*) FROM UserPass WHERE Administrator <> 0 AND mPassword IS NOT NULL AND mPassword <> ''")).toLongLong();
    if (usable > 0)
        return true;
    const QString password = chooseAdminPassword();
    if (password.isEmpty()) {
        if (isatty(STDIN_FILENO))
            std::fprintf(stderr, "velmor-setup: three tries gave no usable administrator password; run it again\n");
        else
            std::fprintf(stderr, "velmor-setup: no administrator password given (set VELMOR_ADMIN_PASSWORD, or run it "
                                 "at a terminal)\n");
        return false;
    }
    const QString hashed = SqlText::quote(Passwords::hash(password));
    if (master.execute(QStringLiteral("UPDATE UserPass SET mPassword = ") + hashed
                       + QStringLiteral(", Administrator = 1 WHERE mUser = 'Admin'"))
        == 0)
        master.execute(QStringLiteral("INSERT INTO UserPass (mUser, mPassword, Administrator) VALUES ('Admin', ") + hashed
                       + QStringLiteral(", 1)"));
    std::printf("created the administrator Admin\n");
    return true;
}

// The access code of the year's emptying, from the first line of the file, kept
// as a salted hash (the key the emptying window reads).
bool writeInitCode(const QString &ini, const QString &file, QString *why)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        *why = QStringLiteral("cannot read the access code file ") + file;
        return false;
    }
    QString code = QString::fromUtf8(f.readAll());
    code = code.left(code.indexOf(u'\n') < 0 ? code.size() : code.indexOf(u'\n'));
    if (code.endsWith(u'\r'))
        code.chop(1);
    if (code.isEmpty()) {
        *why = QStringLiteral("the access code file ") + file + QStringLiteral(" holds no code");
        return false;
    }
    return writeSetting(ini, DatabaseNames::suffix(), DatabaseNames::initCodeSetting(), Passwords::hash(code), why);
}

}  // namespace

// The settings a connection is made from: the server, its port, the account and
// the CA file, changed in place so that a workstation can be pointed at another
// server (or the server put on TLS) without losing its other settings.
bool writeConnectionSettings(const QString &ini, const QString &server, const QString &port, const QString &user,
                             const QString &password, const QString &ca, QString *why)
{
    const QString section = DatabaseNames::suffix();
    const QList<QPair<QString, QString>> keys = {
        {QStringLiteral("MySqlSer"), server},
        {QStringLiteral("MySqluser"), user},
        {QStringLiteral("PORT"), port},
        {QStringLiteral("SslCa"), ca},
    };
    for (const auto &k : keys)
        if (!writeSetting(ini, section, k.first, k.second, why))
            return false;
    return writeDatabasePassword(ini, password, why);
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString server = argument(args, QStringLiteral("--server"));
    const QString port = argument(args, QStringLiteral("--port"));
    const QString user = argument(args, QStringLiteral("--user"));
    const QString passwordFile = argument(args, QStringLiteral("--password-file"));
    const QString ini = argument(args, QStringLiteral("--ini"));
    const QString dataFolder = argument(args, QStringLiteral("--data-folder"));
    const QString caArgument = argument(args, QStringLiteral("--ca"));
    const QString initCodeFile = argument(args, QStringLiteral("--init-code-file"));
    if (server.isEmpty() || port.isEmpty() || user.isEmpty() || ini.isEmpty())
        return fail(QStringLiteral("usage: velmor-setup --server HOST --port PORT --user USER [--password-file FILE] [--ca FILE] "
                                   "--ini PATH [--data-folder DIR] [--init-code-file FILE]"));
    QString password;
    if (!passwordFile.isEmpty()) {
        QFile pw(passwordFile);
        if (!pw.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("cannot read the password file ") + passwordFile);
        password = QString::fromUtf8(pw.readAll()).trimmed();
    } else if (isatty(STDIN_FILENO)) {
        password = readHidden("Password of the program's database account (the server's var/db/app-password): ");
    } else {
        return fail(QStringLiteral("no --password-file, and no terminal to ask for the database password at"));
    }
    QString ca;
    if (!caArgument.isEmpty()) {
        const QFileInfo file(caArgument);
        if (!file.isFile() || !file.isReadable())
            return fail(QStringLiteral("cannot read the server's CA file ") + caArgument);
        ca = file.absoluteFilePath();
    }

    QString serverString = QStringLiteral("DRIVER={MySQL ODBC 3.51 Driver};SERVER=%1;PORT=%2;USER=%3;PASSWORD=%4;OPTION=3")
                               .arg(ConnectionString::braced(server), ConnectionString::braced(port),
                                    ConnectionString::braced(user), ConnectionString::braced(password));
    if (!ca.isEmpty())
        serverString += QStringLiteral(";SSLCA=") + ConnectionString::braced(ca);
    try {
        Connection srv;
        try {
            srv.open(serverString);
        } catch (const DbError &e) {
            return fail(connectionFailureMessage(e, server, port, ca));
        }
        if (!SchemaInstaller::databaseExists(srv, DatabaseNames::master())) {
            SchemaInstaller::installDatabase(srv, serverString, DatabaseNames::master(), SchemaInstaller::masterScript());
            std::printf("created the master database %s\n", qPrintable(DatabaseNames::master()));
        }
        if (!SchemaInstaller::databaseExists(srv, DatabaseNames::yearTemplate())) {
            SchemaInstaller::installDatabase(srv, serverString, DatabaseNames::yearTemplate(), SchemaInstaller::yearScript());
            std::printf("created the template year database %s\n", qPrintable(DatabaseNames::yearTemplate()));
        }
        if (!ensureAdministrator(serverString))
            return 1;
    } catch (const DbError &e) {
        return fail(e.description());
    }

    if (!QFileInfo::exists(ini)) {
        const QString section = DatabaseNames::suffix();
        const QList<QPair<QString, QString>> keys = {
            {QStringLiteral("mdbAt"), dataFolder},
            {QStringLiteral("Drive"), QString()},
            {QStringLiteral("tipbackred"), QStringLiteral("255")},
            {QStringLiteral("tipbackgreen"), QStringLiteral("255")},
            {QStringLiteral("tipbackblue"), QStringLiteral("225")},
            {QStringLiteral("tipforered"), QStringLiteral("0")},
            {QStringLiteral("tipforegreen"), QStringLiteral("0")},
            {QStringLiteral("tipforeblue"), QStringLiteral("0")},
            {QStringLiteral("TempDir"), QString()},
            {QStringLiteral("BkupTemp"), QString()},
            {QStringLiteral("StartIni"), QStringLiteral("0")},
            {QStringLiteral("BranchStr"), QStringLiteral("A")},
            {QStringLiteral("alldataflag"), Scramble_Text(QStringLiteral("NNNNNN"), 2)},
            {QStringLiteral("alltabflag"), Scramble_Text(QStringLiteral("NNNNNN"), 3)},
        };
        // A refused value leaves no half-made settings file behind.
        QString why;
        for (const auto &k : keys)
            if (!writeSetting(ini, section, k.first, k.second, &why)) {
                QFile::remove(ini);
                return fail(why);
            }
        if (!writeConnectionSettings(ini, server, port, user, password, ca, &why)) {
            QFile::remove(ini);
            return fail(why);
        }
        QFile::setPermissions(ini, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        if (!initCodeFile.isEmpty() && !writeInitCode(ini, initCodeFile, &why))
            return fail(why);
        std::printf("wrote the settings file %s\n", qPrintable(ini));
        return 0;
    }
    // The settings file keeps its other settings; it holds the password, so it
    // stays readable by its owner only.
    QFile::setPermissions(ini, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QString why;
    if (!writeConnectionSettings(ini, server, port, user, password, ca, &why))
        return fail(why);
    if (!initCodeFile.isEmpty() && !writeInitCode(ini, initCodeFile, &why))
        return fail(why);
    return 0;
}
