/*
 * Runs a report dialog whose whole behaviour hangs on the key in ReportPurpose: the constructor
 * builds every frame hidden and then shows the one that key names, set to the open year. View
 * picks a method by the same key; it writes the period into a report designer, marks the ledgers,
 * items or tax forms to cover, fills work tables where the report reads them, and opens the
 * viewer. EXCEL goes by the key too, but builds a query and a workbook layout for the shared
 * export routine. ReportPurpose and RepSub must be set before the dialog is constructed. Marks
 * come before any table is filled or report opened, and a work table stays locked from its filling
 * until its rows are read.
 */
#include "FrmReport.h"

#include "FrmReportRules.h"

#include "common/DocumentSave.h"
#include "common/FormColors.h"
#include "common/FormState.h"
#include "common/Globals.h"
#include "common/WorkSql.h"
#include "common/WorkTableLock.h"
#include "common/YearContext.h"
#include "exports/ExcelExportFrame.h"
#include "exports/Form201cWorkbook.h"
#include "exports/FormwiseRegisterWorkbook.h"
#include "exports/Gstr1Workbook.h"
#include "exports/Gstr2Workbook.h"
#include "exports/Gstr4Workbook.h"
#include "exports/HsnSaleWorkbook.h"
#include "exports/RegisterWorkbook.h"
#include "lookup/Hourglass.h"
#include "lookup/LookupHandover.h"
#include "lookup/LookupKinds.h"
#include "platform/DateCheckingObject.h"
#include "platform/MessageLayer.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/DatePicker.h"
#include "platform/controls/Frame.h"
#include "platform/controls/Label.h"
#include "platform/controls/OptionButton.h"
#include "platform/db/DbError.h"
#include "platform/report/FormulaExpression.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportRegistry.h"
#include "reports/ProgramReports.h"
#include "reports/RepForm.h"
#include "reports/ReportBinding.h"
#include "reports/posting/LedgerPostingEngine.h"
#include "reports/final/Depreciation.h"
#include "reports/posting/PostingInputs.h"
#include "reports/tradingreport/StockWorkTables.h"

#include <QCoreApplication>
#include <exception>

using namespace FrmReportRules;

namespace {

// The heading of the message boxes that View raises; the export messages are called without it.
const QString Title = QStringLiteral("Velmor Technology");

// Hands back a reference, so what a view method sets stays on the registry's own designer after
// the report closes. Each View therefore has to set again everything that can differ between two
// runs.
ReportDesigner &designer(const QString &name) { return ProgramReports::registry().designer(name); }

// The frames lie at one place of the window; Form_Load shows the key's.
constexpr int FrameLeft = 200, FrameTop = 600, FrameWidth = 7400, FrameHeight = 2700;

}  // namespace

// A replaceable function, so the view methods can run with something other than the real viewer
// behind them. The lock points at a local variable of the calling view method, so the callback
// that releases it has to run before showKey returns there.
std::function<void(const ReportOpener &, QWidget *, WorkTableLock *)> FrmReport::showReport =
    [](const ReportOpener &opener, QWidget *parent, WorkTableLock *lock) {
        // Once the report has read the work tables (or failed to), other workstations may run theirs.
        RepForm::showReport(opener, parent, [lock](bool) {
            // Null for the reports that are opened without a locked work table, such as the
            // registers and the GST reports.
            if (lock)
                lock->release();
        });
    };

// The order of the steps matters: build() creates the controls that the connections and load()
// use, and load() reads ReportPurpose and RepSub once, so changing them later does not change the
// frame on screen.
FrmReport::FrmReport(Connection &master, Connection &year, QWidget *parent)
    : Form(parent), ReportOpener(master, year), master_(master), year_(year)
{
    setObjectName(QStringLiteral("FrmReport"));
    // The window has no caption of its own; lblCaption carries the heading.
    setWindowTitle(QString());
    setSizeTwips(7800, 4300);
    setEscapeLeaves();
    setKeyPreview(true);
    build();
    connect(CmdView, &QPushButton::clicked, this, [this] { CmdView_Click(); });
    connect(CmdExit, &QPushButton::clicked, this, [this] { CmdExit_Click(); });
    // The close box leaves as Exit does.
    setExit([this] { CmdExit_Click(); });
    connect(cmdEXCEL, &QPushButton::clicked, this, [this] { cmdEXCEL_Click(); });
    // Enter in a date picker or an option button moves on to the next control.
    setEnterMovesNext(true);

    Center_Form(this);
    Set_Form_Colors(this, true, false, false, nullptr, true);
    load();
    // One posting engine serves the dialog for its whole life; viewDayBook runs it anew at each
    // View.
    engine_ = std::make_unique<LedgerPostingEngine>(master_, year_);
}

// Defaulted here rather than in the header because engine_ and busy_ are unique pointers, and
// deleting what they hold needs the complete types this file includes.
FrmReport::~FrmReport() = default;

