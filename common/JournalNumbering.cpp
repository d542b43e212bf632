#include "JournalNumbering.h"

#include "common/DocumentSave.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlText.h"

#include <QCryptographicHash>

#include <limits>
#include <optional>

CounterLock::CounterLock(Connection &year, const QString &type, const QString &bookKey) : year_(year)
{
    const QByteArray digest =
        QCryptographicHash::hash(year.databaseName().toLower().toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    name_ = SqlText::quote(QStringLiteral("velmor.counter.") + QString::fromLatin1(digest) + u'.' + type + u'.'
                           + bookKey);
    if (year.scalar(QStringLiteral("SELECT GET_LOCK(") + name_ + QStringLiteral(", 10)")).toString()
        != QLatin1String("1"))
        throw TurnRefused(DbError::GeneralFailure, counterBusyMessage());
}

QString counterBusyMessage()
{
    return QStringLiteral("The voucher number counter is busy; try again.");
}

CounterLock::~CounterLock()
{
    try {
        year_.scalar(QStringLiteral("SELECT RELEASE_LOCK(") + name_ + u')');
    } catch (const DbError &) {
    }
}

ResultData readCounter(Connection &year, const QString &lockingRead, const QString &type, const QString &bookKey,
                       std::optional<CounterLock> &making)
{
    // Saves that draw the counter hold its row to their commit: the draw waits in
    // line behind them, as saves wait for the year's turn.
    ResultData counter = fetchWaitingInLine(year, lockingRead, counterBusyMessage());
    if (counter.rows.empty()) {
        // A counter not there yet is made by one workstation at a time.
        making.emplace(year, type, bookKey);
        counter = year.fetch(lockingRead);
    }
    return counter;
}

long Get_Trno(Connection &year)
{
    return Get_Trno(year, 1);
}

long Get_Trno(Connection &year, int count)
{
    if (count < 1)
        throw DbError(DbError::GeneralFailure, QStringLiteral("No journal number was asked for."));
    // The row lock taken here lasts to the end of the caller's transaction: two
    // saves drawing at once take consecutive numbers, and a save that rolls back
    // leaves the counter as it found it.
    const QString sql =
        QStringLiteral("select autotrno, trno from NoMast where typetra = 'MJ' order by autotrno limit 1 for update");
    Transaction t(year);
    std::optional<CounterLock> making;
    const ResultData counter = readCounter(year, sql, QStringLiteral("MJ"), QString(), making);
    long long previous = 0;
    long long counterId = 0;
    if (counter.rows.empty()) {
        year.execute(QStringLiteral("Insert into NoMast (typeTra, Mmonth, trno) values ('MJ', '', 0)"));
        counterId = year.lastInsertId();
    } else {
        counterId = counter.rows[0][0].toLongLong();
        previous = counter.rows[0][1].isNull() ? 0 : counter.rows[0][1].toLongLong();
    }
    if (previous > std::numeric_limits<int>::max() - count)
        throw DocumentRefused(QStringLiteral("The journal voucher numbers of this year are used up."));
    const long number = previous <= 0 ? 1 : long(previous + 1);
    year.execute(QStringLiteral("update NoMast set trno = ") + QString::number(number + count - 1)
                 + QStringLiteral(" where autotrno = ") + QString::number(counterId));
    t.commit();
    return number;
}
