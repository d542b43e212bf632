#pragma once

#include "common/YearContext.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class Connection;

// The year end: the next year's database made from the template and registered
// for the company, then the ledgers' closing balances and the pending bills of
// the open (closing) year carried into it.
//
// Every carrying step is one unit of work on the new year's connection, set-based
// (a few statements over whole tables, the closing year read by name), holding
// both years' save turns while it runs; a step that fails is rolled back whole
// and the steps before it stay. The run is refused to all but administrators, and
// while an entry is open on a live workstation or another long run holds its lock
// in either year; it holds the "YearEnd" lock of both years meanwhile. Runs
// repeat: each step first takes back what an earlier run carried.
namespace YearEndRun {

// The window's options that have a step in this version.
struct Options {
    bool closingBalance = false;  // BalChk
    bool pendingBill = false;     // BillChk
    bool any() const { return closingBalance || pendingBill; }
};

struct Settings {
    Options options;
    YearContext context;  // the closing year and the operator
    QString masterDb;     // Category and the year rows
    int companyNo = 0;
    QString templateDb;   // the year databases' template
    QString suffix;       // DbSuffix
};

// NewYear, NewYearText and NewDb of a closing year database.
struct NewYearNames {
    int newYear = 0;
    QString newYearText;  // "2024"
    QString newDb;        // "D0072024tavrelon"
    QString yearShort() const { return newYearText.right(2); }
};
// None when the closing year's name is not a year database's ("D", three digits,
// four digits, the suffix word).
std::optional<NewYearNames> namesOf(const QString &closingDb, const QString &suffix);

// The refusal of the run in one year's database, or empty: another long run's
// lock or an entry open on a live workstation (as the data post refuses them).
QString refusalIn(Connection &year);

// Told as the run goes: the bar's value (-1 leaves it) and LblCap's text (empty
// leaves it).
using Progress = std::function<void(int bar, const QString &caption)>;

struct Outcome {
    enum class Kind { Done, Refused, Failed };
    Kind kind = Kind::Done;
    QString message;        // the refusal or the failure, for the operator
    bool registered = false;  // the run added the company's year row
    // Carried bills that the new year's adjustments settle beyond what was left
    // of them (or settled bills they still adjust), and adjustments whose bill the
    // closing year no longer has: kept whole, named for the operator.
    QStringList overAdjusted;
    bool done() const { return kind == Kind::Done; }
};

// "No Selection ...Please Select Option..."
QString noSelectionMessage();
// "Company For Year 2024 is Crated"
QString createdMessage(int year);
// "Year-End Completed...", with the bills of Outcome::overAdjusted.
QString completedMessage(const Outcome &outcome);

// The run. `closing` is a connection of the run's own to the open year;
// `newYear` (NewYearConn, kept by the window) is opened here on NewDb from the
// system's connection string.
Outcome run(Connection &master, Connection &server, Connection &closing, Connection &newYear, const Settings &settings,
            const Progress &progress = {});

// The carrying steps, each one unit of work on the new year's connection (both
// years' turns held meanwhile): they answer how many rows they carried.
//
// Closing_Bal_Transfer: every closing ledger into the new year's Master, matched
// by AC_Code. A ledger the new year lacks keeps its row id when that id is free
// there, else takes a new one. A ledger of a balance-sheet group (BalFlag 5 or 6)
// or of no known group opens at its closing balance, any other at 0; the year's
// result left in those others goes to "PLA/C"'s opening, so the openings sum to
// zero for a firm and a company alike. A ledger the new year has keeps what the
// new year posted to it (cl_bal = opening + cl_bal - op_bal) and takes only the
// closing RegistrationType, GSTNo and AaDharNo.
int Closing_Bal_Transfer(Connection &closing, Connection &newYear, const QString &masterDb, const NewYearNames &names);
// Bill_Transfer: the bills an earlier run carried go; every closing bill with an
// amount outstanding, or adjusted in the new year, comes as an opening bill of
// its outstanding under its key, its party the new year's ledger of the same
// code; its received amount is the new year's adjustments against it. Fills
// `overAdjusted`.
int Bill_Transfer(Connection &closing, Connection &newYear, const NewYearNames &names, QStringList *overAdjusted);

}  // namespace YearEndRun
