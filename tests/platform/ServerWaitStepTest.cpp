// The calls to the server of one step of the main thread (an operator's key and
// what its handler does) are waited for as one wait: the main thread stands
// still at most the still bound of the step, through a run of short calls as
// through one long one; it turns again the moment a call answers; the notice
// counts the step's seconds and comes down with the step.

#include "platform/ServerWait.h"
#include "platform/WaitNotice.h"
#include "platform/WaitTurner.h"
#include "tests/support/SettingFor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace {

// A box whose Enter runs `step` as its handler: the operator's key is the step.
class StepBox {
public:
    explicit StepBox(std::function<void()> step)
    {
        QObject::connect(&box_, &QLineEdit::returnPressed, std::move(step));
        box_.show();
    }
    void press() { QTest::keyClick(&box_, Qt::Key_Return); }

private:
    QLineEdit box_;
};

// A call to the server that takes `milliseconds` (the server's time to answer).
void callTaking(int milliseconds)
{
    ServerWait::run([milliseconds] { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); });
}

// The notices shown, in order; the calls' side reads them as the main thread
// shows them.
class NoticeLog {
public:
    NoticeLog()
    {
        previous_ = WaitNotice::install([this](const QString &text) {
            std::lock_guard<std::mutex> lock(mutex_);
            shown_ << text;
        });
    }
    ~NoticeLog() { WaitNotice::install(previous_); }
    void mark(const QString &text)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        shown_ << text;
    }
    QStringList shown() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return shown_;
    }
    bool any(const std::function<bool(const QString &)> &wanted) const
    {
        const QStringList texts = shown();
        return std::any_of(texts.begin(), texts.end(), wanted);
    }

private:
    mutable std::mutex mutex_;
    QStringList shown_;
    std::function<void(const QString &)> previous_;
};

// A call that answers once `answered` holds; fails after 10 s (the main thread
// never let it).
void callAnsweredWhen(const std::function<bool()> &answered)
{
    ServerWait::run([&] {
        QElapsedTimer waited;
        waited.start();
        while (!answered()) {
            if (waited.elapsed() > 10000)
                throw std::runtime_error("the main thread never showed what the call waited for");
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
}

}  // namespace

TEST(ServerWaitStep, AMainThreadTimerTicksThroughARunOfShortCalls)
{
    // Fifty calls of 60 ms each, every one under the still bound, made by one key.
    int ticks = 0;
    qint64 longestStill = 0;
    QElapsedTimer sinceTick;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        ++ticks;
        longestStill = std::max(longestStill, sinceTick.restart());
    });
    StepBox box([&] {
        sinceTick.start();
        tick.start(10);
        for (int i = 0; i < 50; ++i)
            callTaking(60);
        longestStill = std::max(longestStill, sinceTick.elapsed());
        tick.stop();
    });
    box.press();
    // About 300 ticks in 3 s where the main thread turns; none where it stands
    // still through each call.
    EXPECT_GE(ticks, 50);
    EXPECT_LT(longestStill, 1000);
}

TEST(ServerWaitStep, TheMainThreadTurningIsWokenTheMomentTheCallAnswers)
{
    // The turning's own clock ticks only once the notice is due, 5 s in: nothing
    // but the call's answer wakes the main thread before then.
    const SettingFor noticeLate(&WaitTurner::setNoticeMilliseconds, 5000);
    QElapsedTimer took;
    took.start();
    callTaking(150);
    EXPECT_LT(took.elapsed(), 2000);
}

TEST(ServerWaitStep, TheNoticeCountsTheStepsSecondsAndComesDownWithIt)
{
    const SettingFor noticeSoon(&WaitTurner::setNoticeMilliseconds, 200);
    NoticeLog log;
    const QString between = QStringLiteral("(between the calls)");
    StepBox box([&] {
        // The first call answers once the notice says a second; the second once
        // the notice has said anything in it.
        callAnsweredWhen([&] { return log.any([](const QString &t) { return t == WaitTurner::noticeText(1); }); });
        log.mark(between);
        callAnsweredWhen([&] { return log.shown().last() != between; });
        EXPECT_NE(QApplication::overrideCursor(), nullptr);
    });
    box.press();
    const QStringList shown = log.shown();
    const qsizetype at = shown.indexOf(between);
    ASSERT_GE(at, 0);
    // The step's seconds, going on through the second call; no notice of the
    // second call's own.
    EXPECT_EQ(shown.mid(at + 1).join(u'|').toStdString(), QString(WaitTurner::noticeText(2) + u'|').toStdString());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(WaitNotice::text(), QString());
}
