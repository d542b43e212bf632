/*
 * Checks the main window's menus against a table of expected captions, windows, gate steps and
 * handed-over globals. A test triggers an entry's action; the window's opener, replaced by a
 * recorder, notes at that moment which globals changed, which locks are held and what is logged,
 * and the test then checks that everything was given back. Globals, openers and database rows are
 * shared state, so trigger() first sets sentinel values and teardown puts the openers back. Conn
 * reaches the master database, MainConn the year's, which holds the lock and log tables. Two
 * derived fixtures cover the balance update and the sale import; other tests drive real windows by
 * keyboard.
 */
#include "common/Gates.h"
#include "reports/DocumentPrintBindings.h"
#include "common/Globals.h"
#include "lookup/LookupHandover.h"
#include "lookup/LookupKinds.h"
#include "lookup/SelectedHelpFilter.h"
#include "platform/controls/StatusBar.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlText.h"
#include "platform/report/ReportRegistry.h"
#include "startup/FormEffects.h"
#include "startup/MDIForm1.h"
#include "startup/MenuEntries.h"
#include "startup/MenuGate.h"
#include "masters/ComMasBalance.h"
#include "startup/MultipleBalanceUpdate.h"
#include "startup/StartupRoutines.h"
#include "startup/WindowOpeners.h"
#include "tests/startup/MenuPath.h"
#include "tests/support/WidgetDriver.h"
#include "tests/support/Workstation.h"
#include "trading/InvoicePrinter.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>
#include <map>
#include <set>

