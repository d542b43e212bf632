#pragma once

#include "platform/controls/ControlBase.h"

#include <QLabel>

// The label: a caption, or a value the window shows (a name looked up, an id held
// for the record routines, a total), told apart by its `Tag` and `LinkItem`.
class Label : public QLabel, public ControlBase {
    Q_OBJECT
public:
    explicit Label(QWidget *parent = nullptr);

Q_SIGNALS:
    void click();
    void dblClick();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
};
