#pragma once

#include "platform/controls/ControlBase.h"

#include <QPushButton>

// The command button. Click is Qt's clicked(): a mouse click, Space or Enter while
// it has the focus, its access key (Alt and the letter after "&"), or click() from
// the program. A click that had to take the focus from a control whose validate
// refused it does not happen. Enter clicks the window's default button
// (setDefault) from any control that does not take Enter itself.
class CommandButton : public QPushButton, public FocusControl<CommandButton> {
    Q_OBJECT
public:
    explicit CommandButton(QWidget *parent = nullptr);

Q_SIGNALS:
    void gotFocus();
    void lostFocus();
    void validate(bool &cancel);
    void keyDown(int &keyCode, int shift);
    void keyPress(int &keyAscii);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};
