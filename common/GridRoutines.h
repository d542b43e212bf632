#pragma once

#include "common/LineGrids.h"

#include <QString>
#include <QStringList>

class CellArray;
class Connection;
struct ResultData;
class LineGrid;

// Routines over the line grids of the entry windows and masters. The grid's Tag
// names its lines table and each column's field definition the field it shows
// (see LineGrids for what the definitions say and the statements behind these).

// Loads the lines of the line query into the window's cell array, binds the grid
// to it and rebuilds the value lists of the code columns, so that a cell holding
// an item, unit or tax id shows its code or name. Shows no message: a query that
// fails leaves the array cleared, a lookup that fails leaves its column's cells blank.
void Fill_Grid_Array(LineGrid *grid, CellArray &cells, const QString &lineQuery, Connection &connection);

// Shows a document's lines as read (a row a line, its table's columns) in the
// grid, each column from the field its definition names, without asking the
// server: the code columns' value lists stay as they are, holding the codes the
// operator picked. For a window that has just saved the lines and been handed
// them back as stored.
void Show_Grid_Rows(LineGrid *grid, CellArray &cells, const ResultData &lines);

// After a code was picked or an item made on the fly: the column's value list
// learns the id's text, and the current row's cell of the column takes the id.
void Add_Value_Item(LineGrid *grid, long long value, int column, const QString &displayText);

// True, after the message "<shownName> Is Being Duplicated", when a row of the grid's
// array other than skipRow holds the value in the column (trimmed, in any case).
bool Chk_Duplicate_Item(const CellArray &cells, int column, const QString &value, int skipRow,
                        const QString &shownName);

// The field definitions of the grid's columns, in column order.
QStringList fieldDefinitionsOf(const LineGrid *grid);
