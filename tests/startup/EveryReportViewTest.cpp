// Every report the viewer shows, in every mode its dialog offers (detail or
// summary, and each choice that makes the report read another query), handed over
// as the menu entry's dialog or the window's print hands it and loaded through the
// viewer's own load: over an empty year the program made and over a small year of
// documents saved through the stores. A report the viewer cannot prepare (a layout
// that prints a field its rows do not carry, a binding that fails) is named with
// the words the operator would read.

#include "bank/BankRecList.h"
#include "common/DatabaseNames.h"
#include "common/Globals.h"
#include "common/WorkTableLock.h"
#include "common/YearDatabase.h"
#include "lookup/LookupHandover.h"
#include "lookup/LookupKinds.h"
#include "platform/controls/CheckBox.h"
#include "platform/controls/OptionButton.h"
#include "platform/controls/TextBox.h"
#include "platform/db/SqlText.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportRegistry.h"
#include "platform/report/ReportViewer.h"
#include "reports/DocumentPrintBindings.h"
#include "reports/ProgramReports.h"
#include "reports/RepForm.h"
#include "reports/ReportKeys.h"
#include "reports/ReportOpener.h"
#include "reports/final/FinalRep.h"
#include "reports/ledger/FrmLedRep.h"
#include "reports/outstanding/DtAskRepo.h"
#include "reports/secondreport/FrmReport1.h"
#include "reports/tradingreport/FrmReport.h"
#include "startup/CompanyYearOpening.h"
#include "startup/MenuEntries.h"
#include "tests/reports/ClosingChain.h"
#include "tests/reports/OperatorPicks.h"
#include "tests/startup/OwnYearsTest.h"
#include "tests/trading/TradingTestSupport.h"
#include "trading/InvoicePrintRules.h"
#include "trading/UrdKinds.h"
#include "trading/VatPurchaseKinds.h"
#include "trading/VatSalesKinds.h"

#include <QHash>
#include <QSet>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// What the viewer was asked to show, and whether it loaded.
struct Load {
    QString key;
    bool loaded = false;
    QString text;  // every page's texts, "|" between them
};

// The viewer as every opener opens it: RepForm made on the opener and loaded, as
// its showing does before it waits for the operator; never shown.
struct Viewer {
    std::vector<Load> loads;
    bool load(const ReportOpener &opener)
    {
        RepForm form(opener, ProgramReports::registry());
        const bool loaded = form.load();
        QStringList texts;
        if (const ReportDocument *doc = form.viewer()->document())
            for (int page = 0; page < doc->pageCount(); ++page)
                texts << doc->pageTexts(page);
        loads.push_back({ReportName, loaded, texts.join(u'|')});
        return loaded;
    }
};

// One View of the table: the menu entry (its object name) or the window that
// prints, the mode chosen, the key the viewer is asked for, and the presses.
struct ReportView {
    QString entry;
    QString mode;
    QString key;
    std::function<void(Viewer &)> press;
};

// View as each dialog's button does it.
void view(FrmReport &w) { w.CmdView_Click(); }
void view(FrmLedRep &w) { w.CmdView_Click(); }
void view(FrmReport1 &w) { w.CmdView_Click(); }
void view(DtAskRepo &w) { w.CmdView_Click(); }
void view(FinalRep &w) { w.Command1_Click(); }

// The menu entry run as it hands over (ReportPurpose, RepSub, a designer's letter),
// its dialog made on the workstation's connections, the choices made, View pressed.
template <class Dialog>
ReportView fromMenu(const char *entry, const char *mode, const char *key, std::function<void(Dialog &)> choose = {})
{
    return {QString::fromLatin1(entry), QString::fromLatin1(mode), QString::fromLatin1(key), [=](Viewer &) {
                const MenuEntry *e = MenuEntries::find(QString::fromLatin1(entry));
                ASSERT_NE(e, nullptr) << entry;
                ASSERT_STREQ(e->window, Dialog::staticMetaObject.className()) << entry;
                e->handOver();
                const auto w = std::make_unique<Dialog>(Conn, MainConn);
                if (choose)
                    choose(*w);
                view(*w);
            }};
}

