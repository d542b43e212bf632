#include "Form.h"

#include "platform/MessageLayer.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/ControlRouter.h"
#include "platform/controls/KeyCodes.h"
#include "platform/controls/Twips.h"
#include "platform/ServerWait.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QShortcut>
#include <QShowEvent>
#include <QStyle>
#include <algorithm>

namespace {
// The Form that was last the active window, to tell a return from another window
// of the program from a return from a message box or another program.
QPointer<Form> lastActiveForm;
}

Form::Form(QWidget *parent) : QDialog(parent)
{
    ControlRouter::instance();
    // The keyboard's close box: a window without one (no title bar, or a title
    // bar without the box) is left only by its own buttons.
    auto *closeKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4), this);
    closeKey->setContext(Qt::WindowShortcut);
    connect(closeKey, &QShortcut::activated, this, [this] {
        if (hasCloseBox())
            close();
    });
}

bool Form::hasCloseBox() const
{
    const Qt::WindowFlags flags = windowFlags();
    if (flags & Qt::FramelessWindowHint)
        return false;
    if (flags & Qt::CustomizeWindowHint)
        return flags.testFlag(Qt::WindowCloseButtonHint);
    return true;
}

void Form::setEntryUnderWay(std::function<bool()> underWay)
{
    underWay_ = std::move(underWay);
}

QString Form::saveOrCancelFirst()
{
    return QStringLiteral("This entry is not finished: please Save it or Cancel it first. The window can be closed "
                          "once the entry is saved or cancelled.");
}

void Form::setExit(std::function<void()> exit)
{
    exit_ = std::move(exit);
}

void Form::closeEvent(QCloseEvent *event)
{
    // Closed in the middle of an Add or Edit, the entry would keep what it marked
    // and set aside (the record's edit flag and hold, a reserved row or number)
    // with nothing left to give it back: the operator ends it first, by the
    // window's own Save or Cancel, whatever the connection does meanwhile.
    if (entryUnderWay()) {
        event->ignore();
        msgBox(saveOrCancelFirst(), Msg::Information);
        return;
    }
    // Closed outright, the window would skip what its Exit does: a party it holds
    // would stay held and marked, rows typed into a grid would go without the
    // question whether to keep them, texts would not be kept. The close runs the
    // Exit instead, and is done where the Exit left the window.
    if (exit_ && isVisible() && !closingOwn_ && !exiting_) {
        const QPointer<Form> guard(this);
        exiting_ = true;
        const auto over = qScopeGuard([&guard] {
            if (guard)
                guard->exiting_ = false;
        });
        exit_();
        if (guard)
            event->setAccepted(!isVisible());
        return;
    }
    QDialog::closeEvent(event);
}

QList<ControlBase *> Form::controls() const
{
    QList<ControlBase *> list;
    const auto widgets = findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        auto *control = dynamic_cast<ControlBase *>(w);
        if (control && w->window() == this)
            list.append(control);
    }
    std::sort(list.begin(), list.end(),
              [](const ControlBase *a, const ControlBase *b) { return a->creationOrder() < b->creationOrder(); });
    return list;
}

QList<ControlBase *> Form::controlsInTabOrder() const
{
    QList<ControlBase *> list = controls();
    std::stable_sort(list.begin(), list.end(),
                     [](const ControlBase *a, const ControlBase *b) { return a->TabIndex() < b->TabIndex(); });
    return list;
}

ControlBase *Form::control(const QString &name, int index) const
{
    const auto list = controls();
    for (ControlBase *control : list) {
        if (control->index() == index && control->name().compare(name, Qt::CaseInsensitive) == 0)
            return control;
    }
    return nullptr;
}

ControlBase *Form::activeControl() const
{
    ControlBase *control = ControlRouter::instance().activeControl();
    return control && control->asWidget()->window() == this ? control : nullptr;
}

QList<ControlBase *> Form::tabStops() const
{
    QList<ControlBase *> list = controlsInTabOrder();
    list.removeIf([this](ControlBase *c) {
        QWidget *w = c->asWidget();
        return !c->tabStop() || !w->isVisibleTo(this) || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus);
    });
    return list;
}

