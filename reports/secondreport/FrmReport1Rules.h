#pragma once

#include "lookup/LookupHandover.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class Connection;

// The rules of the second report dialog that need no screen: the frame, title,
// buttons, preset values and focus order of each mode word, and the code boxes
// with their look-ups.
namespace FrmReport1Rules {

// What the dialog shows for a mode word.
struct ModeLayout {
    QString frame;         // the group shown; empty: none
    QString innerFrame;    // Frame12's inner group shown (FrameCategory or FrameNegLed); the other is hidden
    QString title;         // lblCaption
    bool excel = false;    // cmdEXCEL shown
    QStringList yearPeriod;  // the From and To pickers set to the open year's first and last day
    QStringList focus;     // controls by name ("txt(6)") in focus order, View and Exit last
};

// The layout of a mode word (and, for the check list, RepSub); nothing for a word
// the dialog has no set-up for, which keeps the design title "VELMOR TECHNOLOGY".
std::optional<ModeLayout> layoutOf(const QString &reportPurpose, int repSub);

// A box that takes a code, the row it names and where the dialog shows it.
struct CodeBox {
    int index;                // txt(index)
    const char *table;
    const char *codeColumn;
    const char *nameColumn;
    const char *idLabel;      // the row's Autotrno, as text
    const char *nameLabel;
};
// The code box of that index; null for a box that takes no code (2, 4, 5).
const CodeBox *codeBox(int index);

// The single-pick look-up that F10 opens on a code box. `otherId` is the row
// chosen in the merge's other box (its id label read as a number), which the
// ledger boxes and the new-item box leave out of their list.
std::optional<LookupRequest> codeLookup(int index, long otherId);

// An id label's text read as a number: 0 when it holds none.
long idOf(const QString &labelText);

// ---- The datewise trial balance and the negative cash and bank register --------
//
// Both mark this workstation's ledgers, run the ledger posting engine over the
// period and show a report of its work tables. The ledgers' marks are cleared
// first (FrmReportRules::removeMarkStatement), the groups' by the lookup or "All".

// The ledgers of the trial balance marked on the year: with every group, each
// ledger in a group (CT_CODE above 0); otherwise, in one statement, the ledgers of
// the groups this workstation marked in Category of the master database.
void markTrialBalanceLedgers(Connection &year, const QString &masterDbName, const QString &mark, bool everyGroup);
// The bank ledgers (FLGTYPE 'B') or the cash ledgers ('C') marked.
void markNegativeRegisterLedgers(Connection &year, const QString &mark, bool bank);
// templedger emptied and filled from Ledger: one row per ledger with its period's
// credit and debit totals.
void fillTempLedger(Connection &master);

// A formula field View sets on the report's designer.
struct ReportField {
    int number;
    QString text;
};
// The trial balance's period: fields 6 and 7, "Date(2023,4,1)".
std::vector<ReportField> trialBalanceFields(const QDate &from, const QDate &to);
// The negative register's period (field 4), entry kind (18: "2" every entry, "1"
// only those below the figure) and the figure (19); the company lines are the binding's.
std::vector<ReportField> negativeRegisterFields(const QDate &from, const QDate &to, bool everyEntry,
                                                 const QString &belowFigure);
QString negativeRegisterHeading(bool bank);
// The Balance box as the register's figure: a plain number ("-500", "0.5"),
// written back as read; nothing for any other text, which the report would take
// as part of its query.
std::optional<QString> belowFigure(const QString &typed);
QString belowFigureRefused();

// ---- The audit registers and the check list -----------------------------------

// True for the four audit register words.
bool isAuditRegister(const QString &reportPurpose);
// What View sets on the audit register's designer, over the period.
struct AuditLook {
    QString reportName;     // the key and the designer: "PurAuditReg" or "PurAuditRegSum"
    QString title;          // Title
    // Detail: the bill-number heading (BillNoHeading) and whether the two notes of
    // the purchase register's sides (SideNote1, SideNote2) show.
    QString billNoHeading;
    bool sideNotesShown = false;
    // Summary: formula field 4 and the sub-report's field 1, the column it totals,
    // and the total's caption (TotalCaption).
    QString amountField;
    QString totalCaption;
};
AuditLook auditLookOf(const QString &reportPurpose, const QDate &from, const QDate &to);

// The check list's amount box as a plain number: its leading number ("2500.50"
// gives "2500.5"), 0 when the text starts with none.
QString checkListAmount(const QString &typed);
// Fields 4 and 5 (the period, "Date(2023,4,1)") and 6 (the amount).
std::vector<ReportField> checkListFields(const QDate &from, const QDate &to, const QString &amount);
// The record selection: the amount and the period, and with picked accounts only
// the bills whose account carries the mark.
QString checkListSelection(bool pickedAccounts, const QString &mark);
QString checkListTitle(int repSub);

}  // namespace FrmReport1Rules
