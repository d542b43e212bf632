#include "SingleLineVoucher.h"

#include "common/PressWords.h"
#include "common/DocumentSave.h"
#include "common/FormColors.h"
#include "common/FormState.h"
#include "common/Gates.h"
#include "common/Globals.h"
#include "common/Numbering.h"
#include "common/ReadAgain.h"
#include "common/RecordForm.h"
#include "common/RecordLookups.h"
#include "common/RowEditLock.h"
#include "common/SqlLiterals.h"
#include "common/YearContext.h"
#include "lookup/LookupHandover.h"
#include "platform/DateCheckingObject.h"
#include "platform/MessageLayer.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/Frame.h"
#include "platform/controls/KeyCodes.h"
#include "platform/controls/Label.h"
#include "platform/controls/MaskedDateBox.h"
#include "platform/controls/TextBox.h"
#include "platform/db/DbError.h"
#include "vouchers/SingleLineRules.h"
#include "platform/ServerWait.h"

#include <QApplication>
#include <QCursor>
#include <QTimer>

using namespace SingleLineRules;

namespace {

const QColor FocusBack(255, 255, 128);
const QColor LeftBack(255, 255, 255);
const QString Table = QStringLiteral("TranEntry");
const QString Gone = QStringLiteral("This voucher has been deleted at another workstation.");
const QString CannotSave = QStringLiteral("Cannot Save Record !!! \r\n Some serious Error occured !!! ");

EntryController::Setup singleLineEntrySetup()
{
    using Message = EntryController::Message;
    EntryController::Setup s;
    s.held = Message{RowEditLock::heldMessage(), Msg::Information, QStringLiteral("VELMOR Message")};
    s.gone = Message{Gone, Msg::Information, QString()};
    s.deleteQuestion = Message{QStringLiteral("Are You sure to Delete this Record.. ? "), Msg::YesNo + Msg::Question, QString()};
    s.deleted = Message{QStringLiteral(" Record Deleted "), Msg::Information, QString()};
    s.seriousSave = CannotSave;
    s.seriousDelete = CannotSave;
    // A save that failed unforeseen frees the row and shows the voucher shown before.
    s.failedSaveLeavesEntry = true;
    return s;
}

struct BusyCursor {
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

using Box = SingleLineKind::Box;

// The column, caption label and its text of each data box (the kind's captions aside).
struct BoxDesign {
    Box box;
    bool date;
    int index;
    const char *column;
    const char *labelName;
    const char *caption;  // null: the kind's own
};
const BoxDesign Designs[] = {
    {Box::EntryType, false, 0, "EntryType", "Label5", "Entry Type"},
    {Box::Ledger, false, 1, "LedgerAuto", "Label21", nullptr},
    {Box::Number, false, 2, "TrNo", "Label9", nullptr},
    {Box::Date, true, 0, "TrDate", "Label1", nullptr},
    {Box::Party, false, 3, "PartyAuto", "Label3", "Ledger Name"},
    {Box::Amount, false, 4, "Amount", "Label4", nullptr},
    {Box::Narration, false, 5, "Narration", "Label2", "Narration"},
    {Box::BankBranch, false, 6, "BankBranch", "Label6", "Bank && Branch"},
    {Box::ChequeNo, false, 7, "ChequeNo", "Label8", "Cheque No"},
    {Box::ChequeDate, true, 1, "ChequeDate", "Label7", "Cheque Date"},
};

QString kindCaption(const SingleLineKind &k, Box box)
{
    switch (box) {
    case Box::Ledger:
        return k.ledgerCaption;
    case Box::Number:
        return k.numberCaption;
    case Box::Date:
        return k.dateCaption;
    case Box::Amount:
        return k.amountCaption;
    default:
        return QString();
    }
}

// Runs an operator's step; a database failure in it is reported, and what was
// done before it stays.
void reportingFailures(const std::function<void()> &step)
{
    try {
        step();
    } catch (const DbError &e) {
        msgBox(e.words(), Msg::Critical);
    }
}

// Runs what a box does on its keys or as it is left (a ledger looked up by its
// name, its list): a read cut by a restart is read again on the new session; a
// lost connection met again is told as the box being left.
void boxStep(const std::function<void()> &step)
{
    try {
        readAgainAfterCut(step);
    } catch (const DbError &e) {
        msgBox(failureWords(e, Doing::LeavingBox), e.isConnectionLost() ? Msg::Information : Msg::Critical);
    }
}

bool contains(const std::vector<Box> &boxes, Box box)
{
    return std::find(boxes.begin(), boxes.end(), box) != boxes.end();
}

}  // namespace

void SingleLineVoucher::showModal(const QString &window, Connection &year)
{
    const SingleLineKind *kind = SingleLineKinds::byWindow(window);
    if (!kind)
        return;
    SingleLineVoucher w(*kind, year, TheMainWindow);
    w.exec();
}

SingleLineVoucher::SingleLineVoucher(const SingleLineKind &kind, Connection &year, QWidget *parent)
    : Form(parent), kind_(kind), year_(year)
{
    setObjectName(kind.window);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setSizeTwips(11625, 6645);
    setKeyPreview(true);
    buildControls();
    entryDocument_ = std::make_unique<Entry>(*this);
    entry_ = std::make_unique<EntryController>(*entryDocument_, singleLineEntrySetup(), &year_);
    wireEvents();
    formLoad();
}

Label *SingleLineVoucher::caption(const QString &name) const
{
    return captions_.value(name);
}

void SingleLineVoucher::buildControls()
{
    LblTitle = add<Label>(QStringLiteral("LblTitle"));
    LblTitle->setTag(QStringLiteral("T"));
    LblTitle->setText(kind_.title);
    LblTitle->setAlignment(Qt::AlignCenter);
    QFont titleFont = LblTitle->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(13);
    LblTitle->setFont(titleFont);
    LblTitle->setGeometryTwips(0, 0, 11625, 520);

    Frame2 = add<Frame>(QStringLiteral("Frame2"), nullptr, 1);
    Frame2->setGeometryTwips(120, 640, 1500, 4900);
    Frame1 = add<Frame>(QStringLiteral("Frame1"));
    Frame1->setGeometryTwips(1740, 640, 9765, 4900);

    int tab = 0;
    auto button = [&](const char *name, const char *text, QWidget *frame, int left, int top, int width) {
        auto *b = add<CommandButton>(QString::fromLatin1(name), frame);
        b->setText(QString::fromUtf8(text));
        b->setGeometryTwips(left, top, width, 420);
        return b;
    };
    CmdAdd = button("CmdAdd", "&Add", Frame2, 120, 200, 1260);
    CmdAdd->setTabIndex(tab++);

    // The data boxes, a row each from the top in tab order; a box that sits beside
    // the one before it shares that box's row.
    QFont boxFont(QStringLiteral("Verdana"));
    int row = -1;
    for (Box box : kind_.tabOrder) {
        const BoxDesign *d = nullptr;
        for (const BoxDesign &candidate : Designs)
            if (candidate.box == box)
                d = &candidate;
        const bool beside = contains(kind_.besidePrevious, box);
        if (!beside)
            ++row;
        const int top = 220 + row * 460;
        const int labelLeft = beside ? 5000 : 150;
        const int boxLeft = beside ? 6500 : 1900;
        auto *label = add<Label>(QString::fromLatin1(d->labelName), Frame1);
        // A designed caption's "&&" stands for one ampersand.
        label->setTextFormat(Qt::PlainText);
        label->setText((d->caption ? QString::fromUtf8(d->caption) : kindCaption(kind_, box))
                           .replace(QStringLiteral("&&"), QStringLiteral("&")));
        label->setGeometryTwips(labelLeft, top + 40, beside ? 1450 : 1700, 330);
        captions_.insert(label->objectName(), label);
        ControlBase *control;
        if (d->date) {
            auto *date = add<MaskedDateBox>(QStringLiteral("MSK"), Frame1, d->index);
            date->setGeometryTwips(boxLeft, top, 1500, 360);
            msk_.insert(d->index, date);
            control = date;
        } else {
            auto *text = add<TextBox>(QStringLiteral("txt"), Frame1, d->index);
            text->setMaxLength(100);
            text->setFont(boxFont);
            const int width = box == Box::Number || box == Box::ChequeNo ? 1500
                              : box == Box::Amount || box == Box::EntryType ? 1500
                                                                            : 4000;
            text->setGeometryTwips(boxLeft, top, width, 360);
            txt_.insert(d->index, text);
            control = text;
        }
        control->setTag(QString::fromLatin1(d->column));
        control->setTabIndex(tab++);
        if (box == Box::Ledger || box == Box::Party) {
            control->setLinkItem(QStringLiteral("Master\u00BBAc_Name"));
            auto *balance = add<Label>(box == Box::Ledger ? QStringLiteral("LedgerBalance") : QStringLiteral("PartyBalance"),
                                       Frame1);
            balance->setText(QStringLiteral("Closing Bal"));
            balance->setGeometryTwips(6100, top + 40, 3400, 330);
            (box == Box::Ledger ? LedgerBalance : PartyBalance) = balance;
        }
        if (box == Box::Date && kind_.showsDayName) {
            Label6 = add<Label>(QStringLiteral("Label6"), Frame1);
            Label6->setText(QStringLiteral("TRDate"));
            Label6->setGeometryTwips(boxLeft + 1650, top + 40, 1800, 330);
        }
    }
    txt(0)->setAlignment(Qt::AlignCenter);
    txt(0)->setLocked(true);
    txt(1)->setLocked(true);
    // The amount shows at two places, as the balances beside it and the
    // column that keeps it.
    txt(4)->setLinkItem(QStringLiteral("DEC\u00BD0.00"));
    txt(4)->setAlignment(Qt::AlignRight);
    if (kind_.hasBankBranch)
        Label6 = captions_.value(QStringLiteral("Label6"));

    // The ids of the two ledgers, which the save writes; the name boxes only show them.
    lblLedgerAuto = add<Label>(QStringLiteral("lblLedgerAuto"), Frame1);
    lblAcAuto = add<Label>(QStringLiteral("lblAcAuto"), Frame1);
    for (Label *id : {lblLedgerAuto, lblAcAuto}) {
        id->setTag(id == lblLedgerAuto ? QStringLiteral("LedgerAuto") : QStringLiteral("PartyAuto"));
        id->setLinkItem(QStringLiteral("NUM"));
        id->setText(QStringLiteral("0"));
        id->setVisible(false);
    }

    CmdEdit = button("CmdEdit", "&Edit", Frame2, 120, 780, 1260);
    CmdDelete = button("CmdDelete", "&Delete", Frame2, 120, 1360, 1260);
    CmdSave = button("CmdSave", "&Save", Frame2, 120, 1940, 1260);
    CmdCancel = button("CmdCancel", "&Cancel", Frame2, 120, 2520, 1260);
    CmdView = button("CmdView", "&View", Frame2, 120, 3100, 1260);
    CmdPrint = button("CmdPrint", "P&rint", Frame2, 120, 3680, 1260);
    CmdExit = button("CmdExit", "E&xit", Frame2, 120, 4260, 1260);

    auto *band = add<Label>(QStringLiteral("Label54"));
    band->setTag(QStringLiteral("T"));
    band->setGeometryTwips(0, 5700, 11625, 945);
    FrameNavigation = add<Frame>(QStringLiteral("FrameNavigation"));
    FrameNavigation->setGeometryTwips(1740, 5790, 9765, 700);
    CmdFirst = button("CmdFirst", "&First", FrameNavigation, 150, 140, 1300);
    CmdPrev = button("CmdPrev", "&Previous", FrameNavigation, 1550, 140, 1300);
    LblREcNo = add<Label>(QStringLiteral("LblREcNo"), FrameNavigation);
    LblREcNo->setText(QStringLiteral("RECORD 10000/100000"));
    LblREcNo->setAlignment(Qt::AlignCenter);
    LblREcNo->setGeometryTwips(3000, 180, 3600, 360);
    CmdNext = button("CmdNext", "&Next", FrameNavigation, 6750, 140, 1300);
    CmdLast = button("CmdLast", "&Last", FrameNavigation, 8150, 140, 1300);
    for (CommandButton *b : {CmdEdit, CmdDelete, CmdSave, CmdCancel, CmdView, CmdPrint, CmdExit, CmdFirst, CmdPrev,
                             CmdNext, CmdLast})
        b->setTabIndex(tab++);
    CmdSave->setEnabled(false);
    for (CommandButton *b : {CmdFirst, CmdPrev, CmdNext, CmdLast})
        b->setEnabled(false);
}

void SingleLineVoucher::wireEvents()
{
    // Esc leaves only while no voucher is being entered.
    setEscapeLeaves([this] { return !CmdSave->isEnabled(); });
    // Nor is the window closed: Save or Cancel ends the voucher first.
    setEntryUnderWay([this] { return entry_->entering(); });
    // A save of the entry found gone in is found out before any box is checked.
    setBeforeBoxCheck([this] { return !(PressWords::focusGoesToSave() && entry_->foundBeforeCheck()); });
    for (auto it = txt_.cbegin(); it != txt_.cend(); ++it) {
        const int index = it.key();
        TextBox *box = it.value();
        connect(box, &TextBox::gotFocus, this, [box] {
            if (box->isEnabled())
                Select_Active_Text();
            box->setBackColor(FocusBack);
        });
        connect(box, &TextBox::lostFocus, this, [box] {
            box->setBackColor(LeftBack);
            box->setCursorPosition(0);
        });
        const bool ledger = index == 1 || index == 3;
        connect(box, &TextBox::keyDown, this, [this, index, ledger](int &key, int) {
            if (ledger && key == KeyCode::F10) {
                key = 0;
                boxStep([&] { ledgerLookup(index); });
            } else if (key == KeyCode::Return) {
                key = 0;
                if (ledger)
                    boxStep([&] { ledgerEnter(index); });
                else
                    Form::sendTab();
            }
        });
        const bool number = index == 2 || index == 4 || (index == 7 && kind_.chequeIsNumber);
        if (number)
            connect(box, &TextBox::keyPress, this, [](int &ascii) {
                if (!numberKeyPasses(ascii))
                    ascii = 0;
            });
        if (ledger)
            connect(box, &TextBox::validate, this, [this, index, box](bool &) {
                // An empty ledger box opens its lookup as the focus leaves it; the
                // focus goes on whatever the operator does there.
                if (!box->text().trimmed().isEmpty())
                    return;
                idLabel(index)->setText(QString());
                // Left for Save, it is the save's own check that tells what is
                // missing, before anything is read (a lookup's list meeting a
                // restart would speak of a save first), whichever kind's box it is.
                if (PressWords::focusGoesToSave())
                    return;
                boxStep([&] { ledgerLookup(index); });
            });
    }
    for (auto it = msk_.cbegin(); it != msk_.cend(); ++it) {
        const int index = it.key();
        MaskedDateBox *box = it.value();
        connect(box, &MaskedDateBox::gotFocus, this, [box] {
            box->setBackColor(FocusBack);
            // The mask places the caret once the focus has arrived: the whole text
            // is selected after that.
            ServerWait::later(box, [box] {
                if (box->hasFocus())
                    Select_Active_Text();
            });
        });
        connect(box, &MaskedDateBox::keyDown, this, [](int &key, int) {
            if (key == KeyCode::Return) {
                key = 0;
                Form::sendTab();
            }
        });
        connect(box, &MaskedDateBox::validate, this, [box, index](bool &cancel) {
            // The voucher date must lie in the open year; a cheque may be of any year.
            const YearContext year = YearContext::current();
            if (!Chk_Date(box, true, false, index == 0 ? &year : nullptr))
                cancel = true;
        });
        connect(box, &MaskedDateBox::lostFocus, this, [this, box, index] {
            box->setBackColor(LeftBack);
            box->setCursorPosition(0);
            // The cheque date takes the voucher date until one of its own is typed.
            if (index == 0 && MSK(1) && MSK(1)->isBlank())
                MSK(1)->setText(box->text());
        });
    }
    connect(CmdFirst, &QPushButton::clicked, this, [this] { firstClick(); });
    connect(CmdPrev, &QPushButton::clicked, this, [this] { previousClick(); });
    connect(CmdNext, &QPushButton::clicked, this, [this] { nextClick(); });
    connect(CmdLast, &QPushButton::clicked, this, [this] { lastClick(); });
    connect(CmdView, &QPushButton::clicked, this, [this] { viewClick(); });
    connect(CmdAdd, &QPushButton::clicked, this, [this] { reportingFailures([this] { addClick(); }); });
    connect(CmdCancel, &QPushButton::clicked, this, [this] { reportingFailures([this] { cancelClick(); }); });
    CmdCancel->setCausesValidation(false);  // leaves an entry whatever the box with the focus holds
    connect(CmdEdit, &QPushButton::clicked, this, [this] { editClick(); });
    connect(CmdSave, &QPushButton::clicked, this, [this] { saveClick(); });
    connect(CmdDelete, &QPushButton::clicked, this, [this] { deleteClick(); });
    connect(CmdExit, &QPushButton::clicked, this, [this] { reject(); });
    // Print has no work of its own: it only follows the other buttons' states.
}

Label *SingleLineVoucher::idLabel(int index) const
{
    return index == 1 ? lblLedgerAuto : lblAcAuto;
}

void SingleLineVoucher::formLoad()
{
    Set_Form_Colors(this, true, false, false, nullptr, true);
    DbValue newest;
    DbValue count;
    try {
        newest = year_.scalar(kind_.maxIdQuery());
        count = year_.scalar(kind_.countQuery());
    } catch (const DbError &e) {
        // Reported; the window stays empty and takes nothing it could not read.
        msgBox(e.words(), Msg::Critical);
        Set_Form_Colors(this, false, true, false, nullptr, true);
        Set_Cmd_Buttons(this, false, true, 0);
        return;
    }
    if (newest.isNull()) {
        Set_Form_Colors(this, false, true, false, nullptr, true);
        Set_Cmd_Buttons(this, false, true, 0);
    } else {
        CurAutotrno = long(newest.toLongLong());
        Set_Form_Colors(this, false, false, false, nullptr, true);
        Set_Cmd_Buttons(this, true, false, 0);
        showVoucher();
    }
    showBalances();
    AddMode = false;
    EditMode = false;
    recordCount_.read([&count] { return count.toLongLong(); });
    LblREcNo->setText(QStringLiteral("Total Record: ") + count.toString());
    entry_->shownMoved(CurAutotrno);
    CmdAdd->setFocus();
}

void SingleLineVoucher::showBalances()
{
    const long ledger = captionId(lblLedgerAuto->text());
    const long party = captionId(lblAcAuto->text());
    try {
        // Both balances in one read.
        const ResultData both = year_.fetch(QStringLiteral("Select AutotrNo, Cl_Bal From Master Where AutotrNo in (")
                                            + QString::number(ledger) + u',' + QString::number(party) + u')');
        showReadBalance(LedgerBalance, ledger, both);
        showReadBalance(PartyBalance, party, both);
    } catch (const DbError &) {
        // A balance that cannot be read leaves the labels as they were.
    }
}

bool SingleLineVoucher::showVoucher()
{
    if (!Show_Record(this, Table, CurAutotrno, year_))
        return false;
    showBalances();
    if (kind_.showsDayName && !MSK(0)->isBlank())
        DayName(QDate::fromString(MSK(0)->text(), QStringLiteral("dd/MM/yyyy")));
    return true;
}

void SingleLineVoucher::refreshCount()
{
    try {
        recordCount_.read([this] { return year_.scalar(kind_.countQuery()).toLongLong(); });
        LblREcNo->setText(QStringLiteral("Total Record: ") + recordCount_.text());
    } catch (const DbError &e) {
        msgBox(e.words(), Msg::Critical);
    }
}

void SingleLineVoucher::countSaved(bool added)
{
    if (recordCount_.saved(added))
        LblREcNo->setText(QStringLiteral("Total Record: ") + recordCount_.text());
    else
        refreshCount();
}

void SingleLineVoucher::setBrowsing()
{
    Set_Form_Colors(this, false, false, false, nullptr, true);
    Set_Cmd_Buttons(this, true, false, 0);
}

void SingleLineVoucher::setEmpty()
{
    Set_Form_Colors(this, false, true, false, nullptr, true);
    Set_Cmd_Buttons(this, false, true, 0);
}

void SingleLineVoucher::showBalance(Label *label, long ledgerId)
{
    try {
        showReadBalance(label, ledgerId,
                        year_.fetch(QStringLiteral("Select AutotrNo, Cl_Bal From Master Where AutotrNo=")
                                    + QString::number(ledgerId)));
    } catch (const DbError &) {
        // A balance that cannot be read leaves the label as it was.
    }
}

void SingleLineVoucher::showReadBalance(Label *label, long ledgerId, const ResultData &read)
{
    for (const auto &row : read.rows) {
        if (row[0].toLongLong() != ledgerId)
            continue;
        Decimal balance = row[1].toDecimal();
        // The voucher in edit stays posted until its save: shown without it.
        if (EditMode && edited_)
            balance -= SingleLineStore::effectOn(ledgerId, *edited_, kind_);
        label->setText(balanceCaption(balance));
        return;
    }
    label->setText(balanceCaption(std::nullopt));
}

void SingleLineVoucher::AddLedgerBalance(long ledgerId)
{
    showBalance(LedgerBalance, ledgerId);
}

void SingleLineVoucher::AddPartyBalance(long ledgerId)
{
    showBalance(PartyBalance, ledgerId);
}

void SingleLineVoucher::DayName(const QDate &date)
{
    if (Label6 && kind_.showsDayName)
        Label6->setText(dayName(date));
}

void SingleLineVoucher::page(int direction)
{
    const bool step = direction == 2 || direction == 3;
    const long shown = CurAutotrno;
    if (step)
        PrevAutotrno = CurAutotrno;
    CurAutotrno = Move_Record(Table, direction, CurAutotrno, year_, this, kind_.filter());
    // Past either end the same voucher stays.
    if (step && CurAutotrno == 0)
        CurAutotrno = PrevAutotrno;
    // A voucher that could not be read leaves the one shown (the failure has been reported).
    if (!showVoucher())
        CurAutotrno = shown;
    entry_->shownMoved(CurAutotrno);
}

void SingleLineVoucher::firstClick()
{
    page(1);
}

void SingleLineVoucher::previousClick()
{
    page(2);
}

void SingleLineVoucher::nextClick()
{
    page(3);
}

void SingleLineVoucher::lastClick()
{
    page(4);
}

void SingleLineVoucher::viewClick()
{
    LookupRequest request;
    request.query = kind_.viewQuery;
    request.connection = QStringLiteral("MainConn");
    request.keyColumn = QStringLiteral("Autotrno");
    request.title = kind_.viewTitle;
    request.mode = 1;
    const std::optional<LookupPick> pick = openLookup(request, this);
    const long shown = CurAutotrno;
    if (pick && !pick->result.trimmed().isEmpty())
        CurAutotrno = long(pick->result.trimmed().toLongLong());
    // Also when nothing was picked: the voucher is read again.
    if (!showVoucher())
        CurAutotrno = shown;
    entry_->shownMoved(CurAutotrno);
}

void SingleLineVoucher::ledgerLookup(int index)
{
    const SingleLineKind::Lookup &l = index == 1 ? kind_.ledgerLookup : kind_.partyLookup;
    LookupRequest request;
    request.query = l.query;
    request.connection = QStringLiteral("MainConn");
    request.keyColumn = QStringLiteral("Autotrno");
    request.title = l.title;
    request.secondColumn = l.nameColumn;
    request.accountType = l.accountType;
    request.mode = 2;
    if (const std::optional<LookupPick> pick = openLookup(request, this); pick && !pick->result.isEmpty()) {
        idLabel(index)->setText(pick->result);
        txt(index)->setText(pick->secondValue);
        if (index == 1)
            AddLedgerBalance(captionId(pick->result));
        else
            AddPartyBalance(captionId(pick->result));
    }
    if (index == 1)
        proposeCheque();
}

void SingleLineVoucher::ledgerEnter(int index)
{
    Label *id = idLabel(index);
    const long found = ledgerIdByName(txt(index)->text(), year_);
    id->setText(found == 0 ? QString() : QString::number(found));
    if (found != 0) {
        txt(index)->setText(ledgerName(found, year_));
        if (index == 1) {
            AddLedgerBalance(found);
            proposeCheque();
        } else {
            AddPartyBalance(found);
        }
    } else {
        ledgerLookup(index);
    }
    Form::sendTab();
}

void SingleLineVoucher::proposeCheque()
{
    // A bank chosen while adding proposes its next cheque; an edit keeps the cheque typed.
    const long bank = captionId(lblLedgerAuto->text());
    if (!kind_.proposesCheque || !AddMode || bank <= 0)
        return;
    try {
        txt(7)->setText(nextChequeNumber(kind_.entryType, bank, year_));
    } catch (const DbError &e) {
        msgBox(e.words(), Msg::Critical);
    }
}

bool SingleLineVoucher::proposeNew()
{
    // With no voucher shown, today, or the open year's nearest day when today lies
    // outside it (a closed year worked later, or the next year opened early):
    // the save would refuse a date outside the year.
    const QString date = MSK(0)->isBlank()
                             ? DateCheckingObject::text(YearContext::current().entryDay(QDate::currentDate()))
                             : MSK(0)->text();
    const long shownLedger = kind_.cash ? 0 : captionId(lblLedgerAuto->text());
    PrevAutotrno = CurAutotrno;
    CurAutotrno = 0;
    Set_Cmd_Buttons(this, false, false, 0);
    Set_Form_Colors(this, false, true, true, nullptr, true);
    MSK(0)->setText(date);
    txt(0)->setText(kind_.entryType);
    txt(2)->setText(Get_Max_No(Table, QStringLiteral("TrNo"), kind_.filter(), year_));
    if (kind_.cash)
        MSK(0)->setFocus();
    else
        txt(1)->setFocus();
    const long ledger = kind_.cash ? CashAuto : shownLedger;
    if (!kind_.cash && ledger == 0)
        return true;
    lblLedgerAuto->setText(QString::number(ledger));
    txt(1)->setText(ledgerName(ledger, year_));
    showBalances();
    return true;
}

long SingleLineVoucher::newestVoucher()
{
    return long(year_.scalar(QStringLiteral("Select Max(autotrno) from TranEntry") + kind_.filter()).toLongLong());
}

bool SingleLineVoucher::Validate_Voucher()
{
    auto refuse = [](const QString &message, QWidget *box) {
        msgBox(message, Msg::Information);
        box->setFocus();
        return false;
    };
    if (txt(1)->text().trimmed().isEmpty())
        return refuse(QStringLiteral("Please Select Cash"), txt(1));
    if (txt(3)->text().trimmed().isEmpty())
        return refuse(QStringLiteral("Please Select Ledger Name"), txt(3));
    if (txt(4)->text().trimmed().isEmpty())
        return refuse(kind_.emptyAmountMessage, txt(4));
    // The checks of what is on screen come before the read: a voucher the window
    // refuses anyway is refused in its own words, also where the read would meet
    // a lost connection (whose words say Save again is safe).
    // A typed name without its ledger is no ledger: the box is emptied.
    if (captionId(lblAcAuto->text()) == 0) {
        txt(3)->clear();
        return refuse(QStringLiteral("Please Select Ledger Name"), txt(3));
    }
    // A name in the own ledger's box without its ledger would post the party alone.
    if (captionId(lblLedgerAuto->text()) == 0)
        return refuse(QStringLiteral("Please Select Cash"), txt(1));
    // A pasted amount whose commas group nothing would be stored as another amount.
    if (!Leading_Number_Is_Whole(txt(4)->text()))
        return refuse(unreadableFigureMessage(txt(4)->text()), txt(4));
    txt(3)->setText(Get_Field_Value(QStringLiteral("Master"), year_, QStringLiteral("Autotrno"), lblAcAuto->text(),
                                    QStringLiteral("Ac_Name")));
    return true;
}

SingleLineStore::Voucher SingleLineVoucher::keyedVoucher(bool adding)
{
    SingleLineStore::Voucher v;
    v.key = adding ? 0 : CurAutotrno;
    v.proposedNumber = SingleLineStore::voucherNumber(txt(2)->text());
    v.date = MSK(0)->text();
    v.columns = recordValuesOf(this);
    return v;
}

void SingleLineVoucher::showSaved(const SingleLineStore::Saved &saved)
{
    edited_.reset();
    CurAutotrno = saved.key;
    Show_Record_Row(this, saved.fields, saved.row, year_);
    LedgerBalance->setText(balanceCaption(saved.ledgerBalance));
    PartyBalance->setText(balanceCaption(saved.partyBalance));
    if (kind_.showsDayName && !MSK(0)->isBlank())
        DayName(QDate::fromString(MSK(0)->text(), QStringLiteral("dd/MM/yyyy")));
}

void SingleLineVoucher::addClick()
{
    entry_->add();
}

void SingleLineVoucher::editClick()
{
    BusyCursor busy;
    entry_->edit();
}

void SingleLineVoucher::saveClick()
{
    entry_->save();
}

void SingleLineVoucher::cancelClick()
{
    entry_->cancel();
}

void SingleLineVoucher::deleteClick()
{
    entry_->remove();
}

// ---- The entry cycle ---------------------------------------------------------------------------

// The single-line window as the entry cycle sees it: its screen, and SingleLineStore.
class SingleLineVoucher::Entry : public EntryController::Document {
public:
    explicit Entry(SingleLineVoucher &w) : w_(w) {}

