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
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// A call to the server that takes a while, and fails where a failure is given.
void slowCall(int milliseconds, const char *failure = nullptr)
{
    ServerWait::run([&] {
        QThread::msleep(milliseconds);
        if (failure)
            throw DbError(DbError::GeneralFailure, QString::fromLatin1(failure));
    });
}

}  // namespace

TEST(ServerWait, TheMainThreadTurnsWhileACallWaitsAndItsFailureComesBack)
{
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    tick.start(10);
    try {
        slowCall(400, "refused");
        ADD_FAILURE() << "the call's failure did not come back";
    } catch (const DbError &e) {
        EXPECT_EQ(e.description(), QStringLiteral("refused"));
    }
    EXPECT_GE(ticks, 5);
}

TEST(ServerWait, NothingElseOfTheProgramRunsInTheMiddleOfAStep)
{
    QStringList order;
    QObject context;
    bool refused = false;
    // Queued before the step, as a handler queues a keystroke of its own.
    ServerWait::later(&context, [&] { order << QStringLiteral("queued"); });
    QTimer::singleShot(50, [&] {
        // A call made while the step waits would work on the connection in the
        // middle of the step's own.
        try {
            slowCall(0);
        } catch (const DbError &) {
            refused = true;
        }
        ServerWait::later(&context, [&] { order << QStringLiteral("queued meanwhile"); });
    });
    slowCall(300);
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
    QTimer::singleShot(50, [&] {
        QTest::keyClicks(&box, QStringLiteral("ab"));
        EXPECT_EQ(box.text(), QString());
    });
    slowCall(300);
    EXPECT_EQ(box.text(), QString());
    QTRY_COMPARE(box.text(), QStringLiteral("ab"));

    // A message shown after the step drops them, and says so.
    auto scripted = std::make_shared<ScriptedMessages>();
    auto previous = installMessageSink(scripted);
    QTimer::singleShot(50, [&] { QTest::keyClicks(&box, QStringLiteral("cd")); });
    slowCall(300);
    msgBox(QStringLiteral("The step failed."));
    ASSERT_EQ(scripted->prompts().size(), 1);
    EXPECT_TRUE(scripted->prompts().front().startsWith(QLatin1String("The step failed.")));
    EXPECT_TRUE(scripted->prompts().front().contains(ServerWait::heldInputDroppedWords()));
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(box.text(), QStringLiteral("ab"));
    installMessageSink(previous);
}
