/*
 * Fills the report designers for the voucher prints, the bank receipt and the journal. Each bind
 * function gets its designer by name from the registry, reads the operator's entries from the
 * opener's controls, writes the numbered formula fields, logs the designer on and discards its
 * saved data before returning it. The two voucher prints share one designer and one field writer
 * and differ in where the number range comes from. The journal alone is handed its rows here, by
 * its own query on the year connection.
 */
#include "VoucherPrintBindings.h"

#include "common/Globals.h"
#include "common/SqlLiterals.h"
#include "common/YearContext.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportRegistry.h"
#include "reports/FormulaTexts.h"
#include "reports/ReportBinding.h"
#include "reports/ReportOpener.h"

using ReportBinding::setFormula;

namespace VoucherPrintBindings {

// The left join keeps a line whose code matches no ledger, with a null account name. There is no
// date condition: the period reaches the designer through fields 9 and 10.
const char *const JournalQuery =
    "select Mast_trm.amount,Mast_trm.tr_no,Mast_trm.tr_des,Mast_trm.autotrno,Mast_trm.tr_date,Mast_trm.typetra,"
    "Mast_trm.mtr_no,Mast_trm.crdb,m.ac_code,m.ac_name from Mast_trm left join master as m on m.autotrno=Mast_trm.code;";

namespace {

// A voucher number as a bare number: the value the box's text starts with, 0 for none.
QString bareNumber(const QString &boxText)
{
    return Leading_Number(boxText);
}

// Fields 1 to 5 and 8 to 11 of Voucher, in their order; fields 6 and 7 keep theirs.
void setVoucherFields(ReportDesigner &d, const YearContext &context, const QString &type, const QString &documentType,
                      const QString &firstNumber, const QString &lastNumber)
{
    ReportBinding::setCompanyLines(d);
    setFormula(d, 4, FormulaTexts::quoted(type));
    setFormula(d, 5, FormulaTexts::quoted(documentType));
    // Fields 8 and 9 go in unquoted, so the designer's formulas see numbers where fields 4 and 5
    // give them text.
    setFormula(d, 8, bareNumber(firstNumber));
    setFormula(d, 9, bareNumber(lastNumber));
    setFormula(d, 10, FormulaTexts::quoted(context.user.name + u' '));
    setFormula(d, 11, yearLabel(context));
}

// "date( 2024,04,05)": the date's short-date text cut into year, month and day,
// so month and day keep their leading zeros.
QString journalDate(const QDate &d)
{
    // The cuts rely on a ten-character text with the day first: "05/04/2024" gives 2024, 04 and
    // 05.
    const QString t = DateCheckingObject::text(d);
    return QStringLiteral("date( ") + t.mid(6, 4) + u',' + t.mid(3, 2) + u',' + t.mid(0, 2) + u')';
}

}  // namespace

QString yearLabel(const YearContext &context)
{
    const int year = DateCheckingObject::parse(context.yearStartDate).year();
    // The second year comes from the short year, not from the start date: "24" gives 25.
    const QString nextYear = DateChecker.numberText(Leading_Number(context.yearShort).toInt() + 1, 2);
    return FormulaTexts::quoted(QStringLiteral("(YEAR - ") + FormulaTexts::signedNumber(year) + u'/' + nextYear + u')');
}

ReportDesigner &bindVoucher(ReportRegistry &registry, const ReportOpener &opener)
{
    ReportDesigner &d = registry.designer(QStringLiteral("Voucher"));
    ReportBinding::logOn(d);
    // One voucher: the number shown is both the first and the last.
    const QString number = opener.controlText(QStringLiteral("MyTrno"));
    setVoucherFields(d, YearContext::current(), opener.controlText(QStringLiteral("Text1(0)")),
                     opener.controlText(QStringLiteral("Text1(1)")), number, number);
    d.discardSavedData();
    return d;
}

ReportDesigner &bindPrintVoue(ReportRegistry &registry, const ReportOpener &opener)
{
    ReportDesigner &d = registry.designer(QStringLiteral("Voucher"));
    d.discardSavedData();
    setVoucherFields(d, YearContext::current(), opener.controlText(QStringLiteral("Text1(0)")),
                     opener.controlText(QStringLiteral("Text1(1)")), opener.controlText(QStringLiteral("Text1(2)")),
                     opener.controlText(QStringLiteral("Text1(3)")));
    ReportBinding::logOn(d);
    return d;
}

ReportDesigner &bindBank(ReportRegistry &registry, const ReportOpener &opener)
{
    ReportDesigner &d = registry.designer(QStringLiteral("BankTran"));
    ReportBinding::logOn(d);
    ReportBinding::setCompanyLines(d);
    // The voucher key is text, so it is quoted, unlike the voucher numbers of the other prints.
    setFormula(d, 4, FormulaTexts::quoted(opener.controlText(QStringLiteral("Rep_AutoTrnNo"))));
    setFormula(d, 6, FormulaTexts::quoted(SelectionMark));
    d.discardSavedData();
    return d;
}

ReportDesigner &bindJournal(ReportRegistry &registry, const ReportOpener &opener)
{
    ReportDesigner &d = registry.designer(QStringLiteral("Journal"));
    d.discardSavedData();
    // Rows of the whole year are handed over, so changing the period alters only the fields set
    // below, not this query.
    d.table(1).setDataSource(TableData::fromQuery(opener.yearConnection(), QString::fromLatin1(JournalQuery)));
    const QDate from = opener.controlDate(QStringLiteral("DTPicker3"));
    const QDate to = opener.controlDate(QStringLiteral("DTPicker4"));
    ReportBinding::setCompanyLines(d);
    setFormula(d, 4, FormulaTexts::quoted(QStringLiteral("From Date : ") + DateCheckingObject::text(from)
                                          + QStringLiteral("  To Date : ") + DateCheckingObject::text(to)));
    // Left unquoted so that the designer evaluates date( ... ) as a date; field 4 holds the same
    // period as text to read.
    setFormula(d, 9, journalDate(from));
    setFormula(d, 10, journalDate(to));
    ReportBinding::logOn(d);
    return d;
}

}  // namespace VoucherPrintBindings
