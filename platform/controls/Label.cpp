/*
 * Turns mouse events on a QLabel into signals: click() for a left button released inside the
 * label, dblClick() for a double click.
 */
#include "Label.h"

#include <QMouseEvent>

Label::Label(QWidget *parent) : QLabel(parent), ControlBase(this) {}

void Label::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT click();
}

void Label::mouseDoubleClickEvent(QMouseEvent *event)
{
    QLabel::mouseDoubleClickEvent(event);
    Q_EMIT dblClick();
}
