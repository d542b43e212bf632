#include "AuditRegisterBindings.h"

#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportRegistry.h"
#include "reports/ReportBinding.h"
#include "reports/ReportOpener.h"

namespace AuditRegisterBindings {

const char *const PartywiseLedgerQuery = "select Autotrno,Ac_Code,Ac_Name,F_City,Mobile,Cl_Bal,Ct_Code from Master Where "
                                         "Ct_Code in (4,11,22) and Cl_Bal > 0  order by Ac_Code";
const char *const LedgerQuery = "Select * From Ledger Order By Party,Fd_date,trno";

namespace {

ReportDesigner &bindList(ReportRegistry &registry, const QString &name, Connection &connection, const char *query)
{
    ReportDesigner &d = registry.designer(name);
    ReportBinding::logOn(d);
    ReportBinding::setCompanyLines(d);
    d.table(1).setDataSource(TableData::fromQuery(connection, QString::fromLatin1(query)));
    d.discardSavedData();
    return d;
}

}  // namespace

ReportDesigner &bindPartywiseLedger(ReportRegistry &registry, const ReportOpener &opener)
{
    return bindList(registry, QStringLiteral("PartywiseLedger"), opener.yearConnection(), PartywiseLedgerQuery);
}

ReportDesigner &bindRecFormPen(ReportRegistry &registry, const ReportOpener &opener)
{
    return bindList(registry, QStringLiteral("RecFormPen"), opener.masterConnection(), LedgerQuery);
}

}  // namespace AuditRegisterBindings
