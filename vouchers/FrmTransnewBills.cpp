// The voucher window's bill page: a receipt or payment line spread over the
// party's bills (TDB2), its Save and Cancel, and the page's grid keys. The rules
// are BillAdjustments'; this file wires them to the page's controls.

#include "FrmTransnew.h"

#include "common/Gates.h"
#include "common/Globals.h"
#include "common/SqlLiterals.h"
#include "common/YearContext.h"
#include "common/DocumentSave.h"
#include "lookup/LookupHandover.h"
#include "platform/MessageLayer.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/GridColumn.h"
#include "platform/controls/KeyCodes.h"
#include "platform/controls/Label.h"
#include "platform/controls/LineGrid.h"
#include "platform/controls/MaskedDateBox.h"
#include "platform/controls/TabControl.h"
#include "platform/controls/TextBox.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "vouchers/BillAdjustments.h"
#include "vouchers/VoucherEntry.h"

#include <QApplication>

using namespace BillAdjustments;

namespace {

// Lets the operator divide one voucher line among several bills while keeping BillArray, the TDB2
// grid and the total label in step. openBillPage picks the line, remembers it in billLineRow_ and
// loads its rows; from then until closeBillPage, billLineOpen_ is true and the lines grid and the
// window's own Save and Cancel are disabled. The key handlers mostly copy the grid out with
// billRows, let a rule change the copy, and put it back with setBillRows. Save checks the rows and
// their total before storing them, Cancel passes the line's key to cancelLine, and both end in
// closeBillPage when they succeed.
const QString Title = QStringLiteral("Velmor Technology");

struct BillColumn {
    const char *caption;
    int width;
    GridColumn::Alignment alignment;
    bool visible;
};
using A = GridColumn::Alignment;
// The entries stand in the order of the BillAdjustments column indexes, because Load_Bill_Grid
// uses one index for both this table and the cells of BillArray. A column added there needs its
// entry here at the same position; one entry too few would leave a hidden column without a
// caption.
const BillColumn BillColumns[ColumnCount] = {
    {"Add(P)/Less(L) P", 1000, A::Left, true}, {"Bill No", 1500, A::Left, true},  {"Amount", 1500, A::Right, true},
    {" KASAR", 1500, A::Right, true},           {"T.D.S.", 1500, A::Right, true}, {"Balancet", 1500, A::Right, false},
    {"AutoTr_Id", 0, A::Left, false},           {"TR_DATE", 0, A::General, true}, {"PARTY", 0, A::General, true},
};

}  // namespace

void FrmTransnew::buildBillPage(QWidget *billPage)
{
    auto *caption = add<Label>(QStringLiteral("LabelBillTotal"), billPage);
    caption->setText(QStringLiteral("Total : "));
    caption->setGeometryTwips(7000, 3250, 1000, 300);
    BillTotal = add<Label>(QStringLiteral("Label3"), billPage);
    BillTotal->setText(QStringLiteral("0.00"));
    BillTotal->setGeometryTwips(8000, 3250, 1500, 300);
    // The grid works on BillArray itself, not on a copy made here, so the handlers below read
    // typed values from the array once the pending edit is committed.
    TDB2->setArray(&BillArray);
    TDB2->setAllowUpdate(true);

    connect(Command1, &QPushButton::clicked, this, [this] { billSaveClick(); });
    connect(Command2, &QPushButton::clicked, this, [this] { billCancelClick(); });
    for (CommandButton *b : {Command1, Command2})
        connect(b, &CommandButton::keyDown, this, [](int &key, int) {
            if (key == KeyCode::F9)
                showCalculator();
        });
    connect(TDB2, &LineGrid::gotFocus, this, [this] { TDB2->setMarqueeStyle(LineGrid::MarqueeStyle::HighlightCell); });
    connect(TDB2, &LineGrid::lostFocus, this, [this] { TDB2->setMarqueeStyle(LineGrid::MarqueeStyle::NoMarquee); });
    // Qt does not support exceptions leaving a slot, so a database error raised by a grid handler
    // is caught here and told to the operator. Only DbError is caught. The wrapped handlers take
    // key by reference, so a key they set to zero is still seen by the grid.
    auto guarded = [this](const std::function<void()> &step) {
        try {
            step();
        } catch (const DbError &e) {
            tellFailure(e.description());
        }
    };
    connect(TDB2, &LineGrid::keyDown, this, [this, guarded](int &key, int shift) { guarded([&] { billGridKeyDown(key, shift); }); });
    connect(TDB2, &LineGrid::keyPress, this, [this, guarded](int &key) { guarded([&] { billGridKeyPress(key); }); });
    connect(TDB2, &LineGrid::afterColUpdate, this,
            [this, guarded](int column) { guarded([&] { billGridAfterColUpdate(column); }); });
}

