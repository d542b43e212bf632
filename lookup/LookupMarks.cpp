#include "LookupMarks.h"

#include "platform/db/Connection.h"

namespace LookupMarks {

void write(Connection &connection, const QString &clearStatement, const QStringList &markStatements)
{
    Transaction marks(connection);
    if (!clearStatement.isEmpty())
        connection.execute(clearStatement);
    // A few hundred statements to a round trip: ticking every one of 50,000 items
    // must not keep the operator waiting on the network.
    constexpr int PerCall = 250;
    for (qsizetype from = 0; from < markStatements.size(); from += PerCall)
        connection.execute(markStatements.mid(from, PerCall).join(u';'));
    marks.commit();
}

}  // namespace LookupMarks
