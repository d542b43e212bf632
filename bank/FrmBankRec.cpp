#include "FrmBankRec.h"

#include "bank/BankClearing.h"
#include "bank/BankRecMarking.h"
#include "common/DocumentSave.h"
#include "common/FormColors.h"
#include "common/FormState.h"
#include "common/Gates.h"
#include "common/Globals.h"
#include "platform/DateCheckingObject.h"
#include "platform/MessageLayer.h"
#include "platform/NumberFormat.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/Frame.h"
#include "platform/controls/KeyCodes.h"
#include "platform/controls/Label.h"
#include "platform/controls/LineGrid.h"
#include "platform/controls/MaskedDateBox.h"
#include "platform/controls/NumericBox.h"
#include "platform/controls/TabControl.h"
#include "platform/db/DbError.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportRegistry.h"
#include "reports/ProgramReports.h"
#include "reports/RepForm.h"

#include <QApplication>

using BankRecList::Opening;

namespace {

const QString Title = QStringLiteral("Velmor Technology");

QString shown(const Decimal &balance) { return NumberFormat::withPlaces(2).apply(balance); }

// The entries list: the seven columns the grid shows, bound by position to the
// list's first seven.
struct EntryColumn {
    const char *caption;
    int width;
    const char *format;
    bool right;
};
constexpr EntryColumn EntryColumns[] = {
    {"Tr. Date", 1300, "dd/mm/yyyy", false}, {"Our Number", 1300, "", false}, {"Computer No.", 1350, "", false},
    {"Tr. Type", 850, "", false},            {"Deposit ", 1300, "0.00", true}, {"Withdrawal", 1300, "0.00", true},
    {"Bank Date", 1300, "dd/mm/yyyy", false},
};
constexpr int RemarkColumn = 11;
constexpr int BankDateColumn = 6;

}  // namespace

std::function<void(const ReportOpener &, QWidget *)> FrmBankRec::showReport = [](const ReportOpener &opener, QWidget *parent) {
    RepForm::showReport(opener, parent);
};

FrmBankRec::FrmBankRec(Mode mode, Connection &master, Connection &year, BankRecList::Workstation workstation, QWidget *parent)
    : Form(parent), ReportOpener(master, year), mode_(mode), master_(master), year_(year),
      list_(master, year, mode, std::move(workstation)), pending_(&year)
{
    const bool uncleared = mode_ == Mode::Uncleared;
    yearLock_ = YearContext::current().lock;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setObjectName(uncleared ? QStringLiteral("FrmBankUnclear") : QStringLiteral("FrmBankClear"));
    setWindowTitle(uncleared ? QStringLiteral("Bank Reconsilation - Uncleared") : QStringLiteral("Bank Reconcilation - Cleared"));
    if (uncleared)
        setSizeTwips(9225, 6885);
    else
        setSizeTwips(9135, 7125);
    setKeyPreview(true);
    setCalculatorOnF9(true);
    // Esc leaves only from the bank list: with a bank open the operator ends it
    // with Cancel first, so no lock is left behind.
    setEscapeLeaves([this] { return BtnExit->isEnabled(); });
    // A bank taken up is held until Save or Cancel: the window is not closed before.
    setEntryUnderWay([this] { return bankOpen_; });
    buildControls();
    Set_Form_Colors(this, true, false, false, nullptr, true);
    Center_Form(this);

    const QString today = DateCheckingObject::text(QDate::currentDate());
    MaskEdBox1->setText(today);
    MaskEdBox2->setText(today);
    MyNum2->setValue(Decimal::fromText(QStringLiteral("1")));
    CmdPrn->setEnabled(false);
    loadBanks();
    Grid_Setting1();
    SSTab1->setTab(0);
    QApplication::restoreOverrideCursor();
}

FrmBankRec::~FrmBankRec()
{
    try {
        if (bankOpen_)
            list_.releaseBank(bankAuto_);
        list_.removeRows();
    } catch (const DbError &) {
        // Rows left behind go at the next opening of any workstation once this
        // program's entry is closed.
    }
}

