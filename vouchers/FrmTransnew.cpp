/*
 * Runs the voucher window: browsing, finding, viewing and printing stored vouchers, and the header
 * part of adding one. CurrentId names the voucher in hand; Reload_Current_Voucher() opens its row
 * into HeaderRs, showHeaderRow() builds a VoucherShown from it, and showOnControls() puts that on
 * the boxes and the grid. An Add starts by reserving a mast_tra row under a lock; the leave checks
 * then fill the header and draw a number, and abandonAdd() takes row, adjustments and number back.
 * FormMode is empty while browsing and "ADD" while the leave checks apply.
 */
#include "FrmTransnew.h"

#include "common/PressWords.h"
#include "common/FormColors.h"
#include "common/FormState.h"
#include "common/Gates.h"
#include "common/Globals.h"
#include "common/ReadAgain.h"
#include "common/SqlLiterals.h"
#include "common/YearContext.h"
#include "lookup/LookupHandover.h"
#include "masters/LedMasOnLine.h"
#include "platform/MessageLayer.h"
#include "platform/NumberFormat.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/Frame.h"
#include "platform/controls/GridColumn.h"
#include "platform/controls/KeyCodes.h"
#include "platform/controls/Label.h"
#include "platform/controls/LineGrid.h"
#include "platform/controls/MaskedDateBox.h"
#include "platform/controls/NumericBox.h"
#include "platform/controls/PictureButton.h"
#include "platform/controls/TabControl.h"
#include "platform/controls/TextBox.h"
#include "platform/db/DbError.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportRegistry.h"
#include "reports/ProgramReports.h"
#include "reports/RepForm.h"
#include "common/DocumentSave.h"
#include "vouchers/BillAdjustments.h"
#include "vouchers/FrmTransLocate.h"
#include "vouchers/SingleLineRules.h"
#include "vouchers/VoucherCallPoints.h"
#include "vouchers/VoucherHeader.h"
#include "vouchers/VoucherLookups.h"
#include "vouchers/VoucherQueries.h"
#include "vouchers/VoucherStore.h"
#include "vouchers/VoucherTypes.h"
#include "platform/ServerWait.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QTimer>

