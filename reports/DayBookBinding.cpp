/*
 * Readies the daily account book for the viewer by logging its designer on and writing the heading
 * fields.
 */
#include "DayBookBinding.h"

#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportRegistry.h"
#include "reports/LedgerBookBindings.h"
#include "reports/ReportBinding.h"
#include "reports/ReportOpener.h"

namespace DayBookBinding {

ReportDesigner &bindRojmel(ReportRegistry &registry, const ReportOpener &opener)
{
    ReportDesigner &d = registry.designer(QStringLiteral("Rojmel"));
    ReportBinding::logOn(d);
    ReportBinding::setCompanyLines(d);
    ReportBinding::setFormula(d, 4, LedgerBookBindings::periodText(opener.controlDate(QStringLiteral("DTPicker7")),
                                                                   opener.controlDate(QStringLiteral("DTPicker8"))));
    // No table is handed over here, so dropping the saved rows is what makes the designer read its
    // work tables again.
    d.discardSavedData();
    return d;
}

}  // namespace DayBookBinding
