#pragma once

// A window worked by keys alone, as an operator without a mouse works it: the
// keys go to whatever has the focus as each one goes, and what a handler queued
// (the Tab of an Enter) arrives before the next.

#include "platform/controls/ControlBase.h"
#include "platform/controls/LineGrid.h"
#include "tests/support/WidgetDriver.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace ByKeys {

using WidgetDriver::waitUntil;

// The control that has the focus, by its name ("Text1(2)" for a member of an array).
inline QString focusName()
{
    for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget()) {
        if (auto *c = dynamic_cast<ControlBase *>(w)) {
            QString name = w->objectName();
            if (c->index() >= 0)
                name += QStringLiteral("(%1)").arg(c->index());
            return name;
        }
    }
    return QString();
}

// Lets the keys a handler queued (the Tab of an Enter) arrive.
inline void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

inline void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget *focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : QApplication::activeWindow(), key, modifiers);
    settle();
}

// Types the text key by key into whatever has the focus as each key goes.
inline void typeKeys(const QString &text)
{
    for (const QChar c : text) {
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : QApplication::activeWindow(), c.toLatin1());
    }
    settle();
}

// The arrows, until the grid's current column is the one named.
inline void toColumn(LineGrid *grid, int column)
{
    for (int turn = 0; turn < 20 && grid->currentColumn() != column; ++turn)
        press(grid->currentColumn() < column ? Qt::Key_Right : Qt::Key_Left);
    ASSERT_EQ(grid->currentColumn(), column);
}

inline QString cellText(LineGrid *grid, int row, int column)
{
    return grid->model()->index(row, column).data().toString();
}

}  // namespace ByKeys
