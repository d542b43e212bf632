#pragma once

#include <QDate>

class Connection;

// The depreciation schedule of the year: the work table Depreciation of the year
// database, one row per ledger marked depreciable (a fixed asset), with its
// opening balance, the additions of each half-year, the deletions, the
// depreciation of the year in whole rupees and the written-down closing balance.
//
// Additions are the asset's lines of bank and cash payments and journal debits;
// those up to the last day of the sixth month take the full yearly rate, later
// ones half of it. Deletions are its lines of bank and cash receipts. Only the
// multi-line voucher lines (mast_trm) count.
//
// The table is one per year database: it is filled under its WorkTableLock (on
// the year connection), which the caller may hold already (the profit and loss
// run, from the fill until its journals have read the rows). It is emptied with
// DELETE, so a fill inside the caller's transaction rolls back with it.
//
// Returns false, the operator told, when another workstation is filling the
// table; throws DbError when a statement fails.
bool Calc_Depreciation(Connection &year, const QDate &yearStart, const QDate &yearEnd);
