#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class Connection;

// The gate in front of a menu entry's window. Its steps run in the order the
// entry lists them, written as the entry tables write them:
//   "R 1.3.1"  the user's right to procedure 1.3.1 (refused: the entry ends);
//   "H"        the hourglass while the checks run;
//   "L Group"  the named lock "Group" (held elsewhere: the entry ends);
//   "E Group Master"  the entry log under that name (refused while a year end,
//              data post, restore or backup runs: the entry's message, then
//              whatever was taken is released).
// Then the window runs, and afterwards the log row and the lock are released and
// the pointer is normal again: on every path, also when the window fails.
namespace MenuGate {

struct Step {
    enum class Kind { Rights, Hourglass, Lock, Log };
    Kind kind;
    QString name;
    bool operator==(const Step &) const = default;
};

// "H; R 1.3.1; E LedMain" as its steps; an empty text has none.
std::vector<Step> parse(const QString &notation);

// How an entry tells the operator that a process lock refused its log step.
enum class Refusal {
    Standard,          // information icon, title "Velmor Technology"
    ApplicationTitle,  // information icon, the application's own title
    Plain,             // no icon, the application's own title
};

inline const QString ProcessLockText =
    QStringLiteral("Data Post/Year-End /Ledger Merge /Backup /Restore In Process....Please, Wait");

// Runs the rights of the menus above the entry, then its own steps, then the
// window: the rights read on the master database, the locks and the entry log
// taken and given back on the year's. Answers true when the window ran.
bool run(Connection &master, Connection &year, const QStringList &menuRights, const std::vector<Step> &steps,
         Refusal refusal, const std::function<void()> &window);

// The ENTRYTABLE id of the innermost entry whose window is running, 0 outside one
// or for an entry without a log step: a window that keeps rows of its own in a
// shared table names them by the entry's server lock.
long runningEntryId();

}  // namespace MenuGate