// Creates every control whatever the key, so the member pointers are valid in each view and export
// method even when their frame is hidden. The object names are working keys, not labels: load(),
// viewGst() and controlText() find controls by them, so a renamed control must be renamed in the
// rules' tables too.
void FrmReport::build()
{
    lblCaption = add<Label>(QStringLiteral("lblCaption"));
    lblCaption->setText(QStringLiteral("VELMOR TECHNOLOGY"));
    lblCaption->setGeometryTwips(200, 100, 7400, 400);
    lblCaption->setAlignment(Qt::AlignCenter);

    auto frame = [this](const char *name, QWidget *parent = nullptr) {
        Frame *f = add<Frame>(QString::fromLatin1(name), parent);
        f->setGeometryTwips(FrameLeft, FrameTop, FrameWidth, FrameHeight);
        f->setVisible(false);
        return f;
    };
    auto label = [this](Frame *in, const QString &name, const char *text, int x, int y, int w = 1100) {
        Label *l = add<Label>(name, in);
        l->setText(QString::fromLatin1(text));
        l->setGeometryTwips(x, y, w, 300);
        return l;
    };
    // A frame's period: "From Date" and "To Date" on its first row.
    auto period = [this, &label](Frame *in, const char *from, const char *to, DatePicker *&fromPicker,
                                 DatePicker *&toPicker) {
        // The label's name is built from its frame's, for example "FrameGSTFrom" and
        // "frmPurRegFrom", which keeps the names distinct across frames. The pickers come in as
        // references to pointers, so the calls below fill the form's own members.
        label(in, in->objectName() + QStringLiteral("From"), "From Date", 150, 300);
        fromPicker = add<DatePicker>(QString::fromLatin1(from), in);
        fromPicker->setGeometryTwips(1300, 250, 1500, 330);
        label(in, in->objectName() + QStringLiteral("To"), "To Date", 3100, 300);
        toPicker = add<DatePicker>(QString::fromLatin1(to), in);
        toPicker->setGeometryTwips(4150, 250, 1500, 330);
    };
    // Takes any widget as parent, so a button can sit directly in a frame or in an inner one;
    // `selected` marks the choice that stands when the dialog opens.
    auto option = [this](QWidget *in, const char *name, const char *text, int x, int y, bool selected = false,
                         int w = 2000) {
        OptionButton *o = add<OptionButton>(QString::fromLatin1(name), in);
        o->setText(QString::fromLatin1(text));
        o->setGeometryTwips(x, y, w, 300);
        o->setValue(selected);
        return o;
    };

    FrameGST = frame("FrameGST");
    period(FrameGST, "DTPicker51", "DTPicker52", DTPicker51, DTPicker52);
    label(FrameGST, QStringLiteral("lblGSTType"), "Type", 150, 800);
    {
        const int col[3] = {1300, 3300, 5300};
        int i = 0;
        // Places the buttons in a grid of three columns, row by row, in the order of the calls.
        // Opt4Summ is the thirteenth (i = 12): column 0, row 4, so x = 1300 and y = 750 + 4 * 350
        // = 2150. A button inserted in the middle moves all later ones, and a sixth row at y =
        // 2500 would end at 2800, beyond the frame's height of 2700.
        auto next = [&](const char *name, const char *text, bool selected = false) {
            OptionButton *o = option(FrameGST, name, text, col[i % 3], 750 + (i / 3) * 350, selected);
            ++i;
            return o;
        };
        OptB2B = next("OptB2B", "B2B", true);
        OptB2CDetail = next("OptB2CDetail", "B2C Detail");
        OptGST1 = next("OptGST1", "Rate Summary");
        HSNSale = next("HSNSale", "HSN Sale");
        HSNPur = next("HSNPur", "HSN Pur");
        OptGSTR3b3_1 = next("OptGSTR3b3_1", "GSTR3B 3.1");
        OptGSTR3b3_2 = next("OptGSTR3b3_2", "GSTR3B 3.2");
        OptGSTR2 = next("OptGSTR2", "GST2");
        OptPurchase1 = next("OptPurchase1", "Tax Purchase");
        OptSale1 = next("OptSale1", "Tax Sale");
        // The doubled ampersand shows as a single one; a lone "&" in a button's text would mark
        // the next character as its shortcut key, as in "&View".
        Opt4AB = next("Opt4AB", "4-A&&B(B2B)");
        Opt4C = next("Opt4C", "4C-(B2BUR)");
        Opt4Summ = next("Opt4Summ", "GSTR 4 Annual");
    }

    frmPurReg = frame("frmPurReg");
    period(frmPurReg, "DTPicker1", "DTPicker2", DTPicker1, DTPicker2);
    label(frmPurReg, QStringLiteral("lblPartyName"), "Party Name", 150, 850);
    OptPartyAll = option(frmPurReg, "OptPartyAll", "All", 1300, 800, true, 1200);
    OptPartySel = option(frmPurReg, "OptPartySel", "Selected", 2600, 800, false, 1500);

    FramePurSale = frame("FramePurSale");
    period(FramePurSale, "DTPicker9", "DTPicker10", DTPicker9, DTPicker10);
    LblPartyCaption = label(FramePurSale, QStringLiteral("LblPartyCaption"), "Party", 150, 850);
    OptPurAll = option(FramePurSale, "OptPurAll", "All", 1300, 800, true, 1200);
    OptPurSel = option(FramePurSale, "OptPurSel", "Selected", 2600, 800, false, 1500);

    frameForm = frame("frameForm");
    period(frameForm, "DTPicker3", "DTPicker4", DTPicker3, DTPicker4);
    label(frameForm, QStringLiteral("lblTaxType"), "Tax Type", 150, 850);
    OptAll = option(frameForm, "OptAll", "All", 1300, 800, true, 1200);
    OptRetail = option(frameForm, "OptRetail", "Retail", 2600, 800, false, 1300);
    OptTaxable = option(frameForm, "OptTaxable", "Taxable", 4000, 800, false, 1500);
    // An inner frame keeps Detail and Summary apart from the tax types above, as the two choices
    // are independent and each starts with a button of its own selected.
    Frame1 = add<Frame>(QStringLiteral("Frame1"), frameForm);
    Frame1->setGeometryTwips(1200, 1250, 4400, 600);
    OptDetail = option(Frame1, "OptDetail", "Detail", 150, 200, true, 1500);
    OptSummary = option(Frame1, "OptSummary", "Summary", 2000, 200, false, 1800);

    FrameItemStock = frame("FrameItemStock");
    period(FrameItemStock, "DTPicker5", "DTPicker6", DTPicker5, DTPicker6);
    label(FrameItemStock, QStringLiteral("lblItemName"), "Item Name", 150, 850);
    OptItemGrpAll = option(FrameItemStock, "OptItemGrpAll", "All", 1300, 800, true, 1200);
    OptItemGrpSel = option(FrameItemStock, "OptItemGrpSel", "Selected", 2600, 800, false, 1500);
    // Holds the valuation choice. load() can hide this frame for a key, yet its buttons keep their
    // values and stockRun() still reads them, so a hidden frame means Average.
    Frame2 = add<Frame>(QStringLiteral("Frame2"), FrameItemStock);
    Frame2->setGeometryTwips(1200, 1250, 5800, 600);
    OptAverage = option(Frame2, "OptAverage", "Average", 150, 200, true, 1500);
    optLastPurchase = option(Frame2, "optLastPurchase", "Last Pur Rate", 1800, 200, false, 2000);
    optOpRate = option(Frame2, "optOpRate", "Op Rate", 4000, 200, false, 1500);

    FrameRojmel = frame("FrameRojmel");
    period(FrameRojmel, "DTPicker7", "DTPicker8", DTPicker7, DTPicker8);
    // Stays empty: the depreciation report has no choice to make, as viewDepreciation() takes its
    // period from the open year.
    FrameDepri = frame("FrameDepri");

    CmdView = add<CommandButton>(QStringLiteral("CmdView"));
    CmdView->setText(QStringLiteral("&View"));
    CmdView->setGeometryTwips(1600, 3500, 1300, 450);
    CmdExit = add<CommandButton>(QStringLiteral("CmdExit"));
    CmdExit->setText(QStringLiteral("E&xit"));
    CmdExit->setGeometryTwips(3100, 3500, 1300, 450);
    cmdEXCEL = add<CommandButton>(QStringLiteral("cmdEXCEL"));
    cmdEXCEL->setText(QStringLiteral("&EXCEL"));
    cmdEXCEL->setGeometryTwips(4600, 3500, 1300, 450);
}

