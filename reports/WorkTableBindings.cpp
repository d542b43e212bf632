/*
 * Binds the stock and depreciation reports to work tables that are already filled. Every public
 * function only chooses a designer name, a query and a style of company lines, and bindTable does
 * the rest: log on, write the company fields, discard saved data, attach the rows. Nothing here
 * fills or filters a table, so a report shows whatever its table holds at that moment.
 */
#include "WorkTableBindings.h"

#include "common/Globals.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportRegistry.h"
#include "reports/FormulaTexts.h"
#include "reports/ReportBinding.h"
#include "reports/ReportOpener.h"

namespace WorkTableBindings {

namespace {

// Sorted by item first, so an item's movements arrive together and in date order. The summary
// query below asks for no order.
const QString DetailQuery = QStringLiteral("select * from ItemDetail ORDER BY ITEMAUTO,BILLDATE,TRANSTYPE,BILLNO");
const QString SummaryQuery = QStringLiteral("select * from itemSummary");

// Chooses what bindTable writes to the company fields; callers that pass nothing get the name,
// address and phone.
enum class CompanyLines { NameAddressPhone, NameRegistration };

ReportDesigner &bindTable(ReportRegistry &registry, const ReportOpener &opener, const QString &designer,
                          const QString &query, CompanyLines lines = CompanyLines::NameAddressPhone)
{
    ReportDesigner &d = registry.designer(designer);
    ReportBinding::logOn(d);
    if (lines == CompanyLines::NameAddressPhone) {
        ReportBinding::setCompanyLines(d);
    } else {
        // In this style only fields 1 and 2 are written; the designer's other fields are left as
        // they are.
        ReportBinding::setFormula(d, 1, FormulaTexts::quoted(CompName));
        ReportBinding::setFormula(d, 2, FormulaTexts::quoted(CompGstNo));
    }
    d.discardSavedData();
    d.table(1).setDataSource(TableData::fromQuery(opener.yearConnection(), query));
    return d;
}

}  // namespace

ReportDesigner &bindItemStkDetail(ReportRegistry &registry, const ReportOpener &opener)
{
    return bindTable(registry, opener, QStringLiteral("ItemStkDetail"), DetailQuery);
}

ReportDesigner &bindItemStkDetailVal(ReportRegistry &registry, const ReportOpener &opener)
{
    return bindTable(registry, opener, QStringLiteral("ItemStkDetailVal"), DetailQuery);
}

ReportDesigner &bindItemStkSumm(ReportRegistry &registry, const ReportOpener &opener)
{
    return bindTable(registry, opener, QStringLiteral("ItemStkSumm"), SummaryQuery);
}

ReportDesigner &bindItemStkSummVal(ReportRegistry &registry, const ReportOpener &opener)
{
    return bindTable(registry, opener, QStringLiteral("ItemStkSummVal"), SummaryQuery);
}

ReportDesigner &bindForm201C(ReportRegistry &registry, const ReportOpener &opener)
{
    return bindTable(registry, opener, QStringLiteral("FORM201C"), SummaryQuery, CompanyLines::NameRegistration);
}

ReportDesigner &bindDepreciation(ReportRegistry &registry, const ReportOpener &opener)
{
    return bindTable(registry, opener, QStringLiteral("rptDepreciation"), QStringLiteral("SELECT * FROM Depreciation"));
}

}  // namespace WorkTableBindings
