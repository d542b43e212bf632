#include "DatabaseDump.h"

#include "common/Globals.h"
#include "platform/db/Connection.h"
#include "platform/db/Heartbeat.h"
#include "platform/db/SqlText.h"
#include "platform/ServerWait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace DatabaseDump {

namespace {

// A value of an option file, quoted: the tool reads \\, \" and \n inside quotes.
QString optionValue(const QString &value)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : value) {
        if (c == u'\\' || c == u'"')
            out += u'\\';
        if (c == u'\n') {
            out += QStringLiteral("\\n");
            continue;
        }
        out += c;
    }
    return out + u'"';
}

// Writes the option file the tool reads the account from: mode 0600 from the
// start, in a folder only this user can enter.
bool writeOptionFile(const QString &path, const Server &server, QString *why)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)
        || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        *why = QStringLiteral("the option file for the dump tool cannot be written: ") + file.errorString();
        return false;
    }
    QString text = QStringLiteral("[client]\nprotocol=TCP\n");
    text += QStringLiteral("host=") + optionValue(server.host) + u'\n';
    if (!server.port.isEmpty())
        text += QStringLiteral("port=") + optionValue(server.port) + u'\n';
    text += QStringLiteral("user=") + optionValue(server.user) + u'\n';
    text += QStringLiteral("password=") + optionValue(server.password) + u'\n';
    if (!server.sslCa.isEmpty())
        text += QStringLiteral("ssl-ca=") + optionValue(server.sslCa) + u'\n';
    if (file.write(text.toUtf8()) < 0 || !file.flush()) {
        *why = QStringLiteral("the option file for the dump tool cannot be written: ") + file.errorString();
        return false;
    }
    return true;
}

// A folder for this user only, made when missing; false when it cannot be.
bool privateFolder(const QString &path)
{
    if (!QFileInfo(path).isDir() && !QDir().mkdir(path))
        return false;
    return QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// Waits for the tool to end, however long the server takes to hand it a large
// year: the windows turn meanwhile (the tool's own pipes are read as they turn).
bool finished(QProcess &tool)
{
    while (tool.state() != QProcess::NotRunning && !tool.waitForFinished(20))
        ServerWait::pause(250);
    return tool.state() == QProcess::NotRunning;
}

// Dumps one database to `target` through a temporary file beside it; empty when
// done, else why not.
QString dumpOne(const Server &server, const QString &optionFile, const QString &database, const QString &target)
{
    const QString partial = target + QStringLiteral(".part");
    QFile::remove(partial);
    {
        QFile file(partial);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)
            || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            return QStringLiteral("cannot write ") + partial + QStringLiteral(": ") + file.errorString();
    }
    QProcess tool;
    // The account comes from the option file only: a password or host left in
    // the environment by whoever started the program must not reach the tool.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"MYSQL_PWD", "MYSQL_HOST", "MYSQL_TCP_PORT", "MYSQL_UNIX_PORT"})
        environment.remove(QString::fromLatin1(name));
    tool.setProcessEnvironment(environment);
    tool.setStandardOutputFile(partial, QIODevice::Truncate);
    // The option file must be the first argument the tool reads.
    // The heartbeats' register goes without its rows: put back, it is made
    // again empty, and counts as just made (a copy of its rows would date it back
    // and vouch for nobody, and Open Lock would end live workstations' sessions).
    tool.start(server.program, {QStringLiteral("--defaults-extra-file=") + optionFile,
                                QStringLiteral("--single-transaction"), QStringLiteral("--no-tablespaces"),
                                QStringLiteral("--default-character-set=utf8mb4"),
                                QStringLiteral("--ignore-table-data=") + database.toLower() + u'.'
                                    + QString::fromLatin1(Heartbeat::RegisterTable).toLower(),
                                QStringLiteral("--"), database});
    QString why;
    if (!tool.waitForStarted(30000))
        why = server.program + QStringLiteral(" cannot be started: ") + tool.errorString();
    else if (!finished(tool) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
        why = QString::fromUtf8(tool.readAllStandardError()).trimmed();
        if (why.isEmpty())
            why = server.program + QStringLiteral(" ended with code ") + QString::number(tool.exitCode());
    }
    if (!why.isEmpty()) {
        QFile::remove(partial);
        return why;
    }
    // rename() replaces an earlier backup of the same day in one step.
    if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(target).constData()) != 0) {
        QFile::remove(partial);
        return QStringLiteral("cannot put the dump in place as ") + target;
    }
    return QString();
}

}  // namespace

Server configuredServer()
{
    return {.host = SqlServer, .port = SqlPort, .user = SqlUser, .password = SqlPass, .sslCa = SqlSslCa};
}

QString datedFolder(const QString &root, const QDate &day)
{
    const QString name = day.toString(QStringLiteral("ddMMyyyy"));
    if (root.endsWith(u'/'))
        return root + name;
    return root + u'/' + name;
}

QStringList installationDatabases(Connection &server, const QString &suffix)
{
    QStringList names;
    if (!SqlText::isPlainName(suffix))
        return names;
    const ResultData listed = server.fetch(QStringLiteral("show databases like ") + SqlText::like(u"%", suffix));
    for (const auto &row : listed.rows)
        names << row[0].toString();
    return names;
}

Outcome dump(const Server &server, const QStringList &databases, const QString &root, const QDate &day)
{
    Outcome outcome;
    outcome.folder = datedFolder(root, day);
    const QFileInfo rootInfo(root);
    if (root.trimmed().isEmpty() || !rootInfo.isDir() || !rootInfo.isWritable()) {
        outcome.failures << QStringLiteral("The folder ") + root + QStringLiteral(" does not exist or cannot be written.");
        return outcome;
    }
    if (!privateFolder(outcome.folder)) {
        outcome.failures << QStringLiteral("The folder ") + outcome.folder + QStringLiteral(" cannot be made.");
        return outcome;
    }
    QTemporaryDir work;  // made 0700
    QString why;
    if (!work.isValid() || !writeOptionFile(work.filePath(QStringLiteral("client.cnf")), server, &why)) {
        outcome.failures << (why.isEmpty() ? QStringLiteral("No private temporary folder for the dump tool.") : why);
        return outcome;
    }
    const QString optionFile = work.filePath(QStringLiteral("client.cnf"));
    for (const QString &database : databases) {
        if (!SqlText::isPlainName(database)) {
            outcome.failures << QStringLiteral("\"") + database + QStringLiteral("\" is not a database name of this system.");
            continue;
        }
        // The server keeps the system's database names in lower case and takes a name
        // in any case for the same database: its backups of a day go to one folder,
        // the exit's and the menu's alike, a later one replacing the earlier.
        const QString name = database.toLower();
        const QString folder = outcome.folder + u'/' + name;
        if (!privateFolder(folder)) {
            outcome.failures << database + QStringLiteral(": the folder ") + folder + QStringLiteral(" cannot be made.");
            continue;
        }
        const QString failed = dumpOne(server, optionFile, database, folder + u'/' + name + QStringLiteral(".sql"));
        if (failed.isEmpty())
            outcome.dumped << database;
        else
            outcome.failures << database + QStringLiteral(": ") + failed;
    }
    QFile::remove(optionFile);
    return outcome;
}

}  // namespace DatabaseDump
