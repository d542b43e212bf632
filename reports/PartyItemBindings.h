#pragma once

#include <QString>

class ReportDesigner;
class ReportOpener;
class ReportRegistry;

// The viewer's bindings of the party-wise and item-wise purchase and sale reports
// ("PurPartyDet", "PurItemDet", "SalePartyDet", "SaleItemDet" on ItemDetail, the
// "...Summ" keys on ItemSummary). Each hands the designer every line of every bill
// of its side, VAT and GST alike, one row per line in a fixed column order (the
// dialog groups by position: 6 the item, 17 the party); the dialog's record
// selection formula keeps the period and the marked parties or items.
namespace PartyItemBindings {

// The lines of the purchase bills (sale false) or of the sales invoices.
QString linesQuery(bool sale);

ReportDesigner &bindPurPartyDet(ReportRegistry &registry, const ReportOpener &opener);
ReportDesigner &bindPurItemDet(ReportRegistry &registry, const ReportOpener &opener);
ReportDesigner &bindSalePartyDet(ReportRegistry &registry, const ReportOpener &opener);
ReportDesigner &bindSaleItemDet(ReportRegistry &registry, const ReportOpener &opener);
ReportDesigner &bindPurPartySumm(ReportRegistry &registry, const ReportOpener &opener);
ReportDesigner &bindPurItemSumm(ReportRegistry &registry, const ReportOpener &opener);
ReportDesigner &bindSalePartySumm(ReportRegistry &registry, const ReportOpener &opener);
ReportDesigner &bindSaleItemSumm(ReportRegistry &registry, const ReportOpener &opener);

}  // namespace PartyItemBindings
