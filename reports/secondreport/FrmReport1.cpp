/*
 * One window serves several reports and the two merges; the word in ReportPurpose decides which
 * group of controls load shows and which view method CmdView_Click runs. A typical run marks the
 * chosen ledgers with SelectionMark, takes a lock on the work tables, posts into them, sets the
 * texts and formulas of the report and hands it to the viewer through showKey. The merges skip all
 * that and call CodeMerge::merge with the ids kept in hidden labels. The view methods return true
 * only when the report was shown or the merge was made. busy_ holds the hourglass, which must be
 * dropped before a message or lookup stays on the screen for the operator.
 */
#include "FrmReport1.h"

#include "CodeMerge.h"
#include "FormRegister.h"
#include "FrmReport1Rules.h"
#include "GroupwiseBalance.h"

#include "common/DocumentSave.h"
#include "common/FormColors.h"
#include "common/BoxFocus.h"
#include "common/FormState.h"
#include "common/Globals.h"
#include "common/RecordLookups.h"
#include "common/WorkTableLock.h"
#include "common/WorkSql.h"
#include "common/YearContext.h"
#include "reports/final/FinalRepRules.h"
#include "lookup/Hourglass.h"
#include "lookup/LookupHandover.h"
#include "lookup/LookupKinds.h"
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
#include "platform/report/FormulaExpression.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportRegistry.h"
#include "reports/ProgramReports.h"
#include "reports/RepForm.h"
#include "reports/ReportBinding.h"
#include "reports/posting/LedgerPostingEngine.h"
#include "reports/tradingreport/FrmReportRules.h"
#include "exports/CheckListWorkbook.h"
#include "exports/ExcelExportFrame.h"

#include <QButtonGroup>
#include <QCoreApplication>

#include <exception>

using namespace FrmReport1Rules;

namespace {

const QString Title = QStringLiteral("Velmor Technology");
const QColor FocusBack(217, 214, 254);

// The groups lie at one place of the window; the load shows the mode's.
constexpr int FrameLeft = 200, FrameTop = 600, FrameWidth = 7400, FrameHeight = 2700;

}  // namespace

// A static function object, so what happens on showing can be replaced without changing the
// window. The lock may be null: the reports that read no work table pass none.
std::function<void(const ReportOpener &, QWidget *, WorkTableLock *)> FrmReport1::showReport =
    [](const ReportOpener &opener, QWidget *parent, WorkTableLock *lock) {
        RepForm::showReportFreeing(opener, parent, lock);
    };

FrmReport1::FrmReport1(Connection &master, Connection &year, long entryId, QWidget *parent)
    : Form(parent), ReportOpener(master, year), master_(master), year_(year), entryId_(entryId)
{
    setObjectName(QStringLiteral("FrmReport1"));
    // No caption of its own: lblCaption carries the heading.
    setWindowTitle(QString());
    setSizeTwips(7800, 4400);
    setEscapeLeaves();
    setKeyPreview(true);
    // The controls must exist before the connects below use them, before the colours are set over
    // the window and before load looks them up by name. load also reads ReportPurpose and RepSub,
    // so both have to be set before the window is constructed.
    build();
    connect(CmdView, &QPushButton::clicked, this, [this] { CmdView_Click(); });
    connect(BtnExit, &QPushButton::clicked, this, [this] { BtnExit_Click(); });
    // The close box leaves as Exit does.
    setExit([this] { BtnExit_Click(); });
    connect(cmdEXCEL, &QPushButton::clicked, this, [this] { cmdEXCEL_Click(); });
    // Each change of the To date makes the From date of that moment its earliest.
    connect(DTPicker4, &DatePicker::change, this, [this] { DTPicker4->setMinimumDate(DTPicker3->value()); });
    // Enter on a date picker or an option button moves on to the next control.
    setEnterMovesNext(true);

    Center_Form(this);
    Set_Form_Colors(this, true, false, false, nullptr, true);
    load();
}

FrmReport1::~FrmReport1() = default;

