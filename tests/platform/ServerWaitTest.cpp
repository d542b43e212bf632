// A step of the main thread that waits on the server: the main thread turns
// meanwhile, what the call throws comes back to the step, nothing else of the
// program runs in the middle of it (a call made meanwhile is refused, the
// program's queued calls and the operator's keys wait for its end, the
// program's queued calls then run in the order queued), the keys typed
// meanwhile reach the window in their order afterwards, and a message a
// handler shows meanwhile takes its keys and clicks.

#include "platform/MessageLayer.h"
#include "platform/ServerWait.h"
#include "platform/db/DbError.h"
#include "tests/support/Printers.h"
#include "tests/support/WidgetDriver.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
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
    const QStringList expected{QStringLiteral("step done"), QStringLiteral("queued"), QStringLiteral("queued meanwhile")};
    WidgetDriver::waitUntil([&] { return order.size() >= expected.size(); }, 2000);
    EXPECT_EQ(order, expected);
}

// The program's queued calls run after the step in the order queued, each
// once: one queued before the step, whose turn came while the step waited;
// one a handler queued during the step, that handler staying until the step's
// call had answered (as a handler that turns itself does); one the step's own
// handler queued after the step.
TEST(ServerWait, TheProgramsQueuedCallsRunAfterAStepInTheOrderQueued)
{
    QStringList order;
    QObject context;
    std::atomic<bool> handled{false}, answered{false};
    ServerWait::later(&context, [&] { order << QStringLiteral("queued before"); });
    QTimer::singleShot(0, [&] {
        ServerWait::later(&context, [&] { order << QStringLiteral("queued meanwhile"); });
        handled = true;
        QElapsedTimer bound;
        bound.start();
        while (!answered && bound.elapsed() < 10000)
            std::this_thread::yield();
    });
    callAnsweredWhen([&] {
        if (!handled)
            return false;
        answered = true;
        return true;
    });
    ServerWait::later(&context, [&] { order << QStringLiteral("queued after"); });
    order << QStringLiteral("step done");
    const QStringList expected{QStringLiteral("step done"), QStringLiteral("queued before"),
                               QStringLiteral("queued meanwhile"), QStringLiteral("queued after")};
    WidgetDriver::waitUntil([&] { return order.size() >= expected.size(); }, 2000);
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(order, expected);
}

namespace {

// How the operator answers a message a handler shows while a step waits, and
// whether the step's call has answered by then (the step over, its turning
// lying under the message's own).
struct MessageCase {
    const char *name;
    bool byClick;
    bool stepAnsweredFirst;
    int answer;
};

}  // namespace

TEST(ServerWait, AMessageShownWhileAStepWaitsTakesItsKeysAndClicks)
{
    const MessageCase cases[] = {
        {"Enter while the step waits", false, false, Msg::Ok},
        {"a click on Cancel while the step waits", true, false, Msg::Cancel},
        {"Enter once the step's call has answered", false, true, Msg::Ok},
        {"a click on Cancel once the step's call has answered", true, true, Msg::Cancel},
    };
    QWidget window;
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    for (const MessageCase &c : cases) {
        SCOPED_TRACE(c.name);
        std::atomic<bool> shown{false}, answered{false}, callOver{false};
        std::atomic<bool> gaveUp{false};
        int answer = 0;
        // A handler the turning runs shows a message (a call it made was refused, say).
        QTimer::singleShot(0, [&] {
            answer = msgBox(QStringLiteral("The step under way has not answered yet."), Msg::OkCancel);
            answered = true;
        });
        // The operator answers it once it is up, and where the case says so
        // once the step's call has answered.
        QTimer operatorHand;
        operatorHand.setInterval(10);
        QObject::connect(&operatorHand, &QTimer::timeout, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isActiveWindow())
                return;
            shown = true;
            if (c.stepAnsweredFirst && !callOver)
                return;
            operatorHand.stop();
            if (c.byClick)
                QTest::mouseClick(box->button(QMessageBox::Cancel), Qt::LeftButton);
            else
                QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Return);
        });
        operatorHand.start();
        // A message its keys and clicks never reach is closed after a while, the case failing.
        QTimer giveUp;
        giveUp.setSingleShot(true);
        QObject::connect(&giveUp, &QTimer::timeout, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                gaveUp = true;
                box->reject();
            }
        });
        giveUp.start(5000);
        callAnsweredWhen([&] {
            if (!(c.stepAnsweredFirst ? shown.load() || gaveUp : answered.load()))
                return false;
            callOver = true;
            return true;
        });
        EXPECT_TRUE(answered);
        EXPECT_FALSE(gaveUp) << "the message took neither its key nor its click";
        EXPECT_EQ(answer, c.answer);
    }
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
    WidgetDriver::waitUntil([&] { return box.text().size() >= 2; }, 2000);
    EXPECT_EQ(box.text(), QStringLiteral("ab"));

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
