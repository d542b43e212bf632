#include "Frame.h"

#include "platform/controls/Twips.h"

Frame::Frame(QWidget *parent) : QGroupBox(parent), ControlBase(this) {}

void Frame::setBorder(bool on)
{
    border_ = on;
    setFlat(!on);
    applyStyle();
}

void Frame::applyBackColor(const QColor &color)
{
    ControlBase::applyBackColor(color);
    applyStyle();
}

// A borderless frame is drawn by a style sheet, which paints its own background:
// the frame's back colour has to be part of it.
void Frame::applyStyle()
{
    if (border_) {
        setStyleSheet(QString());
        return;
    }
    QString sheet = QStringLiteral("QGroupBox { border: none; margin-top: 0;");
    if (backColor().isValid())
        sheet += QStringLiteral(" background-color: %1;").arg(backColor().name());
    setStyleSheet(sheet + QStringLiteral(" }"));
}

QFrame *makeBoxShape(const QString &name, QWidget *parent, int left, int top, int width, int height)
{
    auto *shape = new QFrame(parent);
    shape->setObjectName(name);
    shape->setFrameShape(QFrame::Box);
    shape->setGeometry(Twips::toPixels(QRect(left, top, width, height)));
    return shape;
}