// Runs the date-wise trial balance and the negative ledger register, which share the period, the
// marking of ledgers and the posting. The checks come first, so a refused figure or a missing mark
// leaves the marks and work tables untouched.
bool FrmReport1::viewLedgerRun()
{
    const bool trial = ReportPurpose == QLatin1String("DateWiseTrialBal");
    const QDate from = DTPicker3->value();
    const QDate to = DTPicker4->value();
    // The figure goes into the register's query: a number or nothing.
    std::optional<QString> figure;
    // The trial balance has no such box, so its figure stays empty. It is read again only in the
    // register's own branch below, where this test has made sure that it has a value.
    if (!trial) {
        figure = belowFigure(txt(5)->text());
        if (!figure)
            return refuse(belowFigureRefused(), txt(5), Msg::Information);
    }
    const QString mark = SelectionMark;
    if (mark.isEmpty())
        return refuse(LookupKinds::noMarkMessage(), nullptr, Msg::Critical);

    // Takes this workstation's mark off Master first; ledgers marked by an earlier run would
    // otherwise be posted along with the ones chosen now.
    year_.execute(FrmReportRules::removeMarkStatement(QStringLiteral("Master"), mark));
    if (!trial) {
        if (OptBank->value() || OptCash->value())
            markNegativeRegisterLedgers(year_, mark, OptBank->value());
    } else if (OptCatSel->value()) {
        // The groups the operator ticks; a cancel ends View with nothing marked.
        if (!openLookup(FrmReportRules::multiSelect(QStringLiteral("CATEGORY")), this)) {
            busy_.reset();
            return false;
        }
        markTrialBalanceLedgers(year_, MasterDbName, mark, false);
    } else {
        // With All chosen the categories are marked for the operator, so both ways go on to
        // markTrialBalanceLedgers with marked categories. Categories are marked through the master
        // connection, ledgers through the year's.
        FrmReportRules::markEveryRow(master_, QStringLiteral("Category"), mark);
        markTrialBalanceLedgers(year_, MasterDbName, mark, true);
    }

    // The work tables stay this workstation's from the run until the report has read them.
    WorkTableLock lock(master_, MasterDbName,
                       {QStringLiteral("Ledger"), QStringLiteral("TempMast"), QStringLiteral("templedger")});
    // The lock is taken after the lookup, so other workstations do not wait while the operator
    // ticks groups. It covers all three tables up to the release below, since the posting,
    // fillTempLedger and the viewer need them in the same state.
    if (!postPeriod(lock, from, to, false))
        return false;

    ReportRegistry &registry = ProgramReports::registry();
    QString key;
    std::vector<ReportField> fields;
    if (trial) {
        key = QStringLiteral("DateWiseTrialBal");
        fields = trialBalanceFields(from, to);
        fillTempLedger(master_);
    } else {
        key = QStringLiteral("LedgerNeg");
        fields = negativeRegisterFields(from, to, OptAllEntry->value(), *figure);
        ReportBinding::setCompanyLines(registry.designer(key));
        if (OptBank->value() || OptCash->value())
            registry.designer(key).setText(QStringLiteral("Heading"), negativeRegisterHeading(OptBank->value()));
    }
    // The designer belongs to the registry and is used again by later runs, so the formulas are
    // set each time; otherwise it would print the period of an earlier one.
    for (const ReportField &f : fields)
        ReportBinding::setFormula(registry.designer(key), f.number, f.text);
    // The viewer gets the lock along with the report, and the release follows only after
    // showReport has returned. Releasing before this call would let another workstation empty the
    // tables under the report.
    showKey(key, &lock);
    lock.release();
    return true;
}

