/*
 * Decides what the outstanding dialog shows, accepts and hands to its report, without touching a
 * control or a database. modeOf fixes the mode when the dialog opens, leaveSlabBox judges one slab
 * box at a time, and viewOutputs turns the final choice into a report key, formula fields and
 * titles. The SQL functions return text for the caller to run, clearing before marking.
 */
#include "DtAskRepoRules.h"

#include "lookup/LookupKinds.h"

#include "platform/DateCheckingObject.h"
#include "platform/db/SqlText.h"
#include "reports/FormulaTexts.h"

#include <QRegularExpression>

namespace DtAskRepoRules {

std::optional<Mode> modeOf(const QString &p)
{
    if (p == QLatin1String("D"))
        return Mode{p, QStringLiteral("Out Standing Reports - Debtors "), QStringLiteral("Debetors :"), QStringLiteral("D"), false};
    if (p == QLatin1String("C"))
        return Mode{p, QStringLiteral("Out Standing Reports - Creditors "), QStringLiteral("Creditors :"), QStringLiteral("C"),
                    false};
    // Ageing shares the party kind "D" with the debtors report but keeps its own purpose, so the
    // dialog's tests for purpose "D" do not match it.
    if (p == QLatin1String("Aging"))
        return Mode{p, QStringLiteral("Aging Report"), QStringLiteral("Debtors"), QStringLiteral("D"), true};
    return std::nullopt;
}

// Everything except "C" gives "R", the ageing purpose included. These codes differ from the
// partyKind in Mode and are the ones markKind looks for in FlgType.
QString partyKindOfAll(const QString &reportPurpose)
{
    return reportPurpose == QLatin1String("C") ? QStringLiteral("P") : QStringLiteral("R");
}

// A text that does not parse as day/month/year gives an invalid date, whose year is 0, so the
// result then holds "0" and no error is raised.
QString yearRangeText(const QString &yearStartDate, const QString &yearEndDate)
{
    const QString f = QStringLiteral("dd/MM/yyyy");
    return QString::number(QDate::fromString(yearStartDate, f).year()) + u'-'
           + QString::number(QDate::fromString(yearEndDate, f).year());
}

// From and To alternate, and each From is one day after the To before it, so no day falls between
// two slabs.
SlabBoxes startingSlabs()
{
    return {QStringLiteral("0"), QStringLiteral("15"), QStringLiteral("16"), QStringLiteral("30"),
            QStringLiteral("31"), QStringLiteral("45"), QStringLiteral("46"), QStringLiteral("60")};
}

SlabBoxes loadedSlabMembers()
{
    return startingSlabs();
}

namespace {

// Spaces around the number are allowed; signs, decimals and blanks are not. Six digits cap a value
// at 999999, so the sums in leaveSlabBox cannot overflow.
bool wholeDays(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,6}$"));
    return digits.match(text.trimmed()).hasMatch();
}

}  // namespace

// The index must lie between 0 and 7, as it is not checked. A refusal leaves above and the other
// boxes untouched.
SlabLeave leaveSlabBox(SlabBoxes &boxes, QString &above, int index)
{
    SlabLeave out;
    QString &box = boxes[size_t(index)];
    if (box.isEmpty()) {
        out.accepted = false;
        out.message = QString::fromLatin1(BlankSlab);
        return out;
    }
    if (!wholeDays(box)) {
        out.accepted = false;
        out.message = QString::fromLatin1(ImproperSlab);
        box.clear();
        return out;
    }
    // Rewrites the number in plain form, so " 015 " becomes "15".
    box = QString::number(box.trimmed().toLongLong());
    if (index % 2 == 1) {
        const long long to = box.toLongLong();
        // The last To box has no slab after it; the highest index handled here is 5, which fills
        // boxes 6 and 7.
        if (index < 7) {
            const QString &fromBox = boxes[size_t(index - 1)];
            // A From box without a valid number counts as 0, which makes the width equal to the To
            // value.
            const long long from = wholeDays(fromBox) ? fromBox.trimmed().toLongLong() : 0;
            if (from > to) {
                out.accepted = false;
                out.message = QString::fromLatin1(ImproperSlab);
                box.clear();
                return out;
            }
            // The next slab starts the day after and keeps this one's width.
            boxes[size_t(index + 1)] = QString::number(to + 1);
            // With 0 to 10 in the first slab, the second becomes 11 to 21. Later slabs follow only
            // when their own predecessor is left.
            boxes[size_t(index + 2)] = QString::number(to + 1 + (to - from));
        } else {
            above = QString::number(to + 1);
        }
    }
    return out;
}

