#include "ControlRouter.h"

#include "platform/controls/ControlBase.h"
#include "platform/controls/Form.h"
#include "platform/controls/KeyCodes.h"
#include "platform/MessageLayer.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/Application.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QWidget>

#include <utility>

namespace {

// The control a widget belongs to: itself, or the nearest control among its
// parents within its window (a combo's list belongs to the combo).
ControlBase *controlOf(QWidget *widget)
{
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *control = dynamic_cast<ControlBase *>(w))
            return control;
        if (w->isWindow() && w->windowType() != Qt::Popup)
            return nullptr;
    }
    return nullptr;
}

QWidget *controlWidgetOf(QWidget *widget)
{
    ControlBase *control = controlOf(widget);
    return control ? control->asWidget() : nullptr;
}

Form *formOf(QWidget *widget)
{
    if (ControlBase *control = controlOf(widget))
        return control->form();
    // Within the widget's own window only: the keys of a window opened over a Form
    // are that window's.
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *form = qobject_cast<Form *>(w))
            return form;
        if (w->isWindow())
            break;
    }
    return nullptr;
}

bool isModifierKey(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
           key == Qt::Key_AltGr;
}

}  // namespace

ControlRouter &ControlRouter::instance()
{
    static ControlRouter *router = new ControlRouter;
    return *router;
}

ControlRouter::ControlRouter() : QObject(qApp)
{
    qApp->installEventFilter(this);
}

void ControlRouter::deliverOwnKeystroke(const std::function<void()> &deliver)
{
    ++ownKeystrokes_;
    const auto restore = qScopeGuard([this] { --ownKeystrokes_; });
    deliver();
}

ControlBase *ControlRouter::activeControl() const
{
    return current_ ? controlOf(current_) : nullptr;
}

bool ControlRouter::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::FocusOut:
        // A click moves the focus before the press reaches the control.
        if (static_cast<QFocusEvent *>(event)->reason() == Qt::MouseFocusReason)
            ++presses_;
        return watched->isWidgetType() && focusOut(static_cast<QWidget *>(watched));
    case QEvent::FocusIn:
        if (!watched->isWidgetType())
            return false;
        focusReason_ = static_cast<QFocusEvent *>(event)->reason();
        return focusIn(static_cast<QWidget *>(watched));
    case QEvent::ShortcutOverride:
        // A key typed is offered to the shortcuts first (an access key is
        // handled there, never seen as a key press).
        if (ownKeystrokes_ == 0)
            ++presses_;
        return watched->isWidgetType() && shortcutOverride(static_cast<QWidget *>(watched), static_cast<QKeyEvent *>(event));
    case QEvent::KeyPress:
        if (ownKeystrokes_ == 0)
            ++presses_;
        return watched->isWidgetType() && keyPressed(static_cast<QWidget *>(watched), static_cast<QKeyEvent *>(event));
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        // The press gave the focus first; when a validate refused it, the press is
        // not the operator's click on this control.
        if (!event->spontaneous() || !watched->isWidgetType())
            return false;
        QWidget *target = controlWidgetOf(static_cast<QWidget *>(watched));
        if (!target || target == current_ || !(target->focusPolicy() & Qt::ClickFocus) || !current_ ||
            current_->window() != target->window())
            return false;
        eatRelease_ = true;
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (eatRelease_) {
            eatRelease_ = false;
            return true;
        }
        return false;
    default:
        return false;
    }
}

bool ControlRouter::focusOut(QWidget *widget)
{
    if (bouncing_)
        return false;
    QWidget *from = controlWidgetOf(widget);
    if (!from || from != current_)
        return false;
    QWidget *to = controlWidgetOf(QApplication::focusWidget());
    // Focus taken by a message box, by another program, or moved within the control.
    if (!to || to == from)
        return false;
    return leave(from, to);
}

bool ControlRouter::focusIn(QWidget *widget)
{
    if (bouncing_)
        return false;
    QWidget *to = controlWidgetOf(widget);
    if (!to || to == current_)
        return false;
    // The window active again while a check of one of its boxes runs (a list that
    // check opened has closed): the focus comes back where the move being checked
    // had sent it, a place the check has not let it reach yet. The check decides
    // where the focus goes; the control it is handed to meanwhile is told nothing
    // (a list of its own would be left open over the box the check keeps).
    if (focusReason_ == Qt::ActiveWindowFocusReason && checking_ && checking_ == to->window())
        return false;
    // The control that had the focus has not seen it leave (the focus came back
    // from elsewhere, or was set while its window was inactive).
    if (current_ && leave(current_, to))
        return true;
    ControlBase *control = controlOf(to);
    current_ = to;
    control->raiseGotFocus();
    return false;
}

