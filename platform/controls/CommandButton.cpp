#include "CommandButton.h"

#include <QKeyEvent>

CommandButton::CommandButton(QWidget *parent) : QPushButton(parent), FocusControl<CommandButton>(this)
{
    // Only the button the window makes its default takes Enter from other controls.
    setAutoDefault(false);
}

bool CommandButton::event(QEvent *event)
{
    if (event->type() == QEvent::Shortcut) {
        // The access key moves the focus here first; when that is refused, no click.
        setFocus(Qt::ShortcutFocusReason);
        if (hasFocus() && isEnabled())
            click();
        return true;
    }
    return QPushButton::event(event);
}

void CommandButton::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}
