#pragma once

#include <QDate>
#include <QString>
#include <vector>

class Connection;

// The bill-wise outstanding register of the parties this workstation marked: the
// rows of the work table Ledger that the outstanding, monthly, letter and ageing
// reports read.
//
// Rows, each kind written by one INSERT ... SELECT:
//   - a bill without adjustments: one row, its own key in BAutotrno, its day count;
//   - a bill with adjustments: one row per adjustment, with the adjusting voucher's
//     key, number, type and date, the amount received (negative when the
//     adjustment takes away), TDS and kasar;
//   - the monthly summary instead: one row per bill with what is still to come;
//   - one row per voucher line of a marked party not wholly adjusted against bills
//     (an advance, AdvPay 1).
// Nothing is netted as on the date: the designers do that from the rows.
namespace OutstandingRegister {

struct Inputs {
    QString masterDbName;   // where Ledger lives
    QString yearDb;         // the open year's name: its company number is characters 2 to 4
    QString selectionMark;  // this workstation's mark in Master.branchstr
    QString partyKind;      // "P" or "C" purchase bills, "O" both sides, any other letter sale bills
    QDate asOn;             // the day counts are as on this date
    bool onlyPending = false;    // "Only Pending Detail"
    bool pendingLetter = false;  // "Pending Letter": never monthly rows
    bool monthly = false;        // "Monthly Summary"
    bool summary = false;        // "Summary": the AD adjustments merged into their bills
    bool ageing = false;         // the ageing report ...
    bool beyondCreditDays = false;  // ... on "Credit Days": bill rows count the days past the credit period
};

// The company number of a year database's name ("D0052024..." gives 5).
int companyNumber(const QString &yearDb);

// Empties Ledger and writes the register: the rows go from the year's tables
// into Ledger on the year connection, naming the master database; the emptying,
// merging and zeroing run on the master connection. The caller holds Ledger's
// work-table lock from before this call until the report has read the rows.
// Throws DbError; the rows written before a failure stay for the caller to empty.
void build(Connection &master, Connection &year, const Inputs &in);

// One statement of a run and the connection it runs on.
struct Statement {
    bool onYear;  // the year connection, else the master connection
    QString sql;
};
// The statements of one run, in order.
std::vector<Statement> statements(const Inputs &in);

}  // namespace OutstandingRegister
