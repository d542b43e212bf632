#pragma once

#include "platform/controls/ControlBase.h"

#include <QCheckBox>

// The check box. Its value: 0 unchecked, 1 checked, 2 grey. Click is Qt's clicked().
class CheckBox : public QCheckBox, public FocusControl<CheckBox> {
    Q_OBJECT
public:
    explicit CheckBox(QWidget *parent = nullptr);
    bool movesOnEnter() const override { return true; }

    int value() const;
    void setValue(int value);

Q_SIGNALS:
    void gotFocus();
    void lostFocus();
    void validate(bool &cancel);
    void keyDown(int &keyCode, int shift);
    void keyPress(int &keyAscii);
};
