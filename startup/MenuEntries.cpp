/*
 * Holds the menu tree as one list of records and carries out the entry the operator picks. The
 * helpers at the top build the common kinds of record, buildEntries puts them in menu order, and
 * all() keeps the one list that find() and the main window point into. A pick goes to run(), which
 * gathers the rights of the menus above the entry and passes them to the gate with the entry's
 * own. Behind the gate it either calls the entry's command or sets the globals for a window and
 * opens it. The globals come first, because an opener is called without arguments.
 */
#include "MenuEntries.h"

#include "common/FormState.h"
#include "common/Globals.h"
#include "masters/ComMasOpeners.h"
#include "platform/report/ReportRegistry.h"
#include "reports/ProgramReports.h"
#include "startup/ImportSaleData.h"
#include "startup/MaintenanceCommands.h"
#include "startup/MultipleBalanceUpdate.h"
#include "startup/WindowOpeners.h"

#include <QHash>
#include <QWidget>

namespace {

using Kind = MenuEntry::Kind;
using MenuGate::Refusal;

// A null parent puts the menu on the menu bar. The right is what menuRights() collects for
// whatever lies underneath; left null, the menu adds none. Designated initialisers must name the
// fields in the order MenuEntry declares them, here and throughout the table, or the code does not
// compile.
MenuEntry menu(const char *parent, const char *name, const char *caption, const char *right = nullptr)
{
    return {.kind = Kind::Menu, .parent = parent, .name = name, .caption = caption, .right = right};
}

// Carries no name, so find() passes it over and nothing can have it as a parent. The parent must
// be given: the main window adds the line to that menu without testing it for null.
MenuEntry separator(const char *parent)
{
    return {.kind = Kind::Separator, .parent = parent};
}

// An entry that opens a report dialog in one of its modes.
MenuEntry report(const char *parent, const char *name, const char *caption, const char *gate, const char *purpose,
                 const char *window)
{
    // The lambda keeps the pointer, not the text, and reads it at each pick, so purpose must be a
    // string literal or live as long as the table. As run() calls handOver before the opener, the
    // window finds ReportPurpose already set: mnudebtors leaves D there and then opens DtAskRepo.
    return {.parent = parent, .name = name, .caption = caption, .gate = gate,
            .handOver = [purpose] { ReportPurpose = QString::fromUtf8(purpose); }, .window = window};
}

// A trading report in a variant of its mode (RepSub), set in the order the entry sets them.
MenuEntry subReport(const char *parent, const char *name, const char *caption, const char *purpose, int sub,
                    bool subFirst, const char *window)
{
    // Takes no gate, so a trading report that needs one has to be written out in full. Several
    // entries can share a purpose, and RepSub then tells them apart: mnuPurReg and mnuSaleRegister
    // both set PurchaseRegister, the first with 1, the second with 2.
    return {.parent = parent, .name = name, .caption = caption,
            .handOver =
                [=] {
                    // In either order both globals are set when handOver returns. mnuSaleRegister
                    // sets RepSub to 2 and then ReportPurpose; mnusalewise sets ReportPurpose and
                    // then RepSub to 6.
                    if (subFirst)
                        RepSub = sub;
                    ReportPurpose = QString::fromUtf8(purpose);
                    if (!subFirst)
                        RepSub = sub;
                },
            .window = window};
}

// The daily bank and cash reports share one report designer; its sixth formula
// tells it which of the two to print. The program's registry, so that the first
// report of the run finds its layouts.
void setDailyBankCashLetter(const QString &letter)
{
    const QString name = QStringLiteral("DailyBankCash");
    ReportRegistry &reports = ProgramReports::registry();
    // The designer is asked for only when the registry already holds the report or has a layout
    // for it. Otherwise nothing is set, and the entry goes on to open its window all the same.
    if (!reports.isCreated(name) && !reports.hasLayout(name))
        return;
    // The callers pass the letter with single quotes around it, because what is set here is the
    // text of a formula and the quotes belong to that text.
    reports.designer(name).formulaField(6).setText(letter);
}

// An entry's command that works on no connection of the menu's.
MenuEntry::Command without(void (*command)())
{
    // Fits a function without arguments to the two-connection signature that run() calls. The
    // function pointer is captured by value, as the parameter is gone by the time the entry is
    // picked and a reference to it would dangle.
    return [command](Connection &, Connection &) { command(); };
}

// Goes through the main window's closeEvent, so both exit entries are treated like the close box:
// a window in the middle of an Add or Edit can refuse, and the program goes on. The main window
// clears TheMainWindow when it accepts its close or is destroyed, hence the test.
void exitSystem()
{
    if (TheMainWindow)
        TheMainWindow->close();
}

// The order of the records matters twice. It is the order on the screen, and the main window
// builds the menus in one pass, so a menu has to stand before whatever names it as parent. Names
// must be unique, capitals counting, since find() keeps only the last of two alike and menus are
// looked up by name as well. Names are read as Latin-1, captions as UTF-8. An entry that can be
// picked has either a command or a window.
std::vector<MenuEntry> buildEntries()
{
    // To read a record, take ledgermast: it sits in the menu Master, answers to F1, has the gate
    // "H; R 1.3.1; E LedMain", and once let through sets LedgerMode to Main and opens
    // FrmLedgerMas. The right 1 of Master goes to the gate too, by way of menuRights(). Fields a
    // record leaves out keep the defaults of MenuEntry.
    return {
        // ---- Master Entry ----
        menu(nullptr, "Master", "&Master Entry", "1"),
        {.parent = "Master", .name = "mnucompanymasters", .caption = "Company Masters", .gate = "E Company; H",
         .window = "CompanyMast"},
        {.parent = "Master", .name = "MnuCompanySet", .caption = "Company &Set", .shortcut = "F12",
         .handOver = [] { CallMode = IsAdmin ? 14 : 13; }, .window = "CompanySet"},
        {.parent = "Master", .name = "ledgermast", .caption = "Ledger Master", .shortcut = "F1",
         .gate = "H; R 1.3.1; E LedMain", .handOver = [] { LedgerMode = QStringLiteral("Main"); },
         .window = "FrmLedgerMas"},
        menu("Master", "mnuAccountMaster", "Account Master"),
        {.parent = "mnuAccountMaster", .name = "mnuCityMaster", .caption = " City Master",
         .command = without(mnuCityMaster_Click)},
        {.parent = "mnuAccountMaster", .name = "groupmast", .caption = " Group Master", .shortcut = "Ctrl+G",
         .gate = "R 1.4; L Group; E Group Master", .window = "FrmGroupMaster"},
        {.parent = "mnuAccountMaster", .name = "narrmnu", .caption = " Narration Master", .gate = "H",
         .command = without(narrmnu_Click)},
        {.parent = "mnuAccountMaster", .name = "DocMenu", .caption = " Document Master",
         .gate = "R 1.5; L Document; E Document", .window = "FrmDoc"},
        {.parent = "mnuAccountMaster", .name = "mnuLedgerMaster", .caption = " Ledger Master",
         .command = without(mnuLedgerMaster_Click)},
        menu("Master", "mnuTradingMaster", "Trading Master"),
        {.parent = "mnuTradingMaster", .name = "mnuStMaster", .caption = " Station Master",
         .command = without(mnuStMaster_Click)},
        {.parent = "mnuTradingMaster", .name = "mnuDispatch", .caption = " Despatch Master",
         .command = without(mnuDispatch_Click)},
        {.parent = "mnuTradingMaster", .name = "mnuconsignee", .caption = " Consignee Master",
         .window = "frmConsignee"},
        {.parent = "mnuTradingMaster", .name = "Othertaxmenu", .caption = " Other Tax Master", .gate = "R 4.1.7",
         .command = without(Othertaxmenu_Click)},
        {.parent = "mnuTradingMaster", .name = "mnuItemMasetr", .caption = " Item Master", .shortcut = "Ctrl+I",
         .gate = "E ITEM MASTER", .window = "frmItemMaster"},
        {.parent = "mnuTradingMaster", .name = "mnuGSTRateMast", .caption = "GST Rate Mast",
         .window = "frmFormMasterNew"},
        {.parent = "mnuTradingMaster", .name = "mnuFormMaster", .caption = " FormMaster", .shortcut = "Ctrl+F",
         .gate = "E FORM MASTER", .window = "frmFormMaster"},
        {.parent = "mnuTradingMaster", .name = "MnuUnitMaster", .caption = " Unit Master",
         .command = without(MnuUnitMaster_Click)},
        {.parent = "mnuTradingMaster", .name = "mnuEntryType", .caption = " Entry Type",
         .command = without(mnuEntryType_Click)},
        {.parent = "mnuTradingMaster", .name = "mnubillSr", .caption = " Bill Serires",
         .gate = "L BillSeries; E BillSeries", .window = "FrmBillSr"},
        menu("Master", "mnuOpeningMaster", "Opening Master"),
        {.parent = "mnuOpeningMaster", .name = "mnuopeningbill1", .caption = " Opening Bill",
         .gate = "R 1.7; H; E Opening Bill", .refusal = Refusal::ApplicationTitle, .window = "OpeningBill"},
        {.parent = "mnuOpeningMaster", .name = "mnuunclearedbank1", .caption = " Uncleared Bank",
         .gate = "R 1.8; H; E Op Bank", .refusal = Refusal::ApplicationTitle, .window = "OpUnBnkEntry"},
        separator("Master"),
        {.parent = "Master", .name = "exitmnu", .caption = " Exit", .withoutMenuRights = true,
         .command = without(exitSystem)},

        // ---- Trading Entry ----
        // Every entry that writes documents is logged, so that a data post or a
        // year end cannot start while one is being saved.
        menu(nullptr, "mnuTradingEntry", "Trading &Entry"),
        menu("mnuTradingEntry", "mnuGSTEntry", "VAT Entry"),
        {.parent = "mnuGSTEntry", .name = "mnuPurchaseEntry", .caption = "Purchase Entry", .gate = "E PURCHASE",
         .window = "FrmPurchaseEntry"},
        {.parent = "mnuGSTEntry", .name = "mnuInvoiceEntry", .caption = "Sales Entry", .gate = "E INVOICE",
         .window = "frmInvoice"},
        {.parent = "mnuGSTEntry", .name = "mnuDebitNoteEntry", .caption = "Debit Note", .gate = "E DEBIT NOTE",
         .window = "frmDebit"},
        {.parent = "mnuGSTEntry", .name = "mnuCreditNoteEntry", .caption = "Credit Note", .gate = "E CREDIT NOTE",
         .window = "frmCredit"},
        {.parent = "mnuGSTEntry", .name = "mnusaleEntryWithTax", .caption = "Sale Entry (With Tax)",
         .gate = "E INVOICE", .window = "frmRevInvoiceEntry"},
        separator("mnuTradingEntry"),
        {.parent = "mnuTradingEntry", .name = "mnuURDPurchaseExpGST", .caption = "URD Purchase / Expense Entry",
         .gate = "E URD PURCHASE", .window = "frmPurchaseGST2"},
        {.parent = "mnuTradingEntry", .name = "mnuGSTPuyrchaseEnt", .caption = "Purchase Entry", .shortcut = "F3",
         .gate = "E PURCHASE", .window = "FrmPurchaseEntryGST"},
        {.parent = "mnuTradingEntry", .name = "mnuGSTSalesEntry", .caption = "Sales Entry", .shortcut = "F4",
         .gate = "E INVOICE", .window = "frmInvoiceGST"},
        {.parent = "mnuTradingEntry", .name = "mnuGSTSalesEntryWithTax", .caption = "Sales Entry (With Tax)",
         .shortcut = "F5", .gate = "E INVOICE", .window = "frmInvoiceGSTRev"},
        menu("mnuTradingEntry", "mnuCessEntry", "Cess Entry"),
        {.parent = "mnuCessEntry", .name = "mnuGSTPuyrchaseEntCess", .caption = "Purchase Entry (Cess)",
         .gate = "E PURCHASE", .window = "FrmPurchaseEntryGSTCess"},
        {.parent = "mnuCessEntry", .name = "mnuGSTSalesEntryWithTaxCess", .caption = "Sales Cess Entry (With Tax)",
         .gate = "E INVOICE", .window = "frmInvoiceGSTRevCess"},
        {.parent = "mnuCessEntry", .name = "mnuDebitNoteGST", .caption = "Debit Note", .gate = "E DEBIT NOTE",
         .window = "frmDebitGST"},
        {.parent = "mnuCessEntry", .name = "mnuCreditNoteGST", .caption = "Credit Note", .gate = "E CREDIT NOTE",
         .window = "frmCreditGST"},

        // ---- Account Entry ----
        menu(nullptr, "MnuAccountEntry", "&Account Entry"),
        {.parent = "MnuAccountEntry", .name = "mnuMultiCashEntry", .caption = "Cash Receipt Entry",
         .gate = "E CASH RECEIPT", .window = "frmCashRecEnt"},
        {.parent = "MnuAccountEntry", .name = "mnuCashPaymentEntry", .caption = "Cash Payment Entry",
         .gate = "E CASH PAYMENT", .window = "frmCPEntry"},
        {.parent = "MnuAccountEntry", .name = "mnuBKRecEntry", .caption = "Bank Receipt Entry",
         .gate = "E BANK RECEIPT", .window = "frmBR"},
        {.parent = "MnuAccountEntry", .name = "mnuBankPaymentEntry", .caption = "Bank Payment Entry",
         .gate = "E BANK PAYMENT", .window = "frmBP"},
        {.parent = "MnuAccountEntry", .name = "tranmnu", .caption = "Multi Transaction Entry", .shortcut = "F2",
         .gate = "E TRANSACTION", .window = "FrmTransnew"},
        {.parent = "MnuAccountEntry", .name = "mnuBpJV", .caption = "MJ Entry JVBP", .gate = "E JVBP",
         .window = "frmBPJV"},
        {.parent = "MnuAccountEntry", .name = "mnumjjvbr", .caption = "MJ Entry JVBR", .gate = "E JVBR",
         .window = "frmBRJV"},
        separator("MnuAccountEntry"),
        {.parent = "MnuAccountEntry", .name = "mnubnkreconsunclr", .caption = " Bank Reconcilation - Uncleared",
         .gate = "R 2.3; E UnClearBank", .window = "FrmBankUnclear"},
        {.parent = "MnuAccountEntry", .name = "mnubnkreconsClr", .caption = " Bank Reconcilation -cleared",
         .gate = "R 2.4; E ClearBank", .window = "FrmBankClear"},

        // ---- Account Report ----
        menu(nullptr, "reportmnu", "Account &Report", "3"),
        report("reportmnu", "prnvouchmnu", "Voucher Print", "R 2.2", "PrintVou", "FrmTrAdj"),
        report("reportmnu", "mnudeprecitionrepo", "Deprecition Report", "", "rptDepreciation", "FrmReport"),
        report("reportmnu", "mnujournal", "&Journal", "R 3.1", "J/V", "FrmLedRep"),
        report("reportmnu", "mnurojmel", "Daily Account Book", "", "Rojmel", "FrmReport"),
        separator("reportmnu"),
        report("reportmnu", "mnugeneralledger", "General Ledger", "R 3.3", "General Ledger", "FrmLedRep"),
        report("reportmnu", "mnusummledger", "Summary Ledger", "R 3.4", "Summary Ledger", "FrmLedRep"),
        report("reportmnu", "mnuintcalc", "Interest Calculation", "", "Intcalc", "FrmLedRep"),
        separator("reportmnu"),
        report("reportmnu", "mnubankbook", "BankBook Register", "R 3.6", "Bank Book", "FrmLedRep"),
        report("reportmnu", "mnucashbook", "CashBook Register", "R 3.10", "Cash Book", "FrmLedRep"),
        report("reportmnu", "mnunegcashbankReg", "-Ve Cash / Bank Register", "", "LedgerNeg", "FrmReport1"),
        separator("reportmnu"),
        menu("reportmnu", "mnuoutstanding", "OutStanding Reports"),
        report("mnuoutstanding", "mnudebtors", "Debtors", "R 3.7.1; H", "D", "DtAskRepo"),
        report("mnuoutstanding", "mnucreditors", "Creditors", "R 3.7.2; H", "C", "DtAskRepo"),
        report("reportmnu", "mnuAging", "&Aging Report", "", "Aging", "DtAskRepo"),
        separator("reportmnu"),
        {.parent = "reportmnu", .name = "mnudailybank", .caption = "DailyBank Transaction", .gate = "R 3.9",
         .handOver =
             [] {
                 ReportPurpose = QStringLiteral("DailyBank");
                 // Both daily entries open FrmLedRep and write the same formula of the same
                 // report, so each has to set its letter at every pick and not rely on what the
                 // last pick left there.
                 setDailyBankCashLetter(QStringLiteral("'B'"));
             },
         .window = "FrmLedRep"},
        {.parent = "reportmnu", .name = "mnudailyCashTran", .caption = "DailyCash Transaction", .gate = "R 3.10",
         .handOver =
             [] {
                 ReportPurpose = QStringLiteral("DailyCash");
                 // Replaces the 'B' that an earlier pick of the bank entry may have left in the
                 // shared formula.
                 setDailyBankCashLetter(QStringLiteral("'C'"));
             },
         .window = "FrmLedRep"},
        report("reportmnu", "mnuclear", "Bank Reconcilation - Cleared", "R 3.13", "Bank ReconC", "FrmLedRep"),
        report("reportmnu", "mnuuncleared", "Bank Reconcilation - UnCleared", "R 3.14", "Bank ReconU", "FrmLedRep"),
        separator("reportmnu"),
        menu("reportmnu", "mnufinal", "Final Accounts"),
        menu("mnufinal", "mnuTrialBalance", "Trial Balance"),
        {.parent = "mnuTrialBalance", .name = "mnuOpening", .caption = "Opening",
         .handOver =
             [] {
                 // Written out because report() sets ReportPurpose alone, while this entry hands
                 // over ReportName too, with the same text in both.
                 ReportName = QStringLiteral("Trial");
                 ReportPurpose = QStringLiteral("Trial");
             },
         .window = "FinalRep"},
        report("mnuTrialBalance", "mnuDatewiseTrialBalance", "Datewise Trial Balance", "", "DateWiseTrialBal",
               "FrmReport1"),
        {.parent = "mnuTrialBalance", .name = "mnuclosing", .caption = "Closing",
         .handOver =
             [] {
                 // Opens the same FinalRep window as the opening trial balance, and these two
                 // texts are all the entry hands over to tell them apart. A change to either has
                 // to be matched wherever the globals are compared.
                 ReportName = QStringLiteral("ClosingSimple");
                 ReportPurpose = QStringLiteral("ClosingSimple");
             },
         .window = "FinalRep"},
        menu("mnufinal", "mnuTrading", "Trading A/C"),
        report("mnuTrading", "mnutrdSimple", "Simple", "R 3.16.2.1; L Tradsim", "TradSim", "FinalRep"),
        menu("mnufinal", "mnupandl", "&Profit and Loss"),
        report("mnupandl", "mnusimple", "Simple", "R 3.16.3.1; L P&Lsim; E Profit and Loss", "P&LSim", "FinalRep"),
        menu("mnufinal", "mnubalnce", "&Balance Sheet"),
        report("mnubalnce", "mnublsimple", "Simple", "R 3.16.4.1; L Balsim; E Balance Sheet", "BalSim", "FinalRep"),
        report("mnubalnce", "mnuBalGroupWise", "Groupwise", "", "GroupwiseBal", "FrmReport1"),

        // ---- Trading Reports ----
        menu(nullptr, "mnuTradingRep", "&Trading Reports"),
        report("mnuTradingRep", "mnuGSTReports", "GST Reports", "", "GSTReports", "FrmReport"),
        menu("mnuTradingRep", "mnuregister", "Register"),
        subReport("mnuregister", "mnuPurReg", "Purchase Register", "PurchaseRegister", 1, true, "FrmReport"),
        subReport("mnuregister", "mnuSaleRegister", "Sale Register", "PurchaseRegister", 2, true, "FrmReport"),
        subReport("mnuregister", "mnuRCMRegister", "RCM Register", "PurchaseRegister", 7, true, "FrmReport"),
        subReport("mnuregister", "mnudebitNotereg", "Debit Note Register", "PurchaseRegister", 3, true, "FrmReport"),
        subReport("mnuregister", "mnuCreditNoteRegister", "Credit Note Register", "PurchaseRegister", 4, true,
                  "FrmReport"),
        menu("mnuTradingRep", "mnuPartyMonthlyAnalysis", "Partywise Monthly Analysis"),
        subReport("mnuPartyMonthlyAnalysis", "mnuPurchaseWise", "Purchase Wise", "PartywiseMonthlyReport", 5, false,
                  "FrmReport"),
        subReport("mnuPartyMonthlyAnalysis", "mnusalewise", "Sale Wise", "PartywiseMonthlyReport", 6, false,
                  "FrmReport"),
        menu("mnuTradingRep", "mnuAuditReg", "Audit Register"),
        menu("mnuAuditReg", "mnuPurchaseAudit", "Purchase"),
        report("mnuPurchaseAudit", "PurAuditRegDet", "Detail", "", "PurAuditReg", "FrmReport1"),
        report("mnuPurchaseAudit", "PurAuditRegSumm", "Summary", "", "PurAuditRegSumm", "FrmReport1"),
        menu("mnuAuditReg", "mnuSaleAuditReg", "Sale"),
        report("mnuSaleAuditReg", "SaleAuditRegDet", "Detail", "", "SaleAuditReg", "FrmReport1"),
        report("mnuSaleAuditReg", "SaleAuditRegSumm", "Summary", "", "SaleAuditRegSumm", "FrmReport1"),
        menu("mnuTradingRep", "mnuchecklistrepo", "Check List Report"),
        subReport("mnuchecklistrepo", "mnuchecklistrepoPur", "Purchase", "PurSaleCheckList", 1, true, "FrmReport1"),
        subReport("mnuchecklistrepo", "mnuchecklistrepoSale", "Sale", "PurSaleCheckList", 2, true, "FrmReport1"),
        report("mnuTradingRep", "mnuPartywiseLedgerStatement", "Partywise Ledger Statement", "", "PartywiseLedger",
               "FrmReport1"),
        menu("mnuTradingRep", "mnuFormRegister", "Formwise Register"),
        report("mnuFormRegister", "form201a", "Form 201 A", "", "Sale201ARegister", "FrmReport"),
        report("mnuFormRegister", "munform201b", "Form 201 B", "", "Purchase201ARegister", "FrmReport"),
        report("mnuFormRegister", "mnuform201c", "Form 201 C", "", "FORM201C", "FrmReport"),
        report("mnuFormRegister", "mnuFormsCreditNoteRegister", "Credit Note Register", "", "CreditNoteDetail",
               "FrmReport"),
        menu("mnuTradingRep", "mnuPurchaseReport", "Purchase Report"),
        menu("mnuPurchaseReport", "mnuPurParty", "Party Wise"),
        report("mnuPurParty", "mnuPurPartyDet", "Detail", "", "PurPartyDet", "FrmReport"),
        report("mnuPurParty", "mnuPurPartySumm", "Summary", "", "PurPartySumm", "FrmReport"),
        menu("mnuPurchaseReport", "MnuPurItem", "Item Wise"),
        report("MnuPurItem", "MnuPurItemDet", "Detail", "", "PurItemDet", "FrmReport"),
        report("MnuPurItem", "mnuPurItemSumm", "Summary", "", "PurItemSumm", "FrmReport"),
        menu("mnuTradingRep", "mnuSaleReport", "Sale Report"),
        menu("mnuSaleReport", "mnuSaleParty", "Party Wise"),
        report("mnuSaleParty", "mnuSalePartyDet", "Detail", "", "SalePartyDet", "FrmReport"),
        report("mnuSaleParty", "mnuSalePartySumm", "Summary", "", "SalePartySumm", "FrmReport"),
        menu("mnuSaleReport", "mnuSaleitem", "Item Wise"),
        report("mnuSaleitem", "mnuSaleitemDet", "Detail", "", "SaleItemDet", "FrmReport"),
        report("mnuSaleitem", "mnuSaleitemSumm", "Summary", "", "SaleItemSumm", "FrmReport"),
        menu("mnuTradingRep", "mnuStockReport", "Stock Report"),
        menu("mnuStockReport", "mnustockDetail", "Stock Detail"),
        report("mnustockDetail", "mnustockdetQty", "With Qty", "", "ItemStkDetail", "FrmReport"),
        report("mnustockDetail", "mnustockdetVal", "With Value", "", "ItemStkDetailVal", "FrmReport"),
        menu("mnuStockReport", "mnuStockSummary", "Stock Summary"),
        report("mnuStockSummary", "mnustockSummQty", "With Qty", "", "ItemStkSumm", "FrmReport"),
        report("mnuStockSummary", "mnustockSummval", "With Value", "", "ItemStkSummVal", "FrmReport"),
        menu("mnuTradingRep", "mnuPurissForm", "Purchase Issue Form"),
        report("mnuPurissForm", "mnuPurissFormPending", "Pending", "", "IssFormPen", "FrmReport1"),
        report("mnuPurissForm", "mnuPurissFormIssue", "Issue", "", "IssFormIss", "FrmReport1"),
        menu("mnuTradingRep", "mnuInvRecForm", "Invoice Receive Form"),
        report("mnuInvRecForm", "mnuInvRecFormPending", "Pending", "", "RecFormPen", "FrmReport1"),
        report("mnuInvRecForm", "mnuInvRecFormIssue", "Issue", "", "RecFormIss", "FrmReport1"),

        // ---- Utility ----
        menu(nullptr, "Utilmnu", "&Utility", "6"),
        {.parent = "Utilmnu", .name = "mnuupdate", .caption = "Update Database",
         .command = [](Connection &master, Connection &) { Update_Database_Command(master); }},
        {.parent = "Utilmnu", .name = "MnuOpenLock", .caption = "&Open Lock", .command = Open_Lock_Command},
        {.parent = "Utilmnu", .name = "postingmnu", .caption = "&Posting", .gate = "L DataPost",
         .handOver = [] { PostMode = QStringLiteral("All"); }, .window = "WaitFrm"},
        {.parent = "Utilmnu", .name = "mnuBackUpdata", .caption = "&BackUp Data", .handOver = [] { CallMode = 32; },
         .window = "frmExit"},
        // The table-wise backup and restore and the emptying of the year: no menu
        // shows them. The two openers hold their process lock while the window is
        // open (an entry log row of their own would be refused by that very lock).
        {.parent = "Utilmnu", .name = "mnuTableBackup", .caption = "Table Backup", .hidden = true,
         .gate = "L Backup", .handOver = [] { BkMode = true; }, .window = "frmbkrest"},
        {.parent = "Utilmnu", .name = "mnuTableRestore", .caption = "Table Restore", .hidden = true,
         .gate = "R 6.3; L Restore", .handOver = [] { BkMode = false; }, .window = "frmbkrest"},
        {.parent = "Utilmnu", .name = "MnuInIt", .caption = "&Initialize", .hidden = true, .window = "FrmInit"},
        // The merges rewrite the vouchers and bills of the codes they merge: logged.
        report("Utilmnu", "mnumergecode", "Merge Code", "E Merge Code", "Merge Code", "FrmReport1"),
        report("Utilmnu", "mnuItemDataMerge", "Merge Item Data", "E Merge ItemData", "Merge ItemData", "FrmReport1"),
        separator("Utilmnu"),
        {.parent = "Utilmnu", .name = "yearendmnu", .caption = "&Year-End ", .gate = "R 6.5; L YearEnd",
         .window = "YearEnd"},
        {.parent = "Utilmnu", .name = "paraentmnu", .caption = "&Para Entry", .gate = "R 6.6; L ParaEnt; E Para Entry",
         .window = "FrmPara"},
        menu("Utilmnu", "othermnu", "&Other", "6.7"),
        {.parent = "othermnu", .name = "passwordmnu", .caption = "&Password",
         .gate = "R 6.7.6; L PassChange; E mPassword", .handOver = [] { RightsMode = QStringLiteral("Pass"); },
         .window = "Rights"},
        {.parent = "othermnu", .name = "usermnu", .caption = "&User Rights",
         .gate = "R 6.7.7; L UserRights; E User Rights", .handOver = [] { RightsMode = QStringLiteral("Rights"); },
         .window = "Rights"},
        menu("Utilmnu", "mnuUpdateMaster", "Update Master"),
        {.parent = "mnuUpdateMaster", .name = "mnuItemMaster", .caption = "Item Master",
         .command = without(mnuItemMaster_Click)},
        {.parent = "mnuUpdateMaster", .name = "mnumulbalupdate", .caption = "Multiple Balance Update",
         .gate = "L LedMul; E LedMul", .refusal = Refusal::Plain,
         .command = [](Connection &master, Connection &) { Multiple_Balance_Update(master); }},
        // The import writes sales bills: logged like the sales entries.
        {.parent = "mnuUpdateMaster", .name = "mnuImportdata", .caption = "Import Sale Data", .gate = "E SaleImport",
         .command = without(Import_Sale_Data)},
        report("Utilmnu", "mnuAdjustTran", "Adjust Transaction", "E AdjustTran", "AdjustTran", "FrmTrAdj"),
        {.parent = "Utilmnu", .name = "mnucolorset", .caption = "Colour Set", .window = "FrmColorSet"},
        {.parent = "Utilmnu", .name = "mnuyearlock", .caption = "Year &Lock", .window = "YearLock"},
        {.parent = "Utilmnu", .name = "mnuletterformat", .caption = "&Letter Format", .window = "Util"},
        // The imports write the year's items and ledgers: logged, so that they wait
        // for a data post, year end or restore, and those wait for them.
        report("Utilmnu", "mnuItemMasterforUpload", "Uplaod Itemmaster", "E Upload Item", "Upload Item", "frmImportData"),
        report("Utilmnu", "mnuImportMAster", "Import Master", "E Import Master", "Master Data", "frmImportData"),

        // ---- Exit System: a menu title that ends the program ----
        {.parent = nullptr, .name = "MnuExit", .caption = "E&xit System", .command = without(exitSystem)},
    };
}

}  // namespace

