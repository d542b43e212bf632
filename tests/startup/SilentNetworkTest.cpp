// A workstation whose network goes silent (nothing reset, nothing arriving) keeps
// its windows turning: its keep-alive speaks from a thread of its own, and while a
// step of the main thread waits on the server the windows paint and the program
// says that it waits. A Save pressed on it is told, in the save's words, while the
// network is still silent. What the operator types while a step waits is held:
// passed on once the step is over, or dropped, and said so, for the message the
// step ends in.

#include "common/Globals.h"
#include "masters/FrmLedgerMas.h"
#include "platform/controls/TextBox.h"
#include "platform/ServerWait.h"
#include "platform/WaitNotice.h"
#include "platform/WaitTurner.h"
#include "platform/db/Heartbeat.h"
#include "startup/StartupSequence.h"
#include "tests/startup/ByCaption.h"
#include "tests/startup/ByKeys.h"
#include "tests/startup/MenuBarTest.h"
#include "tests/support/SettingFor.h"
#include "tests/support/TcpRelay.h"
#include "tests/support/Workstation.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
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

// The notices shown while it lives, passed on to the screen's as well.
class NoticesSeen {
public:
    NoticesSeen()
    {
        previous_ = WaitNotice::install([this](const QString &text) {
            if (!text.isEmpty())
                seen_ << text;
            if (previous_)
                previous_(text);
        });
    }
    ~NoticesSeen() { WaitNotice::install(previous_); }
    bool any(const QString &part) const
    {
        return std::any_of(seen_.begin(), seen_.end(), [&](const QString &t) { return t.contains(part); });
    }

private:
    std::function<void(const QString &)> previous_;
    QStringList seen_;
};

// Runs `act` once, from the main thread's events, as soon as `due` holds: while a
// step waits, as the operator would act at that moment.
class WhenDue : public QObject {
public:
    WhenDue(std::function<bool()> due, std::function<void()> act) : due_(std::move(due)), act_(std::move(act))
    {
        timer_.setInterval(10);
        connect(&timer_, &QTimer::timeout, this, [this] {
            if (done_ || !due_())
                return;
            done_ = true;
            timer_.stop();
            act_();
        });
        timer_.start();
    }
    bool done() const { return done_; }

private:
    std::function<bool()> due_;
    std::function<void()> act_;
    QTimer timer_;
    bool done_ = false;
};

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

// A Save pressed on a silent network: the window goes on painting while the step
// waits and says that it waits; a key typed meanwhile is not passed on to the
// message the step ends in (nor to the box after it), and the message says so.
TEST_F(SilentNetworkTest, AWindowTurnsAndTellsItsWaitThroughASaveOnASilentNetwork)
{
    const ShortNetworkBounds bounds;
    const SettingFor noticeSoon(&WaitTurner::setNoticeMilliseconds, 200);
    RelayedWorkstation through;
    TcpRelay &network = through.network();

    openByKeys("mnubillSr", [&](QWidget &w) {
        ByCaption::click(w, QStringLiteral("Add"));
        ByCaption::type(w, QStringLiteral("Bill Series Entry"), QStringLiteral("B"));
        ByKeys::press(Qt::Key_Return);
        told->clear();
        auto *box = qobject_cast<QLineEdit *>(ByCaption::boxOf(&w, QStringLiteral("Bill Series Entry")));
        ASSERT_NE(box, nullptr);

        network.silence();
        const NoticesSeen notices;
        // Typed once the program says it waits.
        const WhenDue typing([&] { return notices.any(QStringLiteral("Waiting for the database server")); },
                             [&] { ByKeys::typeKeys(QStringLiteral("Z")); });
        ByCaption::toFront(w);
        const qint64 still = longestStill([&] { ByKeys::press(Qt::Key_S, Qt::AltModifier); });
        EXPECT_LT(still, 1000) << "the main thread stood still for " << still << " ms";
        EXPECT_TRUE(notices.any(QStringLiteral("Waiting for the database server")));
        EXPECT_TRUE(typing.done());
        ByKeys::settle();
        ASSERT_EQ(told->prompts().size(), 1) << told->prompts().join(u'|').toStdString();
        EXPECT_TRUE(told->prompts().front().contains(QLatin1String("was lost, and what was being saved was not saved")))
            << told->prompts().front().toStdString();
        EXPECT_TRUE(told->prompts().front().contains(ServerWait::heldInputDroppedWords()))
            << told->prompts().front().toStdString();
        EXPECT_EQ(box->text(), QStringLiteral("B"));

        network.pass();
        ByCaption::click(w, QStringLiteral("Cancel"));
        told->clear();
    }, LeftOpen::EscapeCloses);
}

