/*
 * Drives one dialog that serves several ledger-type reports, laid out by the mode taken from
 * ReportPurpose when it is built. View takes one of two paths. The journal checks its period and
 * goes straight to the viewer; the ledger kinds mark groups and ledgers, take the work-table lock,
 * let the posting engine refill the tables, set the report's formulas and then show it. The choice
 * of groups and ledgers travels as marks in the database, while the report asks the dialog for its
 * dates and print options by control name. Each step may stop View, and its order matters.
 */
#include "FrmLedRep.h"

#include "BankReconciliation.h"

#include "common/DocumentSave.h"
#include "common/FormColors.h"
#include "common/BoxFocus.h"
#include "common/FormState.h"
#include "common/Globals.h"
#include "common/WorkTableLock.h"
#include "common/YearContext.h"
#include "lookup/Hourglass.h"
#include "lookup/LookupHandover.h"
#include "platform/DateCheckingObject.h"
#include "platform/MessageLayer.h"
#include "platform/controls/CheckBox.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/DatePicker.h"
#include "platform/controls/Frame.h"
#include "platform/controls/KeyCodes.h"
#include "platform/controls/Label.h"
#include "platform/controls/OptionButton.h"
#include "platform/controls/TextBox.h"
#include "platform/db/DbError.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportError.h"
#include "reports/ProgramReports.h"
#include "reports/ReportBinding.h"
#include "reports/RepForm.h"
#include "reports/posting/LedgerPostingEngine.h"
#include "reports/posting/PostingInputs.h"
#include "platform/report/ReportRegistry.h"
#include "platform/ServerWait.h"

#include <QDateTime>
#include <exception>

using namespace LedRepRules;

namespace {

const QString Title = QStringLiteral("Velmor Technology");
const QColor FocusBack(217, 214, 254);

}  // namespace

std::function<void(const ReportOpener &, QWidget *, WorkTableLock *)> FrmLedRep::showReport = &FrmLedRep::showReportInViewer;

// The default behind showReport. The lock is captured as a bare pointer to a local of viewLedgers,
// so the callback may run only while that call is still going on.
void FrmLedRep::showReportInViewer(const ReportOpener &opener, QWidget *parent, WorkTableLock *lock)
{
    // Once the report has read the work tables (or failed to), other workstations may run theirs.
    RepForm::showReport(opener, parent, [lock](bool) {
        // The journal passes no lock, as it does not go through the posting engine. The callback's
        // bool is ignored because the tables are free again whether or not the report was read.
        if (lock)
            lock->release();
    });
}

