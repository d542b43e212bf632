#pragma once

#include "platform/controls/ControlBase.h"

#include <QGroupBox>

// The frame: a box with a caption that holds other controls (option buttons in one
// frame form one group). Borderless, it only groups.
class Frame : public QGroupBox, public ControlBase {
    Q_OBJECT
public:
    explicit Frame(QWidget *parent = nullptr);

    bool hasBorder() const { return border_; }
    void setBorder(bool on);

protected:
    void applyBackColor(const QColor &color) override;

private:
    void applyStyle();
    bool border_ = true;
};

// A shape drawn as a plain box (the title bands and separators of the windows):
// drawing only, it takes no focus and raises no events. Placed in twips.
QFrame *makeBoxShape(const QString &name, QWidget *parent, int left, int top, int width, int height);
