/*
 * Converts between Qt's check state and a whole number; setting anything but 1 or 2 unchecks the
 * box.
 */
#include "CheckBox.h"

CheckBox::CheckBox(QWidget *parent) : QCheckBox(parent), FocusControl<CheckBox>(this) {}

int CheckBox::value() const
{
    switch (checkState()) {
    case Qt::Checked: return 1;
    case Qt::PartiallyChecked: return 2;
    default: return 0;
    }
}

void CheckBox::setValue(int value)
{
    // Stays on afterwards, even after a later 0 or 1, so clicks can then reach grey too.
    if (value == 2)
        setTristate(true);
    setCheckState(value == 1 ? Qt::Checked : (value == 2 ? Qt::PartiallyChecked : Qt::Unchecked));
}