// Copies the grid into rows that are always ColumnCount wide, whatever the width of the array;
// cells the array lacks stay default values. Callers change this copy, and nothing shows until
// setBillRows puts it back.
BillAdjustments::Rows FrmTransnew::billRows() const
{
    Rows rows;
    for (int r = 0; r < BillArray.rowCount(); ++r) {
        Row row(ColumnCount);
        for (int c = 0; c < ColumnCount && c < BillArray.columnCount(); ++c)
            row[size_t(c)] = BillArray.value(r, c);
        rows.push_back(std::move(row));
    }
    return rows;
}

// Puts rows back on the grid and recomputes the total. Each row must hold at least ColumnCount
// cells, since they are indexed without a check.
void FrmTransnew::setBillRows(const BillAdjustments::Rows &rows)
{
    const int current = TDB2->currentRow();
    const int column = TDB2->currentColumn();
    // Only a change of shape needs the array resized and the grid bound again; changed values
    // alone need just a refresh.
    const bool resized = BillArray.rowCount() != int(rows.size()) || BillArray.columnCount() != ColumnCount;
    if (resized)
        BillArray.resize(int(rows.size()), ColumnCount);
    for (int r = 0; r < int(rows.size()); ++r)
        for (int c = 0; c < ColumnCount; ++c)
            BillArray.setValue(r, c, rows[size_t(r)][size_t(c)]);
    if (resized)
        TDB2->reBind();
    else
        TDB2->refresh();
    // The cursor returns to the same row index, if that row still exists. Deleting row 1 of 3
    // leaves the cursor on index 1, now the former row 2; deleting row 2 leaves two rows, so index
    // 2 is not restored.
    if (current >= 0 && current < int(rows.size()))
        TDB2->setCurrentCell(current, std::max(0, column));
    BillTotal->setText(VoucherEntry::Sub_total(rows));
}

// Gathers what the rules need to know of the voucher line being spread. It runs a query on each
// call with a valid row, so callers that need several fields keep the result. With billLineRow_
// out of range only the type, voucher key and date are filled.
BillAdjustments::Line FrmTransnew::billLine() const
{
    Line line;
    const int row = billLineRow_;
    line.type = Text1(0)->text();
    line.voucherKey = CurrentKey;
    line.date = MaskEdBox1(0)->text();
    if (row >= 0 && row < LineArray.rowCount()) {
        // The party is the master row with the line's ledger code; if several share the code, the
        // lowest autotrno is taken, and if none has it the party is 0.
        const DbValue party = year_.scalar(QStringLiteral("select autotrno from master where ac_code = ")
                                              + Sql_Value(LineArray.value(row, VoucherLines::LedgerCode), 200)
                                              + QStringLiteral(" order by autotrno limit 1"));
        line.party = party.isNull() ? 0 : party.toLongLong();
        line.lineKey = LineArray.value(row, VoucherLines::LineKey).toString();
        line.cheque = LineArray.value(row, VoucherLines::Cheque).toString();
        line.amount = VoucherEntry::cellAmount(LineArray.value(row, VoucherLines::Amount));
    }
    return line;
}

void FrmTransnew::Initialize_Grid2()
{
    // The line must already have its key, which openBillPage sees to. The open flag is set only
    // after openLine returns, so an opening that throws leaves no line for Save or Cancel to act
    // on.
    const Rows rows = openLine(year_, CurrentKey, LineArray.value(billLineRow_, VoucherLines::LineKey).toString());
    billLineOpen_ = true;
    Load_Bill_Grid(rows);
}

// Rebuilds the columns from BillColumns and then fills the rows. The array is emptied first so
// that nothing of the line opened before remains.
void FrmTransnew::Load_Bill_Grid(const BillAdjustments::Rows &rows)
{
    BillArray.clear();
    TDB2->setColumnCount(0);
    for (int c = 0; c < ColumnCount; ++c) {
        const BillColumn &d = BillColumns[c];
        GridColumn *col = TDB2->addColumn(QString::fromLatin1(d.caption));
        // A visible column with width 0 keeps the width the grid gives it, as TR_DATE and PARTY
        // do, while a hidden one such as AutoTr_Id is really set to 0.
        if (d.width > 0 || !d.visible)
            col->setWidth(d.width);
        col->setAlignment(d.alignment);
        col->setVisible(d.visible);
    }
    setBillRows(rows);
    TDB2->reBind();
}

