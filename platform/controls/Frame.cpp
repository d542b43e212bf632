#include "Frame.h"

Frame::Frame(QWidget *parent) : QGroupBox(parent), ControlBase(this) {}

void Frame::setBorder(bool on)
{
    border_ = on;
    setFlat(!on);
    setStyleSheet(on ? QString() : QStringLiteral("QGroupBox { border: none; margin-top: 0; }"));
}
