/*
 * Feeds the party-wise and item-wise reports from one query. Eight thin bindings pass two choices
 * to bindLines: summary or detail picks the designer, and sale or purchase picks the bill tables.
 * A party key and its matching item key therefore bind alike; the difference between them comes
 * from the dialog's grouping and selection.
 */
#include "PartyItemBindings.h"

#include "common/Globals.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportRegistry.h"
#include "reports/FormulaTexts.h"
#include "reports/ReportBinding.h"
#include "reports/ReportOpener.h"

namespace PartyItemBindings {

namespace {

// Works the same for each key: the designer gets the company texts in fields 3 to 5 and the whole
// line query as table 1. The summary designer alone is logged on.
ReportDesigner &bindLines(ReportRegistry &registry, const ReportOpener &opener, bool summary, bool sale)
{
    ReportDesigner &d = registry.designer(summary ? QStringLiteral("ItemSummary") : QStringLiteral("ItemDetail"));
    if (summary)
        ReportBinding::logOn(d);
    ReportBinding::setFormula(d, 3, FormulaTexts::quoted(CompName));
    ReportBinding::setFormula(d, 4, FormulaTexts::quoted(CompAddress1));
    ReportBinding::setFormula(d, 5, FormulaTexts::quoted(CompPhone));
    d.table(1).setDataSource(opener.yearConnection().openRecordset(linesQuery(sale)));
    d.discardSavedData();
    return d;
}

}  // namespace

// Column positions matter as much as names: itemauto is the 6th and PartyAuto the 17th, so a
// column added before either would shift the dialog's grouping. The joins are inner, so a bill
// without lines gives no row, nor does a line whose party or item is missing from its master
// table.
QString linesQuery(bool sale)
{
    const QString mast = sale ? QStringLiteral("inv_mast") : QStringLiteral("Pur_Mast");
    const QString sub = sale ? QStringLiteral("inv_sub") : QStringLiteral("Pur_sub");
    // %1 stands for the bill table and %2 for the line table, both replaced wherever they occur; a
    // sale reads inv_mast and inv_sub.
    return QStringLiteral("Select %1.autotrno,%1.BillNo,%1.BillDate,i.itemcode,i.itemdesc,%2.itemauto,%2.Qty,%2.Rate,"
                          "%2.Amount,%2.TaxAmt,%2.NetAmount,i.branchstr as itembranchstr,m.branchstr as Partybranchstr,"
                          "%1.BranchStr,m.ac_code,m.ac_name ,%1.PartyAuto  from %1 inner join %2 on %1.Autotrno=%2.MainAuto "
                          "inner join master m on m.autotrno=%1.PartyAuto Inner Join itemmaster i on %2.ItemAuto=i.autotrno;")
        .arg(mast, sub);
}

ReportDesigner &bindPurPartyDet(ReportRegistry &r, const ReportOpener &o) { return bindLines(r, o, false, false); }
ReportDesigner &bindPurItemDet(ReportRegistry &r, const ReportOpener &o) { return bindLines(r, o, false, false); }
ReportDesigner &bindSalePartyDet(ReportRegistry &r, const ReportOpener &o) { return bindLines(r, o, false, true); }
ReportDesigner &bindSaleItemDet(ReportRegistry &r, const ReportOpener &o) { return bindLines(r, o, false, true); }
ReportDesigner &bindPurPartySumm(ReportRegistry &r, const ReportOpener &o) { return bindLines(r, o, true, false); }
ReportDesigner &bindPurItemSumm(ReportRegistry &r, const ReportOpener &o) { return bindLines(r, o, true, false); }
ReportDesigner &bindSalePartySumm(ReportRegistry &r, const ReportOpener &o) { return bindLines(r, o, true, true); }
ReportDesigner &bindSaleItemSumm(ReportRegistry &r, const ReportOpener &o) { return bindLines(r, o, true, true); }

}  // namespace PartyItemBindings