namespace {

const QString Title = QStringLiteral("Velmor Technology");
const QColor FocusBack(217, 214, 254);

// Holds the wait cursor for a scope and pops it again on an early return or an exception.
struct BusyCursor {
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

// The line grid's columns: caption, width in twips (0: the grid's own), alignment,
// shown, the most characters typed (0: no limit).
struct LineColumn {
    const char *caption;
    int width;
    GridColumn::Alignment alignment;
    bool visible;
    int maxLength;
};
using A = GridColumn::Alignment;
// The position in this table is the VoucherLines column number, so a row moved here without its
// constant would put captions over the wrong values. The bank columns have width 0 because
// applyBankColumns() sets theirs. The hidden columns at the end still travel with the line's data.
const LineColumn LineColumns[VoucherLines::ColumnCount] = {
    {"Tr. No", 1500, A::General, true, 0},       {"A/C Code", 1700, A::Left, true, 0},
    {"A/C Name", 3500, A::Left, true, 0},        {"Amount", 1200, A::Right, true, 0},
    {"CR \n / DB", 700, A::Center, true, 1},     {"Closing Bal", 1600, A::Right, true, 0},
    {"Trans. Desc", 3500, A::Left, true, 0},     {"PayMode Y/N", 1200, A::Left, false, 1},
    {"Bank Name", 0, A::Left, true, 0},          {"Branch Name", 0, A::Left, true, 0},
    {"Cheque No.", 0, A::Left, true, 0},         {"ID", 0, A::General, false, 0},
    {"bank_DATE", 0, A::General, false, 0},      {"bank_FLG", 0, A::General, false, 0},
    {"bankto_DATE", 0, A::General, false, 0},    {"bankto_FLG", 0, A::General, false, 0},
    {"SR NO", 0, A::General, false, 0},
};

}  // namespace

// The result of exec() is not passed on: a cancelled dialog gives empty criteria, which
// findClick() takes as no search.
std::function<LocateChecks::Criteria(Connection &, QWidget *)> FrmTransnew::showLocate = [](Connection &year,
                                                                                            QWidget *parent) {
    FrmTransLocate dialog(year, parent);
    dialog.exec();
    return dialog.criteria();
};
// Gives back the code of the ledger saved in the dialog. Help_Proc() uses it in place of a pick
// from the list.
std::function<QString(Connection &, Connection &, QWidget *)> FrmTransnew::showQuickLedger =
    [](Connection &master, Connection &year, QWidget *parent) {
    LedMasOnLine dialog(master, year, parent);
    dialog.exec();
    return dialog.savedCode();
};
std::function<void(const ReportOpener &, QWidget *)> FrmTransnew::showReport =
    [](const ReportOpener &opener, QWidget *parent) { RepForm::showReport(opener, parent); };

void FrmTransnew::buildControls()
{
    Label20 = add<Label>(QStringLiteral("Label20"));
    Label20->setText(QString::fromLatin1(DesignTitle));
    Label20->setTag(QStringLiteral("T"));
    Label20->setAlignment(Qt::AlignCenter);
    QFont titleFont = Label20->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(12);
    Label20->setFont(titleFont);
    Label20->setGeometryTwips(0, 0, 11900, 450);

    // One counter serves boxes and buttons, but a button adds 100 to it, so the buttons come after
    // the boxes in tab order. The four paging buttons take 100 to 103, and the type box made after
    // them gets 4.
    int tab = 0;
    auto button = [&](const char *name, const char *caption, QWidget *frame, int left, int top, int width) {
        auto *b = add<CommandButton>(QString::fromLatin1(name), frame);
        b->setText(QString::fromUtf8(caption));
        b->setGeometryTwips(left, top, width, 400);
        b->setTabIndex(100 + tab++);
        return b;
    };
    auto label = [&](const char *name, const char *caption, QWidget *frame, int left, int top, int width,
                     int index = -1) {
        auto *l = add<Label>(QString::fromLatin1(name), frame, index);
        l->setText(QString::fromUtf8(caption));
        l->setGeometryTwips(left, top, width, 300);
        return l;
    };

    // Paging.
    FrameNavigation = add<Frame>(QStringLiteral("FrameNavigation"));
    FrameNavigation->setGeometryTwips(100, 480, 11700, 560);
    BtnFirst = button("BtnFirst", "&First", FrameNavigation, 100, 100, 1100);
    BtnPrev = button("BtnPrev", "&Previous", FrameNavigation, 1250, 100, 1100);
    BtnNext = button("BtnNext", "&Next", FrameNavigation, 2400, 100, 1100);
    BtnLast = button("BtnLast", "&Last", FrameNavigation, 3550, 100, 1100);
    BtnRefresh = add<PictureButton>(QStringLiteral("BtnRefresh"), FrameNavigation);
    BtnRefresh->setPicture(style()->standardIcon(QStyle::SP_BrowserReload));
    BtnRefresh->setGeometryTwips(4750, 100, 500, 400);
    Label4 = label("Label4", "", FrameNavigation, 5500, 150, 4000);

    // Header.
    Frame4 = add<Frame>(QStringLiteral("Frame4"));
    Frame4->setGeometryTwips(100, 1080, 11700, 1700);
    // Registers the box under its index, which is how Text1(index) finds it later. A maxLength of
    // 0 would leave the length unlimited.
    auto box = [&](int index, int left, int top, int width, int maxLength) {
        TextBox *t = add<TextBox>(QStringLiteral("Text1"), Frame4, index);
        t->setGeometryTwips(left, top, width, 330);
        if (maxLength > 0)
            t->setMaxLength(maxLength);
        t->setTabIndex(tab++);
        text_.insert(index, t);
        return t;
    };
    label("Label3", "Tran Type", Frame4, 100, 150, 1000);
    box(0, 1150, 120, 600, 2);
    label("Label5", "Document Type", Frame4, 1900, 150, 1500);
    box(1, 3400, 120, 600, 2);
    label("Label12", "F10", Frame4, 4050, 150, 400, 0);
    label("Label6", "Tran No", Frame4, 4550, 150, 800);
    MyTrno = add<NumericBox>(QStringLiteral("MyTrno"), Frame4);
    MyTrno->setDecimals(0);
    MyTrno->setGeometryTwips(5350, 120, 1200, 330);
    MyTrno->setTabIndex(tab++);
    label("Label8", "Tran Date", Frame4, 6700, 150, 1000);
    // With a blank as prompt, an empty date has the same form as the text the date checks write
    // back when they refuse one.
    date_ = add<MaskedDateBox>(QStringLiteral("MaskEdBox1"), Frame4, 0);
    date_->setPromptChar(u' ');
    date_->setGeometryTwips(7700, 120, 1300, 330);
    date_->setTabIndex(tab++);
    DayName = label("DayName", "", Frame4, 9100, 150, 1500);
    Label7 = label("Label7", "Ledger Code", Frame4, 100, 550, 1300);
    box(2, 1450, 520, 1500, 20);
    ledgerHint_ = label("Label12", "F10", Frame4, 3000, 550, 400, 1);
    lblLedgerName = label("lblLedgerName", "", Frame4, 3450, 550, 3750);
    label("Label10", "Tran.  Amt.", Frame4, 7300, 550, 1000);
    MyNumAmt = add<NumericBox>(QStringLiteral("MyNumAmt"), Frame4);
    MyNumAmt->setGeometryTwips(8350, 520, 1500, 330);
    MyNumAmt->setTabIndex(tab++);
    Label9 = label("Label9", "0.00", Frame4, 9950, 550, 1650);
    Label9->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label("Label11", "Tran. Desc.", Frame4, 100, 950, 1100);
    box(4, 1150, 920, 10400, 255);
    Label1 = label("Label1", "", Frame4, 100, 1330, 9000);

    // Lines and the bill page.
    Frame3 = add<Frame>(QStringLiteral("Frame3"));
    Frame3->setGeometryTwips(100, 2820, 11700, 4700);
    SSTab1 = add<TabControl>(QStringLiteral("SSTab1"), Frame3);
    SSTab1->setGeometryTwips(100, 100, 11500, 4150);
    SSTab1->setTabIndex(tab++);
    // The pages change by F5, Ctrl+Tab and the bill page's own buttons: Enter and Tab go
    // from the narration into the line grid, not onto the tab strip.
    SSTab1->setTabStop(false);
    QWidget *linesPage = SSTab1->addPage(QStringLiteral("Transaction Details"));
    QWidget *billPage = SSTab1->addPage(QStringLiteral("Bill Details"));
    TDB1 = add<LineGrid>(QStringLiteral("TDB1"), linesPage);
    TDB1->setGeometryTwips(50, 50, 11300, 3250);
    TDB1->setTabIndex(tab++);
    Label2 = add<Label>(QStringLiteral("Label2"), linesPage);
    Label2->setText(QStringLiteral("Total : "));
    Label2->setGeometryTwips(7000, 3350, 4000, 300);
    TDB2 = add<LineGrid>(QStringLiteral("TDB2"), billPage);
    TDB2->setGeometryTwips(50, 50, 11300, 3050);
    TDB2->setTabIndex(tab++);
    Command1 = button("Command1", "Save &Bill Ag.", billPage, 50, 3200, 1700);
    Command2 = button("Command2", "Cance&l Bill Ag.", billPage, 1850, 3200, 1700);
    buildBillPage(billPage);
    Label19 = add<Label>(QStringLiteral("Label19"), Frame3);
    Label19->setText(QStringLiteral("<F6> Copy Prev. Record <F4> Copy Main Trans. Desc <F5> Change Entry Page"));
    Label19->setGeometryTwips(100, 4300, 11500, 300);

    // Commands.
    Frame2 = add<Frame>(QStringLiteral("Frame2"));
    Frame2->setGeometryTwips(100, 7560, 11700, 600);
    BtnAdd = button("BtnAdd", "&Add", Frame2, 100, 100, 1200);
    BtnEdit = button("BtnEdit", "&Edit", Frame2, 1380, 100, 1200);
    BtnSave = button("BtnSave", "&Save", Frame2, 2660, 100, 1200);
    BtnDelete = button("BtnDelete", "&Delete", Frame2, 3940, 100, 1200);
    BtnCancel = button("BtnCancel", "&Cancel", Frame2, 5220, 100, 1200);
    BtnList = button("BtnList", "&Find", Frame2, 6500, 100, 1200);
    btnView = button("btnView", "&View", Frame2, 7780, 100, 1200);
    BtnPrint = button("BtnPrint", "P&rint", Frame2, 9060, 100, 1200);
    BtnExit = button("BtnExit", "E&xit", Frame2, 10340, 100, 1200);

    // These two boxes share one colouring. The text boxes below get the focus colour here too, but
    // turn white in their own leave methods, which run the checks as well.
    for (EditBox *b : std::initializer_list<EditBox *>{date_, MyNumAmt}) {
        connect(b, &EditBox::gotFocus, this, [b] {
            b->setBackColor(FocusBack);
            Select_Active_Text();
        });
        connect(b, &EditBox::lostFocus, this, [b] { b->setBackColor(Qt::white); });
    }
    for (int i : {0, 1, 2, 4}) {
        TextBox *t = Text1(i);
        connect(t, &TextBox::gotFocus, this, [t] {
            t->setBackColor(FocusBack);
            Select_Active_Text();
        });
        // Quotation marks are refused in the header texts. Letters become capitals except in box
        // 4, the narration: 'b' is 98, and 98 - 97 + 65 gives 66, 'B'.
        connect(t, &TextBox::keyPress, this, [i](int &key) {
            if (key == '\'' || key == '"')
                key = 0;
            else if (i != 4 && key >= 'a' && key <= 'z')
                key = key - 'a' + 'A';
        });
        connect(t, &TextBox::keyDown, this, [this, i](int &key, int) { headerBoxKeyDown(i, key); });
    }
    // The widget that has the focus now is handed over as the destination, so that each method can
    // let a move to Cancel pass without a check.
    connect(Text1(0), &TextBox::lostFocus, this, [this] { typeBoxLeft(QApplication::focusWidget()); });
    connect(Text1(1), &TextBox::lostFocus, this, [this] { bookBoxLeft(QApplication::focusWidget()); });
    connect(Text1(2), &TextBox::lostFocus, this, [this] { ledgerBoxLeft(QApplication::focusWidget()); });
    connect(Text1(4), &TextBox::lostFocus, this, [this] { narrationBoxLeft(QApplication::focusWidget()); });
    // The date's work is split over two signals. This one can hold the focus in the box and draws
    // the voucher number; the lostFocus handler tidies the text and looks for a voucher of the
    // same day.
    connect(date_, &EditBox::validate, this, [this](bool &cancel) {
        if (!dateBoxValidate(QApplication::focusWidget()))
            cancel = true;
    });
    connect(date_, &EditBox::lostFocus, this, [this] { dateBoxLeft(QApplication::focusWidget()); });
    connect(date_, &EditBox::keyDown, this, [this](int &key, int) {
        if (key == KeyCode::Return) {
            key = 0;
            dateBoxEnter();
        }
    });
    connect(MyNumAmt, &EditBox::lostFocus, this, [this] { amountBoxLeft(); });
    connect(MyNumAmt, &EditBox::keyDown, this, [](int &key, int) {
        if (key == KeyCode::Return) {
            key = 0;
            Form::sendTab();
        }
    });
    // The entry cycle tells its own failures.
    connect(BtnAdd, &QPushButton::clicked, this, [this] { addClick(); });
    connect(BtnCancel, &QPushButton::clicked, this, [this] { cancelClick(); });
    connect(this, &Form::keyDown, this, [this](int &key, int) {
        if (key == KeyCode::F9) {
            key = 0;
            showCalculator();
            // When the bill page is open, the calculator gives the focus back to its grid, so the
            // operator goes on in the bill list.
            if (SSTab1->tab() == 1 && TDB2->isEnabled())
                TDB2->setFocus();
        }
    });
    setEscapeLeaves({}, [this] { escapePressed(); });
    // Nor is the window closed in an Add or Edit: Save or Cancel ends it first, and
    // gives back the reserved row and number, or puts the voucher back.
    setEntryUnderWay([this] { return entry_->entering(); });
    // A save of the entry found gone in is found out before any box is checked.
    setBeforeBoxCheck([this] { return !(PressWords::focusGoesToSave() && entry_->foundBeforeCheck()); });
    // Add is disabled during an entry, so coming back from a lookup or message then leaves the
    // focus where it was. While browsing, the focus goes to Add.
    connect(this, &Form::activated, this, [this] {
        if (BtnAdd->isEnabled())
            BtnAdd->setFocus();
    });
    connect(SSTab1, &TabControl::click, this, [this](int previous) { tabClicked(previous); });
    // The browsing buttons go through runStep(), which tries a failed step once more on the
    // voucher in hand before it tells the failure.
    connect(BtnFirst, &QPushButton::clicked, this, [this] { runStep([this] { firstClick(); }); });
    connect(BtnPrev, &QPushButton::clicked, this, [this] { runStep([this] { previousClick(); }); });
    connect(BtnNext, &QPushButton::clicked, this, [this] { runStep([this] { nextClick(); }); });
    connect(BtnLast, &QPushButton::clicked, this, [this] { runStep([this] { lastClick(); }); });
    connect(BtnRefresh, &QPushButton::clicked, this, [this] { runStep([this] { refreshClick(); }); });
    connect(BtnList, &QPushButton::clicked, this, [this] { runStep([this] { findClick(); }); });
    connect(btnView, &QPushButton::clicked, this, [this] { runStep([this] { viewClick(); }); });
    connect(BtnPrint, &QPushButton::clicked, this, [this] { runStep([this] { printClick(); }); });
    // An enabled Save means an entry is under way, and the window then stays open. escapePressed()
    // applies the same test.
    connect(BtnExit, &QPushButton::clicked, this, [this] {
        if (!BtnSave->isEnabled())
            reject();
    });
}

// Sets the window up in browsing state. The grid gets its columns before the data is read, because
// showing a voucher changes some of them. When the read fails the message is shown here, loaded_
// stays false, and showEvent() closes the window.
void FrmTransnew::formLoad()
{
    TDB1->show();
    TDB2->hide();
    Set_Form_Colors(this, true, false, false, nullptr, true);
    SSTab1->setTab(0);
    SSTab1->setTabEnabled(1, false);
    // Centred in the free area of the screen and then moved 14 pixels down, as 220 / 15 is cut to
    // a whole number. A window 600 high in an area of 1000 starts at 200 + 14 = 214.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2 + 220 / 15);
    }
    Label9->show();
    Label1->hide();
    FormMode.clear();
    FieldChecks = true;
    BtnAddRight = true;
    BtnSaveRight = false;
    BtnCancelRight = false;
    BtnExitRight = true;
    // The grid's columns first: every show sets some of them.
    lines_ = VoucherLines::emptyRows();
    Layout_Grid1();
    try {
        Db_Load();
        // Without a header row there is nothing to edit, delete, view or find, so those rights go
        // together. Add keeps its right.
        const bool any = HeaderRs.recordCount() > 0;
        BtnEditRight = any;
        BtnDeleteRight = any;
        BtnViewRight = any;
        BtnListRight = any;
        if (any) {
            Fill_Entry();
            CurrentKey = HeaderRs.value(QStringLiteral("autotrno")).toString();
            ShownId = CurrentId;
        } else {
            // No header row at all: none keyed.
            keyedCount_ = 0;
            Initialize_Grid1();
        }
        Set_Nav_Buttons(HeaderRs, this);
        // Set as the last step of the block, so a failure in any step above leaves it false.
        loaded_ = true;
    } catch (const DbError &e) {
        msgBox(e.words(), Msg::Information, Title);
    }
    // Runs after a failed load too, so the boxes are locked whichever way the block ended.
    Entry_NotAllow();
    BtnAdd->setEnabled(true);
    BtnSave->setEnabled(false);
    BtnCancel->setEnabled(false);
}

