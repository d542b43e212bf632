/*
 * Checks a typed access code against a stored hash and empties a year database table by table. run
 * asks refusal first and, when it returns text, leaves before any table is touched. Otherwise it
 * truncates what the server lists, sorts the names into emptied and left, and finally executes the
 * installer's row statements.
 */
#include "YearInitialisation.h"

#include "common/DatabaseNames.h"
#include "common/Gates.h"
#include "common/Passwords.h"
#include "common/Settings.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlText.h"
#include "schema/SchemaInstaller.h"

namespace YearInitialisation {

QString storedCode(const QString &iniFile, const QString &section)
{
    return Read_Ini(iniFile, section, DatabaseNames::initCodeSetting());
}

bool codeAccepted(const QString &storedHash, const QString &typed)
{
    // Only a hash counts: an empty or old scrambled value would otherwise accept
    // an empty code or give the code back.
    if (!storedHash.startsWith(QStringLiteral("$argon2")) || typed.isEmpty())
        return false;
    return Passwords::verify(storedHash, typed);
}

QString refusal(Connection &year)
{
    return longRunRefusal(year, QString());
}

Outcome run(Connection &year)
{
    Outcome outcome;
    outcome.refused = refusal(year);
    if (!outcome.refused.isEmpty())
        return outcome;
    const ResultData tables = year.fetch(QStringLiteral("Show Tables"));
    for (const auto &row : tables.rows) {
        const QString table = row[0].toString().trimmed();
        // The name goes into the statement as text, so one that is not plain is never executed but
        // counted as left, which keeps done() false.
        if (!SqlText::isPlainName(table)) {
            outcome.left << table;
            if (outcome.failure.isEmpty())
                outcome.failure = QStringLiteral("\"") + table + QStringLiteral("\" is not a table name of this system.");
            continue;
        }
        try {
            year.execute(QStringLiteral("Truncate ") + SqlText::identifier(table));
            outcome.emptied << table;
        } catch (const DbError &e) {
            // A lost connection ends the whole run through the caller's handler, since each later
            // table would fail too; other errors cost only this table.
            if (e.isConnectionLost())
                throw;
            outcome.left << table;
            if (outcome.failure.isEmpty())
                outcome.failure = e.description();
        }
    }
    // Runs after the loop, because a later truncation would remove these rows again; an error here
    // is not caught and reaches the caller.
    for (const QString &statement : SchemaInstaller::installationRowStatements())
        year.execute(statement);
    return outcome;
}

}  // namespace YearInitialisation