void FrmBankRec::showModal(Mode mode, Connection &master, Connection &year, const QString &entryLock)
{
    FrmBankRec form(mode, master, year, BankRecList::Workstation{BankRecList::programToken(), entryLock}, TheMainWindow);
    form.exec();
}

void FrmBankRec::buildControls()
{
    const bool uncleared = mode_ == Mode::Uncleared;
    const int width = uncleared ? 9225 : 9135;
    const int height = uncleared ? 6885 : 7125;

    Label11 = add<Label>(QStringLiteral("Label11"));
    Label11->setText(uncleared ? QStringLiteral(" Bank Reconciliation - UnCleared") : QStringLiteral(" Bank Reconciliation - Cleared"));
    Label11->setTag(QStringLiteral("T"));
    Label11->setGeometryTwips(0, 0, width, 400);

    Frame4 = add<Frame>(QStringLiteral("Frame4"));
    Frame4->setGeometryTwips(100, 450, width - 200, 500);
    auto *upToLabel = add<Label>(QStringLiteral("Label2"), Frame4);
    upToLabel->setText(uncleared ? QStringLiteral("UpTo Date : ") : QStringLiteral("From Date : "));
    upToLabel->setGeometryTwips(100, 120, 1100, 300);
    MaskEdBox1 = add<MaskedDateBox>(QStringLiteral("MaskEdBox1"), Frame4);
    MaskEdBox1->setPromptChar(u' ');
    MaskEdBox1->setGeometryTwips(1200, 100, 1300, 330);
    auto *toLabel = add<Label>(QStringLiteral("Label3"), Frame4);
    toLabel->setText(QStringLiteral("To Date :"));
    toLabel->setGeometryTwips(2700, 120, 900, 300);
    MaskEdBox2 = add<MaskedDateBox>(QStringLiteral("MaskEdBox2"), Frame4);
    MaskEdBox2->setPromptChar(u' ');
    MaskEdBox2->setGeometryTwips(3600, 100, 1300, 330);
    toLabel->setVisible(!uncleared);
    MaskEdBox2->setVisible(!uncleared);
    auto *daysLabel = add<Label>(QStringLiteral("Label9"), Frame4);
    daysLabel->setText(QStringLiteral("Clear Days : "));
    daysLabel->setGeometryTwips(5300, 120, 1100, 300);
    MyNum2 = add<NumericBox>(QStringLiteral("MyNum2"), Frame4);
    MyNum2->setDecimals(0);
    MyNum2->setMaxLength(13);
    MyNum2->setGeometryTwips(6400, 100, 900, 330);
    MaskEdBox1->setTabIndex(0);
    MaskEdBox2->setTabIndex(1);
    MyNum2->setTabIndex(2);

    SSTab1 = add<TabControl>(QStringLiteral("SSTab1"));
    SSTab1->setGeometryTwips(100, 1000, width - 200, height - 2150);
    SSTab1->setTabIndex(3);
    // The pages change by F5 and their access keys: Enter and Tab from the clear
    // days go on to the bank list, not onto the tab strip.
    SSTab1->setTabStop(false);
    QWidget *banksPage = SSTab1->addPage(QStringLiteral("&Bank Code"));
    QWidget *entriesPage = SSTab1->addPage(QStringLiteral("&Entries"));
    const int pageWidth = width - 350;
    const int pageHeight = height - 2600;

    DataGrid1 = add<LineGrid>(QStringLiteral("DataGrid1"), banksPage);
    DataGrid1->setGeometryTwips(100, 100, 6300, pageHeight - 200);
    DataGrid1->setAllowUpdate(false);
    DataGrid1->setMarqueeStyle(LineGrid::MarqueeStyle::HighlightRow);
    DataGrid1->setTabIndex(4);

    Label10 = add<Label>(QStringLiteral("Label10"), entriesPage);
    Label10->setGeometryTwips(50, 50, pageWidth - 100, 300);
    TDBGrid1 = add<LineGrid>(QStringLiteral("TDBGrid1"), entriesPage);
    TDBGrid1->setGeometryTwips(50, 400, pageWidth - 100, pageHeight - 1450);
    TDBGrid1->setAllowUpdate(false);
    TDBGrid1->setMarqueeStyle(uncleared ? LineGrid::MarqueeStyle::SolidCellBorder : LineGrid::MarqueeStyle::HighlightCell);
    const int below = pageHeight - 1000;
    Label8 = add<Label>(QStringLiteral("Label8"), entriesPage);
    Label8->setGeometryTwips(50, below, pageWidth - 100, 300);
    // The balances: a caption and its value, two lines of them.
    Label **balance[][2] = {{&Label4, &Label5}, {&Label6, &Label7}};
    const QString captions[] = {uncleared ? QStringLiteral("Bank Balance : ") : QStringLiteral("Opening Balance"),
                                uncleared ? QStringLiteral("Our Balance : ") : QStringLiteral("Closing Balance :")};
    // The caption as wide as "Closing Balance :" needs, the value as wide as a
    // balance of crores; a gap on either side of the value, so that a caption
    // without a colon of its own does not read into a long figure, nor the figure
    // into the F3 text beside it.
    const int captionWidth = 1650, valueLeft = 1750, valueWidth = 1400, f3Left = valueLeft + valueWidth + 150;
    for (int i = 0; i < 2; ++i) {
        Label *caption = *balance[i][0] = add<Label>(QStringLiteral("Label%1").arg(4 + 2 * i), entriesPage);
        caption->setText(captions[i]);
        caption->setGeometryTwips(50, below + 350 + 300 * i, captionWidth, 300);
        Label *value = *balance[i][1] = add<Label>(QStringLiteral("Label%1").arg(5 + 2 * i), entriesPage);
        value->setGeometryTwips(valueLeft, below + 350 + 300 * i, valueWidth, 300);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    Label13 = add<Label>(QStringLiteral("Label13"), entriesPage);
    Label13->setText(QStringLiteral("Press F3 to Clear Bank Date"));
    // Up to the Save button's edge.
    Label13->setGeometryTwips(f3Left, below + 350, pageWidth - 2750 - 50 - f3Left, 300);
    Label13->setVisible(!uncleared);
    BtnSave = add<CommandButton>(QStringLiteral("BtnSave"), entriesPage);
    BtnSave->setText(QStringLiteral("&Save"));
    BtnSave->setGeometryTwips(pageWidth - 2750, below + 400, 1250, 450);
    BtnCancel = add<CommandButton>(QStringLiteral("BtnCancel"), entriesPage);
    BtnCancel->setText(QStringLiteral("&Cancel"));
    BtnCancel->setGeometryTwips(pageWidth - 1400, below + 400, 1250, 450);

    Frame3 = add<Frame>(QStringLiteral("Frame3"));
    Frame3->setGeometryTwips(100, height - 1100, width - 200, 650);
    CmdPrn = add<CommandButton>(QStringLiteral("CmdPrn"), Frame3);
    CmdPrn->setText(QStringLiteral("&Print"));
    CmdPrn->setGeometryTwips(width - 3000, 100, 1250, 450);
    BtnExit = add<CommandButton>(QStringLiteral("BtnExit"), Frame3);
    BtnExit->setText(QStringLiteral("&Close"));
    BtnExit->setGeometryTwips(width - 1600, 100, 1250, 450);
    buildSearchBar();

    LabelHint = add<Label>(QStringLiteral("Label12"));
    LabelHint->setTag(QStringLiteral("T"));
    LabelHint->setText(QStringLiteral("<Enter> Select / Unselect  <F5> Entry. <F9> Calculator <Col Head> Search <Esc> Exit"));
    LabelHint->setGeometryTwips(0, height - 400, width, 350);

    connect(SSTab1, &TabControl::click, this, [this](int previous) {
        if (SSTab1->tab() == 1 && previous == 0)
            openHighlightedBank();
    });
    connect(BtnCancel, &QPushButton::clicked, this, [this] { BtnCancel_Click(); });
    connect(BtnSave, &QPushButton::clicked, this, [this] { BtnSave_Click(); });
    connect(CmdPrn, &QPushButton::clicked, this, [this] { CmdPrn_Click(); });
    connect(BtnExit, &QPushButton::clicked, this, [this] { accept(); });
    connect(DataGrid1, &LineGrid::keyDown, this, [this](int &key, int) {
        if (key == KeyCode::F5) {
            key = 0;
            if (banks_.rowCount() > 0)
                SSTab1->setTab(1);
        }
    });
    connect(DataGrid1, &LineGrid::rowColChange, this, [this](int, int) {
        if (banks_.rowCount() == 0)
            return;
        DataGrid1->clearSelectedRows();
        DataGrid1->addSelectedRow(DataGrid1->currentRow());
    });
    // The cursor always comes back to the bank date, the one column marked.
    connect(TDBGrid1, &LineGrid::rowColChange, this, [this](int, int) {
        if (TDBGrid1->currentColumn() != BankDateColumn && TDBGrid1->currentRow() >= 0)
            TDBGrid1->setCurrentColumn(BankDateColumn);
        showRemark();
    });
    connect(TDBGrid1, &LineGrid::gotFocus, this, [this] {
        if (TDBGrid1->currentRow() >= 0)
            TDBGrid1->setCurrentColumn(BankDateColumn);
    });
    connect(TDBGrid1, &LineGrid::keyDown, this, [this](int &key, int) { entriesKeyDown(key); });
    // A text left in the bank date by a move other than Enter is stored only as a
    // date the year lock leaves open; anything else is refused and emptied.
    connect(TDBGrid1, &LineGrid::beforeColUpdate, this, [this](int column, const DbValue &, bool &cancel) {
        if (column != BankDateColumn)
            return;
        GridColumn *cell = TDBGrid1->column(BankDateColumn);
        const QString typed = cell->value().toString().trimmed();
        if (typed.isEmpty()) {
            cell->setValue(DbValue());
            return;
        }
        const QDate date = DateCheckingObject::parse(typed);
        if (!date.isValid()) {
            msgBox(QStringLiteral("Not Valid Date...."), Msg::OkOnly);
            cell->setValue(DbValue());
        } else if (!Chk_Data_Lock(yearLock_, date)) {
            cell->setValue(DbValue());
        } else {
            cell->setValue(DbValue(date));
        }
        // Kept in the list before the grid shows it: a mark the list could not
        // keep leaves the cell as the list has it.
        if (!storeMark(TDBGrid1->currentRow(), cell->value().toDate()))
            cancel = true;
    });
    for (MaskedDateBox *box : {MaskEdBox1, MaskEdBox2}) {
        connect(box, &EditBox::gotFocus, box, [box] { box->selectAll(); });
        connect(box, &EditBox::validate, this, [this, box](bool &cancel) { cancel = !checkDate(box); });
        // Enter moves on, as Tab does.
        connect(box, &EditBox::keyDown, this, [](int &key, int) {
            if (key == KeyCode::Return) {
                key = 0;
                Form::sendTab();
            }
        });
    }
    connect(MyNum2, &EditBox::gotFocus, MyNum2, [this] { MyNum2->selectAll(); });
    connect(MyNum2, &EditBox::validate, this, [this](bool &cancel) {
        // 0 days proposes the transaction date itself, which marking takes.
        if (MyNum2->value() < Decimal()) {
            msgBox(QStringLiteral("Must be Greter than 1..."), Msg::OkOnly);
            cancel = true;
        }
    });
    connect(MyNum2, &EditBox::keyDown, this, [this](int &key, int) {
        if (key != KeyCode::Return)
            return;
        key = 0;
        if (mode_ == Mode::Cleared)
            DataGrid1->setFocus();
        else
            Form::sendTab();
    });
    wireSearchBar();
}

bool FrmBankRec::checkDate(MaskedDateBox *box)
{
    const QDate date = DateCheckingObject::parse(box->text());
    if (!date.isValid()) {
        msgBox(mode_ == Mode::Uncleared ? QStringLiteral("Not a Valid Date...") : QStringLiteral("Date Not Valid...."), Msg::OkOnly);
        return false;
    }
    box->setText(DateCheckingObject::text(date));
    return true;
}

void FrmBankRec::loadBanks()
{
    ResultData banks = year_.fetch(BankRecList::BankListQuery);
    banks_.assign(std::move(banks.rows), 3);
    DataGrid1->setArray(&banks_);
    if (banks_.rowCount() > 0) {
        DataGrid1->setCurrentRow(0);
        DataGrid1->addSelectedRow(0);
    }
}

void FrmBankRec::Grid_Setting1()
{
    DataGrid1->setColumnCount(3);
    DataGrid1->column(0)->setCaption(QStringLiteral("Account Code"));
    DataGrid1->column(0)->setWidth(2500);
    DataGrid1->column(1)->setCaption(QStringLiteral("Account  Name"));
    DataGrid1->column(1)->setWidth(3500);
    DataGrid1->column(2)->setVisible(false);
    for (int c = 0; c < 3; ++c)
        DataGrid1->column(c)->setLocked(true);
    resetSearchBar();
}

void FrmBankRec::Grid_Setting2()
{
    TDBGrid1->setColumnCount(int(std::size(EntryColumns)));
    for (int c = 0; c < int(std::size(EntryColumns)); ++c) {
        GridColumn *column = TDBGrid1->column(c);
        column->setCaption(QString::fromLatin1(EntryColumns[c].caption));
        column->setWidth(EntryColumns[c].width);
        column->setNumberFormat(QString::fromLatin1(EntryColumns[c].format));
        column->setAlignment(EntryColumns[c].right ? GridColumn::Alignment::Right : GridColumn::Alignment::Center);
        column->setLocked(c != BankDateColumn);
    }
    // Enter walks on from the bank date to the next row's.
    TDBGrid1->setAllowUpdate(true);
    TDBGrid1->setWrapCellPointer(true);
    TDBGrid1->column(BankDateColumn)->setMaxLength(10);
    resetSearchBar();
}

bool FrmBankRec::periodOf(BankRecList::Period &period)
{
    period.to = DateCheckingObject::parse(mode_ == Mode::Uncleared ? MaskEdBox1->text() : MaskEdBox2->text());
    period.from = mode_ == Mode::Uncleared ? QDate() : DateCheckingObject::parse(MaskEdBox1->text());
    if (!period.to.isValid() || (mode_ == Mode::Cleared && !period.from.isValid())) {
        msgBox(mode_ == Mode::Uncleared ? QStringLiteral("Not a Valid Date...") : QStringLiteral("Date Not Valid...."), Msg::OkOnly);
        return false;
    }
    return true;
}

void FrmBankRec::openHighlightedBank()
{
    // With no bank listed the tab shows empty and nothing is locked.
    if (opening_ || bankOpen_ || banks_.rowCount() == 0 || DataGrid1->currentRow() < 0)
        return;
    BankRecList::Period period;
    if (!periodOf(period)) {
        SSTab1->setTab(0);
        return;
    }
    opening_ = true;
    bankAuto_ = banks_.value(DataGrid1->currentRow(), 2).toString().toLong();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString failure;
    const Opening outcome = list_.open(bankAuto_, period, balances_, &failure);
    QApplication::restoreOverrideCursor();
    opening_ = false;
    searchGrid_ = 2;
    if (outcome != Opening::Opened) {
        SSTab1->setTab(0);
        QString text = BankRecList::openingMessage(outcome);
        if (outcome == Opening::Failed && !failure.isEmpty())
            text += QStringLiteral("\r") + failure;
        msgBox(text, Msg::Information, Title);
        DataGrid1->setFocus();
        return;
    }
    bankOpen_ = true;
    MaskEdBox1->setEnabled(false);
    MaskEdBox2->setEnabled(false);
    SSTab1->setTabEnabled(0, false);
    BtnExit->setEnabled(false);
    CmdPrn->setEnabled(true);
    if (mode_ == Mode::Uncleared) {
        Label5->setText(shown(balances_.bank));
        Label7->setText(shown(balances_.ours));
    } else {
        Label5->setText(shown(balances_.openingBalance));
        Label7->setText(shown(balances_.closingBalance));
    }
    showList();
    Label10->setText(QStringLiteral("  For the Bank Account : ") + banks_.value(DataGrid1->currentRow(), 0).toString()
                     + QStringLiteral("  -  ") + banks_.value(DataGrid1->currentRow(), 1).toString());
    TDBGrid1->setFocus();
}

void FrmBankRec::showList()
{
    ResultData rows = list_.rows();
    entries_.assign(std::move(rows.rows), BankRecList::Reconciliation::RowNumberColumn + 1);
    Grid_Setting2();
    TDBGrid1->setArray(&entries_);
    if (entries_.rowCount() > 0)
        TDBGrid1->setCurrentCell(0, BankDateColumn);
    showRemark();
}

void FrmBankRec::showRemark()
{
    const int row = TDBGrid1->currentRow();
    Label8->setText(row >= 0 && row < entries_.rowCount() ? entries_.value(row, RemarkColumn).toString() : QString());
}

Decimal &FrmBankRec::balance() { return mode_ == Mode::Uncleared ? balances_.bank : balances_.closingBalance; }

void FrmBankRec::showBalance() { (mode_ == Mode::Uncleared ? Label5 : Label7)->setText(shown(balance())); }

void FrmBankRec::entriesKeyDown(int &key)
{
    const int row = TDBGrid1->currentRow();
    if (key == KeyCode::F9 || row < 0 || row >= entries_.rowCount())
        return;  // the window's own F9 starts the calculator
    BankRecMarking::Press press;
    press.mode = mode_;
    auto amount = [&](int column) -> std::optional<Decimal> {
        const DbValue &v = entries_.value(row, column);
        return v.isNull() ? std::nullopt : std::optional<Decimal>(v.toDecimal());
    };
    press.row = {entries_.value(row, 0).toDate(), amount(4), amount(5), entries_.value(row, BankDateColumn).toDate()};
    press.cellText = TDBGrid1->column(BankDateColumn)->text();
    press.key = key == KeyCode::Return ? BankRecMarking::Key::Enter
                : key == KeyCode::F3   ? BankRecMarking::Key::F3
                                       : BankRecMarking::Key::Other;
    press.onBankDate = TDBGrid1->currentColumn() == BankDateColumn;
    press.clearDays = int(MyNum2->value().toLongLong());
    press.lock = yearLock_;
    const BankRecMarking::Result result = BankRecMarking::mark(press);

    // A date being typed into an empty cell is not a date shown: it stays typable.
    if (result.readOnly && !(*result.readOnly && TDBGrid1->editActive()))
        TDBGrid1->column(BankDateColumn)->setLocked(*result.readOnly);
    if (result.lockRefused)
        msgBox(result.message, Msg::Information, Title);
    bool stored = false;
    if (result.cell != BankRecMarking::Result::Cell::Keep) {
        const DbValue value =
            result.cell == BankRecMarking::Result::Cell::Date ? DbValue(result.date) : DbValue();
        const DbValue before = entries_.value(row, BankDateColumn);
        TDBGrid1->column(BankDateColumn)->setValue(value);
        stored = writeMark(row);
        // A mark the list could not keep is not shown, nor counted in the balance.
        if (!stored)
            TDBGrid1->column(BankDateColumn)->setValue(before);
        else if (!result.lockRefused && !result.message.isEmpty())
            msgBox(result.message, Msg::OkOnly);
    }
    if (press.key == BankRecMarking::Key::Enter && stored) {
        balance() += result.balanceChange;
        showBalance();
    }
    if (result.focusGrid)
        TDBGrid1->setFocus();
    if (result.searchEntries)
        searchGrid_ = 2;
}

bool FrmBankRec::writeMark(int row)
{
    if (row < 0 || row >= entries_.rowCount())
        return false;
    return storeMark(row, entries_.value(row, BankDateColumn).toDate());
}

bool FrmBankRec::storeMark(int row, const QDate &date)
{
    if (row < 0 || row >= entries_.rowCount())
        return false;
    try {
        list_.setBankDate(entries_.value(row, BankRecList::Reconciliation::RowNumberColumn).toLongLong(), date);
        return true;
    } catch (const DbError &e) {
        msgBox(e.words(), Msg::Information, Title);
    } catch (const BankRecList::ListLost &e) {
        msgBox(e.message(), Msg::Information, Title);
    }
    return false;
}

void FrmBankRec::BtnSave_Click()
{
    if (!bankOpen_)
        return;
    // A date still in its cell is marked first; one the list could not keep (the
    // operator was just told why) stops the Save, which would clear less than the
    // operator asked for.
    if (!TDBGrid1->commitPendingEdit()) {
        TDBGrid1->setFocus();
        return;
    }
    pending_.press(
        [this] {
            if (BankClearing::save(master_, year_, mode_, list_.workstation(), bankAuto_) == BankClearing::Outcome::Saved)
                backToBankList();
            else
                TDBGrid1->setFocus();
        },
        [this](long) { clearingFoundSaved(); });
}

void FrmBankRec::clearingFoundSaved()
{
    // The clearing went in with the bank's release; the hold the session made
    // again took back goes as its commit would have let it go.
    try {
        list_.releaseBank(bankAuto_);
    } catch (const DbError &) {
        // A lost connection: the server frees the lock with the session.
    }
    backToBankList();
}

void FrmBankRec::backToBankList()
{
    bankOpen_ = false;
    MaskEdBox1->setEnabled(true);
    MaskEdBox2->setEnabled(true);
    SSTab1->setTabEnabled(0, true);
    CmdPrn->setEnabled(false);
    BtnExit->setEnabled(true);
    SSTab1->setTab(0);
    DataGrid1->setFocus();
}

void FrmBankRec::BtnCancel_Click()
{
    if (!bankOpen_)
        return;
    // A clearing still not known is found out first: gone in, the bank is let go
    // as after that save (a release refused for it would leave the bank held).
    pending_.pressCancel(
        [this] {
            try {
                list_.releaseBank(bankAuto_);
            } catch (const DbError &e) {
                // A lost connection under the flag's write leaves the reconciliation
                // all the same; the words say whether the bank is free or another
                // workstation took it.
                if (!e.isConnectionLost()) {
                    msgBox(e.words(), Msg::Information, Title);
                    return;
                }
                msgBox(lostConnectionWords(Doing::LettingGo, e), Msg::Information, Title);
            }
            backToBankList();
        },
        [this](long) { clearingFoundSaved(); });
    // Whatever became of it, the clearing is no longer this bank's to go on from.
    pending_.clear();
}

void FrmBankRec::CmdPrn_Click()
{
    if (!bankOpen_)
        return;
    const int row = DataGrid1->currentRow();
    ReportName = mode_ == Mode::Uncleared ? QStringLiteral("BankUnCl") : QStringLiteral("BankCl");
    RepTitle = QStringLiteral("For the Bank ") + banks_.value(row, 0).toString() + QStringLiteral(" - ")
               + banks_.value(row, 1).toString() + u'\'';
    ReportDesigner &d = ProgramReports::registry().designer(QStringLiteral("BankConU"));
    d.formulaField(15).setText(mode_ == Mode::Uncleared ? QStringLiteral("'(UnCleared)'") : QStringLiteral("'(Cleared)'"));
    showReport(*this, this);
}

QString FrmBankRec::controlText(const QString &name) const
{
    if (name == QLatin1String("Workstation"))
        return list_.workstation().key();
    if (name == QLatin1String("Op_Bal"))
        return balances_.opening.toString();
    if (name == QLatin1String("Bank_Bal"))
        return (mode_ == Mode::Uncleared ? balances_.bank : balances_.closingBalance).toString();
    return QString();
}
