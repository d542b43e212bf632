/*
 * Finds the function that binds a report key, and the designer the printer set-up serves for it,
 * in one constant table. bind asks groups 1 to 3 in turn through bindInGroup, which gives the
 * registry the opener's connections and then runs the matching row's binding. hasBinding, keys and
 * printerSetupDesigner read the same table without binding anything, so a new report needs one row
 * here to be known to them all. What a binding throws passes through to the caller of bind.
 */
#include "ReportKeys.h"

#include "reports/AuditRegisterBindings.h"
#include "reports/BankListBindings.h"
#include "reports/BankStatementBinding.h"
#include "reports/DayBookBinding.h"
#include "reports/FinalAccountBindings.h"
#include "reports/GstReportBindings.h"
#include "reports/DocumentPrintBindings.h"
#include "reports/MasterPrintBindings.h"
#include "reports/LedgerBookBindings.h"
#include "reports/MasterListBindings.h"
#include "reports/OutstandingBindings.h"
#include "reports/PartyItemBindings.h"
#include "reports/TradingRegisterBindings.h"
#include "reports/VoucherPrintBindings.h"
#include "reports/WorkTableBindings.h"
#include "platform/report/ReportRegistry.h"
#include "reports/ReportOpener.h"

namespace ReportKeys {

namespace {

using Binding = ReportDesigner &(*)(ReportRegistry &, const ReportOpener &);

// One row for each key. The key identifies a row, not the designer: "Trial" and "ClosingSimple"
// both name the designer "Trial". The designer name is read by printerSetupDesigner alone; a
// binding such as bindSaleDetail asks the registry for its designer with its own text, so a
// renamed designer has to be changed in both places.
struct KeyEntry {
    // Compared whole, with letter case and spaces: "Bank ReconC" needs its space, and "trial" does
    // not find "Trial".
    const char *key;
    // Has to be 1, 2 or 3, since bind asks for no other group. A row with another number would
    // still be listed by keys and confirmed by hasBinding, yet bind would return null for it.
    int group;
    // May differ from the key, even by one letter's case: the key "OutStandTemp" names the
    // designer "OutstandTemp".
    const char *designer;  // null: the key has no designer of its own
    // False for "Bank", "ItemMaster", "FormMas" and "BillSeries": these rows do name a designer,
    // but printerSetupDesigner returns an empty string for them.
    bool printerSetup;     // the printer set-up serves the designer under this key
    // With null here bindInGroup, hasBinding and keys pass over the row, while
    // printerSetupDesigner does not look at this field and still answers.
    Binding binding;       // null until the key's binding is built
};

// Every key a binding knows, by the group that binds it.
constexpr KeyEntry Index[] = {
    // Voucher and journal prints.
    {"Voucher", 1, "Voucher", true, VoucherPrintBindings::bindVoucher},
    {"PrintVoue", 1, "Voucher", true, VoucherPrintBindings::bindPrintVoue},
    {"Bank", 1, "BankTran", false, VoucherPrintBindings::bindBank},
    {"J/V", 1, "Journal", true, VoucherPrintBindings::bindJournal},
    // Master lists.
    {"Document", 1, "Document", true, MasterPrintBindings::bindDocument},
    // Ledgers and books.
    {"GLSimple", 1, "Ledger", true, LedgerBookBindings::bindGLSimple},
    {"SumLed", 1, "SumLed", true, LedgerBookBindings::bindSumLed},
    {"MonthlyLedger", 1, "MonthlyLedger", true, LedgerBookBindings::bindMonthlyLedger},
    {"BankBook", 1, "BCLedger", true, LedgerBookBindings::bindBankBook},
    {"CashBook", 1, "BCLedger", true, LedgerBookBindings::bindCashBook},
    {"DailyBankCash", 1, "DailyBankCash", true, LedgerBookBindings::bindDailyBankCash},
    {"Intcalc", 1, "Intcalc", true, LedgerBookBindings::bindIntcalc},
    {"LedgerNeg", 1, "LedgerNeg", true, LedgerBookBindings::bindLedgerNeg},
    // Final accounts.
    {"Trial", 1, "Trial", true, FinalAccountBindings::bindTrial},
    {"ClosingSimple", 1, "Trial", true, FinalAccountBindings::bindClosingSimple},
    {"TradSim", 1, "FSimple", true, FinalAccountBindings::bindTradSim},
    {"BalSim", 1, "BalSim", true, FinalAccountBindings::bindBalSim},
    {"DateWiseTrialBal", 3, "DateWiseTrialBal", true, FinalAccountBindings::bindDateWiseTrialBal},
    {"GroupwiseBal", 3, "GroupwiseBal", true, FinalAccountBindings::bindGroupwiseBal},
    {"OutStanLedClBal", 3, "OutStanLedClBal", true, FinalAccountBindings::bindOutStanLedClBal},
    // Bank reconciliation.
    {"Bank ReconC", 1, "BRecList", true, BankListBindings::bindCleared},
    {"Bank ReconU", 1, "BRecList", true, BankListBindings::bindUncleared},
    {"BankCl", 2, "BankConU", true, BankStatementBinding::bindCleared},
    {"BankUnCl", 2, "BankConU", true, BankStatementBinding::bindUncleared},
    // Audit registers and check lists.
    {"PurAuditReg", 2, "PurAuditReg", true, AuditRegisterBindings::bindPurAuditReg},
    {"PurAuditRegSum", 2, "PurAuditRegSum", true, AuditRegisterBindings::bindPurAuditRegSum},
    {"rptDepreciation", 2, "rptDepreciation", true, WorkTableBindings::bindDepreciation},
    {"PartywiseLedger", 2, "PartywiseLedger", true, AuditRegisterBindings::bindPartywiseLedger},
    {"PurSaleCheckList", 2, "PurSaleCheckList", true, AuditRegisterBindings::bindPurSaleCheckList},
    {"ItemMaster", 1, "ItemMaster", false, MasterListBindings::bindItemMaster},
    // Statutory form registers: one report for the four.
    {"RecFormPen", 3, "RecFormPen", true, AuditRegisterBindings::bindRecFormPen},
    // Master lists.
    {"FormMas", 1, "FormMas", false, MasterListBindings::bindFormMas},
    {"BillSeries", 1, "BillSeries", false, MasterListBindings::bindBillSeries},
    // Outstanding and ageing.
    {"OutStandSum", 1, "OutStandSum", true, OutstandingBindings::bindOutStandSum},
    {"OutStandTemp", 1, "OutstandTemp", true, OutstandingBindings::bindOutStandTemp},
    {"AgingRpt", 1, "AgingRpt", true, OutstandingBindings::bindAgingRpt},
    {"OutStandMonSum", 3, "OutStandMonSum", true, OutstandingBindings::bindOutStandMonSum},
    {"OutStandPend", 3, "OutStandPend", true, OutstandingBindings::bindOutStandPend},
    // Document prints.
    {"InvoicePrint", 2, "InvoicePrint", true, DocumentPrintBindings::bindInvoicePrint},
    {"InvoicePrint1", 2, "InvoicePrint1", true, DocumentPrintBindings::bindInvoicePrint1},
    {"InvoicePrint3", 2, "InvoicePrint3", true, DocumentPrintBindings::bindInvoicePrint3},
    {"InvoicePrint4", 2, "InvoicePrint4", true, DocumentPrintBindings::bindInvoicePrint4},
    {"InvoicePrint5", 2, "InvoicePrint5", true, DocumentPrintBindings::bindInvoicePrint5},
    {"InvoicePrint6", 2, "InvoicePrint6", true, DocumentPrintBindings::bindInvoicePrint6},
    {"InvoicePrint7", 2, "InvoicePrint7", true, DocumentPrintBindings::bindInvoicePrint7},
    {"InvoicePrint8", 2, "InvoicePrint8", true, DocumentPrintBindings::bindInvoicePrint8},
    {"PurchasePrint", 2, "PurchasePrint", true, DocumentPrintBindings::bindPurchasePrint},
    {"PurchasePrint1", 2, "PurchasePrint1", true, DocumentPrintBindings::bindPurchasePrint1},
    {"DebitNotePrint", 2, "DebitNotePrint", true, DocumentPrintBindings::bindDebitNotePrint},
    {"CreditNotePrint", 2, "CreditNotePrint", true, DocumentPrintBindings::bindCreditNotePrint},
    // Trading registers and monthly analysis.
    {"PurchaseRegister", 3, "PurchaseRegister", true, TradingRegisterBindings::bindPurchaseRegister},
    {"PartywiseMonthlyReport", 3, "PartywiseMonthlyReport", true, TradingRegisterBindings::bindPartywiseMonthlyReport},
    // Form-wise registers.
    {"SaleDetail", 3, "SaleDetail", true, TradingRegisterBindings::bindSaleDetail},
    {"SaleSummary", 3, "SaleSummary", true, TradingRegisterBindings::bindSaleSummary},
    {"PurchaseDetail", 3, "PurchaseDetail", true, TradingRegisterBindings::bindPurchaseDetail},
    {"PurchaseSummary", 3, "PurchaseSummary", true, TradingRegisterBindings::bindPurchaseSummary},
    {"CreditNoteDetail", 3, "CreditNoteDetail", true, TradingRegisterBindings::bindCreditNoteDetail},
    // Party-wise and item-wise purchase and sale reports.
    {"PurPartyDet", 3, "ItemDetail", true, PartyItemBindings::bindPurPartyDet},
    {"PurItemDet", 3, "ItemDetail", true, PartyItemBindings::bindPurItemDet},
    {"SalePartyDet", 3, "ItemDetail", true, PartyItemBindings::bindSalePartyDet},
    {"SaleItemDet", 3, "ItemDetail", true, PartyItemBindings::bindSaleItemDet},
    {"PurPartySumm", 3, "ItemSummary", true, PartyItemBindings::bindPurPartySumm},
    {"PurItemSumm", 3, "ItemSummary", true, PartyItemBindings::bindPurItemSumm},
    {"SalePartySumm", 3, "ItemSummary", true, PartyItemBindings::bindSalePartySumm},
    {"SaleItemSumm", 3, "ItemSummary", true, PartyItemBindings::bindSaleItemSumm},
    // Daily account book.
    {"Rojmel", 3, "Rojmel", true, DayBookBinding::bindRojmel},
    // GSTR-1 and HSN.
    {"B2B", 3, "B2B", true, GstReportBindings::bindB2B},
    {"B2CDetail", 3, "B2CDetail", true, GstReportBindings::bindB2CDetail},
    {"HSNSale", 3, "HSNSale1", true, GstReportBindings::bindHSNSale},
    {"HSNPur", 3, "HSNSale1", true, GstReportBindings::bindHSNPur},
    // GST rate summary and GSTR-3B.
    {"GST1", 3, "GST1", true, GstReportBindings::bindGST1},
    {"GSTR3b3_1", 3, "GSTR3b3_1", true, GstReportBindings::bindGSTR3b3_1},
    {"GSTR3b3_2", 3, "GSTR3b3_2", true, GstReportBindings::bindGSTR3b3_2},
    // GSTR-2, GSTR-4 and supply registers.
    {"GSTR2B2B", 3, "GSTR2B2B", true, GstReportBindings::bindGSTR2B2B},
    {"GSTR4AB", 3, "GSTR4AB", true, GstReportBindings::bindGSTR4AB},
    {"GSTR4Summary", 3, "GSTR4Summary", true, GstReportBindings::bindGSTR4Summary},
    {"InwardPurchase", 3, "OtwrdTxSupply", true, GstReportBindings::bindInwardPurchase},
    {"OutwardSales", 3, "OtwrdTxSupply", true, GstReportBindings::bindOutwardSales},
    // Stock reports.
    {"ItemStkDetail", 3, "ItemStkDetail", true, WorkTableBindings::bindItemStkDetail},
    {"ItemStkDetailVal", 3, "ItemStkDetailVal", true, WorkTableBindings::bindItemStkDetailVal},
    {"ItemStkSumm", 3, "ItemStkSumm", true, WorkTableBindings::bindItemStkSumm},
    {"ItemStkSummVal", 3, "ItemStkSummVal", true, WorkTableBindings::bindItemStkSummVal},
    {"FORM201C", 3, "FORM201C", true, WorkTableBindings::bindForm201C},
};

// Returns the first row with exactly this key, or null. The row lies in the constant table, so the
// pointer stays valid and must not be deleted. Neither group nor binding is checked, which is why
// hasBinding tests the binding itself.
const KeyEntry *find(const QString &key)
{
    for (const KeyEntry &e : Index)
        if (key == QLatin1String(e.key))
            return &e;
    return nullptr;
}

}  // namespace

// Needs the group, a built binding and the key to match in the same row. The registry's
// connections are changed only after such a match, so asking a group that does not know the key
// leaves the registry as it was.
ReportDesigner *bindInGroup(int group, const QString &key, ReportRegistry &registry, const ReportOpener &opener)
{
    for (const KeyEntry &e : Index)
        if (e.group == group && e.binding && key == QLatin1String(e.key)) {
            // The layout's own tables are read on the opener's connections too.
            registry.setConnections(opener.layoutConnections());
            // The registry holds the opener's connections before the binding asks it for a
            // designer. The result is the address of the designer the binding returned by
            // reference; nothing is created here for the caller to free.
            return &e.binding(registry, opener);
        }
    return nullptr;
}

// Goes through all three groups even after one has answered. For "SaleDetail" groups 1 and 2 give
// null and group 3 gives the designer, which is returned. This relies on each key standing in one
// row: a key entered under two groups would run both bindings, and the designer of the higher
// group would be returned.
ReportDesigner *bind(const QString &key, ReportRegistry &registry, const ReportOpener &opener)
{
    ReportDesigner *bound = nullptr;
    for (int group = 1; group <= 3; ++group)
        if (ReportDesigner *d = bindInGroup(group, key, registry, opener))
            bound = d;
    return bound;
}

// True means only that a binding exists, not that it will succeed: "PurchaseRegister" is known
// here, yet its binding throws a ReportError for a register variant it has no query for.
bool hasBinding(const QString &key)
{
    const KeyEntry *e = find(key);
    return e && e->binding;
}

// The order is that of the rows, not of the groups: "DateWiseTrialBal" of group 3 comes before
// "Bank ReconC" of group 1.
QStringList keys()
{
    QStringList out;
    for (const KeyEntry &e : Index)
        if (e.binding)
            out << QString::fromLatin1(e.key);
    return out;
}

// Keys printed on one layout get the same answer: "HSNSale" and "HSNPur" both give "HSNSale1", and
// "BankBook" and "CashBook" both give "BCLedger". A caller can therefore not tell from the result
// which key was asked for.
QString printerSetupDesigner(const QString &key)
{
    // Keys that name no designer get nothing, as keys outside the table do.
    const KeyEntry *e = find(key);
    // The null test on the row comes first, because the other two read through the pointer.
    if (!e || !e->printerSetup || !e->designer)
        return QString();
    return QString::fromLatin1(e->designer);
}

}  // namespace ReportKeys
