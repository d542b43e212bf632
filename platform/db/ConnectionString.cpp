/*
 * Splits a connection string into key and value pairs, answers lookups on them, and builds from
 * them the string the MariaDB ODBC driver is opened with. parse() fills pairs_ in the order of the
 * text, and the readers search that list without changing it. braced() and parse() are each
 * other's inverse, so a value written by one is read back unchanged by the other. driverString()
 * writes its own list of options: keys it does not ask for, such as DRIVER or OPTION, are not
 * carried over.
 */
#include "ConnectionString.h"

#include <QFileInfo>
#include <QStringList>

#include <odbcinst.h>

// For example, p;a}b becomes {p;a}}b}, and parse() reads that back as p;a}b. An empty value passes
// through without braces.
QString ConnectionString::braced(const QString &value)
{
    if (!value.contains(u';') && !value.contains(u'{') && !value.contains(u'}') && !value.contains(u'=')
        && value.trimmed() == value)
        return value;
    QString v = value;
    // Only the closing brace is doubled, because it is the one character parse() treats specially
    // inside braces.
    v.replace(u'}', QLatin1String("}}"));
    return u'{' + v + u'}';
}

// Duplicate keys are all kept here; the lookups decide which one counts.
ConnectionString ConnectionString::parse(const QString &text)
{
    ConnectionString cs;
    int i = 0;
    const int n = text.size();
    while (i < n) {
        // Text left over without a "=" ends the reading, so a trailing ";" or a bare word adds no
        // pair.
        const int eq = text.indexOf(u'=', i);
        if (eq < 0)
            break;
        const QString key = text.mid(i, eq - i).trimmed();
        i = eq + 1;
        QString value;
        // Skip blanks before a braced value.
        int j = i;
        while (j < n && text[j] == u' ')
            ++j;
        if (j < n && text[j] == u'{') {
            i = j + 1;
            while (i < n) {
                // A doubled brace stands for one and the value goes on; a single one closes it.
                // Testing for the pair first keeps a brace in a password from cutting it short.
                if (text[i] == u'}') {
                    if (i + 1 < n && text[i + 1] == u'}') {
                        value += u'}';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += text[i++];
            }
            // Searched for only after the closing brace, so a ";" inside the value does not split
            // it. Text between the brace and that ";" is dropped.
            const int semi = text.indexOf(u';', i);
            i = semi < 0 ? n : semi + 1;
        } else {
            const int semi = text.indexOf(u';', i);
            const int end = semi < 0 ? n : semi;
            // Blanks around an unbraced value are kept, which is why the host and port are trimmed
            // where they are used.
            value = text.mid(i, end - i);
            i = semi < 0 ? n : semi + 1;
        }
        if (!key.isEmpty())
            cs.pairs_.append({key, value});
    }
    return cs;
}

// The first pair with the key wins. A missing key and an empty value both come back as empty text;
// contains() tells them apart.
QString ConnectionString::value(const QString &key) const
{
    for (const auto &p : pairs_)
        if (p.first.compare(key, Qt::CaseInsensitive) == 0)
            return p.second;
    return {};
}

bool ConnectionString::contains(const QString &key) const
{
    for (const auto &p : pairs_)
        if (p.first.compare(key, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Presence decides, not content: an empty DATABASE still hides a filled DB. user() and password()
// choose in the same way.
QString ConnectionString::database() const
{
    return contains(QStringLiteral("DATABASE")) ? value(QStringLiteral("DATABASE")) : value(QStringLiteral("DB"));
}

// Heartbeat keys its servers by this text. Key order and letter case are kept, so two strings that
// differ only in these count as two servers.
QString ConnectionString::withoutDatabase() const
{
    QStringList parts;
    for (const auto &p : pairs_)
        if (p.first.compare(u"DATABASE", Qt::CaseInsensitive) != 0 && p.first.compare(u"DB", Qt::CaseInsensitive) != 0)
            parts << p.first + u'=' + braced(p.second);
    return parts.join(u';');
}

int ConnectionString::socketPort() const
{
    if (!socket().isEmpty() || server().trimmed().compare(u"localhost", Qt::CaseInsensitive) == 0)
        return 0;
    return port().trimmed().isEmpty() ? 3306 : port().trimmed().toInt();
}

QString ConnectionString::user() const
{
    return contains(QStringLiteral("USER")) ? value(QStringLiteral("USER")) : value(QStringLiteral("UID"));
}

QString ConnectionString::password() const
{
    return contains(QStringLiteral("PASSWORD")) ? value(QStringLiteral("PASSWORD")) : value(QStringLiteral("PWD"));
}

const char *ConnectionString::sessionSqlMode()
{
    return "STRICT_TRANS_TABLES,ERROR_FOR_DIVISION_BY_ZERO,NO_ENGINE_SUBSTITUTION";
}

// Looked up once, at the first call, and kept for the life of the process; a driver installed
// later is not noticed until a restart.
QString ConnectionString::installedDriver()
{
    static const QString driver = [] {
        char names[4096] = {};
        WORD used = 0;
        if (SQLGetInstalledDrivers(names, sizeof names, &used)) {
            // The names lie one after another, each ended by a null, and an empty name ends the
            // list.
            for (const char *p = names; *p; p += strlen(p) + 1)
                if (QString::fromLatin1(p) == QLatin1String("MariaDB Unicode"))
                    return QStringLiteral("{MariaDB Unicode}");
        }
        const QStringList candidates = {
            QStringLiteral("/usr/lib/x86_64-linux-gnu/odbc/libmaodbc.so"),
            QStringLiteral("/usr/lib/aarch64-linux-gnu/odbc/libmaodbc.so"),
            QStringLiteral("/usr/lib/odbc/libmaodbc.so"),
            QStringLiteral("/usr/lib64/libmaodbc.so"),
        };
        for (const QString &c : candidates)
            if (QFileInfo::exists(c))
                return c;
        return QStringLiteral("{MariaDB Unicode}");
    }();
    return driver;
}

QString ConnectionString::driverString(int boundSeconds, int connectSeconds) const
{
    QStringList parts;
    // Not passed through braced(): the registered name already carries its braces, and they would
    // be doubled.
    parts << QStringLiteral("DRIVER=") + installedDriver();
    const QString host = server().trimmed();
    if (!socket().isEmpty())
        parts << QStringLiteral("SOCKET=") + braced(socket());
    parts << QStringLiteral("SERVER=") + braced(host);
    const QString p = port().trimmed();
    if (!p.isEmpty())
        parts << QStringLiteral("PORT=") + braced(p);
    if (!database().isEmpty())
        parts << QStringLiteral("DATABASE=") + braced(database());
    parts << QStringLiteral("UID=") + braced(user());
    parts << QStringLiteral("PWD=") + braced(password());
    parts << QStringLiteral("CHARSET=utf8mb4");
    // TLS: the CA file the server's certificate (and its name) is checked against,
    // and no fall-back to a plain connection.
    if (!value(QStringLiteral("SSLCA")).isEmpty())
        parts << QStringLiteral("SSLCA=") + braced(value(QStringLiteral("SSLCA"))) << QStringLiteral("SSLVERIFY=1")
              << QStringLiteral("FORCETLS=1");
    // 2: an UPDATE reports the rows it matched; 67108864: several statements in one call.
    parts << QStringLiteral("OPTION=67108866");
    // arg() fills each %1, so a bound of 5 gives all three timeouts as 5, and connectSeconds is
    // then not used.
    if (boundSeconds > 0)
        parts << QStringLiteral("CONN_TIMEOUT=%1;READ_TIMEOUT=%1;WRITE_TIMEOUT=%1").arg(boundSeconds);
    else
        parts << QStringLiteral("CONN_TIMEOUT=%1").arg(connectSeconds);
    // Read committed: every statement of a document save sees what other
    // workstations have committed (numbers taken, bills written), and balances
    // move by relative updates, never by a read and a write-back. A list of ten or
    // more keys (a save's ledgers by code) is costed from the index statistics, not
    // by probing the index once per key.
    parts << QStringLiteral("INITSTMT=")
                 + braced(QStringLiteral("SET SESSION sql_mode='%1', SESSION tx_isolation='READ-COMMITTED', "
                                         "SESSION eq_range_index_dive_limit=10")
                              .arg(QLatin1String(sessionSqlMode())));
    return parts.join(u';');
}