namespace {

// What every entry of the menus must do, written from the menus' tables: its
// caption, the window it opens, its gate (the rights it asks, the menu's right
// first, then the hourglass, the lock and the entry log), and the hand-over
// variables it sets (name=value, separated by ^).
struct Row {
    // The object name of the entry's action. Entries are looked up by it because captions repeat:
    // "Simple" stands on three rows and "Detail" on several.
    const char *name;
    // Compared character by character, so leading or trailing blanks, the & of the access key and
    // the spellings all count.
    const char *caption;
    // The key of the window's opener in WindowOpeners. Many rows share one, such as FrmReport, and
    // then only the hand-over tells the entries apart.
    const char *window;
    // Steps parted by semicolons, each a letter, a blank and a name: R a right's procedure number,
    // L a named lock, E a name in the entry log. H stands alone. An empty text means the entry
    // asks and takes nothing.
    const char *gate;
    // The caret parts the pairs because the GridSql texts hold commas and blanks of their own. A
    // pair such as "ComKey=" is an expectation too: the variable must be set, to an empty text.
    const char *sets;
};

// MnuCompanySet's CallMode=14 is the administrator's value; another user gets 13, which has its
// own test below. A row added here also moves the fixed totals the tests end on: 116 rows, 11
// locks and 41 logged entries.
const Row rows[] = {
    {"mnucompanymasters", "Company Masters", "CompanyMast", "R 1; E Company; H", ""},
    {"MnuCompanySet", "Company &Set", "CompanySet", "R 1", "CallMode=14"},
    {"ledgermast", "Ledger Master", "FrmLedgerMas", "R 1; H; R 1.3.1; E LedMain", "LedgerMode=Main"},
    {"mnuCityMaster", " City Master", "FrmComMas", "R 1", "ComConn=Conn^GridSql=Select * from CITYMASTER order by Autotrno^ComTable=CITYMASTER^ReportName=City Master"},
    {"groupmast", " Group Master", "FrmGroupMaster", "R 1; R 1.4; L Group; E Group Master", ""},
    {"narrmnu", " Narration Master", "FrmComMas", "R 1; H", "ComTable=Descrip^ComConn=Conn^ReportName=Narration Master^ComKey=Conn^ComCheckCol=1^GridSql=select Autotrno,fd_Desc,AddUser,addDatetime,edituser,editdatetime from descrip order by autotrno asc"},
    {"DocMenu", " Document Master", "FrmDoc", "R 1; R 1.5; L Document; E Document", ""},
    {"mnuLedgerMaster", " Ledger Master", "FrmComMas", "R 1", "ComKey=Master^ComConn=MainConn^GridSql=Select Autotrno,Ac_Code,Ac_Name,F_City,Ct_Code,Vat_No,CstNo,Op_Bal from Master Where ct_Code > 0 order by Autotrno^ComTable=Master^ReportName=Master^ComCheckCol=1"},
    {"mnuStMaster", " Station Master", "FrmComMas", "R 1", "ComKey=stationmaster^ComConn=Conn^GridSql=Select Autotrno,Name from station order by Name^ComTable=station^ReportName=station Master^ComCheckCol=1"},
    {"mnuDispatch", " Despatch Master", "FrmComMas", "R 1", "ComKey=dispatchmaster^ComConn=Conn^GridSql=Select Autotrno,Name from dispatch order by Name^ComTable=dispatch^ReportName=disptach Master^ComCheckCol=1"},
    {"mnuconsignee", " Consignee Master", "frmConsignee", "R 1", ""},
    {"Othertaxmenu", " Other Tax Master", "FrmComMas", "R 1; R 4.1.7", "ComTable=INVTAX^ComConn=MainConn^ComKey=^ComCheckCol=1^GridSql=SELECT Autotrno,TAXNAME ,party_autotrno FROM INVTAX"},
    {"mnuItemMasetr", " Item Master", "frmItemMaster", "R 1; E ITEM MASTER", ""},
    {"mnuGSTRateMast", "GST Rate Mast", "frmFormMasterNew", "R 1", ""},
    {"mnuFormMaster", " FormMaster", "frmFormMaster", "R 1; E FORM MASTER", ""},
    {"MnuUnitMaster", " Unit Master", "FrmComMas", "R 1", "ComKey=unitmaster^ComConn=MainConn^GridSql=Select * from unitmast order by Autotrno^ComTable=unitmast^ReportName=Unit Master^ComCheckCol=1"},
    {"mnuEntryType", " Entry Type", "FrmComMas", "R 1", "ComConn=MainConn^GridSql=Select Autotrno,Srno,Name,PartyAuto,AcAuto From EntryType Order By Autotrno^ComTable=EntryType^ReportName=Entry Type"},
    {"mnubillSr", " Bill Serires", "FrmBillSr", "R 1; L BillSeries; E BillSeries", ""},
    {"mnuopeningbill1", " Opening Bill", "OpeningBill", "R 1; R 1.7; H; E Opening Bill", ""},
    {"mnuunclearedbank1", " Uncleared Bank", "OpUnBnkEntry", "R 1; R 1.8; H; E Op Bank", ""},
    {"mnuPurchaseEntry", "Purchase Entry", "FrmPurchaseEntry", "E PURCHASE", ""},
    {"mnuInvoiceEntry", "Sales Entry", "frmInvoice", "E INVOICE", ""},
    {"mnuDebitNoteEntry", "Debit Note", "frmDebit", "E DEBIT NOTE", ""},
    {"mnuCreditNoteEntry", "Credit Note", "frmCredit", "E CREDIT NOTE", ""},
    {"mnusaleEntryWithTax", "Sale Entry (With Tax)", "frmRevInvoiceEntry", "E INVOICE", ""},
    {"mnuURDPurchaseExpGST", "URD Purchase / Expense Entry", "frmPurchaseGST2", "E URD PURCHASE", ""},
    {"mnuGSTPuyrchaseEnt", "Purchase Entry", "FrmPurchaseEntryGST", "E PURCHASE", ""},
    {"mnuGSTSalesEntry", "Sales Entry", "frmInvoiceGST", "E INVOICE", ""},
    {"mnuGSTSalesEntryWithTax", "Sales Entry (With Tax)", "frmInvoiceGSTRev", "E INVOICE", ""},
    {"mnuGSTPuyrchaseEntCess", "Purchase Entry (Cess)", "FrmPurchaseEntryGSTCess", "E PURCHASE", ""},
    {"mnuGSTSalesEntryWithTaxCess", "Sales Cess Entry (With Tax)", "frmInvoiceGSTRevCess", "E INVOICE", ""},
    {"mnuDebitNoteGST", "Debit Note", "frmDebitGST", "E DEBIT NOTE", ""},
    {"mnuCreditNoteGST", "Credit Note", "frmCreditGST", "E CREDIT NOTE", ""},
    {"mnuMultiCashEntry", "Cash Receipt Entry", "frmCashRecEnt", "E CASH RECEIPT", ""},
    {"mnuCashPaymentEntry", "Cash Payment Entry", "frmCPEntry", "E CASH PAYMENT", ""},
    {"mnuBKRecEntry", "Bank Receipt Entry", "frmBR", "E BANK RECEIPT", ""},
    {"mnuBankPaymentEntry", "Bank Payment Entry", "frmBP", "E BANK PAYMENT", ""},
    {"tranmnu", "Multi Transaction Entry", "FrmTransnew", "E TRANSACTION", ""},
    {"mnuBpJV", "MJ Entry JVBP", "frmBPJV", "E JVBP", ""},
    {"mnumjjvbr", "MJ Entry JVBR", "frmBRJV", "E JVBR", ""},
    {"mnubnkreconsunclr", " Bank Reconcilation - Uncleared", "FrmBankUnclear", "R 2.3; E UnClearBank", ""},
    {"mnubnkreconsClr", " Bank Reconcilation -cleared", "FrmBankClear", "R 2.4; E ClearBank", ""},
    {"prnvouchmnu", "Voucher Print", "FrmTrAdj", "R 3; R 2.2", "ReportPurpose=PrintVou"},
    {"mnudeprecitionrepo", "Deprecition Report", "FrmReport", "R 3", "ReportPurpose=rptDepreciation"},
    {"mnujournal", "&Journal", "FrmLedRep", "R 3; R 3.1", "ReportPurpose=J/V"},
    {"mnurojmel", "Daily Account Book", "FrmReport", "R 3", "ReportPurpose=Rojmel"},
    {"mnugeneralledger", "General Ledger", "FrmLedRep", "R 3; R 3.3", "ReportPurpose=General Ledger"},
    {"mnusummledger", "Summary Ledger", "FrmLedRep", "R 3; R 3.4", "ReportPurpose=Summary Ledger"},
    {"mnuintcalc", "Interest Calculation", "FrmLedRep", "R 3", "ReportPurpose=Intcalc"},
    {"mnubankbook", "BankBook Register", "FrmLedRep", "R 3; R 3.6", "ReportPurpose=Bank Book"},
    {"mnucashbook", "CashBook Register", "FrmLedRep", "R 3; R 3.10", "ReportPurpose=Cash Book"},
    {"mnunegcashbankReg", "-Ve Cash / Bank Register", "FrmReport1", "R 3", "ReportPurpose=LedgerNeg"},
    {"mnudebtors", "Debtors", "DtAskRepo", "R 3; R 3.7.1; H", "ReportPurpose=D"},
    {"mnucreditors", "Creditors", "DtAskRepo", "R 3; R 3.7.2; H", "ReportPurpose=C"},
    {"mnuAging", "&Aging Report", "DtAskRepo", "R 3", "ReportPurpose=Aging"},
    {"mnudailybank", "DailyBank Transaction", "FrmLedRep", "R 3; R 3.9", "ReportPurpose=DailyBank"},
    {"mnudailyCashTran", "DailyCash Transaction", "FrmLedRep", "R 3; R 3.10", "ReportPurpose=DailyCash"},
    {"mnuclear", "Bank Reconcilation - Cleared", "FrmLedRep", "R 3; R 3.13", "ReportPurpose=Bank ReconC"},
    {"mnuuncleared", "Bank Reconcilation - UnCleared", "FrmLedRep", "R 3; R 3.14", "ReportPurpose=Bank ReconU"},
    {"mnuOpening", "Opening", "FinalRep", "R 3", "ReportName=Trial^ReportPurpose=Trial"},
    {"mnuDatewiseTrialBalance", "Datewise Trial Balance", "FrmReport1", "R 3", "ReportPurpose=DateWiseTrialBal"},
    {"mnuclosing", "Closing", "FinalRep", "R 3", "ReportName=ClosingSimple^ReportPurpose=ClosingSimple"},
    {"mnutrdSimple", "Simple", "FinalRep", "R 3; R 3.16.2.1; L Tradsim", "ReportPurpose=TradSim"},
    {"mnusimple", "Simple", "FinalRep", "R 3; R 3.16.3.1; L P&Lsim; E Profit and Loss", "ReportPurpose=P&LSim"},
    {"mnublsimple", "Simple", "FinalRep", "R 3; R 3.16.4.1; L Balsim; E Balance Sheet", "ReportPurpose=BalSim"},
    {"mnuBalGroupWise", "Groupwise", "FrmReport1", "R 3", "ReportPurpose=GroupwiseBal"},
    {"mnuGSTReports", "GST Reports", "FrmReport", "", "ReportPurpose=GSTReports"},
    {"mnuPurReg", "Purchase Register", "FrmReport", "", "RepSub=1^ReportPurpose=PurchaseRegister"},
    {"mnuSaleRegister", "Sale Register", "FrmReport", "", "RepSub=2^ReportPurpose=PurchaseRegister"},
    {"mnuRCMRegister", "RCM Register", "FrmReport", "", "RepSub=7^ReportPurpose=PurchaseRegister"},
    {"mnudebitNotereg", "Debit Note Register", "FrmReport", "", "RepSub=3^ReportPurpose=PurchaseRegister"},
    {"mnuCreditNoteRegister", "Credit Note Register", "FrmReport", "", "RepSub=4^ReportPurpose=PurchaseRegister"},
    {"mnuPurchaseWise", "Purchase Wise", "FrmReport", "", "ReportPurpose=PartywiseMonthlyReport^RepSub=5"},
    {"mnusalewise", "Sale Wise", "FrmReport", "", "ReportPurpose=PartywiseMonthlyReport^RepSub=6"},
    {"PurAuditRegDet", "Detail", "FrmReport1", "", "ReportPurpose=PurAuditReg"},
    {"PurAuditRegSumm", "Summary", "FrmReport1", "", "ReportPurpose=PurAuditRegSumm"},
    {"SaleAuditRegDet", "Detail", "FrmReport1", "", "ReportPurpose=SaleAuditReg"},
    {"SaleAuditRegSumm", "Summary", "FrmReport1", "", "ReportPurpose=SaleAuditRegSumm"},
    {"mnuchecklistrepoPur", "Purchase", "FrmReport1", "", "RepSub=1^ReportPurpose=PurSaleCheckList"},
    {"mnuchecklistrepoSale", "Sale", "FrmReport1", "", "RepSub=2^ReportPurpose=PurSaleCheckList"},
    {"mnuPartywiseLedgerStatement", "Partywise Ledger Statement", "FrmReport1", "", "ReportPurpose=PartywiseLedger"},
    {"form201a", "Form 201 A", "FrmReport", "", "ReportPurpose=Sale201ARegister"},
    {"munform201b", "Form 201 B", "FrmReport", "", "ReportPurpose=Purchase201ARegister"},
    {"mnuform201c", "Form 201 C", "FrmReport", "", "ReportPurpose=FORM201C"},
    {"mnuFormsCreditNoteRegister", "Credit Note Register", "FrmReport", "", "ReportPurpose=CreditNoteDetail"},
    {"mnuPurPartyDet", "Detail", "FrmReport", "", "ReportPurpose=PurPartyDet"},
    {"mnuPurPartySumm", "Summary", "FrmReport", "", "ReportPurpose=PurPartySumm"},
    {"MnuPurItemDet", "Detail", "FrmReport", "", "ReportPurpose=PurItemDet"},
    {"mnuPurItemSumm", "Summary", "FrmReport", "", "ReportPurpose=PurItemSumm"},
    {"mnuSalePartyDet", "Detail", "FrmReport", "", "ReportPurpose=SalePartyDet"},
    {"mnuSalePartySumm", "Summary", "FrmReport", "", "ReportPurpose=SalePartySumm"},
    {"mnuSaleitemDet", "Detail", "FrmReport", "", "ReportPurpose=SaleItemDet"},
    {"mnuSaleitemSumm", "Summary", "FrmReport", "", "ReportPurpose=SaleItemSumm"},
    {"mnustockdetQty", "With Qty", "FrmReport", "", "ReportPurpose=ItemStkDetail"},
    {"mnustockdetVal", "With Value", "FrmReport", "", "ReportPurpose=ItemStkDetailVal"},
    {"mnustockSummQty", "With Qty", "FrmReport", "", "ReportPurpose=ItemStkSumm"},
    {"mnustockSummval", "With Value", "FrmReport", "", "ReportPurpose=ItemStkSummVal"},
    {"mnuPurissFormPending", "Pending", "FrmReport1", "", "ReportPurpose=IssFormPen"},
    {"mnuPurissFormIssue", "Issue", "FrmReport1", "", "ReportPurpose=IssFormIss"},
    {"mnuInvRecFormPending", "Pending", "FrmReport1", "", "ReportPurpose=RecFormPen"},
    {"mnuInvRecFormIssue", "Issue", "FrmReport1", "", "ReportPurpose=RecFormIss"},
    {"postingmnu", "&Posting", "WaitFrm", "R 6; L DataPost", "PostMode=All"},
    {"mnuBackUpdata", "&BackUp Data", "frmExit", "R 6", "CallMode=32"},
    {"mnumergecode", "Merge Code", "FrmReport1", "R 6; E Merge Code", "ReportPurpose=Merge Code"},
    {"mnuItemDataMerge", "Merge Item Data", "FrmReport1", "R 6; E Merge ItemData", "ReportPurpose=Merge ItemData"},
    {"yearendmnu", "&Year-End ", "YearEnd", "R 6; R 6.5; L YearEnd", ""},
    {"paraentmnu", "&Para Entry", "FrmPara", "R 6; R 6.6; L ParaEnt; E Para Entry", ""},
    {"passwordmnu", "&Password", "Rights", "R 6; R 6.7; R 6.7.6; L PassChange; E mPassword", "RightsMode=Pass"},
    {"usermnu", "&User Rights", "Rights", "R 6; R 6.7; R 6.7.7; L UserRights; E User Rights", "RightsMode=Rights"},
    {"mnuItemMaster", "Item Master", "FrmComMas", "R 6", "ComConn=MainConn^GridSql=Select Autotrno,ItemCode,ItemDesc,OpRate,OpQty,OpValue from ItemMaster order by Autotrno^ComTable=ItemMaster^ReportName=ItemMaster^ComCheckCol=1"},
    {"mnuAdjustTran", "Adjust Transaction", "FrmTrAdj", "R 6; E AdjustTran", "ReportPurpose=AdjustTran"},
    {"mnucolorset", "Colour Set", "FrmColorSet", "R 6", ""},
    {"mnuyearlock", "Year &Lock", "YearLock", "R 6", ""},
    {"mnuletterformat", "&Letter Format", "Util", "R 6", ""},
    {"mnuItemMasterforUpload", "Uplaod Itemmaster", "frmImportData", "R 6; E Upload Item", "ReportPurpose=Upload Item"},
    {"mnuImportMAster", "Import Master", "frmImportData", "R 6; E Import Master", "ReportPurpose=Master Data"},
};

// Picks the names of one kind of step out of a row's gate, in gate order. For "R 1; H; R 1.3.1; E
// LedMain" the kind R gives "1" and "1.3.1", E gives "LedMain" and L gives an empty list.
QStringList stepsOf(const Row &row, QChar kind)
{
    QStringList names;
    for (const QString &part : QString::fromLatin1(row.gate).split(u';', Qt::SkipEmptyParts)) {
        const QString step = part.trimmed();
        // The part must hold a character once trimmed: empty parts are skipped by the split, but a
        // part of blanks alone would leave at(0) nothing to read. mid(2) drops the letter and one
        // blank, so names with blanks such as "Group Master" stay whole.
        if (step.at(0) == kind)
            names << step.mid(2);
    }
    return names;
}

// Reads the hand-over globals into one map of texts, keyed by the names used in Row::sets. A
// variable missing here can't be seen by the tests, so a new hand-over variable has to be added
// here and in setSentinels().
QMap<QString, QString> handOverValues()
{
    return {{QStringLiteral("CallMode"), QString::number(CallMode)},
            {QStringLiteral("ReportPurpose"), ReportPurpose},
            {QStringLiteral("RepSub"), QString::number(RepSub)},
            {QStringLiteral("ReportName"), ReportName},
            {QStringLiteral("ComTable"), ComTable},
            {QStringLiteral("GridSql"), GridSql},
            {QStringLiteral("ComConn"), ComConn},
            {QStringLiteral("ComKey"), ComKey},
            {QStringLiteral("ComCheckCol"), QString::number(ComCheckCol)},
            {QStringLiteral("LedgerMode"), LedgerMode},
            {QStringLiteral("RightsMode"), RightsMode},
            {QStringLiteral("PostMode"), PostMode},
            {QStringLiteral("ImportParty"), QString::number(ImportParty)}};
}

// Values no entry sets, so that whatever an entry sets shows.
void setSentinels()
{
    // The numbers get -9 and the texts "~". An entry that sets 0 or an empty text therefore still
    // counts as having set the variable, which resetting to 0 or empty would hide.
    CallMode = -9;
    RepSub = -9;
    ComCheckCol = -9;
    ImportParty = -9;
    for (QString *text : {&ReportPurpose, &ReportName, &ComTable, &GridSql, &ComConn, &ComKey, &LedgerMode, &RightsMode,
                          &PostMode})
        *text = QStringLiteral("~");
}

// Gives the variables whose value differs from its sentinel, with their present values. The answer
// means something only after setSentinels(), and a variable set to its own sentinel value would go
// unnoticed.
QMap<QString, QString> changedFromSentinels()
{
    const QMap<QString, QString> now = handOverValues();
    QMap<QString, QString> before;
    // Names the variables that carry the numeric sentinel; the rest are taken for texts. It has to
    // match the split in setSentinels(), or an untouched variable would be reported as changed.
    const QStringList numbers{QStringLiteral("CallMode"), QStringLiteral("RepSub"), QStringLiteral("ComCheckCol"),
                              QStringLiteral("ImportParty")};
    for (auto it = now.begin(); it != now.end(); ++it)
        before.insert(it.key(), numbers.contains(it.key()) ? QStringLiteral("-9") : QStringLiteral("~"));
    QMap<QString, QString> changed;
    for (auto it = now.begin(); it != now.end(); ++it)
        if (before.value(it.key()) != it.value())
            changed.insert(it.key(), it.value());
    return changed;
}

// Turns Row::sets into the same kind of map as changedFromSentinels(), so that one comparison
// catches a missing variable, a wrong value and a variable set beyond the expected ones.
QMap<QString, QString> expectedSets(const Row &row)
{
    QMap<QString, QString> sets;
    // section(u'=', 1) takes everything after the first equals sign, so a value may hold further
    // ones. "RepSub=1^ReportPurpose=PurchaseRegister" gives two pairs; an empty text gives an
    // empty map.
    for (const QString &pair : QString::fromLatin1(row.sets).split(u'^', Qt::SkipEmptyParts))
        sets.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
    return sets;
}

// One showing of a window, as the window found the workstation.
struct Seen {
    QString window;
    // Taken while the window opens, because some entries reset their variables once it has closed,
    // as ReportName and ComCheckCol show below.
    QMap<QString, QString> sets;
    QString locks;    // held locks, by name
    QString entries;  // logged entries
    // Whether an override cursor was set at the moment of opening.
    bool hourglass = false;
};

QString heldLocks()
{
    // Counts the locks of all workstations, since nothing filters by user. Names come sorted and
    // joined by commas; IFNULL turns the NULL that GROUP_CONCAT gives for no rows into an empty
    // text.
    return MainConn.scalar(QStringLiteral("SELECT IFNULL(GROUP_CONCAT(FormName ORDER BY FormName), '') FROM locktable "
                                          "WHERE fd_lock = 1")).toString();
}

QString loggedEntries()
{
    // Ordered by Id, so the names stand in the order of their insertion. An empty result also
    // proves that an entry removed its log row after its window closed.
    return MainConn.scalar(QStringLiteral("SELECT IFNULL(GROUP_CONCAT(form ORDER BY Id), '') FROM ENTRYTABLE")).toString();
}

}  // namespace

