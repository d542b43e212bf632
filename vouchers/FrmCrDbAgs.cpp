/*
 * Lets the user spread one voucher line's amount over bills in a grid and save or cancel the
 * result. The data lives in rows_ and entry_, the rules in the AgainstBill functions; the grid is
 * a picture of rows_ that showRows redraws after a change. A key typed on a cell opens a text or
 * number editor over it, and leaving the editor writes the value into rows_ and runs
 * enterProcessing, which checks it and moves the cursor on. The form ends with a save or with
 * putBack, and done_ keeps the second from following the first.
 */
#include "FrmCrDbAgs.h"

#include "common/FormColors.h"
#include "common/FormState.h"
#include "common/Globals.h"
#include "lookup/LookupHandover.h"
#include "platform/DateCheckingObject.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/FlexGrid.h"
#include "platform/controls/KeyCodes.h"
#include "platform/controls/Label.h"
#include "platform/controls/NumericBox.h"
#include "platform/controls/StatusBar.h"
#include "platform/controls/TextBox.h"
#include "platform/controls/Twips.h"
#include "platform/MessageLayer.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPalette>

using namespace AgainstBill;

// The caller fills these before creating the form. The constructor copies them into entry_, so a
// later change does not reach a form already open.
QString FrmCrDbAgs::AgainstSide;
QString FrmCrDbAgs::AgainstPartyId;
QString FrmCrDbAgs::AgainstKey;
Decimal FrmCrDbAgs::AgainstAmount;
QString FrmCrDbAgs::AgainstDate;

