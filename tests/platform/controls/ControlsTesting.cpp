/*
 * Sends test keys to the focus widget, looked up anew at each call; showActive() has to come
 * first, since without an active window there is none.
 */
#include "ControlsTesting.h"

#include "platform/controls/ControlBase.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

namespace ControlsTesting {

bool showActive(QWidget *window)
{
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

void press(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}

void type(const QString &text)
{
    QTest::keyClicks(QApplication::focusWidget(), text);
}

QString focusName()
{
    for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget()) {
        // The cast passes over plain inner widgets up to the nearest control.
        if (dynamic_cast<ControlBase *>(w))
            return w->objectName();
    }
    return QString();
}

}  // namespace ControlsTesting
