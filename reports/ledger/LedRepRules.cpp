/*
 * Turns the purpose, dates and boxes of the ledger report dialog into plain values: screen
 * switches, SQL text, report keys and formula fields. Nothing here runs a statement or touches a
 * control; the caller executes and applies what it gets back. modeOf settles a Kind first, and
 * most of the other functions branch on it. The marking statements append to branchstr, so a
 * clearing statement belongs before them, or a row already marked would carry the mark twice.
 */
#include "LedRepRules.h"

#include "common/SqlLiterals.h"
#include "platform/DateCheckingObject.h"
#include "platform/db/SqlText.h"
#include "reports/FormulaTexts.h"

namespace LedRepRules {

namespace {

// RPAD to one character more than the present length appends just the first character of the pad
// text, so marks already in branchstr survive: "AB" with mark "C" becomes "ABC". A null branchstr
// gets the mark itself. The text ends without a where clause, which lets markAllLedgers add one.
QString padStatement(const QString &table, const QString &mark)
{
    return QStringLiteral("Update ") + table +
           QStringLiteral(" set branchstr = if(( branchstr) is not null ,rpad(branchstr,length(branchstr)+1,'") +
           SqlText::escape(mark) + QStringLiteral(" ') ,'") + SqlText::escape(mark) + QStringLiteral("')");
}

}  // namespace

Mode modeOf(const QString &p)
{
    Mode m;
    struct Row { const char *purpose; Kind kind; const char *heading; };
    // The match is exact and case-sensitive: "bank book" finds no row and ends with the defaults.
    static const Row rows[] = {
        {"General Ledger", Kind::General, "General Ledger"},
        {"Summary Ledger", Kind::Summary, "Summary Ledger"},
        {"Intcalc", Kind::Interest, "Interest Calculation"},
        {"Bank Book", Kind::BankBook, "Bank Book Register"},
        {"Cash Book", Kind::CashBook, "Cash Book Register"},
        {"DailyBank", Kind::DailyBank, "Daily Bank Book"},
        {"DailyCash", Kind::DailyCash, "Daily Cash Book"},
        {"Bank ReconC", Kind::ReconC, "Bank Reconsilation List - Cleared"},
        {"Bank ReconU", Kind::ReconU, "Bank Reconsilation List - Uncleared"},
        {"J/V", Kind::Journal, "Journal Report"},
    };
    for (const Row &r : rows) {
        if (p != QLatin1String(r.purpose))
            continue;
        m.kind = r.kind;
        m.heading = QString::fromLatin1(r.heading);
        m.ledgerPanel = r.kind != Kind::Journal;
        switch (r.kind) {
        case Kind::Interest:
            m.showInterest = true;
            break;
        case Kind::General:
            m.showClosing = true;
            m.showNextPage = true;
            m.showOpening = m.showMonth = false;
            break;
        case Kind::Summary:
            m.showOpening = m.showMonth = true;
            m.showClosing = false;
            break;
        case Kind::Journal:
            break;
        // Bank, cash, daily and reconciliation modes land here; showNextPage keeps its default of
        // false.
        default:
            m.showClosing = m.showOpening = m.showMonth = false;
            m.showGroups = false;
            break;
        }
        // The design hides the closing, opening and next-page boxes until a mode shows them.
        if (r.kind == Kind::Interest)
            m.showClosing = m.showOpening = false;
        return m;
    }
    // An unknown purpose gets Kind::None, no heading and no ledger panel, while the closing,
    // opening, month and group switches stay true.
    return m;
}

bool isBankMode(Kind k) { return k == Kind::BankBook || k == Kind::DailyBank || k == Kind::ReconC || k == Kind::ReconU; }
bool isCashMode(Kind k) { return k == Kind::CashBook || k == Kind::DailyCash; }
bool isReconciliation(Kind k) { return k == Kind::ReconC || k == Kind::ReconU; }

// monthWise matters for Summary alone. The two daily modes share one key, and Kind::None yields an
// empty one.
QString reportKey(Kind k, bool monthWise)
{
    switch (k) {
    case Kind::General: return QStringLiteral("GLSimple");
    case Kind::Summary: return monthWise ? QStringLiteral("MonthlyLedger") : QStringLiteral("SumLed");
    case Kind::Interest: return QStringLiteral("Intcalc");
    case Kind::BankBook: return QStringLiteral("BankBook");
    case Kind::CashBook: return QStringLiteral("CashBook");
    case Kind::DailyBank:
    case Kind::DailyCash: return QStringLiteral("DailyBankCash");
    case Kind::ReconC: return QStringLiteral("Bank ReconC");
    case Kind::ReconU: return QStringLiteral("Bank ReconU");
    case Kind::Journal: return QStringLiteral("J/V");
    case Kind::None: break;
    }
    return QString();
}

QString clearLedgerMarks(const QString &mark, Kind k)
{
    // REPLACE takes out every occurrence of the mark, so a doubled one goes as well, while other
    // marks in the same branchstr stay.
    QString s = QStringLiteral("Update Master set branchstr = replace (branchstr,'") + SqlText::escape(mark) +
                QStringLiteral("','') where branchstr like ") + SqlText::like(u"%", mark, u"%");
    // Joined with AND because the where clause is already open. Only cash modes narrow the
    // clearing; the bank modes clear the mark from ledgers of any flgtype.
    if (isCashMode(k))
        s += QStringLiteral(" AND flgtype='C'");
    return s;
}

QString clearGroupMarks(const QString &mark)
{
    return QStringLiteral("Update category set branchstr = replace (branchstr,'") + SqlText::escape(mark) +
           QStringLiteral("','') where branchstr like ") + SqlText::like(u"%", mark, u"%");
}

QString markAllGroups(const QString &mark) { return padStatement(QStringLiteral("Category"), mark); }

QString markAllLedgers(const QString &mark, Kind k)
{
    // padStatement leaves the where clause open to the caller, so kinds that are neither bank nor
    // cash mark every row of Master.
    QString s = padStatement(QStringLiteral("Master"), mark);
    if (isBankMode(k))
        s += QStringLiteral(" where flgtype='B'");
    else if (isCashMode(k))
        s += QStringLiteral(" where flgtype='C'");
    return s;
}

QString boxNumber(const QString &text) { return Leading_Number(text); }

int firstNegativeInterestBox(const QStringList &texts)
{
    // Looks at three boxes at most and accepts a shorter list. Zero passes: "0", "-2", "30"
    // returns 1.
    for (int i = 0; i < 3 && i < texts.size(); ++i)
        if (Leading_Number(texts.at(i)).toDouble() < 0)
            return i;
    return -1;
}

QString interestMessage(int box)
{
    switch (box) {
    case 0: return QStringLiteral("Please Insert Credit Interest Rate");
    case 1: return QStringLiteral("Please Insert Debit Interest Rate");
    // Any index other than 0 or 1 ends here, -1 included, so ask for a message only after a box
    // has failed.
    default: return QStringLiteral("Please Insert No Of Days");
    }
}

ViewOutputs viewOutputs(Kind k, const QDate &from, const QDate &to, bool monthWise, const QStringList &interestTexts)
{
    ViewOutputs o;
    o.key = reportKey(k, monthWise);
    const QString bc = QStringLiteral("BCLedger");
    switch (k) {
    case Kind::Interest: {
        const QString d = QStringLiteral("Intcalc");
        o.fields.push_back({d, 18, FormulaTexts::date(from)});
        o.fields.push_back({d, 24, FormulaTexts::date(to)});
        // value() gives an empty string for a missing entry, so a short list cannot read past its
        // end.
        o.fields.push_back({d, 20, boxNumber(interestTexts.value(0))});
        o.fields.push_back({d, 21, boxNumber(interestTexts.value(1))});
        o.fields.push_back({d, 27, boxNumber(interestTexts.value(2))});
        break;
    }
    case Kind::BankBook:
        o.fields.push_back({bc, 4, FormulaTexts::quoted(QStringLiteral("Range From Date : ") + DateCheckingObject::text(from)
                                                        + QStringLiteral("  To Date : ") + DateCheckingObject::text(to))});
        // The bank book needs the two date fields of the cash book as well, three fields in all.
        [[fallthrough]];
    case Kind::CashBook:
        o.fields.push_back({bc, 19, FormulaTexts::dateTime(from)});
        o.fields.push_back({bc, 20, FormulaTexts::dateTime(to)});
        break;
    case Kind::DailyBank:
    case Kind::DailyCash:
        o.repPeriod =
            QStringLiteral("From ") + DateCheckingObject::text(from) + QStringLiteral(" To ") + DateCheckingObject::text(to);
        break;
    // The remaining kinds hand over their key alone.
    default:
        break;
    }
    return o;
}

}  // namespace LedRepRules
