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