// The options and boxes ticked before View.
template <class Dialog>
std::function<void(Dialog &)> tick(std::initializer_list<OptionButton *Dialog::*> options,
                                   std::initializer_list<CheckBox *Dialog::*> boxes = {})
{
    const std::vector<OptionButton *Dialog::*> o(options);
    const std::vector<CheckBox *Dialog::*> b(boxes);
    return [o, b](Dialog &w) {
        for (OptionButton *Dialog::*option : o)
            (w.*option)->setValue(true);
        for (CheckBox *Dialog::*box : b)
            (w.*box)->setValue(1);
    };
}

// A window's print: what the window sets before the viewer opens, then the viewer
// loaded on the values the window answers.
ReportView fromWindow(const char *window, const char *mode, const char *key,
                      std::function<OpenerValues()> handOver = {})
{
    return {QString::fromLatin1(window), QString::fromLatin1(mode), QString::fromLatin1(key), [=](Viewer &viewer) {
                const OpenerValues opener = handOver ? handOver() : OpenerValues(Conn, MainConn);
                ReportName = QString::fromLatin1(key);
                viewer.load(opener);
            }};
}

QString first(const QString &sql, const QString &none = QStringLiteral("0"))
{
    const ResultData r = MainConn.fetch(sql);
    return r.rows.empty() || r.rows[0][0].isNull() ? none : r.rows[0][0].toString();
}

// The voucher window's print of its first voucher of the type.
OpenerValues voucherShown(const char *type)
{
    const QString t = QString::fromLatin1(type);
    OpenerValues opener(Conn, MainConn);
    opener.set(QStringLiteral("Text1(0)"), t)
        .set(QStringLiteral("Text1(1)"),
             first(QStringLiteral("select ifnull(fd_type, '') from mast_tra where typetra = %1 order by id")
                       .arg(SqlText::quote(t)),
                   QString()))
        .set(QStringLiteral("MyTrno"),
             first(QStringLiteral("select tr_no from mast_tra where typetra = %1 order by id").arg(SqlText::quote(t))));
    return opener;
}

// The bank reconciliation window's print of its first bank's list.
OpenerValues bankStatement(BankRecList::Mode mode)
{
    const BankRecList::Workstation ws{QStringLiteral("everyreport"), QString()};
    const long bank = first(QStringLiteral("select autotrno from Master where flgtype = 'B' order by autotrno")).toLong();
    BankRecList::Reconciliation list(Conn, MainConn, mode, ws);
    list.removeRows();
    const BankRecList::Period period{yearDate(YearStartDate), yearDate(YearEndDate)};
    BankRecList::Balances balances;
    if (bank) {
        list.Make_Bank_Rec(bank, period);
        balances = list.Calculate_Balance(bank, period);
    }
    RepTitle = QStringLiteral("For the Bank BANK - BANK'");
    ProgramReports::registry().designer(QStringLiteral("BankConU")).formulaField(15).setText(
        mode == BankRecList::Mode::Uncleared ? QStringLiteral("'(UnCleared)'") : QStringLiteral("'(Cleared)'"));
    OpenerValues opener(Conn, MainConn);
    opener.set(QStringLiteral("Workstation"), ws.key())
        .set(QStringLiteral("Op_Bal"), balances.opening.toString())
        .set(QStringLiteral("Bank_Bal"),
             (mode == BankRecList::Mode::Uncleared ? balances.bank : balances.closingBalance).toString());
    return opener;
}

