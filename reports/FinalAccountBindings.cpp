/*
 * Binds the final account reports: trial balances, trading account, balance sheet, group balances
 * and outstanding balances. Each binding fetches its designer, logs it on, sets the sources and
 * formula fields it needs and drops saved rows before returning it. The opening and closing trials
 * share one designer and tell it which they are through formula field 4. Some queries join tables
 * of both databases, so they prefix the one outside their own connection with the name held in a
 * global.
 */
#include "FinalAccountBindings.h"

#include "common/Globals.h"
#include "platform/Decimal.h"
#include "platform/DateCheckingObject.h"
#include "platform/db/Connection.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportRegistry.h"
#include "reports/FormulaTexts.h"
#include "reports/ReportBinding.h"
#include "reports/ReportOpener.h"

using ReportBinding::setFormula;

namespace FinalAccountBindings {

// FinalRepo is read whole and in no set order, so any sorting is left to the report.
const char *const GroupwiseQuery = "Select * From FinalRepo";
// Sums what is still unpaid over a party's bills: 500 billed with 200 received and 300 with 300
// received give 300. The ledger's closing balance stands beside it without its sign. Parties with
// no row in A_MAST do not appear.
const char *const OutstandingQuery =
    "SELECT M.AC_CODE,M.AC_NAME,PARTY,SUM(BILL_AMT-REC_AMT) AS OUTSTANDBAL ,ABS(MASTER.CL_BAL) as CL_BAL,M.FLGTYPE,"
    "M.BRANCHSTR FROM A_MAST INNER JOIN MASTER ON A_MAST.PARTY=MASTER.AUTOTRNO INNER JOIN MASTER M ON "
    "M.AUTOTRNO=MASTER.AUTOTRNO GROUP BY PARTY ;";
// The sheet prints a ledger's code, name, group, kind and balance: only those
// columns are read, not every column of every ledger twice.
const char *const SheetLedgersQuery = "Select AutoTrNo, AC_CODE, AC_NAME, CT_CODE, FLGTYPE, OP_BAL, CL_BAL from Master";
const char *const SheetGroupsQuery = "Select * from Category";

namespace {

// The year is taken from YearStartDate on each call, so the headings follow a change of the
// working year.
int startYear()
{
    return DateCheckingObject::parse(YearStartDate).year();
}

// "2024-2025": the years as they are read, without the blank a sign would take.
QString yearPair()
{
    // The second year is the first plus one; the year's end date is not consulted.
    const int y = startYear();
    return QString::number(y) + u'-' + QString::number(y + 1);
}

// The order of columns matters: bindClosingSimple reads partybranchstr by its position, 8 counting
// from 0. Add new columns after it.
QString trialColumns()
{
    return QStringLiteral("select c.autotrno,c.ct_code,c.ct_name,master.op_bal,master.cl_bal,master.ac_code,master.ac_name,"
                          "c.branchstr,master.branchstr as partybranchstr from master ");
}

// Accepts "1" or "True" in any case; everything else, an empty text included, counts as not
// ticked.
bool ticked(const QString &value)
{
    return value == QLatin1String("1") || value.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}

}  // namespace

// The single quotes are part of the result, which makes it a complete formula text. Set it as it
// is, without FormulaTexts::quoted.
QString financialYearText()
{
    return QStringLiteral("'Financial Year [") + yearPair() + QStringLiteral("]'");
}

QString forTheYearText()
{
    return QStringLiteral("'For the Year : ") + yearPair() + u'\'';
}

// Every ledger, as the closing one: a ledger of no known group (the layout lists
// it under "WITHOUT GROUP") has its opening too, and the sides agree.
QString trialQuery()
{
    return trialColumns() + QStringLiteral("left join ") + MasterDbName
           + QStringLiteral(".category as c on c.autotrno=master.ct_code order by master.ac_CODE");
}

// Yields the same columns, ledgers and order as trialQuery.
QString closingTrialQuery()
{
    return trialColumns() + QStringLiteral(" left join ") + MasterDbName
           + QStringLiteral(".category as c on c.autotrno=master.ct_code order by master.ac_code");
}

// Runs on the master connection, so the year's ledger table needs the YearDb prefix. A ledger
// without a row in templedger stays, with Null credit and debit, but one missing from the year's
// master is dropped by the inner join.
QString dateWiseQuery()
{
    return QStringLiteral("select tempmast.ac_code,tempmast.ac_name,tempmast.balance,templedger.Credit,templedger.Debit,"
                          "m.BranchStr,category.AutoTrNo as ct_code,category.CT_NAME from tempmast left join templedger  on "
                          "tempmast.party= templedger.party inner join ")
           + YearDb
           + QStringLiteral(".master m on tempmast.party=m.AutoTrNo left join category on m.ct_code=category.AutoTrNo ");
}

ReportDesigner &bindTrial(ReportRegistry &registry, const ReportOpener &opener)
{
    ReportDesigner &d = registry.designer(QStringLiteral("Trial"));
    ReportBinding::logOn(d);
    ReportBinding::setCompanyLines(d);
    // The mark 'O' asks the shared Trial designer for the opening figures, where bindClosingSimple
    // writes 'C'. Both bindings rewrite fields 4, 10 and 11 and table 1, so neither shows what the
    // other left.
    setFormula(d, 4, QStringLiteral("'O'"));
    setFormula(d, 10, FormulaTexts::quoted(SelectionMark));
    setFormula(d, 11, financialYearText());
    d.table(1).setDataSource(TableData::fromQuery(opener.yearConnection(), trialQuery()));
    d.discardSavedData();
    return d;
}

ReportDesigner &bindClosingSimple(ReportRegistry &registry, const ReportOpener &opener)
{
    ReportDesigner &d = registry.designer(QStringLiteral("Trial"));
    ReportBinding::logOn(d);
    TableData rows = TableData::fromQuery(opener.yearConnection(), closingTrialQuery());
    // The marks of the first ledger in code order pick the groups.
    const QString firstMarks = rows.rowCount == 0 ? QString() : rows.value(0, 8).displayText();
    // The rows are moved into the designer, so the first ledger's marks have to be read before
    // this line.
    d.table(1).setDataSource(std::move(rows));
    ReportBinding::setCompanyLines(d);
    setFormula(d, 4, QStringLiteral("'C'"));
    setFormula(d, 10, FormulaTexts::quoted(firstMarks));
    setFormula(d, 11, financialYearText());
    d.discardSavedData();
    return d;
}

// The opener is unused, since this designer gets no table here; the parameter keeps the signature
// common to the bindings.
ReportDesigner &bindTradSim(ReportRegistry &registry, const ReportOpener &)
{
    ReportDesigner &d = registry.designer(QStringLiteral("FSimple"));
    ReportBinding::logOn(d);
    ReportBinding::setCompanyLines(d);
    setFormula(d, 4, financialYearText());
    setFormula(d, 5, QStringLiteral("0"));
    d.discardSavedData();
    return d;
}

ReportDesigner &bindBalSim(ReportRegistry &registry, const ReportOpener &opener)
{
    ReportDesigner &d = registry.designer(QStringLiteral("BalSim"));
    ReportBinding::logOn(d);
    ReportBinding::setCompanyLines(d);
    setFormula(d, 4, forTheYearText());
    // Either amount above zero turns the sheet on: Cr_Amt 0 with Db_Amt 1500 writes 1, while two
    // zeros write 0.
    const bool sheet = Decimal::fromText(opener.controlText(QStringLiteral("Cr_Amt"))).sign() > 0
                       || Decimal::fromText(opener.controlText(QStringLiteral("Db_Amt"))).sign() > 0;
    setFormula(d, 5, sheet ? QStringLiteral("1") : QStringLiteral("0"));
    setFormula(d, 10, ticked(opener.controlText(QStringLiteral("Check1"))) ? QStringLiteral("True") : QStringLiteral("False"));
    ReportDesigner &sheetReport = d.openSubreport(QStringLiteral("CrDbSheet"));
    // The sheet's first and third tables are the same ledgers: read once, shared.
    const auto ledgers =
        std::make_shared<const TableData>(TableData::fromQuery(opener.yearConnection(), QString::fromLatin1(SheetLedgersQuery)));
    sheetReport.table(1).setDataSource(ledgers);
    sheetReport.table(2).setDataSource(
        TableData::fromQuery(opener.masterConnection(), QString::fromLatin1(SheetGroupsQuery)));
    sheetReport.table(3).setDataSource(ledgers);
    d.discardSavedData();
    // The subreport is cleared separately from its parent so that its saved rows go too.
    sheetReport.discardSavedData();
    return d;
}

ReportDesigner &bindDateWiseTrialBal(ReportRegistry &registry, const ReportOpener &opener)
{
    ReportDesigner &d = registry.designer(QStringLiteral("DateWiseTrialBal"));
    ReportBinding::logOn(d);
    d.table(1).setDataSource(TableData::fromQuery(opener.masterConnection(), dateWiseQuery()));
    // This layout has its own field order, with the selection mark first and the company after it,
    // so the texts are written singly and not through setCompanyLines.
    setFormula(d, 1, FormulaTexts::quoted(SelectionMark));
    setFormula(d, 2, FormulaTexts::quoted(CompName));
    setFormula(d, 3, FormulaTexts::quoted(CompAddress1));
    d.discardSavedData();
    return d;
}

ReportDesigner &bindGroupwiseBal(ReportRegistry &registry, const ReportOpener &opener)
{
    ReportDesigner &d = registry.designer(QStringLiteral("GroupwiseBal"));
    ReportBinding::logOn(d);
    d.table(1).setDataSource(TableData::fromQuery(opener.masterConnection(), QString::fromLatin1(GroupwiseQuery)));
    setFormula(d, 1, FormulaTexts::quoted(CompName));
    setFormula(d, 2, FormulaTexts::quoted(CompAddress1));
    setFormula(d, 3, FormulaTexts::quoted(CompPan));
    // The year heading sits in field 8 on this layout, unlike field 4 on the balance sheet.
    setFormula(d, 8, forTheYearText());
    d.discardSavedData();
    return d;
}

// Sets no formula field; the query's rows are all this binding supplies.
ReportDesigner &bindOutStanLedClBal(ReportRegistry &registry, const ReportOpener &opener)
{
    ReportDesigner &d = registry.designer(QStringLiteral("OutStanLedClBal"));
    ReportBinding::logOn(d);
    d.table(1).setDataSource(TableData::fromQuery(opener.yearConnection(), QString::fromLatin1(OutstandingQuery)));
    d.discardSavedData();
    return d;
}

}  // namespace FinalAccountBindings
