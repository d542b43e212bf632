/*
 * Passes the line edit's textChanged on as change().
 */
#include "EditBox.h"

EditBox::EditBox(QWidget *parent) : QLineEdit(parent), FocusControl<EditBox>(this)
{
    connect(this, &QLineEdit::textChanged, this, &EditBox::change);
}
