// The voucher window's save, edit, cancel of an edit and delete, its line grid's
// handlers and the new-party frame. The rules live in VoucherEntry and
// VoucherStore; here they meet the controls.
#include "FrmTransnew.h"

#include "common/AccountGroups.h"
#include "common/DocumentSave.h"
#include "common/EntryController.h"
#include "common/FormState.h"
#include "common/Gates.h"
#include "common/Globals.h"
#include "common/LedgerRules.h"
#include "common/SqlLiterals.h"
#include "common/YearContext.h"
#include "lookup/LookupHandover.h"
#include "platform/MessageLayer.h"
#include "platform/NumberFormat.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/Frame.h"
#include "platform/controls/KeyCodes.h"
#include "platform/controls/Label.h"
#include "platform/controls/LineGrid.h"
#include "platform/controls/MaskedDateBox.h"
#include "platform/controls/NumericBox.h"
#include "platform/controls/PictureButton.h"
#include "platform/controls/TabControl.h"
#include "platform/controls/TextBox.h"
#include "platform/db/DbError.h"
#include "vouchers/AutoVouchers.h"
#include "vouchers/BillFollow.h"
#include "vouchers/VoucherEntry.h"
#include "vouchers/VoucherHeader.h"
#include "vouchers/VoucherQueries.h"
#include "vouchers/VoucherStore.h"
#include "vouchers/VoucherTypes.h"

#include <QApplication>
#include <QScopeGuard>
#include <QSet>

namespace {

// Caption of the window's message boxes. The two questions about a new ledger and about automatic
// vouchers that pass no title are shown without it.
const QString Title = QStringLiteral("Velmor Technology");

// Text of one cell in a snapshot of the lines. A row outside the snapshot, such as -1 when the
// grid has no current row, gives an empty string, so F5 can ask for a cell before it has checked
// the row. The column is not checked; callers pass the column constants.
QString cell(const VoucherLines::Rows &rows, int row, int column)
{
    if (row < 0 || size_t(row) >= rows.size())
        return QString();
    return rows[size_t(row)][size_t(column)].toString();
}

}  // namespace

using namespace VoucherLines;

// ---- Controls ------------------------------------------------------------------------

void FrmTransnew::buildEntryControls()
{
    // The new-party frame over the line grid, hidden until a new ledger code is typed.
    frameTransaction = add<Frame>(QStringLiteral("frameTransaction"), Frame3);
    frameTransaction->setGeometryTwips(2000, 600, 7000, 2600);
    frameTransaction->setTitle(QStringLiteral("New Party"));
    // Top to bottom in the order Enter moves through them.
    const char *captions[5] = {"Party Code", "Party Name", "City", "Flag Type", "Group"};
    // Numbers under which the boxes are reached through Text1(n): 13 code, 14 name, 12 city, 15
    // flag type, 11 group. They run out of order because the screen order is the loop's i. City,
    // for instance, is i = 2: its box is number 12 and sits at 280 + 2 * 380 = 1040 twips.
    const int boxes[5] = {13, 14, 12, 15, 11};
    for (int i = 0; i < 5; ++i) {
        auto *l = add<Label>(QStringLiteral("Label13"), frameTransaction, i);
        l->setText(QString::fromLatin1(captions[i]));
        l->setGeometryTwips(150, 300 + i * 380, 1300, 300);
        TextBox *t = add<TextBox>(QStringLiteral("Text1"), frameTransaction, boxes[i]);
        t->setGeometryTwips(1500, 280 + i * 380, 3000, 330);
        text_.insert(boxes[i], t);
        // The box number is copied into the handler, because the boxes array is gone by the time a
        // key is pressed.
        connect(t, &TextBox::keyDown, this, [this, index = boxes[i]](int &key, int) { headerBoxKeyDown(index, key); });
    }
    LblGrpAuto = add<Label>(QStringLiteral("LblGrpAuto"), frameTransaction);
    // The chosen group's number, kept as text in a hidden label. Zero stands for no group chosen
    // yet, and partyOkClick reads the number back from here.
    LblGrpAuto->setText(QStringLiteral("0"));
    LblGrpAuto->hide();
    LblGrpDesc = add<Label>(QStringLiteral("LblGrpDesc"), frameTransaction);
    LblGrpDesc->setGeometryTwips(4600, 1800, 2200, 300);
    Cmd_OK = add<CommandButton>(QStringLiteral("Cmd_OK"), frameTransaction);
    Cmd_OK->setText(QStringLiteral("&OK"));
    Cmd_OK->setGeometryTwips(1500, 2150, 1200, 350);
    Cmd_Cancel = add<CommandButton>(QStringLiteral("Cmd_Cancel"), frameTransaction);
    Cmd_Cancel->setText(QStringLiteral("&Cancel"));
    Cmd_Cancel->setGeometryTwips(2800, 2150, 1200, 350);
    frameTransaction->hide();
}

void FrmTransnew::connectEntry()
{
    // Wraps a button's method so that a DbError ends in a message instead of leaving the slot,
    // since Qt does not support exceptions passing through its event handling. The method pointer
    // is captured by value because the returned handler outlives this function.
    auto guarded = [this](void (FrmTransnew::*step)()) {
        return [this, step] {
            try {
                (this->*step)();
            } catch (const DbError &e) {
                tellFailure(e.description());
            }
        };
    };
    connect(BtnSave, &QPushButton::clicked, this, guarded(&FrmTransnew::saveClick));
    connect(BtnEdit, &QPushButton::clicked, this, guarded(&FrmTransnew::editClick));
    connect(BtnDelete, &QPushButton::clicked, this, guarded(&FrmTransnew::deleteClick));
    connect(Cmd_OK, &QPushButton::clicked, this, guarded(&FrmTransnew::partyOkClick));
    connect(Cmd_Cancel, &QPushButton::clicked, this, guarded(&FrmTransnew::partyCancelClick));
    connect(TDB1, &LineGrid::gotFocus, this, [this] {
        TDB1->setMarqueeStyle(LineGrid::MarqueeStyle::HighlightCell);
        gridGotFocus();
    });
    connect(TDB1, &LineGrid::lostFocus, this, [this] { TDB1->setMarqueeStyle(LineGrid::MarqueeStyle::NoMarquee); });
    // The key arrives by reference: the handler sets it to 0 to swallow it, and gridKeyPress also
    // uses this to turn a small c or d into a capital.
    connect(TDB1, &LineGrid::keyDown, this, [this](int &key, int shift) {
        try {
            gridKeyDown(key, shift);
        } catch (const DbError &e) {
            tellFailure(e.description());
        }
    });
    connect(TDB1, &LineGrid::keyPress, this, [this](int &key) {
        try {
            gridKeyPress(key);
        } catch (const DbError &e) {
            tellFailure(e.description());
        }
    });
    connect(TDB1, &LineGrid::afterColUpdate, this, [this](int column) {
        try {
            gridAfterColUpdate(column);
        } catch (const DbError &e) {
            tellFailure(e.description());
        }
    });
}

