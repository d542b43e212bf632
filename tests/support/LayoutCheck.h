#pragma once

#include <QStringList>

class QWidget;

// What an operator cannot read on a window as it is shown: a caption, button or
// frame title wider (or taller) than the room its control gives it, a grid
// heading wider than its column, a control that lies partly or wholly outside
// its frame or window, and a window title that its title bar must cut. One line
// per fault, naming the window, the control and its text.
namespace LayoutCheck {

// The room a title bar takes beside its title: the window's icon and its buttons.
// Qt gives a message box 50 pixels for them, which cut "Velmor Technology" to
// "Vel...ogy" under a desktop's title bar.
constexpr int TitleBarRoom = 120;

QStringList faults(QWidget *window);

}  // namespace LayoutCheck