// Creates the controls of all modes at once. The names given here matter: load finds frames,
// pickers and focus controls by them, and so do the code boxes for their id and name labels.
void FrmReport1::build()
{
    lblCaption = add<Label>(QStringLiteral("lblCaption"));
    lblCaption->setText(QStringLiteral("VELMOR TECHNOLOGY"));
    lblCaption->setGeometryTwips(0, 0, 7800, 450);
    lblCaption->setAlignment(Qt::AlignCenter);
    lblCaption->setTag(QStringLiteral("T"));
    Label2 = add<Label>(QStringLiteral("Label2"));
    Label2->setGeometryTwips(0, 3450, 7800, 950);
    Label2->setTag(QStringLiteral("T"));

    // The outer groups share one rectangle and start hidden, so a mode that names no frame shows
    // an empty middle, and showing two would lay one over the other.
    auto frame = [this](const char *name, QWidget *parent = nullptr) {
        Frame *f = add<Frame>(QString::fromLatin1(name), parent);
        f->setGeometryTwips(FrameLeft, FrameTop, FrameWidth, FrameHeight);
        f->setVisible(false);
        return f;
    };
    auto label = [this](QWidget *in, const char *name, const char *text, int x, int y, int w = 1100) {
        Label *l = add<Label>(QString::fromLatin1(name), in);
        l->setText(QString::fromLatin1(text));
        l->setGeometryTwips(x, y, w, 300);
        return l;
    };
    auto picker = [this](QWidget *in, const char *name, int x, int y) {
        DatePicker *p = add<DatePicker>(QString::fromLatin1(name), in);
        p->setGeometryTwips(x, y, 1500, 330);
        return p;
    };
    // The new pickers are handed back through the two reference parameters. The text from
    // qPrintable lives only until the call ends, which is enough because label copies it into a
    // QString.
    auto period = [&](Frame *in, const char *from, const char *to, DatePicker *&fromPicker, DatePicker *&toPicker) {
        label(in, qPrintable(in->objectName() + QStringLiteral("From")), "From Date", 150, 300);
        fromPicker = picker(in, from, 1300, 250);
        label(in, qPrintable(in->objectName() + QStringLiteral("To")), "To Date", 3100, 300);
        toPicker = picker(in, to, 4150, 250);
    };
    auto option = [this](QWidget *in, const char *name, const char *text, int x, int y, bool selected = false,
                         int w = 1500) {
        OptionButton *o = add<OptionButton>(QString::fromLatin1(name), in);
        o->setText(QString::fromLatin1(text));
        o->setGeometryTwips(x, y, w, 300);
        o->setValue(selected);
        return o;
    };
    auto check = [this](QWidget *in, const char *name, const char *text, int x, int y, int w = 3500) {
        CheckBox *c = add<CheckBox>(QString::fromLatin1(name), in);
        c->setText(QString::fromLatin1(text));
        c->setGeometryTwips(x, y, w, 300);
        return c;
    };
    // The index is the box's place in txt_ and its number in the control name, and the handler
    // captures it, so txtKeyDown knows which box was used. Indexes must be unique and fit in txt_.
    auto box = [this](QWidget *in, int index, int x, int y, int w = 1500) {
        TextBox *t = add<TextBox>(QStringLiteral("txt"), in, index);
        t->setGeometryTwips(x, y, w, 330);
        txt_[size_t(index)] = t;
        colourBoxOnFocus(t, FocusBack);
        connect(t, &TextBox::keyDown, this, [this, index](int &key, int) { txtKeyDown(index, key); });
        return t;
    };
    // A code box's hidden id label, "0" until a row is found.
    auto idLabel = [this](QWidget *in, const char *name) {
        Label *l = add<Label>(QString::fromLatin1(name), in);
        l->setText(QStringLiteral("0"));
        l->setVisible(false);
        return l;
    };

    Frame12 = frame("Frame12");
    period(Frame12, "DTPicker3", "DTPicker4", DTPicker3, DTPicker4);
    FrameCategory = add<Frame>(QStringLiteral("FrameCategory"), Frame12);
    FrameCategory->setGeometryTwips(0, 700, FrameWidth, 1900);
    label(FrameCategory, "lblGroupType", "Group Type", 150, 100);
    OptCatAll = option(FrameCategory, "OptCatAll", "All", 1300, 100, true, 1200);
    OptCatSel = option(FrameCategory, "OptCatSel", "Selected", 2600, 100);
    // Lies on the same place inside Frame12 as FrameCategory; load shows one of the two, by the
    // mode's inner frame.
    FrameNegLed = add<Frame>(QStringLiteral("FrameNegLed"), Frame12);
    FrameNegLed->setGeometryTwips(0, 700, FrameWidth, 1900);
    label(FrameNegLed, "lblLedgerType", "Ledger Type", 150, 100);
    Frame *kinds = add<Frame>(QStringLiteral("Frame1"), FrameNegLed);
    kinds->setGeometryTwips(1250, 50, 3000, 400);
    OptBank = option(kinds, "OptBank", "Bank", 50, 50, true, 1200);
    OptCash = option(kinds, "OptCash", "Cash", 1350, 50, false, 1200);
    label(FrameNegLed, "lblEntryType", "Entry Type", 150, 550);
    OptAllEntry = option(FrameNegLed, "OptAllEntry", "All Entry", 1300, 550, true);
    OptOnlyNeg = option(FrameNegLed, "OptOnlyNeg", "Only Negative Entry", 2900, 550, false, 2500);
    // Options of a group count the options of a group inside it as theirs: each
    // pair is its own set, so that choosing one entry kind clears the other.
    for (const auto &pair : {std::pair{OptBank, OptCash}, std::pair{OptAllEntry, OptOnlyNeg}}) {
        // Buttons in a QButtonGroup exclude each other by default. The frame is the parent of each
        // set and deletes it.
        auto *set = new QButtonGroup(FrameNegLed);
        set->addButton(pair.first);
        set->addButton(pair.second);
    }
    label(FrameNegLed, "lblBalance", "Balance", 150, 1000);
    box(FrameNegLed, 5, 1300, 950);

    GroupwiseBalFrame = frame("GroupwiseBalFrame");
    Check1 = check(GroupwiseBalFrame, "Check1", "Auto Arrange Annexure ???", 1300, 300);

    FramePurAudit = frame("FramePurAudit");
    period(FramePurAudit, "DTPicker7", "DTPicker8", DTPicker7, DTPicker8);

    FramePurSaleChklist = frame("FramePurSaleChklist");
    period(FramePurSaleChklist, "DTPicker9", "DTPicker10", DTPicker9, DTPicker10);
    label(FramePurSaleChklist, "lblChkParty", "Party", 150, 800);
    OptAll = option(FramePurSaleChklist, "OptAll", "All", 1300, 800, true, 1200);
    OptSel = option(FramePurSaleChklist, "OptSel", "Selected", 2600, 800);
    label(FramePurSaleChklist, "lblBillAmount", "Bill Amount >= ", 150, 1300, 1600);
    box(FramePurSaleChklist, 4, 1800, 1250)->setText(QStringLiteral("0.00"));

    FrameIssRec = frame("FrameIssRec");
    period(FrameIssRec, "DTPicker5", "DTPicker6", DTPicker5, DTPicker6);
    label(FrameIssRec, "lblIssParty", "Party", 150, 800);
    OptPartyAll = option(FrameIssRec, "OptPartyAll", "All", 1300, 800, false, 1200);
    OptPartySel = option(FrameIssRec, "OptPartySel", "Selected", 2600, 800, true);
    label(FrameIssRec, "lblTaxCode", "Tax Code", 150, 1300);
    box(FrameIssRec, 3, 1300, 1250, 1200);
    label(FrameIssRec, "Label5", "F10", 2550, 1300, 450)->setTag(QStringLiteral("N"));
    lblTaxName = label(FrameIssRec, "lblTaxName", "Tax Name", 3100, 1300, 4000);
    lblTaxAuto = idLabel(FrameIssRec, "lblTaxAuto");

    // The two merges' groups: the old code, the new code, the delete box, the ids.
    struct MergeGroup {
        // These pointers are given string literals, which live as long as the program. The ids at
        // the end name the hidden labels that hold the two rows' Autotrno.
        const char *frame, *oldCaption, *oldName, *oldNameText, *newCaption, *newName, *newNameText, *check, *checkText,
            *oldId, *newId;
        int oldBox, newBox;
    };
    // The controls made here are written into the members passed by reference. The frame has to
    // come first, as the others are placed inside it.
    auto mergeGroup = [&](const MergeGroup &g, Label *&oldName, Label *&newName, CheckBox *&deleteOld, Label *&oldId,
                          Label *&newId) {
        Frame *f = frame(g.frame);
        label(f, qPrintable(QString::fromLatin1(g.oldName) + QStringLiteral("Caption")), g.oldCaption, 150, 300);
        box(f, g.oldBox, 1300, 250, 1200);
        oldName = label(f, g.oldName, g.oldNameText, 2600, 300, 4500);
        label(f, qPrintable(QString::fromLatin1(g.newName) + QStringLiteral("Caption")), g.newCaption, 150, 800);
        box(f, g.newBox, 1300, 750, 1200);
        newName = label(f, g.newName, g.newNameText, 2600, 800, 4500);
        deleteOld = check(f, g.check, g.checkText, 1300, 1500);
        oldId = idLabel(f, g.oldId);
        newId = idLabel(f, g.newId);
        return f;
    };
    Frame2 = mergeGroup({"Frame2", "Old Ledger", "lblOldLedgerName", "Old Ledger Name", "New Ledger", "lblNewLedgerName",
                         "Ledger Name", "chkDelete", "Delete Old Ledger Code", "oldAuto", "newAuto", 6, 7},
                        lblOldLedgerName, lblNewLedgerName, chkDelete, oldAuto, newAuto);
    label(Frame2, "Label6", "F10", 1300, 1150, 450)->setTag(QStringLiteral("N"));
    // The box numbers run the other way round from the ledgers': 9 is the old item and 8 the new
    // one, while 6 is the old ledger and 7 the new one. viewMerge relies on this.
    Frame3 = mergeGroup({"Frame3", "Old Item ", "OldItemName", "Old Item Name", "New Item", "NewItemName", "New Item Name",
                         "Check2", "Delete Old Item", "OldItemAuto", "NewItemAuto", 9, 8},
                        OldItemName, NewItemName, Check2, OldItemAuto, NewItemAuto);

    auto button = [this](const char *name, const char *text, int x) { return addButton(name, text, x, 3700, 1300, 450); };
    cmdEXCEL = button("cmdEXCEL", "&EXCEL", 1500);
    CmdView = button("CmdView", "&View", 3000);
    BtnExit = button("BtnExit", "E&xit", 4500);
}