// Fixture that builds a main window over the test databases and can replace window and lookup
// openers for one test. Replaced openers are remembered and put back, because they live outside
// the fixture and would leak into later tests.
class MainWindowTest : public WorkstationTest {
protected:
    void SetUp() override
    {
        WorkstationTest::SetUp();
        // User 7 is no administrator. Tests of refused rights sign in under this number, and
        // refuseOnly() writes its rows for it.
        Conn.execute(QStringLiteral("INSERT INTO UserPass (Autotrno, mUser, Administrator) VALUES (7, 'clerk', 0)"));
        AdRights.open(QStringLiteral("Select * from ParaRights where userid = 7 order by userid,ProcNo "), Conn);
        UserName = QStringLiteral("ravi");
        other.open(dbs().yearConnectionString());
        // The windows that open when the main window is first shown stay shut.
        setOpener(QStringLiteral("CompanyMast"), [] {});
        // An empty function rather than an empty opener: the window counts as present and simply
        // does nothing when opened.
        setOpener(QStringLiteral("CompanyChooser"), [] {});
        main = std::make_unique<MDIForm1>(Conn, MainConn);
    }
    void TearDown() override
    {
        // The window goes first, while the connections and openers it was built with still stand.
        main.reset();
        for (auto it = replaced.begin(); it != replaced.end(); ++it)
            WindowOpeners::setOpener(it->first, it->second);
        // Guarded by the flag, since a test that replaced no lookup has no earlier opener to put
        // back.
        if (lookupReplaced)
            setLookupOpener(lookupBefore);
        AdRights.close();
        // Override cursors form a stack in Qt, so one restore might leave another beneath.
        // Clearing them all keeps a failed test from handing its hourglass to the next one.
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        // The base fixture is torn down last, after the recordset opened in SetUp() has been
        // closed.
        WorkstationTest::TearDown();
    }

    // Replaces a window's opener for the length of the test.
    void setOpener(const QString &window, WindowOpeners::Opener opener)
    {
        WindowOpeners::Opener old = WindowOpeners::setOpener(window, std::move(opener));
        // Only the first replacement is remembered. On a second one `old` is already a test's own
        // function, and saving it would put that back at teardown instead of the program's opener.
        if (!replaced.count(window))
            replaced[window] = old;
    }
    // The lookup dialogs' opener, put back at the end.
    void setLookup(LookupOpener opener)
    {
        // The same rule as in setOpener(): a second call within one test must not overwrite the
        // opener saved by the first.
        LookupOpener old = setLookupOpener(std::move(opener));
        if (!lookupReplaced)
            lookupBefore = old;
        lookupReplaced = true;
    }
    // The window records how it found the workstation instead of showing itself.
    void record(const QString &window)
    {
        setOpener(window, [this, window] {
            seen.push_back({window, changedFromSentinels(), heldLocks(), loggedEntries(),
                            QApplication::overrideCursor() != nullptr});
        });
    }
    void recordEveryWindow()
    {
        // Windows shared by several rows are replaced repeatedly, which is harmless because
        // setOpener() keeps the first opener. CompanyMast is among them, so showing the main
        // window for the first time can add a record of its own.
        for (const Row &row : rows)
            record(QString::fromLatin1(row.window));
    }
    QAction *action(const char *name) { return main->findChild<QAction *>(QString::fromLatin1(name)); }
    // Runs an entry by its action, leaving in `seen`, `messages` and the globals just what this
    // one run produced.
    void trigger(const char *name)
    {
        QAction *a = action(name);
        // A fatal assertion in a helper leaves only the helper. The calling test goes on, with
        // `seen` still holding the previous run.
        ASSERT_NE(a, nullptr) << name;
        // Reset right before the action, so that values left by an earlier entry don't show up as
        // handed over by this one.
        setSentinels();
        seen.clear();
        messages->clear();
        a->trigger();
    }
    // Runs the entry as a keyboard-only operator does, through the menu bar (Alt
    // and the menu's letter, the arrows, Return) and, once the modal window it
    // opens is active with the focus in it (given up on after two seconds), runs
    // `atWindow` on it and presses Esc there. Answers whether Esc closed the
    // window; one still open is then closed.
    bool escapeFromWindowOf(const char *entry, const std::function<void(QWidget &)> &atWindow)
    {
        // Non-fatal checks and an explicit return are used because gtest's ASSERT macros need a
        // function returning void.
        const MenuEntry *e = MenuEntries::find(QString::fromLatin1(entry));
        EXPECT_NE(e, nullptr) << entry;
        if (!e)
            return false;
        // The menu bar can be driven by keys only in a visible window; a window shown by an
        // earlier call is left as it is.
        if (!main->isVisible())
            main->show();
        bool closedByEsc = false;
        QTimer closer;
        closer.setInterval(20);
        int ticks = 0;
        // The entry opens its window modally, so the call that drives the menu doesn't return
        // until that window closes. The timer fires inside the window's own event loop and does
        // the operator's part from there.
        QObject::connect(&closer, &QTimer::timeout, [&] {
            QWidget *w = QApplication::activeModalWidget();
            // Waits for a Form. With no modal widget the cast gives null as well, and a modal
            // widget of another type is passed over without using up ticks.
            if (!qobject_cast<Form *>(w))
                return;
            QWidget *focus = QApplication::focusWidget();
            // Esc is held back until the window is active and has the focus inside it. The ticks
            // count only while it is not ready: at 20 ms each, the hundredth ends the wait after
            // about two seconds and the key is sent regardless.
            if ((!w->isActiveWindow() || !focus || focus->window() != w) && ++ticks < 100)
                return;
            // Stopped before anything else, because a question raised by Esc would run an event
            // loop of its own, and a further tick would enter this function again.
            closer.stop();
            // Runs before the key press, so a callback can read the open window and queue the
            // answer to a question that Esc will bring up.
            atWindow(*w);
            // Sent to the widget with the focus, as a real key press would be, so that a field
            // which swallows Esc is noticed. Without a focus inside the window, the window itself
            // gets it.
            QTest::keyClick(focus && focus->window() == w ? focus : w, Qt::Key_Escape);
            // Read before the fallback below, so that a window closed by reject() doesn't count as
            // closed by Esc.
            closedByEsc = !w->isVisible();
            // Without this a window that ignores Esc would keep its modal loop running and the
            // test would hang instead of failing.
            if (auto *dialog = qobject_cast<QDialog *>(w); dialog && dialog->isVisible())
                dialog->reject();
        });
        closer.start();
        setSentinels();
        seen.clear();
        messages->clear();
        EXPECT_TRUE(WidgetDriver::openMenuByKeys(main->menuBar(), menuPath(*e))) << entry;
        // Still running if no Form ever appeared; the answer is then the initial false.
        closer.stop();
        return closedByEsc;
    }
    // Leaves one rights row in the table, refusing a single procedure to user 7. Procedures
    // without a row are not refused, so a test can tell exactly which right stopped the entry.
    void refuseOnly(const QString &procedureNo)
    {
        Conn.execute(QStringLiteral("DELETE FROM ParaRights"));
        Conn.execute(QStringLiteral("INSERT INTO ParaRights (UserId, ProcNo, ProcFlg) VALUES (7, ")
                     + SqlText::quote(procedureNo) + QStringLiteral(", 0)"));
    }