// Builds both panels whatever the report, then shows the one the mode asks for. mode_ is fixed
// here, but viewLedgers reads ReportPurpose again for the engine, so the purpose must not change
// while the dialog is open.
FrmLedRep::FrmLedRep(Connection &master, Connection &year, QWidget *parent)
    : Form(parent), ReportOpener(master, year), master_(master), year_(year)
{
    Hourglass busy;
    setObjectName(QStringLiteral("FrmLedRep"));
    setWindowTitle(QStringLiteral("Ledger Report"));
    setSizeTwips(6600, 5200);
    setEscapeLeaves();
    mode_ = modeOf(ReportPurpose);

    lblCaption = add<Label>(QStringLiteral("lblCaption"));
    lblCaption->setGeometryTwips(200, 100, 6000, 400);
    lblCaption->setAlignment(Qt::AlignCenter);

    Frame1 = add<Frame>(QStringLiteral("Frame1"));
    Frame1->setGeometryTwips(200, 600, 6000, 3500);
    auto label = [this](QWidget *on, const QString &text, int x, int y, int w) {
        Label *l = add<Label>(QStringLiteral("lbl") + QString::number(reinterpret_cast<quintptr>(on) % 1000) + text, on);
        l->setText(text);
        l->setGeometryTwips(x, y, w, 300);
        return l;
    };
    label(Frame1, QStringLiteral("From Date"), 150, 250, 1100);
    DTPicker1 = add<DatePicker>(QStringLiteral("DTPicker1"), Frame1);
    DTPicker1->setGeometryTwips(1300, 200, 1500, 330);
    label(Frame1, QStringLiteral("To Date"), 3000, 250, 900);
    DTPicker2 = add<DatePicker>(QStringLiteral("DTPicker2"), Frame1);
    DTPicker2->setGeometryTwips(3950, 200, 1500, 330);

    Frame5 = add<Frame>(QStringLiteral("Frame5"), Frame1);
    Frame5->setTitle(QStringLiteral("Ledger"));
    Frame5->setGeometryTwips(150, 650, 2700, 700);
    LedAll = add<OptionButton>(QStringLiteral("LedAll"), Frame5);
    LedAll->setText(QStringLiteral("All"));
    LedAll->setGeometryTwips(150, 300, 1000, 300);
    LedSel = add<OptionButton>(QStringLiteral("LedSel"), Frame5);
    LedSel->setText(QStringLiteral("Selected"));
    LedSel->setGeometryTwips(1300, 300, 1300, 300);
    LedSel->setValue(true);

    Label5 = label(Frame1, QStringLiteral("Group Type"), 3000, 650, 1500);
    // The helper's generated name contains part of the parent's address and can differ from run to
    // run; this label gets a fixed one instead.
    Label5->setObjectName(QStringLiteral("Label5"));
    Frame4 = add<Frame>(QStringLiteral("Frame4"), Frame1);
    Frame4->setGeometryTwips(3000, 950, 2800, 500);
    CatAll = add<OptionButton>(QStringLiteral("CatAll"), Frame4);
    CatAll->setText(QStringLiteral("All"));
    CatAll->setGeometryTwips(150, 100, 1000, 300);
    CatAll->setValue(true);
    CatSel = add<OptionButton>(QStringLiteral("CatSel"), Frame4);
    CatSel->setText(QStringLiteral("Selected"));
    CatSel->setGeometryTwips(1300, 100, 1300, 300);

    // Print options start hidden and the mode reveals those it needs. A hidden box keeps its
    // starting value and controlText still reports it, so the ticks given here are also the
    // defaults for reports that do not offer the option.
    auto check = [this](const char *name, const char *caption, int y, bool ticked) {
        CheckBox *c = add<CheckBox>(QString::fromLatin1(name), Frame1);
        c->setText(QString::fromLatin1(caption));
        c->setGeometryTwips(150, y, 3500, 300);
        c->setValue(ticked ? 1 : 0);
        c->setVisible(false);
        return c;
    };
    PrnClosing = check("PrnClosing", "Print Closing Balance ", 1500, true);
    PrnOpening = check("PrnOpening", "Print Opening Balance ", 1850, true);
    PrnMonth = check("PrnMonth", "Print Month-Wise Report", 2200, false);
    PrnMonth->setVisible(true);
    chkNextPage = check("chkNextPage", "Show Ledger In Next Page", 2550, false);

    // Takes the height from 1500 to 2300 twips, the same place as the closing, opening and month
    // boxes. They must therefore stay hidden whenever this frame is shown.
    frameIntCalc = add<Frame>(QStringLiteral("frameIntCalc"), Frame1);
    frameIntCalc->setTitle(QStringLiteral("Interest"));
    frameIntCalc->setGeometryTwips(150, 1500, 5800, 800);
    frameIntCalc->setVisible(false);
    // The rates and the days, each caption before its box; "No Of Days" takes more room.
    const struct {
        const char *caption;
        int captionWidth, boxLeft;
    } intBoxes[3] = {{"Credit", 800, 950}, {"Debit", 800, 2800}, {"No Of Days", 1100, 4950}};
    // The index places the captions 1850 twips apart: the third starts at 100 + 2 * 1850 = 3800,
    // is 1100 wide and ends at 4900, just before its box at 4950. The same index gives the order
    // credit, debit, days in which viewLedgers collects the texts.
    for (int i = 0; i < 3; ++i) {
        label(frameIntCalc, QString::fromLatin1(intBoxes[i].caption), 100 + i * 1850, 350, intBoxes[i].captionWidth);
        txt_[i] = add<TextBox>(QStringLiteral("txt"), frameIntCalc, i);
        txt_[i]->setGeometryTwips(intBoxes[i].boxLeft, 330, 800, 330);
        TextBox *t = txt_[i];
        colourBoxOnFocus(t, FocusBack);
        // Lets through digits, space, Backspace (8), Enter (13), minus and point, one key at a
        // time. A minus can be typed, so the values themselves are checked only on View.
        connect(t, &TextBox::keyPress, this, [](int &key) {
            const bool ok = (key >= '0' && key <= '9') || key == ' ' || key == 8 || key == 13 || key == '-' || key == '.';
            if (!ok)
                key = 0;
        });
    }

    // The journal's panel lies on the same spot as Frame1, so only one of the two may be visible.
    Frame6 = add<Frame>(QStringLiteral("Frame6"));
    Frame6->setGeometryTwips(200, 600, 6000, 2000);
    label(Frame6, QStringLiteral("From Date"), 150, 250, 1100);
    DTPicker3 = add<DatePicker>(QStringLiteral("DTPicker3"), Frame6);
    DTPicker3->setGeometryTwips(1300, 200, 1500, 330);
    label(Frame6, QStringLiteral("To Date"), 3000, 250, 900);
    DTPicker4 = add<DatePicker>(QStringLiteral("DTPicker4"), Frame6);
    DTPicker4->setGeometryTwips(3950, 200, 1500, 330);
    Label6 = add<Label>(QStringLiteral("Label6"), Frame6);
    Label6->setText(QStringLiteral("Print JV of Trading And  P & L ?"));
    Label6->setGeometryTwips(150, 800, 3500, 300);
    PrintJV = add<CheckBox>(QStringLiteral("PrintJV"), Frame6);
    PrintJV->setGeometryTwips(3800, 800, 1000, 300);
    Frame6->setVisible(false);
    connect(PrintJV, &QCheckBox::toggled, this,
            [this](bool on) { PrintJV->setText(on ? QStringLiteral("Yes") : QStringLiteral("No")); });

    CmdView = add<CommandButton>(QStringLiteral("CmdView"));
    CmdView->setText(QStringLiteral("&View"));
    CmdView->setGeometryTwips(1800, 4300, 1300, 450);
    BtnExit = add<CommandButton>(QStringLiteral("BtnExit"));
    BtnExit->setText(QStringLiteral("E&xit"));
    BtnExit->setGeometryTwips(3300, 4300, 1300, 450);
    connect(CmdView, &QPushButton::clicked, this, [this] { CmdView_Click(); });
    connect(BtnExit, &QPushButton::clicked, this, [this] { reject(); });
    // Connected to clicked, not toggled: a toggled signal would also run the handler when the
    // option is switched off by choosing the other one.
    connect(LedAll, &QRadioButton::clicked, this, [this] { LedAll_Click(); });
    connect(LedSel, &QRadioButton::clicked, this, [this] { LedSel_Click(); });

    // Enter moves on; on the last boxes of a panel it goes to View.
    for (ControlBase *c : {static_cast<ControlBase *>(PrnClosing), static_cast<ControlBase *>(PrnMonth),
                           static_cast<ControlBase *>(chkNextPage), static_cast<ControlBase *>(PrintJV)}) {
        // Return is used up here by zeroing the key, so that it leads to View instead of the next
        // control. PrnOpening is not in the list and follows the form's general Enter rule.
        connect(static_cast<CheckBox *>(c), &CheckBox::keyDown, this, [this](int &key, int) {
            if (key == KeyCode::Return) {
                key = 0;
                CmdView->setFocus();
            }
        });
    }
    setEnterMovesNext(true);

    Center_Form(this);
    Set_Form_Colors(this, true, false, false, nullptr, true);

    // A mode with neither the ledger panel nor the journal kind gets no dates and no engine, and
    // CmdView_Click then simply returns false.
    if (mode_.ledgerPanel) {
        Frame1->setVisible(true);
        Frame6->setVisible(false);
        lblCaption->setText(mode_.heading);
        // The mode's flag alone is not enough: the closing box appears for the general ledger
        // only, and the opening box for the summary only.
        PrnClosing->setVisible(mode_.showClosing && mode_.kind == Kind::General);
        PrnOpening->setVisible(mode_.kind == Kind::Summary);
        PrnMonth->setVisible(mode_.showMonth);
        chkNextPage->setVisible(mode_.showNextPage);
        // With the group choice hidden, CatAll keeps the value set above, so View marks all groups
        // without opening the category lookup.
        Label5->setVisible(mode_.showGroups);
        Frame4->setVisible(mode_.showGroups);
        if (mode_.showInterest) {
            frameIntCalc->setVisible(true);
            PrnMonth->setVisible(true);
            txt_[0]->setText(QStringLiteral("9"));
            txt_[1]->setText(QStringLiteral("9"));
            txt_[2]->setText(QStringLiteral("360"));
            // The month box ends up hidden for the interest report and, never having been ticked,
            // passes false for the month-wise choice on View.
            PrnMonth->setVisible(false);
        }
        DTPicker1->setValue(yearDate(YearStartDate));
        DTPicker2->setValue(yearDate(YearEndDate));
        // Made only for the ledger panel and kept for each further View. viewLedgers uses it
        // without a null check, which holds because CmdView_Click calls it only when ledgerPanel
        // is set.
        engine_ = std::make_unique<LedgerPostingEngine>(master_, year_);
    } else if (mode_.kind == Kind::Journal) {
        Frame1->setVisible(false);
        Frame6->setVisible(true);
        lblCaption->setText(mode_.heading);
        DTPicker3->setValue(yearDate(YearStartDate));
        DTPicker4->setValue(yearDate(YearEndDate));
        PrintJV->setValue(0);
        // Set by hand because a new box is already unticked: setting it to 0 changes nothing, so
        // toggled does not fire and the caption would stay empty.
        PrintJV->setText(QStringLiteral("No"));
    }
}