void FrmReport1::load()
{
    cmdEXCEL->setVisible(false);
    const std::optional<ModeLayout> mode = layoutOf(ReportPurpose, RepSub);
    if (!mode)
        return;  // a word without a set-up: no group, the design title
    // The layout gives names, not pointers, so a frame renamed in build must be renamed in the
    // mode's layout too.
    if (!mode->frame.isEmpty())
        find<Frame>(mode->frame)->setVisible(true);
    if (!mode->innerFrame.isEmpty()) {
        FrameCategory->setVisible(mode->innerFrame == FrameCategory->objectName());
        FrameNegLed->setVisible(mode->innerFrame == FrameNegLed->objectName());
    }
    if (!mode->title.isEmpty())
        lblCaption->setText(mode->title);
    cmdEXCEL->setVisible(mode->excel);
    if (mode->innerFrame == FrameNegLed->objectName())
        txt(5)->setText(QStringLiteral("0"));
    // The two names are the from picker and the to picker, in that order; they start on the first
    // and last day of the open year. A list of any other length leaves the pickers as they are.
    if (mode->yearPeriod.size() == 2) {
        find<DatePicker>(mode->yearPeriod[0])->setValue(yearDate(YearStartDate));
        find<DatePicker>(mode->yearPeriod[1])->setValue(yearDate(YearEndDate));
    }
    int index = 0;
    // The controls get tab indexes 0, 1, 2 in the order of the list. A text box is written like
    // "txt(5)": the first four characters and the closing bracket are cut off, here 6 - 5 = 1
    // character is kept, and the 5 is the index.
    for (const QString &name : mode->focus) {
        ControlBase *c = name.startsWith(QLatin1String("txt(")) ? txt(name.mid(4, name.size() - 5).toInt())
                                                               : control(name);
        c->setTabIndex(index++);
    }
}

