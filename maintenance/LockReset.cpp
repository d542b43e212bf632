#include "LockReset.h"

#include "bank/OpeningRows.h"
#include "common/Gates.h"
#include "common/RowEditLock.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlText.h"
#include "vouchers/VoucherStore.h"

#include <algorithm>

namespace LockReset {

namespace {

// The server refused the statement's text (a missing column): the expected
// outcome of a step that has nothing to do.
bool nothingToDo(const DbError &e)
{
    return e.number() == DbError::CommandError;
}

// How an edit holds each table's flag, so that the reset clears only flags no
// live workstation holds. A live edit keeps its flag through the reset, and with
// it what the edit's hold guards, so that its session, should it end, takes the
// hold back and its save goes through. Every table with an edit flag is here.
struct EditFlag {
    const char *table;
    const char *flag;
    const char *key;  // the record's key its hold is named by, or the party's column
    // An opening party's rows (the opening bills' and the uncleared bank items'
    // windows) are held under one lock for the party; any other row under its own.
    const OpeningRows::Kind &(*party)() = nullptr;
};

constexpr EditFlag EditFlags[] = {
    {"Master", "InEdit", "autotrno"},
    {"Category", "InEdit", "autotrno"},
    {"Consignee", "InEdit", "autotrno"},
    {"mycomp", "Editing", "AutoTrNo"},
    {"ItemMaster", "InEdit", "autotrno"},
    {"FormMast", "InEdit", "autotrno"},
    {"billsrno", "InEdit", "id"},
    // A voucher a live workstation is editing is out of its ledgers until that
    // edit's save or Cancel.
    {"mast_tra", "InEdit", "id"},
    {"TranEntry", "InEdit", "autotrno"},
    {"Inv_Mast", "InEdit", "Autotrno"},
    {"Pur_Mast", "InEdit", "Autotrno"},
    {"Cr_Mast", "InEdit", "Autotrno"},
    {"Db_Mast", "InEdit", "Autotrno"},
    {"PurMast", "InEdit", "Autotrno"},
    {"A_Mast", "Editing", "party", OpeningRows::bills},
    {"R_Mast", "Editing", "code", OpeningRows::bankItems},
};

// The condition, on a row of the table, that its flag belongs to a live hold: the
// flag set and the hold's server lock in use.
QString heldCondition(const EditFlag &f)
{
    const QString flag = QString::fromLatin1(f.flag), key = QString::fromLatin1(f.key);
    if (!f.party)
        return RowEditLock::heldCondition(QString::fromLatin1(f.table), key, flag);
    return QStringLiteral("(IFNULL(") + flag + QStringLiteral(", 0) <> 0 AND IS_USED_LOCK(")
           + OpeningRows::Hold::lockNameSql(f.party(), key) + QStringLiteral(") IS NOT NULL)");
}

// Clears the flags of one database no live hold has, through its connection.
void clearFreeFlags(Connection &connection, const QString &label, QStringList &failures)
{
    try {
        const ResultData columns = connection.fetch(QStringLiteral(
            "SELECT TABLE_NAME, COLUMN_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
            "AND COLUMN_NAME IN ('inedit', 'editing')"));
        for (const auto &row : columns.rows) {
            const QString table = row[0].toString();
            const QString flag = row[1].toString();
            const auto known = std::find_if(std::begin(EditFlags), std::end(EditFlags), [&](const EditFlag &f) {
                return table.compare(QLatin1String(f.table), Qt::CaseInsensitive) == 0
                       && flag.compare(QLatin1String(f.flag), Qt::CaseInsensitive) == 0;
            });
            // A flag of a table outside this system's layout (one added to the
            // database by hand): no edit here takes it, so no live hold can own
            // it, and it is swept whole.
            QString sql = QStringLiteral("Update ") + SqlText::identifier(table) + QStringLiteral(" set ") + flag
                          + QStringLiteral("=0");
            if (known != std::end(EditFlags))
                sql += QStringLiteral(" where not ") + heldCondition(*known);
            try {
                connection.execute(sql);
            } catch (const DbError &e) {
                failures << label + QStringLiteral(", ") + table + QStringLiteral(": ") + e.description();
            }
        }
    } catch (const DbError &e) {
        failures << label + QStringLiteral(": ") + e.description();
    }
}

}  // namespace

void freeStoppedMarks(Connection &master, Connection &year, const YearContext &context, QStringList &failures)
{
    if (year.isOpen()) {
        // A process lock (data post, year end ...) a live run holds stays: the
        // entries it keeps out would open in the middle of its run.
        try {
            year.execute(QStringLiteral("Update LOCKTABLE set fd_lock=0 where not ") + namedLockHeld());
        } catch (const DbError &e) {
            if (!nothingToDo(e) && e.nativeCode() != 1146)
                failures << QStringLiteral("locktable: ") + e.description();
        }
        // A voucher held by an abandoned edit is out of its ledgers: it goes back
        // in as its row is freed. Should that fail, the year's rows stay held.
        bool vouchersBack = true;
        try {
            VoucherStore::putBackAbandonedEdits(year, context);
        } catch (const DbError &e) {
            vouchersBack = false;
            failures << QStringLiteral("vouchers held by an edit: ") + e.description();
        }
        if (vouchersBack)
            clearFreeFlags(year, QStringLiteral("year database"), failures);
    }
    if (master.isOpen())
        clearFreeFlags(master, QStringLiteral("master database"), failures);
}

}  // namespace LockReset
