#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

// The rules of the ledger report dialog that need no screen: its modes, the
// statements that mark groups and ledgers with the workstation's mark, the checks
// of View and the formula fields it hands the report.
namespace LedRepRules {

enum class Kind { None, General, Summary, Interest, BankBook, CashBook, DailyBank, DailyCash, ReconC, ReconU, Journal };

struct Mode {
    Kind kind = Kind::None;
    QString heading;      // lblCaption
    bool ledgerPanel = false;
    bool showClosing = true, showOpening = true, showMonth = true, showNextPage = false;
    bool showGroups = true;
    bool showInterest = false;
};

// The mode of a ReportPurpose; Kind::None for a value the dialog does not know.
Mode modeOf(const QString &reportPurpose);
bool isBankMode(Kind k);
bool isCashMode(Kind k);
bool isReconciliation(Kind k);

// The report key View writes into ReportName.
QString reportKey(Kind k, bool monthWise);

// "Update Master ..." / "Update category ...": this workstation's mark removed.
QString clearLedgerMarks(const QString &mark, Kind k);
QString clearGroupMarks(const QString &mark);
// Every group marked; the ledgers of "All" by mode (every ledger, bank or cash ones).
QString markAllGroups(const QString &mark);
QString markAllLedgers(const QString &mark, Kind k);

inline const char *PeriodRefused = "Starting Date Must Be Less than Ending Date...";
// The first interest box (0 credit, 1 debit, 2 days) whose leading number is
// negative, or -1 when all pass; its message.
int firstNegativeInterestBox(const QStringList &texts);
QString interestMessage(int box);
// The numeric value of a box written back as text: "9" for "9", "0" for "".
QString boxNumber(const QString &text);

// One formula field that View sets on a designer.
struct Field {
    QString designer;
    int number;
    QString text;
};
struct ViewOutputs {
    QString key;
    QString repPeriod;           // daily modes only
    std::vector<Field> fields;
};
// What View hands the report for the mode: the key, the formula fields and RepPeriod.
ViewOutputs viewOutputs(Kind k, const QDate &from, const QDate &to, bool monthWise, const QStringList &interestTexts);

}  // namespace LedRepRules
