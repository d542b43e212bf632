#pragma once

#include "lookup/LookupHandover.h"

#include <QString>
#include <QStringList>
#include <optional>

// The rules of the second report dialog that need no screen: the frame, title,
// buttons, preset values and focus order of each mode word, which modes View
// builds in this version, and the code boxes with their look-ups.
namespace FrmReport1Rules {

// What the dialog shows for a mode word.
struct ModeLayout {
    QString frame;         // the group shown; empty: none
    QString innerFrame;    // Frame12's inner group shown (FrameCategory or FrameNegLed); the other is hidden
    QString title;         // lblCaption
    bool excel = false;    // cmdEXCEL shown
    QStringList yearPeriod;  // the From and To pickers set to the open year's first and last day
    QStringList focus;     // controls by name ("txt(6)") in focus order, View and Exit last
};

// The layout of a mode word (and, for the check list, RepSub); nothing for a word
// the dialog has no set-up for, which keeps the design title "VELMOR TECHNOLOGY".
std::optional<ModeLayout> layoutOf(const QString &reportPurpose, int repSub);
// True where View is in this version; the other modes' reports come later.
bool viewBuilt(const QString &reportPurpose);

// A box that takes a code, the row it names and where the dialog shows it.
struct CodeBox {
    int index;                // txt(index)
    const char *table;
    const char *codeColumn;
    const char *nameColumn;
    const char *idLabel;      // the row's Autotrno, as text
    const char *nameLabel;
};
// The code box of that index; null for a box that takes no code (2, 4, 5).
const CodeBox *codeBox(int index);

// The single-pick look-up that F10 opens on a code box. `otherId` is the row
// chosen in the merge's other box (its id label read as a number), which the
// ledger boxes and the new-item box leave out of their list.
std::optional<LookupRequest> codeLookup(int index, const QString &reportPurpose, long otherId);

// An id label's text read as a number: 0 when it holds none.
long idOf(const QString &labelText);

}  // namespace FrmReport1Rules