// Every trading window's print buttons, each on the window's last document (none
// in an empty year), its layout set up as the print sets it up.
std::vector<ReportView> documentPrints()
{
    std::vector<ReportView> prints;
    for (const TradingKind *kind : everyWindowKind())
        for (const PrintLayout &layout : kind->printLayouts) {
            const QString gstType = layout.gstType.isEmpty() ? QStringLiteral("GST") : layout.gstType;
            const QString mode = layout.button + u' ' + gstType;
            prints.push_back({kind->windowName, mode, layout.reportKey, [kind, layout, gstType](Viewer &viewer) {
                                  const QString id = first(QStringLiteral("select max(Autotrno) from ") + kind->headerTable);
                                  const QString net = first(QStringLiteral("select %1 from %2 where Autotrno = %3")
                                                                .arg(kind->wordsColumn, kind->headerTable, id));
                                  const QStringList noOtherTax{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")};
                                  const InvoicePrintRules::PrintSetup setup =
                                      InvoicePrintRules::setupFor(*kind, layout.button, gstType, net, noOtherTax);
                                  ASSERT_EQ(setup.reportKey, layout.reportKey);
                                  ReportName = setup.reportKey;
                                  PrintAutotrno = id;
                                  DocumentPrintBindings::setUpLayout(ProgramReports::registry(), setup);
                                  viewer.load(OpenerValues(Conn, MainConn));
                              }});
        }
    return prints;
}

// The table: every report menu entry in each of its modes, and each window's print.
std::vector<ReportView> everyView()
{
    using R = FrmReport;
    using L = FrmLedRep;
    using S = FrmReport1;
    using O = DtAskRepo;
    using F = FinalRep;
    std::vector<ReportView> views = {
        // Account Report.
        fromMenu<R>("mnudeprecitionrepo", "", "rptDepreciation"),
        fromMenu<L>("mnujournal", "", "J/V"),
        fromMenu<R>("mnurojmel", "", "Rojmel"),
        fromMenu<L>("mnugeneralledger", "", "GLSimple"),
        fromMenu<L>("mnugeneralledger", "closing, each ledger on a page", "GLSimple",
                    tick<L>({}, {&L::PrnClosing, &L::chkNextPage})),
        fromMenu<L>("mnusummledger", "", "SumLed"),
        fromMenu<L>("mnusummledger", "opening", "SumLed", tick<L>({}, {&L::PrnOpening})),
        fromMenu<L>("mnusummledger", "month-wise", "MonthlyLedger", tick<L>({}, {&L::PrnMonth})),
        fromMenu<L>("mnuintcalc", "", "Intcalc"),
        fromMenu<L>("mnubankbook", "", "BankBook"),
        fromMenu<L>("mnucashbook", "", "CashBook"),
        fromMenu<S>("mnunegcashbankReg", "bank, every entry", "LedgerNeg", tick<S>({&S::OptBank, &S::OptAllEntry})),
        fromMenu<S>("mnunegcashbankReg", "cash, below the figure", "LedgerNeg", tick<S>({&S::OptCash, &S::OptOnlyNeg})),
        fromMenu<O>("mnudebtors", "detail", "OutStandTemp"),
        fromMenu<O>("mnudebtors", "only pending", "OutStandTemp", tick<O>({}, {&O::Check1})),
        fromMenu<O>("mnudebtors", "summary", "OutStandSum", tick<O>({}, {&O::Sum})),
        fromMenu<O>("mnudebtors", "monthly summary", "OutStandMonSum", tick<O>({}, {&O::Check3})),
        fromMenu<O>("mnudebtors", "pending letter", "OutStandPend", tick<O>({}, {&O::Check2})),
        fromMenu<O>("mnucreditors", "detail", "OutStandTemp"),
        fromMenu<O>("mnucreditors", "summary", "OutStandSum", tick<O>({}, {&O::Sum})),
        fromMenu<O>("mnuAging", "detail, actual days", "AgingRpt", tick<O>({&O::Option17, &O::Option24})),
        fromMenu<O>("mnuAging", "summary, beyond the credit days", "AgingRpt", tick<O>({&O::Option16, &O::Option18})),
        fromMenu<L>("mnudailybank", "", "DailyBankCash"),
        fromMenu<L>("mnudailyCashTran", "", "DailyBankCash"),
        fromMenu<L>("mnuclear", "", "Bank ReconC"),
        fromMenu<L>("mnuuncleared", "", "Bank ReconU"),
        // Final accounts.
        fromMenu<F>("mnuOpening", "", "Trial"),
        fromMenu<S>("mnuDatewiseTrialBalance", "", "DateWiseTrialBal"),
        fromMenu<F>("mnuclosing", "", "ClosingSimple"),
        fromMenu<F>("mnutrdSimple", "", "TradSim"),
        fromMenu<F>("mnusimple", "", "TradSim"),
        fromMenu<F>("mnublsimple", "", "BalSim"),
        fromMenu<F>("mnublsimple", "with the previous year", "BalSim", tick<F>({}, {&F::Check1})),
        fromMenu<S>("mnuBalGroupWise", "", "GroupwiseBal"),
        fromMenu<S>("mnuBalGroupWise", "with the previous year", "GroupwiseBal", tick<S>({}, {&S::Check1})),
        // Trading Reports.
        fromMenu<R>("mnuGSTReports", "B2B", "B2B", tick<R>({&R::OptB2B})),
        fromMenu<R>("mnuGSTReports", "B2C Detail", "B2CDetail", tick<R>({&R::OptB2CDetail})),
        fromMenu<R>("mnuGSTReports", "Rate Summary", "GST1", tick<R>({&R::OptGST1})),
        fromMenu<R>("mnuGSTReports", "HSN Sale", "HSNSale", tick<R>({&R::HSNSale})),
        fromMenu<R>("mnuGSTReports", "HSN Pur", "HSNPur", tick<R>({&R::HSNPur})),
        fromMenu<R>("mnuGSTReports", "GSTR3B 3.1", "GSTR3b3_1", tick<R>({&R::OptGSTR3b3_1})),
        fromMenu<R>("mnuGSTReports", "GSTR3B 3.2", "GSTR3b3_2", tick<R>({&R::OptGSTR3b3_2})),
        fromMenu<R>("mnuGSTReports", "GST2", "GSTR2B2B", tick<R>({&R::OptGSTR2})),
        fromMenu<R>("mnuGSTReports", "Tax Purchase", "InwardPurchase", tick<R>({&R::OptPurchase1})),
        fromMenu<R>("mnuGSTReports", "Tax Sale", "OutwardSales", tick<R>({&R::OptSale1})),
        fromMenu<R>("mnuGSTReports", "4-A&B(B2B)", "GSTR4AB", tick<R>({&R::Opt4AB})),
        fromMenu<R>("mnuGSTReports", "4C-(B2BUR)", "GSTR4AB", tick<R>({&R::Opt4C})),
        fromMenu<R>("mnuGSTReports", "GSTR 4 Annual", "GSTR4Summary", tick<R>({&R::Opt4Summ})),
        fromMenu<R>("mnuPurReg", "", "PurchaseRegister"),
        fromMenu<R>("mnuSaleRegister", "", "PurchaseRegister"),
        fromMenu<R>("mnuRCMRegister", "", "PurchaseRegister"),
        fromMenu<R>("mnudebitNotereg", "", "PurchaseRegister"),
        fromMenu<R>("mnuCreditNoteRegister", "", "PurchaseRegister"),
        fromMenu<R>("mnuPurchaseWise", "", "PartywiseMonthlyReport"),
        fromMenu<R>("mnusalewise", "", "PartywiseMonthlyReport"),
        fromMenu<R>("mnusalewise", "selected parties", "PartywiseMonthlyReport", tick<R>({&R::OptPartySel})),
        fromMenu<S>("PurAuditRegDet", "", "PurAuditReg"),
        fromMenu<S>("PurAuditRegSumm", "", "PurAuditRegSum"),
        fromMenu<S>("SaleAuditRegDet", "", "PurAuditReg"),
        fromMenu<S>("SaleAuditRegSumm", "", "PurAuditRegSum"),
        fromMenu<S>("mnuchecklistrepoPur", "", "PurSaleCheckList"),
        fromMenu<S>("mnuchecklistrepoSale", "", "PurSaleCheckList"),
        fromMenu<S>("mnuchecklistrepoSale", "selected accounts", "PurSaleCheckList", tick<S>({&S::OptSel})),
        fromMenu<S>("mnuPartywiseLedgerStatement", "", "PartywiseLedger"),
        // The tax type changes the record selection alone: each row takes one, so
        // that each clause is composed on a detail and on a summary.
        fromMenu<R>("form201a", "Detail, All", "SaleDetail", tick<R>({&R::OptDetail, &R::OptAll})),
        fromMenu<R>("form201a", "Summary, Retail", "SaleSummary", tick<R>({&R::OptSummary, &R::OptRetail})),
        fromMenu<R>("munform201b", "Detail, Retail", "PurchaseDetail", tick<R>({&R::OptDetail, &R::OptRetail})),
        fromMenu<R>("munform201b", "Summary, Taxable", "PurchaseSummary", tick<R>({&R::OptSummary, &R::OptTaxable})),
        fromMenu<R>("munform201b", "Summary, All", "PurchaseSummary", tick<R>({&R::OptSummary, &R::OptAll})),
        fromMenu<R>("mnuFormsCreditNoteRegister", "Detail, Taxable", "CreditNoteDetail",
                    tick<R>({&R::OptDetail, &R::OptTaxable})),
        fromMenu<R>("mnuform201c", "", "FORM201C"),
        fromMenu<R>("mnuPurPartyDet", "", "PurPartyDet"),
        fromMenu<R>("mnuPurPartyDet", "selected parties", "PurPartyDet", tick<R>({&R::OptPurSel})),
        fromMenu<R>("mnuPurPartySumm", "", "PurPartySumm"),
        fromMenu<R>("MnuPurItemDet", "", "PurItemDet"),
        fromMenu<R>("mnuPurItemSumm", "", "PurItemSumm"),
        fromMenu<R>("mnuSalePartyDet", "", "SalePartyDet"),
        fromMenu<R>("mnuSalePartySumm", "", "SalePartySumm"),
        fromMenu<R>("mnuSaleitemDet", "", "SaleItemDet"),
        fromMenu<R>("mnuSaleitemSumm", "", "SaleItemSumm"),
        fromMenu<R>("mnuSaleitemSumm", "selected items", "SaleItemSumm", tick<R>({&R::OptPurSel})),
        fromMenu<R>("mnustockdetQty", "", "ItemStkDetail"),
        fromMenu<R>("mnustockdetVal", "Average", "ItemStkDetailVal", tick<R>({&R::OptAverage})),
        fromMenu<R>("mnustockdetVal", "Last Pur Rate", "ItemStkDetailVal", tick<R>({&R::optLastPurchase})),
        fromMenu<R>("mnustockdetVal", "Op Rate", "ItemStkDetailVal", tick<R>({&R::optOpRate})),
        fromMenu<R>("mnustockSummQty", "", "ItemStkSumm"),
        fromMenu<R>("mnustockSummval", "Average", "ItemStkSummVal", tick<R>({&R::OptAverage})),
        fromMenu<R>("mnustockSummval", "Last Pur Rate", "ItemStkSummVal", tick<R>({&R::optLastPurchase})),
        fromMenu<R>("mnustockSummval", "Op Rate", "ItemStkSummVal", tick<R>({&R::optOpRate})),
    };
    // The four statutory form registers, each on the year's tax form.
    for (const char *entry : {"mnuPurissFormPending", "mnuPurissFormIssue", "mnuInvRecFormPending", "mnuInvRecFormIssue"})
        views.push_back(fromMenu<S>(entry, "", "RecFormPen", std::function<void(S &)>([](S &w) {
                                        w.txt(3)->setText(first(QStringLiteral("select Code from FormMast order by AutoTrNo"),
                                                                QString()));
                                        w.OptPartyAll->setValue(true);
                                    })));

    // The windows' prints.
    views.push_back(fromWindow("FrmTransnew", "cash payment", "Voucher", [] { return voucherShown("CP"); }));
    views.push_back(fromWindow("FrmTransnew", "journal", "Voucher", [] { return voucherShown("MJ"); }));
    views.push_back(fromWindow("FrmTransnew", "bank receipt", "Bank", [] {
        const QString key = first(QStringLiteral("select autotrno from mast_tra where typetra = 'BR' order by id"), QString());
        ProgramReports::registry().designer(QStringLiteral("BankTran")).setRecordSelectionFormula(
            QStringLiteral("{MAST_TRA.TypeTra} = 'BR' AND {MAST_TRA.AutoTrno} = {@f3AUTONO}"));
        OpenerValues opener(Conn, MainConn);
        opener.set(QStringLiteral("Rep_AutoTrnNo"), key);
        return opener;
    }));
    views.push_back(fromWindow("FrmTrAdj", "cash receipts 1 to 99", "PrintVoue", [] {
        OpenerValues opener(Conn, MainConn);
        opener.set(QStringLiteral("Text1(0)"), QStringLiteral("CR"))
            .set(QStringLiteral("Text1(1)"), QString())
            .set(QStringLiteral("Text1(2)"), QStringLiteral("1"))
            .set(QStringLiteral("Text1(3)"), QStringLiteral("99"));
        return opener;
    }));
    views.push_back(fromWindow("FrmDoc", "", "Document"));
    views.push_back(fromWindow("frmFormMaster", "", "FormMas"));
    views.push_back(fromWindow("FrmBillSr", "", "BillSeries"));
    views.push_back(fromWindow("frmItemMaster", "", "ItemMaster"));
    views.push_back(
        fromWindow("FrmBankRec", "uncleared", "BankUnCl", [] { return bankStatement(BankRecList::Mode::Uncleared); }));
    views.push_back(fromWindow("FrmBankRec", "cleared", "BankCl", [] { return bankStatement(BankRecList::Mode::Cleared); }));
    // No window offers the ledgers' closing balances against their bills; the key is
    // loaded as it stands.
    views.push_back(fromWindow("no window", "", "OutStanLedClBal"));
    for (ReportView &print : documentPrints())
        views.push_back(std::move(print));
    return views;
}

}  // namespace