// A report's View on a silent network (the Trial Balance's marking of every
// group, a unit of work of its own, is what meets it): told as the report not
// shown, to be shown again, never in a save's words.
TEST_F(SilentNetworkTest, AReportsViewOnASilentNetworkSaysTheReportWasNotShown)
{
    const ShortNetworkBounds bounds;
    RelayedWorkstation through;
    TcpRelay &network = through.network();
    openByKeys("mnuOpening", [&](QWidget &w) {
        told->clear();
        network.silence();
        ByCaption::toFront(w);
        ByKeys::press(Qt::Key_V, Qt::AltModifier);
        ByKeys::settle();
        network.pass();
        ASSERT_EQ(told->prompts().size(), 1) << told->prompts().join(u'|').toStdString();
        const QString words = told->prompts().front();
        EXPECT_TRUE(words.contains(QLatin1String("the report was being prepared, so it is not shown. Please show the "
                                                 "report again.")))
            << words.toStdString();
        EXPECT_FALSE(words.contains(QLatin1String("saved"))) << words.toStdString();
        told->clear();
    }, LeftOpen::EscapeCloses);
}

// A Save that waits for another workstation's save: the keys typed meanwhile
// reach the window once the save is done, in the order typed, as keys typed
// ahead do (here Alt+A: the window goes on to the next Add).
TEST_F(SilentNetworkTest, KeysTypedWhileASaveWaitsArePassedOnOnceItIsDone)
{
    // Another workstation's save holds the year's turn from when it is asked to
    // until the keys are typed.
    std::mutex m;
    std::condition_variable changed;
    bool hold = false, held = false, typed = false;
    std::thread other([&] {
        OtherWorkstation saving;
        Connection &c = saving.connection();
        std::unique_lock<std::mutex> lock(m);
        changed.wait(lock, [&] { return hold || typed; });
        if (typed)
            return;
        c.execute(QStringLiteral("START TRANSACTION"));
        c.execute(QStringLiteral("UPDATE SaveTurn SET Id = Id WHERE Id = 1"));
        held = true;
        changed.notify_all();
        changed.wait_for(lock, std::chrono::seconds(60), [&] { return typed; });
        c.execute(QStringLiteral("ROLLBACK"));
    });
    const auto released = qScopeGuard([&] {
        {
            std::lock_guard<std::mutex> lock(m);
            typed = true;
        }
        changed.notify_all();
        other.join();
    });

    openByKeys("mnubillSr", [&](QWidget &w) {
        ByCaption::click(w, QStringLiteral("Add"));
        ByCaption::type(w, QStringLiteral("Bill Series Entry"), QStringLiteral("C"));
        ByKeys::press(Qt::Key_Return);
        told->clear();
        auto *box = qobject_cast<QLineEdit *>(ByCaption::boxOf(&w, QStringLiteral("Bill Series Entry")));
        ASSERT_NE(box, nullptr);
        {
            std::unique_lock<std::mutex> lock(m);
            hold = true;
            changed.notify_all();
            changed.wait(lock, [&] { return held; });
        }

        const WhenDue typing([] { return WaitNotice::text().contains(QLatin1String("another workstation")); }, [&] {
            ByKeys::press(Qt::Key_A, Qt::AltModifier);
            // Held: the window is still in the save.
            EXPECT_EQ(box->text(), QStringLiteral("C"));
            {
                std::lock_guard<std::mutex> lock(m);
                typed = true;
            }
            changed.notify_all();
        });
        ByCaption::toFront(w);
        ByKeys::press(Qt::Key_S, Qt::AltModifier);
        EXPECT_TRUE(typing.done());
        WidgetDriver::waitUntil([&] { return box->isEnabled() && box->text().isEmpty(); }, 5000);
        EXPECT_EQ(told->prompts(), QStringList());
        EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT COUNT(*) FROM billsrno WHERE Srno = 'C'")).toInt(), 1);
        // The Add the held Alt+A began.
        EXPECT_TRUE(box->isEnabled() && box->text().isEmpty()) << box->text().toStdString();
        ByCaption::click(w, QStringLiteral("Cancel"));
        told->clear();
    }, LeftOpen::EscapeCloses);
}