// Takes off the wait cursor before the message opens, so that the operator does not answer it
// under an hourglass. With no override cursor set, Qt ignores the call.
void FrmTransnew::tellFailure(const QString &message)
{
    QApplication::restoreOverrideCursor();
    msgBox(message, Msg::Information, Title);
}

// A copy of the grid's lines, each row ColumnCount cells wide; columns the grid lacks stay as
// default values. Changing the copy does not touch the grid, so a caller that alters it must hand
// it back through setGridRows, and a copy taken before a direct LineArray.setValue is out of date.
VoucherLines::Rows FrmTransnew::gridRows() const
{
    Rows rows;
    for (int r = 0; r < LineArray.rowCount(); ++r) {
        std::vector<DbValue> row(ColumnCount);
        for (int c = 0; c < ColumnCount && c < LineArray.columnCount(); ++c)
            row[size_t(c)] = LineArray.value(r, c);
        rows.push_back(std::move(row));
    }
    return rows;
}

// Writes a whole set of lines into the grid and keeps the operator's place. The array is resized
// and bound again when the number of lines differs, otherwise just redrawn. Going from three lines
// to four with the cursor on row 2 rebinds and returns to row 2; insertLine then moves on to row
// 3. A cursor row beyond the new last line is not restored.
void FrmTransnew::setGridRows(const VoucherLines::Rows &rows)
{
    const int current = TDB1->currentRow();
    const int column = TDB1->currentColumn();
    const bool resized = LineArray.rowCount() != int(rows.size());
    if (resized)
        LineArray.resize(int(rows.size()), ColumnCount);
    for (int r = 0; r < int(rows.size()); ++r)
        for (int c = 0; c < ColumnCount; ++c)
            LineArray.setValue(r, c, rows[size_t(r)][size_t(c)]);
    if (resized)
        TDB1->reBind();
    else
        TDB1->refresh();
    if (current >= 0 && current < int(rows.size()))
        TDB1->setCurrentCell(current, std::max(0, column));
}

// ---- Totals --------------------------------------------------------------------------

void FrmTransnew::Calculate_total()
{
    // An empty answer from the rules leaves the total in MyNumAmt as it stands, rather than
    // setting it to zero.
    if (const std::optional<QString> total = VoucherEntry::Calculate_total(gridRows(), Text1(0)->text()))
        MyNumAmt->setText(*total);
}

// ---- The entry cycle -----------------------------------------------------------------

namespace {

EntryController::Setup voucherEntrySetup()
{
    using Message = EntryController::Message;
    EntryController::Setup s;
    s.held = Message{QStringLiteral("Some One is using this Record.. So you can't Edit it.. !!!!"), Msg::Information, Title};
    s.gone = Message{QStringLiteral("Data Deleted By Other User"), Msg::Critical, Title};
    s.deleteQuestion = Message{QStringLiteral("Are you Sure to Delete ? "), Msg::YesNo + Msg::Question, Title};
    // A failed save or delete is told by the window, in the server's words.
    return s;
}

}  // namespace

// The voucher window as the entry cycle sees it: its boxes and grid, and
// VoucherStore. An Add writes at once (the reserved row, the number drawn, the
// bill page's adjustments), and an Edit takes the voucher out of its ledgers and
// automatic journals until its Save or Cancel.
class FrmTransnew::Entry : public EntryController::Document {
public:
    // Holds the window by reference. The window owns this object through entryDocument_, so the
    // reference stays good for as long as the window itself.
    explicit Entry(FrmTransnew &w) : w_(w) {}

    // Add given up for a voucher already stored: Cancel shows that one.
    std::optional<long long> backAfterCancel;

    void stateShown(EntryController::State state) override
    {
        using State = EntryController::State;
        switch (state) {
        case State::Adding:
            // Adding and Editing just record the mode. The rest of this method is for the two
            // states without entry, which is why both cases return here.
            FormMode = QStringLiteral("ADD");
            return;
        case State::Editing:
            FormMode = QStringLiteral("EDIT");
            return;
        case State::Browse:
        case State::Empty:
            break;
        }
        // Goes first, so that the label, rights and buttons set below for an empty window have the
        // last word over what browsing shows.
        w_.browsingShown();
        if (state == State::Empty) {
            w_.Label4->setText(QStringLiteral("New Record"));
            // No voucher shown (the header set may still hold the one a Cancel
            // could not read past): nothing to edit or delete.
            BtnEditRight = BtnDeleteRight = false;
            w_.BtnEdit->setEnabled(false);
            w_.BtnDelete->setEnabled(false);
        }
        // The balance Cancel of an edit answered stays on the voucher it put back.
        if (cancelBalance && cancelBalance->first == w_.CurrentId && w_.Text1(0)->text() != QLatin1String("MJ"))
            w_.Label9->setText(cancelBalance->second);
        // Used up after one showing, whether it matched or not, so a later return to the same
        // voucher shows the balance browsing finds then.
        cancelBalance.reset();
    }
    bool showStored(long &id) override
    {
        // The id goes in and comes out: showCurrent may settle on another voucher by changing
        // CurrentId, and the caller gets that one back, or 0 when the header set came up empty.
        w_.CurrentId = id;
        w_.showCurrent();
        id = w_.HeaderRs.recordCount() > 0 ? long(w_.CurrentId) : 0;
        return true;
    }
    void showNothing() override
    {
        w_.CurrentId = 0;
        w_.CurrentKey.clear();
        // The stored lines are emptied along with the id and the key. putBack compares the grid
        // with lines_, and lines left over from another voucher would make new lines look stored.
        w_.lines_ = VoucherLines::emptyRows();
        w_.Clear_Entry();
    }
    QDate dateShown() const override
    {
        // Text that is no valid date, the blank mask included, gives a null QDate and is not
        // parsed.
        const QString text = w_.date_->text();
        return DateChecker.isValidDate(text) ? DateCheckingObject::parse(text) : QDate();
    }
    // Answers 0 when the year holds no voucher, the same value the other methods here use for
    // nothing to show.
    long newest() override { return long(VoucherQueries::largestId(w_.year_).value_or(0)); }
    bool stored(long id) override
    {
        return w_.year_.scalar(QStringLiteral("select count(*) from mast_tra where id = ") + QString::number(id)).toLongLong()
               != 0;
    }
    bool proposeNew() override { return w_.proposeNewVoucher(); }
    void editBegun() override
    {
        w_.SSTab1->setTabEnabled(1, true);
        // These flags belong to no window object, so they hold the state of entry for whatever
        // reads them: browsing, listing and leaving are off until Save or Cancel, the two actions
        // left on.
        BtnAddRight = BtnEditRight = BtnDeleteRight = BtnViewRight = BtnListRight = BtnExitRight = false;
        BtnSaveRight = BtnCancelRight = true;
        // Must come before the three boxes are disabled below, because opening the entry controls
        // and fitting them to the voucher type may enable those boxes again.
        w_.Entry_Allow();
        w_.Entry_Setting(w_.Text1(0)->text());
        // An edit never changes the type, the book or the header ledger.
        for (int i : {0, 1, 2})
            w_.Text1(i)->setEnabled(false);
        // The balance takeForEdit kept. When the store answered none, the label is left as it is.
        if (editBalance)
            w_.Label9->setText(formatNumber(*editBalance, QStringLiteral("0.00")));
        w_.Entry_Buttons(FormMode);
        w_.BtnRefresh->setEnabled(false);
        if (w_.date_->isEnabled())
            w_.date_->setFocus();
    }
    bool entryAccepted() override { return w_.voucherAccepted(); }
    long shownAfterCancel(long, bool edited) override
    {
        // The voucher asked for by leaveAddFor wins over the usual choice and is used once; left
        // in place, it would also decide where the next Cancel goes.
        if (backAfterCancel) {
            const long back = long(*backAfterCancel);
            backAfterCancel.reset();
            return back;
        }
        if (edited) {
            // Back to browsing on the first voucher in the order of the numbers.
            w_.HeaderRs.open(VoucherQueries::allHeaders(), w_.year_);
            // Another workstation may have deleted the vouchers in the meantime; 0 then says there
            // is nothing to show.
            if (w_.HeaderRs.recordCount() == 0)
                return 0;
            w_.HeaderRs.moveFirst();
            return long(w_.HeaderRs.value(QStringLiteral("id")).toLongLong());
        }
        // Back to the voucher shown before Add, or the last one when that is gone.
        const long back = long(w_.PrevCurrentId);
        return stored(back) ? back : newest();
    }
    void saved(long, bool) override
    {
        if (w_.BtnAdd->isEnabled())
            w_.BtnAdd->setFocus();
    }
    void failed(const std::exception &failure, Doing doing) override
    {
        // Three sources of words, tried in order: the message toldFailure has for this failure and
        // this action, then the server's description when it is a DbError, and last the
        // exception's own text.
        const auto *db = dynamic_cast<const DbError *>(&failure);
        msgBox(toldFailure(failure, doing).value_or(db ? db->description() : QString::fromUtf8(failure.what())),
               Msg::Information, Title);
    }