// The key's frame, caption and buttons, the period at the open year, the focus order.
void FrmReport::load()
{
    // Hidden before the key is looked up, so that the early return for an unknown key leaves no
    // export button behind.
    cmdEXCEL->setVisible(false);
    const KeyLayout key = layoutOf(ReportPurpose, RepSub);
    Frame *shown = find<Frame>(key.frame);
    if (!shown)
        return;  // a key the dialog does not know: no frame, the design caption
    shown->setVisible(true);
    if (!key.heading.isEmpty())
        lblCaption->setText(key.heading);
    // A key without a party caption keeps the "Party" that build() wrote.
    if (!key.partyCaption.isEmpty())
        LblPartyCaption->setText(key.partyCaption);
    // None leaves the valuation frame as build() made it; any other value shows or hides it
    // outright.
    if (key.valuation != ValuationFrame::None)
        Frame2->setVisible(key.valuation == ValuationFrame::Shown);
    cmdEXCEL->setVisible(key.excel);

    // An order of two or more names must begin with the From and the To picker, since both are
    // looked up as pickers and used without a check. A shorter order is taken as a frame without a
    // period.
    const QStringList order = focusOrder(key.frame);
    if (order.size() >= 2) {
        find<DatePicker>(order[0])->setValue(yearDate(YearStartDate));
        find<DatePicker>(order[1])->setValue(yearDate(YearEndDate));
    }
    // The buttons carry on the numbering of the frame's controls. With four names in the order,
    // these get 0 to 3, View 4, Exit 5 and EXCEL 6.
    int index = 0;
    for (const QString &name : order)
        control(name)->setTabIndex(index++);
    CmdView->setTabIndex(index++);
    CmdExit->setTabIndex(index++);
    cmdEXCEL->setTabIndex(index++);
}

// Blocks until the dialog is left. The constructor reads ReportPurpose and RepSub, so the caller
// sets both beforehand.
void FrmReport::showModal(Connection &master, Connection &year)
{
    FrmReport form(master, year, TheMainWindow);
    form.exec();
}

