#include "WindowOpeners.h"

#include "bank/OpUnBnkEntry.h"
#include "bank/OpeningBill.h"
#include "common/FormState.h"
#include "common/Globals.h"
#include "exports/imports/FrmImportData.h"
#include "maintenance/WaitFrm.h"
#include "maintenance/YearEnd.h"
#include "maintenance/FrmInit.h"
#include "maintenance/frmExit.h"
#include "maintenance/frmbkrest.h"
#include "common/ConnectionStrings.h"
#include "masters/FrmComMas.h"
#include "masters/FrmBillSr.h"
#include "masters/FrmDoc.h"
#include "masters/FrmGroupMaster.h"
#include "masters/FrmLedgerMas.h"
#include "masters/frmConsignee.h"
#include "masters/frmItemMaster.h"
#include "masters/frmFormMaster.h"
#include "masters/frmFormMasterNew.h"
#include "common/FrmColorSet.h"
#include "startup/CompanySet.h"
#include "startup/FrmPara.h"
#include "startup/Rights.h"
#include "startup/Util.h"
#include "startup/YearLock.h"
#include "reports/ledger/FrmLedRep.h"
#include "bank/FrmBankRec.h"
#include "common/Gates.h"
#include "startup/MenuGate.h"
#include "reports/outstanding/DtAskRepo.h"
#include "reports/tradingreport/FrmReport.h"
#include "reports/secondreport/FrmReport1.h"
#include "vouchers/FrmTrAdj.h"
#include "vouchers/FrmTransnew.h"
#include "reports/DocumentPrintBindings.h"
#include "trading/InvoicePrinter.h"
#include "trading/TradingWindow.h"
#include "vouchers/SingleLineVoucher.h"
#include "reports/final/FinalRep.h"

#include <QHash>

