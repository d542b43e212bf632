#pragma once

#include <QDate>
#include <QString>

class ReportDesigner;
class ReportOpener;
class ReportRegistry;

// The viewer's bindings of the GST reports the trading report dialog's GST frame
// sends: the GSTR-1 invoice lists ("B2B", "B2CDetail"), the HSN summaries of sales
// and purchases ("HSNSale", "HSNPur" on HSNSale1), the rate summary ("GST1") and
// the GSTR-3B tables 3.1 and 3.2 ("GSTR3b3_1", "GSTR3b3_2"), the GSTR-2 list of
// purchase bills ("GSTR2B2B"), the GSTR-4 tables 4A&B and 4C ("GSTR4AB") and annual
// summary ("GSTR4Summary"), and the taxable inward and outward supplies net of
// returns ("InwardPurchase", "OutwardSales" on OtwrdTxSupply). Each reads the GST
// documents of the period of DTPicker51 to DTPicker52 (both ends inclusive) with
// its own query on the year's connection and hands them to the designer's first
// table; the company's name, address and GSTIN ("GSTIN: ", on the supply
// registers "GSTNO : ") go into formula fields 1 to 3,
// while fields 4 and 5 keep the period the dialog set.
namespace GstReportBindings {

// The query of a key over the period; empty for a key this binding does not know.
QString query(const QString &key, const QDate &from, const QDate &to);
// The GSTR-4 list ("GSTR4AB"): table 4A&B (registered suppliers) or 4C, a supplier
// without a state at the company's home state. The annual summary ("GSTR4Summary")
// reads the rows its workbook does.
QString gstr4Query(bool registered, const QString &compState, const QDate &from, const QDate &to);

ReportDesigner &bindB2B(ReportRegistry &registry, const ReportOpener &opener);
ReportDesigner &bindB2CDetail(ReportRegistry &registry, const ReportOpener &opener);
ReportDesigner &bindHSNSale(ReportRegistry &registry, const ReportOpener &opener);
ReportDesigner &bindHSNPur(ReportRegistry &registry, const ReportOpener &opener);
ReportDesigner &bindGST1(ReportRegistry &registry, const ReportOpener &opener);
ReportDesigner &bindGSTR3b3_1(ReportRegistry &registry, const ReportOpener &opener);
ReportDesigner &bindGSTR3b3_2(ReportRegistry &registry, const ReportOpener &opener);
ReportDesigner &bindGSTR2B2B(ReportRegistry &registry, const ReportOpener &opener);
ReportDesigner &bindGSTR4AB(ReportRegistry &registry, const ReportOpener &opener);
ReportDesigner &bindGSTR4Summary(ReportRegistry &registry, const ReportOpener &opener);
ReportDesigner &bindInwardPurchase(ReportRegistry &registry, const ReportOpener &opener);
ReportDesigner &bindOutwardSales(ReportRegistry &registry, const ReportOpener &opener);

}  // namespace GstReportBindings