// Clears the key as well as closing, and the close box comes through here too. After the dialog is
// left this way ReportPurpose is empty, so a caller has to set it again for each opening.
void FrmReport::CmdExit_Click()
{
    ReportPurpose.clear();
    reject();
}

// Returns true when a report was opened, and false after a cancelled lookup, a refused choice, a
// lock not obtained, a failed fill or an error. Errors thrown by the view methods end here, so
// those methods need no handlers of their own.
bool FrmReport::CmdView_Click()
{
    // Whatever fails, the arrow comes back before the operator is told, and the
    // dialog stays open for another View.
    QString failure;
    int icon = Msg::Information;
    try {
        // Kept in a member rather than a local variable so that chooseRows(), showKey() and the
        // methods with a message of their own can end the wait pointer early, before anything
        // waits for the operator.
        busy_ = std::make_unique<Hourglass>(QStringLiteral("Preparing ") + lblCaption->text().trimmed()
                                            + QStringLiteral(", please wait ..."));
        bool shown = false;
        // Fixed words are compared directly, while the stock and purchase/sale keys are recognised
        // by their rules returning a designer. Whatever no branch claims falls to
        // viewFormRegister(), so a new kind of report needs its branch above that last one.
        if (ReportPurpose == QLatin1String("Rojmel"))
            shown = viewDayBook();
        else if (ReportPurpose == QLatin1String("PurchaseRegister"))
            shown = viewRegister();
        else if (ReportPurpose == QLatin1String("PartywiseMonthlyReport"))
            shown = viewMonthly();
        else if (!stockReportOf(ReportPurpose).designer.isEmpty())
            shown = viewStock();
        else if (ReportPurpose == QLatin1String("rptDepreciation"))
            shown = viewDepreciation();
        else if (ReportPurpose == QLatin1String("GSTReports"))
            shown = viewGst();
        else if (!purSaleKeyOf(ReportPurpose).designer.isEmpty())
            shown = viewPurSale();
        else
            shown = viewFormRegister();
        busy_.reset();
        return shown;
    } catch (const DbError &e) {
        // A database error keeps the Information icon, while report and formula errors switch to
        // Critical. The handler for std::exception has to stay last, because a base class handler
        // placed earlier would also take the exceptions derived from it.
        failure = failureWords(e, Doing::ShowingReport);
    } catch (const ReportError &e) {
        failure = QStringLiteral("The report could not be prepared:\n") + e.message();
        icon = Msg::Critical;
    } catch (const FormulaError &e) {
        failure = QStringLiteral("The report could not be prepared:\n") + e.message();
        icon = Msg::Critical;
    } catch (const std::exception &e) {
        failure = QString::fromLocal8Bit(e.what());
    }
    busy_.reset();
    msgBox(failure, icon, Title);
    return false;
}

// Opens the multiple-choice lookup in which the operator marks the rows to cover, and returns
// false on a cancel. The wait pointer is already ended by then, so a caller only has to return
// false itself, before it locks or fills a table.
bool FrmReport::chooseRows(const QString &kind, const QString &query)
{
    if (openLookup(multiSelect(kind, query), this))
        return true;
    // A cancelled lookup has taken this workstation's marks off the kind's table: no report.
    busy_.reset();
    return false;
}

// The common end of every view method. The key is stored in ReportName before the viewer opens,
// and the wait pointer goes first so that it does not hang over the open report. Pass the lock
// when the report reads a work table; the viewer's callback then releases it.
void FrmReport::showKey(const QString &key, WorkTableLock *lock)
{
    ReportName = key;
    busy_.reset();
    showReport(*this, this, lock);
}

// Runs in a fixed order: designer fields, marks, lock, posting, viewer. The fields name their own
// designer, so the period can go to more than one. A lock not obtained or a posting that returns
// false ends the method without a report.
bool FrmReport::viewDayBook()
{
    const QDate from = DTPicker7->value();
    const QDate to = DTPicker8->value();
    for (const Field &f : dayBookFields(from, to))
        ReportBinding::setFormula(designer(f.designer), f.number, f.text);

    // The day book covers every ledger: this workstation's mark on each, once.
    markEveryRow(year_, QStringLiteral("Master"), SelectionMark);
    // The period is stored here as well as passed to the engine, so it outlasts this method.
    DSTLedDt = from;
    DEdLEddt = to;

    // The work tables stay this workstation's from the run until the report has read them.
    WorkTableLock lock(master_, MasterDbName);
    if (!lock.held())
        return false;
    // The dates are assigned after fromContext(), so the period from the pickers replaces any that
    // the year's context supplied.
    PostingInputs in = PostingInputs::fromContext(PostingInputs::Mode::DayBook, YearContext::current());
    in.fromDate = DSTLedDt;
    in.toDate = DEdLEddt;
    if (!engine_->Ledger_Posting(in))
        return false;
    showKey(QStringLiteral("Rojmel"), &lock);
    // Repeats the release made by the viewer's callback, so that the work tables are given up here
    // even if showReport returned without running it.
    lock.release();
    return true;
}