namespace MenuEntries {

// Returns the same list at each call. It has to stay one list that is not changed once built:
// find() gives out pointers into it, and each menu action of the main window keeps the address of
// its entry for as long as the action lives.
const std::vector<MenuEntry> &all()
{
    // A local static is initialised once, at first use, so the table does not depend on the order
    // in which global objects of other files are constructed. The lambdas in it read globals such
    // as IsAdmin only when an entry is picked, so building the list early fixes none of their
    // values.
    static const std::vector<MenuEntry> entries = buildEntries();
    return entries;
}

// Gives null for a name not in the table, so a caller has to test the result, as menuRights() does
// in its loop condition. Menus are found as well as entries, which the climb from parent to parent
// relies on. Capitals count: MnuExit is found, mnuexit is not.
const MenuEntry *find(const QString &name)
{
    static const QHash<QString, const MenuEntry *> byName = [] {
        QHash<QString, const MenuEntry *> h;
        // The loop has to run by reference: the address stored must be that of the record in the
        // lasting list, and the address of a loop copy would be dead after its turn. Separators
        // have no name and are left out.
        for (const MenuEntry &e : all())
            if (e.name)
                h.insert(QString::fromLatin1(e.name), &e);
        return h;
    }();
    return byName.value(name, nullptr);
}

// Climbs from the entry's parent to the menu bar and puts each right it meets at the front, so the
// outermost menu comes first. For passwordmnu it meets othermnu with 6.7, then Utilmnu with 6, and
// returns 6, 6.7. For mnuOpening it passes mnuTrialBalance and mnufinal, which have none, and
// returns just 3, from reportmnu. A right set on the entry itself is not looked at, as the climb
// starts above it.
QStringList menuRights(const MenuEntry &entry)
{
    QStringList rights;
    // The entry exitmnu has this flag: it sits in Master, whose right is 1, but hands the gate no
    // menu right at all. MnuExit does without the flag, as it has no parent and the loop below
    // finds nothing for it.
    if (entry.withoutMenuRights)
        return rights;
    // Ends at a menu without a parent, or at a name find() does not know, and then the menus
    // further up add nothing. A chain of parents that led back to itself would never end; keeping
    // each menu behind its parent in the table rules that out.
    for (const MenuEntry *m = entry.parent ? find(QString::fromLatin1(entry.parent)) : nullptr; m;
         m = m->parent ? find(QString::fromLatin1(m->parent)) : nullptr)
        if (m->right)
            rights.prepend(QString::fromLatin1(m->right));
    return rights;
}

// Hands the gate the rights, the parsed gate text and the manner of refusal, and the work itself
// as a function, so that nothing of the entry happens until MenuGate::run calls it. For
// mnuSaleRegister that function sets RepSub to 2 and ReportPurpose to PurchaseRegister, then opens
// FrmReport.
void run(const MenuEntry &entry, Connection &master, Connection &year)
{
    const QString window = entry.window ? QString::fromLatin1(entry.window) : QString();
    // The function captures by reference, the local window name included, so the gate must call it
    // before returning and may not keep it for later. The gate text is parsed afresh at each pick.
    MenuGate::run(master, year, menuRights(entry), MenuGate::parse(QString::fromUtf8(entry.gate)), entry.refusal, [&] {
        // A command replaces the rest: handOver, window and after are not looked at. Whatever a
        // command's window needs, the command has to set itself, as Import_Sale_Data does with
        // ReportPurpose.
        if (entry.command) {
            entry.command(master, year);
            return;
        }
        // Has to come before the opener, which takes no arguments. CompanySet, for example, is
        // opened with CallMode 14 for an administrator and 13 for anyone else, decided at the pick
        // and not when the table is built.
        if (entry.handOver)
            entry.handOver();
        // With this flag Show_Com_Mas takes the place of the opener, and the entry's window name
        // is not used.
        if (entry.throughShowComMas)
            Show_Com_Mas();
        else
            WindowOpeners::opener(window)();
        // Runs once the opener or Show_Com_Mas has returned; an exception from either skips it, so
        // it is no place for a clean-up that must happen in any case.
        if (entry.after)
            entry.after();
    });
}

}  // namespace MenuEntries