class EveryReportViewTest : public OwnYearsTest {
protected:
    EveryReportViewTest() : OwnYearsTest("_rv") {}

    void SetUp() override
    {
        OwnYearsTest::SetUp();
        ProgramReports::registry().clear();
        WorkTableLock::setWaitSeconds(20);
        saved.trading = FrmReport::showReport;
        saved.ledger = FrmLedRep::showReport;
        saved.second = FrmReport1::showReport;
        saved.outstanding = DtAskRepo::showReport;
        saved.finalAccounts = FinalRep::showReport;
        const auto loadFreeing = [this](const ReportOpener &opener, QWidget *, WorkTableLock *lock) {
            viewer.load(opener);
            if (lock)
                lock->release();
        };
        FrmReport::showReport = loadFreeing;
        FrmLedRep::showReport = loadFreeing;
        FrmReport1::showReport = loadFreeing;
        DtAskRepo::showReport = loadFreeing;
        FinalRep::showReport = [this](const ReportOpener &opener, QWidget *, const std::function<void(bool)> &composed) {
            const bool loaded = viewer.load(opener);
            composed(loaded);
            return loaded;
        };
        // The multi-select lookups (the tax forms of the form-wise registers, the
        // parties, items and accounts of "Selected") answered by ticking every row
        // they list.
        setLookupOpener([](const LookupRequest &r, QWidget *) {
            QStringList every;
            if (LookupKinds::isMultiSelect(r.kind)) {
                MainConn.execute(LookupKinds::clearMarksStatement(r.kind, SelectionMark));
                if (const auto q = LookupKinds::queryFor(LookupHandover::read().query))
                    for (const auto &row : MainConn.fetch(q->sql).rows)
                        every << row[0].toString();
            }
            answerMultiSelect(r, every, false);
        });
    }
    void TearDown() override
    {
        setLookupOpener({});
        FrmReport::showReport = saved.trading;
        FrmLedRep::showReport = saved.ledger;
        FrmReport1::showReport = saved.second;
        DtAskRepo::showReport = saved.outstanding;
        FinalRep::showReport = saved.finalAccounts;
        OwnYearsTest::TearDown();
    }

