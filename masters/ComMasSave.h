#pragma once

#include "platform/db/Connection.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class CellArray;

// The save of the grid master: the rows deleted in the grid, the required column,
// the new rows and every row of the grid written back, as one transaction on the
// write connection. A save stopped by a check (a cell that is no number, an empty
// or repeated required value, a ledger still in use, a group or ledger a cell
// names no longer stored) writes nothing at all. The groups and ledgers the
// cells name are held to the save's end, taken in one statement.
struct ComMasSaveInput {
    QString comTable;
    int comCheckCol = 0;
    long userId = 0;
    QDateTime now;
    std::vector<FieldInfo> fields;  // of GridSql, in column order
    QStringList captions;           // the grid's captions, by column
    std::vector<bool> checkBoxes;   // the grid's tick-box columns
    QString masterDb;               // the master database and the company, for the
    int company = 0;                // ledgers the company row names
};

struct ComMasSaveResult {
    bool saved = false;
    // The cell the operator is sent back to after a stop; -1 when none.
    int row = -1;
    int column = -1;
};

// Runs the save. On success the new rows' keys are in their key cells and the
// deleted keys are consumed; on a stop the cells and the list stay as they were.
ComMasSaveResult saveComMasRows(Connection &write, const ComMasSaveInput &in, CellArray &cells,
                                std::vector<long long> &deletedIds);

// The statement that writes one stored row of every table but the balance grid.
QString comMasUpdateStatement(const ComMasSaveInput &in, const CellArray &cells, int row, long long key);

// The first cell of a number column that holds anything but a number, as
// {row, column}; {-1, -1} when every one is a number or empty.
std::pair<int, int> firstNonNumberCell(const ComMasSaveInput &in, const CellArray &cells);
// The first number cell larger than its column holds (row, column) and the
// refusal that names the column by its caption and the largest it holds.
std::optional<std::pair<std::pair<int, int>, QString>> firstTooLargeNumber(const ComMasSaveInput &in,
                                                                           const CellArray &cells);