namespace {

// The trading report dialog, on the report key its menu entry handed over.
void showTradingReport()
{
    FrmReport::showModal(Conn, MainConn);
}

// A cash, bank or journal voucher window of that name, on the open year.
void showSingleLine(const QString &window)
{
    SingleLineVoucher::showModal(window, MainConn);
}

// A sales or purchase window of that name, on the open year.
void showTrading(const QString &window)
{
    TradingWindow::showModal(window, MainConn, Conn);
}

// A bank reconciliation window; its list is named by this program and the
// server lock of the entry that opened it.
void showBankReconciliation(FrmBankRec::Mode mode)
{
    const long entry = MenuGate::runningEntryId();
    FrmBankRec::showModal(mode, Conn, MainConn, entry ? entryServerLockName(MainConn, entry) : QString());
}

// The built windows that menu entries open. Wiring a new window is one line here.
QHash<QString, WindowOpeners::Opener> builtWindows()
{
    return {
        {QStringLiteral("FrmComMas"), [] { FrmComMas::showModal(Conn, MainConn); }},
        {QStringLiteral("CompanyMast"), [] { showCompanyMaster(Conn, MainConn, SrvConn); }},
        {QStringLiteral("FrmGroupMaster"), [] { WindowOpeners::showModal<FrmGroupMaster>(Conn); }},
        {QStringLiteral("FrmLedgerMas"), [] { WindowOpeners::showModal<FrmLedgerMas>(Conn, MainConn); }},
        {QStringLiteral("FrmDoc"), [] { WindowOpeners::showModal<FrmDoc>(Conn, MainConn); }},
        {QStringLiteral("frmFormMasterNew"), [] { WindowOpeners::showModal<frmFormMasterNew>(MainConn); }},
        {QStringLiteral("frmFormMaster"), [] { WindowOpeners::showModal<frmFormMaster>(Conn, MainConn); }},
        {QStringLiteral("frmConsignee"), [] { WindowOpeners::showModal<frmConsignee>(Conn); }},
        {QStringLiteral("frmItemMaster"), [] { WindowOpeners::showModal<frmItemMaster>(MainConn); }},
        {QStringLiteral("FrmBillSr"), [] { WindowOpeners::showModal<FrmBillSr>(Conn, MainConn); }},
        {QStringLiteral("OpeningBill"), [] { WindowOpeners::showModal<OpeningBill>(MainConn, Conn); }},
        {QStringLiteral("OpUnBnkEntry"), [] { WindowOpeners::showModal<OpUnBnkEntry>(MainConn, Conn); }},
        {QStringLiteral("CompanySet"), [] { showCompanySetModeless(Conn, MainConn, SrvConn); }},
        // After the login: the chooser, modal (the company master follows when no company is left).
        {QStringLiteral("CompanyChooser"), [] { startCompanySelection(Conn, MainConn, SrvConn); }},
        {QStringLiteral("Rights"), [] { WindowOpeners::showModal<Rights>(Conn); }},
        {QStringLiteral("FrmColorSet"), [] { showColorSet(Conn, TheMainWindow); }},
        {QStringLiteral("YearLock"), [] { showYearLock(Conn, TheMainWindow); }},
        {QStringLiteral("Util"), [] { showLetterFormat(Conn, TheMainWindow); }},
        {QStringLiteral("FrmPara"), [] { WindowOpeners::showModal<FrmPara>(MainConn); }},
        {QStringLiteral("FrmTransnew"), [] { WindowOpeners::showModal<FrmTransnew>(MainConn, Conn); }},
        {QStringLiteral("FrmLedRep"), [] { FrmLedRep::showModal(Conn, MainConn); }},
        {QStringLiteral("FrmBankUnclear"), [] { showBankReconciliation(FrmBankRec::Mode::Uncleared); }},
        {QStringLiteral("FrmBankClear"), [] { showBankReconciliation(FrmBankRec::Mode::Cleared); }},
        // Debtors, creditors and the ageing report.
        {QStringLiteral("DtAskRepo"), [] { DtAskRepo::showModal(Conn, MainConn); }},
        // The trading report dialog, with its daily account book.
        {QStringLiteral("FrmReport"), &showTradingReport},
        // The second report dialog and the ledger and item merge.
        {QStringLiteral("FrmReport1"), [] { FrmReport1::showModal(Conn, MainConn, MenuGate::runningEntryId()); }},
        {QStringLiteral("FrmTrAdj"), [] { WindowOpeners::showModal<FrmTrAdj>(MainConn); }},
        // The data post, on a connection of its own to the open year.
        {QStringLiteral("WaitFrm"), [] { WindowOpeners::showModal<WaitFrm>(MainConn); }},
        // The year end: the next year's database made and the balances and bills carried.
        {QStringLiteral("YearEnd"), [] { WindowOpeners::showModal<YearEnd>(Conn, SrvConn, MainConn); }},
        // The Excel imports: ledgers, items (and the sales register after its ledger pick).
        {QStringLiteral("frmImportData"), [] { WindowOpeners::showModal<FrmImportData>(MainConn); }},
        // The exit's backup of the open year; "&BackUp Data"'s of every database.
        {QStringLiteral("frmExit"), [] { frmExit::open(Conn, TheMainWindow); }},
        // The table-wise backup and restore, on connections of its own.
        {QStringLiteral("frmbkrest"),
         [] { frmbkrest::open(MainConn, [](const QString &database) { return Connection_String(database); }, TheMainWindow); }},
        {QStringLiteral("FrmInit"), [] { FrmInit::open(MainConn, TheMainWindow); }},
        {QStringLiteral("frmCashRecEnt"), [] { showSingleLine(QStringLiteral("frmCashRecEnt")); }},
        {QStringLiteral("frmCPEntry"), [] { showSingleLine(QStringLiteral("frmCPEntry")); }},
        {QStringLiteral("frmBR"), [] { showSingleLine(QStringLiteral("frmBR")); }},
        {QStringLiteral("frmBP"), [] { showSingleLine(QStringLiteral("frmBP")); }},
        {QStringLiteral("frmBPJV"), [] { showSingleLine(QStringLiteral("frmBPJV")); }},
        {QStringLiteral("frmBRJV"), [] { showSingleLine(QStringLiteral("frmBRJV")); }},
        {QStringLiteral("frmInvoiceGST"), [] { showTrading(QStringLiteral("frmInvoiceGST")); }},
        {QStringLiteral("frmInvoiceGSTRev"), [] { showTrading(QStringLiteral("frmInvoiceGSTRev")); }},
        {QStringLiteral("frmInvoiceGSTRevCess"), [] { showTrading(QStringLiteral("frmInvoiceGSTRevCess")); }},
        {QStringLiteral("FrmPurchaseEntryGST"), [] { showTrading(QStringLiteral("FrmPurchaseEntryGST")); }},
        {QStringLiteral("FrmPurchaseEntryGSTCess"), [] { showTrading(QStringLiteral("FrmPurchaseEntryGSTCess")); }},
        {QStringLiteral("frmDebitGST"), [] { showTrading(QStringLiteral("frmDebitGST")); }},
        {QStringLiteral("frmCreditGST"), [] { showTrading(QStringLiteral("frmCreditGST")); }},
        {QStringLiteral("frmInvoice"), [] { showTrading(QStringLiteral("frmInvoice")); }},
        {QStringLiteral("frmRevInvoiceEntry"), [] { showTrading(QStringLiteral("frmRevInvoiceEntry")); }},
        {QStringLiteral("FrmPurchaseEntry"), [] { showTrading(QStringLiteral("FrmPurchaseEntry")); }},
        {QStringLiteral("frmCredit"), [] { showTrading(QStringLiteral("frmCredit")); }},
        {QStringLiteral("frmDebit"), [] { showTrading(QStringLiteral("frmDebit")); }},
        {QStringLiteral("frmPurchaseGST2"), [] { showTrading(QStringLiteral("frmPurchaseGST2")); }},
        // The trial balances, the trading account, the profit and loss account and the balance sheet.
        {QStringLiteral("FinalRep"), [] { WindowOpeners::showModal<FinalRep>(Conn, MainConn); }},
    };
}

QHash<QString, WindowOpeners::Opener> &openers()
{
    static QHash<QString, WindowOpeners::Opener> table = [] {
        auto t = builtWindows();
        // The generic master is also shown through Show_Com_Mas by other windows.
        setComMasWindow(t.value(QStringLiteral("FrmComMas")));
        // The trading windows' print buttons show their documents in the report viewer.
        InvoicePrinter::showReport() = &DocumentPrintBindings::showTradingPrint;
        return t;
    }();
    return table;
}

}  // namespace

namespace WindowOpeners {

Opener opener(const QString &window)
{
    return openers().value(window);
}

Opener setOpener(const QString &window, Opener opener)
{
    Opener old = openers().value(window);
    if (opener)
        openers().insert(window, opener);
    else
        openers().remove(window);
    if (window == QLatin1String("FrmComMas"))
        setComMasWindow(opener);
    return old;
}

}  // namespace WindowOpeners
