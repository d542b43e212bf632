#pragma once

#include "common/DeleteGuard.h"
#include "common/DocumentSave.h"
#include "common/LedgerRules.h"
#include "platform/db/Connection.h"

#include "tests/support/ServerWaits.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <thread>

// A row a document names (a ledger, a GST rate, an other tax) deleted by another
// workstation around the document's save, in each order the two can meet.
namespace NamedRowDeletes {

// Deletes the row as its master deletes it: in the year's turn, and only when
// nothing names it (a ledger by the ledger's own delete, any other row by the
// places the year lists for its table). Answers whether it went.
inline bool deleteAsItsMaster(Connection &c, const QString &table, long long id)
{
    if (table.compare(QLatin1String("Master"), Qt::CaseInsensitive) == 0)
        return LedgerRules::deleteLedger(c, QString(), 0, long(id));
    bool deleted = false;
    runDocumentSave(c, [&](DocumentSave &) {
        deleted = Chk_Can_Delete(table, c, QString::number(id));
        if (deleted)
            c.execute(QStringLiteral("DELETE FROM %1 WHERE Autotrno = %2").arg(table).arg(id));
    });
    return deleted;
}

enum class Order {
    // The delete committed between the pick and the Save.
    DeletedBefore,
    // A writer outside the year's turn has taken the row to delete it as the
    // Save begins: the row's lock alone orders the two.
    RowTakenOutsideTheTurn,
    // The Save has taken its rows and not committed as the delete begins.
    SaveOpenAsDeleteBegins,
};

inline const char *nameOf(Order order)
{
    switch (order) {
    case Order::DeletedBefore:
        return "the row's delete committed before the Save";
    case Order::RowTakenOutsideTheTurn:
        return "the row taken for its delete outside the year's turn as the Save begins";
    case Order::SaveOpenAsDeleteBegins:
        return "the Save still open as the row's delete begins";
    }
    return "";
}

inline constexpr Order EveryOrder[] = {Order::DeletedBefore, Order::RowTakenOutsideTheTurn, Order::SaveOpenAsDeleteBegins};

// Runs the save (on `saving`) and the delete of the row (on `other`) in the order
// given; `observer` sees the one wait for the other. Answers, for the delete that
// began while the save was open, whether it went.
inline std::optional<bool> run(Order order, Connection &saving, Connection &other, Connection &observer,
                               const QString &table, long long id, const std::function<void()> &save)
{
    switch (order) {
    case Order::DeletedBefore:
        EXPECT_TRUE(deleteAsItsMaster(other, table, id));
        save();
        return std::nullopt;
    case Order::RowTakenOutsideTheTurn: {
        other.beginTrans();
        other.execute(QStringLiteral("DELETE FROM %1 WHERE Autotrno = %2").arg(table).arg(id));
        std::thread saver(save);
        EXPECT_TRUE(ServerWaits::awaitLockWaiters(observer));
        other.commitTrans();
        saver.join();
        return std::nullopt;
    }
    case Order::SaveOpenAsDeleteBegins: {
        // The save's unit held open around it: its rows stay taken until the commit.
        std::optional<DocumentSave> open(std::in_place, saving);
        save();
        std::optional<bool> deleted;
        std::thread deleter([&] { deleted = deleteAsItsMaster(other, table, id); });
        EXPECT_TRUE(ServerWaits::awaitLockWaiters(observer));
        open->commit();
        open.reset();
        deleter.join();
        return deleted;
    }
    }
    return std::nullopt;
}

}  // namespace NamedRowDeletes