    EntryController::Take takeForEdit(long id) override
    {
        // Both balances are forgotten before anything can refuse the edit, so a refused one cannot
        // leave a figure from an earlier edit to be shown on this voucher.
        editBalance.reset();
        cancelBalance.reset();
        const VoucherStore::EditTaken taken = VoucherStore::takeForEdit(w_.year_, YearContext::current(), id);
        switch (taken.outcome) {
        // Held and Gone give no message here because the controller was given words for them in
        // voucherEntrySetup. The automatic, profit and loss and reposting cases have none there,
        // so they are told on the spot and answered as Refused.
        case VoucherStore::EditOutcome::Held:
            BtnDeleteRight = false;
            BtnEditRight = false;
            Set_Nav_Buttons(w_.HeaderRs, &w_);
            return EntryController::Take::Held;
        case VoucherStore::EditOutcome::Automatic:
            msgBox(QStringLiteral("Auto Generate Entry Not Allow to Update...."), Msg::OkOnly);
            return EntryController::Take::Refused;
        case VoucherStore::EditOutcome::ProfitAndLoss:
            msgBox(QStringLiteral("Auto Generate Entry Not Allow to Update....This is P&L Entry"), Msg::Information, Title);
            return EntryController::Take::Refused;
        case VoucherStore::EditOutcome::Reposting:
            msgBox(QStringLiteral("Reposting Require..."), Msg::Information, Title);
            return EntryController::Take::Refused;
        case VoucherStore::EditOutcome::Gone:
            return EntryController::Take::Gone;
        case VoucherStore::EditOutcome::Taken:
            break;
        }
        // Reached by the Taken outcome alone. The balance waits here until editBegun puts it on
        // the label.
        editBalance = taken.headerBalance;
        return EntryController::Take::Taken;
    }
    void putBack(long id) override
    {
        // The adjustments of lines never saved go first, from the grid as the
        // operator left it, up to the first line without a ledger.
        QStringList unsaved;
        // Keys of the lines as they were stored. A grid line whose key is not among them was added
        // during this edit. With A and B stored and A, B, N1, a line without a ledger, and N2 in
        // the grid, unsaved receives N1: the walk stops at the line without a ledger and does not
        // reach N2.
        QSet<QString> stored;
        for (const auto &row : w_.lines_)
            stored.insert(row[LineKey].toString());
        for (const auto &row : w_.gridRows()) {
            if (row[LedgerCode].toString().isEmpty())
                break;
            if (!stored.contains(row[LineKey].toString()))
                unsaved << row[LineKey].toString();
        }
        const std::optional<Decimal> balance = VoucherStore::cancelEdit(w_.year_, YearContext::current(), id, unsaved);
        // The grid is emptied after cancelEdit has returned. If that call throws, the lines are
        // still there for a second try, which needs them to work out the unsaved keys again.
        w_.Initialize_Grid1();
        if (balance) {
            const QString shown = formatNumber(*balance, QStringLiteral("0.00"));
            w_.Label9->setText(shown);
            // Kept with the voucher's id because the label may be rewritten when browsing resumes;
            // stateShown puts the figure back if that same voucher is the one shown.
            cancelBalance = std::make_pair(static_cast<long long>(id), shown);
        }
    }
    // The voucher goes back into its ledgers with its hold in one unit of work.
    bool putBackIsOneUnit() const override { return true; }
    void leaveTakenOut(long id) override
    {
        // Unlike putBack, this does not call cancelEdit and gathers no unsaved lines: the edit is
        // left through leaveEdit and the grid is emptied.
        VoucherStore::leaveEdit(w_.year_, id);
        w_.Initialize_Grid1();
    }
    void abandonAdd() override
    {
        // The grid is emptied once the Add is over, put back or not: a put-back
        // done again reads the lines from it.
        const auto emptied = qScopeGuard([this] { w_.Initialize_Grid1(); });
        // The guard above runs when this call returns and also when it throws, in both cases after
        // the window has finished with the lines.
        w_.abandonAdd();
    }
    // Zero tells the controller that the save was refused or failed; the window has already given
    // the reason. The id passed in is not needed, since saveVoucher works on CurrentId.
    long save(long, bool adding) override { return w_.saveVoucher(adding) ? long(w_.CurrentId) : 0; }
    long foundSaved(long id, bool adding) override
    {
        // Stored as keyed: nothing is put back into the ledgers, and the lines'
        // adjustments stay with it. What the save's commit let go goes now: an
        // Add's reservation (the row is the voucher), an edit's hold.
        if (!adding) {
            VoucherStore::leaveEdit(w_.year_, id);
            return id;
        }
        // The id comes from CurrentId, which during an Add is the reserved row that has become the
        // voucher.
        VoucherQueries::releaseReservationLock(w_.year_, w_.CurrentId);
        // The same bookkeeping saveVoucher does after an Add: the drawn reservation is forgotten,
        // and the count goes up by one if there is a count. Keep the two places alike.
        w_.draw_ = {};
        if (w_.keyedCount_)
            ++*w_.keyedCount_;
        return long(w_.CurrentId);
    }

