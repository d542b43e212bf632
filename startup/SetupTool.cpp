// velmor-setup: prepares a database server and a settings file for Velmor.
//
//   velmor-setup --server HOST --port PORT --user USER --password-file FILE
//                --ini PATH [--data-folder DIR]
//
// Creates the master database and the template year database from the schema
// scripts when they are missing, and writes the settings file (readable by its
// owner only) when there is none. Run by scripts/run; safe to run again.

#include "platform/ProfileFile.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "schema/SchemaInstaller.h"
#include "startup/DatabaseNames.h"
#include "startup/ScrambledText.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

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

}  // namespace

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
    if (server.isEmpty() || port.isEmpty() || user.isEmpty() || passwordFile.isEmpty() || ini.isEmpty())
        return fail(QStringLiteral("usage: velmor-setup --server HOST --port PORT --user USER --password-file FILE --ini PATH"));
    QFile pw(passwordFile);
    if (!pw.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read the password file ") + passwordFile);
    const QString password = QString::fromUtf8(pw.readAll()).trimmed();

    const QString serverString = QStringLiteral("DRIVER={MySQL ODBC 3.51 Driver};SERVER=%1;PORT=%2;USER=%3;PASSWORD={%4};OPTION=3")
                                     .arg(server, port, user, password);
    try {
        Connection srv;
        srv.open(serverString);
        if (!SchemaInstaller::databaseExists(srv, DatabaseNames::master())) {
            SchemaInstaller::installDatabase(srv, serverString, DatabaseNames::master(), SchemaInstaller::masterScript());
            std::printf("created the master database %s\n", qPrintable(DatabaseNames::master()));
        }
        if (!SchemaInstaller::databaseExists(srv, DatabaseNames::yearTemplate())) {
            SchemaInstaller::installDatabase(srv, serverString, DatabaseNames::yearTemplate(), SchemaInstaller::yearScript());
            std::printf("created the template year database %s\n", qPrintable(DatabaseNames::yearTemplate()));
        }
    } catch (const DbError &e) {
        return fail(e.description());
    }

    if (!QFileInfo::exists(ini)) {
        const QString section = DatabaseNames::suffix();
        const QList<QPair<QString, QString>> keys = {
            {QStringLiteral("mdbAt"), dataFolder},
            {QStringLiteral("Drive"), QString()},
            {QStringLiteral("MySqlSer"), server},
            {QStringLiteral("MySqluser"), user},
            {QStringLiteral("MySqlPass"), Scramble_Text(password, 1)},
            {QStringLiteral("PORT"), port},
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
        for (const auto &k : keys)
            if (!ProfileFile::write(ini, section, k.first, k.second))
                return fail(QStringLiteral("cannot write the settings file ") + ini);
        QFile::setPermissions(ini, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        std::printf("wrote the settings file %s\n", qPrintable(ini));
    }
    return 0;
}
