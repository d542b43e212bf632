#pragma once

#include <QList>
#include <QPair>
#include <QString>

// The system's connection strings and their translation for the installed driver.
//
// The windows build strings of the form
//   DRIVER={MySQL ODBC 3.51 Driver};SERVER=h;PORT=p;DATABASE=d;USER=u;PASSWORD=pw;OPTION=3;...
// (also with UID/pwd, STMT and other options, keys in any order and letter case).
// The data layer keeps what they say (server, port, database, user, password) and
// speaks to the MariaDB connector with the options this system relies on: UTF-8,
// the number of matched rows for an UPDATE, several statements in one call, and a
// strict session SQL mode.
class ConnectionString {
public:
    static ConnectionString parse(const QString &text);

    QString value(const QString &key) const;  // letter case of the key ignored
    bool contains(const QString &key) const;

    QString server() const { return value(QStringLiteral("SERVER")); }
    QString port() const { return value(QStringLiteral("PORT")); }
    QString database() const;  // DATABASE or DB
    QString user() const;      // USER or UID
    QString password() const;  // PASSWORD or PWD
    QString socket() const { return value(QStringLiteral("SOCKET")); }
    // The same string naming no database: the server's own, for a session that
    // works on none.
    QString withoutDatabase() const;
    // The TCP port a session reaches the server on (MariaDB's own where none is
    // named); 0 for the local socket, which a SOCKET or the host "localhost" means
    // to the driver.
    int socketPort() const;

    // The string handed to the driver manager. Never logged: it holds the password.
    // The connecting gives up after connectSeconds. With a bound, every wait of the
    // session (the connecting, each read and each write) gives up after that many
    // seconds: for a short look at the server, never for a workstation's own
    // sessions, whose statements may rightly run long.
    QString driverString(int boundSeconds = 0, int connectSeconds = 10) const;

    // The ODBC driver this machine has for MariaDB: the registered name
    // "MariaDB Unicode" or, failing that, the connector library's path.
    static QString installedDriver();

    // A value as a connection string holds it: in braces (a closing brace doubled)
    // when it holds a ";", "=", a brace or blanks around it, so a password can be any text.
    static QString braced(const QString &value);

    // The session SQL mode every connection runs under.
    static const char *sessionSqlMode();

private:
    QList<QPair<QString, QString>> pairs_;
};
