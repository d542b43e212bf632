/*
 * Drives Qt widgets with simulated keys and clicks, and waits by turning the event loop rather
 * than by blocking it. Work inside a modal window is handed to a timer beforehand, because the
 * call that opens such a window usually does not return until it closes. The menu walk sends its
 * keys to whichever popup is open and checks the highlighted entry and the open submenu before it
 * goes on, closing the menus if a step fails.
 */
#include "WidgetDriver.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace WidgetDriver {

bool waitUntil(const std::function<bool()> &condition, int timeoutMs)
{
    // The condition is tested before the clock, so one that already holds succeeds even with a
    // timeout of 0. It may be called many times and should change nothing itself.
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QTest::qWait(5);
    }
    return true;
}

void typeText(QWidget *widget, const QString &text)
{
    QTest::keyClicks(widget, text);
}

void clickBox(QWidget *widget)
{
    // In a widget 20 high this clicks at (8, 10). The middle of a wide check box may lie beyond
    // its caption, where a click does not toggle it.
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(8, widget->height() / 2));
}

void pressInNextModal(int key)
{
    // Call this before the action that opens the window. The key goes to the child holding the
    // focus, or to the window itself if none does.
    inNextModal([key](QWidget *modal) {
        QTest::keyClick(modal->focusWidget() ? modal->focusWidget() : modal, Qt::Key(key));
    });
}

void inNextModal(const std::function<void(QWidget *modal)> &act, int timeoutMs)
{
    auto *timer = new QTimer(qApp);
    // A modal window already up at the call is not the "next" one. The QPointer turns null if that
    // window is deleted, so no stale address is compared.
    const QPointer<QWidget> before = QApplication::activeModalWidget();
    QElapsedTimer started;
    started.start();
    timer->setInterval(10);
    // Captures by value, since inNextModal() has long returned when the timer fires.
    QObject::connect(timer, &QTimer::timeout, timer, [timer, before, started, act, timeoutMs] {
        QWidget *modal = QApplication::activeModalWidget();
        const bool shown = modal && modal != before && modal->isVisible();
        if (!shown && started.elapsed() < timeoutMs)
            return;
        // Stopped before act runs: act may turn the event loop itself, and another tick would run
        // it a second time. deleteLater() is used because this lambda belongs to the timer's
        // connection and is still running. When the time is up act is simply not called, so the
        // test has to check its effect.
        timer->stop();
        timer->deleteLater();
        if (shown)
            act(modal);
    });
    timer->start();
}

namespace {

QString plainCaption(QString caption)
{
    // Only the menu's side is stripped: "&Master Entry " matches "Master Entry", so the path must
    // be given without "&" or outer blanks.
    caption.remove(u'&');
    return caption.trimmed();
}

QMenu *openPopup()
{
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

void closeMenus(QMenuBar *menuBar)
{
    while (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
    menuBar->setActiveAction(nullptr);
}

}  // namespace

bool openMenuByKeys(QMenuBar *menuBar, const QStringList &path)
{
    if (path.isEmpty())
        return false;
    QAction *top = nullptr;
    for (QAction *a : menuBar->actions())
        if (!a->isSeparator() && a->isVisible() && plainCaption(a->text()) == path.front())
            top = a;
    if (!top)
        return false;
    // The Alt shortcut works only in the active window, so the window is brought forward first.
    QWidget *window = menuBar->window();
    if (QApplication::activeWindow() != window) {
        window->activateWindow();
        waitUntil([window] { return QApplication::activeWindow() == window; });
    }
    // "&Master" gives Alt+M. A caption without a marked letter cannot be opened by key, and
    // nothing is open yet that would need closing.
    const QKeySequence mnemonic = QKeySequence::mnemonic(top->text());
    if (mnemonic.isEmpty())
        return false;
    const QKeyCombination alt = mnemonic[0];
    QWidget *focus = QApplication::focusWidget();
    QTest::keyClick(focus && focus->window() == window ? focus : window, alt.key(), alt.keyboardModifiers());
    if (path.size() == 1)
        return true;  // a menu bar entry runs on its letter
    // The first test matters when the entry has no menu: a missing popup and a missing menu are
    // both null and would compare as equal.
    if (!waitUntil([top] { return openPopup() && openPopup() == top->menu(); }, 2000)) {
        closeMenus(menuBar);
        return false;
    }
    for (qsizetype step = 1; step < path.size(); ++step) {
        QMenu *menu = openPopup();
        const QString &caption = path[step];
        // Down until the caption is the highlighted entry, as the operator watches it.
        const int stops = int(menu->actions().size()) + 1;
        for (int i = 0; i <= stops && !(menu->activeAction() && plainCaption(menu->activeAction()->text()) == caption);
             ++i)
            QTest::keyClick(menu, Qt::Key_Down);
        QAction *reached = menu->activeAction();
        if (!reached || plainCaption(reached->text()) != caption) {
            closeMenus(menuBar);
            return false;
        }
        if (step + 1 == path.size()) {
            QTest::keyClick(menu, Qt::Key_Return);
            return true;
        }
        // An entry in the middle of the path must have a submenu; this also keeps null out of the
        // comparison below.
        if (!reached->menu()) {
            closeMenus(menuBar);
            return false;
        }
        QTest::keyClick(menu, Qt::Key_Right);
        if (!waitUntil([reached] { return openPopup() == reached->menu(); }, 2000)) {
            closeMenus(menuBar);
            return false;
        }
    }
    return false;
}

QString artifactsFolder()
{
    QString folder = qEnvironmentVariable("VELMOR_ARTIFACTS");
    if (folder.isEmpty())
        folder = QDir::tempPath() + QStringLiteral("/velmor-artifacts");
    QDir().mkpath(folder);
    return folder;
}

QString saveScreenshot(QWidget *widget, const QString &fileName)
{
    // The ending of fileName chooses the picture format. grab() paints the widget into a pixmap
    // itself, so this works without a display.
    const QString path = artifactsFolder() + u'/' + fileName;
    widget->grab().save(path);
    return path;
}

}  // namespace WidgetDriver
