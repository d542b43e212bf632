#include "WindowOpeners.h"

#include "common/FormState.h"
#include "common/Globals.h"
#include "masters/CompanyMast.h"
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
#include "reports/tradingreport/FrmReport.h"
#include "vouchers/FrmTrAdj.h"
#include "vouchers/FrmTransnew.h"
#include "trading/TradingWindow.h"
#include "vouchers/SingleLineVoucher.h"
#include "platform/MessageLayer.h"
#include "reports/RepForm.h"
#include "reports/ReportOpener.h"
#include "reports/final/FinalRep.h"

#include <QHash>
#include <QScopeGuard>

#include <utility>

namespace {

// The caption of the menu entry whose window is being opened; empty outside one.
QString &entryCaption()
{
    static QString caption;
    return caption;
}

// The trading report dialog is built with some of its report keys: an entry of
// another key names itself. Opened other than from an entry, the dialog says so.
void showTradingReport()
{
    if (!FrmReport::keyBuilt(ReportPurpose) && !entryCaption().isEmpty()) {
        WindowOpeners::notInThisVersion(entryCaption());
        return;
    }
    FrmReport::showModal();
}

// The built windows that menu entries open. Wiring a new window is one line here.
QHash<QString, WindowOpeners::Opener> builtWindows()
{
    return {
        {QStringLiteral("FrmComMas"), &FrmComMas::showModal},
        {QStringLiteral("CompanyMast"), &WindowOpeners::showModal<CompanyMast>},
        {QStringLiteral("FrmGroupMaster"), &WindowOpeners::showModal<FrmGroupMaster>},
        {QStringLiteral("FrmLedgerMas"), &WindowOpeners::showModal<FrmLedgerMas>},
        {QStringLiteral("FrmDoc"), &WindowOpeners::showModal<FrmDoc>},
        {QStringLiteral("frmFormMasterNew"), &WindowOpeners::showModal<frmFormMasterNew>},
        {QStringLiteral("frmFormMaster"), &WindowOpeners::showModal<frmFormMaster>},
        {QStringLiteral("frmConsignee"), &WindowOpeners::showModal<frmConsignee>},
        {QStringLiteral("frmItemMaster"), &WindowOpeners::showModal<frmItemMaster>},
        {QStringLiteral("FrmBillSr"), &WindowOpeners::showModal<FrmBillSr>},
        {QStringLiteral("CompanySet"), &showCompanySetModeless},
        // After the login: the chooser, modal (the company master follows when no company is left).
        {QStringLiteral("CompanyChooser"), &startCompanySelection},
        {QStringLiteral("Rights"), &WindowOpeners::showModal<Rights>},
        {QStringLiteral("FrmColorSet"), &WindowOpeners::showModal<FrmColorSet>},
        {QStringLiteral("YearLock"), [] { showYearLock(TheMainWindow); }},
        {QStringLiteral("Util"), [] { showLetterFormat(TheMainWindow); }},
        {QStringLiteral("FrmPara"), &WindowOpeners::showModal<FrmPara>},
        {QStringLiteral("FrmTransnew"), &WindowOpeners::showModal<FrmTransnew>},
        {QStringLiteral("FrmLedRep"), &FrmLedRep::showModal},
        // The trading report dialog, with its daily account book.
        {QStringLiteral("FrmReport"), &showTradingReport},
        {QStringLiteral("FrmTrAdj"), &WindowOpeners::showModal<FrmTrAdj>},
        {QStringLiteral("frmCashRecEnt"), [] { SingleLineVoucher::showModal(QStringLiteral("frmCashRecEnt")); }},
        {QStringLiteral("frmCPEntry"), [] { SingleLineVoucher::showModal(QStringLiteral("frmCPEntry")); }},
        {QStringLiteral("frmBR"), [] { SingleLineVoucher::showModal(QStringLiteral("frmBR")); }},
        {QStringLiteral("frmBP"), [] { SingleLineVoucher::showModal(QStringLiteral("frmBP")); }},
        {QStringLiteral("frmBPJV"), [] { SingleLineVoucher::showModal(QStringLiteral("frmBPJV")); }},
        {QStringLiteral("frmBRJV"), [] { SingleLineVoucher::showModal(QStringLiteral("frmBRJV")); }},
        {QStringLiteral("frmInvoiceGST"), [] { TradingWindow::showModal(QStringLiteral("frmInvoiceGST")); }},
        {QStringLiteral("frmInvoiceGSTRev"), [] { TradingWindow::showModal(QStringLiteral("frmInvoiceGSTRev")); }},
        {QStringLiteral("frmInvoiceGSTRevCess"), [] { TradingWindow::showModal(QStringLiteral("frmInvoiceGSTRevCess")); }},
        {QStringLiteral("FrmPurchaseEntryGST"), [] { TradingWindow::showModal(QStringLiteral("FrmPurchaseEntryGST")); }},
        {QStringLiteral("FrmPurchaseEntryGSTCess"), [] { TradingWindow::showModal(QStringLiteral("FrmPurchaseEntryGSTCess")); }},
        {QStringLiteral("frmDebitGST"), [] { TradingWindow::showModal(QStringLiteral("frmDebitGST")); }},
        {QStringLiteral("frmCreditGST"), [] { TradingWindow::showModal(QStringLiteral("frmCreditGST")); }},
        // The trial balances, the trading account and the balance sheet; the profit and loss account comes later.
        {QStringLiteral("FinalRep"), [] { WindowOpeners::showModal<FinalRep>(); }},
    };
}

QHash<QString, WindowOpeners::Opener> &openers()
{
    static QHash<QString, WindowOpeners::Opener> table = [] {
        auto t = builtWindows();
        // The generic master is also shown through Show_Com_Mas by other windows.
        setComMasWindow(t.value(QStringLiteral("FrmComMas")));
        // The document types' Print shows its list in the report viewer.
        FrmDoc::showReport = [](QWidget *parent) { RepForm::showReport(OpenerValues(), parent); };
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

bool isBuilt(const QString &window)
{
    return bool(opener(window));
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

void openForEntry(const QString &window, const QString &caption)
{
    const QString outer = std::exchange(entryCaption(), caption);
    const auto restore = qScopeGuard([&] { entryCaption() = outer; });
    opener(window)();
}

void notInThisVersion(const QString &caption)
{
    QString name = caption.trimmed();
    name.remove(u'&');
    msgBox(QStringLiteral("\"") + name + QStringLiteral("\" is not in this version of Velmor."), Msg::Information,
           QStringLiteral("Velmor Technology"));
}

}  // namespace WindowOpeners
