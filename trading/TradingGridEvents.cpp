#include "trading/TradingGridEvents.h"

#include "common/DeleteGuard.h"
#include "common/Globals.h"
#include "common/GridRoutines.h"
#include "common/RecordLookups.h"
#include "lookup/GridLookup.h"
#include "platform/MessageLayer.h"
#include "platform/NumberFormat.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/KeyCodes.h"
#include "platform/controls/LineGrid.h"
#include "platform/controls/GridColumn.h"
#include "platform/db/DbError.h"
#include "trading/FrameItem.h"
#include "trading/GridLineRules.h"
#include "trading/LineCells.h"
#include "trading/TradingWindow.h"

#include <QApplication>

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
    connect(grid, &LineGrid::change, this, [this] {
        typedColumn_ = w_.TDB1->currentColumn();
        typed_ = w_.TDB1->currentCellText(typedColumn_);
    });
    connect(grid, &LineGrid::beforeColUpdate, this, [this](int column, const DbValue &, bool &) { codeTyped(column); });
    if (w_.kind().quickItem.offered) {
        frameItem = new FrameItem(w_, w_.kind().quickItem, w_.yearConnection());
        frameItem->move(grid->x() + 100, grid->y() + 20);
        connect(frameItem, &FrameItem::created, this, &TradingGridEvents::itemCreated);
        // Back to the line, which keeps the code typed, naming no item, as after a
        // lookup that found none.
        connect(frameItem, &FrameItem::cancelled, this, [this] {
            GridHelpActive = false;
            w_.TDB1->setFocus();
            w_.TDB1->commitPendingEdit();
        });
        // Esc in the item frame's boxes is its own Cancel, never the window's
        // close nor the Cancel of a ledger frame open over the header.
        connect(&w_, &Form::keyDown, this, [this](int &key, int) {
            if (key == KeyCode::Escape && !frameItem->isHidden()
                && frameItem->isAncestorOf(QApplication::focusWidget())) {
                key = 0;
                frameItem->cancelClick();
            }
        });
    }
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

void TradingGridEvents::codeTyped(int column)
{
    LineGrid *grid = w_.TDB1;
    if (!holdsCode(w_.kind(), column) || column >= grid->columnCount())
        return;
    const QString typed = column == typedColumn_ ? typed_ : QString();
    typedColumn_ = -1;
    GridColumn *c = grid->column(column);
    const DbValue pending = c->value();
    if (pending.isNull() || pending.toString().trimmed().isEmpty())
        return;
    // What was typed is held as typed, even where the column's list shows a row
    // by that code: the list holds whatever codes the window happened to show
    // (the bill loaded last, this entry's picks), so taking a row from it would
    // make the same keys do one thing after one bill and another after the next.
    // Enter looks the code up, F10 picks from the lookup; a code left otherwise
    // is refused at Save. The list turned the text into its row's id: the text
    // is the code that row shows.
    ValueItems &list = c->valueItems();
    QString code = LineCells::typedCodeOf(pending).value_or(QString());
    if (code.isEmpty())
        code = !typed.isEmpty() ? typed : list.displayFor(pending.toString()).value_or(pending.toString());
    code = code.trimmed();
    const DbValue held = LineCells::typedCode(code);
    list.setTranslate(true);
    if (!list.displayFor(held.toString()))
        list.add(held.toString(), code);
    c->setValue(held);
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
            msgBox(e.words(), Msg::Critical);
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
    case KeyCode::Return:
        // The unit is optional: Enter in an empty unit cell moves on without its list.
        if (unitLeftEmpty())
            break;
        [[fallthrough]];
    case KeyCode::F10:
        // Enter then moves on in the grid as usual, unless the item frame took it.
        if (lookup(keyCode))
            keyCode = 0;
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
            msgBox(e.words(), Msg::Critical);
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
    if (kind.newLineQtyOne)
        w_.LineArray.setValue(row, kind.column(LineRole::Qty), DbValue(1));
    if (kind.column(LineRole::RatePer) >= 0)
        w_.LineArray.setValue(row, kind.column(LineRole::RatePer), DbValue(1));
    grid->reBind();
    grid->setCurrentCell(row, kind.column(LineRole::Item));
    grid->setMarqueeStyle(LineGrid::MarqueeStyle::HighlightCell);
}

bool TradingGridEvents::unitLeftEmpty() const
{
    const LineGrid *grid = w_.TDB1;
    const int unit = w_.kind().column(LineRole::Unit);
    if (unit < 0 || grid->currentColumn() != unit)
        return false;
    if (grid->editActive())
        return grid->currentCellText(unit).trimmed().isEmpty();
    const DbValue stored = grid->currentCellValue(unit);
    return stored.isNull() || stored.toString().trimmed().isEmpty() || stored.toString().trimmed() == QLatin1String("0");
}