// The close is handed to ServerWait::later and not done within the show event, which is still
// being handled at this point.
void FrmTransnew::showEvent(QShowEvent *event)
{
    Form::showEvent(event);
    if (!loaded_)
        ServerWait::later(this, [this] { reject(); });
}

void FrmTransnew::Db_Load()
{
    // Only when a ledger has no balance: the update scans the whole table, and run
    // on every opening it waits on (and deadlocks with) other workstations' saves.
    if (year_.scalar(QStringLiteral("SELECT COUNT(*) FROM MASTER WHERE CL_BAL IS NULL")).toLongLong() > 0)
        year_.execute(QStringLiteral("UPDATE MASTER SET CL_BAL=0 WHERE CL_BAL IS NULL"));
    // Opened before a voucher is shown, since showHeaderRow() hands this set on to find the
    // voucher's book.
    DocsRs.open(QStringLiteral("select * from DocuMast order by code"), year_);
    // The adjustments an abandoned Add's bill page saved go back first, while its
    // keyed row still names them; then the row goes.
    VoucherStore::takeBackAbandonedLines(year_, YearContext::current());
    VoucherQueries::removeAbandonedReservations(year_);
    // Read after the clean-up, so a reservation just removed cannot be taken for the last voucher.
    // 0 stands for no voucher; the full header query is opened then, so that HeaderRs is an open
    // set even when it is empty.
    CurrentId = VoucherQueries::largestId(year_).value_or(0);
    HeaderRs.open(CurrentId != 0 ? VoucherQueries::headerById(CurrentId) : VoucherQueries::allHeaders(), year_);
    // With no voucher the grid shows one empty line, never lines that no header owns.
    lines_ = VoucherLines::emptyRows();
}

// Narrows HeaderRs to the one row of CurrentId and takes id and key from it. When the row is gone,
// CurrentId and CurrentKey keep their old values, so a caller has to look at recordCount() before
// it shows anything.
void FrmTransnew::Reload_Current_Voucher()
{
    HeaderRs.open(VoucherQueries::headerById(CurrentId), year_);
    if (HeaderRs.recordCount() == 0)
        return;
    HeaderRs.moveFirst();
    CurrentId = HeaderRs.value(QStringLiteral("id")).toLongLong();
    CurrentKey = HeaderRs.value(QStringLiteral("autotrno")).toString();
}

// Takes a copy of the header for the free functions to work on, such as Doc_Type, Type_chk and
// ::Clear_Entry. They change the copy, and the caller puts back the fields it wants. The lines and
// the state of the bank columns are not filled in here.
VoucherShown FrmTransnew::shownOnControls() const
{
    VoucherShown s;
    s.voucherKey = CurrentKey;
    s.id = CurrentId;
    s.type = Text1(0)->text();
    s.book = Text1(1)->text();
    s.ledgerCode = Text1(2)->text();
    s.ledgerName = lblLedgerName->text();
    s.narration = Text1(4)->text();
    s.date = date_->text();
    s.amount = MyNumAmt->text();
    s.number = MyTrno->text();
    s.balance = Label9->text();
    s.ledgerCaption = Label7->text();
    s.title = Label20->text();
    s.entryLetter = EntryLetter;
    s.debitHeader = IsDebitHeader;
    s.balanceShown = balanceShown_;
    s.recordCount = Label4->text();
    return s;
}

// The way back from a VoucherShown to the window. The type goes in first, because Entry_Setting()
// arranges the ledger box by it. It runs again near the end, so the arrangement for this type is
// what stands once the grid is refilled.
void FrmTransnew::showOnControls(const VoucherShown &s)
{
    CurrentKey = s.voucherKey;
    CurrentId = s.id;
    Text1(0)->setText(s.type);
    Text1(1)->setText(s.book);
    Entry_Setting(s.type);
    Text1(2)->setText(s.ledgerCode);
    lblLedgerName->setText(s.ledgerName);
    Text1(4)->setText(s.narration);
    date_->setText(s.date);
    MyNumAmt->setText(s.amount);
    MyTrno->setText(s.number);
    Label9->setText(s.balance);
    // lines_ has to be replaced before Initialize_Grid1(), which copies the grid's contents from
    // it.
    lines_ = s.lines;
    Initialize_Grid1();
    Label20->setText(s.title);
    EntryLetter = s.entryLetter;
    IsDebitHeader = s.debitHeader;
    balanceShown_ = s.balanceShown;
    Label9->setVisible(s.balanceShown);
    Label7->setText(s.ledgerCaption);
    applyBankColumns(s.bankColumns);
    Entry_Setting(s.type);
    // Comes after the grid is filled, because it writes into a grid row and would be overwritten
    // otherwise.
    applyLineSide(s);
    if (!s.recordCount.isEmpty())
        Label4->setText(s.recordCount);
}

void FrmTransnew::Fill_Entry()
{
    showHeaderRow(true);
}

// Shows the row HeaderRs stands on. The caller makes sure there is one. The lines may be handed
// over in `stored`; by default none are.
void FrmTransnew::showHeaderRow(bool freshCount, const VoucherLines::StoredShown *stored)
{
    Label1->clear();
    // Counting asks the server, so stepping from voucher to voucher reuses the count. It is taken
    // again when the caller asks for a fresh one or none is known yet. A known 0, as formLoad()
    // sets for an empty table, is not counted again.
    if (freshCount || !keyedCount_)
        keyedCount_ = VoucherQueries::keyedVoucherCount(year_);
    VoucherShown s = ::Fill_Entry(year_, HeaderRs, DocsRs, shownOnControls(), FormMode, *keyedCount_, stored);
    showOnControls(s);
    // Told after the voucher is on the window, so the operator sees which one has the unknown
    // book. The focus goes to the book box if it is open.
    if (s.bookMissing) {
        msgBox(QStringLiteral("Doc. Does not Exists..........."), Msg::Information, Title);
        if (Text1(1)->isEnabled())
            Text1(1)->setFocus();
    }
}

// Lets the free function of the same name empty a copy and puts the result in the boxes. The grid
// is redrawn from lines_ as it stands: showCurrent() empties lines_ before the call, and
// proposeNewVoucher() loads new lines after it.
void FrmTransnew::Clear_Entry()
{
    VoucherShown s = shownOnControls();
    ::Clear_Entry(s);
    Text1(0)->setText(s.type);
    Text1(1)->setText(s.book);
    Text1(2)->setText(s.ledgerCode);
    Text1(4)->setText(s.narration);
    date_->setText(s.date);
    MyTrno->setText(s.number);
    MyNumAmt->setText(s.amount);
    Label9->setText(s.balance);
    Initialize_Grid1();
}

// Rebuilds LineArray from lines_ and gives it to the grid. Typing not yet taken over into lines_
// is lost from the array by this. The grid gets a pointer, so LineArray has to live as long as the
// grid uses it.
void FrmTransnew::Initialize_Grid1()
{
    LineArray.clear();
    LineArray.resize(int(lines_.size()), VoucherLines::ColumnCount);
    for (int r = 0; r < int(lines_.size()); ++r)
        for (int c = 0; c < VoucherLines::ColumnCount; ++c)
            LineArray.setValue(r, c, lines_[size_t(r)][size_t(c)]);
    TDB1->setArray(&LineArray);
    TDB1->commitPendingEdit();
}

// Builds the columns from LineColumns. The count is set to 0 first, so a second call would replace
// the columns and not add another set. The rebind comes last, when the columns are complete.
void FrmTransnew::Layout_Grid1()
{
    Initialize_Grid1();
    TDB1->setColumnCount(0);
    for (int c = 0; c < VoucherLines::ColumnCount; ++c) {
        const LineColumn &d = LineColumns[c];
        GridColumn *col = TDB1->addColumn(QString::fromUtf8(d.caption));
        if (d.width > 0)
            col->setWidth(d.width);
        col->setAlignment(d.alignment);
        col->setVisible(d.visible);
        col->setMaxLength(d.maxLength);
    }
    // The closing balance is shown for the operator's information and takes no typing.
    TDB1->column(VoucherLines::ClosingBalance)->setLocked(true);
    TDB1->setAllowUpdate(true);
    TDB1->setMarqueeStyle(LineGrid::MarqueeStyle::HighlightCell);
    TDB1->reBind();
}

