#pragma once

#include <QString>

class Connection;

// A server that fails a write to one table from inside the call that carries it,
// as a server failing in the middle of a save would. The table gets triggers on
// the test's own database for the fixture's life; they do nothing until armed on
// a session, and then let a given number of the table's rows through and raise
// an error (SQLSTATE 45000) at the next. A test arms it from a store's named step
// (common/StoreSteps), so the save fails at that step's statements, with what it
// wrote before them already on the server.
class FailingTable {
public:
    // `counted`: which updated rows count (SQL over OLD and NEW), for a table whose
    // rows a save also touches in passing; inserted and deleted rows always count.
    FailingTable(Connection &connection, QString table, QString counted = QStringLiteral("TRUE"));
    ~FailingTable();
    FailingTable(const FailingTable &) = delete;
    FailingTable &operator=(const FailingTable &) = delete;

    // The session's next writes of the table fail once `passing` of its rows have
    // gone through. A variable of the session: no lock, no commit, so a store's
    // step may arm it in the middle of its unit of work.
    void arm(Connection &session, int passing = 0) const;
    // Whether a write of this table failed on the session since it was armed.
    bool failed(Connection &session) const;
    // Disarms it on the session.
    static void disarm(Connection &session);

private:
    Connection &connection_;
    QString table_;
};
