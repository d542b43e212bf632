#pragma once

#include "platform/controls/ControlBase.h"

#include <QRadioButton>

// The option button: of the option buttons in one frame (or on the window itself)
// one is selected. Click is Qt's clicked().
class OptionButton : public QRadioButton, public FocusControl<OptionButton> {
    Q_OBJECT
public:
    explicit OptionButton(QWidget *parent = nullptr);
    bool movesOnEnter() const override { return true; }

    bool value() const { return isChecked(); }
    void setValue(bool selected) { setChecked(selected); }

Q_SIGNALS:
    void gotFocus();
    void lostFocus();
    void validate(bool &cancel);
    void keyDown(int &keyCode, int shift);
    void keyPress(int &keyAscii);
};