    Connection other;  // another workstation on the same year
    std::unique_ptr<MDIForm1> main;
    // In order of opening. trigger() empties it; code that shows the window or clicks keys
    // directly must empty it itself.
    std::vector<Seen> seen;
    // Window name to the opener found before the test's first replacement.
    std::map<QString, WindowOpeners::Opener> replaced;
    LookupOpener lookupBefore;
    // Tells whether lookupBefore holds anything to put back.
    bool lookupReplaced = false;
};

// Walks the whole table with recorded windows. The rows without a step matter as much as the
// others: they must take no lock and write no log.
TEST_F(MainWindowTest, EveryEntryItsCaptionItsWindowItsGateAndWhatItHandsOver)
{
    recordEveryWindow();
    int count = 0;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QAction *a = action(row.name);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text(), QString::fromLatin1(row.caption));
        trigger(row.name);
        // Fatal, because the next lines index seen[0].
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].window, QString::fromLatin1(row.window));
        // Compares whole maps, so a variable set without being listed in the row fails as well.
        EXPECT_EQ(seen[0].sets, expectedSets(row));
        QStringList locks = stepsOf(row, u'L');
        // heldLocks() sorts by name, so the expected names are sorted too. The log names below are
        // not, as they come back in insertion order.
        locks.sort();
        EXPECT_EQ(seen[0].locks, locks.join(u','));
        EXPECT_EQ(seen[0].entries, stepsOf(row, u'E').join(u','));
        // Holds for rows with an H step too: the hourglass covers the preparation and must be gone
        // when the window opens.
        EXPECT_FALSE(seen[0].hourglass);
        // Released when the window has closed.
        EXPECT_EQ(heldLocks(), QString());
        EXPECT_EQ(loggedEntries(), QString());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        // An entry that passes its gate shows no message at all.
        EXPECT_TRUE(messages->shown().empty());
        ++count;
    }
    // Guards against rows dropped from the table by mistake, which the loop alone wouldn't notice.
    EXPECT_EQ(count, 116);
}

// Checks structure rather than behaviour: which entries stand under which menu, in which order,
// with separators. Adding or moving an entry means changing the matching text here.
TEST_F(MainWindowTest, TheMenusInTheirOrder)
{
    QStringList titles;
    // Pairs caption and object name, as in "&Utility/Utilmnu". An item that opens a menu is named
    // by that menu; E&xit System has none, so its action's own name is used.
    for (QAction *a : main->menuBar()->actions())
        titles << a->text() + u'/' + (a->menu() ? a->menu()->objectName() : a->objectName());
    EXPECT_EQ(titles, (QStringList{QStringLiteral("&Master Entry/Master"), QStringLiteral("Trading &Entry/mnuTradingEntry"),
                                   QStringLiteral("&Account Entry/MnuAccountEntry"), QStringLiteral("Account &Report/reportmnu"),
                                   QStringLiteral("&Trading Reports/mnuTradingRep"), QStringLiteral("&Utility/Utilmnu"),
                                   QStringLiteral("E&xit System/MnuExit")}));
    // Lists the visible items of a menu as one line: "-" for a separator, a submenu by its menu's
    // name, an entry by its action's name. Hidden items are left out, hence the separate check on
    // them.
    auto items = [&](const char *menu) {
        QStringList names;
        for (QAction *a : main->menu(QString::fromLatin1(menu))->actions())
            if (a->isVisible())
                names << (a->isSeparator() ? QStringLiteral("-") : a->menu() ? a->menu()->objectName() : a->objectName());
        return names.join(u' ');
    };
    // The entries no menu shows.
    for (const char *hidden : {"mnuTableBackup", "mnuTableRestore", "MnuInIt"})
        EXPECT_FALSE(action(hidden)->isVisible()) << hidden;
    EXPECT_EQ(items("Master"), QStringLiteral("mnucompanymasters MnuCompanySet ledgermast mnuAccountMaster mnuTradingMaster "
                                              "mnuOpeningMaster - exitmnu"));
    EXPECT_EQ(items("mnuAccountMaster"), QStringLiteral("mnuCityMaster groupmast narrmnu DocMenu mnuLedgerMaster"));
    EXPECT_EQ(items("mnuTradingMaster"), QStringLiteral("mnuStMaster mnuDispatch mnuconsignee Othertaxmenu mnuItemMasetr "
                                                        "mnuGSTRateMast mnuFormMaster MnuUnitMaster mnuEntryType mnubillSr"));
    EXPECT_EQ(items("mnuTradingEntry"), QStringLiteral("mnuGSTEntry - mnuURDPurchaseExpGST mnuGSTPuyrchaseEnt mnuGSTSalesEntry "
                                                       "mnuGSTSalesEntryWithTax mnuCessEntry"));
    EXPECT_EQ(items("MnuAccountEntry"), QStringLiteral("mnuMultiCashEntry mnuCashPaymentEntry mnuBKRecEntry mnuBankPaymentEntry "
                                                       "tranmnu mnuBpJV mnumjjvbr - mnubnkreconsunclr mnubnkreconsClr"));
    EXPECT_EQ(items("reportmnu"), QStringLiteral("prnvouchmnu mnudeprecitionrepo mnujournal mnurojmel - mnugeneralledger "
                                                 "mnusummledger mnuintcalc - mnubankbook mnucashbook mnunegcashbankReg - "
                                                 "mnuoutstanding mnuAging - mnudailybank mnudailyCashTran mnuclear mnuuncleared "
                                                 "- mnufinal"));
    EXPECT_EQ(items("mnufinal"), QStringLiteral("mnuTrialBalance mnuTrading mnupandl mnubalnce"));
    EXPECT_EQ(items("mnuTradingRep"), QStringLiteral("mnuGSTReports mnuregister mnuPartyMonthlyAnalysis mnuAuditReg "
                                                     "mnuchecklistrepo mnuPartywiseLedgerStatement mnuFormRegister "
                                                     "mnuPurchaseReport mnuSaleReport mnuStockReport mnuPurissForm mnuInvRecForm"));
    EXPECT_EQ(items("Utilmnu"), QStringLiteral("mnuupdate MnuOpenLock postingmnu mnuBackUpdata mnumergecode mnuItemDataMerge - "
                                               "yearendmnu paraentmnu othermnu mnuUpdateMaster mnuAdjustTran mnucolorset "
                                               "mnuyearlock mnuletterformat mnuItemMasterforUpload mnuImportMAster"));
    EXPECT_EQ(items("mnuUpdateMaster"), QStringLiteral("mnuItemMaster mnumulbalupdate mnuImportdata"));
    // Submenu captions with their blanks and spellings.
    EXPECT_EQ(main->menu(QStringLiteral("mnuGSTEntry"))->title(), QStringLiteral("VAT Entry"));
    EXPECT_EQ(main->menu(QStringLiteral("othermnu"))->title(), QStringLiteral("&Other"));
    EXPECT_EQ(main->menu(QStringLiteral("mnupandl"))->title(), QStringLiteral("&Profit and Loss"));
}

TEST_F(MainWindowTest, Shortcuts)
{
    // The complete list: the count below fails when any other action has a shortcut, and the loop
    // after it fails when one of these nine has a different key.
    const std::pair<const char *, const char *> keys[] = {
        {"MnuCompanySet", "F12"}, {"ledgermast", "F1"}, {"groupmast", "Ctrl+G"}, {"mnuItemMasetr", "Ctrl+I"},
        {"mnuFormMaster", "Ctrl+F"}, {"tranmnu", "F2"}, {"mnuGSTPuyrchaseEnt", "F3"}, {"mnuGSTSalesEntry", "F4"},
        {"mnuGSTSalesEntryWithTax", "F5"}};
    int withShortcut = 0;
    for (QAction *a : main->findChildren<QAction *>())
        if (!a->shortcut().isEmpty())
            ++withShortcut;
    EXPECT_EQ(withShortcut, int(std::size(keys)));
    for (const auto &[name, key] : keys)
        EXPECT_EQ(action(name)->shortcut(), QKeySequence::fromString(QString::fromLatin1(key))) << name;
    // F3, F4 and F5 from anywhere in the main window; the VAT forms have none.
    recordEveryWindow();
    // The keys need a shown, active window. A database without companies opens CompanyMast at the
    // first showing, and that opener records now, so `seen` is emptied before the first key.
    main->show();
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    seen.clear();
    // The three keys go out in a row without trigger(), so no sentinels are set and only the
    // window names are compared.
    for (Qt::Key key : {Qt::Key_F3, Qt::Key_F4, Qt::Key_F5})
        QTest::keyClick(main.get(), key);
    QStringList windows;
    for (const Seen &s : seen)
        windows << s.window;
    EXPECT_EQ(windows, (QStringList{QStringLiteral("FrmPurchaseEntryGST"), QStringLiteral("frmInvoiceGST"),
                                    QStringLiteral("frmInvoiceGSTRev")}));
}

// The rights of the entry and of the menus above it, each refused alone.
TEST_F(MainWindowTest, ARefusedRightOpensNothingAndTakesNothing)
{
    recordEveryWindow();
    // The rights rows are written for a plain user, so the administrator flag is taken away and
    // the user number set to match them.
    IsAdmin = false;
    UserId = 7;
    int refusals = 0;
    for (const Row &row : rows) {
        // A row runs once for each right it names: prnvouchmnu with "R 3; R 2.2" runs with 3
        // refused and then with 2.2 refused. Rows without an R step are skipped by the empty list.
        for (const QString &right : stepsOf(row, u'R')) {
            SCOPED_TRACE(std::string(row.name) + " " + right.toStdString());
            refuseOnly(right);
            trigger(row.name);
            EXPECT_TRUE(seen.empty());
            // Exactly one message: the first refusal ends the entry, and no later step adds a
            // prompt.
            EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("Sorry.......You Have No Rights .........")});
            // The check also covers refusals that come after other steps. In ledgermast the H step
            // stands before right 1.3.1, so its refusal must take the hourglass back as well.
            EXPECT_EQ(heldLocks(), QString());
            EXPECT_EQ(loggedEntries(), QString());
            EXPECT_EQ(QApplication::overrideCursor(), nullptr);
            ++refusals;
        }
    }
    // A lower bound only, to show that the loops really ran; rights may be added to the table
    // without touching it.
    EXPECT_GT(refusals, 60);
    // A right refused for another procedure leaves the entry alone.
    refuseOnly(QStringLiteral("1.3"));
    // The entry asks for 1 and 1.3.1. Refusing 1.3 must not stop it, which shows that procedure
    // numbers are matched whole and not by their beginning.
    trigger("ledgermast");
    EXPECT_EQ(seen.size(), 1u);
}