// Relies on bank name, branch and cheque number being neighbours in VoucherLines: BankName + 2 is
// the cheque number, which gets 1100. Hidden columns also go to width 0.
void FrmTransnew::applyBankColumns(bool shown)
{
    const int widths[3] = {2000, 1500, 1100};
    for (int i = 0; i < 3; ++i) {
        GridColumn *col = TDB1->column(VoucherLines::BankName + i);
        col->setVisible(shown);
        col->setWidth(shown ? widths[i] : 0);
    }
}

// Locks the window for browsing. Number and amount become read-only and leave the tab order. The
// ledger controls follow the type in box 0, hidden for MJ, so the voucher has to be on the window
// before this runs.
void FrmTransnew::Entry_NotAllow()
{
    for (int i : {0, 1, 2, 4})
        Text1(i)->setEnabled(false);
    date_->setEnabled(false);
    for (NumericBox *n : {MyNumAmt, MyTrno}) {
        n->setReadOnly(true);
        n->setTabStop(false);
    }
    SSTab1->setEnabled(false);
    const bool ledger = Text1(0)->text() != QLatin1String("MJ");
    Text1(2)->setVisible(ledger);
    lblLedgerName->setVisible(ledger);
    Label7->setVisible(ledger);
    ledgerHint_->setVisible(ledger);
}

// Opens the boxes for an entry, but is not the full reverse of Entry_NotAllow(): amount and number
// stay read-only, and whether the ledger box is visible is left to Entry_Setting().
void FrmTransnew::Entry_Allow()
{
    for (int i : {0, 1, 2, 4})
        Text1(i)->setEnabled(true);
    date_->show();
    date_->setEnabled(true);
    // The header amount follows the lines; it is never typed.
    MyNumAmt->setTabStop(true);
    SSTab1->setEnabled(true);
}

// Arranges the header for the type. The bank and cash types show the ledger controls; a journal
// hides them and takes the box out of the tab order. Another text, such as the empty type of a new
// entry, changes nothing.
void FrmTransnew::Entry_Setting(const QString &type)
{
    if (type == QLatin1String("BR") || type == QLatin1String("CR") || type == QLatin1String("BP")
        || type == QLatin1String("CP")) {
        MyNumAmt->setReadOnly(true);
        MyNumAmt->setTabStop(false);
        Label7->show();
        Text1(2)->show();
        lblLedgerName->show();
        ledgerHint_->show();
        Text1(2)->setEnabled(true);
        date_->show();
        // For BP the first grid column holds the cheque number, so its caption changes. The other
        // three types in this branch put the usual caption back.
        TDB1->column(VoucherLines::Number)
            ->setCaption(type == QLatin1String("BP") ? QStringLiteral("Cheque No.") : QStringLiteral("Tr.no"));
    } else if (type == QLatin1String("MJ")) {
        MyNumAmt->setReadOnly(true);
        MyNumAmt->setTabStop(false);
        Label7->hide();
        Text1(2)->hide();
        lblLedgerName->hide();
        // The F10 hint goes with its box.
        ledgerHint_->hide();
        Text1(2)->setTabStop(false);
    }
}

// Leaves Save and Cancel as the open buttons of an entry. The state of Save also tells Exit and
// escapePressed() that an entry is under way.
void FrmTransnew::Entry_Buttons(const QString &)
{
    BtnSave->setEnabled(true);
    BtnCancel->setEnabled(true);
    for (QWidget *b : std::initializer_list<QWidget *>{BtnAdd, BtnEdit, BtnDelete, btnView, BtnList, BtnPrint, BtnExit,
                                                      BtnPrev, BtnNext, BtnFirst, BtnLast})
        b->setEnabled(false);
}

// The common end of a paging step: gives Edit and Delete back, refreshes the buttons, and locks
// the ledger and amount boxes that showing a voucher may have opened.
void FrmTransnew::browseFinish()
{
    BtnDeleteRight = true;
    BtnEditRight = true;
    Set_Nav_Buttons(HeaderRs, this);
    Text1(2)->setEnabled(false);
    MyNumAmt->setEnabled(false);
    MyNumAmt->setTabStop(false);
}

// First and Previous switch together, as do Next and Last. The paging methods call this as their
// final step, after browseFinish(), so what the ids say about the two ends is what stands.
void FrmTransnew::setPaging(bool firstPrevious, bool nextLast)
{
    BtnFirst->setEnabled(firstPrevious);
    BtnPrev->setEnabled(firstPrevious);
    BtnNext->setEnabled(nextLast);
    BtnLast->setEnabled(nextLast);
}

// HeaderRs must hold a row. The key is set first because shownOnControls() copies it into the
// VoucherShown. The known voucher count is reused.
void FrmTransnew::showVoucherFromHeader()
{
    CurrentKey = HeaderRs.value(QStringLiteral("autotrno")).toString();
    showHeaderRow(false);
}

// Already on the first voucher, it says so and still reads the row again, so the window shows its
// present state. In an empty table CurrentId stays as it was, and the reload decides whether there
// is something to show.
void FrmTransnew::firstClick()
{
    const std::optional<long long> smallest = VoucherQueries::smallestId(year_);
    if (smallest && *smallest == CurrentId)
        msgBox(QStringLiteral("First Secord .."));
    else if (smallest)
        CurrentId = *smallest;
    Reload_Current_Voucher();
    if (HeaderRs.recordCount() > 0) {
        showVoucherFromHeader();
        FormMode.clear();
        browseFinish();
    } else {
        msgBox(QStringLiteral(" No Record Found !!!!"));
        Text1(2)->setEnabled(false);
        MyNumAmt->setEnabled(false);
    }
    Entry_NotAllow();
    setPaging(false, true);
}

// Asks for the largest id at each call, so a voucher added meanwhile by another workstation is
// reached. It shows no message when the last voucher is already there; nextClick() tells that
// itself.
void FrmTransnew::lastClick()
{
    BusyCursor busy;
    if (const std::optional<long long> largest = VoucherQueries::largestId(year_))
        CurrentId = *largest;
    Reload_Current_Voucher();
    if (HeaderRs.recordCount() > 0) {
        FormMode.clear();
        showVoucherFromHeader();
        browseFinish();
    } else {
        msgBox(QStringLiteral(" No Record Found !!!!"));
        Text1(2)->setEnabled(false);
        MyNumAmt->setEnabled(false);
    }
    Entry_NotAllow();
    setPaging(true, false);
}

void FrmTransnew::nextClick()
{
    // An empty table gives 0, which the comparison below takes as being at the end.
    const long long largest = VoucherQueries::largestId(year_).value_or(0);
    if (CurrentId >= largest) {
        msgBox(QStringLiteral("Last record .."));
        Reload_Current_Voucher();
    } else {
        const std::optional<long long> next = VoucherQueries::nextOrdinaryId(year_, CurrentId);
        if (!next) {
            // Only automatic journals or reservations follow: the last voucher.
            CurrentId = largest;
            lastClick();
            return;
        }
        // The query skips rows that are not ordinary vouchers. With ids 5, 6 and 9, where 6 is an
        // automatic journal, the step from 5 goes to 9.
        CurrentId = *next;
        Reload_Current_Voucher();
        if (HeaderRs.recordCount() > 0)
            showVoucherFromHeader();
    }
    browseFinish();
    Entry_NotAllow();
    // Compared with the largest id read at the start, so Next and Last go off as soon as the step
    // lands on it.
    if (CurrentId == largest)
        setPaging(true, false);
    else
        setPaging(true, true);
}

// An empty table is told in the count label without a message box, and the window is left locked.
void FrmTransnew::previousClick()
{
    const std::optional<long long> smallest = VoucherQueries::smallestId(year_);
    if (!smallest) {
        Label4->setText(QStringLiteral(" No Record Found !!!!"));
        browseFinish();
        Entry_NotAllow();
        return;
    }
    // One above the smallest id, or at it, the answer is known without a query. With a smallest id
    // of 3, the ids 4 and 3 both lead to 3; from 9 the query looks for the nearest ordinary
    // voucher below.
    if (CurrentId - 1 <= *smallest) {
        CurrentId = *smallest;
    } else {
        // None below: the smallest id, shown as the step by one would show it.
        CurrentId = VoucherQueries::previousOrdinaryId(year_, CurrentId).value_or(*smallest);
    }
    Reload_Current_Voucher();
    if (HeaderRs.recordCount() > 0)
        showVoucherFromHeader();
    browseFinish();
    Entry_NotAllow();
    if (*smallest == CurrentId)
        setPaging(false, true);
    else
        setPaging(true, true);
}

