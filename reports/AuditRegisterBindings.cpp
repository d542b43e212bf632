/*
 * Binds the list reports of one dialog to their data for the viewer. Each public function names a
 * designer and a query and leaves the work to bindList, which fetches the designer from the
 * registry, logs it on, hands it the query's rows and returns it. Reports over the ledgers and
 * bills read the opener's year connection, while those over the work table Ledger read its master
 * connection. That work table must already be filled when a binding runs, because the rows are
 * read at once.
 */
#include "AuditRegisterBindings.h"

#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportRegistry.h"
#include "reports/ReportBinding.h"
#include "reports/ReportOpener.h"

#include "common/Globals.h"

namespace AuditRegisterBindings {

// The header declares this name extern, and including it here is what gives the constant external
// linkage; a const pointer at namespace scope is otherwise private to its file.
const char *const PartywiseLedgerQuery = "select Autotrno,Ac_Code,Ac_Name,F_City,Mobile,Cl_Bal,Ct_Code from Master Where "
                                         "Ct_Code in (4,11,22) and Cl_Bal > 0  order by Ac_Code";
// Rows come party by party, then by date and trno within a party. The detail, summary and form
// registers share this text, so a change of order reaches all three.
const char *const LedgerQuery = "Select * From Ledger Order By Party,Fd_date,trno";

namespace {

// Pass companyLines as false when the caller's designer already carries its texts, because
// setCompanyLines would write into its formula fields again.
ReportDesigner &bindList(ReportRegistry &registry, const QString &name, Connection &connection, const QString &query,
                         bool companyLines = true)
{
    ReportDesigner &d = registry.designer(name);
    ReportBinding::logOn(d);
    if (companyLines)
        ReportBinding::setCompanyLines(d);
    d.table(1).setDataSource(TableData::fromQuery(connection, query));
    // Rows saved from an earlier run are dropped after the new source is set, so the viewer shows
    // this query's rows.
    d.discardSavedData();
    return d;
}

// A bill's consignee stands for its party where the bill names one that is a
// ledger: a bill whose consignee is Null or gone is listed under its party, not
// under an empty name.
const char *const PurchaseCheckListQuery =
    "Select P.Autotrno,PartyBillNo as BillNo,BillDate,if(c1.Autotrno is null, m1.ac_Name,c1.Ac_Name) as ac_Name,"
    "m.Branchstr,if(c1.Autotrno is null, m1.ac_code,c1.Ac_code) as ac_code,NetAmount From Pur_Mast P Inner Join Master m "
    "On M.Autotrno=p.AcAuto Inner Join Master m1 On M1.Autotrno=p.PartyAuto  LEFT JOIN Master c1 On "
    "c1.Autotrno=p.ConsigneeAuto Order by BillDate,bILLnO";
// Gives the same column names in the same order as the purchase query, so one designer serves
// both. Here m is the bill's account, m1 its party and c1 its consignee; account and party are
// inner joins, so a bill lacking either is left out.
const char *const SaleCheckListQuery =
    "Select P.Autotrno,BillNo,BillDate,if(c1.Autotrno is null, m1.ac_Name,c1.Ac_Name) as ac_Name,m.Branchstr,"
    "if(c1.Autotrno is null, m1.ac_code,c1.Ac_code) as ac_code,NetAmount From Inv_Mast P Inner Join Master m On "
    "M.Autotrno=p.ACAuto Inner Join Master m1 On M1.Autotrno=p.PartyAuto  LEFT JOIN Master c1 On "
    "c1.Autotrno=p.ConsigneeAuto Order by BillNo";

}  // namespace

ReportDesigner &bindPartywiseLedger(ReportRegistry &registry, const ReportOpener &opener)
{
    return bindList(registry, QStringLiteral("PartywiseLedger"), opener.yearConnection(),
                    QString::fromLatin1(PartywiseLedgerQuery));
}

// Leaves out the company lines, since the dialog has already written the designer's texts.
ReportDesigner &bindPurAuditReg(ReportRegistry &registry, const ReportOpener &opener)
{
    return bindList(registry, QStringLiteral("PurAuditReg"), opener.masterConnection(), QString::fromLatin1(LedgerQuery), false);
}

ReportDesigner &bindPurAuditRegSum(ReportRegistry &registry, const ReportOpener &opener)
{
    ReportDesigner &d = bindList(registry, QStringLiteral("PurAuditRegSum"), opener.masterConnection(),
                                 QString::fromLatin1(LedgerQuery), false);
    // The against-ledger summary reads this run's rows, not the last run's.
    d.openSubreport(QStringLiteral("PurAuditSum.rpt")).discardSavedData();
    return d;
}

// Only 1 selects the purchase bills; every other value, 0 included, gives the sale bills.
QString checkListQuery(int repSub)
{
    return QString::fromLatin1(repSub == 1 ? PurchaseCheckListQuery : SaleCheckListQuery);
}

ReportDesigner &bindPurSaleCheckList(ReportRegistry &registry, const ReportOpener &opener)
{
    // RepSub is a global read at the moment of binding, so it must be set before the viewer asks
    // for this report.
    return bindList(registry, QStringLiteral("PurSaleCheckList"), opener.yearConnection(), checkListQuery(RepSub));
}

// Reads the same rows as the audit registers but does take the company lines, through bindList's
// default.
ReportDesigner &bindRecFormPen(ReportRegistry &registry, const ReportOpener &opener)
{
    return bindList(registry, QStringLiteral("RecFormPen"), opener.masterConnection(), QString::fromLatin1(LedgerQuery));
}

}  // namespace AuditRegisterBindings