    // A company's year 2024 made and opened as the chooser makes and opens it.
    void openNewYear(int company, bool firm)
    {
        Conn.execute(QStringLiteral("insert into mycomp (AutoTrNo, Ac_Name, Ac_Type, KapatStyle, TdsStyle) values (%1, "
                                    "'REPORT TRADERS', '%2', 'B', 'B')")
                         .arg(company)
                         .arg(firm ? QStringLiteral("Partnership Firm") : QStringLiteral("Private Limited")));
        made << yearDatabaseName(company, 2024, DbSuffix);
        const int row = Create_Year_Database(Conn, SrvConn, company, 2024, dbs().yearName(), DbSuffix);
        QString failure;
        ASSERT_TRUE(openCompanyYear(row, &failure)) << failure.toStdString();
        CompType = firm ? QStringLiteral("Partnership Firm") : QStringLiteral("Private Limited");
    }

    // Every View of the table on the open year: those the viewer could not show,
    // each with what the operator was told.
    QStringList viewsNotShown()
    {
        QStringList notShown;
        for (const ReportView &v : everyView()) {
            const QString name = v.entry + (v.mode.isEmpty() ? QString() : QStringLiteral(" (") + v.mode + u')');
            viewer.loads.clear();
            messages->clear();
            v.press(viewer);
            const QString told = messages->prompts().join(QStringLiteral(" / "));
            if (!viewer.loads.empty())
                shown[name] = viewer.loads[0].text;
            if (viewer.loads.size() != 1)
                notShown << name + QStringLiteral(": the viewer was asked %1 times; told: ").arg(viewer.loads.size()) + told;
            else if (viewer.loads[0].key != v.key)
                notShown << name + QStringLiteral(": the viewer was asked for ") + viewer.loads[0].key;
            else if (!viewer.loads[0].loaded)
                notShown << name + QStringLiteral(": ") + told;
        }
        return notShown;
    }

