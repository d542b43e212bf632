// A step of the main thread that waits on the server: the main thread turns
// meanwhile, what the call throws comes back to the step, nothing else of the
// program runs in the middle of it (a call made meanwhile is refused, the
// program's queued calls and the operator's keys wait for its end), and the
// keys typed meanwhile reach the window in their order afterwards.

#include "platform/MessageLayer.h"
#include "platform/ServerWait.h"
#include "platform/db/DbError.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <thread>

namespace {

// A call to the server that answers only once `answered` holds (what the main
// thread does meanwhile sets it), and fails where a failure is given; one the
// main thread never lets answer, by standing still, fails the test after 10 s.
void callAnsweredWhen(const std::function<bool()> &answered, const char *failure = nullptr)
{
    ServerWait::run([&] {
        QElapsedTimer waited;
        waited.start();
        while (!answered()) {
            if (waited.elapsed() > 10000)
                throw std::runtime_error("the main thread stood still while the call waited");
            std::this_thread::yield();
        }
        if (failure)
            throw DbError(DbError::GeneralFailure, QString::fromLatin1(failure));
    });
}

}  // namespace

TEST(ServerWait, TheMainThreadTurnsWhileACallWaitsAndItsFailureComesBack)
{
    // The call answers only once the main thread's timer has ticked five times.
    std::atomic<int> ticks{0};
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    tick.start(10);
    try {
        callAnsweredWhen([&] { return ticks >= 5; }, "refused");
        ADD_FAILURE() << "the call's failure did not come back";
    } catch (const DbError &e) {
        EXPECT_EQ(e.description(), QStringLiteral("refused"));
    }
}

TEST(ServerWait, NothingElseOfTheProgramRunsInTheMiddleOfAStep)
{
    QStringList order;
    QObject context;
    bool refused = false;
    std::atomic<bool> handled{false};
    // Queued before the step, as a handler queues a keystroke of its own.
    ServerWait::later(&context, [&] { order << QStringLiteral("queued"); });
    // A timer's handler, run as the main thread turns during the step.
    QTimer::singleShot(0, [&] {
        // A call made while the step waits would work on the connection in the
        // middle of the step's own.
        try {
            callAnsweredWhen([] { return true; });
        } catch (const DbError &) {
            refused = true;
        }
        ServerWait::later(&context, [&] { order << QStringLiteral("queued meanwhile"); });
        handled = true;
    });
    callAnsweredWhen([&] { return handled.load(); });
    order << QStringLiteral("step done");
    EXPECT_TRUE(refused);
    QTRY_COMPARE(order, (QStringList{QStringLiteral("step done"), QStringLiteral("queued"), QStringLiteral("queued meanwhile")}));
}

TEST(ServerWait, KeysTypedWhileAStepWaitsReachTheBoxAfterItInTheirOrder)
{
    QLineEdit box;
    box.show();
    box.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
    box.setFocus();
    // The step answers once the keys were typed during it.
    std::atomic<bool> typed{false};
    QTimer::singleShot(0, [&] {
        QTest::keyClicks(&box, QStringLiteral("ab"));
        EXPECT_EQ(box.text(), QString());
        typed = true;
    });
    callAnsweredWhen([&] { return typed.load(); });
    EXPECT_EQ(box.text(), QString());
    QTRY_COMPARE(box.text(), QStringLiteral("ab"));

    // A message shown after the step drops them, and says so.
    auto scripted = std::make_shared<ScriptedMessages>();
    auto previous = installMessageSink(scripted);
    typed = false;
    QTimer::singleShot(0, [&] {
        QTest::keyClicks(&box, QStringLiteral("cd"));
        typed = true;
    });
    callAnsweredWhen([&] { return typed.load(); });
    msgBox(QStringLiteral("The step failed."));
    ASSERT_EQ(scripted->prompts().size(), 1);
    EXPECT_TRUE(scripted->prompts().front().startsWith(QLatin1String("The step failed.")));
    EXPECT_TRUE(scripted->prompts().front().contains(ServerWait::heldInputDroppedWords()));
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(box.text(), QStringLiteral("ab"));
    installMessageSink(previous);
}
