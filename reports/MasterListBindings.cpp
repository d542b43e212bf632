/*
 * Prints three master lists, each from a fixed query without parameters. A binding drops the rows
 * the designer saved, gives its first table the query's rows from the opener's year connection,
 * then fills the company lines and logs the designer on.
 */
#include "MasterListBindings.h"

#include "common/Globals.h"
#include "reports/ReportOpener.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportRegistry.h"
#include "reports/ReportBinding.h"

namespace MasterListBindings {

const char *const FormMasQuery =
    "select Code,Name,TFlag1,TPer1,TFlag2,TPer2,TFlag3,TPer3,Tot_Per from FormMast Where ExciseFlg=1 order by autotrno";

ReportDesigner &bindFormMas(ReportRegistry &registry, const ReportOpener &opener)
{
    ReportDesigner &d = registry.designer(QStringLiteral("FormMas"));
    d.discardSavedData();
    d.table(1).setDataSource(TableData::fromQuery(opener.yearConnection(), QString::fromLatin1(FormMasQuery)));
    ReportBinding::setCompanyLines(d);
    ReportBinding::logOn(d);
    return d;
}

// The left join keeps an item whose taxAuto matches no form, with a null Name; an inner join would
// drop it from the list. The query itself fixes no row order.
const char *const ItemMasterQuery =
    "select ItemCode,Itemdesc,FormmAst.Name,OpRate from ItemMaster LEFT Join FormMast on "
    "FormMast.Autotrno=itemmaster.taxAuto";

ReportDesigner &bindItemMaster(ReportRegistry &registry, const ReportOpener &opener)
{
    ReportDesigner &d = registry.designer(QStringLiteral("ItemMaster"));
    d.discardSavedData();
    d.table(1).setDataSource(TableData::fromQuery(opener.yearConnection(), QString::fromLatin1(ItemMasterQuery)));
    ReportBinding::setCompanyLines(d);
    ReportBinding::logOn(d);
    return d;
}

// The table master is joined twice, as a for the account and p for the party. Both supply a column
// Ac_Name, so the aliases AcName and PartyName keep the two apart. A series with a null Srno is
// left out, since a comparison with null is not true.
const char *const BillSeriesQuery =
    "select billsrno.Srno, billsrno.LastNo, a.Ac_Name as AcName, p.Ac_Name as PartyName from billsrno "
    "left join master a on billsrno.ac_code = a.AutoTrNo left join master p on billsrno.p_code = p.AutoTrNo "
    "where billsrno.Srno <> '' order by billsrno.Srno";

ReportDesigner &bindBillSeries(ReportRegistry &registry, const ReportOpener &opener)
{
    ReportDesigner &d = registry.designer(QStringLiteral("BillSeries"));
    d.discardSavedData();
    d.table(1).setDataSource(TableData::fromQuery(opener.yearConnection(), QString::fromLatin1(BillSeriesQuery)));
    ReportBinding::setCompanyLines(d);
    ReportBinding::logOn(d);
    return d;
}

}  // namespace MasterListBindings