// The window lives on the stack until exec returns, and everything it owns goes with it. The entry
// id is kept for the merge, which must not take this window's own entry for another workstation's.
void FrmReport1::showModal(Connection &master, Connection &year, long entryId)
{
    FrmReport1 form(master, year, entryId, TheMainWindow);
    form.exec();
}

void FrmReport1::BtnExit_Click()
{
    ReportPurpose.clear();
    reject();
}

Label *FrmReport1::label(const char *name) const { return find<Label>(QString::fromLatin1(name)); }

// F10 opens the lookup of a code box; Enter turns the typed code into a row id and then the id
// into a name. The id label, not the typed text, is what the merges work with, so a code counts
// for them only after one of these two keys.
void FrmReport1::txtKeyDown(int index, int &keyCode)
{
    const CodeBox *code = codeBox(index);
    if (keyCode == KeyCode::F10) {
        if (code)
            openCodeLookup(index);
        return;
    }
    if (keyCode != KeyCode::Return || !code)
        return;  // the other boxes move on by the window's Enter
    // Clearing the key keeps the window's own Enter handling from moving the focus as well;
    // sendTab at the end makes the one move.
    keyCode = 0;
    TextBox *box = txt(index);
    Label *id = label(code->idLabel);
    const QString table = QString::fromLatin1(code->table);
    // Written even when no row was found, so the id of a code typed earlier does not stay behind
    // the new text. An id that reads as 0 leads to the lookup instead.
    id->setText(Get_Field_Value(table, year_, QString::fromLatin1(code->codeColumn), box->text(), QStringLiteral("Autotrno")));
    if (idOf(id->text()) != 0) {
        box->setText(box->text().trimmed());
        label(code->nameLabel)
            ->setText(Get_Field_Value(table, year_, QStringLiteral("Autotrno"), id->text(), QString::fromLatin1(code->nameColumn)));
    } else {
        openCodeLookup(index);
    }
    sendTab();
}

// The pick sets all three controls together: result is the row id, the third value the name and
// the second value the code for the box.
void FrmReport1::openCodeLookup(int index)
{
    const CodeBox *code = codeBox(index);
    // The merge's other box: a ledger or item is never merged into itself.
    long other = 0;
    if (index == 6)
        other = idOf(newAuto->text());
    else if (index == 7)
        other = idOf(oldAuto->text());
    else if (index == 8)
        other = idOf(OldItemAuto->text());
    const std::optional<LookupRequest> request = codeLookup(index, other);
    if (!code || !request)
        return;
    const std::optional<LookupPick> pick = openLookup(*request, this);
    // A cancelled or empty pick leaves the box, the name and the id as they were.
    if (!pick || pick->result.isEmpty())
        return;
    label(code->idLabel)->setText(pick->result);
    label(code->nameLabel)->setText(pick->thirdValue);
    txt(index)->setText(pick->secondValue);
}

// Finds the view method for ReportPurpose and returns its answer. The methods may return early
// with the hourglass still set, for example when a lock was not had; it is cleared here for them.
bool FrmReport1::CmdView_Click()
{
    // Whatever fails, the work tables' locks are freed and the arrow comes back
    // before the operator is told; nothing is shown.
    QString failure;
    try {
        busy_ = std::make_unique<Hourglass>();
        // The statements of the ledgers' balances over a year whose documents
        // name a ledger no row holds would not balance: refused as the final
        // accounts refuse them.
        if (ReportPurpose == QLatin1String("GroupwiseBal") || ReportPurpose == QLatin1String("DateWiseTrialBal")) {
            // The context is read at each View, not kept from the window's opening. The ledgers
            // the kapat and TDS vouchers use are passed along, so they are part of the test too.
            const YearContext context = YearContext::current();
            const QString refused = FinalRepRules::missingLedgerRefusal(
                year_, ReportPurpose, {context.autoVouchers.kapatAuto, context.autoVouchers.tdsAuto});
            if (!refused.isEmpty())
                return refuse(refused, nullptr, Msg::OkOnly | Msg::Exclamation);
        }
        // Stays false for a word that matches no branch, in which case View does nothing.
        bool shown = false;
        if (ReportPurpose == QLatin1String("GroupwiseBal"))
            shown = viewGroupwiseBal();
        else if (ReportPurpose == QLatin1String("PartywiseLedger"))
            shown = viewPartywiseLedger();
        else if (FormRegister::isRegister(ReportPurpose))
            shown = viewFormRegister();
        else if (ReportPurpose == QLatin1String("DateWiseTrialBal") || ReportPurpose == QLatin1String("LedgerNeg"))
            shown = viewLedgerRun();
        else if (isAuditRegister(ReportPurpose))
            shown = viewAuditRegister();
        else if (ReportPurpose == QLatin1String("PurSaleCheckList"))
            shown = viewCheckList();
        else if (ReportPurpose == QLatin1String("Merge Code") || ReportPurpose == QLatin1String("Merge ItemData"))
            shown = viewMerge();
        busy_.reset();
        return shown;
    } catch (const DbError &e) {
        failure = failureWords(e, Doing::ShowingReport);
    } catch (const ReportError &e) {
        failure = e.message();
    } catch (const FormulaError &e) {
        failure = e.message();
    } catch (const std::exception &e) {
        failure = QString::fromLocal8Bit(e.what());
    }
    // The locks are locals of the view methods, so they were destroyed as the exception left those
    // methods, before the message waits for the operator. The hourglass is a member and has to be
    // dropped by hand.
    busy_.reset();
    msgBox(QStringLiteral("The report could not be prepared:\n") + failure, Msg::Critical, Title);
    return false;
}

