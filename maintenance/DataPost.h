#pragma once

#include "common/YearContext.h"

#include <QDate>
#include <QString>
#include <functional>

class Connection;

// The data post: the running figures of the open year rebuilt from its stored
// documents, set-based, as one unit of work on a connection of the run's own.
//
// Every ledger's closing balance becomes its opening plus what the documents of
// the chosen dates and kinds post (multi-line vouchers, trading documents,
// unregistered-dealer bills, single-line vouchers) and the kasar and TDS of every
// bill adjustment; the outstanding bills become the opening bills and the bills
// of the year's documents, each received amount the sum of its adjustments and
// each voucher line's advance the sum of its own; every item's stock its opening
// plus every trading line of the year; the automatic kasar and TDS journals (K
// and T) deleted and raised again from the adjustments. Edit flags are cleared, the locks of
// stopped workstations released and the day recorded in the company's year row.
//
// The run holds the year's save turn from its checks to its commit, so no
// workstation's save interleaves with it; it refuses while any entry is open on a
// live workstation or a year end, restore or backup holds its lock. A failure
// anywhere rolls everything back, the day of the last run included.
namespace DataPost {

// The window's dates and tick boxes.
struct Selection {
    QDate from, to;
    bool purchase = true, sale = true, credit = true, debit = true;
    bool jr = true, br = true, bp = true, cr = true, cp = true, jp = true;
    bool transaction = true;  // the multi-line vouchers

    // The whole year with every box ticked: the run after which the balance
    // checks find nothing.
    bool coversEverything(const QDate &yearStart, const QDate &yearEnd) const;
};

struct Settings {
    Selection selection;
    YearContext context;  // the operator, the year's dates, the kasar and TDS ledgers
    QString masterDb;     // the master database's name (the company's year row)
    int companyNo = 0;
    QDate today;
};

// Dates the run refuses: From after To, or either outside the year. Empty when
// the dates may be posted.
QString rangeRefusal(const QDate &from, const QDate &to, const QDate &yearStart, const QDate &yearEnd);

// The question a narrower run asks first (default No).
QString narrowerRunWarning();

// Told as the run goes: the bar's value and the two status lines (an empty text
// leaves its line as it is).
using Progress = std::function<void(int bar, const QString &first, const QString &second)>;

struct Outcome {
    enum class Kind { Done, Refused, Failed };
    Kind kind = Kind::Done;
    QString message;  // the refusal or the failure, for the operator
    bool done() const { return kind == Kind::Done; }
};

// The statement that sets every ledger's closing balance to its opening plus
// what the chosen documents post to it (and marks an unset kind as none).
QString balanceStatement(const Settings &settings);

// The run on `run`, a connection of its own to the open year (the master
// database reached through it by name, so that the year row commits with the rest).
Outcome run(Connection &run, const Settings &settings, const Progress &progress = {});

}  // namespace DataPost
