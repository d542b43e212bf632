#pragma once

#include <QString>

class Connection;

// Vouchers of a cash book, a petty cash book and a bank book, and a journal, in
// the test's year database, with the company year the prints read.
namespace VoucherData {

// Writes the rows into the year database as the test found it (emptied to its
// shipped rows), opens MainConn on it when it is not open, and sets the company
// year in the globals.
void install(Connection &year, const QString &yearConnectionString);

}  // namespace VoucherData