bool ControlRouter::raiseCheck(QWidget *box, QWidget *to, const std::function<void()> &raise)
{
    // The check of one box at a time in a window: a handler that moves the focus
    // within its window (a list left without a pick that puts the focus back)
    // starts no other box's check, which could move it back again, and so on.
    QWidget *window = box->window();
    const QPointer<QWidget> outer = std::exchange(checking_, window);
    const QPointer<QWidget> outerTarget = std::exchange(checkTarget_, to);
    const auto restore = qScopeGuard([&] {
        checking_ = outer;
        checkTarget_ = outerTarget;
    });
    quint64 lossesBefore = Connection::lossesTold();
    const quint64 toldBefore = messagesShown();
    // A hold that did not come back with the new session decides the press
    // itself: its Save (or Cancel) meets it and tells it in its own words, once,
    // where anything said here would only come before that refusal.
    const auto holdLostMeanwhile = [&](const ConnectionLoss *loss) {
        return loss && !loss->holdsKept && loss->reopenFailure.isNull() && messagesShown() == toldBefore;
    };
    // A check is a read, or a unit of work of its own: cut before its commit,
    // on a session made again with every hold, nothing of it went in, and it is
    // run once more there (a restart just before the press goes unnoticed).
    const auto mayRunAgain = [&](const ConnectionLoss *loss) {
        return loss && loss->cut != ConnectionLoss::Cut::Commit && loss->reopenFailure.isNull() && loss->holdsKept
               && messagesShown() == toldBefore;
    };
    for (int run = 0;; ++run) {
        try {
            raise();
            break;
        } catch (const DbError &e) {
            if (!e.isConnectionLost())
                throw;
            if (holdLostMeanwhile(e.loss()))
                return true;
            if (run == 0 && mayRunAgain(e.loss())) {
                lossesBefore = Connection::lossesTold();
                continue;
            }
            tellLoss(box, to, e, toldBefore);
            return false;
        }
    }
    if (Connection::lossesTold() == lossesBefore)
        return true;
    const ConnectionLoss loss = Connection::lastLoss();
    if (holdLostMeanwhile(&loss))
        return true;
    // The check met a lost connection and went on as if it had been made (its
    // handler told the failure itself, or passed over it): the box keeps the
    // focus all the same, and the press that moved it (Save, say) does not
    // happen. One message, in the words of that press.
    tellLoss(box, to, connectionLostError(loss), toldBefore);
    return false;
}

void ControlRouter::tellLoss(QWidget *box, QWidget *to, const DbError &lost, quint64 toldBefore)
{
    // The same box met it again with no press of the operator's since: what the
    // window queued after the press told (the Tab of an Enter typed before a
    // Save) belongs to the press, which has been told.
    const bool toldForThisPress = lossBox_ == box && lossAtPress_ == presses_;
    lossBox_ = box;
    lossAtPress_ = presses_;
    if (messagesShown() == toldBefore && !toldForThisPress)
        Application::tellLostConnection(lost, to, nullptr);
}

namespace {

// The window's own step before a box of it is checked (Form::setBeforeBoxCheck).
bool windowLetsCheck(QWidget *box)
{
    const auto *form = qobject_cast<const Form *>(box->window());
    return !form || form->beforeBoxCheck();
}

}  // namespace

bool ControlRouter::leave(QWidget *from, QWidget *to)
{
    QPointer<QWidget> guard(from);
    if (checking_ && checking_ == from->window()) {
        // Moved by a box's own check: nothing more is raised for the box left.
        current_ = nullptr;
        return false;
    }
    if (from->window() == to->window() && from->isVisible()) {
        if (!controlOf(to)->causesValidation()) {
            // Put off: the check of the box the operator was in runs once the focus
            // goes on from here to a control that asks for it.
            if (!uncheckedStillDue(from))
                unchecked_ = from;
        } else {
            QPointer<QWidget> due = uncheckedStillDue(from) && unchecked_ != to ? unchecked_ : nullptr;
            unchecked_ = nullptr;
            for (const QPointer<QWidget> &checked : {due, guard}) {
                if (!checked)
                    continue;
                // On the way to a button, the press's own first step comes first.
                bool cancel = qobject_cast<QAbstractButton *>(to) && !windowLetsCheck(checked);
                if (!cancel && !raiseCheck(checked, to, [&] {
                        cancel = false;
                        controlOf(checked)->raiseValidate(cancel);
                    }))
                    cancel = true;
                if (!cancel || !checked)
                    continue;
                bouncing_ = true;
                checked->setFocus(Qt::OtherFocusReason);
                bouncing_ = false;
                // The control with the focus again, whatever the check moved meanwhile.
                current_ = checked;
                if (checked != guard) {
                    // Back in the box whose check was put off, from the control between.
                    if (guard && guard->window()->isVisible())
                        controlOf(guard)->raiseLostFocus();
                    if (checked)
                        controlOf(checked)->raiseGotFocus();
                }
                return true;
            }
        }
    }
    current_ = nullptr;
    if (guard && guard->window()->isVisible() && !raiseCheck(guard, to, [&] { controlOf(guard)->raiseLostFocus(); })
        && guard && guard->isVisible() && guard->isEnabled()) {
        // What the box does as it is left was not done: the focus goes back to it.
        bouncing_ = true;
        guard->setFocus(Qt::OtherFocusReason);
        bouncing_ = false;
        current_ = guard;
        return true;
    }
    return false;
}

