#pragma once

#include "common/AutoVoucherSettings.h"

#include <QDate>
#include <QString>

// One company year as a workstation works in it: its lock, its dates and names,
// its automatic journals and special ledgers, and the operator. The stores, gates
// and checks take it (or the part they need) from their caller instead of reading
// the workstation's shared variables, so two contexts on two year connections
// never see each other's lock, year or operator.
//
// current() is read at a window's edge (the window's action, its opener, the menu
// gate), never in the middle of a save, a gate or a check: the year lock window or
// the opening of another year changes the workstation's variables, and the next
// action sees the change.
struct YearContext {
    // The year lock: while locked, no entry dated on or before upTo is written.
    struct Lock {
        bool locked = false;
        QString upTo;  // "dd/mm/yyyy"; a text that is no date locks nothing
    };
    // The logged-in operator.
    struct User {
        long id = 0;
        QString name;
        bool isAdmin = false;
    };

    Lock lock;
    QString yearStartDate;  // "01/04/2024"
    QString yearEndDate;    // "31/03/2025"
    QString yearShort;      // "24": begins voucher keys and bill codes
    QString finYear;        // "2024/25"
    QString yearDb;         // the year database's name
    // The kasar and TDS journals; their year end and operator are this context's.
    AutoVoucherSettings autoVouchers;
    // The year's other special ledgers (0: none).
    int jvAuto = 0;
    int plAuto = 0;
    int cashAuto = 0;
    int depriAuto = 0;
    User user;

    // The day a new entry of this year is proposed on, today being `today`:
    // dayInYear, so that the date proposed is one the entry's checks accept.
    QDate entryDay(const QDate &today) const;

    // The workstation's open company year and logged-in operator, as start-up,
    // the login, the year opening and the year lock window left them.
    static YearContext current();
};

// A day as the year's dates are kept ("01/04/2024": yearStartDate, yearEndDate and
// the workstation's YearStartDate and YearEndDate); an invalid date for any other text.
QDate yearDate(const QString &text);

// The day proposed for a new entry of the year: `day` (today) when the year holds
// it, else the year's first or last day, whichever is nearer. Dates that are no
// year's leave `day` as it is.
QDate dayInYear(const QDate &day, const QString &yearStart, const QString &yearEnd);
