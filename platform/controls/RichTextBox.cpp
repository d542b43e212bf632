/*
 * Sets up a plain-text editor that Tab leaves, and passes text changes on as change().
 */
#include "RichTextBox.h"

RichTextBox::RichTextBox(QWidget *parent) : QTextEdit(parent), FocusControl<RichTextBox>(this)
{
    setTabChangesFocus(true);
    setAcceptRichText(false);
    connect(this, &QTextEdit::textChanged, this, &RichTextBox::change);
}
