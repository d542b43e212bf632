/*
 * Gives the shared variables declared in Globals.h their one storage place, along with WorkSql and
 * WorkSql2 from WorkSql.h. They are plain objects with no locking or change notice, so a value one
 * window sets stays until something overwrites it, and a reader gets whatever was written last.
 */
#include "Globals.h"
#include "WorkSql.h"

// Objects in one source file are built in the order written and destroyed in reverse, so Conn goes
// after MainConn and SrvConn at exit. The order against globals of other source files is not
// fixed: no static initialiser elsewhere may rely on these.
Connection Conn;
Connection MainConn;
Connection SrvConn;

QString MasterDbName = QStringLiteral("Ac_Comp_Mast_TAVRELON");
QString YearDb;
QString DbSuffix = QStringLiteral("tavrelon");

QString IniFile;
QString DataPath;
QString DataDrive;
QString SqlServer;
QString SqlUser;
QString SqlPass;
QString SqlSslCa;
QString SqlPort;
long TipBackColor = 0;
long TipForeColor = 0;
QString TempDir;
QString BkupTemp;
long StartIni = 0;
QString SelectionMark;
bool AllDataFlag = false;
bool AllTabFlag = false;
QString OldDateFormat;
DateCheckingObject DateChecker;

long UserId = 0;
QString UserName;
bool IsAdmin = false;

int CompNo = 0;
int CompCode = 0;
QString CompName;
QString CompAddress1;
QString CompAddress2;
QString CompPhone;
QString CompGstin;
QString CompPan;
QString CompType;
QString CompGstNo;
QString CompState;
QString CompTc1, CompTc2, CompTc3, CompTc4, CompTc5, CompTc6;
QString FinYear;
// Day-first text: parse before comparing, since as strings "01/04/2025" sorts before "31/03/2025".
QString YearStartDate;
QString YearEndDate;
QString YearShort;
int TdsAuto = 0, KapatAuto = 0, JvAuto = 0, PlAuto = 0, CashAuto = 0, DepriAuto = 0;
bool LockFlag = false;
QString LockDate;
QString KapatStyle;
QString TdsStyle;
int TaxOn = 0;
bool MaintainSr = false;
QString RptType;
int FmtAuto = 0;
int MaxBillChar = 0;

QString HelpKind;
QString HelpQuery;
QString HelpResult;
QString HelpKeyColumn;
QString HelpSecondColumn;
QString HelpSecondValue;
QString HelpThirdColumn;
QString HelpThirdValue;
int HelpMode = 0;
QString HelpConnection;
QString HelpAccountType;
bool HelpAllowAdd = false;
bool HelpAddPressed = false;
QString SelBillSr;

QString ComTable;
QString GridSql;
QString ComConn;
QString ComKey;
int ComCheckCol = 0;

QString ReportPurpose;
int RepSub = 0;
bool AllGroups = false;
QString ReportName;
QString PrintAutotrno;
QString RepTitle;
QString RepPeriod;
QString WorkSql;  // common/WorkSql.h
QString WorkSql2;  // common/WorkSql.h
QString YearRangeText;

QString LedgerMode;
QString RightsMode;
QString PostMode;
bool BkMode = true;
long ImportParty = 0;

QString FormMode;
int CallMode = 0;
QString LetterMode;
bool IsNewRecord = false;
