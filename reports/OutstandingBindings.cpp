/*
 * Prepares the outstanding and ageing designers from a dialog that is still open and from the work
 * table it has filled. Three bindings hand rows to the designer's tables through feed, which picks
 * the year or the master connection for each query; the other two leave the tables to the
 * designer. The parties wanted are recognised by SelectionMark inside branchstr, either in a query
 * or in a record selection formula. Formula field numbers differ from layout to layout, so the
 * same text may go to field 12 in one binding and field 15 in another.
 */
#include "OutstandingBindings.h"

#include "common/Globals.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlText.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportRegistry.h"
#include "reports/FormulaTexts.h"
#include "reports/ReportBinding.h"
#include "reports/ReportOpener.h"

using FormulaTexts::quoted;
using ReportBinding::setFormula;

namespace OutstandingBindings {

namespace {

ReportDesigner &loggedOn(ReportRegistry &registry, const char *designer)
{
    ReportDesigner &d = registry.designer(QString::fromLatin1(designer));
    ReportBinding::logOn(d);
    return d;
}

// The company's name, address and phones into three fields in a row.
void companyLines(ReportDesigner &d, int first)
{
    setFormula(d, first, quoted(CompName));
    setFormula(d, first + 1, quoted(CompAddress1));
    setFormula(d, first + 2, quoted(CompPhone));
}

// The mark is searched for anywhere in branchstr, so a party is found whatever other text stands
// before or after it.
QString markedLedgers()
{
    return QStringLiteral("SELECT * from master where branchstr like ") + SqlText::like(u"%", SelectionMark, u"%");
}

// One table's source: the query and the connection it must run on. In this document's lists master
// is read from the year connection, ledger, mycomp and PendLetter from the other.
struct Feed {
    bool year;  // MainConn, else Conn
    QString query;
};

// Tables are numbered from 1 in list order, so each list must follow the table order of its
// layout. Moving an entry would hand its rows to a different table.
void feed(ReportDesigner &d, const ReportOpener &opener, std::initializer_list<Feed> tables)
{
    int n = 1;
    for (const Feed &f : tables) {
        Connection &c = f.year ? opener.yearConnection() : opener.masterConnection();
        d.table(n++).setDataSource(TableData::fromQuery(c, f.query));
    }
}

}  // namespace

ReportDesigner &bindOutStandTemp(ReportRegistry &registry, const ReportOpener &opener)
{
    ReportDesigner &d = loggedOn(registry, "OutstandTemp");
    d.setReportTitle(opener.controlText(QStringLiteral("Str1")));
    companyLines(d, 3);
    setFormula(d, 14, quoted(YearRangeText));
    setFormula(d, 15, quoted(opener.controlText(QStringLiteral("reptype"))));
    d.setSectionSuppress(QStringLiteral("Section14"), true);
    d.discardSavedData();
    // The subreport is a designer of its own with its own saved rows; discarding those of the main
    // report is not relied on to clear them.
    d.openSubreport(QStringLiteral("AdvPay")).discardSavedData();
    feed(d, opener,
         {{true, markedLedgers()},
          {false, QStringLiteral("select * from ledger")},
          {false, QStringLiteral("select * from mycomp")},
          {true, QStringLiteral("Select * From Master Inner Join Master as M on M.autotrno=Master.autotrno Where M.branchstr like ")
                     + SqlText::like(u"%", SelectionMark, u"%") + u' ' }});
    return d;
}

ReportDesigner &bindOutStandSum(ReportRegistry &registry, const ReportOpener &opener)
{
    ReportDesigner &d = loggedOn(registry, "OutStandSum");
    d.setReportTitle(opener.controlText(QStringLiteral("Str1")));
    companyLines(d, 2);
    setFormula(d, 14, quoted(opener.controlText(QStringLiteral("reptype"))));
    setFormula(d, 12, quoted(YearRangeText));
    // For a mark M this gives the formula 'M' in {Master.BranchStr}, a test for contained text. No
    // rows are fed here, so the choice of marked parties has to be made by the designer.
    d.setRecordSelectionFormula(quoted(SelectionMark) + QStringLiteral(" in {Master.BranchStr}"));
    d.discardSavedData();
    return d;
}

ReportDesigner &bindOutStandMonSum(ReportRegistry &registry, const ReportOpener &opener)
{
    ReportDesigner &d = loggedOn(registry, "OutStandMonSum");
    feed(d, opener,
         {{true, QStringLiteral("SELECT * from master")},
          {false, QStringLiteral("select * from ledger")},
          {false, QStringLiteral("select * from mycomp")},
          {true, QStringLiteral("select * from master as master_1")}});
    // AdvPay has its own logon and its own table list. Its order here is MyComp, Ledger, MASTER,
    // while the AdvPay of OutStandPend starts with MASTER, so the two lists cannot be swapped.
    ReportDesigner &advances = d.openSubreport(QStringLiteral("AdvPay"));
    ReportBinding::logOn(advances);
    feed(advances, opener,
         {{false, QStringLiteral("SELECT * from MyComp")},
          {false, QStringLiteral("select * from Ledger")},
          {true, QStringLiteral("select * from MASTER")}});
    d.setReportTitle(opener.controlText(QStringLiteral("Str1")));
    companyLines(d, 2);
    setFormula(d, 14, quoted(opener.controlText(QStringLiteral("reptype"))));
    setFormula(d, 12, quoted(YearRangeText));
    d.discardSavedData();
    return d;
}

ReportDesigner &bindOutStandPend(ReportRegistry &registry, const ReportOpener &opener)
{
    ReportDesigner &d = loggedOn(registry, "OutStandPend");
    feed(d, opener,
         {{true, QStringLiteral("SELECT * from master")},
          {false, QStringLiteral("select * from ledger")},
          {false, QStringLiteral("select * from mycomp")},
          {false, QStringLiteral("select * from PendLetter")}});
    ReportDesigner &advances = d.openSubreport(QStringLiteral("AdvPay"));
    ReportBinding::logOn(advances);
    feed(advances, opener,
         {{true, QStringLiteral("select * from MASTER")},
          {false, QStringLiteral("select * from Ledger")},
          {false, QStringLiteral("SELECT * from MyComp")}});
    companyLines(d, 3);
    setFormula(d, 15, quoted(YearRangeText));
    setFormula(d, 14, quoted(opener.controlText(QStringLiteral("reptype"))));
    // Two conditions must both hold: the ledger row is not flagged 1 in AdvPay, and its party
    // carries the mark. The queries above read master and ledger whole, so this formula does the
    // narrowing for the main report.
    d.setRecordSelectionFormula(QStringLiteral(" {Ledger.AdvPay} <> 1 And  ") + quoted(SelectionMark)
                                + QStringLiteral(" in {Master.BranchStr}"));
    d.discardSavedData();
    return d;
}

ReportDesigner &bindAgingRpt(ReportRegistry &registry, const ReportOpener &opener)
{
    ReportDesigner &d = loggedOn(registry, "AgingRpt");
    d.setReportTitle(opener.controlText(QStringLiteral("Str1")));
    companyLines(d, 1);
    setFormula(d, 6, quoted(YearRangeText));
    setFormula(d, 7, quoted(opener.controlText(QStringLiteral("reptype"))));
    setFormula(d, 8, QStringLiteral("''"));
    // The slab limits fill two runs of fields: starts go to 9 to 12 and ends to 14 to 17. For i =
    // 2, Fs3 goes to field 11 and Ts3 to field 16. The texts are passed unquoted, so each must
    // itself be a valid formula expression.
    static const char *starts[4] = {"Fs1", "Fs2", "Fs3", "Fs4"};
    static const char *ends[4] = {"Ts1", "Ts2", "Ts3", "Ts4"};
    for (int i = 0; i < 4; ++i)
        setFormula(d, 9 + i, opener.controlText(QLatin1String(starts[i])));
    // The as-on date goes in as a date-time expression, not as quoted text.
    setFormula(d, 23, FormulaTexts::dateTime(opener.controlDate(QStringLiteral("DTPicker3"))));
    for (int i = 0; i < 4; ++i)
        setFormula(d, 14 + i, opener.controlText(QLatin1String(ends[i])));
    // Field 13 lies between the two runs and repeats the last slab's end, which field 17 also
    // holds.
    setFormula(d, 13, opener.controlText(QStringLiteral("Ts4")));
    d.discardSavedData();
    return d;
}

}  // namespace OutstandingBindings
