#pragma once

#include "platform/controls/ControlBase.h"

#include <QListWidget>

// The list box: one entry chosen at a time, each entry with its `ItemData`. Sorted
// (setSortingEnabled) it orders the entries by their text.
class ListBox : public QListWidget, public FocusControl<ListBox> {
    Q_OBJECT
public:
    explicit ListBox(QWidget *parent = nullptr);
    bool movesOnEnter() const override { return true; }

    using QListWidget::addItem;
    // Adds an entry and answers its position (in a sorted list, where it landed).
    int addItem(const QString &text, int itemData);
    int ItemData(int index) const;
    void setItemData(int index, int value);
    // The text of the entry at that position; empty outside the list.
    QString list(int index) const;

Q_SIGNALS:
    void gotFocus();
    void lostFocus();
    void validate(bool &cancel);
    void keyDown(int &keyCode, int shift);
    void keyPress(int &keyAscii);
    // The chosen entry changed, by the operator or by the program.
    void click();
    void dblClick();

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
};
