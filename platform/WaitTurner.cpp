#include "WaitTurner.h"

#include "platform/ServerWait.h"
#include "platform/WaitNotice.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <deque>
#include <memory>
#include <utility>

// Qt's own offer of a key to the shortcuts (access keys, window shortcuts) and to
// the widget's wish to take it first, as a key typed goes through it; exported by
// Qt Gui for its test library.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject *o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString &text, bool autorep, ushort count);

namespace WaitTurner {

namespace {

std::atomic<int> noticeMilliseconds{500};

// One thing the operator did while a step waited, to be passed on: a key typed,
// or a window's close box.
struct Held {
    std::unique_ptr<QKeyEvent> key;
    QPointer<QWidget> closed;
};

// Holds the operator's input while a step waits, and passes it on afterwards.
class Holder : public QObject {
public:
    static Holder &instance()
    {
        static Holder *holder = new Holder;
        return *holder;
    }

    // Put first among the application's filters while a step waits, so that
    // nothing else sees what it holds.
    void setHolding(bool on)
    {
        holding_ = on;
        if (on)
            qApp->installEventFilter(this);
        else
            qApp->removeEventFilter(this);
    }
    bool any() const { return !held_.empty(); }
    void drop() { held_.clear(); }

    // Passes on the first thing held as the operator did it, then queues the
    // rest: a key that opens a list or a window hands the next key to it, as a
    // key typed ahead would go.
    void passOn()
    {
        if (held_.empty())
            return;
        Held first = std::move(held_.front());
        held_.pop_front();
        if (!held_.empty())
            ServerWait::later(this, [this] { passOn(); });
        if (first.key) {
            deliver(*first.key);
            return;
        }
        if (first.closed)
            first.closed->close();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!holding_)
            return false;
        switch (event->type()) {
        case QEvent::ShortcutOverride:
            // Taken here, so that no access key or shortcut runs for it either.
            event->accept();
            return true;
        case QEvent::KeyPress:
            held_.push_back(Held{std::unique_ptr<QKeyEvent>(static_cast<QKeyEvent *>(event)->clone()), nullptr});
            return true;
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
            return true;
        case QEvent::Close:
            if (!event->spontaneous() || !watched->isWidgetType())
                return false;
            held_.push_back(Held{nullptr, QPointer<QWidget>(static_cast<QWidget *>(watched))});
            event->ignore();
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
            // Where a click lands once the step is over is not where it was
            // aimed: it is not taken, and the beep says so.
            if (event->type() != QEvent::Wheel)
                QApplication::beep();
            return true;
        case QEvent::MouseButtonRelease:
            return true;
        default:
            return false;
        }
    }

private:
    Holder() : QObject(qApp) {}

    static void deliver(const QKeyEvent &typed)
    {
        QPointer<QWidget> target = QApplication::focusWidget();
        if (!target)
            if (QWidget *window = QApplication::activeModalWidget() ? QApplication::activeModalWidget()
                                                                     : QApplication::activeWindow())
                target = window->focusWidget() ? window->focusWidget() : window;
        if (!target)
            return;
        if (qt_sendShortcutOverrideEvent(target, typed.timestamp(), typed.key(), typed.modifiers(), typed.text(),
                                         typed.isAutoRepeat(), ushort(typed.count())))
            return;
        if (!target)
            return;
        QKeyEvent press(QEvent::KeyPress, typed.key(), typed.modifiers(), typed.text(), typed.isAutoRepeat(),
                        ushort(typed.count()));
        QCoreApplication::sendEvent(target, &press);
        QPointer<QWidget> now = QApplication::focusWidget();
        if (QWidget *releasedOn = now ? now.data() : target.data()) {
            QKeyEvent release(QEvent::KeyRelease, typed.key(), typed.modifiers(), typed.text(), typed.isAutoRepeat(),
                              ushort(typed.count()));
            QCoreApplication::sendEvent(releasedOn, &release);
        }
    }

    bool holding_ = false;
    std::deque<Held> held_;
};

// The notice and the pointer of the step under way: up once the step has gone on
// a moment, where no other notice tells of its wait already, counting the
// step's seconds; they stay up through its further calls (the main thread paints
// only while it turns) and come down as it ends.
struct StepNotice {
    bool up = false;
    bool cursorSet = false;
    int seconds = -1;

    static StepNotice &instance()
    {
        static StepNotice notice;
        return notice;
    }

    // Brings the notice up to date; answers in how many milliseconds it next
    // changes.
    int tell()
    {
        const qint64 elapsed = ServerWait::stepMilliseconds();
        const int moment = noticeMilliseconds.load();
        if (elapsed < moment)
            return int(moment - elapsed);
        if (!cursorSet) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            cursorSet = true;
        }
        if (up || WaitNotice::text().isEmpty()) {
            const int now = int(elapsed / 1000);
            if (!up || now != seconds)
                WaitNotice::show(noticeText(now));
            up = true;
            seconds = now;
        }
        // Just past the step's next whole second.
        return int(1000 - elapsed % 1000) + 1;
    }

    void takeDown()
    {
        const StepNotice was = std::exchange(*this, StepNotice());
        if (was.up)
            WaitNotice::show(QString());
        if (was.cursorSet)
            QApplication::restoreOverrideCursor();
    }
};

void turn(const std::function<bool()> &done)
{
    Holder &holder = Holder::instance();
    holder.setHolding(true);
    StepNotice &notice = StepNotice::instance();
    QTimer tick;
    tick.setSingleShot(true);
    QObject::connect(&tick, &QTimer::timeout, [&] { tick.start(notice.tell()); });
    tick.start(notice.tell());
    QEventLoop loop;
    while (!done())
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    tick.stop();
    holder.setHolding(false);
}

}  // namespace

void install()
{
    Holder &holder = Holder::instance();
    ServerWait::installHeldInput(ServerWait::HeldInput{[&holder] { return holder.any(); },
                                                       [&holder] { holder.passOn(); }, [&holder] { holder.drop(); }});
    ServerWait::installTurner(turn);
    ServerWait::installStepOver([] { StepNotice::instance().takeDown(); });
}

int setNoticeMilliseconds(int milliseconds)
{
    return noticeMilliseconds.exchange(milliseconds);
}

QString noticeText(int seconds)
{
    return QStringLiteral("Waiting for the database server (%1 s). What you type meanwhile is kept, and passed on "
                          "once it answers.")
        .arg(seconds);
}

}  // namespace WaitTurner