QString clearMarks(const QString &mark)
{
    return LookupKinds::clearMarksStatement(QStringLiteral("PartyHelp"), mark);
}

// Appends one character to branchstr, so other marks stay, and running it twice would add the mark
// twice. The mark is only escaped because the quotes around it are in the text, whereas flgType
// gets its quotes from SqlText::quote.
QString markKind(const QString &mark, const QString &flgType)
{
    const QString m = SqlText::escape(mark);
    return QStringLiteral("Update Master set branchstr = if(( branchstr) is not null ,rpad(branchstr,length(branchstr)+1,'") + m
           + QStringLiteral(" ') ,'") + m + QStringLiteral("')where FlgType = ") + SqlText::quote(flgType);
}

QString asOnFormula(const QDate &d)
{
    return FormulaTexts::dateTime(d);
}

ViewOutputs viewOutputs(const Choice &c)
{
    ViewOutputs o;
    const QString asOn = asOnFormula(c.asOn);
    const QString mark = FormulaTexts::quoted(c.mark);
    // The order of the tests is the priority when several boxes are ticked: letter, ageing,
    // summary, monthly, then the plain register.
    if (c.pendingLetter) {
        o.key = QStringLiteral("OutStandPend");
        o.designer = QStringLiteral("OutStandPend");
        o.fields.push_back({o.designer, 14, QStringLiteral("''")});
        o.setsTitle = false;
    } else if (c.ageing) {
        o.key = QStringLiteral("AgingRpt");
        o.designer = QStringLiteral("AgingRpt");
    } else if (c.summary) {
        o.key = QStringLiteral("OutStandSum");
        o.designer = QStringLiteral("OutStandSum");
        o.fields.push_back({o.designer, 19, asOn});
    } else if (c.monthly) {
        o.key = QStringLiteral("OutStandMonSum");
        o.designer = QStringLiteral("OutStandMonSum");
        o.fields.push_back({o.designer, 54, mark});
        o.fields.push_back({o.designer, 55, asOn});
    } else {
        // The key and the designer name differ in one capital letter and serve separate uses: the
        // key goes to ReportName, the designer name to the registry.
        o.key = QStringLiteral("OutStandTemp");
        o.designer = QStringLiteral("OutstandTemp");
        o.fields.push_back({o.designer, 20, mark});
        o.fields.push_back({o.designer, 21, asOn});
    }
    o.tDate = asOn;
    if (o.setsTitle) {
        const QString date = DateCheckingObject::text(c.asOn);
        if (c.ageing) {
            o.title = QStringLiteral(" Aging Report As On ") + date;
        } else {
            const QString middle = c.summary ? QStringLiteral("Summary")
                                   : c.monthly ? QStringLiteral("Monthly Summury ")
                                               : QString();
            o.title = QStringLiteral(" Outstanding Bill Register ") + middle + QStringLiteral(" Report As On ") + date;
        }
        // All is tested first, and "Groupwise " remains for when neither option is set.
        o.reptype = c.companyAll ? QStringLiteral("All") : c.companySelected ? QStringLiteral("Selected") : QStringLiteral("Groupwise ");
    }
    return o;
}

}  // namespace DtAskRepoRules
