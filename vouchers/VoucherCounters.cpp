/*
 * Hands out voucher numbers from the NoMast counters and takes back a number that was not used.
 * Get_Trno runs drawOnce, repeating it while the database reports a retryable error. The Draw it
 * returns carries the counter's key with its values before and after, which is all giveBack needs
 * to undo that one draw.
 */
#include "VoucherCounters.h"

#include "common/JournalNumbering.h"
#include "common/SqlLiterals.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlText.h"

#include <optional>


namespace VoucherCounters {

namespace {

Draw drawOnce(Connection &year, const QString &type, const QString &book)
{
    const bool noBook = book.trimmed().isEmpty();
    const QString mmonth = noBook ? QStringLiteral("  ") : book;
    QString sql = QStringLiteral("select autotrno, trno from NoMast where typetra = ") + Sql_Value(DbValue(type), 200);
    if (!noBook)
        sql += QStringLiteral(" and mmonth = ") + Sql_Value(DbValue(book), 200);
    sql += QStringLiteral(" order by autotrno limit 1 for update");
    // The transaction has to open before the read, since the row lock taken by "for update" lasts
    // only until the transaction ends.
    Transaction t(year);
    std::optional<CounterLock> making;
    const ResultData counter = readCounter(year, sql, type, noBook ? QString() : book, making);
    Draw d;
    if (counter.rows.empty()) {
        year.execute(QStringLiteral("Insert into NoMast (typeTra, Mmonth, trno) values (") + Sql_Value(DbValue(type), 200)
                     + u',' + Sql_Value(DbValue(mmonth), 200) + QStringLiteral(", 0)"));
        d.counterId = year.lastInsertId();
        d.previous = 0;
    } else {
        d.counterId = counter.rows[0][0].toLongLong();
        d.previous = long(counter.rows[0][1].toLongLong());
    }
    // A counter at 41 gives 42; one at 0 or below gives 1.
    d.number = d.previous <= 0 ? 1 : d.previous + 1;
    year.execute(QStringLiteral("update NoMast set trno = ") + QString::number(d.number)
                 + QStringLiteral(" where autotrno = ") + QString::number(d.counterId));
    t.commit();
    d.drawn = true;
    return d;
}

}  // namespace

Draw Get_Trno(Connection &year, const QString &type, const QString &book)
{
    // Two workstations making the same missing counter: the server lets one go on
    // and refuses the other as a deadlock; that one draws again.
    for (int attempt = 1;; ++attempt) {
        try {
            return drawOnce(year, type, book);
        } catch (const DbError &e) {
            // The fifth failure goes to the caller, as does an error that a repeat cannot cure.
            if (!e.isRetryable() || attempt >= 5)
                throw;
        }
    }
}

bool giveBack(Connection &year, const Draw &draw)
{
    if (!draw.drawn)
        return false;
    // After a draw from 41 to 42 this writes 41 only where trno is still 42. Once 43 has been
    // drawn no row matches, so the result is false and 42 stays a gap instead of being given
    // twice.
    return year.execute(QStringLiteral("update NoMast set trno = ") + QString::number(draw.previous)
                        + QStringLiteral(" where autotrno = ") + QString::number(draw.counterId)
                        + QStringLiteral(" and trno = ") + QString::number(draw.number))
        == 1;
}

}  // namespace VoucherCounters