// Takes each lock of the table from a second connection first and expects the entry to name its
// holder, open nothing and leave the lock alone.
TEST_F(MainWindowTest, ALockHeldByAnotherWorkstation)
{
    recordEveryWindow();
    int held = 0;
    for (const Row &row : rows) {
        for (const QString &lock : stepsOf(row, u'L')) {
            SCOPED_TRACE(row.name);
            // Fatal, since without the foreign lock the entry would open and the checks after it
            // would tell nothing.
            ASSERT_TRUE(takeNamedLock(other, lock, QStringLiteral("meena")));
            trigger(row.name);
            EXPECT_TRUE(seen.empty());
            EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("Sorry.... meena Exists in the Same Entry !!!")});
            EXPECT_EQ(loggedEntries(), QString());
            // Nothing released: the lock stays the other workstation's.
            EXPECT_EQ(MainConn.scalar(QStringLiteral("SELECT CONCAT(fd_lock, Muser) FROM locktable WHERE FormName = ")
                                      + SqlText::quote(lock)).toString(),
                      QStringLiteral("1meena"));
            // Given back before the next row, so that each entry meets only the lock under test.
            releaseNamedLock(other, lock, QStringLiteral("meena"));
            ++held;
        }
    }
    EXPECT_EQ(held, 11);
}

// Entries with an E step are refused while a year-end, posting, restore or backup runs anywhere.
// Entries without one skip that check, which the end of the test confirms.
TEST_F(MainWindowTest, AProcessLockRefusesEveryLoggedEntry)
{
    recordEveryWindow();
    const QString processLocks[] = {QStringLiteral("YearEnd"), QStringLiteral("DataPost"), QStringLiteral("Restore"),
                                    QStringLiteral("Backup")};
    int refused = 0;
    for (const Row &row : rows) {
        // Decided by the log step alone: yearendmnu and postingmnu take a lock but write no log,
        // so they are not tried here.
        if (stepsOf(row, u'E').isEmpty())
            continue;
        SCOPED_TRACE(row.name);
        // Goes round the four locks by the number of refusals so far: the first logged entry meets
        // YearEnd, the next DataPost, then Restore, Backup and YearEnd again. All four are covered
        // without running each row four times.
        const QString &process = processLocks[refused % 4];
        ASSERT_TRUE(takeNamedLock(other, process, QStringLiteral("poster")));
        trigger(row.name);
        EXPECT_TRUE(seen.empty());
        ASSERT_EQ(messages->shown().size(), 1u);
        const ShownMessage &m = messages->shown()[0];
        EXPECT_EQ(m.prompt, MenuGate::ProcessLockText);
        // The two opening-balance entries show the notice under the application's title; the other
        // logged entries show it under a fixed one.
        const bool ownTitle = QLatin1String(row.name) == QLatin1String("mnuopeningbill1")
                              || QLatin1String(row.name) == QLatin1String("mnuunclearedbank1");
        EXPECT_EQ(m.title, ownTitle ? Msg::applicationTitle() : QStringLiteral("Velmor Technology"));
        EXPECT_EQ(m.icon(), int(Msg::Information));
        // The entry's own lock is released; the process lock stays.
        EXPECT_EQ(heldLocks(), process);
        EXPECT_EQ(loggedEntries(), QString());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        releaseNamedLock(other, process, QStringLiteral("poster"));
        ++refused;
    }
    EXPECT_EQ(refused, 41);  // with the profit and loss account and the balance sheet, which write journals, and the two master imports
    // Entries without a log step still open during a data post; once it ends the logged ones open again.
    ASSERT_TRUE(takeNamedLock(other, QStringLiteral("DataPost"), QStringLiteral("poster")));
    trigger("mnuGSTReports");
    EXPECT_EQ(seen.size(), 1u);
    // The counterpart under the same lock: this entry has an E step and stays shut until the lock
    // is released.
    trigger("tranmnu");
    EXPECT_TRUE(seen.empty());
    releaseNamedLock(other, QStringLiteral("DataPost"), QStringLiteral("poster"));
    trigger("tranmnu");
    EXPECT_EQ(seen.size(), 1u);
}

// Covers the release on the way out through an exception, where a leftover lock or log row would
// shut other users out of the entry.
TEST_F(MainWindowTest, AWindowThatFailsStillReleasesWhatItsEntryTook)
{
    for (const Row &row : rows) {
        // Keeps the rows that take something. Searching for a bare H is enough: a name containing
        // that letter can stand only in an L or E step, and such a row qualifies already.
        if (stepsOf(row, u'L').isEmpty() && stepsOf(row, u'E').isEmpty() && !QString::fromLatin1(row.gate).contains(u'H'))
            continue;
        SCOPED_TRACE(row.name);
        // A failure nobody expected goes on as it came; a lost connection met as
        // the window is made is told in the words of an opening, the window not
        // opened. Either way the entry gives back what it took.
        setOpener(QString::fromLatin1(row.window), [] {
            throw DbError(DbError::CommandError, QStringLiteral("The server refused the statement"), QStringLiteral("42000"));
        });
        // Calls run() directly instead of triggering the action, because Qt doesn't support
        // exceptions thrown through its signal delivery. The DbError has to reach the caller
        // unchanged.
        EXPECT_THROW(MenuEntries::run(*MenuEntries::find(QString::fromLatin1(row.name)), Conn, MainConn), DbError);
        EXPECT_EQ(heldLocks(), QString());
        EXPECT_EQ(loggedEntries(), QString());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);

        // The second failure carries the error data of a lost connection, which run() must tell
        // apart from the first: it is reported to the user and not thrown on.
        setOpener(QString::fromLatin1(row.window), [] {
            throw DbError(DbError::GeneralFailure, QStringLiteral("Lost connection to the server"), QStringLiteral("08S01"),
                          2013);
        });
        messages->clear();
        // The locks and log rows must be gone here too, although the same error would have reached
        // the caller had it been of the other kind.
        EXPECT_NO_THROW(MenuEntries::run(*MenuEntries::find(QString::fromLatin1(row.name)), Conn, MainConn));
        EXPECT_EQ(messages->prompts(),
                  QStringList{QStringLiteral("The connection to the database server was lost, so the window was not opened. "
                                             "It can be opened again.")});
        EXPECT_EQ(heldLocks(), QString());
        EXPECT_EQ(loggedEntries(), QString());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

// The master database's own right ("1" and the others) is used: its entries ask for it.
TEST_F(MainWindowTest, AMenusRightGuardsItsEntriesButNotTheExit)
{
    recordEveryWindow();
    record(QStringLiteral("frmExit"));
    IsAdmin = false;
    UserId = 7;
    // Refuses the right shared by the entries of the Master menu in the table.
    refuseOnly(QStringLiteral("1"));
    trigger("mnucompanymasters");
    EXPECT_TRUE(seen.empty());
    trigger("tranmnu");  // another menu: not concerned
    EXPECT_EQ(seen.size(), 1u);
    main->show();
    // exitmnu stands in that same menu but must stay usable, or a user without the right couldn't
    // leave by it.
    trigger("exitmnu");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].window, QStringLiteral("frmExit"));
}

// Every trading report entry opens the dialog on its key.
TEST_F(MainWindowTest, TradingReportEntriesOpenTheDialog)
{
    struct Case {
        const char *entry, *caption;
    };
    // The dialog's caption can differ from the menu's: mnuPurPartyDet reads "Detail" in its menu
    // and "Partywise Purchase Detail" in the dialog, so the expected texts are written out here.
    const Case cases[] = {
        {"mnuPurReg", "Purchase Register"},
        {"mnuCreditNoteRegister", "Credit Note Register"},
        {"mnuGSTReports", "GST Reports"},
        {"mnuPurPartyDet", "Partywise Purchase Detail"},
        {"mnustockdetQty", "Item Stock Detail"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entry);
        QString shown, caption;
        // The real windows open here, as no opener is replaced. The callback reads them while they
        // are open, and the comparisons run after they have closed.
        const bool closedByEsc = escapeFromWindowOf(c.entry, [&](QWidget &w) {
            shown = w.objectName();
            if (auto *label = w.findChild<QLabel *>(QStringLiteral("lblCaption")))
                caption = label->text();
        });
        EXPECT_EQ(shown, QStringLiteral("FrmReport"));
        EXPECT_EQ(caption, QString::fromLatin1(c.caption));
        EXPECT_TRUE(closedByEsc);
    }
}

// The six Account Entry vouchers open the single-line voucher window of their kind
// through the entry's gate (its entry-log row while the window is open).
TEST_F(MainWindowTest, TheAccountEntriesOpenTheSingleLineVoucherWindows)
{
    // Pairs of entry and window title. The two journal entries have titles of their own, unlike
    // the captions in the menu.
    const std::pair<const char *, const char *> entries[] = {
        {"mnuMultiCashEntry", "Cash Receipt Entry"}, {"mnuCashPaymentEntry", "Cash Payment Entry"},
        {"mnuBKRecEntry", "Bank Receipt Entry"},     {"mnuBankPaymentEntry", "Bank Payment Entry"},
        {"mnuBpJV", "JV Entry BP"},                  {"mnumjjvbr", "JV Entry BR"},
    };
    for (const auto &e : entries) {
        SCOPED_TRACE(e.first);
        QString shown, title, logged;
        const bool closedByEsc = escapeFromWindowOf(e.first, [&](QWidget &w) {
            shown = w.objectName();
            if (auto *label = w.findChild<QLabel *>(QStringLiteral("LblTitle")))
                title = label->text();
            // Read while the window is open. Afterwards the row is gone, so a reading after the
            // close couldn't show that it had been written.
            logged = loggedEntries();
        });
        EXPECT_EQ(shown, QString::fromLatin1(MenuEntries::find(QString::fromLatin1(e.first))->window));
        EXPECT_EQ(title, QString::fromLatin1(e.second));
        EXPECT_FALSE(logged.isEmpty());
        EXPECT_TRUE(closedByEsc);
        EXPECT_EQ(loggedEntries(), QString());
    }
}