bool FrmTransnew::Chk_Valid_Bill_No(const QString &billNo, int row) const
{
    return BillAdjustments::Chk_Valid_Bill_No(billRows(), billNo, row);
}

bool FrmTransnew::Chk_Bill_Grid()
{
    const std::optional<Refusal> r = BillAdjustments::Chk_Bill_Grid(year_, billRows());
    if (!r)
        return true;
    // A refusal may come without a message; the check still fails, but the cursor stays where it
    // is and the caller does the telling.
    if (!r->message.isEmpty()) {
        msgBox(r->message, Msg::Information, Title);
        TDB2->setCurrentCell(r->row, r->column);
    }
    return false;
}

// Opens the page on the current line of TDB1. The line must have an amount other than zero and a
// ledger code, since the bills are looked up by party and compared with that amount; otherwise the
// window goes back to the lines tab.
void FrmTransnew::openBillPage()
{
    const int row = TDB1->currentRow();
    const bool usable = row >= 0 && row < LineArray.rowCount()
                        && !VoucherEntry::cellAmount(LineArray.value(row, VoucherLines::Amount)).isZero()
                        && !LineArray.value(row, VoucherLines::LedgerCode).toString().isEmpty();
    if (!usable) {
        SSTab1->setTab(0);
        TDB2->setEnabled(false);
        TDB1->setEnabled(true);
        return;
    }
    billLineRow_ = row;
    // The adjustments are stored under the line's key: a line without one takes
    // its key now.
    if (LineArray.value(row, VoucherLines::LineKey).toString().isEmpty()) {
        // Get_Dtl_AutoNo derives the next suffix from the rows already on the grid and answers
        // empty when none is left, in which case the page does not open.
        const QString next = VoucherEntry::Get_Dtl_AutoNo(gridRows());
        if (next.isEmpty()) {
            msgBox(QString::fromLatin1(VoucherEntry::LinesFull), Msg::Information, Title);
            SSTab1->setTab(0);
            return;
        }
        // The key is the voucher key followed by the suffix. It stays on the line even if opening
        // fails below, so a second try uses the same key.
        LineArray.setValue(row, VoucherLines::LineKey, DbValue(CurrentKey + next));
    }
    try {
        Initialize_Grid2();
    } catch (const std::exception &e) {
        // Nothing was taken out: the line stays stored, the window on its lines.
        tellFailure(QString::fromUtf8(e.what()));
        SSTab1->setTab(0);
        return;
    }
    // With the lines tab disabled, the page is left through its own Save or Cancel, which keeps
    // the line from changing while its bills are open.
    SSTab1->setTabEnabled(0, false);
    TDB2->show();
    TDB1->setEnabled(false);
    TDB2->setEnabled(true);
    Entry_NotAllow();
    Label1->setText(QStringLiteral("PARTY :   ") + LineArray.value(row, VoucherLines::LedgerName).toString()
                    + (LineArray.value(row, VoucherLines::Side).toString() == QLatin1String("C") ? QStringLiteral("    CREDIT")
                                                                                                : QStringLiteral("    DEBIT"))
                    + QStringLiteral(" AMOUNT :   ") + LineArray.value(row, VoucherLines::Amount).toString());
    Label1->show();
    BtnSave->setEnabled(false);
    BtnCancel->setEnabled(false);
    // Enabled after Entry_NotAllow, so that the page stays usable whatever that call has locked.
    SSTab1->setEnabled(true);
    TDB2->setFocus();
    TDB2->setCurrentCell(0, BillNo);
}

// Common end of a save and a cancel. billLineRow_ keeps its old value, so billLineOpen_ alone
// tells whether a line is in hand. TDB1 is enabled before it is given the focus, because a
// disabled widget cannot take it.
void FrmTransnew::closeBillPage()
{
    billLineOpen_ = false;
    Label1->clear();
    SSTab1->setTabEnabled(0, true);
    TDB2->setEnabled(false);
    TDB1->setEnabled(true);
    billPageLeft();
    if (TDB1->isEnabled())
        TDB1->setFocus();
}

void FrmTransnew::billSaveClick()
{
    // The second callback serves a save found to have been stored already: the page just closes
    // and the rows are not written again.
    if (billLineOpen_)
        billPending_.press([this] { saveBillLine(); }, [this](long) { closeBillPage(); });
}