bool TradingGridEvents::lookup(int keyCode)
{
    LineGrid *grid = w_.TDB1;
    const TradingKind &kind = w_.kind();
    GridHelpActive = true;
    const int column = grid->currentColumn();
    Show_Help_Grid(grid, kind.pickColumns, keyCode, w_.yearConnection(), QStringLiteral("Mainconn"), QString());
    // A unit code typed that names no unit stays in its cell for the operator to mend.
    if (keyCode == KeyCode::Return && column == kind.column(LineRole::Unit) && grid->editActive()
        && !grid->currentCellText(column).trimmed().isEmpty()) {
        GridHelpActive = false;
        return true;
    }
    const int row = grid->currentRow();
    const bool itemColumn = column == kind.column(LineRole::Item) || column == kind.column(LineRole::ItemDesc);
    if (itemColumn && frameItem && entering() && rowExists(row) && !hasItem(row)) {
        if (offerNewItem(row, column, keyCode))
            return true;
    }
    if (itemColumn && cellId(row, column) > 0) {
        fillFromItem(row, column);
    } else if (entering() && rowExists(row)) {
        // A unit or GST code picked, or a figure confirmed: the line follows.
        lineArithmetic(row, column);
    }
    grid->setFocus();
    grid->commitPendingEdit();
    GridHelpActive = false;
    grid->setFocus();
    return false;
}

bool TradingGridEvents::hasItem(int row) const
{
    const LineGrid *grid = w_.TDB1;
    const TradingKind &kind = w_.kind();
    // A code still being typed names no item, whatever the line held before.
    const int current = grid->currentColumn();
    if (grid->editActive() && (current == kind.column(LineRole::Item) || current == kind.column(LineRole::ItemDesc)))
        return false;
    return cellId(row, kind.column(LineRole::Item)) > 0;
}

bool TradingGridEvents::offerNewItem(int row, int column, int keyCode)
{
    LineGrid *grid = w_.TDB1;
    const TradingKind &kind = w_.kind();
    if (msgBox(QStringLiteral("Do You Want Add New Item In Item Master... ? "), Msg::YesNo + Msg::Question) == Msg::Yes) {
        // The line stays as typed, uncommitted, until the frame's OK puts the item in.
        frameItem->open(row, grid->currentCellText(column).trimmed());
        return true;
    }
    // No: the line loses the code that named nothing, and the list opens again.
    grid->cancelPendingEdit();
    for (LineRole role : {LineRole::Item, LineRole::ItemDesc})
        if (kind.column(role) >= 0 && kind.column(role) < w_.LineArray.columnCount())
            w_.LineArray.setValue(row, kind.column(role), DbValue());
    grid->refresh();
    Show_Help_Grid(grid, kind.pickColumns, keyCode, w_.yearConnection(), QStringLiteral("Mainconn"), QString());
    return false;
}

void TradingGridEvents::itemCreated(int row, long id)
{
    LineGrid *grid = w_.TDB1;
    const TradingKind &kind = w_.kind();
    GridHelpActive = false;
    // The line may have been removed meanwhile: the item stays in the items all the same.
    if (!rowExists(row))
        return;
    QString code, description;
    try {
        code = Get_Field_Value(QStringLiteral("ITEMMASTER"), w_.yearConnection(), QStringLiteral("autotrno"),
                               QString::number(id), QStringLiteral("ItemCode"));
        description = Get_Field_Value(QStringLiteral("ITEMMASTER"), w_.yearConnection(), QStringLiteral("autotrno"),
                                      QString::number(id), QStringLiteral("ItemDesc"));
    } catch (const DbError &e) {
        msgBox(e.words(), Msg::Critical);
    }
    const int itemColumn = kind.column(LineRole::Item);
    const int descColumn = kind.column(LineRole::ItemDesc);
    grid->cancelPendingEdit();
    grid->setCurrentCell(row, itemColumn);
    Add_Value_Item(grid, id, itemColumn, code);
    if (descColumn >= 0 && descColumn < w_.LineArray.columnCount()) {
        grid->column(descColumn)->valueItems().setTranslate(true);
        grid->column(descColumn)->valueItems().add(QString::number(id), description);
        w_.LineArray.setValue(row, descColumn, DbValue(static_cast<long long>(id)));
    }
    grid->refresh();
    grid->setFocus();
    grid->commitPendingEdit();
}

void TradingGridEvents::fillFromItem(int row, int column)
{
    const TradingKind &kind = w_.kind();
    ItemDefaults item;
    try {
        item = itemDefaults(kind, w_.yearConnection(), cellId(row, column));
    } catch (const DbError &e) {
        msgBox(e.words(), Msg::Critical);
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
