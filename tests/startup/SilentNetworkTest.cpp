// A workstation whose network goes silent (nothing reset, nothing arriving) keeps
// its windows turning: its keep-alive speaks from a thread of its own, and no
// step of the main thread waits on the network beyond the watch's bound. A Save
// pressed on it is told, in the save's words, while the network is still silent.

#include "common/Globals.h"
#include "platform/db/Heartbeat.h"
#include "startup/StartupSequence.h"
#include "tests/startup/ByCaption.h"
#include "tests/startup/ByKeys.h"
#include "tests/startup/MenuBarTest.h"
#include "tests/support/SettingFor.h"
#include "tests/support/TcpRelay.h"
#include "tests/support/Workstation.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <memory>
#include <thread>

namespace {

class SilentNetworkTest : public MenuBarTest {
protected:
    void SetUp() override
    {
        MenuBarTest::SetUp();
        told = std::make_shared<ScriptedMessages>();
        messages = told;
        installMessageSink(told);
        showMainWindow();
    }
    std::shared_ptr<ScriptedMessages> told;
};

// The longest the main thread went without turning while `steps` ran (a timer's
// ticks 20 ms apart, counted as the events come).
template <typename Steps>
qint64 longestStill(Steps steps)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0, longest = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    tick.start(20);
    steps();
    QCoreApplication::processEvents();
    return std::max(longest, clock.elapsed() - last);
}

}  // namespace

TEST_F(SilentNetworkTest, TheWindowsKeepTurningAndASaveIsToldWhileTheNetworkIsSilent)
{
    const ShortNetworkBounds bounds;
    const SessionWatch::Bounds b = SessionWatch::bounds();
    const SettingFor beat(&Heartbeat::setIntervalSeconds, 1);
    startKeepAlive();
    const auto heartStops = qScopeGuard([] { Heartbeat::stop(); });
    RelayedWorkstation through;
    TcpRelay &network = through.network();
    // The workstation's three sessions and its heartbeat's.
    EXPECT_TRUE(network.awaitOpenPairs(4, 5));

    openByKeys("mnubillSr", [&](QWidget &w) {
        ByCaption::click(w, QStringLiteral("Add"));
        ByCaption::type(w, QStringLiteral("Bill Series Entry"), QStringLiteral("B"));
        // Enter, as the operator leaves the box: its check done, the entry is whole.
        ByKeys::press(Qt::Key_Return);
        told->clear();

        network.silence();
        // At rest on a silent network for several of the keep-alive's turns and
        // longer than the watch's bounds: the window turns as ever.
        const qint64 still = longestStill([&] {
            QElapsedTimer rest;
            rest.start();
            WidgetDriver::waitUntil([&] { return rest.elapsed() > 3 * (b.quietSeconds + b.probeSeconds) * 1000; },
                                    60000);
        });
        EXPECT_LT(still, b.quietSeconds * 1000) << "the main thread stood still for " << still << " ms";
        EXPECT_EQ(told->prompts(), QStringList());

        // A Save is told while the network is still silent; should it not come
        // back, the network is brought back after a while so that the test ends.
        std::mutex m;
        std::condition_variable done;
        bool saved = false;
        std::atomic<bool> broughtBack{false};
        std::thread lastResort([&] {
            std::unique_lock<std::mutex> lock(m);
            if (!done.wait_for(lock, std::chrono::seconds(60), [&] { return saved; })) {
                broughtBack = true;
                network.pass();
            }
        });
        ByCaption::toFront(w);
        ByKeys::press(Qt::Key_S, Qt::AltModifier);
        {
            std::lock_guard<std::mutex> lock(m);
            saved = true;
        }
        done.notify_all();
        lastResort.join();
        EXPECT_FALSE(broughtBack) << "the Save waited for the network to come back";
        ASSERT_EQ(told->prompts().size(), 1) << told->prompts().join(u'|').toStdString();
        EXPECT_TRUE(told->prompts().front().contains(QLatin1String("was lost, and what was being saved was not saved")))
            << told->prompts().front().toStdString();

        network.pass();
        ByCaption::click(w, QStringLiteral("Cancel"));
        told->clear();
    }, LeftOpen::EscapeCloses);
}
