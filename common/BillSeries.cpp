#include "BillSeries.h"

#include "common/DocumentSave.h"
#include "common/NamedRows.h"
#include "common/ReadAgain.h"
#include "common/RowEditLock.h"
#include "common/StoreSteps.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlText.h"

#include <QDateTime>

#include <algorithm>

namespace BillSeries {

int removeAbandonedReservations(Connection &year)
{
    return int(year.execute(QStringLiteral("delete from billsrno where (Srno is null or Srno = '') and InEdit = 1 and not ")
                            + RowEditLock::lockUsedCondition(QStringLiteral("billsrno"), QStringLiteral("id"))));
}

long reserve(Connection &year, long startId, long userId)
{
    long id = 0;
    runDocumentSave(year, [&](DocumentSave &save) {
        save.lockNumbering(QStringLiteral("billsrno"));
        const DbValue highest = year.scalar(QStringLiteral("select max(id) from BillSrno"));
        // Id 0 stands for "no series" in the window: the first series takes the start
        // number when it is one at least.
        id = highest.isNull() ? std::max(startId, 1L) : std::max(long(highest.toLongLong()) + 1, 1L);
        year.execute(QStringLiteral("Insert into BillSrno (id,InEdit,AddUser,AddDatetime) values(") + QString::number(id)
                     + QStringLiteral(",1,") + QString::number(userId) + QStringLiteral(",'")
                     + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral("')"));
    });
    // Held as an edit's row: another workstation that opens the window once this
    // one's form lock went with a lost session leaves a reservation still worked on.
    RowEditLock::holdNew(year, QStringLiteral("billsrno"), id, QStringLiteral("id"));
    return id;
}

void cancelAdd(Connection &year, long id)
{
    try {
        year.execute(QStringLiteral("delete from BillSrno where id = ") + QString::number(id) + QStringLiteral(" and ")
                     + RowEditLock::heldHereCondition(QStringLiteral("billsrno"), QStringLiteral("id")));
    } catch (const DbError &e) {
        // Cut with its session made again, the hold came back with it and the
        // delete is asked once more. Otherwise (the server not reached) the row is
        // let go: no session made later takes it back, and the window's next
        // opening clears it away as an abandoned reservation.
        if (!mayReadAgain(e))
            RowEditLock::letGo(year, QStringLiteral("billsrno"), id);
        throw;
    }
    RowEditLock::letGo(year, QStringLiteral("billsrno"), id);
}

QString addLostMessage()
{
    return QStringLiteral("Another workstation removed or took this new bill series after your connection to the "
                          "database server was lost; it was not saved. Cancel, and add it again.");
}

bool heldElsewhere(Connection &year, const QString &series, long exceptId)
{
    return !year.fetch(QStringLiteral("select id from billsrno where Srno = ") + SqlText::quote(series)
                       + QStringLiteral(" and id <> ") + QString::number(exceptId) + QStringLiteral(" limit 1"))
                .rows.empty();
}

bool inUse(Connection &year, const QString &series)
{
    if (series == FixedSeries)
        return true;
    if (series.isEmpty())
        return false;
    return !year.fetch(QStringLiteral("select BillNo from Inv_Mast where mid(BillNo,1,") + QString::number(series.size())
                       + QStringLiteral(") = ") + SqlText::quote(series) + QStringLiteral(" limit 1"))
                .rows.empty();
}

long ledgerId(Connection &year, const QString &code)
{
    if (code.trimmed().isEmpty())
        return 0;
    const DbValue v = year.scalar(QStringLiteral("select AutoTrNo from Master where Ac_Code = ")
                                  + SqlText::quote(code.trimmed()) + QStringLiteral(" order by AutoTrNo limit 1"));
    return v.isNull() ? 0 : long(v.toLongLong());
}

QString ledgerCode(Connection &year, long id)
{
    if (id == 0)
        return QString();
    const DbValue v = year.scalar(QStringLiteral("select Ac_Code from Master where AutoTrNo = ") + QString::number(id));
    return v.isNull() ? QString() : v.toString();
}

QString numberingLockName(const QString &series)
{
    return QStringLiteral("billsrno.") + series;
}

std::optional<QString> numberRefusal(const QString &series, const QString &billNo)
{
    QString digits = billNo.mid(series.size());
    while (digits.startsWith(u'0'))
        digits.remove(0, 1);
    // Compared as digits, so a number of any length is told, not wrapped.
    const QString largest = QString::number(LargestLastNo);
    if (digits.size() < largest.size() || (digits.size() == largest.size() && digits <= largest))
        return std::nullopt;
    return QStringLiteral("Bill No %1 cannot be saved: its number after the series %2 is past %3, the largest "
                          "number a bill series counts to. Give the bill a smaller number.")
        .arg(billNo, series, largest);
}

std::optional<QString> lastNoRefusal(long long lastNo)
{
    if (lastNo <= LargestLastNo)
        return std::nullopt;
    return QStringLiteral("The Last Sr No %1 is past %2, the largest number a bill series counts to.")
        .arg(lastNo)
        .arg(LargestLastNo);
}

void save(Connection &year, const Entry &e)
{
    if (e.lastNo)
        if (const std::optional<QString> refused = lastNoRefusal(*e.lastNo))
            throw DocumentRefused(*refused);
    runDocumentSave(year, [&](DocumentSave &save) {
        save.lockNumbering(QStringLiteral("billsrno"));
        if (e.adding) {
            try {
                RowEditLock::confirm(year, QStringLiteral("billsrno"), e.id, QStringLiteral("id"));
            } catch (const HoldLost &) {
                throw HoldLost(addLostMessage());
            }
        }
        if (heldElsewhere(year, e.series, e.id))
            throw DocumentRefused(DuplicateMessage);
        // The ledgers of the codes, held to the save's end: a code that was a
        // ledger's when its box was left and names none now was deleted
        // meanwhile, and is refused rather than stored as no ledger.
        std::vector<NamedRow> ledgers;
        for (const auto &[code, box] : {std::pair{e.accountCode, QStringLiteral("A/c. Code")},
                                        std::pair{e.partyCode, QStringLiteral("Party Code")}}) {
            const long id = ledgerId(year, code);
            if (id == 0 && !code.trimmed().isEmpty())
                throw DocumentRefused(NamedRows::notStoredWords(box));
            ledgers.push_back({QStringLiteral("Master"), id, box});
        }
        NamedRows::take(year, ledgers);
        StoreSteps::reached(year, StoreStep::WriteHeader);
        QString sql = QStringLiteral("Update BillSrno set srno = ") + SqlText::quote(e.series)
                      + QStringLiteral(", ac_code = ") + QString::number(ledgers[0].id)
                      + QStringLiteral(", p_code = ") + QString::number(ledgers[1].id)
                      + QStringLiteral(", InEdit = 0");
        if (e.lastNo) {
            // A sale of the series waits for this save, and this one for a sale.
            save.lockNumbering(numberingLockName(e.series));
            sql += QStringLiteral(", LastNo = ") + QString::number(*e.lastNo);
        }
        if (!e.adding)
            sql += QStringLiteral(", EditUser = ") + QString::number(e.userId) + QStringLiteral(", EditDateTime = '")
                   + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + u'\'';
        // No row: deleted meanwhile, nothing saved (a save that wrote nothing is
        // never told as saved).
        if (year.execute(sql + QStringLiteral(" Where id = ") + QString::number(e.id)) == 0)
            throw HoldLost(e.adding ? addLostMessage() : RowEditLock::deletedMessage());
        // The new series is saved: its reservation's hold goes with the commit.
        if (e.adding)
            RowEditLock::letGo(year, QStringLiteral("billsrno"), e.id);
    });
}

bool remove(Connection &year, long id)
{
    bool removed = false;
    runDocumentSave(year, [&](DocumentSave &save) {
        const DbValue stored = year.scalar(QStringLiteral("select Srno from billsrno where id = ") + QString::number(id));
        const QString series = stored.isNull() ? QString() : stored.toString();
        save.lockNumbering(numberingLockName(series));
        if (inUse(year, series))
            return;
        year.execute(QStringLiteral("delete from billsrno where id = ") + QString::number(id));
        removed = true;
    });
    return removed;
}

}  // namespace BillSeries