    bool mayDelete() override
    {
        if (Chk_Rights(w_.master_, YearContext::current().user, QStringLiteral("2.1.d")))
            return true;
        // The focus goes back to the Delete button, and the false answer stops the delete before
        // anything is checked or removed.
        w_.BtnDelete->setFocus();
        return false;
    }
    EntryController::Removal deleteCheck(long id) override
    {
        // Asks the store whether the voucher may go. Here Deleted means permission to go on, not
        // that anything was removed.
        return told(VoucherStore::deleteCheck(w_.year_, YearContext::current(), id));
    }
    EntryController::Removal remove(long id) override
    {
        // Declared outside the try so that the outcome and the balance can be read after it. Both
        // handlers return, so the lines below run only when the store gave an answer.
        VoucherStore::Deleted d;
        try {
            d = VoucherStore::remove(w_.master_, w_.year_, YearContext::current(), id);
        } catch (const DocumentRefused &e) {
            msgBox(e.message(), Msg::Information, Title);
            return EntryController::Removal::Refused;
        } catch (const DbError &e) {
            // Whatever step the failure met, nothing was deleted (or, at the
            // commit, it is not known): told in a delete's words.
            w_.tellFailure(toldFailure(e, Doing::Deleting).value_or(e.description()));
            return EntryController::Removal::Refused;
        }
        // Kept for removed(), which shows it once the delete is through.
        removedBalance = d.headerBalance;
        return told(d.outcome);
    }
    void removed() override
    {
        // The count is dropped rather than lowered by one. While it is empty, saveVoucher and
        // foundSaved skip their own increment, so it is not counted up from a wrong start.
        w_.keyedCount_.reset();
        if (removedBalance)
            w_.Label9->setText(formatNumber(*removedBalance, QStringLiteral("0.00")));
    }
    long shownAfterDelete(long) override
    {
        // The voucher before the last one, as Previous from the last shows it.
        const std::optional<long long> largest = VoucherQueries::largestId(w_.year_);
        if (!largest)
            return 0;
        const std::optional<long long> smallest = VoucherQueries::smallestId(w_.year_);
        // With ids 1 to 10, 9 is above 1, so the ordinary voucher before 10 is looked up, and 1 is
        // shown if there is none. With 4 and 5, 5 - 1 is not above 4, so 4 is shown directly. A
        // single voucher 7 gives 6, which is below 7, and 7 itself is shown.
        if (!smallest || *largest - 1 <= *smallest)
            return long(smallest.value_or(*largest));
        return long(VoucherQueries::previousOrdinaryId(w_.year_, *largest).value_or(*smallest));
    }

private:
    // A delete's outcome told in the window's words; Deleted when it may go on.
    static EntryController::Removal told(VoucherStore::DeleteOutcome outcome)
    {
        switch (outcome) {
        case VoucherStore::DeleteOutcome::Deleted:
            return EntryController::Removal::Deleted;
        case VoucherStore::DeleteOutcome::Held:
            msgBox(QStringLiteral("Sorry !!, Another User Exists on the Same Entry"), Msg::Information, Title);
            break;
        case VoucherStore::DeleteOutcome::Protected:
            msgBox(QStringLiteral("Auto Generate Entry Not Allow to Delete...."), Msg::Information, Title);
            break;
        // Passed on without a message, because the controller has its own words for a voucher that
        // is gone. The cases that break have had their message and end as Refused.
        case VoucherStore::DeleteOutcome::Gone:
            return EntryController::Removal::Gone;
        case VoucherStore::DeleteOutcome::NotAllowed:
            break;  // told by the rights check
        }
        return EntryController::Removal::Refused;
    }

    FrmTransnew &w_;
    // Filled by takeForEdit and shown by editBegun: the balance the store answered for the header
    // ledger when the voucher was taken for editing.
    std::optional<Decimal> editBalance;
    // Carries the store's balance from remove to removed, since the two are separate calls.
    std::optional<Decimal> removedBalance;
    // Voucher id and formatted balance, set by putBack and spent by the next stateShown that is
    // neither Adding nor Editing.
    std::optional<std::pair<long long, QString>> cancelBalance;
};

