#pragma once

#include "common/DocumentSave.h"

class QEvent;
class QObject;
class QWidget;

// What an operator's press was doing, for the words of a lost connection that a
// window's handler left to the application: Esc and an Exit or Close button as
// leaving the window; a box's check on the way to a Save or Delete button (no
// event: the press did not happen) as that save or delete; a box's check on the
// way to another box, and a box's own Enter or Tab, as leaving the box; anything
// else as plain work.
namespace PressWords {

Doing doingOf(const QObject *receiver, const QEvent *event);
// Sets the application's teller of such a lost connection to these words.
void install();
// True while the focus is going to a Save button (Save pressed by its key or a
// click): the checks of the boxes left on the way belong to that save. A press
// of another entry of the same window (the OK of a new item's frame) is not.
bool focusGoesToSave();

// The window's name as the operator sees it: its title, or, where it is drawn
// without a title bar, the heading it shows (its first title label with words);
// empty where it has neither.
QString windowName(const QWidget *window);

}  // namespace PressWords