// Esc from the keyboard leaves the windows the menus open, each by its own rule:
// the masters, the sales window and the trial balance at once, the voucher entry
// and the consignee master after their question answered Yes.
TEST_F(MainWindowTest, EscLeavesTheWindowsTheMenusOpen)
{
    struct Case {
        const char *entry;
        const char *window;
        // Whether Esc first brings up the question about leaving.
        bool asks;
    };
    const Case cases[] = {
        {"groupmast", "FrmGroupMaster", false},     {"ledgermast", "FrmLedgerMas", false},
        {"mnuItemMasetr", "frmItemMaster", false},  {"mnubillSr", "FrmBillSr", false},
        {"mnuGSTRateMast", "frmFormMasterNew", false}, {"mnuconsignee", "frmConsignee", true},
        {"mnuGSTSalesEntry", "frmInvoiceGST", false}, {"tranmnu", "FrmTransnew", true},
        {"mnuclosing", "FinalRep", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entry);
        QString shown;
        const bool closedByEsc = escapeFromWindowOf(c.entry, [&](QWidget &w) {
            shown = w.objectName();
            if (c.asks)
                messages->queueAnswer(Msg::Yes);
        });
        EXPECT_EQ(shown, QString::fromLatin1(c.window));
        EXPECT_TRUE(closedByEsc);
        // Checked in both directions: a window that should close at once fails if it asks, and one
        // that should ask fails if it closes silently.
        EXPECT_EQ(messages->prompts().contains(QStringLiteral("Do You want to exit ?")), c.asks);
    }
}

// Every entry of the menus opens its window or runs its command, and the report
// modes the README says Velmor leaves out are handed over by no entry (the
// outstanding dialog's by no entry that opens it).
TEST_F(MainWindowTest, EveryEntryOpensItsWindowAndTheModesLeftOutAreOnNoMenu)
{
    std::set<QString> handedOver, handedToOutstanding;
    for (const MenuEntry &e : MenuEntries::all()) {
        if (e.kind != MenuEntry::Kind::Entry)
            continue;
        const QString name = QString::fromLatin1(e.name);
        // An entry needs either a command or a window that has an opener registered. This reads
        // the program's own entry list, so it also covers entries that have no row above.
        EXPECT_TRUE(e.command || (e.window && WindowOpeners::opener(QString::fromLatin1(e.window)))) << name.toStdString();
        // The dialogs that choose their report by ReportPurpose. By the table above, their entries
        // hand over only ReportPurpose and RepSub, which is why saving and restoring those two is
        // enough.
        static const std::set<QString> reportDialogs = {"FrmLedRep", "FrmReport", "FrmReport1", "DtAskRepo"};
        if (e.handOver && e.window && reportDialogs.count(QString::fromLatin1(e.window))) {
            const QString purpose = ReportPurpose;
            const int sub = RepSub;
            // Emptied first, so that an entry which sets no purpose adds an empty text and not the
            // purpose left by the entry before it.
            ReportPurpose.clear();
            e.handOver();
            handedOver.insert(ReportPurpose);
            // Kept apart because a mode may be valid in one dialog and left out of another:
            // DailyBank and DailyCash are handed to FrmLedRep by their own entries but must not
            // reach DtAskRepo.
            if (QLatin1String(e.window) == QLatin1String("DtAskRepo"))
                handedToOutstanding.insert(ReportPurpose);
            ReportPurpose = purpose;
            RepSub = sub;
        }
    }

    QFile readme(QStringLiteral(VELMOR_SOURCE_DIR "/README.md"));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(readme.readAll());
    const QString heading = QStringLiteral("## What Velmor does not do");
    const int at = text.indexOf(heading);
    ASSERT_GE(at, 0);
    // Cuts the text from after the heading to the next heading of the same level, or to the end of
    // the document if none follows, so that quoted words elsewhere don't count.
    QString section = text.mid(at + heading.size());
    if (const qsizetype next = section.indexOf(QLatin1String("\n## ")); next >= 0)
        section.truncate(next);
    // The quoted names of the section's item that starts so.
    const auto quotedIn = [&section](const char *start) {
        QStringList names;
        for (const QString &line : section.split(QStringLiteral("\n- "))) {
            if (!line.startsWith(QLatin1String(start)))
                continue;
            // Splitting at the quotation marks puts the quoted names at the odd places: for the
            // text a "O" b "D" the pieces 1 and 3 are O and D.
            const QStringList pieces = line.split(u'"');
            for (int i = 1; i < pieces.size(); i += 2)
                names << pieces[i];
        }
        return names;
    };
    const QStringList modes = quotedIn("The report modes ");
    // Pinned to a fixed list, so README and test have to change together. It also keeps the loop
    // below from passing on an empty list after a rewording.
    EXPECT_EQ(modes, (QStringList{"FormIssue", "FormReceive", "OutStanLedClBal", "Detailrep", "PurchaseSaleSummary", "IntCal"}));
    for (const QString &mode : modes)
        EXPECT_EQ(handedOver.count(mode), 0u) << mode.toStdString();
    const QStringList outstanding = quotedIn("The outstanding dialog's modes ");
    EXPECT_EQ(outstanding, (QStringList{"O", "DailyBank", "DailyCash"}));
    for (const QString &mode : outstanding)
        EXPECT_EQ(handedToOutstanding.count(mode), 0u) << mode.toStdString();
    EXPECT_EQ(handedToOutstanding, (std::set<QString>{"D", "C", "Aging"}));
}

// The trading windows' print buttons show their documents in the report viewer
// once the program has wired its windows.
TEST_F(MainWindowTest, TheTradingWindowsPrintIntoTheReportViewer)
{
    ASSERT_TRUE(WindowOpeners::opener(QStringLiteral("frmInvoiceGST")));
    using Viewer = decltype(&DocumentPrintBindings::showTradingPrint);
    // std::function::target() gives null unless the stored object has exactly this type. A lambda
    // that merely calls the same function would therefore fail the next check.
    const Viewer *viewer = InvoicePrinter::showReport().target<Viewer>();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(*viewer, &DocumentPrintBindings::showTradingPrint);
}

TEST_F(MainWindowTest, TheCaptionStatusBarAndTitleBand)
{
    // A fixed time makes the expected text exact: 15:05:09 has to appear as 03:05:09 PM.
    const QDateTime at(QDate(2024, 6, 21), QTime(15, 5, 9));
    struct Case {
        const char *company, *start, *end, *server, *caption;
    } cases[] = {
        {"", "", "", "127.0.0.1", "[  IP - 127.0.0.1   ]   Login Time :21/06/2024 03:05:09 PM"},
        {"  Shree Ganesh Traders ", "01/04/2024", "31/03/2025", "db1",
         "Shree Ganesh Traders -  01/04/2024 To 31/03/2025    [  IP - db1   ]   Login Time :21/06/2024 03:05:09 PM"},
    };
    // The first case shows that an empty company drops the name and both dates, leaving only the
    // server part. The second shows that blanks around the company name are trimmed.
    for (const Case &c : cases)
        EXPECT_EQ(MDIForm1::loadCaption(QString::fromUtf8(c.company), QString::fromLatin1(c.start), QString::fromLatin1(c.end),
                                        QString::fromLatin1(c.server), at),
                  QString::fromUtf8(c.caption));
    // Compared only up to "Login Time :", because what follows depends on the moment the window
    // was built.
    EXPECT_TRUE(main->windowTitle().startsWith(QStringLiteral("Shree Ganesh Traders -  01/04/2024 To 31/03/2025    [  IP - ")
                                               + SqlServer + QStringLiteral("   ]   Login Time :")));
    EXPECT_EQ(main->objectName(), QStringLiteral("MDIForm1"));
    // Fatal, as the panels are read by number right after it.
    ASSERT_EQ(main->StatusBar1->panelCount(), 5);
    EXPECT_EQ(main->StatusBar1->panelText(1), QStringLiteral("User : ravi"));
    EXPECT_EQ(main->StatusBar1->panelText(2), QStringLiteral("CAPS"));
    EXPECT_EQ(main->StatusBar1->panelText(3), QStringLiteral("NUM"));
    EXPECT_EQ(main->StatusBar1->panelText(4), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_EQ(main->ctFormfx1->caption(), QStringLiteral("VELMOR TECHNOLOGY"));
    EXPECT_EQ(main->ctFormfx1->objectName(), QStringLiteral("ctFormfx1"));
    // The whole screen, also with no window manager to maximise it.
    EXPECT_EQ(main->geometry(), QGuiApplication::primaryScreen()->availableGeometry());
}

// Checks the three ways out of the program, then closing without a backup window, and last the
// backup entry, which opens the same window but must leave the program running.
TEST_F(MainWindowTest, TheExitEntriesAndTheCloseBoxOfferTheBackupAndRestoreTheDateFormat)
{
    record(QStringLiteral("frmExit"));
    for (const char *way : {"exitmnu", "MnuExit", "close box"}) {
        SCOPED_TRACE(way);
        // The window from the previous round has been closed, so each way starts with a new one.
        main = std::make_unique<MDIForm1>(Conn, MainConn);
        main->show();
        OldDateFormat = QStringLiteral("yyyy-MM-dd");
        Set_Date_Format();
        // Assigned again so that the format to return to is known whatever Set_Date_Format()
        // stored there. It differs from the dd/MM/yyyy used elsewhere, which makes the restoring
        // visible.
        OldDateFormat = QStringLiteral("yyyy-MM-dd");
        seen.clear();
        if (QLatin1String(way) == QLatin1String("close box"))
            main->close();
        else
            trigger(way);
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].window, QStringLiteral("frmExit"));
        // Leaving hands over 31 and the backup entry further down 32; the number is how the window
        // learns which of the two opened it.
        EXPECT_EQ(seen[0].sets.value(QStringLiteral("CallMode")), QStringLiteral("31"));
        EXPECT_EQ(currentShortDateFormat(), QStringLiteral("yyyy-MM-dd"));
        EXPECT_FALSE(main->isVisible());
    }
    // Without the backup window the program still ends with the date format restored.
    setOpener(QStringLiteral("frmExit"), {});
    main = std::make_unique<MDIForm1>(Conn, MainConn);
    main->show();
    Set_Date_Format();
    OldDateFormat = QStringLiteral("yyyy-MM-dd");
    main->close();
    EXPECT_EQ(currentShortDateFormat(), QStringLiteral("yyyy-MM-dd"));
    // Brings the format back to dd/MM/yyyy, which the last check of this test relies on.
    OldDateFormat = QStringLiteral("dd/MM/yyyy");
    Restore_Date_Format();

    // "&BackUp Data": the same window; the program goes on.
    record(QStringLiteral("frmExit"));
    main = std::make_unique<MDIForm1>(Conn, MainConn);
    main->show();
    trigger("mnuBackUpdata");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].sets.value(QStringLiteral("CallMode")), QStringLiteral("32"));
    EXPECT_TRUE(main->isVisible());
    // Unchanged, because the old format may be restored only when the program ends.
    EXPECT_EQ(currentShortDateFormat(), QStringLiteral("dd/MM/yyyy"));
}