void FrmTransnew::saveBillLine()
{
    // A value still being typed must reach BillArray first, or the checks and the save would work
    // on the old cell.
    TDB2->commitPendingEdit();
    if (!Chk_Bill_Grid()) {
        msgBox(QString::fromLatin1(CheckTotal), Msg::Information, Title);
        TDB2->setCurrentColumn(Mark);
        if (TDB2->isEnabled())
            TDB2->setFocus();
        return;
    }
    const Line line = billLine();
    const Rows rows = billRows();
    const SaveCheck check = totalCheck(rows, line.amount);
    if (check == SaveCheck::Mismatch || check == SaveCheck::Short) {
        msgBox(QString::fromLatin1(AmountMismatch), Msg::Information, QString::fromLatin1(MismatchTitle));
        TDB2->setCurrentColumn(BillAdjustments::Amount);
        TDB2->setFocus();
        // Only Mismatch stops the save. Short shows the same message but goes on to store the
        // rows.
        if (check == SaveCheck::Mismatch)
            return;
    }
    try {
        // saveLine gets the same line and rows that the total was checked against, so nothing is
        // read from the grid again in between.
        saveLine(year_, line, rows, YearContext::current().autoVouchers);
    } catch (const DocumentRefused &r) {
        tellFailure(r.message());
        return;
    } catch (const std::exception &e) {
        // Nothing was written: the line stays open for another try or the cancel.
        tellFailure(QString::fromUtf8(e.what()));
        return;
    }
    closeBillPage();
}

void FrmTransnew::billCancelClick()
{
    if (!billLineOpen_)
        return;
    // A line's save still not known is found out first: gone in, the page closes
    // as after that save, and nothing of it is cancelled.
    billPending_.pressCancel(
        [this] {
            try {
                cancelLine(year_, LineArray.value(billLineRow_, VoucherLines::LineKey).toString());
            } catch (const std::exception &e) {
                // A failed cancel leaves the page open with billLineOpen_ still true, so the
                // operator can press Cancel again.
                tellFailure(QString::fromUtf8(e.what()));
                return;
            }
            closeBillPage();
        },
        [this](long) { closeBillPage(); });
}

// Cancels an open line without touching the page's controls or telling the operator of a failure.
// The flag is cleared either way, so a second call does nothing.
void FrmTransnew::leaveOpenBillPage()
{
    if (!billLineOpen_)
        return;
    try {
        cancelLine(year_, LineArray.value(billLineRow_, VoucherLines::LineKey).toString());
    } catch (const std::exception &) {
        // The line stays recorded as open; the lock reset puts it back.
    }
    billLineOpen_ = false;
}

long long FrmTransnew::billParty() const
{
    return billLine().party;
}

void FrmTransnew::billGridKeyDown(int &key, int)
{
    const int row = TDB2->currentRow();
    if (key == KeyCode::F10 && TDB2->currentColumn() == BillNo) {
        key = 0;
        TDB2->commitPendingEdit();
        // Sets purcflag on every a_mast row holding -1, not just this party's, and does so before
        // the row check, so it runs even when no row is current.
        year_.execute(QStringLiteral("update a_mast set purcflag=1 where purcflag=-1"));
        if (row < 0 || row >= BillArray.rowCount())
            return;
        const Line line = billLine();
        LookupRequest request;
        request.query = billLookupQuery(BillArray.value(row, Mark).toString().trimmed().toUpper(), line.type, line.party);
        request.connection = QStringLiteral("MainConn");
        request.keyColumn = QStringLiteral("autotrno");
        request.title = billLookupTitle(BillTotal->text());
        request.mode = 1;
        const std::optional<LookupPick> pick = openLookup(request, this);
        const QString picked = pick ? pick->result : QString();
        // A lookup closed without a pick leaves the rows untouched. A picked key is read again
        // through billByKey, and a bill no longer found changes nothing either.
        if (!picked.isEmpty()) {
            if (const std::optional<Bill> bill = billByKey(year_, picked)) {
                Rows rows = billRows();
                const bool taken = pickBill(rows, row, *bill, line.amount);
                // The rows go back on the grid whether or not the bill was taken; a refused one is
                // then reported as a duplicate.
                setBillRows(rows);
                if (!taken) {
                    msgBox(QString::fromLatin1(DuplicateBill), Msg::Information, Title);
                    TDB2->setCurrentColumn(BillNo);
                }
            }
        }
        if (TDB2->isEnabled())
            TDB2->setFocus();
    } else if (key == KeyCode::Insert) {
        key = 0;
        TDB2->commitPendingEdit();
        Rows rows = billRows();
        // The new row goes at the end, not at the cursor. With 3 rows it becomes index 3, and the
        // cursor is moved there last because setBillRows restores the old position.
        rows.push_back(emptyRow());
        setBillRows(rows);
        TDB2->setCurrentRow(int(rows.size()) - 1);
    } else if (key == KeyCode::Delete) {
        key = 0;
        if (row >= 0 && row < BillArray.rowCount()) {
            Rows rows = billRows();
            rows.erase(rows.begin() + row);
            setBillRows(rows);
        }
    }
}

