/*
 * Prints the document list by giving the designer's first table the rows of one fixed query, read
 * on the opener's year connection.
 */
#include "MasterPrintBindings.h"

#include "common/Globals.h"
#include "reports/ReportOpener.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportRegistry.h"
#include "reports/ReportBinding.h"

namespace MasterPrintBindings {

// The left join keeps a book whose AutoTrNo matches no ledger; its AC_NAME is then null.
const char *const DocumentQuery =
    "select d.CODE, d.Name, d.Ac_Code, m.AC_NAME from DocuMast as d left join Master as m on m.AutoTrNo = d.AutoTrNo "
    "order by d.CODE";

ReportDesigner &bindDocument(ReportRegistry &registry, const ReportOpener &opener)
{
    ReportDesigner &d = registry.designer(QStringLiteral("Document"));
    d.discardSavedData();
    d.table(1).setDataSource(TableData::fromQuery(opener.yearConnection(), QString::fromLatin1(DocumentQuery)));
    ReportBinding::setCompanyLines(d);
    ReportBinding::logOn(d);
    return d;
}

}  // namespace MasterPrintBindings