    Viewer viewer;
    // What each View showed, by its name in the table ("form201a (Detail, All)").
    QHash<QString, QString> shown;
    struct {
        std::function<void(const ReportOpener &, QWidget *, WorkTableLock *)> trading, ledger, second, outstanding;
        std::function<bool(const ReportOpener &, QWidget *, const std::function<void(bool)> &)> finalAccounts;
    } saved;
};

// The table holds every key a binding knows, and every menu entry that opens one
// of the report dialogs.
TEST_F(EveryReportViewTest, TheTableReachesEveryKeyAndEveryReportEntry)
{
    QSet<QString> keys, entries;
    for (const ReportView &v : everyView()) {
        keys << v.key;
        entries << v.entry;
        EXPECT_TRUE(ReportKeys::hasBinding(v.key)) << v.key.toStdString();
    }
    for (const QString &key : ReportKeys::keys())
        EXPECT_TRUE(keys.contains(key)) << key.toStdString();
    // The merges of the second report dialog show no report.
    const QSet<QString> dialogs{"FrmReport", "FrmLedRep", "FrmReport1", "DtAskRepo", "FinalRep"};
    const QSet<QString> merges{"mnumergecode", "mnuItemDataMerge"};
    for (const MenuEntry &e : MenuEntries::all()) {
        if (e.window && dialogs.contains(QString::fromLatin1(e.window)) && !merges.contains(QString::fromLatin1(e.name))) {
            EXPECT_TRUE(entries.contains(QString::fromLatin1(e.name))) << e.name;
        }
    }
}