void FrmTransnew::billGridKeyPress(int &key)
{
    // Both quote characters are dropped in every column, before any other rule is looked at.
    if (key == '\'' || key == '"') {
        key = 0;
        return;
    }
    const int row = TDB2->currentRow();
    const int column = TDB2->currentColumn();
    // The mark is P or L, in capitals whatever the case typed.
    if (column == Mark && key >= ' ') {
        if (key == 'p' || key == 'l')
            key = key - 'a' + 'A';
        if (key != 'P' && key != 'L')
            key = 0;
        return;
    }
    if (key != KeyCode::Return || row < 0 || row >= BillArray.rowCount())
        return;
    TDB2->commitPendingEdit();
    // Enter in the mark column is let through without a bill number, so that the mark can be
    // entered first.
    if (BillArray.value(row, BillNo).toString().isEmpty() && column >= BillNo) {
        msgBox(QStringLiteral("Must Enter Bill No....Press <F10>"), Msg::Information, Title);
        TDB2->setCurrentColumn(BillNo);
        if (TDB2->isEnabled())
            TDB2->setFocus();
        return;
    }
    if (BillArray.value(row, Mark).toString().isEmpty()) {
        msgBox(QStringLiteral("Must Enter (P)rofit/(L)oss"), Msg::Information, Title);
        TDB2->setCurrentColumn(Mark);
        return;
    }
    if (column >= BillNo)
        billTypedSearch(row);
}

// Looks up the bill number typed in the row. typedBill works on the copied rows, and they are put
// back even when it refuses, so any change it made shows before the message.
bool FrmTransnew::billTypedSearch(int row)
{
    Rows rows = billRows();
    const std::optional<Refusal> r = typedBill(year_, rows, row, billParty());
    setBillRows(rows);
    if (r) {
        msgBox(r->message, Msg::Information, Title);
        TDB2->setCurrentColumn(BillNo);
        if (TDB2->isEnabled())
            TDB2->setFocus();
        return false;
    }
    return true;
}

void FrmTransnew::billGridAfterColUpdate(int column)
{
    TDB2->commitPendingEdit();
    // The cursor may already have left the updated cell, so the column is read again below instead
    // of relying on the parameter.
    const int row = TDB2->currentRow();
    if (row < 0 || row >= BillArray.rowCount())
        return;
    if (column == BillNo) {
        if (!billTypedSearch(row))
            return;
        // Applies only when the cursor has moved right of the bill number. A balance of -50 brings
        // the message and sends the cursor to the amount, while a balance of exactly 0 passes.
        if (!BillArray.value(row, BillNo).toString().isEmpty() && TDB2->currentColumn() > BillNo
            && VoucherEntry::cellAmount(BillArray.value(row, Balance)) < Decimal()) {
            msgBox(QString::fromLatin1(AmountAboveBill), Msg::Information, Title);
            TDB2->setCurrentColumn(BillAdjustments::Amount);
            if (TDB2->isEnabled())
                TDB2->setFocus();
            return;
        }
    }
    BillTotal->setText(VoucherEntry::Sub_total(billRows()));
    const int current = TDB2->currentColumn();
    // This depends on the column the cursor stands in now, not on the one just updated, and a row
    // without a bill number is skipped.
    if ((current == Kasar || current == Tds) && !BillArray.value(row, BillNo).toString().isEmpty()) {
        Rows rows = billRows();
        const std::optional<Refusal> r = checkKasarAndTds(year_, rows, row, billParty());
        setBillRows(rows);
        if (r) {
            msgBox(r->message, Msg::Information, Title);
            TDB2->setCurrentColumn(BillAdjustments::Amount);
            return;
        }
    }
    BillTotal->setText(VoucherEntry::Sub_total(billRows()));
}
