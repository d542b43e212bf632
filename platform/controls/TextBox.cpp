/*
 * Switches the echo mode: a null character shows the typing, another hides it.
 */
#include "TextBox.h"

TextBox::TextBox(QWidget *parent) : EditBox(parent) {}

void TextBox::setPasswordChar(QChar c)
{
    passwordChar_ = c;
    setEchoMode(c.isNull() ? QLineEdit::Normal : QLineEdit::Password);
}
