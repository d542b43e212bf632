/*
 * Refills a second database's master tables from the master connection's database, after checks
 * that only read. The entry function takes the target name from the setting, has refusal() compare
 * both sides through information_schema, then empties on one connection and copies on the other.
 * The two table lists drive the checks as well as the statements, so a change to a list changes
 * both. Emptying and copying are separate transactions, so a failed copy does not bring the
 * emptied rows back, and the returned message tells the operator which state the target is in.
 */
#include "reports/posting/TransferOfMasters.h"

#include "common/DocumentSave.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlText.h"

#include <QHash>

namespace TransferOfMasters {

// mid() stops at the end of the string, so a setting with fewer than eight characters left gives a
// shorter name. An empty result is caught by the first test in refusal(), before it goes into any
// query.
QString transferDatabaseName(const QString &tempDir)
{
    return tempDir.mid(3, 8);
}

// Each copied table has to stand in this list too: refusal() compares the copied tables with the
// columns read for this list, so one left out here would be reported as having unlike columns.
const QStringList &emptiedTables()
{
    static const QStringList tables = {
        QStringLiteral("Ledger"),   QStringLiteral("TempMast"), QStringLiteral("Master"),
        QStringLiteral("Category"), QStringLiteral("CompGrp"),  QStringLiteral("Mast_sgr"),
        QStringLiteral("Mast_ssg"), QStringLiteral("CompGrpSub"), QStringLiteral("MyYear"),
    };
    return tables;
}

// Ledger and TempMast are not in this list, so the transfer leaves them empty.
const QStringList &copiedTables()
{
    static const QStringList tables = {
        QStringLiteral("Master"),   QStringLiteral("Category"),   QStringLiteral("CompGrp"), QStringLiteral("Mast_ssg"),
        QStringLiteral("Mast_sgr"), QStringLiteral("CompGrpSub"), QStringLiteral("MyYear"),
    };
    return tables;
}

}  // namespace TransferOfMasters

namespace {

using namespace TransferOfMasters;

// The database a connection works in, as the server names it (lower case here).
QString currentDatabase(Connection &connection)
{
    // DATABASE() is NULL on a connection that has no default database; refusal() words its message
    // differently for an empty name.
    return connection.scalar(QStringLiteral("SELECT DATABASE()")).toString();
}

// Each listed table of the database that is there, by its name in lower case, with
// its columns in order: name, type, nullability and character set, all that an
// INSERT ... SELECT * needs to match to copy every row as it stands.
QHash<QString, QStringList> columnsOf(Connection &connection, const QString &database, const QStringList &tables)
{
    // The names are lowered here and in the query alike, so a match does not depend on how the
    // server stores the case of table names. The keys of the result are lower case for the same
    // reason.
    QStringList names;
    for (const QString &t : tables)
        names << SqlText::quote(t.toLower());
    // The character set is NULL for columns that hold no text, hence the IFNULL. A nullable column
    // Name of varchar(40) in utf8mb4 gives "name varchar(40) YES utf8mb4". Ordering by
    // ORDINAL_POSITION matters because SELECT * pairs the columns by position.
    const ResultData r = connection.fetch(
        QStringLiteral("SELECT LOWER(TABLE_NAME), CONCAT_WS(' ', LOWER(COLUMN_NAME), COLUMN_TYPE, IS_NULLABLE, "
                       "IFNULL(CHARACTER_SET_NAME, '')) FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = ")
        + SqlText::quote(database) + QStringLiteral(" AND LOWER(TABLE_NAME) IN (") + names.join(u',')
        + QStringLiteral(") ORDER BY LOWER(TABLE_NAME), ORDINAL_POSITION"));
    // A table that is not in the database yields no rows and so gets no key, which is what
    // missing() looks for.
    QHash<QString, QStringList> columns;
    for (const auto &row : r.rows)
        columns[row[0].toString()] << row[1].toString();
    return columns;
}

// Gives the names in the spelling and order of the list, not in lower case, as they go straight
// into the operator's message.
QStringList missing(const QHash<QString, QStringList> &columns, const QStringList &tables)
{
    QStringList out;
    for (const QString &t : tables)
        if (!columns.contains(t.toLower()))
            out << t;
    return out;
}

// Why the transfer cannot run as things stand; empty when it can. Reads only.
QString refusal(Connection &transfer, Connection &master, const QString &target)
{
    const QString nothing = QStringLiteral(" Nothing was transferred.");
    // The tests build on each other: the name must exist before it is looked up, and both
    // databases must be known before their tables are compared.
    if (target.isEmpty())
        return QStringLiteral("The setting \"TempDir\" names no transfer database (its name begins at the fourth "
                              "character).")
               + nothing;
    if (transfer.fetch(QStringLiteral("SELECT 1 FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = ")
                       + SqlText::quote(target))
            .rows.empty())
        return QStringLiteral("The transfer database %1 that \"TempDir\" names is not on the server.").arg(target) + nothing;
    const QString transferDb = currentDatabase(transfer);
    if (transferDb.compare(target, Qt::CaseInsensitive) != 0)
        return QStringLiteral("The transfer connection is not open on the transfer database %1 that \"TempDir\" names%2.")
                   .arg(target,
                        transferDb.isEmpty() ? QString() : QStringLiteral(" but on %1").arg(transferDb))
               + nothing;
    const QString masterDb = currentDatabase(master);
    // The transfer connection is known to be on the target by now, so this also proves that the
    // two connections work in different databases.
    if (masterDb.compare(target, Qt::CaseInsensitive) == 0)
        return QStringLiteral("The transfer database %1 is the master database itself: emptying it would lose the "
                              "masters it is to receive.")
                   .arg(target)
               + nothing;

    // All emptied tables must exist, but only the copied ones have their columns compared further
    // down; for the work tables being there is enough.
    const QHash<QString, QStringList> there = columnsOf(transfer, transferDb, emptiedTables());
    const QStringList absentThere = missing(there, emptiedTables());
    if (!absentThere.isEmpty())
        return QStringLiteral("The transfer database %1 has no table %2.").arg(target, absentThere.join(QStringLiteral(", ")))
               + nothing;
    const QHash<QString, QStringList> here = columnsOf(master, masterDb, copiedTables());
    const QStringList absentHere = missing(here, copiedTables());
    if (!absentHere.isEmpty())
        return QStringLiteral("The master database %1 has no table %2.").arg(masterDb, absentHere.join(QStringLiteral(", ")))
               + nothing;
    // Both sides have every copied table at this point, so a difference here is one of columns.
    // The lists are compared element by element, so the same columns in another order count as
    // unlike.
    QStringList unlike;
    for (const QString &t : copiedTables())
        if (here.value(t.toLower()) != there.value(t.toLower()))
            unlike << t;
    if (!unlike.isEmpty())
        return QStringLiteral("The columns of %1 in the transfer database %2 are not those of the master database, "
                              "which the copy takes whole.")
                   .arg(unlike.join(QStringLiteral(", ")), target)
               + nothing;
    return QString();
}

}  // namespace

