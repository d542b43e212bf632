#include "trading/TradingGridEvents.h"

#include "common/DeleteGuard.h"
#include "common/Globals.h"
#include "common/GridRoutines.h"
#include "lookup/GridLookup.h"
#include "platform/MessageLayer.h"
#include "platform/NumberFormat.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/KeyCodes.h"
#include "platform/controls/LineGrid.h"
#include "platform/db/DbError.h"
#include "trading/GridLineRules.h"
#include "trading/LineCells.h"
#include "trading/TradingWindow.h"

using namespace GridLineRules;

TradingGridEvents::TradingGridEvents(TradingWindow &window) : QObject(&window), w_(window)
{
    LineGrid *grid = w_.TDB1;
    connect(grid, &LineGrid::afterColUpdate, this, [this](int column) { cellUpdated(column); });
    connect(grid, &LineGrid::beforeRowColChange, this, [this](bool &cancel) { cellLeave(cancel); });
    connect(grid, &LineGrid::keyDown, this, [this](int &key, int) { keyDown(key); });
    connect(grid, &LineGrid::keyPress, this, [this](int &key) { keyPress(key); });
    connect(grid, &LineGrid::gotFocus, this, [this] { gotFocus(); });
    connect(grid, &LineGrid::lostFocus, this, [this] { lostFocus(); });
    if (w_.kind().lineTaxing == LineTaxing::EveryChange) {
        if (ComboBox *type = w_.combo(QStringLiteral("cbobilltype")))
            connect(type, &ComboBox::click, this, [this] { retaxAll(); });
    }
}

bool TradingGridEvents::entering() const
{
    return w_.AddMode || w_.EditMode;
}

bool TradingGridEvents::rowExists(int row) const
{
    return row >= 0 && row < w_.LineArray.rowCount();
}

long long TradingGridEvents::cellId(int row, int column) const
{
    if (!rowExists(row) || column < 0 || column >= w_.LineArray.columnCount())
        return 0;
    return LineCells::numberOf(w_.LineArray.value(row, column)).toLongLong(RoundingFor::Truncation);
}

void TradingGridEvents::cellUpdated(int column)
{
    if (!entering())
        return;
    const int row = w_.TDB1->currentRow();
    if (!rowExists(row))
        return;
    // A typed figure is held at the places its column keeps, so the screen
    // totals what the lines table will store.
    if (column >= 0 && column < w_.LineArray.columnCount())
        w_.LineArray.setValue(row, column, heldValue(w_.kind(), column, w_.LineArray.value(row, column)));
    lineArithmetic(row, column);
}

void TradingGridEvents::cellLeave(bool &cancel)
{
    if (!entering())
        return;
    const int row = w_.TDB1->currentRow();
    const int column = w_.TDB1->currentColumn();
    if (!rowExists(row))
        return;
    const DbValue qty = column >= 0 && column < w_.LineArray.columnCount() ? w_.LineArray.value(row, column) : DbValue();
    if (quantityRefused(w_.kind(), column, qty.isNull() ? QString() : qty.toString())) {
        msgBox(zeroQuantityMessage(), Msg::Information);
        cancel = true;
        return;
    }
    lineArithmetic(row, column);
}

bool TradingGridEvents::lineArithmetic(int row, int column)
{
    if (!workRow(row, column))
        return false;
    w_.TDB1->refresh();
    footer();
    return true;
}

bool TradingGridEvents::workRow(int row, int column)
{
    const TradingKind &kind = w_.kind();
    CellArray &cells = w_.LineArray;
    if (!rowExists(row))
        return false;
    const auto cell = [&](int c) { return c < cells.columnCount() ? cells.value(row, c) : DbValue(); };
    const TradingLine before = LineCells::read(kind, cell);
    std::optional<TaxRates> rates;
    if (taxesAt(kind, column)) {
        try {
            rates = ratesOf(kind, w_.yearConnection(), cellId(row, kind.column(LineRole::TaxCode)),
                            cellId(row, kind.column(LineRole::Item)));
        } catch (const DbError &e) {
            msgBox(e.description(), Msg::Critical);
            return false;
        }
    }
    QString gstType;
    if (ComboBox *type = w_.combo(QStringLiteral("cbobilltype")))
        gstType = type->currentText();
    TradingLine after = before;
    cellEvent(kind, after, column, rates, gstType);
    for (const LineCells::CellWrite &write : LineCells::changes(kind, before, after)) {
        if (write.column < cells.columnCount())
            cells.setValue(row, write.column, DbValue(write.text));
    }
    return true;
}

void TradingGridEvents::footer()
{
    w_.Calc_Gross_Total();
    w_.Calc_Tax_Totals();
    w_.Calc_Net_Amount();
}

void TradingGridEvents::retaxAll()
{
    if (!entering())
        return;
    const int code = w_.kind().column(LineRole::TaxCode);
    for (int row = 0; row < w_.LineArray.rowCount(); ++row) {
        if (!workRow(row, code))
            break;
    }
    w_.TDB1->refresh();
    footer();
}