// Searches by the criteria of the locate dialog and shows the first row found. HeaderRs then holds
// the whole found set, not one row as after paging.
void FrmTransnew::findClick()
{
    if (HeaderRs.recordCount() == 0) {
        msgBox(QStringLiteral("No Records..."), Msg::Information, Title);
        return;
    }
    const long long before = CurrentId;
    const LocateChecks::Criteria c = showLocate(year_, this);
    TranType = c.tranType;
    DocType = c.docType;
    TranNo = c.tranNo;
    // Cancelled, the dialog gives empty criteria: HeaderRs is not touched and the voucher shown
    // stays.
    if (!c.isEmpty()) {
        HeaderRs.open(VoucherQueries::foundHeaders(year_, TranType, DocType, TranNo), year_);
        if (HeaderRs.recordCount() == 0) {
            msgBox(QStringLiteral("No Record Found"), Msg::Information, Title);
            // The voucher shown before stays, with its header set.
            CurrentId = before;
            Reload_Current_Voucher();
        }
        // Tested again because the set may by now be the former voucher, reloaded after a search
        // without result, and that row can have been deleted meanwhile.
        if (HeaderRs.recordCount() > 0) {
            HeaderRs.moveFirst();
            FormMode.clear();
            showVoucherFromHeader();
            CurrentKey = HeaderRs.value(QStringLiteral("autotrno")).toString();
            ShownId = HeaderRs.value(QStringLiteral("id")).toLongLong();
            Set_Nav_Buttons(HeaderRs, this);
        }
    }
    Entry_NotAllow();
}

// Runs the present header query again and shows the same voucher from the new data. The cases are:
// the voucher is still there, it is gone but the set has others, the set has become empty, or it
// was empty before the refresh.
void FrmTransnew::refreshClick()
{
    auto showCurrent = [this] {
        Fill_Entry();
        CurrentKey = HeaderRs.value(QStringLiteral("autotrno")).toString();
        ShownId = HeaderRs.value(QStringLiteral("id")).toLongLong();
    };
    if (HeaderRs.recordCount() > 0) {
        CurrentKey = HeaderRs.value(QStringLiteral("autotrno")).toString();
        ShownId = HeaderRs.value(QStringLiteral("id")).toLongLong();
        HeaderRs.requery();
        if (HeaderRs.recordCount() > 0) {
            HeaderRs.moveFirst();
            // The requery loses the position, so the voucher is looked up by the id noted before
            // it. Should that id be gone, the first row of the set is shown instead.
            HeaderRs.find(QStringLiteral("id = ") + QString::number(ShownId));
            if (HeaderRs.eof()) {
                HeaderRs.moveFirst();
                BtnEditRight = true;
                BtnDeleteRight = true;
            }
            showCurrent();
            msgBox(QStringLiteral("Refresh Data Completed !!!!!"));
        } else {
            msgBox(QStringLiteral("Data Deleted By Other User"), Msg::Critical, Title);
            BtnEditRight = false;
            BtnDeleteRight = false;
            Clear_Entry();
        }
    } else {
        // The set was empty before, so there is no id to return to: the first row found is shown,
        // or the boxes are cleared.
        HeaderRs.requery();
        if (HeaderRs.recordCount() > 0) {
            BtnEditRight = true;
            BtnDeleteRight = true;
            HeaderRs.moveFirst();
            showCurrent();
        } else {
            BtnEditRight = false;
            BtnDeleteRight = false;
            Clear_Entry();
            msgBox(QStringLiteral("No Data Found"));
        }
    }
    Set_Nav_Buttons(HeaderRs, this);
    Entry_NotAllow();
}

// Picks a voucher from the lookup list by its key and not its id. CurrentId is therefore taken
// from the row afterwards, so that paging goes on from the voucher picked.
void FrmTransnew::viewClick()
{
    LookupRequest request;
    request.query = VoucherQueries::viewQuery(YearDb);
    request.keyColumn = QStringLiteral("autotrno");
    request.title = QStringLiteral("Transaction Entry");
    request.mode = 2;
    request.connection = QStringLiteral("MainConn");
    const std::optional<LookupPick> pick = openLookup(request, this);
    const QString key = pick ? pick->result.trimmed() : QString();
    // A cancelled lookup and a blank result are treated alike: the voucher shown stays.
    if (!key.isEmpty()) {
        CurrentKey = key;
        HeaderRs.open(VoucherQueries::headerByKey(key), year_);
        if (HeaderRs.recordCount() == 0) {
            msgBox(QStringLiteral("Either Record is Deleted From Main..."), Msg::Information);
        } else {
            HeaderRs.moveFirst();
            showHeaderRow(false);
            CurrentId = HeaderRs.value(QStringLiteral("ID")).toLongLong();
            Set_Nav_Buttons(HeaderRs, this);
            Text1(2)->setEnabled(false);
            MyNumAmt->setEnabled(false);
            MyNumAmt->setTabStop(false);
        }
    }
    Entry_NotAllow();
}

// A BR voucher prints through its own report, selected by the voucher key in Rep_AutoTrnNo. The
// other types print as "Voucher". The viewer gets this window as its opener and asks controlText()
// for the values.
void FrmTransnew::printClick()
{
    if (HeaderRs.recordCount() == 0) {
        msgBox(QStringLiteral("No Voucher for Printing..."), Msg::Information, Title);
        return;
    }
    {
        // The block closes before the report is shown, so the wait cursor does not stay over the
        // viewer.
        BusyCursor busy;
        if (Text1(0)->text() == QLatin1String("BR")) {
            ReportName = QStringLiteral("Bank");
            Rep_AutoTrnNo = HeaderRs.value(QStringLiteral("AUTOTRNO")).toString();
            ProgramReports::registry().designer(QStringLiteral("BankTran")).setRecordSelectionFormula(
                QStringLiteral("{MAST_TRA.TypeTra} = 'BR' AND {MAST_TRA.AutoTrno} = {@f3AUTONO}"));
        } else {
            ReportName = QStringLiteral("Voucher");
        }
    }
    showReport(*this, this);
}

// During an entry Escape does nothing. While browsing it asks first, with the second button, No,
// as the default, so a stray Enter keeps the window open.
void FrmTransnew::escapePressed()
{
    if (BtnSave->isEnabled())
        return;
    if (msgBox(QStringLiteral("Do You want to exit ?"), Msg::YesNo + Msg::Question + Msg::DefaultButton2,
               QStringLiteral("VELMOR Message"))
        == Msg::Yes)
        reject();
}

// Runs when the page has already changed, so refusing the bill page means setting page 0 again.
// Returning from the bill page just hides its label. The right for bill entry is checked first,
// then the line in hand.
void FrmTransnew::tabClicked(int previousTab)
{
    if (previousTab == 1 && SSTab1->tab() == 0) {
        Label1->hide();
        return;
    }
    if (previousTab != 0 || SSTab1->tab() != 1)
        return;
    if (!Chk_Rights(master_, YearContext::current().user, QStringLiteral("2.1.e"))) {
        SSTab1->setTab(0);
        return;
    }
    // A journal line that raises a bill of its own settles none.
    const int row = TDB1->currentRow();
    // The grid may have no current row, which gives -1, so the bounds are tested before the array
    // is read. "y" counts the same as "Y".
    if (Text1(0)->text() == QLatin1String("MJ") && row >= 0 && row < LineArray.rowCount()
        && LineArray.value(row, VoucherLines::PayMode).toString().compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0) {
        SSTab1->setTab(0);
        return;
    }
    openBillPage();
}

// Qt ends both accept() and reject() here, so the bill page is left in one place, before the
// window closes.
void FrmTransnew::done(int result)
{
    leaveOpenBillPage();
    Form::done(result);
}

// Runs a browsing step and, on a database failure, reloads the voucher and runs it once more. The
// first failure is not told; the second is. A step has to bear being run twice, because what it
// changed before failing stays changed.
void FrmTransnew::runStep(const std::function<void()> &step)
{
    try {
        step();
        return;
    } catch (const DbError &) {
    }
    try {
        // The header set was lost or changed under the window: once more on the
        // voucher in hand.
        Reload_Current_Voucher();
        step();
    } catch (const DbError &e) {
        msgBox(e.words(), Msg::OkOnly);
    }
}

// Answers a report that asks for a value by name: type, book, number and the key noted by
// printClick(). Another name gives a null string.
QString FrmTransnew::controlText(const QString &name) const
{
    if (name == QLatin1String("Text1(0)"))
        return Text1(0)->text();
    if (name == QLatin1String("Text1(1)"))
        return Text1(1)->text();
    if (name == QLatin1String("MyTrno"))
        return MyTrno->text();
    if (name == QLatin1String("Rep_AutoTrnNo"))
        return Rep_AutoTrnNo;
    return QString();
}

// ---- Adding a voucher ---------------------------------------------------------------

void FrmTransnew::addClick()
{
    entry_->add();
}

void FrmTransnew::cancelClick()
{
    entry_->cancel();
}