// Narrows the report by marks alone: no selection formula is set, and All differs from Selected
// only in who does the marking.
bool FrmReport::viewRegister()
{
    ReportDesigner &d = designer(QStringLiteral("PurchaseRegister"));
    ReportBinding::setFormula(d, 4, dateFormula(DTPicker1->value()));
    ReportBinding::setFormula(d, 5, dateFormula(DTPicker2->value()));
    // The register's own query lists the bills whose account ledger carries the mark.
    if (OptPartySel->value()) {
        if (!chooseRows(QStringLiteral("PartyHelp")))
            return false;
    } else {
        // Needed for All as well, since the report goes by the marks; without it the list would
        // follow whatever marks were left by an earlier lookup.
        markEveryRow(year_, QStringLiteral("Master"), SelectionMark);
    }
    showKey(QStringLiteral("PurchaseRegister"));
    return true;
}

// Works from the same pickers and party buttons as viewRegister(), but also sets a record
// selection on the designer. Its mark column is filled in only for picked parties; with All it
// stays empty.
bool FrmReport::viewMonthly()
{
    ReportDesigner &d = designer(QStringLiteral("PartywiseMonthlyReport"));
    ReportBinding::setFormula(d, 4, dateFormula(DTPicker1->value()));
    ReportBinding::setFormula(d, 5, dateFormula(DTPicker2->value()));
    QString markColumn;
    if (OptPartySel->value()) {
        if (!chooseRows(QStringLiteral("PartyHelp")))
            return false;
        markColumn = QStringLiteral("Branchstr");
    } else {
        markEveryRow(year_, QStringLiteral("Master"), SelectionMark);
    }
    d.setRecordSelectionFormula(selectionFormula(true, markColumn, SelectionMark));
    showKey(QStringLiteral("PartywiseMonthlyReport"));
    return true;
}

bool FrmReport::viewFormRegister()
{
    // Detail and Summary can lead to different designers. An empty designer name means that this
    // key has none for the choice made, and the operator is told so before any lookup opens.
    const FormRegister r = formRegisterOf(ReportPurpose, OptDetail->value());
    if (r.designer.isEmpty()) {
        busy_.reset();
        msgBox(QStringLiteral("Only Detail Report Generamed....."), Msg::Information, Title);
        return false;
    }
    const QString from = dateFormula(DTPicker3->value());
    const QString to = dateFormula(DTPicker4->value());
    // The tax forms whose bills the register lists; a cancel leaves every designer as it was.
    if (!chooseRows(QStringLiteral("VatHelp"), taxFormQuery()))
        return false;
    // Retail is tested first, then Taxable; anything else counts as All, so the choice has a value
    // even with no button set.
    const TaxType type = OptRetail->value() ? TaxType::Retail : OptTaxable->value() ? TaxType::Taxable : TaxType::All;
    const QString formula = selectionFormula(true, QStringLiteral("Branchstr"), SelectionMark, taxTypeClause(type));

    ReportDesigner &d = designer(r.designer);
    ReportBinding::setFormula(d, r.from, from);
    ReportBinding::setFormula(d, r.to, to);
    d.setRecordSelectionFormula(formula);
    // A sub-report selects its own rows and numbers its own fields, so it gets the same period and
    // the same formula. Left out, it could cover other bills than the main report it stands in.
    if (!r.subreport.isEmpty()) {
        ReportDesigner &sub = d.openSubreport(r.subreport);
        ReportBinding::setFormula(sub, r.subFrom, from);
        ReportBinding::setFormula(sub, r.subTo, to);
        sub.setRecordSelectionFormula(formula);
    }
    showKey(r.designer);
    return true;
}

bool FrmReport::viewStock()
{
    // The key decides between the two work tables: a detail report fills and locks ItemDetail, any
    // other ItemSummary. Table, lock and fill must agree, or the report would read a table that
    // another workstation may be refilling.
    const StockReport r = stockReportOf(ReportPurpose);
    ReportDesigner &d = designer(r.designer);
    ReportBinding::setFormula(d, r.from, dateFormula(DTPicker5->value()));
    ReportBinding::setFormula(d, r.to, dateFormula(DTPicker6->value()));
    // The items the table is built for; a cancelled lookup leaves the table as it was.
    if (OptItemGrpSel->value()) {
        if (!chooseRows(QStringLiteral("ItemMaster")))
            return false;
    } else {
        markEveryRow(year_, QStringLiteral("ItemMaster"), SelectionMark);
    }
    // The table stays this workstation's from the emptying until the report has read it.
    const QString table = r.detail ? QStringLiteral("ItemDetail") : QStringLiteral("ItemSummary");
    WorkTableLock lock(year_, year_.databaseName(), {table});
    if (!lock.held())
        return false;
    if (!(r.detail ? jItemDetail() : jItemSummary()))
        return false;
    showKey(r.designer, &lock);
    lock.release();
    return true;
}

bool FrmReport::viewDepreciation()
{
    // The period is the open year from first to last day, used both for the report's fields and,
    // in jDeprecition(), for the calculation, so the printed dates match the figures.
    ReportDesigner &d = designer(QStringLiteral("rptDepreciation"));
    ReportBinding::setFormula(d, 4, dateFormula(yearDate(YearStartDate)));
    ReportBinding::setFormula(d, 5, dateFormula(yearDate(YearEndDate)));
    WorkTableLock lock(year_, year_.databaseName(), {QStringLiteral("Depreciation")});
    if (!lock.held())
        return false;
    if (!jDeprecition())
        return false;
    showKey(QStringLiteral("rptDepreciation"), &lock);
    lock.release();
    return true;
}