void TradingGridEvents::keyDown(int &keyCode)
{
    if (!w_.TDB1->allowUpdate())
        return;
    switch (keyCode) {
    case KeyCode::Delete:
        keyCode = 0;
        removeLine();
        break;
    case KeyCode::Insert:
        keyCode = 0;
        insertLine();
        break;
    case KeyCode::F10:
    case KeyCode::Return:
        // Enter then moves on in the grid as usual.
        lookup(keyCode);
        break;
    default:
        break;
    }
}

void TradingGridEvents::removeLine()
{
    LineGrid *grid = w_.TDB1;
    const int row = grid->currentRow();
    if (!rowExists(row))
        return;
    if (msgBox(QStringLiteral("Are You sure to Delete this Record.. ? "), Msg::YesNo + Msg::Question) != Msg::Yes)
        return;
    const DbValue stored = w_.LineArray.value(row, 0);
    const QString key = stored.isNull() ? QString() : stored.toString().trimmed();
    if (!key.isEmpty()) {
        // What refers to a saved line refers to it in the lines table.
        try {
            if (!Chk_Can_Delete(w_.kind().linesTable.toUpper(), w_.yearConnection(), key))
                return;
        } catch (const DbError &e) {
            msgBox(e.description(), Msg::Critical);
            return;
        }
        w_.DeletedLineIds << key.toInt();
    }
    grid->deleteCurrentRow();
    grid->refresh();
    // The footer leaves the removed line out at once, not at the next cell.
    footer();
}

void TradingGridEvents::insertLine()
{
    LineGrid *grid = w_.TDB1;
    const TradingKind &kind = w_.kind();
    grid->commitPendingEdit();
    if (w_.LineArray.columnCount() < int(kind.columns.size()))
        w_.LineArray.resize(w_.LineArray.rowCount(), int(kind.columns.size()));
    const int row = w_.LineArray.appendRow();
    if (kind.column(LineRole::MainAuto) >= 0)
        w_.LineArray.setValue(row, kind.column(LineRole::MainAuto), DbValue(static_cast<long long>(w_.CurAutotrno)));
    w_.LineArray.setValue(row, kind.column(LineRole::Qty), DbValue(1));
    if (kind.column(LineRole::RatePer) >= 0)
        w_.LineArray.setValue(row, kind.column(LineRole::RatePer), DbValue(1));
    grid->reBind();
    grid->setCurrentCell(row, kind.column(LineRole::Item));
    grid->setMarqueeStyle(LineGrid::MarqueeStyle::HighlightCell);
}

void TradingGridEvents::lookup(int keyCode)
{
    LineGrid *grid = w_.TDB1;
    const TradingKind &kind = w_.kind();
    GridHelpActive = true;
    const int column = grid->currentColumn();
    Show_Help_Grid(grid, kind.pickColumns, keyCode, w_.yearConnection(), QStringLiteral("Mainconn"), QString());
    const int row = grid->currentRow();
    if ((column == kind.column(LineRole::Item) || column == kind.column(LineRole::ItemDesc)) && cellId(row, column) > 0) {
        fillFromItem(row, column);
    } else if (entering() && rowExists(row)) {
        // A unit or GST code picked, or a figure confirmed: the line follows.
        lineArithmetic(row, column);
    }
    grid->setFocus();
    grid->commitPendingEdit();
    GridHelpActive = false;
    grid->setFocus();
}

void TradingGridEvents::fillFromItem(int row, int column)
{
    const TradingKind &kind = w_.kind();
    ItemDefaults item;
    try {
        item = itemDefaults(kind, w_.yearConnection(), cellId(row, column));
    } catch (const DbError &e) {
        msgBox(e.description(), Msg::Critical);
        return;
    }
    LineGrid *grid = w_.TDB1;
    const bool hasAmount = !LineCells::numberOf(w_.LineArray.value(row, kind.column(LineRole::KeyedAmount))).isZero();
    const int rateColumn = kind.column(LineRole::KeyedRate);
    int worked = column;
    for (const CellFill &fill : itemFills(kind, item, hasAmount)) {
        if (fill.column < 0 || fill.column >= w_.LineArray.columnCount())
            continue;
        if (fill.listed && row == grid->currentRow())
            Add_Value_Item(grid, fill.value.toLongLong(), fill.column, fill.shown);
        else
            w_.LineArray.setValue(row, fill.column, fill.value);
        if (fill.column == rateColumn)
            worked = rateColumn;
    }
    grid->refresh();
    // The line is worked out as for a change of the item (of the rate, where the
    // item brought one); the kind's rules say whether that taxes it.
    if (entering())
        lineArithmetic(row, worked);
}

void TradingGridEvents::keyPress(int &keyAscii)
{
    if (!acceptsCharacter(w_.kind(), w_.TDB1->currentColumn(), keyAscii))
        keyAscii = 0;
}

void TradingGridEvents::gotFocus()
{
    w_.TDB1->setMarqueeStyle(LineGrid::MarqueeStyle::HighlightCell);
}

void TradingGridEvents::lostFocus()
{
    if (GridHelpActive)
        return;
    w_.TDB1->commitPendingEdit();
    w_.TDB1->setMarqueeStyle(LineGrid::MarqueeStyle::DottedCellBorder);
}
