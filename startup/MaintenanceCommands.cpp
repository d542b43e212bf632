/*
 * Runs two commands that reach across whole databases: one frees locks, the other runs the upgrade
 * scripts. Both check the user first, work under a wait cursor that a scope holds, and show what
 * came of it in one message once that scope has ended.
 */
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
#include "platform/db/SqlText.h"
#include "schema/SchemaInstaller.h"

#include <QApplication>
#include <QStringList>

namespace {

const QString Title = QStringLiteral("Velmor Technology");

// Qt keeps override cursors on a stack, so each one set needs its restore. Leaving the scope does
// it, also when an exception passes through.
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

// This workstation's sessions on the server: its connections' and the command's
// own two.
QList<long long> ownSessions(Connection &master, Connection &year)
{
    // A closed connection and a session number of 0 add nothing. A connection reached both as a
    // global and as a parameter adds its number twice.
    QList<long long> own;
    for (Connection *mine : {&Conn, &MainConn, &SrvConn, &master, &year})
        if (mine->isOpen() && mine->serverSession() != 0)
            own << mine->serverSession();
    return own;
}

}  // namespace

void Open_Lock_Command(Connection &master, Connection &year)
{
    const YearContext context = YearContext::current();
    if (!administratorOnly(context.user))
        return;
    // The second button is the default, so a bare Enter answers No.
    if (msgBox(QStringLiteral("Free every lock and every record in use, on all workstations ?"), Msg::YesNo + Msg::Question
                   + Msg::DefaultButton2, Title)
        != Msg::Yes)
        return;
    LockReset::Outcome outcome;
    {
        BusyCursor busy;
        outcome = LockReset::openLock(master, year, context, MasterDbName, ownSessions(master, year));
    }
    // A lost connection is told alone, without the failures. Records left to runs count as
    // completed when nothing failed; together with failures they are listed under the critical
    // heading.
    if (!outcome.lost.isEmpty())
        msgBox(outcome.lost, Msg::Critical, Title);
    else if (outcome.failures.isEmpty() && !outcome.leftToRuns.isEmpty())
        msgBox(QStringLiteral("Completed...\n") + outcome.leftToRuns.join(u'\n'), Msg::Information, Title);
    else
        reportOutcome(outcome.failures + outcome.leftToRuns, QStringLiteral("Completed..."),
                      QStringLiteral("Some locks could not be freed:"));
}

void Update_Database_Command(Connection &master)
{
    if (!administratorOnly(YearContext::current().user))
        return;
    QStringList failures;
    {
        BusyCursor busy;
        QStringList databases;
        // A failure here leaves the list of databases empty, so the loop below does nothing and
        // the report gives the reason.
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
            // A refused statement is noted with its database's name and the next one is still
            // tried, just as a database that does not open costs only its own update.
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