// Opens a new entry: reserves a row, empties the window, unlocks the header and puts the focus on
// the type. The proposed date is worked out first, because Clear_Entry() empties the date box it
// is read from.
bool FrmTransnew::proposeNewVoucher()
{
    // The date shown, else today, or the open year's nearer end when today lies
    // outside it: the date's check would refuse a day outside the year.
    const QString proposed = DateChecker.isValidDate(date_->text())
                                 ? DateCheckingObject::text(DateCheckingObject::parse(date_->text()))
                                 : DateCheckingObject::text(YearContext::current().entryDay(QDate::currentDate()));
    Entry_Buttons(FormMode);
    // 0 stands for no voucher before this one. The id can be read only while the set is open and
    // stands on a row, hence the chain of tests.
    PrevCurrentId = 0;
    if (HeaderRs.isOpen() && HeaderRs.recordCount() > 0 && !HeaderRs.eof() && !HeaderRs.bof())
        PrevCurrentId = HeaderRs.value(QStringLiteral("id")).toLongLong();
    // The reserved row holds a server lock of this workstation until Save or
    // Cancel, so that another workstation's clean-up leaves it alone.
    // The row and its lock come together: until the lock is held, another
    // workstation's clean-up could take the new row for an abandoned one.
    {
        Transaction t(year_);
        year_.execute(QStringLiteral("Insert into mast_tra (id,InEdit) values(null,1)"));
        // Read directly after the insert on the same connection, since a later insert would
        // replace the value. The lock is then taken on this id.
        CurrentId = year_.lastInsertId();
        VoucherQueries::takeReservationLock(year_, CurrentId);
        t.commit();
    }
    // A new entry starts without a drawn number. dateBoxValidate() draws one when the date is
    // accepted.
    draw_ = {};
    // HeaderRs now holds the reserved row. The key is emptied afterwards, because it is made from
    // the type's letter, and the type is not given yet; typeBoxLeft() writes it.
    Reload_Current_Voucher();
    CurrentKey.clear();
    SSTab1->setTabEnabled(1, true);
    Clear_Entry();
    BtnAddRight = BtnEditRight = BtnDeleteRight = BtnViewRight = BtnListRight = BtnExitRight = false;
    BtnSaveRight = BtnCancelRight = true;
    for (int i : {0, 1, 2})
        Text1(i)->setEnabled(true);
    Text1(1)->setReadOnly(false);
    date_->setText(proposed);
    Entry_Allow();
    // Replaces the lines of the voucher shown before, which Clear_Entry() has just redrawn, with
    // what the no-lines query gives.
    lines_ = VoucherLines::load(year_, QString::fromLatin1(VoucherLines::NoLines));
    Initialize_Grid1();
    Set_Nav_Buttons(HeaderRs, this);
    // Set by hand after Set_Nav_Buttons(), so these states hold during the entry: no refresh and
    // no printing of a row that is still a reservation.
    BtnRefresh->setEnabled(false);
    BtnPrint->setEnabled(false);
    Label9->setText(QStringLiteral("0.00"));
    Label4->setText(QStringLiteral("New Record"));
    BtnSave->setEnabled(true);
    BtnCancel->setEnabled(true);
    if (Text1(0)->isEnabled())
        Text1(0)->setFocus();
    return true;
}

// The row goes first and its lock after it; released earlier, the row would stand unprotected
// against another workstation's clean-up. When the removal fails, the row is left as an abandoned
// one and the failure goes on to the caller.
void FrmTransnew::dropReservation()
{
    try {
        removeReservation();
    } catch (...) {
        leaveReservation();
        throw;
    }
    VoucherQueries::releaseReservationLock(year_, CurrentId);
    draw_ = {};
}

// Gives up the hold without deleting the row. draw_ is emptied, so this window does not hand the
// number back later. A failure of the release is swallowed, which lets callers pass on the error
// that brought them here.
void FrmTransnew::leaveReservation()
{
    // The lock is no hold of this window's any more, for a session made again to
    // take back, and a session made again already gives it back: the row is then
    // an abandoned reservation, which the next opening's clean-up clears away.
    VoucherQueries::forgetReservation(year_, CurrentId);
    draw_ = {};
    try {
        year_.execute(VoucherQueries::reservationReleaseStatement(year_, CurrentId));
    } catch (const DbError &) {
        // A session that cannot be had holds no lock.
    }
}

// The number of rows deleted decides about the voucher number. 1 means the reservation was still
// there, and its number is offered back. 0 means the row was saved or is already gone, and the
// number is kept.
void FrmTransnew::removeReservation()
{
    // A row a save has written (AddDateTime) is a voucher, never a reservation;
    // the number goes back only with the reservation that drew it, and only
    // while no workstation has drawn after it (VoucherCounters::giveBack).
    if (year_.execute(QStringLiteral("delete from mast_tra where id = ") + QString::number(CurrentId)
                      + QStringLiteral(" and AddDateTime is null"))
        == 1)
        VoucherCounters::giveBack(year_, draw_);
}

// Ends an Add that is given up. A failure other than a lost connection leaves the reservation for
// a later clean-up and is passed on. After a lost connection putBackAfterCut() gets one try, and
// if it settles the matter the operator sees no failure.
void FrmTransnew::abandonAdd()
{
    // Where it cannot be put back, left for the clean-up of the window's next
    // opening, which takes back the reservations no workstation holds.
    try {
        putBackAdd();
    } catch (const std::exception &e) {
        if (!metLostConnection(e)) {
            leaveReservation();
            throw;
        }
        try {
            if (putBackAfterCut())
                return;
        } catch (...) {
            // The server not reached again, say: that failure is the one told.
            leaveReservation();
            throw;
        }
        leaveReservation();
        // Outside the inner block, so this passes on the first failure, the lost connection. It is
        // reached when the new session could not claim the reservation again.
        throw;
    }
}

// True means nothing is left to do, either because the row is already gone or because it has been
// put back now. False means the lock was lost, and the caller leaves the row alone.
bool FrmTransnew::putBackAfterCut()
{
    // Cut before its commit, nothing of the put-back went in. The session made
    // again took the reservation's lock back only while the row was still a
    // reservation that no other workstation's clean-up had touched: then the row,
    // its lines' adjustments and its number are this window's alone and are put
    // back now. Cut at its commit, the put-back went in when the row is gone:
    // nothing is left to put back, and the number stays as it is (another
    // workstation may have drawn it since).
    const bool reserved = !year_.fetch(QStringLiteral("select 1 from mast_tra where AddDateTime is null and id = ")
                                       + QString::number(CurrentId))
                               .rows.empty();
    if (!reserved) {
        VoucherQueries::forgetReservation(year_, CurrentId);
        draw_ = {};
        return true;
    }
    if (VoucherQueries::reservationLost(year_, CurrentId))
        return false;
    putBackAdd();
    return true;
}

// Undoes the Add in one unit of work. When that fails, the lines after it are not reached: draw_
// and the hold on the reservation are kept, so abandonAdd() can still try again.
void FrmTransnew::putBackAdd()
{
    // The adjustments of the lines as the operator left them go before the grid
    // is emptied; then those of lines taken off the grid after the bill page
    // saved them, which no grid row names any more: once the reservation is gone
    // nothing would find them. The row and its number go in the same unit of
    // work, and its lock is given back with the commit: a cut anywhere before
    // that leaves all of it as the Add left it.
    const VoucherLines::Rows left = gridRows();
    const AutoVoucherSettings journals = YearContext::current().autoVouchers;
    runDocumentSave(year_, [&](DocumentSave &save) {
        // The first line without a ledger code ends the list; the rows from there on are taken as
        // empty.
        for (const auto &row : left) {
            if (row[VoucherLines::LedgerCode].toString().isEmpty())
                break;
            VoucherCallPoints::calls().removeLineAdjustments(year_, journals, Text1(0)->text(),
                                                             row[VoucherLines::LineKey].toString());
        }
        // The key is empty until a type has been given, and without a key there are no lines to
        // look for.
        if (!CurrentKey.isEmpty())
            for (const QString &line : BillAdjustments::unsavedLines(year_, CurrentKey))
                BillAdjustments::takeBackUnsavedLine(year_, line, journals);
        removeReservation();
        save.withCommit(VoucherQueries::reservationReleaseStatement(year_, CurrentId));
    });
    // Reached after the commit, which also carried the release of the lock. What remains is to
    // drop this window's own record of the reservation and the draw.
    VoucherQueries::forgetReservation(year_, CurrentId);
    draw_ = {};
}

// Shows the voucher of CurrentId with a fresh count. When its row is gone the lines are emptied
// before Clear_Entry(), which redraws the grid from them.
void FrmTransnew::showCurrent()
{
    Reload_Current_Voucher();
    if (HeaderRs.recordCount() > 0) {
        Fill_Entry();
        ShownId = CurrentId;
    } else {
        CurrentKey.clear();
        lines_ = VoucherLines::emptyRows();
        Clear_Entry();
    }
}

// Puts rights, buttons and boxes back to browsing after an entry. Edit, Delete, View and Find
// depend on there being a voucher. The buttons set by hand come after Set_Nav_Buttons(), so they
// have the last word. The bill page is closed again.
void FrmTransnew::browsingShown()
{
    FormMode.clear();
    Entry_NotAllow();
    Text1(2)->setEnabled(false);
    const bool any = HeaderRs.recordCount() > 0;
    BtnAddRight = BtnExitRight = true;
    BtnEditRight = BtnDeleteRight = BtnViewRight = BtnListRight = any;
    BtnSaveRight = BtnCancelRight = false;
    Set_Nav_Buttons(HeaderRs, this);
    for (QWidget *b : std::initializer_list<QWidget *>{BtnAdd, BtnExit, BtnRefresh, BtnPrint})
        b->setEnabled(true);
    BtnSave->setEnabled(false);
    BtnCancel->setEnabled(false);
    SSTab1->setTab(0);
    SSTab1->setTabEnabled(1, false);
}

