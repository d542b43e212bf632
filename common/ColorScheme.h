#pragma once

#include <QString>

class Connection;

// The colour scheme every window is painted from: fourteen colours, read from the
// selected scheme of the master database at start-up and when the colour editor
// applies a scheme. A colour is red + 256 × green + 65536 × blue, or a desktop
// system colour (top bit set, its index in the low byte).
// The top bit of a stored colour that marks a desktop system colour.
constexpr long SystemColor = long(0x80000000);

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

// Reads the selected scheme (Sel = 1) of the master database into the colour
// variables, or sets the built-in defaults when none is selected. A colour that is
// Null or missing in the scheme takes its built-in default.
void Load_Color_Scheme(Connection &master);
// Sets every colour variable to its built-in default.
void setDefaultColors();

// A stored colour value from its red, green and blue.
long colorValue(int red, int green, int blue);