    void stateShown(EntryController::State state) override
    {
        using State = EntryController::State;
        w_.AddMode = state == State::Adding;
        w_.EditMode = state == State::Editing;
        switch (state) {
        case State::Browse:
            w_.edited_.reset();
            w_.setBrowsing();
            break;
        case State::Empty:
            // An abandoned entry is not left showing, where it would read as stored.
            w_.edited_.reset();
            w_.CurAutotrno = 0;
            w_.setEmpty();
            break;
        case State::Adding:
        case State::Editing:
            break;
        }
    }
    bool showStored(long &id) override
    {
        w_.CurAutotrno = id;
        if (id == 0)
            return true;
        if (!w_.showVoucher())
            return false;
        id = w_.CurAutotrno;
        return true;
    }
    QDate dateShown() const override { return DateCheckingObject::parse(w_.MSK(0)->text()); }
    long newest() override { return w_.newestVoucher(); }
    bool stored(long id) override { return SingleLineStore::storedVoucher(id, w_.year_).has_value(); }
    bool proposeNew() override { return w_.proposeNew(); }
    void editBegun() override
    {
        w_.PrevAutotrno = w_.CurAutotrno;
        // The voucher stays posted until its save: the balances show it left out.
        w_.showBalances();
        Set_Form_Colors(&w_, false, false, true, nullptr, true);
        Set_Cmd_Buttons(&w_, false, false, 0);
        w_.txt(0)->setEnabled(false);
        w_.MSK(0)->setFocus();
    }
    std::optional<QString> holdRefusal(const std::exception &failure) override
    {
        // A take made while the voucher's mark was free is told at the first Save,
        // as the masters and the trading documents tell it.
        return RowEditLock::refusalAfterLostConnection(w_.year_, failure, Table, w_.CurAutotrno,
                                                       QStringLiteral("autotrno"));
    }
    bool entryAccepted() override
    {
        // A check that meets a lost connection is told by the entry cycle, in a save's words.
        if (!w_.Validate_Voucher())
            return false;
        // Chk_Data_Lock tells the operator.
        const QDate date = QDate::fromString(w_.MSK(0)->text(), QStringLiteral("dd/MM/yyyy"));
        return !date.isValid() || Chk_Data_Lock(YearContext::current().lock, date);
    }

