#include "trading/TradingGridEvents.h"

#include "common/DeleteGuard.h"
#include "common/Globals.h"
#include "common/GridRoutines.h"
#include "lookup/GridLookup.h"
#include "platform/MessageLayer.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/KeyCodes.h"
#include "platform/controls/LineGrid.h"
#include "platform/db/DbError.h"
#include "trading/GridLineRules.h"
#include "trading/TradingWindow.h"

using namespace GridLineRules;

namespace {

QString textOf(const DbValue &v)
{
    return v.isNull() ? QString() : v.toString();
}

}  // namespace

TradingGridEvents::TradingGridEvents(TradingWindow *window) : QObject(window), w_(window)
{
    LineGrid *grid = w_->TDB1;
    connect(grid, &LineGrid::afterColUpdate, this, [this](int column) { cellUpdated(column); });
    connect(grid, &LineGrid::beforeRowColChange, this, [this](bool &cancel) { cellLeave(cancel); });
    connect(grid, &LineGrid::keyDown, this, [this](int &key, int) { keyDown(key); });
    connect(grid, &LineGrid::keyPress, this, [this](int &key) { keyPress(key); });
    connect(grid, &LineGrid::gotFocus, this, [this] { gotFocus(); });
    connect(grid, &LineGrid::lostFocus, this, [this] { lostFocus(); });
}

bool TradingGridEvents::entering() const
{
    return w_->AddMode || w_->EditMode;
}

void TradingGridEvents::cellUpdated(int column)
{
    if (!entering())
        return;
    const int row = w_->TDB1->currentRow();
    if (row < 0 || row >= w_->LineArray.rowCount())
        return;
    // A figure is held at the places its column keeps, so the screen totals what
    // the lines table will store.
    w_->LineArray.setValue(row, column, heldValue(w_->kind(), column, w_->LineArray.value(row, column)));
    lineArithmetic(column);
}

void TradingGridEvents::cellLeave(bool &cancel)
{
    if (!entering())
        return;
    const int row = w_->TDB1->currentRow();
    const int column = w_->TDB1->currentColumn();
    if (row < 0 || row >= w_->LineArray.rowCount())
        return;
    const TradingKind &kind = w_->kind();
    if (quantityRefused(kind, column, textOf(w_->LineArray.value(row, column)))) {
        msgBox(zeroQuantityMessage(), Msg::Information);
        cancel = true;
        return;
    }
    lineArithmetic(column);
}

bool TradingGridEvents::lineArithmetic(int column)
{
    const TradingKind &kind = w_->kind();
    CellArray &cells = w_->LineArray;
    const int row = w_->TDB1->currentRow();
    if (row < 0 || row >= cells.rowCount())
        return false;
    TradingLine line = lineOf(kind, [&](int c) { return textOf(cells.value(row, c)); });
    std::optional<TaxRates> rates;
    if (taxesAt(kind, column)) {
        const auto id = [&](LineRole role) {
            const int c = kind.column(role);
            return c < 0 ? 0LL : leadingNumber(textOf(cells.value(row, c))).toLongLong();
        };
        try {
            rates = ratesOf(kind, MainConn, id(LineRole::TaxCode), id(LineRole::Item));
        } catch (const DbError &e) {
            msgBox(e.description(), Msg::Critical);
            return false;
        }
    }
    QString gstType;
    if (ComboBox *type = w_->combo(QStringLiteral("cbobilltype")))
        gstType = type->currentText();
    cellEvent(kind, line, column, rates, gstType);
    for (const auto &[c, value] : cellsOf(kind, line))
        cells.setValue(row, c, value);
    w_->TDB1->refresh();
    w_->Calc_Gross_Total();
    w_->Calc_Tax_Totals();
    w_->Calc_Net_Amount();
    return true;
}

void TradingGridEvents::keyDown(int &keyCode)
{
    if (!w_->TDB1->allowUpdate())
        return;
    switch (keyCode) {
    case KeyCode::Delete:
        removeLine();
        break;
    case KeyCode::Insert:
        insertLine();
        break;
    case KeyCode::F10:
    case KeyCode::Return:
        lookup(keyCode);
        break;
    default:
        break;
    }
}

