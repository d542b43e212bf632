/*
 * Drives the dbserver script to run a server in a temporary folder, and learns the server's port,
 * process and account from the small files in that folder. The constructor starts it and the
 * destructor stops it before the folder member is removed. A failed start does not throw, so
 * callers ask running().
 */
#include "PrivateServer.h"

#include <QFile>
#include <QProcess>
#include <QThread>

#include <csignal>
#include <pwd.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

const QString Script = QStringLiteral(VELMOR_SOURCE_DIR "/scripts/dbserver");

}  // namespace

PrivateServer::PrivateServer(QStringList startArguments) : startArguments_(std::move(startArguments))
{
    start();
}

PrivateServer::~PrivateServer()
{
    stop();
}

// A missing file reads as empty text, which kill() turns into process 0 and connectionString()
// takes as no "listen" setting.
QString PrivateServer::file(const char *name) const
{
    QFile f(dir_.filePath(QString::fromLatin1(name)));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll()).trimmed();
}

bool PrivateServer::start()
{
    // An invalid folder short-circuits, so the script is not run without one.
    running_ = dir_.isValid()
               && QProcess::execute(Script, QStringList{QStringLiteral("start"), dir_.path(), QStringLiteral("--throwaway")}
                                                   + startArguments_)
                      == 0;
    return running_;
}

bool PrivateServer::stop()
{
    if (!dir_.isValid())
        return false;
    const bool stopped = QProcess::execute(Script, {QStringLiteral("stop"), dir_.path()}) == 0;
    // A stop that failed leaves the flag as it was.
    running_ = running_ && !stopped;
    return stopped;
}

bool PrivateServer::kill()
{
    const pid_t pid = pid_t(file("mysqld.pid").toLong());
    // Zero or a negative number would signal a whole process group, so a missing pid file must end
    // here.
    if (pid <= 0 || ::kill(pid, SIGKILL) != 0)
        return false;
    // Gone once the process is: the next start finds its folder free.
    for (int i = 0; i < 200 && ::kill(pid, 0) == 0; ++i)
        QThread::msleep(50);
    running_ = false;
    // Signal 0 only asks whether the process exists; the loop above waits about 10 seconds (200
    // times 50 ms) for it to go.
    return ::kill(pid, 0) != 0;
}

QString PrivateServer::connectionString(const QString &database) const
{
    QString s = QStringLiteral("DRIVER={MySQL ODBC 3.51 Driver};SERVER=127.0.0.1;PORT=") + file("port");
    if (!database.isEmpty())
        s += QStringLiteral(";DATABASE=") + database;
    s += QStringLiteral(";USER=") + file("test-user") + QStringLiteral(";PASSWORD=") + file("test-password")
         + QStringLiteral(";OPTION=3");
    if (!file("listen").isEmpty())
        s += QStringLiteral(";SSLCA=") + dir_.filePath(QStringLiteral("tls/ca.pem"));
    return s;
}

QString PrivateServer::adminQuery(const QString &sql) const
{
    QProcess client;
    // The client accepts --no-defaults only as its first argument; -N leaves the column names out
    // of the answer.
    client.start(QStringLiteral("mariadb"), {QStringLiteral("--no-defaults"),
                                             QStringLiteral("--socket=") + dir_.filePath(QStringLiteral("mysql.sock")),
                                             QStringLiteral("-u"), QString::fromLocal8Bit(getpwuid(geteuid())->pw_name),
                                             QStringLiteral("-N"), QStringLiteral("-e"), sql});
    client.waitForFinished(30000);
    return QString::fromUtf8(client.readAllStandardOutput());
}
