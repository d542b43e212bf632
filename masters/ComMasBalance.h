#pragma once

#include "platform/Decimal.h"

#include <QString>
#include <optional>

class CellArray;
struct ResultData;

// The Multiple Balance Update grid: the ledgers of the groups this workstation
// marked, each with its opening and closing balance; only the opening balance is
// open to change, and the closing balance moves with it.
namespace ComMasBalance {

// Cell-array columns. 0 to 11 are the query's; the others are kept by the window.
enum Column : int {
    Id = 0,
    GroupCode = 1,
    GroupName = 2,
    LedgerCode = 3,
    LedgerName = 4,
    CrDr = 5,
    Opening = 6,
    Closing = 7,
    AddUser = 8,
    EditUser = 9,
    AddDateTime = 10,
    EditDateTime = 11,
    PreviousOpening = 12,  // the opening balance before the last change in the grid
    SavedOpening = 13,     // the opening balance as last read or saved
    QueryColumns = 12,
    ArrayColumns = 14,
};

// The query of the ledgers in the groups that carry the workstation's mark.
QString gridSql(const QString &masterDbName, const QString &selectionMark);

// Fills the array from the query's rows: every value trimmed, nulls kept, and the
// opening balance copied into the two kept columns. No row gives one empty row.
void fillCells(CellArray &cells, const ResultData &rows);

// An opening balance typed into a row: the amount to keep, negative on a "Cr" row
// for a positive amount typed; nullopt when the text is no number.
std::optional<Decimal> typedOpening(const QString &typed, const QString &crDr);

// Takes a new opening balance into a row: the closing balance moves by the
// difference from the previous opening balance, which then becomes the new one.
void applyOpening(CellArray &cells, int row, const Decimal &opening);

// The statement that writes a row's change: the opening balance as the operator
// set it, the closing balance moved by the difference from the opening balance the
// grid read, so that postings made meanwhile on other workstations stay in it.
// Empty when the operator did not change the row.
QString updateStatement(const CellArray &cells, int row);
// After a save: the row's saved opening balance is the one now stored.
void markSaved(CellArray &cells, int row);

}  // namespace ComMasBalance