// Shows name and balance of the ledger in box 2. An unknown code leaves both as they are. Should a
// code occur more than once, the row with the lowest autotrno is used.
void FrmTransnew::showLedgerBalance()
{
    const ResultData l = year_.fetch(QStringLiteral("select ac_name from master where ac_code = ")
                                        + Sql_Value(DbValue(Text1(2)->text()), 200)
                                        + QStringLiteral(" order by autotrno limit 1"));
    if (l.rows.empty())
        return;
    lblLedgerName->setText(l.rows[0][0].toString());
    // The stage follows from the type and has to be set before the balance is worked out, which
    // takes it along with the header amount.
    HeaderStage = Find_Stg(Text1(0)->text());
    Label9->setText(formatNumber(VoucherHeader::Main_Bal_Show(year_, Text1(2)->text(), HeaderStage, MyNumAmt->value()),
                                 QStringLiteral("0.00")));
}

// Leaving the type box settles much of the header: title, key letter, ledger, bank columns, bill
// page and voucher key. The read-only state and the colour are set even when the checks are
// skipped, so they fit the type on a move to Cancel too.
void FrmTransnew::typeBoxLeft(QWidget *to)
{
    const QString type = Text1(0)->text();
    // A journal has no book of its own: its book box takes no typing while the
    // type is MJ.
    Text1(1)->setReadOnly(type == QLatin1String("MJ"));
    Text1(0)->setBackColor(Qt::white);
    if (to == BtnCancel || !FieldChecks || FormMode != QLatin1String("ADD"))
        return;
    if (VoucherHeader::typeRefusedOnLeave(type)) {
        // The focus goes back before the message, so the operator is in the type box when the
        // message closes.
        if (Text1(0)->isEnabled())
            Text1(0)->setFocus();
        msgBox(QString::fromLatin1(VoucherHeader::TypeRefused), Msg::Information, Title);
        return;
    }
    // Works on a copy: Type_chk() and Doc_Type() change it, and the fields that depend on the type
    // are then copied back one by one. The number and the date on the window are not touched by
    // this.
    VoucherShown s = shownOnControls();
    Type_chk(s);
    Doc_Type(year_, DocsRs, s, FormMode);
    // The side of the line in hand follows the type and book.
    applyLineSide(s);
    if (type == QLatin1String("MJ"))
        s.ledgerCode = QString::fromLatin1(VoucherHeader::JournalLedger);
    // From here the result goes back to the window. IsDebitHeader and EntryLetter are kept as
    // members, because the voucher key below and later copies of the header are made from them.
    Label20->setText(s.title);
    EntryLetter = s.entryLetter;
    IsDebitHeader = s.debitHeader;
    balanceShown_ = s.balanceShown;
    Label9->setVisible(s.balanceShown);
    Label7->setText(s.ledgerCaption);
    applyBankColumns(s.bankColumns);
    Entry_Setting(type);
    // Changing from a journal to another type would leave the journal's fixed ledger in the box.
    // It is taken out, so that the operator or the book names a real one.
    if (type != QLatin1String("MJ") && s.ledgerCode == QLatin1String(VoucherHeader::JournalLedger))
        s.ledgerCode.clear();
    Text1(2)->setText(s.ledgerCode);
    // A name stays beside the box only while the box holds that ledger's code.
    lblLedgerName->setText(s.ledgerCode.isEmpty() ? QString() : s.ledgerName);
    openLedgerBoxWithoutBook();
    if (s.bookMissing)
        msgBox(QStringLiteral("Doc. Does not Exists..........."), Msg::Information, Title);
    // A number drawn for another type or book goes back; the date draws anew.
    if (draw_.drawn && (drawType_ != type || drawBook_ != Text1(1)->text())) {
        // The number is handed back before draw_ is emptied, as draw_ says which number it was.
        VoucherCounters::giveBack(year_, draw_);
        draw_ = {};
        // "0" is what dateBoxValidate() takes as no number, so leaving the date again draws one
        // for the new type and book.
        MyTrno->setText(QStringLiteral("0"));
    }
    // Bills can be settled for a known voucher type; for another text the bill page stays closed.
    SSTab1->setTabEnabled(1, voucherType(type).has_value());
    if (!type.isEmpty()) {
        const QString previousKey = CurrentKey;
        // The key is built from the year, the entry letter and the row's id, so a change of type
        // can change it. The old key is handed over with the new one, and the reload then reads
        // the stored key back.
        CurrentKey = voucherKey(YearShort, EntryLetter, CurrentId);
        VoucherHeader::writeVoucherKey(year_, CurrentId, CurrentKey, previousKey);
        Reload_Current_Voucher();
    }
    // A journal has no book or ledger to fill in, so the focus goes straight to the date.
    if (type == QLatin1String("MJ") && date_->isEnabled())
        date_->setFocus();
}

// Puts the debit or credit mark into a line during an Add. Outside an Add the stored side stays as
// it is, and an empty side or an empty grid changes nothing.
void FrmTransnew::applyLineSide(const VoucherShown &s)
{
    if (FormMode == QLatin1String("ADD") && !s.lineSide.isEmpty() && LineArray.rowCount() > 0) {
        // Without a current row the grid gives -1, which is raised to 0, so the mark goes to the
        // first line.
        const int row = s.lineSideOnFirstRow ? 0 : std::max(0, TDB1->currentRow());
        LineArray.setValue(row, VoucherLines::Side, DbValue(s.lineSide));
        TDB1->refresh();
    }
}

void FrmTransnew::openLedgerBoxWithoutBook()
{
    // Without a book the operator names the bank or cash ledger: the box is open
    // and in the tab order again, also after a journal took it out.
    if (Text1(0)->text() == QLatin1String("MJ") || !Text1(1)->text().trimmed().isEmpty())
        return;
    Text1(2)->setEnabled(true);
    Text1(2)->setTabStop(true);
}

void FrmTransnew::narrationBoxLeft(QWidget *to)
{
    Text1(4)->setBackColor(Qt::white);
    if (to == BtnCancel)
        return;
    // The lines start at their ledger code.
    TDB1->setCurrentColumn(VoucherLines::LedgerCode);
}

// Takes the ledger that belongs to the book. An unknown book sends the operator back and ends
// here, before the drawn number or the ledger box is touched. An empty book is let through, and
// the ledger box is then opened for typing.
void FrmTransnew::bookBoxLeft(QWidget *to)
{
    Text1(1)->setBackColor(Qt::white);
    if (to == BtnCancel || !FieldChecks || FormMode != QLatin1String("ADD"))
        return;
    VoucherShown s = shownOnControls();
    Doc_Type(year_, DocsRs, s, FormMode);
    applyLineSide(s);
    Label7->setText(s.ledgerCaption);
    Text1(2)->setText(s.ledgerCode);
    lblLedgerName->setText(s.ledgerName);
    openLedgerBoxWithoutBook();
    if (s.bookMissing) {
        msgBox(QStringLiteral("Doc. Does not Exists..........."), Msg::Information, Title);
        if (Text1(1)->isEnabled())
            Text1(1)->setFocus();
        return;
    }
    // The number belongs to a type and a book together, and either can be changed after the draw,
    // so this test stands here as well as in typeBoxLeft().
    if (draw_.drawn && (drawType_ != Text1(0)->text() || drawBook_ != Text1(1)->text())) {
        VoucherCounters::giveBack(year_, draw_);
        draw_ = {};
        MyTrno->setText(QStringLiteral("0"));
    }
    if (!Text1(1)->text().trimmed().isEmpty()) {
        // The book's ledger is the header ledger.
        Text1(2)->setEnabled(false);
        showLedgerBalance();
    }
}

// Checks a ledger typed by hand. A journal is let through because its ledger is fixed. An empty
// box is refused before the look at the enabled state, so a book that brought no ledger is told as
// well.
void FrmTransnew::ledgerBoxLeft(QWidget *to)
{
    Text1(2)->setBackColor(Qt::white);
    if (to == BtnCancel || !FieldChecks || FormMode != QLatin1String("ADD"))
        return;
    if (Text1(0)->text() == QLatin1String("MJ"))
        return;
    if (Text1(2)->text().isEmpty()) {
        if (Text1(2)->isEnabled())
            Text1(2)->setFocus();
        msgBox(QStringLiteral("Blank Not allowed"), Msg::Information, Title);
        return;
    }
    // A closed box was filled from the book, and bookBoxLeft() has already shown its balance.
    if (!Text1(2)->isEnabled())
        return;
    const ResultData l = year_.fetch(QStringLiteral("select autotrno from master where ac_code = ")
                                        + Sql_Value(DbValue(Text1(2)->text()), 200) + QStringLiteral(" limit 1"));
    if (l.rows.empty()) {
        Text1(2)->setFocus();
        msgBox(QStringLiteral("Code not found ... "), Msg::Information, Title);
        return;
    }
    showLedgerBalance();
}

// F10 opens the lookup, Enter checks and goes on, Up goes back one control. Setting the key to 0
// keeps the box from acting on it too.
void FrmTransnew::headerBoxKeyDown(int index, int &key)
{
    if (key == KeyCode::F10) {
        if (index == 1 && DocsRs.recordCount() == 0) {
            msgBox(QStringLiteral("No Document Available..."), Msg::Information, Title);
            return;
        }
        key = 0;
        // The leave checks are off while the lookup has the focus; otherwise a box still empty
        // would be refused behind the open list.
        FieldChecks = false;
        Help_Proc(index);
        FieldChecks = true;
    } else if (key == KeyCode::Return) {
        key = 0;
        headerBoxEnter(index);
    } else if (key == KeyCode::Up) {
        key = 0;
        Form::sendBackTab();
    }
}

