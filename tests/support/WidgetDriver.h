#pragma once

#include <QString>
#include <functional>

class QWidget;

// Small helpers that drive widgets from a test as an operator would.
namespace WidgetDriver {

// Turns the event loop until the condition holds or the time runs out.
bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 3000);
// Types the text into the widget, key by key.
void typeText(QWidget *widget, const QString &text);
// Clicks the widget near its left edge, half way down: on an option button's or
// check box's box, or on a button's face.
void clickBox(QWidget *widget);
// Presses the key in the next modal window that shows (Enter on a message box),
// from inside the event loop that window runs, as the operator would once it is
// up; gives up after a few seconds.
void pressInNextModal(int key);
// Runs the act on the next modal window that shows, from inside the event loop
// that window runs, once it is up; gives up after the time given.
void inNextModal(const std::function<void(QWidget *modal)> &act, int timeoutMs = 5000);
// The folder where tests leave pictures and files for a reviewer: the build's
// artefacts folder under ctest, else a folder in the temporary directory.
QString artifactsFolder();
// Saves a picture of the widget into the artefacts folder and answers its path.
QString saveScreenshot(QWidget *widget, const QString &fileName);

}  // namespace WidgetDriver
