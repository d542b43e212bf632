#pragma once

#include <QDate>
#include <QString>

class ReportDesigner;
class ReportOpener;
class ReportRegistry;

// The viewer's bindings of the trading registers the trading report dialog
// sends: the bill registers ("PurchaseRegister", the register by RepSub), the
// party-wise monthly analysis ("PartywiseMonthlyReport") and the form-wise
// registers of the sales and purchases per tax form with their returns
// ("SaleDetail", "SaleSummary", "PurchaseDetail", "PurchaseSummary") and of the
// credit notes ("CreditNoteDetail"). Each reads its rows with its own query on the
// year's connection and hands them to the designer's first table (and its
// sub-report's); the dialog has set the period fields and selection formulas.
namespace TradingRegisterBindings {

// The bill register of a RepSub (1 purchases, 2 sales, 3 debit notes, 4 credit
// notes, 7 reverse-charge purchases): the bills whose account ledger carries the
// mark, dated within the period, and the title's prefix. Empty for another RepSub.
struct Register {
    QString sql;
    QString titlePrefix;
};
Register registerQuery(int repSub, const QString &mark, const QDate &from, const QDate &to);
// The monthly analysis of RepSub 5 (purchases) or 6 (sales) and its title; empty otherwise.
Register monthlyQuery(int repSub);

// The form-wise registers' queries: the main report's and the returns' (the
// sub-report's), by report key. The summaries carry the period, the details read
// the whole year and leave the period to the selection formula.
QString formMainQuery(const QString &key, const QDate &from, const QDate &to);
QString formReturnsQuery(const QString &key, const QDate &from, const QDate &to);

ReportDesigner &bindPurchaseRegister(ReportRegistry &registry, const ReportOpener &opener);
ReportDesigner &bindPartywiseMonthlyReport(ReportRegistry &registry, const ReportOpener &opener);
ReportDesigner &bindSaleDetail(ReportRegistry &registry, const ReportOpener &opener);
ReportDesigner &bindSaleSummary(ReportRegistry &registry, const ReportOpener &opener);
ReportDesigner &bindPurchaseDetail(ReportRegistry &registry, const ReportOpener &opener);
ReportDesigner &bindPurchaseSummary(ReportRegistry &registry, const ReportOpener &opener);
ReportDesigner &bindCreditNoteDetail(ReportRegistry &registry, const ReportOpener &opener);

}  // namespace TradingRegisterBindings