TEST_F(MainWindowTest, CompanySetTellsTheSelectionWhoOpenedIt)
{
    record(QStringLiteral("CompanySet"));
    // The same entry hands over a different CallMode depending on the user: 14 for an
    // administrator, 13 for anyone else.
    for (bool admin : {true, false}) {
        IsAdmin = admin;
        trigger("MnuCompanySet");
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].sets.value(QStringLiteral("CallMode")), admin ? QStringLiteral("14") : QStringLiteral("13"));
    }
}

TEST_F(MainWindowTest, CityMasterTwiceAndTheGenericMastersColumnCheck)
{
    recordEveryWindow();
    // Run twice because the first run empties ReportName when its window closes; the second has to
    // set it afresh and not find it missing.
    trigger("mnuCityMaster");
    EXPECT_EQ(ReportName, QString());  // emptied when the window closed
    trigger("mnuCityMaster");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].sets.value(QStringLiteral("ReportName")), QStringLiteral("City Master"));
    // Through Show_Com_Mas: the column check is back to 0 afterwards.
    trigger("mnuLedgerMaster");
    EXPECT_EQ(seen[0].sets.value(QStringLiteral("ComCheckCol")), QStringLiteral("1"));
    // The value was 1 while the window was open. If it stayed, the next master opened without
    // setting it would inherit the column check.
    EXPECT_EQ(ComCheckCol, 0);
}

// ---- Multiple Balance Update ----------------------------------------------------

class MultipleBalanceUpdateTest : public MainWindowTest {
protected:
    // Groups live in Category on Conn, ledgers in Master on MainConn. Ledger 102 is hidden and 104
    // belongs to group 5, so a grid for group 4 should show just 101 and 103.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // Group 4 carries a stale mark of this workstation (A) and one of another (B);
        // group 5 only the other's.
        Conn.execute(QStringLiteral("UPDATE Category SET branchstr = 'AB' WHERE AutoTrNo = 4"));
        Conn.execute(QStringLiteral("UPDATE Category SET branchstr = 'B' WHERE AutoTrNo = 5"));
        MainConn.execute(QStringLiteral(
            "INSERT INTO Master (AutoTrNo, AC_CODE, AC_NAME, CT_CODE, OP_BAL, CL_BAL, Hide_Change) VALUES "
            "(101, 'D002', 'Patel Brothers', 4, -150.50, 20.00, 0), (102, 'D001', 'Hidden Debtor', 4, 10, 10, 1), "
            "(103, 'D003', 'Shah & Co', 4, 200, 0, 0), (104, 'C001', 'Cash', 5, 10, 10, 0)"));
    }
    // Plays the operator for both steps: a lookup that marks the given groups, or cancels when the
    // list is empty, and a grid window that runs the query it was handed and keeps the rows.
    void pickGroups(const QList<int> &groups)
    {
        setLookup([this, groups](const LookupRequest &, QWidget *) {
            seen.push_back({QStringLiteral("SelectedHelpXarray"), {}, heldLocks(), loggedEntries(), false});
            helpKind = HelpKind;
            helpMode = HelpMode;
            // Read before the marking below, so it shows what the entry itself cleared and what it
            // left.
            marksWhenShown = Conn.scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(AutoTrNo, ':', branchstr) ORDER BY AutoTrNo) "
                                                        "FROM Category WHERE branchstr <> ''")).toString();
            // Adds this workstation's mark to the group, with the same statement builder the
            // lookup code provides. The grid finds the groups by that mark.
            for (int g : groups)
                Conn.execute(LookupKinds::markRowStatement(QStringLiteral("CATEGORY"), SelectionMark, DbValue(QString::number(g))));
            // FormMode carries the outcome back to the entry. It is emptied after a real pick, so
            // that a "Cancel" from an earlier one doesn't linger.
            FormMode = groups.isEmpty() ? QStringLiteral("Cancel") : QString();
        });
        setOpener(QStringLiteral("FrmComMas"), [this] {
            seen.push_back({QStringLiteral("FrmComMas"), changedFromSentinels(), heldLocks(), loggedEntries(), false});
            // Runs on MainConn, the year's connection; the query names the database of Category
            // itself.
            const ResultData r = MainConn.fetch(GridSql);
            for (const auto &row : r.rows) {
                QStringList cells;
                // Picks from the grid query the group code, ledger code, Cr or Dr, opening and
                // closing balance. Ledger 101 becomes "SD D002 Cr -150.50 20.00".
                for (int i : {1, 3, 5, 6, 7})
                    cells << row[size_t(i)].toString();
                gridRows << cells.join(u' ');
            }
        });
    }
    QString helpKind;
    // Starts at -1, so a lookup that was never opened can't pass for one.
    int helpMode = -1;
    QString marksWhenShown;
    // Grows with each grid opened and isn't emptied by trigger(), so it has to be compared before
    // the entry runs a second time.
    QStringList gridRows;
};

TEST_F(MultipleBalanceUpdateTest, MarkedGroupsLedgersInTheGrid)
{
    pickGroups({4});
    trigger("mnumulbalupdate");
    // First the lookup, then the grid, hence the indexes 0 and 1 below.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(helpKind, QStringLiteral("CATEGORY"));
    EXPECT_EQ(helpMode, 2);
    // Only this workstation's stale mark was cleared.
    EXPECT_EQ(marksWhenShown, QStringLiteral("4:B,5:B"));
    // The lock and the log row are already there during the pick, so the whole of picking and
    // editing is covered by them.
    EXPECT_EQ(seen[0].locks, QStringLiteral("LedMul"));
    EXPECT_EQ(seen[0].entries, QStringLiteral("LedMul"));
    // The exact map shows that ReportName and ComCheckCol stay untouched here, unlike in most of
    // the other masters.
    EXPECT_EQ(seen[1].sets, (QMap<QString, QString>{{QStringLiteral("ComTable"), QStringLiteral("master")},
                                                     {QStringLiteral("ComConn"), QStringLiteral("MainConn")},
                                                     {QStringLiteral("GridSql"), ComMasBalance::gridSql(MasterDbName, SelectionMark)}}));
    // The marked group's visible ledgers by code; the hidden one and the other group's are not there.
    EXPECT_EQ(gridRows, (QStringList{QStringLiteral("SD D002 Cr -150.50 20.00"), QStringLiteral("SD D003 Dr 200.00 0.00")}));
    // Both steps are over, and the one lock and log row that covered them are gone.
    EXPECT_EQ(heldLocks(), QString());
    EXPECT_EQ(loggedEntries(), QString());
    // The marks stay until the next use; the other workstation's are untouched.
    EXPECT_EQ(Conn.scalar(QStringLiteral("SELECT GROUP_CONCAT(branchstr ORDER BY AutoTrNo) FROM Category WHERE AutoTrNo IN (4, 5)"))
                  .toString(),
              QStringLiteral("BA,B"));
    // A second use in a row is not refused.
    trigger("mnumulbalupdate");
    // Group 4 held "BA" after the first run. The entry removed the A, so the lookup saw "B" once
    // more, and then the group was marked again.
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(marksWhenShown, QStringLiteral("4:B,5:B"));
}

TEST_F(MultipleBalanceUpdateTest, TheSqlTexts)
{
    // The statement takes out one workstation's letter and keeps the rest: "AB" becomes "B", while
    // a row without the letter isn't touched.
    EXPECT_EQ(groupMarksClearSql(QStringLiteral("A")),
              QStringLiteral("Update CATEGORY set branchstr = replace (branchstr,'A','') where branchstr like '%A%'"));
    // The mark is looked for anywhere in branchstr, so its place among other workstations' marks
    // doesn't matter. An opening balance below zero reads Cr; zero and above read Dr.
    EXPECT_EQ(ComMasBalance::gridSql(QStringLiteral("Ac_Comp_Mast_TAVRELON"), QStringLiteral("A")),
              QStringLiteral("SELECT a.autotrno,c.Ct_Code ,c.Ct_Name,a.Ac_Code, a.Ac_Name,IF(a.op_bal <0,'Cr','Dr'),a.op_bal ,"
                             "cl_bal,a.ADDUSER,a.EDITUSER,a.ADDDATETIME,a.EDITDATETIME  FROM Master AS a left outer join "
                             "`Ac_Comp_Mast_TAVRELON`.Category AS c on a.ct_code=c.autotrno  WHERE a.hide_change=0 AND "
                             "c.branchstr like '%A%'  ORDER BY Ac_Code"));
}

TEST_F(MultipleBalanceUpdateTest, ACancelledPickOpensNoGridAndReleasesTheEntry)
{
    pickGroups({});
    trigger("mnumulbalupdate");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].window, QStringLiteral("SelectedHelpXarray"));
    EXPECT_EQ(heldLocks(), QString());
    EXPECT_EQ(loggedEntries(), QString());
    // A real pick right afterwards must work, which shows that the cancelled run left neither a
    // lock nor a cancelled state behind. Group 5 holds a single ledger, so one grid row is
    // expected.
    pickGroups({5});
    trigger("mnumulbalupdate");
    EXPECT_EQ(gridRows, QStringList{QStringLiteral("CASH C001 Dr 10.00 10.00")});
}

TEST_F(MultipleBalanceUpdateTest, RefusedDuringABackupWithAPlainBox)
{
    pickGroups({4});
    // The process lock is foreign, so the entry first takes its own LedMul lock and then has to
    // give it back.
    ASSERT_TRUE(takeNamedLock(other, QStringLiteral("Backup"), QStringLiteral("poster")));
    trigger("mnumulbalupdate");
    EXPECT_TRUE(seen.empty());
    ASSERT_EQ(messages->shown().size(), 1u);
    EXPECT_EQ(messages->shown()[0].prompt, MenuGate::ProcessLockText);
    // No icon and the application's title, where most logged entries show an information icon and
    // a fixed title.
    EXPECT_EQ(messages->shown()[0].icon(), 0);
    EXPECT_EQ(messages->shown()[0].title, Msg::applicationTitle());
    EXPECT_EQ(heldLocks(), QStringLiteral("Backup"));  // LedMul released
    EXPECT_EQ(loggedEntries(), QString());
    // Nothing cleared either.
    EXPECT_EQ(Conn.scalar(QStringLiteral("SELECT branchstr FROM Category WHERE AutoTrNo = 4")).toString(), QStringLiteral("AB"));
    // Another workstation in the entry: its user is named.
    releaseNamedLock(other, QStringLiteral("Backup"), QStringLiteral("poster"));
    // Now the entry's own lock is the foreign one, which brings the message naming the holder and
    // not the process notice.
    ASSERT_TRUE(takeNamedLock(other, QStringLiteral("LedMul"), QStringLiteral("meena")));
    trigger("mnumulbalupdate");
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(messages->prompts(), QStringList{QStringLiteral("Sorry.... meena Exists in the Same Entry !!!")});
}