// A year the program made, with a GST rate and nothing else entered.
TEST_F(EveryReportViewTest, EveryViewLoadsOverAnEmptyYear)
{
    ASSERT_NO_FATAL_FAILURE(openNewYear(21, false));
    MainConn.execute(QStringLiteral("INSERT INTO FormMast (AutoTrNo, Code, Name, TPer1, TPer2, TPer3, TPer4) VALUES "
                                    "(2, 'G18', 'GST 18%', 9, 9, 18, 0)"));
    EXPECT_EQ(viewsNotShown(), QStringList());
}

// The chain's year of purchases, a debit note, a sale settled with kasar and TDS,
// bank and cash vouchers, with a credit note and a purchase from an unregistered
// dealer besides, every document saved through the stores.
TEST_F(EveryReportViewTest, EveryViewLoadsOverASmallYearOfSavedDocuments)
{
    ASSERT_NO_FATAL_FAILURE(openNewYear(22, true));
    const YearContext context = YearContext::current();
    ChainYear y;
    ASSERT_NO_FATAL_FAILURE(makeChainYear(context, true, y));
    ASSERT_TRUE(ClosingChain::trade(MainConn, context, NoteKinds::creditGst(), ChainYear::Item, ChainYear::G18, y.customer,
                                    y.sales, "2", QDate(2024, 9, 2))
                    .saved);
    ASSERT_TRUE(ClosingChain::trade(MainConn, context, UrdKinds::purchase(), ChainYear::Item, ChainYear::G18, y.supplier,
                                    y.purchase, "3", QDate(2024, 10, 5), QStringLiteral("A"))
                    .saved);
    for (const char *table : {"Inv_Mast", "Pur_Mast", "Cr_Mast", "Db_Mast", "PurMast", "mast_tra"})
        ASSERT_GT(MainConn.scalar(QStringLiteral("select count(*) from ") + QLatin1String(table)).toInt(), 0) << table;
    EXPECT_EQ(viewsNotShown(), QStringList());
    // The form-wise registers in detail list their returns beside them, each under
    // its tax form with its party.
    const struct {
        const char *view, *returns;
    } details[] = {
        {"form201a (Detail, All)", "|Credit Notes|Bill No|Date|Party Name|Reg. No|Amount|Tax 1|Tax 2|Bill Amount|G18 |CR0001|"
                                   "02/09/2024|CUSTOMER|2,000.00|180.00|180.00|2,360.00|Total|2,000.00|180.00|180.00|"},
        {"munform201b (Detail, Retail)", "|Debit Notes|Bill No|Date|Party Name|Reg. No|Amount|Tax 1|Tax 2|Bill Amount|G18 |"
                                         "DB0001|20/05/2024|SUPPLIER|1,000.00|90.00|90.00|1,180.00|Total|1,000.00|90.00|90.00|"},
    };
    for (const auto &d : details)
        EXPECT_TRUE(shown.value(QString::fromLatin1(d.view)).contains(QString::fromLatin1(d.returns)))
            << d.view << ": " << shown.value(QString::fromLatin1(d.view)).toStdString();
}