void Form::moveFocus(bool forward)
{
    const QList<ControlBase *> stops = tabStops();
    if (stops.isEmpty())
        return;
    ControlBase *current = activeControl();
    if (!current) {
        // The window's own focus, also while another window is active.
        for (QWidget *w = focusWidget(); w && !current; w = w->parentWidget())
            current = dynamic_cast<ControlBase *>(w);
    }
    qsizetype at = current ? stops.indexOf(current) : -1;
    if (at < 0) {
        // From outside the tab stops: the stop that follows in `TabIndex` order.
        at = forward ? -1 : 0;
        if (current) {
            for (qsizetype i = 0; i < stops.size(); ++i) {
                if (stops[i]->TabIndex() > current->TabIndex()) {
                    at = forward ? i - 1 : i;
                    break;
                }
            }
        }
    }
    const qsizetype n = stops.size();
    const qsizetype next = ((forward ? at + 1 : at - 1) % n + n) % n;
    stops[next]->asWidget()->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

bool Form::focusNextPrevChild(bool next)
{
    if (tabStops().isEmpty())
        return QDialog::focusNextPrevChild(next);
    moveFocus(next);
    return true;
}

void Form::sendTab()
{
    sendKey(Qt::Key_Tab);
}

void Form::sendBackTab()
{
    sendKey(Qt::Key_Backtab, Qt::ShiftModifier);
}

void Form::sendRight()
{
    sendKey(Qt::Key_Right);
}

void Form::sendKey(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    // Queued like a keystroke: it reaches whatever has the focus once the running
    // handler has returned, and several sends arrive in order.
    ServerWait::later(
        qApp,
        [key, modifiers] {
            QPointer<QWidget> target = QApplication::focusWidget();
            // A list or message box over the window has just closed and the window
            // is not active again yet: the keystroke is still the window's, for the
            // control that has its focus.
            if (!target)
                if (QWidget *window = QApplication::activeModalWidget())
                    target = window->focusWidget();
            if (!target)
                return;
            ControlRouter::instance().deliverOwnKeystroke([&] {
                QKeyEvent press(QEvent::KeyPress, key, modifiers);
                QCoreApplication::sendEvent(target, &press);
                if (target) {
                    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
                    QCoreApplication::sendEvent(target, &release);
                }
            });
        });
}

QSize Form::sizeTwips() const
{
    return Twips::fromPixels(frameGeometry().size());
}

void Form::setSizeTwips(int width, int height)
{
    resize(Twips::toPixels(QSize(width, height)));
}

void Form::moveTwips(int left, int top)
{
    move(Twips::toPixels(left), Twips::toPixels(top));
}

void Form::centreOver(const QWidget *mainWindow)
{
    const QPoint at = Twips::centredOver(Twips::fromPixels(mainWindow->frameGeometry().size()), sizeTwips());
    moveTwips(at.x(), at.y());
}

void Form::setEscapeLeaves(std::function<bool()> mayLeave, std::function<void()> leave)
{
    escapeLeaves_ = true;
    mayLeave_ = std::move(mayLeave);
    leave_ = std::move(leave);
}

bool Form::handleWindowKey(int keyCode)
{
    if (keyCode == KeyCode::F9 && calculatorOnF9_) {
        showCalculator();
        return true;
    }
    if (keyCode == KeyCode::Escape && escapeLeaves_ && (!mayLeave_ || mayLeave_())) {
        if (leave_) {
            leave_();
        } else {
            closingOwn_ = true;
            close();
            closingOwn_ = false;
        }
        return true;
    }
    return false;
}

void Form::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        const auto buttons = findChildren<QPushButton *>();
        for (QPushButton *button : buttons) {
            if (button->isDefault() && button->window() == this && button->isVisible()) {
                if (button->isEnabled())
                    button->click();
                return;
            }
        }
    }
    // Not QDialog's: Esc does not close a window of the system by itself.
    QWidget::keyPressEvent(event);
}

void Form::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        keepClearOfMenuBar();
}

void Form::keepClearOfMenuBar()
{
    auto *main = qobject_cast<QMainWindow *>(parentWidget());
    // The menu bar the main window has; asking it for one by menuBar() would give
    // a main window without menus an empty bar.
    const auto *bar = main ? qobject_cast<const QMenuBar *>(main->menuWidget()) : nullptr;
    if (!bar || !main->isVisible() || !bar->isVisible() || (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;
    const int barBottom = bar->mapToGlobal(QPoint(0, bar->height())).y();
    // The title bar: from the frame when the window has one yet, else as the style draws it.
    int titleBar = geometry().top() - frameGeometry().top();
    if (titleBar <= 0 && !(windowFlags() & Qt::FramelessWindowHint))
        titleBar = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
    const int top = geometry().top() - std::max(titleBar, 0);
    if (top >= barBottom)
        return;
    const QScreen *screen = main->screen();
    const int roomBelow = screen ? screen->availableGeometry().bottom() - geometry().bottom() : barBottom - top;
    const int shift = std::min(barBottom - top, roomBelow);
    if (shift > 0)
        move(x(), y() + shift);
}

bool Form::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate && lastActiveForm != this) {
        lastActiveForm = this;
        Q_EMIT activated();
    }
    return QDialog::event(event);
}

CommandButton *Form::addButton(const char *name, const char *caption, int left, int top, int width, int height,
                               QWidget *parent)
{
    auto *b = add<CommandButton>(QString::fromLatin1(name), parent);
    b->setText(QString::fromLatin1(caption));
    b->setGeometryTwips(left, top, width, height);
    return b;
}