// ---- Import Sale Data ------------------------------------------------------------

class ImportSaleDataTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // 104's group is missing from the groups: it is not offered.
        MainConn.execute(QStringLiteral(
            "INSERT INTO Master (AutoTrNo, AC_CODE, AC_NAME, F_CITY, CT_CODE) VALUES "
            "(40001, 'S001', 'Counter Sales', 'Surat', 14), (104, 'X001', 'Orphan', 'Vapi', 99)"));
        setOpener(QStringLiteral("frmImportData"), [this] {
            // Records like record() does, but always with the hourglass as false, so that field
            // says nothing in these tests.
            seen.push_back({QStringLiteral("frmImportData"), changedFromSentinels(), heldLocks(), loggedEntries(), false});
        });
    }
};

// Follows the entry through both steps: the settings the lookup is given, the ledgers it would
// offer, and what the import window receives after the pick.
TEST_F(ImportSaleDataTest, TheLedgerPickThenTheImport)
{
    QStringList lookup;
    QStringList offered;
    setLookup([&](const LookupRequest &, QWidget *) {
        // HelpResult works both ways: on entry it holds the lookup's heading, and the lookup
        // overwrites it with the chosen key. It must be read here, before it is replaced further
        // down.
        lookup << HelpConnection << HelpKeyColumn << HelpResult << QString::number(HelpMode) << HelpKind;
        // Runs the query the lookup was given, so the test sees real columns and rows. Ledger 104
        // has group 99, which doesn't exist, and must be missing from them.
        const ResultData r = MainConn.fetch(HelpQuery);
        QStringList columns;
        for (const FieldInfo &f : r.fields)
            columns << f.name;
        offered << columns.join(u',');
        // Column 0 is the key and column 4 the account type, giving "40001 SALES ACCOUNTS".
        for (const auto &row : r.rows)
            offered << row[0].toString() + u' ' + row[4].toString();
        HelpResult = QStringLiteral("40001");
    });
    trigger("mnuImportdata");
    EXPECT_EQ(lookup, (QStringList{QStringLiteral("MainConn"), QStringLiteral("Autotrno"),
                                   QStringLiteral("    L E D G E R   M A S T E R   H E L P     "), QStringLiteral("1"),
                                   QStringLiteral("HELPGRID")}));
    EXPECT_EQ(offered, (QStringList{QStringLiteral("Autotrno,Ac Code,Ac Name,F_City,Account Type"),
                                    QStringLiteral("40001 SALES ACCOUNTS")}));
    ASSERT_EQ(seen.size(), 1u);
    // A ledger id beyond 16 bits is kept whole.
    EXPECT_EQ(seen[0].sets, (QMap<QString, QString>{{QStringLiteral("ImportParty"), QStringLiteral("40001")},
                                                     {QStringLiteral("ReportPurpose"), QStringLiteral("SaleRegister")}}));
    EXPECT_EQ(seen[0].entries, QStringLiteral("SaleImport"));
    EXPECT_EQ(loggedEntries(), QString());
    // The import closed without importing: ImportParty keeps the ledger.
    EXPECT_EQ(ImportParty, 40001);
}

TEST_F(ImportSaleDataTest, ACancelledPickEndsQuietly)
{
    setLookup([](const LookupRequest &, QWidget *) { HelpResult.clear(); });
    trigger("mnuImportdata");
    EXPECT_TRUE(seen.empty());
    // The entry has turned the sentinel -9 into 0, so an empty pick leaves no ledger chosen, while
    // ReportPurpose still holds its sentinel because the hand-over was never reached.
    EXPECT_EQ(ImportParty, 0);
    EXPECT_EQ(ReportPurpose, QStringLiteral("~"));
    // A cancelled pick is no error, so nothing is shown and the log is empty again.
    EXPECT_TRUE(messages->shown().empty());
    EXPECT_EQ(loggedEntries(), QString());
}

// The real lookup dialog: the operator takes the one ledger offered.
TEST_F(ImportSaleDataTest, PickedInTheLookupDialog)
{
    QTimer operatorAtLookup;
    operatorAtLookup.setInterval(20);
    // trigger() blocks while the modal lookup is open, so a timer plays the operator from inside
    // the dialog's event loop. Ticks before the dialog appears find no such widget and do nothing.
    QObject::connect(&operatorAtLookup, &QTimer::timeout, [&] {
        if (auto *lookup = qobject_cast<SelectedHelpFilter *>(QApplication::activeModalWidget())) {
            // Stopped before the choice is made, so that a later tick can't act on the dialog a
            // second time.
            operatorAtLookup.stop();
            lookup->view();
        }
    });
    operatorAtLookup.start();
    trigger("mnuImportdata");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].sets.value(QStringLiteral("ImportParty")), QStringLiteral("40001"));
}

// ---- A picture of the main window with a menu open ---------------------------------

TEST_F(MainWindowTest, Screenshot)
{
    main->show();
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    QMenu *master = main->menu(QStringLiteral("Master"));
    main->menuBar()->setActiveAction(master->menuAction());
    // Opening the menu is not immediate, and the submenu's position is computed from the shown
    // one.
    ASSERT_TRUE(WidgetDriver::waitUntil([&] { return master->isVisible(); }));
    QMenu *accounts = main->menu(QStringLiteral("mnuAccountMaster"));
    master->setActiveAction(accounts->menuAction());
    // Opened by hand at the top right corner of its item in the parent menu, where a submenu
    // normally stands.
    accounts->popup(master->mapToGlobal(master->actionGeometry(accounts->menuAction()).topRight()));
    ASSERT_TRUE(WidgetDriver::waitUntil([&] { return accounts->isVisible(); }));
    QTest::qWait(100);
    // The menus are windows of their own: paint them over the main window where they stand.
    QPixmap picture = main->grab();
    QPainter p(&picture);
    // grab() of the main window leaves out popup menus, so each is grabbed separately and drawn at
    // its screen position translated into the window's coordinates. The submenu comes second and
    // lies on top.
    for (QMenu *m : {master, accounts})
        p.drawPixmap(main->mapFromGlobal(m->mapToGlobal(QPoint(0, 0))), m->grab());
    // Painting has to end before the picture is saved.
    p.end();
    // Two file names, so that a run under X11 and one on another platform don't overwrite each
    // other's picture.
    const QString path = WidgetDriver::artifactsFolder()
                         + (QGuiApplication::platformName() == QLatin1String("xcb") ? QStringLiteral("/main-window-menu-xvfb.png")
                                                                                    : QStringLiteral("/main-window-menu.png"));
    ASSERT_TRUE(picture.save(path));
    // Loaded back from disk, so the checks apply to the saved file and not to the picture in
    // memory.
    const QImage image(path);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), main->grab().size());
    // The menu's panel is painted where the menu stands, over the grey desk.
    const QPoint inMenu = main->mapFromGlobal(master->mapToGlobal(QPoint(master->width() / 2, master->height() - 4)));
    EXPECT_NE(image.pixelColor(inMenu), QColor(0xE0, 0xE0, 0xE0));
    master->close();
    accounts->close();
}

// The daily bank and cash entries share one report designer; its sixth formula
// says which of the two prints.
TEST_F(MainWindowTest, DailyBankAfterDailyCashPrintsTheBankVariant)
{
    recordEveryWindow();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile layout(folder.path() + QStringLiteral("/DailyBankCash.json"));
    ASSERT_TRUE(layout.open(QIODevice::WriteOnly));
    // A minimal layout with six formulas. The position counts, not the name: formulaField(6) is
    // BankOrCash, the sixth, as counting starts at 1.
    layout.write(R"({"name": "DailyBankCash", "tables": [{"name": "Command"}], "formulas": [
        {"name": "F1", "text": "''"}, {"name": "F2", "text": "''"}, {"name": "F3", "text": "''"},
        {"name": "F4", "text": "''"}, {"name": "F5", "text": "''"}, {"name": "BankOrCash", "text": "''"}],
        "sections": []})");
    // Closing flushes the text to disk, where the registry has to find it complete.
    layout.close();
    ReportRegistry &reports = ReportRegistry::instance();
    // The registry is shared by the whole program, so its folder is remembered here and put back
    // at the end.
    const QString oldFolder = reports.layoutFolder();
    reports.setLayoutFolder(folder.path());
    trigger("mnudailyCashTran");
    EXPECT_EQ(reports.designer(QStringLiteral("DailyBankCash")).formulaField(6).text(), QStringLiteral("'C'"));
    // Run after the cash entry on purpose: the designer then already holds 'C', and the bank entry
    // has to overwrite it.
    trigger("mnudailybank");
    EXPECT_EQ(reports.designer(QStringLiteral("DailyBankCash")).formulaField(6).text(), QStringLiteral("'B'"));
    EXPECT_EQ(seen.size(), 1u);
    // Drops the designer loaded from the temporary folder before the old folder returns, so that
    // later tests don't get the cut-down layout.
    reports.clear();
    reports.setLayoutFolder(oldFolder);
}

// When first shown the main window opens the company selection; a master
// database without any company opens the company master.
TEST_F(MainWindowTest, AtFirstShowAMasterDatabaseWithoutCompaniesOpensTheCompanyMaster)
{
    record(QStringLiteral("CompanyMast"));
    // The database starts without companies, so false has to come first; the row inserted in the
    // second round can't be there in the first.
    for (bool companies : {false, true}) {
        SCOPED_TRACE(companies);
        if (companies)
            Conn.execute(QStringLiteral("INSERT INTO mycomp (AutoTrNo, Ac_Name) VALUES (1, 'Shree Ganesh Traders')"));
        // A new window per round, since only its first showing starts the selection.
        main = std::make_unique<MDIForm1>(Conn, MainConn);
        seen.clear();
        CallMode = -9;
        main->show();
        // The start runs after show() has returned, so the test waits for CallMode to change from
        // -9 to 13. The result isn't checked here because the EXPECT below reports a timeout as
        // well.
        WidgetDriver::waitUntil([&] { return CallMode == 13; });
        QTest::qWait(20);
        EXPECT_EQ(CallMode, 13);
        // Without companies the company master opens once; with one it stays shut, and in both
        // rounds CallMode ends at 13.
        EXPECT_EQ(seen.size(), companies ? 0u : 1u);
        main->show();  // shown again: nothing more
        QTest::qWait(20);
        EXPECT_EQ(seen.size(), companies ? 0u : 1u);
    }
}
