#include "tests/support/ServerWaits.h"

#include "platform/db/Connection.h"
#include "platform/db/SqlText.h"
#include "tests/support/TestDb.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QStringList>
#include <QThread>

namespace ServerWaits {

namespace {

// The sessions whose transaction waits for a row lock, from the engine's own
// account of its transactions, made when asked (information_schema.INNODB_TRX is
// a copy the server refreshes only when nobody has read it for a tenth of a
// second, which a poll never lets happen).
QStringList rowLockWaiters(Connection &observer)
{
    const ResultData status = observer.fetch(QStringLiteral("SHOW ENGINE INNODB STATUS"));
    if (status.rows.empty() || status.rows.front().size() < 3)
        return {};
    static const QRegularExpression thread(QStringLiteral("(?:MariaDB|MySQL) thread id (\\d+)"));
    QStringList ids;
    const QString text = status.rows.front()[2].toString();
    for (const QString &transaction : text.split(QStringLiteral("---TRANSACTION "))) {
        if (!transaction.contains(QLatin1String("\nLOCK WAIT ")))
            continue;
        if (const QRegularExpressionMatch m = thread.match(transaction); m.hasMatch())
            ids << m.captured(1);
    }
    return ids;
}

}  // namespace

int lockWaiters(Connection &observer)
{
    // Every database of a test program, its company years' too, holds the
    // program's prefix ("t<pid>_<n>_").
    const QString master = TestDatabases::instance().masterName();
    const QString prefix = master.left(master.size() - int(qstrlen("master")));
    const QStringList rowLocks = rowLockWaiters(observer);
    return observer
        .scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST p WHERE p.ID <> CONNECTION_ID() AND "
                               "LOCATE(%1, IFNULL(p.DB, '')) > 0 AND (p.STATE = 'User lock' OR p.STATE LIKE "
                               "'Waiting for%lock%' OR p.ID IN (%2))")
                    .arg(SqlText::quote(prefix), rowLocks.isEmpty() ? QStringLiteral("0") : rowLocks.join(u',')))
        .toInt();
}

bool awaitLockWaiters(Connection &observer, int count, int seconds)
{
    QDeadlineTimer deadline(qint64(seconds) * 1000);
    while (lockWaiters(observer) < count) {
        if (deadline.hasExpired())
            return false;
        // A poll of the server's state, not a guess at how long the other side takes.
        QThread::msleep(2);
    }
    return true;
}

}  // namespace ServerWaits
