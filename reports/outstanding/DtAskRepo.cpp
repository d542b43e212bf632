/*
 * Runs the outstanding and ageing dialog from the choice of parties to the finished report. The
 * constructor lays out two pages on the same spot and shows or hides controls by mode;
 * Command1_Click moves the ageing report on to its slab page. CmdView_Click guards view, which
 * marks parties, locks and fills Ledger, sets the designer formulas and opens the viewer, in that
 * order. The viewer gets its values back through controlText and controlDate, partly from static
 * members that outlive the dialog, so these must be set before it opens.
 */
#include "DtAskRepo.h"

#include "OutstandingRegister.h"

#include "common/DocumentSave.h"
#include "common/FormColors.h"
#include "common/FormState.h"
#include "common/Globals.h"
#include "common/WorkTableLock.h"
#include "lookup/Hourglass.h"
#include "lookup/LookupHandover.h"
#include "lookup/LookupMarks.h"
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
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlText.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportRegistry.h"
#include "reports/ProgramReports.h"
#include "reports/RepForm.h"
#include "reports/ReportBinding.h"

#include <exception>
#include <optional>

using namespace DtAskRepoRules;

namespace {

const QString Title = QStringLiteral("Velmor Technology");

}  // namespace

QString DtAskRepo::Str1;
QString DtAskRepo::reptype;
QString DtAskRepo::TDate;
// The slabs and Above start with the values the constructor puts back for each ageing dialog, so
// they can be read before any slab box has been left.
SlabBoxes DtAskRepo::slabMembers = loadedSlabMembers();
int DtAskRepo::Above = 60;
int DtAskRepo::flgExit = 0;

std::function<void(const ReportOpener &, QWidget *, WorkTableLock *)> DtAskRepo::showReport = &RepForm::showReportFreeing;

