#pragma once

#include "platform/controls/ControlBase.h"

#include <QLineEdit>

// What text boxes, numeric boxes and masked date boxes share: a one-line box that
// raises the focus and key events and Change. The three are siblings, not one kind
// of another, so that a routine that treats text boxes one way and date boxes
// another tells them apart by their class.
class EditBox : public QLineEdit, public FocusControl<EditBox> {
    Q_OBJECT
public:
    explicit EditBox(QWidget *parent = nullptr);
    bool movesOnEnter() const override { return true; }

Q_SIGNALS:
    void gotFocus();
    void lostFocus();
    void validate(bool &cancel);
    void keyDown(int &keyCode, int shift);
    void keyPress(int &keyAscii);
    // The text changed, typed or set by the program.
    void change();

protected:
    void applyLocked(bool locked) override { setReadOnly(locked); }
};