namespace {

// Gathers the period, mark and valuation from the stock frame in one place, so that the detail and
// summary tables, and the FORM201C export through the summary, are built on the same terms.
StockWorkTables::StockRun stockRun(const FrmReport &f)
{
    StockWorkTables::StockRun run;
    run.from = f.DTPicker5->value();
    run.to = f.DTPicker6->value();
    run.mark = SelectionMark;
    // The options as the dialog tests them: Average, then Last Pur Rate, else the opening rate.
    run.valuation = f.OptAverage->value()        ? StockWorkTables::Valuation::Average
                    : f.optLastPurchase->value() ? StockWorkTables::Valuation::LastPurchase
                                                 : StockWorkTables::Valuation::OpRate;
    return run;
}

}  // namespace

// Before the call the items must be marked in ItemMaster and the lock on ItemDetail held, as
// viewStock() does; a false result means that no report is to be shown.
bool FrmReport::jItemDetail()
{
    return StockWorkTables::jItemDetail(year_, stockRun(*this));
}

// Shared by viewStock() and exportForm201C(), which both mark the items and lock ItemSummary
// first.
bool FrmReport::jItemSummary()
{
    return StockWorkTables::jItemSummary(year_, stockRun(*this));
}

// The caller holds the lock on the Depreciation table, from before this call until the report has
// read the result.
bool FrmReport::jDeprecition()
{
    // The same schedule the final accounts post their depreciation journal from.
    return Calc_Depreciation(year_, yearDate(YearStartDate), yearDate(YearEndDate));
}

bool FrmReport::viewPurSale()
{
    // One method serves all purchase and sale keys: the key's record supplies the designer,
    // grouping, captions, lookup and mark column, so a new key of this kind is a matter of its
    // record rather than of code here.
    const PurSaleKey k = purSaleKeyOf(ReportPurpose);
    ReportDesigner &d = designer(k.designer);
    ReportBinding::setFormula(d, 6, dateFormula(DTPicker9->value()));
    ReportBinding::setFormula(d, 7, dateFormula(DTPicker10->value()));

    // The parties or items the report lists carry this workstation's mark. A party
    // lookup is asked before the designer is touched; an item lookup after it
    // (every View sets the designer again).
    const auto choose = [&]() -> bool {
        // With All, every row of the key's table is marked and no lookup opens, so the result is
        // true without asking the operator.
        if (!OptPurSel->value()) {
            markEveryRow(year_, k.markTable, SelectionMark);
            return true;
        }
        // The lookup's RepSub replaces the one the dialog was opened with and is not put back
        // afterwards.
        RepSub = k.lookupRepSub;
        return chooseRows(k.lookupKind);
    };
    // This call and the one further down exclude each other through itemWise, so the operator is
    // asked at most once per View.
    if (!k.itemWise && !choose())
        return false;
    d.setGroupCondition(1, d.table(1).fieldReference(k.groupField));
    ReportName = ReportPurpose;
    d.setText(QStringLiteral("Title"), periodTitle(k.titlePrefix, DTPicker9->value(), DTPicker10->value()));
    // Goes through both layouts because the designer keeps its sections from the last View. For an
    // item-wise key the first pass sets suppress to false on the item sections and the second sets
    // it to true on the party sections; for a party key it is the reverse. Setting just one layout
    // could leave the other visible beside it.
    for (const bool itemWise : {true, false})
        for (const QString &section : layoutSections(k.designer, itemWise))
            d.setSectionSuppress(section, itemWise != k.itemWise);
    d.setText(QStringLiteral("GroupCaption"), k.groupCaption);
    if (k.designer == QLatin1String("ItemDetail"))
        d.setText(QStringLiteral("ColumnCaption"), k.columnCaption);
    if (k.itemWise && !choose())
        return false;
    // The mark column goes into the formula only when rows were picked; with All an empty name is
    // passed.
    d.setRecordSelectionFormula(selectionFormula(false, OptPurSel->value() ? k.markColumn : QString(), SelectionMark));
    showKey(ReportPurpose);
    return true;
}

bool FrmReport::viewGst()
{
    // Each choice ties an option button's name to a designer, a viewer key and a heading. The loop
    // does not stop at a match, so with several buttons set the last one in the list would count.
    // The pointer refers into the list itself, which therefore has to outlive the loop.
    const GstChoice *chosen = nullptr;
    for (const GstChoice &c : gstChoices())
        if (find<OptionButton>(QString::fromLatin1(c.option))->value())
            chosen = &c;
    if (!chosen) {
        // No option set: the viewer shows the key it had.
        showKey(ReportName);
        return true;
    }
    const QString name = QString::fromLatin1(chosen->designer);
    ReportDesigner &d = designer(name);
    ReportBinding::setFormula(d, 4, dateFormula(DTPicker51->value()));
    ReportBinding::setFormula(d, 5, dateFormula(DTPicker52->value()));
    // Tests the first character, so the heading must be a string, never null; an empty one leaves
    // the designer's text alone.
    if (*chosen->heading)
        d.setText(gstHeadingObject(name), QString::fromLatin1(chosen->heading));
    showKey(QString::fromLatin1(chosen->key));
    return true;
}