// Defined here, where LedgerPostingEngine is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete it.
FrmLedRep::~FrmLedRep() = default;

void FrmLedRep::showModal(Connection &master, Connection &year)
{
    FrmLedRep form(master, year, TheMainWindow);
    // The focus is put off because the dialog is not shown until exec below. The picker serves as
    // the context of the delayed call, and the form lives on this stack until exec returns.
    if (form.mode_.kind == Kind::Journal)
        ServerWait::later(form.DTPicker3, [picker = form.DTPicker3] { picker->setFocus(); });
    form.exec();
}

// All ledgers implies all groups: the group choice is reset as well as disabled, since otherwise
// an earlier "Selected" would still open the category lookup on View.
void FrmLedRep::LedAll_Click()
{
    Frame4->setEnabled(false);
    CatAll->setValue(true);
}

// Gives the group choice back but leaves it on All until the operator changes it.
void FrmLedRep::LedSel_Click() { Frame4->setEnabled(true); }

// The one place where failures of either path become a message; the dialog stays open and the
// result is false. DbError comes first so that its text is worded by failureWords rather than
// taken from what().
bool FrmLedRep::CmdView_Click()
{
    try {
        if (mode_.kind == Kind::Journal)
            return viewJournal();
        if (mode_.ledgerPanel)
            return viewLedgers();
    } catch (const DbError &e) {
        msgBox(failureWords(e, Doing::ShowingReport), Msg::Information, Title);
    } catch (const std::exception &e) {
        msgBox(QString::fromLocal8Bit(e.what()), Msg::Information, Title);
    }
    return false;
}