// Built here, where the entry cycle's document is whole.
FrmTransnew::FrmTransnew(Connection &year, Connection &master, QWidget *parent)
    : Form(parent), ReportOpener(master, year), year_(year), master_(master)
{
    setObjectName(QStringLiteral("FrmTransnew"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setSizeTwips(11900, 8500);
    setKeyPreview(true);
    buildControls();
    buildEntryControls();
    // The order matters from here on. The document needs the controls built above, the controller
    // is handed a reference to the document, and the button handlers use the controller. They are
    // connected after both exist, and formLoad runs last, on a complete window.
    entryDocument_ = std::make_unique<Entry>(*this);
    entry_ = std::make_unique<EntryController>(*entryDocument_, voucherEntrySetup(), &year_);
    connectEntry();
    formLoad();
}


FrmTransnew::~FrmTransnew()
{
    // Comes before the reservation is dropped, while the voucher that the bill page belongs to
    // still has its row.
    leaveOpenBillPage();
    // A window closed while adding drops its reservation.
    if (entry_->state() == EntryController::State::Adding) {
        // A destructor must not let an exception out, as that would end the program. A failure to
        // drop the reservation is therefore swallowed and the window closes all the same.
        try {
            dropReservation();
        } catch (const DbError &) {
        }
        // The mode is not a member of this window, so without this it would still read ADD after
        // the window is gone.
        FormMode.clear();
    }
}

// Gives the controller the voucher on screen before an edit or delete, which would otherwise act
// on the last one it knew. While a voucher is being entered the controller's own id stands, and
// saveClick does not call this.
void FrmTransnew::syncShown()
{
    // Paging, Find, View and Refresh move CurrentId without the cycle.
    if (!entry_->entering())
        entry_->shownMoved(long(CurrentId));
}

void FrmTransnew::saveClick()
{
    // The work comes back to the window through Entry: entryAccepted runs voucherAccepted, and
    // save runs saveVoucher.
    entry_->save();
}

void FrmTransnew::editClick()
{
    syncShown();
    entry_->edit();
}

void FrmTransnew::deleteClick()
{
    syncShown();
    entry_->remove();
}

void FrmTransnew::leaveAddFor(long long id)
{
    // Must be set before cancel, because shownAfterCancel reads and clears it during that call.
    entryDocument_->backAfterCancel = id;
    entry_->cancel();
}

// ---- Save ----------------------------------------------------------------------------

bool FrmTransnew::voucherAccepted()
{
    // Brings the cell still being typed into the grid's array first; otherwise the checks would
    // run on the value it had before.
    TDB1->commitPendingEdit();
    const QString type = Text1(0)->text();
    auto refuse = [](const QString &message) {
        QApplication::restoreOverrideCursor();
        msgBox(message, Msg::Information, Title);
    };
    // The header ledger, the date, and every line's side.
    if (type != QLatin1String("MJ") && Text1(2)->text().isEmpty()) {
        refuse(QStringLiteral("Blank Party Not Allowed...."));
        return false;
    }
    if (!DateChecker.isValidDate(date_->text())) {
        if (date_->isEnabled())
            date_->setFocus();
        refuse(QString::fromLatin1(VoucherHeader::InvalidDate));
        // The blank date in the box's mask, put in after the message so the operator still sees
        // the refused date while reading it.
        date_->setText(QStringLiteral("  /  /    "));
        return false;
    }
    const QDate date = DateCheckingObject::parse(date_->text());
    // The date is written back in the one form the rest of the program uses. The year check below
    // and saveVoucher both take the box's text, so they get this form and not the one typed.
    date_->setText(DateCheckingObject::text(date));
    if (!DateChecker.isBetween(date_->text(), YearStartDate, YearEndDate, 2)) {
        if (date_->isEnabled())
            date_->setFocus();
        return false;
    }
    // One snapshot serves both line checks, the sides here and the amounts further down, so they
    // judge the same lines.
    const Rows rows = gridRows();
    if (const std::optional<VoucherEntry::Refusal> r = VoucherEntry::checkSides(rows)) {
        TDB1->setFocus();
        refuse(r->message);
        return false;
    }
    if (!Chk_Data_Lock(YearContext::current().lock, date)) {
        if (date_->isEnabled())
            date_->setFocus();
        return false;
    }
    // Back to the entry page before the last two checks, since a refusal there moves to the type
    // box or a grid column, which the operator has to see.
    SSTab1->setTab(0);
    if (!VoucherEntry::typeDefined(type)) {
        if (Text1(0)->isEnabled())
            Text1(0)->setFocus();
        msgBox(QString::fromLatin1(VoucherHeader::TypeRefused), Msg::OkOnly, Title);
        return false;
    }
    if (const std::optional<VoucherEntry::Refusal> r = VoucherEntry::Check_For_Valid_Amt(rows, type)) {
        refuse(r->message);
        // The rule names the column at fault, and the cursor goes there; the row is left where the
        // operator had it.
        TDB1->setCurrentColumn(r->column);
        return false;
    }
    return true;
}

// Writes the voucher through VoucherStore and shows it from the answer. False means that nothing
// on screen was changed, apart from the recalculated total, and the reason has been told. It
// relies on voucherAccepted having passed, as the checks are not repeated here.
bool FrmTransnew::saveVoucher(bool adding)
{
    // The total is worked out again first, because the header's amount is read from MyNumAmt
    // below.
    Calculate_total();
    VoucherStore::Header h;
    h.id = CurrentId;
    h.adding = adding;
    h.type = Text1(0)->text();
    h.book = Text1(1)->text();
    h.ledgerCode = Text1(2)->text();
    h.narration = Text1(4)->text();
    h.date = date_->text();
    h.number = MyTrno->text();
    h.amount = VoucherEntry::cellAmount(DbValue(MyNumAmt->text()));
    h.entryLetter = EntryLetter;
    h.debitHeader = IsDebitHeader;
    VoucherStore::Saved saved;
    // Refused or failed, the voucher stays on screen as keyed, to be saved again.
    try {
        saved = VoucherStore::save(year_, YearContext::current(), h, gridRows());
    } catch (const DocumentRefused &e) {
        // Told through tellFailure, as a wait cursor may still be up when the save is refused.
        tellFailure(e.message());
        return false;
    } catch (const DbError &e) {
        tellFailure(toldFailure(e, Doing::Saving).value_or(e.description()));
        return false;
    }
    // The reservation's lock went back with the save's commit.
    if (adding) {
        // The row is now the voucher and no longer a reservation, so there is nothing left for a
        // later clean-up to give back.
        draw_ = {};
        // The count moves by the voucher this window added; other workstations'
        // are counted at the next opening or refresh.
        if (keyedCount_)
            ++*keyedCount_;
    }
    // The voucher as stored, from what the save answered: nothing is read back.
    // It is shown as browsing shows it: an Add's side for a new line would
    // otherwise be put on the current line over the side it was saved with.
    FormMode.clear();
    // The header set is filled from the rows the save returned, together with the query for this
    // one voucher, so that the display code can work with it as after an ordinary open.
    HeaderRs.openData(saved.header, &year_, VoucherQueries::headerById(CurrentId));
    if (HeaderRs.recordCount() > 0) {
        HeaderRs.moveFirst();
        CurrentKey = HeaderRs.value(QStringLiteral("autotrno")).toString();
        // Given the stored lines and figures from the save, the display has no need to fetch them.
        showHeaderRow(false, &saved.shown);
        ShownId = CurrentId;
    }
    if (saved.headerBalance)
        Label9->setText(formatNumber(*saved.headerBalance, QStringLiteral("0.00")));
    return true;
}

void FrmTransnew::billPageLeft()
{
    SSTab1->setTab(0);
    Entry_Allow();
    // Opening the entry controls again would also open the type, book and header ledger, which
    // must stay shut during an edit. editBegun closes the same three boxes; a change to one list
    // belongs in the other.
    if (FormMode == QLatin1String("EDIT"))
        for (int i : {0, 1, 2})
            Text1(i)->setEnabled(false);
    BtnSave->setEnabled(true);
    BtnCancel->setEnabled(true);
}

// ---- The line grid -------------------------------------------------------------------

void FrmTransnew::gridGotFocus()
{
    Rows rows = gridRows();
    // Fills in line numbers on a copy of the rows, which is then written back as a whole.
    // setGridRows keeps the current cell, so entering the grid does not move the cursor.
    VoucherEntry::fillLineNumbers(year_, rows, TDB1->currentRow(), Text1(0)->text(), Text1(1)->text(), MyTrno->text());
    setGridRows(rows);
}

void FrmTransnew::insertLine()
{
    Rows rows = gridRows();
    // The next free line number within the voucher. An empty answer means the voucher can take no
    // more lines, and it is checked before any row is added.
    const QString next = VoucherEntry::Get_Dtl_AutoNo(rows);
    if (next.isEmpty()) {
        msgBox(QString::fromLatin1(VoucherEntry::LinesFull), Msg::Information, Title);
        return;
    }
    // The new row's cells hold empty text rather than null. The row has to be in the set before
    // its number is asked for, as newLineNumber is given the whole set and the row's position in
    // it.
    rows.push_back(std::vector<DbValue>(ColumnCount, DbValue(QString())));
    const int r = int(rows.size()) - 1;
    rows[size_t(r)][Side] = DbValue(VoucherEntry::newLineSide(Text1(0)->text()));
    rows[size_t(r)][Number] = DbValue(
        VoucherEntry::newLineNumber(year_, rows, r, Text1(0)->text(), Text1(1)->text(), MyTrno->text()));
    // A line's key is the voucher's key followed by the line number. Bill adjustments are found by
    // it, so it is given once and kept.
    rows[size_t(r)][LineKey] = DbValue(CurrentKey + next);
    setGridRows(rows);
    TDB1->setCurrentRow(r);
}

void FrmTransnew::gridKeyDown(int &key, int shift)
{
    // Row and column are read once, before a pending edit is committed, so the key acts on the
    // cell in which it was pressed.
    const int column = TDB1->currentColumn();
    const int row = TDB1->currentRow();
    switch (key) {
    case KeyCode::F9:
        showCalculator();
        return;
    case KeyCode::F5:
        key = 0;
        if (!Chk_Rights(master_, YearContext::current().user, QStringLiteral("2.1.e")))
            return;
        if (!voucherType(Text1(0)->text()) || Text1(0)->text() == QLatin1String("MJ")) {
            msgBox(QStringLiteral("Not allowed ...."), Msg::Information, Title);
            return;
        }
        // Commits first, so that an amount typed just before F5 counts in the test below.
        TDB1->commitPendingEdit();
        // Bills need a ledger, an amount other than zero and a row index of at least 2. Rows count
        // from 0, so the third line is the first that can open the page.
        if (cell(gridRows(), row, LedgerCode).isEmpty() || VoucherEntry::cellAmount(DbValue(cell(gridRows(), row, Amount))).isZero()
            || row < 2) {
            msgBox(QStringLiteral("Enter Detail...,then press <F5>"), Msg::Information, Title);
            return;
        }
        // The page switch (tabClicked) opens the line's bills.
        SSTab1->setTab(1);
        return;
    case KeyCode::Insert:
        key = 0;
        // insertLine rebuilds the grid from its array, so the cell being typed must be in the
        // array before that.
        TDB1->commitPendingEdit();
        insertLine();
        return;
    case KeyCode::Delete:
        key = 0;
        if (row >= 0 && row < LineArray.rowCount()) {
            TDB1->deleteCurrentRow();
            TDB1->refresh();
            // The removed line's amount has to leave the total as well.
            Calculate_total();
        }
        return;
    case KeyCode::F10:
        if (column == LedgerCode) {
            key = 0;
            ledgerLookup();
        } else if (column == Narration) {
            key = 0;
            // The grid lookup, on the master database's narrations.
            LookupRequest request;
            request.dialog = LookupDialog::Grid;
            request.connection = QStringLiteral("CONN");
            request.query = QStringLiteral("select fd_desc as Narration from descrip ");
            request.keyColumn = QStringLiteral("Narration");
            const std::optional<LookupPick> pick = openLookup(request, this);
            if (row >= 0 && row < LineArray.rowCount()) {
                // Closing the lookup without a pick empties the narration; the former text is not
                // kept.
                LineArray.setValue(row, Narration, DbValue(pick ? pick->result : QString()));
                TDB1->refresh();
            }
        }
        return;
    // The key is not set to 0, so Enter also keeps its ordinary effect in the grid.
    case KeyCode::Return:
        if (column == LedgerCode)
            ledgerEnter();
        return;
    case KeyCode::F4:
        if (column == Narration && row >= 0 && row < LineArray.rowCount()) {
            // F4 copies the header's narration into the line, replacing what is there.
            LineArray.setValue(row, Narration, DbValue(Text1(4)->text()));
            TDB1->refresh();
            if (TDB1->isEnabled())
                TDB1->setFocus();
        }
        return;
    case KeyCode::F6:
        // F6 repeats the cell above as text, from the third line on: with the cursor on row 3, the
        // value of row 2 in the same column is copied. The commit comes first so that a half-typed
        // cell does not overwrite the copy afterwards.
        if (row >= 2 && row < LineArray.rowCount() && column >= 0) {
            TDB1->commitPendingEdit();
            LineArray.setValue(row, column, DbValue(LineArray.value(row - 1, column).toString()));
            TDB1->refresh();
        }
        return;
    default:
        break;
    }
    // The keys with a case above have returned by now, so just the remaining ones are tested for
    // Alt+N.
    if ((key == 'N' || key == 'n') && shift == ShiftState::Alt) {
        key = 0;
        exciseSerial();
    }
}

// Draws a serial number for a debit line of an MJ voucher. A line of another type or side is left
// alone, and so is one that already has a number.
void FrmTransnew::exciseSerial()
{
    const int row = TDB1->currentRow();
    if (Text1(0)->text() != QLatin1String("MJ") || row < 0 || row >= LineArray.rowCount())
        return;
    if (LineArray.value(row, Side).toString() != QLatin1String("D"))
        return;
    const QString serial = LineArray.value(row, SerialNo).toString().trimmed();
    // Blank becomes 0 and goes on to draw a number, as does a line already showing 0. A serial
    // such as 125 is not zero, so the method returns and a second Alt+N does not use up another
    // number.
    if (serial.isEmpty())
        LineArray.setValue(row, SerialNo, DbValue(QStringLiteral("0")));
    else if (VoucherEntry::cellAmount(DbValue(serial)).toLongLong() != 0)
        return;
    const DbValue ledger = year_.scalar(QStringLiteral("select autotrno from master where ac_code = ")
                                           + Sql_Value(LineArray.value(row, LedgerCode), 200)
                                           + QStringLiteral(" order by autotrno limit 1"));
    // The line's code matches no ledger, so there is nothing to draw a number for, and the 0
    // stays.
    if (ledger.isNull())
        return;
    if (const std::optional<long long> n = VoucherStore::takeExciseSerial(
            master_, year_, CompCode, FinYear, ledger.toLongLong(), LineArray.value(row, LineKey).toString())) {
        LineArray.setValue(row, SerialNo, DbValue(QString::number(*n)));
        TDB1->refresh();
    }
}

void FrmTransnew::ledgerLookup()
{
    LookupRequest request;
    request.query = QStringLiteral("SELECT master.Autotrno,master.Ac_Code as 'Ac Code',master.Ac_Name 'Ac Name',f_City,")
                + MasterDbName + QStringLiteral(".category.CT_NAME as `Account Type`,CL_BAL AS `Closing Balance` From master left join ")
                + MasterDbName + QStringLiteral(".category on master.CT_CODE = ") + MasterDbName
                + QStringLiteral(".category.AutoTrNo ");
    // Must match the column alias in the query above, as the picked value is taken from the column
    // of this name.
    request.keyColumn = QStringLiteral("Ac Code");
    request.title = QStringLiteral("All Account List");
    request.mode = 2;
    request.connection = QStringLiteral("MainConn");
    // The lookup offers Add; an Add pressed there opens the quick ledger dialog,
    // whose saved code comes back as the pick.
    request.allowAdd = true;
    const std::optional<LookupPick> pick = openLookup(request, this);
    const int row = TDB1->currentRow();
    QString code = pick ? pick->result : QString();
    // After Add, the code saved in the quick ledger dialog takes the place of the pick. It may be
    // empty, and is then treated below like a lookup without a pick.
    if (pick && pick->addPressed) {
        code = showQuickLedger(master_, year_, this);
        if (TDB1->isEnabled())
            TDB1->setFocus();
    }
    if (row < 0 || row >= LineArray.rowCount())
        return;
    // Without a code the line keeps the ledger it had, and the cursor goes on to the amount.
    if (code.isEmpty()) {
        TDB1->setCurrentColumn(Amount);
        return;
    }
    LineArray.setValue(row, LedgerCode, DbValue(code));
    // The name is read from the ledger itself, so a picked ledger and a newly added one are filled
    // in the same way.
    const ResultData name = year_.fetch(QStringLiteral("select ac_name from master where ac_code = ")
                                           + Sql_Value(DbValue(code), 200) + QStringLiteral(" order by autotrno limit 1"));
    if (!name.rows.empty())
        LineArray.setValue(row, LedgerName, DbValue(name.rows[0][0].toString()));
    TDB1->refresh();
    if (TDB1->isEnabled())
        TDB1->setFocus();
    TDB1->setCurrentColumn(LedgerName);
}

// Enter in the code column has three ways on. A blank code opens the lookup, a known code fills in
// the name, and an unknown one asks whether to add a ledger: Yes opens the new-party frame, No
// opens the lookup.
void FrmTransnew::ledgerEnter()
{
    TDB1->commitPendingEdit();
    const int row = TDB1->currentRow();
    if (row < 0 || row >= LineArray.rowCount())
        return;
    const QString code = LineArray.value(row, LedgerCode).toString();
    if (code.isEmpty()) {
        ledgerLookup();
        return;
    }
    const ResultData l = year_.fetch(QStringLiteral("select autotrno, ac_name from master where ac_code = ")
                                        + Sql_Value(DbValue(code), 200) + QStringLiteral(" order by autotrno limit 1"));
    if (!l.rows.empty()) {
        LineArray.setValue(row, LedgerName, DbValue(l.rows[0][1].toString()));
        TDB1->refresh();
        return;
    }
    if (msgBox(QStringLiteral("Do You Want Add New Ledger In Ledger Master... ? "), Msg::YesNo + Msg::Question) == Msg::Yes) {
        // Box 13 is missing from the list because it receives the typed code below. The rest must
        // not show the previous party's details.
        for (int i : {11, 12, 14, 15})
            Text1(i)->clear();
        // Takes back the previous party's group as well; as the label is hidden, a number left in
        // it would be saved unnoticed.
        LblGrpAuto->setText(QStringLiteral("0"));
        LblGrpDesc->clear();
        Text1(13)->setText(code);
        frameTransaction->show();
        frameTransaction->raise();
        Text1(14)->setFocus();
    } else {
        ledgerLookup();
    }
}

void FrmTransnew::gridKeyPress(int &key)
{
    // Quotes are swallowed before anything else is looked at, in whichever column they are typed.
    if (key == '\'' || key == '"') {
        key = 0;
        return;
    }
    const int row = TDB1->currentRow();
    if (row < 0 || row >= LineArray.rowCount())
        return;
    const QString type = Text1(0)->text();
    const QString code = LineArray.value(row, LedgerCode).toString();
    // The ledger is checked on a key press in whatever column, so a line with an unusable code is
    // stopped as soon as the operator types elsewhere in it. The code comes from the grid's array,
    // not from text still being typed.
    if (!code.isEmpty()) {
        // A voucher with a header ledger cannot post to that ledger on its lines too. MJ is
        // exempt, being the type that is accepted without a header ledger. The code is cleared and
        // the cursor sent back to it.
        if (type != QLatin1String("MJ") && code == Text1(2)->text()) {
            msgBox(QStringLiteral("Can Not Use Same A/c For Transaction...."), Msg::Information, Title);
            key = 0;
            LineArray.setValue(row, LedgerCode, DbValue(QString()));
            TDB1->refresh();
            TDB1->setCurrentColumn(LedgerCode);
            if (TDB1->isEnabled())
                TDB1->setFocus();
            return;
        }
        // No ledger at all: the operator is asked; Yes goes on with the side and the
        // line's key, there being no ledger to look the code up in.
        const bool noLedgers = year_.scalar(QStringLiteral("select count(*) from master")).toLongLong() == 0;
        if (noLedgers
            && msgBox(QStringLiteral("Party Doesn't exits..Do you want to add (Y/N)?"), Msg::YesNo + Msg::Question, Title)
                   != Msg::Yes) {
            if (TDB1->isEnabled())
                TDB1->setFocus();
            return;
        }
        if (!noLedgers && !lineLedgerChecked(row, code)) {
            key = 0;
            return;
        }
    }
    if (TDB1->currentColumn() == Side) {
        // The side column takes C and D. A small letter is raised: d is 100, and 100 - 97 + 65
        // gives 68, which is D. Other keys become 0.
        if (key == 'c' || key == 'd')
            key = key - 'a' + 'A';
        if (key != 'C' && key != 'D')
            key = 0;
    }
    // A line gets its key on the first key press that passes the checks above, by the same rule as
    // in insertLine. A line that has one keeps it, since its adjustments are stored under it.
    if (LineArray.value(row, LineKey).toString().isEmpty()) {
        const QString next = VoucherEntry::Get_Dtl_AutoNo(gridRows());
        if (next.isEmpty()) {
            key = 0;
            msgBox(QString::fromLatin1(VoucherEntry::LinesFull), Msg::Information, Title);
            return;
        }
        LineArray.setValue(row, LineKey, DbValue(CurrentKey + next));
    }
}

// Checks a line's code against the ledgers and refreshes its name. False tells gridKeyPress to
// swallow the key: either the code is unknown, and the cursor returns to it, or the operator was
// asked about adjustments made for another party.
bool FrmTransnew::lineLedgerChecked(int row, const QString &code)
{
    const ResultData l = year_.fetch(QStringLiteral("select autotrno, ac_name from master where ac_code = ")
                                        + Sql_Value(DbValue(code), 200) + QStringLiteral(" order by autotrno limit 1"));
    if (l.rows.empty()) {
        TDB1->setCurrentColumn(LedgerCode);
        if (TDB1->isEnabled())
            TDB1->setFocus();
        return false;
    }
    LineArray.setValue(row, LedgerName, DbValue(l.rows[0][1].toString()));
    // A stored line that now names another ledger is a new line to the bank
    // reconciliation: its clearing is dropped.
    const QString lineKey = LineArray.value(row, LineKey).toString();
    if (Chk_Different_Party(FormMode == QLatin1String("EDIT"), code, lineKey, year_)) {
        LineArray.setValue(row, BankDate, DbValue(QString()));
        LineArray.setValue(row, BankFlag, DbValue(QStringLiteral("0")));
        LineArray.setValue(row, BanktoDate, DbValue(QString()));
        LineArray.setValue(row, BanktoFlag, DbValue(QStringLiteral("-1")));
    }
    // Asked only in the code column, where the party can change; elsewhere the question would
    // return with each key typed. The rows are read anew, so the name and bank cells just written
    // are in them.
    if (TDB1->currentColumn() == LedgerCode && !lineAdjustmentsFit(gridRows()[size_t(row)], LedgerCode))
        return false;
    return true;
}

// Follows up a changed cell. The amount is put into its held form in the grid first, and then a
// copy of the rows is checked, numbered, given its balance and written back. The order keeps the
// copy in step with the grid.
void FrmTransnew::gridAfterColUpdate(int column)
{
    TDB1->commitPendingEdit();
    const int row = TDB1->currentRow();
    if (column == Amount && row >= 0 && row < LineArray.rowCount())
        LineArray.setValue(row, Amount, VoucherEntry::heldAmount(LineArray.value(row, Amount)));
    Rows rows = gridRows();
    // When the line does not fit, the method must leave without calling setGridRows:
    // lineAdjustmentsFit may have put the old amount back into the grid, and this copy of the rows
    // still has the new one.
    if (column == Amount && row >= 0 && size_t(row) < rows.size()
        && !lineAdjustmentsFit(rows[size_t(row)], Amount))
        return;
    VoucherEntry::fillLineNumbers(year_, rows, row, Text1(0)->text(), Text1(1)->text(), MyTrno->text());
    if (row >= 0 && size_t(row) < rows.size() && (column == Amount || column == Side)) {
        const QString code = rows[size_t(row)][LedgerCode].toString();
        if (!code.isEmpty()) {
            const ResultData b = year_.fetch(QStringLiteral("select cl_bal from master where ac_code = ")
                                                + Sql_Value(DbValue(code), 200) + QStringLiteral(" order by autotrno limit 1"));
            if (!b.rows.empty())
                VoucherEntry::Dtl_ClBal_Show(rows, code, rows[size_t(row)][Side].toString(), 1, b.rows[0][0].toDecimal());
        } else {
            // A line without a ledger has no balance to show, and this clears one left from an
            // earlier code.
            rows[size_t(row)][ClosingBalance] = DbValue(QStringLiteral("0.00"));
        }
    }
    setGridRows(rows);
    // After setGridRows, because the total is added up from the grid and not from the local copy.
    if (column == Amount || column == Side)
        Calculate_total();
}

// A line whose amount or party no longer fits its stored adjustments: the
// operator deletes them or the line gets back what they were made for. False
// when the operator was asked.
bool FrmTransnew::lineAdjustmentsFit(const std::vector<DbValue> &line, int column)
{
    const int row = TDB1->currentRow();
    const QString code = line[LedgerCode].toString();
    const QString lineKey = line[LineKey].toString();
    Decimal adjTotal;
    QString adjParty;
    const bool amount = column == Amount;
    // The call also fills in what the adjustments were made for, the total in adjTotal or the
    // ledger's number in adjParty. The restore below uses the one that belongs to the column.
    const bool misfit = amount ? Amount_Change_Bmaster(code, lineKey, VoucherEntry::cellAmount(line[Amount]), adjTotal, year_)
                               : Party_Change_Bmaster(code, lineKey, adjParty, year_);
    if (!misfit)
        return true;
    const QString asked = (amount ? QStringLiteral("Against Bill Exits,Can't Change Amount")
                                  : QStringLiteral("Against Bill Exits,Can't Change Party"))
                          + QChar(13) + QStringLiteral("Do you want to delete Against bill ???");
    if (msgBox(asked, Msg::YesNo + Msg::Question, QStringLiteral("Velmor Technology")) == Msg::Yes) {
        try {
            // The adjustments go and the line keeps its new value. A refusal is told here because
            // the grid's handlers catch DbError and would let this one through.
            Remove_BMaster_Rec(Text1(0)->text(), lineKey, YearContext::current().autoVouchers, year_);
        } catch (const DocumentRefused &e) {
            msgBox(e.message(), Msg::Information, Title);
        }
    } else if (row >= 0 && row < LineArray.rowCount()) {
        // No puts the former value back: the adjusted total with two decimals, or the code looked
        // up from the ledger's number.
        LineArray.setValue(row, column, DbValue(amount ? adjTotal.fixed(2) : Get_Party_Code(adjParty.toLongLong(), year_)));
    }
    TDB1->refresh();
    TDB1->setCurrentColumn(column);
    if (TDB1->isEnabled())
        TDB1->setFocus();
    // False after Yes as well. The step that led here is dropped, and the cursor waits in the same
    // column for the operator to go on.
    return false;
}

// ---- The new-party frame -------------------------------------------------------------

void FrmTransnew::partyOkClick()
{
    // Each refusal below returns with the frame open and the boxes as typed, so the operator can
    // correct the entry and press OK again.
    if (Text1(13)->text().isEmpty()) {
        msgBox(QStringLiteral("Please Enter Ledger Code..."), Msg::Information, Title);
        Text1(13)->setFocus();
        return;
    }
    if (Text1(14)->text().isEmpty()) {
        msgBox(QStringLiteral("Please Enter Ledger Name..."), Msg::Information, Title);
        Text1(14)->setFocus();
        return;
    }
    // A ledger under no group would fall outside every final account.
    const long group = LblGrpAuto->text().trimmed().toLong();
    // The label's text is turned into a number, and text that is none gives 0. The number is
    // looked up in the master database, so a group deleted since it was chosen is refused too.
    if (!AccountGroups::isGroup(master_, group)) {
        msgBox(LedgerGroupBox::SelectGroup, Msg::Information, Title);
        Text1(11)->setFocus();
        return;
    }
    // Saved as every writer of a ledger saves it: under the ledger-code lock, the
    // code looked up again (it may have been changed in the box, or taken on another
    // workstation since Enter), each text within its column.
    LedgerRules::LedgerRecord ledger;
    // The ledger is saved over the year's connection; the record carries the master database's
    // name for whatever has to be found there.
    ledger.masterDb = master_.databaseName();
    ledger.columns.set(QStringLiteral("AC_CODE"), FieldValue::Kind::Text, Text1(13)->text());
    ledger.columns.set(QStringLiteral("AC_NAME"), FieldValue::Kind::Text, Text1(14)->text());
    ledger.columns.set(QStringLiteral("FLGTYPE"), FieldValue::Kind::Text, Text1(15)->text());
    ledger.columns.set(QStringLiteral("CT_CODE"), FieldValue::Kind::Whole, QString::number(group));
    ledger.columns.set(QStringLiteral("Firm_Status"), FieldValue::Kind::Label, QStringLiteral("Company"));
    ledger.columns.set(QStringLiteral("f_City"), FieldValue::Kind::Text, Text1(12)->text());
    try {
        LedgerRules::saveLedger(year_, ledger);
    } catch (const DocumentRefused &refused) {
        // A code already taken gets its own title and sends the cursor to the code box; another
        // refusal sends it to the name.
        const bool taken = LedgerRules::isDuplicateCodeRefusal(refused.message());
        msgBox(refused.message(), Msg::Critical, taken ? LedgerRules::DuplicateCodeTitle : Title);
        Text1(taken ? 13 : 14)->setFocus();
        return;
    } catch (const DbError &e) {
        msgBox(toldFailure(e).value_or(e.description()), Msg::Critical, Title);
        return;
    }
    const int row = TDB1->currentRow();
    if (row >= 0 && row < LineArray.rowCount()) {
        // The line names the ledger as it is stored (its texts trimmed).
        LineArray.setValue(row, LedgerCode, DbValue(Text1(13)->text().trimmed()));
        LineArray.setValue(row, LedgerName, DbValue(Text1(14)->text().trimmed()));
        TDB1->refresh();
    }
    frameTransaction->hide();
    TDB1->setFocus();
    // The ledger is settled, so the cursor goes straight to the amount, the next thing to key.
    TDB1->setCurrentColumn(Amount);
}

void FrmTransnew::partyCancelClick()
{
    frameTransaction->hide();
    // A variable because gridKeyDown takes the key by reference. Cancelling works as if F10 had
    // been pressed in the code column, so the ledger lookup opens instead. The column is set
    // before the call, since gridKeyDown chooses the lookup by the current column.
    int key = KeyCode::F10;
    TDB1->setCurrentColumn(LedgerCode);
    gridKeyDown(key, 0);
}