void TradingGridEvents::removeLine()
{
    LineGrid *grid = w_->TDB1;
    const int row = grid->currentRow();
    if (row < 0 || row >= w_->LineArray.rowCount())
        return;
    if (msgBox(QStringLiteral("Are You sure to Delete this Record.. ? "), Msg::YesNo + Msg::Question) != Msg::Yes)
        return;
    const QString key = textOf(w_->LineArray.value(row, 0)).trimmed();
    if (!key.isEmpty()) {
        // What refers to a saved line refers to it in the lines table.
        try {
            if (!Chk_Can_Delete(w_->kind().linesTable, MainConn, key))
                return;
        } catch (const DbError &e) {
            msgBox(e.description(), Msg::Critical);
            return;
        }
        w_->DeletedLineIds << key.toInt();
    }
    grid->deleteCurrentRow();
    grid->refresh();
    // The footer leaves the removed line out at once, not at the next cell.
    w_->Calc_Gross_Total();
    w_->Calc_Tax_Totals();
    w_->Calc_Net_Amount();
}

void TradingGridEvents::insertLine()
{
    LineGrid *grid = w_->TDB1;
    const TradingKind &kind = w_->kind();
    grid->commitPendingEdit();
    const int row = w_->LineArray.appendRow();
    w_->LineArray.setValue(row, kind.column(LineRole::MainAuto), DbValue(static_cast<long long>(w_->CurAutotrno)));
    w_->LineArray.setValue(row, kind.column(LineRole::Qty), DbValue(1));
    grid->reBind();
    grid->setCurrentCell(row, kind.column(LineRole::Item));
    grid->setMarqueeStyle(LineGrid::MarqueeStyle::HighlightCell);
}

void TradingGridEvents::lookup(int keyCode)
{
    LineGrid *grid = w_->TDB1;
    const TradingKind &kind = w_->kind();
    GridHelpActive = true;
    const int column = grid->currentColumn();
    Show_Help_Grid(grid, kind.pickColumns, keyCode, MainConn, QStringLiteral("Mainconn"));
    const int row = grid->currentRow();
    if ((column == kind.column(LineRole::Item) || column == kind.column(LineRole::ItemDesc)) && row >= 0
        && row < w_->LineArray.rowCount()) {
        const long long item = leadingNumber(textOf(w_->LineArray.value(row, column))).toLongLong();
        if (item > 0)
            fillFromItem(row, item);
    }
    grid->setFocus();
    grid->commitPendingEdit();
    GridHelpActive = false;
    grid->setFocus();
}

void TradingGridEvents::fillFromItem(int row, long long itemId)
{
    const TradingKind &kind = w_->kind();
    ItemDefaults item;
    try {
        item = itemDefaults(kind, MainConn, itemId);
    } catch (const DbError &e) {
        msgBox(e.description(), Msg::Critical);
        return;
    }
    LineGrid *grid = w_->TDB1;
    for (const CellFill &fill : itemFills(kind, item)) {
        if (fill.listed && row == grid->currentRow())
            Add_Value_Item(grid, fill.value.toLongLong(), fill.column, fill.shown);
        else
            w_->LineArray.setValue(row, fill.column, fill.value);
    }
    grid->refresh();
}

void TradingGridEvents::keyPress(int &keyAscii)
{
    if (!acceptsCharacter(w_->kind(), w_->TDB1->currentColumn(), keyAscii))
        keyAscii = 0;
}

void TradingGridEvents::gotFocus()
{
    w_->TDB1->setMarqueeStyle(LineGrid::MarqueeStyle::HighlightCell);
}

void TradingGridEvents::lostFocus()
{
    if (GridHelpActive)
        return;
    w_->TDB1->commitPendingEdit();
    w_->TDB1->setMarqueeStyle(LineGrid::MarqueeStyle::DottedCellBorder);
}
