#pragma once

#include <QString>

class Connection;

// The generic master contract: what a menu entry hands to the grid master
// FrmComMas before showing it. The window reads the hand-over variables into this
// value when it opens and works on the value alone, so a window opened from inside
// another leaves the outer one's contract as it was.
struct ComMasInputs {
    QString comTable;     // ComTable: the table edited; "master" is the balance grid, "Master" the ledger grid
    QString gridSql;      // GridSql: the rows, the key Autotrno first
    QString comConn;      // ComConn: the master database's or the year's word, the connection every write goes through
    QString comKey;       // ComKey: with ReportName, chooses the connection that reads GridSql
    int comCheckCol = 0;  // ComCheckCol: the column that must be filled and must not repeat; 0 for none
    QString reportName;   // ReportName: the title handed over

    // The contract as the hand-over variables hold it now.
    static ComMasInputs fromHandOver();
};

// What the window hands back when it unloads: ComKey and ComConn emptied, and
// ComCheckCol 0 when it was left with Exit or Esc.
void handBackComMas(bool leftByExit);

// The master database or the open year's.
enum class ComMasConnection { Master, Year };

// The title the window shows: the handed-over report name, except for the items,
// other taxes, stations, despatch modes and the balance update, which carry their own.
QString comMasTitle(const ComMasInputs &in);
// The connection that reads GridSql.
ComMasConnection comMasReadConnection(const ComMasInputs &in);
// The connection every write of the window goes through.
ComMasConnection comMasWriteConnection(const ComMasInputs &in);
Connection &connectionFor(ComMasConnection which, Connection &master, Connection &year);

// The grid layout family: "master" is the Multiple Balance Update grid.
inline bool isBalanceGrid(const QString &comTable) { return comTable == QLatin1String("master"); }
