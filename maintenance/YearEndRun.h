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
// in either year; it holds the "YearEnd" lock of both years meanwhile, and a
// step commits only while the session that holds the closing year's lock still
// holds it. Runs repeat: each step first takes back what an earlier run carried.
namespace YearEndRun {

// The window's options.
struct Options {
    bool closingBalance = false;  // BalChk
    bool pendingBill = false;     // BillChk
    bool parameters = false;      // ParaChk
    bool unclearedBank = false;   // UnBankChk
    bool masters = false;         // ChkMaster
    bool items = false;           // ItemChk
    bool any() const { return closingBalance || pendingBill || parameters || unclearedBank || masters || items; }
};

struct Settings {
    Options options;
    YearContext context;  // the closing year and the operator
    QString masterDb;     // Category and the year rows
    int companyNo = 0;
    QString templateDb;   // the year databases' template
    QString suffix;       // DbSuffix
    // Asked between the items' merge and their balances (itemBalanceQuestion()):
    // whether the balances go too. Without it they go.
    std::function<bool()> transferItemBalance;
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

// The run's "YearEnd" lock in the closing year, as each step confirms it: the
// server lock's name and the session that held it when the run began (the run's
// own connection to the closing year, or the workstation's, whose menu entry
// took it). A step's new-year unit asks the server, after its last read of the
// closing year, whether that session holds it still, and commits only then: a
// session that ended meanwhile took the lock with it, and another workstation
// may have worked in the closing year since. Empty for a step run without the
// run's lock: nothing is asked.
struct ClosingLock {
    QString serverLock;
    long long holder = 0;  // the holding session's id
};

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
// "Do you Want to Transfer Item Balance???"
QString itemBalanceQuestion();
// "Year-End Completed...", with the bills of Outcome::overAdjusted.
QString completedMessage(const Outcome &outcome);

// The run. `closing` is a connection of the run's own to the open year;
// `newYear` (NewYearConn, kept by the window) is opened here on NewDb from the
// system's connection string.
Outcome run(Connection &master, Connection &server, Connection &closing, Connection &newYear, const Settings &settings,
            const Progress &progress = {});

// The carrying steps, each one unit of work on the new year's connection (both
// years' turns held meanwhile, and the run's lock confirmed before it commits):
// they answer how many rows they carried.
//
// Closing_Bal_Transfer: every closing ledger into the new year's Master, matched
// by AC_Code. A ledger the new year lacks keeps its row id when that id is free
// there, else takes a new one. A ledger of a balance-sheet group (BalFlag 5 or 6)
// or of no known group opens at its closing balance, any other at 0. "PLA/C"
// opens at its closing balance plus what every other ledger does not carry, the
// stock ledgers of the opening stock's PARA rows opening at the closing stock
// (as Para_Closing opens them, so either step alone leaves the openings
// balanced): a company's year result, a firm's share left
// after its partners' capital lines (0 at full shares). So the new year's
// openings sum to what the closing balances sum to, zero on balanced books. A
// ledger the new year has keeps what the new year posted to it (cl_bal = opening
// + cl_bal - op_bal, to the paisa) and takes only the closing RegistrationType,
// GSTNo and AaDharNo; a run with no new-year work between changes no ledger.
int Closing_Bal_Transfer(Connection &closing, Connection &newYear, const QString &masterDb, const NewYearNames &names,
                         const ClosingLock &lock = {});
// Bill_Transfer: the bills an earlier run carried go; every closing bill with an
// amount outstanding, or adjusted in the new year, comes as an opening bill of
// its outstanding under its key, its party the new year's ledger of the same
// code; its received amount is the new year's adjustments against it. Fills
// `overAdjusted`.
int Bill_Transfer(Connection &closing, Connection &newYear, const NewYearNames &names, QStringList *overAdjusted,
                  const ClosingLock &lock = {});

// Every row that a carrying step below brings and that names a ledger, unit or
// tax form names the new year's row of the same code (an id the new year has no
// such row for stays). A row whose key the new year has given another row
// arrives under a new key.
//
// Para_Closing: the new year's PARA becomes the closing year's rows (new keys),
// by type code: "A" at 0, "B" at the closing stock (the closing "B" row's
// amount, 0 without one), "C" and "D" as they were, every other row empty; a
// new year that holds just those rows keeps them under their keys. The ledgers of
// the "A" rows open at the closing stock and keep what the new year posted to
// them.
int Para_Closing(Connection &closing, Connection &newYear, const NewYearNames &names, const ClosingLock &lock = {});
// UnClear_Bank_Transfer: the register items an earlier run carried go (the new
// year's own stay); the closing year's uncleared register items, bank receipts
// and bank payment lines come under their keys. A side of an item that the new
// year's reconciliation cleared stays cleared when the item comes again.
int UnClear_Bank_Transfer(Connection &closing, Connection &newYear, const NewYearNames &names, const ClosingLock &lock = {});
// MasterTransfer: units, tax forms, other taxes, entry types and bill series,
// merged on their codes: the rows the new year lacks arrive whole (a series at
// LastNo 0), those it has take the closing name (a series its ledger; other
// taxes nothing); the new year's own rows stay.
int MasterTransfer(Connection &closing, Connection &newYear, const NewYearNames &names, const ClosingLock &lock = {});
// Item_Closing_Transfer in its two units of work, with the question between:
// the items merged on their codes (the missing arrive whole, the others take
// description, unit, tax form and opening rate), then each closing item's
// closing stock (opening and lines, counted as the data post counts them)
// written by code as the new year's opening, its closing that opening and the
// new year's own lines.
int Item_Master_Transfer(Connection &closing, Connection &newYear, const NewYearNames &names, const ClosingLock &lock = {});
int Item_Balance_Transfer(Connection &closing, Connection &newYear, const NewYearNames &names, const ClosingLock &lock = {});

}  // namespace YearEndRun
