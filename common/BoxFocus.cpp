/*
 * Connects two handlers to a box's focus signals; the box is also their context object, so both
 * connections end when it is destroyed.
 */
#include "BoxFocus.h"

#include "common/FormState.h"
#include "platform/controls/TextBox.h"

void colourBoxOnFocus(TextBox *box, const QColor &focusBack)
{
    QObject::connect(box, &TextBox::gotFocus, box, [box, focusBack] {
        box->setBackColor(focusBack);
        if (box->isEnabled())
            Select_Active_Text();
    });
    QObject::connect(box, &TextBox::lostFocus, box, [box] {
        box->setBackColor(Qt::white);
        box->setCursorPosition(0);
    });
}
