#pragma once

#include "lookup/LookupKinds.h"

#include <QString>
#include <functional>
#include <optional>

class QWidget;

// The lookup hand-over variables as one value. A lookup dialog reads them into its
// own value when it opens, works on that value, and writes it back when it closes
// (and where the caller may look while it is open, at once as well). A window
// opened from inside the lookup, such as the master window of an Add with a lookup
// of its own, may change the shared variables meanwhile: the outer lookup's query,
// column names and results stay its own, and its close hands the caller exactly
// what the outer lookup decided.
struct LookupHandover {
    // What the caller set (LookupKinds::Inputs also carries the report inputs and
    // the workstation's mark, read but never written back).
    LookupKinds::Inputs query;
    QString keyColumn;     // HelpKeyColumn
    QString secondColumn;  // HelpSecondColumn
    QString thirdColumn;   // HelpThirdColumn
    int mode = 0;          // HelpMode
    bool allowAdd = false; // HelpAllowAdd

    // What the dialog leaves; they start as the caller left them.
    QString result;        // HelpResult
    QString secondValue;   // HelpSecondValue
    QString thirdValue;    // HelpThirdValue
    bool addPressed = false;  // HelpAddPressed
    QString formMode;      // FormMode
    QString accountType;   // HelpAccountType

    // From the shared variables.
    static LookupHandover read();
    // Into the lookup contract's shared variables (the report inputs and the mark
    // are not the lookup's to write).
    void write() const;
};

// ---- The callers' side: one call --------------------------------------------------------
//
// A window asks for a lookup with one value and gets the pick back:
//
//     LookupRequest r;
//     r.query = ...; r.connection = QStringLiteral("MainConn"); r.keyColumn = QStringLiteral("Autotrno");
//     r.title = QStringLiteral("Ledgers"); r.mode = 2;
//     if (const std::optional<LookupPick> pick = openLookup(r, this))
//         use(pick->result);
//
// openLookup alone writes the hand-over variables before the dialog (every field the
// request leaves unset is written empty or default: nothing of an earlier lookup
// reaches this one) and reads them after it. It then takes the answer back (the
// result, second and third values, the account type) and the Add offer and press,
// so that no other code reads a pick that was not its own; what was asked stays as
// the dialog left it. The variables stay the contract of the dialogs themselves
// (LookupHandover above). FormMode is the caller's form's: only a multi-select
// lookup, whose answer it carries, starts it empty, as the dialogs do.
//
// Why here, in velmor_lookup: every library that opens a lookup (masters, vouchers,
// trading, startup, the final accounts and ledger report dialogs) and the lookup
// benchmarks already link velmor_lookup, and velmor_lookup links only velmor_common
// and the controls, below all of them: the call adds no link and no cycle. (The
// masters do link velmor_lookup; TaxFormWindow::runLookup was a test hook, not a way
// round the layering.) Living beside the dialogs, the call opens them itself, with
// nothing to register at start-up, and the hand-over variables are written in this
// one file, by the dialogs' LookupHandover::write. No code without a screen opens a
// lookup, so a home in velmor_common_core would only have split that writing in two.

// The dialog a request opens.
enum class LookupDialog {
    Filter,  // SelectedHelpFilter: the single pick and the multi-select kinds
    Grid,    // HelpGrid: the grid's single pick (connection "CONN" runs it on the master database).
             // It shows no title, and its close box hands HelpResult back as it found it:
             // give it none.
    Xarray,  // SelectedHelpXarray: the tick-list group multi-select
};

struct LookupRequest {
    LookupDialog dialog = LookupDialog::Filter;
    QString kind = LookupKinds::SinglePick;  // HelpKind
    QString query;          // HelpQuery (the single pick's own query; the multi-select kinds build theirs)
    QString connection;     // HelpConnection: "MainConn" (or "Year") the open year, "CONN" the master database
    QString keyColumn;      // HelpKeyColumn: the column whose value is the result
    QString title;          // HelpResult on the way in: the single pick's title
    int mode = 0;           // HelpMode: the column the search and sort start on
    QString secondColumn;   // HelpSecondColumn
    QString thirdColumn;    // HelpThirdColumn
    QString accountType;    // HelpAccountType
    bool allowAdd = false;  // HelpAllowAdd: the lookup offers Add
};

struct LookupPick {
    QString result;           // HelpResult: the picked row's key column value (may be empty after an Add)
    QString secondValue;      // HelpSecondValue
    QString thirdValue;       // HelpThirdValue
    bool addPressed = false;  // HelpAddPressed: the operator pressed Add; the caller opens its master
    QString accountType;      // HelpAccountType: "B" or "C" when the ledger kind listed bank or cash ledgers
};

// Opens the lookup the request describes, modally, and answers what the operator
// chose: nothing for a single pick that handed back no row and no Add (a cancel, a
// close, an empty list), or for a cancelled multi-select (FormMode "Cancel"); a
// multi-select's choice is the marks it wrote. After a grid pick
// (LookupDialog::Grid), HelpGrid::isNoRecord says whether its query had no row.
std::optional<LookupPick> openLookup(const LookupRequest &request, QWidget *parent = nullptr);

// What opens the dialog between the writing and the reading of the hand-over
// variables: the request's dialog, modally, unless replaced (tests put their own, and
// read and set the variables as the dialog would). An empty opener puts the dialogs
// back. Answers the opener it replaced.
using LookupOpener = std::function<void(const LookupRequest &request, QWidget *parent)>;
LookupOpener setLookupOpener(LookupOpener opener);
