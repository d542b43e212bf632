/*
 * Installs three BEFORE row triggers on one table; arming, reading and disarming them then goes
 * solely through session variables of the connection passed in. An armed session counts rows down
 * in @velmor_passing, then the trigger notes the table in @velmor_failed and raises the error. The
 * variables hold one table name, so arming a second fixture on the same session replaces the
 * first.
 */
#include "tests/support/FailingTable.h"

#include "platform/db/Connection.h"
#include "platform/db/SqlText.h"

namespace {

const char *const Events[] = {"INSERT", "UPDATE", "DELETE"};

// Table "Master" with "INSERT" gives velmor_failing_master_insert; creating and dropping must
// agree on this name.
QString triggerName(const QString &table, const char *event)
{
    return QStringLiteral("velmor_failing_") + table.toLower() + u'_' + QString::fromLatin1(event).toLower();
}

}  // namespace

FailingTable::FailingTable(Connection &connection, QString table, QString counted)
    : connection_(connection), table_(std::move(table))
{
    const QString name = SqlText::quote(table_.toLower());
    for (const char *event : Events) {
        // OLD does not exist for an insert nor NEW for a delete, so the caller's condition goes
        // into the UPDATE trigger alone.
        const QString condition = qstrcmp(event, "UPDATE") == 0 ? counted : QStringLiteral("TRUE");
        connection_.execute(QStringLiteral("DROP TRIGGER IF EXISTS ") + triggerName(table_, event));
        // With @velmor_passing = 2 the first two rows lower it to 1 and 0 and the third fails.
        // Clearing @velmor_failing before the signal makes it fail once, and unarmed sessions pass
        // because a comparison with NULL is not true.
        connection_.execute(
            QStringLiteral("CREATE TRIGGER ") + triggerName(table_, event) + QStringLiteral(" BEFORE ")
            + QString::fromLatin1(event) + QStringLiteral(" ON ") + table_ + QStringLiteral(" FOR EACH ROW BEGIN ")
            + QStringLiteral("IF LOWER(@velmor_failing) = ") + name + QStringLiteral(" AND (") + condition
            + QStringLiteral(") THEN IF @velmor_passing > 0 THEN SET @velmor_passing = @velmor_passing - 1; ")
            + QStringLiteral("ELSE SET @velmor_failing = NULL, @velmor_failed = ") + name
            + QStringLiteral("; SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'the server failed'; END IF; END IF; END"));
    }
}

FailingTable::~FailingTable()
{
    try {
        for (const char *event : Events)
            connection_.execute(QStringLiteral("DROP TRIGGER IF EXISTS ") + triggerName(table_, event));
    } catch (...) {
        // The test's database goes with the test.
    }
}

void FailingTable::arm(Connection &session, int passing) const
{
    session.execute(QStringLiteral("SET @velmor_failing = ") + SqlText::quote(table_) + QStringLiteral(", @velmor_passing = ")
                    + QString::number(passing) + QStringLiteral(", @velmor_failed = NULL"));
}

bool FailingTable::failed(Connection &session) const
{
    return session.scalar(QStringLiteral("SELECT IFNULL(@velmor_failed, '')")).toString() == table_.toLower();
}

void FailingTable::disarm(Connection &session)
{
    // @velmor_failed is left as it is, so failed() still answers after disarming.
    session.execute(QStringLiteral("SET @velmor_failing = NULL, @velmor_passing = NULL"));
}
