#pragma once

#include <QString>

// The screen side of a wait on the database server (see ServerWait): while a
// step of the main thread waits, the windows go on painting and the clocks
// ticking, a notice says that the program waits (after a moment, with the
// seconds waited), and what the operator types or presses in the windows up as
// the step began is held: keys, an input method's text and close boxes to be
// passed on once the step is over, clicks not taken (a beep says so); the focus
// or the active window moved meanwhile (by the window manager) reaches the
// windows' handlers after the step too, in its order among the keys. A window
// opened during the step (a message) takes its keys and clicks as ever.
// Installed by the application object.
namespace WaitTurner {

void install();

// How long a wait goes on before its notice goes up (tests shorten it); answers
// what it replaces.
int setNoticeMilliseconds(int milliseconds);

// The notice's words after `seconds` of waiting.
QString noticeText(int seconds);

}  // namespace WaitTurner
