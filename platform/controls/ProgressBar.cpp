/*
 * Starts the bar at 0 in a range of 0 to 100.
 */
#include "ProgressBar.h"

ProgressBar::ProgressBar(QWidget *parent) : QProgressBar(parent), ControlBase(this)
{
    setRange(0, 100);
    setValue(0);
}
