#pragma once

#include <QColor>
#include <QString>

// The colour scheme every window is painted from: fourteen colours, read from the
// selected scheme of the master database at start-up and when the colour editor
// applies a scheme. A colour is red + 256 × green + 65536 × blue, or a desktop
// system colour (top bit set, its index in the low byte).
extern long ClrTitle;
extern long ClrTitleBack;
extern long ClrFormBack;
extern QString ClrFrame;  // the frame colour's decimal digits
extern long ClrGridDeadArea;
extern long ClrGridHeader;
extern long ClrCommandFore;
extern long ClrCommandBack;
extern long ClrTextFore;
extern long ClrTextBack;
extern long ClrTextBackGotFocus;
extern long ClrLabel;
extern long ClrGridOddRow;
extern long ClrLabelBack;

// Reads the selected scheme (Sel = 1) into the colour variables, or sets the
// built-in defaults when none is selected. A colour that is Null or missing in
// the scheme takes its built-in default.
void Load_Color_Scheme();
// Sets every colour variable to its built-in default.
void setDefaultColors();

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
long colorValue(int red, int green, int blue);
