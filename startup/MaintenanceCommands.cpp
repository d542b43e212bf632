#include "MaintenanceCommands.h"

#include "common/ConnectionStrings.h"
#include "common/Gates.h"
#include "common/RowEditLock.h"
#include "common/Globals.h"
#include "common/YearContext.h"
#include "platform/MessageLayer.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlText.h"
#include "schema/SchemaInstaller.h"
#include "vouchers/VoucherStore.h"

#include <QApplication>
#include <QStringList>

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
        msgBox(what + QStringLiteral("\n\n") + failures.join(u'\n'), Msg::Critical, Title);
}

// Clears the row locks of one database through its connection.
void clearRowLocks(Connection &connection, const QString &label, QStringList &failures)
{
    try {
        const ResultData columns = connection.fetch(QStringLiteral(
            "SELECT TABLE_NAME, COLUMN_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
            "AND COLUMN_NAME IN ('inedit', 'editing')"));
        for (const auto &row : columns.rows) {
            QString sql = QStringLiteral("Update ") + SqlText::identifier(row[0].toString()) + QStringLiteral(" set ")
                          + row[1].toString() + QStringLiteral("=0");
            // A voucher a live workstation is editing is out of its ledgers until
            // that edit's save or Cancel: it stays held.
            if (row[0].toString().compare(QLatin1String("mast_tra"), Qt::CaseInsensitive) == 0)
                sql += QStringLiteral(" where not ") + RowEditLock::heldCondition(QStringLiteral("mast_tra"), QStringLiteral("id"));
            try {
                connection.execute(sql);
            } catch (const DbError &e) {
                failures << label + QStringLiteral(", ") + row[0].toString() + QStringLiteral(": ") + e.description();
            }
        }
    } catch (const DbError &e) {
        failures << label + QStringLiteral(": ") + e.description();
    }
}

}  // namespace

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
        if (year.isOpen()) {
            try {
                year.execute(QStringLiteral("Update LOCKTABLE set fd_lock=0"));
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
                clearRowLocks(year, QStringLiteral("year database"), failures);
        }
        if (master.isOpen())
            clearRowLocks(master, QStringLiteral("master database"), failures);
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
            const ResultData r = master.fetch(QStringLiteral("show databases like ") + SqlText::like(u"%", DbSuffix));
            for (const auto &row : r.rows)
                databases << row.front().toString();
        } catch (const DbError &e) {
            failures << e.description();
        }
        const QStringList yearStatements = SqlText::splitStatements(SchemaInstaller::yearUpgradeScript());
        const QStringList masterStatements = SqlText::splitStatements(SchemaInstaller::masterUpgradeScript());
        for (const QString &database : databases) {
            Connection db;
            try {
                db.open(Connection_String(database));
            } catch (const DbError &e) {
                failures << database + QStringLiteral(": ") + e.description();
                continue;
            }
            const bool isMaster = database.toLower() == MasterDbName.toLower();
            for (const QString &sql : isMaster ? masterStatements : yearStatements) {
                // Every statement passes over what is already in place, so any
                // refusal is a database the update could not bring up to date.
                try {
                    db.execute(sql);
                } catch (const DbError &e) {
                    failures << database + QStringLiteral(": ") + e.description();
                }
            }
        }
    }
    reportOutcome(failures, QStringLiteral("Completed ...."), QStringLiteral("The database update could not finish:"));
}
