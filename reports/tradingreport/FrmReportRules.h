#pragma once

#include <QDate>
#include <QString>
#include <vector>

// The rules of the trading report dialog that need no screen: the report keys it
// knows (the frame, heading and EXCEL button of each), the statements that mark
// every row of a table with the workstation's mark, and what View hands the
// report of a key.
namespace FrmReportRules {

struct KeyLayout {
    QString frame;         // the frame shown for the key; empty for a key the dialog does not know
    QString heading;       // lblCaption
    bool excel = false;    // cmdEXCEL shown
};

// The dialog's layout for the ReportPurpose.
KeyLayout layoutOf(const QString &reportPurpose);
// True for the keys this version of the dialog builds.
bool keyBuilt(const QString &reportPurpose);

// "All": this workstation's mark taken out of every row of the table, then put at
// the end of every row once (a Null branchstr becomes the mark alone); other
// workstations' marks stay. The table is "Master" or "ItemMaster".
QString removeMarkStatement(const QString &table, const QString &mark);
QString appendMarkStatement(const QString &table, const QString &mark);

// One formula field View sets on a designer.
struct Field {
    QString designer;
    int number;
    QString text;
};
// The day book: fields 19 and 20 of Rojmel, the period's first and last day.
std::vector<Field> dayBookFields(const QDate &from, const QDate &to);

}  // namespace FrmReportRules
