#pragma once

#include "FinalStatement.h"

#include <QString>
#include <QStringList>
#include <functional>

class Connection;

// Builds one final statement into the statement work tables TempDebit, TempCredit
// and TempRec of the master database and stores its result in the year's PARA
// (C for the trading account; D and E for the profit and loss account).
//
// The work tables are one set for every workstation, company and year: the
// builder writes them under their WorkTableLock, which the final accounts dialog
// takes from the emptying until the viewer has read the rows; when the caller
// holds none, the builder takes it for its own length.
//
//   FinalStatementBuilder b(master, year);
//   b.Db_Load(setup);             // PARA and the ledgers with their groups
//   if (b.Insert_Record()) ...    // the lines, TempRec, then PARA
class FinalStatementBuilder {
public:
    struct Setup {
        QString masterDbName;      // where Category and the work tables live
        QString reportPurpose;     // "TradSim", "P&LSim" or "BalSim"
        bool isFirm = false;
        bool check1 = false;
        Decimal depreciation;      // the year's depreciation total (profit and loss)
        long long depriAuto = 0;   // the ledger "DEPRECIATION A/C"
        long long plAuto = 0;      // the ledger "PLA/C"
        QString workSql2;          // the narration before the run
    };

    // master: the master database's connection; year: the open year's.
    FinalStatementBuilder(Connection &master, Connection &year);

    // Reads PARA in fd_type order and, in one query, the ledgers that the statement
    // can name with their groups' BalFlag, in AutoTrNo order. Throws DbError.
    void Db_Load(const Setup &setup);

    // Empties the work tables, writes the statement's lines and TempRec, then the
    // results into PARA. False after its message when a step failed: the work
    // tables are then empty and PARA as it was.
    bool Insert_Record();

    // Insert_Record in two steps, for a run that stores the results inside its own
    // transaction and writes the work tables only once that has committed (the
    // profit and loss run with its closing journals):
    //   prepare()          works the statement out from what Db_Load read; the
    //                      problem text when it cannot be built, else empty;
    //   storeResults()     the results into PARA (joins the caller's transaction);
    //   writeWorkTables()  the work tables; false after its message.
    QString prepare();
    void storeResults();
    bool writeWorkTables();

    const FinalStatement::Inputs &inputs() const { return in_; }
    Connection &masterConnection() const { return *master_; }
    const FinalStatement::Result &result() const { return out_; }

    // The balance at which the year's statements of balances count a ledger of
    // no known group, and "PLA/C" in any group (alias: Master's), an expression
    // on the year's connection:
    // its closing balance less what the year's profit and loss journal put on
    // it. A firm's result is carried from "PLA/C" to the partners' capitals,
    // which show it; the debit it leaves on "PLA/C" stands for the income and
    // expense ledgers. What "PLA/C" held before (a company's earlier results)
    // is counted.
    static QString ungroupedBalance(const QString &alias);

    // The work tables in the order their locks and emptying take them.
    static const QStringList &workTables();
    // "Truncate" of the three tables on the master connection.
    static void emptyWorkTables(Connection &master);

private:
    bool withWorkTables(const std::function<bool()> &body);
    void writeTables();
    void writeLines(const QString &table, const std::vector<FinalStatement::Line> &lines, bool credit);

    Connection *master_;
    Connection *year_;
    Setup setup_;
    FinalStatement::Inputs in_;
    FinalStatement::Result out_;
    bool loaded_ = false;
};
