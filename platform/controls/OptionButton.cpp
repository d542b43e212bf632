/*
 * Builds a radio button that passes itself to its focus-control base.
 */
#include "OptionButton.h"

OptionButton::OptionButton(QWidget *parent) : QRadioButton(parent), FocusControl<OptionButton>(this) {}
