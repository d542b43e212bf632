#pragma once

#include <QString>
#include <QStringList>
#include <Qt>

class QWidget;

// Drives the controls from a test as an operator would: keys go to whatever has
// the focus, as they would from the keyboard.
namespace ControlsTesting {

// Shows the window, makes it the active window and waits until it is.
bool showActive(QWidget *window);
void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void type(const QString &text);
// The object name of the control that has the keyboard focus (a grid for its cell editor).
QString focusName();

}  // namespace ControlsTesting
