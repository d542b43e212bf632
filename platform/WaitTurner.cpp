#include "WaitTurner.h"

#include "platform/ServerWait.h"
#include "platform/WaitNotice.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

// Qt's own offer of a key to the shortcuts (access keys, window shortcuts) and to
// the widget's wish to take it first, as a key typed goes through it; exported by
// Qt Gui for its test library.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject *o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString &text, bool autorep, ushort count);

namespace WaitTurner {

namespace {

std::atomic<int> noticeMilliseconds{500};

// One thing the operator did while a step waited, to be passed on: a key typed,
// an input method's text, a window's close box; or an event of a window the
// step held back (the focus or the active window moved by the window manager),
// to be sent on as it came.
struct Held {
    enum class Kind { Key, Text, Close, Event };
    Kind kind;
    std::unique_ptr<QEvent> event;
    // The window closed; the receiver of the event held back.
    QPointer<QObject> receiver;
    bool typed() const { return kind != Kind::Event; }
};

// Holds the operator's input, and the windows' focus and activation events,
// while a step waits, and passes them on afterwards one by one, in order.
class Holder : public QObject {
public:
    static Holder &instance()
    {
        static Holder *holder = new Holder;
        return *holder;
    }

    // The step began to turn: the windows up now are held; a window opened
    // meanwhile (a message of a handler the turning ran) is answered as ever.
    void beginTurning()
    {
        turning_ = true;
        overriding_ = {};
        windowsAtStart_.clear();
        const auto windows = QApplication::topLevelWidgets();
        for (QWidget *w : windows)
            windowsAtStart_.emplace_back(w);
        filterFirst();
    }
    // The step is over. What the operator types until all that was held is
    // passed on is held behind it, so that it keeps its place.
    void endTurning()
    {
        turning_ = false;
        windowsAtStart_.clear();
        if (held_.empty())
            qApp->removeEventFilter(this);
    }
    bool any() const { return !held_.empty(); }
    // Drops what the operator typed or pressed; the windows' events held still
    // go on, in their order.
    bool drop()
    {
        const size_t before = held_.size();
        std::erase_if(held_, [](const Held &h) { return h.typed(); });
        const bool dropped = held_.size() != before;
        if (!held_.empty())
            ServerWait::heldInputDue();
        else if (!turning_)
            qApp->removeEventFilter(this);
        return dropped;
    }

    // Passes on the first thing held as the operator did it, having asked for
    // the next to follow once the program's calls this one queues have run (the
    // Tab of an Enter) and its handler has returned, or in the list it opens.
    void passOn()
    {
        if (held_.empty() || (held_.front().typed() && awaitListOnTop()))
            return;
        Held first = std::move(held_.front());
        held_.pop_front();
        if (!held_.empty())
            ServerWait::heldInputDue();
        else if (!turning_)
            qApp->removeEventFilter(this);
        switch (first.kind) {
        case Held::Kind::Key:
            deliver(static_cast<const QKeyEvent &>(*first.event));
            break;
        case Held::Kind::Text:
            if (QPointer<QWidget> target = inputTarget()) {
                const QEvent *outer = std::exchange(delivering_, first.event.get());
                QCoreApplication::sendEvent(target, first.event.get());
                delivering_ = outer;
            }
            break;
        case Held::Kind::Close:
            if (auto *window = qobject_cast<QWidget *>(first.receiver.data()))
                window->close();
            break;
        case Held::Kind::Event:
            if (first.receiver)
                QCoreApplication::sendEvent(first.receiver, first.event.get());
            break;
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event == delivering_)
            return false;
        // Input after the step while only the windows' own events wait to be
        // sent on: they go first, in their order, and the input as ever.
        if (!turning_ && operatorInput(event) && sendOnWindowEvents() && held_.empty())
            return false;
        const QEvent::Type type = event->type();
        if (type == QEvent::WindowActivate && awaited_ && !turning_)
            ServerWait::heldInputDue();
        switch (type) {
        case QEvent::ShortcutOverride:
            if (!heldWindow(watched))
                return false;
            if (overriding_.key && overriding_.key == static_cast<QKeyEvent *>(event)->key()
                && overriding_.modifiers == static_cast<QKeyEvent *>(event)->modifiers())
                return false;
            // Taken here, so that no access key or shortcut runs for it either.
            event->accept();
            return true;
        case QEvent::Shortcut:
            return !overriding_.key && heldWindow(watched);
        case QEvent::KeyPress:
            // The program's own keystrokes (a Tab it sends on) go as ever.
            if (!event->spontaneous() || !heldWindow(watched))
                return false;
            hold(Held{Held::Kind::Key, std::unique_ptr<QEvent>(event->clone()), nullptr});
            return true;
        case QEvent::KeyRelease:
            return event->spontaneous() && heldWindow(watched);
        case QEvent::InputMethod:
            // An input method's text (how Devanagari is typed) is typing too.
            if (!heldWindow(watched))
                return false;
            hold(Held{Held::Kind::Text, std::unique_ptr<QEvent>(event->clone()), nullptr});
            return true;
        case QEvent::Close:
            if (!event->spontaneous() || !watched->isWidgetType() || !heldWindow(watched))
                return false;
            hold(Held{Held::Kind::Close, nullptr, QPointer<QObject>(watched)});
            event->ignore();
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
            if (!heldWindow(watched))
                return false;
            // Where a click lands once the step is over is not where it was
            // aimed: it is not taken, and the beep says so.
            if (type != QEvent::Wheel)
                QApplication::beep();
            return true;
        case QEvent::MouseButtonRelease:
            return heldWindow(watched);
        case QEvent::FocusIn:
        case QEvent::FocusOut:
        case QEvent::FocusAboutToChange:
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate:
        case QEvent::ActivationChange:
            // The window manager moved the focus or the active window (a click
            // on another window, Alt+Tab): Qt has moved them, and the handlers
            // of the windows hear of it once the step is over, in order.
            if (!turning_ || !heldWindow(watched))
                return false;
            hold(Held{Held::Kind::Event, std::unique_ptr<QEvent>(event->clone()), QPointer<QObject>(watched)});
            return true;
        default:
            return false;
        }
    }

private:
    // How long typed-ahead keys wait for a list or window opened for them to
    // become the active window before they go to it all the same.
    static constexpr int ListOnTopBound = 1000;