    EntryController::Take takeForEdit(long id) override
    {
        switch (SingleLineStore::takeEditLock(id, w_.year_)) {
        case SingleLineStore::Outcome::InUse:
            return EntryController::Take::Held;
        case SingleLineStore::Outcome::Gone:
            w_.refreshCount();
            return EntryController::Take::Gone;
        case SingleLineStore::Outcome::Done:
            break;
        }
        // The voucher as stored, whose postings the balances leave out while it is
        // edited; a read that fails frees the row again.
        try {
            w_.edited_ = SingleLineStore::storedVoucher(id, w_.year_);
        } catch (const std::exception &) {
            try {
                SingleLineStore::releaseEditLock(id, w_.year_);
            } catch (const std::exception &) {
            }
            throw;
        }
        return EntryController::Take::Taken;
    }
    void putBack(long id) override
    {
        // Nothing was taken out at Edit: freeing the row is all there is to undo.
        w_.edited_.reset();
        SingleLineStore::releaseEditLock(id, w_.year_);
    }
    long save(long, bool adding) override
    {
        const SingleLineStore::Saved saved =
            SingleLineStore::save(w_.kind_, YearContext::current(), w_.keyedVoucher(adding), w_.year_);
        w_.showSaved(saved);
        return saved.key;
    }
    long foundSaved(long id, bool adding) override
    {
        // The count shown is the stored one once the window goes on from it.
        w_.recordCount_.forget();
        return EntryController::Document::foundSaved(id, adding);
    }
    void saved(long, bool added) override
    {
        w_.countSaved(added);
        w_.CmdAdd->setFocus();
    }
    EntryController::Removal remove(long id) override
    {
        switch (SingleLineStore::remove(w_.kind_, id, w_.year_)) {
        case SingleLineStore::Outcome::Done:
            return EntryController::Removal::Deleted;
        case SingleLineStore::Outcome::InUse:
            return EntryController::Removal::Held;
        case SingleLineStore::Outcome::Gone:
            break;
        }
        return EntryController::Removal::Gone;
    }
    void removed() override { w_.refreshCount(); }

private:
    SingleLineVoucher &w_;
};

SingleLineVoucher::~SingleLineVoucher() = default;
