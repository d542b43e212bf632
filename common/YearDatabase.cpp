/*
 * Creates and deletes a company year, which lives in two places: rows in the master database and a
 * database of its own on the server. Creation builds the database first and records it afterwards;
 * deletion removes the rows in an open transaction and drops the database just before the commit.
 * Both orders put the step that no rollback can undo where a failure leaves the rows untouched.
 * The database is reached through `server` and the rows through `master`.
 */
#include "YearDatabase.h"

#include "common/SqlLiterals.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "schema/SchemaInstaller.h"
#include "common/DatabaseNames.h"

int nextYearOf(const QStringList &years)
{
    // The order of the list does not matter: 2024 and 2022 propose 2025. A list without any number
    // leaves 0, which is passed on instead of proposing year 1.
    int latest = 0;
    for (const QString &y : years)
        latest = std::max(latest, Leading_Number(y).toInt());
    return latest == 0 ? 0 : latest + 1;
}

int typedYear(const QString &text)
{
    if (text.isNull())
        return 0;
    bool ok = false;
    const double v = Leading_Number(text).toDouble(&ok);
    return ok ? int(v) : 0;
}

void Add_Year_Lock(Connection &master, int companyNo, int year)
{
    const QString where = QStringLiteral(" where myear = ") + QString::number(year) + QStringLiteral(" and comp_code = ")
                          + QString::number(companyNo);
    // An existing row is left alone, so a lock already set for the year keeps its state and date.
    if (!master.fetch(QStringLiteral("select comp_code from yearlock") + where).rows.empty())
        return;
    // Year 2024 gets the date 2025-03-31, the last day of the year that began in April 2024.
    master.execute(QStringLiteral("insert into yearlock (comp_code, myear, fd_Lock, UptoDate) values (")
                   + QString::number(companyNo) + QStringLiteral(", ") + QString::number(year) + QStringLiteral(", 0, ")
                   + QStringLiteral("'%1-03-31')").arg(year + 1));
}

int Create_Year_Database(Connection &master, Connection &server, int companyNo, int year,
                         const QString &templateDb, const QString &suffix)
{
    const QString name = yearDatabaseName(companyNo, year, suffix);
    if (name.isEmpty())
        throw DbError(DbError::GeneralFailure,
                      QStringLiteral("The company number %1 has more than three digits: its years cannot have a "
                                     "database.")
                          .arg(companyNo));
    if (!SchemaInstaller::databaseExists(server, templateDb))
        throw DbError(DbError::GeneralFailure,
                      QStringLiteral("The template database %1 is missing on the server.").arg(templateDb));
    // Asked before the copy, because afterwards a database made here looks like one that was there
    // before. The clean-up below may drop the first kind but not the second.
    const bool existed = SchemaInstaller::databaseExists(server, name);
    try {
        SchemaInstaller::copyStructure(server, templateDb, name);
    } catch (...) {
        if (!existed) {
            // A drop that fails is passed over, so that the caller gets the error of the copy
            // itself.
            try {
                server.execute(QStringLiteral("Drop Database IF EXISTS `") + name + u'`');
            } catch (const DbError &) {
            }
        }
        throw;
    }
    Transaction t(master);
    const QString where = QStringLiteral(" where cauto = ") + QString::number(companyNo) + QStringLiteral(" and myear = ")
                          + QString::number(year);
    // min() answers one row even when nothing matches, with Null in it; Null therefore means that
    // the year is not recorded. With several matching rows the lowest key is taken.
    const DbValue present = master.scalar(QStringLiteral("select min(autotrno) from myyear") + where);
    int rowId = 0;
    if (present.isNull()) {
        master.execute(QStringLiteral("insert into myyear (cAuto, MYEAR) values (") + QString::number(companyNo)
                       + QStringLiteral(", ") + QString::number(year) + u')');
        // Read before Add_Year_Lock, whose own insert on this connection could replace the value.
        rowId = int(master.lastInsertId());
    } else {
        rowId = present.toInt();
    }
    Add_Year_Lock(master, companyNo, year);
    t.commit();
    return rowId;
}

QString yearDeleteQuestion(const QString &companyName, int year)
{
    return QStringLiteral("Are you Sure to Delete ?\n\nIt Will Delete All Data Of This Company's Year\n\n")
           + companyName.trimmed() + QStringLiteral(" -  F.Y.[") + QString::number(year) + u'-'
           + QString::number(year + 1) + u']';
}

void deleteCompanyYear(Connection &master, Connection &server, int companyNo, int year, const QString &suffix)
{
    const QString name = yearDatabaseName(companyNo, year, suffix);
    if (name.isEmpty())
        throw DbError(DbError::GeneralFailure,
                      QStringLiteral("The company number %1 has more than three digits: it has no year database.")
                          .arg(companyNo));
    Transaction t(master);
    master.execute(QStringLiteral("delete from myyear where cauto = ") + QString::number(companyNo)
                   + QStringLiteral(" and myear = ") + QString::number(year));
    master.execute(QStringLiteral("delete from yearlock where comp_code = ") + QString::number(companyNo)
                   + QStringLiteral(" and myear = ") + QString::number(year));
    // Dropped last, while the deletes are still uncommitted: an error thrown here skips the
    // commit. MySQL commits the open transaction of the connection that drops a database, so
    // `server` must be a different connection from `master`. A database already gone does not stop
    // the rows from being removed.
    server.execute(QStringLiteral("Drop Database IF EXISTS `") + name + u'`');
    t.commit();
}

QString yearCreatedMessage(int year)
{
    return QStringLiteral("Company For Year ") + QString::number(year) + QStringLiteral(" is Crated");
}
