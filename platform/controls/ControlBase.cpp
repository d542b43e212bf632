#include "ControlBase.h"

#include "platform/controls/ControlRouter.h"
#include "platform/controls/Form.h"
#include "platform/controls/Twips.h"

#include <QPalette>
#include <QWidget>

namespace {
quint64 nextCreationOrder = 0;
}

ControlBase::ControlBase(QWidget *self)
    : widget_(self), creationOrder_(++nextCreationOrder), tabIndex_(int(creationOrder_))
{
    ControlRouter::instance();
}

ControlBase::~ControlBase() = default;

QString ControlBase::name() const
{
    return widget_->objectName();
}

Form *ControlBase::form() const
{
    // The nearest Form within the control's own window: a window opened over a Form
    // (a message box, the report viewer) is a window of its own, not a part of it.
    for (QWidget *w = widget_; w; w = w->parentWidget()) {
        if (auto *f = qobject_cast<Form *>(w))
            return f;
        if (w->isWindow())
            break;
    }
    return nullptr;
}

void ControlBase::setLocked(bool locked)
{
    locked_ = locked;
    applyLocked(locked);
}

void ControlBase::setBackColor(const QColor &color)
{
    backColor_ = color;
    if (color.isValid())
        applyBackColor(color);
}

void ControlBase::setForeColor(const QColor &color)
{
    foreColor_ = color;
    if (color.isValid())
        applyForeColor(color);
}

void ControlBase::applyBackColor(const QColor &color)
{
    // Every background role, so the colour shows whatever the widget paints with.
    QPalette palette = widget_->palette();
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button})
        palette.setColor(role, color);
    widget_->setPalette(palette);
    widget_->setAutoFillBackground(true);
}

void ControlBase::applyForeColor(const QColor &color)
{
    QPalette palette = widget_->palette();
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, color);
    widget_->setPalette(palette);
}

void ControlBase::setGeometryTwips(int left, int top, int width, int height)
{
    widget_->setGeometry(Twips::toPixels(QRect(left, top, width, height)));
}
