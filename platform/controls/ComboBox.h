#pragma once

#include "platform/controls/ControlBase.h"

#include <QComboBox>

// The combo box: a drop-down list (the default: the operator picks an entry) or,
// made editable, a box that also takes typed text. Each entry may carry a whole
// number, its `ItemData`. A new box has no entry chosen (currentIndex() -1) and
// adding entries does not choose one.
class ComboBox : public QComboBox, public FocusControl<ComboBox> {
    Q_OBJECT
public:
    explicit ComboBox(QWidget *parent = nullptr);
    bool movesOnEnter() const override { return true; }

    // Appends an entry and answers its position.
    int addItem(const QString &text, int itemData = 0);
    int ItemData(int index) const;
    void setItemData(int index, int value);
    // The position of the first entry whose `ItemData` is value, or -1.
    int findItemData(int value) const;

    void showPopup() override;

Q_SIGNALS:
    void gotFocus();
    void lostFocus();
    void validate(bool &cancel);
    void keyDown(int &keyCode, int shift);
    void keyPress(int &keyAscii);
    // The chosen entry changed, by the operator or by the program.
    void click();
    // The typed text of an editable box changed.
    void change();

protected:
    void applyLocked(bool locked) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
};