namespace {

// The grid has two heading rows, so grid row = index in rows_ + 2: rows_[0] is shown in grid row
// 2. Methods that take a grid row subtract this before they touch rows_.
constexpr int FixedRows = 2;
const QColor LeftBack(234, 213, 213);
const QString Title = QStringLiteral("Velmor Technology");

// The cursor goes back when the object leaves its scope, also when the load throws.
struct BusyCursor {
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

FrmCrDbAgs::FrmCrDbAgs(Connection &year, QWidget *parent)
    : Form(parent), year_(year)
{
    setObjectName(QStringLiteral("FrmCrDbAgs"));
    setWindowTitle(QStringLiteral("Against Bill Entry"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setSizeTwips(6150, 3255);

    Grid2 = add<FlexGrid>(QStringLiteral("Grid2"));
    Grid2->setGeometryTwips(45, 225, 5910, 1815);
    QFont bold = font();
    bold.setBold(true);
    auto label = [&](const char *name, int left, const QColor &colour) {
        Label *l = add<Label>(QString::fromLatin1(name));
        // name[5] is the digit in "Label1", so the first label gets the wide box for the amount
        // caption and the other two a narrow one.
        l->setGeometryTwips(left, 2115, name[5] == '1' ? 3700 : 1250, 300);
        l->setFont(bold);
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, colour);
        l->setPalette(p);
        return l;
    };
    Label1 = label("Label1", 180, QColor(64, 64, 0));
    Label2 = label("Label2", 3915, QColor(64, 0, 64));
    Label2->setText(QStringLiteral("Total : "));
    Label3 = label("Label3", 5175, QColor(0, 0, 128));
    Command1 = add<CommandButton>(QStringLiteral("Command1"));
    Command1->setText(QStringLiteral("Save &Bill Ag."));
    Command1->setGeometryTwips(1317, 2430, 1425, 420);
    Command1->setFont(bold);
    Command2 = add<CommandButton>(QStringLiteral("Command2"));
    Command2->setText(QStringLiteral("Cance&l Bill Ag."));
    Command2->setGeometryTwips(3319, 2430, 1425, 420);
    Command2->setFont(bold);
    Text4 = add<TextBox>(QStringLiteral("Text4"));
    Text4->setFont(bold);
    Text4->hide();
    MyNum2 = add<NumericBox>(QStringLiteral("MyNum2"));
    MyNum2->setFont(bold);
    MyNum2->setMaxLength(13);
    MyNum2->setText(QStringLiteral("0.00"));
    MyNum2->hide();
    StatusBar1 = add<StatusBar>(QStringLiteral("StatusBar1"));
    StatusBar1->addPanel();
    StatusBar1->setGeometry(0, height() - Twips::toPixels(375), width(), Twips::toPixels(375));
    // These boxes are filled from entry_ at the end of the load; the methods below work from
    // entry_ itself.
    auto hidden = [&](const char *name) {
        TextBox *t = add<TextBox>(QString::fromLatin1(name));
        t->hide();
        return t;
    };
    CorD = hidden("CorD");
    txtpartytrno = hidden("txtpartytrno");
    Txttrno = hidden("Txttrno");
    BillAmt = hidden("BillAmt");
    Billdt = hidden("Billdt");

    // The key handlers get the key by reference, so what they set reaches the control: 0 swallows
    // the key, and an upper-case code replaces the one typed.
    connect(Grid2, &FlexGrid::keyDown, this, [this](int &k, int s) { gridKeyDown(k, s); });
    connect(Grid2, &FlexGrid::keyPress, this, [this](int &k) { gridKeyPress(k); });
    connect(Grid2, &FlexGrid::gotFocus, this, [this] { paintEntered(Grid2->currentRow(), Grid2->currentColumn()); });
    connect(Grid2, &FlexGrid::enterCell, this, [this](int r, int c) {
        StatusBar1->setPanelText(1, hint(c));
        paintEntered(r, c);
    });
    connect(Grid2, &FlexGrid::leaveCell, this, [this](int r, int c) { paintLeft(r, c); });
    connect(Text4, &TextBox::keyPress, this, [this](int &k) { text4KeyPress(k); });
    connect(Text4, &TextBox::keyDown, this, [this](int &k, int s) { text4KeyDown(k, s); });
    connect(Text4, &TextBox::lostFocus, this, [this] { text4LostFocus(); });
    connect(MyNum2, &NumericBox::keyPress, this, [this](int &k) { myNum2KeyPress(k); });
    connect(MyNum2, &NumericBox::lostFocus, this, [this] { myNum2LostFocus(); });
    connect(Command1, &QPushButton::clicked, this, [this] { saveClick(); });
    connect(Command2, &QPushButton::clicked, this, [this] { cancelClick(); });
    connect(this, &Form::activated, this, [this] { Grid2->setFocus(); });

    // The load.
    BusyCursor busy;
    Set_Form_Colors(this, true, false, false, nullptr, true);
    // entry_ has to be complete before Fill_Grid2, which loads the rows by it.
    entry_.side = AgainstSide;
    entry_.partyId = AgainstPartyId;
    entry_.key = AgainstKey;
    entry_.amount = AgainstAmount;
    const QDate date = DateCheckingObject::parse(AgainstDate);
    // A date that cannot be parsed is kept as the caller wrote it.
    entry_.date = date.isValid() ? DateCheckingObject::text(date) : AgainstDate;
    CorD->setText(entry_.side);
    txtpartytrno->setText(entry_.partyId);
    Txttrno->setText(entry_.key);
    BillAmt->setText(entry_.amount.fixed(2));
    Billdt->setText(entry_.date);
    Label1->setText(amountCaption(entry_));
    Initialize_Grid2();
    Fill_Grid2();
    Center_Form(this);
}

void FrmCrDbAgs::Initialize_Grid2()
{
    Grid2->clear();
    Grid2->setCols(Columns);
    Grid2->setFixedCols(0);
    Grid2->setRows(3);
    Grid2->setFixedRows(FixedRows);
    // A width of 0 hides the column. Columns 3 and 4 are hidden this way but are still filled from
    // the row's cells.
    static const int widths[Columns] = {800, 1500, 1500, 0, 0, 1300, 1500};
    for (int c = 0; c < Columns; ++c) {
        Grid2->setColWidthTwips(c, widths[c]);
        Grid2->setColumnHidden(c, widths[c] == 0);
        Grid2->setTextMatrix(0, c, caption(0, c));
        Grid2->setTextMatrix(1, c, caption(1, c));
    }
    // One blank row stands in the grid until Fill_Grid2 replaces it with the loaded ones.
    rows_.assign(1, Row());
    rows_[0].balance = QStringLiteral("0.00");
    showRows();
}

void FrmCrDbAgs::Fill_Grid2()
{
    rows_ = load(year_, entry_);
    showRows();
    Sub_total();
    // If the load gives no rows, the grid has its two headings alone and moveTo leaves the cursor
    // where it is.
    moveTo(0, 0);
}

// Rebuilds the grid's rows from rows_, so it must follow a change to rows_ for the user to see it.
// Nothing is read back from the grid's text.
void FrmCrDbAgs::showRows()
{
    Grid2->setRows(int(rows_.size()) + FixedRows);
    for (size_t r = 0; r < rows_.size(); ++r) {
        for (int c = 0; c < Columns; ++c) {
            const int row = int(r) + FixedRows;
            Grid2->setTextMatrix(row, c, rows_[r].cell(c));
            Grid2->item(row, c)->setTextAlignment((c >= 2 && c <= 5 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop);
        }
    }
}

void FrmCrDbAgs::Sub_total()
{
    Label3->setText(total(rows_).fixed(2));
}

// Takes a grid row, while the AgainstBill function of the same name takes an index: grid row 4 is
// passed on as 2.
bool FrmCrDbAgs::Chk_Valid_Bill_No(const QString &billNo, int gridRow) const
{
    return AgainstBill::Chk_Valid_Bill_No(rows_, billNo, gridRow - FixedRows);
}

void FrmCrDbAgs::moveTo(int dataRow, int col)
{
    const int row = dataRow + FixedRows;
    if (row >= Grid2->rows())
        return;
    Grid2->setCurrentCell(row, col);
    // Keeps the row above in view once the cursor goes beyond the second data row: data row 2 is
    // grid row 4, and row 3 becomes the top one.
    if (row > 3)
        Grid2->setTopRow(row - 1);
}

void FrmCrDbAgs::paintEntered(int row, int col)
{
    // Leaves the headings alone and ignores a column of -1, which means there is no current cell.
    if (row < FixedRows || col < 0)
        return;
    Grid2->setCellForeColor(row, col, palette().color(QPalette::HighlightedText));
    Grid2->setCellBackColor(row, col, palette().color(QPalette::Highlight));
    Grid2->setCellFontBold(row, col, true);
}

void FrmCrDbAgs::paintLeft(int row, int col)
{
    if (row < FixedRows || col < 0)
        return;
    Grid2->setCellForeColor(row, col, Qt::black);
    Grid2->setCellBackColor(row, col, LeftBack);
    Grid2->setCellFontBold(row, col, true);
}

// ---- Keys on the grid ---------------------------------------------------------------

void FrmCrDbAgs::gridKeyPress(int &key)
{
    if (key == KeyCode::Return) {
        key = 0;
        enterProcessing();
        return;
    }
    // Escape is not text for a cell, so it goes on without opening an editor.
    if (key == KeyCode::Escape || key <= 0)
        return;
    const int row = Grid2->currentRow();
    const int col = Grid2->currentColumn();
    if (row < FixedRows || col < 0)
        return;
    QString typed = QString(QChar(key)).toUpper();
    // The first column takes P or L, in either case since the key was raised to upper case; other
    // keys are swallowed.
    if (col == 0 && typed != QLatin1String("P") && typed != QLatin1String("L")) {
        key = 0;
        return;
    }
    key = 0;
    // The cell is remembered because the grid's cursor may have moved on by the time the editor
    // loses focus; the value is written to this cell, not to the current one.
    editRow_ = row;
    editCol_ = col;
    EditBox *editor = col <= 1 ? static_cast<EditBox *>(Text4) : static_cast<EditBox *>(MyNum2);
    EditBox *other = col <= 1 ? static_cast<EditBox *>(MyNum2) : static_cast<EditBox *>(Text4);
    const QRect cell = Grid2->cellRect(row, col);
    // The cell's rectangle is relative to the grid and the editor is placed on the form, so the
    // grid's position is added.
    editor->setGeometry(Grid2->x() + cell.left(), Grid2->y() + cell.top(), cell.width(), cell.height());
    if (col <= 1)
        Text4->setMaxLength(col == 0 ? 1 : 10);
    // The key that opened the editor becomes its first character, and the cursor goes behind it so
    // that typing carries on from there.
    editor->setText(typed);
    editor->setCursorPosition(int(typed.size()));
    // Hiding the other editor must not run its lostFocus handler: editRow_ and editCol_ already
    // point to the new cell, which would receive the old editor's text.
    other->blockSignals(true);
    other->hide();
    other->blockSignals(false);
    editor->show();
    editor->raise();
    editor->setFocus();
}

void FrmCrDbAgs::gridKeyDown(int &key, int)
{
    const int row = Grid2->currentRow();
    const int col = Grid2->currentColumn();
    if (key == KeyCode::F10 && col == 1 && row >= FixedRows) {
        key = 0;
        lookupRow_ = row;
        LookupRequest request;
        request.query = billLookupQuery(entry_);
        request.keyColumn = QStringLiteral("autotrno");
        request.connection = QStringLiteral("MainConn");
        const std::optional<LookupPick> pick = openLookup(request, this);
        const QString picked = pick ? pick->result : QString();
        // The row is checked again after the lookup closes. A lookup left without a pick changes
        // nothing.
        if (!picked.isEmpty() && size_t(lookupRow_ - FixedRows) < rows_.size()) {
            takePickedBill(year_, entry_, rows_[size_t(lookupRow_ - FixedRows)], picked);
            showRows();
            Sub_total();
        }
        Grid2->setFocus();
        return;
    }
    if (key == KeyCode::Delete) {
        key = 0;
        if (msgBox(QStringLiteral("Are You Sure To Delete Row ? "), Msg::YesNo + Msg::Question, Title) != Msg::Yes) {
            Grid2->setFocus();
            return;
        }
        if (row >= FixedRows) {
            deleteRow(rows_, row - FixedRows);
            showRows();
            // The cursor stays at the same height, or goes to the new last row. If the row at grid
            // row 4 was the last and the grid now has 4 rows, min(4, 3) gives grid row 3, data row
            // 1.
            moveTo(std::min(row, Grid2->rows() - 1) - FixedRows, col);
        }
        Grid2->setFocus();
        Sub_total();
    }
}

// Handles Enter on a cell and the end of an edit alike. AgainstBill::enter works on rows_ and
// answers the next cell and perhaps a message; the grid is redrawn before the message, so the user
// reads it beside the current values.
void FrmCrDbAgs::enterProcessing()
{
    const int row = Grid2->currentRow();
    const int col = Grid2->currentColumn();
    if (row < FixedRows || col < 0)
        return;
    const Step step = enter(year_, entry_, rows_, row - FixedRows, col);
    showRows();
    if (!step.message.isEmpty())
        msgBox(step.message, Msg::OkOnly);
    Sub_total();
    moveTo(step.row, step.col);
    if (Grid2->isEnabled() && isVisible())
        Grid2->setFocus();
}

// ---- The two editors ----------------------------------------------------------------

void FrmCrDbAgs::text4KeyPress(int &key)
{
    if (key == '\'' || key == '"') {
        key = 0;
        return;
    }
    if (key == KeyCode::Return) {
        key = 0;
        // Moving the focus normally runs text4LostFocus, which hides the editor. A still visible
        // editor means that it did not run, so it is called here; the check prevents a second run.
        Grid2->setFocus();
        if (Text4->isVisible())
            text4LostFocus();
        return;
    }
    if (editCol_ <= 1 && key > 0)
        key = QChar(key).toUpper().unicode();
}

void FrmCrDbAgs::text4KeyDown(int &key, int)
{
    if (key != KeyCode::Escape)
        return;
    key = 0;
    // Escape empties the cell; it does not bring back the value from before the edit.
    if (Grid2->currentRow() >= FixedRows)
        rows_[size_t(Grid2->currentRow() - FixedRows)].setCell(Grid2->currentColumn(), QString());
    // With the signals blocked, hiding the editor does not commit the text just given up.
    Text4->blockSignals(true);
    Text4->hide();
    Text4->blockSignals(false);
    showRows();
    Grid2->setFocus();
}

void FrmCrDbAgs::text4LostFocus()
{
    // A hidden editor has been committed or given up already, so a late focus signal does nothing.
    if (!Text4->isVisible() || editRow_ < FixedRows || size_t(editRow_ - FixedRows) >= rows_.size())
        return;
    rows_[size_t(editRow_ - FixedRows)].setCell(editCol_, Text4->text());
    // The editor is hidden before enterProcessing, which may show a message box: that box takes
    // the focus and would otherwise start this handler again.
    Text4->blockSignals(true);
    Text4->hide();
    Text4->blockSignals(false);
    showRows();
    // enterProcessing works on the grid's current cell, so the cursor goes back to the edited one
    // even if the user clicked elsewhere to leave the editor.
    Grid2->setCurrentCell(editRow_, editCol_);
    enterProcessing();
}

void FrmCrDbAgs::myNum2KeyPress(int &key)
{
    if (key == KeyCode::Return) {
        key = 0;
        Grid2->setFocus();
        if (MyNum2->isVisible())
            myNum2LostFocus();
    }
}

void FrmCrDbAgs::myNum2LostFocus()
{
    if (!MyNum2->isVisible() || editRow_ < FixedRows || size_t(editRow_ - FixedRows) >= rows_.size())
        return;
    // The text is turned into a number and stored with two decimals, so "12.5" becomes "12.50".
    rows_[size_t(editRow_ - FixedRows)].setCell(editCol_, cellNumber(MyNum2->text()).fixed(2));
    MyNum2->blockSignals(true);
    MyNum2->hide();
    MyNum2->blockSignals(false);
    showRows();
    Grid2->setCurrentCell(editRow_, editCol_);
    enterProcessing();
}

// ---- Save, cancel, close ------------------------------------------------------------

void FrmCrDbAgs::saveClick()
{
    switch (save(year_, entry_, rows_)) {
    // Too large a total keeps the form open with the cursor on the first row, for the user to
    // correct.
    case SaveOutcome::OverAmount:
        msgBox(overAmountMessage(entry_), Msg::OkOnly);
        moveTo(0, 0);
        Grid2->setFocus();
        return;
    // The form stays open and done_ stays false, so closing it afterwards still runs putBack.
    case SaveOutcome::Cleared:
        msgBox(QString::fromLatin1(ClearedMessage), Msg::OkOnly);
        return;
    case SaveOutcome::Saved:
        break;
    }
    // Must be set before close(), or closeEvent would run putBack on top of the save.
    done_ = true;
    close();
}

void FrmCrDbAgs::cancelClick()
{
    // done_ is set after putBack has returned, so closeEvent does not run it a second time; if
    // putBack throws, closing the form can still try it.
    if (!done_)
        putBack(year_, entry_);
    done_ = true;
    close();
}

void FrmCrDbAgs::closeEvent(QCloseEvent *event)
{
    // Closing by the title bar counts as a cancel. After a save or the Cancel button done_ is
    // already set and the form just closes.
    if (!done_) {
        putBack(year_, entry_);
        done_ = true;
    }
    Form::closeEvent(event);
}
