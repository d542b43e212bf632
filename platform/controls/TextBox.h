#pragma once

#include "platform/controls/EditBox.h"

// The text box. With a password character set it hides what is typed (the login
// and password boxes); the platform's own mask character is shown.
class TextBox : public EditBox {
    Q_OBJECT
public:
    explicit TextBox(QWidget *parent = nullptr);

    QChar passwordChar() const { return passwordChar_; }
    void setPasswordChar(QChar c);

private:
    QChar passwordChar_;
};
