#pragma once

#include <QDate>
#include <QString>

class Connection;

// The statutory form registers: for one tax form (a FormMast row) and a period,
// the bills of the marked parties whose form is still pending or already done,
// one row per bill in the work table Ledger of the master database. Forms are
// issued to suppliers against purchase bills ("IssFormPen", "IssFormIss") and
// received from customers against sale bills ("RecFormPen", "RecFormIss").
namespace FormRegister {

// True for the four register keys.
bool isRegister(const QString &reportPurpose);
// True for the two issue registers (purchase bills); false for the receive ones.
bool isIssue(const QString &reportPurpose);
// True for the two pending registers (FormFlag 0 or Null).
bool isPending(const QString &reportPurpose);
// The party lookup's register variant: 5 the parties of purchase bills, 6 of sale bills.
int partyLookupRepSub(const QString &reportPurpose);

struct Inputs {
    QString reportPurpose;
    QString mark;          // the workstation's SelectionMark on the chosen parties
    long taxAuto = 0;      // the tax form's FormMast id; 0 when the code found none
    QDate from, to;        // bill dates, both days included
    QString yearDb;        // its characters 2 to 4 are the company number of the rows
    QString masterDbName;
};

// Empties Ledger and writes one row per bill that has at least one line of the tax
// form: its date, number (trimmed), party (with its code and name, for the
// register's print), net amount, form number and date, LetterRec 3 for purchases
// and 2 for sales, and for sales the amount the form covers (CAmount) in bill_amt.
// The caller holds Ledger's work-table lock. DbError when a statement fails.
void FormPosting(Connection &master, Connection &year, const Inputs &in);

// What the one register report shows of each key: the title, and which of its
// objects are hidden.
struct Look {
    QString title;  // Text9
    bool hideFormColumns = true;    // Text10, Text11
    bool hideFormAmountHead = true; // Text14
    bool hideBillAmounts = true;    // BillAmt1, SumofBillAmt1, SumofBillAmt2
};
Look lookOf(const QString &reportPurpose);

}  // namespace FormRegister