// Builds every control first, then connects the handlers, then applies the mode. The mode's
// settings come last because they override the visibility and values given while building.
DtAskRepo::DtAskRepo(Connection &master, Connection &year, QWidget *parent)
    : Form(parent), ReportOpener(master, year), master_(master), year_(year)
{
    Hourglass busy;
    setObjectName(QStringLiteral("DtAskRepo"));
    setWindowTitle(QStringLiteral("Out Standing Reports"));
    setSizeTwips(6600, 5400);
    setEscapeLeaves();
    // A ReportPurpose that modeOf does not know falls back to a default Mode, so the dialog still
    // opens.
    mode_ = modeOf(ReportPurpose).value_or(Mode{});

    auto label = [this](const QString &name, QWidget *on, const QString &text, int x, int y, int w) {
        Label *l = add<Label>(name, on);
        l->setText(text);
        l->setGeometryTwips(x, y, w, 300);
        return l;
    };
    auto option = [this](const char *name, QWidget *on, const char *text, int x, int y, int w) {
        OptionButton *o = add<OptionButton>(QString::fromLatin1(name), on);
        o->setText(QString::fromLatin1(text));
        o->setGeometryTwips(x, y, w, 300);
        return o;
    };
    auto check = [this](const char *name, QWidget *on, const char *text, int y) {
        CheckBox *c = add<CheckBox>(QString::fromLatin1(name), on);
        c->setText(QString::fromLatin1(text));
        c->setGeometryTwips(300, y, 3200, 300);
        return c;
    };

    lblCaption = add<Label>(QStringLiteral("lblCaption"));
    lblCaption->setGeometryTwips(200, 100, 6000, 400);
    lblCaption->setAlignment(Qt::AlignCenter);

    Frame2 = add<Frame>(QStringLiteral("Frame2"));
    Frame2->setGeometryTwips(200, 600, 6000, 3700);
    Label4 = label(QStringLiteral("Label4"), Frame2, QString(), 300, 300, 1500);
    // Radio buttons under one parent exclude each other, so each group of options needs a frame of
    // its own; without it, choosing a party option would clear the report or basis option.
    Frame *parties = add<Frame>(QStringLiteral("Frame1"), Frame2);
    parties->setGeometryTwips(1900, 150, 3000, 550);
    Option6 = option("Option6", parties, "All", 150, 180, 1000);
    Option7 = option("Option7", parties, "Selected", 1400, 180, 1400);
    Option6->setValue(true);
    // Covers the same rectangle as Frame1 and is hidden. view still reads its two options for the
    // report type, so the preset of Option4 counts although the operator does not see it.
    Frame *companies = add<Frame>(QStringLiteral("Frame3"), Frame2);
    companies->setGeometryTwips(1900, 150, 3000, 550);
    companies->setVisible(false);
    Option3 = option("Option3", companies, "All", 150, 180, 1000);
    Option4 = option("Option4", companies, "Selected", 1400, 180, 1400);
    Option4->setValue(true);
    label(QStringLiteral("Label1"), Frame2, QStringLiteral("As On Date :"), 300, 850, 1500);
    DTPicker3 = add<DatePicker>(QStringLiteral("DTPicker3"), Frame2);
    DTPicker3->setGeometryTwips(1900, 800, 1600, 330);
    Check1 = check("Check1", Frame2, "Only Pending Detail", 1350);
    Check2 = check("Check2", Frame2, "Pending Letter", 1700);
    Sum = check("Sum", Frame2, "Summary", 2050);
    Check3 = check("Check3", Frame2, "Monthly Summary", 2400);
    Frame23 = add<Frame>(QStringLiteral("Frame23"), Frame2);
    Frame23->setGeometryTwips(3700, 1300, 2100, 1200);
    optlocal = option("optlocal", Frame23, "Local", 150, 150, 1500);
    optExport = option("optExport", Frame23, "Export", 150, 450, 1500);
    OptBoth = option("OptBoth", Frame23, "Both", 150, 750, 1500);
    Frame24 = add<Frame>(QStringLiteral("Frame24"), Frame2);
    Frame24->setGeometryTwips(3700, 1300, 2100, 1200);
    OptOld = option("OptOld", Frame24, "Old", 150, 150, 1500);
    optJobType = option("optJobType", Frame24, "Job Type", 150, 450, 1500);
    Command1 = add<CommandButton>(QStringLiteral("Command1"), Frame2);
    Command1->setText(QStringLiteral("For Next Selection "));
    Command1->setGeometryTwips(300, 2900, 2400, 450);

    Frame13 = add<Frame>(QStringLiteral("Frame13"));
    Frame13->setGeometryTwips(200, 600, 6000, 3700);
    Frame13->setVisible(false);
    label(QStringLiteral("LabelFrom"), Frame13, QStringLiteral("From"), 2000, 150, 900);
    label(QStringLiteral("LabelTo"), Frame13, QStringLiteral("To"), 3200, 150, 900);
    for (int slab = 0; slab < 4; ++slab) {
        const int y = 500 + slab * 420;
        label(QStringLiteral("LabelSlab%1").arg(slab + 1), Frame13, QStringLiteral("Slab Range - %1 :").arg(slab + 1), 200, y + 20,
              1700);
        for (int side = 0; side < 2; ++side) {
            // Even indexes are the From boxes and odd ones the To boxes: slab 2, side 1 is index
            // 5, the To box of the third slab. leaveSlabBox and slabMembers rely on this order.
            const int i = slab * 2 + side;
            TextBox *t = add<TextBox>(QStringLiteral("Text1"), Frame13, i);
            t->setGeometryTwips(2000 + side * 1200, y, 1000, 330);
            text1_[size_t(i)] = t;
            // The index is captured by value because the loop variable is gone when the signal
            // arrives. cancel is a reference, through which the handler refuses to let the box go.
            connect(t, &TextBox::validate, this, [this, i](bool &cancel) { Text1_Validate(i, cancel); });
        }
    }
    label(QStringLiteral("Label29"), Frame13, QStringLiteral("Range Above :"), 200, 2220, 1700);
    Label30 = label(QStringLiteral("Label30"), Frame13, QString(), 2000, 2220, 1000);
    label(QStringLiteral("Label31"), Frame13, QStringLiteral("Report :"), 200, 2700, 1100);
    Frame *layout = add<Frame>(QStringLiteral("Frame14"), Frame13);
    layout->setGeometryTwips(1300, 2600, 4500, 450);
    Option17 = option("Option17", layout, "Detail", 100, 100, 1200);
    Option16 = option("Option16", layout, "Summary", 1500, 100, 1400);
    Option17->setValue(true);
    label(QStringLiteral("Label32"), Frame13, QStringLiteral("Based On :"), 200, 3170, 1100);
    Frame *basis = add<Frame>(QStringLiteral("Frame15"), Frame13);
    basis->setGeometryTwips(1300, 3070, 4500, 450);
    Option24 = option("Option24", basis, "Actual", 100, 100, 1200);
    Option18 = option("Option18", basis, "Credit Days", 1500, 100, 1600);
    Option24->setValue(true);

    CmdView = add<CommandButton>(QStringLiteral("CmdView"));
    CmdView->setText(QStringLiteral("&View"));
    CmdView->setGeometryTwips(1700, 4500, 1300, 450);
    CmdExit = add<CommandButton>(QStringLiteral("CmdExit"));
    CmdExit->setText(QStringLiteral("E&xit"));
    CmdExit->setGeometryTwips(3300, 4500, 1300, 450);

    connect(CmdView, &QPushButton::clicked, this, [this] { CmdView_Click(); });
    connect(CmdExit, &QPushButton::clicked, this, [this] { CmdExit_Click(); });
    // The close box leaves as Exit does.
    setExit([this] { CmdExit_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    // A click on Check1 offers the pending letter when it leaves the box ticked and hides it
    // otherwise; ageing keeps it hidden either way.
    connect(Check1, &QCheckBox::clicked, this, [this] { Check2->setVisible(!mode_.ageing && Check1->value() == 1); });
    // viewOutputs tests the letter before summary and monthly, so those two boxes could not change
    // the report key while the letter is chosen.
    connect(Check2, &QCheckBox::clicked, this, [this] {
        const bool letter = Check2->value() == 1;
        Sum->setVisible(!letter);
        Check3->setVisible(!letter);
    });
    // Summary likewise wins over monthly in viewOutputs. The change shows when the focus leaves
    // Sum, not at the click.
    connect(Sum, &CheckBox::lostFocus, this, [this] { Check3->setVisible(Sum->value() != 1); });
    // All disables the option frame belonging to the current purpose, Frame23 for "D" and Frame24
    // for "C"; Selected enables both again.
    connect(Option6, &QRadioButton::clicked, this, [this] {
        Frame23->setEnabled(mode_.purpose != QLatin1String("D"));
        Frame24->setEnabled(mode_.purpose != QLatin1String("C"));
    });
    connect(Option7, &QRadioButton::clicked, this, [this] {
        Frame23->setEnabled(true);
        Frame24->setEnabled(true);
    });
    setEnterMovesNext(true);

    Center_Form(this);
    Set_Form_Colors(this, true, false, false, nullptr, true);
    CmdView->setEnabled(true);

    YearRangeText = yearRangeText(YearStartDate, YearEndDate);
    PartyKind.clear();
    lblCaption->setText(mode_.caption);
    Label4->setText(mode_.partyLabel);
    // This kind serves until view replaces it: choosing All puts "R" or "P" here, the codes that
    // markKind compares with FlgType.
    PartyKind = mode_.partyKind;
    Command1->setVisible(mode_.ageing);
    Sum->setVisible(!mode_.ageing);
    optlocal->setVisible(false);
    optExport->setVisible(false);
    OptBoth->setVisible(false);
    optlocal->setValue(true);
    OptOld->setVisible(false);
    optJobType->setVisible(false);
    optJobType->setValue(true);
    // Frame23 and Frame24 share one rectangle, so at most one may show. The ageing purpose is
    // "Aging", which matches neither.
    Frame23->setVisible(mode_.purpose == QLatin1String("D"));
    Frame24->setVisible(mode_.purpose == QLatin1String("C"));
    DTPicker3->setValue(QDate::currentDate());

    // Tab order: the parties, the date, the boxes, then View.
    int tab = 0;
    for (ControlBase *c : {static_cast<ControlBase *>(Option6), static_cast<ControlBase *>(Option7),
                           static_cast<ControlBase *>(DTPicker3), static_cast<ControlBase *>(Check1),
                           static_cast<ControlBase *>(Check2), static_cast<ControlBase *>(Sum),
                           static_cast<ControlBase *>(Check3), static_cast<ControlBase *>(Command1),
                           static_cast<ControlBase *>(CmdView), static_cast<ControlBase *>(CmdExit)})
        c->setTabIndex(tab++);

    // Ageing works on pending bills only: Check1 is ticked and hidden, and view reads it as
    // onlyPending. The slabs and Above are static, so they are reset here; otherwise the limits of
    // an earlier dialog would carry over.
    if (mode_.ageing) {
        Check1->setValue(1);
        Check1->setVisible(false);
        Check2->setVisible(false);
        Check3->setVisible(false);
        slabMembers = loadedSlabMembers();
        Above = 60;
    }
}

DtAskRepo::~DtAskRepo() = default;

// Blocks until the dialog is closed. The form keeps references to both connections, so they must
// stay alive for that long.
void DtAskRepo::showModal(Connection &master, Connection &year)
{
    DtAskRepo form(master, year, TheMainWindow);
    form.exec();
}

void DtAskRepo::CmdExit_Click()
{
    // Set before reject ends the modal loop, so the flag is already there for code that runs after
    // exec returns. It is static and outlives the form.
    flgExit = 1;
    reject();
}

void DtAskRepo::Command1_Click()
{
    // The button is hidden outside ageing, but the method is public and can be called directly.
    if (!mode_.ageing)
        return;
    if (msgBox(QStringLiteral("Confirm Up to This....."), Msg::YesNo) != Msg::Yes)
        return;
    // Frame13 takes the place of Frame2, and no handler here swaps them back, so the parties and
    // the date are settled once the question is answered with Yes.
    Frame2->setVisible(false);
    Frame13->setVisible(true);
    // These are the slabs the constructor put into slabMembers, so the screen and the values the
    // viewer reads agree until a box is edited.
    const SlabBoxes boxes = startingSlabs();
    for (int i = 0; i < 8; ++i)
        text1_[size_t(i)]->setText(boxes[size_t(i)]);
    Label30->setText(QString::fromLatin1(StartingAbove));
    // Numbering starts again for the second page: the slab boxes take 0 to 7, the four options 8
    // to 11, View 12 and Exit 13.
    int tab = 0;
    for (TextBox *t : text1_)
        t->setTabIndex(tab++);
    // The casts give the braced list a single element type, which the loop needs because the
    // controls are of different classes.
    for (ControlBase *c : {static_cast<ControlBase *>(Option17), static_cast<ControlBase *>(Option16),
                           static_cast<ControlBase *>(Option24), static_cast<ControlBase *>(Option18),
                           static_cast<ControlBase *>(CmdView), static_cast<ControlBase *>(CmdExit)})
        c->setTabIndex(tab++);
    text1_[0]->setFocus();
}

// Runs when a slab box is about to lose the focus. The rule works on copies of all eight texts,
// since leaving a To box can also fill the next slab.
void DtAskRepo::Text1_Validate(int index, bool &cancel)
{
    SlabBoxes boxes;
    for (int i = 0; i < 8; ++i)
        boxes[size_t(i)] = text1_[size_t(i)]->text();
    QString above = Label30->text();
    const SlabLeave leave = leaveSlabBox(boxes, above, index);
    // Written back before the verdict is looked at, because a refused box may have been cleared.
    // Only texts that differ are set, which leaves the other boxes undisturbed.
    for (int i = 0; i < 8; ++i)
        if (text1_[size_t(i)]->text() != boxes[size_t(i)])
            text1_[size_t(i)]->setText(boxes[size_t(i)]);
    if (!leave.accepted) {
        msgBox(leave.message, Msg::OkOnly);
        cancel = true;
        return;
    }
    // The text changes only when the last To box is left; for the other boxes the old value passes
    // through.
    Label30->setText(above);
    Above = above.toInt();
    // Stores just the box being left. Boxes filled in ahead for the next slab are stored when they
    // are left in turn.
    slabMembers[size_t(index)] = boxes[size_t(index)];
}

// Keeps exceptions from escaping into Qt's event loop, which is not made to carry them. By the
// time a message opens, view has been unwound, so its hourglass and lock objects are already
// destroyed.
bool DtAskRepo::CmdView_Click()
{
    try {
        return view();
    } catch (const DbError &e) {
        msgBox(QStringLiteral("The report could not be prepared: ") + failureWords(e, Doing::ShowingReport), Msg::Critical, Title);
    } catch (const ReportError &e) {
        msgBox(QStringLiteral("The report could not be prepared:\n") + e.message(), Msg::Critical, Title);
    } catch (const std::exception &e) {
        msgBox(QString::fromLocal8Bit(e.what()), Msg::Critical, Title);
    }
    return false;
}

// Detail shows the bill section with its headings, and summary the party section. Each flag is
// written for both cases, so a summary run does not inherit the layout of a detail run before it.
void DtAskRepo::setAgeingLayout(bool detail)
{
    ReportDesigner &d = ProgramReports::registry().designer(QStringLiteral("AgingRpt"));
    d.setSectionSuppress(QString::fromLatin1(AgingPartySection), detail);
    d.setSectionSuppress(QString::fromLatin1(AgingBillSection), !detail);
    for (const char *heading : AgingBillHeadings)
        d.setObjectSuppress(QString::fromLatin1(heading), !detail);
}

// Returns false when the lookup is cancelled, the mark is empty for All, or the lock is not
// obtained; database and report failures leave as exceptions. Marks come before the lock, and the
// register is built only under it.
bool DtAskRepo::view()
{
    // The wait lasts until the register is built; the viewer is the operator's.
    std::optional<Hourglass> busy(std::in_place, QStringLiteral("Preparing the outstanding bills, please wait ..."));
    const QString mark = SelectionMark;
    if (Option7->value()) {
        LookupRequest request;
        request.dialog = LookupDialog::Xarray;
        request.kind = QStringLiteral("MASTER");
        request.connection = QStringLiteral("MainConn");
        request.mode = 1;
        if (!openLookup(request, this)) {
            CmdView->setFocus();
            return false;
        }
    } else {
        if (mark.isEmpty()) {
            // Without a mark the statements would take every ledger and wipe the others' marks.
            msgBox(LookupKinds::noMarkMessage(), Msg::Critical, Title);
            return false;
        }
        // Must precede the write: the same kind selects the ledgers to mark and is then passed to
        // the register as partyKind.
        PartyKind = partyKindOfAll(mode_.purpose);
        // The old choice goes and the new one comes in one unit of work.
        LookupMarks::write(year_, clearMarks(mark), {markKind(mark, PartyKind)});
    }

    // Ledger stays this workstation's from the emptying until the report has read it.
    WorkTableLock lock(master_, MasterDbName, {QStringLiteral("Ledger")});
    // Marks written above stay when the lock is refused; the next run for All clears them before
    // marking again.
    if (!lock.held())
        return false;
    OutstandingRegister::Inputs in;
    in.masterDbName = MasterDbName;
    in.yearDb = YearDb;
    in.selectionMark = mark;
    in.partyKind = PartyKind;
    in.asOn = DTPicker3->value();
    in.onlyPending = Check1->value() == 1;
    in.pendingLetter = Check2->value() == 1;
    in.monthly = Check3->value() == 1;
    in.summary = Sum->value() == 1;
    in.ageing = mode_.ageing;
    // Option18 sits on the slab page and starts unchosen, so the other reports pass false here.
    in.beyondCreditDays = Option18->value();
    // The lock is still held in the handler, so emptying Ledger cannot hit another workstation's
    // register. Only DbError triggers it; other exceptions pass straight through.
    try {
        OutstandingRegister::build(master_, year_, in);
    } catch (const DbError &) {
        // No half-built register for the next report to show.
        try {
            master_.execute(QStringLiteral("TRUNCATE TABLE ") + SqlText::identifier(MasterDbName) + QStringLiteral(".Ledger"));
        } catch (const DbError &) {
            // The master database is out of reach; the next run empties it.
        }
        // The inner handler has ended by now, so this passes on the error from build, not one from
        // the TRUNCATE.
        throw;
    }

    Choice c;
    c.ageing = mode_.ageing;
    c.pendingLetter = in.pendingLetter;
    c.summary = in.summary;
    c.monthly = in.monthly;
    c.ageingDetail = Option17->value();
    c.asOn = in.asOn;
    c.mark = mark;
    c.companyAll = Option3->value();
    c.companySelected = Option4->value();
    const ViewOutputs out = viewOutputs(c);
    ReportRegistry &registry = ProgramReports::registry();
    // Formulas go to the designers before the viewer opens, since it composes the report from
    // them.
    for (const Field &f : out.fields)
        ReportBinding::setFormula(registry.designer(f.designer), f.number, f.text);
    if (c.ageing)
        setAgeingLayout(c.ageingDetail);
    ReportName = out.key;
    // The pending letter sets no title, so Str1 and reptype keep the values of the run before it.
    if (out.setsTitle) {
        Str1 = out.title;
        reptype = out.reptype;
    }
    TDate = out.tDate;
    // Ends the wait now; otherwise it would last as long as the operator reads the report.
    busy.reset();
    showReport(*this, this, &lock);
    // showReport is handed the lock and normally frees it early; this covers a replacement that
    // leaves it held.
    lock.release();
    return true;
}

QString DtAskRepo::controlText(const QString &name) const
{
    if (name == QLatin1String("Str1"))
        return Str1;
    if (name == QLatin1String("reptype"))
        return reptype;
    // The names follow the index order of slabMembers: "Fs2" is index 2, which starts as "16".
    static const char *slabs[8] = {"Fs1", "Ts1", "Fs2", "Ts2", "Fs3", "Ts3", "Fs4", "Ts4"};
    for (int i = 0; i < 8; ++i)
        if (name == QLatin1String(slabs[i]))
            return slabMembers[size_t(i)];
    if (name == QLatin1String("DTPicker3"))
        return DateCheckingObject::text(DTPicker3->value());
    // An unknown name gives an empty string; controlDate answers with an invalid date instead.
    return QString();
}

QDate DtAskRepo::controlDate(const QString &name) const
{
    if (name == QLatin1String("DTPicker3"))
        return DTPicker3->value();
    return {};
}
