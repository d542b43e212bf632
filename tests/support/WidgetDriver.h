#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QMenuBar;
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
// Runs the entry at the end of the path of captions ("Master Entry", "Trading
// Master", "GST Rate Mast"; "&" and blanks at the ends aside) of the menu bar as
// an operator does by keys: Alt and the first menu's underlined letter, the arrow
// down to each caption (right into a submenu), and Return on the entry. The entry
// runs inside that Return, so what a test does in a window the entry opens is set
// up before (inNextModal). False, with the menus closed, when a caption was not
// reached.
bool openMenuByKeys(QMenuBar *menuBar, const QStringList &path);
// The folder where tests leave pictures and files for a reviewer: the build's
// artefacts folder under ctest, else a folder in the temporary directory.
QString artifactsFolder();
// Saves a picture of the widget into the artefacts folder and answers its path.
QString saveScreenshot(QWidget *widget, const QString &fileName);

}  // namespace WidgetDriver
