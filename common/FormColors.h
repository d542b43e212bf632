#pragma once

#include <QColor>

// Painting windows from the colour scheme (common/ColorScheme.h holds its colours).

class CellArray;
class Form;

// Paint mode (paint true): the window and each control get the scheme's colours
// by their kind and colour marker ("T" title, "N" none). State mode: the data
// controls are emptied (clear) and enabled or disabled (enable); grids stay
// scrollable and are made editable or not, and with clear and rebind the cell
// array is emptied and the grids read it again.
void Set_Form_Colors(Form *form, bool paint, bool clear, bool enable, CellArray *cells, bool rebind);

// Gives the window a background of horizontal bands growing bluer downwards
// (upwards when reverse), from the base colour.
void Paint_Gradient(Form *form, int red, int green, int blue, bool reverse);

// The colour a stored value stands for, system colours taken from the desktop's palette.
QColor colorFromValue(long value);
