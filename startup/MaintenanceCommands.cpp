#include "MaintenanceCommands.h"

#include "bank/OpeningRows.h"
#include "common/ConnectionStrings.h"
#include "common/DocumentSave.h"
#include "common/Gates.h"
#include "common/RowEditLock.h"
#include "common/Globals.h"
#include "common/ReadAgain.h"
#include "common/YearContext.h"
#include "platform/MessageLayer.h"
#include "platform/db/DbError.h"
#include "platform/db/Heartbeat.h"
#include "platform/db/SqlText.h"
#include "schema/SchemaInstaller.h"
#include "vouchers/VoucherStore.h"

#include <QApplication>
#include <QStringList>
#include <QThread>

#include <algorithm>
#include <utility>

namespace {

const QString Title = QStringLiteral("Velmor Technology");

class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

// The server refused the statement's text (a missing column): the expected
// outcome of a step that has nothing to do.
bool nothingToDo(const DbError &e)
{
    return e.number() == DbError::CommandError;
}

void reportOutcome(const QStringList &failures, const QString &done, const QString &what)
{
    if (failures.isEmpty())
        msgBox(done, Msg::Information, Title);
    else
        msgBox(what + u'\n' + failures.join(u'\n'), Msg::Critical, Title);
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

int &stoppedAfter()
{
    static int seconds = 4 * Heartbeat::IntervalSeconds;
    return seconds;
}

// Ends the sessions on the connection's database of workstations that stopped
// without the server noticing: the program's account, at rest past the bound, and
// vouched for by no heartbeat that has spoken within it (a live workstation's
// heartbeat vouches for every session of it, whether it rests, waits on a long
// statement or keeps a run's lock). Their records, turns and locks go with them,
// and the reset after this frees what they marked. This workstation's own
// sessions are passed over. The server shows and lets end only the sessions of
// the account as this workstation connects (the office's workstations share
// theirs; the server's own machine connects as the local account).
void endStoppedSessions(Connection &connection, const QList<long long> &own, const QString &label, QStringList &failures)
{
    try {
        const ResultData silent = connection.fetch(
            QStringLiteral("SELECT p.ID FROM information_schema.PROCESSLIST p WHERE p.USER = SUBSTRING_INDEX(USER(), '@', 1) "
                           "AND p.DB = DATABASE() AND p.COMMAND = 'Sleep' AND p.TIME >= %1 AND p.ID <> CONNECTION_ID() "
                           "AND NOT ")
                .arg(stoppedAfter())
            + Heartbeat::vouchedSql(QStringLiteral("p.ID"), stoppedAfter()));
        QStringList ended;
        for (const auto &row : silent.rows) {
            const long long id = row.front().toLongLong();
            if (own.contains(id))
                continue;
            try {
                connection.execute(QStringLiteral("KILL CONNECTION ") + QString::number(id));
                ended << QString::number(id);
            } catch (const DbError &e) {
                // Gone meanwhile (1094), or a session of the account from another
                // host (1095: the server lets an account end its own sessions only).
                if (e.nativeCode() != 1094 && e.nativeCode() != 1095)
                    throw;
            }
        }
        if (ended.isEmpty())
            return;
        // An ended session lets go of its locks as it goes: the reset waits for that.
        const QString still = QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID IN (")
                              + ended.join(u',') + u')';
        for (int tries = 0; tries < 100 && connection.scalar(still).toInt() > 0; ++tries)
            QThread::msleep(100);
    } catch (const DbError &e) {
        failures << label + QStringLiteral(", stopped workstations' sessions: ") + e.description();
    }
}

}  // namespace

int setStoppedSessionSeconds(int seconds)
{
    return std::exchange(stoppedAfter(), seconds);
}

void Open_Lock_Command(Connection &master, Connection &year)
{
    const YearContext context = YearContext::current();
    if (!administratorOnly(context.user))
        return;
    if (msgBox(QStringLiteral("Free every lock and every record in use, on all workstations ?"), Msg::YesNo + Msg::Question
                   + Msg::DefaultButton2, Title)
        != Msg::Yes)
        return;
    QStringList failures;
    {
        BusyCursor busy;
        QList<long long> own;
        for (Connection *mine : {&Conn, &MainConn, &SrvConn, &master, &year})
            if (mine->isOpen())
                own << mine->serverSession();
        if (year.isOpen())
            endStoppedSessions(year, own, QStringLiteral("year database"), failures);
        if (master.isOpen())
            endStoppedSessions(master, own, QStringLiteral("master database"), failures);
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
    reportOutcome(failures, QStringLiteral("Completed..."), QStringLiteral("Some locks could not be freed:"));
}

void Update_Database_Command(Connection &master)
{
    if (!administratorOnly(YearContext::current().user))
        return;
    QStringList failures;
    {
        BusyCursor busy;
        QStringList databases;
        try {
            // Read again on the session made again where a server restart ended it.
            const QString sql = QStringLiteral("show databases like ") + SqlText::like(u"%", DbSuffix);
            const ResultData r = readAgainAfterCut([&] { return master.fetch(sql); });
            for (const auto &row : r.rows)
                databases << row.front().toString();
        } catch (const DbError &e) {
            failures << failureWords(e, Doing::Running);
        }
        const QStringList yearStatements = SqlText::splitStatements(SchemaInstaller::yearUpgradeScript());
        const QStringList masterStatements = SqlText::splitStatements(SchemaInstaller::masterUpgradeScript());
        for (const QString &database : databases) {
            Connection db;
            try {
                db.open(Connection_String(database));
            } catch (const DbError &e) {
                failures << database + QStringLiteral(": ") + failureWords(e, Doing::Running);
                continue;
            }
            const bool isMaster = database.toLower() == MasterDbName.toLower();
            for (const QString &sql : isMaster ? masterStatements : yearStatements) {
                // Every statement passes over what is already in place, so any
                // refusal is a database the update could not bring up to date.
                try {
                    db.execute(sql);
                } catch (const DbError &e) {
                    failures << database + QStringLiteral(": ") + failureWords(e, Doing::Running);
                }
            }
        }
    }
    reportOutcome(failures, QStringLiteral("Completed ...."), QStringLiteral("The database update could not finish:"));
}
