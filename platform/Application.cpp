#include "Application.h"

#include "platform/DialogMessages.h"
#include "platform/MemoryReuse.h"
#include "platform/MessageLayer.h"
#include "platform/WaitTurner.h"
#include "platform/db/DbError.h"
#include "platform/ServerWait.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

// When a modal window closes, a window manager hands the keyboard back to the
// window under it. A display without one (the virtual display the program opens
// on where there is no screen) hands it to nobody: the window under a closed
// lookup or message box would go on taking typed letters while its handlers, F10,
// Enter and Esc among them, saw none of its keys. The program hands the keyboard
// back itself: to the modal window now on top, else to the window the closed one
// was opened over.
class KeyboardReturn : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Hide || !watched->isWidgetType())
            return false;
        auto *closed = static_cast<QWidget *>(watched);
        if (!closed->isWindow() || !closed->isModal())
            return false;
        QPointer<QWidget> closedWindow(closed);
        QPointer<QWidget> below(closed->parentWidget() ? closed->parentWidget()->window() : nullptr);
        ServerWait::later(this, [closedWindow, below] {
            const QWidget *active = QApplication::activeWindow();
            if (active && active != closedWindow && active->isVisible())
                return;
            QWidget *next = QApplication::activeModalWidget();
            if (!next)
                next = below;
            if (next && next->isVisible())
                next->activateWindow();
        });
        return false;
    }
};

Application::LostConnectionTeller &lostConnectionTeller()
{
    static Application::LostConnectionTeller teller;
    return teller;
}

}  // namespace

Application::Application(int &argc, char **argv) : QApplication(argc, argv)
{
    keepFreedMemoryForReuse();
    installDialogMessages();
    installEventFilter(new KeyboardReturn(this));
    WaitTurner::install();
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    // Each event the main loop hands the program is a step: its waits on the
    // server are counted from here (see ServerWait::Step).
    const ServerWait::Step step;
    // The handler may have ended what received the event (a window closed and
    // deleted): the failure is then told without it.
    const QPointer<QObject> alive(receiver);
    try {
        return QApplication::notify(receiver, event);
    } catch (const DbError &e) {
        if (e.isConnectionLost())
            tellLostConnection(e, alive.data(), event);
        else if (const std::optional<QString> words = e.refusedValueWords())
            msgBox(*words, Msg::Information);
        else
            msgBox(e.words(), Msg::Critical);
    } catch (const std::exception &e) {
        msgBox(QString::fromStdString(e.what()), Msg::Critical);
    }
    return false;
}

void Application::setLostConnectionTeller(LostConnectionTeller teller)
{
    lostConnectionTeller() = std::move(teller);
}

void Application::tellLostConnection(const DbError &lost, QObject *receiver, const QEvent *event)
{
    if (lostConnectionTeller())
        lostConnectionTeller()(lost, receiver, event);
    else
        msgBox(lost.description(), Msg::Critical);
}