// The viewer is given this window as its ReportOpener, so ReportName must be set before the call.
void FrmReport1::showKey(const QString &key, WorkTableLock *lock)
{
    ReportName = key;
    busy_.reset();
    showReport(*this, this, lock);
}

// Always gives false, so a view method can show its message and leave in one return statement. A
// plain OkOnly message has no title; OkOnly joined with an icon is another value and gets the
// usual one.
bool FrmReport1::refuse(const QString &message, TextBox *focus, int style)
{
    busy_.reset();
    msgBox(message, style, style == Msg::OkOnly ? QString() : Title);
    if (focus)
        focus->setFocus();
    return false;
}

bool FrmReport1::viewGroupwiseBal()
{
    // FinalRepo stays this workstation's from the emptying until the report has read it.
    WorkTableLock lock(master_, MasterDbName, {QStringLiteral("FinalRepo")});
    // No message here: the method just ends, and CmdView_Click clears the hourglass.
    if (!lock.held())
        return false;
    const GroupwiseBalance::Outcome out =
        GroupwiseBalance::Fill_Groupwise_Balance(master_, year_, MasterDbName, Check1->value() == 1,
                                                 YearContext::current().plAuto);
    // Missing inventory is only reported. The statement was still filled and is shown after the
    // message.
    if (out.inventoryMissing) {
        busy_.reset();
        msgBox(GroupwiseBalance::inventoryMissingMessage(), Msg::Information);
    }
    showKey(QStringLiteral("GroupwiseBal"), &lock);
    lock.release();
    return true;
}

bool FrmReport1::viewPartywiseLedger()
{
    // The viewer reads the ledgers as they stand: nothing to prepare.
    showKey(QStringLiteral("PartywiseLedger"), nullptr);
    return true;
}

// Lists the bills of one tax form for all or for selected parties. The code is checked before the
// parties are asked for, so the operator does not tick a list only to be refused afterwards.
bool FrmReport1::viewFormRegister()
{
    TextBox *code = txt(3);
    if (code->text().trimmed().isEmpty())
        return refuse(QStringLiteral("Plz Fill Tax Code..."), code, Msg::OkOnly);
    // The form as the box names it now, not as an earlier Enter left the id: a code
    // of no form would list the lines that carry none.
    const QString formId =
        Get_Field_Value(QStringLiteral("FormMast"), year_, QStringLiteral("Code"), code->text().trimmed(), QStringLiteral("Autotrno"));
    if (idOf(formId) == 0)
        return refuse(QStringLiteral("Tax Code \"") + code->text().trimmed()
                          + QStringLiteral("\" is not in the Form Master. Type a tax form's code, or F10 to pick one."),
                      code, Msg::Information);
    // The labels are set from the id just found, so the name on the window is that of the form
    // listed, even if the code was typed without Enter.
    lblTaxAuto->setText(formId);
    lblTaxName->setText(Get_Field_Value(QStringLiteral("FormMast"), year_, QStringLiteral("Autotrno"), formId, QStringLiteral("Name")));

    if (SelectionMark.isEmpty())
        return refuse(LookupKinds::noMarkMessage(), nullptr, Msg::Critical);
    if (OptPartySel->value()) {
        // The party lookup reads RepSub: 5 lists the parties of purchase bills and 6 those of sale
        // bills. The menu's value is overwritten, which load has already used by then.
        RepSub = FormRegister::partyLookupRepSub(ReportPurpose);
        if (!openLookup(FrmReportRules::multiSelect(QStringLiteral("PartyHelp")), this)) {
            busy_.reset();
            return false;
        }
    } else {
        // FormPosting keeps only marked parties, so All means marking each row of Master, not
        // leaving the mark out.
        FrmReportRules::markEveryRow(year_, QStringLiteral("Master"), SelectionMark);
    }

    // Ledger stays this workstation's from the emptying until the report has read it.
    WorkTableLock lock(master_, MasterDbName, {QStringLiteral("Ledger")});
    // Taken only after the parties are chosen, so an open lookup does not keep other workstations
    // from their reports.
    if (!lock.held())
        return false;
    FormRegister::Inputs in;
    in.reportPurpose = ReportPurpose;
    in.mark = SelectionMark;
    in.taxAuto = idOf(formId);
    in.from = DTPicker5->value();
    in.to = DTPicker6->value();
    in.yearDb = YearDb;
    in.masterDbName = MasterDbName;
    FormRegister::FormPosting(master_, year_, in);

    // One report serves the four registers; each shows its own columns.
    const FormRegister::Look look = FormRegister::lookOf(ReportPurpose);
    ReportDesigner &d = ProgramReports::registry().designer(QStringLiteral("RecFormPen"));
    d.setText(QStringLiteral("Text9"), look.title);
    // Each object is set either way, hidden or shown. Only hiding would leave the columns of one
    // register hidden in the next, because the four share this designer.
    for (const char *o : {"Text10", "Text11"})
        d.setObjectSuppress(QString::fromLatin1(o), look.hideFormColumns);
    d.setObjectSuppress(QStringLiteral("Text14"), look.hideFormAmountHead);
    for (const char *o : {"BillAmt1", "SumofBillAmt1", "SumofBillAmt2"})
        d.setObjectSuppress(QString::fromLatin1(o), look.hideBillAmounts);
    showKey(QStringLiteral("RecFormPen"), &lock);
    lock.release();
    return true;
}

