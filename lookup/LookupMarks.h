#pragma once

#include <QString>
#include <QStringList>

class Connection;

// Writing a multi-select lookup's choice into the marked table.
namespace LookupMarks {

// Runs the clear statement (none when empty) and the mark statements on the
// connection as one unit of work: all of them or, when the server refuses one,
// none, so that a report never runs on a selection the operator did not make.
// Throws the server's DbError after rolling back.
void write(Connection &connection, const QString &clearStatement, const QStringList &markStatements);

}  // namespace LookupMarks