// Checks the text before the focus moves, so a refused text keeps the operator in the box. Where
// it goes on with sendTab(), the focus change starts the box's leave method, which does the work
// that follows.
void FrmTransnew::headerBoxEnter(int index)
{
    TextBox *box = Text1(index);
    const QString text = box->text();
    // A lookup run from Enter: no leave check while it is open.
    auto lookup = [this, index] {
        FieldChecks = false;
        Help_Proc(index);
        FieldChecks = true;
    };
    // A refused text: back to the box, its text selected.
    auto refuse = [box](const QString &message) {
        if (box->isEnabled()) {
            box->setFocus();
            box->selectAll();
        }
        msgBox(message, Msg::Information, Title);
    };
    switch (index) {
    // An empty type opens the lookup. The focus stays in the box afterwards with the text
    // selected, so the pick is confirmed by a second Enter.
    case 0:
        if (text.isEmpty()) {
            lookup();
            if (box->isEnabled()) {
                box->setFocus();
                box->selectAll();
            }
        } else if (!VoucherHeader::typeTakenOnEnter(text)) {
            msgBox(QString::fromLatin1(VoucherHeader::TypeRefused), Msg::Information, Title);
        } else {
            Form::sendTab();
        }
        return;
    // An empty book is accepted, since the operator may name the ledger by hand. A book typed in
    // is looked up on the server and not in DocsRs, so one added after the window opened is found.
    case 1:
        if (text.isEmpty()) {
            Form::sendTab();
        } else if (DocsRs.recordCount() == 0) {
            refuse(QStringLiteral("Not Record Found in Document Master"));
        } else if (year_.scalar(QStringLiteral("select count(*) from DocuMast where code = ")
                                   + Sql_Value(DbValue(text), 200))
                       .toLongLong()
                   == 0) {
            refuse(QStringLiteral("Doc. Does not Exists..........."));
        } else {
            Form::sendTab();
        }
        return;
    // For a journal or a ledger fixed by the book there is nothing to check, and Enter just goes
    // on.
    case 2:
        if (Text1(0)->text() == QLatin1String("MJ") || !box->isEnabled()) {
            Form::sendTab();
        } else if (text.isEmpty()) {
            lookup();  // the focus stays in the box
        } else if (year_.fetch(QStringLiteral("select autotrno from master where ac_code = ")
                                  + Sql_Value(DbValue(text), 200) + QStringLiteral(" limit 1"))
                       .rows.empty()) {
            box->setFocus();
            msgBox(QStringLiteral("Code not found ... "), Msg::Information, Title);
            return;
        } else {
            showLedgerBalance();
            Form::sendTab();
        }
        return;
    case 11:
        // The new-party frame's group: a lookup that brings none back leaves the
        // focus in the box, and Enter goes on from there.
        try {
            if (!LedgerGroupBox::enter(master_, newPartyGroup(), this))
                box->setFocus();
        } catch (const DbError &e) {
            tellFailure(e.description());
            return;
        }
        Form::sendTab();
        return;
    default:
        Form::sendTab();
    }
}

// Returns false to keep the focus in the date. The year's range and the data lock are checked
// before a number is drawn, so a refused date uses none up.
bool FrmTransnew::dateBoxValidate(QWidget *to)
{
    if (to == BtnCancel || !FieldChecks || FormMode != QLatin1String("ADD"))
        return true;
    const QString text = date_->text();
    if (!DateChecker.isBetween(text, YearStartDate, YearEndDate, 2))
        return false;
    if (!Chk_Data_Lock(YearContext::current().lock, DateCheckingObject::parse(text)))
        return false;
    VoucherShown s = shownOnControls();
    Doc_Type(year_, DocsRs, s, FormMode);
    applyLineSide(s);
    Text1(2)->setText(s.ledgerCode);
    lblLedgerName->setText(s.ledgerName);
    // Drawn only when the box has no number yet. If 15 was drawn and the operator goes back to the
    // date and leaves it again, 15 stays.
    if (MyTrno->text().isEmpty() || MyTrno->text() == QLatin1String("0")) {
        draw_ = VoucherCounters::Get_Trno(year_, Text1(0)->text(), Text1(1)->text());
        // Noted so that typeBoxLeft() and bookBoxLeft() can tell whether the number still fits
        // after a change.
        drawType_ = Text1(0)->text();
        drawBook_ = Text1(1)->text();
        PrevTrno = draw_.previous;
        MyTrno->setText(QString::number(draw_.number));
    }
    return true;
}

// An invalid date is told, the mask is emptied, and the focus goes back. A valid one is written
// again in the program's own form, and the day is then searched for a voucher already there.
void FrmTransnew::dateBoxLeft(QWidget *to)
{
    date_->setBackColor(Qt::white);
    if (to == BtnCancel || !FieldChecks || FormMode != QLatin1String("ADD"))
        return;
    const QString text = date_->text();
    if (!DateChecker.isValidDate(text)) {
        msgBox(QStringLiteral("Invalid Date"), Msg::Information, Title);
        date_->setText(QStringLiteral("  /  /    "));
        if (date_->isEnabled())
            date_->setFocus();
        return;
    }
    const QDate date = DateCheckingObject::parse(text);
    date_->setText(DateCheckingObject::text(date));
    // One voucher per type, book and day: the operator goes on with the day's voucher.
    if (const std::optional<long long> existing =
            VoucherHeader::dayVoucher(year_, date, Text1(1)->text(), Text1(0)->text(), CurrentId)) {
        // The window turns to the voucher found and this Add is over, so the method ends before it
        // touches another control.
        leaveAddFor(*existing);
        return;
    }
    // The weekday by its name, readable in the window's own font.
    DayName->setText(SingleLineRules::dayName(date));
}

// Enter runs the date checks itself and moves on when they pass, so a refused date stays selected
// for typing over. The text is put into the common form first, because the range check reads it
// from the box.
void FrmTransnew::dateBoxEnter()
{
    const QString text = date_->text();
    if (!DateChecker.isValidDate(text)) {
        if (date_->isEnabled())
            date_->setFocus();
        msgBox(QStringLiteral("Invalid Date"), Msg::Information, Title);
        date_->setText(QStringLiteral("  /  /    "));
        date_->selectAll();
        return;
    }
    date_->setText(DateCheckingObject::text(DateCheckingObject::parse(text)));
    if (DateChecker.isBetween(date_->text(), YearStartDate, YearEndDate, 2)
        && Chk_Data_Lock(YearContext::current().lock, DateCheckingObject::parse(date_->text()))) {
        Form::sendTab();
        return;
    }
    if (date_->isEnabled())
        date_->setFocus();
    date_->selectAll();
}

// The balance shown takes the header amount into account, so it is worked out again when the
// amount is left.
void FrmTransnew::amountBoxLeft()
{
    MyNumAmt->setBackColor(Qt::white);
    // With a book given, the ledger belongs to the book, so its box is closed again in case
    // another step has opened it.
    if (!Text1(1)->text().trimmed().isEmpty())
        Text1(2)->setEnabled(false);
    if (!MyNumAmt->isEnabled() || FormMode.isEmpty())
        return;
    showLedgerBalance();
}

// Names the three controls of the new-party frame that LedgerGroupBox works on, so Enter and F10
// use the same set.
LedgerGroupBox::Box FrmTransnew::newPartyGroup() const
{
    return {Text1(11), LblGrpAuto, LblGrpDesc};
}

// Runs the lookup of a box and writes the pick into it. The leave checks are not switched here:
// the callers turn FieldChecks off before the call and on after it. A box without a lookup for the
// given type is left unchanged.
void FrmTransnew::Help_Proc(int index)
{
    if (index == 11) {
        if (!LedgerGroupBox::pick(newPartyGroup(), this))
            Text1(11)->setFocus();
        return;
    }
    if (index == 1 && DocsRs.recordCount() == 0)
        return;
    // The ledger lookup needs more than two ledgers.
    if (index == 2 && year_.scalar(QStringLiteral("select count(*) from master")).toLongLong() <= 2)
        return;
    const std::optional<VoucherLookups::Lookup> l = VoucherLookups::forBox(index, Text1(0)->text(), MasterDbName);
    if (!l)
        return;
    LookupRequest request;
    request.query = l->query;
    request.title = l->title;
    request.keyColumn = l->keyColumn;
    request.mode = l->mode;
    request.connection = l->connection;
    request.allowAdd = l->allowAdd;
    const std::optional<LookupPick> pick = openLookup(request, this);
    QString picked = pick ? pick->result : QString();
    // Only an Add pressed in this lookup opens the quick ledger dialog; the code it
    // saved (empty when it was left unsaved) is the pick.
    if (index == 2 && pick && pick->addPressed)
        picked = showQuickLedger(master_, year_, this);
    // A ledger lookup without a pick keeps the code already in the box, unlike the other boxes.
    // The quick ledger dialog left unsaved has the same effect.
    if (index == 2) {
        if (!picked.isEmpty()) {
            Text1(2)->setText(picked);
            // The name goes in at once; the balance follows when Enter or the leave check runs
            // showLedgerBalance(). The order and limit match that method, so both take the same
            // row for a code stored twice.
            const ResultData name = year_.fetch(QStringLiteral("select ac_name from master where ac_code = ")
                                                   + Sql_Value(DbValue(picked), 200)
                                                   + QStringLiteral(" order by autotrno limit 1"));
            if (!name.rows.empty())
                lblLedgerName->setText(name.rows[0][0].toString());
        }
    } else {
        // A cancelled lookup empties the box.
        Text1(index)->setText(picked);
    }
}