// Checks the boxes, asks about the delete, runs the merge and clears the group when it was made.
// The ledger and the item merge differ only in the controls and words picked at the top.
bool FrmReport1::viewMerge()
{
    const bool ledgers = ReportPurpose == QLatin1String("Merge Code");
    TextBox *oldBox = txt(ledgers ? 6 : 9);
    TextBox *newBox = txt(ledgers ? 7 : 8);
    Label *oldId = ledgers ? oldAuto : OldItemAuto;
    Label *newId = ledgers ? newAuto : NewItemAuto;
    const QString select = ledgers ? QStringLiteral("Please Select Ledger Code....") : QStringLiteral("Please Select Item Code....");
    // A box of blanks counts as filled, as the operator typed it.
    if (oldBox->text().isEmpty())
        return refuse(select, oldBox, Msg::Information);
    if (newBox->text().isEmpty())
        return refuse(select, newBox, Msg::Information);
    // The labels hold "0" until a code is found, so this also stops a View where neither code was
    // looked up. If only one is still 0, merge refuses it, as it takes no id below 1.
    if (oldId->text() == newId->text())
        return refuse(ledgers ? QStringLiteral("Please Select proper ledger code....")
                              : QStringLiteral("Please Select proper Item code...."),
                      ledgers ? newBox : oldBox, Msg::Information);

    CodeMerge::Request r;
    r.kind = ledgers ? CodeMerge::Kind::Ledger : CodeMerge::Kind::Item;
    r.oldId = idOf(oldId->text());
    r.newId = idOf(newId->text());
    // Asked before the merge, which then does all of it or nothing.
    if ((ledgers ? chkDelete : Check2)->value() == 1) {
        // The hourglass is dropped for the question and set again after it. Answering No does not
        // stop the merge: it goes on with deleteOld false, and the old row stays with its figures
        // set to 0.
        busy_.reset();
        r.deleteOld = msgBox(QStringLiteral("Are you Sure..... ? "), Msg::Question | Msg::YesNo) == Msg::Yes;
        busy_ = std::make_unique<Hourglass>();
    }
    const YearContext context = YearContext::current();
    r.user = context.user;
    r.companyNo = CompNo;
    r.ownEntryId = entryId_;
    const CodeMerge::Outcome out = CodeMerge::merge(master_, year_, r);
    busy_.reset();
    if (!out.done) {
        // No message means that the administrator gate has already told the operator.
        if (!out.message.isEmpty())
            msgBox(out.message, Msg::Information, Title);
        return false;
    }
    // With boxes emptied and ids back to 0, pressing View again is refused at the first test and
    // does not repeat a merge whose old row may be gone.
    oldBox->clear();
    newBox->clear();
    oldId->setText(QStringLiteral("0"));
    newId->setText(QStringLiteral("0"));
    (ledgers ? lblOldLedgerName : OldItemName)->clear();
    (ledgers ? lblNewLedgerName : NewItemName)->clear();
    msgBox(ledgers ? QStringLiteral("Code Merging Successfuly....") : QStringLiteral("Item Code Merging Successfuly...."),
           Msg::Information, Title);
    return true;
}

// Gives a picker's date as text, by the picker's name. A name that is no picker gives an invalid
// date from controlDate, and so an empty string here.
QString FrmReport1::controlText(const QString &name) const
{
    const QDate d = controlDate(name);
    return d.isValid() ? DateCheckingObject::text(d) : QString();
}

QDate FrmReport1::controlDate(const QString &name) const
{
    if (const DatePicker *p = find<DatePicker>(name))
        return p->value();
    return {};
}

// Posts the period for the trial balance, the negative register and the audit registers. The
// caller creates the lock and keeps it, because the posted rows must still be there when the
// report reads them; on false the hourglass is already gone.
bool FrmReport1::postPeriod(WorkTableLock &lock, const QDate &from, const QDate &to, bool auditRegister)
{
    if (!lock.held()) {
        busy_.reset();
        return false;
    }
    // Built anew for each run from the current context, so nothing but the engine itself is
    // carried from one View to the next. Only the period comes from the window.
    PostingInputs in = PostingInputs::fromContext(PostingInputs::Mode::SecondReport, YearContext::current());
    in.fromDate = from;
    in.toDate = to;
    // Made on first use and kept with the window, so views that post nothing never create it.
    if (!engine_)
        engine_ = std::make_unique<LedgerPostingEngine>(master_, year_);
    if (!(auditRegister ? engine_->Audit_Posting(in) : engine_->Ledger_Posting(in))) {
        busy_.reset();
        return false;  // the operator was told; the work tables are empty
    }
    return true;
}

