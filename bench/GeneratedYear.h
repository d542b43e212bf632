#pragma once

#include <QString>

class Connection;
struct YearContext;

// A year of business made in the database by set-based statements, for the
// benchmarks of the report runs: 100,000 documents over 50,000 ledgers and 5,000
// items, spread over 2024-25.
//
//   ledgers 1 cash (CASH ACCOUNT), 2 journal (JV ACCOUNT), 3 sales, 4 purchase,
//   5 CGST, 6 SGST, 7 IGST, 8 freight, 9 unregistered-dealer purchases,
//   11 to 20 banks, 21 bank charges, 1001 to 51000 parties;
//   32,000 GST sales bills and 18,000 purchase bills of two lines each (some with
//   freight in an other-tax slot, some negative), 3,000 debit and 3,000 credit
//   notes, 3,000 reverse-charge purchases of unregistered dealers, 17,000
//   single-line vouchers of the six kinds, 16,000 two-line receipts and payments
//   (half of them adjusted against bills, every fifth with a bank charges line on
//   the header's own side) and 8,000 three-line journals, the multi-line
//   vouchers with their headers.
namespace GeneratedYear {

constexpr int Cash = 1;
constexpr int Journal = 2;
constexpr int FirstBank = 11;
constexpr int BankCharges = 21;
constexpr int FirstParty = 1001;
constexpr int Parties = 50000;

// Fills an empty year database on its connection; the ledgers' closing balances
// are left as they were made (0). With fewer documents than the year's 100,000,
// every kind of document is made in the same proportion (at least one of each),
// over the same ledgers and items: a smaller year for quick runs.
constexpr int Documents = 100000;
void fill(Connection &year, int documents = Documents);
// Gives kasar to every fourth adjustment and TDS to every sixth, each of the
// kind of its line (a receipt's "C", a payment's "D"), for the automatic
// journals; the closing balances are left as they were.
void addKasarAndTds(Connection &year);
// Gives every ledger the closing balance the saves of the year's documents
// leave it: its opening and what the documents post to it.
void closeBalances(Connection &year);
// Makes the year ready for the final accounts: six groups of the master
// database, one per side (901 trading debit ... 906 balance-sheet liabilities);
// sales, purchase, freight and the unregistered-dealer purchases in the trading
// groups, the journal ledger and every fiftieth party in the profit and loss
// groups, cash, banks and taxes in the balance sheet; the parties of kinds P, R
// and O in both balance-sheet groups; a stock ledger (StockLedger) named by the
// opening stock's PARA row; closing and opening balances of every sign; and the
// PARA rows of a year as opened, with stock values.
constexpr int StockLedger = 10;
void addFinalAccounts(Connection &year, const QString &masterDbName);
// The generated year on a workstation's context: 2024-25 ("24") and its journal
// and cash ledgers; the rest of the context as it was.
void describeYear(YearContext &context);
// Marks the ledgers with the mark: those of the condition on Master, the others unmarked.
void mark(Connection &year, const QString &mark, const QString &condition);

}  // namespace GeneratedYear