bool ControlRouter::uncheckedStillDue(const QWidget *from) const
{
    // A box hidden, disabled or gone meanwhile (the entry was left) is checked no more.
    return unchecked_ && unchecked_->window() == from->window() && unchecked_->isVisible() && unchecked_->isEnabled();
}

bool ControlRouter::isFirstReceiver(const QWidget *receiver)
{
    // A key goes to the widget with the focus (in an open popup list, the list's);
    // Qt offers a key nobody took to the receiver's parents as well, and those
    // deliveries raise nothing again.
    if (QWidget *popup = QApplication::activePopupWidget())
        return receiver == (popup->focusWidget() ? popup->focusWidget() : popup);
    // A window none of whose controls has the focus (the one that had it was
    // disabled or hidden) is given the key itself: its own keys still work there.
    if (!QApplication::focusWidget())
        return receiver->isWindow();
    return receiver == QApplication::focusWidget();
}

bool ControlRouter::raiseKeyDown(QWidget *receiver, const QKeyEvent &event)
{
    int keyCode = KeyCodes::keyCode(event);
    if (keyCode == 0)
        return true;
    const int shift = KeyCodes::shiftState(event.modifiers());
    QPointer<QWidget> guard(receiver);
    QPointer<Form> form = formOf(receiver);
    if (form && form->keyPreview()) {
        Q_EMIT form->keyDown(keyCode, shift);
        if (keyCode == 0)
            return false;
    }
    if (form && form->handleWindowKey(keyCode))
        return false;
    if (!guard)
        return false;
    if (ControlBase *control = controlOf(guard)) {
        control->raiseKeyDown(keyCode, shift);
        if (keyCode == 0)
            return false;
    }
    return bool(guard);
}

bool ControlRouter::shortcutOverride(QWidget *receiver, QKeyEvent *event)
{
    if (!(event->modifiers() & (Qt::AltModifier | Qt::ControlModifier)) || isModifierKey(event->key()) ||
        !isFirstReceiver(receiver))
        return false;
    overriddenKey_ = event->key();
    overriddenModifiers_ = int(event->modifiers());
    overriddenSwallowed_ = !raiseKeyDown(receiver, *event);
    if (overriddenSwallowed_) {
        event->accept();  // no access key runs for it either
        return true;
    }
    return false;
}

bool ControlRouter::keyPressed(QWidget *receiver, QKeyEvent *event)
{
    if (event == handingOn_ || !isFirstReceiver(receiver))
        return false;
    const bool overridden = overriddenKey_ == event->key() && overriddenModifiers_ == int(event->modifiers());
    const bool swallowed = overridden && overriddenSwallowed_;
    overriddenKey_ = 0;
    // A key that is not handed on counts as taken, so that Qt offers it to no parent.
    event->accept();
    if (swallowed)
        return true;

    QPointer<QWidget> guard(receiver);
    if ((!overridden && !raiseKeyDown(receiver, *event)) || !guard)
        return true;

    QPointer<Form> form = formOf(receiver);
    const int typed = KeyCodes::keyAscii(*event);
    if (typed != 0) {
        int keyAscii = typed;
        if (form && form->keyPreview())
            Q_EMIT form->keyPress(keyAscii);
        if (keyAscii != 0 && guard) {
            if (ControlBase *control = controlOf(guard))
                control->raiseKeyPress(keyAscii);
        }
        if (keyAscii == 0 || !guard)
            return true;
        if (keyAscii != typed) {
            // The handler typed another character in place of the operator's.
            QKeyEvent replaced(QEvent::KeyPress, KeyCodes::qtKeyForAscii(keyAscii), event->modifiers(),
                               QString(QChar(keyAscii)), event->isAutoRepeat());
            handOn(&replaced, [&] { QCoreApplication::sendEvent(guard, &replaced); });
            return true;
        }
    }

    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && form && form->enterMovesNext()) {
        ControlBase *control = controlOf(guard);
        if (control && control->movesOnEnter()) {
            form->moveFocus(true);
            return true;
        }
    }
    // The router hands the key on itself: the widgets it then reaches (the
    // receiver's parents, when the receiver does not take it) raise nothing again,
    // even when a handler moved the focus to one of them.
    handOn(event, [&] { QCoreApplication::instance()->notify(guard, event); });
    event->accept();
    return true;
}

void ControlRouter::handOn(const QKeyEvent *event, const std::function<void()> &deliver)
{
    const QKeyEvent *outer = std::exchange(handingOn_, event);
    const auto restore = qScopeGuard([&] { handingOn_ = outer; });
    deliver();
}
