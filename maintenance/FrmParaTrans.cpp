/*
 * Lists a party's advances with a tick box each, totals the ticked ones and hands the list to
 * AdvanceTransfer::transfer for the bill. The rows exist twice, joined by row number: cells_ is
 * what the grid shows and edits, advances_ is what the total and the transfer read. Ticks pass
 * from the first to the second in tickChanged, so a pending edit has to be committed before the
 * transfer.
 */
#include "FrmParaTrans.h"

#include "common/FormColors.h"
#include "platform/MessageLayer.h"
#include "platform/controls/CommandButton.h"
#include "platform/controls/GridColumn.h"
#include "platform/controls/KeyCodes.h"
#include "platform/controls/Label.h"
#include "platform/controls/LineGrid.h"
#include "platform/controls/TextBox.h"
#include "platform/controls/ValueItems.h"
#include "platform/db/Connection.h"

namespace {

// The order is shared with the columns table in the constructor and the values array in
// bindAdvances; a new column goes into all three at the same position. Columns, the last name, is
// the count of those before it.
enum Column { Tick, Date, Number, Amount, Code, VoucherKey, MtrNo, Cheque, LineKey, Columns };

}  // namespace

FrmParaTrans::FrmParaTrans(Connection &year, const AdvanceTransfer::Inputs &inputs, QWidget *parent)
    : Form(parent), year_(year), inputs_(inputs)
{
    setObjectName(QStringLiteral("FrmParaTrans"));
    setWindowTitle(QStringLiteral("Transfer Amount Entry"));
    // The hints leave a title bar without a close button; the window is left by Escape, Cancel or
    // a successful transfer.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setSizeTwips(6300, 5200);
    setEscapeLeaves();

    auto label = [this](const char *name, const QString &caption, QRect twips) {
        Label *l = add<Label>(QString::fromLatin1(name));
        l->setText(caption);
        l->setGeometryTwips(twips.x(), twips.y(), twips.width(), twips.height());
        return l;
    };
    // The party's code as the ledger master shows it.
    const DbValue code = year_.scalar(QStringLiteral("select AC_CODE from Master where AutoTrNo = ") + QString::number(inputs_.party));
    // A null code leaves the text after the caption empty.
    Label1 = label("Label1", QStringLiteral("For Party : ") + (code.isNull() ? QString() : code.toString()), QRect(120, 120, 6000, 300));
    Label2 = label("Label2", QStringLiteral("Bill No : ") + inputs_.billNo, QRect(120, 450, 3000, 300));
    Label3 = label("Label3", QStringLiteral("For Amount : ") + inputs_.billAmount.toString(2), QRect(3200, 450, 3000, 300));

    TDBGrid1 = add<LineGrid>(QStringLiteral("TDBGrid1"));
    TDBGrid1->setGeometryTwips(120, 800, 6000, 3300);
    // A row added by hand would have no entry in advances_ behind it.
    TDBGrid1->setAllowAddNew(false);
    TDBGrid1->setColumnCount(Columns);
    // A width of 0 marks a hidden column, as the loop below reads it.
    const struct {
        const char *caption;
        int width;
        GridColumn::Alignment alignment;
        const char *format;
    } columns[] = {{"AGBILL", 900, GridColumn::Alignment::Center, ""}, {"TR_Date", 1500, GridColumn::Alignment::Center, "dd/mm/yyyy"},
                   {"Tr_No", 1500, GridColumn::Alignment::General, ""},  {"Amount", 1500, GridColumn::Alignment::Right, "0.00"},
                   {"code", 0, {}, ""}, {"autotrno", 0, {}, ""}, {"mtr_no", 0, {}, ""}, {"cheque", 0, {}, ""}, {"mauto", 0, {}, ""}};
    for (int i = 0; i < Columns; ++i) {
        GridColumn *c = TDBGrid1->column(i);
        c->setCaption(QString::fromLatin1(columns[i].caption));
        c->setAlignment(columns[i].alignment);
        c->setNumberFormat(QString::fromLatin1(columns[i].format));
        // Only the tick can be edited, and it is the only cell that tickChanged carries back to
        // advances_.
        c->setLocked(i != Tick);
        if (columns[i].width == 0)
            c->setVisible(false);
        else
            c->setWidth(columns[i].width);
    }
    TDBGrid1->column(Tick)->valueItems().setPresentation(ValueItems::Presentation::CheckBox);
    connect(TDBGrid1, &LineGrid::afterColUpdate, this, &FrmParaTrans::tickChanged);
    connect(TDBGrid1, &LineGrid::keyDown, this, [this](int &keyCode, int) { gridKeyDown(keyCode); });

    Label4 = label("Label4", QStringLiteral("Total"), QRect(2900, 4230, 800, 300));
    txtTotal = add<TextBox>(QStringLiteral("txtTotal"));
    txtTotal->setGeometryTwips(3700, 4200, 1500, 330);
    txtTotal->setLocked(true);
    txtTotal->setText(QStringLiteral("0.00"));

    Command1 = addButton("Command1", "&Transfer", 1700, 4650, 1300, 400);
    Command2 = addButton("Command2", "&Cancel", 3200, 4650, 1300, 400);
    connect(Command1, &CommandButton::clicked, this, &FrmParaTrans::Command1_Click);
    connect(Command2, &CommandButton::clicked, this, [this] { close(); });

    Set_Form_Colors(this, true, false, false, nullptr, true);
    // Comes last because it fills both the grid, whose columns must be set up, and txtTotal.
    bindAdvances();
}

