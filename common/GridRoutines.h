#pragma once

#include <QString>

class CellArray;

// Routines over the line grids of the entry windows and masters.

// True, after the message "<shownName> Is Being Duplicated", when a row of the grid's
// array other than skipRow holds the value in the column (trimmed, in any case).
bool Chk_Duplicate_Item(const CellArray &cells, int column, const QString &value, int skipRow,
                        const QString &shownName);
