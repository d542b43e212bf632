/*
 * Builds the ODBC connection string from the global settings and, when a connection fails, turns
 * the driver's error into words the operator can act on. The two functions share no state: the
 * string is put together afresh from the settings at each call, while the message depends only on
 * the error and the server, port and CA file passed in.
 */
#include "ConnectionStrings.h"

#include "common/Globals.h"
#include "platform/db/DbError.h"
#include "platform/db/ConnectionString.h"

namespace {
QString braced(const QString &value)
{
    return ConnectionString::braced(value);
}
}  // namespace

QString Connection_String(const QString &database)
{
    QString s = QStringLiteral("DRIVER={MySQL ODBC 3.51 Driver};SERVER=") + braced(SqlServer) + QStringLiteral(";PORT=")
                + braced(SqlPort);
    if (!database.isEmpty())
        s += QStringLiteral(";DATABASE=") + braced(database);
    s += QStringLiteral(";USER=") + braced(SqlUser) + QStringLiteral(";PASSWORD=") + braced(SqlPass)
         + QStringLiteral(";OPTION=3;Persist Security Info=True");
    // A server of the office is reached over TLS only, its certificate checked
    // against the CA file copied from it.
    if (!SqlSslCa.isEmpty())
        s += QStringLiteral(";SSLCA=") + braced(SqlSslCa) + QStringLiteral(";SSLVERIFY=1;FORCETLS=1");
    return s;
}

QString connectionFailureMessage(const DbError &e, const QString &server, const QString &port, const QString &caFile)
{
    // Server "db1" with port "3306" is shown as "db1:3306"; with an empty port it is "db1" alone,
    // without a trailing colon.
    const QString where = port.isEmpty() ? server : server + u':' + port;
    const QString text = e.description();
    switch (e.nativeCode()) {
    case 1045:  // access denied
        return QStringLiteral("The database server at %1 refused the program's database user or password. Set this "
                              "workstation up again with the server's password file.")
            .arg(where);
    case 2002:  // no socket, or no answer
    case 2003:  // connection refused or timed out
    case 2005:  // unknown host name
    case 2013:  // the server went away during the login
        // A failed TLS handshake can also arrive under these codes, so the text decides. Code 2013
        // with "SSL" in its description leaves the switch for the certificate test below; without
        // "SSL" or "TLS" it is told as a server out of reach.
        if (!text.contains(QLatin1String("SSL"), Qt::CaseInsensitive)
            && !text.contains(QLatin1String("TLS"), Qt::CaseInsensitive))
            return QStringLiteral("Velmor could not connect to the database server at %1. Check that the server is "
                                  "running and that this workstation may reach its port.")
                .arg(where);
        break;
    default:
        break;
    }
    // 2026 is the client library's own SSL error; the words catch TLS trouble reported under
    // another code. This test must follow the switch, which has already answered 1045 whatever its
    // text says. The CA file then picks the advice: none named, or one that did not verify the
    // server.
    if (e.nativeCode() == 2026 || text.contains(QLatin1String("certificate"), Qt::CaseInsensitive)
        || text.contains(QLatin1String("SSL"), Qt::CaseInsensitive) || text.contains(QLatin1String("TLS"), Qt::CaseInsensitive))
        return caFile.isEmpty()
                   ? QStringLiteral("The database server at %1 takes encrypted connections only, and this workstation "
                                    "names no CA file of the server. Set it up again with the server's ca.pem.")
                         .arg(where)
                   : QStringLiteral("The database server at %1 could not be verified against the CA file %2: its "
                                    "certificate is not one that file signed, or does not name that server. Copy the "
                                    "server's ca.pem to this workstation again.")
                         .arg(where, caFile);
    return text;
}
