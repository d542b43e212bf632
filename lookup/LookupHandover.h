#pragma once

#include "lookup/LookupKinds.h"

#include <QString>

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