// Posts the bills of the period into Ledger and shows one of the audit layouts. The look decides
// which report is used and which of its two kinds of settings apply.
bool FrmReport1::viewAuditRegister()
{
    const QDate from = DTPicker7->value();
    const QDate to = DTPicker8->value();
    // Ledger stays this workstation's from the emptying until the report has read it.
    WorkTableLock lock(master_, MasterDbName, {QStringLiteral("Ledger")});
    if (!postPeriod(lock, from, to, true))
        return false;

    // One designer serves purchases and sales: each run sets everything it shows.
    const AuditLook look = auditLookOf(ReportPurpose, from, to);
    ReportDesigner &d = ProgramReports::registry().designer(look.reportName);
    ReportBinding::setCompanyLines(d);
    d.setText(QStringLiteral("Title"), look.title);
    // An empty amount field marks the layout with a bill number heading and side notes. The other
    // kind prints one chosen amount.
    if (look.amountField.isEmpty()) {
        d.setText(QStringLiteral("BillNoHeading"), look.billNoHeading);
        for (const char *o : {"SideNote1", "SideNote2"})
            d.setObjectSuppress(QString::fromLatin1(o), !look.sideNotesShown);
    } else {
        // The same field goes to the report and to its subreport, so the summary adds up the
        // amount that the lines show. Changing one alone would make the two disagree.
        ReportBinding::setFormula(d, 4, look.amountField);
        ReportBinding::setFormula(d.openSubreport(QStringLiteral("PurAuditSum.rpt")), 1, look.amountField);
        d.setText(QStringLiteral("TotalCaption"), look.totalCaption);
    }
    showKey(look.reportName, &lock);
    lock.release();
    return true;
}

// Marks the accounts of the check list, for View and for the Excel export alike. False means that
// the caller must stop: either there was no mark and the operator was told, or he cancelled the
// lookup.
bool FrmReport1::markCheckListAccounts()
{
    if (SelectionMark.isEmpty())
        return refuse(LookupKinds::noMarkMessage(), nullptr, Msg::Critical);
    if (OptSel->value()) {
        // The purchase or sales accounts of the menu's RepSub; a cancel ends here.
        if (!openLookup(FrmReportRules::multiSelect(QStringLiteral("PartyHelp")), this)) {
            busy_.reset();
            return false;
        }
        return true;
    }
    // One statement: no other workstation reads the ledgers half marked.
    FrmReportRules::markEveryRow(year_, QStringLiteral("Master"), SelectionMark);
    return true;
}

// The report reads the bills itself through its selection formula, so nothing is posted and no
// work table is locked.
bool FrmReport1::viewCheckList()
{
    if (!markCheckListAccounts())
        return false;
    ReportDesigner &d = ProgramReports::registry().designer(QStringLiteral("PurSaleCheckList"));
    // The amount box goes through checkListAmount here and in the export, so the same text gives
    // the same lower limit on paper and in the workbook.
    for (const ReportField &f : checkListFields(DTPicker9->value(), DTPicker10->value(), checkListAmount(txt(4)->text())))
        ReportBinding::setFormula(d, f.number, f.text);
    d.setText(QStringLiteral("Title"), checkListTitle(RepSub));
    // The accounts must be marked by now, because the formula is made from the same mark.
    d.setRecordSelectionFormula(checkListSelection(OptSel->value(), SelectionMark));
    showKey(QStringLiteral("PurSaleCheckList"), nullptr);
    return true;
}

// Writes the purchase and sales check list to a workbook and returns true only when the export
// says it was written. A cancelled selection skips the export and returns false without a message.
bool FrmReport1::cmdEXCEL_Click()
{
    if (ReportPurpose != QLatin1String("PurSaleCheckList"))
        return false;
    bool written = false;
    try {
        busy_ = std::make_unique<Hourglass>();
        if (markCheckListAccounts()) {
            const QDate from = DTPicker9->value();
            const QDate to = DTPicker10->value();
            // Must come before the layout below, which is given WorkSql as the statement to read.
            WorkSql = CheckListWorkbook::query(RepSub, SelectionMark, from, to, checkListAmount(txt(4)->text()));
            // The site carries the program's folder and two callbacks: the first drops the
            // hourglass when the export needs the screen, the second puts a statement that the
            // export changed back into WorkSql.
            ExportSite site{QCoreApplication::applicationDirPath(), [this] { busy_.reset(); },
                            [](const QString &sql) { WorkSql = sql; }};
            site.askBeforeReplacing = true;
            written = Excel_Export_Frame(year_, CheckListWorkbook::layout(RepSub, CompName, from, to, WorkSql), site);
        }
    } catch (const DbError &e) {
        // A marking that failed: nothing is exported.
        busy_.reset();
        msgBox(e.words(), Msg::Critical, Title);
    }
    busy_.reset();
    return written;
}
