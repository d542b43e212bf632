#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class Connection;

// Keeps the shared report work tables of the master database (Ledger, TempMast
// and the other builders' tables) to one report at a time across the office.
//
// Every report builder empties a work table whole and fills it again, and the
// report reads what it left; a second workstation's run meanwhile would empty the
// first one's rows under it. So a builder holds one named server lock per work
// table (the master database's name and the table's), taken in a fixed order on
// the master connection, from before the emptying until the report has read the
// rows. The server frees the locks when the connection ends, so a workstation that
// stopped never leaves the tables locked.
//
//   WorkTableLock lock(master, MasterDbName);   // Ledger and TempMast
//   if (!lock.held()) return;                  // the operator was told
//   ... empty, fill, show ...
class WorkTableLock {
public:
    // Takes the locks of the tables (Ledger and TempMast when none are named). When
    // another workstation holds one, waits about as long as one rebuild takes, then
    // says that another workstation is preparing a report and holds nothing.
    explicit WorkTableLock(Connection &master, const QString &masterDbName,
                           QStringList tables = {QStringLiteral("Ledger"), QStringLiteral("TempMast")});
    ~WorkTableLock();
    WorkTableLock(const WorkTableLock &) = delete;
    WorkTableLock &operator=(const WorkTableLock &) = delete;

    bool held() const { return held_; }
    // Frees the locks now (the destructor does it otherwise).
    void release();

    // True when this connection already holds the table's lock (a dialog that took
    // it before calling a builder).
    static bool heldBy(Connection &master, const QString &masterDbName, const QString &table);
    // A builder's lock on its one table: taken into `lock` unless this connection
    // holds it already. False when another workstation kept it (the operator told).
    static bool takeUnlessHeld(std::optional<WorkTableLock> &lock, Connection &db, const QString &dbName,
                               const QString &table);
    // The server's name of a table's lock.
    static QString lockName(const QString &masterDbName, const QString &table);
    // How long a builder waits for another workstation's report (20 seconds).
    static void setWaitSeconds(int seconds);
    static int waitSeconds();
    static QString busyMessage();

private:
    Connection *master_;
    QStringList names_;  // taken, in the order taken
    bool held_ = false;
};
