/*
 * Prepares the ledger and book designers just before the viewer shows them. Each binding gets its
 * designer through loggedOn, writes into numbered formula fields and returns that same designer by
 * reference, so a field it does not write keeps what the opener put there. The bank and cash books
 * share the designer BCLedger and differ in the heading and in who writes the period. The text
 * helpers return finished formula literals with their quotes, ready for setFormula.
 */
#include "LedgerBookBindings.h"

#include "common/Globals.h"
#include "platform/DateCheckingObject.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportRegistry.h"
#include "reports/FormulaTexts.h"
#include "reports/ReportBinding.h"
#include "reports/ReportOpener.h"

using ReportBinding::setFormula;

namespace LedgerBookBindings {

namespace {

// Both ends of the period are read from the opener's own controls at binding time, so DTPicker1
// and DTPicker2 must hold their final dates before the report is asked for.
QDate fromDate(const ReportOpener &opener) { return opener.controlDate(QStringLiteral("DTPicker1")); }
QDate toDate(const ReportOpener &opener) { return opener.controlDate(QStringLiteral("DTPicker2")); }

// Returns a reference to the registry's designer, not a copy: whatever a binding sets through it
// is on the very object the viewer is given.
ReportDesigner &loggedOn(ReportRegistry &registry, const char *designer)
{
    ReportDesigner &d = registry.designer(QString::fromLatin1(designer));
    ReportBinding::logOn(d);
    return d;
}

// The inner quotes belong to the value. A formula field takes an expression, so a bare Y would not
// be read as text.
const QString Yes = QStringLiteral("'Y'");

}  // namespace

// The line is joined first and quoted once as a whole, which makes it a single text literal.
QString periodText(const QDate &from, const QDate &to)
{
    return FormulaTexts::quoted(QStringLiteral("From Date : ") + DateCheckingObject::text(from)
                                + QStringLiteral("  To Date : ") + DateCheckingObject::text(to));
}

// Differs from periodText in blanks alone: none before the first colon, and one instead of two
// before "To Date".
QString summaryPeriodText(const QDate &from, const QDate &to)
{
    return FormulaTexts::quoted(QStringLiteral("From Date: ") + DateCheckingObject::text(from)
                                + QStringLiteral(" To Date : ") + DateCheckingObject::text(to));
}

// Only the exact text "1" counts as ticked; "0", an empty text or a third state such as "2" gives
// 'N'.
QString flagText(const QString &checkBoxValue)
{
    return checkBoxValue == QLatin1String("1") ? Yes : QStringLiteral("'N'");
}

ReportDesigner &bindGLSimple(ReportRegistry &registry, const ReportOpener &opener)
{
    ReportDesigner &d = loggedOn(registry, "Ledger");
    ReportBinding::setCompanyLines(d);
    setFormula(d, 4, periodText(fromDate(opener), toDate(opener)));
    setFormula(d, 14, flagText(opener.controlText(QStringLiteral("PrnClosing"))));
    setFormula(d, 15, Yes);
    // This switch goes in as a bare number, 1 or 0, unlike the quoted Y and N of fields 14 and 15.
    setFormula(d, 17, opener.controlText(QStringLiteral("chkNextPage")) == QLatin1String("1") ? QStringLiteral("1")
                                                                                                : QStringLiteral("0"));
    d.discardSavedData();
    return d;
}

ReportDesigner &bindSumLed(ReportRegistry &registry, const ReportOpener &opener)
{
    ReportDesigner &d = loggedOn(registry, "SumLed");
    ReportBinding::setCompanyLines(d);
    setFormula(d, 4, summaryPeriodText(fromDate(opener), toDate(opener)));
    setFormula(d, 13, flagText(opener.controlText(QStringLiteral("PrnOpening"))));
    setFormula(d, 14, Yes);
    d.discardSavedData();
    return d;
}

ReportDesigner &bindMonthlyLedger(ReportRegistry &registry, const ReportOpener &opener)
{
    ReportDesigner &d = loggedOn(registry, "MonthlyLedger");
    ReportBinding::setCompanyLines(d);
    setFormula(d, 4, periodText(fromDate(opener), toDate(opener)));
    d.discardSavedData();
    return d;
}

ReportDesigner &bindBankBook(ReportRegistry &registry, const ReportOpener &)
{
    ReportDesigner &d = loggedOn(registry, "BCLedger");
    ReportBinding::setCompanyLines(d);
    // The heading must be written on each binding, because bindCashBook puts its own into field 18
    // of the same designer.
    setFormula(d, 18, QStringLiteral("'Bank Book Register'"));
    setFormula(d, 13, Yes);
    d.discardSavedData();
    return d;
}

ReportDesigner &bindCashBook(ReportRegistry &registry, const ReportOpener &opener)
{
    ReportDesigner &d = loggedOn(registry, "BCLedger");
    d.discardSavedData();
    ReportBinding::setCompanyLines(d);
    setFormula(d, 4, periodText(fromDate(opener), toDate(opener)));
    setFormula(d, 18, QStringLiteral("'Cash Book'"));
    setFormula(d, 13, Yes);
    return d;
}

ReportDesigner &bindDailyBankCash(ReportRegistry &registry, const ReportOpener &)
{
    ReportDesigner &d = loggedOn(registry, "DailyBankCash");
    ReportBinding::setCompanyLines(d);
    setFormula(d, 7, FormulaTexts::quoted(FinYear));
    // The title is plain text and not a formula, so RepPeriod goes in without the quotes that
    // FinYear needs in field 7.
    d.setReportTitle(RepPeriod);
    d.discardSavedData();
    return d;
}

ReportDesigner &bindIntcalc(ReportRegistry &registry, const ReportOpener &opener)
{
    ReportDesigner &d = loggedOn(registry, "Intcalc");
    ReportBinding::setCompanyLines(d);
    setFormula(d, 15, Yes);
    setFormula(d, 4, periodText(fromDate(opener), toDate(opener)));
    d.discardSavedData();
    return d;
}

ReportDesigner &bindLedgerNeg(ReportRegistry &registry, const ReportOpener &)
{
    ReportDesigner &d = loggedOn(registry, "LedgerNeg");
    d.discardSavedData();
    return d;
}

}  // namespace LedgerBookBindings