bool FrmReport::cmdEXCEL_Click()
{
    // Stays false for a key that has no export branch, and also when a lookup is cancelled, a
    // choice has no workbook or a statement fails, so true comes only from an export method that
    // reported success.
    bool written = false;
    try {
        busy_ = std::make_unique<Hourglass>(QStringLiteral("Writing ") + lblCaption->text().trimmed()
                                            + QStringLiteral(" to Excel, please wait ..."));
        if (ReportPurpose == QLatin1String("GSTReports"))
            written = exportGst();
        else if (ReportPurpose == QLatin1String("PurchaseRegister"))
            written = exportRegister();
        else if (ReportPurpose == QLatin1String("Sale201ARegister")
                 || ReportPurpose == QLatin1String("Purchase201ARegister"))
            written = exportFormwiseRegister();
        else if (ReportPurpose == QLatin1String("FORM201C"))
            written = exportForm201C();
    } catch (const DbError &e) {
        // A marking or a work table that failed: nothing is exported.
        busy_.reset();
        msgBox(e.words());
    }
    busy_.reset();
    return written;
}

bool FrmReport::exportGst()
{
    // The returns in the order the frame offers them; the first one chosen is written.
    OptionButton *chosen = nullptr;
    // With none of these buttons set, chosen stays null, no comparison below matches and the
    // method ends in the message.
    for (OptionButton *o : {OptB2B, OptGSTR2, Opt4AB, Opt4Summ, HSNSale})
        if (!chosen && o->value())
            chosen = o;
    const QDate from = DTPicker51->value();
    const QDate to = DTPicker52->value();
    if (chosen == OptB2B)
        return Export_Gstr1_To_Excel();
    if (chosen == OptGSTR2)
        return Export_Gstr2_To_Excel();
    if (chosen == Opt4AB) {
        // The query has to stand in WorkSql before the call, because the two GSTR 4 export methods
        // read it from there. The GSTR 1, GSTR 2 and HSN methods build theirs themselves.
        WorkSql = Gstr4Workbook::b2bQuery(CompState, from, to);
        return Export_Gstr4_To_Excel();
    }
    if (chosen == Opt4Summ) {
        WorkSql = Gstr4Workbook::annualQuery(CompState, CompGstin, from, to);
        return Export_Gstr4_Summary_To_Excel();
    }
    if (chosen == HSNSale)
        return Export_Hsn_Sale_To_Excel();
    // Table 4C is written with 4A&B's workbook; the other reports have none.
    busy_.reset();
    msgBox(QStringLiteral("Only GST B2B Report Generate....."));
    return false;
}

bool FrmReport::exportFormwiseRegister()
{
    if (!OptDetail->value()) {
        busy_.reset();
        msgBox(QStringLiteral("Only Detail Report Generate....."));
        return false;
    }
    // The operator ticks the tax forms; there is no way to take them all unasked.
    if (!chooseRows(QStringLiteral("VatHelp"), taxFormQuery()))
        return false;
    using FormwiseRegisterWorkbook::BillKind;
    // The same order of tests as in viewFormRegister(), except that All is asked first; with no
    // button set the result is All in both.
    const BillKind kind = OptAll->value()       ? BillKind::All
                          : OptRetail->value()  ? BillKind::Retail
                          : OptTaxable->value() ? BillKind::Taxable
                                                : BillKind::All;
    const FormwiseRegisterWorkbook::Query q = FormwiseRegisterWorkbook::query(
        ReportPurpose == QLatin1String("Purchase201ARegister"), kind, DTPicker3->value(), DTPicker4->value());
    // WorkSql and WorkSql2 are the input of Export_Formwise_Register_To_Excel(), so both are
    // stored before it is called.
    WorkSql2 = q.workSql2;
    RepPeriod = q.repPeriod;
    WorkSql = q.workSql;
    return Export_Formwise_Register_To_Excel();
}

bool FrmReport::exportForm201C()
{
    // The items are marked before the summary is locked, so other workstations are not kept
    // waiting while the operator is still choosing.
    if (OptItemGrpSel->value()) {
        if (!chooseRows(QStringLiteral("ItemMaster")))
            return false;
    } else {
        markEveryRow(year_, QStringLiteral("ItemMaster"), SelectionMark);
    }
    // The summary stays this workstation's from its refill until the register has read it.
    WorkTableLock lock(year_, year_.databaseName(), {QStringLiteral("ItemSummary")});
    if (!lock.held())
        return false;
    if (!jItemSummary())
        return false;
    return Export_Form201C_To_Excel(lock);
}

// Relies on exportFormwiseRegister() having marked the tax forms and stored WorkSql and WorkSql2;
// it builds neither itself.
bool FrmReport::Export_Formwise_Register_To_Excel()
{
    // The blocks of every marked form from one statement, each as its own would list it.
    const QDate from = DTPicker3->value();
    const QDate to = DTPicker4->value();
    const WorkbookLayout layout = FormwiseRegisterWorkbook::layout(
        ReportPurpose == QLatin1String("Purchase201ARegister"), CompName, from, to,
        FormwiseRegisterWorkbook::formQuery(SelectionMark),
        FormwiseRegisterWorkbook::registerQuery(WorkSql, WorkSql2, SelectionMark));
    // The register reads its statements without building them in WorkSql: the bill
    // query stays there as the button prepared it.
    ExportSite site = exportSite();
    site.queryRuns = {};
    return Excel_Export_Frame(year_, layout, site);
}

