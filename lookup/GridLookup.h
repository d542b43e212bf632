#pragma once

#include <QString>

class Connection;
class LineGrid;

// The code lookup of a trading window's line grid: F10 (or Enter in an empty
// cell) in a code column whose button flag is on opens the single-pick lookup over
// the table its field definition names; Enter after typing a code confirms it
// without the dialog. The chosen row's id goes into the cell, which shows its
// code, and the columns of the list that show the same id (the item description
// beside the item code) take it at once.
//
// columnList: the grid's columns that take part ("2,3,6,12"); keyCode: the key of
// the grid's key-down, 121 (F10) or 13 (Enter); connectionName: the lookup
// dialog's connection word ("Mainconn"; empty means "CONN"); filter: put after
// the lookup query's FROM part. The dialog is opened by openLookup
// (lookup/LookupHandover.h), whose opener tests replace.
//
// Answers how many moves to the right it queued for the grid (one after a pick
// with F10, one per column filled beside it), which take effect after the key's
// handler returns. A cancelled lookup, a typed code no row has, or Enter on a cell
// the operator has not typed into (it holds the line's id) changes nothing.
int Show_Help_Grid(LineGrid *grid, const QString &columnList, int keyCode, Connection &connection,
                   const QString &connectionName, const QString &filter = QString());