namespace {

// The lists opened over a window while it lives, counted as they show.
class ListsShown : public QObject {
public:
    explicit ListsShown(QWidget *over) : over_(over) { qApp->installEventFilter(this); }
    ~ListsShown() override { qApp->removeEventFilter(this); }
    int count() const { return count_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto *w = static_cast<QWidget *>(watched);
            if (w->isWindow() && w != over_ && qobject_cast<QDialog *>(w) && !qobject_cast<QMessageBox *>(w))
                ++count_;
        }
        return false;
    }

private:
    QWidget *over_;
    int count_ = 0;
};

}  // namespace

// A list Ledger Master reads over a slow link (View's ledgers by Alt+V, the
// Group box's groups by F10 in an Add): Return typed meanwhile goes to the list
// once it is up, as it goes when typed with no wait: the row there is picked
// and shown, and no second list opens over the window.
TEST_F(SilentNetworkTest, ReturnTypedWhileAListIsReadPicksInTheList)
{
    ledger("L001", "AMAR TRADERS", 4, "O");
    ledger("L002", "BHARAT STORES", 4, "O");
    struct ListCase {
        const char *name;
        bool inAdd;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    const ListCase cases[] = {
        {"View's ledgers", false, Qt::Key_V, Qt::AltModifier},
        {"the Group box's groups", true, Qt::Key_F10, Qt::NoModifier},
    };
    for (const ListCase &c : cases) {
        QString landed[2];
        for (const bool slowLink : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (slowLink ? ", over a slow link" : ", with no wait"));
            RelayedWorkstation through;
            openByKeys("ledgermast", [&](QWidget &w) {
                auto *form = qobject_cast<FrmLedgerMas *>(&w);
                ASSERT_NE(form, nullptr);
                if (c.inAdd) {
                    ByCaption::click(w, QStringLiteral("Add"));
                    ByKeys::settle();
                    // The box left is checked: a new code lets the focus go on.
                    form->Text1(0)->setText(QStringLiteral("N001"));
                    form->Text1(19)->setFocus();
                    ASSERT_TRUE(WidgetDriver::waitUntil([&] { return form->Text1(19)->hasFocus(); }));
                }
                const ListsShown lists(&w);
                // A list the key never reached (or a second one) is closed after a
                // while, the case failing.
                bool listLeft = false;
                QTimer leftOver;
                QObject::connect(&leftOver, &QTimer::timeout, [&] {
                    if (auto *list = qobject_cast<QDialog *>(QApplication::activeModalWidget()); list && list != &w) {
                        listLeft = true;
                        list->reject();
                    }
                });
                leftOver.start(5000);
                if (slowLink) {
                    through.network().setLatency(1000);
                    // Typed while the step waits, the list not up yet.
                    const WhenDue typing([] { return ServerWait::waiting(); }, [] { ByKeys::press(Qt::Key_Return); });
                    ByKeys::press(c.key, c.modifiers);
                    EXPECT_TRUE(typing.done());
                    through.network().setLatency(0);
                    WidgetDriver::waitUntil([] { return !ServerWait::waiting(); }, 5000);
                } else {
                    WidgetDriver::pressInNextModal(Qt::Key_Return);
                    ByKeys::press(c.key, c.modifiers);
                }
                ByKeys::settle();
                leftOver.stop();
                EXPECT_FALSE(listLeft) << "Return did not reach the list";
                landed[slowLink] = QStringLiteral("lists=%1 on top=%2 open=%3 shown=%4")
                                       .arg(lists.count())
                                       .arg(QApplication::activeModalWidget() == &w)
                                       .arg(w.isVisible())
                                       .arg(form->Text1(c.inAdd ? 19 : 0)->text());
                if (c.inAdd)
                    ByCaption::click(w, QStringLiteral("Cancel"));
            }, LeftOpen::EscapeCloses);
        }
        EXPECT_TRUE(landed[0].startsWith(QLatin1String("lists=1 on top=1 open=1 shown="))) << landed[0].toStdString();
        EXPECT_FALSE(landed[0].endsWith(QLatin1String("shown="))) << c.name;
        EXPECT_EQ(landed[1], landed[0]) << c.name;
    }
}
