// The heartbeat's word when it fails: said again at once on a session made
// again, and every 2 seconds while the server cannot be reached, never only at
// the next interval, so that a workstation is heard again as soon as it can be;
// a word that finds the register emptied marks it made as of then.

#include "platform/db/Connection.h"
#include "platform/db/Heartbeat.h"
#include "platform/db/SqlText.h"
#include "tests/support/SettingFor.h"
#include "tests/support/TcpRelay.h"
#include "tests/support/TestDb.h"
#include "tests/support/Workstation.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QThread>

#include <gtest/gtest.h>

class HeartbeatTest : public DbTest {};

// A workstation's connection through a stretch of network of the test's own,
// spoken for by the heartbeat, which speaks as a connection is made and when the
// test nudges it (its interval set), never by its own clock meanwhile. Its
// session ended by the server, a nudged word is heard again at once; with the
// server out of reach, its word is heard within a retry of the server's return.
TEST_F(HeartbeatTest, AFailedWordIsSaidAgainAtOnceAndEvery2SecondsWhileTheServerIsAway)
{
    constexpr int Never = 3600;
    const ShortNetworkBounds bounds;
    const SettingFor beat(&Heartbeat::setIntervalSeconds, Never);
    Heartbeat::setRegisterDatabase(dbs().masterName());
    Heartbeat::start();
    const auto heartStops = qScopeGuard([] {
        Heartbeat::stop();
        Heartbeat::setRegisterDatabase(QString());
    });
    TcpRelay network;
    Connection through;
    through.open(network.connectionString(dbs().yearName()));
    const QString session = QString::number(through.serverSession());
    const QString registerTable = SqlText::identifier(dbs().masterName()) + QStringLiteral(".LiveSession");
    // The register's row for the connection's session, removed so that the next
    // word is seen as it comes.
    const auto heard = [&] {
        return dbs().server()
                   .scalar(QStringLiteral("SELECT COUNT(*) FROM ") + registerTable
                           + QStringLiteral(" WHERE IS_USED_LOCK(Holder) = ") + session)
                   .toInt()
               == 1;
    };
    const auto forget = [&] {
        dbs().server().execute(QStringLiteral("DELETE FROM ") + registerTable + QStringLiteral(" WHERE IS_USED_LOCK(Holder) = ")
                               + session);
    };
    ASSERT_TRUE(waitFor(heard, 10));
    // The heartbeat's own session: the relay's pair that is not the connection's.
    const auto heartSession = [&] {
        QStringList hosts;
        for (const QString &host : network.serverHosts())
            hosts << SqlText::quote(host);
        return hosts.isEmpty() ? 0
                               : dbs().server()
                                     .scalar(QStringLiteral("SELECT ID FROM information_schema.PROCESSLIST WHERE DB IS NULL "
                                                            "AND HOST IN (")
                                             + hosts.join(u',') + u')')
                                     .toLongLong();
    };
    const long long first = heartSession();
    ASSERT_NE(first, 0);

    // Its session ended by the server (a KILL, a timeout): the nudged word fails
    // on it and is said at once on a session made again.
    dbs().server().execute(QStringLiteral("KILL CONNECTION ") + QString::number(first));
    ASSERT_TRUE(waitFor([&] { return !serverHasSession(first); }, 10));
    forget();
    // The register emptied meanwhile (a server restart empties it): the word marks it made again.
    const QString made = SqlText::quote(QLatin1String(Heartbeat::MadeHolder));
    dbs().server().execute(QStringLiteral("DELETE FROM ") + registerTable + QStringLiteral(" WHERE Holder = ") + made);
    QElapsedTimer clock;
    clock.start();
    Heartbeat::setIntervalSeconds(Never);
    ASSERT_TRUE(waitFor(heard, 10));
    EXPECT_LT(clock.elapsed(), 1500) << "the failed word was said again only after " << clock.elapsed() << " ms";
    EXPECT_NE(heartSession(), first);
    EXPECT_EQ(dbs().server()
                  .scalar(QStringLiteral("SELECT TIMESTAMPDIFF(SECOND, HeardAt, NOW()) < 5 FROM ") + registerTable
                          + QStringLiteral(" WHERE Holder = ") + made)
                  .toInt(),
              1)
        << "the word did not mark the emptied register made";

    // The server out of reach (the network drops and new connections reach
    // nothing): the word fails, and is tried again every 2 seconds until the
    // network is back.
    network.silence();
    network.drop();
    Heartbeat::setIntervalSeconds(Never);
    QThread::msleep(3000);  // several of its tries meet the network away
    forget();
    network.pass();
    clock.restart();
    ASSERT_TRUE(waitFor(heard, 15)) << "the word was not said again once the server could be reached";
    EXPECT_LT(clock.elapsed(), 2000 + 1500) << "heard only " << clock.elapsed() << " ms after the network came back";
}