bool FrmLedRep::viewJournal()
{
    // Equal dates pass, so a period of a single day is allowed.
    if (DTPicker3->value() > DTPicker4->value()) {
        msgBox(QString::fromLatin1(PeriodRefused), Msg::Information, Title);
        DTPicker3->setFocus();
        return false;
    }
    Hourglass busy;
    ReportName = QStringLiteral("J/V");
    showReport(*this, this, nullptr);
    return true;
}

// Only whether the lookup returned something matters here; what was picked is not read from the
// result, as the selection is kept as marks in the tables.
bool FrmLedRep::runLookup(const QString &kind)
{
    LookupRequest request;
    request.kind = kind;
    request.connection = QStringLiteral("MainConn");
    request.mode = 3;
    return openLookup(request, this).has_value();
}

// Runs the checks that need no database first, then the marking, and only then takes the lock. A
// false return at any step leaves the dialog ready for another View, though marks already changed
// are not restored.
bool FrmLedRep::viewLedgers()
{
    const QDate from = DTPicker1->value();
    const QDate to = DTPicker2->value();
    if (from > to) {
        msgBox(QString::fromLatin1(PeriodRefused), Msg::Information, Title);
        DTPicker1->setFocus();
        return false;
    }
    // The same period is kept twice, as text with the month first and as dates: 5 April is written
    // 04/05 followed by the year.
    MStLedDt = from.toString(QStringLiteral("MM/dd/yyyy"));
    MEdLedDt = to.toString(QStringLiteral("MM/dd/yyyy"));
    DSTLedDt = from;
    DEdLEddt = to;
    // Stays empty for every kind but interest, and is handed to viewOutputs like that.
    QStringList rates;
    if (mode_.kind == Kind::Interest) {
        for (int i = 0; i < 3; ++i)
            rates << txt_[i]->text();
        // The result is the index of the offending box, below 0 when there is none, so it also
        // picks the message and the box to focus.
        const int bad = firstNegativeInterestBox(rates);
        if (bad >= 0) {
            msgBox(interestMessage(bad), Msg::Information, QStringLiteral("Velmor Tech"));
            txt_[bad]->setFocus();
            return false;
        }
    }
    AllGroups = CatAll->value();
    const QString mark = SelectionMark;
    // The dialog stays open between Views, so the group marks of the previous run must go before a
    // new choice is made.
    master_.execute(clearGroupMarks(mark));

    if (CatSel->value()) {
        if (!runLookup(QStringLiteral("CATEGORY")))
            return false;
    } else {
        master_.execute(clearGroupMarks(mark));
        master_.execute(markAllGroups(mark));
    }
    // Each reading of Master for this workstation's mark reads every ledger of the
    // year once: the ledger lookup clears the marks itself before the operator
    // ticks, and "All" clears them once.
    if (LedSel->value()) {
        if (!runLookup(QStringLiteral("MASTER")))
            return false;
    } else {
        // Group marks are written through the master connection, ledger marks through the year's.
        // Clearing is always asked for as General, while marking follows the dialog's own kind.
        year_.execute(clearLedgerMarks(mark, Kind::General));
        year_.execute(markAllLedgers(mark, mode_.kind));
    }

    // Declared after the lookups so that the busy cursor does not cover the time in which the
    // operator is picking.
    Hourglass busy;
    // The work tables stay this workstation's from the run until the report has read them.
    WorkTableLock lock(master_, MasterDbName);
    // Without the lock nothing may be posted: the engine would refill tables that another
    // workstation's report may still be reading.
    if (!lock.held())
        return false;
    // Starts from the year's context, then puts the dialog's purpose and period over it.
    PostingInputs in = PostingInputs::fromContext(PostingInputs::Mode::LedgerReport, YearContext::current());
    in.reportPurpose = ReportPurpose;
    in.fromDate = from;
    in.toDate = to;
    // Only the reconciliation kinds supply this step. The engine calls it with itself as argument,
    // and the BankReconciliation object lives just for that one build.
    if (isReconciliation(mode_.kind))
        in.bankReconciliation = [](LedgerPostingEngine &engine) {
            BankReconciliation(engine).Bank_Consil();
        };
    if (!engine_->Ledger_Posting(in))
        return false;

    const ViewOutputs out = viewOutputs(mode_.kind, from, to, PrnMonth->value() == 1, rates);
    ReportName = out.key;
    // An empty period means the report sets none; RepPeriod then keeps its earlier value.
    if (!out.repPeriod.isEmpty())
        RepPeriod = out.repPeriod;
    ReportRegistry &registry = ProgramReports::registry();
    // The formulas must be in place before the report is shown. A ReportError is caught here, so
    // View stops with its own message and the viewer is not opened.
    try {
        for (const Field &f : out.fields)
            ReportBinding::setFormula(registry.designer(f.designer), f.number, f.text);
    } catch (const ReportError &e) {
        msgBox(QStringLiteral("The report could not be prepared:\n") + e.message(), Msg::Critical, Title);
        return false;
    }
    showReport(*this, this, &lock);
    // The viewer's callback may already have released the lock, so release must bear a second
    // call. This one covers a replaced showReport that does not release it.
    lock.release();
    return true;
}

