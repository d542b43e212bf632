#include "MaintenanceCommands.h"

#include "common/ConnectionStrings.h"
#include "common/DocumentSave.h"
#include "common/Gates.h"
#include "common/Globals.h"
#include "common/ReadAgain.h"
#include "common/YearContext.h"
#include "maintenance/LockReset.h"
#include "platform/MessageLayer.h"
#include "platform/db/DbError.h"
#include "platform/db/Heartbeat.h"
#include "platform/db/SqlText.h"
#include "schema/SchemaInstaller.h"

#include <QApplication>
#include <QStringList>
#include <QThread>

#include <utility>

namespace {

const QString Title = QStringLiteral("Velmor Technology");

class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

void reportOutcome(const QStringList &failures, const QString &done, const QString &what)
{
    if (failures.isEmpty())
        msgBox(done, Msg::Information, Title);
    else
        msgBox(what + u'\n' + failures.join(u'\n'), Msg::Critical, Title);
}

int &stoppedAfter()
{
    static int seconds = 4 * Heartbeat::IntervalSeconds;
    return seconds;
}

// Ends the sessions on the connection's database of workstations that stopped
// without the server noticing: the program's account, at rest past the bound, and
// holding no lock the heartbeats' register (in the master database) has heard a
// heartbeat speak for within it (a live workstation's heartbeat vouches for every
// session of it, whether it rests, waits on a long statement or keeps a run's
// lock). Their records, turns and locks go with them,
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
            + Heartbeat::vouchedSql(MasterDbName, QStringLiteral("p.ID"), stoppedAfter()));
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
        LockReset::freeStoppedMarks(master, year, context, failures);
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