// Turns the caller's texts into typed inputs. Party and amount are trimmed and must be numbers: "
// 12 " gives party 12, while "12a" or an empty party gives no inputs. The refusal is written only
// on failure, and the other texts pass unchanged.
std::optional<AdvanceTransfer::Inputs> FrmParaTrans::inputsFrom(const QString &Text1, const QString &Text2, const QString &Text3,
                                                                const QString &Calling, const QString &Invautotr,
                                                                QString &refusal)
{
    bool partyIsNumber = false;
    const long party = Text1.trimmed().toLong(&partyIsNumber);
    const std::optional<Decimal> amount = Decimal::parse(Text3.trimmed());
    if (!partyIsNumber || !amount) {
        refusal = QStringLiteral("The party or the bill amount is not a number: nothing can be transferred.");
        return std::nullopt;
    }
    // Filled by position, so the values must stay in the order of the fields of Inputs.
    return AdvanceTransfer::Inputs{party, Text2, *amount, Calling, Invautotr};
}

void FrmParaTrans::showModal(Connection &year, const QString &Text1, const QString &Text2, const QString &Text3,
                             const QString &Calling, const QString &Invautotr, QWidget *parent)
{
    QString refusal;
    const auto inputs = inputsFrom(Text1, Text2, Text3, Calling, Invautotr, refusal);
    if (!inputs) {
        msgBox(refusal, Msg::Information);
        return;
    }
    FrmParaTrans window(year, *inputs, parent);
    window.exec();
}

// Loads the advances and copies them row by row into the grid's cells. Advances that arrive
// already ticked count in the first total.
void FrmParaTrans::bindAdvances()
{
    advances_ = AdvanceTransfer::advances(year_, inputs_);
    cells_.resize(int(advances_.size()), Columns);
    for (int r = 0; r < int(advances_.size()); ++r) {
        const AdvanceTransfer::Advance &a = advances_[size_t(r)];
        // A tick is stored as -1 and its absence as 0; tickChanged takes any value other than zero
        // as ticked.
        const DbValue values[Columns] = {DbValue(a.ticked ? QStringLiteral("-1") : QStringLiteral("0")), DbValue(a.date),
                                         DbValue(a.trNo), DbValue(a.amount), DbValue(QString::number(a.code)),
                                         DbValue(a.voucherKey), DbValue(a.mtrNo), DbValue(a.cheque), DbValue(a.lineKey)};
        for (int c = 0; c < Columns; ++c)
            cells_.setValue(r, c, values[c]);
    }
    TDBGrid1->setArray(&cells_);
    txtTotal->setText(AdvanceTransfer::tickedTotal(advances_).toString(2));
}

void FrmParaTrans::tickChanged(int column)
{
    const int row = TDBGrid1->currentRow();
    // The row is used as an index into advances_, so no current row, or one past the end, is
    // turned away first.
    if (column != Tick || row < 0 || row >= int(advances_.size()))
        return;
    // The total is then summed afresh from advances_, not adjusted by the one row's amount.
    advances_[size_t(row)].ticked = !cells_.value(row, Tick).toDecimal().isZero();
    txtTotal->setText(AdvanceTransfer::tickedTotal(advances_).toString(2));
}

void FrmParaTrans::gridKeyDown(int &keyCode)
{
    // The empty list is turned away here also because the row count is the divisor below.
    if (keyCode != KeyCode::Return || advances_.empty())
        return;
    // Enter goes from tick to tick, from the last advance round to the first.
    keyCode = 0;
    // With three advances, row 0 goes to 1, and row 2 goes to (2 + 1) % 3 = 0.
    TDBGrid1->setCurrentCell((TDBGrid1->currentRow() + 1) % int(advances_.size()), Tick);
}

void FrmParaTrans::Command1_Click()
{
    // A tick still being edited has to reach advances_ before the transfer reads it.
    TDBGrid1->commitPendingEdit();
    const AdvanceTransfer::Outcome outcome = AdvanceTransfer::transfer(year_, inputs_, advances_);
    // On failure the window stays open with its ticks, so the operator can change them and try
    // again.
    if (!outcome.done) {
        msgBox(outcome.message, Msg::Information);
        return;
    }
    close();
}