// Answers by control name, so renaming a control here breaks the reports that ask for it. Check
// boxes give "1" or "0", dates their text by way of controlDate, and an unknown name an empty
// string.
QString FrmLedRep::controlText(const QString &name) const
{
    auto ticked = [](const CheckBox *c) { return c->value() == 1 ? QStringLiteral("1") : QStringLiteral("0"); };
    if (name == QLatin1String("PrnClosing"))
        return ticked(PrnClosing);
    if (name == QLatin1String("PrnOpening"))
        return ticked(PrnOpening);
    if (name == QLatin1String("chkNextPage"))
        return ticked(chkNextPage);
    if (name == QLatin1String("PrnMonth"))
        return ticked(PrnMonth);
    for (const char *p : {"DTPicker1", "DTPicker2", "DTPicker3", "DTPicker4"})
        if (name == QLatin1String(p))
            return DateCheckingObject::text(controlDate(name));
    return QString();
}

// An unknown name gives an invalid QDate, not today's date.
QDate FrmLedRep::controlDate(const QString &name) const
{
    if (name == QLatin1String("DTPicker1"))
        return DTPicker1->value();
    if (name == QLatin1String("DTPicker2"))
        return DTPicker2->value();
    if (name == QLatin1String("DTPicker3"))
        return DTPicker3->value();
    if (name == QLatin1String("DTPicker4"))
        return DTPicker4->value();
    return {};
}
