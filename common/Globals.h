#pragma once

// The workstation's shared state: the connections, the settings, the logged-in
// user, the open company year and the hand-over variables through which windows
// pass work to each other. Start-up and the company-year opening fill it; every
// window reads it.

#include "platform/DateCheckingObject.h"
#include "platform/db/Connection.h"

#include <QString>

// ---- Connections and databases -------------------------------------------------
extern Connection Conn;      // the master database, open for the whole run
extern Connection MainConn;  // the open company year's database
extern Connection SrvConn;   // the server without a database: creating and dropping databases
extern QString MasterDbName; // also the prefix that reaches master tables from the year connection
extern QString YearDb;
extern QString DbSuffix;     // "tavrelon": ends every database name, names the settings section

// ---- Settings (read from the settings file at start) ------------------------------
extern QString IniFile;
extern QString DataPath;
extern QString DataDrive;
extern QString SqlServer;
extern QString SqlUser;
extern QString SqlPass;
extern QString SqlPort;
// The CA file the server's certificate is checked against (empty: no TLS).
extern QString SqlSslCa;
extern long TipBackColor;
extern long TipForeColor;
extern QString TempDir;
extern QString BkupTemp;
extern long StartIni;
extern QString SelectionMark;  // the workstation's one-character mark in the branchstr columns
extern bool AllDataFlag;
extern bool AllTabFlag;
extern QString OldDateFormat;
extern DateCheckingObject DateChecker;

// ---- The logged-in user ------------------------------------------------------------
extern long UserId;
extern QString UserName;
extern bool IsAdmin;

// ---- The open company year ---------------------------------------------------------
extern int CompNo;
extern int CompCode;
extern QString CompName;
extern QString CompAddress1;
extern QString CompAddress2;
extern QString CompPhone;
extern QString CompGstin;
extern QString CompPan;
extern QString CompType;
extern QString CompGstNo;
extern QString CompState;
extern QString CompTc1, CompTc2, CompTc3, CompTc4, CompTc5, CompTc6;
extern QString FinYear;        // "2024/25"
extern QString YearStartDate;  // "01/04/2024"
extern QString YearEndDate;    // "31/03/2025"
extern QString YearShort;      // "24": begins voucher keys and bill codes
extern int TdsAuto, KapatAuto, JvAuto, PlAuto, CashAuto, DepriAuto;
extern bool LockFlag;
extern QString LockDate;
extern QString KapatStyle;
extern QString TdsStyle;
extern int TaxOn;          // the company's tax option (taxon; Null as 0)
extern bool MaintainSr;    // the company keeps bill series
extern QString RptType;    // the company's report type (rpttype; Null as "W")
extern int FmtAuto;
extern int MaxBillChar;    // longest bill-series prefix the bill-series window allows

// ---- Hand-over variables -------------------------------------------------------------
// The lookup contract.
extern QString HelpKind;
extern QString HelpQuery;
extern QString HelpResult;
extern QString HelpKeyColumn;
extern QString HelpSecondColumn;
extern QString HelpSecondValue;
extern QString HelpThirdColumn;
extern QString HelpThirdValue;
extern int HelpMode;
extern QString HelpConnection;
extern QString HelpAccountType;
extern bool HelpAllowAdd;
extern bool HelpAddPressed;
extern QString SelBillSr;  // the bill series chosen in the bill-series pick list; empty when none
// The generic master contract.
extern QString ComTable;
extern QString GridSql;
extern QString ComConn;
extern QString ComKey;
extern int ComCheckCol;
// The report contract.
extern QString ReportPurpose;
extern int RepSub;
extern bool AllGroups;  // the report dialog's "All" groups option, read by the ledger lookup
extern QString ReportName;
extern QString PrintAutotrno;
extern QString RepTitle;
extern QString RepPeriod;
extern QString YearRangeText;

// What the main window's menu entries hand to the windows they open.
extern QString LedgerMode;  // "Main": the ledger master opened from the menu
extern QString RightsMode;  // "Pass" or "Rights": which task the rights window opens on
extern QString PostMode;    // "All": the data post of the whole year
extern bool BkMode;         // the table backup window: true backs up, false restores
extern long ImportParty;    // the ledger the sales-register import writes its bills for; 0 when none was picked

extern QString FormMode;  // "ADD" or "EDIT" while an entry form edits; "Cancel" back from a multi-select lookup
extern int CallMode;
extern QString LetterMode;  // "R": the letter editor loads and saves the letter texts
extern bool IsNewRecord;
