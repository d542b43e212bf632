#pragma once

class QColor;
class TextBox;

// The report dialogs' text boxes: on getting the focus the box takes the focus
// colour and, when enabled, its whole text is selected; on losing it the box is
// white again with the caret at the start.
void colourBoxOnFocus(TextBox *box, const QColor &focusBack);