    Holder() : QObject(qApp) {}

    // First among the application's filters, so that nothing else sees what it holds.
    void filterFirst()
    {
        qApp->removeEventFilter(this);
        qApp->installEventFilter(this);
    }

    void hold(Held held) { held_.push_back(std::move(held)); }

    static bool operatorInput(const QEvent *event)
    {
        switch (event->type()) {
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress:
        case QEvent::InputMethod:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
            return event->spontaneous() || event->type() == QEvent::InputMethod;
        case QEvent::Close:
            return event->spontaneous();
        default:
            return false;
        }
    }

    // Sends on at once what is held when it is the windows' own events alone (the
    // focus or the active window moved during the step), nothing the operator
    // typed: answers whether it did.
    bool sendOnWindowEvents()
    {
        if (held_.empty() || std::any_of(held_.begin(), held_.end(), [](const Held &h) { return h.typed(); }))
            return false;
        while (!held_.empty() && !turning_)
            passOn();
        return true;
    }

    // Whether the event goes to a window whose input is held: while the step
    // waits, one that was up when it began; after it, any.
    bool heldWindow(QObject *watched) const
    {
        if (!turning_)
            return true;
        QWidget *window = nullptr;
        for (QObject *o = watched; o && !window; o = o->parent()) {
            if (o->isWidgetType())
                window = static_cast<QWidget *>(o)->window();
            else if (o->isWindowType())
                for (QWidget *w : QApplication::topLevelWidgets())
                    if (w->windowHandle() == o)
                        window = w;
        }
        if (!window)
            return true;
        return std::any_of(windowsAtStart_.begin(), windowsAtStart_.end(),
                           [window](const QPointer<QWidget> &w) { return w == window; });
    }

    // A list or window the program opened (the one a held key's step read rows
    // for) is up but not active yet: the keys typed ahead are for it, and wait,
    // a moment at most, for it to become the active window.
    bool awaitListOnTop()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || QApplication::activeWindow() == modal || QApplication::activePopupWidget()) {
            awaited_ = nullptr;
            return false;
        }
        if (awaited_ != modal) {
            awaited_ = modal;
            awaitedSince_.start();
        } else if (awaitedSince_.elapsed() >= ListOnTopBound) {
            return false;
        }
        QTimer::singleShot(int(ListOnTopBound - awaitedSince_.elapsed()) + 1, this, [] { ServerWait::heldInputDue(); });
        return true;
    }

    // Where a key typed now goes: the open popup list, the window on top (a
    // list just opened, not active yet, included), the active window; in each
    // the control with its focus.
    static QWidget *inputTarget()
    {
        QWidget *window = QApplication::activePopupWidget();
        if (!window)
            window = QApplication::activeModalWidget();
        QWidget *focus = QApplication::focusWidget();
        if (!window && focus)
            return focus;
        if (!window)
            window = QApplication::activeWindow();
        if (!window)
            return nullptr;
        if (focus && focus->window() == window)
            return focus;
        return window->focusWidget() ? window->focusWidget() : window;
    }

    void deliver(const QKeyEvent &typed)
    {
        QPointer<QWidget> target = inputTarget();
        if (!target)
            return;
        overriding_ = {typed.key(), typed.modifiers()};
        const bool shortcut = qt_sendShortcutOverrideEvent(target, typed.timestamp(), typed.key(), typed.modifiers(),
                                                           typed.text(), typed.isAutoRepeat(), ushort(typed.count()));
        overriding_ = {};
        if (shortcut || !target)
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

    bool turning_ = false;
    std::vector<QPointer<QWidget>> windowsAtStart_;
    std::deque<Held> held_;
    // The held key being offered to the shortcuts as it is passed on.
    struct {
        int key = 0;
        Qt::KeyboardModifiers modifiers;
    } overriding_;
    // The held text being passed on.
    const QEvent *delivering_ = nullptr;
    QPointer<QWidget> awaited_;
    QElapsedTimer awaitedSince_;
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
    holder.beginTurning();
    StepNotice &notice = StepNotice::instance();
    QTimer tick;
    tick.setSingleShot(true);
    QObject::connect(&tick, &QTimer::timeout, [&] { tick.start(notice.tell()); });
    tick.start(notice.tell());
    QEventLoop loop;
    while (!done())
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    tick.stop();
    holder.endTurning();
}

}  // namespace

void install()
{
    Holder &holder = Holder::instance();
    ServerWait::installHeldInput(ServerWait::HeldInput{[&holder] { return holder.any(); },
                                                       [&holder] { holder.passOn(); }, [&holder] { return holder.drop(); }});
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