bool FrmReport::Export_Form201C_To_Excel(WorkTableLock &summary)
{
    // The rows are read before the save dialog: the summary is free for the other
    // workstations while the operator picks the file.
    ExportSite site = exportSite();
    site.queryRuns = {};
    // Replaces the usual callback, which only ends the wait pointer, with one that also gives up
    // the summary. It holds the lock by reference, so the site must not be used after
    // exportForm201C() has returned.
    site.pointerBack = [this, &summary] {
        busy_.reset();
        summary.release();
    };
    return Excel_Export_Frame(year_, Form201cWorkbook::layout(CompName, DTPicker5->value(), DTPicker6->value()), site);
}

bool FrmReport::Export_Gstr4_To_Excel()
{
    // WorkSql holds the 4A&B query; the 4C table's query is left there after.
    const QDate from = DTPicker51->value();
    const QDate to = DTPicker52->value();
    return Excel_Export_Frame(year_, Gstr4Workbook::layout(CompName, CompGstin, CompState, from, to, WorkSql),
                              exportSite());
}

// Expects the annual query in WorkSql, placed there by exportGst().
bool FrmReport::Export_Gstr4_Summary_To_Excel()
{
    return Excel_Export_Frame(
        year_, Gstr4Workbook::summaryLayout(CompName, CompGstin, DTPicker51->value(), DTPicker52->value(), WorkSql),
        exportSite());
}

bool FrmReport::exportRegister()
{
    // The register lists the bills whose account ledger carries the mark.
    if (OptPartySel->value()) {
        if (!chooseRows(QStringLiteral("PartyHelp")))
            return false;
    } else {
        markEveryRow(year_, QStringLiteral("Master"), SelectionMark);
    }
    if (!RegisterWorkbook::hasRegister(RepSub)) {
        busy_.reset();
        msgBox(QStringLiteral("Only Purchase Report Generate....."));
        return false;
    }
    const QDate from = DTPicker1->value();
    const QDate to = DTPicker2->value();
    // RepSub chooses both the query and the layout, so the two calls must get the same value for
    // the columns to fit the rows.
    WorkSql = RegisterWorkbook::query(RepSub, SelectionMark, from, to);
    const WorkbookLayout layout = RegisterWorkbook::layout(RepSub, CompName, CompGstin, from, to, WorkSql);
    return Excel_Export_Frame(year_, layout, exportSite());
}

// Supplies what the export routine needs from the dialog: the program's folder, a way to end the
// wait pointer, and a way to record each query. The callback for the pointer captures the dialog,
// so a site is for use while the dialog exists. The two methods that must keep WorkSql unchanged
// clear queryRuns on their copy.
ExportSite FrmReport::exportSite()
{
    // Each sheet's query stands in WorkSql while it runs, the last one after.
    return {QCoreApplication::applicationDirPath(), [this] { busy_.reset(); },
            [](const QString &sql) { WorkSql = sql; }};
}

// Builds the query and the layout from the same two dates, so the period given to the workbook is
// the one its rows were selected by.
bool FrmReport::Export_Gstr1_To_Excel()
{
    const QDate from = DTPicker51->value();
    const QDate to = DTPicker52->value();
    WorkSql = Gstr1Workbook::b2bQuery(from, to);
    return Excel_Export_Frame(year_, Gstr1Workbook::layout(CompName, CompGstin, CompState, from, to, WorkSql),
                              exportSite());
}

bool FrmReport::Export_Gstr2_To_Excel()
{
    const QDate from = DTPicker51->value();
    const QDate to = DTPicker52->value();
    WorkSql = Gstr2Workbook::b2bQuery(from, to);
    return Excel_Export_Frame(year_, Gstr2Workbook::layout(CompName, CompGstin, from, to, WorkSql), exportSite());
}

// Needs no marks, lookup or work table lock: the query depends on the period alone.
bool FrmReport::Export_Hsn_Sale_To_Excel()
{
    const QDate from = DTPicker51->value();
    const QDate to = DTPicker52->value();
    WorkSql = HsnSaleWorkbook::query(from, to);
    return Excel_Export_Frame(year_, HsnSaleWorkbook::layout(CompName, CompGstin, from, to, WorkSql), exportSite());
}

// Answers by a control's name whatever its kind: an option button first, then a date picker. A
// name that belongs to neither gives an empty text, because controlDate() returns an invalid date
// for it.
QString FrmReport::controlText(const QString &name) const
{
    // An option answers as its Value reads: "True" or "False".
    if (const OptionButton *o = find<OptionButton>(name))
        return o->value() ? QStringLiteral("True") : QStringLiteral("False");
    const QDate d = controlDate(name);
    return d.isValid() ? DateCheckingObject::text(d) : QString();
}

// The empty QDate is invalid, which is how a caller tells a missing picker from a real date.
QDate FrmReport::controlDate(const QString &name) const
{
    if (const DatePicker *p = find<DatePicker>(name))
        return p->value();
    return {};
}
