#pragma once

#include <QString>
#include <QStringList>

class Connection;

// The emptying of the open year: every table of the year database loses its rows,
// then the named locks, the delete guard's list and the save turn get their
// installation rows back and the URD vouchers their first id, so that the year
// works as a new one does. Guarded by an access code of the installation (kept
// in the settings file as a salted hash, set by the set-up tool) and refused while
// anyone works in the year.
namespace YearInitialisation {

// The stored hash of the access code; empty when the installation has none.
QString storedCode(const QString &iniFile, const QString &section);
// True when the typed text is the access code, character for character (a blank
// before or after it is a different code). No stored code accepts nothing.
bool codeAccepted(const QString &storedHash, const QString &typed);

// What the operator is told when the year may not be emptied now: another long
// run holds its lock, or an entry is open on a live workstation. Empty: go on.
QString refusal(Connection &year);

struct Outcome {
    QStringList emptied;  // in the order the server listed them
    QStringList left;     // tables that kept their rows (the server refused)
    QString failure;      // the first refusal's description; empty when done
    QString refused;      // why nothing was emptied: someone works in the year
    bool done() const { return left.isEmpty() && failure.isEmpty() && refused.isEmpty(); }
};

// Empties every table the server lists for the year connection's database, then
// writes the installation rows back. A table the server refuses is named in `left`
// and the others are still emptied; running again empties what is left. Refused,
// emptying nothing, while anyone works in the year (asked again here: an entry may
// have opened while the operator read the question).
Outcome run(Connection &year);

}  // namespace YearInitialisation
