#include "AdjustmentCleanup.h"

#include "common/BalanceCheck.h"
#include "common/DocumentSave.h"
#include "common/Gates.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

#include <QStringList>

namespace AdjustmentCleanup {

namespace {

// The entry letters are read from the key as the first of each letter standing
// at its place ("24BR..." has its first R at the fourth).
bool firstAt(const QString &key, QChar letter, int place)
{
    return key.indexOf(letter) == place - 1;
}

bool ofBankOrCashVoucher(const QString &key)
{
    const bool letter = firstAt(key, u'A', 3) || firstAt(key, u'B', 3) || firstAt(key, u'C', 3) || firstAt(key, u'D', 3);
    return letter && !firstAt(key, u'R', 4) && !firstAt(key, u'D', 4);
}

bool ofDebitNote(const QString &key)
{
    return firstAt(key, u'D', 3) && firstAt(key, u'R', 4);
}

bool ofCreditNote(const QString &key)
{
    return firstAt(key, u'C', 3) && firstAt(key, u'R', 4);
}

void tell(const Status &status, const char *text)
{
    if (status)
        status(QString::fromLatin1(text));
}

// The adjustments (by row id, in the table's order) that nothing matches under
// the condition on b, and whose key is of the kind.
QStringList orphans(Connection &year, const QString &unmatched, bool (*ofKind)(const QString &))
{
    QStringList ids;
    const ResultData r = year.fetch(QStringLiteral("SELECT b.id, b.Autotrno FROM B_Mast b WHERE ") + unmatched);
    for (const auto &row : r.rows)
        if (!row[1].isNull() && ofKind(row[1].toString()))
            ids << row[0].toString();
    return ids;
}

// A note adjustment's key is the year, the letters and the note's number: the
// number alone is compared with the note's (the whole key compared with a
// number would be read as the year's two digits, and match note 24 for all).
QString noteIsGone(const QString &notes)
{
    return QStringLiteral("NOT EXISTS (SELECT 1 FROM %1 n WHERE SUBSTRING(b.Autotrno, 5) REGEXP '^[0-9]+$' AND "
                          "n.AUTOTRNO = CAST(SUBSTRING(b.Autotrno, 5) AS UNSIGNED))")
        .arg(notes);
}

// Moves the rows to b_mastdel, their bills given back what they settled.
int remove(Connection &year, const QStringList &ids)
{
    if (ids.isEmpty())
        return 0;
    const QString rows = QStringLiteral("WHERE id IN (") + ids.join(u',') + u')';
    year.execute(QStringLiteral("insert into b_mastdel select * from b_mast ") + rows);
    year.execute(QStringLiteral("UPDATE A_Mast a JOIN (") + settledQuery(QStringLiteral("bautotrno"), rows)
                 + QStringLiteral(") AS b ON b.bautotrno = a.autotrno SET a.rec_amt = IFNULL(a.rec_amt, 0) - b.received"));
    year.execute(QStringLiteral("delete from b_mast ") + rows);
    return int(ids.size());
}

}  // namespace

int Purge_Voucher_Adjustments(Connection &year, const Status &status)
{
    tell(status, "Delete From Transaction ");
    const int removed = remove(
        year, orphans(year,
                      QStringLiteral("NOT EXISTS (SELECT 1 FROM mast_trm m WHERE m.mauto = b.trsubtrno) AND "
                                     "NOT EXISTS (SELECT 1 FROM mast_trm m WHERE m.autotrno = b.Autotrno AND m.code = b.party)"),
                      ofBankOrCashVoucher));
    return removed;
}

int Purge_Note_Adjustments(Connection &year, const Status &status)
{
    tell(status, "Delete From Debit Note");
    int removed = remove(year, orphans(year, noteIsGone(QStringLiteral("DB_MAST")), ofDebitNote));
    tell(status, "Delete From Credit Note");
    removed += remove(year, orphans(year, noteIsGone(QStringLiteral("cr_MAST")), ofCreditNote));
    tell(status, "Completed...");
    return removed;
}

Outcome run(Connection &year, const YearContext::User &user, const Status &status)
{
    if (!user.isAdmin)
        return {false, QStringLiteral("Sorry.......You Have No Rights .........")};
    try {
        runDocumentSave(year, [&](DocumentSave &) {
            // Asked in the year's save turn, with the purges: an entry open on a
            // live workstation may hold adjustments whose line its voucher has not
            // stored yet, and they are not gone. A year end, restore, backup or
            // merge is rewriting the documents the purges look for.
            if (const QString refused = longRunRefusal(year, QStringLiteral("DataPost")); !refused.isEmpty())
                throw DocumentRefused(refused);
            Purge_Voucher_Adjustments(year, status);
            Purge_Note_Adjustments(year, status);
        });
    } catch (const DocumentRefused &e) {
        return {false, e.message()};
    } catch (const DbError &e) {
        return {false, unitOutcomeWords(e, QStringLiteral("The adjustment cleanup stopped and changed nothing: "),
                                        QStringLiteral("The adjustment cleanup stopped as its work was being saved, which "
                                                       "may or may not have gone in: "))
                           + failureWords(e, Doing::Running)};
    }
    return {true, QStringLiteral("PLEASE RUN BILL POSTING..")};
}

}  // namespace AdjustmentCleanup
