/*
 * Looks for further uses of a record's key before a delete, with one query for the list of places
 * and then one for each usable place until the first hit. It only reads and tells the operator;
 * deleting is left to the caller.
 */
#include "DeleteGuard.h"

#include "platform/MessageLayer.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlText.h"

bool Chk_Can_Delete(const QString &mainTable, Connection &connection, const QString &value)
{
    if (mainTable.isEmpty() || value.isEmpty())
        return true;
    const ResultData places = connection.fetch(QStringLiteral("Select TABLENAME,AUTOFIELD from AUTONOSUB WHERE MAINTABLE = ")
                                               + SqlText::quote(mainTable.toUpper()));
    for (const auto &place : places.rows) {
        const QString table = place[0].toString().trimmed();
        const QString column = place[1].toString().trimmed();
        // The places are the installation's own list; a name that is not a plain
        // table or column name is no place to look.
        if (!SqlText::isPlainName(table) || !SqlText::isPlainName(column))
            continue;
        // Quoting protects only the value; the table and column go in as bare identifiers, which
        // is why both had to pass the plain name check first. One row is enough to refuse, hence
        // the LIMIT.
        const ResultData found = connection.fetch(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM ") + table
                                                  + QStringLiteral(" WHERE ") + column + QStringLiteral(" = ")
                                                  + SqlText::quote(value.toUpper()) + QStringLiteral(" LIMIT 1"));
        if (!found.rows.empty()) {
            Tell_Cannot_Delete();
            return false;
        }
    }
    // Also reached when the list has no row for this table.
    return true;
}

void Tell_Cannot_Delete()
{
    msgBox(QStringLiteral("You Can Not Delete This Record . This Record Have Further Entry "), Msg::Critical,
           QStringLiteral("No Delete "));
}
