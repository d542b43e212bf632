#pragma once

#include <QString>

#include <functional>

// A line that stays up, asking for nothing, while the program waits on something
// the operator cannot hurry (another workstation's save). The routines without a
// screen put it up and take it down through this; the screen side shows it (the
// application object installs a label), and a test installs a recorder.
//
// Whoever shows it paints it at once: the wait it tells of may hold the main
// thread (or turn it, see ServerWait).
namespace WaitNotice {

// Puts the notice up, or takes it down (the empty text).
void show(const QString &text);
// The notice up now (empty: none).
QString text();
// Installs what shows notices, answering the one it replaced; none shows nothing.
std::function<void(const QString &)> install(std::function<void(const QString &)> shower);

}  // namespace WaitNotice