// Each stage has its own try block because a DbError leaves the target in a different state in
// each: untouched, possibly emptied, or emptied without the copies.
TransferOfMasters::Outcome Delete_Transfer_Temp(Connection &transfer, Connection &master, const QString &tempDir)
{
    const QString target = transferDatabaseName(tempDir);
    try {
        if (const QString why = refusal(transfer, master, target); !why.isEmpty())
            return {false, why};
    } catch (const DbError &e) {
        return {false, failureWords(e, Doing::Running) + QStringLiteral("\nNothing was transferred.")};
    }

    // The emptying runs on the transfer connection alone: on the master connection it
    // would empty the master database's own tables, which the copies then read. It is
    // committed before the copies start, which write the same rows from the other
    // connection and would otherwise wait on its locks.
    try {
        Transaction emptying(transfer);
        // The table names carry no database, so they resolve in the connection's current one,
        // which refusal() has found to be the target.
        for (const QString &table : emptiedTables())
            transfer.execute(QStringLiteral("Delete From ") + table);
        emptying.commit();
    } catch (const DbError &e) {
        // arg() applies to the outcome words alone, so a percent sign in the failure text is not
        // taken for a placeholder.
        return {false, failureWords(e, Doing::Running)
                           + unitOutcomeWords(e, QStringLiteral("\nThe transfer database %1 was left as it was."),
                                              QStringLiteral("\nIt is not known whether the transfer database %1 was "
                                                             "emptied."))
                                 .arg(target)};
    }

    try {
        Transaction copies(master);
        // Only the destination is qualified; the source resolves in the master connection's own
        // database. For the target VELTRANS the first statement inserts into Master of VELTRANS
        // what it selects from the plain Master.
        const QString into = QStringLiteral("INSERT INTO ") + SqlText::identifier(target) + u'.';
        for (const QString &table : copiedTables())
            master.execute(into + table + QStringLiteral(" SELECT * FROM ") + table);
        copies.commit();
    } catch (const DbError &e) {
        return {false, failureWords(e, Doing::Running)
                           + unitOutcomeWords(e,
                                              QStringLiteral("\nThe tables of the transfer database %1 were emptied and "
                                                             "nothing was copied into them."),
                                              QStringLiteral("\nThe tables of the transfer database %1 were emptied; it "
                                                             "is not known whether the copies went in."))
                                 .arg(target)};
    }
    return {true, QString()};
}
