// The words of a run whose one unit of work meets a commit left not known, the
// network gone silent with the cut and the server out of reach from then on: a
// run whose own commit was cut may or may not have gone in; a run refused before
// it began because an earlier unit of work on its connection is still not known
// did nothing, and says so, never that it may have gone in.
#include "common/DocumentSave.h"
#include "common/Globals.h"
#include "maintenance/AdjustmentCleanup.h"
#include "maintenance/AdvanceTransfer.h"
#include "maintenance/DataPost.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "tests/maintenance/DataPostFixture.h"
#include "tests/support/TcpRelay.h"
#include "tests/support/Workstation.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

const QString Lost = QStringLiteral("The connection to the database server was lost, so the run stopped. It can be run "
                                    "again.");
const QString SaveNotKnown = QStringLiteral("The connection to the database server was lost as the changes were being "
                                            "saved, and whether they were saved is not known yet");

}  // namespace

class UnitNotKnownWordsTest : public WorkstationTest {};

TEST_F(UnitNotKnownWordsTest, ARunRefusedForAnEarlierUnitNotKnownSaysItDidNothing)
{
    const ShortNetworkBounds quickly;
    const YearContext::User admin{1, QStringLiteral("Admin"), true};
    const struct Case {
        const char *name;
        std::function<QString(Connection &)> run;  // answers the run's words
        QString ownCommitCut;                      // how its words begin, its own commit cut
        QString refused;                           // ... refused for an earlier unit
    } cases[] = {
        {"the data post", [](Connection &c) { return DataPost::run(c, DataPostFixture::settings()).message; },
         QStringLiteral("The data post stopped as its work was being saved, which may or may not have gone in: ") + Lost,
         QStringLiteral("The data post stopped at its start: ") + Lost},
        {"the adjustment cleanup", [&](Connection &c) { return AdjustmentCleanup::run(c, admin).message; },
         QStringLiteral("The adjustment cleanup stopped as its work was being saved, which may or may not have gone "
                        "in: ")
             + Lost,
         QStringLiteral("The adjustment cleanup stopped and changed nothing: ") + Lost},
        // Its words after a cut commit are the connection's own.
        {"the advance transfer",
         [](Connection &c) {
             const AdvanceTransfer::Inputs inputs{7, QStringLiteral("A9"), Decimal::fromText(QStringLiteral("100")),
                                                  QStringLiteral("S"), QStringLiteral("24S0000009")};
             return AdvanceTransfer::transfer(c, inputs, {}).message;
         },
         SaveNotKnown, QStringLiteral("The transfer was not made and nothing was written: ") + SaveNotKnown},
    };
    for (const Case &c : cases) {
        for (const bool earlier : {false, true}) {
            SCOPED_TRACE(QStringLiteral("%1, %2")
                             .arg(QLatin1String(c.name),
                                  earlier ? QStringLiteral("refused for an earlier unit") : QStringLiteral("its own commit"))
                             .toStdString());
            TcpRelay network;
            Connection own;
            own.open(network.connectionString(dbs().yearName()));
            network.armCommit(TcpRelay::CommitFault::CommitCut, TcpRelay::After::Silent);
            if (earlier) {
                // A save of a window on the same connection, left not known.
                try {
                    runDocumentSave(own, [&](DocumentSave &) {
                        own.execute(QStringLiteral("UPDATE Master SET AC_NAME = AC_NAME WHERE AutoTrNo = 0"));
                    });
                    ADD_FAILURE() << "the save's commit was not cut";
                } catch (const DbError &e) {
                    ASSERT_TRUE(commitOutcomeUnknown(e)) << e.description().toStdString();
                }
            }
            const QString told = c.run(own);
            EXPECT_TRUE(network.awaitCommitFault(0));
            const QString expected = earlier ? c.refused : c.ownCommitCut;
            EXPECT_TRUE(told.startsWith(expected)) << told.toStdString() << "\n  expected to begin: " << expected.toStdString();
        }
    }
}
